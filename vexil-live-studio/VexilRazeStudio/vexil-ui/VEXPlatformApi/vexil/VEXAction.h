#pragma once
// The user-action analytics: action-log records posted through the own service once the
// action log (and, for some records, the signed-in user's code) is ready, and the
// "action-log" lines of the log service. No operation reports a failure or blocks.
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace action {

struct ActionInfo
{
    ActionInfo(QString event1, QString event2, QString event3, QString targetId);
    ActionInfo(QString event1, QString event2, QString event3, QString targetId, QString resourceId, bool needUserId);

    QString event1;
    QString event2;
    QString event3;
    QString targetId;
    QString resourceId;
    // The time of the action; set when the record waits for the user's code.
    QString eventAt;
    bool needUserId = false;
};

// Records waiting for readiness, per cache: past this the oldest leave unsent.
constexpr int kMaxCachedActions = 1000;

void SendActionLog(ActionInfo info);
void NotifyActionLogReady();
void NotifyUserIdReady();
void SendActionCache();
void SendActionWithUserIdCache();
// The local time with its UTC offset, ISO 8601 with milliseconds.
QString GetTime();

void SendActionToSylo(const char *sourceId, const char *key, const char *value);
void SendPropToSylo(const char *sourceId, const char *propType, const char *content);
void SendPropsToSylo(const char *sourceId, const std::vector<std::pair<std::string, std::string>> &props);

// The analytics name of a source type.
QString GetActionSourceID(const char *sourceTypeId);

} // namespace action
