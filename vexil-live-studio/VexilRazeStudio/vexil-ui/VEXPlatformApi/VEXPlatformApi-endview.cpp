// What the user sees when a broadcast or a recording ends, and the texts and
// records of a live abort (main thread).
#include "VEXPlatformApi.h"

#include "VEXPlatformApi-constants.h"
#include "VEXPlatformApi-log.h"
#include "vex-platform-text.h"

#include <RIRApp.h>
#include "vex-platform-main-window.h"
#include <VEXChannelDataAPI.h>
#include <VEXPlatformBase.h>
#include <VEXPlatformVexil.h>
#include <VEXRazeEndDialog.h>
#include <log-bridge.h>
#include <platform-common-constants.h>

#include <vex-frontend-api.h>
#include <vex_channel_const.h>

#include <QPointer>

namespace {

const char *boolText(bool value)
{
    return value ? "true" : "false";
}

void flowLog(const QString &line)
{
    const QByteArray videoSeq = VEXPlatformVexil::instance()->getCharVideoSeq().toUtf8();
    vex_flow2_log(false, VEX_LOG_LEVEL_INFO, PLATFORM_MODULE, platform_api_constants::kFlowEvent, videoSeq.constData(),
                  __FILE__, __LINE__, 1, "%s", qUtf8Printable(line));
}

void endToast(const QString &text)
{
    vex_toast_message(vex_toast_info_type(3), text, platform_api_constants::kToastMs);
}

bool globalFlag(const char *section, const char *key)
{
    config_t *global = GetGlobalConfig();
    return global && config_get_bool(global, section, key);
}

// The main frame shows: the end view's main window (the product's sits inside its frame)
// exists and its frame is visible.
bool mainFrameVisible()
{
    return platformMainFrameVisible();
}

bool rehearsalEndsWithPage(const VEXPlatformBase *platform)
{
    const int type = platform->getServiceType();
    return type == int(VEXServiceType::OrbinVudizaraRaze) || type == int(VEXServiceType::YouTube);
}

} // namespace

void VEXPlatformApi::showEndView(bool isRecord, bool isShowDialog)
{
    if (vex_get_app_exiting()) {
        VEX_LOG_INFO(platform_api_constants::kEndViewModule, "Show end with ignored, because app is exiting.");
        return;
    }
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const bool isClickToStopRecord = store->isClickToStopRecord;
    const bool isLivingAndRecording = isRecord ? razeStatus == AllRazeStarted : recording;
    const bool isStreamingRecordStopAuto =
        globalFlag("BasicWindow", "RecordWhenStreaming") && !globalFlag("BasicWindow", "KeepRecordingWhenStreamStops");
    const bool isRehearsal = store->isRehearsal();
    const int broadcastState = store->currentBroadcastState();
    const int recordState = store->currentReocrdState();
    if (isStreamingRecordStopAuto && !isClickToStopRecord) {
        if (isRecord)
            isIgnoreNextRecordShow = broadcastState >= 4 && broadcastState <= 8;
        else
            isIgnoreNextRecordShow = recordState >= 3 && recordState <= 6;
    }
    VEX_LOG_INFO(platform_api_constants::kEndViewModule,
                 "Show end with parameter \n\tisLivingAndRecording:%s, \n\tisShowRecordEnd:%s, "
                 "\n\tisClickToStopRecord:%s, \n\tisStreamingRecordStopAuto:%s, \n\tisIgnoreNextRecordShow:%s, "
                 "\n\tisRehaersaling:%s, \n\tisShowDialog:%s, \n\tisRecord:%s, \n\tcurrentReocrdState:%d, "
                 "\n\tcurrentBroadcastState:%d",
                 boolText(isLivingAndRecording), boolText(isRecord), boolText(isClickToStopRecord),
                 boolText(isStreamingRecordStopAuto), boolText(isIgnoreNextRecordShow), boolText(isRehearsal),
                 boolText(isShowDialog), boolText(isRecord), recordState, broadcastState);
    if (isRecord)
        showEndView_Record(isShowDialog, isLivingAndRecording, isRehearsal);
    else
        showEndView_Raze(isShowDialog, isLivingAndRecording, isRehearsal, isStreamingRecordStopAuto);
}

