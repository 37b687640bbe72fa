// The camera-effects application is started with the arguments of the source
// and the device: the lens buttons of both lens sources and a device chosen in
// a capture source's list; without the application only its hint shows.
#include "properties-view.hpp"
#include "widget-info.hpp"

#include <vex-frontend-api.h>

#include <rir/rir-source-info.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <RIRApp.h>
#include <VEXAlertView.h>
#include <VEXCheckBox.h>
#include <VEXDialogButtonBox.h>

#include <rir/config-file.h>

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <type_traits>

namespace {

// Supplies the result of a stubbed slot from its return type: false for a bool, null for a
// pointer, nothing for void.
template <typename R> R neutral()
{
    if constexpr (std::is_void_v<R>)
        return;
    else
        return R{};
}

// The main window's table: neutral answers everywhere.
struct NeutralTable : vex_frontend_callbacks
{
#define LENS_TEST_RIR_SLOT(kind, result, name, parameters, arguments)                                                  \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutral<result>();                                                                                      \
    }
    // Overrides the listed slots in one go, so the table below has to write out just the three
    // calls that the tests watch.
    RIR_FRONTEND_CALLBACK_LIST(LENS_TEST_RIR_SLOT)
#undef LENS_TEST_RIR_SLOT
#define LENS_TEST_VEX_SLOT(kind, result, name, forwarder, parameters, arguments)                                       \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutral<result>();                                                                                      \
    }
    VEX_FRONTEND_CALLBACK_LIST(LENS_TEST_VEX_SLOT)
#undef LENS_TEST_VEX_SLOT
};

// Records the application's starts and hints; installed or not as the test says.
struct LensTable final : NeutralTable
{
    // The path and the answer agree: without the application the path is emptied as well, so a
    // caller can't pick up a leftover value.
    bool vex_is_install_kam_vio(QString &path) override
    {
        path = installed ? QStringLiteral("/opt/lens/VexilLens") : QString();
        return installed;
    }
    // Starts nothing. The two lists grow together, so the same index in both belongs to one start.
    void vex_open_kam_vio(const QList<QString> &args, QWidget *, bool mobile) override
    {
        starts.append(args);
        mobileFlags.append(mobile);
    }
    bool vex_show_kam_vio_uninstall(QWidget *, const QString &, const QString &text, const QString &,
                                    const QString &) override
    {
        hints.append(text);
        // Runs before the return, so what it does happens while the caller is still in the middle
        // of asking for the hint.
        if (onHint)
            onHint();
        return false;
    }

    bool installed = true;
    QList<QStringList> starts;
    QList<bool> mobileFlags;
    QStringList hints;
    std::function<void()> onHint; // runs while the hint is open, as its modal loop would
};

// Whether the fixture sources offer a device list in their forms.
bool offerDevices = false;

void registerLens(const char *id)
{
    rir_source_info info{};
    info.id = id;
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.get_name = [](void *) { return "Lens fixture"; };
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
    info.destroy = [](void *data) { delete static_cast<int *>(data); };
    // Reads offerDevices at each call, so a test can switch the device list on before it builds
    // its view. Otherwise the form is empty.
    info.get_properties = [](void *) {
        rir_properties_t *props = rir_properties_create();
        if (!offerDevices)
            return props;
        rir_property_t *list =
            rir_properties_add_list(props, "device", "Device", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
        // The first text is what the list shows, the second the value that is stored; the last
        // test compares the stored one.
        rir_property_list_add_string(list, "VEXIL Lens 1", "lens-1");
        rir_property_list_add_string(list, "VEXIL Lens 2", "lens-2");
        return props;
    };
    info.update = [](void *, rir_data_t *) {};
    rir_register_source(&info);
}

class LensLaunch : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        // The view recognises lens sources by these ids, and the second one also makes it a mobile
        // source.
        registerLens("vexil_lens");
        registerLens("vexil_lens_mobile");
    }
    static void TearDownTestSuite() { rir_shutdown(); }
    void SetUp() override { vex_frontend_set_callbacks_internal(&table); }
    void TearDown() override { vex_frontend_set_callbacks_internal(nullptr); }

    // A view over a lens source whose stored device is the given one.
    std::unique_ptr<RIRPropertiesView> viewOf(const char *id, const char *device)
    {
        RIRDataAutoRelease settings(rir_data_create());
        // The view takes the lens output from this setting.
        rir_data_set_string(settings, "device_name", device);
        // The fixture keeps the source because the view gets a raw pointer to it. A caller has to
        // drop its view before the next call replaces the source; the loops do so by making the
        // view local to the pass.
        source = RIRSourceAutoRelease(rir_source_create(id, "Lens", settings, nullptr));
        EXPECT_TRUE(source.Get());
        RIRDataAutoRelease stored(rir_source_get_settings(source));
        // The update callback counts its calls, which lets the last test check that one choice
        // leads to one update.
        return std::make_unique<RIRPropertiesView>(
            RIRData(stored.Get()), source.Get(),
            [](void *data) { return rir_source_properties(static_cast<rir_source_t *>(data)); },
            [this](void *, rir_data_t *, rir_data_t *) { ++updates; });
    }

    LensTable table;
    RIRSourceAutoRelease source;
    int updates = 0;
};

