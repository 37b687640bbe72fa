#pragma once
// The context bar's compact player (main thread): previous, play or pause, next,
// loop and play mode, the position slider and the times of the bound source.
#include "VEXBgmControlsBase.h"

class AbsoluteSlider;
class QLabel;
class QPushButton;
class QRadioButton;
class VEXDelayResponseButton;

class VEXBgmControlsView : public VEXBgmControlsBase
{
    Q_OBJECT
public:
    explicit VEXBgmControlsView(QWidget *parent = nullptr);

    void UpdateUI();
    void SeekTo(int value);
    void SetModeState();
    void SetLoopState();
    void refreshLoopUi();

    void OnMediaLoopStateChanged(int loop) override;
    void OnMediaModeStateChanged(int mode) override;
    void SetDisabledState(bool disabled) override;
    void SetPlayingState() override;
    void SetPauseState() override;
    void setSelectState(const VEXBgmItemData &entry) override;

    void SetSliderPos();
    void OnLoopButtonClicked();
    void OnModeButtonClicked();

    int playMode() const { return m_playMode; }
    int loopMode() const { return m_loopMode; }

private:
    QRadioButton *m_loopBtn;
    QPushButton *m_modeBtn;
    VEXDelayResponseButton *m_preBtn;
    QPushButton *m_playBtn;
    VEXDelayResponseButton *m_nextBtn;
    AbsoluteSlider *m_playingSlider;
    QLabel *m_currentTimeLabel;
    QLabel *m_durationLabel;
    int m_playMode = VEXBackgroundMusicView::RandomMode;
    int m_loopMode = VEXBackgroundMusicView::LoopAll;
};
