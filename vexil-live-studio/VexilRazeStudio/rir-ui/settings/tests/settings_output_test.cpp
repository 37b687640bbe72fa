// The Output page against a real main window under Xvfb: without a channel the
// service rows stay empty and the stored server still streams to a loopback
// nginx at the simple mode's rates, the advanced mode records two audio tracks with the
// encoder settings it saved, the rows' warnings and the refusal of a
// recording without tracks, the locks while recording, and what a save must
// leave alone (service.json without usable rows, the replay estimate's range).
#include "english-texts.h"
#include "output-page-fixture.h"

#include <audio-encoders.h>
#include <auth.h>

#include <QFormLayout>
#include <QFontMetrics>
#include <QScreen>
#include <QGuiApplication>
#include <QFrame>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>

namespace {

using namespace outputtest;

TEST_F(OutputPage, WithoutAChannelTheServiceRowsAreEmptyAndTheStreamKeepsItsServerAtTheSimpleModesRates)
{
    // The destination a channel brought, with its key, as the main window holds it.
    writeFile(profileDir + QStringLiteral("/service.json"),
              QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("rtmp_custom")},
                                        {QStringLiteral("settings"),
                                         QJsonObject{{QStringLiteral("server"), ingest.server_url()},
                                                     {QStringLiteral("key"), QStringLiteral("rates")}}}})
                  .toJson());
    // The window opens after service.json is written, so that it starts with this destination and
    // its key.
    openWindow();
    openDialog();
    auto *service = child<QComboBox>("service");
    EXPECT_EQ(service->count(), 0) << "without a channel the rows offer nothing";
    EXPECT_FALSE(service->isEnabled());
    EXPECT_FALSE(child<QComboBox>("server")->isEnabled());
    // The service and server boxes are disabled, while the label and the stacked rows are hidden
    // altogether.
    EXPECT_FALSE(child<QWidget>("serverLabel")->isVisibleTo(dialog.get()));
    EXPECT_FALSE(child<QWidget>("stackedWidget_3")->isVisibleTo(dialog.get()));
    EXPECT_FALSE(child<VEXLineEdit>("streamKey")->isVisibleTo(dialog.get())) << "the key is not edited here";

    auto *video = child<QSpinBox>("simpleOutputVBitrate");
    video->setValue(3000);
    auto *audio = child<QComboBox>("simpleOutputABitrate");
    // findText gives -1 for a missing rate, and setting that index would empty the list, so the
    // index is asserted first.
    const int at128 = audio->findText(QStringLiteral("128"));
    ASSERT_GE(at128, 0);
    audio->setCurrentIndex(at128);
    screenshot("simple_without_channel");
    // Apply saves and leaves the dialog open, so the button can then be seen to go grey once
    // nothing is left to save.
    press(QDialogButtonBox::Apply);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(child<VEXDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Apply)->isEnabled());

    EXPECT_EQ(config_get_uint(window->ProfileConfig(), "SimpleOutput", "VBitrate"), 3000u);
    EXPECT_EQ(config_get_uint(window->ProfileConfig(), "SimpleOutput", "ABitrate"), 128u);
    // The rows are empty, so the save must not build a service from them: type and server have to
    // be the ones written at the start.
    const QJsonObject saved = QJsonDocument::fromJson(readFile(profileDir + QStringLiteral("/service.json"))).object();
    EXPECT_EQ(saved.value(QStringLiteral("type")).toString(), QStringLiteral("rtmp_custom"));
    EXPECT_EQ(saved.value(QStringLiteral("settings")).toObject().value(QStringLiteral("server")).toString(),
              ingest.server_url());
    closeDialog();

    // The main window's stream start goes to that server.
    window->StartStreaming();
    VEXOutputHandler &outputs = window->OutputHandler();
    // Starting returns before the stream is up, so the state is polled. A timeout ends the test
    // here and spares the checks below a recording that was never made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.streamingActive(VEXOutputHandler::Horizontal); }, 20000));
    // Three seconds of stream give the rate measurements below enough packets to average over.
    QTest::qWait(3000);
    window->StopStreaming(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.streamingActive(); }, 30000));
    // The recording is asked for by the stream key, "rates", which the service file at the top of
    // the test set.
    const QString recorded = ingest.recording(QStringLiteral("rates"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(recorded); }, 10000)) << recorded.toStdString();
    // The file can exist before its last data is written, so it gets another half second before it
    // is probed.
    QTest::qWait(500);
    const QJsonArray streams = probeStreams(recorded);
    // The whole list is compared, so an extra stream, a missing one or another order fails as well
    // as a wrong codec.
    QStringList codecs;
    for (const QJsonValue &value : streams)
        codecs << value.toObject().value(QStringLiteral("codec_name")).toString();
    EXPECT_EQ(codecs, (QStringList{QStringLiteral("h264"), QStringLiteral("aac")}));
    // The rates that reached the ingest, from the recorded packets; the
    // encoder's own header in the stream names its target too.
    EXPECT_NEAR(packetRate(recorded, "v"), 3000.0, 300.0);
    // The tolerance leaves room for a short sample: 112 to 144 kbit/s passes here, and 2700 to
    // 3300 for the video above.
    EXPECT_NEAR(packetRate(recorded, "a"), 128.0, 16.0);
    // The trailing blank ends the number, so a header that says 30000 would not match.
    EXPECT_TRUE(readFile(recorded).contains("bitrate=3000 "));
}

TEST_F(OutputPage, AdvancedEncoderSettingsAreSavedAndTheRecordingHasTwoTracks)
{
    // An earlier encoder file: the save keeps it as the backup.
    writeFile(profileDir + QStringLiteral("/streamEncoder.json"), QByteArray(R"({"bitrate": 1500})"));
    openWindow();
    openDialog();
    // Index 1 is the advanced mode. The events are processed afterwards so that its page is in
    // place before the encoder is chosen.
    child<QComboBox>("outputMode")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    choose("advOutEncoder", "rir_x264");
    auto *view = child<QGroupBox>("advOutEncoderProps")->findChild<RIRPropertiesView *>();
    ASSERT_TRUE(view);
    // The encoder's form fills in later, so the test waits for the binding of the bitrate before
    // it looks for controls.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->findBinding("bitrate") != nullptr; }, 5000));
    QSpinBox *bitrate = nullptr;
    // The spin box is recognised by its range and value. It has to accept 4000, because setValue
    // cuts a larger number down to the maximum without an error.
    for (QSpinBox *box : view->findChildren<QSpinBox *>()) {
        if (box->maximum() >= 4000 && box->value() > 0)
            bitrate = box;
    }
    ASSERT_TRUE(bitrate);
    // The edit reaches the encoder's settings through the box's change signal; the events that
    // follow let the form take it in before the tab changes.
    bitrate->setValue(4000);
    QCoreApplication::processEvents();

    showTab(1);
    choose("advOutRecFormat", "mkv");
    child<VEXCheckBox>("advOutRecTrack1")->setChecked(true);
    child<VEXCheckBox>("advOutRecTrack2")->setChecked(true);
    screenshot("advanced_recording");
    press(QDialogButtonBox::Ok);
    ASSERT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('|')).toStdString();
    // OK closes the dialog only after a save that went through, so its disappearance is waited for
    // before the files are read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000));

    const QJsonObject stored =
        QJsonDocument::fromJson(readFile(profileDir + QStringLiteral("/streamEncoder.json"))).object();
    EXPECT_EQ(stored.value(QStringLiteral("bitrate")).toInt(), 4000);
    // The file written at the start of the test, with the bitrate 1500, is what makes a backup
    // possible.
    EXPECT_TRUE(QFile::exists(profileDir + QStringLiteral("/streamEncoder.json.bak")));
    // The tracks are stored as a bit mask: track 1 is 1 and track 2 is 2, together 3.
    EXPECT_EQ(config_get_int(window->ProfileConfig(), "AdvOut", "RecTracks"), 3);
    EXPECT_STREQ(config_get_string(window->ProfileConfig(), "Output", "Mode"), "Advanced");
    closeDialog();

    openDialog();
    // The form is looked up again, since the earlier pointer belonged to the dialog that was
    // closed.
    auto *reopened = child<QGroupBox>("advOutEncoderProps")->findChild<RIRPropertiesView *>();
    ASSERT_TRUE(reopened);
    EXPECT_EQ(rir_data_get_int(reopened->viewSettings(), "bitrate"), 4000);
    screenshot("advanced_reopened");
    closeDialog();

    // The handler is fetched after the save, because the save replaces the outputs; its bool
    // conversion tells whether there are any.
    VEXOutputHandler &outputs = window->OutputHandler();
    ASSERT_TRUE(bool(outputs)) << "the save rebuilt the outputs";
    ASSERT_TRUE(outputs.StartRecording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive(); }, 20000));
    // Two seconds of recording, so that the file holds data on both audio tracks.
    QTest::qWait(2000);
    outputs.StopRecording(false);
    // Stopping is not immediate either. The file is looked at only once the output reports that it
    // is done.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
    const QStringList files = QDir(recordings).entryList({QStringLiteral("*.mkv")}, QDir::Files);
    // Exactly one file must be there, since the probe below takes the first name of the list.
    ASSERT_EQ(files.size(), 1);
    // Each comparison adds 0 or 1, so this counts the audio streams. The video stream adds
    // nothing.
    int audioTracks = 0;
    for (const QJsonValue &value : probeStreams(QDir(recordings).filePath(files.first())))
        audioTracks += value.toObject().value(QStringLiteral("codec_type")).toString() == QLatin1String("audio");
    EXPECT_EQ(audioTracks, 2);
}

