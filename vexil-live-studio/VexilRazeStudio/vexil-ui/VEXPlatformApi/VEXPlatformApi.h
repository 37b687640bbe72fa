#pragma once
// The process-wide platform manager (main thread). Not built yet: it manages
// no platform.
#include <vex-frontend-api.h>

#include <QHash>
#include <QObject>
#include <QVariantMap>

#include <functional>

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

private:
    VEXPlatformApi();
    QHash<int, AnalogSender> analogSenders;
};
