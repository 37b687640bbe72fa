// The level meter: ballistics, idle reset, layout, zones, colours, the shared
// repaint timer and the painted bar.
#include "mixer-test-support.h"

#include <VolumeMeter.h>

#include <QElapsedTimer>
#include <QImage>
#include <QTest>

using namespace mixertest;

namespace {

// Drives one VolumeMeter from outside: the fixture sends the same levels to every channel, then a
// test either calls the ballistics and the idle check with a time it chooses or lets the event
// loop run, and reads back display values, sizes, colours or pixels. Chosen times spare the hold
// and decay tests any real waiting, while the painting tests need a shown window and a running
// timer. The environment is registered during static initialisation, before the tests run, and
// googletest owns the object.
const auto *g_env = ::testing::AddGlobalTestEnvironment(new MixerEnvironment);

constexpr uint64_t kSecond = 1'000'000'000ull;

struct Meter : ::testing::Test
{
    rir_volmeter_t *handle = rir_volmeter_create(RIR_FADER_LOG);
    VolumeMeter *meter = nullptr;
    void SetUp() override { meter = new VolumeMeter(nullptr, handle, false); }
    void TearDown() override
    {
        // The meter was built on the handle, so it goes first. A test that deletes the meter
        // itself must reset the pointer, since null is the one value that makes this delete
        // harmless.
        delete meter;
        rir_volmeter_destroy(handle);
    }
    // The same level on every channel.
    void levels(float magnitude, float peak, float inputPeak)
    {
        float m[MAX_AUDIO_CHANNELS], p[MAX_AUDIO_CHANNELS], i[MAX_AUDIO_CHANNELS];
        std::fill(std::begin(m), std::end(m), magnitude);
        std::fill(std::begin(p), std::end(p), peak);
        std::fill(std::begin(i), std::end(i), inputPeak);
        meter->setLevels(m, p, i);
    }
};

} // namespace

TEST_F(Meter, PeakRisesAtOnceAndFallsAtTheDecayRateDownToTheCurrentPeak)
{
    levels(-20.0f, -10.0f, -10.0f);
    EXPECT_FLOAT_EQ(meter->displayOf(0).peak, -10.0f);
    EXPECT_FLOAT_EQ(meter->displayOf(7).peak, -10.0f);

    // A lower peak does not pull the display down at once: half a second at 11.76 dB per second
    // takes it from -10 to -15.88 dB. The ten seconds after that would end near -133 dB, so they
    // show the clamp.
    levels(-40.0f, -30.0f, -30.0f);
    const uint64_t now = os_gettime_ns();
    meter->calculateBallistics(now, 0.5);
    EXPECT_NEAR(meter->displayOf(0).peak, -10.0 - 11.76 * 0.5, 1e-4);
    meter->calculateBallistics(now, 10.0);
    EXPECT_FLOAT_EQ(meter->displayOf(0).peak, -30.0f) << "never below the current peak";

    levels(-1.0f, 3.0f, 3.0f);
    EXPECT_FLOAT_EQ(meter->displayOf(0).peak, 3.0f) << "a rise is taken as it is";
    // Hardly any time has passed since the display stood at 3 dB, so decay alone would leave it
    // near 3; the cap brings it to 0.
    levels(-1.0f, 2.0f, 2.0f);
    EXPECT_FLOAT_EQ(meter->displayOf(0).peak, 0.0f) << "a falling peak is held at or below 0 dB";
}

TEST_F(Meter, HoldsStayForTheirDurationThenFollowTheCurrentPeak)
{
    levels(-20.0f, -6.0f, -6.0f);
    // Read after the -6 dB peak has started both holds, so their real age is slightly more than
    // the offsets below. The cases stay at least half a second away from the limits of 1 s and 20
    // s.
    const uint64_t set = os_gettime_ns();
    levels(-20.0f, -18.0f, -18.0f);
    struct Case
    {
        double after;
        float hold;
        float inputHold;
    };
    // Peak hold 20 s, input-peak hold 1 s.
    for (const Case &c :
         {Case{0.5, -6.0f, -6.0f}, Case{1.5, -6.0f, -18.0f}, Case{19.0, -6.0f, -18.0f}, Case{21.0, -18.0f, -18.0f}}) {
        // The cases must run in rising time: an expired hold is overwritten with -18 dB and cannot
        // come back. The duration of 0 leaves only the time stamp to act.
        meter->calculateBallistics(set + uint64_t(c.after * double(kSecond)), 0.0);
        EXPECT_FLOAT_EQ(meter->displayOf(1).peakHold, c.hold) << c.after;
        EXPECT_FLOAT_EQ(meter->displayOf(1).inputPeakHold, c.inputHold) << c.after;
    }
}

