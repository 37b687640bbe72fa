// The go-live preparation: the checks before anything is sent to a server,
// in their fixed order, and the preparation of the selected platforms one
// after another with the own live service last.
#include "VEXPlatformApi.h"

#include "VEXPlatformApi-constants.h"
#include "VEXPlatformApi-log.h"
#include "VEXServerStreamHandler.h"
#include "VEXSyncServerManager.h"
#include "vex-output-settings-host.h"
#include "vex-platform-text.h"

#include <RIRApp.h>
#include "vex-platform-main-window.h"
#include <ResolutionGuidePage.h>
#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXLoginDataHandler.h>
#include <VEXPlatformBase.h>
#include <platform-common-constants.h>

#include <rir/rir-data.h>
#include <rir/rir-vertical.h>
#include <vex-frontend-api.h>
#include <vex_channel_const.h>

#include <QDir>

#include <algorithm>
#include <vector>

namespace {

// Takes a go-live request through a fixed chain of checks and, if they pass, hands the preparation
// to the first active platform. onPrepareRaze sets the status to PrepareRaze, clears what the last
// broadcast left, and tests encoder, resolution, platforms, format, bitrate, network, branding
// files and dual-output layout in that order. A refusal is reported through
// prepareRazeCallback(false), sometimes inside the helper and sometimes by the caller, so each
// helper's contract matters. That callback acts just while the status is PrepareRaze, which lets
// one result through per attempt. The recording and virtual camera flags change which alerts and
// guides are offered.
QWidget *mainWindow()
{
    return platformMainWidget();
}

QDialogButtonBox::StandardButton errorAlert(QWidget *parent, const QString &text)
{
    return vex_alert_error_message(parent, platformText("Alert.Title"), text, QDialogButtonBox::Ok,
                                   QDialogButtonBox::Ok);
}

const char *boolText(bool value)
{
    return value ? "true" : "false";
}

void openResolutionGuide()
{
    ResolutionGuidePage::setVisibleOfGuide(mainWindow(), {}, &ResolutionGuidePage::isAcceptToChangeResolution, true);
}

} // namespace

// Changes the status without telling the frontend; setRazeStatus builds on it for the changes that
// also need an event. The log line comes before the assignment so that it can show both the old
// and the new value.
void VEXPlatformApi::moveRazeStatus(int status)
{
    PLATFORM_API_INFO("raze status: %d -> %d", razeStatus, status);
    razeStatus = status;
}

// Event 7 goes out when the status returns to Normal, unless a recording still runs.
// onRecordingStarted and onRecordingStoped send the same pair, 6 and 7, so whichever of broadcast
// and recording ends last is the one that sends 7.
void VEXPlatformApi::setRazeStatus(int status)
{
    moveRazeStatus(status);
    if (status == Normal && !recording && platformMainWindow())
        vex_on_frontend_event(vex_frontend_event(7), {});
    else if (status == RazeStarted)
        vex_on_frontend_event(vex_frontend_event(6), {});
}

// The Output/Mode setting, compared without regard to case, picks the source: Advanced reads
// "bitrate" from the profile's streamEncoder.json, anything else reads SimpleOutput/VBitrate. A
// missing configuration or encoder file gives 0, which passes checkOutputBitrateValid for any
// maximum that is not negative.
int VEXPlatformApi::getOutputBitrate() const
{
    config_t *config = vex_output_settings_host()->profileConfig();
    if (!config)
        return 0;
    const char *mode = config_get_string(config, "Output", "Mode");
    if (mode && QString::fromUtf8(mode).compare(QLatin1String("Advanced"), Qt::CaseInsensitive) == 0) {
        const QString file = platformProfilePath(QStringLiteral("streamEncoder.json"));
        rir_data_t *settings = file.isEmpty() ? nullptr : rir_data_create_from_json_file(file.toUtf8().constData());
        const int bitrate = settings ? int(rir_data_get_int(settings, "bitrate")) : 0;
        // The settings object was created here, so it is released here on the one path where
        // loading worked.
        if (settings)
            rir_data_release(settings);
        return bitrate;
    }
    return int(config_get_int(config, "SimpleOutput", "VBitrate"));
}

