#pragma once
// The Tavik platform (main thread): the selected Tavik channel's platform
// object. It turns the account's channel list into channel records, reads the
// channel's current live (or its defaults) as the selected live information,
// searches categories for the live-information dialog, saves an edited live
// (created while a go-live is prepared, else updated) with its thumbnail,
// opens the dialog as its preparation step and gives the own live service
// and the chat page their parameters.
#include "VEXAPITavik.h"
#include "VEXTavikLiveinfoData.h"

#include <VEXPartnerPlatform.h>

#include <QList>
#include <QMap>
#include <QVariant>

#include <functional>
#include <vector>

class QWidget;

class VEXPlatformTavik : public VEXPartnerPlatform
{
    Q_OBJECT
public:
    // Runs the platform's live-information dialog modally: 1 accepted, else 0.
    using RazeInfoRunner = std::function<int(VEXPlatformTavik *platform)>;

    VEXPlatformTavik();
    ~VEXPlatformTavik() override;

    // The dialog's library installs it; without one the preparation stops.
    static void setRazeInfoRunner(const RazeInfoRunner &runner);

    int getServiceType() const override { return int(VEXServiceType::Tavik); }
    QString getChannelToken() const override;
    bool isSendChatToMqtt() const override { return true; }
    void onPrepareRaze(bool value) override;
    void onAllPrepareRaze(bool) override {}
    void onAlRazeStarted(bool) override {}
    void onRazeEnded() override;
    void onBroadcastEnded(bool apiPrepared, bool apiStarted) override;
    QString getShareUrl() override;
    QString getServiceRazeLink() override;
    QString getShareUrlEnc() override;
    QJsonObject getWebChatParams() override;
    QJsonObject getMqttChatParams() override;
    QJsonObject getRazeStartParams() override;

    // ---- reading
    void reInitRazeInfo();
    void requestChannelInfo(const QMap<QString, QVariant> &srcInfo, const ChannelsCallback &finishedCall);
    void dealRequestChannelInfoSucceed(const QMap<QString, QVariant> &srcInfo, const QByteArray &data,
                                       const ChannelsCallback &finishedCall);
    void requestRazeInfo(const QObject *receiver, const std::function<void(bool)> &onNext);
    bool dealCurrentRazeSucceed(const QByteArray &data, const QString &preLog, bool toPending);
    void setSelectData(const VEXTavikLiveinfoData &data);
    QString getShareUrl(bool masked) const;

    // ---- saving
    void saveSettings(const std::function<void(bool)> &onNext, const VEXTavikLiveinfoData &data,
                      const QString &localImagePath, const QObject *receiver, bool imageDeleted);
    void requestCreateRaze(const QObject *receiver, const VEXTavikLiveinfoData &data,
                           const std::function<void(bool)> &onNext);
    void requestUpdateInfo(const QObject *receiver, const VEXTavikLiveinfoData &data,
                           const std::function<void(bool)> &onNext);
    void requestUploadImage(const QObject *receiver, const VEXTavikLiveinfoData &data, const QString &localImagePath,
                            const std::function<void(bool)> &onNext);
    void requestDeleteImage(const QObject *receiver, const VEXTavikLiveinfoData &data,
                            const std::function<void(bool)> &onNext);
    // The dialog opens: the selection falls back to the channel's defaults
    // when it has no title, and the pending record starts from it.
    void razeInfoIsShowing();
    static int getIndexOfChatPermission(const QString &value);
    static QString getChatPermissionByIndex(int index);

    VEXErrorHandler::ExtraData getErrorExtraData(const QString &url) const override;

    VEXTavikLiveinfoData selectData;
    VEXTavikLiveinfoData pendingData;

signals:
    void onGetCategory(const std::vector<VEXSearchData> &datas, const QString &request,
                       const QString &emptyShowMsg = QString());

public slots:
    void requestSearchCategory(const QWidget *receiver, const QString &query);

protected:
    QString alertPlatformName() const override { return getChannelName(); }
    bool isSignInExpired(const VEXErrorHandler::RetData &ret) const override
    {
        return ret.vexilCode == VEXErrorHandler::COMMON_TOKEN_EXPIRED_ERROR;
    }

private:
    static RazeInfoRunner &razeInfoRunner();

    // The live created by this preparation: a retry updates it.
    QString m_preparedRazeId;
};
