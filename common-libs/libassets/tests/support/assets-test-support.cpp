#include "assets-test-support.h"

#include <libnetclient.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace vex::assetstest {

bool waitUntil(const std::function<bool()> &predicate, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!predicate()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

vex::rsm::ResultsFn Results::callback()
{
    auto shared = m_shared;
    return [shared](const std::list<vex::rsm::DownloadResult> &results) {
        QMutexLocker locker(&shared->lock);
        shared->results = results;
    };
}

bool Results::wait(int timeoutMs) const
{
    return waitUntil(
        [this] {
            QMutexLocker locker(&m_shared->lock);
            return m_shared->results.has_value();
        },
        timeoutMs);
}

std::list<vex::rsm::DownloadResult> Results::list() const
{
    QMutexLocker locker(&m_shared->lock);
    return m_shared->results.value_or(std::list<vex::rsm::DownloadResult>());
}

vex::rsm::DownloadResult Results::first() const
{
    const auto all = list();
    return all.empty() ? vex::rsm::DownloadResult() : all.front();
}

void NetFixture::SetUp()
{
    ASSERT_TRUE(server.start());
    vex::http::Initializer::startup();
    ASSERT_TRUE(vex::http::Client::isRunning());
}

void NetFixture::TearDown()
{
    vex::http::Initializer::cleanup();
    server.stop();
}

int NetFixture::requestCount(const QByteArray &path) const
{
    int count = 0;
    for (const auto &request : server.requests()) {
        if (request.path == path)
            ++count;
    }
    return count;
}

} // namespace vex::assetstest
