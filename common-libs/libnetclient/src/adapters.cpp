// JSON result adapters: okResult / failResult callbacks that parse the body.

#include "vex-http-reply.h"
#include "vex-http-request.h"

namespace vex::http {

namespace {

template <typename T> T valueOf(const QJsonDocument &document);
template <> QJsonDocument valueOf<QJsonDocument>(const QJsonDocument &document)
{
    return document;
}
template <> QJsonArray valueOf<QJsonArray>(const QJsonDocument &document)
{
    return document.array();
}
template <> QJsonObject valueOf<QJsonObject>(const QJsonDocument &document)
{
    return document.object();
}

// Parses the kept body; false with the filled error when it does not parse.
bool parse(const Reply &reply, QJsonDocument &document, QJsonParseError &error)
{
    error = QJsonParseError{-1, QJsonParseError::NoError};
    document = QJsonDocument::fromJson(reply.data(), &error);
    return error.error == QJsonParseError::NoError;
}

template <typename T> ReplyFn okAdapter(const std::function<void(const Reply &, const T &)> &fn)
{
    return [fn](const Reply &reply) {
        QJsonDocument document;
        QJsonParseError error;
        if (!parse(reply, document, error)) {
            reply.request()->addError(error.errorString());
            ReplyImpl::failResult(reply.impl());
            return;
        }
        if (fn)
            fn(reply, valueOf<T>(document));
    };
}

template <typename T>
ReplyFn twoCallbackAdapter(const std::function<void(const Reply &, const T &)> &fn,
                           const ReplyJsonParseErrorFn &onError)
{
    return [fn, onError](const Reply &reply) {
        QJsonDocument document;
        QJsonParseError error;
        if (!parse(reply, document, error)) {
            if (onError)
                onError(reply, error);
            return;
        }
        if (fn)
            fn(reply, valueOf<T>(document));
    };
}

template <typename T> ReplyFn failAdapter(const std::function<void(const Reply &, const T &)> &fn)
{
    return [fn](const Reply &reply) {
        QJsonDocument document;
        QJsonParseError error;
        const bool parsed = parse(reply, document, error);
        if (fn)
            fn(reply, parsed ? valueOf<T>(document) : T());
    };
}

} // namespace

const Request &Request::jsonOkResult(const ReplyDocumentFn &fn) const
{
    d->m_okResult = okAdapter<QJsonDocument>(fn);
    return *this;
}

const Request &Request::jsonOkResult(const ReplyDocumentFn &fn, const ReplyJsonParseErrorFn &onError) const
{
    d->m_okResult = twoCallbackAdapter<QJsonDocument>(fn, onError);
    return *this;
}

const Request &Request::arrayOkResult(const ReplyArrayFn &fn) const
{
    d->m_okResult = okAdapter<QJsonArray>(fn);
    return *this;
}

const Request &Request::arrayOkResult(const ReplyArrayFn &fn, const ReplyJsonParseErrorFn &onError) const
{
    d->m_okResult = twoCallbackAdapter<QJsonArray>(fn, onError);
    return *this;
}

const Request &Request::objectOkResult(const ReplyObjectFn &fn) const
{
    d->m_okResult = okAdapter<QJsonObject>(fn);
    return *this;
}

const Request &Request::objectOkResult(const ReplyObjectFn &fn, const ReplyJsonParseErrorFn &onError) const
{
    d->m_okResult = twoCallbackAdapter<QJsonObject>(fn, onError);
    return *this;
}

const Request &Request::jsonFailResult(const ReplyDocumentFn &fn) const
{
    d->m_failResult = failAdapter<QJsonDocument>(fn);
    return *this;
}

const Request &Request::jsonFailResult(const ReplyDocumentFn &fn, const ReplyJsonParseErrorFn &onError) const
{
    d->m_failResult = twoCallbackAdapter<QJsonDocument>(fn, onError);
    return *this;
}

const Request &Request::arrayFailResult(const ReplyArrayFn &fn) const
{
    d->m_failResult = failAdapter<QJsonArray>(fn);
    return *this;
}

const Request &Request::arrayFailResult(const ReplyArrayFn &fn, const ReplyJsonParseErrorFn &onError) const
{
    d->m_failResult = twoCallbackAdapter<QJsonArray>(fn, onError);
    return *this;
}

const Request &Request::objectFailResult(const ReplyObjectFn &fn) const
{
    d->m_failResult = failAdapter<QJsonObject>(fn);
    return *this;
}

const Request &Request::objectFailResult(const ReplyObjectFn &fn, const ReplyJsonParseErrorFn &onError) const
{
    d->m_failResult = twoCallbackAdapter<QJsonObject>(fn, onError);
    return *this;
}

} // namespace vex::http
