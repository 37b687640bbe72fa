#pragma once
// Display names of platforms: the locale's text for the fixed name, else the
// name itself. Not yet: the policy's display names.
#include <QString>

QString translatePlatformName(const QString &platformName);
