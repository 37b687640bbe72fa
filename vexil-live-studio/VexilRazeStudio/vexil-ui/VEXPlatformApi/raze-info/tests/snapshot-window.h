// A main window for the camera snapshot dialog's tests: its simple-output profile
// records into the test's folder, and the dialog takes its screenshots through it.
#pragma once

#include <RIRBasic.h>
#include <VEXTakeCameraSnapshot.h>

#include <rir/config-file.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace vex::test {

inline void openSnapshotMainWindow(std::unique_ptr<RIRBasic> &main, const QTemporaryDir &folder)
{
    QDir().mkpath(folder.filePath("recordings"));
    main = std::make_unique<RIRBasic>();
    ASSERT_EQ(main->Config.Open(folder.filePath("basic.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS), CONFIG_SUCCESS);
    config_set_string(main->Config, "Output", "Mode", "Simple");
    config_set_string(main->Config, "SimpleOutput", "FilePath", folder.filePath("recordings").toUtf8().constData());
    RIRBasic *window = main.get();
    VEXTakeCameraSnapshot::setMainWindowSource([window] { return window; });
}

inline void closeSnapshotMainWindow(std::unique_ptr<RIRBasic> &main)
{
    VEXTakeCameraSnapshot::setMainWindowSource({});
    main.reset();
}

} // namespace vex::test
