// Receiver sets of requests and batches: guarded pointers to the objects that
// must still be alive when results are delivered.
#pragma once

#include <vex-async.h>

#include <QObject>
#include <QSet>

namespace vex::http {

using ReceiverSet = QSet<vex::QObjectPtr<QObject>>;

inline vex::QObjectPtr<QObject> receiver_pointer(const QObject *object)
{
    return vex::QObjectPtr<QObject>(const_cast<QObject *>(object));
}

inline ReceiverSet receiver_pointers(const QSet<const QObject *> &objects)
{
    ReceiverSet pointers;
    for (const QObject *object : objects)
        pointers.insert(receiver_pointer(object));
    return pointers;
}

inline QSet<const QObject *> receiver_objects(const ReceiverSet &pointers)
{
    QSet<const QObject *> objects;
    for (const auto &ptr : pointers)
        objects.insert(ptr.get());
    return objects;
}

} // namespace vex::http
