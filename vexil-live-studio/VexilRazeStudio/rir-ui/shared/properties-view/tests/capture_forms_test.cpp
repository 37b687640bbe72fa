// The forms of the capture types edited as a user would, against what this
// machine offers: a private sound server with a null sink and a null source,
// the X display's screen and three windows of the test's own. Each edit goes
// through the list's widget, reaches the source's settings and gives one
// update once editing ends; a stored device the machine no longer offers is
// replaced when the form opens; cancelling gives the source its old settings.
#include "properties-view.hpp"
#include "view-test-support.h"

#include <rir/rir-core.h>
#include <rir/rir-module.h>
#include <rir/rir-source-info.h>
#include <rir/rir-video.h>

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>
#include <vex-bundle-module.h>
#include <vex-sound-server.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vex-test-x11.h"

using namespace viewtest;

namespace {

constexpr const char *kMic = "vex_test_mic";
constexpr const char *kSpeakers = "vex_test_speakers";

class CaptureEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(std::getenv("DISPLAY")) << "the capture forms need an X display";
        ASSERT_TRUE(sound.start({QString("module-null-sink sink_name=%1").arg(kSpeakers),
                                 QString("module-null-source source_name=%1").arg(kMic)}))
            << sound.output().toStdString();
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        rir_video_info ovi{};
        ovi.fps_num = 30;
        ovi.fps_den = 1;
        ovi.base_width = ovi.output_width = 320;
        ovi.base_height = ovi.output_height = 180;
        ASSERT_EQ(rir_reset_video(&ovi), RIR_VIDEO_SUCCESS);
        ASSERT_TRUE(vex::test::openBundleModule("rir-capture"));
        // Windows for the window capture to offer, mapped in this order.
        for (const char *title : {"Capture target A", "Capture target B", "Capture target C"}) {
            auto *window = new QWidget;
            window->setWindowTitle(title);
            window->resize(200, 120);
            window->move(40 + 220 * int(targets.size()), 40);
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << title;
            targets.push_back(window);
        }
    }
    void TearDown() override
    {
        qDeleteAll(targets);
        targets.clear();
        rir_shutdown();
        sound.stop();
    }
    static std::vector<QWidget *> targets;
    vex::test::SoundServer sound;
};
std::vector<QWidget *> CaptureEnvironment::targets;
const auto *g_env = ::testing::AddGlobalTestEnvironment(new CaptureEnvironment);

std::string json(rir_data_t *data)
{
    const char *text = rir_data_get_json(data);
    return text ? text : "";
}

std::string windowId(int target)
{
    return std::to_string(CaptureEnvironment::targets.at(size_t(target))->winId());
}

// A list entry's stored value as text, whatever the list's format.
std::string entryValue(QComboBox *box, int index)
{
    return box->itemData(index).toString().toStdString();
}

int entryIndex(QComboBox *box, const std::string &value)
{
    for (int i = 0; i < box->count(); ++i)
        if (entryValue(box, i) == value)
            return i;
    return -1;
}

// The list's stored value as text.
std::string storedValue(rir_data_t *settings, const char *key, bool intFormat)
{
    return intFormat ? std::to_string(rir_data_get_int(settings, key))
                     : std::string(rir_data_get_string(settings, key));
}

// The same, or "(default)" when the settings leave it at the type's default.
std::string userValue(rir_data_t *settings, const char *key, bool intFormat)
{
    return rir_data_has_user_value(settings, key) ? storedValue(settings, key, intFormat) : "(default)";
}

bool entryEnabled(QComboBox *box, int index)
{
    return box->model()->flags(box->model()->index(index, 0)) & Qt::ItemIsEnabled;
}

struct Update
{
    // As the old settings hold it ("(default)" when they leave it out).
    std::string oldValue;
    std::string newValue;
};

struct Edit
{
    // Keys pressed on the focused list, one after the other (a burst).
    std::vector<Qt::Key> keys;
    // The stored value once the burst is over (from the list and the entry shown before
    // the burst); empty when the keys change nothing.
    std::function<std::string(QComboBox *, int)> expected;
};

