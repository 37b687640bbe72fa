#pragma once

// Shared helpers of the HTTP client tests: a fixture that starts and stops the
// client around each test, waiting with events flowing, and captured log lines.

#include <libnetclient.h>
#include <vex-stand-in-server.h>
#include <vex-test-wait.h>

#include <gtest/gtest.h>

#include <QMutex>
#include <QStringList>

#include <functional>

namespace vex::nettest {

using vex::test::waitUntil;
// Lets events flow for the given time (to show that something does not happen).
void settle(int ms);

struct LogLine
{
    bool region = false;
    int level = 0;
    QString module;
    QString message;
};

// Starts logging once per process and collects every line from then on.
void startLogCapture();
QList<LogLine> capturedLines();
// Forgets the lines logged so far.
void clearCapturedLines();
// Waits until a captured line contains the text; the lines logged before the wait ends have then
// arrived as well.
bool waitForLine(const QString &text, int timeoutMs = 10000);

// Thread-safe record of what callbacks saw.
class Record
{
public:
    void add(const QString &event);
    QStringList events() const;
    int count(const QString &event) const;

private:
    mutable QMutex m_lock;
    QStringList m_events;
};

class ClientTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    vex::test::StandInServer server;
};

} // namespace vex::nettest
