/*
 * Declares the meter widget and the timer that its instances share. Raw levels and smoothed
 * display values sit side by side in the meter behind one mutex, because reports and paints come
 * from different threads. The style sheet reaches colours, thresholds and timings through Qt
 * properties, and the timer asks each registered meter whether its layout changed before it
 * schedules a repaint.
 */
#pragma once
// The level meter of a mixer strip: one bar per channel with the nominal,
// warning and error zones, a peak-hold mark, a magnitude mark and the input
// peak indicator. Levels arrive on librir's audio thread (setLevels); the one
// shared VolumeMeterTimer repaints every meter on the main thread.
#include <rir/rir-audio.h>

#include <QColor>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <mutex>

class VolumeMeterTimer;

// Level arrays are indexed by channel and always have MAX_AUDIO_CHANNELS entries, whatever number
// of bars is displayed.
class VolumeMeter : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundNominalColor READ getBackgroundNominalColor WRITE setBackgroundNominalColor)
    Q_PROPERTY(QColor backgroundWarningColor READ getBackgroundWarningColor WRITE setBackgroundWarningColor)
    Q_PROPERTY(QColor backgroundErrorColor READ getBackgroundErrorColor WRITE setBackgroundErrorColor)
    Q_PROPERTY(QColor foregroundNominalColor READ getForegroundNominalColor WRITE setForegroundNominalColor)
    Q_PROPERTY(QColor foregroundWarningColor READ getForegroundWarningColor WRITE setForegroundWarningColor)
    Q_PROPERTY(QColor foregroundErrorColor READ getForegroundErrorColor WRITE setForegroundErrorColor)
    Q_PROPERTY(QColor backgroundNominalColorDisabled READ getBackgroundNominalColorDisabled WRITE
                   setBackgroundNominalColorDisabled)
    Q_PROPERTY(QColor backgroundWarningColorDisabled READ getBackgroundWarningColorDisabled WRITE
                   setBackgroundWarningColorDisabled)
    Q_PROPERTY(
        QColor backgroundErrorColorDisabled READ getBackgroundErrorColorDisabled WRITE setBackgroundErrorColorDisabled)
    Q_PROPERTY(QColor foregroundNominalColorDisabled READ getForegroundNominalColorDisabled WRITE
                   setForegroundNominalColorDisabled)
    Q_PROPERTY(QColor foregroundWarningColorDisabled READ getForegroundWarningColorDisabled WRITE
                   setForegroundWarningColorDisabled)
    Q_PROPERTY(
        QColor foregroundErrorColorDisabled READ getForegroundErrorColorDisabled WRITE setForegroundErrorColorDisabled)
    Q_PROPERTY(QColor clipColor READ getClipColor WRITE setClipColor)
    Q_PROPERTY(QColor magnitudeColor READ getMagnitudeColor WRITE setMagnitudeColor)
    Q_PROPERTY(QColor majorTickColor READ getMajorTickColor WRITE setMajorTickColor)
    Q_PROPERTY(QColor minorTickColor READ getMinorTickColor WRITE setMinorTickColor)
    Q_PROPERTY(int meterThickness READ getMeterThickness WRITE setMeterThickness)
    Q_PROPERTY(qreal meterFontScaling READ getMeterFontScaling WRITE setMeterFontScaling)
    Q_PROPERTY(qreal minimumLevel READ getMinimumLevel WRITE setMinimumLevel)
    Q_PROPERTY(qreal warningLevel READ getWarningLevel WRITE setWarningLevel)
    Q_PROPERTY(qreal errorLevel READ getErrorLevel WRITE setErrorLevel)
    Q_PROPERTY(qreal clipLevel READ getClipLevel WRITE setClipLevel)
    Q_PROPERTY(qreal minimumInputLevel READ getMinimumInputLevel WRITE setMinimumInputLevel)
    Q_PROPERTY(qreal peakDecayRate READ getPeakDecayRate WRITE setPeakDecayRate)
    Q_PROPERTY(qreal magnitudeIntegrationTime READ getMagnitudeIntegrationTime WRITE setMagnitudeIntegrationTime)
    Q_PROPERTY(qreal peakHoldDuration READ getPeakHoldDuration WRITE setPeakHoldDuration)
    Q_PROPERTY(qreal inputPeakHoldDuration READ getInputPeakHoldDuration WRITE setInputPeakHoldDuration)

