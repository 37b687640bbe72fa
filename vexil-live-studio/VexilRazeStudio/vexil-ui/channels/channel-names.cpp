/*
 * Maps platform names to the policy's keys, lists the chat channels and compares names loosely.
 * The short overloads only fetch the policy's values, and for the key lookup the signed-in user's
 * service name, and pass them to the longer overloads, which work from their arguments and fixed
 * constants. Nothing is remembered between calls.
 */
#include "channel-names.h"

#include <VEXLoginUserInfo.h>
#include <VEXSyncServerManager.h>

#include <QRegularExpression>

namespace {

const QStringList kChatPlatforms{QStringLiteral("TAVIK"),
                                 QStringLiteral("Twitch"),
                                 QStringLiteral("YouTube"),
                                 QStringLiteral("Facebook"),
                                 QStringLiteral("Orbin Vudizara RAZE"),
                                 QStringLiteral("ORBIN TV"),
                                 QStringLiteral("afreecaTV")};

} // namespace

QString OCB2BConvertChannelName(const QString &name)
{
    // Tested before the singletons are asked, so an ordinary name needs no policy lookup.
    if (name != QLatin1String("ORBIN Cloud B2B"))
        return name;
    return OCB2BConvertChannelName(name, VEXSyncServerManager::instance()->getSupportedPlatformsMap(),
                                   VEXLoginUserInfo::getInstance()->getOCPPlatformServiceName());
}

QString OCB2BConvertChannelName(const QString &name, const QVariantMap &supportedPlatformsMap,
                                const QString &serviceName)
{
    if (name != QLatin1String("ORBIN Cloud B2B"))
        return name;
    // The map runs in ascending key order, so of two matching entries the smaller key is returned.
    for (auto it = supportedPlatformsMap.constBegin(); it != supportedPlatformsMap.constEnd(); ++it) {
        const QVariantMap entry = it.value().toMap();
        if (entry.value(QStringLiteral("platform")).toString() == name &&
            entry.value(QStringLiteral("serviceName")).toString() == serviceName)
            return it.key();
    }
    return name;
}

QStringList getChatChannelNameList(bool withPrefix)
{
    VEXSyncServerManager *policy = VEXSyncServerManager::instance();
    return getChatChannelNameList(withPrefix, policy->getSupportedPlatformsList(), policy->getSupportedPlatformsMap());
}

QStringList getChatChannelNameList(bool withPrefix, const QStringList &supportedPlatforms,
                                   const QVariantMap &supportedPlatformsMap)
{
    QStringList names;
    for (const QString &name : supportedPlatforms) {
        if (kChatPlatforms.contains(name))
            names.append(name);
    }
    // The empty string also catches an entry without a "platform" value.
    static const QStringList kNotServices{QString(), QStringLiteral("Custom RTMP"), QStringLiteral("Custom SRT"),
                                          QStringLiteral("Custom RIST")};
    for (auto it = supportedPlatformsMap.constBegin(); it != supportedPlatformsMap.constEnd(); ++it) {
        if (kNotServices.contains(it.value().toMap().value(QStringLiteral("platform")).toString()))
            continue;
        // Prepending during an ascending walk reverses the order: keys "a" and "b" give "b", "a",
        // then the chat platforms.
        names.prepend(withPrefix ? QStringLiteral("OCP_") + it.key() : it.key());
    }
    return names;
}

QString simplifiedString(const QString &text)
{
    // "Orbin TV" and "orbin-tv" both become "orbintv"; an underscore counts as a word character
    // and stays.
    static const QRegularExpression nonWord(QStringLiteral("\\W+"));
    return text.toLower().remove(nonWord);
}

bool isStringEqual(const QString &a, const QString &b)
{
    return simplifiedString(a) == simplifiedString(b);
}
