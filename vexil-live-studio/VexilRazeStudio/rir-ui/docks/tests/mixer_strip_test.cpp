// The mixer strip on a playing tone source: its meter, mute button, fader,
// monitoring switch and name, driven with the mouse as a user would; the
// core's values and the mixed track are read back.
#include "mixer-test-support.h"

#include <VolControl.h>
#include <VolumeAccessibleInterface.h>
#include <VolumeMeter.h>
#include <mixer-main-window.h>

#include <VEXAlertView.h>
#include <VEXCheckBox.h>
#include <VEXIconButton.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <rir/text-lookup.h>

#include <memory>

using namespace mixertest;

namespace {

// The initializer registers the environment before the tests run, and its SetUp comes before the
// first fixture is built. GoogleTest takes ownership of the object, so it must not be deleted
// here.
const auto *g_env = ::testing::AddGlobalTestEnvironment(new MixerEnvironment);

// Collects the frontend events raised while it lives. It registers its own address, so it has to
// stay where it was built, and removal passes the same function and pointer pair.
struct EventLog
{
    QList<int> events;
    static void record(vex_frontend_event event, const QList<QVariant> &, void *data)
    {
        // Only the event's number is kept, so a test can compare the whole list and so also catch
        // extra or repeated events.
        static_cast<EventLog *>(data)->events << int(event);
    }
    EventLog() { vex_frontend_add_event_callback(record, this); }
    ~EventLog() { vex_frontend_remove_event_callback(record, this); }
};

// Each test calls open() first; until then tone and strip are null. The strip is a top-level
// window of its own, without a mixer around it.
struct Strip : ::testing::Test
{
    rir_source_t *tone = nullptr;
    VolControl *strip = nullptr;
    // The stack belongs to the shared main window and outlives the test, so TearDown has to empty
    // it.
    undo_stack &undo = MixerEnvironment::mainWindow()->undo;

    // Returns void because ASSERT_TRUE can be used only in functions that return nothing.
    void open(double levelDb, bool vertical = false, const char *name = "Tone A")
    {
        tone = make_tone(name, levelDb);
        strip = new VolControl(RIRSource(tone), true, vertical);
        strip->resize(vertical ? 120 : 420, vertical ? 300 : 90);
        strip->show();
        // The tests click at positions and take pictures, so the window has to be on screen with
        // its layout done first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(strip));
    }
    void TearDown() override
    {
        // The strip goes before the tone it shows. The undo entries go last: they refer to a
        // source that no longer exists, and the next test counts from an empty stack.
        delete strip;
        if (tone)
            drop_tone(tone);
        undo.clear();
    }
    // The point of the slider at a fraction of its length.
    QPoint sliderPoint(double fraction)
    {
        // Measured along the width, so it suits horizontal strips. Using width - 1 keeps a
        // fraction of 1.0 on the last pixel: a slider 401 wide gives x = 200 for 0.5 and x = 400
        // for 1.0.
        QSlider *slider = strip->volumeSlider();
        return QPoint(int(std::lround(fraction * (slider->width() - 1))), slider->height() / 2);
    }
};

} // namespace

TEST_F(Strip, ToneAtMinusSixShowsItsPeakAtMinusSixOnTheMeter)
{
    open(-6.0);
    VolumeMeter *meter = strip->meter();
    // Levels arrive while the event loop runs, so this polls for up to 5 seconds. The channel
    // count is tested first, so channel 1 is read only once two are shown. Adding 6 turns the
    // check into a distance: a peak of -6.3 gives 0.3 and passes, -5.2 gives 0.8 and does not.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return meter->displayedChannels() == 2 && std::fabs(meter->displayOf(0).peak + 6.0f) <= 0.5f &&
                   std::fabs(meter->displayOf(1).peak + 6.0f) <= 0.5f;
        },
        5000))
        << meter->displayOf(0).peak;
    // The meter keeps showing it while the tone plays.
    QTest::qWait(300);
    EXPECT_NEAR(meter->displayOf(0).peak, -6.0, 0.5);
    EXPECT_NEAR(meter->displayOf(0).peakHold, -6.0, 0.5);
    // The label shows the fader's gain, not the signal's level, so it reads 0.0 dB while the meter
    // stands at -6.
    EXPECT_EQ(strip->volumeLabel()->text(), QStringLiteral("0.0 dB"));
    EXPECT_EQ(strip->nameLabel()->text(), QStringLiteral("Tone A"));
    EXPECT_EQ(strip->muteButton()->checkState(), Qt::Unchecked);
    screenshot(strip, "mixer-strip-tone");
}

