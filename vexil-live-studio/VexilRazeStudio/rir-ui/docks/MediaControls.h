#pragma once
// Transport controls of a controllable media source in the context bar (main thread): play,
// pause and restart, playlist previous and next, stop, a seek bar and the elapsed and
// remaining time; a slide show shows its slide counter instead of the seek bar. The
// controls drive the source through librir's media calls and follow its media signals.
#include <rir/rir.hpp>

#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class AbsoluteSlider;
class ClickableLabel;
class QFrame;
class QLabel;
class QPushButton;

struct Ui_MediaControls
{
    QPushButton *playPauseButton = nullptr;
    QPushButton *previousButton = nullptr;
    QPushButton *stopButton = nullptr;
    QPushButton *nextButton = nullptr;
    AbsoluteSlider *slider = nullptr;
    QLabel *timerLabel = nullptr;
    QLabel *label = nullptr;
    ClickableLabel *durationLabel = nullptr;
    QFrame *emptySpaceAgain = nullptr;
    void setupUi(QWidget *controls);
};

class MediaControls : public QWidget
{
    Q_OBJECT
public:
    explicit MediaControls(QWidget *parent = nullptr);
    ~MediaControls() override;

    void SetSource(RIRSource source);
    RIRSource GetSource() const { return RIRGetStrongRef(weakSource); }
    Ui_MediaControls *Form() const { return ui.get(); }
    bool CountdownShown() const { return countDownTimer; }
    bool MediaTimerRunning() const { return mediaTimer.isActive(); }
    // The clock text "%02d:%02d:%02d" of whole seconds; hours are not wrapped.
    static QString FormatSeconds(int totalSeconds);

private slots:
    void on_playPauseButton_clicked();
    void on_stopButton_clicked();
    void on_nextButton_clicked();
    void on_previousButton_clicked();
    void on_durationLabel_clicked();
    void AbsoluteSliderClicked();
    void AbsoluteSliderReleased();
    void AbsoluteSliderHovered(int val);
    void AbsoluteSliderMoved(int val);

public slots:
    void SetSliderPosition();
    void SetPlayingState();
    void SetPausedState();
    void SetRestartState();
    void RestartMedia();
    void StopMedia();
    void PlaylistNext();
    void PlaylistPrevious();
    void SeekTimerCallback();
    void MoveSliderFoward(int seconds = 5);
    void MoveSliderBackwards(int seconds = 5);
    void UpdateSlideCounter();
    void UpdateLabels(int val);
    void PlayMedia();
    void PauseMedia();

private:
    void RefreshControls();
    int64_t GetSliderTime(int val);
    static void OnMediaPlay(void *data, calldata_t *);
    static void OnMediaPause(void *data, calldata_t *);
    static void OnMediaStopped(void *data, calldata_t *);
    static void OnMediaSlide(void *data, calldata_t *);

    std::vector<RIRSignal> sigs;
    RIRWeakSource weakSource;
    QTimer mediaTimer;
    QTimer seekTimer;
    int seek = -1;
    int lastSeek = -1;
    bool prevPaused = false;
    bool countDownTimer = true;
    bool isSlideshow = false;
    std::unique_ptr<Ui_MediaControls> ui;
};
