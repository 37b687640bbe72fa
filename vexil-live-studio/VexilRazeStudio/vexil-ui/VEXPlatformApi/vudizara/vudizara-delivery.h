#pragma once
// The guards of the client's deliveries to the main thread: the application
// object and the request's receiver, by their live-object ids.
#include <vex-async.h>

#include <QCoreApplication>

namespace vudizara {

inline vex::QObjectPtr<QObject> appObject()
{
    return vex::QObjectPtr<QObject>(QCoreApplication::instance());
}

inline vex::QObjectPtr<QObject> receiverPtr(const QObject *receiver)
{
    return vex::QObjectPtr<QObject>(const_cast<QObject *>(receiver));
}

} // namespace vudizara