TEST_F(Strip, MuteButtonAndSliderChangeTheSourceAndTheMixedTrack)
{
    open(-6.0);
    TrackPeak track;
    // The first ten blocks are thrown away so that the start of playback does not count. The 20
    // blocks measured next are 20 * 1024 / 48000, about 0.43 seconds of audio. If the blocks do
    // not arrive in time, peakDbAfter returns 1000, which fails the checks here instead of passing
    // as silence.
    track.peakDbAfter(10);
    track.reset();
    EXPECT_NEAR(track.peakDbAfter(20), -6.0, 0.5);

    QTest::mouseClick(strip->muteButton(), Qt::LeftButton);
    EXPECT_TRUE(rir_source_muted(tone));
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->muteButton()->checkState() == Qt::Checked; }, 2000));
    EXPECT_TRUE(strip->meter()->muted);
    // The peak is the largest sample since the reset, so one block mixed before the mute would
    // spoil the result. The pause lets such blocks pass first.
    QTest::qWait(200);
    track.reset();
    EXPECT_LT(track.peakDbAfter(20), -90.0) << "muted sources leave the track";
    ASSERT_EQ(undo.undo_entries().size(), 1u);
    EXPECT_EQ(undo.undo_entries().front().name, QStringLiteral("Undo.Volume.Mute"));
    // The entry names the source by its uuid rather than by pointer.
    EXPECT_EQ(undo.undo_entries().front().undo_data, std::string(rir_source_get_uuid(tone)));
    screenshot(strip, "mixer-strip-muted");

    undo.undo();
    EXPECT_FALSE(rir_source_muted(tone)) << "undo unmutes";
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->muteButton()->checkState() == Qt::Unchecked; }, 2000));
    undo.redo();
    EXPECT_TRUE(rir_source_muted(tone));
    QTest::mouseClick(strip->muteButton(), Qt::LeftButton);
    EXPECT_FALSE(rir_source_muted(tone));
    // The front of the list is the newest entry; the earlier mute entry now sits behind it.
    EXPECT_EQ(undo.undo_entries().front().name, QStringLiteral("Undo.Volume.Unmute"));

    // A click at the middle of the groove: deflection 0.5 of the log fader.
    QTest::mouseClick(strip->volumeSlider(), Qt::LeftButton, {}, sliderPoint(0.5));
    const int value = strip->volumeSlider()->value();
    // The slider runs to 4096, so the middle is 2048. The margin of 100 steps, about 2.4 percent
    // of the range, leaves room for whole pixels and the handle.
    EXPECT_NEAR(value, 2048, 100);
    EXPECT_NEAR(rir_fader_get_deflection(strip->volumeSlider()->fad), value / 4096.0, 1e-4);
    const double db = rir_mul_to_db(rir_source_get_volume(tone));
    EXPECT_LT(db, -3.0);
    EXPECT_EQ(strip->volumeLabel()->text(), QString::number(db, 'f', 1) + QStringLiteral(" dB"));
    QTest::qWait(200);
    track.reset();
    // Gains add up in decibels: with the fader at -10 dB, a tone of -6 dB would reach the track at
    // -16 dB.
    EXPECT_NEAR(track.peakDbAfter(20), -6.0 + db, 0.5) << "the track follows the fader";
    EXPECT_EQ(undo.undo_entries().front().name, QStringLiteral("Undo.Volume.Change"));

    // Dragging on merges into the same repeatable entry.
    const size_t entries = undo.undo_entries().size();
    QTest::mousePress(strip->volumeSlider(), Qt::LeftButton, {}, sliderPoint(0.5));
    // In a move event no button has changed, hence NoButton, while the held buttons still list the
    // left one. That second value marks the move as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(sliderPoint(0.8)),
                     strip->volumeSlider()->mapToGlobal(QPointF(sliderPoint(0.8))), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(strip->volumeSlider(), &move);
    QTest::mouseRelease(strip->volumeSlider(), Qt::LeftButton, {}, sliderPoint(0.8));
    // 0.8 * 4096 is 3276.8, so values from 3177 to 3376 pass.
    EXPECT_NEAR(strip->volumeSlider()->value(), 0.8 * 4096, 100);
    EXPECT_GT(rir_mul_to_db(rir_source_get_volume(tone)), db);
    EXPECT_EQ(undo.undo_entries().size(), entries);
    // The click and the drag share one entry, so a single undo goes back past both to a multiplier
    // of 1.0, which is 0 dB.
    undo.undo();
    EXPECT_NEAR(rir_source_get_volume(tone), 1.0f, 1e-5) << "one undo restores the level before the drag";
}

