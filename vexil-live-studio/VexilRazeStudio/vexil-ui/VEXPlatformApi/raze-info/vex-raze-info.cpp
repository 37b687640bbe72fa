/*
 * Maps a channel record to a modal dialog. The dispatcher compares the record's fixed platform
 * name with a table; the matching entry asks the platform API for the channel's platform object,
 * and a template builds that platform's dialog, runs it and destroys it once it has closed. A name
 * with no dialog in the table goes to the platform handler instead. During static initialisation
 * four of the entries are also registered as default runners by service type, a route that does
 * not pass through the dispatcher.
 */
#include "vex-raze-info.h"
#include "raze-info-log.h"

#include "afreecatv/VEXRazeInfoAfreecaTV.h"
#include "facebook/VEXRazeInfoFacebook.h"
#include "ocb2b/VEXRazeInfoOCB2B.h"
#include "orbintv/VEXRazeInfoOrbinTV.h"
#include "tavik/VEXRazeInfoTavik.h"
#include "tribu/VEXRazeInfoTribu.h"
#include "twitch/VEXRazeInfoTwitch.h"
#include "vudizara/VEXRazeInfoOrbinVudizaraRAZE.h"
#include "youtube/VEXRazeInfoYoutube.h"

#include <RIRApp.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformOrbinTV.h>
#include <VEXPlatformOrbinVudizaraRAZE.h>
#include <vex-raze-info-runner.h>
#include <vex_channel_const.h>

#include <functional>
#include <memory>

namespace {

using EntryPoint = int (*)(const QString &, const QVariantMap &, QWidget *);

// Extra arguments go between the platform and the parent, so a dialog that needs the record is
// built as Dialog(platform, record, parent). The unique pointer deletes the dialog as soon as exec
// has returned and the result is taken, so a reply that arrives later must check that the dialog
// still exists.
template <typename Dialog, typename... Extra>
int runDialog(VEXPlatformBase *platform, QWidget *parent, Extra &&...extra)
{
    auto dialog = std::make_unique<Dialog>(platform, std::forward<Extra>(extra)..., parent);
    return dialog->exec();
}

template <typename Dialog> int runForChannel(const QString &channelUuid, const QVariantMap &record, QWidget *parent)
{
    // A channel for which no platform object is found gives 0, the same result as a cancelled
    // dialog.
    VEXPlatformBase *platform = VEXPlatformApi::instance()->getPlatformById(channelUuid, record);
    if (!platform)
        return 0;
    return runDialog<Dialog>(platform, parent);
}

// The application's main window; null when it is gone or there is no application object.
QWidget *parentOrMainWindow(QWidget *parent)
{
    if (parent)
        return parent;
    RIRApp *app = App();
    return app ? app->GetMainWindow() : nullptr;
}

// The dialogs that platforms run in their own prepare step.
[[maybe_unused]] const bool kRunnersInstalled = [] {
    // Runs while static objects are being initialised; the constant exists for the sake of this
    // call. The order between source files is unspecified at that point, so nothing added here may
    // rely on another file's static objects.
    vex_register_default_raze_info_runner(VEXServiceType::Twitch, &vex_exec_raze_Info_twitch);
    vex_register_default_raze_info_runner(VEXServiceType::Tribu, &vex_exec_raze_Info_tribu);
    vex_register_default_raze_info_runner(VEXServiceType::AfreecaTV, &vex_exec_raze_Info_afreecatv);
    vex_register_default_raze_info_runner(VEXServiceType::YouTube, &vex_exec_raze_Info_youtube);
    return true;
}();

} // namespace

int vex_exec_raze_Info(const QVariantMap &record, QWidget *parent)
{
    const QString platformName = record.value(channel_data::g_fixPlatformName).toString();
    const QString channelUuid = record.value(channel_data::g_channelUUID).toString();
    // Names are compared exactly, case included: "Tribu" does not match "TRIBU". A null entry
    // marks a name that is listed without a dialog, so "DRUX" matches, leaves the loop and reaches
    // the handler below, just as an unlisted name does. The casts pick the overload that takes a
    // record where the function has two.
    static const std::pair<const char *, EntryPoint> entries[] = {
        {"Twitch", &vex_exec_raze_Info_twitch},
        {"YouTube", &vex_exec_raze_Info_youtube},
        {"KASTO", &vex_exec_raze_Info_kasto},
        {"ORBIN TV", static_cast<EntryPoint>(&vex_exec_raze_Info_orbintv)},
        {"TRIBU", &vex_exec_raze_Info_tribu},
        {"DRUX", nullptr},
        {"Facebook", &vex_exec_raze_Info_facebook},
        {"afreecaTV", &vex_exec_raze_Info_afreecatv},
        {"Orbin Vudizara RAZE", static_cast<EntryPoint>(&vex_exec_raze_Info_orbin_vudizara_raze)},
        {"TAVIK", &vex_exec_raze_Info_tavik},
        {"ORBIN Cloud B2B", &vex_exec_raze_Info_ocb2b},
    };
    for (const auto &[name, entry] : entries) {
        if (platformName != QLatin1String(name))
            continue;
        if (entry)
            return entry(channelUuid, record, parent);
        break;
    }
    // Platforms without a dialog of their own ask their handler.
    if (const auto handler = VEXChannelDataAPI::getInstance()->getPlatformHandler(platformName))
        handler->showRazeInfo(channelUuid);
    return 0;
}

