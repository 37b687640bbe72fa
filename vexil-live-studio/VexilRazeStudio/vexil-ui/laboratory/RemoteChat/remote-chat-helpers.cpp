/*
 * Supplies remote chat with its listening address, page addresses, opening token and parsed client
 * messages, and keeps platform tokens out of what is sent or logged. The functions share no state,
 * so their order of calls is free. Removal and masking both walk JSON recursively: removal drops
 * the token member, while masking keeps the key and replaces its value. The guide page address
 * embeds the chat page address, so the token appears in it twice.
 */
#include "remote-chat-helpers.h"

#include "remote-chat-constants.h"

#include <vex-deployment.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <string_view>

namespace {

// Recurses together with vex_remote_chat_without_tokens, which handles the objects; lists are
// rebuilt item by item and plain values come back unchanged.
QJsonValue withoutTokens(const QJsonValue &value)
{
    if (value.isObject())
        return vex_remote_chat_without_tokens(value.toObject());
    if (value.isArray()) {
        QJsonArray list;
        for (const QJsonValue &item : value.toArray())
            list.append(withoutTokens(item));
        return list;
    }
    return value;
}

// Must equal the mask written by the pattern in vex_remote_chat_masked. Otherwise holdsToken would
// take masked values for real ones and the text would be rebuilt needlessly.
constexpr const char *kMaskedToken = "******";

// An "accessToken" member, at any depth, whose value is not masked yet.
bool holdsToken(const QJsonValue &value)
{
    if (value.isArray()) {
        const QJsonArray list = value.toArray();
        return std::any_of(list.begin(), list.end(), [](const QJsonValue &item) { return holdsToken(item); });
    }
    // A plain value converts to an empty object, so the loop does not run and the answer is false.
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // A token that is a number, list or object differs from the mask string too, so it counts
        // as unmasked.
        if (it.key() == QLatin1String(remote_chat::kAccessTokenKey) ? it.value() != QLatin1String(kMaskedToken)
                                                                    : holdsToken(it.value()))
            return true;
    }
    return false;
}

QJsonValue maskedTokens(const QJsonValue &value)
{
    if (value.isArray()) {
        QJsonArray list;
        for (const QJsonValue &item : value.toArray())
            list.append(maskedTokens(item));
        return list;
    }
    if (!value.isObject())
        return value;
    QJsonObject copy;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it)
        copy.insert(it.key(), it.key() == QLatin1String(remote_chat::kAccessTokenKey)
                                  ? QJsonValue(QLatin1String(kMaskedToken))
                                  : maskedTokens(it.value()));
    return copy;
}

QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

RemoteChatListenAddress vex_remote_chat_listen_address()
{
    RemoteChatListenAddress found;
    // Trimming makes a setting of blanks count as unset.
    const QString configured = vex_deployment_value(QString::fromLatin1(remote_chat::kListenAddressSetting)).trimmed();
    if (!configured.isEmpty()) {
        const QHostAddress address(configured);
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            found.address = address;
            found.result = RemoteChatAddressResult::Found;
        } else {
            // A host name or an IPv6 address ends here with a null address; there is no fallback
            // to the machine's own addresses.
            found.result = RemoteChatAddressResult::NoSuitableAddress;
        }
        return found;
    }
    const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
    // The result keeps its default, NoAddresses.
    if (addresses.isEmpty())
        return found;
    found.result = RemoteChatAddressResult::NoSuitableAddress;
    for (const QHostAddress &address : addresses) {
        // toIPv4Address() gives 0 for an address with no IPv4 form, which skips plain IPv6
        // entries.
        if (address == QHostAddress(QHostAddress::LocalHost) || address.toIPv4Address() == 0)
            continue;
        // Rebuilding from the 32-bit value turns an IPv4-mapped IPv6 address into a plain IPv4
        // one.
        found.address = QHostAddress(address.toIPv4Address());
        found.result = RemoteChatAddressResult::Found;
        break;
    }
    return found;
}

QString vex_remote_chat_page_url(const QString &httpHost, int httpPort, const QString &token)
{
    // The last three values go in through one arg() call, so a sequence such as %20 in the encoded
    // token is not taken for a place marker.
    return QStringLiteral("http://%1:%2%3?%4=%5")
        .arg(httpHost)
        .arg(httpPort)
        .arg(QLatin1String(remote_chat::kChatPage), QLatin1String(remote_chat::kTokenKey), encoded(token));
}

