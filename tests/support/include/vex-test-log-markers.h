#pragma once
// Marker lines: the logging library hands lines to its handler on the log thread, in the order
// they were logged, so a marker that has arrived means every line logged before it has too.

#include <liblog.h>

#include <QAtomicInt>
#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QTest>

namespace vex::test {

// For LogLines and for a test's own handler. The handler gives each line to take() first and
// keeps it only when take() says it is no marker; settle() logs a marker and waits until the
// handler has had it: every line logged before has then reached the handler too.
class LogMarkers
{
public:
    static constexpr char kModule[] = "test-log-marker";
    static constexpr char kPrefix[] = "log marker ";

    static bool take(const char *module, const char *message)
    {
        if (!module || qstrcmp(module, kModule) != 0)
            return false;
        const int number = QByteArray(message ? message : "").mid(int(sizeof(kPrefix)) - 1).toInt();
        QMutexLocker locker(&state().lock);
        state().arrived = qMax(state().arrived, number);
        return true;
    }

    // False when the marker did not arrive within the bound (logging not started, a stuck log
    // thread, or a handler that does not call take()): then the lines read next may lack some.
    static bool settle(int timeoutMs = 10000)
    {
        const int number = state().logged.fetchAndAddOrdered(1) + 1;
        VEX_LOG_INFO(kModule, "log marker %d", number);
        return QTest::qWaitFor(
            [&] {
                QMutexLocker locker(&state().lock);
                return state().arrived >= number;
            },
            timeoutMs);
    }

private:
    struct State
    {
        QMutex lock;
        int arrived = 0;   // the highest marker handed over
        QAtomicInt logged; // the markers logged
    };
    static State &state()
    {
        static State *markers = new State; // never destroyed: the log thread may outlive a test
        return *markers;
    }
};

} // namespace vex::test
