#include "tribu-replies.h"
#include "tribu-constants.h"

#include <vex-json.h>

#include <QJsonArray>
#include <QJsonObject>

#include <limits>

namespace {

QString findText(const QJsonObject &object, const char *key)
{
    return vex_find_attr(object, QLatin1String(key), true, QJsonValue::String).value_or(QJsonValue()).toString();
}

int findNumber(const QJsonObject &object, const char *key)
{
    return vex_find_attr(object, QLatin1String(key), true, QJsonValue::Double).value_or(QJsonValue()).toInt();
}

} // namespace

VEXTribuTokens vex_tribu_tokens(const QByteArray &body)
{
    const QJsonObject reply = vex_to_json_object(QString::fromUtf8(body));
    return {findText(reply, "access_token"), findText(reply, "refresh_token"), findNumber(reply, "expires_in")};
}

int vex_tribu_kept_lifetime(int lifetime)
{
    constexpr int reserve = tribu_constants::kLifetimeReserveSeconds;
    return lifetime < std::numeric_limits<int>::min() + reserve ? std::numeric_limits<int>::min() : lifetime - reserve;
}

QList<VEXTribuCommunity> vex_tribu_communities(const QByteArray &body)
{
    const QJsonObject reply = vex_to_json_object(QString::fromUtf8(body));
    const QJsonArray tribus =
        vex_find_attr(reply, QStringLiteral("tribus"), true, QJsonValue::Array).value_or(QJsonValue()).toArray();
    QList<VEXTribuCommunity> communities;
    for (const QJsonValue &value : tribus) {
        const QJsonObject tribu = value.toObject();
        communities.append({tribu.value(QStringLiteral("cover")).toVariant().toString(),
                            tribu.value(QStringLiteral("name")).toVariant().toString(),
                            tribu.value(QStringLiteral("tribu_key")).toVariant().toString()});
    }
    return communities;
}
