// The Audio page on a main window, with a private sound server that offers a
// null sink and a null source and the bundle's capture module: the device
// channels, a device or monitoring device that is gone, the stored values and
// what a save writes, the restart line and result, the questions before a
// multichannel layout or low-latency buffering, the lock while a recording
// runs, and the per-source push-to-mute and push-to-talk rows.
#include "settings-page-fixture.h"

#include <SilentUpdateCheckBox.h>
#include <SilentUpdateSpinBox.h>
#include <SourceLabel.h>
#include <VolControl.h>
#include <VEXCheckBox.h>
#include <VEXComboBox.h>
#include <global-vars.h>

#include <vex-bundle-module.h>
#include <vex-sound-server.h>

#include <rir/rir-properties.h>
#include <rir/rir-source-info.h>

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QScreen>
#include <QStandardItemModel>

using namespace settingstest;

namespace {

// These names go to the sound server as module arguments and come back as the device ids that the
// tests look up in the lists.
constexpr const char *kMic = "vex_settings_mic";
constexpr const char *kSpeakers = "vex_settings_speakers";

// Brings up the sound server and the core once for all tests of the program, so the tests here
// don't call startCore. The server starts first, so the devices are there when the capture module
// opens, and stops after the core has shut down.
class AudioEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(sound.start({QStringLiteral("module-null-sink sink_name=%1").arg(kSpeakers),
                                 QStringLiteral("module-null-source source_name=%1").arg(kMic)}))
            << sound.output().toStdString();
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        rir_audio_info ai{48000, SPEAKERS_STEREO};
        ASSERT_TRUE(rir_reset_audio(&ai));
        ASSERT_EQ(vex::test::resetCpuVideo(320, 180), RIR_VIDEO_SUCCESS);
        ASSERT_TRUE(vex::test::openBundleModule("rir-capture"));
        // Checked here so that the monitoring tests don't fail later for want of support on the
        // machine.
        ASSERT_TRUE(rir_audio_monitoring_available());
    }
    void TearDown() override
    {
        rir_shutdown();
        sound.stop();
    }
    vex::test::SoundServer sound;
};
// Registered while statics are initialised, before the tests run. GoogleTest takes ownership of
// the environment and deletes it, so nothing here may.
[[maybe_unused]] const auto *g_environment = ::testing::AddGlobalTestEnvironment(new AudioEnvironment);

class AudioPage : public SettingsPage
{
protected:
    // Removes what the sources hang on before the window goes: first the dialog that has rows for
    // them, then the channels 1 to 6, then the test's own references. The base class resets the
    // dialog again, which does nothing on an empty pointer.
    void TearDown() override
    {
        dialog.reset();
        for (uint32_t channel = 1; channel <= 6; ++channel)
            rir_set_output_source(channel, nullptr);
        for (rir_source_t *source : sources) {
            rir_source_remove(source);
            rir_source_release(source);
        }
        sources.clear();
        SettingsPage::TearDown();
    }

    void open(const QByteArray &audio = QByteArray())
    {
        // The argument lands under the Audio header and may open further sections, as
        // "ChannelSetup=5.1\n[SimpleOutput]\nABitrate=512\n" does. The video size matches the
        // 320x180 that the environment gave the core.
        openWindow("[Video]\nBaseCX=320\nBaseCY=180\nOutputCX=320\nOutputCY=180\n[Audio]\n" + audio);
        openDialog("General");
        showPage(RIRBasicSettings::AudioPage);
    }

    // Closes dialog, window and configuration in that order, because openWindow fills global and
    // window anew. Sources and the alert hook stay as they are, so answers set before a reopen
    // still apply after it.
    void reopen(const QByteArray &audio = QByteArray())
    {
        dialog.reset();
        window->ClearSceneData();
        window.reset();
        // The application lets go of the configuration before it is closed, so it is not left with
        // a pointer to a closed one.
        SetGlobalConfig(nullptr);
        config_close(global);
        global = nullptr;
        open(audio);
    }

    VEXComboBox *list(const char *name) const { return child<VEXComboBox>(name); }

