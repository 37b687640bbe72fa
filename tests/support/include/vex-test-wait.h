#pragma once

// Waiting in tests: events keep flowing on the calling thread while a condition is awaited.

#include <QTest>

#include <functional>

namespace vex::test {

// Processes events until the condition holds or the time is up; true once it holds. The default
// is generous for a loaded machine: a wait that succeeds returns as soon as it does.
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 20000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

} // namespace vex::test