TEST_F(OutputPage, RowsWarnAndARecordingWithoutTracksIsRefused)
{
    openWindow();
    openDialog();
    // Simple mode: the quality "Stream" cannot pause, an MP4 file is fragile.
    choose("simpleOutRecQuality", "Stream");
    // These are the warning lines on the page; the alert boxes of a refused save are collected
    // separately in alerts.
    EXPECT_TRUE(shownAlerts().contains(QTStr("Basic.Settings.Output.Simple.Warn.CannotPause")));
    EXPECT_FALSE(child<QComboBox>("simpleOutRecEncoder")->isVisibleTo(dialog.get()));
    choose("simpleOutRecFormat", "mp4");
    EXPECT_TRUE(shownAlerts().contains(QTStr("OutputWarnings.MP4Recording")));
    screenshot("simple_warnings");
    choose("simpleOutRecFormat", "mkv");
    // The warning follows the container, so it must go as soon as the format is mkv again.
    EXPECT_FALSE(shownAlerts().contains(QTStr("OutputWarnings.MP4Recording")));

    // Advanced mode: mkv without a track.
    const QByteArray before = readFile(profileDir + QStringLiteral("/basic.ini"));
    // Both files are kept as raw bytes, so even a rewrite with the same values in another layout
    // would be noticed.
    const QByteArray serviceBefore = readFile(profileDir + QStringLiteral("/service.json"));
    child<QComboBox>("outputMode")->setCurrentIndex(1);
    showTab(1);
    choose("advOutRecFormat", "mkv");
    for (const char *name : {"advOutRecTrack1", "advOutRecTrack2", "advOutRecTrack3", "advOutRecTrack4",
                             "advOutRecTrack5", "advOutRecTrack6"})
        child<VEXCheckBox>(name)->setChecked(false);
    // setChecked emits no clicked signal, but these two clicks do. The box goes from off to on and
    // back to off, so the user's own action leaves the recording without a track.
    clickBox("advOutRecTrack1");
    clickBox("advOutRecTrack1");
    EXPECT_TRUE(shownAlerts().contains(QTStr("OutputWarnings.NoTracksSelected")));
    screenshot("advanced_no_tracks");
    press(QDialogButtonBox::Ok);
    // The whole list is compared: one box, with this text, and no second complaint.
    EXPECT_EQ(alerts, QStringList{QTStr("OutputWarnings.NoTracksSelectedOnExit.Text")});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(readFile(profileDir + QStringLiteral("/basic.ini")), before) << "nothing is written";
    EXPECT_EQ(readFile(profileDir + QStringLiteral("/service.json")), serviceBefore);
    // A track checked again lets the save through.
    clickBox("advOutRecTrack2");
    // With track 2 on, the mask is no longer empty and the line that stood for the refusal goes.
    EXPECT_FALSE(shownAlerts().contains(QTStr("OutputWarnings.NoTracksSelected")));
}

TEST_F(OutputPage, RowsThatHoldTheOutputsAreLockedWhileRecording)
{
    openWindow();
    VEXOutputHandler &outputs = window->OutputHandler();
    ASSERT_TRUE(outputs.StartRecording());
    // Both conditions are awaited, because the dialog must open while the recording runs and the
    // video is active.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive() && rir_video_active(); }, 20000));
    openDialog();
    // Groups are checked as a whole here: a disabled parent disables the controls inside it too.
    for (const char *name : {"outputMode", "widget", "simpleOutStrEncoder", "simpleOutStrAEncoder",
                             "simpleRecordingGroupBox", "simpleReplayBuf"})
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    EXPECT_TRUE(child<QSpinBox>("simpleOutputVBitrate")->isEnabled()) << "the bitrates stay editable";
    // Being disabled stops the user's input, not a call from code, so the mode can still be
    // switched to look at the advanced page.
    child<QComboBox>("outputMode")->setCurrentIndex(1);
    showTab(1);
    screenshot("locked_while_recording");
    for (const char *name : {"advOutTopContainer", "advOutRecTopContainer", "advOutRecTypeContainer"})
        EXPECT_FALSE(child<QWidget>(name)->isEnabled()) << name;
    closeDialog();
    outputs.StopRecording(true);
    // The recording has ended before the test does, so no running output is left behind.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
}

TEST_F(OutputPage, UnusableOrUneditedServiceRowsLeaveServiceJsonAsItWas)
{
    // The service is a valid one with a key, so any save that rebuilt it from the rows would show
    // up in the byte comparison below.
    const QByteArray stored =
        R"({"type": "rtmp_common", "settings": {"service": "Twitch", "server": "auto", "key": "k"}})";
    writeFile(profileDir + QStringLiteral("/service.json"), stored);
    openWindow();
    ChannelsHost host;
    struct Case
    {
        const char *what;
        QList<VEXStreamChannel> channels;
    };
    // Three ways to have no usable row: no channel at all, two channels so that no single one
    // decides, and one channel without services. host.policy stays empty throughout.
    const Case cases[] = {
        {"no channel, rows not edited", {}},
        {"two channels", {{"a", "Twitch", "Twitch", 1}, {"b", "YouTube", "YouTube", 1}}},
        {"one channel the policy offers nothing for", {{"a", "Unknown", "Unknown", 1}}},
    };
    // The same host serves each round; its channels are replaced before the dialog opens, since
    // the rows are built then.
    for (const Case &row : cases) {
        host.channels = row.channels;
        vex_set_stream_service_host(&host);
        openDialog();
        // The rest of the save still holds: the stored service's recommended
        // limits are ignored and the broadcast flow is off.
        config_set_bool(window->ProfileConfig(), "Stream1", "IgnoreRecommended", false);
        // The spy has to exist before OK is pressed, as it records only the signals emitted after
        // its creation.
        QSignalSpy flow(window.get(), &RIRBasic::BroadcastFlowEnabled);
        child<QSpinBox>("simpleOutputVBitrate")->setValue(2800);
        press(QDialogButtonBox::Ok);
        // The file is compared after every round, so a round that changed it is named by its own
        // text.
        EXPECT_EQ(readFile(profileDir + QStringLiteral("/service.json")), stored) << row.what;
        EXPECT_TRUE(config_get_bool(window->ProfileConfig(), "Stream1", "IgnoreRecommended")) << row.what;
        // The size is asserted before first() is called, which must not be used on an empty list.
        // One save is to emit one signal.
        ASSERT_EQ(flow.size(), 1) << row.what;
        EXPECT_FALSE(flow.first().first().toBool()) << row.what;
        closeDialog();
    }
}

// A selected channel with no service list of its own: the box is empty and disabled, with no
// placeholder text, and holds no entry that could be saved.
TEST_F(OutputPage, TheServiceBoxOfASelectedChannelThatOffersNoServicesIsEmpty)
{
    openWindow();
    ChannelsHost host;
    // One channel of a custom RTMP kind and one of a platform with no policy entry; neither brings
    // a service.
    const VEXStreamChannel cases[] = {
        {"c", "Studio ingest", "Custom RTMP", 3},
        {"a", "Unknown", "Unknown", 1},
    };
    // Only one channel is in the list each time, so the empty box is not owed to a choice between
    // several.
    for (const VEXStreamChannel &channel : cases) {
        host.channels = {channel};
        vex_set_stream_service_host(&host);
        openDialog();
        auto *service = child<QComboBox>("service");
        EXPECT_EQ(service->count(), 0);
        EXPECT_FALSE(service->isEnabled());
        // A placeholder would look like a service name in the empty box, so it is checked apart
        // from the current text.
        EXPECT_TRUE(service->placeholderText().isEmpty()) << service->placeholderText().toStdString();
        EXPECT_TRUE(service->currentText().isEmpty());
        screenshot("service_box_of_a_channel");
        closeDialog();
    }
}

TEST_F(OutputPage, TheReplayEstimateOfLargeBitratesAndLengthsStaysPositive)
{
    openWindow();
    openDialog();
    choose("simpleOutRecQuality", "Stream");
    auto *replay = child<QGroupBox>("simpleReplayBuf");
    replay->setChecked(true);
    // A value beyond a spin box's maximum is cut to that maximum, so the exact estimate below also
    // shows that the box accepted the full million.
    child<QSpinBox>("simpleOutputVBitrate")->setValue(1000000);
    auto *audio = child<QComboBox>("simpleOutputABitrate");
    audio->setCurrentIndex(audio->findText(QStringLiteral("160")));
    child<QSpinBox>("simpleRBSecMax")->setValue(21600);
    // The estimate's label loses its name while it is no warning.
    QLabel *estimate = nullptr;
    // The search accepts the label with and without its warning name, because it has none until
    // the estimate is too large.
    for (QLabel *label : replay->findChildren<QLabel *>()) {
        if (label->wordWrap() &&
            (label->objectName().isEmpty() || label->objectName() == QLatin1String("warningLabel")))
            estimate = label;
    }
    ASSERT_TRUE(estimate);
    // (1000000 + 160) kbit/s for 21600 s is 2575332 MiB, past 32 bits on the way: more than
    // the machine's limit, so the line says too large, as a warning.
    EXPECT_EQ(vex::settings::ReplayMemoryEstimateMB(1000000, 160, 21600), 2575332);
    // The limit depends on the machine, so it is asked for at run time and put into the expected
    // text.
    const QString limit = QString::number(vex::settings::ReplayMemoryLimitMB());
    EXPECT_EQ(estimate->text(),
              QTStr("Basic.Settings.Output.ReplayBuffer.EstimateTooLarge").arg(QStringLiteral("2575332"), limit));
    // The object name marks the warning, and the palette check below shows that the name also
    // changes the colour.
    EXPECT_EQ(estimate->objectName(), QStringLiteral("warningLabel"));
    const QColor amber(0xff, 0xc0, 0x00);
    EXPECT_EQ(estimate->palette().color(QPalette::WindowText), amber) << "the warning reads amber";
    screenshot("replay_estimate");

    // Back under the limit the warning goes.
    child<QSpinBox>("simpleOutputVBitrate")->setValue(2500);
    child<QSpinBox>("simpleRBSecMax")->setValue(20);
    // (2500 + 160) kbit/s for 20 s is 6650000 bytes, or 6.34 MiB, shown as 6.
    EXPECT_EQ(estimate->text(), QTStr("Basic.Settings.Output.ReplayBuffer.Estimate").arg(QStringLiteral("6")));
    // The name is cleared again along with the text, otherwise the label would keep the warning's
    // colour.
    EXPECT_TRUE(estimate->objectName().isEmpty());
    EXPECT_NE(estimate->palette().color(QPalette::WindowText), amber);

    // The fields are 64 bits wide, like the size of the products: 1000320 kbit/s for 21600 s is
    // about 2.7 million million bytes.
    struct Row
    {
        int64_t video;
        int64_t audio;
        int64_t seconds;
        int64_t mib;
    };
    // Fractions are dropped, but the result does not fall below 1: 6160 kbit/s for 20 s is 14.69
    // MiB and gives 14, while 232 kbit/s for 5 s is 0.14 MiB and still gives 1.
    for (const Row &row :
         {Row{2500, 160, 20, 6}, Row{200, 32, 5, 1}, Row{6000, 160, 20, 14}, Row{1000000, 320, 21600, 2575744}})
        EXPECT_EQ(vex::settings::ReplayMemoryEstimateMB(row.video, row.audio, row.seconds), row.mib) << row.video;
}

