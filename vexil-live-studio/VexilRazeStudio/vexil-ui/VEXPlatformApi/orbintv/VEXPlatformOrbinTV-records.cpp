// The Orbin TV service's records: a sign-in's token and a scheduled live.
#include "VEXPlatformOrbinTV.h"

#include <cmath>

namespace {

// A time in milliseconds, truncated; missing, not a number or beyond 64 bits: 0.
qint64 timeOf(const QJsonObject &object, const char *key)
{
    const double number = std::trunc(object.value(QLatin1String(key)).toDouble());
    // 2^63 is the first double past the range; -2^63 is in it.
    return number >= -9223372036854775808.0 && number < 9223372036854775808.0 ? qint64(number) : 0;
}

QString textOf(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toVariant().toString();
}

} // namespace

VEXPlatformOrbinTV::Token::Token(const QJsonObject &object)
{
    const auto text = [&object](const char *key) {
        const QJsonValue value = object.value(QLatin1String(key));
        return value.isString() ? value.toString() : QString();
    };
    accessToken = text("access_token");
    refreshToken = text("refresh_token");
    tokenType = text("token_type");
    expiresIn = text("expires_in").toInt();
}

VEXPlatformOrbinTV::RazeInfo::RazeInfo(const QJsonObject &object)
    : isScheRaze(true), razeNo(object.value(QLatin1String("razeNo")).toInt()),
      oliveId(object.value(QLatin1String("oliveId")).toInt()), startDate(timeOf(object, "startDate")),
      endDate(timeOf(object, "endDate")), title(textOf(object, "title")), status(textOf(object, "status")),
      channelId(textOf(object, "channelId")), categoryCode(textOf(object, "categoryCode")),
      openYn(textOf(object, "openYn")), notice(textOf(object, "notice")),
      thumbnailImageUrl(textOf(object, "thumbnailImageUrl"))
{
    if (!thumbnailImageUrl.isEmpty() && thumbnailImageUrl.contains(QLatin1String("?type=")))
        thumbnailImageUrl.append(QLatin1String("?type=f880_495"));
}
