/*
 * Turns the levels a volume meter reports into painted bars. setLevels stores each report under
 * dataMutex and lets peaks rise at once; paintEvent later applies decay and smoothing for the time
 * since the previous paint, checks for idleness and draws each channel from a copy of the smoothed
 * values. One timer, owned jointly by the live meters, drives the repaints and notices a changed
 * channel count, which leads to a new layout and cleared levels. Levels are in dB, and zones, bars
 * and marks share one linear mapping to pixels.
 */
#include "VolumeMeter.h"

#include <RIRApp.h>

#include <rir/config-file.h>
#include <rir/platform.h>

#include <vex-async.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

// Weak, so that the meters alone keep the timer alive: it goes with the last meter, and the next
// meter built creates a new one.
std::weak_ptr<VolumeMeterTimer> VolumeMeter::updateTimer;

namespace {

constexpr double kNsToSeconds = 1e-9;

// A level's offset along a bar: single precision, saturated to int.
int64_t levelOffset(float level, float scale)
{
    // With a negative minimum level the scale is negative, so levels below 0 dB give positive
    // offsets: -20 dB at -5 pixels per dB is 100.
    const float v = level * scale;
    if (std::isnan(v))
        return 0;
    // As a float the int maximum rounds up to 2147483648, so equality must saturate too or the
    // cast below would overflow. kSilence times -5 becomes infinity and ends here.
    if (v >= float(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= float(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int64_t(int(v));
}

// Accessibility colours hold red in bits 0-7, green 8-15, blue 16-23.
QColor colorFromInt(int64_t value)
{
    // For example 0x26267F gives red 127, green 38, blue 38; bits 24 and up are ignored.
    const uint32_t v = uint32_t(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

} // namespace

VolumeMeter::VolumeMeter(QWidget *parent, rir_volmeter_t *volmeter_, bool vertical_)
    : QWidget(parent), volmeter(volmeter_), vertical(vertical_)
{
    // Qt does not clear the background of an opaque widget, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setAttribute(Qt::WA_NativeWindow, true);

    audio_t *audio = rir_get_audio();
    channels = audio ? int(audio_output_get_channels(audio)) : 0;
    std::fill(std::begin(displayPeakHoldLastUpdateTime), std::end(displayPeakHoldLastUpdateTime), 0);
    std::fill(std::begin(displayInputPeakHoldLastUpdateTime), std::end(displayInputPeakHoldLastUpdateTime), 0);
    // The level arrays have no initial values; the reset inside doLayout fills them before the
    // timer can reach this meter. The channel count is still 0 here, so the real size comes with
    // the first layout check.
    doLayout();

    timerRef = updateTimer.lock();
    if (!timerRef) {
        timerRef = std::make_shared<VolumeMeterTimer>();
        timerRef->setTimerType(Qt::PreciseTimer);
        timerRef->start(16);
        updateTimer = timerRef;
    }
    // Registration comes last, when the layout and levels are ready for a tick.
    timerRef->AddVolControl(this);
}

VolumeMeter::~VolumeMeter()
{
    // The timer keeps plain pointers, so the meter must leave its list before it is gone.
    timerRef->RemoveVolControl(this);
}

void VolumeMeter::resetLevels()
{
    // The caller must hold dataMutex. A time of 0 makes detectIdle keep reporting idle until
    // setLevels stores a new time.
    currentLastUpdateTime = 0;
    for (int c = 0; c < MAX_AUDIO_CHANNELS; ++c) {
        currentMagnitude[c] = kSilence;
        currentPeak[c] = kSilence;
        currentInputPeak[c] = kSilence;
        displayMagnitude[c] = kSilence;
        displayPeak[c] = kSilence;
        displayPeakHold[c] = kSilence;
        displayPeakHoldLastUpdateTime[c] = 0;
        displayInputPeakHold[c] = kSilence;
        displayInputPeakHoldLastUpdateTime[c] = 0;
    }
}

void VolumeMeter::setLevels(const float magnitude[MAX_AUDIO_CHANNELS], const float peak[MAX_AUDIO_CHANNELS],
                            const float inputPeak[MAX_AUDIO_CHANNELS])
{
    const uint64_t ts = os_gettime_ns();
    {
        // The lock ends with this block because calculateBallistics takes the same non-recursive
        // mutex.
        std::lock_guard lock(dataMutex);
        currentLastUpdateTime = ts;
        std::copy(magnitude, magnitude + MAX_AUDIO_CHANNELS, currentMagnitude);
        std::copy(peak, peak + MAX_AUDIO_CHANNELS, currentPeak);
        std::copy(inputPeak, inputPeak + MAX_AUDIO_CHANNELS, currentInputPeak);
    }
    // No elapsed time is passed, so peaks and holds can rise here but nothing decays; the paint
    // accounts for the time, and it is not counted twice.
    calculateBallistics(ts);
}

void VolumeMeter::setPeakMeterType(enum rir_peak_meter_type type)
{
    rir_volmeter_set_peak_meter_type(volmeter, type);
    // Replaces whatever warning and error levels were set before, including those from the style
    // properties.
    if (type == TRUE_PEAK_METER) {
        setWarningLevel(-13.0);
        setErrorLevel(-2.0);
    } else {
        setWarningLevel(-20.0);
        setErrorLevel(-9.0);
    }
}

VolumeMeter::ChannelDisplay VolumeMeter::displayOf(int channel)
{
    std::lock_guard lock(dataMutex);
    // Keeps an odd channel number inside the arrays; the result is a copy, so the painter can use
    // it after the lock is released.
    const int c = std::clamp(channel, 0, MAX_AUDIO_CHANNELS - 1);
    return {displayMagnitude[c], displayPeak[c], displayPeakHold[c], displayInputPeakHold[c]};
}

// ts is in nanoseconds, while timeSinceLastRedraw is used in seconds, the unit of the decay rate
// and the integration time.
void VolumeMeter::calculateBallistics(uint64_t ts, qreal timeSinceLastRedraw)
{
    std::lock_guard lock(dataMutex);
    for (int c = 0; c < MAX_AUDIO_CHANNELS; ++c)
        calculateBallisticsForChannel(c, ts, timeSinceLastRedraw);
}

void VolumeMeter::calculateBallisticsForChannel(int c, uint64_t ts, qreal dt)
{
    // A louder peak shows at once; only the fall is gradual.
    if (currentPeak[c] >= displayPeak[c] || std::isnan(displayPeak[c])) {
        displayPeak[c] = currentPeak[c];
    } else {
        // At 11.76 dB per second a 16 ms tick lowers the peak by about 0.19 dB.
        const float decay = float(peakDecayRate * dt);
        // The fall stops at the current peak. The lower bound is capped at 0 because std::clamp
        // needs it no higher than the upper one, and a current peak of 1 dB under a displayed 3 dB
        // would break that.
        displayPeak[c] = std::clamp(displayPeak[c] - decay, std::min(currentPeak[c], 0.0f), 0.0f);
    }

    // An equal peak also renews the hold time, so a steady tone never lets the hold expire.
    if (currentPeak[c] >= displayPeakHold[c] || !std::isfinite(displayPeakHold[c])) {
        displayPeakHold[c] = currentPeak[c];
        displayPeakHoldLastUpdateTime[c] = ts;
    } else {
        const qreal age = qreal(ts - displayPeakHoldLastUpdateTime[c]) * kNsToSeconds;
        // An expired hold drops straight to the current peak, without a gradual fall, and starts a
        // new period.
        if (age > peakHoldDuration) {
            displayPeakHold[c] = currentPeak[c];
            displayPeakHoldLastUpdateTime[c] = ts;
        }
    }

    // Same hold logic as above, with its own duration: 1 second by default against 20 for the peak
    // hold.
    if (currentInputPeak[c] >= displayInputPeakHold[c] || !std::isfinite(displayInputPeakHold[c])) {
        displayInputPeakHold[c] = currentInputPeak[c];
        displayInputPeakHoldLastUpdateTime[c] = ts;
    } else {
        const qreal age = qreal(ts - displayInputPeakHoldLastUpdateTime[c]) * kNsToSeconds;
        if (age > inputPeakHoldDuration) {
            displayInputPeakHold[c] = currentInputPeak[c];
            displayInputPeakHoldLastUpdateTime[c] = ts;
        }
    }

    if (!std::isfinite(displayMagnitude[c])) {
        displayMagnitude[c] = currentMagnitude[c];
    } else {
        // Moves a share of the remaining gap: 16 ms at 0.3 s is about 5.3 percent, so from -60
        // toward -20 dB the first step is about 2.1 dB. With no elapsed time the step is 0.
        const float attack =
            float((currentMagnitude[c] - displayMagnitude[c]) * (dt / magnitudeIntegrationTime) * 0.99);
        // Bounds the result when a long gap between paints makes the step larger than the gap
        // itself. It also lifts a value of kSilence to the minimum level.
        displayMagnitude[c] = std::clamp(displayMagnitude[c] + attack, float(minimumLevel), 0.0f);
    }
}

bool VolumeMeter::silentLocked() const
{
    // Written as a negated greater-than so that NaN counts as below the bottom.
    const auto below = [](float level, qreal bottom) { return !(level > bottom); };
    for (int c = 0; c < MAX_AUDIO_CHANNELS; ++c) {
        if (!below(currentMagnitude[c], minimumLevel) || !below(currentPeak[c], minimumLevel) ||
            !below(displayMagnitude[c], minimumLevel) || !below(displayPeak[c], minimumLevel) ||
            !below(displayPeakHold[c], minimumLevel) || !below(currentInputPeak[c], minimumInputLevel) ||
            !below(displayInputPeakHold[c], minimumInputLevel))
            return false;
    }
    return true;
}

bool VolumeMeter::detectIdle(uint64_t ts)
{
    std::lock_guard lock(dataMutex);
    const double sinceUpdate = double(ts - currentLastUpdateTime) * kNsToSeconds;
    if (sinceUpdate > 0.5) {
        // Called with the lock held, as resetLevels requires; it blanks the bars left over from a
        // source that stopped reporting.
        resetLevels();
        return true;
    }
    return false;
}

void VolumeMeter::doLayout()
{
    // Covers the reset below, since the audio thread may be storing levels at the same moment.
    std::lock_guard lock(dataMutex);
    needLayout = false;
    const int n = displayNrAudioChannels;
    // Two channels at the default thickness of 2 need 19 pixels of width when vertical, or 11 of
    // height when horizontal. The max calls keep zero channels from giving a negative size.
    if (vertical)
        setMinimumSize(std::max(0, 7 * n + 5), 0);
    else
        setMinimumSize(130, std::max(0, (meterThickness + 5) * n - 3));
    resetLevels();
}

// Has a side effect: it stores the new channel count, which the layout and paint then use. Once
// true, it stays true until doLayout clears needLayout, except while the application exits.
bool VolumeMeter::needLayoutChange()
{
    if (vex_get_app_exiting())
        return false;
    int n = rir_volmeter_get_nr_channels(volmeter);
    if (n == 0) {
        // A volume meter with no channels is drawn with one bar for a mono output and two
        // otherwise, also when the audio info cannot be read.
        rir_audio_info info{};
        n = rir_get_audio_info(&info) && info.speakers == SPEAKERS_MONO ? 1 : 2;
    }
    if (n != displayNrAudioChannels) {
        displayNrAudioChannels = n;
        needLayout = true;
        return true;
    }
    return needLayout;
}

QRect VolumeMeter::getBarRect() const
{
    const int n = displayNrAudioChannels;
    // With two channels this is 24 pixels wide when vertical and, at thickness 2, 9 high when
    // horizontal.
    if (vertical)
        return QRect(0, 0, 7 * n + 10, height());
    return QRect(0, 0, width(), (meterThickness + 5) * n - 5);
}

void VolumeMeter::paintInputMeter(QPainter &painter, int x, int y, int width, int height, float peakHold)
{
    QColor color;
    {
        std::lock_guard lock(dataMutex);
        // Tested from the lowest zone up, so order matters. With the defaults, -55 dB is
        // background, -25 nominal, -15 warning, -5 error and -0.2 the clip colour.
        if (peakHold < minimumInputLevel)
            color = backgroundNominalColor;
        else if (peakHold < warningLevel)
            color = foregroundNominalColor;
        else if (peakHold < errorLevel)
            color = foregroundWarningColor;
        else if (peakHold <= clipLevel)
            color = foregroundErrorColor;
        else
            color = clipColor;
    }
    painter.fillRect(x, y, width, height, color);
}

void VolumeMeter::paintMeter(QPainter &painter, bool vert, int x, int y, int width, int height, float magnitude,
                             float peak, float peakHold)
{
    // Along the bar: start and length; across it: the other two.
    const int64_t start = vert ? y : x;
    // 64-bit positions leave room for subtracting an offset saturated at the int limits.
    const int64_t length = vert ? height : width;
    const int across = vert ? x : y;
    const int thickness = vert ? width : height;
    const int64_t end = start + length;

    int64_t magnitudePos, peakPos, holdPos, warningPos, errorPos;
    {
        std::lock_guard lock(dataMutex);
        // A level at the minimum lands on start and 0 dB on end. For a bar from 0 to 300 with a
        // minimum of -60, the scale is -5: warning at -20 sits at 200, error at -9 at 255.
        const float scale = float(length) / float(minimumLevel);
        magnitudePos = end - levelOffset(magnitude, scale);
        peakPos = end - levelOffset(peak, scale);
        holdPos = end - levelOffset(peakHold, scale);
        warningPos = end - levelOffset(float(warningLevel), scale);
        errorPos = end - levelOffset(float(errorLevel), scale);
    }

    const QColor &bgNominal = muted ? backgroundNominalColorDisabled : backgroundNominalColor;
    const QColor &bgWarning = muted ? backgroundWarningColorDisabled : backgroundWarningColor;
    const QColor &bgError = muted ? backgroundErrorColorDisabled : backgroundErrorColor;
    const QColor &fgNominal = muted ? foregroundNominalColorDisabled : foregroundNominalColor;
    const QColor &fgWarning = muted ? foregroundWarningColorDisabled : foregroundWarningColor;
    const QColor &fgError = muted ? foregroundErrorColorDisabled : foregroundErrorColor;

    // Segments are not clipped to the bar: a hold above 0 dB shows its mark past the end.
    // Only the conversion to the painter's integers is bounded.
    auto fill = [&](int64_t a, int64_t b, const QColor &color) {
        // Drops empty or reversed segments, so the callers need not check whether a zone has any
        // width.
        if (b <= a)
            return;
        // Half the int range on each side keeps b - a, at most 2147483646, within an int.
        constexpr int64_t kFar = std::numeric_limits<int>::max() / 2;
        a = std::clamp<int64_t>(a, -kFar, kFar);
        b = std::clamp<int64_t>(b, -kFar, kFar);
        if (vert)
            painter.fillRect(across, int(a), thickness, int(b - a), color);
        else
            painter.fillRect(int(a), across, int(b - a), thickness, color);
    };

    // clipping belongs to the whole meter: while it is set, every channel painted is drawn full.
    if (clipping)
        peakPos = end;

    // The filled part uses foreground colours and the rest background ones, split at the zone
    // borders. In the bar of 300 above, a peak of -30 dB lies at 150: foreground nominal to 150,
    // background nominal to 200, then background warning and error.
    if (peakPos < start) {
        fill(start, warningPos, bgNominal);
        fill(warningPos, errorPos, bgWarning);
        fill(errorPos, end, bgError);
    } else if (peakPos < warningPos) {
        fill(start, peakPos, fgNominal);
        fill(peakPos, warningPos, bgNominal);
        fill(warningPos, errorPos, bgWarning);
        fill(errorPos, end, bgError);
    } else if (peakPos < errorPos) {
        fill(start, warningPos, fgNominal);
        fill(warningPos, peakPos, fgWarning);
        fill(peakPos, errorPos, bgWarning);
        fill(errorPos, end, bgError);
    } else if (peakPos < end) {
        fill(start, warningPos, fgNominal);
        fill(warningPos, errorPos, fgWarning);
        fill(errorPos, peakPos, fgError);
        fill(peakPos, end, bgError);
    } else {
        // Reached when the peak is at 0 dB or rounds to the end of the bar. The flag check starts
        // one timer per clip rather than one per paint.
        if (!clipping) {
            // Passing this as the context drops the call if the meter is destroyed within the
            // second.
            QTimer::singleShot(1000, this, [this] { clipping = false; });
            clipping = true;
        }
        fill(start, end, fgError);
    }

    // A mark is 3 pixels long and ends at its level; one that would begin before the bar is left
    // out, as with silence.
    if (holdPos - 3 >= start) {
        const QColor &holdColor = holdPos < warningPos ? fgNominal : holdPos < errorPos ? fgWarning : fgError;
        fill(holdPos - 3, holdPos, holdColor);
    }
    // Drawn last, so the magnitude mark stays visible over the fill and the hold mark.
    if (magnitudePos - 3 >= start)
        fill(magnitudePos - 3, magnitudePos, magnitudeColor);
}

void VolumeMeter::paintEvent(QPaintEvent *event)
{
    if (vex_get_app_exiting())
        return;
    const uint64_t ts = os_gettime_ns();
    // Must run before lastRedrawTime is renewed at the end, or no time would seem to have passed
    // and nothing would decay.
    calculateBallistics(ts, qreal(ts - lastRedrawTime) * kNsToSeconds);
    const bool idle = detectIdle(ts);

    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));

    // A regular tick asks for exactly the bar rectangle after doing its own layout check, so only
    // paints of another region check again. A visible meter gets its pending layout here.
    if (event->region() != QRegion(getBarRect()) && needLayoutChange())
        doLayout();

    const int h = height();
    const int w = width();
    // Flips the axis so that y runs up from the bottom edge and paintMeter can use the same
    // arithmetic for both directions.
    if (vertical) {
        painter.translate(0, h);
        painter.scale(1, -1);
    }

    const int n = displayNrAudioChannels;
    for (int i = 0; i < n; ++i) {
        // A single bar on an output with more than two channels reads index 2; with six channels,
        // bar 0 shows channel 2, not 0.
        const int c = (n == 1 && channels > 2) ? 2 : i;
        const ChannelDisplay d = displayOf(c);
        if (vertical) {
            const int x = 8 + 7 * i;
            // An idle bar starts at the edge. An active one starts at 4, leaving room for the 2
            // pixel input indicator and a gap.
            if (idle)
                paintMeter(painter, true, x, 0, meterThickness, h + 2, d.magnitude, d.peak, d.peakHold);
            else
                paintMeter(painter, true, x, 4, meterThickness, h - 3, d.magnitude, d.peak, d.peakHold);
            if (!idle)
                paintInputMeter(painter, x, 0, meterThickness, 2, d.inputPeakHold);
        } else {
            const int y = (meterThickness + 5) * i;
            if (idle)
                paintMeter(painter, false, 0, y, w - 14, meterThickness, d.magnitude, d.peak, d.peakHold);
            else
                paintMeter(painter, false, 4, y, w - 14, meterThickness, d.magnitude, d.peak, d.peakHold);
            if (!idle)
                paintInputMeter(painter, 0, y, 2, meterThickness, d.inputPeakHold);
        }
    }
    // Taken from the start of this paint, so the time spent painting counts toward the next one.
    lastRedrawTime = ts;
    std::lock_guard lock(dataMutex);
    paintedSilence = silentLocked() && !clipping;
    paintedIdle = idle;
    paintedMuted = muted;
}

void VolumeMeter::changeEvent(QEvent *event)
{
    // A new style may change the sizes; the next tick picks the flag up.
    if (event->type() == QEvent::StyleChange)
        needLayout = true;
    QWidget::changeEvent(event);
}

void VolumeMeter::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void VolumeMeter::wheelEvent(QWheelEvent *event)
{
    // Scrolling over the meter acts on the widget set as its focus proxy. Without one the event is
    // ignored, so Qt can offer it to the parent.
    if (QWidget *proxy = focusProxy())
        QApplication::sendEvent(proxy, event);
    else
        event->ignore();
}

void VolumeMeter::setMeterThickness(int v)
{
    meterThickness = v;
    needLayout = true;
}

void VolumeMeter::setMeterFontScaling(qreal v)
{
    meterFontScaling = v;
    needLayout = true;
}

// Keeps two colours per zone: style remembers what was given, effective is what gets painted.
void VolumeMeter::setZoneColor(QColor &effective, QColor &style, const QColor &given, const char *overrideKey)
{
    style = given;
    // No sheet has given the zone a colour yet: keep the one painted.
    config_t *config = GetGlobalConfig();
    // The accessibility override wins over the given colour. Without it an invalid colour leaves
    // the painted one as it was.
    if (config && config_get_bool(config, "Accessibility", "OverrideColors"))
        effective = colorFromInt(config_get_int(config, "Accessibility", overrideKey));
    else if (given.isValid())
        effective = given;
}

QList<QColor> VolumeMeter::effectiveZoneColors() const
{
    return {backgroundNominalColor, backgroundWarningColor, backgroundErrorColor,
            foregroundNominalColor, foregroundWarningColor, foregroundErrorColor};
}

// The getter returns the given colour, not the painted one, so passing its result back to the
// setter applies the current override setting without losing the style's colour.
#define VEX_METER_ZONE_COLOR(Name, member, key)                                                                        \
    QColor VolumeMeter::get##Name() const                                                                              \
    {                                                                                                                  \
        return style##Name;                                                                                            \
    }                                                                                                                  \
    void VolumeMeter::set##Name(QColor c)                                                                              \
    {                                                                                                                  \
        setZoneColor(member, style##Name, c, key);                                                                     \
        pictureChanged();                                                                                              \
    }
VEX_METER_ZONE_COLOR(BackgroundNominalColor, backgroundNominalColor, "MixerGreen")
VEX_METER_ZONE_COLOR(BackgroundWarningColor, backgroundWarningColor, "MixerYellow")
VEX_METER_ZONE_COLOR(BackgroundErrorColor, backgroundErrorColor, "MixerRed")
VEX_METER_ZONE_COLOR(ForegroundNominalColor, foregroundNominalColor, "MixerGreenActive")
VEX_METER_ZONE_COLOR(ForegroundWarningColor, foregroundWarningColor, "MixerYellowActive")
VEX_METER_ZONE_COLOR(ForegroundErrorColor, foregroundErrorColor, "MixerRedActive")
#undef VEX_METER_ZONE_COLOR

#define VEX_METER_PLAIN_COLOR(Name, member)                                                                            \
    QColor VolumeMeter::get##Name() const                                                                              \
    {                                                                                                                  \
        return member;                                                                                                 \
    }                                                                                                                  \
    void VolumeMeter::set##Name(QColor c)                                                                              \
    {                                                                                                                  \
        member = c;                                                                                                    \
        pictureChanged();                                                                                              \
    }
VEX_METER_PLAIN_COLOR(BackgroundNominalColorDisabled, backgroundNominalColorDisabled)
VEX_METER_PLAIN_COLOR(BackgroundWarningColorDisabled, backgroundWarningColorDisabled)
VEX_METER_PLAIN_COLOR(BackgroundErrorColorDisabled, backgroundErrorColorDisabled)
VEX_METER_PLAIN_COLOR(ForegroundNominalColorDisabled, foregroundNominalColorDisabled)
VEX_METER_PLAIN_COLOR(ForegroundWarningColorDisabled, foregroundWarningColorDisabled)
VEX_METER_PLAIN_COLOR(ForegroundErrorColorDisabled, foregroundErrorColorDisabled)
VEX_METER_PLAIN_COLOR(ClipColor, clipColor)
VEX_METER_PLAIN_COLOR(MagnitudeColor, magnitudeColor)
VEX_METER_PLAIN_COLOR(MajorTickColor, majorTickColor)
VEX_METER_PLAIN_COLOR(MinorTickColor, minorTickColor)
#undef VEX_METER_PLAIN_COLOR

void VolumeMeterTimer::AddVolControl(VolumeMeter *meter)
{
    volumeMeters.push_back(meter);
}

void VolumeMeterTimer::RemoveVolControl(VolumeMeter *meter)
{
    // removeOne does nothing if the meter is not in the list.
    volumeMeters.removeOne(meter);
}

// Replaces QTimer's own handler, so this timer emits no timeout signal.
void VolumeMeterTimer::timerEvent(QTimerEvent *)
{
    for (VolumeMeter *meter : volumeMeters) {
        if (meter->needLayoutChange()) {
            // No paint event will come to a hidden meter to do it.
            if (meter->visibleRegion().isEmpty())
                meter->doLayout();
            // Repaints the whole widget, a region that makes paintEvent run its layout check.
            meter->update();
        } else {
            // Every tick, so that each paint integrates one tick's time.
            meter->update(meter->getBarRect());
        }
    }
}
