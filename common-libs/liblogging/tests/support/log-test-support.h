#pragma once

// Helpers shared by the logging tests.

#include <vex-mac-api.h>
#include <vex-path.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTest>
#include <QThread>

#include <functional>

namespace vex::logtest {

// Turns the save-local-log switch on for processes that use this HOME.
inline void enable_local_log()
{
    const QString path = vex_get_user_folder(VexUserFolder::Config) + QStringLiteral("/vexillive/") +
                         vex_libutil_api_mac::vex_main_bundle_identifier() + QStringLiteral(".conf");
    QSettings defaults(path, QSettings::IniFormat);
    defaults.setValue(QStringLiteral("LocalLog"), true);
    defaults.sync();
}

inline QString log_root()
{
    return vex_libutil_api_mac::vex_get_mac_app_data_dir() + QStringLiteral("/VexilRazeStudio/log");
}

} // namespace vex::logtest
