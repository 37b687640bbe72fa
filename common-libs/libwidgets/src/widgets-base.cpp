/*
 * Forwards the widget library's start, stop, exiting and object-getter calls one to one to the
 * utility library; only asyncCall adds logic, queueing a function and checking its objects again
 * just before it runs.
 */
#include "widgets-base.h"

#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>

#include <vex-async.h>

namespace vex::ui::detail {

void runAppStartHooks()
{
    vex_qapp_construct();
}

void runAppStopHooks()
{
    vex_qapp_deconstruct();
}

bool appExiting()
{
    return vex_get_app_exiting();
}

bool addObjectGetter(const QObject *object, const QByteArray &name, const std::function<QVariant()> &getter)
{
    return vex_add_object_getter(object, name, getter);
}

QVariant callObjectGetter(const QObject *object, const QByteArray &name)
{
    return vex_call_object_getter(object, name);
}

void asyncCall(QObject *receiver, QObject *context, std::function<void()> fn)
{
    if (!receiver || !fn)
        return;
    QPointer<QObject> r(receiver);
    QPointer<QObject> c(context);
    // A null context means none was given; without this flag it would look like one destroyed
    // while the call waited.
    const bool withContext = context != nullptr;
    QMetaObject::invokeMethod(
        receiver,
        [r, c, withContext, fn = std::move(fn)]() {
            if (!r || (withContext && !c))
                return;
            fn();
        },
        Qt::QueuedConnection);
}

} // namespace vex::ui::detail
