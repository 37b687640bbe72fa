// Life cycle of the core: start-up once, the core's own settings, the UI task route, switches.
#include <rir/rir-core.h>

#include <rir/rir-audio.h>
#include <rir/rir-data.h>
#include <rir/rir-module.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// TearDown runs even when an ASSERT has ended a test early. A core left running would make the
// next start-up be refused, and a handler left installed would still receive the tasks of later
// tests.
class CoreTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        rir_shutdown();
        rir_set_ui_task_handler(nullptr);
    }
};

TEST_F(CoreTest, StartsOnceUntilShutDown)
{
    EXPECT_FALSE(rir_initialized());
    ASSERT_TRUE(rir_startup("de-DE", nullptr, nullptr));
    EXPECT_TRUE(rir_initialized());
    EXPECT_STREQ(rir_get_locale(), "de-DE");
    EXPECT_STREQ(rir_get_module_locale(), "de-DE") << "modules follow the core's locale";
    EXPECT_FALSE(rir_startup("en-US", nullptr, nullptr)) << "a second start-up is refused";
    EXPECT_STREQ(rir_get_locale(), "de-DE");

    // After a shut-down the next start-up must succeed again, so the refusal above depends on the
    // running state and not on a once-per-process flag.
    rir_shutdown();
    EXPECT_FALSE(rir_initialized());
    rir_shutdown(); // harmless when not started
    ASSERT_TRUE(rir_startup(nullptr, nullptr, nullptr));
    EXPECT_STREQ(rir_get_locale(), "en-US") << "no locale means the default one";
    // The major number sits in the top byte and the patch number in the lowest: 0x1F is 31 and the
    // low 3 is the patch, which agrees with the text 31.0.3.
    EXPECT_EQ(rir_get_version(), 0x1F000003u);
    EXPECT_STREQ(rir_get_version_string(), "31.0.3");

    rir_set_locale("fr-FR");
    EXPECT_STREQ(rir_get_locale(), "fr-FR");
    EXPECT_STREQ(rir_get_module_locale(), "fr-FR");
}