TEST_F(Strip, CoreVolumeChangesMoveTheSliderWithoutAnUndoEntry)
{
    // Installed before the strip exists, because Qt keeps the interface it first makes for an
    // object. Returning null for other classes lets Qt go on to its other factories.
    QAccessible::installFactory([](const QString &className, QObject *object) -> QAccessibleInterface * {
        if (className == QLatin1String("VolumeSlider") && object && object->isWidgetType())
            return new VolumeAccessibleInterface(static_cast<QWidget *>(object));
        return nullptr;
    });
    open(-6.0);
    struct Case
    {
        float mul;
        const char *text;
    };
    // The cases sit on both sides of the label's lower end: -96.0 dB is still written as a number,
    // -96.5 dB already as -inf. A multiplier of 0 has no finite decibel value and reads the same.
    for (const Case &c : {Case{rir_db_to_mul(-12.3f), "-12.3 dB"}, Case{rir_db_to_mul(-96.0f), "-96.0 dB"},
                          Case{rir_db_to_mul(-96.5f), "-inf dB"}, Case{0.0f, "-inf dB"}}) {
        rir_source_set_volume(tone, c.mul);
        ASSERT_TRUE(QTest::qWaitFor([&] { return strip->volumeLabel()->text() == QLatin1String(c.text); }, 2000))
            << c.text << " shows " << strip->volumeLabel()->text().toStdString();
        // The conversion cuts off the fraction and does not round: a deflection of 0.35 gives
        // 1433.6 and so a slider value of 1433.
        EXPECT_EQ(strip->volumeSlider()->value(), int(rir_fader_get_deflection(strip->volumeSlider()->fad) * 4096));
    }
    // These changes came from the core and not from the user's hand, so none of them may be
    // undoable.
    EXPECT_TRUE(undo.undo_entries().empty());

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(strip->volumeSlider());
    ASSERT_TRUE(accessible);
    EXPECT_EQ(accessible->role(), QAccessible::Slider);
    ASSERT_TRUE(accessible->valueInterface());
    // The current value is the label's text, for a screen reader to speak, while the maximum and
    // the values set stay on the slider's scale of 0 to 4096.
    EXPECT_EQ(accessible->valueInterface()->currentValue().toString(), QStringLiteral("-inf dB"));
    EXPECT_EQ(accessible->valueInterface()->maximumValue().toInt(), 4096);
    accessible->valueInterface()->setCurrentValue(2048);
    EXPECT_NEAR(rir_fader_get_deflection(strip->volumeSlider()->fad), 0.5f, 1e-6) << "2048 is a deflection of 0.5";
}