struct CaptureCase
{
    const char *id;
    const char *key;
    bool intFormat;
    // The settings the source starts from.
    std::function<std::string()> start;
    // What the form must offer, checked before editing.
    std::function<void(QComboBox *)> offers;
    // The value the form stores at once because the machine does not offer the stored
    // one; empty when the stored value is offered.
    std::function<std::string()> settledAtOpen;
    std::vector<Edit> edits;
};

std::string object(const char *key, const std::string &value, bool intFormat)
{
    return intFormat ? "{\"" + std::string(key) + "\": " + value + "}"
                     : "{\"" + std::string(key) + "\": \"" + value + "\"}";
}

const auto nothing = [] { return std::string(); };
const auto nothingChosen = [](QComboBox *, int) { return std::string(); };
// The entry a number of steps away from the one shown before the burst.
const auto stepsAway = [](int steps) {
    return [steps](QComboBox *box, int shown) { return entryValue(box, shown + steps); };
};
const auto value = [](const std::string &v) { return [v](QComboBox *, int) { return v; }; };

std::vector<CaptureCase> captureCases()
{
    const auto offersDefaultAnd = [](const char *device) {
        return [device](QComboBox *box) {
            ASSERT_EQ(box->count(), 2) << "the default entry and the one device of the test server";
            EXPECT_EQ(entryValue(box, 0), "default");
            EXPECT_EQ(box->itemText(0), "Default");
            EXPECT_EQ(entryValue(box, 1), device);
        };
    };
    return {
        {"pulse_input_capture",
         "device_id",
         false,
         [] { return std::string("{}"); },
         offersDefaultAnd(kMic),
         nothing,
         {{{Qt::Key_Down}, value(kMic)}, {{Qt::Key_Up}, value("default")}}},
        {"pulse_output_capture",
         "device_id",
         false,
         [] { return object("device_id", "default", false); },
         offersDefaultAnd("vex_test_speakers.monitor"),
         nothing,
         {{{Qt::Key_Down}, value(std::string(kSpeakers) + ".monitor")},
          // The last entry: a further step down changes nothing.
          {{Qt::Key_Down}, nothingChosen}}},
        {"pulse_input_capture",
         "device_id",
         false,
         // A device that was unplugged: the form shows and stores the first entry.
         [] { return object("device_id", "gone_device", false); },
         offersDefaultAnd(kMic),
         [] { return std::string("default"); },
         {{{Qt::Key_Down}, value(kMic)}}},
        {"xshm_input",
         "display",
         true,
         // A screen that is gone: the one screen of the display is stored.
         [] { return object("display", "4", true); },
         [](QComboBox *box) {
             ASSERT_EQ(box->count(), 1) << "Xvfb has one screen";
             const QSize size = QGuiApplication::primaryScreen()->size();
             EXPECT_EQ(box->itemText(0), QString("Screen 0 (%1x%2)").arg(size.width()).arg(size.height()));
             EXPECT_EQ(entryValue(box, 0), "0");
         },
         [] { return std::string("0"); },
         // A list of one entry: neither step changes anything.
         {{{Qt::Key_Down}, nothingChosen}, {{Qt::Key_Up}, nothingChosen}}},
        {"window_capture",
         "window",
         false,
         [] { return object("window", windowId(0), false); },
         [](QComboBox *box) {
             for (int target = 0; target < 3; ++target) {
                 const int index = entryIndex(box, windowId(target));
                 ASSERT_GE(index, 0) << "target " << target << " is not offered";
                 // Named "[program] title".
                 const QString text = box->itemText(index);
                 EXPECT_TRUE(
                     text.startsWith(QLatin1Char('[')) &&
                     text.endsWith(QStringLiteral("] ") + CaptureEnvironment::targets[size_t(target)]->windowTitle()))
                     << text.toStdString();
             }
             // Listed in stacking order (other programs on the display may come in between).
             EXPECT_LT(entryIndex(box, windowId(0)), entryIndex(box, windowId(1)));
             EXPECT_LT(entryIndex(box, windowId(1)), entryIndex(box, windowId(2)));
         },
         nothing,
         // Two steps in one burst: one update, from A straight to the second window after it.
         {{{Qt::Key_Down, Qt::Key_Down}, stepsAway(2)}, {{Qt::Key_Up}, stepsAway(-1)}}},
        {"window_capture",
         "window",
         false,
         // Nothing chosen yet: the first window is stored.
         [] { return std::string("{}"); },
         [](QComboBox *box) { ASSERT_GE(box->count(), 3); },
         [] { return std::string("first"); },
         {}},
    };
}