    // Opens the list and clicks the entry, as a user does: only the chosen
    // entry becomes current (until a refused question puts the old one back).
    static void chooseIndex(QComboBox *box, int wanted)
    {
        // findData and findText give -1 for an entry that isn't there, and the test stops here
        // instead of clicking at nothing.
        ASSERT_GE(wanted, 0);
        // A second click this soon would be a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        box->showPopup();
        QAbstractItemView *view = box->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->isVisible(); }, 5000));
        const QModelIndex index = box->model()->index(wanted, 0);
        // Scrolled first, because visualRect depends on the scroll position: an entry outside the
        // view would give a point where no click can land.
        view->scrollTo(index);
        const QPoint at = view->visualRect(index).center();
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        // The popup closing shows that the click was taken. Events are then run so that what the
        // choice set off is done before the caller looks.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 5000));
        QCoreApplication::processEvents();
    }
    static void choose(QComboBox *box, const QString &data) { chooseIndex(box, box->findData(data)); }
    static void chooseText(QComboBox *box, const QString &text) { chooseIndex(box, box->findText(text)); }

    // An audio capture source on the channel with the device.
    void onChannel(uint32_t channel, bool desktop, const char *device)
    {
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "device_id", device);
        rir_source_t *source = rir_source_create(desktop ? RIRApp::OutputAudioSource() : RIRApp::InputAudioSource(),
                                                 device, settings, nullptr);
        rir_data_release(settings);
        // The channel gets the source before the test drops its own reference, so afterwards the
        // channel keeps it alive and clearing the channel is enough to let it go.
        rir_set_output_source(channel, source);
        rir_source_release(source);
    }

    static std::string deviceOn(uint32_t channel)
    {
        RIRSourceAutoRelease source(rir_get_output_source(channel));
        // No source on the channel gives an empty string, which is how the tests tell an unused
        // channel from one with a device.
        if (!source.Get())
            return {};
        RIRDataAutoRelease settings(rir_source_get_settings(source.Get()));
        // The returned std::string is built before the settings are released, so it doesn't point
        // into freed data.
        return rir_data_get_string(settings.Get(), "device_id");
    }

    rir_source_t *audioSource(const char *name)
    {
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "device_id", "disabled");
        rir_source_t *source = rir_source_create(RIRApp::InputAudioSource(), name, settings, nullptr);
        rir_data_release(settings);
        // The reference is kept until TearDown. That lets a test go on reading a source that it
        // has removed from the core.
        sources.push_back(source);
        return source;
    }

    void ok()
    {
        QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
        // The dialog is hidden but not deleted, so its result and the profile can be read after
        // this call.
        EXPECT_FALSE(dialog->isVisible());
    }

    std::vector<rir_source_t *> sources;
};

// Only the devices form lies flush with its group; the other forms keep the style's own margins,
// so their first label stands inset from its group's frame by that margin, on every opening.
TEST_F(AudioPage, OnlyTheDevicesFormHasNoMargins)
{
    const struct
    {
        const char *group;
        const char *layout;
        const char *firstLabel;
        bool flush;
    } cases[] = {{"audioGeneralGroupBox", "audioGeneralLayout", "sampleRateLabel", false},
                 {"audioDevicesGroupBox", "audioDevicesLayout", "desktopAudioDevice1Label", true},
                 {"audioMetersGroupBox", "audioMetersLayout", "meterDecayRateLabel", false},
                 {"audioAdvGroupBox", "audioAdvLayout", "monitoringDeviceLabel", false},
                 {"audioHotkeysGroupBox", "audioSourceLayout", nullptr, false}};
    // Opened twice, the second time with a new window and dialog, because margins that hold on the
    // first opening might be lost on the next.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        if (opening == 0)
            open();
        else
            reopen();
        for (const auto &c : cases) {
            auto *group = child<QGroupBox>(c.group);
            auto *form = group->findChild<QFormLayout *>(QString::fromLatin1(c.layout));
            ASSERT_NE(form, nullptr) << c.layout;
            const int styleMargin = group->style()->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, group);
            // The style supplies the number, so none is fixed here. With a margin of 0 the flush
            // form could not be told from the others.
            ASSERT_GT(styleMargin, 0);
            const QMargins margins = form->contentsMargins();
            EXPECT_EQ(margins, c.flush ? QMargins() : QMargins(styleMargin, styleMargin, styleMargin, styleMargin))
                << c.layout;
            // The hotkeys form has no rows without an audio source, so just its margins are
            // checked.
            if (!c.firstLabel)
                continue;
            auto *label = child<QWidget>(c.firstLabel);
            ASSERT_TRUE(label->isVisible()) << c.firstLabel;
            // Where the user sees the label within its group's box.
            const int inset = label->mapTo(group, QPoint(0, 0)).x() - group->contentsRect().left();
            EXPECT_EQ(inset, c.flush ? 0 : styleMargin) << c.firstLabel;
        }
    }
    // The whole screen, as the user sees the page.
    QTest::qWait(200);
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral(VEX_SCREENSHOT_DIR "/rirui-settings_audio_page_form_margins.png")));
}

