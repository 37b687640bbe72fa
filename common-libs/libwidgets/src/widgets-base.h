#pragma once

// What the widget library takes from the utility library, in one place: the
// start and stop hooks, the exiting flag and the object getters.

#include <QByteArray>
#include <QObject>
#include <QVariant>

#include <functional>

namespace vex::ui::detail {

void runAppStartHooks();
void runAppStopHooks();

bool appExiting();

bool addObjectGetter(const QObject *object, const QByteArray &name, const std::function<QVariant()> &getter);
QVariant callObjectGetter(const QObject *object, const QByteArray &name);

// Queues fn onto receiver's thread; runs it only while receiver (and context, when given) still live.
void asyncCall(QObject *receiver, QObject *context, std::function<void()> fn);

} // namespace vex::ui::detail
