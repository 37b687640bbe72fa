// Restore Defaults on a main window: every built page shows the defaults,
// every hotkey loses its keys even when the Hotkeys page was never opened,
// the replay buffer saves with Alt+R, the extra audio devices are off and
// the encoder files are gone; while an output runs only the refusal
// appears, naming that output.
#include "settings-window-fixture.h"

#include <VEXChannelDataAPI.h>
#include <VEXCheckBox.h>
#include <VEXComboBox.h>
#include <hotkey-edit.hpp>
#include <vex-media-servers.h>

#include <rir/rir-audio.h>
#include <rir/rir-hotkey.h>
#include <rir/rir-data.h>
#include <rir/rir-service.h>
#include <rir/rir-source.h>

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

using vex::test::SettingsWindowFixture;
using vex::test::userPath;

// Registration takes a callback, but the tests here look at bindings and press no key, so this one
// does nothing.
void ignorePress(void *, rir_hotkey_id, rir_hotkey_t *, bool) {}

// Walks the whole binding table and counts the entries that belong to this id. A hotkey with one
// combination gives 1, and one without keys gives 0.
int bindingsOf(rir_hotkey_id id)
{
    struct Count
    {
        rir_hotkey_id id;
        int count;
    } count{id, 0};
    // The callback is a lambda without captures, so that it converts to a plain function pointer;
    // the id to match and the running count travel through the data pointer instead.
    rir_enum_hotkey_bindings(
        [](void *data, size_t, rir_hotkey_binding_t *binding) {
            auto *c = static_cast<Count *>(data);
            c->count += rir_hotkey_binding_get_hotkey_id(binding) == c->id ? 1 : 0;
            // True keeps the enumeration going. Stopping at the first binding could miss those of
            // this id further on.
            return true;
        },
        &count);
    return count.count;
}

class RestoreDefaults : public SettingsWindowFixture
{
protected:
    // Values that differ from the defaults the first test expects after the reset: a delay of 60
    // against 20, I444 against NV12, and "mine" against the date pattern. A page that still shows
    // one of them was not reset.
    QByteArray profileExtra() const override
    {
        return "[Output]\nMode=Simple\nDelaySec=60\nFilenameFormatting=mine\n[Video]\nColorFormat=I444\n"
               "[SimpleOutput]\nFilePath=" +
               recordings.path().toUtf8() + "\nRecFormat2=mkv\nRecQuality=Stream\nVBitrate=600\nRecEncoder=x264\n";
    }

    void TearDown() override
    {
        // Covers a test that an ASSERT ended midway. The id is invalid when storeEdits was not
        // reached or when the test has already unregistered the hotkey itself.
        if (hotkey != RIR_INVALID_HOTKEY_ID)
            rir_hotkey_unregister(hotkey);
        hotkey = RIR_INVALID_HOTKEY_ID;
        SettingsWindowFixture::TearDown();
    }

    // A front-end hotkey bound to Ctrl+1 and a stored General and Advanced edit.
    void storeEdits()
    {
        hotkey = rir_hotkey_register_frontend("Test.Mark", "Mark the moment", ignorePress, nullptr);
        rir_key_combination_t key{INTERACT_COMMAND_KEY, RIR_KEY_1};
        // The binding is put in two places, live in the hotkey table here and as JSON in the
        // profile below, because the reset has to clear both.
        rir_hotkey_load_bindings(hotkey, &key, 1);
        config_set_string(profile(), "Hotkeys", "Test.Mark", R"({"bindings":[{"command":true,"key":"RIR_KEY_1"}]})");
        // Snapping off and layout 3 are the opposite of what the reset must bring back: snapping
        // on and layout 0.
        config_set_bool(global, "BasicWindow", "SnappingEnabled", false);
        config_set_int(global, "BasicWindow", "MultiviewLayout", 3);
        vex::test::writeFile(profilePath("streamEncoder.json"), R"({"bitrate": 9000})");
    }

    QTemporaryDir recordings;
    rir_hotkey_id hotkey = RIR_INVALID_HOTKEY_ID;
};

