// Alerts of the YouTube platform through the error handler: the failure
// reason of the last alert, the dialog closed on an expired token, and the
// toast of updates that failed while going live.
#include "VEXPlatformYoutube.h"

#include "youtube-constants.h"
#include "youtube-log.h"

#include <VEXChannelDataAPI.h>
#include <IVEXPlatformHost.h>
#include <vex-app-info.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-platform-text.h>

using namespace youtube_constants;

bool VEXPlatformYoutube::showAlertPreAction() const
{
    if (m_isIgnoreAlert) {
        YOUTUBE_INFO("youtube ignore this alert, because m_isIgnoreAlert == true");
        return false;
    }
    return true;
}

QString VEXPlatformYoutube::startFailedKey() const
{
    const size_t active = host() ? host()->getActivePlatforms().size() : 1;
    return active < 2 ? VEXErrCustomKey_StartRazeFailed_Single : VEXErrCustomKey_StartRazeFailed_Multi;
}

VEXErrorHandler::ExtraData VEXPlatformYoutube::getErrorExtraData(const QString &apiName) const
{
    VEXErrorHandler::ExtraData extra;
    extra.apiKey = apiName;
    extra.values.insert(QStringLiteral("youtubeRazeId"), trySaveData.id.isEmpty() ? selectData.id : trySaveData.id);
    return extra;
}

void VEXPlatformYoutube::showAlert(const VEXErrorHandler::NetworkData &reply, const QString &customName,
                                   const QString &apiName, const QString &extra)
{
    if (!showAlertPreAction())
        return;
    showAlertPostAction(
        VEXErrorHandler::showAlert(reply, getChannelName(), customName, getErrorExtraData(apiName), nullptr), extra);
}

void VEXPlatformYoutube::showAlertByCustName(const QString &customName, const QString &apiName, const QString &extra)
{
    if (!showAlertPreAction())
        return;
    showAlertPostAction(
        VEXErrorHandler::showAlertByCustomErrName(customName, getChannelName(), getErrorExtraData(apiName), nullptr),
        extra);
}

void VEXPlatformYoutube::showAlertByVexilCode(VEXErrorHandler::ErrCode code, const QString &customName,
                                              const QString &apiName, const QString &extra)
{
    if (!showAlertPreAction())
        return;
    showAlertPostAction(
        VEXErrorHandler::showAlertByVexilCode(code, getChannelName(), customName, getErrorExtraData(apiName), nullptr),
        extra);
}

void VEXPlatformYoutube::showAlertPostAction(const VEXErrorHandler::RetData &result, const QString &extra)
{
    startFailedReason = result.extraData.apiKey + QLatin1Char(' ') + (extra.isEmpty() ? result.logAppendText : extra);
    if (result.errorType != VEXErrorHandler::TokenExpired)
        return;
    emit closeDialogByExpired();
    if (result.clickedButton == int(QDialogButtonBox::Ok))
        emit VEXChannelDataAPI::getInstance()->channelExpired(getChannelUUID(), false);
}

void VEXPlatformYoutube::showFailedAPIToast() const
{
    if (!failedUpdateFlags) {
        YOUTUBE_INFO("youtube start live and not show api failed toast.");
        return;
    }
    const bool category = failedUpdateFlags.testFlag(UpdateCategory);
    const bool thumbnail = failedUpdateFlags.testFlag(UpdateThumbnail);
    const bool kids = failedUpdateFlags.testFlag(UpdateKids);
    YOUTUBE_INFO("youtube start live and show api failed toast. category:%s thum:%s kids:%s",
                 vex_bool_2_string(category), vex_bool_2_string(thumbnail), vex_bool_2_string(kids));
    const char *key = nullptr;
    if (category && thumbnail && kids)
        key = "YouTube.Start.Continue.Category.Thum.Kids";
    else if (category && thumbnail)
        key = "YouTube.Start.Continue.Category.Thum";
    else if (category && kids)
        key = "YouTube.Start.Continue.Category.Kids";
    else if (thumbnail && kids)
        key = "YouTube.Start.Continue.Thum.Kids";
    else if (category)
        key = "YouTube.Start.Continue.Category";
    else if (thumbnail)
        key = "YouTube.Start.Continue.Thum";
    else
        key = "YouTube.Start.Continue.Kids";
    const QString text = platformText(key);
    if (!text.isEmpty())
        vex_toast_message(vex_toast_info_type(3), text, kToastMs);
}

void VEXPlatformYoutube::failWithAlert(const QString &apiName, const QString &customName, int status,
                                       const QByteArray &body, QNetworkReply::NetworkError error,
                                       const Done &completion)
{
    showAlert(VEXErrorHandler::NetworkData{status, int(error), body}, customName, apiName, QString());
    if (completion)
        completion(false);
}
