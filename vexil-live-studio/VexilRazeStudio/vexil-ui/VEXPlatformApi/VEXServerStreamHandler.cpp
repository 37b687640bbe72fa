/*
 * Compares the output format of the profile with the limits of the publish policy, and checks that
 * the business platform's watermark and outro files are there. isSupportedResolutionFPS walks the
 * active platforms, picks the policy map that fits the channel type, and hands each limited
 * platform to checkChannelResolutionFpsValid, which adds refusals to a shared flag and name list.
 * The names then become one translated tip. The handler keeps no state of its own: each call reads
 * the profile and VEXSyncServerManager again, so a changed setting counts at the next check.
 */
#include "VEXServerStreamHandler.h"

#include "VEXPlatformApi-log.h"
#include "VEXPlatformApi.h"
#include "VEXSyncServerManager.h"
#include "vex-output-settings-host.h"

#include <VEXPlatformBase.h>
#include <vex-frontend-api.h>

#include <rir/config-file.h>
#include <rir/rir-vertical.h>

#include <QFileInfo>

namespace {

// Platforms checked against the policy, by channel name, with their key.
const QList<QPair<QString, QString>> &checkedPlatforms()
{
    // The first text must equal getChannelName() exactly, case included; the second is the key
    // under which the policy maps hold the limits. A platform left out of this table is never
    // checked.
    static const QList<QPair<QString, QString>> table{
        {QStringLiteral("YouTube"), QStringLiteral("youtube")},
        {QStringLiteral("KASTO"), QStringLiteral("kasto")},
        {QStringLiteral("ORBIN TV"), QStringLiteral("orbintv")},
        {QStringLiteral("Twitch"), QStringLiteral("twitch")},
        {QStringLiteral("TRIBU"), QStringLiteral("tribu")},
        {QStringLiteral("Facebook"), QStringLiteral("facebook")},
        {QStringLiteral("TEMBA"), QStringLiteral("temba")},
        {QStringLiteral("afreecaTV"), QStringLiteral("afreecatv")},
        {QStringLiteral("Orbin Vudizara RAZE"), QStringLiteral("orbinshoppinglive")},
    };
    return table;
}

QString translated(const char *key)
{
    return vex_translate_qstr(key);
}

} // namespace

VEXServerStreamHandler *VEXServerStreamHandler::instance()
{
    static VEXServerStreamHandler handler;
    return &handler;
}

QString VEXServerStreamHandler::getOutputResolution(bool vertical) const
{
    config_t *config = vex_output_settings_host()->profileConfig();
    if (!config)
        return QStringLiteral("0x0");
    // The vertical canvas has its own pair of profile keys, ending in V.
    const char *cx = vertical ? "OutputCXV" : "OutputCX";
    const char *cy = vertical ? "OutputCYV" : "OutputCY";
    return QStringLiteral("%1x%2").arg(config_get_uint(config, "Video", cx)).arg(config_get_uint(config, "Video", cy));
}

QString VEXServerStreamHandler::getOutputFps() const
{
    config_t *config = vex_output_settings_host()->profileConfig();
    if (!config)
        return {};
    switch (config_get_uint(config, "Video", "FPSType")) {
    case 0: {
        const char *common = config_get_string(config, "Video", "FPSCommon");
        return QString::fromUtf8(common ? common : "");
    }
    case 1:
        return QString::number(config_get_uint(config, "Video", "FPSInt"));
    case 2: {
        const uint64_t num = config_get_uint(config, "Video", "FPSNum");
        const uint64_t den = config_get_uint(config, "Video", "FPSDen");
        // Whole-number division: 30000/1001 gives "29", and a zero denominator gives "0" instead
        // of dividing by zero.
        return QString::number(den == 0 ? 0 : num / den);
    }
    default:
        return {};
    }
}

