/*
 * Queues user-action records until they can be posted, and writes action lines to the log service.
 * Ordinary records become JSON bodies at once and wait in one list until the action log is
 * reported ready; records that need the user's code wait as fields in a second list until that
 * code is reported ready. Each readiness call sets its flag and empties its list through
 * VEXPlatformVexil. Both lists share one lock and the same size cap. The log-service functions use
 * none of this state and write immediately.
 */
#include "VEXAction.h"

#include <VEXLoginUserInfo.h>
#include <VEXPlatformVexil.h>

#include <liblog.h>
#include <vex-frontend-api.h>

#include <rir/rir-source-info.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <atomic>
#include <mutex>

#define ACTION_LOG_MODULE "action-log"

namespace action {
namespace {

// Guards both lists below. It is recursive, so the thread holding it may lock it again.
std::recursive_mutex actionLock;
// Finished JSON bodies, posted as they stand.
QList<QString> actionList;
// Kept as fields, because the body needs the user's code, which is read only when the list is
// sent.
QList<ActionInfo> actionListWithUserId;
std::atomic_bool actionLogReady{false};
std::atomic_bool actionLogUserIdReady{false};
// One warning per cache for the records dropped while waiting.
std::atomic_bool actionListOverflowWarned{false};
std::atomic_bool userListOverflowWarned{false};

// The body is a JSON array around the single record. An empty resourceId is left out instead of
// being sent as an empty text.
QString bodyOf(const QString &eventAt, const ActionInfo &info, const QString &resourceId)
{
    QJsonObject record{{QStringLiteral("eventAt"), eventAt},
                       {QStringLiteral("event1"), info.event1},
                       {QStringLiteral("event2"), info.event2},
                       {QStringLiteral("event3"), info.event3},
                       {QStringLiteral("targetId"), info.targetId}};
    if (!resourceId.isEmpty())
        record.insert(QStringLiteral("resourceId"), resourceId);
    return QString::fromUtf8(QJsonDocument(QJsonArray{record}).toJson(QJsonDocument::Indented));
}

// Call with actionLock held, right after an append, so that the list never stays above the cap
// once the lock is released.
template <typename T> void keepWithinCap(QList<T> &cache, std::atomic_bool &warned, const char *name)
{
    if (cache.size() <= kMaxCachedActions)
        return;
    // With 1001 records and a cap of 1000, dropped is 1 and the front record, the oldest, goes.
    const qsizetype dropped = cache.size() - kMaxCachedActions;
    cache.erase(cache.begin(), cache.begin() + dropped);
    // exchange returns the former value, so only the first overflow of a cache logs and later ones
    // stay silent.
    if (!warned.exchange(true))
        VEX_LOG_WARN(ACTION_LOG_MODULE, "the %s holds %d records waiting to be sent; older ones are dropped", name,
                     kMaxCachedActions);
}

} // namespace

// Leaves resourceId empty and needUserId false, so the record never waits for the user's code.
ActionInfo::ActionInfo(QString event1, QString event2, QString event3, QString targetId)
    : event1(std::move(event1)), event2(std::move(event2)), event3(std::move(event3)), targetId(std::move(targetId))
{
}

ActionInfo::ActionInfo(QString event1, QString event2, QString event3, QString targetId, QString resourceId,
                       bool needUserId)
    : event1(std::move(event1)), event2(std::move(event2)), event3(std::move(event3)), targetId(std::move(targetId)),
      resourceId(std::move(resourceId)), needUserId(needUserId)
{
}

QString GetTime()
{
    QDateTime now = QDateTime::currentDateTime();
    // Qt prints a plain local time in ISO format without its offset. Fixing the offset explicitly
    // makes the text end in one, such as +09:00.
    now.setOffsetFromUtc(now.offsetFromUtc());
    return now.toString(Qt::ISODateWithMs);
}

// Takes the record by value, since the waiting path stamps its own copy with the time.
void SendActionLog(ActionInfo info)
{
    if (info.needUserId && !actionLogUserIdReady) {
        std::lock_guard lock(actionLock);
        // Stamped now, so that the record carries the time of the action and not that of the later
        // sending.
        info.eventAt = GetTime();
        actionListWithUserId.append(info);
        keepWithinCap(actionListWithUserId, userListOverflowWarned, "user action cache");
        return;
    }
    // The time is fixed in the body here too, however long the body then waits in the list.
    const QString body = bodyOf(GetTime(), info, info.resourceId);
    {
        std::lock_guard lock(actionLock);
        actionList.append(body);
        keepWithinCap(actionList, actionListOverflowWarned, "action cache");
    }
    // The new body is already in the list, so sending the whole list sends it as well, after the
    // older ones.
    if (actionLogReady)
        SendActionCache();
}

void NotifyActionLogReady()
{
    // The flag goes up before the list is sent: a record added by another thread after this send
    // then sees the flag and starts a send itself.
    actionLogReady = true;
    SendActionCache();
}

void NotifyUserIdReady()
{
    // From here on, new records skip the waiting list; the call below sends those already in it.
    actionLogUserIdReady = true;
    SendActionWithUserIdCache();
}

void SendActionCache()
{
    // The records go to the API host of the connection (its second text); the first text is
    // never filled, so testing it would keep every record in the cache for good.
    if (std::get<1>(vex_get_kdal_connection()).isEmpty())
        return;
    std::lock_guard lock(actionLock);
    // as_const keeps the loop from detaching the shared QList, which would copy it.
    for (const QString &body : std::as_const(actionList))
        VEXPlatformVexil::instance()->sendAction(body);
    actionList.clear();
}

void SendActionWithUserIdCache()
{
    std::lock_guard lock(actionLock);
    // Read once, so the whole batch goes out under one user's code. It takes the place of each
    // record's own resourceId.
    const QString userCode = VEXLoginUserInfo::getInstance()->getUserCodeWithEncode();
    for (const ActionInfo &info : std::as_const(actionListWithUserId))
        VEXPlatformVexil::instance()->sendAction(bodyOf(info.eventAt, info, userCode));
    actionListWithUserId.clear();
}

void SendActionToSylo(const char *sourceId, const char *key, const char *value)
{
    const vex_log_fields_t fields{{"plugin", sourceId}, {key, value}};
    VEX_LOGEX(VEX_LOG_LEVEL_INFO, ACTION_LOG_MODULE, fields, "Sylo action log. <%s> [%s : %s]", sourceId, key, value);
}

void SendPropToSylo(const char *sourceId, const char *propType, const char *content)
{
    const vex_log_fields_t fields{{"plugin", sourceId}, {"proptype", propType}, {"propContent", content}};
    VEX_LOGEX(VEX_LOG_LEVEL_INFO, ACTION_LOG_MODULE, fields, "Source Content.<%s>", sourceId);
}

void SendPropsToSylo(const char *sourceId, const std::vector<std::pair<std::string, std::string>> &props)
{
    // One log line per pair. The c_str pointers stay valid for the call because props outlives the
    // loop.
    for (const auto &[type, content] : props)
        SendPropToSylo(sourceId, type.c_str(), content.c_str());
}

QString GetActionSourceID(const char *sourceTypeId)
{
    if (!sourceTypeId)
        return QStringLiteral("unknown");
    const QString id = QString::fromUtf8(sourceTypeId);
    // Answered before the icon lookup, which is meant for source types.
    if (id == QLatin1String("scene") || id == QLatin1String("group"))
        return id;
    // Switching on the plain number lets the RIR_ and the VEX_ constants stand in one switch.
    switch (unsigned(rir_source_get_icon_type(sourceTypeId))) {
    case RIR_ICON_TYPE_IMAGE:
        return QStringLiteral("image");
    case RIR_ICON_TYPE_COLOR:
        return QStringLiteral("colorPanel");
    case RIR_ICON_TYPE_SLIDESHOW:
        return QStringLiteral("imageSlide");
    case RIR_ICON_TYPE_AUDIO_INPUT:
        return QStringLiteral("audioCaptureDevice");
    case RIR_ICON_TYPE_AUDIO_OUTPUT:
        return QStringLiteral("audioOutputCaptureDevice");
    case RIR_ICON_TYPE_DESKTOP_CAPTURE:
        return QStringLiteral("monitorWhole");
    case RIR_ICON_TYPE_WINDOW_CAPTURE:
        return QStringLiteral("window");
    case RIR_ICON_TYPE_GAME_CAPTURE:
        return QStringLiteral("game");
    case RIR_ICON_TYPE_CAMERA:
        return QStringLiteral("videoCaptureDevice");
    case RIR_ICON_TYPE_TEXT:
        return QStringLiteral("text");
    case RIR_ICON_TYPE_MEDIA:
        return QStringLiteral("video");
    case RIR_ICON_TYPE_BROWSER:
        return QStringLiteral("web");
    case VEX_ICON_TYPE_BGM:
        return QStringLiteral("bgm");
    case VEX_ICON_TYPE_NDI:
        return QStringLiteral("NDI™ Source");
    case VEX_ICON_TYPE_TEXT_TEMPLATE:
        return QStringLiteral("Text Template");
    case VEX_ICON_TYPE_CHAT:
        return QStringLiteral("VEXIL Chat");
    case VEX_ICON_TYPE_MONITOR:
        return QStringLiteral("monitorPart");
    case VEX_ICON_TYPE_AUDIO_VISUALIZER:
        return QStringLiteral("Audio Visualizer");
    case VEX_ICON_TYPE_VIRTUAL_BACKGROUND:
        return QStringLiteral("Background Template");
    case VEX_ICON_TYPE_MOBILE:
        return QStringLiteral("vexilMobile");
    case VEX_ICON_TYPE_TIMER:
        return QStringLiteral("timer");
    case VEX_ICON_TYPE_VIEWER_COUNT:
        return QStringLiteral("Viewer Count");
    case VEX_ICON_TYPE_DECKLINK_INPUT:
        return QStringLiteral("Decklink Input");
    case VEX_ICON_TYPE_LENS:
        return QStringLiteral("vexilLens");
    case VEX_ICON_TYPE_CHAT_TEMPLATE:
        return QStringLiteral("chatv2");
    case VEX_ICON_TYPE_SPONSOR:
        return QStringLiteral("vexilTavikSponsor");
    default:
        // A type without a name of its own is reported under its raw id.
        return id;
    }
}

} // namespace action
