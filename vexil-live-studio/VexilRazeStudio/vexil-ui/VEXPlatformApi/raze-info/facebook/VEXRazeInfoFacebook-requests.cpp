// What OK, Cancel and showing do: the permission checks, the live video's
// creation and update, the target's refresh, the reload of a running video,
// and the handling of every failure.
#include "VEXRazeInfoFacebook.h"

#include "VEXLoadingCombox.h"

#include <VEXChannelDataAPI.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformFacebook.h>

#include <VEXEdits.h>
#include <liblog.h>

#include <QPointer>

using namespace facebook_constants;

namespace {

constexpr const char *kModule = "VEXRazeInfoFacebook";
constexpr int kPreparingRaze = 1;

} // namespace

void VEXRazeInfoFacebook::logStartFailure(const char *reason)
{
    VEX_LOGEX(
        VEX_LOG_LEVEL_ERROR, kModule,
        (vex_log_fields_t{{"platformName", "facebook"}, {"startRazeStatus", "Failed"}, {"startRazeFailed", reason}}),
        "facebook start live failed");
}

// Saves the fields first, then picks one of three paths. A running live is updated, a live in
// preparation is started, and otherwise only the target's information is fetched. The running live
// is tested first, so it wins over the preparing state.
void VEXRazeInfoFacebook::on_okButton_clicked()
{
    if (!m_platform)
        return;
    saveRazeInfo();
    if (VEXChannelDataAPI::getInstance()->isLiving()) {
        VEX_UI_STEP(kModule, "Facebbok liveinfo update living ok button", "Click");
        checkRazePermission(false);
        return;
    }
    if (VEXPlatformApi::instance()->getRazeStatus() == kPreparingRaze) {
        VEX_UI_STEP(kModule, "Facebook liveinfo goRaze button", "Click");
        checkRazePermission(true);
        return;
    }
    VEX_UI_STEP(kModule, "Facebook liveinfo ok button", "Click");
    // A timeline target needs no permission check on this path; groups and pages do.
    if (m_platform->isTimelineTarget()) {
        getTimelineOrGroupOrPageInfoRequest();
        return;
    }
    const bool group = m_platform->isGroupTarget();
    showLoading(content());
    const QPointer<VEXRazeInfoFacebook> self(this);
    VEXAPIFacebook::instance()->checkPermission(
        group ? VEXAPIFacebook::VEXAPICheckGroupGetInfoPermission : VEXAPIFacebook::VEXAPICheckPageGetInfoPermission,
        group ? kGroupGetInfoPermissions : kPageGetInfoPermissions,
        [self](const VEXErrorHandler::RetData &result) {
            if (!self)
                return;
            // The loading view is removed before the next step, which either puts up its own or
            // shows an alert.
            self->hideLoading();
            if (result.vexilCode == VEXErrorHandler::SUCCESS)
                self->getTimelineOrGroupOrPageInfoRequest();
            else
                self->handleRequestFunctionType(result);
        },
        this);
}

// Checks the living permission that fits the target, with the timeline as the default when it is
// neither group nor page. startMode decides what follows success: true creates the live video,
// false updates the running one.
void VEXRazeInfoFacebook::checkRazePermission(bool startMode)
{
    VEXAPIFacebook::VEXAPI purpose = VEXAPIFacebook::VEXAPICheckTimelineLivingPermission;
    QStringList permissions = kTimelineLivingPermissions;
    if (m_platform->isGroupTarget()) {
        purpose = VEXAPIFacebook::VEXAPICheckGroupLivingPermission;
        permissions = kGroupLivingPermissions;
    } else if (m_platform->isPageTarget()) {
        purpose = VEXAPIFacebook::VEXAPICheckPageLivingPermission;
        permissions = kPageLivingPermissions;
    }
    showLoading(content());
    const QPointer<VEXRazeInfoFacebook> self(this);
    VEXAPIFacebook::instance()->checkPermission(
        purpose, permissions,
        [self, startMode](const VEXErrorHandler::RetData &result) {
            if (!self)
                return;
            self->hideLoading();
            if (result.vexilCode == VEXErrorHandler::SUCCESS) {
                if (startMode)
                    self->startLivingRequest();
                else
                    self->updateLivingRequest();
                return;
            }
            // Only a failed start is logged. The alert or token handling below applies to both
            // modes.
            if (startMode) {
                if (result.vexilCode == VEXErrorHandler::CHANNEL_FACEBOOK_DECLINED)
                    self->logStartFailure("user decline the facebook living permission");
                else if (result.vexilCode == VEXErrorHandler::CHANNEL_FACEBOOK_INVALIDACCESSTOKEN)
                    self->logStartFailure("facebook check living permission api invalid access token");
                else
                    self->logStartFailure("facebook check living permission failed");
            }
            self->handleRequestFunctionType(result);
        },
        this);
}

// Last step of a plain OK. Success closes the dialog; a failure leaves it open unless the access
// token has expired.
void VEXRazeInfoFacebook::getTimelineOrGroupOrPageInfoRequest()
{
    showLoading(this);
    const QPointer<VEXRazeInfoFacebook> self(this);
    m_platform->requestItemInfoRequest([self](const VEXErrorHandler::RetData &result) {
        if (!self)
            return;
        self->hideLoading();
        if (result.vexilCode == VEXErrorHandler::SUCCESS)
            self->accept();
        else
            self->handleRequestFunctionType(result);
    });
}

