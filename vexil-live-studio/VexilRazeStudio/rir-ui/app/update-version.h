#pragma once
// The version rules of the update check, shared by the start-up check and the
// periodic one.
#include <QString>

// The first four-part version ("2.0.3.280") in the file name of a release URL; empty when none.
QString vex_update_file_version(const QString &fileUrl);
// Whether the release is an update: the API version must be a prefix of the file's
// version, and the file's version newer than the running one. A mismatch is logged.
bool vex_update_is_newer(const QString &apiVersion, const QString &fileVersion, const QString &runningVersion);
