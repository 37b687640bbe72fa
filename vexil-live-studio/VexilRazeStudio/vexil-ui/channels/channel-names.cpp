#include "channel-names.h"

#include <RIRApp.h>
#include <VEXLoginUserInfo.h>
#include <VEXPlatformVexil.h>
#include <VEXSyncServerManager.h>
#include <main-window-text.h>

#include <QRegularExpression>

#include <array>
#include <utility>

namespace {

// Checked in this order: a name holding two fragments takes the first.
constexpr std::array<std::pair<const char *, const char *>, 12> kFragments{{
    {"KASTO", "Channels.kasto"},
    {"ORBIN TV", "Channels.orbin_tv"},
    {"DRUX", "Channels.drux"},
    {"TRIBU", "Channels.tribu"},
    {"Twitch", "Channels.twitch"},
    {"YouTube", "Channels.youtube"},
    {"Facebook", "Channels.facebook"},
    {"drava space", "Channels.drava_space"},
    {"afreecaTV", "Channels.afreeca_tv"},
    {"TEMBA", "Channels.temba"},
    {"Orbin Vudizara RAZE", "Channels.orbin_vudizara_raze"},
    {"TAVIK", "Channels.tavik"},
}};

const QStringList kChatPlatforms{QStringLiteral("TAVIK"),
                                 QStringLiteral("Twitch"),
                                 QStringLiteral("YouTube"),
                                 QStringLiteral("Facebook"),
                                 QStringLiteral("Orbin Vudizara RAZE"),
                                 QStringLiteral("ORBIN TV"),
                                 QStringLiteral("afreecaTV")};

// The own live service's token relay names expired channels with these texts.
const bool kNameTranslatorInstalled = [] {
    VEXPlatformVexil::setPlatformNameTranslator(&translatePlatformName);
    return true;
}();

QString currentLanguageShort()
{
    RIRApp *app = App();
    return app ? QString::fromUtf8(app->GetLocale()).section(QLatin1Char('-'), 0, 0) : QString();
}

} // namespace

QString translatePlatformName(const QString &platformName)
{
    if (platformName.isEmpty())
        return platformName;
    for (const auto &[fragment, key] : kFragments) {
        if (platformName.contains(QLatin1String(fragment), Qt::CaseInsensitive))
            return QTStr(key);
    }
    return channelNameConvertMultiLang(platformName);
}

QString channelNameConvertMultiLang(const QString &name)
{
    return channelNameConvertMultiLang(name, VEXSyncServerManager::instance()->getSupportedPlatformsMap(),
                                       currentLanguageShort());
}

QString channelNameConvertMultiLang(const QString &name, const QVariantMap &supportedPlatformsMap,
                                    const QString &languageShort)
{
    const QVariant shown = supportedPlatformsMap.value(name).toMap().value(QStringLiteral("name"));
    QString result;
    if (shown.typeId() == QMetaType::QString) {
        result = shown.toString();
    } else if (shown.typeId() == QMetaType::QVariantMap) {
        const QVariantMap byLanguage = shown.toMap();
        result = byLanguage.value(languageShort.toUpper()).toString();
        if (result.isEmpty())
            result = byLanguage.value(QStringLiteral("EN")).toString();
    }
    return result.isEmpty() ? name : result;
}

QString OCB2BConvertChannelName(const QString &name)
{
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
    static const QStringList kNotServices{QString(), QStringLiteral("Custom RTMP"), QStringLiteral("Custom SRT"),
                                          QStringLiteral("Custom RIST")};
    for (auto it = supportedPlatformsMap.constBegin(); it != supportedPlatformsMap.constEnd(); ++it) {
        if (kNotServices.contains(it.value().toMap().value(QStringLiteral("platform")).toString()))
            continue;
        names.prepend(withPrefix ? QStringLiteral("OCP_") + it.key() : it.key());
    }
    return names;
}

QString simplifiedString(const QString &text)
{
    static const QRegularExpression nonWord(QStringLiteral("\\W+"));
    return text.toLower().remove(nonWord);
}

bool isStringEqual(const QString &a, const QString &b)
{
    return simplifiedString(a) == simplifiedString(b);
}
