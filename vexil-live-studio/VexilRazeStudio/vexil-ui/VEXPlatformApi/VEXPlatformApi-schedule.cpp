// The scheduled broadcasts of all platforms, refreshed together: a 200 ms
// wait gathers a burst of requests into one refresh and a 15 s watchdog ends
// the wait for platforms that never answer (main thread).
#include "VEXPlatformApi.h"

#include "VEXPlatformApi-log.h"

#include <VEXPlatformBase.h>

#include <QTimer>

const QString updateScheduleListTask = QStringLiteral("updateScheduleListTask");

int VEXPlatformApi::currentTaskCount(const QString &key) const
{
    return taskCounts.value(key, 0);
}

void VEXPlatformApi::setTaskCount(const QString &key, int count)
{
    taskCounts.insert(key, count);
}

void VEXPlatformApi::decreaseCount(const QString &key, int count)
{
    auto it = taskCounts.find(key);
    if (it != taskCounts.end())
        *it = std::max(0, *it - count);
}

void VEXPlatformApi::resetTaskCount(const QString &key)
{
    taskCounts.remove(key);
}

void VEXPlatformApi::updateAllScheduleList()
{
    if (currentTaskCount(updateScheduleListTask) > 0)
        return;
    if (!scheduleDebounce) {
        scheduleDebounce = new QTimer(this);
        scheduleDebounce->setSingleShot(true);
        scheduleDebounce->setInterval(200);
        connect(scheduleDebounce, &QTimer::timeout, this, &VEXPlatformApi::startScheduleRefresh, Qt::QueuedConnection);
    }
    QTimer *timer = scheduleDebounce;
    QTimer::singleShot(0, timer, [timer] { timer->start(); });
}

void VEXPlatformApi::startScheduleRefresh()
{
    loadingWidzardCheck(true);
    const std::list<VEXPlatformBase *> all = getAllPlatforms();
    if (all.empty()) {
        emit allScheduleListUpdated();
        return;
    }
    setTaskCount(updateScheduleListTask, int(all.size()));
    for (VEXPlatformBase *platform : all) {
        connect(platform, &VEXPlatformBase::scheduleListUpdateFinished, this,
                &VEXPlatformApi::onUpdateScheduleListFinished,
                Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        platform->toStartGetScheduleList();
    }
}

void VEXPlatformApi::loadingWidzardCheck(bool start)
{
    if (!scheduleWatchdog) {
        scheduleWatchdog = new QTimer(this);
        scheduleWatchdog->setSingleShot(true);
        scheduleWatchdog->setInterval(15000);
        connect(
            scheduleWatchdog, &QTimer::timeout, this,
            [this] {
                if (currentTaskCount(updateScheduleListTask) <= 0)
                    return;
                PLATFORM_API_INFO("force finished update schedule list for time out");
                resetTaskCount(updateScheduleListTask);
                emit allScheduleListUpdated();
            },
            Qt::QueuedConnection);
    }
    if (start)
        scheduleWatchdog->start();
    else
        scheduleWatchdog->stop();
}

void VEXPlatformApi::onUpdateScheduleListFinished()
{
    if (!qobject_cast<VEXPlatformBase *>(sender()))
        return;
    if (taskCounts.contains(updateScheduleListTask))
        decreaseCount(updateScheduleListTask, 1);
    if (currentTaskCount(updateScheduleListTask) == 0)
        emit allScheduleListUpdated();
}

QList<QVariant> VEXPlatformApi::getAllScheduleList() const
{
    QMutexLocker locker(&listLock);
    QList<QVariant> all;
    for (VEXPlatformBase *platform : platforms) {
        if (platform->isValid())
            all.append(platform->getLastScheduleList());
    }
    return all;
}

QList<QVariant> VEXPlatformApi::getAllLastErrors() const
{
    QMutexLocker locker(&listLock);
    QList<QVariant> errors;
    for (VEXPlatformBase *platform : platforms) {
        if (platform->isValid() && !platform->getLastError().isEmpty())
            errors.append(platform->getLastError());
    }
    return errors;
}