public:
    // The value that stands for silence (a finite float, bit pattern FF7FC99E).
    static constexpr float kSilence = -3.4e38f;

    // The volume meter is borrowed: the destructor does not release it, and it must outlive the
    // widget because every tick may ask it for its channel count.
    VolumeMeter(QWidget *parent, rir_volmeter_t *volmeter, bool vertical);
    ~VolumeMeter() override;

    // Audio thread: the levels of one volume meter callback, dB per channel.
    void setLevels(const float magnitude[MAX_AUDIO_CHANNELS], const float peak[MAX_AUDIO_CHANNELS],
                   const float inputPeak[MAX_AUDIO_CHANNELS]);
    // Sets the type on the volume meter and moves the warning and error zones to match: -13 and -2
    // dB for true peak, -20 and -9 otherwise.
    void setPeakMeterType(enum rir_peak_meter_type type);

    // The smoothed values that are painted (dB), read under the lock.
    struct ChannelDisplay
    {
        float magnitude;
        float peak;
        float peakHold;
        float inputPeakHold;
    };
    // Out-of-range channels are clamped to the nearest valid one.
    ChannelDisplay displayOf(int channel);
    // Is 0 until the first needLayoutChange call has stored a count.
    int displayedChannels() const { return displayNrAudioChannels; }
    // Set by a paint that finds a peak at the end of its bar, and cleared about one second later.
    bool isClipping() const { return clipping; }
    // The ballistics at a time (ns) with an elapsed time (ns); the paint
    // runs them with the time since the last paint.
    void calculateBallistics(uint64_t ts, qreal timeSinceLastRedraw = 0.0);
    // True (and the levels reset) when no levels came for more than 0.5 s.
    bool detectIdle(uint64_t ts);
    // Compares the volume meter's channel count with the stored one and updates it, so it is more
    // than a query.
    bool needLayoutChange();
    // Sets the minimum size for the current channel count and clears all levels. It takes
    // dataMutex, so the caller must not hold it.
    void doLayout();
    // The area covered by the bars, which is all a regular tick repaints.
    QRect getBarRect() const;

    // Written by the strip: the source is muted or assigned to no output.
    bool muted = false;

// Declares the accessor pair that each colour property names; the definitions come from matching
// macros in the source file.
#define VEX_METER_COLOR(Name)                                                                                          \
    QColor get##Name() const;                                                                                          \
    void set##Name(QColor c);
    VEX_METER_COLOR(BackgroundNominalColor)
    VEX_METER_COLOR(BackgroundWarningColor)
    VEX_METER_COLOR(BackgroundErrorColor)
    VEX_METER_COLOR(ForegroundNominalColor)
    VEX_METER_COLOR(ForegroundWarningColor)
    VEX_METER_COLOR(ForegroundErrorColor)
    VEX_METER_COLOR(BackgroundNominalColorDisabled)
    VEX_METER_COLOR(BackgroundWarningColorDisabled)
    VEX_METER_COLOR(BackgroundErrorColorDisabled)
    VEX_METER_COLOR(ForegroundNominalColorDisabled)
    VEX_METER_COLOR(ForegroundWarningColorDisabled)
    VEX_METER_COLOR(ForegroundErrorColorDisabled)
    VEX_METER_COLOR(ClipColor)
    VEX_METER_COLOR(MagnitudeColor)
    VEX_METER_COLOR(MajorTickColor)
    VEX_METER_COLOR(MinorTickColor)
