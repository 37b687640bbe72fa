// Start and stop of the client with the application object.

#include "net-log.h"
#include "vex-http-client.h"

#include <vex-async.h>

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace vex::http {

namespace {

const Initializer s_initializer;
constexpr int kGiveUpAfterAbortMs = 1000;

// When the stop aborts every request, also those that may not be aborted: the limit after
// the configured wait (a wait that never aborts counts as none).
int forcedAbortAfter(int wait, int limit)
{
    return std::max(wait, 0) + limit;
}

} // namespace

Initializer::Initializer()
{
    vex_qapp_construct_add_cb([] { Initializer::startup(); });
    vex_qapp_deconstruct_add_cb([] { Initializer::cleanup(); });
}

void Initializer::startup()
{
    int expected = 0;
    if (!Client::s_clientStatus.compare_exchange_strong(expected, 2))
        return;
    Client::s_client = new Client;
    Client::s_clientStatus = 1;
}

void Initializer::cleanup()
{
    int expected = 1;
    if (!Client::s_clientStatus.compare_exchange_strong(expected, 3))
        return;
    try {
        Client::destroy();
    } catch (const std::exception &) {
        NET_ERROR("http client destory exception");
    } catch (...) {
        NET_ERROR("http client destory exception");
    }
    Client::s_clientStatus = 0;
}

void Client::destroy()
{
    Client *client = s_client;
    if (!client)
        return;
    Proxy *proxy = client->proxy();
    QEventLoop loop;
    QObject::connect(proxy, &Proxy::noWorkers, &loop, &QEventLoop::quit, Qt::QueuedConnection);

    const int wait = s_cleanupWaitTimeout.load();
    const int limit = s_cleanupHardLimit.load();
    // Lets the queued calls run only while the client stops.
    auto stopping = [](const QObject *) { return s_clientStatus.load() == 3; };
    vex_async_call(
        vex::QObjectPtr<QObject>(proxy), vex::QObjectPtr<QObject>(client), stopping, [client, proxy, wait, limit] {
            client->checkWorkers();
            if (client->m_managers.isEmpty()) {
                emit proxy->noWorkers();
                return;
            }
            if (wait == 0) {
                emit proxy->abort(true, QStringLiteral("destroy http client"), -1);
            } else if (wait > 0) {
                QTimer::singleShot(wait, proxy,
                                   [proxy] { emit proxy->abort(true, QStringLiteral("destroy http client"), -1); });
            }
            // Requests that may not be aborted are waited for only up to the limit, counted from
            // the end of the configured wait: counted from the start, it cut a longer wait short.
            if (limit >= 0) {
                QTimer::singleShot(forcedAbortAfter(wait, limit), proxy, [proxy] {
                    NET_WARN("http client stop waited %d ms, aborting the remaining requests",
                             s_cleanupHardLimit.load());
                    emit proxy->abort(false, QStringLiteral("destroy http client"), -1);
                });
            }
        });

    // Never hang at exit: give up waiting shortly after the forced abort, whose
    // replies end on their workers' threads at once.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, [&loop] {
        NET_ERROR("http client stop: workers did not end, giving up the wait");
        loop.quit();
    });
    if (limit >= 0)
        giveUp.start(forcedAbortAfter(wait, limit) + kGiveUpAfterAbortMs);
    loop.exec();

    client->quitAndWait();
    delete client;
    s_client = nullptr;
}

} // namespace vex::http
