/*
 * Holds what the partner platforms do alike with failures and channel lists. The three alert
 * methods differ only in how the alert is chosen; each passes its result to showAlertPostAction,
 * which records the failure and handles an expired sign-in. Subclasses supply the alert name, the
 * extra data and the test for expiry. The two channel-list functions are static and work on
 * records alone, so what differs per platform comes in as arguments.
 */
#include "VEXPartnerPlatform.h"

#include "partner-gateway.h"

#include <VEXAPICommon.h>
#include <VEXChannelDataAPI.h>
#include <channel-data.h>
#include <vex_channel_const.h>

#include <liblog.h>
#include <vex-async.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QJsonArray>

using namespace channel_data;

QString VEXPartnerPlatform::subChannelID() const
{
    return VEXChannelDataAPI::getInstance()->getValueOfChannel(getChannelUUID(), g_subChannelId, QString());
}

void VEXPartnerPlatform::showAlert(const VEXErrorHandler::NetworkData &data, const QString &customErrName,
                                   const QString &url, const QString &errMsg)
{
    showAlertPostAction(
        VEXErrorHandler::showAlert(data, alertPlatformName(), customErrName, getErrorExtraData(url), nullptr), errMsg);
}

void VEXPartnerPlatform::showAlertByCustName(const QString &customErrName, const QString &url, const QString &errMsg)
{
    showAlertPostAction(
        VEXErrorHandler::showAlertByCustomErrName(customErrName, alertPlatformName(), getErrorExtraData(url), nullptr),
        errMsg);
}

void VEXPartnerPlatform::showAlertByVexilCode(VEXErrorHandler::ErrCode code, const QString &customErrName,
                                              const QString &url, const QString &errMsg)
{
    showAlertPostAction(VEXErrorHandler::showAlertByVexilCode(code, alertPlatformName(), customErrName,
                                                              getErrorExtraData(url), nullptr),
                        errMsg);
}

void VEXPartnerPlatform::showAlertPostAction(const VEXErrorHandler::RetData &ret, const QString &errMsg)
{
    // Set before the expiry test, so each alert leaves its text here, replacing the previous one.
    // A caller's errMsg takes precedence over the handler's own log text.
    lastFailureText =
        failureTextPrefix() + ret.extraData.url + QLatin1Char(' ') + (errMsg.isEmpty() ? ret.logAppendText : errMsg);
    if (!isSignInExpired(ret))
        return;
    // The dialog is told to close whichever button was clicked; only OK goes on to report the
    // channel as expired.
    emit closeDialogByExpired();
    if (ret.clickedButton == QDialogButtonBox::Ok)
        emit VEXChannelDataAPI::getInstance()->channelExpired(getChannelUUID(), false);
}

QVariantMap VEXPartnerPlatform::channelListFailedRecord(const QVariantMap &srcInfo, const VEXErrorHandler::RetData &ret)
{
    // Starting from a copy of the source record keeps its other entries, so the failed channel can
    // still be identified by them.
    QVariantMap record = srcInfo;
    record.insert(g_channelSreLoginFailed, QStringLiteral("Get Channel List Failed, result:%1").arg(ret.vexilCode));
    // Being static, this cannot ask isSignInExpired; the error type alone separates Expired from
    // Error.
    record.insert(g_channelStatus, ret.errorType == VEXErrorHandler::TokenExpired ? int(Expired) : int(Error));
    record.insert(g_errorRetdata, QVariant::fromValue(ret));
    record.insert(g_errorString, ret.alertMsg);
    return record;
}

void VEXPartnerPlatform::readChannelList(const QVariantMap &srcInfo, const QByteArray &data,
                                         const QString &platformName, const char *logModule, const char *sourceFile,
                                         const ChannelRecordFn &makeRecord, const ChannelsCallback &finishedCall)
{
    QJsonArray channels;
    QString errMsg;
    if (partner_gateway::arrayMember(data, channels, errMsg, QStringLiteral("channels"))) {
        QList<QVariantMap> records;
        for (const QJsonValue &value : channels) {
            const QJsonObject channel = value.toObject();
            // A channel without the member counts as enabled; only an explicit false drops it.
            // Three channels with one false give two records.
            if (!channel.value(QStringLiteral("channelEnabled")).toBool(true)) {
                vex_info(false, logModule, sourceFile, __LINE__, 1, "requestChannelInfo channel not enable, id: %s",
                         qUtf8Printable(channel.value(QStringLiteral("channelId")).toString()));
                continue;
            }
            const QString thumbnail = channel.value(QStringLiteral("channelThumbnailUrl")).toString();
            QString cachePath;
            // The path is passed on only when the file is already on disk, so makeRecord never
            // receives one that does not exist yet.
            if (!thumbnail.isEmpty() && QFileInfo::exists(VEXAPICommon::getMd5ImagePath(thumbnail)))
                cachePath = VEXAPICommon::getMd5ImagePath(thumbnail);
            records.append(makeRecord(channel, cachePath));
        }
        if (!records.isEmpty()) {
            finishedCall(records);
            // Runs after finishedCall has received the records, and captures just the platform
            // name, so it depends on none of the caller's references.
            vex_async_call(qApp, [platformName] { VEXAPICommon::downloadChannelImageAsync(platformName); });
            return;
        }
        // An empty list, or a "channels" member that is no array, ends here too, since arrayMember
        // accepts both as an empty array.
        errMsg = QStringLiteral("all channel is disable");
    }
    vex_error(false, logModule, sourceFile, __LINE__, 1, "requestChannelInfo failed, %s", qUtf8Printable(errMsg));
    QVariantMap record = srcInfo;
    record.insert(g_channelStatus, int(Empty));
    record.insert(g_channelSreLoginFailed, QStringLiteral("Get Channel List Failed, %1").arg(errMsg));
    // Each path calls finishedCall exactly once, and never with an empty list: a failure still
    // yields one record.
    finishedCall({record});
}