TEST_F(RestoreDefaults, EveryBuiltPageShowsTheDefaultsAndEveryHotkeyLosesItsKeys)
{
    openWindow();
    // Stored before the dialog opens, so that its pages load these values and not the defaults.
    storeEdits();
    openDialog();
    // These two pages are opened ahead of the reset, so it has to refresh widgets that already
    // hold the old values. The Hotkeys page is left out on purpose.
    showPage(RIRBasicSettings::OutputPage);
    showPage(RIRBasicSettings::AdvancedPage);
    // Proves that the stored values reached the widgets; otherwise the checks after the reset
    // could pass on a page that had shown the defaults from the start.
    EXPECT_EQ(child<QSpinBox>("streamDelaySec")->value(), 60);
    EXPECT_EQ(child<VEXComboBox>("colorFormat")->currentData().toString(), QStringLiteral("I444"));
    showPage(RIRBasicSettings::GeneralPage);
    EXPECT_FALSE(child<VEXCheckBox>("snappingEnabled")->isChecked());
    ASSERT_EQ(bindingsOf(hotkey), 1);
    // An edit that the reset discards with the rest.
    QTest::mouseClick(child<VEXCheckBox>("saveProjectors"), Qt::LeftButton);
    // Apply must be enabled here for its disabled state after the reset to mean anything.
    ASSERT_TRUE(button(QDialogButtonBox::Apply)->isEnabled());

    // No keeps everything.
    answerAlerts({QDialogButtonBox::No});
    QTest::mouseClick(child<QPushButton>("resetButton"), Qt::LeftButton);
    EXPECT_EQ(alerts, QStringList{"Basic.Settings.Reset.Question"});
    EXPECT_FALSE(child<VEXCheckBox>("snappingEnabled")->isChecked());
    EXPECT_EQ(bindingsOf(hotkey), 1);

    // The list still holds the question answered with No; without clearing it, the comparison
    // below would find two entries.
    alerts.clear();
    answerAlerts({QDialogButtonBox::Yes});
    QTest::mouseClick(child<QPushButton>("resetButton"), Qt::LeftButton);
    EXPECT_EQ(alerts, QStringList{"Basic.Settings.Reset.Question"});

    EXPECT_TRUE(child<VEXCheckBox>("snappingEnabled")->isChecked());
    EXPECT_FALSE(child<VEXCheckBox>("saveProjectors")->isChecked());
    EXPECT_EQ(child<VEXComboBox>("multiviewLayout")->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(child<QDoubleSpinBox>("snapDistance")->value(), 10.0);
    EXPECT_EQ(child<QSpinBox>("streamDelaySec")->value(), 20);
    EXPECT_EQ(child<QLineEdit>("filenameFormatting")->text(), QStringLiteral("%CCYY-%MM-%DD %hh-%mm-%ss"));
    EXPECT_EQ(child<VEXComboBox>("colorFormat")->currentData().toString(), QStringLiteral("NV12"));
    EXPECT_FALSE(button(QDialogButtonBox::Apply)->isEnabled()) << "the dialog is clean";
    auto *audioEncoder = child<VEXComboBox>("simpleOutStrAEncoder");
    ASSERT_NE(audioEncoder, nullptr);
    // Reading the string alone could also return a registered default, so this first makes sure
    // that the profile itself stores a value.
    EXPECT_TRUE(config_has_user_value(profile(), "SimpleOutput", "StreamAudioEncoder"));
    EXPECT_EQ(QString::fromUtf8(config_get_string(profile(), "SimpleOutput", "StreamAudioEncoder")),
              audioEncoder->currentData().toString())
        << "the audio encoder the Output page shows";
    screenshot("restore_defaults");

    // The Hotkeys page was never opened: the binding is gone all the same.
    EXPECT_EQ(bindingsOf(hotkey), 0);
    // The hotkey keeps its entry with an empty list. These are exact string comparisons, so
    // spacing and member order in the JSON count too.
    EXPECT_STREQ(config_get_string(profile(), "Hotkeys", "Test.Mark"), "{\"bindings\":[]}");
    EXPECT_STREQ(config_get_string(profile(), "Hotkeys", "ReplayBuffer"),
                 "{\"ReplayBuffer.Save\":[{\"alt\":true,\"key\":\"RIR_KEY_R\"}]}");
    EXPECT_STREQ(config_get_string(profile(), "Others", "Hotkeys.ReplayBuffer"), "Alt+R");
    EXPECT_FALSE(QFile::exists(profilePath("streamEncoder.json")));
    for (const int channel : {2, 4, 5, 6}) {
        // The call hands out a reference. EXPECT does not end the test, so a source found here
        // against expectation still has to be released.
        rir_source_t *source = rir_get_output_source(uint32_t(channel));
        EXPECT_EQ(source, nullptr) << "channel " << channel << " is off";
        rir_source_release(source);
    }
    // Reads the file from disk, because the checks on the config in memory would pass even if the
    // reset had saved nothing.
    const QByteArray written = vex::test::readFile(profilePath("basic.ini"));
    EXPECT_FALSE(written.contains("DelaySec")) << "the removed keys reach the file";
    EXPECT_TRUE(written.contains("Hotkeys.ReplayBuffer=Alt+R"));
    EXPECT_FALSE(vex::test::readFile(userPath("VexilRazeStudio/global.ini")).contains("SnappingEnabled"));

    // A page first opened after the reset shows the defaults too.
    showPage(RIRBasicSettings::HotkeysPage);
    RIRHotkeyLabel *mark = nullptr;
    // Polls until the label also has its edit widget, which the last check dereferences.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (RIRHotkeyLabel *label : dialog->findChildren<RIRHotkeyLabel *>())
                if (label->property("fullName").toString() == QLatin1String("Mark the moment") && label->widget)
                    mark = label;
            return mark != nullptr;
        },
        10000));
    // Relies on a hotkey without bindings still having one, empty, edit; front() needs at least
    // one element.
    EXPECT_TRUE(rir_key_combination_is_empty(mark->widget->edits.front()->key));
}