// The audio thread calls receivers, sources and filters of modules; after the shut-down frees the
// modules none of that may run any more, until the next audio reset.
TEST_F(CoreTest, NoAudioCallbackRunsAfterShutDownUntilTheNextReset)
{
    ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
    rir_audio_info info{48000, SPEAKERS_STEREO};
    ASSERT_TRUE(rir_reset_audio(&info));
    // Static, because the callback below has no captures and could not reach a local variable
    // otherwise; atomic, because the audio thread writes it while the test thread reads it.
    static std::atomic<int> calls{0};
    calls = 0;
    const auto count = [](void *, size_t, struct audio_data *) { ++calls; };
    ASSERT_TRUE(audio_output_connect(rir_get_audio(), 0, count, nullptr));
    const auto waitForCalls = [] {
        // Polls for at most 200 times 10 ms, about two seconds, and stops at the first call.
        for (int i = 0; i < 200 && calls == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return calls > 0;
    };
    ASSERT_TRUE(waitForCalls()) << "the audio thread ticks";

    rir_shutdown();
    // The count is taken only after rir_shutdown has returned, so a call that finished during the
    // shut-down is not held against it.
    const int atShutDown = calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(calls, atShutDown) << "a receiver was called after the shut-down";

    audio_output_disconnect(rir_get_audio(), 0, count, nullptr);
    ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
    ASSERT_TRUE(rir_reset_audio(&info));
    // Zeroed after the reset and before connecting again, so that calls from the first half cannot
    // satisfy the second wait.
    calls = 0;
    ASSERT_TRUE(audio_output_connect(rir_get_audio(), 0, count, nullptr));
    EXPECT_TRUE(waitForCalls()) << "a reset after the next start-up ticks again";
    audio_output_disconnect(rir_get_audio(), 0, count, nullptr);
}

TEST_F(CoreTest, PrivateDataIsOneSharedObject)
{
    ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
    rir_data_t *first = rir_get_private_data();
    ASSERT_NE(first, nullptr);
    rir_data_set_bool(first, "AbsoluteCoordinates", true);
    // The test gives back its own reference here. The flag set through it must still be there when
    // the object is fetched again below.
    rir_data_release(first);

    rir_data_t *update = rir_data_create();
    rir_data_set_bool(update, "BrowserHWAccel", false);
    rir_apply_private_data(update);
    rir_data_release(update);
    // A null update must leave the earlier values as they are, which the reads below confirm.
    rir_apply_private_data(nullptr);

    rir_data_t *second = rir_get_private_data();
    EXPECT_TRUE(rir_data_get_bool(second, "AbsoluteCoordinates"));
    EXPECT_TRUE(rir_data_has_user_value(second, "BrowserHWAccel"));
    EXPECT_FALSE(rir_data_get_bool(second, "BrowserHWAccel"));
    rir_data_release(second);
}

std::vector<std::string> task_log;
void record_task(void *param)
{
    task_log.emplace_back(static_cast<const char *>(param));
}
void routing_handler(rir_task_t task, void *param, bool wait)
{
    // Logs before it runs the task, and runs it directly on the calling thread, so the route entry
    // comes ahead of the task's own entry.
    task_log.emplace_back(wait ? "routed waiting" : "routed");
    task(param);
}

TEST_F(CoreTest, UiTasksGoThroughTheInstalledHandler)
{
    task_log.clear();
    char direct[] = "direct";
    rir_queue_ui_task(record_task, direct, false);
    rir_set_ui_task_handler(routing_handler);
    char routed[] = "task";
    rir_queue_ui_task(record_task, routed, true);
    // A null task must not reach the handler: the expected log has no second "routed" entry.
    rir_queue_ui_task(nullptr, routed, false);
    const std::vector<std::string> expected = {"direct", "routed waiting", "task"};
    EXPECT_EQ(task_log, expected);
}

TEST_F(CoreTest, SwitchesAndStackText)
{
    vex_set_rir_exiting(true);
    EXPECT_TRUE(vex_get_rir_exiting());
    vex_set_rir_exiting(false);
    EXPECT_FALSE(vex_get_rir_exiting());
    vex_set_all_mute(true);
    EXPECT_TRUE(vex_get_all_mute());
    // TearDown does not reset these switches, so the test puts them back itself.
    vex_set_all_mute(false);

    char stack[2048];
    EXPECT_GT(vex_get_func_stacks(stack, sizeof(stack), 10), 0);
    EXPECT_GT(std::string(stack).size(), 0u);
    // Filled beforehand, so that the check for an empty string proves the call wrote a terminator
    // even though it returned 0.
    char tiny[4] = "abc";
    EXPECT_EQ(vex_get_func_stacks(tiny, sizeof(tiny), 10), 0) << "a frame that does not fit is left out";
    EXPECT_EQ(tiny[0], '\0');
    EXPECT_EQ(vex_get_func_stacks(stack, sizeof(stack), 0), 0);
}

TEST_F(CoreTest, FontFilesMustBeReadable)
{
    const std::string font = std::string(std::getenv("HOME")) + "/font.ttf";
    FILE *file = std::fopen(font.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // The content is no font at all, yet adding it succeeds: the result tells whether the file can
    // be read, not whether it can be used as a font.
    std::fputs("not really a font", file);
    std::fclose(file);
    EXPECT_TRUE(vex_freetype_add_font(font.c_str()));
    EXPECT_TRUE(vex_freetype_add_font(font.c_str())) << "adding twice is harmless";
    EXPECT_FALSE(vex_freetype_add_font((font + ".missing").c_str()));
    EXPECT_FALSE(vex_freetype_add_font(""));
    EXPECT_FALSE(vex_freetype_add_font(nullptr));
}

} // namespace