TEST_F(AudioPage, ChoosingADeviceCreatesItsSourceAndDisabledRemovesIt)
{
    open();
    // The main window's mixer follows the core's sources.
    window->InitRIRCallbacks();
    VEXComboBox *aux = list("auxAudioDevice1");
    EXPECT_EQ(aux->itemData(0).toString(), QStringLiteral("disabled"));
    EXPECT_EQ(aux->currentData().toString(), QStringLiteral("disabled")) << "a channel without a source";
    ASSERT_GE(aux->findData(QString::fromLatin1(kMic)), 0) << "the server's null source is listed";
    EXPECT_LT(list("desktopAudioDevice1")->findData(QString::fromLatin1(kMic)), 0) << "sources are no outputs";
    choose(aux, QString::fromLatin1(kMic));
    EXPECT_TRUE(button(QDialogButtonBox::Apply)->isEnabled());
    screenshot("audio_page_aux_device");
    ok();
    // Channel 3 belongs to the first aux list, 4 to the second and 1 to the first desktop list.
    EXPECT_EQ(deviceOn(3), kMic);
    // This reference is held to the end of the test. The mixer is searched by pointer again after
    // the source left its channel, and a freed address could by then belong to another source.
    RIRSourceAutoRelease created(rir_get_output_source(3));
    EXPECT_STREQ(rir_source_get_name(created.Get()), "Basic.AuxDevice1");
    const auto inMixer = [&](rir_source_t *source) {
        for (VolControl *strip : window->VolumeControls())
            if (strip->GetSource() == source)
                return true;
        return false;
    };
    // Waited for, because the mixer follows the core through the event loop and not within the
    // click on Ok.
    EXPECT_TRUE(QTest::qWaitFor([&] { return inMixer(created.Get()); }, 10000)) << "the mixer shows the device";
    EXPECT_EQ(deviceOn(1), "") << "the other channels stay without a source";
    EXPECT_EQ(dialog->result(), 0);

    openDialog("General");
    showPage(RIRBasicSettings::AudioPage);
    EXPECT_EQ(list("auxAudioDevice1")->currentData().toString(), QString::fromLatin1(kMic));
    choose(list("auxAudioDevice1"), QStringLiteral("disabled"));
    ok();
    RIRSourceAutoRelease gone(rir_get_output_source(3));
    EXPECT_EQ(gone.Get(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !inMixer(created.Get()); }, 10000)) << "and no longer";
}

TEST_F(AudioPage, ADeviceThatIsGoneKeepsItsIdAndMarksItsLabel)
{
    // Both sources are put on their channels before the dialog opens, because the page reads the
    // channels when it loads. One device exists on the sound server and the other does not.
    onChannel(4, false, "vex_unplugged_mic");
    onChannel(1, true, kSpeakers);
    open();
    VEXComboBox *aux2 = list("auxAudioDevice2");
    // The missing device gets an entry of its own at the top. It shows the unknown text but
    // carries the stored id as data, and that is what lets a save pass the id back.
    EXPECT_EQ(aux2->currentIndex(), 0);
    EXPECT_EQ(aux2->currentText(), QStringLiteral("Basic.Settings.Audio.UnknownAudioDevice"));
    EXPECT_EQ(aux2->currentData().toString(), QStringLiteral("vex_unplugged_mic"));
    auto *devices = dialog->findChild<QFormLayout *>(QStringLiteral("audioDevicesLayout"));
    // The object name of the label is what marks the row; the list next to it, whose device is
    // known, must not have it.
    EXPECT_EQ(devices->labelForField(aux2)->objectName(), QStringLiteral("errorLabel"));
    EXPECT_NE(devices->labelForField(list("auxAudioDevice1"))->objectName(), QStringLiteral("errorLabel"));
    screenshot("audio_page_unknown_device");

    // Any audio save passes every channel's device back unchanged.
    chooseText(list("meterDecayRate"), QStringLiteral("Basic.Settings.Audio.MeterDecayRate.Slow"));
    ok();
    EXPECT_EQ(deviceOn(4), "vex_unplugged_mic");
    EXPECT_EQ(deviceOn(1), kSpeakers);
    EXPECT_EQ(deviceOn(3), "") << "no source is made for a disabled channel";
}

