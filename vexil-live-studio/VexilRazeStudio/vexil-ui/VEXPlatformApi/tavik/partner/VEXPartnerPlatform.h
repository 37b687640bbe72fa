#pragma once
// The base of the platforms behind the gateway's partner paths (Tavik, the
// cloud business platform): the channel's id on the service, the alerts of a
// failed request (with the failure text the start record carries and the
// dialog closed when the sign-in expired), and the channel list read into
// channel records.
#include <VEXErrorHandler.h>
#include <VEXPlatformBase.h>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkReply>
#include <QVariantMap>

#include <functional>

class VEXPartnerPlatform : public VEXPlatformBase
{
    Q_OBJECT
public:
    using ChannelsCallback = std::function<void(const QList<QVariantMap> &)>;
    // The record of one enabled channel of the list (the thumbnail's cache
    // path is empty until it is downloaded).
    using ChannelRecordFn = std::function<QVariantMap(const QJsonObject &channel, const QString &cachePath)>;

    // The channel's id on the service.
    QString subChannelID() const;

    virtual VEXErrorHandler::ExtraData getErrorExtraData(const QString &url) const = 0;
    void showAlert(const VEXErrorHandler::NetworkData &data, const QString &customErrName, const QString &url,
                   const QString &errMsg);
    void showAlertByCustName(const QString &customErrName, const QString &url, const QString &errMsg);
    void showAlertByVexilCode(VEXErrorHandler::ErrCode code, const QString &customErrName, const QString &url,
                              const QString &errMsg);
    // Keeps the failure text; an expired sign-in closes the dialog and, after
    // OK, marks the channel expired.
    void showAlertPostAction(const VEXErrorHandler::RetData &ret, const QString &errMsg);

    // The failed channel list as the given record, marked failed or expired.
    static QVariantMap channelListFailedRecord(const QVariantMap &srcInfo, const VEXErrorHandler::RetData &ret);
    // Calls back with one record per enabled channel of the reply's "channels",
    // or with srcInfo marked as an empty channel (logged under logModule, as
    // written by sourceFile, the platform's own unit), then downloads the
    // channels' images.
    static void readChannelList(const QVariantMap &srcInfo, const QByteArray &data, const QString &platformName,
                                const char *logModule, const char *sourceFile, const ChannelRecordFn &makeRecord,
                                const ChannelsCallback &finishedCall);

    QString lastFailureText;

signals:
    void closeDialogByExpired();

protected:
    // The name the alerts are looked up and shown under.
    virtual QString alertPlatformName() const = 0;
    // What stands before the failed request's name in the failure text.
    virtual QString failureTextPrefix() const { return {}; }
    virtual bool isSignInExpired(const VEXErrorHandler::RetData &ret) const = 0;
};