// The Advanced page's stream delay estimate follows every rate the Output page edits, at once.
TEST_F(OutputPage, TheStreamDelayEstimateFollowsEveryBitrateAsItIsEdited)
{
    writeFile(profileDir + QStringLiteral("/streamEncoder.json"), QByteArray(R"({"bitrate": 4000})"));
    openWindow();
    // In the advanced mode the audio share comes from the chosen track, so track 1 is stored as
    // the streaming track before its list is edited below.
    config_set_int(window->ProfileConfig(), "AdvOut", "TrackIndex", 1);
    openDialog();
    auto *pages = child<QListWidget>("listWidget");
    // The Advanced page is visited first to set the 80 s and to fetch the label. The label is then
    // read while the Output page is in front, so the estimate must follow without a return to its
    // page.
    pages->setCurrentRow(RIRBasicSettings::AdvancedPage);
    child<QSpinBox>("streamDelaySec")->setValue(80);
    auto *estimate = child<QLabel>("streamDelayInfo");
    pages->setCurrentRow(RIRBasicSettings::OutputPage);
    // The expected endings begin with a blank, so that " 26 MB" is not satisfied by 126 MB. The
    // text is polled because the estimate may follow an edit with a short delay.
    const auto shows = [&](const char *megabytes) {
        return QTest::qWaitFor([&] { return estimate->text().endsWith(QLatin1String(megabytes)); }, 5000);
    };

    // Simple mode: (2500 + 160) kbit/s for 80 s.
    child<QSpinBox>("simpleOutputVBitrate")->setValue(2500);
    auto *audio = child<QComboBox>("simpleOutputABitrate");
    audio->setCurrentIndex(audio->findText(QStringLiteral("160")));
    ASSERT_EQ(audio->currentText(), QStringLiteral("160"));
    // This estimate counts in decimal megabytes: 2660 kbit/s for 80 s is 26600000 bytes, shown as
    // 26. In units of 1048576 bytes it would be 25.
    EXPECT_TRUE(shows(" 26 MB")) << estimate->text().toStdString();
    child<QSpinBox>("simpleOutputVBitrate")->setValue(5500);
    // 5660 kbit/s for 80 s is 56.6 million bytes, and the fraction is dropped.
    EXPECT_TRUE(shows(" 56 MB")) << estimate->text().toStdString();

    // Advanced mode: track 1's list, then the stream encoder's own bitrate.
    child<QComboBox>("outputMode")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    showTab(2);
    auto *track = child<QComboBox>("advOutTrack1Bitrate");
    // Without this check a missing rate would clear the list, and the estimate would fail for a
    // reason that is hard to see.
    ASSERT_GE(track->findText(QStringLiteral("320")), 0);
    track->setCurrentIndex(track->findText(QStringLiteral("320")));
    // The 4000 comes from the encoder file written at the start, before the encoder's form is
    // touched: 4320 kbit/s for 80 s gives 43.2.
    EXPECT_TRUE(shows(" 43 MB")) << "(4000 + 320) kbit/s: " << estimate->text().toStdString();
    showTab(0);
    auto *view = child<QGroupBox>("advOutEncoderProps")->findChild<RIRPropertiesView *>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->findBinding("bitrate") != nullptr; }, 5000));
    QSpinBox *bitrate = nullptr;
    // The stored bitrate is known here, so the spin box can be found by its value.
    for (QSpinBox *box : view->findChildren<QSpinBox *>()) {
        if (box->value() == 4000)
            bitrate = box;
    }
    ASSERT_TRUE(bitrate);
    bitrate->setValue(6000);
    // 6320 kbit/s for 80 s is 63.2 million bytes. Track 1 keeps the 320 chosen above.
    EXPECT_TRUE(shows(" 63 MB")) << "(6000 + 320) kbit/s: " << estimate->text().toStdString();
    screenshot("stream_delay_estimate");
}

// Both recording pages give the Advanced page's auto-remux box its MP4 sentence while they record MP4 or MOV.
TEST_F(OutputPage, AnMp4OrMovRecordingAddsTheRemuxSentence)
{
    openWindow();
    openDialog();
    auto *pages = child<QListWidget>("listWidget");
    pages->setCurrentRow(RIRBasicSettings::AdvancedPage);
    auto *remux = child<VEXCheckBox>("autoRemux");
    // The label as it reads for an MKV recording is the reference for every case, so the check
    // after it makes sure the sentence is not already in it.
    const QString plain = remux->text();
    EXPECT_FALSE(plain.endsWith(QLatin1String("AutoRemux.MP4"))) << "an MKV recording: " << plain.toStdString();
    pages->setCurrentRow(RIRBasicSettings::OutputPage);
    struct Case
    {
        const char *list, *format;
        bool sentence;
    };
    // The simple rows come first because the loop switches to the advanced mode once and does not
    // go back. The formats alternate, so the sentence has to come and go in both modes.
    const Case cases[] = {
        {"simpleOutRecFormat", "mp4", true}, {"simpleOutRecFormat", "mkv", false}, {"simpleOutRecFormat", "mov", true},
        {"advOutRecFormat", "mov", true},    {"advOutRecFormat", "flv", false},    {"advOutRecFormat", "mp4", true},
        {"advOutRecFormat", "mkv", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.list) + " " + c.format);
        // The mode is changed only for the first advanced case; the later ones find it in place
        // with the Recording tab open.
        if (QLatin1String(c.list) == QLatin1String("advOutRecFormat") &&
            child<QComboBox>("outputMode")->currentIndex() != 1) {
            child<QComboBox>("outputMode")->setCurrentIndex(1);
            QCoreApplication::processEvents();
            showTab(1);
        }
        choose(c.list, c.format);
        const QString text = remux->text();
        // The sentence must follow the plain text and not replace it. In the cases without it the
        // text must equal the plain one, so that nothing is left over or added twice.
        if (c.sentence)
            EXPECT_TRUE(text.startsWith(plain) &&
                        text.endsWith(QLatin1String(" Basic.Settings.Advanced.AutoRemux.MP4")))
                << text.toStdString();
        else
            EXPECT_EQ(text, plain);
    }
    // The last case left mkv, so mov is chosen again to have the sentence in the picture.
    choose("advOutRecFormat", "mov");
    pages->setCurrentRow(RIRBasicSettings::AdvancedPage);
    screenshot("auto_remux_mp4");
}

// An audio encoder change offers the bitrates of the Audio page's speaker layout before it is saved.
TEST_F(OutputPage, AnAudioEncoderChangeFollowsTheUnsavedSpeakerLayout)
{
    openWindow();
    openDialog();
    // toInt gives 0 for an entry that is not a number, so such entries do not count, and an empty
    // list gives 0.
    const auto largest = [](QComboBox *list) {
        int top = 0;
        for (int i = 0; i < list->count(); ++i)
            top = std::max(top, list->itemText(i).toInt());
        return top;
    };
    child<QComboBox>("outputMode")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    showTab(1);
    showTab(2);
    auto *track = child<QComboBox>("advOutTrack1Bitrate");
    // This is the premise of the test: the stereo layout has no rate above 320, so a larger one
    // later can only come from the new layout.
    ASSERT_LE(largest(track), 320) << "stereo: cut at 320";
    auto *pages = child<QListWidget>("listWidget");
    pages->setCurrentRow(RIRBasicSettings::AudioPage);
    // The answer is set before the layout changes, so that a question raised by the change does
    // not hold up the test.
    answerAlerts(QDialogButtonBox::Yes);
    auto *layouts = child<QComboBox>("channelSetup");
    layouts->setCurrentIndex(layouts->findText(QStringLiteral("5.1")));
    QCoreApplication::processEvents();
    // findText gives -1 for a missing layout, which would empty the list; the text is therefore
    // checked before going on.
    ASSERT_EQ(layouts->currentText(), QStringLiteral("5.1"));
    pages->setCurrentRow(RIRBasicSettings::OutputPage);
    // Nothing has been saved so far, so the larger rates come from the choice in the dialog and
    // not from the profile.
    ASSERT_GT(largest(track), 320) << "the new layout's lists";

    // Another recording audio encoder: the lists are rebuilt for the unsaved 5.1.
    showTab(1);
    auto *encoder = child<QComboBox>("advOutRecAEncoder");
    // The test needs a second encoder to change to.
    ASSERT_GE(encoder->count(), 2);
    // Index 0 becomes 1 and any other index becomes 0, so this is a real change whichever encoder
    // was selected.
    encoder->setCurrentIndex(encoder->currentIndex() == 0 ? 1 : 0);
    QCoreApplication::processEvents();
    showTab(2);
    // Lists rebuilt from the profile, which still says stereo, would be cut at 320 again.
    EXPECT_GT(largest(track), 320) << "5.1 is not cut";
    screenshot("audio_bitrates_surround");
}