TEST_F(AudioPage, LoadsTheStoredValuesAndWritesOnlyWhatChanged)
{
    struct Case
    {
        const char *name;
        QByteArray stored;
        const char *rate, *layout;
        int decay, peak;
    };
    // Values the lists don't offer fall back on screen: 96000 shows as 44.1 kHz, layout 9.2 as
    // Stereo, decay 20.0 as entry 0, and peak type 2 selects nothing (-1). The last case stays
    // open and is the one the save below works on, so it has to remain last or the checks after
    // the loop change with it.
    const Case cases[] = {
        {"defaults", "", "48 kHz", "Stereo", 0, 0},
        {"96 kHz, medium", "SampleRate=96000\nMeterDecayRate=11.76\nPeakMeterType=1\n", "44.1 kHz", "Stereo", 1, 1},
        {"mono, slow", "SampleRate=44100\nChannelSetup=Mono\nMeterDecayRate=8.57\n", "44.1 kHz", "Mono", 2, 0},
        {"unknown layout", "ChannelSetup=9.2\nMeterDecayRate=20.0\nPeakMeterType=2\n", "48 kHz", "Stereo", 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first round finds no window yet; later rounds have to close the previous one first.
        if (window)
            reopen(c.stored);
        else
            open(c.stored);
        EXPECT_EQ(list("sampleRate")->currentText(), QLatin1String(c.rate));
        EXPECT_EQ(list("channelSetup")->currentText(), QLatin1String(c.layout));
        EXPECT_EQ(list("meterDecayRate")->currentIndex(), c.decay);
        EXPECT_EQ(list("peakMeterType")->currentIndex(), c.peak);
        // Filling the widgets from the profile changes them too, so this guards against loading
        // being taken for the user's edit.
        EXPECT_FALSE(button(QDialogButtonBox::Apply)->isEnabled()) << "loading is no edit";
        EXPECT_TRUE(shownAlerts().isEmpty());
    }

    // Only the edited meter decay is written; the unknown peak type stays.
    const QByteArray before = profileFile();
    chooseText(list("meterDecayRate"), QStringLiteral("Basic.Settings.Audio.MeterDecayRate.Medium"));
    ok();
    EXPECT_DOUBLE_EQ(config_get_double(profile(), "Audio", "MeterDecayRate"), 11.76);
    EXPECT_STREQ(config_get_string(profile(), "Audio", "PeakMeterType"), "2");
    // The page showed Stereo here, yet 9.2 stays in the profile: a fallback on screen must not
    // overwrite a value that the user left alone.
    EXPECT_STREQ(config_get_string(profile(), "Audio", "ChannelSetup"), "9.2");
    EXPECT_FALSE(config_has_user_value(profile(), "Audio", "SampleRate"));
    EXPECT_EQ(dialog->result(), 0) << "the decay rate needs no restart";
    EXPECT_NE(profileFile(), before);
}

TEST_F(AudioPage, ANewSampleRateAsksToRestart)
{
    open();
    chooseText(list("sampleRate"), QStringLiteral("44.1 kHz"));
    // Texts appear as their keys because no translation is loaded, so the lists compare against
    // keys throughout.
    EXPECT_EQ(shownAlerts(), QStringList{"Basic.Settings.ProgramRestart"});
    screenshot("audio_page_restart");
    // Back to the loaded rate, the line goes.
    chooseText(list("sampleRate"), QStringLiteral("48 kHz"));
    EXPECT_TRUE(shownAlerts().isEmpty());
    chooseText(list("sampleRate"), QStringLiteral("44.1 kHz"));

    // Apply saves and leaves the dialog open. The Ok that follows has no new edit to save, so the
    // result it ends with must be the one Apply set, or the restart would be forgotten.
    QTest::mouseClick(button(QDialogButtonBox::Apply), Qt::LeftButton);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), int(RIRBasicSettings::RestartNeeded)) << "set already by Apply";
    ok();
    EXPECT_EQ(dialog->result(), int(RIRBasicSettings::RestartNeeded));
    EXPECT_TRUE(GlobalVars::restart);
    EXPECT_EQ(config_get_uint(profile(), "Audio", "SampleRate"), 44100u);
    EXPECT_TRUE(profileFile().contains("SampleRate=44100"));
    // The layout locks and restarts together with the rate but is stored on its own, so changing
    // the rate alone writes no layout.
    EXPECT_FALSE(config_has_user_value(profile(), "Audio", "ChannelSetup"));
}

