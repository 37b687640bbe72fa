#pragma once
// The process-wide platform manager (main thread). It keeps one platform
// object per selected channel of the channel store, made when a broadcast is
// prepared; the go-live steps are not built yet.
#include <vex-frontend-api.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QVariantMap>

#include <functional>

class VEXPlatformBase;

class VEXPlatformApi : public QObject
{
    Q_OBJECT
public:
    static VEXPlatformApi *instance();

    // Analytics senders by event kind. sendAnalog hands the fields to the
    // sender of the kind; kinds without a sender are ignored.
    using AnalogSender = std::function<void(const QVariantMap &fields)>;
    void setAnalogSender(AnalogType kind, const AnalogSender &sender);
    void sendAnalog(AnalogType kind, const QVariantMap &fields);

    // Installs the general callback table's hooks that reach this manager and
    // the policy-sync manager (once, at start-up).
    static void installGeneralTableHooks();

    // The platforms selected for going live, in display order (a copy).
    QList<VEXPlatformBase *> getActivePlatforms() const { return activePlatforms; }
    // Makes the platform objects of the selected channels and marks each as
    // part of the broadcast (run when the channel store starts a broadcast).
    void prepareBroadcastPlatforms();

signals:
    // A broadcast has ended: whether every platform was prepared and whether
    // the broadcast had started.
    void razeEnded(bool apiPrepared, bool apiStarted);

private:
    VEXPlatformApi();
    QHash<int, AnalogSender> analogSenders;
    QList<VEXPlatformBase *> activePlatforms;
};
