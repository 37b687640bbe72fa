// The simple output page and the service rows as a user drives them: the
// rows, track page and warnings each recording quality brings, the question
// before a lossless recording, a stored preset the list does not offer, and
// the server lists the catalogue's services give.
#include "output-page-fixture.h"

#include <QFormLayout>
#include <cstring>
#include <QStackedWidget>
#include <QStandardItemModel>

namespace {

using namespace outputtest;
using vex::settings::CurrentData;

// A null widget counts as not shown, so a findChild result can go straight in. isVisibleTo asks
// whether the widget would show if the dialog did, so the answer does not depend on the dialog
// itself being on screen.
bool shown(QWidget *widget, QWidget *dialog)
{
    return widget && widget->isVisibleTo(dialog);
}

// An output that speaks WHIP, so that a Twitch channel offers "Twitch - WHIP".
void registerWhipOutput()
{
    // The initializer of a function-local static runs once per process, so calling this again does
    // not register the same id twice.
    static const bool registered = [] {
        rir_output_info info{};
        info.id = "simple_test_whip_output";
        info.flags = RIR_OUTPUT_AV | RIR_OUTPUT_ENCODED | RIR_OUTPUT_SERVICE;
        info.get_name = [](void *) { return "Test WHIP"; };
        // The output pointer doubles as the instance data: it gives a non-null result without an
        // allocation, which is why destroy has nothing to free.
        info.create = [](rir_data_t *, rir_output_t *output) -> void * { return output; };
        info.destroy = [](void *) {};
        // Refusing to start is enough here, since the tests need the type and its protocol to be
        // registered, not a running stream.
        info.start = [](void *) { return false; };
        info.stop = [](void *, uint64_t) {};
        info.encoded_packet = [](void *, encoder_packet *) {};
        info.encoded_video_codecs = "h264";
        info.encoded_audio_codecs = "opus";
        info.protocols = "WHIP";
        rir_register_output(&info);
        return true;
    }();
    (void)registered;
}

TEST_F(OutputPage, EachRecordingQualityShowsItsRowsTrackPageAndWarnings)
{
    // The cases below share this one dialog, so each starts from the choices the one before it
    // left.
    openWindow();
    openDialog();
    const QString pause = QTStr("Basic.Settings.Output.Simple.Warn.CannotPause");
    const QString encoder = QTStr("Basic.Settings.Output.Simple.Warn.Encoder");
    const QString mp4 = QTStr("OutputWarnings.MP4Recording");
    // A null recEncoder leaves the encoder list alone; it goes with the "Stream" quality, whose
    // encoder rows are hidden. The absent lists matter as much as the present ones, because they
    // catch a warning left over from the previous case.
    struct Case
    {
        const char *quality, *format, *recEncoder;
        bool encoderRows;
        const char *trackPage;
        QStringList present, absent;
    };
    const Case cases[] = {
        {"Stream", "mkv", nullptr, false, "simpleFlvTracks", {pause}, {encoder, mp4}},
        {"HQ", "flv", "x264_lowcpu", true, "simpleFlvTracks", {encoder}, {pause, mp4}},
        {"Small", "mkv", "x264", true, "simpleRecTracks", {encoder}, {pause, mp4}},
        {"Small", "mov", "x264", true, "simpleRecTracks", {encoder, mp4}, {pause}},
        {"Stream", "mp4", nullptr, false, "simpleFlvTracks", {pause, mp4}, {encoder}},
    };
    // The stack outlives the loop, but its current page has to be read again for every case.
    // "Small" with mkv gives simpleRecTracks, while "Stream" gives simpleFlvTracks even with mkv.
    auto *tracks = child<QStackedWidget>("simpleRecTrackWidget");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.quality) + " " + c.format);
        // The quality goes first, so that the encoder rows are already up when HQ or Small picks
        // an encoder.
        choose("simpleOutRecQuality", c.quality);
        choose("simpleOutRecFormat", c.format);
        if (c.recEncoder)
            choose("simpleOutRecEncoder", c.recEncoder);
        // findChild is used with shown() here, so a missing row reads as hidden.
        for (const char *name :
             {"simpleOutRecEncoderLabel", "simpleOutRecEncoder", "simpleOutRecAEncoderLabel", "simpleOutRecAEncoder"})
            EXPECT_EQ(shown(dialog->findChild<QWidget *>(QLatin1String(name)), dialog.get()), c.encoderRows) << name;
        EXPECT_TRUE(shown(child<QWidget>("simpleOutRecFormat"), dialog.get()));
        EXPECT_EQ(tracks->currentWidget()->objectName(), QLatin1String(c.trackPage));
        const QStringList lines = shownAlerts();
        for (const QString &line : c.present)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString();
        for (const QString &line : c.absent)
            EXPECT_FALSE(lines.contains(line)) << line.toStdString();
    }
    screenshot("simple_quality_rows");
}