TEST_F(Strip, ASourceOnNoTrackShowsAsUnassignedUnlessMonitoredOnly)
{
    open(-6.0);
    struct Case
    {
        uint32_t mixers;
        rir_monitoring_type monitoring;
        Qt::CheckState state;
    };
    // The mixers are a bit mask of tracks. An empty mask shows as unassigned unless the source is
    // monitored only, since it then needs no track. Bit 6 alone (0x40) counts as no track, while
    // bit 2 (0x4) is a real one.
    for (const Case &c : {Case{0, RIR_MONITORING_TYPE_NONE, Qt::PartiallyChecked},
                          Case{0, RIR_MONITORING_TYPE_MONITOR_AND_OUTPUT, Qt::PartiallyChecked},
                          Case{0, RIR_MONITORING_TYPE_MONITOR_ONLY, Qt::Unchecked},
                          Case{0x40, RIR_MONITORING_TYPE_NONE, Qt::PartiallyChecked},
                          Case{0x4, RIR_MONITORING_TYPE_NONE, Qt::Unchecked}}) {
        rir_source_set_monitoring_type(tone, c.monitoring);
        rir_source_set_audio_mixers(tone, c.mixers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return strip->muteButton()->checkState() == c.state; }, 2000))
            << c.mixers << " " << int(c.monitoring);
        EXPECT_EQ(strip->meter()->muted, c.state == Qt::PartiallyChecked);
    }
    // The last case left the source on a track, so it is taken off again for the warning steps
    // below.
    rir_source_set_audio_mixers(tone, 0);
    rir_source_set_monitoring_type(tone, RIR_MONITORING_TYPE_NONE);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->muteButton()->checkState() == Qt::PartiallyChecked; }, 2000));
    screenshot(strip, "mixer-strip-unassigned");

    // Muting from the partial state, then unmuting, warns once; ticking the
    // box stops every later warning.
    int warnings = 0;
    QTest::mouseClick(strip->muteButton(), Qt::LeftButton);
    EXPECT_TRUE(rir_source_muted(tone));
    EXPECT_EQ(strip->muteButton()->checkState(), Qt::Checked);
    bool seen = false;
    QPointer<VEXAlertView> alert;
    QTimer poll;
    // The alert is modal and may hold up the code that opens it, so a timer that is already
    // running has to find and answer it. It must start before the click that unmutes.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *view = qobject_cast<VEXAlertView *>(QApplication::activeModalWidget());
        if (!view || seen)
            return;
        seen = true;
        ++warnings;
        // The text holds either the source's name or, where no translation is loaded, the bare
        // lookup key.
        EXPECT_TRUE(view->messageLabel()->text().contains(QStringLiteral("Tone A")) ||
                    view->messageLabel()->text().contains(QStringLiteral("audio.mixer.unassigned.warning.text")));
        screenshot(view, "mixer-unassigned-warning");
        // The box has to be ticked before done() closes the alert, as its state is what gets
        // remembered.
        view->checkBox()->setChecked(true);
        view->done(QDialogButtonBox::Ok);
    });
    poll.start(20);
    QTest::mouseClick(strip->muteButton(), Qt::LeftButton);
    EXPECT_FALSE(rir_source_muted(tone));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, 5000));
    // Unmuting leads back to the partial state and not to unchecked, because the source is still
    // on no track.
    EXPECT_EQ(strip->muteButton()->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(config_get_bool(MixerEnvironment::globalConfig(), "General", "WarnedAboutUnassignedSources"));

    // Clearing the flag arms the poll again. It fires every 20 ms, so an alert opened during the
    // 300 ms wait would be seen and counted.
    seen = false;
    rir_source_set_muted(tone, true);
    rir_source_set_muted(tone, false);
    QTest::qWait(300);
    EXPECT_FALSE(seen) << "no warning after the box was ticked";
    EXPECT_EQ(warnings, 1);
    // The configuration is shared by the whole test program, so a flag left behind would silence
    // the warning for other tests.
    config_remove_value(MixerEnvironment::globalConfig(), "General", "WarnedAboutUnassignedSources");
}

