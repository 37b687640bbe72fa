#pragma once

// The local services' log: one line per event on standard error, never a password,
// token or stream key.

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(vexLocalServices)

#define LOCALSVC_INFO(...) qCInfo(vexLocalServices, __VA_ARGS__)
#define LOCALSVC_WARN(...) qCWarning(vexLocalServices, __VA_ARGS__)