TEST_F(OutputPage, TheGeneralReplayOptionsAreOfferedWhileAReplayBufferIsSetUp)
{
    openWindow();
    openDialog();
    auto *pages = child<QListWidget>("listWidget");
    // Going to the General page and letting the events run is one step, as its options are read
    // right after it.
    const auto showGeneral = [&] {
        pages->setCurrentRow(RIRBasicSettings::GeneralPage);
        QCoreApplication::processEvents();
    };
    showGeneral();
    auto *whileStreaming = child<VEXCheckBox>("replayWhileStreaming");
    auto *keep = child<VEXCheckBox>("keepReplayStreamStops");
    EXPECT_FALSE(whileStreaming->isEnabled()) << "no replay buffer is set up";
    EXPECT_FALSE(keep->isEnabled());

    pages->setCurrentRow(RIRBasicSettings::OutputPage);
    child<QGroupBox>("simpleReplayBuf")->setChecked(true);
    QCoreApplication::processEvents();
    showGeneral();
    EXPECT_TRUE(whileStreaming->isEnabled());
    // The second option depends on the first, so the expectation is taken from the first one's
    // state and not from an assumed default.
    EXPECT_EQ(keep->isEnabled(), whileStreaming->isChecked());
    // The click lands near the left edge, on the box itself, since the widget can be wider than
    // its visible text. It is made only when the option is off, because it would otherwise switch
    // it off.
    if (!whileStreaming->isChecked())
        QTest::mouseClick(whileStreaming, Qt::LeftButton, {}, QPoint(6, whileStreaming->height() / 2));
    EXPECT_TRUE(keep->isEnabled());
    screenshot("general_replay_options");

    // The advanced mode's replay switch decides there.
    pages->setCurrentRow(RIRBasicSettings::OutputPage);
    child<QComboBox>("outputMode")->setCurrentIndex(1);
    showTab(3);
    auto *advanced = child<VEXCheckBox>("advReplayBuf");
    // The simple mode's replay buffer is still on at this point. With the advanced switch off, the
    // General option must go grey all the same.
    ASSERT_FALSE(advanced->isChecked());
    // The option is read through the pointer kept from before, while the Output page is in front.
    EXPECT_FALSE(whileStreaming->isEnabled());
    advanced->setChecked(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(whileStreaming->isEnabled());
}

TEST_F(OutputPage, ACustomTwitchChannelOffersItsIngestServersAndKeepsTheChosenOne)
{
    // The ingest list of the start-up, as the product hands it to the channel store.
    const VEXChannelDataAPI::ServerList ingests{
        {QTStr("setting.output.server.auto"), QStringLiteral("rtmp://fra.contribute.live-video.net/app")},
        {QStringLiteral("Europe: Amsterdam, NL"), QStringLiteral("rtmp://ams.contribute.live-video.net/app")},
        {QStringLiteral("US West: Seattle, WA"), QStringLiteral("rtmp://sea.contribute.live-video.net/app")}};
    // The lambda holds its own copy of the list, so the source does not depend on this function's
    // variable.
    VEXChannelDataAPI::setRtmpPresetSources({}, [ingests] { return ingests; });
    // The sources are set through static functions and would carry over into later tests. The
    // guard clears them on every way out, including the return of a failed ASSERT.
    const auto restore = qScopeGuard([] { VEXChannelDataAPI::setRtmpPresetSources({}, {}); });
    openWindow();
    ChannelsHost host;
    host.channels = {{QStringLiteral("tw-1"), QStringLiteral("Twitch"), QStringLiteral("Custom"), 3}};
    host.servers = VEXChannelDataAPI::getInstance()->initTwitchServer();
    // The size is asserted before first() below, which must not be called on an empty list.
    ASSERT_EQ(host.servers.size(), 3);
    EXPECT_EQ(host.servers.first(), qMakePair(QTStr("setting.output.server.auto"),
                                              QStringLiteral("rtmp://fra.contribute.live-video.net/app")));
    vex_set_stream_service_host(&host);
    openDialog();

    auto *service = child<QComboBox>("service");
    // This host has no WHIP server set, and RTMPS is the one entry.
    ASSERT_EQ(service->count(), 1);
    EXPECT_EQ(service->itemText(0), QStringLiteral("Twitch - RTMPS"));
    EXPECT_FALSE(child<VEXLineEdit>("streamKey")->isVisibleTo(dialog.get())) << "the channel brings its own key";
    auto *server = child<QComboBox>("server");
    ASSERT_EQ(server->count(), 3);
    EXPECT_EQ(server->itemText(0), QTStr("setting.output.server.auto"));
    // Index 2 is Seattle, not the automatic entry at 0, so the address to look for after the save
    // differs from the default one.
    server->setCurrentIndex(2);
    // The Twitch service brings the VOD-track row under the advanced-settings box.
    auto *vod = child<VEXCheckBox>("simpleVodTrack");
    ASSERT_TRUE(vod);
    EXPECT_FALSE(vod->isChecked());
    // The row exists from the start but stays hidden until the advanced settings are switched on,
    // so finding it is not enough.
    EXPECT_FALSE(vod->isVisibleTo(dialog.get()));
    // This click has to come before the one on the VOD box, which needs its row on screen.
    clickBox("simpleOutAdvanced");
    ASSERT_TRUE(vod->isVisibleTo(dialog.get()));
    clickBox("simpleVodTrack");
    EXPECT_TRUE(vod->isChecked());
    screenshot("twitch_channel");
    press(QDialogButtonBox::Ok);
    ASSERT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('|')).toStdString();

    const QJsonObject saved = QJsonDocument::fromJson(readFile(profileDir + QStringLiteral("/service.json"))).object();
    EXPECT_EQ(saved.value(QStringLiteral("type")).toString(), QStringLiteral("rtmp_common"));
    const QJsonObject settings = saved.value(QStringLiteral("settings")).toObject();
    // The stored name is the plain service name, not the "Twitch - RTMPS" shown in the list.
    EXPECT_EQ(settings.value(QStringLiteral("service")).toString(), QStringLiteral("Twitch"));
    EXPECT_EQ(settings.value(QStringLiteral("server")).toString(),
              QStringLiteral("rtmp://sea.contribute.live-video.net/app"));
    // The chosen server also goes back to the channel, in addition to the profile's service file.
    EXPECT_EQ(host.values.value(QStringLiteral("rtmp_url")).toString(),
              QStringLiteral("rtmp://sea.contribute.live-video.net/app"));
    // The flag would mean the automatic entry, index 0; the test chose index 2.
    EXPECT_FALSE(host.values.value(QStringLiteral("isTwitchRtmp_ServerAuto")).toBool());
    // The list is compared whole: one update, of this one channel.
    EXPECT_EQ(host.updated, QStringList{QStringLiteral("tw-1")});
    EXPECT_TRUE(config_get_bool(window->ProfileConfig(), "SimpleOutput", "VodTrackEnabled"));
    closeDialog();

    // Reopened, the channel's server is selected; an unchanged OK writes nothing to the channel.
    openDialog();
    EXPECT_EQ(child<QComboBox>("server")->currentIndex(), 2);
    EXPECT_TRUE(child<VEXCheckBox>("simpleVodTrack")->isChecked());
    // The advanced tab gets its row with the stored track.
    child<QComboBox>("outputMode")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(child<VEXCheckBox>("advVodTrack"));
    press(QDialogButtonBox::Ok);
    // The list still has its single entry from the first save, so the second OK added none.
    EXPECT_EQ(host.updated, QStringList{QStringLiteral("tw-1")});
}

TEST_F(OutputPage, AnEncoderFileThatCannotBeWrittenIsReportedAndTheOldOneStays)
{
    const QString file = profileDir + QStringLiteral("/streamEncoder.json");
    writeFile(file, QByteArray(R"({"bitrate": 1500})"));
    // The save writes streamEncoder.json.tmp first: a folder of that name stops it, even for root.
    ASSERT_TRUE(QDir().mkdir(file + QStringLiteral(".tmp")));
    // The folder that stands in the way is there before the window opens, and stays until the
    // first save has failed.
    openWindow();
    openDialog();
    child<QComboBox>("outputMode")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    auto *view = child<QGroupBox>("advOutEncoderProps")->findChild<RIRPropertiesView *>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->findBinding("bitrate") != nullptr; }, 5000));
    QSpinBox *bitrate = nullptr;
    for (QSpinBox *box : view->findChildren<QSpinBox *>()) {
        // Finding a box with 1500 also shows that the stored file was loaded into the form.
        if (box->value() == 1500)
            bitrate = box;
    }
    ASSERT_TRUE(bitrate) << "the stored settings are shown";
    bitrate->setValue(4500);
    QCoreApplication::processEvents();

    press(QDialogButtonBox::Ok);
    ASSERT_EQ(alerts.size(), 1);
    // The alert has to name the file, so that the user knows which one could not be written.
    EXPECT_TRUE(alerts.first().contains(file)) << alerts.first().toStdString();
    EXPECT_TRUE(dialog->isVisible()) << "the edits stay in the dialog";
    // Apply still being enabled shows that the edit counts as unsaved after the failure.
    EXPECT_TRUE(child<VEXDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Apply)->isEnabled());
    // The temporary file is written first, so a failure at that step leaves the real file with its
    // old content.
    EXPECT_EQ(QJsonDocument::fromJson(readFile(file)).object().value(QStringLiteral("bitrate")).toInt(), 1500);

    // Once the file can be written the same OK saves it.
    ASSERT_TRUE(QDir().rmdir(file + QStringLiteral(".tmp")));
    alerts.clear();
    // The bitrate is not entered again: the 4500 that reaches the file is the one the open dialog
    // kept.
    press(QDialogButtonBox::Ok);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(readFile(file)).object().value(QStringLiteral("bitrate")).toInt(), 4500);
}