// Ends the attempt when several platforms are combined with too large a picture. While a recording
// or the virtual camera runs, the text differs and the resolution guide stays closed whatever the
// answer.
void VEXPlatformApi::showMultiplePlatformGreater1080pAlert()
{
    const bool outputBusy = recording || virtualCamera;
    const QString text =
        platformText(outputBusy ? "Raze.Check.Internal.Greater.1080.Recording" : "Raze.Check.Multicast.Greater.1080");
    const QDialogButtonBox::StandardButton answer = errorAlert(mainWindow(), text);
    PLATFORM_API_INFO("%s %s present 1080p alert isRecording(%s)", "prepare status:", "1080p rule",
                      boolText(recording));
    // The attempt is closed before the guide opens, so the status has already left PrepareRaze
    // when the user gets to change the resolution.
    prepareRazeCallback(false);
    if (!outputBusy && answer == QDialogButtonBox::Ok)
        openResolutionGuide();
}

// The maximum itself is allowed: with a limit of 6000, 6000 passes and 6001 is refused. On false
// the failure has already been passed to prepareRazeCallback, so the caller just returns.
bool VEXPlatformApi::checkOutputBitrateValid()
{
    const qint32 bitrate = getOutputBitrate();
    const qint32 maximum = VEXSyncServerManager::instance()->getMultiplePlatformMaxBitrate();
    if (bitrate <= maximum)
        return true;
    PLATFORM_API_INFO("%s %s max bitrate error, current bitrate: %d, max bitrate: %d", "prepare status:", "bitrate",
                      bitrate, maximum);
    errorAlert(mainWindow(), platformText("Broadcast.Bitrate.Too.High").arg(maximum));
    prepareRazeCallback(false);
    return false;
}

// Follows the contract of checkOutputBitrateValid: false means the alert was shown and
// prepareRazeCallback(false) was called.
bool VEXPlatformApi::checkNetworkConnected()
{
    if (vex_get_network_state())
        return true;
    PLATFORM_API_INFO("%s %s current network environment diabled", "prepare status:", "network");
    VEXAlertView::warning(mainWindow(), platformText("Alert.Title"), platformText("login.check.note.network"),
                          QDialogButtonBox::Ok);
    prepareRazeCallback(false);
    return false;
}

// Differs from the two checks above in that false leaves the call of prepareRazeCallback to the
// caller. It applies when exactly one platform is active and that one has channel type 1 and the
// name compared below; in other cases it returns true at once.
bool VEXPlatformApi::checkWaterMarkAndOutroResource()
{
    const std::list<VEXPlatformBase *> active = getActivePlatforms();
    if (active.size() != 1)
        return true;
    VEXPlatformBase *platform = active.front();
    const QString name = platform->getPlatFormName();
    if (platform->getChannelType() != 1 || name != QLatin1String("ORBIN Cloud B2B"))
        return true;
    config_t *global = GetGlobalConfig();
    const bool watermarkOn = global && config_get_bool(global, "General", "Watermark");
    const VEXServerStreamHandler *handler = VEXServerStreamHandler::instance();
    // The watermark counts only while it is switched on in the global settings, whereas the outro
    // is tested regardless of that setting.
    const bool watermarkBad = watermarkOn && !handler->isValidWatermark(name);
    const bool outroBad = !handler->isValidOutro(name);
    if (!watermarkBad && !outroBad)
        return true;
    // The files are not tested again after this request, so the current attempt ends with false
    // whatever the download brings.
    VEXLoginDataHandler::instance()->reDownloadWaterMark();
    vex_alert_error_message(nullptr, platformText("Alert.Title"), platformText("Ocb2b.Watermark.Resource.Not.Existed"),
                            QDialogButtonBox::Ok);
    return false;
}

