/*
 * Sends named state values between processes as D-Bus signals on the session bus and hands
 * received ones to a callback. Started instances listen to the same signal and pick out their own
 * name in onPosted, which queues the callback on one background thread. A start makes a Delivery
 * record shared with the queued callbacks, and stop marks it dead. The request functions at the
 * end post or query without a started instance.
 */
#include "vex-cross-process-notification.h"

#include "vex-app-info.h"
#include "vex-log-callbacks.h"
#include "vex-mac-api.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QThreadPool>

#include <atomic>
#include <mutex>

namespace {

const QString kPath = QStringLiteral("/com/vexillive/Notification");
const QString kInterface = QStringLiteral("com.vexillive.Notification");
const QString kMember = QStringLiteral("Posted");
constexpr uint32_t kStatusFailed = 1000000;

std::atomic<int> g_nextToken{1};

// The shared background queue of the callbacks: one thread, so states arrive in the order posted.
QThreadPool &deliveryQueue()
{
    static QThreadPool *queue = [] {
        auto *pool = new QThreadPool;
        pool->setMaxThreadCount(1);
        return pool;
    }();
    return *queue;
}

} // namespace

// Held by the queued callbacks, not the instance: a stopped or deleted instance makes them do nothing.
struct CrossProcessNotification::Delivery
{
    // Recursive so that a callback may call stop on its own instance while the delivery thread
    // holds the lock.
    std::recursive_mutex lock;
    bool live = true;
};

CrossProcessNotification::CrossProcessNotification(const QString &name, QObject *parent) : QObject(parent), m_name(name)
{
}

CrossProcessNotification::~CrossProcessNotification()
{
    stop();
}

CrossProcessNotification *CrossProcessNotification::defaultInstance()
{
    static CrossProcessNotification *instance = [] {
        auto *created = new CrossProcessNotification(vex_libutil_api_mac::vex_lens_output_notification_name());
        // The first request may come from a worker thread; after the move the onPosted slot runs
        // in the application's thread instead.
        if (QCoreApplication::instance())
            created->moveToThread(QCoreApplication::instance()->thread());
        return created;
    }();
    return instance;
}

bool CrossProcessNotification::start()
{
    // Ends an earlier registration first, so a second start neither connects twice nor revives
    // callbacks queued before it.
    stop();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        VEX_UTIL_WARN("libbaseutils", "no session bus, notification %s is not registered", qPrintable(m_name));
        return false;
    }
    if (!bus.connect(QString(), kPath, kInterface, kMember, this, SLOT(onPosted(QString, qulonglong))))
        return false;
    m_token = g_nextToken.fetch_add(1);
    m_delivery = std::make_shared<Delivery>();
    return true;
}

void CrossProcessNotification::stop()
{
    if (!isStarted())
        return;
    QDBusConnection::sessionBus().disconnect(QString(), kPath, kInterface, kMember, this,
                                             SLOT(onPosted(QString, qulonglong)));
    m_token = 0;
    if (m_delivery) {
        // Waits for a callback running on the delivery thread; once stop returns to another
        // thread, none runs or will run. A callback must therefore not wait for the thread that
        // calls stop.
        std::lock_guard<std::recursive_mutex> running(m_delivery->lock);
        m_delivery->live = false;
    }
    // Only after the guard is gone, since this may free the mutex it held.
    m_delivery.reset();
}

bool CrossProcessNotification::setState(uint64_t state)
{
    if (!isStarted())
        return false;
    // A send the bus refused is reported too, not taken for a posted state.
    return post(m_name, state) == 0;
}

void CrossProcessNotification::registerObserveCallback(Callback callback)
{
    m_callback = std::move(callback);
}

// 0 means that the bus connection took the message, not that a process received it.
uint32_t CrossProcessNotification::post(const QString &name, uint64_t state)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return kStatusFailed;
    QDBusMessage message = QDBusMessage::createSignal(kPath, kInterface, kMember);
    message << name << static_cast<qulonglong>(state);
    return bus.send(message) ? 0 : kStatusFailed;
}

void CrossProcessNotification::onPosted(const QString &name, qulonglong state)
{
    if (name != m_name || !m_callback || !m_delivery)
        return;
    // Captures the record and a copy of the callback, not this, so the instance may be deleted
    // before the task runs.
    deliveryQueue().start([delivery = m_delivery, callback = m_callback, state] {
        std::lock_guard<std::recursive_mutex> running(delivery->lock);
        if (delivery->live)
            callback(state);
    });
}

namespace {

// The failure text is used as the format string and must hold exactly one %u for the status. The
// status also becomes the calling thread's last error.
bool postRequest(const char *name, const char *failure, const char *success)
{
    const uint32_t status = CrossProcessNotification::post(QString::fromLatin1(name));
    if (status != 0) {
        VEX_UTIL_WARN("libbaseutils", failure, status);
        vex_set_last_error(status);
        return false;
    }
    VEX_UTIL_INFO("libbaseutils", "%s", success);
    return true;
}

} // namespace

bool vex_request_lens_exit()
{
    return postRequest("vexil_request_exit", "Failed to post notification for lens exit request: status %u",
                       "Successfully sent lens exit request via notification");
}

bool vex_request_lens_show_settings()
{
    return postRequest("vexil_request_show_settings",
                       "Failed to post notification for lens show settings request: status %u",
                       "Successfully sent lens show settings request via notification");
}

// Three answers, so compare the value instead of testing it as a boolean: state 3 gives 0, states
// 1 and 2 give 1, and another state gives 2.
int vex_is_cam_window_visible()
{
    const qint64 state =
        vex_libutil_api_mac::detectWindowStateForBundleID(vex_libutil_api_mac::vex_lens_bundle_identifier()).state;
    if (state == 3)
        return 0;
    if (state == 1 || state == 2)
        return 1;
    return 2;
}

// With several running instances the first id listed is used; with none the result is false.
bool vex_active_cam_window()
{
    const QList<qint64> pids =
        vex_libutil_api_mac::vex_running_app_pids(vex_libutil_api_mac::vex_lens_bundle_identifier());
    return !pids.isEmpty() && vex_libutil_api_mac::vex_activate_windows_of_pid(pids.first());
}