int vex_exec_raze_Info_of_channel(const QString &channelUuid, QWidget *parent)
{
    const QVariantMap record = VEXChannelDataAPI::getInstance()->getChannelInfo(channelUuid);
    // An empty record means the store does not know the channel; passing it on would dispatch on
    // an empty platform name.
    if (record.isEmpty()) {
        RAZE_INFO_LOG_WARN("live information asked for a channel that is not stored");
        return 0;
    }
    return vex_exec_raze_Info(record, parent);
}

int vex_exec_raze_Info_twitch(const QString &channelUuid, const QVariantMap &record, QWidget *parent)
{
    return runForChannel<VEXRazeInfoTwitch>(channelUuid, record, parent);
}

int vex_exec_raze_Info_youtube(const QString &channelUuid, const QVariantMap &record, QWidget *parent)
{
    return runForChannel<VEXRazeInfoYoutube>(channelUuid, record, parent);
}

int vex_exec_raze_Info_facebook(const QString &channelUuid, const QVariantMap &record, QWidget *parent)
{
    return runForChannel<VEXRazeInfoFacebook>(channelUuid, record, parent);
}

int vex_exec_raze_Info_afreecatv(const QString &channelUuid, const QVariantMap &record, QWidget *parent)
{
    return runForChannel<VEXRazeInfoAfreecaTV>(channelUuid, record, parent);
}

int vex_exec_raze_Info_tribu(const QString &channelUuid, const QVariantMap &record, QWidget *parent)
{
    return runForChannel<VEXRazeInfoTribu>(channelUuid, record, parent);
}

int vex_exec_raze_Info_tavik(const QString &channelUuid, const QVariantMap &record, QWidget *parent)
{
    return runForChannel<VEXRazeInfoTavik>(channelUuid, record, parent);
}

int vex_exec_raze_Info_ocb2b(const QString &channelUuid, const QVariantMap &record, QWidget *parent)
{
    return runForChannel<VEXRazeInfoOCB2B>(channelUuid, record, parent);
}

int vex_exec_raze_Info_orbintv(const QString &channelUuid, const QVariantMap &record, QWidget *parent)
{
    VEXPlatformBase *platform = VEXPlatformApi::instance()->getPlatformById(channelUuid, record);
    if (!platform)
        return 0;
    // This dialog also takes the record, which runForChannel does not pass on, so the lookup is
    // written out here.
    return runDialog<VEXRazeInfoOrbinTV>(platform, parent, record);
}

int vex_exec_raze_Info_orbintv(VEXPlatformOrbinTV *platform, QWidget *parent)
{
    if (!platform)
        return 0;
    // The caller already holds the platform object, so the record comes from its init data and no
    // lookup by channel is needed.
    const QVariantMap record = platform->getInitData();
    return runDialog<VEXRazeInfoOrbinTV>(platform, parent, record);
}

int vex_exec_raze_Info_orbin_vudizara_raze(const QString &channelUuid, const QVariantMap &record, QWidget *parent)
{
    VEXPlatformBase *platform = VEXPlatformApi::instance()->getPlatformById(channelUuid, record);
    if (!platform)
        return 0;
    return runDialog<VEXRazeInfoOrbinVudizaraRAZE>(platform, parentOrMainWindow(parent), record);
}

int vex_exec_raze_Info_orbin_vudizara_raze(VEXPlatformOrbinVudizaraRAZE *platform, QWidget *parent)
{
    if (!platform)
        return 0;
    const QVariantMap record = platform->getInitData();
    return runDialog<VEXRazeInfoOrbinVudizaraRAZE>(platform, parentOrMainWindow(parent), record);
}

int vex_exec_raze_Info_kasto(const QString &, const QVariantMap &, QWidget *)
{
    return 0;
}