TEST_F(Meter, MagnitudeIsIntegratedFromTheBottomOfTheScale)
{
    EXPECT_FLOAT_EQ(meter->displayOf(0).magnitude, VolumeMeter::kSilence);
    // The silence value is finite: the first levels clamp it to the bottom of
    // the scale, from where it moves towards the current magnitude.
    levels(-20.0f, -10.0f, -10.0f);
    EXPECT_FLOAT_EQ(meter->displayOf(0).magnitude, -60.0f);
    // A tenth of a second is a third of the 0.3 s integration time, so the magnitude climbs 40 *
    // 0.333 * 0.99 = 13.2 dB, to -46.8 dB.
    meter->calculateBallistics(os_gettime_ns(), 0.1);
    EXPECT_NEAR(meter->displayOf(0).magnitude, -60.0 + 40.0 * (0.1 / 0.3) * 0.99, 1e-3);
}

TEST_F(Meter, GoesIdleHalfASecondAfterTheLastLevelsAndResets)
{
    levels(-20.0f, -10.0f, -10.0f);
    const uint64_t now = os_gettime_ns();
    // 0.4 s and 0.6 s lie on either side of the half-second limit, with a margin for the time
    // between sending the levels and reading the clock.
    EXPECT_FALSE(meter->detectIdle(now + kSecond * 4 / 10));
    EXPECT_FLOAT_EQ(meter->displayOf(0).peak, -10.0f);
    EXPECT_TRUE(meter->detectIdle(now + kSecond * 6 / 10));
    const VolumeMeter::ChannelDisplay d = meter->displayOf(0);
    for (float v : {d.magnitude, d.peak, d.peakHold, d.inputPeakHold})
        EXPECT_EQ(v, VolumeMeter::kSilence);
    uint32_t bits;
    const float silence = VolumeMeter::kSilence;
    // The loop above compares with the constant itself and would pass for any value of it; the bit
    // pattern pins the value. Copying the bytes avoids an invalid pointer cast.
    std::memcpy(&bits, &silence, 4);
    EXPECT_EQ(bits, 0xFF7FC99Eu);
    EXPECT_TRUE(meter->detectIdle(now + kSecond)) << "stays idle until the next levels";
}

TEST_F(Meter, ShowsTwoBarsForAStereoOutputUntilTheSourceReportsChannels)
{
    // The handle has no source: 0 channels, so the output's layout decides.
    EXPECT_EQ(meter->displayedChannels(), 0);
    EXPECT_TRUE(meter->needLayoutChange());
    meter->doLayout();
    EXPECT_EQ(meter->displayedChannels(), 2);
    // Two bars of thickness 2, each with 5 added, less 3 make a height of 11; thickness 4 makes 15
    // below.
    EXPECT_EQ(meter->minimumSize(), QSize(130, (2 + 5) * 2 - 3));
    EXPECT_FALSE(meter->needLayoutChange());
    meter->setMeterThickness(4);
    EXPECT_TRUE(meter->needLayoutChange()) << "a new thickness asks for a layout";
    meter->doLayout();
    EXPECT_EQ(meter->minimumSize(), QSize(130, (4 + 5) * 2 - 3));
    EXPECT_EQ(meter->getBarRect().height(), (4 + 5) * 2 - 5);

    // A local meter is destroyed at the end of the test body, before TearDown destroys the handle
    // it uses.
    VolumeMeter vertical(nullptr, handle, true);
    EXPECT_EQ(vertical.minimumSize(), QSize(5, 0)) << "no channel yet";
    ASSERT_TRUE(vertical.needLayoutChange());
    vertical.doLayout();
    EXPECT_EQ(vertical.minimumSize(), QSize(7 * 2 + 5, 0));
    EXPECT_EQ(vertical.getBarRect().width(), 7 * 2 + 10);
}

TEST_F(Meter, TruePeakMovesTheZones)
{
    struct Case
    {
        rir_peak_meter_type type;
        double warning, error;
    };
    for (const Case &c : {Case{TRUE_PEAK_METER, -13.0, -2.0}, Case{SAMPLE_PEAK_METER, -20.0, -9.0}}) {
        meter->setPeakMeterType(c.type);
        EXPECT_EQ(meter->getWarningLevel(), c.warning);
        EXPECT_EQ(meter->getErrorLevel(), c.error);
    }
}