void VEXRazeInfoFacebook::startLivingRequest()
{
    // Each start forgets the ids of earlier attempts, so on_cancelButton_clicked acts only on the
    // latest one.
    m_missingTargetIds.clear();
    showLoading(content());
    const QPointer<VEXRazeInfoFacebook> self(this);
    m_platform->startLiving([self](const VEXErrorHandler::RetData &result) {
        if (!self)
            return;
        self->hideLoading();
        if (result.vexilCode == VEXErrorHandler::SUCCESS) {
            VEX_LOGEX(VEX_LOG_LEVEL_INFO, kModule,
                      (vex_log_fields_t{{"platformName", "facebook"}, {"startRazeStatus", "Success"}}),
                      "facebook start live success");
            self->accept();
            return;
        }
        // The chosen target no longer exists. Its id is kept so that Cancel can move the stored
        // choice back to the timeline.
        if (result.vexilCode == VEXErrorHandler::CHANNEL_FACEBOOK_OBJECTNOTEXIST)
            self->m_missingTargetIds.append(self->m_shareSecond->getComboBoxId());
        // The bytes are held in a variable because logStartFailure takes a plain pointer into
        // them.
        const QByteArray reason =
            QStringLiteral("facebook call create live api failed, vexilCode=%1").arg(int(result.vexilCode)).toUtf8();
        self->logStartFailure(reason.constData());
        self->handleRequestFunctionType(result);
    });
}

void VEXRazeInfoFacebook::updateLivingRequest()
{
    showLoading(content());
    const QPointer<VEXRazeInfoFacebook> self(this);
    m_platform->updateLiving([self](const VEXErrorHandler::RetData &result) {
        if (!self)
            return;
        self->hideLoading();
        if (result.vexilCode == VEXErrorHandler::SUCCESS)
            self->accept();
        else
            self->handleRequestFunctionType(result);
    });
}

// Common end of the failed requests: an expired token takes its own path, and other errors just
// show their alert and leave the dialog open.
void VEXRazeInfoFacebook::handleRequestFunctionType(VEXErrorHandler::RetData record)
{
    if (record.vexilCode == VEXErrorHandler::CHANNEL_FACEBOOK_INVALIDACCESSTOKEN) {
        handleFacebookIncalidAccessToken(record);
        return;
    }
    VEXErrorHandler::directShowAlert(record, nullptr);
}

void VEXRazeInfoFacebook::handleFacebookIncalidAccessToken(VEXErrorHandler::RetData record)
{
    // The alert below runs its own event loop, in which another request may report the same
    // expired token. The guard drops that second report, so there is one alert and one reject().
    if (m_tokenExpiryGuard)
        return;
    m_tokenExpiryGuard = true;
    if (!record.alertMsg.isEmpty()) {
        showLoading(content());
        const int pressed = VEXErrorHandler::directShowAlert(record, nullptr);
        hideLoading();
        // The dialog is closed before channelExpired goes out, and the signal is sent only if the
        // user pressed OK. Without an alert text the dialog just closes and no signal is sent.
        reject();
        if (pressed == QDialogButtonBox::Ok)
            emit VEXChannelDataAPI::getInstance()->channelExpired(channelUuid(), false);
    } else {
        reject();
    }
    m_tokenExpiryGuard = false;
}

// If the last start found its target missing and that target is still the stored one, the choice
// falls back to the timeline. A target picked since then has another id and is kept.
void VEXRazeInfoFacebook::on_cancelButton_clicked()
{
    VEX_UI_STEP(kModule, "Facebook liveinfo cancel button", "Click");
    if (m_platform) {
        for (const QString &id : std::as_const(m_missingTargetIds))
            if (id == m_platform->getPrepareInfo().secondId)
                m_platform->setPrivacyToTimeline();
    }
    reject();
}

// Only a running live is reloaded. The loading view goes up before the base class handles the
// event and stays until getLivingTitleDescRequest has its answer.
void VEXRazeInfoFacebook::showEvent(QShowEvent *event)
{
    if (m_platform && VEXChannelDataAPI::getInstance()->isLiving()) {
        showLoading(content());
        getLivingTitleDescRequest();
    }
    VEXRazeInfoBase::showEvent(event);
}

void VEXRazeInfoFacebook::getLivingTitleDescRequest()
{
    const QPointer<VEXRazeInfoFacebook> self(this);
    m_platform->getLivingVideoTitleDescRequest([self](const VEXErrorHandler::RetData &result) {
        if (!self)
            return;
        self->hideLoading();
        if (result.vexilCode != VEXErrorHandler::SUCCESS) {
            self->handleRequestFunctionType(result);
            return;
        }
        // For a timeline this begins a second request with its own loading view; the title and
        // description are filled in without waiting for it.
        self->getLivingTimelinePrivacy();
        self->m_titleField->setText(self->m_platform->getPrepareInfo().title);
        self->m_description->setPlainText(self->m_platform->getPrepareInfo().description);
    });
}

void VEXRazeInfoFacebook::getLivingTimelinePrivacy()
{
    // Groups and pages have no timeline privacy to read, so their share box stays as it is.
    if (!m_platform->isTimelineTarget())
        return;
    showLoading(content());
    const QPointer<VEXRazeInfoFacebook> self(this);
    m_platform->getLivingTimelinePrivacyRequest([self](const VEXErrorHandler::RetData &result, const QString &) {
        if (!self)
            return;
        self->hideLoading();
        if (result.vexilCode == VEXErrorHandler::SUCCESS)
            self->m_shareSecond->setComboBoxTitleData(self->m_platform->getPrepareInfo().secondName,
                                                      self->m_platform->getPrepareInfo().secondId);
        else
            self->handleRequestFunctionType(result);
    });
}