QString vex_remote_chat_guide_page_url(const QString &httpHost, int httpPort, const QString &wsHost, int wsPort,
                                       const QString &language, const QString &token)
{
    const QList<std::pair<const char *, QString>> items{
        {remote_chat::kChatPageUrlKey, vex_remote_chat_page_url(httpHost, httpPort, token)},
        {remote_chat::kWsIpKey, wsHost},
        {remote_chat::kWsPortKey, QString::number(wsPort)},
        {remote_chat::kLangKey, language},
        {remote_chat::kTokenKey, token}};
    // The chat page's address goes in as it stands (the guide page reads it so); the others are encoded.
    QStringList query;
    // The string_view compares the characters of the key; comparing the two pointers would depend
    // on where the constants are stored.
    for (const auto &[key, value] : items)
        query << QLatin1String(key) + QLatin1Char('=') +
                     (std::string_view(key) == remote_chat::kChatPageUrlKey ? value : encoded(value));
    return QStringLiteral("http://%1:%2%3?%4")
        .arg(httpHost)
        .arg(httpPort)
        .arg(QLatin1String(remote_chat::kGuidePage), query.join(QLatin1Char('&')));
}

QJsonObject vex_remote_chat_without_tokens(const QJsonObject &object)
{
    QJsonObject copy;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == QLatin1String(remote_chat::kAccessTokenKey))
            continue;
        copy.insert(it.key(), withoutTokens(it.value()));
    }
    return copy;
}

// Works in two passes: the pattern masks string values and keeps the layout, also in text that is
// no JSON, then the parsed form catches what the pattern cannot see.
QString vex_remote_chat_masked(const QString &text)
{
    static const QRegularExpression token(QStringLiteral(R"re(("accessToken"\s*:\s*)"(?:[^"\\]|\\.)*")re"));
    QString masked = text;
    masked.replace(token, QStringLiteral(R"re(\1"******")re"));
    // A key the text spells with escapes ("access\u0054oken") or a value that is no string is still
    // a token: such a text is logged as the JSON it holds, masked member by member.
    const QJsonDocument document = QJsonDocument::fromJson(masked.toUtf8());
    // Without a remaining token the text keeps its spacing and key order; only the rebuilt form is
    // compact with sorted keys.
    if (document.isObject() && holdsToken(document.object()))
        return QString::fromUtf8(
            QJsonDocument(maskedTokens(document.object()).toObject()).toJson(QJsonDocument::Compact));
    if (document.isArray() && holdsToken(document.array()))
        return QString::fromUtf8(
            QJsonDocument(maskedTokens(document.array()).toArray()).toJson(QJsonDocument::Compact));
    return masked;
}

QString vex_remote_chat_masked_url(const QString &text)
{
    // The value ends at &, # or white space, so "GET /index.html?token=abc HTTP/1.1" keeps its
    // last part.
    static const QRegularExpression plain(QStringLiteral(R"re(((?:^|[?&\s])token=)[^&\s#]*)re"),
                                          QRegularExpression::CaseInsensitiveOption);
    // Inside an encoded address the next item starts at %26, so "%3Ftoken%3Dabc%26x%3D1" becomes
    // "%3Ftoken%3D******%26x%3D1".
    static const QRegularExpression encoded(QStringLiteral(R"re(((?:%3F|%26)token%3D)(?:(?!%26)[^&\s#])*)re"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    masked.replace(encoded, QStringLiteral("\\1******"));
    masked.replace(plain, QStringLiteral("\\1******"));
    return masked;
}

RemoteChatClientMessage vex_remote_chat_client_message(const QString &text)
{
    RemoteChatClientMessage message;
    // Text that is no JSON, or a list, gives an empty object, and type and data then come out
    // empty as well.
    message.whole = QJsonDocument::fromJson(text.toUtf8()).object();
    message.type = message.whole.value(QLatin1String(remote_chat::kTypeKey)).toString();
    message.data = message.whole.value(QLatin1String(remote_chat::kDataKey)).toObject();
    return message;
}

QString vex_remote_chat_new_token()
{
    QByteArray bytes(16, Qt::Uninitialized);
    // 16 bytes are filled as four 32-bit numbers and give 32 hex digits; a size not divisible by 4
    // would leave uninitialised bytes at the end.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}