// A stand-in output type that speaks WHIP, which no built-in output does here.
void registerWhipOutput()
{
    static const bool registered = [] {
        rir_output_info info{};
        // The id differs from the one the simple page's tests register, so the two types can exist
        // in one process. The function itself sits in an unnamed namespace and does not clash with
        // its namesake there.
        info.id = "test_whip_output";
        info.flags = RIR_OUTPUT_AV | RIR_OUTPUT_ENCODED | RIR_OUTPUT_SERVICE;
        info.get_name = [](void *) { return "Test WHIP"; };
        // The output serves as its own instance data, so nothing is allocated here or freed in
        // destroy.
        info.create = [](rir_data_t *, rir_output_t *output) -> void * { return output; };
        info.destroy = [](void *) {};
        info.start = [](void *) { return false; };
        info.stop = [](void *, uint64_t) {};
        info.encoded_packet = [](void *, encoder_packet *) {};
        info.encoded_video_codecs = "h264";
        // Opus is the single audio codec, which is why the stream's audio encoder list shrinks to
        // one entry once WHIP is chosen.
        info.encoded_audio_codecs = "opus";
        info.protocols = "WHIP";
        rir_register_output(&info);
        return true;
    }();
    (void)registered;
}

TEST_F(OutputPage, ATwitchChannelOffersWhipWhenAnOutputSpeaksItAndSavesItsServer)
{
    registerWhipOutput();
    openWindow();
    ChannelsHost host;
    host.channels = {{QStringLiteral("tw-2"), QStringLiteral("Twitch"), QStringLiteral("Twitch"), 1}};
    host.policy = {{QStringLiteral("Twitch"), {QStringLiteral("twitch")}}};
    host.whipServer = QStringLiteral("https://whip.ingest.test/v1/whip");
    vex_set_stream_service_host(&host);
    openDialog();

    auto *service = child<QComboBox>("service");
    ASSERT_EQ(service->count(), 2);
    EXPECT_EQ(service->itemText(0), QStringLiteral("Twitch - WHIP"));
    EXPECT_EQ(service->itemText(1), QStringLiteral("Twitch - RTMPS"));
    // WHIP is listed first but not selected, since the stored service is not WHIP; the test has to
    // choose it.
    EXPECT_EQ(service->currentIndex(), 1) << "a stored service other than WHIP";
    service->setCurrentIndex(0);
    QCoreApplication::processEvents();
    auto *server = child<VEXLineEdit>("customServer");
    EXPECT_TRUE(server->isVisibleTo(dialog.get()));
    // The address comes from the host, so the field shows it but does not take input.
    EXPECT_FALSE(server->isEnabled());
    EXPECT_EQ(server->text(), host.whipServer);
    // The host is told the service's own name, not the label "Twitch - WHIP".
    EXPECT_EQ(host.name, QStringLiteral("WHIP"));
    auto *audio = child<QComboBox>("simpleOutStrAEncoder");
    ASSERT_EQ(audio->count(), 1);
    // An encoder chosen before for RTMPS cannot stay, as the output above takes opus only.
    EXPECT_EQ(audio->itemData(0).toString(), QStringLiteral("opus"));
    screenshot("twitch_whip");
    press(QDialogButtonBox::Ok);
    ASSERT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('|')).toStdString();

    const QJsonObject saved = QJsonDocument::fromJson(readFile(profileDir + QStringLiteral("/service.json"))).object();
    EXPECT_EQ(saved.value(QStringLiteral("type")).toString(), QStringLiteral("whip_custom"));
    const QJsonObject settings = saved.value(QStringLiteral("settings")).toObject();
    EXPECT_EQ(settings.value(QStringLiteral("service")).toString(), QStringLiteral("WHIP"));
    EXPECT_EQ(settings.value(QStringLiteral("server")).toString(), host.whipServer);
    // Only the presence of the field is checked, so an empty token passes as well.
    EXPECT_TRUE(settings.contains(QStringLiteral("bearer_token")));
    // The service change narrowed the audio encoder list, and the save must store the encoder that
    // was left and not the earlier one.
    EXPECT_EQ(config_get_string(window->ProfileConfig(), "SimpleOutput", "StreamAudioEncoder"), std::string("opus"));
}

// A stream account's authentication the main window holds until a save says otherwise.
class HeldAuth final : public Auth
{
public:
    // The account only has to be there, so that window->auth is non-null until the save. Saving
    // does nothing and loading reports success, so neither reads or writes the profile.
    HeldAuth() : Auth(Def{"Twitch"}) {}
    void SaveInternal() override {}
    bool LoadInternal() override { return true; }
};

TEST_F(OutputPage, AServiceChangeTakesTheStoredMultitrackSwitchAndASaveHandsOverTheAccountAndTheTrackPage)
{
    registerWhipOutput();
    openWindow();
    // The stored mode brings the dialog up in the advanced mode, where the track pages are.
    config_set_string(window->ProfileConfig(), "Output", "Mode", "Advanced");
    config_set_bool(window->ProfileConfig(), "Stream1", "EnableMultitrackVideo", false);
    window->auth = std::make_shared<HeldAuth>();
    ChannelsHost host;
    host.channels = {{QStringLiteral("tw-3"), QStringLiteral("Twitch"), QStringLiteral("Twitch"), 1}};
    host.policy = {{QStringLiteral("Twitch"), {QStringLiteral("twitch")}}};
    host.whipServer = QStringLiteral("https://whip.ingest.test/v1/whip");
    vex_set_stream_service_host(&host);
    openDialog();

    // A switch left on for one service is the stored one again for the next.
    auto *multitrack = child<VEXCheckBox>("enableMultitrackVideo");
    // This edit stays unsaved, so after the service change the profile's false must win over it.
    multitrack->setChecked(true);
    auto *service = child<QComboBox>("service");
    ASSERT_EQ(service->count(), 2);
    service->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(multitrack->isChecked()) << "the profile's switch is off";

    // A service change shows one audio track; once the platform manager allows several,
    // the save shows the page of several.
    auto *tracks = child<QStackedWidget>("advStreamTrackWidget");
    // The page is asserted first because the next line goes through its pointer.
    ASSERT_TRUE(tracks->currentWidget());
    EXPECT_EQ(tracks->currentWidget()->objectName(), QStringLiteral("streamSingleTracks"));
    // The flag changes while the dialog is open, and no service is chosen afterwards; only the
    // save gives the page a reason to ask again.
    host.multiTrack = true;
    // Apply is used and not OK, so that the track page can still be inspected after the save.
    press(QDialogButtonBox::Apply);
    ASSERT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(tracks->currentWidget()->objectName(), QStringLiteral("streamMultiTracks"));
    screenshot("service_saved_tracks");
    EXPECT_FALSE(window->auth) << "the saved service has no account of its own";
    EXPECT_FALSE(config_get_bool(window->ProfileConfig(), "Stream1", "EnableMultitrackVideo"));
}

