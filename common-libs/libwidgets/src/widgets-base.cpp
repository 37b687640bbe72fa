#include "widgets-base.h"

#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>

#if defined(VEX_WIDGETS_HAVE_BASEUTILS) && __has_include(<vex-async.h>)
#include <vex-async.h>
#define VEXW_HAVE_ASYNC 1
#endif

namespace vex::ui::detail {

#ifdef VEXW_HAVE_ASYNC

bool haveAppHooks()
{
    return true;
}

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

#else

bool haveAppHooks()
{
    return false;
}

void runAppStartHooks() {}

void runAppStopHooks() {}

bool appExiting()
{
    return false;
}

namespace {

struct GetterRegistry
{
    QMutex mutex;
    QHash<const QObject *, QHash<QByteArray, std::function<QVariant()>>> getters;
};

GetterRegistry &registry()
{
    static GetterRegistry r;
    return r;
}

} // namespace

bool addObjectGetter(const QObject *object, const QByteArray &name, const std::function<QVariant()> &getter)
{
    if (!object || !getter)
        return false;
    GetterRegistry &r = registry();
    QMutexLocker lock(&r.mutex);
    auto &table = r.getters[object];
    if (table.contains(name))
        return false;
    const bool first = table.isEmpty();
    table.insert(name, getter);
    if (first) {
        QObject::connect(object, &QObject::destroyed, [object]() {
            GetterRegistry &reg = registry();
            QMutexLocker l(&reg.mutex);
            reg.getters.remove(object);
        });
    }
    return true;
}

QVariant callObjectGetter(const QObject *object, const QByteArray &name)
{
    std::function<QVariant()> getter;
    {
        GetterRegistry &r = registry();
        QMutexLocker lock(&r.mutex);
        auto it = r.getters.constFind(object);
        if (it == r.getters.constEnd())
            return {};
        getter = it->value(name);
    }
    return getter ? getter() : QVariant();
}

#endif

void asyncCall(QObject *receiver, QObject *context, std::function<void()> fn)
{
    if (!receiver || !fn)
        return;
    QPointer<QObject> r(receiver);
    QPointer<QObject> c(context);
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