TEST_F(Strip, MonitoringSwitchSetsTheTypeAndTellsTheProgram)
{
    open(-6.0);
    // Built after the strip, so whatever opening it raises is not in the list.
    EventLog log;
    VEXSwitchButton *monitor = strip->monitorSwitch();
    EXPECT_FALSE(monitor->isChecked());
    // Switching on from the strip picks monitoring together with output; switching off goes back
    // to none.
    QTest::mouseClick(monitor, Qt::LeftButton);
    EXPECT_EQ(rir_source_get_monitoring_type(tone), RIR_MONITORING_TYPE_MONITOR_AND_OUTPUT);
    EXPECT_EQ(log.events, QList<int>{VEX_FRONTEND_EVENT_MIXER_MONITORING_CHANGED});
    EXPECT_EQ(monitor->toolTip(), QStringLiteral("audio.mixer.monitor.off"));
    QTest::mouseClick(monitor, Qt::LeftButton);
    EXPECT_EQ(rir_source_get_monitoring_type(tone), RIR_MONITORING_TYPE_NONE);
    EXPECT_EQ(monitor->toolTip(), QStringLiteral("audio.mixer.monitor.on"));

    // A change made in the advanced audio window arrives as event 3.
    log.events.clear();
    // The switch has two positions for three types, so monitor only also shows as on. Updating it
    // from the event must not write the type back, or monitor only would turn into monitor and
    // output.
    rir_source_set_monitoring_type(tone, RIR_MONITORING_TYPE_MONITOR_ONLY);
    MixerRaiseEvent(VEX_FRONTEND_EVENT_ADV_AUDIO_MONITORING_CHANGED);
    EXPECT_TRUE(monitor->isChecked());
    EXPECT_EQ(log.events, QList<int>{VEX_FRONTEND_EVENT_ADV_AUDIO_MONITORING_CHANGED}) << "no event 4 echoes it";
    EXPECT_EQ(rir_source_get_monitoring_type(tone), RIR_MONITORING_TYPE_MONITOR_ONLY);
}

// The switch's tooltip, in the words of the bundle's English texts, offers what the next click does.
TEST_F(Strip, MonitoringSwitchTooltipNamesWhatTheClickDoes)
{
    std::unique_ptr<lookup_t, decltype(&text_lookup_destroy)> english(text_lookup_create(VEX_ENGLISH_TEXTS),
                                                                      &text_lookup_destroy);
    ASSERT_TRUE(english) << VEX_ENGLISH_TEXTS;
    // A key without a text comes back unchanged, so a missing translation shows up in the failed
    // comparison by its key.
    auto words = [&](const QString &key) {
        const char *text = nullptr;
        return text_lookup_getstr(english.get(), key.toUtf8().constData(), &text) ? QString::fromUtf8(text) : key;
    };
    open(-6.0);
    VEXSwitchButton *monitor = strip->monitorSwitch();
    // The first case checks the tooltip the strip starts with. Going on and then off again shows
    // that the text follows later changes in both directions.
    const struct
    {
        bool drawnOn;
        const char *offer;
    } cases[] = {
        {false, "Turn Audio Monitoring On"}, {true, "Turn Audio Monitoring Off"}, {false, "Turn Audio Monitoring On"}};
    for (const auto &c : cases) {
        if (monitor->isChecked() != c.drawnOn)
            QTest::mouseClick(monitor, Qt::LeftButton);
        ASSERT_EQ(monitor->isChecked(), c.drawnOn);
        EXPECT_EQ(words(monitor->toolTip()), QString::fromLatin1(c.offer))
            << "switch drawn " << (c.drawnOn ? "on" : "off");
    }
}

TEST_F(Strip, LongNamesAreElidedUntilTheStripIsWideEnough)
{
    open(-6.0, false, "A tone source with a name far too long for a narrow strip");
    // The tooltip carries the full name just while the label is cut short, so an empty tooltip
    // means the whole name fits. The waits use it as the sign that the new layout has been
    // applied.
    strip->resize(260, 90);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !strip->nameLabel()->toolTip().isEmpty(); }, 2000));
    EXPECT_EQ(strip->nameLabel()->toolTip(), strip->GetName());
    // This is the single ellipsis character, not three full stops.
    EXPECT_TRUE(strip->nameLabel()->text().endsWith(QChar(0x2026)));
    strip->resize(900, 90);
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->nameLabel()->toolTip().isEmpty(); }, 2000));
    EXPECT_EQ(strip->nameLabel()->text(), strip->GetName());

    // The rename is made on the source and has to reach the strip from there. At 900 pixels the
    // new name fits, so the label shows it whole.
    rir_source_set_name(tone, "Renamed tone");
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->GetName() == QLatin1String("Renamed tone"); }, 2000));
    EXPECT_EQ(strip->nameLabel()->text(), QStringLiteral("Renamed tone"));
}

