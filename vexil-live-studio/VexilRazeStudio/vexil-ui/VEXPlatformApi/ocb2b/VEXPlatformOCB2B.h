#pragma once
// The cloud business platform (main thread): one object per channel of the
// account's service. It turns the service's channel list into channel
// records, keeps the committed selection (the normal live or a reserved one)
// and the working one the live-information dialog edits, reads the reserved
// lives for the dialog and for the guide page, saves an edited live (created
// only for the normal live while a go-live is prepared), opens the dialog as
// its preparation step and gives the own live service and the chat page their
// parameters.
#include "VEXAPIOCB2B.h"
#include "VEXOCB2BLiveinfoData.h"

#include <VEXPartnerPlatform.h>

#include <QList>
#include <QVariantMap>

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

class QWidget;

class VEXPlatformOCB2B : public VEXPartnerPlatform
{
    Q_OBJECT
public:
    using RazeInfoRunner = std::function<int(VEXPlatformOCB2B *platform)>;

    VEXPlatformOCB2B();
    ~VEXPlatformOCB2B() override;

    static void setRazeInfoRunner(const RazeInfoRunner &runner);
    // (scope value, display text) of the privacy choices.
    static const std::vector<std::pair<QString, QString>> &getPrivacyList();

    int getServiceType() const override { return int(VEXServiceType::OCB2B); }
    QString getChannelToken() const override;
    bool isSendChatToMqtt() const override { return true; }
    void onPrepareRaze(bool value) override;
    void onAlRazeStarted(bool) override {}
    void onRazeEnded() override;
    void onBroadcastEnded(bool apiPrepared, bool apiStarted) override;
    QString getShareUrl() override;
    QString getServiceRazeLink() override;
    QString getShareUrlEnc() override;
    QJsonObject getWebChatParams() override;
    QJsonObject getMqttChatParams() override;
    QJsonObject getRazeStartParams() override;
    void convertScheduleListToMapList() override;

    // ---- reading
    void requestChannelInfo(const QVariantMap &srcInfo, const ChannelsCallback &finishedCall);
    void dealRequestChannelInfoSucceed(const QVariantMap &srcInfo, const QByteArray &data,
                                       const ChannelsCallback &finishedCall) const;
    const VEXOCB2BLiveinfoData &getNormalRazeData() const { return normalRazeData; }
    const VEXOCB2BLiveinfoData &getSelectData() const { return selectData; }
    // The reserved live tempSelectId names, else the working normal live.
    VEXOCB2BLiveinfoData &getTempSelectData();
    VEXOCB2BLiveinfoData &getTempSelectDataRef() { return getTempSelectData(); }
    void requestCurrentSelectData(const std::function<void(bool)> &onFinished, const QWidget *widget);
    bool dealCurrentRazeSucceed(const QByteArray &data, const QString &requestName);
    void setSelectData(const VEXOCB2BLiveinfoData &data);
    void reInitRazeInfo();
    QString getShareUrl(bool masked) const;

    // ---- schedule lists
    void requestScheduleList(const std::function<void(bool)> &onFinished, const QObject *receiver);
    void dealScheduleListSucceed(const QByteArray &data, const std::function<void(bool)> &onFinished,
                                 const QObject *receiver);
    const std::vector<VEXOCB2BLiveinfoData> &getScheduleDatas() const { return scheduleDatas; }
    void requestScheduleListByGuidePage(const std::function<void(bool)> &onFinished, const QObject *receiver);
    void dealScheduleListGuidePageSucceed(const QByteArray &data, const std::function<void(bool)> &onFinished);
    void updateScheduleListAndSort();
    // Future lives first, the nearest first; then the past ones, the latest first.
    static void sortScheduleLists(std::vector<VEXOCB2BLiveinfoData> &list);

    // ---- saving
    void saveSettings(const std::function<void(bool)> &onFinished, const VEXOCB2BLiveinfoData &data,
                      const QObject *receiver);
    void requestCreateRaze(const QObject *receiver, const VEXOCB2BLiveinfoData &data,
                           const std::function<void(bool)> &onFinished);
    void updateLiveinfo(const QObject *receiver, const VEXOCB2BLiveinfoData &data,
                        const std::function<void(bool)> &onFinished);
    void razeInfoIsShowing();

    VEXErrorHandler::ExtraData getErrorExtraData(const QString &url) const override;

    QString tempSelectId;
    VEXOCB2BLiveinfoData tempNormalRazeData;

signals:
    void selectIDChanged();

public slots:
    void updateScheduleList() override;

protected:
    QString alertPlatformName() const override { return getPlatFormName(); }
    QString failureTextPrefix() const override { return getPlatFormName() + QLatin1Char('-'); }
    bool isSignInExpired(const VEXErrorHandler::RetData &ret) const override
    {
        return ret.errorType == VEXErrorHandler::TokenExpired;
    }

private:
    static RazeInfoRunner &razeInfoRunner();

    qint64 scheduleRequestSeq = 0;
    std::vector<VEXOCB2BLiveinfoData> scheduleDatas;
    std::vector<VEXOCB2BLiveinfoData> guidePageDatas;
    VEXOCB2BLiveinfoData normalRazeData;
    VEXOCB2BLiveinfoData selectData;
    std::mutex guidePageMutex;
};