class CaptureForms : public ::testing::TestWithParam<size_t>
{
};

TEST_P(CaptureForms, EachListIsEditedThroughItsWidgetAndCancelRestores)
{
    const CaptureCase c = captureCases().at(GetParam());
    SCOPED_TRACE(c.id);
    RIRDataAutoRelease initial = rir_data_create_from_json(c.start().c_str());
    RIRSourceAutoRelease source = rir_source_create(c.id, c.id, initial, nullptr);
    ASSERT_TRUE(source.Get());

    vex_source_properties_edit_start(source);
    RIRDataAutoRelease settings = rir_source_get_settings(source);
    const std::string before = json(settings);
    const char *key = c.key;
    const bool intFormat = c.intFormat;
    const std::string stored = storedValue(settings, key, intFormat);
    std::vector<Update> updates;
    auto view = std::make_unique<RIRPropertiesView>(
        RIRData(settings.Get()), source.Get(),
        [](void *obj) { return rir_source_properties(static_cast<rir_source_t *>(obj)); },
        [&updates, key, intFormat](void *obj, rir_data_t *oldSettings, rir_data_t *newSettings) {
            updates.push_back({userValue(oldSettings, key, intFormat), storedValue(newSettings, key, intFormat)});
            rir_source_update(static_cast<rir_source_t *>(obj), newSettings);
        });
    view->resize(520, 300);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ASSERT_TRUE(waitForForm(view.get()));

    ASSERT_EQ(view->bindings().size(), 1u) << "the form has one row: the device list";
    WidgetInfo *row = view->findBinding(key);
    ASSERT_NE(row, nullptr);
    auto *box = qobject_cast<QComboBox *>(row->boundWidget());
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isEnabled());
    c.offers(box);
    if (::testing::Test::HasFatalFailure())
        return;

    // The stored value the machine no longer offers is replaced by the first entry at once.
    size_t expectedUpdates = 0;
    const std::string current = storedValue(settings, key, intFormat);
    std::string settled = c.settledAtOpen();
    if (settled == "first")
        settled = entryValue(box, 0);
    if (!settled.empty()) {
        EXPECT_EQ(box->currentIndex(), 0);
        EXPECT_EQ(current, settled) << "the first entry was not stored";
        ++expectedUpdates;
        ASSERT_TRUE(QTest::qWaitFor([&] { return updates.size() == expectedUpdates; }, 5000));
        EXPECT_EQ(updates.back().newValue, settled);
    } else {
        EXPECT_EQ(entryValue(box, box->currentIndex()), current) << "the stored entry is not shown";
    }

    box->setFocus();
    for (const Edit &edit : c.edits) {
        const std::string was = storedValue(settings, key, intFormat);
        const std::string wasUser = userValue(settings, key, intFormat);
        const int shown = box->currentIndex();
        for (Qt::Key k : edit.keys)
            QTest::keyClick(box, k);
        const std::string expected = edit.expected(box, shown);
        if (expected.empty()) {
            EXPECT_EQ(storedValue(settings, key, intFormat), was) << "a step that offers nothing changed the value";
            continue;
        }
        EXPECT_EQ(storedValue(settings, key, intFormat), expected);
        EXPECT_EQ(entryValue(box, box->currentIndex()), expected) << "the list does not show the choice";
        ++expectedUpdates;
        ASSERT_TRUE(QTest::qWaitFor([&] { return updates.size() >= expectedUpdates; }, 5000))
            << "no update after the edit";
        ASSERT_EQ(updates.size(), expectedUpdates) << "a burst gave more than one update";
        EXPECT_EQ(updates.back().oldValue, wasUser) << "the update does not carry the settings from before the burst";
        EXPECT_EQ(updates.back().newValue, expected);
        RIRDataAutoRelease applied = rir_source_get_settings(source);
        EXPECT_EQ(storedValue(applied, key, intFormat), expected) << "the source did not follow";
    }

    screenshot(view.get(), QString("properties-edited-%1-%2").arg(c.id).arg(GetParam()));

    // Closing the form hands over any update still pending: there is none left.
    view.reset();
    EXPECT_EQ(updates.size(), expectedUpdates);

    // Cancel: the settings from before the session go back into the source.
    RIRDataAutoRelease old = rir_data_create_from_json(before.c_str());
    rir_source_reset_settings(source, old);
    vex_source_properties_edit_end(source, false);
    RIRDataAutoRelease restored = rir_source_get_settings(source);
    EXPECT_EQ(json(restored), before);
    EXPECT_EQ(storedValue(restored, key, intFormat), stored) << "the stored device did not come back";
}

