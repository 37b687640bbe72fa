// Capture sources without devices (no sound server, no camera) and, under an X server, the screen.
#include "support/modules-test-support.h"

#include "rir/rir-properties.h"

#include <QDir>
#include <QTest>

#include <cstdlib>
#include <string>

namespace {

// The library is started and the capture module opened once for all tests here; each test makes
// and releases its own sources.
class Capture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_TRUE(rirtest::open_builtin_module("rir-capture"));
    }
    static void TearDownTestSuite() { rir_shutdown(); }
    // Released sources are destroyed on another thread, so each test waits for the queue to empty;
    // otherwise a late close could run into the next test or into rir_shutdown.
    void TearDown() override { rir_wait_for_destroy_queue(); }
};

// The entries of a source type's list property: (name, disabled) pairs.
std::vector<std::pair<std::string, bool>> list_entries(const char *type, const char *key)
{
    std::vector<std::pair<std::string, bool>> out;
    rir_properties_t *props = rir_get_source_properties(type);
    rir_property_t *list = rir_properties_get(props, key);
    // A type without this property gives a null list and so an empty result, which callers must
    // check before they read entry 0.
    for (size_t i = 0; list && i < rir_property_list_item_count(list); ++i)
        out.emplace_back(rir_property_list_item_name(list, i), rir_property_list_item_disabled(list, i));
    rir_properties_destroy(props);
    return out;
}

TEST_F(Capture, WithoutDevicesTheListsSayNotAvailableAndTheSourcesShowNothing)
{
    struct Case
    {
        const char *type;
        const char *key;
        bool device_present;
    };
    const bool sound_server = rir_audio_monitoring_available();
    // Device nodes are not regular files, so entryList finds them only with QDir::System. Any node
    // named video* counts as a camera and turns the camera case off.
    const bool camera = !QDir("/dev").entryList({"video*"}, QDir::System).isEmpty();
    const Case cases[] = {
        {"coreaudio_input_capture", "device_id", sound_server},
        {"coreaudio_output_capture", "device_id", sound_server},
        {"av_capture_input", "device", camera},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // The case holds only for missing hardware; on a machine with a sound server or camera it
        // is passed over without a failure.
        if (c.device_present)
            continue;
        const auto entries = list_entries(c.type, c.key);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].first, "not available");
        EXPECT_TRUE(entries[0].second);
        rir_source_t *s = rir_source_create_private(c.type, c.type, nullptr);
        ASSERT_TRUE(s);
        vex::core::tick_all_sources(0.05f);
        EXPECT_EQ(rir_source_get_width(s), 0u);
        EXPECT_EQ(rir_source_get_height(s), 0u);
        rir_source_release(s);
    }
}

TEST_F(Capture, CameraOpensOnlyVideoDeviceNodes)
{
    // A path outside /dev/video* is never opened, so it never shows a picture.
    for (const char *device : {"/etc/hostname", "/dev/video../../etc/hostname", ""}) {
        // The second path starts with /dev/video but carries on into other directories, so a check
        // of the prefix alone would take it.
        SCOPED_TRACE(device);
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "device", device);
        rir_source_t *s = rir_source_create_private("av_capture_input", "camera", settings);
        rir_data_release(settings);
        vex::core::tick_all_sources(0.05f);
        EXPECT_EQ(rir_source_get_width(s), 0u);
        rir_source_release(s);
    }
}

TEST_F(Capture, ScreenCaptureShowsTheWholeScreenWhereAnXServerRuns)
{
    const auto screens = list_entries("screen_capture", "display");
    ASSERT_FALSE(screens.empty());
    rir_source_t *s = rir_source_create_private("screen_capture", "screen", nullptr);
    ASSERT_TRUE(s);
    if (!std::getenv("DISPLAY")) {
        EXPECT_EQ(screens[0].first, "not available");
        vex::core::tick_all_sources(0.05f);
        EXPECT_EQ(rir_source_get_width(s), 0u);
    } else {
        EXPECT_FALSE(screens[0].second);
        EXPECT_NE(screens[0].first.find("Screen 0"), std::string::npos);
        // The picture may need several ticks, so the condition itself ticks the sources and is
        // tried again for up to 10 seconds.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                vex::core::tick_all_sources(0.05f);
                return rir_source_get_width(s) > 0;
            },
            10000));
        // The entry's label must hold the captured width followed by x, such as 1920x for a screen
        // 1920 wide, which ties the list to what is really shown.
        EXPECT_NE(screens[0].first.find(std::to_string(rir_source_get_width(s)) + "x"), std::string::npos);
    }
    rir_source_release(s);
}

} // namespace

