#pragma once
// Typed calls onto an object's thread, for callbacks that may come from any thread:
// in place when the caller is on the object's thread, else queued there and run
// only while the object lives (what an automatic connection does).
#include <vex-async.h>

#include <QThread>

#include <utility>

template <typename T, typename Fn> void RunOnObjectThread(T *receiver, Fn work)
{
    if (!receiver)
        return;
    if (QThread::currentThread() == receiver->thread())
        work();
    else
        vex_async_call(receiver, std::move(work));
}