// The streaming tracks of a channel that takes several are cleared; another service shows the one-track
// page, but OK still refuses, so that the channel does not stream without sound once it shows again.
TEST_F(OutputPage, StreamingTracksClearedForSeveralRefuseTheSaveAlsoBehindTheOneTrackPage)
{
    registerWhipOutput();
    openWindow();
    config_set_string(window->ProfileConfig(), "Output", "Mode", "Advanced");
    ChannelsHost host;
    host.channels = {{QStringLiteral("tw-4"), QStringLiteral("Twitch"), QStringLiteral("Twitch"), 1}};
    host.policy = {{QStringLiteral("Twitch"), {QStringLiteral("twitch")}}};
    host.whipServer = QStringLiteral("https://whip.ingest.test/v1/whip");
    // Several tracks are allowed before the dialog opens, so it starts on the page of several; the
    // next check relies on that.
    host.multiTrack = true;
    vex_set_stream_service_host(&host);
    openDialog();

    auto *tracks = child<QStackedWidget>("advStreamTrackWidget");
    ASSERT_EQ(tracks->currentWidget()->objectName(), QStringLiteral("streamMultiTracks"));
    const char *boxes[] = {"advOutMultiTrack1", "advOutMultiTrack2", "advOutMultiTrack3",
                           "advOutMultiTrack4", "advOutMultiTrack5", "advOutMultiTrack6"};
    // Only the boxes that are on are clicked, since a click would switch the others on. The test
    // thus needs no knowledge of which tracks the profile starts with.
    for (const char *name : boxes) {
        if (child<VEXCheckBox>(name)->isChecked())
            clickBox(name);
    }
    // All six are checked again before the service changes, so the refusal below can be traced to
    // an empty selection.
    for (const char *name : boxes)
        ASSERT_FALSE(child<VEXCheckBox>(name)->isChecked()) << name;
    auto *service = child<QComboBox>("service");
    ASSERT_EQ(service->count(), 2);
    // This picks the other one of the two entries, whichever is selected now.
    service->setCurrentIndex(service->currentIndex() == 0 ? 1 : 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(tracks->currentWidget()->objectName(), QStringLiteral("streamSingleTracks"));

    const QByteArray before = readFile(profileDir + QStringLiteral("/basic.ini"));
    QPushButton *ok = child<VEXDialogButtonBox>("buttonBox")->button(QDialogButtonBox::Ok);
    ASSERT_TRUE(ok);
    // The refusal is read and pictured while it shows, then closed as a user would.
    QString refusal;
    // The handler is set up before the click, because the box opens while the click is being
    // handled and has to be answered there.
    vex::test::answerNextModal<VEXAlertView>([&refusal](VEXAlertView *box) {
        refusal = box->messageLabel()->text();
        // The short wait gives the box time to be painted before the screen is captured.
        QTest::qWait(200);
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
            QStringLiteral(VEX_SCREENSHOT_DIR "/rirui-settings_output_no_streaming_tracks.png")));
        box->done(0);
    });
    QTest::mouseClick(ok, Qt::LeftButton);
    QCoreApplication::processEvents();
    // The text stays empty if no box appears, so this check also fails when the save is not
    // refused.
    EXPECT_EQ(refusal, QTStr("OutputWarnings.NoTracksSelectedOnExit.Text"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(readFile(profileDir + QStringLiteral("/basic.ini")), before) << "nothing is written";
    // The cleared boxes must not have reached the profile either: its track mask is still not
    // zero.
    EXPECT_NE(config_get_int(window->ProfileConfig(), "AdvOut", "StreamMultiTrackAudioMixes"), 0);
}

// The Replay tab's estimate line: the word-wrapped label of its frame, named only while it warns.
QLabel *replayEstimate(QWidget *frame)
{
    // Its name changes with what it tells; its style hook stays.
    for (QLabel *label : frame->findChildren<QLabel *>()) {
        // The name can be empty, the warning's or the label's own, depending on the state, so all
        // three are accepted; the property narrows the search to labels of this style.
        if (label->property("useFor").toString() == QLatin1String("WhiteLable") &&
            (label->objectName().isEmpty() || label->objectName() == QLatin1String("warningLabel") ||
             label->objectName() == QLatin1String("advRBEstimate")))
            return label;
    }
    // A null result means that no label matches, so the caller has to check it before use.
    return nullptr;
}

// A control of an encoder form: the spin box of the bitrate, the list of rate controls.
QSpinBox *bitrateBox(RIRPropertiesView *view)
{
    // The box is recognised by its upper bound of 100000, and the first match is taken.
    for (QSpinBox *box : view->findChildren<QSpinBox *>())
        if (box->maximum() == 100000)
            return box;
    // Null is an ordinary answer while the form is still being built, and the caller can poll
    // until it changes.
    return nullptr;
}

QComboBox *rateControlList(RIRPropertiesView *view)
{
    // The list is recognised by having an entry "CRF", whichever entry is selected.
    for (QComboBox *list : view->findChildren<QComboBox *>())
        if (list->findText(QStringLiteral("CRF")) >= 0)
            return list;
    return nullptr;
}

// The Replay tab's note or estimate as the user sees it: on one line of the tab (it has no word wrap),
// and, when whole is asked, with all of its text inside the label and the tab.
void expectOneLine(const QLabel *label, bool whole = true)
{
    // isVisible needs the dialog on screen with the label's tab in front. A failed ASSERT leaves
    // this helper only; the calling test goes on.
    ASSERT_TRUE(label->isVisible()) << label->objectName().toStdString();
    const QFontMetrics metrics(label->font());
    const QString text = label->text();
    // Two lines need at least twice the line spacing, so with a spacing of 17 pixels a height of
    // 34 or more counts as wrapped.
    EXPECT_LT(label->height(), 2 * metrics.lineSpacing()) << "wrapped onto more lines: " << text.toStdString();
    if (!whole)
        return;
    // The label's own width comes first; the visible region below it also takes in what the
    // surrounding widgets cut off.
    EXPECT_GE(label->contentsRect().width(), metrics.horizontalAdvance(text)) << "cut: " << text.toStdString();
    EXPECT_GE(label->visibleRegion().boundingRect().width(), metrics.horizontalAdvance(text)) << text.toStdString();
}

// The x264 form offers only the value its rate control uses: CBR showed Bitrate, CRF and CQP at once.
TEST_F(OutputPage, TheEncoderFormShowsOnlyTheValueItsRateControlUses)
{
    // Only the rate control is stored, so the other values of the form are the encoder's defaults.
    writeFile(profileDir + QStringLiteral("/streamEncoder.json"), QByteArray(R"({"rate_control": "CBR"})"));
    openWindow();
    openDialog();
    child<QComboBox>("outputMode")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    choose("advOutEncoder", "rir_x264");
    auto *view = child<QGroupBox>("advOutEncoderProps")->findChild<RIRPropertiesView *>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rateControlList(view) != nullptr; }, 5000));
    // CBR is loaded and comes last in the table, so each step is a real change: CRF, CQP, ABR, VBR
    // and then CBR again.
    const struct
    {
        const char *rateControl;
        bool bitrate, crf, cqp;
    } cases[] = {{"CRF", false, true, false},
                 {"CQP", false, false, true},
                 {"ABR", true, false, false},
                 {"VBR", true, false, false},
                 {"CBR", true, false, false}};
    // A value the form leaves out has no binding, so a missing binding is taken as not shown.
    const auto shown = [&](const char *name) { return view->findBinding(name) != nullptr; };
    // As loaded.
    EXPECT_TRUE(shown("bitrate"));
    EXPECT_FALSE(shown("crf"));
    EXPECT_FALSE(shown("cqp"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rateControl);
        // The list is looked up in every round, because the change in the round before rebuilt the
        // form and an older pointer may be gone.
        QComboBox *rateControl = rateControlList(view);
        ASSERT_TRUE(rateControl);
        rateControl->setCurrentIndex(rateControl->findText(QLatin1String(c.rateControl)));
        // The form is rebuilt after the change.
        const bool settled = QTest::qWaitFor(
            [&] { return shown("bitrate") == c.bitrate && shown("crf") == c.crf && shown("cqp") == c.cqp; }, 5000);
        EXPECT_TRUE(settled);
        // The three values are checked one by one after the wait, so that a timeout also tells
        // which of them is wrong.
        EXPECT_EQ(shown("bitrate"), c.bitrate);
        EXPECT_EQ(shown("crf"), c.crf);
        EXPECT_EQ(shown("cqp"), c.cqp);
        // VBR and CBR show the same value as ABR, so the wait above ends at once for them; this
        // check proves that the choice itself arrived.
        EXPECT_EQ(rir_data_get_string(view->viewSettings(), "rate_control"), std::string(c.rateControl));
        if (std::string(c.rateControl) == "CRF")
            screenshot("advanced_rate_control_crf");
    }
}

// Simple and Advanced keep separate values; the page says so right under the mode, in both modes.
TEST_F(OutputPage, TheModeRowSaysTheModesKeepTheirOwnSettings)
{
    // This object puts the English texts in place for the test, so that the note is laid out with
    // its real words.
    vex::test::EnglishTexts english;
    EXPECT_TRUE(
        english.english(QStringLiteral("Basic.Settings.Output.Mode.Separate")).contains(QLatin1String("carry over")));
    openWindow();
    openDialog();
    auto *mode = child<QComboBox>("outputMode");
    auto *note = child<QLabel>("outputModeNote");
    ASSERT_TRUE(note);
    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        mode->setCurrentIndex(index);
        QCoreApplication::processEvents();
        // The positions read below are valid only after the layout has run, hence the short wait.
        QTest::qWait(50);
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), QTStr("Basic.Settings.Output.Mode.Separate"));
        // The widgets may have different parents, so all positions are converted to the dialog's
        // coordinates before they are compared.
        const int noteTop = note->mapTo(dialog.get(), QPoint()).y();
        EXPECT_GE(noteTop, mode->mapTo(dialog.get(), QPoint(0, mode->height())).y()) << "under the mode";
        EXPECT_EQ(note->mapTo(dialog.get(), QPoint()).x(), mode->mapTo(dialog.get(), QPoint()).x())
            << "in the field column";
        // The bottom edge of the note is compared with the top edge of the pages; y grows
        // downwards, so at most means above or touching.
        EXPECT_LE(note->mapTo(dialog.get(), QPoint(0, note->height())).y(),
                  child<QWidget>("outputModePages")->mapTo(dialog.get(), QPoint()).y())
            << "above the mode's own rows";
    }
    // Window 0 stands for the whole screen, so the picture shows the dialog as it is displayed.
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral(VEX_SCREENSHOT_DIR "/rirui-settings_output_mode_note_screen.png")));
}

