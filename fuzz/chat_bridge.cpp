// The chat pages' requests over the chat bridge, as a page (or a script on
// it) may send them: the request's type is its "type" text, and its data the
// "data" object or the object a "data" text holds.
#include "chat-page-request.h"

#include <QJsonDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<VEXChatPageRequest> request = vex_chat_page_request(text);
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (request.has_value() != document.isObject())
        std::abort();
    if (!request)
        return 0;
    const QJsonValue sent = document.object().value(QLatin1String("data"));
    if (request->type != document.object().value(QLatin1String("type")).toString())
        std::abort();
    if (sent.isObject() && request->data != sent.toObject())
        std::abort();
    if (!sent.isObject() && !sent.isString() && !request->data.isEmpty())
        std::abort();
    return 0;
}
