// The remote chat's web socket messages as a client may send them: the
// message's type and data, and the copies of it that reach the log, which
// never hold a client's access token (however the text spells its key).
#include "remote-chat-helpers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstdlib>

namespace {

// An "accessToken" member at any depth whose value is not the mask.
bool holdsToken(const QJsonValue &value)
{
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            if (holdsToken(item))
                return true;
        return false;
    }
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == QLatin1String("accessToken") ? it.value() != QLatin1String("******") : holdsToken(it.value()))
            return true;
    }
    return false;
}

bool holdsKey(const QJsonValue &value)
{
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray())
            if (holdsKey(item))
                return true;
        return false;
    }
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == QLatin1String("accessToken") || holdsKey(it.value()))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const RemoteChatClientMessage message = vex_remote_chat_client_message(text);
    if (message.type != message.whole.value(QLatin1String("type")).toString() ||
        message.data != message.whole.value(QLatin1String("data")).toObject())
        std::abort();
    const QJsonDocument sent = QJsonDocument::fromJson(text.toUtf8());
    const QJsonDocument logged = QJsonDocument::fromJson(vex_remote_chat_masked(text).toUtf8());
    if (!sent.isNull() && logged.isNull())
        std::abort(); // a JSON text stays JSON
    if (holdsToken(logged.isArray() ? QJsonValue(logged.array()) : QJsonValue(logged.object())))
        std::abort();
    if (holdsKey(vex_remote_chat_without_tokens(message.whole)))
        std::abort();
    return 0;
}