#undef VEX_METER_COLOR
    // The colours painted for the six zones (after the accessibility
    // override): background nominal, warning, error, then foreground.
    QList<QColor> effectiveZoneColors() const;

    int getMeterThickness() const
    {
        return meterThickness;
    }
    // The bar's size across its length in pixels; a change also alters the minimum size, hence the
    // new layout.
    void setMeterThickness(int v);
    qreal getMeterFontScaling() const
    {
        return meterFontScaling;
    }
    void setMeterFontScaling(qreal v);
    qreal getMinimumLevel() const
    {
        return minimumLevel;
    }
    // Must stay below 0: paintMeter divides the bar length by it, and the magnitude smoothing uses
    // it as the lower bound of a clamp that ends at 0.
    void setMinimumLevel(qreal v)
    {
        minimumLevel = v;
        pictureChanged();
    }
    qreal getWarningLevel() const
    {
        return warningLevel;
    }
    // Also overwritten by setPeakMeterType, so the later of the two calls decides.
    void setWarningLevel(qreal v)
    {
        warningLevel = v;
        pictureChanged();
    }
    qreal getErrorLevel() const
    {
        return errorLevel;
    }
    void setErrorLevel(qreal v)
    {
        errorLevel = v;
        pictureChanged();
    }
    qreal getClipLevel() const
    {
        return clipLevel;
    }
    // Affects the input peak indicator only; the bars detect clipping by the peak reaching their
    // end.
    void setClipLevel(qreal v)
    {
        clipLevel = v;
        pictureChanged();
    }
    qreal getMinimumInputLevel() const
    {
        return minimumInputLevel;
    }
    void setMinimumInputLevel(qreal v)
    {
        minimumInputLevel = v;
        pictureChanged();
    }
    qreal getPeakDecayRate() const
    {
        return peakDecayRate;
    }
    // In dB per second.
    void setPeakDecayRate(qreal v)
    {
        peakDecayRate = v;
    }
    qreal getMagnitudeIntegrationTime() const
    {
        return magnitudeIntegrationTime;
    }
    // In seconds, and must not be 0, since the smoothing divides by it. Larger values make the
    // magnitude mark slower.
    void setMagnitudeIntegrationTime(qreal v)
    {
        magnitudeIntegrationTime = v;
    }
    qreal getPeakHoldDuration() const
    {
        return peakHoldDuration;
    }
    // In seconds, like the input peak duration below.
    void setPeakHoldDuration(qreal v)
    {
        peakHoldDuration = v;
    }
    qreal getInputPeakHoldDuration() const
    {
        return inputPeakHoldDuration;
    }
    void setInputPeakHoldDuration(qreal v)
    {
        inputPeakHoldDuration = v;
    }

    // The shared repaint timer while a meter lives.
    static std::weak_ptr<VolumeMeterTimer> updateTimer;
    // Returns null when no meter is alive.
    static std::shared_ptr<VolumeMeterTimer> sharedTimer()
    {
        return updateTimer.lock();
    }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // Needs dataMutex held by the caller and does not take it itself, as doLayout and detectIdle
    // call it under their own lock.
    void resetLevels();
    // Also expects the lock to be held; calculateBallistics takes it once for all channels.
    void calculateBallisticsForChannel(int channel, uint64_t ts, qreal timeSinceLastRedraw);
    void paintInputMeter(QPainter &painter, int x, int y, int width, int height, float peakHold);
    void paintMeter(QPainter &painter, bool vert, int x, int y, int width, int height, float magnitude, float peak,
                    float peakHold);
    // Works out the painted colour from the given one and the accessibility setting stored under
    // overrideKey.
    void setZoneColor(QColor &effective, QColor &style, const QColor &given, const char *overrideKey);

    rir_volmeter_t *volmeter;
    // Each meter's share in the timer, which stays alive until the last share is dropped.
    std::shared_ptr<VolumeMeterTimer> timerRef;
    // Guards the current and displayed levels. It is not recursive, so code holding it must not
    // call displayOf, calculateBallistics, detectIdle, doLayout or the two paint helpers.
    std::mutex dataMutex;

    // Raised by setters and style changes, cleared by doLayout.
    bool needLayout = true;
    // Time of the last report in nanoseconds, or 0 after a reset, which detectIdle sees as a very
    // old report.
    uint64_t currentLastUpdateTime = 0;
    // The latest report, unsmoothed; these are the targets toward which the display values move.
    float currentMagnitude[MAX_AUDIO_CHANNELS];
    float currentPeak[MAX_AUDIO_CHANNELS];
    float currentInputPeak[MAX_AUDIO_CHANNELS];

    int displayNrAudioChannels = 0;
    // The smoothed values: peaks rise at once and decay, the magnitude follows gradually, and
    // holds stay until their time runs out.
    float displayMagnitude[MAX_AUDIO_CHANNELS];
    float displayPeak[MAX_AUDIO_CHANNELS];
    float displayPeakHold[MAX_AUDIO_CHANNELS];
    // When each hold was last set, in nanoseconds; the age of a hold is measured from here.
    uint64_t displayPeakHoldLastUpdateTime[MAX_AUDIO_CHANNELS];
    float displayInputPeakHold[MAX_AUDIO_CHANNELS];
    uint64_t displayInputPeakHoldLastUpdateTime[MAX_AUDIO_CHANNELS];

    // The zone colours as painted, either from the style or from the accessibility settings. These
    // defaults last until a setter changes them.
    QColor backgroundNominalColor{38, 127, 38};
    QColor backgroundWarningColor{127, 127, 38};
    QColor backgroundErrorColor{127, 38, 38};
    QColor foregroundNominalColor{76, 255, 76};
    QColor foregroundWarningColor{255, 255, 76};
    QColor foregroundErrorColor{255, 76, 76};
    // Used for the bars while muted is set; the accessibility override does not touch them.
    QColor backgroundNominalColorDisabled{90, 90, 90};
    QColor backgroundWarningColorDisabled{117, 117, 117};
    QColor backgroundErrorColorDisabled{65, 65, 65};
    QColor foregroundNominalColorDisabled{163, 163, 163};
    QColor foregroundWarningColorDisabled{217, 217, 217};
    QColor foregroundErrorColorDisabled{113, 113, 113};
    QColor clipColor{255, 255, 255};
    QColor magnitudeColor{0, 0, 0};
    QColor majorTickColor{0, 0, 0};
    QColor minorTickColor{50, 50, 50};

    int meterThickness = 2;
    qreal meterFontScaling = 0.7;
    qreal minimumLevel = -60.0;
    qreal warningLevel = -20.0;
    qreal errorLevel = -9.0;
    // Lies above the error level, so input peaks from -9 up to and including -0.5 dB show the
    // error colour and higher ones clipColor.
    qreal clipLevel = -0.5;
    qreal minimumInputLevel = -50.0;
    // At this rate a fall across the whole 60 dB range takes about 5.1 seconds.
    qreal peakDecayRate = 11.76;
    qreal magnitudeIntegrationTime = 0.3;
    qreal peakHoldDuration = 20.0;
    qreal inputPeakHoldDuration = 1.0;

    // The colours the style sheet last gave the six zones.
    QColor styleBackgroundNominalColor;
    QColor styleBackgroundWarningColor;
    QColor styleBackgroundErrorColor;
    QColor styleForegroundNominalColor;
    QColor styleForegroundWarningColor;
    QColor styleForegroundErrorColor;

    // Start time of the last completed paint in nanoseconds; the next paint derives its elapsed
    // time from it.
    uint64_t lastRedrawTime = 0;
    // The audio output's channel count, read once in the constructor. It only decides which
    // channel a single bar shows.
    int channels = 0;
    // Shared by all channels, so one clipping channel fills each bar painted while it is set.
    bool clipping = false;
    // What the last paint showed: empty bars, the idle look, the muted colours.
    bool paintedSilence = false;
    bool paintedIdle = false;
    bool paintedMuted = false;
    // Expects dataMutex to be held. It requires both the raw and the smoothed levels of every
    // channel to be at or below their minimum.
    bool silentLocked() const;
    // A colour or a zone moved: the next tick paints again.
    void pictureChanged()
    {
        paintedSilence = false;
    }
    bool vertical;
};

// One precise 16 ms timer that repaints every live meter whose picture can change.
class VolumeMeterTimer : public QTimer
{
    Q_OBJECT
public:
    VolumeMeterTimer() = default;
    // Stores the pointer without taking ownership; the meter has to remove itself before it is
    // destroyed.
    void AddVolControl(VolumeMeter *meter);
    void RemoveVolControl(VolumeMeter *meter);
    int meterCount() const { return int(volumeMeters.size()); }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    // A meter appears once, added by its constructor and removed by its destructor.
    QList<VolumeMeter *> volumeMeters;
};
