#include "facebook-records.h"

#include <QJsonValue>

QString vex_facebook_json_text(const QJsonObject &object, const QString &key, const QString &defaultText)
{
    const QJsonValue value = object.value(key);
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 6);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return defaultText;
}

FacebookGroupInfo::FacebookGroupInfo(const QJsonObject &object)
    : id(vex_facebook_json_text(object, QStringLiteral("id"))),
      name(vex_facebook_json_text(object, QStringLiteral("name")))
{
}

FacebookPageInfo::FacebookPageInfo(const QJsonObject &object)
    : id(vex_facebook_json_text(object, QStringLiteral("id"))),
      name(vex_facebook_json_text(object, QStringLiteral("name"))),
      accessToken(vex_facebook_json_text(object, QStringLiteral("access_token")))
{
}

FacebookGameInfo::FacebookGameInfo(const QJsonObject &object)
    : id(vex_facebook_json_text(object, QStringLiteral("id"))),
      name(vex_facebook_json_text(object, QStringLiteral("name")))
{
}
