#pragma once
// One channel platform of the platform manager: the channel it streams to and
// whether it takes part in the current broadcast. Only what the main window's
// live overlays read is held yet.
#include <QObject>
#include <QString>
#include <QVariantMap>

class VEXPlatformBase : public QObject
{
    Q_OBJECT
public:
    explicit VEXPlatformBase(const QVariantMap &channel, QObject *parent = nullptr);

    const QVariantMap &getInitData() const { return initData; }
    void setInitData(const QVariantMap &channel) { initData = channel; }
    QString getChannelUUID() const;
    QString getChannelName() const;
    // The platform's display name (the channel's platform).
    QString getPlatFormName() const;
    int getChannelOrder() const;

    // Set for every active platform when a broadcast is prepared.
    bool isRazeActive() const { return razeActive; }
    void setRazeActive(bool active) { razeActive = active; }

private:
    QVariantMap initData;
    bool razeActive = false;
};