TEST_F(Meter, AccessibilityColoursOverrideTheSheetUntilSwitchedOff)
{
    config_t *global = MixerEnvironment::globalConfig();
    meter->setStyleSheet("VolumeMeter { qproperty-backgroundNominalColor: rgb(33, 72, 46); "
                         "qproperty-foregroundErrorColor: rgb(255, 76, 76); }");
    meter->ensurePolished();
    EXPECT_EQ(meter->effectiveZoneColors()[0], QColor(33, 72, 46));

    config_set_bool(global, "Accessibility", "OverrideColors", true);
    // Red in the low byte; the top byte is ignored.
    config_set_int(global, "Accessibility", "MixerGreen", 0x7F030201);
    config_set_int(global, "Accessibility", "MixerRedActive", 0x00102030);
    // Setting each colour to its own value makes the meter work out the effective colours again
    // after the config change. The getter returns the sheet's colour, so the override is not
    // written back as if it came from the sheet.
    meter->setBackgroundNominalColor(meter->getBackgroundNominalColor());
    meter->setForegroundErrorColor(meter->getForegroundErrorColor());
    EXPECT_EQ(meter->effectiveZoneColors()[0], QColor(1, 2, 3));
    EXPECT_EQ(meter->effectiveZoneColors()[5], QColor(0x30, 0x20, 0x10));
    EXPECT_EQ(meter->getBackgroundNominalColor(), QColor(33, 72, 46)) << "the getter keeps the sheet's colour";

    meter->setStyleSheet(meter->styleSheet() + " ");
    meter->ensurePolished();
    EXPECT_EQ(meter->effectiveZoneColors()[0], QColor(1, 2, 3)) << "re-applying the sheet keeps the override";

    config_set_bool(global, "Accessibility", "OverrideColors", false);
    meter->setBackgroundNominalColor(meter->getBackgroundNominalColor());
    EXPECT_EQ(meter->effectiveZoneColors()[0], QColor(33, 72, 46));
    // The config lives outside the fixture, so the key is removed for the tests that follow.
    config_remove_value(global, "Accessibility", "OverrideColors");
}

TEST_F(Meter, OneTimerServesAllMetersWhileOneLives)
{
    // A weak pointer watches the timer without keeping it alive. Each lock() below ends with its
    // own statement; a named shared pointer would stop the timer from expiring.
    std::weak_ptr<VolumeMeterTimer> first = VolumeMeter::updateTimer;
    ASSERT_FALSE(first.expired());
    EXPECT_TRUE(first.lock()->isActive());
    EXPECT_EQ(first.lock()->interval(), 16);
    EXPECT_EQ(first.lock()->timerType(), Qt::PreciseTimer);
    {
        VolumeMeter second(nullptr, handle, true);
        EXPECT_EQ(VolumeMeter::sharedTimer(), first.lock());
        EXPECT_EQ(first.lock()->meterCount(), 2);
    }
    EXPECT_EQ(first.lock()->meterCount(), 1);
    // This has to be the only meter alive, or the timer would stay. The null pointer keeps
    // TearDown from deleting the meter twice should the test end early.
    delete meter;
    meter = nullptr;
    EXPECT_TRUE(first.expired()) << "the last meter takes the timer with it";
    meter = new VolumeMeter(nullptr, handle, false);
    EXPECT_TRUE(VolumeMeter::sharedTimer());
    EXPECT_EQ(VolumeMeter::sharedTimer()->meterCount(), 1);
}

