#pragma once

// A one-shot value that one side sets and others wait for: the first value
// stored wins, later ones are ignored. A reader waits in a local event loop
// (so its thread's events keep flowing), at most as long as it says.

#include "vex-async.h"

#include <QEventLoop>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

namespace vex {

template <typename T> struct AsyncResultImpl
{
    QMutex lock;
    bool hasValue = false;
    T value{};
    std::vector<QPointer<QEventLoop>> waiting;
};

template <typename T> class AsyncResult
{
public:
    AsyncResult() : d(std::make_shared<AsyncResultImpl<T>>()) {}

    // Stores the value unless one is stored already; ends every wait.
    void setValue(const T &value) const
    {
        std::vector<QPointer<QEventLoop>> waiting;
        {
            QMutexLocker lock(&d->lock);
            if (!d->hasValue) {
                d->value = value;
                d->hasValue = true;
            }
            waiting.swap(d->waiting);
        }
        for (const QPointer<QEventLoop> &loop : waiting) {
            if (QEventLoop *target = loop.data())
                vex_async_invoke(target, [loop]() {
                    if (loop)
                        loop->quit();
                });
        }
    }

    bool hasValue() const
    {
        QMutexLocker lock(&d->lock);
        return d->hasValue;
    }

    // The value; when none arrives within timeoutMs, fallback becomes the value,
    // so that every later reader gets it at once.
    T value(int timeoutMs, const T &fallback) const
    {
        QEventLoop loop;
        {
            QMutexLocker lock(&d->lock);
            if (d->hasValue)
                return d->value;
            // Registered under the lock: a value stored from now on quits this loop.
            d->waiting.emplace_back(&loop);
        }
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        setValue(fallback);
        QMutexLocker lock(&d->lock);
        return d->value;
    }

private:
    std::shared_ptr<AsyncResultImpl<T>> d;
};

} // namespace vex
