// A main window for the camera snapshot dialog's tests: its simple-output profile
// records into the test's folder, and the dialog takes its screenshots through it;
// and the test fixtures that set up the studio around the dialog.
#pragma once

#include <RIRApp.h>
#include <RIRBasic.h>
#include <RIRStudioAPI.h>
#include <VEXTakeCameraSnapshot.h>

#include <vex-frontend-api.h>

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

// A test with the studio's global settings and front-end callbacks, in the test's folder.
class StudioSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        SetGlobalConfig(global);
        api = new RIRStudioAPI(nullptr);
        vex_frontend_set_callbacks_internal(api);
    }
    void TearDown() override
    {
        vex_frontend_set_callbacks_internal(nullptr);
        delete api;
        SetGlobalConfig(nullptr);
        config_close(global);
    }

    QTemporaryDir folder;
    config_t *global = nullptr;
    RIRStudioAPI *api = nullptr;
};

// A test of the snapshot dialog in a studio of its own: the settings above and the main window
// above them.
class SnapshotStudioTest : public StudioSettingsTest
{
protected:
    void SetUp() override
    {
        StudioSettingsTest::SetUp();
        openSnapshotMainWindow(main, folder);
    }
    void TearDown() override
    {
        closeSnapshotMainWindow(main);
        StudioSettingsTest::TearDown();
    }

    std::unique_ptr<RIRBasic> main;
};

} // namespace vex::test
