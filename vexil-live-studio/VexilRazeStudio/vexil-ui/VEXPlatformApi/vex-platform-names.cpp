/*
 * Turns a platform name into the text shown to the user, in two stages. A name holding one of the
 * fixed fragments is translated through Qt under that fragment's key; other names are looked up in
 * the policy's platform map, in the current language. When the policy has no text either, the name
 * comes back unchanged.
 */
#include "vex-platform-names.h"
#include "VEXSyncServerManager.h"

#include <RIRApp.h>

#include <QCoreApplication>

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

QString currentLanguageShort()
{
    RIRApp *app = App();
    // Keeps the part before the first dash, so "ko-KR" gives "ko".
    return app ? QString::fromUtf8(app->GetLocale()).section(QLatin1Char('-'), 0, 0) : QString();
}

} // namespace

QString translatePlatformName(const QString &platformName)
{
    if (platformName.isEmpty())
        return platformName;
    for (const auto &[fragment, key] : kFragments) {
        // The fragment may stand anywhere in the name and in either case: "my youtube 2" takes
        // Channels.youtube.
        if (platformName.contains(QLatin1String(fragment), Qt::CaseInsensitive))
            // Through the installed translator, so that the error-code table's texts override the locale's.
            return QCoreApplication::translate("QObject", key);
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
    // Unlike the fragments, the name must equal the map's key, case included. A missing platform
    // or field leaves an invalid variant, which takes neither branch below and ends in the name
    // itself.
    const QVariant shown = supportedPlatformsMap.value(name).toMap().value(QStringLiteral("name"));
    QString result;
    if (shown.typeId() == QMetaType::QString) {
        result = shown.toString();
    } else if (shown.typeId() == QMetaType::QVariantMap) {
        const QVariantMap byLanguage = shown.toMap();
        // The lookup is in upper case: "ko" is read as "KO".
        result = byLanguage.value(languageShort.toUpper()).toString();
        if (result.isEmpty())
            result = byLanguage.value(QStringLiteral("EN")).toString();
    }
    return result.isEmpty() ? name : result;
}