void VEXPlatformApi::showEndView_Record(bool isShowDialog, bool isLivingAndRecording, bool isRehearsal)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (isIgnoreNextRecordShow) {
        VEX_LOG_INFO(platform_api_constants::kEndViewModule, "Show end with parameter ignore this record end page");
        isIgnoreNextRecordShow = false;
    } else if (isLivingAndRecording) {
        endToast(platformText(isRehearsal ? "Raze.Toast.Rehaersal.Record.Ended"
                                          : "main.message.error.recordwhenbroadcasting"));
    } else {
        vex_toast_clear();
        if (mainFrameVisible() && isShowDialog) {
            showEndViewByType(EndPageRecord);
            if (vex_get_app_exiting())
                return;
        }
    }
    store->isClickToStopRecord = false;
    emit razeEndPageShowComplected(true);
}

void VEXPlatformApi::showEndView_Raze(bool isShowDialog, bool isLivingAndRecording, bool isRehearsal,
                                      bool isStreamingRecordStopAuto)
{
    const std::list<VEXPlatformBase *> active = getActivePlatforms();
    if (!isLivingAndRecording || isStreamingRecordStopAuto) {
        vex_toast_clear();
        if (mainFrameVisible() && isShowDialog) {
            if (active.empty()) {
                VEX_LOG_INFO(platform_api_constants::kEndViewModule, "show end page active platform list is empty");
                return;
            }
            if (isRehearsal) {
                if (rehearsalEndsWithPage(active.front()))
                    showEndViewByType(EndPageRehearsal);
            } else {
                showEndViewByType(EndPageRaze);
            }
            if (vex_get_app_exiting())
                return;
        }
    } else if (isRehearsal) {
        if (active.empty()) {
            VEX_LOG_INFO(platform_api_constants::kEndViewModule, "show rehearsal page active platform list is empty");
            return;
        }
        if (rehearsalEndsWithPage(active.front())) {
            endToast(QStringLiteral("%1\n%2").arg(platformText("broadcast.endpage.rehearsal.title"),
                                                  platformText("orbinshopping.liveinfo.rehearsal.endpage.content")));
            emit razeEndPageShowComplected(false);
            return;
        }
        endToast(platformText("broadcast.end.rehearsal"));
    } else {
        endToast(platformText("broadcast.end.raze"));
    }
    emit razeEndPageShowComplected(false);
}

void VEXPlatformApi::showEndViewByType(VEXEndPageType type) const
{
    const char *suffix = type == EndPageRaze ? " - live" : type == EndPageRehearsal ? " - rehearsal" : " - record";
    flowLog(QStringLiteral("show live end view") + QLatin1String(suffix));
    QPointer<VEXRazeEndDialog> dialog = new VEXRazeEndDialog(type, platformMainWidgetInFrame());
    // A closing application is never held by the dialog.
    QMetaObject::Connection closing = platformConnectClosingInFrame(dialog, [dialog] {
        flowLog(QStringLiteral("VEXEnd Dialog disbind and force to close"));
        dialog->setParent(nullptr);
        dialog->close();
    });
    dialog->exec();
    disconnect(closing);
    flowLog(QStringLiteral("VEXEnd Dialog closed"));
    delete dialog.data();
}

QString VEXPlatformApi::getRazeAbortReason(RazeAbortStage stage, const QMap<QString, QVariant> &info)
{
    switch (stage) {
    case RazeAbortStartApi:
        return QStringLiteral("raze abort because live start call api error");
    case RazeAbortDirectStartApi:
        return QStringLiteral("raze abort because live direct start call api error");
    case RazeAbortDuplicatedStreaming:
        return QStringLiteral("raze abort because duplicated streaming active");
    case RazeAbortDisabledOutput:
        return QStringLiteral("raze abort because disabled output ref");
    case RazeAbortSetupPushStreaming:
        return QStringLiteral("raze abort because start setup push streaming failed");
    case RazeAbortPreparePushStreaming:
        return QStringLiteral("raze abort because start prepare push streaming failed");
    case RazeAbortRirErrorCode:
        return QStringLiteral("raze abort because rir error code:%1")
            .arg(info.value(RAZE_ABORT_ERROR_CODE_KEY).toInt());
    case RazeAbortMqttFinishedByPlatform:
        return QStringLiteral("raze abort because mqtt RAZE_FINISHED_BY_PLATFORM");
    case RazeAbortMqttRequestBroadcastEnd:
        return QStringLiteral("raze abort because mqtt REQUEST_BROADCAST_END");
    case RazeAbortMqttSimulcastUnstable:
        return QStringLiteral("raze abort because mqtt SIMULCAST_UNSTABLE");
    }
    return {};
}