TEST_F(Strip, VerticalStripShowsTheToneToo)
{
    open(-12.0, true, "Upright");
    EXPECT_EQ(strip->width(), 120);
    EXPECT_GE(strip->height(), 246);
    // Same check as on the horizontal strip, with the centre moved: peaks from -12.5 to -11.5
    // pass.
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::fabs(strip->meter()->displayOf(0).peak + 12.0f) <= 0.5f; }, 5000));
    strip->setClickState(true);
    EXPECT_TRUE(strip->property("pressed").toBool());
    // The pressed look comes from a property, so the strip gets a moment to repaint before the
    // picture is taken.
    QTest::qWait(50);
    screenshot(strip, "mixer-strip-vertical");
}

namespace {

// How many pixels of a widget's picture are near a colour.
int pixelsNear(QWidget *widget, QColor color)
{
    // grab() renders the widget itself, so other windows on the screen do not change the count.
    const QImage picture = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // The distance is the sum of the three channel differences, which lets slightly
            // blended edge pixels count. Against the red 255, 76, 76 a pixel of 240, 90, 90 is 15
            // + 14 + 14 = 43 away and counts; the yellow 239, 252, 53 is 16 + 176 + 23 = 215 away
            // and does not, so the two marks cannot be mixed up.
            if (std::abs(c.red() - color.red()) + std::abs(c.green() - color.green()) +
                    std::abs(c.blue() - color.blue()) <
                60)
                ++count;
        }
    return count;
}

} // namespace

TEST_F(Strip, MuteButtonShowsItsStateAndTheMoreButtonItsDots)
{
    open(-6.0);
    auto *more = strip->findChild<QPushButton *>(QStringLiteral("volumeMenuButton"));
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->size(), QSize(22, 22));
    EXPECT_GT(pixelsNear(more, QColor(0xba, 0xba, 0xba)), 6) << "the more button shows its three dots";

    const QColor red(0xff, 0x4c, 0x4c), yellow(0xef, 0xfc, 0x35);
    MuteCheckBox *mute = strip->muteButton();
    EXPECT_EQ(mute->checkState(), Qt::Unchecked);
    EXPECT_GT(pixelsNear(mute, QColor(0xba, 0xba, 0xba)), 10) << "sound-on speaker";
    // Zero matches prove that the marks of the muted and unassigned states are absent, which the
    // speaker's grey alone would not show.
    EXPECT_EQ(pixelsNear(mute, red), 0);
    EXPECT_EQ(pixelsNear(mute, yellow), 0);

    rir_source_set_muted(tone, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mute->checkState() == Qt::Checked; }, 2000));
    EXPECT_GT(pixelsNear(mute, red), 4) << "sound-off cross";

    // Unmuting a source on no track would otherwise open the modal warning in the middle of this
    // test.
    config_set_bool(MixerEnvironment::globalConfig(), "General", "WarnedAboutUnassignedSources", true);
    // The track is removed while the source is still muted, so the unmute below goes straight to
    // the partial state.
    rir_source_set_audio_mixers(tone, 0);
    rir_source_set_muted(tone, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mute->checkState() == Qt::PartiallyChecked; }, 2000));
    EXPECT_GT(pixelsNear(mute, yellow), 4) << "unassigned notification mark";
    EXPECT_EQ(pixelsNear(mute, red), 0);

    QTest::qWait(200);
    // Window 0 stands for the whole screen, so this picture shows the strip as it was really
    // painted there, unlike the grabs above, which render the widget separately.
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    EXPECT_TRUE(screen.save(QStringLiteral(VEX_SCREENSHOT_DIR "/mixer-strip-buttons-screen.png")));
    config_remove_value(MixerEnvironment::globalConfig(), "General", "WarnedAboutUnassignedSources");
}

#include "moc_mixer-test-support.cpp"