TEST_F(AudioPage, AMultichannelLayoutAsksFirst)
{
    open();
    VEXComboBox *layouts = list("channelSetup");
    // No: the list goes back to Stereo, and with it the restart line.
    answerAlerts({QDialogButtonBox::No});
    chooseText(layouts, QStringLiteral("5.1"));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("Basic.Settings.Audio.MultichannelWarning.Confirm")));
    // The list takes its old entry back some time after the box closed, hence the wait instead of
    // a direct check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return layouts->currentText() == QStringLiteral("Stereo"); }, 2000));
    EXPECT_TRUE(shownAlerts().isEmpty());

    // Yes: the layout stays with the restart line and the standing warning.
    alerts.clear();
    // A new call replaces the hook and starts at its first answer, so nothing of the earlier round
    // is left over.
    answerAlerts({QDialogButtonBox::Yes});
    chooseText(layouts, QStringLiteral("5.1"));
    EXPECT_EQ(alerts.size(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(layouts->currentText(), QStringLiteral("5.1"));
    EXPECT_EQ(shownAlerts(),
              (QStringList{"Basic.Settings.ProgramRestart", "Basic.Settings.Audio.MultichannelWarning.Enabled\n"
                                                            "Basic.Settings.Audio.MultichannelWarning"}));
    screenshot("audio_page_surround");

    // From one multichannel layout to another, or back to Stereo, asks nothing.
    alerts.clear();
    // The question belongs to the step from two channels or fewer to more. The hook is still
    // installed, so a box opened here would be recorded in alerts and fail the check below.
    chooseText(layouts, QStringLiteral("7.1"));
    chooseText(layouts, QStringLiteral("Stereo"));
    EXPECT_TRUE(alerts.isEmpty());

    // Stored 5.1: the warning shows at once, without a question; the stored
    // bitrates above 320 stay while the Output page was never opened.
    alerts.clear();
    reopen("ChannelSetup=5.1\n[SimpleOutput]\nABitrate=512\n");
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(shownAlerts(), QStringList{"Basic.Settings.Audio.MultichannelWarning.Enabled\n"
                                         "Basic.Settings.Audio.MultichannelWarning"});
    // Still 512, above what stereo allows: opening the page with a stored 5.1 changes no bitrate.
    EXPECT_EQ(config_get_uint(profile(), "SimpleOutput", "ABitrate"), 512u);
    // Mono holds them to what two channels allow.
    chooseText(list("channelSetup"), QStringLiteral("Mono"));
    // Read without Apply or Ok: 512 becomes 320 in the profile as soon as the layout is chosen,
    // since the Output page has no widgets yet that could hold the value.
    EXPECT_EQ(config_get_uint(profile(), "SimpleOutput", "ABitrate"), 320u);
}

TEST_F(AudioPage, TheLayoutHoldsTheOutputPagesAudioBitratesToWhatItAllows)
{
    open("ChannelSetup=5.1\n[Output]\nMode=Simple\n[SimpleOutput]\nABitrate=512\n");
    // Visited first so that its widgets exist. From then on the layout acts on this list instead
    // of on the profile, as in the test above.
    showPage(RIRBasicSettings::OutputPage);
    auto *bitrate = child<QComboBox>("simpleOutputABitrate");
    ASSERT_NE(bitrate, nullptr);
    // Takes the last entry as the highest, which relies on the list being sorted upwards. It is
    // read anew on each call because the layout changes the entries.
    const auto highest = [bitrate] { return bitrate->itemText(bitrate->count() - 1).toInt(); };
    EXPECT_EQ(bitrate->currentText(), QStringLiteral("512"));
    ASSERT_GT(highest(), 320);
    showPage(RIRBasicSettings::AudioPage);

    // Stereo: at most 320, a choice within it, written on save.
    chooseText(list("channelSetup"), QStringLiteral("Stereo"));
    EXPECT_EQ(highest(), 320);
    EXPECT_LE(bitrate->currentText().toInt(), 320);
    // Remembered to show that a trip to 5.1 and back ends at the same choice, and that this is the
    // value saved.
    const QString held = bitrate->currentText();

    // 5.1 again (after its question): the higher bitrates return.
    answerAlerts({QDialogButtonBox::Yes});
    chooseText(list("channelSetup"), QStringLiteral("5.1"));
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_GT(highest(), 320);
    chooseText(list("channelSetup"), QStringLiteral("Stereo"));
    ok();
    EXPECT_LE(config_get_uint(profile(), "SimpleOutput", "ABitrate"), 320u);
    EXPECT_EQ(QString::number(config_get_uint(profile(), "SimpleOutput", "ABitrate")), held);
}

TEST_F(AudioPage, LowLatencyBufferingAsksAndLivesInTheGlobalFile)
{
    open();
    auto *lowLatency = child<VEXCheckBox>("lowLatencyBuffering");
    answerAlerts({QDialogButtonBox::No});
    QTest::mouseClick(lowLatency, Qt::LeftButton);
    EXPECT_EQ(alerts.size(), 1);
    // The refusal unticks the box again. That is a change made by the dialog itself, so Apply must
    // stay off.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !lowLatency->isChecked(); }, 2000));
    EXPECT_TRUE(shownAlerts().isEmpty());
    EXPECT_FALSE(button(QDialogButtonBox::Apply)->isEnabled()) << "a refused switch is no edit";

    alerts.clear();
    answerAlerts({QDialogButtonBox::Yes});
    QTest::mouseClick(lowLatency, Qt::LeftButton);
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_TRUE(lowLatency->isChecked());
    // Both lines have to be there before they are compared, since they may appear after the click
    // has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownAlerts().size() == 2; }, 2000));
    EXPECT_EQ(shownAlerts(),
              (QStringList{"Basic.Settings.ProgramRestart", "Basic.Settings.Audio.LowLatencyBufferingWarning.Enabled\n"
                                                            "Basic.Settings.Audio.LowLatencyBufferingWarning"}));
    ok();
    EXPECT_TRUE(config_get_bool(global, "Audio", "LowLatencyAudioBuffering"));
    // The switch belongs to the whole program, so the profile must not get a copy that could
    // disagree with the global file.
    EXPECT_FALSE(config_has_user_value(profile(), "Audio", "LowLatencyAudioBuffering"));
    EXPECT_EQ(dialog->result(), 0) << "the restart result is for the sample rate and layout";
}

TEST_F(AudioPage, AMonitoringDeviceThatIsGoneShowsDisabledAndIsKept)
{
    open("MonitoringDeviceName=Old headset\nMonitoringDeviceId=vex_gone_sink\n");
    VEXComboBox *monitoring = list("monitoringDevice");
    // Row 0 is the device that is gone, under its stored name. It is disabled so that it can't be
    // chosen again, but as the current entry it still carries its id into a save.
    EXPECT_EQ(monitoring->currentIndex(), 0);
    EXPECT_EQ(monitoring->currentText(), QStringLiteral("Old headset"));
    EXPECT_EQ(monitoring->currentData().toString(), QStringLiteral("vex_gone_sink"));
    auto *model = qobject_cast<QStandardItemModel *>(monitoring->model());
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->item(0)->isEnabled());
    EXPECT_FALSE(model->item(0)->isSelectable());
    EXPECT_EQ(monitoring->itemData(1).toString(), QStringLiteral("default"));
    // Then every device as the core lists them, its own "default" entry included.
    QStringList listed;
    // The lambda captures nothing, so it converts to the plain callback the core takes; the list
    // travels through the data pointer. Returning true goes on to the next device.
    rir_enum_audio_monitoring_devices(
        [](void *data, const char *, const char *id) {
            *static_cast<QStringList *>(data) << QString::fromUtf8(id);
            return true;
        },
        &listed);
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(listed.first(), QStringLiteral("default"));
    QStringList shownIds;
    // Starts at 2, past the missing device and the page's own "default" row. The core's list
    // begins with a "default" too, so that id stands in the box twice.
    for (int i = 2; i < monitoring->count(); ++i)
        shownIds << monitoring->itemData(i).toString();
    EXPECT_EQ(shownIds, listed);
    EXPECT_GE(monitoring->findData(QString::fromLatin1(kSpeakers)), 0);
    screenshot("audio_page_monitoring_gone");

    // An edit of another row, so that the page is saved while the monitoring device is left alone.
    // Name and id must both come through.
    chooseText(list("peakMeterType"), QStringLiteral("Basic.Settings.Audio.PeakMeterType.TruePeak"));
    ok();
    EXPECT_STREQ(config_get_string(profile(), "Audio", "MonitoringDeviceName"), "Old headset");
    EXPECT_STREQ(config_get_string(profile(), "Audio", "MonitoringDeviceId"), "vex_gone_sink");

    // Choosing a listed device stores it and hands it to the core.
    openDialog("General");
    showPage(RIRBasicSettings::AudioPage);
    choose(list("monitoringDevice"), QString::fromLatin1(kSpeakers));
    ok();
    EXPECT_STREQ(config_get_string(profile(), "Audio", "MonitoringDeviceId"), kSpeakers);
    const char *id = nullptr;
    // Asks the core and not the profile, since storing the id alone would leave the sound on the
    // old device.
    rir_get_audio_monitoring_device(nullptr, &id);
    EXPECT_STREQ(id, kSpeakers);
}

