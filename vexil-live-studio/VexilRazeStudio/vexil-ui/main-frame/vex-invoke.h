#pragma once
// Calls an invokable method without arguments by name when the target has it;
// false when the target or the method is missing.
class QObject;

bool vex_invoke_if_present(QObject *target, const char *method);
