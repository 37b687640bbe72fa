#pragma once
// The driver between the entry and the start sequence: the profiler, the
// application object and the translator, built up and torn down in order.
class QAccessibleInterface;
class QObject;
class QString;

int run_program(int argc, char **argv);
// The accessibility interface of the mixer's volume slider, null otherwise.
QAccessibleInterface *accessibleFactory(const QString &className, QObject *object);
