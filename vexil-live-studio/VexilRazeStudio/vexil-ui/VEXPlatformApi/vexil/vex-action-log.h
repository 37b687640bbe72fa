#pragma once
// Analytics action records sent to the action log. Not built yet: the cache
// of records made before a user is signed in (each record is sent at once).
#include <QString>

namespace action {

struct ActionInfo
{
    ActionInfo(const QString &event1, const QString &event2, const QString &event3, const QString &targetId)
        : event1(event1), event2(event2), event3(event3), targetId(targetId)
    {
    }
    QString event1;
    QString event2;
    QString event3;
    QString targetId;
};

void SendActionLog(const ActionInfo &record);

} // namespace action
