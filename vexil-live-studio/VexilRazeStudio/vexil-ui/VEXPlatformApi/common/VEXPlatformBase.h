#pragma once
// The base of every streaming-platform object (main thread). It keeps the
// platform's copy of its channel record, the stream server and key prepared
// for a broadcast, the per-broadcast results and the max-live timer, and
// implements the default of every broadcast step with the hand-over to the
// next platform. Subclasses override the steps at which they talk to their
// platform; the manager reaches them only through these virtuals.
#include "vex-platform-types.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <list>
#include <string>

class IVEXPlatformHost;
class QTimer;
class QWidget;

class VEXPlatformBase : public QObject
{
    Q_OBJECT
public:
    struct SharedData
    {
        bool active = false;
        QVariantMap initData;
        std::string auxText1;
        std::string auxText2;
        std::string category;
        std::string streamServer;
        std::string streamKey;
        int razeOrder = 0;
        QPointer<QWidget> alertParent;
        int simulcastSeq = 0;
        QVariantList scheduleList;
        QVariantMap lastError;
    };

    ~VEXPlatformBase() override;

    // The manager (or a test) that receives the steps' results; null: none.
    static void setHost(IVEXPlatformHost *host);
    static IVEXPlatformHost *host();

    virtual int getServiceType() const = 0;
    virtual QString getChannelToken() const;
    virtual bool isSendChatToMqtt() const { return false; }
    virtual void setTitle(const std::string &value) { title = value; }
    virtual void setCategory(const std::string &value) { m_data.category = value; }
    virtual void onActive();
    virtual void onInactive();
    virtual void onPrepareRaze(bool value);
    virtual void onAllPrepareRaze(bool) {}
    virtual void onRazeStarted() { apiStarted = 1; }
    virtual void onAlRazeStarted(bool) {}
    virtual void onPrepareFinish();
    virtual void onRazeStopped();
    virtual void onRazeEnded();
    virtual bool onMQTTMessage(VEXPlatformMqttTopic, const QJsonObject &) { return true; }
    virtual QString getShareUrl() { return {}; }
    virtual QString getServiceRazeLink() { return {}; }
    virtual QString getShareUrlEnc() { return {}; }
    virtual QString getServiceRazeLinkEnc() { return {}; }
    virtual QJsonObject getWebChatParams();
    virtual QJsonObject getMqttChatParams();
    virtual QJsonObject getRazeStartParams();
    virtual QJsonObject getRazeEndParams() { return {}; }
    virtual QJsonObject getDirectStartParams() { return {}; }
    virtual QMap<QString, QString> getDirectEndParams() { return {}; }
    virtual void onInitDataChanged() {}
    virtual bool isMqttChatCanShow(const QJsonObject &) { return true; }
    virtual void toStartGetScheduleList();
    virtual QVariantList &getLastScheduleList();
    virtual QVariantMap &getLastError() { return m_data.lastError; }
    virtual void convertScheduleListToMapList() {}
    virtual void updateScheduleList() { emit scheduleListUpdateFinished(); }
    // The manager's end of a broadcast (apiStarted: it had started), heard
    // by every platform object the manager built.
    virtual void onBroadcastEnded(bool apiPrepared, bool apiStarted)
    {
        Q_UNUSED(apiPrepared);
        Q_UNUSED(apiStarted);
    }

    // Channel record accessors: the platform's copy, without asking the store.
    QString getChannelUUID() const;
    QString getChannelRefreshToken() const;
    int getChannelType() const;
    QString getChannelName() const;
    QString getPlatFormName() const;
    int getChannelOrder() const;
    QString getChannelCookie() const;
    // "rtmp_url" after the copy was refreshed from the store.
    QString getStreamServerFromInitData();
    // The store's channel status is 7 (valid) or 5 (expired).
    bool isValid() const;
    bool isExpired() const;
    // The store's record merged into the copy (keys the store lacks stay).
    QVariantMap &getInitData();
    const QVariantMap &getInitData() const { return m_data.initData; }
    // Replaces the copy whole (the manager, when the channel changed).
    void setInitData(const QVariantMap &record) { m_data.initData = record; }

    bool isActive() const { return m_data.active; }
    void setActive(bool value);
    QString getStreamUrl() const;
    // The store's output side of the channel: 1 horizontal, 2 vertical.
    bool isHorizontalOutput() const;
    bool isVerticalOutput() const;
    static VEXPlatformMqttStatus getMqttStatus(const QString &status);

    void activateCallback(bool ok) const;
    void deactivateCallback(bool ok);
    void prepareRazeCallback(bool ok);
    void razeStartedCallback(bool ok);
    void prepareFinishCallback();
    void razeStoppedCallback();
    void razeEndedCallback();

    void startMaxRazeTimer(int minutes, const QStringList &leftMinutes);
    void startMaxRazeTimer(int intervalMs);
    void stopMaxRazeTimer();

    // Set by the broadcast's preparation for the platforms that take part.
    bool isRazeActive() const { return razeActive; }
    void setRazeActive(bool value) { razeActive = value; }

    SharedData &data() { return m_data; }
    const SharedData &data() const { return m_data; }

    std::string title;
    bool scheduled = false;
    int tokenRefreshState = 0;
    int apiPrepared = 0;
    int apiStarted = 0;
    bool maxRazeTimerRunning = false;
    QStringList leftMinuteMarks;
    int m_maxLiveleftMinute = 0;
    int m_maxRazeMinutes = 0;
    bool pushStreamAllowed = true;
    bool apiRazeCreated = false;
    bool preparedOnVertical = false;

signals:
    void scheduleListUpdateFinished();

public slots:
    void reachMaxLivingTime();

protected:
    VEXPlatformBase() = default;

private:
    // The name of the service type in logs.
    const char *typeName() const;
    // The platform after this one in a list, or null when it is the last one
    // or not in the list.
    VEXPlatformBase *nextIn(const std::list<VEXPlatformBase *> &platforms) const;
    void armTimer(int intervalMs);

    SharedData m_data;
    QTimer *maxRazeTimer = nullptr;
    bool razeActive = false;
};
