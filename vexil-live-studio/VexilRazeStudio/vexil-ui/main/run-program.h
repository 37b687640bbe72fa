#pragma once
// The driver between the entry and the start sequence: the profiler, the
// application object and the translator, built up and torn down in order.
class QAccessibleInterface;
class QObject;
class QString;

int run_program(int argc, char **argv);
// Registers the application fonts of the bundle's resources (Open Sans and the outro's
// Pretendard); false when one of them could not be registered.
bool vex_register_app_fonts();
// The accessibility interface of the mixer's volume slider, null otherwise.
QAccessibleInterface *accessibleFactory(const QString &className, QObject *object);