namespace {

// Each capture closes its connection on the destroy thread while the next one opens its own and asks
// for the shared-memory extension: many of them coming and going must leave the heap sound.
TEST_F(Capture, ScreenCapturesComingAndGoingWhileOthersCloseKeepTheHeapSound)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server";
    for (int i = 0; i < 300; ++i) {
        // Two type ids take turns, and the loop never ticks a source: it is released soon after
        // creation, so closes on the destroy thread can overlap the next openings.
        rir_source_t *s = rir_source_create_private(i % 2 ? "xshm_input" : "monitor_capture", "screen", nullptr);
        ASSERT_TRUE(s);
        // On 30 of the 300 rounds the display list is read as well, while earlier captures may
        // still be closing.
        if (i % 10 == 0) {
            EXPECT_FALSE(list_entries("screen_capture", "display").empty());
        }
        rir_source_release(s);
    }
    // All closes must be over before the allocations below, or damage done by a late one could go
    // unseen.
    rir_wait_for_destroy_queue();
    // The heap's own checks run on the allocations that follow.
    std::vector<std::string> after(1000, std::string(100, 'x'));
    EXPECT_EQ(after.back().size(), 100u);
}

} // namespace

namespace {

// The region kind shows its rectangle of the screen, cut to the screen; a rectangle outside it
// or not chosen yet shows nothing.
TEST_F(Capture, RegionCaptureShowsItsRectangleOfTheScreen)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server";
    rir_source_t *screen = rir_source_create_private("screen_capture", "screen", nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            vex::core::tick_all_sources(0.05f);
            return rir_source_get_width(screen) > 0;
        },
        10000));
    const int screenWidth = int(rir_source_get_width(screen));
    const int screenHeight = int(rir_source_get_height(screen));
    rir_source_release(screen);
    // The first case reaches to 74 by 68, so a screen over 100 each way leaves it uncut.
    ASSERT_GT(screenWidth, 100);
    ASSERT_GT(screenHeight, 100);

    struct Case
    {
        int left, top, width, height;
        uint32_t shownWidth, shownHeight;
    };
    // Cutting works on both ends: on a 1920 wide screen, left 1890 with width 100 ends at 1990 and
    // shows 30; left -10 with width 40 runs to 30 and shows 30. Starting at 1925 shows nothing.
    const Case cases[] = {
        {10, 20, 64, 48, 64, 48},
        {0, 0, 1, 1, 1, 1},
        {screenWidth - 30, screenHeight - 20, 100, 100, 30, 20},
        {-10, -10, 40, 30, 30, 20},
        {screenWidth + 5, 0, 50, 50, 0, 0},
        {0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height));
        rir_data_t *settings = rir_data_create();
        rir_data_t *region = rir_data_create();
        rir_data_set_int(region, "left", c.left);
        rir_data_set_int(region, "top", c.top);
        rir_data_set_int(region, "width", c.width);
        rir_data_set_int(region, "height", c.height);
        rir_data_set_obj(settings, "region_select", region);
        rir_data_release(region);
        rir_source_t *s = rir_source_create_private("vexil_region_source", "region", settings);
        rir_data_release(settings);
        ASSERT_TRUE(s);
        if (c.shownWidth) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    vex::core::tick_all_sources(0.05f);
                    return rir_source_get_width(s) == c.shownWidth && rir_source_get_height(s) == c.shownHeight;
                },
                10000))
                << rir_source_get_width(s) << "x" << rir_source_get_height(s);
        } else {
            // That nothing appears cannot be waited for, so a few ticks pass and the width must
            // still be 0.
            for (int i = 0; i < 5; ++i)
                vex::core::tick_all_sources(0.05f);
            EXPECT_EQ(rir_source_get_width(s), 0u);
        }
        rir_source_release(s);
    }
    // Without a region yet the source shows nothing.
    rir_source_t *unset = rir_source_create_private("vexil_region_source", "region", nullptr);
    for (int i = 0; i < 5; ++i)
        vex::core::tick_all_sources(0.05f);
    EXPECT_EQ(rir_source_get_width(unset), 0u);
    rir_source_release(unset);
}

// A region chosen while the X server cannot be reached is still the one
// captured once a later tick reaches the server.
TEST_F(Capture, ARegionChosenWithoutTheServerIsCapturedOnceItIsReached)
{
    // A copy of the value, kept so that DISPLAY can be put back after it is unset.
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        GTEST_SKIP() << "needs an X server";
    rir_data_t *settings = rir_data_create();
    rir_data_t *region = rir_data_create();
    // This region ends at 44 by 36, so any screen at least that large shows it uncut as 40 by 30.
    rir_data_set_int(region, "left", 4);
    rir_data_set_int(region, "top", 6);
    rir_data_set_int(region, "width", 40);
    rir_data_set_int(region, "height", 30);
    rir_data_set_obj(settings, "region_select", region);
    rir_data_release(region);
    qunsetenv("DISPLAY");
    rir_source_t *s = rir_source_create_private("vexil_region_source", "region", settings);
    // Restored before the next assertion that could leave the test, so later tests still see the X
    // server.
    qputenv("DISPLAY", display);
    rir_data_release(settings);
    ASSERT_TRUE(s);
    // The settings are not sent again, so the size has to come from the region given at creation,
    // and the source has to try the server again on a later tick.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            vex::core::tick_all_sources(0.05f);
            return rir_source_get_width(s) == 40 && rir_source_get_height(s) == 30;
        },
        10000))
        << rir_source_get_width(s) << "x" << rir_source_get_height(s);
    rir_source_release(s);
}

} // namespace