// Sorts a copy and writes it back under the list lock. With dual output, horizontal platforms come
// before vertical ones and the channel order decides within each group: a horizontal platform of
// order 5 precedes a vertical one of order 1. Without it, order 1 comes first. Platforms with
// equal keys keep their relative position.
void VEXPlatformApi::sortPlatforms()
{
    QMutexLocker locker(&listLock);
    const bool dualOutput = vex_is_dual_output_on();
    std::vector<VEXPlatformBase *> ordered(platforms.begin(), platforms.end());
    std::stable_sort(ordered.begin(), ordered.end(), [dualOutput](VEXPlatformBase *a, VEXPlatformBase *b) {
        if (dualOutput && a->isVerticalOutput() != b->isVerticalOutput())
            return !a->isVerticalOutput();
        return a->getChannelOrder() < b->getChannelOrder();
    });
    platforms.assign(ordered.begin(), ordered.end());
}

void VEXPlatformApi::onPrepareRaze()
{
    changeOutputCount(1);
    // Set before the first check, because prepareRazeCallback ignores calls in any other status
    // and a refusal below would then go unreported.
    moveRazeStatus(PrepareRaze);

    if (!vex_output_settings_host()->checkStreamEncoder()) {
        prepareRazeCallback(false);
        return;
    }

    // Results and reasons of the previous broadcast must go first: razeEndedCallback reports
    // apiPrepared and apiStarted, and onPrepareFinish fills in its default reason only if
    // razeEndReason is empty.
    apiPrepared = 0;
    apiStarted = 0;
    razeEndReason.clear();
    razeEndType = EndRazeNormal;
    ignoreNextEndRequest = false;
    mqttRunning = false;
    streamUrls.clear();

    config_t *config = vex_output_settings_host()->profileConfig();
    const uint64_t width = config ? config_get_uint(config, "Video", "OutputCX") : 0;
    const uint64_t height = config ? config_get_uint(config, "Video", "OutputCY") : 0;
    // The smaller side is tested, so orientation does not matter: 1920x1080 and 1080x1920 both
    // give 1080 and pass, while 2560x1440 gives 1440 and is refused for two or more platforms.
    // Without a configuration both sides are 0 and the rule does not apply.
    if (std::min(width, height) >= 1081 && getActivePlatforms().size() >= 2) {
        showMultiplePlatformGreater1080pAlert();
        return;
    }

    // Sorted before the active list is taken, since the front of that list receives the
    // preparation at the end.
    sortPlatforms();
    // Which platforms take part in this live, for the overlays read while it starts.
    for (VEXPlatformBase *platform : getAllPlatforms())
        platform->setRazeActive(platform->isActive());
    const std::list<VEXPlatformBase *> active = getActivePlatforms();
    if (active.empty()) {
        PLATFORM_API_INFO("%s %s ActiveChannel list is Empty", "prepare status:", "platforms");
        prepareRazeCallback(false);
        return;
    }
    // These ids are kept for the whole broadcast; clearRazeStatisticsInfo uses them to reset the
    // counters once the outputs start.
    razeChannelUuids.clear();
    for (VEXPlatformBase *platform : active) {
        razeChannelUuids.append(platform->getChannelUUID());
        PLATFORM_API_INFO("%s Actived Platform channel uuid is %s , channel type name is %s , channel name is %s",
                          "prepare status:", qUtf8Printable(platform->getChannelUUID()),
                          NamesForChannelType[platform->getServiceType()], qUtf8Printable(platform->getChannelName()));
    }

    QString tip;
    if (!VEXServerStreamHandler::instance()->isSupportedResolutionFPS(tip)) {
        QDialogButtonBox::StandardButton answer = errorAlert(mainWindow(), tip);
        // A running recording overrides the user's answer, so the resolution guide does not open
        // below.
        if (recording)
            answer = QDialogButtonBox::Cancel;
        // If the app began closing while the alert was open, the method leaves without reporting a
        // result or opening the guide.
        if (vex_get_app_exiting())
            return;
        const VEXServerStreamHandler *handler = VEXServerStreamHandler::instance();
        PLATFORM_API_INFO("%s %s resolution(%s|%s) and fps(%s) not support, isRecording(%s)",
                          "prepare status:", "resolution", qUtf8Printable(handler->getOutputResolution(false)),
                          qUtf8Printable(handler->getOutputResolution(true)), qUtf8Printable(handler->getOutputFps()),
                          boolText(recording));
        prepareRazeCallback(false);
        if (answer == QDialogButtonBox::Ok)
            openResolutionGuide();
        return;
    }

    // The limit concerns an output that feeds several platforms. One horizontal and one vertical
    // platform skip this check, two horizontal ones do not.
    if ((getHorizontalPlatforms().size() > 1 || getVerticalPlatforms().size() > 1) && !checkOutputBitrateValid())
        return;
    if (!checkNetworkConnected())
        return;

    // Has to run before the first platform starts preparing, because it sets the per-platform
    // results back to 0 and would wipe any that had already arrived.
    resetPlatformsLivingInfo();
    if (!checkWaterMarkAndOutroResource()) {
        prepareRazeCallback(false);
        return;
    }

    const bool dualOutput = vex_is_dual_output_on();
    if (dualOutput) {
        const size_t horizontal = getHorizontalPlatforms().size();
        const size_t vertical = getVerticalPlatforms().size();
        // One flag per output: two horizontal platforms and one vertical give true and false. The
        // isVexilRaze methods answer from these flags until the next preparation.
        vexilRaze[Horizontal] = horizontal > 1;
        vexilRaze[Vertical] = vertical > 1;
        // Dual output needs at least one platform on each side, otherwise the attempt ends here.
        if (horizontal == 0 || vertical == 0) {
            errorAlert(mainWindow(), platformText("DualOutput.Streaming.No.Platform"));
            prepareRazeCallback(false);
            return;
        }
    } else {
        vexilRaze[Horizontal] = active.size() > 1;
    }

    // addFailedPlatform and stopStreaming fill these during a broadcast. A stop request left over
    // from the last one would make the first request for the other output end both.
    failedPlatforms.clear();
    horizontalStopRequested = false;
    verticalStopRequested = false;
    const vex_log_fields_t fields{{"dualOutput", boolText(dualOutput)}};
    VEX_LOGEX(VEX_LOG_LEVEL_INFO, platform_api_constants::kOutputModule, fields, "Is dualOutput mode: %s",
              boolText(dualOutput));

    // Only the first platform is called here; the outcome for the whole chain comes back through
    // prepareRazeCallback.
    active.front()->onPrepareRaze(true);
}

