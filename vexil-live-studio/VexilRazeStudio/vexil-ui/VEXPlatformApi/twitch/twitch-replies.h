#pragma once
// The Twitch API's replies: the stream key, the channel's category, a token
// refresh and the stored video of a broadcast.
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

struct VEXTwitchTokens
{
    QString access;
    QString refresh;
    qint64 expiresAt = 0; // seconds since the epoch
};

// The first "data" object's "stream_key"; false when the reply is no JSON object.
bool vex_twitch_stream_key(const QByteArray &body, QString *key);
// The first "data" object's "game_name" when it is text, else no value.
QVariant vex_twitch_category(const QByteArray &body);
// A token refresh: the expiry is `now` plus "expires_in" (a number or a decimal text), held within 64 bits.
VEXTwitchTokens vex_twitch_tokens(const QByteArray &body, qint64 now);
// The first video's "url" (none without videos); false when the reply is no JSON object.
bool vex_twitch_video_url(const QByteArray &body, std::optional<QString> *url);
