/*
 * Looks a method up by its signature in the target's meta-object and runs it directly, in the
 * calling thread, before returning.
 */
#include "vex-invoke.h"

#include <QByteArray>
#include <QMetaMethod>
#include <QObject>

bool vex_invoke_if_present(QObject *target, const char *method)
{
    if (!target || !method)
        return false;
    const int index = target->metaObject()->indexOfMethod(QByteArray(method).append("()").constData());
    if (index < 0)
        return false;
    return target->metaObject()->method(index).invoke(target, Qt::DirectConnection);
}