TEST_F(RestoreDefaults, WhileAnOutputRunsOnlyTheRefusalAppearsAndNamesIt)
{
    // Streaming needs a server that answers, so the test starts its own and gives its address to
    // the custom service below.
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    openWindow();
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "server", ingest.server_url().toUtf8().constData());
    rir_data_set_string(settings, "key", "studio");
    rir_service_t *service = rir_service_create("rtmp_custom", "test_service", settings, nullptr);
    // The test drops its own reference once the object has been handed on, here to the service and
    // below for the service given to the window.
    rir_data_release(settings);
    window->SetService(service);
    rir_service_release(service);
    window->ResetOutputs();

    // One row for each kind of output, so that streaming and recording go through the same steps.
    // The active function serves both waits: for the start and, negated, for the stop.
    struct Case
    {
        const char *name;
        std::function<void()> start;
        std::function<bool()> active;
        std::function<void()> stop;
    };
    const Case cases[] = {
        {"streaming", [&] { window->StartStreaming(); }, [&] { return window->IsStreamingActive(); },
         [&] { window->StopStreaming(); }},
        {"recording", [&] { window->StartRecording(); }, [&] { return window->IsRecordingActive(); },
         [&] { window->StopRecording(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storeEdits();
        c.start();
        ASSERT_TRUE(QTest::qWaitFor(c.active, 20000));
        // The settings read the channel store, which hears of the output through its frontend event.
        ASSERT_TRUE(QTest::qWaitFor([] { return VEXChannelDataAPI::getInstance()->isLivingOrRecording(); }, 5000));
        openDialog();
        showPage(RIRBasicSettings::GeneralPage);
        EXPECT_FALSE(child<QPushButton>("resetButton")->isEnabled()) << "locked while an output runs";

        // A click that arrived as the output started.
        alerts.clear();
        answerAlerts({QDialogButtonBox::Yes, QDialogButtonBox::Ok});
        // The slot is called directly because a mouse click on a disabled button would not reach
        // it.
        dialog->on_resetButton_clicked();
        ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 2; }, 5000));
        // The refusal names what runs, not the virtual camera.
        EXPECT_EQ(alerts, (QStringList{"Basic.Settings.Reset.Question", "Resolution.InputIsActived"}));
        EXPECT_FALSE(child<VEXCheckBox>("snappingEnabled")->isChecked()) << "nothing is reset";
        // What storeEdits wrote for this round, and the delay of 60 from the profile, must have
        // survived the Yes.
        EXPECT_EQ(bindingsOf(hotkey), 1);
        EXPECT_TRUE(QFile::exists(profilePath("streamEncoder.json")));
        EXPECT_EQ(config_get_int(profile(), "Output", "DelaySec"), 60);
        // The next round opens a dialog of its own while the other output runs.
        delete dialog;

        c.stop();
        // The stop is waited for, so that the recording round does not start with streaming still
        // active.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !c.active(); }, 20000));
        // storeEdits registers a new hotkey in each round and overwrites the id, so TearDown could
        // not remove the one from the first round.
        rir_hotkey_unregister(hotkey);
        hotkey = RIR_INVALID_HOTKEY_ID;
    }
}

} // namespace