TEST_F(LensLaunch, TheLensButtonStartsTheApplicationOnTheSourcesOutput)
{
    struct Case
    {
        const char *id;
        const char *device;
        QStringList arguments;
        bool mobile;
    };
    // The output is the number in the device name less one: "VEXIL Lens 3" gives --output_cam=2.
    // The name may stand inside a longer text, as in "Front camera (VEXIL Lens 2)", but its case
    // must match. The mobile tab is added only when an output was found.
    const Case cases[] = {
        {"vexil_lens_mobile", "VEXIL Lens 3", {"--display_control=top", "--output_cam=2", "--active_tab=mobile"}, true},
        {"vexil_lens", "VEXIL Lens 1", {"--display_control=top", "--output_cam=0"}, false},
        {"vexil_lens", "Front camera (VEXIL Lens 2)", {"--display_control=top", "--output_cam=1"}, false},
        // A device that is none of the outputs: no output and no mobile tab.
        {"vexil_lens_mobile", "Integrated Camera", {"--display_control=top"}, true},
        {"vexil_lens", "vexil lens 1", {"--display_control=top"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " / " + c.device);
        // The table outlives the single case, so both lists are emptied to keep index 0 for this
        // start.
        table.starts.clear();
        table.mobileFlags.clear();
        auto view = viewOf(c.id, c.device);
        EXPECT_TRUE(view->isVexilLensOrMobileSource());
        // Called directly, so the form needn't be shown or its button found.
        view->OnOpenVexilLensClicked();
        ASSERT_EQ(table.starts.size(), 1);
        EXPECT_EQ(table.starts.front(), c.arguments);
        // The flag follows the kind of source, not the device: it is true for the mobile source
        // even when no output matched.
        EXPECT_EQ(table.mobileFlags.front(), c.mobile);
        EXPECT_TRUE(table.hints.isEmpty());
    }
}

TEST_F(LensLaunch, WithoutTheApplicationOnlyItsHintShows)
{
    table.installed = false;
    for (const char *id : {"vexil_lens", "vexil_lens_mobile"}) {
        auto view = viewOf(id, "VEXIL Lens 1");
        view->OnOpenVexilLensClicked();
    }
    EXPECT_TRUE(table.starts.isEmpty());
    // One hint for each source, in the order of the loop, so index 0 belongs to the lens source
    // and index 1 to the mobile one.
    ASSERT_EQ(table.hints.size(), 2);
    EXPECT_NE(table.hints[0], table.hints[1]) << "the mobile source has its own hint";
}

TEST_F(LensLaunch, ChoosingAnOutputInACaptureListStartsTheApplicationAndARealCameraDoesNot)
{
    auto view = viewOf("vexil_lens", "");
    // The last two pointers are null, so what happens below comes from the arguments of
    // DeviceChanged() and the view.
    WidgetInfo info(view.get(), nullptr, nullptr);
    struct Case
    {
        int index;
        const char *device;
        QStringList arguments;
    };
    // With index -1 the output comes from the name: "VEXIL Lens 3" gives 2. A name that isn't
    // recognised falls back on the index, so "Renamed output" at 1 gives 1. With neither, nothing
    // starts. A choice in the list passes keep where the lens button passes top.
    const Case cases[] = {
        {-1, "VEXIL Lens 1", {"--display_control=keep", "--output_cam=0"}},
        {-1, "VEXIL Lens 3", {"--display_control=keep", "--output_cam=2"}},
        {1, "Renamed output", {"--display_control=keep", "--output_cam=1"}},
        {-1, "Integrated Camera", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.device);
        table.starts.clear();
        // The two flags tell a capture source from a lens source; here it is a capture source.
        info.DeviceChanged(c.index, c.device, true, false);
        // An empty argument list in the table means that no start is expected.
        if (c.arguments.isEmpty()) {
            EXPECT_TRUE(table.starts.isEmpty());
            continue;
        }
        ASSERT_EQ(table.starts.size(), 1);
        EXPECT_EQ(table.starts.front(), c.arguments);
    }
    // Without the application a capture source shows no hint; a lens source does.
    table.installed = false;
    info.DeviceChanged(-1, "VEXIL Lens 1", true, false);
    EXPECT_TRUE(table.hints.isEmpty());
    info.DeviceChanged(-1, "VEXIL Lens 1", false, true);
    EXPECT_EQ(table.hints.size(), 1);
    // The last case above left this list empty, so the check covers both calls made without the
    // application.
    EXPECT_TRUE(table.starts.isEmpty());
}

// When a start failed, the view asks before starting again; "don't show again" is kept in the
// global configuration and ends the asking.
TEST_F(LensLaunch, NoticeAsksBeforeStartingAndRemembersDontShowAgain)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Held in a variable because constData() points into it, and the path is needed again when the
    // file is reread.
    const QByteArray file = folder.filePath("global.ini").toUtf8();
    config_t *config = nullptr;
    ASSERT_EQ(config_open(&config, file.constData(), CONFIG_OPEN_ALWAYS), CONFIG_SUCCESS);
    // The notice looks up and stores its flags through the global configuration, so it has to be
    // in place before the first view asks.
    SetGlobalConfig(config);

    // The cases share one configuration and depend on their order: the third stores the flag that
    // silences the fourth.
    struct Case
    {
        const char *name;
        const char *id;
        bool tick;
        QDialogButtonBox::StandardButton answer;
        QStringList started;
        const char *key;
    };
    // For "VEXIL Lens 3" the mobile source passes 2 both as the camera to select and as the
    // output. A ticked box is remembered even if the answer is No. In the last case no box
    // appears, so its answer goes unused and nothing starts.
    const Case cases[] = {
        {"open on the lens source",
         "vexil_lens",
         false,
         QDialogButtonBox::Open,
         {"--display_control=top", "--output_cam=2"},
         "NotRemindOpenLens"},
        {"open on the mobile source",
         "vexil_lens_mobile",
         false,
         QDialogButtonBox::Open,
         {"--display_control=top", "--active_tab=mobile", "--tip_key=mobile_connect_tip", "--select_mobile_cam=2",
          "--output_cam=2"},
         "NotRemindScanQRcode"},
        {"don't show again and close", "vexil_lens", true, QDialogButtonBox::No, {}, "NotRemindOpenLens"},
        {"not asked any more", "vexil_lens", false, QDialogButtonBox::Open, {}, "NotRemindOpenLens"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        table.starts.clear();
        table.mobileFlags.clear();
        auto view = viewOf(c.id, "VEXIL Lens 3");
        int asked = 0;
        // The notice blocks in its own modal loop, so the answer is prepared beforehand and given
        // by a timer that fires inside that loop.
        QTimer::singleShot(200, view.get(), [&asked, &c] {
            auto *alert = qobject_cast<VEXAlertView *>(QApplication::activeModalWidget());
            // No box is open when asking has been switched off; the count then stays 0.
            if (!alert)
                return;
            ++asked;
            if (c.tick) {
                ASSERT_TRUE(alert->checkBox());
                QTest::mouseClick(alert->checkBox(), Qt::LeftButton);
            }
            QPushButton *button = alert->buttonBox()->button(c.answer);
            ASSERT_TRUE(button);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        view->showOpenLensNotice(std::string(c.id) == "vexil_lens_mobile");
        // Longer than the timer's 200 ms. When the notice returns at once, the timer still fires
        // during this wait, while the counter it refers to exists.
        QTest::qWait(300);

        const bool remembered = std::string(c.name) == "not asked any more";
        EXPECT_EQ(asked, remembered ? 0 : 1);
        if (c.started.isEmpty()) {
            EXPECT_TRUE(table.starts.isEmpty());
        } else {
            ASSERT_EQ(table.starts.size(), 1);
            EXPECT_EQ(table.starts.front(), c.started);
            // The flag is true for the plain lens source as well, unlike a start from its lens
            // button.
            EXPECT_TRUE(table.mobileFlags.front());
        }
        // Expected false, false, true, true over the four cases. The two kinds of source use
        // separate keys.
        EXPECT_EQ(config_get_bool(config, "General", c.key), c.tick || remembered);
    }

    // The flag was saved to the file.
    config_t *reread = nullptr;
    // A second handle reads the file from disk, so a flag that was merely set in memory wouldn't
    // pass.
    ASSERT_EQ(config_open(&reread, file.constData(), CONFIG_OPEN_EXISTING), CONFIG_SUCCESS);
    EXPECT_TRUE(config_get_bool(reread, "General", "NotRemindOpenLens"));
    EXPECT_FALSE(config_get_bool(reread, "General", "NotRemindScanQRcode"));
    config_close(reread);
    // Detached before closing, so the global pointer doesn't refer to a closed configuration.
    SetGlobalConfig(nullptr);
    config_close(config);
}

} // namespace

// Without the application, choosing a lens output shows the install hint, a modal box; the
// source's device list reloads while it is open. The choice is kept, the rebuilt list shows
// it and the source gets its update, as for any edit.
TEST_F(LensLaunch, ADeviceChosenWhileTheHintIsOpenAndTheFormReloadsIsKept)
{
    table.installed = false;
    // Has to be set before the view asks the source for its properties, or the form would have no
    // list.
    offerDevices = true;
    auto view = viewOf("vexil_lens", "");
    view->resize(500, 300);
    view->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->findBinding("device") != nullptr; }, 5000));
    auto *combo = qobject_cast<QComboBox *>(view->findBinding("device")->boundWidget());
    ASSERT_TRUE(combo);
    // The first entry is selected, so one press of Down moves to the second, "lens-2".
    ASSERT_EQ(combo->currentIndex(), 0);
    // Used purely for comparison: a different content widget afterwards proves that the form was
    // rebuilt.
    QWidget *before = view->contentWidget();
    // The reload runs inside the hint, and so inside the handling of the very choice that opened
    // it. The old list is replaced meanwhile, so combo mustn't be used after the key press.
    table.onHint = [&view] { view->ReloadProperties(); };

    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);

    ASSERT_EQ(table.hints.size(), 1);
    EXPECT_NE(view->contentWidget(), before);
    // Looked up again, because the binding now belongs to the rebuilt form.
    auto *shown = qobject_cast<QComboBox *>(view->findBinding("device")->boundWidget());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->currentData().toString(), "lens-2");
    // The choice must be in the settings as well as on screen, since the new list is filled from
    // there.
    EXPECT_STREQ(rir_data_get_string(view->viewSettings(), "device"), "lens-2");
    EXPECT_TRUE(QTest::qWaitFor([&] { return updates == 1; }, 3000));
    // The update arrives with a delay. The further wait shows that the reload doesn't cause a
    // second one.
    QTest::qWait(700);
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(table.starts.isEmpty());
    // This is a global and not a member of the fixture, so it is put back for tests that run
    // later.
    offerDevices = false;
}
