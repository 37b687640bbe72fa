// HTTP reply processing of hostile answers: a request with JSON result
// adapters and logging gets a status, headers and a body from the input
// (through a reply hook, so nothing reaches the network) and completes.
// Exactly the callbacks the status and the body call for run, with what Qt's
// parser makes of the body; a body that does not parse is never handed on.
#include "qt-shared.h"
#include "vex-http-hook.h"
#include "vex-http-reply.h"
#include "vex-http-request.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

using namespace vex::http;

namespace {

class InputHook : public IReplyHook
{
public:
    InputHook(const Request &request, int code, const RawHeaderList &headers, const QByteArray &body)
        : IReplyHook(request), m_code(code), m_headers(headers), m_body(body)
    {
    }
    int statusCode() const override { return m_code; }
    Status status() const override { return Status::InProgress; } // the result check decides
    QVariant header(QNetworkRequest::KnownHeaders header) const override
    {
        if (header == QNetworkRequest::ContentTypeHeader)
            return QString::fromUtf8(rawHeader("Content-Type"));
        return {};
    }
    bool hasRawHeader(const QByteArray &name) const override { return !rawHeader(name).isNull(); }
    QByteArray rawHeader(const QByteArray &name) const override
    {
        for (const auto &pair : m_headers) {
            if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
                return pair.second;
        }
        return {};
    }
    RawHeaderList replyRawHeaders() const override { return m_headers; }
    std::optional<QByteArray> data() const override { return m_body; }

private:
    int m_code;
    RawHeaderList m_headers;
    QByteArray m_body;
};

struct Seen
{
    int ok = 0;
    int fail = 0;
    int parseError = 0;
    QJsonDocument document;
};

// The value an adapter of kind `kind` (0 document, 1 array, 2 object) hands on.
QJsonDocument asDocument(int kind, const QJsonDocument &document)
{
    if (kind == 1)
        return QJsonDocument(document.array());
    if (kind == 2)
        return QJsonDocument(document.object());
    return document;
}

// Sets the ok (or fail) adapter of kind `kind`, with the parse-error callback when `two`.
void setAdapter(const Request &request, bool ok, int kind, bool two, Seen *seen)
{
    int *count = ok ? &seen->ok : &seen->fail;
    const ReplyJsonParseErrorFn onError = [seen](const Reply &, const QJsonParseError &) { seen->parseError++; };
    const ReplyDocumentFn onDocument = [seen, count](const Reply &, const QJsonDocument &d) {
        (*count)++;
        seen->document = d;
    };
    const ReplyArrayFn onArray = [seen, count](const Reply &, const QJsonArray &a) {
        (*count)++;
        seen->document = QJsonDocument(a);
    };
    const ReplyObjectFn onObject = [seen, count](const Reply &, const QJsonObject &o) {
        (*count)++;
        seen->document = QJsonDocument(o);
    };
    switch (kind * 4 + ok * 2 + two) {
    case 0:
        request.jsonFailResult(onDocument);
        break;
    case 1:
        request.jsonFailResult(onDocument, onError);
        break;
    case 2:
        request.jsonOkResult(onDocument);
        break;
    case 3:
        request.jsonOkResult(onDocument, onError);
        break;
    case 4:
        request.arrayFailResult(onArray);
        break;
    case 5:
        request.arrayFailResult(onArray, onError);
        break;
    case 6:
        request.arrayOkResult(onArray);
        break;
    case 7:
        request.arrayOkResult(onArray, onError);
        break;
    case 8:
        request.objectFailResult(onObject);
        break;
    case 9:
        request.objectFailResult(onObject, onError);
        break;
    case 10:
        request.objectOkResult(onObject);
        break;
    default:
        request.objectOkResult(onObject, onError);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

// Input: a byte choosing the adapters, two bytes of status code, header lines
// ("Name: value") up to an empty line, then the body.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const uint8_t choice = data[0];
    const int code = (data[1] << 8 | data[2]) % 1000;
    const QByteArray rest(reinterpret_cast<const char *>(data) + 3, qsizetype(size - 3));
    RawHeaderList headers;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype end = rest.indexOf('\n', pos);
        const QByteArray line = rest.mid(pos, end < 0 ? -1 : end - pos);
        pos = end < 0 ? rest.size() : end + 1;
        if (line.isEmpty() || end < 0)
            break;
        const qsizetype colon = line.indexOf(':');
        headers.append({line.left(colon < 0 ? line.size() : colon).trimmed(),
                        colon < 0 ? QByteArray() : line.mid(colon + 1).trimmed()});
    }
    const QByteArray body = rest.mid(pos);

    const int okKind = (choice & 3) % 3;
    const int failKind = (choice >> 2 & 3) % 3;
    const bool okTwo = choice & 0x10;
    const bool failTwo = choice & 0x20;
    Seen seen;
    const Request request;
    request.url(QUrl(QStringLiteral("https://api.example.test/v1/items?access_token=s3cr3t&page=2")))
        .id(QStringLiteral("fuzz"))
        .withLog();
    request->buildUrl();
    setAdapter(request, true, okKind, okTwo, &seen);
    setAdapter(request, false, failKind, failTwo, &seen);

    static const auto manager = std::make_shared<NetworkAccessManager>();
    const auto hook = std::make_shared<InputHook>(request, code, headers, body);
    const auto network = makeOwnThreadShared<NetworkReply>(new NetworkReplyHook(manager, hook));
    const auto reply = std::make_shared<ReplyImpl>(manager, request.impl(), network);
    ReplyImpl::finish(reply);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A typed call leaves the delivered entries in the thread's posted-event list; this one drops
    // them. Without it the list, and the walk of it above, grows with every input.
    QCoreApplication::sendPostedEvents();

    // What the adapters should have done.
    QJsonParseError error{-1, QJsonParseError::NoError};
    const QJsonDocument parsed = QJsonDocument::fromJson(body, &error);
    const bool parses = error.error == QJsonParseError::NoError;
    const bool ok = code >= 200 && code <= 299;
    if (Reply(reply).isOk() != ok)
        std::abort();
    int wantOk = 0, wantFail = 0, wantParseError = 0;
    if (ok) {
        if (parses)
            wantOk = 1;
        else if (okTwo)
            wantParseError = 1;
        else if (failTwo)
            wantParseError = 1; // handed to the fail side, which reports the parse error
        else
            wantFail = 1;
    } else if (parses || !failTwo) {
        wantFail = 1;
    } else {
        wantParseError = 1;
    }
    if (seen.ok != wantOk || seen.fail != wantFail || seen.parseError != wantParseError)
        std::abort();
    if (wantOk && seen.document != asDocument(okKind, parsed))
        std::abort();
    if (wantFail && seen.document != (parses ? asDocument(failKind, parsed) : asDocument(failKind, {})))
        std::abort();
    if (Reply(reply).data() != body)
        std::abort();
    return 0;
}