TEST_F(OutputPage, TheAdvancedReplayEstimateFollowsTheEncoderFormAndTheRecordingTracks)
{
    // The forms in English, so that the note has the words it wraps between.
    vex::test::EnglishTexts english;
    writeFile(profileDir + QStringLiteral("/streamEncoder.json"),
              QByteArray(R"({"bitrate": 6000, "rate_control": "CBR"})"));
    openWindow();
    config_t *profile = window->ProfileConfig();
    // The mask 1 is track 1 alone. Track 2 gets a bitrate too, so that adding it later changes the
    // sum by a known 160.
    config_set_int(profile, "AdvOut", "RecTracks", 1);
    config_set_uint(profile, "AdvOut", "Track1Bitrate", 160);
    config_set_uint(profile, "AdvOut", "Track2Bitrate", 160);
    openDialog();
    child<QComboBox>("outputMode")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    showTab(3);
    // The replay buffer is off in a new profile, so this click switches it on.
    clickBox("advReplayBuf");
    child<QSpinBox>("advRBSecMax")->setValue(20);
    auto *frame = child<QFrame>("advReplayBufferFrame");
    QLabel *estimate = replayEstimate(frame);
    ASSERT_TRUE(estimate);
    // For example, 6000 and 160 kbit/s for 20 s make 15400000 bytes, which is 14.69 MiB and is
    // shown as 14.
    const auto estimateOf = [](int mib) {
        return QTStr("Basic.Settings.Output.ReplayBuffer.Estimate").arg(QString::number(mib));
    };
    // The recording reuses the stream encoder: 6000 kbps CBR and track 1 at 160 for 20 s.
    EXPECT_EQ(estimate->text(), estimateOf(14));
    EXPECT_FALSE(child<QSpinBox>("advRBMegsMax")->isVisibleTo(dialog.get())) << "a known size needs no limit";
    EXPECT_TRUE(frame->isEnabled());
    // The text is set by now, but its place on the tab is not until the layout has run, so the
    // events are processed before measuring.
    QCoreApplication::processEvents();
    expectOneLine(estimate);
    screenshot("advanced_replay_estimate");

    // A second recording track adds its bitrate, and leaves again with it.
    showTab(1);
    clickBox("advOutRecTrack2");
    showTab(3);
    // With track 2 the sum is 6320 kbit/s, which is 15800000 bytes or 15.07 MiB.
    EXPECT_EQ(estimate->text(), estimateOf(15));
    showTab(1);
    clickBox("advOutRecTrack2");
    showTab(3);
    EXPECT_EQ(estimate->text(), estimateOf(14));

    // The stream encoder's form as it is edited.
    showTab(0);
    auto *view = child<QGroupBox>("advOutEncoderProps")->findChild<RIRPropertiesView *>();
    ASSERT_TRUE(view);
    // Both controls are awaited together, as the rate control is needed further down.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bitrateBox(view) && rateControlList(view); }, 5000));
    bitrateBox(view)->setValue(2500);
    QCoreApplication::processEvents();
    showTab(3);
    // 2660 kbit/s for 20 s is 6.34 MiB. Nothing was saved, so the estimate has to read the form
    // and not the file.
    EXPECT_EQ(estimate->text(), estimateOf(6));

    // A quality-based rate control has no size to estimate: the MB limit is asked for instead.
    showTab(0);
    QComboBox *rateControl = rateControlList(view);
    rateControl->setCurrentIndex(rateControl->findText(QStringLiteral("CRF")));
    QCoreApplication::processEvents();
    showTab(3);
    EXPECT_EQ(estimate->text(), QTStr("Basic.Settings.Output.ReplayBuffer.EstimateUnknown"));
    auto *limit = child<QSpinBox>("advRBMegsMax");
    EXPECT_TRUE(limit->isVisibleTo(dialog.get()));
    QCoreApplication::processEvents();
    expectOneLine(estimate);
    // The upper bound depends on the machine, so it is compared with the function's result and not
    // with a number.
    EXPECT_EQ(limit->maximum(), int(vex::settings::ReplayMemoryLimitMB()));
    screenshot("advanced_replay_unknown");

    // The custom FFmpeg recording keeps no replay buffer: its note shows and the switch is off.
    auto *note = child<QLabel>("advReplayBufCustomFFmpeg");
    EXPECT_FALSE(note->isVisibleTo(dialog.get()));
    showTab(1);
    // Index 1 is the custom FFmpeg recording, which the tab's note is about.
    child<QComboBox>("advOutRecType")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    showTab(3);
    EXPECT_TRUE(note->isVisibleTo(dialog.get()));
    // The note and the estimate each keep to one line, whole.
    EXPECT_FALSE(note->wordWrap());
    EXPECT_FALSE(estimate->wordWrap());
    EXPECT_TRUE(note->text().contains(QLatin1Char(' '))) << "the note in words";
    // The note has just appeared, and its visible region is known only after it has been laid out.
    QTest::qWait(50);
    expectOneLine(note);
    expectOneLine(estimate);
    // Also in the narrowest dialog the note stays on its one line (the tab then cuts its end).
    const QSize shown = dialog->size();
    dialog->resize(700, shown.height());
    QTest::qWait(100);
    // The second argument drops the checks on the full text, since cutting the end is accepted at
    // this width; wrapping is not.
    expectOneLine(note, false);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral(VEX_SCREENSHOT_DIR "/rirui-settings_advanced_replay_ffmpeg_screen.png")));
    // The former size comes back before the remaining checks and the next picture.
    dialog->resize(shown);
    EXPECT_FALSE(child<VEXCheckBox>("advReplayBuf")->isEnabled());
    EXPECT_FALSE(frame->isEnabled());
    screenshot("advanced_replay_ffmpeg");
    showTab(1);
    // Going back to the standard type must undo all of it: the note, the switch and the frame.
    child<QComboBox>("advOutRecType")->setCurrentIndex(0);
    QCoreApplication::processEvents();
    showTab(3);
    EXPECT_FALSE(note->isVisibleTo(dialog.get()));
    EXPECT_TRUE(child<VEXCheckBox>("advReplayBuf")->isEnabled());
    EXPECT_TRUE(frame->isEnabled());
}

TEST_F(OutputPage, ALosslessRecordingEncoderBlocksTheReplayBuffer)
{
    // The recording's own encoder, stored lossless; the Recording tab is not opened.
    writeFile(profileDir + QStringLiteral("/recordEncoder.json"),
              QByteArray(R"({"bitrate": 0, "rate_control": "lossless"})"));
    openWindow();
    config_t *profile = window->ProfileConfig();
    // The recording needs an encoder of its own here. If it reused the stream's encoder, the
    // lossless setting in recordEncoder.json would not apply to it.
    config_set_string(profile, "AdvOut", "RecEncoder", "rir_x264");
    config_set_bool(profile, "AdvOut", "RecRB", true);
    openDialog();
    child<QComboBox>("outputMode")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    showTab(3);
    auto *replay = child<VEXCheckBox>("advReplayBuf");
    // The stored switch stays checked although it cannot be used, so the user's choice is not lost
    // while the encoder is lossless.
    EXPECT_TRUE(replay->isChecked());
    EXPECT_FALSE(replay->isEnabled());
    EXPECT_FALSE(child<QFrame>("advReplayBufferFrame")->isEnabled());
    EXPECT_FALSE(child<QLabel>("advReplayBufCustomFFmpeg")->isVisibleTo(dialog.get())) << "not the FFmpeg note";
    screenshot("advanced_replay_lossless");
}

TEST_F(OutputPage, TheTrackListsOfferTheBitratesBothAudioEncodersTake)
{
    const std::vector<int> &aac = GetAudioEncoderBitrates("ffmpeg_aac");
    const std::vector<int> &opus = GetAudioEncoderBitrates("ffmpeg_opus");
    // An empty list on either side would leave no common rate, and the comparison below would
    // prove nothing.
    ASSERT_FALSE(aac.empty());
    ASSERT_FALSE(opus.empty());
    // The recording encoder's order, only the rates the stream encoder takes too, cut at
    // 320 for the profile's stereo.
    QStringList common;
    // Going through the Opus rates keeps their order, and the search in the AAC rates drops those
    // the stream encoder lacks.
    for (int rate : opus)
        if (rate <= 320 && std::find(aac.begin(), aac.end(), rate) != aac.end())
            common << QString::number(rate);
    ASSERT_FALSE(common.isEmpty());

    openWindow();
    openDialog();
    child<QComboBox>("outputMode")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    choose("advOutAEncoder", "ffmpeg_aac");
    // The track lists are shown once before the recording encoder changes, so the test covers
    // lists that are already built and have to be refilled.
    showTab(2);
    showTab(1);
    // Only the recording's audio encoder changes: all six lists follow.
    choose("advOutRecAEncoder", "ffmpeg_opus");
    showTab(2);
    for (int track = 1; track <= 6; ++track) {
        // For track 3 this makes "advOutTrack3Bitrate". The array must stay alive while constData
        // is in use, which it does until the end of the round.
        const QByteArray name = "advOutTrack" + QByteArray::number(track) + "Bitrate";
        auto *list = child<QComboBox>(name.constData());
        QStringList offered;
        for (int i = 0; i < list->count(); ++i)
            offered << list->itemText(i);
        // The lists are compared as a whole, so the order and any extra rate count too.
        EXPECT_EQ(offered, common) << name.constData();
    }
    screenshot("track_bitrates_aac_opus");
}