TEST_F(OutputPage, ALosslessQualityIsAskedForAndNoPutsThePreviousQualityBack)
{
    openWindow();
    openDialog();
    choose("simpleOutRecQuality", "HQ");
    // Dropping what was recorded so far makes the count of one below belong to the lossless
    // question alone.
    alerts.clear();
    answerAlerts(QDialogButtonBox::No);
    choose("simpleOutRecQuality", "Lossless");
    // The old quality need not be back by the time choose returns, so the test polls for it for up
    // to five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return CurrentData(child<QComboBox>("simpleOutRecQuality")) == "HQ"; }, 5000))
        << "No puts the previous quality back";
    ASSERT_EQ(alerts.size(), 1) << "one question";
    EXPECT_TRUE(alerts.first().startsWith(QTStr("Basic.Settings.Output.Simple.Warn.Lossless")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(child<QWidget>("simpleOutRecEncoder")->isVisibleTo(dialog.get())) << "the rows follow HQ";
    // The page's warning line uses the same text as the question; after No it must not remain on
    // the page.
    EXPECT_FALSE(shownAlerts().contains(QTStr("Basic.Settings.Output.Simple.Warn.Lossless")));

    // The same choice again, this time accepted. Without the clear the first question would still
    // be counted.
    alerts.clear();
    answerAlerts(QDialogButtonBox::Yes);
    choose("simpleOutRecQuality", "Lossless");
    QCoreApplication::processEvents();
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_EQ(CurrentData(child<QComboBox>("simpleOutRecQuality")), QStringLiteral("Lossless"));
    EXPECT_FALSE(child<QWidget>("simpleOutRecFormat")->isVisibleTo(dialog.get()));
    EXPECT_FALSE(child<QGroupBox>("simpleReplayBuf")->isEnabled()) << "no replay buffer of a lossless recording";
    EXPECT_TRUE(shownAlerts().contains(QTStr("Basic.Settings.Output.Simple.Warn.Lossless")));
    press(QDialogButtonBox::Ok);
    closeDialog();
    // The std::string on the right makes this compare characters; two plain char pointers would be
    // compared by address.
    EXPECT_EQ(config_get_string(window->ProfileConfig(), "SimpleOutput", "RecQuality"), std::string("Lossless"));

    // A stored lossless quality is loaded without a question.
    alerts.clear();
    openDialog();
    EXPECT_EQ(CurrentData(child<QComboBox>("simpleOutRecQuality")), QStringLiteral("Lossless"));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QLatin1Char('|')).toStdString();
}

TEST_F(OutputPage, AStoredX264PresetOutsideTheListStaysSelectedAndIsSavedBack)
{
    openWindow();
    // An empty stored preset is outside the list too: it is shown as the selected, disabled entry.
    for (const char *stored : {"medium", ""}) {
        SCOPED_TRACE(stored);
        // Both values go into the profile before the dialog opens, because the page takes its
        // selection from there.
        config_set_string(window->ProfileConfig(), "SimpleOutput", "StreamEncoder", "x264");
        config_set_string(window->ProfileConfig(), "SimpleOutput", "Preset", stored);
        openDialog();
        auto *preset = child<QComboBox>("simpleOutPreset");
        // Five offered presets take the indexes 0 to 4 and the stored one is added at 5. The count
        // is still six in the second round, so "medium" does not linger once the empty preset is
        // stored.
        ASSERT_EQ(preset->count(), 6);
        EXPECT_EQ(preset->itemData(5).toString(), QString::fromUtf8(stored));
        EXPECT_EQ(preset->currentIndex(), 5);
        // A combo box has no getter for the enabled state of an entry; it is a flag of the item in
        // the model behind it.
        const auto *model = qobject_cast<const QStandardItemModel *>(preset->model());
        ASSERT_TRUE(model);
        EXPECT_FALSE(model->item(5)->isEnabled()) << "shown but not offered";
        EXPECT_TRUE(model->item(2)->isEnabled());
        EXPECT_EQ(preset->itemData(2).toString(), QStringLiteral("veryfast"));

        // The bitrate differs from round to round, 3006 for "medium" with its six letters and 3000
        // for the empty preset, so both saves carry a real edit besides the untouched preset.
        child<QSpinBox>("simpleOutputVBitrate")->setValue(3000 + int(strlen(stored)));
        press(QDialogButtonBox::Ok);
        closeDialog();
        const char *saved = config_get_string(window->ProfileConfig(), "SimpleOutput", "Preset");
        // A null result is read as empty, since building a std::string from null is undefined. The
        // empty round therefore passes with an empty value as well as with none.
        EXPECT_EQ(std::string(saved ? saved : ""), std::string(stored));
    }
}

TEST_F(OutputPage, TheServerListsFollowTheCatalogueWithTheirAutomaticAndCustomEntries)
{
    openWindow();
    // The page gets the address of this object, which lets the test read back what the page tells
    // it, such as the service name in host.name.
    ChannelsHost host;
    host.channels = {{QStringLiteral("kasto-1"), QStringLiteral("Kasto"), QStringLiteral("Kasto"), 1}};
    host.policy = {{QStringLiteral("Kasto"),
                    {QStringLiteral("YouTube - HLS"), QStringLiteral("Twitch"), QStringLiteral("Facebook Raze"),
                     QStringLiteral("Amazon IVS")}}};
    vex_set_stream_service_host(&host);
    openDialog();
    // Twitch first would stand for the Twitch entries; here it is a catalogue service.
    auto *service = child<QComboBox>("service");
    // One entry for each of the four services the policy lists for the channel's platform,
    // "Kasto".
    ASSERT_EQ(service->count(), 4);
    auto *server = child<QComboBox>("server");
    const QString automatic = QTStr("setting.output.server.auto");
    struct Case
    {
        const char *service;
        bool automatic, custom;
        const char *firstUrl;
    };
    // A null firstUrl skips the address check; the entries at both ends of the list are still
    // checked for that service.
    const Case cases[] = {
        {"Twitch", true, true, "rtmp://live.twitch.tv/app"},
        {"YouTube - HLS", false, false, nullptr},
        {"Facebook Raze", false, false, "rtmps://live-api-s.facebook.com:443/rtmp/"},
        {"Amazon IVS", true, true, "rtmps://global.contribute.live-video.net:443/app"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.service);
        // A service that is not listed gives index -1, which clears the box and makes the name
        // check below fail.
        service->setCurrentIndex(service->findText(QLatin1String(c.service)));
        QCoreApplication::processEvents();
        EXPECT_EQ(host.name, QLatin1String(c.service));
        ASSERT_GT(server->count(), 0);
        // Comparing two bools checks both directions: the entry must be there for Twitch and must
        // be missing for Facebook Raze.
        EXPECT_EQ(server->itemText(0) == automatic, c.automatic);
        if (c.automatic) {
            EXPECT_EQ(server->itemData(0).toString(), QStringLiteral("auto"));
        }
        const int last = server->count() - 1;
        EXPECT_EQ(server->itemData(last) == CustomServerUUID(), c.custom);
        if (c.custom) {
            EXPECT_EQ(server->itemText(last), QTStr("Basic.Settings.Stream.SpecifyCustomServer"));
        }
        if (c.firstUrl) {
            // The automatic entry pushes the catalogue down by one, so Twitch's first address is
            // at index 1 and Facebook Raze's at index 0.
            EXPECT_EQ(server->itemData(c.automatic ? 1 : 0).toString(), QLatin1String(c.firstUrl));
        }
        for (int i = 0; i < server->count(); ++i)
            EXPECT_FALSE(server->itemText(i).isEmpty());
    }

    // A catalogue server chosen and saved is the one the next opening shows.
    service->setCurrentIndex(service->findText(QStringLiteral("Twitch")));
    QCoreApplication::processEvents();
    // The entry is looked up by its address, not its label. A miss gives -1, which the assertion
    // stops before it could clear the box.
    const int europe = server->findData(QStringLiteral("rtmp://fra.contribute.live-video.net/app"));
    ASSERT_GE(europe, 0);
    server->setCurrentIndex(europe);
    press(QDialogButtonBox::Ok);
    closeDialog();
    const QJsonObject saved = QJsonDocument::fromJson(readFile(profileDir + QStringLiteral("/service.json"))).object();
    EXPECT_EQ(saved.value(QStringLiteral("type")).toString(), QStringLiteral("rtmp_common"));
    const QJsonObject settings = saved.value(QStringLiteral("settings")).toObject();
    EXPECT_EQ(settings.value(QStringLiteral("service")).toString(), QStringLiteral("Twitch"));
    EXPECT_EQ(settings.value(QStringLiteral("server")).toString(),
              QStringLiteral("rtmp://fra.contribute.live-video.net/app"));
    // A key that is absent and a key that is empty both read as an empty string here, so either
    // form passes.
    EXPECT_EQ(settings.value(QStringLiteral("key")).toString(), QString()) << "keys go per channel";
    openDialog();
    EXPECT_EQ(child<QComboBox>("service")->currentText(), QStringLiteral("Twitch"));
    EXPECT_EQ(child<QComboBox>("server")->currentData().toString(),
              QStringLiteral("rtmp://fra.contribute.live-video.net/app"));
    screenshot("catalogue_servers");
}

TEST_F(OutputPage, TheVodTrackRowsComeWithTwitchOverRtmpsAndComeBackWithTheStoredValues)
{
    registerWhipOutput();
    openWindow();
    config_t *profile = window->ProfileConfig();
    // The simple VOD row is visible only with the advanced encoder settings on, so that switch is
    // stored along with the two VOD switches.
    config_set_bool(profile, "SimpleOutput", "UseAdvanced", true);
    config_set_bool(profile, "SimpleOutput", "VodTrackEnabled", true);
    config_set_bool(profile, "AdvOut", "VodTrackEnabled", true);
    config_set_int(profile, "AdvOut", "VodTrackIndex", 3);
    ChannelsHost host;
    host.channels = {{QStringLiteral("tw-3"), QStringLiteral("Twitch"), QStringLiteral("Twitch"), 1}};
    host.policy = {{QStringLiteral("Twitch"), {QStringLiteral("Twitch")}}};
    // With this server and the registered output the service list has WHIP at index 0 and RTMPS at
    // index 1; the index changes below rely on that order.
    host.whipServer = QStringLiteral("https://whip.ingest.test/v1/whip");
    vex_set_stream_service_host(&host);
    openDialog();
    auto *service = child<QComboBox>("service");
    ASSERT_EQ(service->currentText(), QStringLiteral("Twitch - RTMPS"));
    auto *simple = dialog->findChild<VEXCheckBox *>(QStringLiteral("simpleVodTrack"));
    ASSERT_TRUE(simple);
    EXPECT_TRUE(simple->isChecked());
    EXPECT_TRUE(simple->isVisibleTo(dialog.get())) << "shown with the advanced encoder settings";
    // This click is not saved. It makes the row differ from the profile, so that the return to
    // RTMPS can tell the stored value from the edited one.
    clickBox("simpleVodTrack");
    EXPECT_FALSE(simple->isChecked());

    // Twitch over WHIP has no VOD track: the rows go, also on a tab built meanwhile.
    service->setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog->findChild<VEXCheckBox *>(QStringLiteral("simpleVodTrack")));
    // The switch to the advanced mode happens while WHIP is selected, to see that its VOD row is
    // left out as well.
    child<QComboBox>("outputMode")->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog->findChild<VEXCheckBox *>(QStringLiteral("advVodTrack")));

    // Back on RTMPS both rows show the stored values, not the unsaved click.
    service->setCurrentIndex(1);
    QCoreApplication::processEvents();
    // The row was taken out in between, so the old pointer must not be used and the check box is
    // looked up again.
    simple = dialog->findChild<VEXCheckBox *>(QStringLiteral("simpleVodTrack"));
    ASSERT_TRUE(simple);
    EXPECT_TRUE(simple->isChecked());
    auto *advanced = dialog->findChild<VEXCheckBox *>(QStringLiteral("advVodTrack"));
    ASSERT_TRUE(advanced);
    EXPECT_TRUE(advanced->isChecked());
    auto *layout = dialog->findChild<QFormLayout *>(QStringLiteral("advOutTopLayout"));
    ASSERT_TRUE(layout);
    QLayoutItem *field = layout->itemAt(2, QFormLayout::FieldRole);
    ASSERT_TRUE(field && field->widget());
    const QList<VEXRadioButton *> tracks = field->widget()->findChildren<VEXRadioButton *>();
    ASSERT_EQ(tracks.size(), 6);
    EXPECT_TRUE(field->widget()->isEnabled());
    // The buttons are told apart by their text, not their order: the one reading "3", the stored
    // VodTrackIndex, must be checked and the other five must not.
    for (VEXRadioButton *track : tracks)
        EXPECT_EQ(track->isChecked(), track->text() == QLatin1String("3")) << track->text().toStdString();
    screenshot("vod_track_rows");
}

} // namespace
