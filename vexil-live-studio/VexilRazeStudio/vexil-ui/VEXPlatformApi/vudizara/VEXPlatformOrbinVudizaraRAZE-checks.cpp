// The go-live checks: terms of use and operation policy, notes, portrait
// output and the accepted resolutions, the live notification with its retry
// and the copyright reminder. What a check showed is kept in the shopping live
// configuration file.
#include "VEXPlatformOrbinVudizaraRAZE.h"

#include "vudizara-constants.h"
#include "vudizara-log.h"

#include <VEXAlertView.h>
#include <vex-frontend-api.h>
#include <vex-net-url-values.h>
#include <vex-ui-modal.h>

#include <rir/config-file.h>

#include <QDialog>
#include <QDialogButtonBox>

using API = VEXOrbinVudizaraLIVEAPI;

namespace {

// Section and key names are part of the saved file, spelling included. Changing a letter makes
// values stored earlier unreadable under the new name, and the checks would ask again.
constexpr const char *kUseTermSection = "UseTermMessageInfo";
constexpr const char *kPrecautionSection = "PrecautionMessageInfo";
constexpr const char *kResolutionSection = "SupportReslolutionMessageInfo";

const char *yesNo(bool value)
{
    return value ? "true" : "false";
}

// Without a configuration every flag reads as false, which the checks take as not shown and not
// confirmed.
bool readBool(const char *section, const char *key)
{
    config_t *config = VEXPlatformOrbinVudizaraRAZE::shoppingConfig();
    return config && config_get_bool(config, section, key);
}

// The text is copied into a QString, so it stays valid when the same key is overwritten later. A
// missing configuration or value gives an empty string, which no check accepts as a match.
QString readText(const char *section, const char *key)
{
    config_t *config = VEXPlatformOrbinVudizaraRAZE::shoppingConfig();
    const char *value = config ? config_get_string(config, section, key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

QString text(const char *key)
{
    return vex_translate_qstr(key);
}

QWidget *mainWindow()
{
    return vex_get_main_view().data();
}

// "1080x1920" is portrait; an equal width and height counts as portrait.
bool isPortrait(const QString &resolution)
{
    // "1920x1080" fails because 1920 is greater than 1080. An empty string splits into a single
    // part and fails too, so an unknown resolution is treated as not portrait.
    const QStringList sides = resolution.split(QLatin1Char('x'));
    return sides.size() == 2 && sides.at(0).toULongLong() <= sides.at(1).toULongLong();
}

} // namespace

// checkOrbinVudizaraTermOfAgree removes this flag before it shows the dialog and sets it again
// only on acceptance, so it reflects the latest run of the dialog and not an older one.
bool VEXPlatformOrbinVudizaraRAZE::isClickConfirmUseTerm() const
{
    const bool value = readBool(kUseTermSection, "UseTermClickConfirmInfo");
    VUDIZARA_TERM_INFO("Raze Term Status: VEXPlatformOrbinVudizaraRAZE isClickConfirmUseTerm() value is %s",
                       yesNo(value));
    return value;
}

// Returns whether the terms stand confirmed, after showing the dialog where it is due. Going live
// demands a confirmation for exactly the current pair of addresses; at other times the dialog
// appears only if it was not shown before. A dialog declined earlier is therefore not repeated
// outside go-live, and the result is still false. When either address is missing the answer is
// false and no dialog appears.
bool VEXPlatformOrbinVudizaraRAZE::checkOrbinVudizaraTermOfAgree(bool isGolive) const
{
    const QString termsUrl = host().termsOfUseUrl ? host().termsOfUseUrl() : QString();
    if (termsUrl.isEmpty()) {
        VUDIZARA_TERM_INFO("Raze Term Status: Sync Server can not find OrbinVudizaraRazeServiceTermsOfUse");
        return false;
    }
    const QString policyUrl = host().operationPolicyUrl ? host().operationPolicyUrl() : QString();
    if (policyUrl.isEmpty()) {
        VUDIZARA_TERM_INFO("Raze Term Status: Sync Server can not find OrbinVudizaraOperationPolicy");
        return false;
    }
    const bool shown = readBool(kUseTermSection, "UseTermShowInfo");
    VUDIZARA_TERM_INFO("Raze Term Status: VEXOrbinVudizaraUseTerm of isGolive value is (%s) , show value is (%s)",
                       yesNo(isGolive), yesNo(shown));
    bool needPopup = false;
    if (isGolive) {
        const QString oldTerms = readText(kUseTermSection, "UseTermURLInfo");
        const QString oldPolicy = readText(kUseTermSection, "OperationPolicyURLInfo");
        VUDIZARA_TERM_INFO(
            "Raze Term Status: VEXOrbinVudizaraUseTerm oldUseTermUrl is %s, oldOperationPlolicyUrl is %s",
            qUtf8Printable(oldTerms), qUtf8Printable(oldPolicy));
        VUDIZARA_TERM_INFO("Raze Term Status: VEXOrbinVudizaraUseTerm newUseTermUrl is %s, newOperationPolicyUrl is %s",
                           qUtf8Printable(termsUrl), qUtf8Printable(policyUrl));
        // The confirmation is tested before the addresses, because the addresses are stored even
        // when the user declines. Suppose terms A and policy B were confirmed: with A and B again
        // nothing is shown, but with A and a new policy C the dialog returns, since both have to
        // match. An empty stored address never matches.
        if (!isClickConfirmUseTerm()) {
            VUDIZARA_TERM_INFO("Raze Term Status: VEXOrbinVudizaraUseTerm never clicks the confirm button");
            needPopup = true;
        } else if (!oldTerms.isEmpty() && oldTerms == termsUrl && !oldPolicy.isEmpty() && oldPolicy == policyUrl) {
            VUDIZARA_TERM_INFO("Raze Term Status: VEXOrbinVudizaraUseTerm of url are all the latest");
        } else {
            needPopup = true;
        }
    } else if (shown) {
        VUDIZARA_TERM_INFO("Raze Term Status: VEXOrbinVudizaraUseTerm has shown before");
    } else {
        needPopup = true;
    }

    if (needPopup) {
        config_t *config = shoppingConfig();
        if (config) {
            // The old confirmation is withdrawn before the dialog opens, so declining new terms
            // cannot leave the earlier consent in force.
            config_remove_value(config, kUseTermSection, "UseTermClickConfirmInfo");
            config_set_bool(config, kUseTermSection, "UseTermShowInfo", true);
        }
        VUDIZARA_TERM_INFO("Raze Term Status: show VEXOrbinVudizaraUseTerm view");
        // If the host supplies no dialog, the outcome counts as a refusal.
        const int result = host().runUseTerm ? host().runUseTerm(termsUrl, policyUrl) : int(QDialog::Rejected);
        const bool ok = result == QDialog::Accepted;
        if (config) {
            // The addresses are recorded for either answer; only the confirm flag tells acceptance
            // from refusal. The save comes last so that the flags and addresses are written
            // together.
            config_set_string(config, kUseTermSection, "UseTermURLInfo", termsUrl.toUtf8().constData());
            config_set_string(config, kUseTermSection, "OperationPolicyURLInfo", policyUrl.toUtf8().constData());
            if (ok)
                config_set_bool(config, kUseTermSection, "UseTermClickConfirmInfo", true);
            config_save_safe(config, "tmp", "bak");
        }
        VUDIZARA_TERM_INFO(
            "Raze Term Status: exec VEXOrbinVudizaraUseTerm view, needPopup value is (%s), isOk value is (%s)", "true",
            yesNo(ok));
    }
    // The result is read back from the configuration and not taken from the dialog, so the paths
    // with and without a popup share one source. Without a configuration it is false whatever the
    // user clicked.
    const bool confirmed = isClickConfirmUseTerm();
    VUDIZARA_TERM_INFO(
        "Raze Term Status: VEXOrbinVudizaraUseTerm needPopup value is (%s), isClickConfirmButton value is (%s)",
        yesNo(needPopup), yesNo(confirmed));
    return confirmed;
}

// Informs only: nothing is returned, so the caller cannot be stopped by it. Going live compares
// addresses and ignores the shown flag, while other calls look at the flag alone. If the notice
// was shown for address A and the host now gives B, an ordinary call stays quiet; the next go-live
// shows B and stores it, and later go-lives with B pass without a notice.
void VEXPlatformOrbinVudizaraRAZE::checkOrbinShoopingNotes(bool isGolive) const
{
    const QString notesUrl = host().notesUrl ? host().notesUrl() : QString();
    if (notesUrl.isEmpty()) {
        VUDIZARA_TERM_INFO("Raze Term Status: VEXOrbinVudizaraNotice of newUrl is Empty");
        return;
    }
    const bool shown = readBool(kPrecautionSection, "PrecautionShowInfo");
    VUDIZARA_TERM_INFO("Raze Term Status: VEXOrbinVudizaraNotice of isGolive value is (%s) , show value is (%s)",
                       yesNo(isGolive), yesNo(shown));
    if (isGolive) {
        const QString oldUrl = readText(kPrecautionSection, "PrecautionUrlInfo");
        VUDIZARA_TERM_INFO("Raze Term Status: VEXOrbinVudizaraNotice oldUrl is %s , newUrl is %s",
                           qUtf8Printable(oldUrl), qUtf8Printable(notesUrl));
        if (!oldUrl.isEmpty() && oldUrl == notesUrl) {
            VUDIZARA_TERM_INFO("Raze Term Status: VEXOrbinVudizaraNotice of url are all the latest");
            return;
        }
    } else if (shown) {
        VUDIZARA_TERM_INFO("Raze Term Status: VEXOrbinVudizaraNotice has shown before");
        return;
    }
    config_t *config = shoppingConfig();
    if (config)
        config_set_bool(config, kPrecautionSection, "PrecautionShowInfo", true);
    if (host().runNotice)
        host().runNotice(notesUrl);
    if (config) {
        config_set_string(config, kPrecautionSection, "PrecautionUrlInfo", notesUrl.toUtf8().constData());
        config_save_safe(config, "tmp", "bak");
    }
}

// Shows at most one alert per call. The orientation is examined first, and the resolution and
// frame rate are looked at only for a portrait output. The user's answer is not passed on, so this
// check advises and does not block.
void VEXPlatformOrbinVudizaraRAZE::checkSupportResolution() const
{
    VUDIZARA_TERM_INFO("Raze Term Status: VEXPlatformOrbinVudizaraRAZE call checkSupportResolution() method");
    if (readBool(kResolutionSection, "SupportReslolutionShowInfo")) {
        VUDIZARA_TERM_INFO("Raze Term Status: checkSupportResolution() SUPPORT_RESOLUTION_SHOW_INFO value is true");
        return;
    }
    VUDIZARA_TERM_INFO("Raze Term Status: checkSupportResolution() SUPPORT_RESOLUTION_SHOW_INFO value is false");
    // Without the main window's output there is nothing to measure.
    if (!host().outputResolution)
        return;
    // Used only as text for the alerts' placeholder; the resolution that is applied comes from the
    // host's applyPreferResolution.
    const QString prefer = host().preferResolution ? host().preferResolution() : QStringLiteral("(1280x720/30FPS)");
    if (!isPortraitSupportResolution()) {
        showResolutionAlertView(text("orbinshopping.no.support.horizontal.mode.tip").arg(prefer), true);
        VUDIZARA_TERM_INFO("Raze Term Status: checkSupportResolution() isPortraitSupportResolution() value is false");
        return;
    }
    VUDIZARA_TERM_INFO("Raze Term Status: checkSupportResolution() isPortraitSupportResolution() value is true");
    // A host without this test counts as supported, so no alert is raised on a guess.
    if (!host().isSupportedResolutionFps || host().isSupportedResolutionFps()) {
        VUDIZARA_TERM_INFO("Raze Term Status: checkSupportResolution() isSupportedResolutionFPS() value is true");
        return;
    }
    showResolutionAlertView(text("orbinshopping.no.support.resolution.mode.tip").arg(prefer), true);
    VUDIZARA_TERM_INFO("Raze Term Status: checkSupportResolution() isSupportedResolutionFPS() value is false");
}

bool VEXPlatformOrbinVudizaraRAZE::isPortraitSupportResolution() const
{
    return isPortrait(getOutputResolution());
}

// The false argument selects the horizontal canvas. When the host has no output the empty result
// makes isPortraitSupportResolution return false, which is why checkSupportResolution tests for
// the output before it asks.
QString VEXPlatformOrbinVudizaraRAZE::getOutputResolution() const
{
    return host().outputResolution ? host().outputResolution(false) : QString();
}

// Returns true only when the user chose the recommended resolution and the host reported that it
// was applied. Cancelling, a missing host function and a failed change all give the same false.
// The style flag changes the kind of alert, while the buttons and the default stay the same.
bool VEXPlatformOrbinVudizaraRAZE::showResolutionAlertView(const QString &message, bool errorStyle) const
{
    const vex_button_text_map buttons{{QDialogButtonBox::Ok, text("orbinshopping.recommend.resolution.text")},
                                      {QDialogButtonBox::No, text("Cancel")}};
    const QDialogButtonBox::StandardButton answer =
        errorStyle ? vex_alert_error_message(mainWindow(), text("Alert.Title"), message, buttons, QDialogButtonBox::Ok)
                   : VEXAlertView::warning(mainWindow(), text("Alert.Title"), message, buttons, QDialogButtonBox::Ok);
    if (answer != QDialogButtonBox::Ok)
        return false;
    return host().applyPreferResolution && host().applyPreferResolution();
}

// Decides whether the output may go live, in the order orientation, policy table, resolution,
// frame rate. The first failure ends the check, so the user sees no more than one alert. Unlike
// checkSupportResolution it offers no change of resolution and its result has to be obeyed by the
// caller.
bool VEXPlatformOrbinVudizaraRAZE::checkGoRazeVudizaraResolution(const PrepareInfo &info) const
{
    // The portrait test reads the horizontal canvas; the lookup below reads the canvas the channel streams on.
    if (!isPortraitSupportResolution()) {
        const QString prefer = host().preferResolution ? host().preferResolution() : QStringLiteral("(1280x720/30FPS)");
        vex_alert_error_message(mainWindow(), text("Alert.Title"),
                                text("orbinshopping.no.support.horizontal.mode.tip").arg(prefer), QDialogButtonBox::Ok,
                                QDialogButtonBox::Ok);
        VUDIZARA_TERM_INFO("Raze Term Status: checkGoRazeVudizaraResolution() isPortraitSupportResolution() is false");
        return false;
    }
    const QVariantMap resolutions = host().supportedResolutions ? host().supportedResolutions() : QVariantMap();
    // An empty table ends the check with a log entry and no alert. The path is built only for that
    // entry; no file is opened here.
    if (resolutions.isEmpty()) {
        VUDIZARA_TERM_ERROR("Raze Term Status: %s file is not existed",
                            qUtf8Printable(QStringLiteral("VexilRazeStudio/resources/library/library_Policy_PC/"
                                                          "Policy_Publish_mac_v%1.%2.%3.json")
                                               .arg(2)
                                               .arg(0)
                                               .arg(2)));
        return false;
    }
    // The vertical canvas is measured only when dual output is on and this channel is on the
    // vertical side. The frame rate below is asked for without a canvas, so one value serves both.
    const bool vertical = host().isDualOutputOn && host().isDualOutputOn() && isVerticalOutput();
    const QString resolution = host().outputResolution ? host().outputResolution(vertical) : QString();
    const QString fps = host().outputFps ? host().outputFps() : QString();
    const bool high = isHighResolutionSLV(info.scheduleId);
    VUDIZARA_TERM_INFO("Raze Term Status: checkGoRazeVudizaraResolution() isHighResolutionSLV() is %s", yesNo(high));
    // The table maps a resolution to its accepted frame rates, with a separate section for
    // high-quality schedules. A section that is absent becomes an empty map, so every resolution
    // is then refused with the alert.
    const QVariantMap accepted =
        resolutions.value(high ? QStringLiteral("orbinshoppingliveSlvHigh") : QStringLiteral("orbinshoppinglive"))
            .toMap();
    if (!accepted.contains(resolution)) {
        showGoRazeResolutionInvalidAlert();
        VUDIZARA_TERM_INFO("Raze Term Status: checkGoRazeVudizaraResolution() not find outResolution(%s)",
                           qUtf8Printable(resolution));
        return false;
    }
    const QVariant rates = accepted.value(resolution);
    const int type = rates.typeId();
    // A rate may be stored as one text, one number or a list. A single value is compared as text:
    // a stored 30 becomes "30", which matches an output of "30" and refuses "60". For a value of
    // any other type no rate is compared and the resolution alone decides.
    if (type == QMetaType::QString || type == QMetaType::Double || type == QMetaType::Int ||
        type == QMetaType::LongLong) {
        if (rates.toString() != fps) {
            showGoRazeResolutionInvalidAlert();
            VUDIZARA_TERM_INFO("Raze Term Status: checkGoRazeVudizaraResolution() not find fps string");
            return false;
        }
    } else if (type == QMetaType::QVariantList || type == QMetaType::QStringList) {
        // The list elements are turned into text first, so 30 and 60 stored as numbers still match
        // "30" or "60". The match is exact, and an output of "29.97" would be refused.
        if (!rates.toStringList().contains(fps)) {
            showGoRazeResolutionInvalidAlert();
            VUDIZARA_TERM_INFO("Raze Term Status: checkGoRazeVudizaraResolution() not find fps stringlist");
            return false;
        }
    }
    VUDIZARA_TERM_INFO("Raze Term Status: checkGoRazeVudizaraResolution() method return value is true");
    return true;
}

// The host may word the message itself; otherwise the translated text gets the channel's title in
// its placeholder. Both the resolution and the frame rate refusals end here.
void VEXPlatformOrbinVudizaraRAZE::showGoRazeResolutionInvalidAlert() const
{
    const QString name = text("orbinshopping.liveinfo.title");
    const QString message = host().resolutionInvalidTip ? host().resolutionInvalidTip(name)
                                                        : text("Platform.resolution.fps.failed").arg(name);
    vex_alert_error_message(mainWindow(), text("Alert.Title"), message, QDialogButtonBox::Ok, QDialogButtonBox::Ok);
}

// Selects the section of the policy table for checkGoRazeVudizaraResolution. A schedule that comes
// back with an empty id gives false, as does a planned one without high quality, and the ordinary
// section is used for both.
bool VEXPlatformOrbinVudizaraRAZE::isHighResolutionSLV(const QString &scheduleId) const
{
    const ScheduleInfo schedule = getSelectedScheduleInfo(scheduleId);
    return !schedule.id.isEmpty() && schedule.broadcastType == QLatin1String("PLANNING") &&
           schedule.highQualityAvailable;
}

void VEXPlatformOrbinVudizaraRAZE::checkPushNotification(const std::function<void()> &continuation)
{
    if (isRehearsal()) {
        if (continuation)
            continuation();
        return;
    }
    // The continuation is captured by value, since the lambda can run after this function has
    // returned and the caller's reference is gone.
    auto reminder = [continuation] {
        VEXAlertView::warning(nullptr, text("Alert.Title"), text("orbinshopping.copyright.alert.title"),
                              QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        if (continuation)
            continuation();
    };
    if (m_prepareInfo.sendNotification)
        requestNotifyApi(reminder);
    else
        reminder();
}

// Calls next once the request has succeeded or been given up, so a failed notification never ends
// the go-live by itself. It is called without a test and must not be empty, which the reminder
// lambda from checkPushNotification satisfies.
void VEXPlatformOrbinVudizaraRAZE::requestNotifyApi(const std::function<void()> &next)
{
    API::sendPushNotification(
        this, this, [next](const QJsonDocument &) { next(); },
        [this, next](VEXAPIOrbinVudizaraType type, const QByteArray &) {
            // Only this one error type is shown to the user; an error of another type continues
            // just as a success does.
            if (type != VEXAPIOrbinVudizaraFailed) {
                next();
                return;
            }
            VEXErrorHandler::ExtraData extra;
            extra.url = VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_PSUH_NOTIFICATION_ACT;
            const VEXErrorHandler::RetData answer = VEXErrorHandler::showAlertByVexilCode(
                VEXErrorHandler::CHANNEL_ORBIN_VUDIZARA_RAZE_SEND_NOTIFICATION_FAILED, vudizara::kPlatformName,
                QString(), extra, nullptr);
            // Retry starts a new request and hands next over to it without calling it here, so the
            // reminder is not shown twice. There is no limit on attempts: the user ends the loop
            // by choosing anything else.
            if (answer.clickedButton == QDialogButtonBox::Retry)
                requestNotifyApi(next);
            else
                next();
        },
        [](const QObject *receiver) { return receiver != nullptr; });
}
