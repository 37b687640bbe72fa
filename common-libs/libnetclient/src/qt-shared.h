#pragma once
// Shared pointers to the client's own Qt objects (managers, replies): deleted on their own thread.

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <memory>

namespace vex::http {

template <typename T> std::shared_ptr<T> makeOwnThreadShared(T *object)
{
    return std::shared_ptr<T>(object, [](T *o) {
        // Never deleted under a running signal: the owning thread deletes it. A call still queued
        // when the application goes is destroyed under its thread's event lock: an object of that
        // thread is then deleted at once (posting would wait on that lock forever).
        QThread *thread = o->thread();
        if (!thread || thread->isFinished() || (!QCoreApplication::instance() && thread == QThread::currentThread()))
            delete o;
        else
            o->deleteLater();
    });
}

} // namespace vex::http
