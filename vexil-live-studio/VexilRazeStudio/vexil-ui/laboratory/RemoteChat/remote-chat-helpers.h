#pragma once
// Free helpers of remote chat: the listening address, the guide page address,
// and keeping platform tokens away from clients and log lines.
#include <QHostAddress>
#include <QJsonObject>
#include <QString>

enum class RemoteChatAddressResult { Found, NoAddresses, NoSuitableAddress };

struct RemoteChatListenAddress
{
    QHostAddress address;
    RemoteChatAddressResult result = RemoteChatAddressResult::NoAddresses;
};

// The deployment's listen address when it names one, else the first address of
// the machine that is not 127.0.0.1 and has a non-zero IPv4 value.
RemoteChatListenAddress vex_remote_chat_listen_address();

// "http://host:port/guidePage.html?chatPageUrl=...&wsip=...&wsport=...&lang=...&token=...",
// every value percent-encoded; the chat page address carries the token too.
QString vex_remote_chat_guide_page_url(const QString &httpHost, int httpPort, const QString &wsHost, int wsPort,
                                       const QString &language, const QString &token);
QString vex_remote_chat_page_url(const QString &httpHost, int httpPort, const QString &token);

// A client's message over the web socket: {"type": ..., "data": {...}}; empty parts when the text holds none.
struct RemoteChatClientMessage
{
    QJsonObject whole;
    QString type;
    QJsonObject data;
};
RemoteChatClientMessage vex_remote_chat_client_message(const QString &text);

// A copy without any "accessToken" key, at any depth.
QJsonObject vex_remote_chat_without_tokens(const QJsonObject &object);
// The text with the value of every "accessToken" key masked, for log lines (a text whose keys are
// spelt with escapes, as the JSON it holds).
QString vex_remote_chat_masked(const QString &text);
// The text with the value of every "token" query item masked, plain or percent-encoded inside
// another item (an address or a request line), for log lines.
QString vex_remote_chat_masked_url(const QString &text);
// A new random token of an opening (hex of 16 bytes from the system's generator).
QString vex_remote_chat_new_token();