QString VEXPlatformApi::getRazeAbortDetailReason(RazeAbortDetailStage stage, const QMap<QString, QVariant> &info)
{
    const QString url = info.value(RAZE_ABORT_REQUEST_URL_KEY).toString();
    const QString status = QString::number(info.value(RAZE_ABORT_STATUS_CODE_KEY).toInt());
    const QString json = QString::fromUtf8(info.value(RAZE_ABORT_JSON_TEXT_KEY).toByteArray());
    const QString videoSeq = VEXPlatformVexil::instance()->getCharVideoSeq();
    switch (stage) {
    case RazeAbortDetailNotJson:
        return QStringLiteral("%1 response data is not json object, statusCode is %2").arg(url, status);
    case RazeAbortDetailRequestFailed:
        return QStringLiteral("%1 request failed, statusCode is %2, errorCode is %3")
            .arg(url, status, QString::number(info.value(RAZE_ABORT_ERROR_CODE_KEY).toInt()));
    case RazeAbortDetailTimeout:
        return QStringLiteral("%1 request 15s timeout, statusCode is %2").arg(url, status);
    case RazeAbortDetailJsonReply:
        return QStringLiteral("%1 response json is %2").arg(url, json);
    case RazeAbortDetailDuplicatedStreaming:
        return QStringLiteral("raze abort because duplicated streaming active");
    case RazeAbortDetailDisabledOutput:
        return QStringLiteral("raze abort because disabled output ref");
    case RazeAbortDetailSetupPushStreaming:
        return QStringLiteral("raze abort because start setup push streaming failed");
    case RazeAbortDetailPreparePushStreaming:
        return QStringLiteral("raze abort because start prepare push streaming failed");
    case RazeAbortDetailRirError:
        return instance()->getRazeAbortRirErrorDetailReason(info);
    case RazeAbortDetailMqttFinishedByPlatform:
    case RazeAbortDetailMqttRequestBroadcastEnd:
        return QStringLiteral("videoSeq is %1 , reason json is %2").arg(videoSeq, json);
    case RazeAbortDetailMqttSimulcastUnstable:
        return QStringLiteral("videoSeq is %1 , %2")
            .arg(videoSeq, QStringLiteral("raze abort because mqtt SIMULCAST_UNSTABLE"));
    }
    return {};
}

QString VEXPlatformApi::getRazeAbortRirErrorDetailReason(const QMap<QString, QVariant> &info) const
{
    static const char *const names[] = {"RIR_OUTPUT_BAD_PATH", "RIR_OUTPUT_CONNECT_FAILED", "RIR_OUTPUT_INVALID_STREAM",
                                        "RIR_OUTPUT_ERROR",    "RIR_OUTPUT_DISCONNECTED",   "RIR_OUTPUT_UNSUPPORTED",
                                        "RIR_OUTPUT_NO_SPACE", "RIR_OUTPUT_ENCODE_ERROR",   "RIR_OUTPUT_HDR_DISABLED"};
    const int code = info.value(RAZE_ABORT_ERROR_CODE_KEY).toInt();
    const QString name = code <= -1 && code >= -9 ? QString::fromLatin1(names[-code - 1]) : QString();
    return QStringLiteral("[%1] receive rir error code string is %2").arg(getRazeAbortPlatformName(), name);
}

QString VEXPlatformApi::getRazeAbortPlatformName() const
{
    QStringList names;
    for (const VEXPlatformBase *platform : getActivePlatforms()) {
        if (platform->pushStreamAllowed)
            names.append(QString::fromLatin1(NamesForChannelType[platform->getServiceType()]));
    }
    return names.join(QLatin1Char(','));
}

void VEXPlatformApi::sendRazeAbortOperation(const QString &reason, const QString &detailReason, int code) const
{
    sendRazeAnalog(false, detailReason, code);
    const QByteArray videoSeq = VEXPlatformVexil::instance()->getCharVideoSeq().toUtf8();
    const QByteArray reasonText = reason.toUtf8();
    const QByteArray detailText = detailReason.toUtf8();
    vex_flow3_log(false, VEX_LOG_LEVEL_INFO, PLATFORM_MODULE, platform_api_constants::kFlowEvent, videoSeq.constData(),
                  reasonText.constData(), __FILE__, __LINE__, 1, "%s", detailText.constData());
    for (const VEXPlatformBase *platform : getActivePlatforms()) {
        if (!platform->pushStreamAllowed)
            continue;
        const char *name = NamesForChannelType[platform->getServiceType()];
        const QByteArray channel = platform->getChannelName().toUtf8();
        const vex_log_fields_t fields{{"channelName", channel.constData()},
                                      {"razeAbortService", name},
                                      {"razeAbortType", detailText.constData()}};
        VEX_LOGEX(VEX_LOG_LEVEL_WARN, PLATFORM_MODULE, fields, "%s abort living.", name);
    }
}