TEST_F(AudioPage, WhileRecordingTheRateAndLayoutAreLocked)
{
    // The order matters: the recording runs before the dialog opens, because the test host passes
    // on no change of the output state. The dialog has to find the active output by itself while
    // it loads. The recording is a local, so it has stopped before TearDown takes the window down.
    openWindow("[Audio]\n");
    Recording recording(folder.filePath(QStringLiteral("locked.mkv")));
    ASSERT_TRUE(recording.started);
    openDialog("General");
    showPage(RIRBasicSettings::AudioPage);
    EXPECT_FALSE(list("sampleRate")->isEnabled());
    EXPECT_FALSE(list("channelSetup")->isEnabled());
    // The decay rate touches just the meters, so it stays open to edits while the core's audio is
    // in use.
    EXPECT_TRUE(list("meterDecayRate")->isEnabled());
    EXPECT_EQ(shownAlerts(), QStringList{"Resolution.InputIsActived"});
    screenshot("audio_page_recording");
}

TEST_F(AudioPage, EachAudioSourceHasItsPushToMuteAndTalkRows)
{
    open();
    EXPECT_FALSE(child<QGroupBox>("audioHotkeysGroupBox")->isVisibleTo(dialog.get())) << "no audio source yet";

    rir_source_t *mic = audioSource("Desk mic");
    // Five characters over the 80 that a label shows, so the text is cut to 80 and gets three
    // dots, while the tooltip keeps all 85.
    const QString longName = QStringLiteral("N").repeated(85);
    rir_source_t *longOne = audioSource(longName.toUtf8().constData());
    rir_source_enable_push_to_mute(mic, true);
    rir_source_set_push_to_mute_delay(mic, 250);
    // Created while the page shows: the rows are rebuilt at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->findChildren<SilentUpdateCheckBox *>().size() == 4; }, 5000));
    EXPECT_TRUE(child<QGroupBox>("audioHotkeysGroupBox")->isVisibleTo(dialog.get()));
    // Each source has two rows, push-to-mute and then push-to-talk. With the mic first, 0 and 1
    // are the mic's and 2 and 3 those of the long name; the delays have the same order. These
    // pointers hold until the rows are rebuilt.
    QList<SilentUpdateCheckBox *> switches = dialog->findChildren<SilentUpdateCheckBox *>();
    QList<SilentUpdateSpinBox *> delays = dialog->findChildren<SilentUpdateSpinBox *>();
    ASSERT_EQ(delays.size(), 4);
    // The rows in the core's order: the mic first.
    EXPECT_TRUE(switches[0]->isChecked());
    EXPECT_EQ(delays[0]->value(), 250);
    EXPECT_EQ(delays[0]->suffix(), QStringLiteral("\u00A0ms"));
    // The range has to take any delay a source may carry; a lower maximum would cut the value on
    // loading and write the cut one back.
    EXPECT_EQ(delays[0]->maximum(), INT_MAX);
    EXPECT_FALSE(switches[2]->isChecked());
    QStringList names;
    QString tip;
    RIRSourceLabel *micLabel = nullptr;
    for (RIRSourceLabel *label : dialog->findChildren<RIRSourceLabel *>()) {
        // Calls QLabel's text() by name to get what is drawn, whatever RIRSourceLabel itself
        // offers under that name.
        names << label->QLabel::text();
        if (label->QLabel::text().endsWith(QStringLiteral("...")))
            tip = label->toolTip();
        if (label->QLabel::text() == QLatin1String("Desk mic"))
            micLabel = label;
    }
    EXPECT_EQ(names, (QStringList{"Desk mic", QStringLiteral("N").repeated(80) + "..."}));
    EXPECT_EQ(tip, longName);
    // Each name is drawn once, at the right of its label as the form's labels are: no second copy
    // at the left.
    ASSERT_NE(micLabel, nullptr);
    QCoreApplication::processEvents();
    const QImage drawn = micLabel->grab().toImage();
    // The top left pixel stands for the background. The search goes column by column and keeps the
    // first x with another colour; with nothing drawn it stays at the full width.
    const QRgb background = drawn.pixel(0, 0);
    int firstInk = drawn.width();
    for (int x = 0; x < drawn.width(); ++x) {
        for (int y = 0; y < drawn.height() && firstInk == drawn.width(); ++y) {
            if (drawn.pixel(x, y) != background)
                firstInk = x;
        }
    }
    const int textWidth = micLabel->fontMetrics().horizontalAdvance(micLabel->QLabel::text());
    // With a label 300 wide and a text of 60, ink may start at 238 or later, two pixels being left
    // for the edges of the letters. A second copy at the left would start near 0.
    ASSERT_GT(micLabel->width(), 2 * textWidth) << "room for two copies side by side";
    EXPECT_GE(firstInk, micLabel->width() - textWidth - 2) << "ink from x " << firstInk;
    EXPECT_FALSE(button(QDialogButtonBox::Apply)->isEnabled());

    // Changed elsewhere: the row follows without counting as an edit.
    rir_source_enable_push_to_talk(mic, true);
    // Set on the source directly, as another part of the program would. The row has to take the
    // values without sending the signals that count as an edit.
    rir_source_set_push_to_talk_delay(mic, 900);
    ASSERT_TRUE(QTest::qWaitFor([&] { return switches[1]->isChecked() && delays[1]->value() == 900; }, 2000));
    EXPECT_FALSE(button(QDialogButtonBox::Apply)->isEnabled());
    screenshot("audio_page_push_to_talk");

    // An edit of one row writes every row back to its source.
    QTest::mouseClick(switches[2], Qt::LeftButton);
    EXPECT_TRUE(button(QDialogButtonBox::Apply)->isEnabled());
    // Changed from outside while the same source has an unsaved edit. The key press then makes 41
    // out of 40, which shows that the user's step starts from the value the row followed to.
    rir_source_set_push_to_mute_delay(longOne, 40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delays[2]->value() == 40; }, 2000));
    delays[2]->setFocus();
    QTest::keyClick(delays[2], Qt::Key_Up);
    QTest::mouseClick(button(QDialogButtonBox::Apply), Qt::LeftButton);
    EXPECT_TRUE(rir_source_push_to_mute_enabled(longOne));
    EXPECT_EQ(rir_source_get_push_to_mute_delay(longOne), 41u);
    // Every row is written, also those of the mic that nobody edited. They had followed the
    // changes made outside, so the write puts back 900 and not an older value.
    EXPECT_TRUE(rir_source_push_to_talk_enabled(mic));
    EXPECT_EQ(rir_source_get_push_to_talk_delay(mic), 900u);
    EXPECT_TRUE(rir_source_push_to_mute_enabled(mic));

    // Removed while another page shows: rebuilt when the Audio page shows again.
    showPage(RIRBasicSettings::VideoPage);
    // The test still holds its reference, so longOne stays readable although the core has dropped
    // it. The rows can wait, since the page is hidden.
    rir_source_remove(longOne);
    QCoreApplication::processEvents();
    showPage(RIRBasicSettings::AudioPage);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->findChildren<SilentUpdateCheckBox *>().size() == 2; }, 5000));
    names.clear();
    for (RIRSourceLabel *label : dialog->findChildren<RIRSourceLabel *>())
        names << label->QLabel::text();
    EXPECT_EQ(names, QStringList{"Desk mic"});
    QTest::mouseClick(button(QDialogButtonBox::Ok), Qt::LeftButton);
    // Compared with the 41 saved before: the Ok above must pass over a source that has no rows any
    // more.
    EXPECT_EQ(rir_source_get_push_to_mute_delay(longOne), 41u) << "a removed source is not written";
}

