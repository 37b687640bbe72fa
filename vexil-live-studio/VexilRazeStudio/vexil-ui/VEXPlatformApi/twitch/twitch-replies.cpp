/*
 * Turns raw reply bodies into plain values with Qt's JSON classes and keeps no state between
 * calls. Missing or mistyped fields come out as empty objects, empty strings or zero, not as
 * errors. For a token refresh, the lifetime passes through lifetimeOf and then addHeld to become
 * the expiry.
 */
#include "twitch-replies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

QJsonObject firstOfData(const QJsonObject &body)
{
    const QJsonArray data = body.value(QStringLiteral("data")).toArray();
    return data.isEmpty() ? QJsonObject() : data.first().toObject();
}

// A number beyond 64 bits is no lifetime (a whole 2^63 - 1 still is one).
qint64 lifetimeOf(const QJsonValue &value)
{
    // As a double, 9223372036854775807 rounds up to 2^63 and lands here, where toInteger still
    // returns the exact integer; 1e300 has no such integer and gives 0.
    if (value.isDouble() && !(std::fabs(value.toDouble()) < 9223372036854775808.0))
        return value.toInteger();
    // Going through QVariant also converts text such as "3600"; "soon" or a missing field gives 0,
    // which leaves the expiry at now.
    return value.toVariant().toLongLong();
}

qint64 addHeld(qint64 now, qint64 lifetime)
{
    constexpr qint64 highest = std::numeric_limits<qint64>::max();
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    // Comparing against a difference keeps the check itself from overflowing: with now = 100 and
    // lifetime = highest the bound is 0, so the result is highest.
    if (lifetime > 0 && now > highest - lifetime)
        return highest;
    // With lifetime = lowest the bound is 0: now = -1 is held at lowest, while now = 0 still adds
    // exactly.
    if (lifetime < 0 && now < lowest - lifetime)
        return lowest;
    return now + lifetime;
}

} // namespace

bool vex_twitch_stream_key(const QByteArray &body, QString *key)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return false;
    *key = firstOfData(document.object()).value(QStringLiteral("stream_key")).toString();
    return true;
}

QVariant vex_twitch_category(const QByteArray &body)
{
    const QJsonValue category = firstOfData(QJsonDocument::fromJson(body).object()).value(QStringLiteral("game_name"));
    return category.isString() ? QVariant(category.toString()) : QVariant();
}

VEXTwitchTokens vex_twitch_tokens(const QByteArray &body, qint64 now)
{
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    return {reply.value(QStringLiteral("access_token")).toString(),
            reply.value(QStringLiteral("refresh_token")).toString(),
            addHeld(now, lifetimeOf(reply.value(QStringLiteral("expires_in"))))};
}

bool vex_twitch_video_url(const QByteArray &body, std::optional<QString> *url)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return false;
    const QJsonArray videos = document.object().value(QStringLiteral("data")).toArray();
    // An empty list leaves *url as the caller passed it, so it must come in unset for "no videos"
    // to differ from a video without an address.
    if (!videos.isEmpty())
        *url = videos.first().toObject().value(QStringLiteral("url")).toString();
    return true;
}