// The Recording tab's form holds the rescale row only for an encoder of the
// recording's own and only the split row of the chosen kind.
TEST_F(OutputPage, TheRecordingFormHoldsOnlyTheRowsOfTheChoicesMade)
{
    openWindow();
    openDialog();
    child<QComboBox>("outputMode")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    showTab(1);
    auto *form = child<QFormLayout>("formLayout_16");
    auto *rescale = child<QWidget>("advOutRecRescaleContainer");
    auto *rescaleLabel = child<QWidget>("advOutRecUseRescale");
    // The row stays -1 for a widget that is not in the form. That tells a row taken out of the
    // layout from one that is merely hidden.
    const auto rowOf = [form](QWidget *widget) {
        int row = -1;
        QFormLayout::ItemRole role;
        form->getWidgetPosition(widget, &row, &role);
        return row;
    };

    auto *encoders = child<QComboBox>("advOutRecEncoder");
    ASSERT_GE(encoders->count(), 2);
    // Index 0 is the entry that reuses the stream's encoder, so an encoder of the recording's own
    // must have an index above 0.
    const int own = encoders->findData(QStringLiteral("rir_x264"));
    ASSERT_GT(own, 0);
    // Some index that is neither 0 nor own: 2 when own is 1, otherwise 1.
    const int other = own == 1 ? 2 : 1;
    struct EncoderCase
    {
        int index;
        bool rescaleRow;
    };
    // The order covers each kind of change: from the stream's encoder to an own one, between two
    // own ones, and back.
    const EncoderCase encoderCases[] = {{0, false}, {own, true}, {other, true}, {own, true}, {0, false}};
    for (const EncoderCase &c : encoderCases) {
        // With just two entries the index 2 does not exist, and that case is skipped.
        if (c.index >= encoders->count())
            continue;
        SCOPED_TRACE(encoders->itemText(c.index).toStdString());
        encoders->setCurrentIndex(c.index);
        QCoreApplication::processEvents();
        // Comparing with the index checks both directions: the warning is there for entry 0 and
        // gone for the others.
        EXPECT_EQ(shownAlerts().contains(QTStr("setting.adv.pause.rec.warn")), c.index == 0)
            << "the stream's encoder cannot pause a standard recording";
        if (c.rescaleRow) {
            // The fixed row number also catches a row that is put back at the end of the form or
            // inserted twice on the way.
            EXPECT_EQ(rowOf(rescale), 7) << "right under the track row";
            EXPECT_EQ(rowOf(rescaleLabel), 7);
            EXPECT_TRUE(rescale->isVisibleTo(dialog.get()));
            EXPECT_TRUE(child<QWidget>("advOutRecEncoderProps")->isVisibleTo(dialog.get()));
        } else {
            // Hiding is not enough: the label and the field must both have left the layout, so
            // that no empty row remains.
            EXPECT_LT(rowOf(rescale), 0);
            EXPECT_LT(rowOf(rescaleLabel), 0);
            EXPECT_FALSE(rescale->isVisibleTo(dialog.get()));
            EXPECT_FALSE(child<QWidget>("advOutRecEncoderProps")->isVisibleTo(dialog.get()));
        }
    }

    // The custom FFmpeg output has no pause to warn about.
    auto *type = child<QComboBox>("advOutRecType");
    type->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shownAlerts().contains(QTStr("setting.adv.pause.rec.warn")));
    // The encoder is still the stream's, left so by the last case, so the warning has to come back
    // with the standard type.
    type->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shownAlerts().contains(QTStr("setting.adv.pause.rec.warn")));

    auto *split = child<VEXCheckBox>("advOutSplitFile");
    auto *kind = child<QComboBox>("advOutSplitFileType");
    auto *time = child<QWidget>("advOutSplitFileTime");
    auto *size = child<QWidget>("advOutSplitFileSize");
    // Being in the form and being visible are kept apart, because the manual kind, 2, shows
    // neither row.
    struct SplitCase
    {
        bool on;
        int kind;
        bool timeRow, sizeRow;
    };
    // Manual keeps the rows the kind before it left, both hidden.
    const SplitCase splitCases[] = {{false, 0, false, false}, {true, 0, true, false}, {true, 1, false, true},
                                    {true, 2, false, true},   {true, 0, true, false}, {false, 0, false, false}};
    for (const SplitCase &c : splitCases) {
        SCOPED_TRACE(std::to_string(c.on) + " " + std::to_string(c.kind));
        // The box is clicked only when its state differs, as a click always reverses it.
        if (split->isChecked() != c.on)
            clickBox("advOutSplitFile");
        // The kind is set only while splitting is on, since its list is disabled otherwise; the
        // last case also leaves kind 0 from the case before it.
        if (c.on) {
            kind->setCurrentIndex(c.kind);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(kind->isEnabled(), c.on);
        EXPECT_EQ(rowOf(time) >= 0, c.timeRow);
        EXPECT_EQ(rowOf(size) >= 0, c.sizeRow);
        EXPECT_EQ(time->isVisibleTo(dialog.get()), c.on && c.kind == 0);
        // In the case with kind 2 the size row is still in the form, because kind 1 came before
        // it, but it must not be visible.
        EXPECT_EQ(size->isVisibleTo(dialog.get()), c.on && c.kind == 1);
        EXPECT_EQ(rowOf(rescale), -1) << "the split rows leave the rescale row out";
    }
    screenshot("recording_rows");
}

// A container that cannot hold the recording's audio codec greys its entry,
// drops the choice and warns; another container gives the plain entry back.
TEST_F(OutputPage, AContainerGreysTheEncodersItCannotHold)
{
    openWindow();
    openDialog();
    child<QComboBox>("outputMode")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    showTab(1);
    // The start is a container that holds Opus, so that the later change to FLV is what makes the
    // choice incompatible.
    choose("advOutRecFormat", "mkv");
    choose("advOutRecAEncoder", "ffmpeg_opus");
    auto *audio = child<QComboBox>("advOutRecAEncoder");
    const int opus = audio->findData(QStringLiteral("ffmpeg_opus"));
    // The plain text is kept before anything is greyed, as the reference for both rounds.
    const QString plain = audio->itemText(opus);
    auto *model = qobject_cast<QStandardItemModel *>(audio->model());
    ASSERT_TRUE(model);
    EXPECT_FALSE(shownAlerts().contains(QTStr("OutputWarnings.CodecIncompatible")));

    // The second round is what shows a suffix being added to an already suffixed text, or an entry
    // that was not restored properly.
    for (int round = 0; round < 2; ++round) {
        choose("advOutRecFormat", "flv");
        // The suffix carries the name the list displays, which need not be the stored value "flv".
        const QString flvName = child<QComboBox>("advOutRecFormat")->currentText();
        EXPECT_EQ(audio->currentIndex(), -1) << "the greyed choice is dropped";
        // No flags at all means that the entry can be neither selected nor used.
        EXPECT_EQ(model->item(opus)->flags(), Qt::NoItemFlags);
        EXPECT_EQ(audio->itemText(opus), plain + QStringLiteral(" ") + QTStr("CodecCompat.Incompatible").arg(flvName))
            << "no suffix piles up";
        EXPECT_TRUE(model->item(0)->isEnabled()) << "the stream's AAC fits FLV";
        EXPECT_TRUE(shownAlerts().contains(QTStr("OutputWarnings.CodecIncompatible")));
        if (round == 0)
            screenshot("recording_codec_incompatible");
        choose("advOutRecFormat", "mkv");
        EXPECT_EQ(audio->itemText(opus), plain);
        EXPECT_TRUE(model->item(opus)->isEnabled());
        // Opus is chosen again, so that the next round starts from the same state as the first.
        choose("advOutRecAEncoder", "ffmpeg_opus");
        EXPECT_FALSE(shownAlerts().contains(QTStr("OutputWarnings.CodecIncompatible")));
    }
}

// A stored mode in another letter case is the advanced mode; the vertical
// stream without a track of its own takes the horizontal one; the streaming
// tab's track rows are written on every save, the simple mode's too.
TEST_F(OutputPage, TheStreamingTracksLoadAsStoredAndAreSavedInEitherMode)
{
    openWindow();
    config_t *profile = window->ProfileConfig();
    config_set_string(profile, "Output", "Mode", "advanced");
    config_set_int(profile, "AdvOut", "TrackIndex", 3);
    // The value is removed and not set to some number, so that the vertical stream really has no
    // track of its own.
    config_remove_value(profile, "AdvOut", "TrackIndexV");
    // Bits 0 and 2 stand for tracks 1 and 3, which makes the number 5.
    config_set_int(profile, "AdvOut", "StreamMultiTrackAudioMixes", 0b000101);
    openDialog();
    EXPECT_EQ(child<QComboBox>("outputMode")->currentIndex(), 1);
    EXPECT_TRUE(child<VEXRadioButton>("advOutTrack3")->isChecked());
    EXPECT_TRUE(child<VEXRadioButton>("advOutTrack3_2")->isChecked()) << "follows the horizontal stream";
    struct Mix
    {
        const char *box;
        bool checked;
    };
    // Two tracks from the mask and two outside it, so that a page which checked everything or
    // nothing would fail.
    for (const Mix &mix : {Mix{"advOutMultiTrack1", true}, Mix{"advOutMultiTrack2", false},
                           Mix{"advOutMultiTrack3", true}, Mix{"advOutMultiTrack6", false}})
        EXPECT_EQ(child<VEXCheckBox>(mix.box)->isChecked(), mix.checked) << mix.box;

    auto *track5 = child<VEXRadioButton>("advOutTrack5");
    // A real click near the left edge, on the button itself, so that the change goes through the
    // same signals as a user's.
    QTest::mouseClick(track5, Qt::LeftButton, {}, QPoint(6, track5->height() / 2));
    QCoreApplication::processEvents();
    ASSERT_TRUE(track5->isChecked());
    press(QDialogButtonBox::Apply);
    // The save writes the mode's usual spelling, whatever letter case it was loaded from.
    EXPECT_STREQ(config_get_string(profile, "Output", "Mode"), "Advanced");
    EXPECT_EQ(config_get_int(profile, "AdvOut", "TrackIndex"), 5);
    // The save gives the vertical stream a value of its own, 3, which was taken over on loading.
    // It does not follow the horizontal stream's new track 5.
    EXPECT_TRUE(config_has_user_value(profile, "AdvOut", "TrackIndexV"));
    EXPECT_EQ(config_get_int(profile, "AdvOut", "TrackIndexV"), 3);
    EXPECT_EQ(config_get_int(profile, "AdvOut", "StreamMultiTrackAudioMixes"), 0b000101);

    // Stored values changed behind the tab come back from it on the next save, in the simple mode too.
    config_set_int(profile, "AdvOut", "TrackIndex", 1);
    // Both values are changed in the profile alone, so the tab still holds track 5 and the mask of
    // tracks 1 and 3.
    config_set_int(profile, "AdvOut", "StreamMultiTrackAudioMixes", 0);
    child<QComboBox>("outputMode")->setCurrentIndex(0);
    QCoreApplication::processEvents();
    press(QDialogButtonBox::Ok);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('\n')).toStdString();
    EXPECT_STREQ(config_get_string(profile, "Output", "Mode"), "Simple");
    // The 1 and the 0 set above are overwritten from the tab, although the streaming tab belongs
    // to the mode that is no longer selected.
    EXPECT_EQ(config_get_int(profile, "AdvOut", "TrackIndex"), 5);
    EXPECT_EQ(config_get_int(profile, "AdvOut", "StreamMultiTrackAudioMixes"), 0b000101);
}

} // namespace
