#include "chat-page-request.h"

#include <QJsonDocument>

std::optional<VEXChatPageRequest> vex_chat_page_request(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject request = document.object();
    VEXChatPageRequest read{request.value(QLatin1String("type")).toString(), {}};
    const QJsonValue data = request.value(QLatin1String("data"));
    if (data.isObject())
        read.data = data.toObject();
    else if (data.isString())
        read.data = QJsonDocument::fromJson(data.toString().toUtf8()).object();
    return read;
}
