#pragma once
// The window tests' configuration set-up: paths in the test's own user folder
// (the test main gives every run a fresh one) and a global configuration file
// that the program reads while the test holds it open.
#include <RIRApp.h>

#include <rir/config-file.h>

#include <gtest/gtest.h>

#include <QString>

namespace vex::test {

// The path of relative in the program's configuration folder; empty when it cannot be resolved.
inline QString userPath(const char *relative)
{
    char path[1024];
    if (GetAppConfigPath(path, sizeof(path), relative) <= 0)
        return {};
    return QString::fromUtf8(path);
}

// Opens the file (made when missing) and makes it the program's global configuration.
inline ::testing::AssertionResult openGlobalConfig(config_t *&global, const QString &path)
{
    if (config_open(&global, path.toUtf8().constData(), CONFIG_OPEN_ALWAYS) != CONFIG_SUCCESS)
        return ::testing::AssertionFailure() << "cannot open the global configuration " << path.toStdString();
    SetGlobalConfig(global);
    return ::testing::AssertionSuccess();
}

// The program has no global configuration any more; the file is closed (none open is fine).
inline void closeGlobalConfig(config_t *&global)
{
    SetGlobalConfig(nullptr);
    if (global)
        config_close(global);
    global = nullptr;
}

} // namespace vex::test
