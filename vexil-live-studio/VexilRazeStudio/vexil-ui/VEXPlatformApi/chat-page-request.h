#pragma once
// A request of a chat page over the chat bridge: {"type": ..., "data": ...},
// the data an object or the JSON text of one.
#include <QJsonObject>
#include <QString>

#include <optional>

struct VEXChatPageRequest
{
    QString type;
    QJsonObject data; // empty when the page sent none or no object
};

// The page's request; none when the text is no JSON object.
std::optional<VEXChatPageRequest> vex_chat_page_request(const QString &text);