bool VEXServerStreamHandler::isSupportedResolutionFPS(QString &tip) const
{
    bool valid = true;
    QList<QString> names;
    VEXSyncServerManager *policy = VEXSyncServerManager::instance();
    for (VEXPlatformBase *platform : VEXPlatformApi::instance()->getActivePlatforms()) {
        const QString name = platform->getChannelName();
        QString key;
        for (const auto &[display, policyKey] : checkedPlatforms()) {
            if (display == name)
                key = policyKey;
        }
        // A platform without a policy key has no limits to test, so it cannot refuse the output.
        if (key.isEmpty())
            continue;
        const int type = platform->getChannelType();
        // Type 1 and types from 3 up go on to the check; 0, 2 and negative values are skipped.
        if (type != 1 && type < 3)
            continue;
        const QVariantMap map = type == 1 ? policy->getRazePlatformResolutionFPSMap() : policy->getRtmpPlatformFPSMap();
        // An empty map counts as no limits known: it is logged and the platform is accepted, so a
        // lost policy does not block the output.
        if (map.isEmpty()) {
            PLATFORM_API_WARN("%s", type == 1 ? "local platform fps json file is empty"
                                              : "local rtmp fps json file is empty");
            continue;
        }
        // The policy loaders store only entries that carry a resolution limit, so a missing key
        // means the platform takes any format.
        if (!map.contains(key))
            continue;
        QString shown = name;
        if (name == QLatin1String("Orbin Vudizara RAZE"))
            shown = translated("orbinshopping.liveinfo.title");
        else if (name == QLatin1String("afreecaTV"))
            shown = translated("Channels.afreeca_tv");
        // The vertical size is read only while dual output is on; otherwise even a vertical
        // platform is measured by the horizontal canvas.
        const bool vertical = vex_is_dual_output_on() && platform->isVerticalOutput();
        checkChannelResolutionFpsValid(shown, map, key, valid, names, vertical);
    }
    if (!names.isEmpty())
        tip = getResolutionAndFpsInvalidTip(names.join(QLatin1Char(',')));
    return valid;
}

// The policy entry maps a resolution such as "1920x1080" to one rate or a list of rates. The
// method only ever sets valid to false and appends a name, so results of earlier platforms
// survive.
void VEXServerStreamHandler::checkChannelResolutionFpsValid(const QString &shownName, const QVariantMap &policy,
                                                            const QString &key, bool &valid, QList<QString> &names,
                                                            bool vertical) const
{
    const QString resolution = getOutputResolution(vertical);
    const QString fps = getOutputFps();
    const QVariantMap entry = policy.value(key).toMap();
    auto refuse = [&] {
        valid = false;
        names.append(shownName);
    };
    if (!entry.contains(resolution)) {
        refuse();
        return;
    }
    const QVariant rates = entry.value(resolution);
    // Rates are compared as text, not as numbers: a profile rate of "29.97" does not match a
    // policy rate of "30".
    if (rates.typeId() == QMetaType::QString) {
        if (rates.toString() != fps)
            refuse();
        return;
    }
    if (rates.typeId() == QMetaType::QStringList || rates.typeId() == QMetaType::QVariantList) {
        QStringList texts;
        // Numbers in the list become text first, so 30 and "30" in the policy both match the
        // profile's "30".
        for (const QVariant &rate : rates.toList())
            texts.append(rate.toString());
        if (!texts.contains(fps))
            refuse();
    }
}

QString VEXServerStreamHandler::getResolutionAndFpsInvalidTip(const QString &names) const
{
    return translated("Platform.resolution.fps.failed").arg(names);
}

bool VEXServerStreamHandler::isValidWatermark(const QString &platformName) const
{
    // The path is empty for platforms other than the cloud business one, so those end in the error
    // below.
    const QString path = VEXSyncServerManager::instance()->getWaterMarkResLocalPath(platformName);
    if (!path.isEmpty() && QFileInfo::exists(path))
        return true;
    PLATFORM_API_ERROR("watermark path not exist");
    return false;
}

bool VEXServerStreamHandler::isValidOutro(const QString &platformName) const
{
    const QVariantMap info = VEXSyncServerManager::instance()->getOutroResLocalPathAndText(platformName);
    if (info.isEmpty()) {
        PLATFORM_API_ERROR("getOutroResLocalPathAndText not exist");
        return false;
    }
    // The key is spelled as getOutroResLocalPathAndText writes it; both places must change
    // together.
    const QString path = info.value(QStringLiteral("outroPtah")).toString();
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        PLATFORM_API_ERROR("outro path not exist");
        return false;
    }
    if (info.value(QStringLiteral("outrotext")).toString().isEmpty()) {
        PLATFORM_API_ERROR("outro text is empty");
        return false;
    }
    return true;
}