TEST_F(Meter, PaintsTheZonesUpToThePeakAndFlashesOnClipping)
{
    meter->resize(200, 20);
    meter->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(meter));
    meter->needLayoutChange();
    meter->doLayout();
    const QColor fgNominal(76, 255, 76), bgNominal(38, 127, 38), bgWarning(127, 127, 38), bgError(127, 38, 38);
    const QColor fgError(255, 76, 76), fgWarning(255, 255, 76);

    // Bar from x 4, 186 long: -30 dB ends at 97, -20 dB at 128, -9 dB at 163.
    struct Case
    {
        float peak;
        std::vector<std::pair<int, QColor>> pixels;
    };
    // The probes sit clear of the ends of the fill. At -15 dB it ends near 143 (4 + 186 * 45 /
    // 60), so 140 is lit and 150 is not; at -5 dB it ends near 174, so 165 is lit and 180 is not.
    // The peaks rise from case to case because a rise shows at once, while a fall would have to
    // decay.
    const std::vector<Case> cases = {
        {-30.0f, {{50, fgNominal}, {110, bgNominal}, {140, bgWarning}, {175, bgError}}},
        {-15.0f, {{50, fgNominal}, {140, fgWarning}, {150, bgWarning}, {175, bgError}}},
        {-5.0f, {{50, fgNominal}, {140, fgWarning}, {165, fgError}, {180, bgError}}},
    };
    for (const Case &c : cases) {
        levels(c.peak, c.peak, c.peak);
        const QImage image = meter->grab().toImage();
        for (const auto &[x, color] : c.pixels)
            EXPECT_EQ(image.pixelColor(x, 1), color) << "peak " << c.peak << " at x " << x;
    }
    EXPECT_FALSE(meter->isClipping());

    // Idle: the levels are reset and the bar starts at 0, background only.
    ASSERT_TRUE(meter->detectIdle(os_gettime_ns() + kSecond));
    QImage idle = meter->grab().toImage();
    for (const auto &[x, color] :
         std::vector<std::pair<int, QColor>>{{2, bgNominal}, {50, bgNominal}, {140, bgWarning}, {175, bgError}})
        EXPECT_EQ(idle.pixelColor(x, 1), color) << "idle at x " << x;

    meter->muted = true;
    levels(-30.0f, -30.0f, -30.0f);
    EXPECT_EQ(meter->grab().toImage().pixelColor(50, 1), QColor(163, 163, 163)) << "muted meters are grey";
    meter->muted = false;

    levels(-1.0f, 0.0f, 0.0f);
    QImage image = meter->grab().toImage();
    EXPECT_TRUE(meter->isClipping()) << "0 dB reaches the end of the bar";
    EXPECT_EQ(image.pixelColor(50, 1), fgError);
    // Kept for comparison from a picture whose hold is 0 dB: the bar ends at 190, so 192 is
    // outside it.
    const QColor pastTheEnd = image.pixelColor(192, 1);
    // A hold of +1 dB sits 3 past the end of the bar: its mark [190, 193) is painted there too.
    levels(-1.0f, 1.0f, 1.0f);
    image = meter->grab().toImage();
    EXPECT_EQ(image.pixelColor(191, 1), fgError) << "the hold mark reaches past the bar";
    EXPECT_EQ(image.pixelColor(192, 1), fgError);
    EXPECT_NE(pastTheEnd, fgError) << "nothing else paints there";
    levels(-40.0f, -40.0f, -40.0f);
    image = meter->grab().toImage();
    EXPECT_EQ(image.pixelColor(50, 1), fgError) << "the flash lasts a second";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !meter->isClipping(); }, 3000));
    // The wait can outlast the half second after which a meter counts as idle, so levels are sent
    // again before the last picture.
    levels(-40.0f, -40.0f, -40.0f);
    EXPECT_EQ(meter->grab().toImage().pixelColor(140, 1), bgWarning);
}

// The shared timer repaints a meter only while its picture can change: a meter whose bars show
// nothing is left alone until levels fill them, its idle look changes or it is muted.
// Every tick of the shared timer repaints the bar, also while the meter shows nothing: after a
// silent spell the magnitude moves by one tick's integration, it does not jump to the top.
TEST_F(Meter, EveryTickRepaintsTheBarSoASilentSpellDoesNotMakeTheMagnitudeOvershoot)
{
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            // A paint event adds 1 and any other adds 0. Returning false passes the event on, so
            // the meter still paints itself.
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    meter->resize(200, 20);
    meter->installEventFilter(&counter);
    meter->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(meter));
    QTest::qWait(300);
    counter.paints = 0;
    // Half a second holds about 31 ticks of 16 ms; expecting only 10 paints leaves room for a slow
    // machine.
    QTest::qWait(500);
    EXPECT_GE(counter.paints, 10) << "a meter without levels is repainted on every tick too";

    // Levels below the scale, as a silent source sends them, then a level on the scale.
    auto feed = [&](float level, int ms) {
        // qWait runs the event loop, so the shared timer ticks between the levels, and 20 ms
        // between calls stays far below the idle limit.
        QElapsedTimer feeding;
        feeding.start();
        while (feeding.elapsed() < ms) {
            levels(level, level, level);
            QTest::qWait(20);
        }
    };
    feed(-70.0f, 800);
    counter.paints = 0;
    feed(-70.0f, 300);
    EXPECT_GE(counter.paints, 5) << "below the scale the bar is still repainted";
    // An integration step covering the whole 1.1 s of silence would move the magnitude by 40 *
    // (1.1 / 0.3) * 0.99 = 145 dB, far past -20 dB. A step of 60 ms moves it about 8 dB.
    levels(-20.0f, -20.0f, -20.0f);
    QTest::qWait(60);
    levels(-20.0f, -20.0f, -20.0f);
    EXPECT_LT(meter->displayOf(0).magnitude, -20.0f + 0.5f) << "the magnitude overshot after the silent spell";
    EXPECT_GT(meter->displayOf(0).magnitude, -60.0f) << "but it moves towards the level";

    counter.paints = 0;
    feed(-20.0f, 500);
    EXPECT_GE(counter.paints, 10) << "levels on the scale are painted as they move";
    EXPECT_EQ(meter->grab().toImage().pixelColor(50, 1), QColor(76, 255, 76)) << "up to the peak";
    QTest::qWait(50);
    mixertest::screenshot(meter, "volume-meter-after-silence");
}

#include "moc_mixer-test-support.cpp"