// Closes the preparation. The status test drops a second or late result, and apiPrepared keeps 1
// for success or 2 for failure, as opposed to 0 for undecided.
void VEXPlatformApi::prepareRazeCallback(bool ok)
{
    if (razeStatus != PrepareRaze)
        return;
    apiPrepared = ok ? 1 : 2;
    PLATFORM_API_INFO("%s VEXPlatformApi call prepareRazeCallback method, value is %s",
                      "prepare status:", boolText(ok));
    // The status changes before the platforms are told, so they already see the new one. Failure
    // goes through setRazeStatus because the frontend must hear of the return to Normal.
    if (ok)
        moveRazeStatus(RazePrepared);
    else
        setRazeStatus(Normal);
    for (VEXPlatformBase *platform : getActivePlatforms()) {
        platform->onAllPrepareRaze(ok);
        PLATFORM_API_INFO("%s %s getApiPrepared() value is %d , channelRazeSeq is %d",
                          "prepare status:", NamesForChannelType[platform->getServiceType()], platform->apiPrepared,
                          platform->data().simulcastSeq);
    }
    // A failed preparation also counts as an ended broadcast, with both flags false, and listeners
    // get that signal before razePrepared(false).
    if (!ok)
        emit razeEnded(false, false);
    emit razePrepared(ok);
}
