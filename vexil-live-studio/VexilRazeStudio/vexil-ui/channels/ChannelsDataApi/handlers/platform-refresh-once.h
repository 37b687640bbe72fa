#pragma once
// The store's callback of one refresh, called exactly once: with the
// platform's records, or with the fallback record when the platform object
// is destroyed before its refresh ended.
#include "ChannelDataBaseHandler.h"

#include <QList>
#include <QObject>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>

struct VEXRefreshOnce
{
    ChannelDataBaseHandler::UpdateCallback callback;
    std::atomic_bool done{false};
    QMetaObject::Connection watch;
    void deliver(const QList<QVariantMap> &records)
    {
        if (done.exchange(true))
            return;
        QObject::disconnect(watch);
        callback(records);
    }
};

inline std::shared_ptr<VEXRefreshOnce> vex_refresh_once(QObject *platform,
                                                        const ChannelDataBaseHandler::UpdateCallback &callback,
                                                        const std::function<QVariantMap()> &fallback)
{
    auto once = std::make_shared<VEXRefreshOnce>();
    once->callback = callback;
    // Released when the refresh delivers (or with the platform).
    once->watch = QObject::connect(
        platform, &QObject::destroyed, platform, [once, fallback] { once->deliver({fallback()}); },
        Qt::DirectConnection);
    return once;
}
