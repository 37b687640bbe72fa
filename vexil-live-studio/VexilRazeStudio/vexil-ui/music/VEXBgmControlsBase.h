#pragma once
// The context bar's player of one music source (main thread): the binding to the
// source, its "source_notify" notices, the seek logic and the media commands. The
// view builds the widgets and shows the states.
#include "VEXBackgroundMusicView.h"

#include <SourceToolbar.h>

#include <QTimer>

#include <vector>

class VEXBgmControlsBase : public SourceToolbar
{
    Q_OBJECT
public:
    explicit VEXBgmControlsBase(QWidget *parent = nullptr);
    ~VEXBgmControlsBase() override;

    // Binds the source (none: unbound) and follows its notices.
    void SetSource(RIRSource source);
    // The dock's current entry, or the disabled state without one.
    void updateState();
    // The time of a slider value: value / 1024 of the duration, in ms; 0 without source.
    qint64 sliderTime(int value) const;

    virtual void OnMediaLoopStateChanged(int) = 0;
    virtual void SetDisabledState(bool disabled) = 0;
    virtual void SetPlayingState() = 0;
    virtual void SetPauseState() = 0;
    virtual void setSelectState(const VEXBgmItemData &entry) = 0;
    virtual void OnMediaModeStateChanged(int) = 0;

    void setLoopMode(VEXBackgroundMusicView::LoopMode mode);
    void OnPreButtonClicked();
    void OnNextButtonClicked();
    static void OnSourceNotify(void *data, calldata_t *calldata);
    void OnMediaStateChanged(rir_media_state state);
    void OnPlayButtonClicked();
    void OnMediaSliderClicked(int value);
    void OnMediaSliderReleased();
    void OnMediaSliderMoved(int value, class QSlider *slider);
    void SeekTimerCallback();
    void StartSliderPlayingTimer();
    void StopSliderPlayingTimer();

    bool seeking() const { return m_seeking; }

protected:
    QTimer *m_sliderTimer = nullptr;
    QTimer m_seekTimer;
    int m_seekValue = -1;
    int m_lastSeekValue = -1;
    bool m_seeking = false;
    bool m_wasPaused = false;

private:
    std::vector<RIRSignal> m_signals;
};