INSTANTIATE_TEST_SUITE_P(Capture, CaptureForms, ::testing::Range<size_t>(0, captureCases().size()),
                         [](const ::testing::TestParamInfo<size_t> &info) {
                             const CaptureCase c = captureCases().at(info.param);
                             return std::string(c.id) + "_" + std::to_string(info.param);
                         });

// No camera is attached to this machine (and no loopback camera can be made here): the
// camera's one row, its device list, offers a disabled "not available" entry and nothing
// a user can choose; a stored camera is replaced by that entry when the form opens, and
// cancelling brings the stored camera back.
TEST(CameraForm, WithoutADeviceTheListOffersNothingAndCancelKeepsTheStoredCamera)
{
    if (!QDir("/dev").entryList({"video*"}, QDir::System).isEmpty())
        GTEST_SKIP() << "this machine has a camera; the case is about one without";
    RIRDataAutoRelease initial = rir_data_create_from_json(R"({"device": "/dev/video7"})");
    RIRSourceAutoRelease source = rir_source_create("av_capture_input_v2", "camera", initial, nullptr);
    ASSERT_TRUE(source.Get());
    vex_source_properties_edit_start(source);
    RIRDataAutoRelease settings = rir_source_get_settings(source);
    const std::string before = json(settings);
    std::vector<std::string> updates;
    auto view = std::make_unique<RIRPropertiesView>(
        RIRData(settings.Get()), source.Get(),
        [](void *obj) { return rir_source_properties(static_cast<rir_source_t *>(obj)); },
        [&updates](void *obj, rir_data_t *, rir_data_t *newSettings) {
            updates.push_back(rir_data_get_string(newSettings, "device"));
            rir_source_update(static_cast<rir_source_t *>(obj), newSettings);
        });
    view->resize(520, 300);
    view->show();
    ASSERT_TRUE(waitForForm(view.get()));
    ASSERT_EQ(view->bindings().size(), 1u);
    auto *box = qobject_cast<QComboBox *>(view->findBinding("device")->boundWidget());
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 1);
    EXPECT_FALSE(entryEnabled(box, 0)) << "the placeholder can be chosen";
    EXPECT_EQ(entryValue(box, 0), "");
    EXPECT_STREQ(rir_data_get_string(settings, "device"), "") << "the missing camera was kept in the form";
    ASSERT_TRUE(QTest::qWaitFor([&] { return updates.size() == 1; }, 5000));
    screenshot(view.get(), "properties-edited-av_capture_input_v2");

    box->setFocus();
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_End, Qt::Key_Home})
        QTest::keyClick(box, k);
    EXPECT_STREQ(rir_data_get_string(settings, "device"), "");
    view.reset();
    EXPECT_EQ(updates.size(), 1u) << "keys on a list with nothing to choose gave updates";

    RIRDataAutoRelease old = rir_data_create_from_json(before.c_str());
    rir_source_reset_settings(source, old);
    vex_source_properties_edit_end(source, false);
    RIRDataAutoRelease restored = rir_source_get_settings(source);
    EXPECT_STREQ(rir_data_get_string(restored, "device"), "/dev/video7");
    EXPECT_EQ(json(restored), before);
}

} // namespace
