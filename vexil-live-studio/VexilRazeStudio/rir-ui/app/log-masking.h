#pragma once
// Secret values of a log line replaced, as the request log writes them.
#include <QString>

QString vex_mask_log_line(const QString &line);
