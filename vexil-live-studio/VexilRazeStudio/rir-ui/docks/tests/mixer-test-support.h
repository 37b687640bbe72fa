#pragma once
// Shared pieces of the mixer tests: a tone source type that plays a 1 kHz
// sine in real time from its own thread, a main window with an undo stack
// behind the installed frontend callback table, a meter of a mixed track,
// and the global configuration in a scratch folder.
#include "tone-source.h"
#include "../../app/tests/fake-frontend-host.h"

#include <RIRApp.h>
#include <RIRStudioAPI.h>
#include <undo_stack.h>

#include <rir/config-file.h>
#include <rir/platform.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QWidget>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "vex-test-x11.h"

namespace mixertest {

// The main window as the mixer reaches it through the frontend table.
class MainWindow : public FakeFrontendWindow
{
public:
    MainWindow() : undo([] { return undo_stack::menu_actions{}; }) {}
    undo_stack undo;
    int saves = 0;

    void AddUndoAction(const QString &name, const RIRUndoFunction &undoFn, const RIRUndoFunction &redoFn,
                       const std::string &undoData, const std::string &redoData, bool repeatable) override
    {
        undo.add_action(name, undoFn, redoFn, undoData, redoData, repeatable);
    }
    void SaveProject() override { ++saves; }
};

// Started once per test program: the core with 48 kHz stereo audio, the
// tone type, a main window behind the callback table, the global config.
class MixerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        rir_audio_info2 ai{48000, SPEAKERS_STEREO, 1000, false};
        ASSERT_TRUE(rir_reset_audio2(&ai));
        register_tone_type();
        ASSERT_TRUE(folder.isValid());
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        SetGlobalConfig(global);
        ASSERT_EQ(config_open(&profile, folder.filePath("basic.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        window = new MainWindow;
        window->profile = profile;
        api = InitializeAPIInterface(window, window);
    }
    void TearDown() override
    {
        vex_frontend_set_callbacks_internal(nullptr);
        delete api;
        delete window;
        SetGlobalConfig(nullptr);
        config_close(global);
        config_close(profile);
        rir_shutdown();
    }
    static MainWindow *mainWindow() { return window; }
    static config_t *globalConfig() { return global; }
    static config_t *profileConfig() { return profile; }
    static QString scratch() { return folder.path(); }

private:
    static inline QTemporaryDir folder;
    static inline config_t *global = nullptr;
    static inline config_t *profile = nullptr;
    static inline MainWindow *window = nullptr;
    static inline RIRStudioAPI *api = nullptr;
};

// The peak of track 1 of the mixer over the blocks since the last reset.
class TrackPeak
{
public:
    TrackPeak() { audio_output_connect(rir_get_audio(), 0, onTrack, this); }
    ~TrackPeak() { audio_output_disconnect(rir_get_audio(), 0, onTrack, this); }
    void reset()
    {
        std::lock_guard lock(mutex);
        peak = 0.0f;
        blocks = 0;
    }
    // dBFS of the peak after at least the given number of 1024-frame blocks.
    double peakDbAfter(int wantBlocks)
    {
        const uint64_t until = os_gettime_ns() + 10'000'000'000ull;
        while (os_gettime_ns() < until) {
            {
                std::lock_guard lock(mutex);
                if (blocks >= wantBlocks)
                    return peak > 0.0f ? 20.0 * std::log10(double(peak)) : -200.0;
            }
            os_sleep_ms(5);
        }
        return 1000.0;
    }

private:
    static void onTrack(void *param, size_t, audio_data *data)
    {
        auto *self = static_cast<TrackPeak *>(param);
        std::lock_guard lock(self->mutex);
        for (int c = 0; c < 2; ++c) {
            const float *p = reinterpret_cast<const float *>(data->data[c]);
            for (uint32_t i = 0; i < data->frames; ++i)
                self->peak = std::max(self->peak, std::fabs(p[i]));
        }
        ++self->blocks;
    }
    std::mutex mutex;
    float peak = 0.0f;
    int blocks = 0;
};

inline void screenshot(QWidget *widget, const char *name)
{
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    EXPECT_TRUE(widget->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name))));
}

} // namespace mixertest
