/*
 * Builds the compact player and turns source states into widget looks. The look is carried by
 * dynamic properties such as "state", "status" and "loopMode", which the style sheet evaluates.
 * UpdateUI() reads everything from the bound source at once; after that the base class calls the
 * state methods on notices, and a one-second timer moves the slider while a song plays. Mode
 * buttons change their look first and then send the new mode to the source, whose notice makes the
 * view read the mode back.
 */
#include "VEXBgmControlsView.h"
#include "music-resources.h"
#include "VEXBgmDataViewManager.h"
#include "bgm-messages.h"

#include <AbsoluteSlider.h>
#include <VEXPushButtons.h>
#include <main-window-text.h>

#include <vex-ui-css.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

namespace {
// The object name is what style-sheet selectors match, so changing one also changes which rules
// apply. The parent owns the widget.
template <typename T> T *named(QWidget *parent, const char *name)
{
    auto *widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Milliseconds are cut, not rounded, to whole seconds: 61999 becomes 61.
QString seconds(qint64 ms)
{
    return VEXBgmDataViewManager::ConvertIntToTimeString(int(float(ms) / 1000.0f));
}
} // namespace

VEXBgmControlsView::VEXBgmControlsView(QWidget *parent) : VEXBgmControlsBase(parent)
{
    vex_music_init_resources();
    vex_add_css(this, {QStringLiteral("VEXBgmControlsView")});
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->setAlignment(Qt::Alignment(5));
    m_loopBtn = named<QRadioButton>(this, "loopBtn");
    m_loopBtn->setToolTip(QTStr("Bgm.Repeat"));
    // This look has to agree with the initial m_loopMode, LoopAll. SetLoopState() restyles only on
    // a difference, so a source that also repeats all would never correct a wrong start.
    vex_flush_style(m_loopBtn, "loopMode", QStringLiteral("LoopAll"));
    connect(m_loopBtn, &QRadioButton::clicked, this, &VEXBgmControlsView::OnLoopButtonClicked);
    m_modeBtn = named<QPushButton>(this, "modeBtn");
    m_modeBtn->setToolTip(QTStr("Bgm.Shuffle"));
    vex_flush_style(m_modeBtn, "playMode", QStringLiteral("random"));
    connect(m_modeBtn, &QPushButton::clicked, this, &VEXBgmControlsView::OnModeButtonClicked);
    m_preBtn = named<VEXDelayResponseButton>(this, "preBtn");
    m_preBtn->setToolTip(QTStr("Bgm.Previous"));
    m_preBtn->setDelayRespInterval(200);
    connect(m_preBtn, &VEXDelayResponseButton::buttonClicked, this, &VEXBgmControlsView::OnPreButtonClicked);
    m_playBtn = named<QPushButton>(this, "playBtn");
    connect(m_playBtn, &QPushButton::clicked, this, &VEXBgmControlsView::OnPlayButtonClicked);
    m_nextBtn = named<VEXDelayResponseButton>(this, "nextBtn");
    m_nextBtn->setToolTip(QTStr("Bgm.Next"));
    m_nextBtn->setDelayRespInterval(200);
    connect(m_nextBtn, &VEXDelayResponseButton::buttonClicked, this, &VEXBgmControlsView::OnNextButtonClicked);
    auto *time = new QWidget(this);
    auto *timeLayout = new QHBoxLayout(time);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    timeLayout->setSpacing(5);
    m_currentTimeLabel = named<QLabel>(time, "currentTimeLabel");
    m_currentTimeLabel->setText(QStringLiteral("00:00"));
    auto *slash = named<QLabel>(time, "timeLabel");
    slash->setText(QStringLiteral("/"));
    m_durationLabel = named<QLabel>(time, "durationLabel");
    m_durationLabel->setText(QStringLiteral("00:00"));
    timeLayout->addWidget(m_currentTimeLabel);
    timeLayout->addWidget(slash);
    timeLayout->addWidget(m_durationLabel);
    m_playingSlider = named<AbsoluteSlider>(this, "playingSlider");
    m_playingSlider->setOrientation(Qt::Horizontal);
    // 1024 is also the divisor in sliderTime() and the factor in SetSliderPos(); the three must
    // change together.
    m_playingSlider->setRange(0, 1024);
    connect(m_playingSlider, &QSlider::sliderPressed, this, [this] { OnMediaSliderClicked(m_playingSlider->value()); });
    connect(m_playingSlider, &QSlider::sliderReleased, this, &VEXBgmControlsView::OnMediaSliderReleased);
    // QSlider emits sliderMoved for a drag by the user and not for setValue(), so the position
    // updates of the timer don't come back as seeks.
    connect(m_playingSlider, &QSlider::sliderMoved, this,
            [this](int value) { OnMediaSliderMoved(value, m_playingSlider); });
    layout->addWidget(m_preBtn);
    layout->addWidget(m_playBtn);
    layout->addWidget(m_nextBtn);
    layout->addWidget(m_loopBtn);
    layout->addWidget(m_modeBtn);
    layout->addSpacing(13);
    layout->addWidget(m_playingSlider);
    layout->addSpacing(5);
    layout->addWidget(time);
    layout->addSpacing(15);
    // Fills the base class's pointer, which its start and stop methods check for null. The timer
    // is not started here but when a song plays.
    m_sliderTimer = new QTimer(this);
    m_sliderTimer->setInterval(1000);
    connect(m_sliderTimer, &QTimer::timeout, this, &VEXBgmControlsView::SetSliderPos, Qt::QueuedConnection);
}

void VEXBgmControlsView::UpdateUI()
{
    RIRSource source = GetSource();
    if (!source) {
        SetDisabledState(true);
        return;
    }
    // The position comes first and the media state last, because a stopped or disabled state
    // resets the slider and the times to zero and must have the final word.
    SetSliderPos();
    SetModeState();
    SetLoopState();
    OnMediaStateChanged(rir_source_media_get_state(source));
}

void VEXBgmControlsView::SeekTo(int value)
{
    RIRSource source = GetSource();
    // Without a known duration a slider value can't be turned into a time, so nothing is sent.
    if (!source || rir_source_media_get_duration(source) <= 0)
        return;
    const qint64 time = sliderTime(value);
    rir_source_media_set_time(source, time);
    // Shows the target at once instead of waiting for the next tick. For a song of 180000 ms,
    // value 512 seeks to 90000 ms and the label shows 90 seconds.
    m_playingSlider->setValue(value);
    m_currentTimeLabel->setText(seconds(time));
}

void VEXBgmControlsView::SetModeState()
{
    RIRSource source = GetSource();
    if (!source)
        return;
    // The source's modes as it answers them under its lock (its media threads write the settings).
    RIRData settings = vex::bgm::queryCurrent(source);
    // Anything but true counts as random; UnknownMode is never set from here.
    const bool inOrder = rir_data_get_bool(settings, "play in order");
    m_playMode = inOrder ? VEXBackgroundMusicView::InOrderMode : VEXBackgroundMusicView::RandomMode;
    m_modeBtn->setToolTip(QTStr(inOrder ? "Bgm.PlayInOrder" : "Bgm.Shuffle"));
    vex_flush_style(m_modeBtn, "playMode", inOrder ? QStringLiteral("inOrder") : QStringLiteral("random"));
}

void VEXBgmControlsView::SetLoopState()
{
    RIRSource source = GetSource();
    if (!source)
        return;
    // The source's modes as it answers them under its lock (its media threads write the settings).
    RIRData settings = vex::bgm::queryCurrent(source);
    const char *key = rir_data_get_string(settings, "loopMode");
    const int mode = vex::bgm::loopFromKey(QString::fromUtf8(key ? key : ""));
    // After a click on the loop button m_loopMode already holds the new value, so the source's
    // answering notice normally finds no difference and skips the restyle.
    if (mode != m_loopMode) {
        m_loopMode = mode;
        refreshLoopUi();
    }
}

void VEXBgmControlsView::refreshLoopUi()
{
    // Any value other than NoLoop and LoopOne gets the tip for repeating all.
    const char *tip = m_loopMode == VEXBackgroundMusicView::NoLoop    ? "Bgm.No.Repeat"
                      : m_loopMode == VEXBackgroundMusicView::LoopOne ? "Bgm.Repeat.One"
                                                                      : "Bgm.Repeat";
    m_loopBtn->setToolTip(QTStr(tip));
    vex_flush_style(m_loopBtn, "loopMode", QString::fromLatin1(vex::bgm::loopKey(m_loopMode)));
}

void VEXBgmControlsView::OnMediaLoopStateChanged(int)
{
    // The number in the notice is ignored and the source asked again, so a notice that was queued
    // for a while still leads to the current mode. OnMediaModeStateChanged() works the same way.
    SetLoopState();
}

void VEXBgmControlsView::OnMediaModeStateChanged(int)
{
    SetModeState();
}

void VEXBgmControlsView::OnLoopButtonClicked()
{
    // Cycles from repeat all to repeat one to no repeat and back to repeat all; an unexpected
    // value also returns to repeat all.
    switch (m_loopMode) {
    case VEXBackgroundMusicView::LoopAll:
        m_loopMode = VEXBackgroundMusicView::LoopOne;
        break;
    case VEXBackgroundMusicView::LoopOne:
        m_loopMode = VEXBackgroundMusicView::NoLoop;
        break;
    default:
        m_loopMode = VEXBackgroundMusicView::LoopAll;
        break;
    }
    refreshLoopUi();
    setLoopMode(VEXBackgroundMusicView::LoopMode(m_loopMode));
}

void VEXBgmControlsView::OnModeButtonClicked()
{
    // A mode that is neither random nor in order passes both branches unchanged and is sent as it
    // stands.
    if (m_playMode == VEXBackgroundMusicView::RandomMode) {
        m_playMode = VEXBackgroundMusicView::InOrderMode;
        m_modeBtn->setToolTip(QTStr("Bgm.PlayInOrder"));
        vex_flush_style(m_modeBtn, "playMode", QStringLiteral("inOrder"));
    } else if (m_playMode == VEXBackgroundMusicView::InOrderMode) {
        m_playMode = VEXBackgroundMusicView::RandomMode;
        m_modeBtn->setToolTip(QTStr("Bgm.Shuffle"));
        vex_flush_style(m_modeBtn, "playMode", QStringLiteral("random"));
    }
    if (RIRSource source = GetSource())
        vex::bgm::sendPlayMode(source, m_playMode);
}

void VEXBgmControlsView::SetSliderPos()
{
    RIRSource source = GetSource();
    if (!source)
        return;
    const qint64 time = rir_source_media_get_time(source);
    // With no time to report, the labels and the slider keep what they show, such as the duration
    // set by setSelectState().
    if (time < 1)
        return;
    const qint64 duration = rir_source_media_get_duration(source);
    m_currentTimeLabel->setText(seconds(time));
    m_durationLabel->setText(seconds(duration));
    // The check avoids a division by zero. At 45000 of 180000 ms the slider goes to 0.25 * 1024 =
    // 256.
    if (duration > 0)
        m_playingSlider->setValue(int(float(time) / float(duration) * 1024.0f));
}

void VEXBgmControlsView::SetDisabledState(bool disabled)
{
    QWidget *widgets[] = {m_playBtn, m_loopBtn, m_modeBtn, m_preBtn, m_nextBtn, m_playingSlider};
    // Disabling also clears the times and the position; enabling leaves them, so a running song
    // keeps its display.
    if (disabled) {
        StopSliderPlayingTimer();
        m_currentTimeLabel->setText(QStringLiteral("00:00"));
        m_durationLabel->setText(QStringLiteral("00:00"));
        m_playingSlider->setValue(0);
        vex_flush_style(m_currentTimeLabel, "playing", false);
    }
    for (QWidget *widget : widgets)
        widget->setEnabled(!disabled);
    vex_flush_style(m_playingSlider, "enter", !disabled);
    vex_flush_style(m_playBtn, "state", disabled ? QStringLiteral("disable") : QStringLiteral("enable"));
    // The casts give the list one element type; a braced list of different pointer types can't be
    // deduced in a range-for.
    for (QWidget *button : {static_cast<QWidget *>(m_loopBtn), static_cast<QWidget *>(m_modeBtn),
                            static_cast<QWidget *>(m_preBtn), static_cast<QWidget *>(m_nextBtn)})
        vex_flush_style(button, "status", disabled ? QStringLiteral("disable") : QStringLiteral("enable"));
}

void VEXBgmControlsView::SetPlayingState()
{
    SetLoopState();
    SetModeState();
    StartSliderPlayingTimer();
    // Must come before the styling of the play button below, since it writes "enable" into the
    // same "state" property and would overwrite "pause".
    SetDisabledState(false);
    // A source that plays has no earlier pause to return to, so the end of a drag may resume it.
    m_wasPaused = false;
    vex_flush_style(m_playBtn, "state", QStringLiteral("pause"));
    vex_flush_style(m_currentTimeLabel, "playing", true);
    m_playBtn->setToolTip(QTStr("Bgm.Pause"));
}

void VEXBgmControlsView::SetPauseState()
{
    // During a drag the pause comes from OnMediaSliderClicked() itself and is not shown; the
    // button keeps its playing look.
    if (m_seeking)
        return;
    StopSliderPlayingTimer();
    vex_flush_style(m_playBtn, "state", QStringLiteral("play"));
    m_playBtn->setToolTip(QTStr("Bgm.Play"));
}

// Shows a song that is selected but not playing: all controls usable, position zero, play button
// ready to start.
void VEXBgmControlsView::setSelectState(const VEXBgmItemData &entry)
{
    vex_flush_style(m_playBtn, "state", QStringLiteral("play"));
    vex_flush_style(m_preBtn, "status", QStringLiteral("enable"));
    vex_flush_style(m_nextBtn, "status", QStringLiteral("enable"));
    m_playBtn->setToolTip(QTStr("Bgm.Play"));
    m_currentTimeLabel->setText(QStringLiteral("00:00"));
    // The duration comes from the entry and goes to the formatter directly, in seconds, while
    // source times are in milliseconds and pass through seconds() first.
    m_durationLabel->setText(VEXBgmDataViewManager::ConvertIntToTimeString(entry.GetDuration(entry.durationType)));
    m_playingSlider->setValue(0);
    for (QWidget *widget : {static_cast<QWidget *>(m_playBtn), static_cast<QWidget *>(m_preBtn),
                            static_cast<QWidget *>(m_nextBtn), static_cast<QWidget *>(m_playingSlider),
                            static_cast<QWidget *>(m_loopBtn), static_cast<QWidget *>(m_modeBtn)})
        widget->setEnabled(true);
    vex_flush_style(m_loopBtn, "status", QStringLiteral("enable"));
    vex_flush_style(m_modeBtn, "status", QStringLiteral("enable"));
    vex_flush_style(m_currentTimeLabel, "playing", false);
}