TEST_F(AudioPage, RestoreDefaultsResetsTheListedSourcesAndTheMonitoringDevice)
{
    // The source exists before the page opens, so its two rows are there at the first look and no
    // wait is needed.
    rir_source_t *mic = audioSource("Desk mic");
    rir_source_enable_push_to_talk(mic, true);
    rir_source_set_push_to_talk_delay(mic, 300);
    rir_source_enable_push_to_mute(mic, true);
    open("MonitoringDeviceName=Old headset\nMonitoringDeviceId=vex_gone_sink\n");
    ASSERT_EQ(dialog->findChildren<SilentUpdateCheckBox *>().size(), 2);
    answerAlerts({QDialogButtonBox::Yes});
    QTest::mouseClick(child<QPushButton>("resetButton"), Qt::LeftButton);
    // The reset asks one question. The sources are changed right after Yes, with no Apply or Ok in
    // between.
    ASSERT_EQ(alerts, QStringList{"Basic.Settings.Reset.Question"});
    EXPECT_FALSE(rir_source_push_to_talk_enabled(mic));
    EXPECT_EQ(rir_source_get_push_to_talk_delay(mic), 0u);
    EXPECT_FALSE(rir_source_push_to_mute_enabled(mic));
    const char *id = nullptr;
    rir_get_audio_monitoring_device(nullptr, &id);
    EXPECT_STREQ(id, "default") << "not the stored device that is gone";
    EXPECT_EQ(list("monitoringDevice")->currentData().toString(), QStringLiteral("default"));
    // Cleared and not overwritten with "default": without a user value the profile falls back on
    // its default.
    EXPECT_FALSE(config_has_user_value(profile(), "Audio", "MonitoringDeviceId"));
    // The reset has taken effect by itself, so the reloaded page has nothing left to apply.
    EXPECT_FALSE(button(QDialogButtonBox::Apply)->isEnabled());
}

} // namespace
