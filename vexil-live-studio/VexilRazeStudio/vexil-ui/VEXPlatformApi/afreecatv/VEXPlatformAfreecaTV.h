#pragma once
// The AfreecaTV platform (main thread). Channel refresh: who the login cookie
// belongs to, the picture and the station's nickname. Before a broadcast: the
// dashboard values and the category path, the stream key and password read
// from the dashboard page, the title written back through the dashboard form;
// the prepare step runs the live-information dialog and hands the ingest
// server and key on. While live: the share links, the chat-disabled state and
// the cookie-carrying parameters of the own service and the chat page.
#include "VEXAfreecaTVLiveinfoData.h"

#include <VEXPlatformBase.h>

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

class VEXPlatformAfreecaTV : public VEXPlatformBase
{
    Q_OBJECT
public:
    using FinishedCall = std::function<void(const QList<QVariantMap> &)>;
    using Callback = std::function<void(bool)>;

    VEXPlatformAfreecaTV();
    ~VEXPlatformAfreecaTV() override;

    // The first AfreecaTV platform object alive, whose cookie the requests carry.
    static VEXPlatformAfreecaTV *current();

    int getServiceType() const override;
    bool isSendChatToMqtt() const override { return true; }
    void onPrepareRaze(bool value) override;
    void onAlRazeStarted(bool value) override;
    void onRazeEnded() override;
    QString getShareUrl() override;
    QString getServiceRazeLink() override;
    QString getShareUrlEnc() override;
    QJsonObject getWebChatParams() override;
    QJsonObject getMqttChatParams() override;
    QJsonObject getRazeStartParams() override;

    QString getShareUrl(const QString &userId, bool isLiving) const;
    bool getIsChatDisabled() const;
    // Set when the live-status messages say the platform's chat is off.
    void setIsChatDisabled(bool value) { m_IsChatDisabled = value; }

    const VEXAfreecaTVLiveinfoData &getSelectData() const { return m_selectData; }
    void setSelectData(const VEXAfreecaTVLiveinfoData &data) { m_selectData = data; }
    void reInitRazeInfo(bool reset);

    // Channel refresh; the callback gets exactly one record.
    void requestChannelInfo(const QVariantMap &srcInfo, const FinishedCall &finishedCall) const;
    void dealRequestChannelInfoSucceed(const QVariantMap &srcInfo, const QByteArray &data,
                                       const FinishedCall &finishedCall) const;
    void requestUserNickName(const QVariantMap &srcInfo, const FinishedCall &finishedCall) const;
    void dealUserNickNameSucceed(const QVariantMap &srcInfo, const QByteArray &data, QList<QVariantMap> &out) const;

    // Broadcast settings.
    void requestDashborad(const Callback &callback, const QObject *receiver, bool isUpdate);
    void dealRequestDashborad(const QByteArray &body, const Callback &callback, const QObject *receiver, bool isUpdate);
    void requestCategories(const Callback &callback, const QObject *receiver);
    void requestStreamKeyAndPassword(const Callback &callback, const QObject *receiver);
    void saveSettings(const Callback &callback, const QString &title);
    void updateLiveinfo(const Callback &callback, const QObject *receiver, const QString &title);
    void dealUpdateLiveinfoSucceed(const QByteArray &body, const Callback &callback);
    void showApiError(const QString &url, const QString &apiName, const QString &customErrKey, int statusCode,
                      QByteArray body, QNetworkReply::NetworkError error, bool isExpired);

    VEXAfreecaTVLiveinfoData m_selectData;
    std::vector<VEXAfreecaTVCategory> m_categoryList;
    bool m_IsChatDisabled = false;
    QString m_lastApiError;

signals:
    void closeDialogByExpired();

private:
    void failRefresh(const QVariantMap &srcInfo, bool firstRequest, int statusCode, const QByteArray &body,
                     QNetworkReply::NetworkError error, const FinishedCall &finishedCall) const;
    // The store's record of this channel.
    QVariantMap storedRecord() const;
};
