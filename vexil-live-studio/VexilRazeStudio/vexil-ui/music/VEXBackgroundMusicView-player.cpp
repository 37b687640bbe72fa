// The dock's player pane: the current source's media states, the buttons, the
// position slider, the loading and playing animations of the current row,
// unplayable songs and network loss, and the toasts.
#include "VEXBackgroundMusicView.h"
#include "CheckValidThread.h"
#include "VEXBackgroundMusicView-ui.h"
#include "VEXBgmDataViewManager.h"
#include "VEXBgmItemDelegate.h"
#include "bgm-messages.h"
#include "music-constants.h"
#include "music-log.h"

#include <RIRApp.h>

#include <VEXLoadingEvent.h>
#include <VEXToastMsgFrame.h>
#include <main-window-text.h>

#include <VEXAction.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-frontend-lookup.h>
#include <vex-ui-css.h>

#include <rir/platform.h>
#include <rir/rir-scene.h>

namespace cfg = vex::config::music;

namespace {
// Ten seconds in nanoseconds, the unit of os_gettime_ns(). OnRowAnimationTick gives up on a row
// that is still marked MediaOpening after this long. The ULL on the first factor keeps the product
// in 64 bits, because 10,000,000,000 does not fit in 32.
constexpr quint64 kLoadingTimeoutNs = 10ULL * 1000 * 1000 * 1000;

void raiseToolbarEvent()
{
    vex_on_frontend_event(vex_frontend_event(cfg::kMusicToolbarEvent), {});
}

// Turns milliseconds into a time label by cutting to whole seconds, not rounding: 61,900 ms
// becomes 61.9 and is formatted as 61 seconds.
QString timeText(qint64 ms)
{
    return VEXBgmDataViewManager::ConvertIntToTimeString(int(float(ms) / 1000.0f));
}
} // namespace

// The configured interval counts only when the user has set one. With no global config or no user
// value the built-in default is returned, so an unset key is not read as a number.
int VEXBackgroundMusicView::GetDelayResponseIntervalMs() const
{
    config_t *global = GetGlobalConfig();
    if (global && config_has_user_value(global, cfg::kSectionGeneral, cfg::kDelayIntervalMs))
        return int(config_get_int(global, cfg::kSectionGeneral, cfg::kDelayIntervalMs));
    return cfg::kDefaultDelayIntervalMs;
}

// Sends each reported state to its UI handler. The handlers filter by source themselves, since
// some of their work also applies to sources the dock is not showing.
void VEXBackgroundMusicView::OnMediaStateChanged(const QString &sourceName, rir_media_state state)
{
    if (!vex_get_source_by_name(sourceName.toUtf8().constData()))
        return;
    switch (state) {
    case RIR_MEDIA_STATE_PLAYING:
        // A playing report runs the opening step first: that step sets title, cover and current
        // row, and the playing step then animates the row found there.
        OnUpdateOpeningUIState(sourceName);
        UpdateStatuPlayling(sourceName);
        break;
    case RIR_MEDIA_STATE_OPENING:
        OnUpdateOpeningUIState(sourceName);
        break;
    case RIR_MEDIA_STATE_PAUSED:
        UpdatePauseUIState(sourceName);
        break;
    case RIR_MEDIA_STATE_STOPPED:
    case RIR_MEDIA_STATE_ENDED:
        UpdateStopUIState(sourceName);
        break;
    case RIR_MEDIA_STATE_ERROR:
        UpdateErrorUIState(sourceName, true);
        break;
    default:
        break;
    }
    // Stored after the handlers have run, so UpdateStopUIState and IsSameState still see the
    // previous state in m_lastState. Moving this above the switch would make every end report look
    // like a repeated one.
    m_lastState = state;
}

// Prepares the pane for a song that starts to open: slider and time go to zero, and title, cover
// and current row are set. The source is asked for its opening data even when it is not the
// current one; the pane changes only for the current source.
void VEXBackgroundMusicView::OnUpdateOpeningUIState(const QString &name)
{
    RIRSource source = vex_get_source_by_name(name.toUtf8().constData());
    vex::bgm::sendGetOpening(source);
    if (!SameWithCurrentSource(name))
        return;
    CreateCoverThread();
    // The same song that was already playing or paused needs no reset. Resuming after a pause at
    // 01:10 arrives here with m_lastState still PAUSED, and returning now keeps the slider at its
    // place instead of sending it to 00:00.
    if (IsSameState(source, RIR_MEDIA_STATE_PLAYING) || IsSameState(source, RIR_MEDIA_STATE_PAUSED))
        return;
    const int row = list()->GetCurrentRow();
    // Clears the mark on the old row before SetCurrentRow below moves the current row to the new
    // song; afterwards the old row number would be lost.
    if (row >= 0)
        list()->SetMediaStatus(row, MediaNone);
    const VEXBgmItemData song = vex::bgm::currentSong(source);
    // An empty title stands for "no song" throughout this class.
    if (song.title.isEmpty())
        return;
    m_ui->playingSlider->setEnabled(false);
    m_ui->playingSlider->setValue(0);
    m_ui->currentTimeLabel->setText(QStringLiteral("00:00"));
    m_ui->coverLabel->SetMusicInfo(song.title, song.producer);
    list()->SetCurrentRow(song);
    ShowCoverGif(false);
    ShowCoverImage(song);
    SetPlayerControllerStatus(m_currentItem, false);
}

// The pane update checks for the current source itself, while the play record below is sent for
// whichever source started, as long as it names a song.
void VEXBackgroundMusicView::UpdateStatuPlayling(const QString &name)
{
    UpdatePlayingUIState(name);
    const VEXBgmItemData song = vex::bgm::currentSong(vex_get_source_by_name(name.toUtf8().constData()));
    if (song.title.isEmpty())
        return;
    action::SendActionLog(action::ActionInfo("play", "vexilMusic", "played", song.title));
    action::SendPropToSylo(cfg::kSourceId, "played", song.title.toUtf8().constData());
}

// Animates one row. The frame count and frame number are set on the delegate class, not on a row,
// so one animation runs at a time. StartLoadingTimer ignores a running timer, so callers stop
// m_rowTimer first; otherwise the old interval and start time would stay in force.
void VEXBackgroundMusicView::startRowAnimation(int row, int frames, MediaStatus status, int intervalMs)
{
    m_animatedRow = row;
    VEXBgmItemDelegate::totalFrame(frames);
    VEXBgmItemDelegate::setCurrentFrame(1);
    list()->SetMediaStatus(row, status);
    StartLoadingTimer(intervalMs);
}

void VEXBackgroundMusicView::stopRowAnimation()
{
    m_rowTimer.stop();
    // -1 means that no row is animated, which makes OnRowAnimationTick return at once.
    m_animatedRow = -1;
    m_animationStart = 0;
}

void VEXBackgroundMusicView::UpdatePlayingUIState(const QString &name)
{
    if (!SameWithCurrentSource(name))
        return;
    const int row = list()->GetCurrentRow();
    if (row >= 0) {
        m_loading = false;
        m_rowTimer.stop();
        // A playing row has 21 frames stepped every 100 ms, a loading row 8 frames every 200 ms.
        // The status tells the two apart, and only MediaOpening is subject to the timeout.
        startRowAnimation(row, 21, MediaPlaying, 100);
        m_ui->playingSlider->setEnabled(true);
    }
    SetPlayerControllerStatus(m_currentItem, false);
    ShowCoverGif(true);
}

void VEXBackgroundMusicView::UpdatePauseUIState(const QString &name)
{
    // A drag pauses the source for its duration (see SliderClicked). That pause is not the user's,
    // so while m_seeking is set the row and the cover keep their playing look.
    if (!SameWithCurrentSource(name) || m_seeking)
        return;
    m_loading = false;
    stopRowAnimation();
    const int row = list()->GetCurrentRow();
    if (row >= 0)
        list()->SetMediaStatus(row, MediaPaused);
    SetPlayerControllerStatus(m_currentItem, false);
    ShowCoverGif(false);
}

// Handles a song that stopped or ended, in three cases: a source that is not shown, an online
// song, which the source moves on by itself, and a local file, which is checked here before the
// source is told to go on.
void VEXBackgroundMusicView::UpdateStopUIState(const QString &name)
{
    RIRSource source = vex_get_source_by_name(name.toUtf8().constData());
    if (!SameWithCurrentSource(name)) {
        const VEXBgmItemData song = vex::bgm::currentSong(source);
        // An online song that ends moves on in the source itself; its end reaches the dock only
        // while the network is down. A library song is never opened here either: that would wait
        // on the network on the main thread.
        if (!song.isLocalFile) {
            if (!m_network)
                OnInvalidSongs(name, true);
            return;
        }
        if (m_network && CheckValidLocalAudioFile(song.GetUrl(song.durationType)))
            rir_source_media_next(source);
        else
            OnInvalidSongs(name, true);
        return;
    }
    // Read before setCurrentRow below, which can make another row the current one; the checks here
    // are about the song that ended.
    const VEXBgmItemData entry = list()->GetCurrent();
    // One end of a song moves on once: the source's report that nothing is left to play
    // follows an end report and must not start the list again.
    const bool songEnded = m_lastState != RIR_MEDIA_STATE_STOPPED && m_lastState != RIR_MEDIA_STATE_ENDED;
    // An online song moves on in the source; here only the missing network is told.
    if (!entry.isLocalFile) {
        if (!m_network)
            OnNoNetwork(QTStr("Bgm.No.Network.Toast"), entry, false);
    } else if (CheckValidLocalAudioFile(entry.GetUrl(entry.durationType))) {
        // For example, PLAYING then ENDED asks for the next song. If STOPPED follows, m_lastState
        // is already ENDED, songEnded is false and no second step is made.
        if (songEnded)
            rir_source_media_next(source);
    } else {
        // The local file can no longer be used, so its row is disabled and a toast names it.
        UpdateErrorUIState(name, true);
    }
    m_loading = false;
    stopRowAnimation();
    m_sliderTimer.stop();
    vex_flush_style(m_ui->playBtn, "state", QStringLiteral("play"));
    m_ui->playBtn->setToolTip(QTStr("Bgm.Play"));
    // Puts the first playable entry of the list in the pane, or resets the pane when there is
    // none.
    setCurrentRow(source);
    SetPlayerControllerStatus(m_currentItem, false);
    ShowCoverGif(false);
}

// For a source that is not shown, the song is only reported as disabled, without moving on. For
// the current source OnNoNetwork also marks the row and shows a toast, whose text depends on
// whether the network is up.
void VEXBackgroundMusicView::UpdateErrorUIState(const QString &name, bool)
{
    if (!SameWithCurrentSource(name)) {
        OnInvalidSongs(name, false);
        return;
    }
    OnNoNetwork(QTStr(m_network ? "Bgm.Songs.Invalid.Toast" : "Bgm.No.Network.Toast"), list()->GetCurrent(), false);
    ShowCoverGif(false);
}

// Acts on the state the source has now, not on the look of the button. In the states not listed,
// such as opening or buffering, a click does nothing.
void VEXBackgroundMusicView::OnPlayButtonClicked()
{
    RIRSource source = vex_get_source_by_name(m_currentName.toUtf8().constData());
    if (!source)
        return;
    switch (rir_source_media_get_state(source)) {
    case RIR_MEDIA_STATE_NONE:
    case RIR_MEDIA_STATE_STOPPED:
    case RIR_MEDIA_STATE_ENDED:
        rir_source_media_restart(source);
        break;
    case RIR_MEDIA_STATE_PLAYING:
        // The second argument is the pause flag: true pauses, false resumes.
        rir_source_media_play_pause(source, true);
        break;
    case RIR_MEDIA_STATE_PAUSED:
        rir_source_media_play_pause(source, false);
        break;
    default:
        break;
    }
}

void VEXBackgroundMusicView::OnPreButtonClicked()
{
    if (rir_source_t *source = GetSource(m_currentItem))
        rir_source_media_previous(source);
}

void VEXBackgroundMusicView::OnNextButtonClicked()
{
    if (rir_source_t *source = GetSource(m_currentItem))
        rir_source_media_next(source);
}

// Switches between the two play orders; any other value of m_playMode is left as it is.
void VEXBackgroundMusicView::OnRefreshButtonClicked()
{
    if (m_playMode == InOrderMode)
        SetCurrentPlayMode(RandomMode);
    else if (m_playMode == RandomMode)
        SetCurrentPlayMode(InOrderMode);
}

void VEXBackgroundMusicView::OnLoopBtnClicked(const quint64 &itemAddress)
{
    // The button cycles LoopAll, LoopOne, NoLoop and back to LoopAll.
    const LoopMode next = m_loopMode == LoopAll ? LoopOne : m_loopMode == LoopOne ? NoLoop : LoopAll;
    SetLoop(itemAddress, next);
}

// Sets the play order from the dock: the member and the button first, then the source if there is
// one. OnModeStateChanged handles the opposite direction and does not call this, so a mode
// reported by the source is not sent back to it.
void VEXBackgroundMusicView::SetCurrentPlayMode(PlayMode mode)
{
    m_playMode = mode;
    const bool inOrder = mode == InOrderMode;
    m_ui->refreshBtn->setToolTip(QTStr(inOrder ? "Bgm.PlayInOrder" : "Bgm.Shuffle"));
    vex_flush_style(m_ui->refreshBtn, "playMode", inOrder ? QStringLiteral("inOrder") : QStringLiteral("random"));
    if (RIRSource source = vex_get_source_by_name(m_currentName.toUtf8().constData()))
        vex::bgm::sendPlayMode(source, int(mode));
}

void VEXBackgroundMusicView::SetLoop(const quint64 &itemAddress, LoopMode mode)
{
    m_loopMode = mode;
    if (rir_source_t *source = GetSource(itemAddress))
        SetLoop(source, mode);
}

// Sends the mode to the source and then redraws the button from m_loopMode, so the member has to
// be set first.
void VEXBackgroundMusicView::SetLoop(rir_source_t *source, LoopMode mode)
{
    m_loopMode = mode;
    vex::bgm::sendLoop(source, int(m_loopMode));
    refreshLoopUi();
}

void VEXBackgroundMusicView::refreshLoopUi()
{
    const char *tip = m_loopMode == LoopOne ? "Bgm.Repeat.One" : m_loopMode == NoLoop ? "Bgm.No.Repeat" : "Bgm.Repeat";
    m_ui->loopBtn->setToolTip(QTStr(tip));
    vex_flush_style(m_ui->loopBtn, "loopMode", QString::fromLatin1(vex::bgm::loopKey(int(m_loopMode))));
}

void VEXBackgroundMusicView::OnLoopStateChanged(const QString &sourceName)
{
    if (!SameWithCurrentSource(sourceName))
        return;
    RIRSource source = vex_get_source_by_name(sourceName.toUtf8().constData());
    // The source's modes as it answers them under its lock (its media threads write the settings).
    RIRData settings = vex::bgm::queryCurrent(source);
    const char *key = rir_data_get_string(settings, "loopMode");
    const int mode = vex::bgm::loopFromKey(QString::fromUtf8(key ? key : ""));
    // A negative result from loopFromKey is ignored. The comparison with m_loopMode matters
    // because SetLoop sends the mode to the source again: without it, each report from the source
    // would be answered with another message.
    if (mode >= 0 && mode != int(m_loopMode))
        SetLoop(source, LoopMode(mode));
}

void VEXBackgroundMusicView::OnModeStateChanged(const QString &sourceName)
{
    if (!SameWithCurrentSource(sourceName))
        return;
    RIRSource source = vex_get_source_by_name(sourceName.toUtf8().constData());
    // The source's modes as it answers them under its lock (its media threads write the settings).
    RIRData settings = vex::bgm::queryCurrent(source);
    const bool inOrder = rir_data_get_bool(settings, "play in order");
    // Only the member and the button are updated, since the source already has this mode.
    m_playMode = inOrder ? InOrderMode : RandomMode;
    m_ui->refreshBtn->setToolTip(QTStr(inOrder ? "Bgm.PlayInOrder" : "Bgm.Shuffle"));
    vex_flush_style(m_ui->refreshBtn, "playMode", inOrder ? QStringLiteral("inOrder") : QStringLiteral("random"));
}

// Moves the slider and both time labels to the source's position. States other than playing and
// paused are skipped, because the opening and idle code sets its own zero values.
void VEXBackgroundMusicView::SetSliderPos()
{
    if (vex_get_app_exiting())
        return;
    RIRSource source = vex_get_source_by_name(m_currentName.toUtf8().constData());
    if (!source || !itemVisible(m_currentItem))
        return;
    const rir_media_state state = rir_source_media_get_state(source);
    if (state != RIR_MEDIA_STATE_PLAYING && state != RIR_MEDIA_STATE_PAUSED)
        return;
    const qint64 time = rir_source_media_get_time(source);
    const qint64 duration = rir_source_media_get_duration(source);
    // Without a positive duration there is nothing to divide by; the labels and the slider then
    // keep what they show.
    if (time <= 0 || duration <= 0)
        return;
    m_ui->currentTimeLabel->setText(timeText(time));
    m_ui->durationLabel->setText(timeText(duration));
    // The position is the played share of the slider's range. With a maximum of 1024, 30,000 ms of
    // a 120,000 ms song gives 0.25 and so 256. GetSliderTime is the inverse.
    m_ui->playingSlider->setValue(int(float(time) / float(duration) * float(m_ui->playingSlider->maximum())));
}

// Starts a seek. A playing source is paused for the drag, and m_wasPaused remembers whether
// SliderReleased has to resume it.
void VEXBackgroundMusicView::SliderClicked()
{
    if (RIRSource source = vex_get_source_by_name(m_currentName.toUtf8().constData())) {
        const rir_media_state state = rir_source_media_get_state(source);
        if (state == RIR_MEDIA_STATE_PAUSED) {
            m_wasPaused = true;
        } else if (state == RIR_MEDIA_STATE_PLAYING) {
            m_wasPaused = false;
            rir_source_media_play_pause(source, true);
            // Stops the periodic position update, which would otherwise compete with the user for
            // the handle.
            m_sliderTimer.stop();
        }
    }
    m_seekValue = m_ui->playingSlider->value();
    // From here until release, UpdatePauseUIState ignores pause reports of the current source.
    m_seeking = true;
    m_seekTimer.start(100);
}

void VEXBackgroundMusicView::SliderMoved(int value)
{
    // The value is recorded for seeking only while a drag is running; otherwise just the handle
    // moves.
    if (m_seekTimer.isActive())
        m_seekValue = value;
    m_ui->playingSlider->setValue(value);
}

void VEXBackgroundMusicView::SeekTimerCallback()
{
    // A handle held still causes no further seeks, and a fast drag sends only the latest value at
    // a tick, not every value it passed.
    if (m_seekValue == m_lastSeekValue)
        return;
    if (RIRSource source = vex_get_source_by_name(m_currentName.toUtf8().constData()))
        rir_source_media_set_time(source, GetSliderTime(m_seekValue));
    m_lastSeekValue = m_seekValue;
}

// Ends a seek: it applies the last value, clears the drag state and resumes the song if it was
// playing before the press.
void VEXBackgroundMusicView::SliderReleased()
{
    RIRSource source = vex_get_source_by_name(m_currentName.toUtf8().constData());
    if (m_seekTimer.isActive()) {
        m_seeking = false;
        m_seekTimer.stop();
        // Catches a value chosen since the last tick. In a quick click on 512 no tick has run,
        // m_lastSeekValue is still -1, and the seek to the middle of the song happens here.
        if (m_seekValue != m_lastSeekValue && source)
            rir_source_media_set_time(source, GetSliderTime(m_seekValue));
        // -1 lies outside the slider's range, which starts at 0, so the first value of the next
        // drag always counts as new.
        m_seekValue = m_lastSeekValue = -1;
    }
    if (!m_wasPaused && source) {
        rir_source_media_play_pause(source, false);
        if (!m_sliderTimer.isActive())
            m_sliderTimer.start(1000);
    }
}

// Converts a slider value to milliseconds: 256 of 1024 in a 120,000 ms song is 30,000 ms. Without
// a source it returns 0.
qint64 VEXBackgroundMusicView::GetSliderTime(int value) const
{
    RIRSource source = vex_get_source_by_name(m_currentName.toUtf8().constData());
    if (!source)
        return 0;
    return qint64(float(value) / float(m_ui->playingSlider->maximum()) * float(rir_source_media_get_duration(source)));
}

void VEXBackgroundMusicView::SeekTo(int value)
{
    RIRSource source = vex_get_source_by_name(m_currentName.toUtf8().constData());
    // With no known duration every slider value would map to 0 and send the song back to its
    // start, so the seek is skipped.
    if (source && rir_source_media_get_duration(source) > 0)
        rir_source_media_set_time(source, GetSliderTime(value));
}

// Brings the whole pane in line with the source's state, the current song and m_loading. The other
// handlers change those first and then call this. A hidden item, a missing source or an empty song
// gives the "no song" view instead.
void VEXBackgroundMusicView::SetPlayerControllerStatus(const quint64 &itemAddress, bool updatePosition)
{
    if (!SameWithCurrentSource(itemAddress))
        return;
    rir_source_t *source = GetSource(itemAddress);
    if (!source || !itemVisible(itemAddress)) {
        ResetControlView();
        return;
    }
    Ui_VEXBackgroundMusicView &ui = *m_ui;
    const rir_media_state state = rir_source_media_get_state(source);
    const bool idle =
        state == RIR_MEDIA_STATE_NONE || state == RIR_MEDIA_STATE_STOPPED || state == RIR_MEDIA_STATE_ENDED;
    // While the source is idle the pane shows the list's current entry; otherwise it shows the
    // song the source names.
    const VEXBgmItemData song = idle ? list()->GetCurrent() : vex::bgm::currentSong(source);
    if (song.title.isEmpty()) {
        ResetControlView();
        return;
    }
    if (idle) {
        ui.playingSlider->setEnabled(false);
        ui.playingSlider->setValue(0);
        vex_flush_style(ui.playBtn, "state", QStringLiteral("play"));
        ui.playBtn->setToolTip(QTStr("Bgm.Play"));
    } else if (state == RIR_MEDIA_STATE_PLAYING) {
        if (updatePosition)
            SetSliderPos();
        ui.playingSlider->setEnabled(true);
        // Starting a running QTimer restarts its interval, so frequent refreshes would keep
        // putting the next tick off. It is therefore started only when idle.
        if (!m_sliderTimer.isActive())
            m_sliderTimer.start(1000);
        vex_flush_style(ui.playBtn, "state", QStringLiteral("pause"));
        ui.playBtn->setToolTip(QTStr("Bgm.Pause"));
    } else if (state == RIR_MEDIA_STATE_OPENING) {
        ui.playingSlider->setEnabled(false);
        ui.currentTimeLabel->setText(QStringLiteral("00:00"));
        ui.durationLabel->setText(VEXBgmDataViewManager::ConvertIntToTimeString(song.GetDuration(song.durationType)));
        ui.playingSlider->setValue(0);
    } else if (state == RIR_MEDIA_STATE_PAUSED) {
        ui.playingSlider->setEnabled(true);
        m_sliderTimer.stop();
        // The timer has just been stopped, so the paused position is written once here.
        SetSliderPos();
        vex_flush_style(ui.playBtn, "state", QStringLiteral("play"));
        ui.playBtn->setToolTip(QTStr("Bgm.Play"));
    }
    // The loading button takes the place of the play button, so showing one always goes with
    // hiding the other.
    if (m_loading) {
        m_spinner->startLoadingTimer(ui.loadingBtn, 100);
        ui.playBtn->hide();
        ui.loadingBtn->show();
    } else {
        m_spinner->stopLoadingTimer();
        ui.loadingBtn->hide();
        ui.playBtn->show();
    }
    ui.coverLabel->SetMusicInfo(song.title, song.producer);
    // This enables the buttons and labels but leaves the slider alone, so the slider state chosen
    // above for each media state stays in force.
    DisablePlayerControlUI(false);
    ShowCoverImage(song);
    ShowCoverGif(state == RIR_MEDIA_STATE_PLAYING);
    ui.playingSlider->setMinimum(0);
}

// The view for "nothing to play": zero times, timers and animation stopped, the play button back
// in place of the loading button, controls disabled. The toolbar event is raised last, once the
// pane is in its final state.
void VEXBackgroundMusicView::ResetControlView()
{
    Ui_VEXBackgroundMusicView &ui = *m_ui;
    ui.currentTimeLabel->setText(QStringLiteral("00:00"));
    ui.durationLabel->setText(QStringLiteral("00:00"));
    ui.playingSlider->setValue(0);
    vex_flush_style(ui.playingSlider, "enter", false);
    m_sliderTimer.stop();
    m_loading = false;
    stopRowAnimation();
    ui.loadingBtn->hide();
    ui.playBtn->show();
    vex_flush_style(ui.playBtn, "state", QStringLiteral("play"));
    DisablePlayerControlUI(true);
    raiseToolbarEvent();
}

void VEXBackgroundMusicView::DisablePlayerControlUI(bool disabled)
{
    Ui_VEXBackgroundMusicView &ui = *m_ui;
    const QString status = disabled ? QStringLiteral("disable") : QStringLiteral("enable");
    // The casts give the braced list one element type; with pointers to different button classes
    // the loop could not deduce it. The "status" property set here only drives the style, while
    // SetPlayerPaneEnabled does the real enabling.
    for (QWidget *button :
         {static_cast<QWidget *>(ui.refreshBtn), static_cast<QWidget *>(ui.playBtn), static_cast<QWidget *>(ui.preBtn),
          static_cast<QWidget *>(ui.nextBtn), static_cast<QWidget *>(ui.loopBtn)})
        vex_flush_style(button, "status", status);
    // The "no song" frame and the cover are shown in turn, never together.
    ui.noSongFrame->setVisible(disabled);
    ui.coverLabel->setVisible(!disabled);
    if (disabled)
        ui.coverLabel->SetCoverPath(QString::fromLatin1(cfg::kDefaultCover), false);
    SetPlayerPaneEnabled(!disabled);
}

void VEXBackgroundMusicView::SetPlayerPaneEnabled(bool enabled)
{
    Ui_VEXBackgroundMusicView &ui = *m_ui;
    for (QWidget *widget : {static_cast<QWidget *>(ui.loopBtn), static_cast<QWidget *>(ui.preBtn),
                            static_cast<QWidget *>(ui.playBtn), static_cast<QWidget *>(ui.loadingBtn),
                            static_cast<QWidget *>(ui.nextBtn), static_cast<QWidget *>(ui.refreshBtn),
                            static_cast<QWidget *>(ui.currentTimeLabel), static_cast<QWidget *>(ui.durationLabel)})
        widget->setEnabled(enabled);
    // Disabling includes the slider, enabling does not: whether the user may seek depends on the
    // media state, which SetPlayerControllerStatus decides.
    if (!enabled)
        ui.playingSlider->setEnabled(false);
}

void VEXBackgroundMusicView::ShowCoverGif(bool show)
{
    m_ui->coverLabel->ShowPlayingGif(show);
}

void VEXBackgroundMusicView::UpdateLoadingStartState(const QString &)
{
    if (!m_network)
        return;
    const int row = list()->GetCurrentRow();
    if (row >= 0) {
        m_loading = false;
        m_rowTimer.stop();
        startRowAnimation(row, 8, MediaOpening, 200);
    }
    // Has to be true before the refresh below, which reads it to swap the play button for the
    // loading button.
    m_loading = true;
    SetPlayerControllerStatus(m_currentItem, false);
}

// Ends the loading look and returns the row to what the source is really doing: paused, or playing
// with its own animation. In other states the row keeps its mark for the caller to change, as
// OnLoadFailed does through the error step.
void VEXBackgroundMusicView::UpdateLoadingEndState(const QString &name)
{
    if (!SameWithCurrentSource(name) || !m_network)
        return;
    const int row = list()->GetCurrentRow();
    if (row >= 0) {
        m_loading = false;
        m_rowTimer.stop();
        RIRSource source = vex_get_source_by_name(name.toUtf8().constData());
        const rir_media_state state = rir_source_media_get_state(source);
        if (state == RIR_MEDIA_STATE_PAUSED)
            list()->SetMediaStatus(row, MediaPaused);
        else if (state == RIR_MEDIA_STATE_PLAYING)
            startRowAnimation(row, 21, MediaPlaying, 100);
    }
    SetPlayerControllerStatus(m_currentItem, false);
}

void VEXBackgroundMusicView::UpdateLoadUIState(const QString &name, bool load, bool)
{
    if (!m_network)
        return;
    if (SameWithCurrentSource(name)) {
        if (load)
            UpdateLoadingStartState(name);
        else
            UpdateLoadingEndState(name);
    } else {
        m_loading = false;
    }
}

void VEXBackgroundMusicView::OnLoadFailed(const QString &name)
{
    // An empty name means the current source.
    const QString source = name.isEmpty() ? m_currentName : name;
    // The loading look is taken off first, then the error step marks the row and shows the toast.
    UpdateLoadingEndState(source);
    UpdateErrorUIState(source, true);
}

// Steps the delegate's frame and repaints only the animated row. It also serves as the watchdog
// for loading: a row that is still MediaOpening after the timeout is treated as a failed song.
void VEXBackgroundMusicView::OnRowAnimationTick()
{
    if (m_animatedRow < 0)
        return;
    VEXBgmItemDelegate::nextLoadFrame();
    list()->update(list()->GetModelIndex(m_animatedRow));
    const VEXBgmItemData entry = list()->Get(m_animatedRow);
    if (entry.mediaStatus == MediaOpening && os_gettime_ns() - m_animationStart >= kLoadingTimeoutNs) {
        BGM_LOG_INFO("Loading [%s] timeout.", entry.title.toUtf8().constData());
        UpdateLoadingEndState(m_currentName);
        UpdateErrorUIState(m_currentName, true);
    }
}

void VEXBackgroundMusicView::StartLoadingTimer(int ms)
{
    // A running timer keeps its interval and its start time, so repeated calls cannot push the
    // loading timeout back.
    if (m_rowTimer.isActive())
        return;
    m_rowTimer.start(ms);
    m_animationStart = os_gettime_ns();
}

void VEXBackgroundMusicView::StopLoadingTimer()
{
    m_loading = false;
    stopRowAnimation();
}

// Works out the mark of one row. The order of the tests sets the priority: a disabled song is
// invalid even when it is current, and only the current row reflects the state of the source.
void VEXBackgroundMusicView::SetPlayListItemStatus(const int &row, const VEXBgmItemData &entry)
{
    RIRSource source = vex_get_source_by_name(m_currentName.toUtf8().constData());
    MediaStatus status = MediaNone;
    if (!source) {
        status = MediaNone;
    } else if (entry.isDisable) {
        status = MediaInvalid;
    } else if (!entry.isCurrent) {
        status = MediaNone;
    } else {
        switch (rir_source_media_get_state(source)) {
        case RIR_MEDIA_STATE_PLAYING:
            // While loading, the row already carries the loading animation and is left untouched.
            if (m_loading)
                return;
            status = MediaPlaying;
            break;
        case RIR_MEDIA_STATE_OPENING:
            if (m_loading)
                return;
            status = MediaOpening;
            break;
        case RIR_MEDIA_STATE_PAUSED:
            status = MediaPaused;
            break;
        case RIR_MEDIA_STATE_ERROR:
            status = MediaInvalid;
            break;
        case RIR_MEDIA_STATE_BUFFERING:
            status = MediaNone;
            break;
        default:
            // NONE, STOPPED and ENDED end up here.
            status = MediaStopped;
            break;
        }
    }
    list()->SetMediaStatus(row, status);
}

void VEXBackgroundMusicView::SetPlayListStatus()
{
    // The loop runs over its own list value, so the status changes written to the view do not
    // disturb it.
    const QList<VEXBgmItemData> datas = list()->GetData();
    for (int row = 0; row < datas.size(); ++row)
        SetPlayListItemStatus(row, datas.at(row));
}

// Restores the mark of the current row from the source. When no row is current, or the source is
// idle, setCurrentRow picks a song instead.
void VEXBackgroundMusicView::UpdateCurrentPlayStatus(const QString &sourceName)
{
    if (sourceName != m_currentName)
        return;
    RIRSource source = vex_get_source_by_name(sourceName.toUtf8().constData());
    if (!source)
        return;
    const int row = list()->GetCurrentRow();
    if (row < 0) {
        setCurrentRow(source);
        return;
    }
    switch (rir_source_media_get_state(source)) {
    case RIR_MEDIA_STATE_NONE:
    case RIR_MEDIA_STATE_STOPPED:
    case RIR_MEDIA_STATE_ENDED:
        setCurrentRow(source);
        break;
    case RIR_MEDIA_STATE_PLAYING:
        m_animatedRow = row;
        list()->SetMediaStatus(row, m_loading ? MediaOpening : MediaPlaying);
        break;
    case RIR_MEDIA_STATE_OPENING:
        m_animatedRow = row;
        list()->SetMediaStatus(row, MediaOpening);
        break;
    default:
        break;
    }
}

// Chooses the first entry that has a title and is not disabled, hands it to the source and shows
// it at zero. If the list holds a disabled song, then an untitled entry, then song B, the choice
// is B.
void VEXBackgroundMusicView::setCurrentRow(rir_source_t *source)
{
    if (!source) {
        ResetControlView();
        return;
    }
    const QList<VEXBgmItemData> datas = list()->GetData();
    const auto it = std::find_if(datas.begin(), datas.end(),
                                 [](const VEXBgmItemData &e) { return !e.title.isEmpty() && !e.isDisable; });
    if (it == datas.end()) {
        ResetControlView();
        // An empty entry clears the current row.
        list()->SetCurrentRow(VEXBgmItemData());
        return;
    }
    const VEXBgmItemData entry = *it;
    vex::bgm::play(source, entry, false);
    m_ui->playingSlider->setEnabled(false);
    m_ui->playingSlider->setValue(0);
    m_ui->currentTimeLabel->setText(QStringLiteral("00:00"));
    m_ui->durationLabel->setText(VEXBgmDataViewManager::ConvertIntToTimeString(entry.GetDuration(entry.durationType)));
    m_ui->coverLabel->SetMusicInfo(entry.title, entry.producer);
    list()->SetCurrentRow(entry);
    ShowCoverGif(false);
    ShowCoverImage(entry);
    // Runs after SetCurrentRow, because the row marks depend on which entry is current.
    SetPlayListStatus();
    SetPlayerControllerStatus(m_currentItem, false);
    raiseToolbarEvent();
}

// True when the song selected in the source is the list's current one and the last handled state
// was the given one. It tests m_lastState, not the source's present state, which has already
// changed when a report arrives. URL and duration type must both match; a reply lacking either
// gives false.
bool VEXBackgroundMusicView::IsSameState(rir_source_t *source, rir_media_state state) const
{
    RIRData reply = vex::bgm::querySelected(source);
    if (!reply || !rir_data_has_user_value(reply, "music") || !rir_data_has_user_value(reply, "duration_type"))
        return false;
    const VEXBgmItemData current = list()->GetCurrent();
    const char *music = rir_data_get_string(reply, "music");
    const char *type = rir_data_get_string(reply, "duration_type");
    return current.GetUrl(current.durationType) == QString::fromUtf8(music ? music : "") &&
           current.durationType == QString::fromUtf8(type ? type : "").toInt() && m_lastState == state;
}

// Has the source disable its current song, named by URL and duration type, and touches neither the
// list nor the toast.
void VEXBackgroundMusicView::OnInvalidSongs(const QString &name, bool gotoNext)
{
    RIRSource source = vex_get_source_by_name(name.toUtf8().constData());
    if (!source)
        return;
    const VEXBgmItemData song = vex::bgm::currentSong(source);
    vex::bgm::sendDisable(source, song.GetUrl(song.durationType), QString::number(song.durationType), gotoNext);
}

// Takes the current song out of play, for an invalid file as well as for a lost network: the row
// is disabled, a toast names the song, the timers stop and the source is told to disable it.
void VEXBackgroundMusicView::OnNoNetwork(const QString &toast, const VEXBgmItemData &data, bool)
{
    RIRSource source = vex_get_source_by_name(m_currentName.toUtf8().constData());
    if (!source)
        return;
    const rir_media_state state = rir_source_media_get_state(source);
    if (state == RIR_MEDIA_STATE_NONE || state == RIR_MEDIA_STATE_BUFFERING)
        return;
    const int row = list()->GetCurrentRow();
    if (row < 0) {
        setCurrentRow(source);
        return;
    }
    VEXBgmItemData copy = data;
    copy.isCurrent = false;
    copy.isDisable = true;
    list()->UpdataData(row, copy);
    list()->SetMediaStatus(row, MediaInvalid);
    // A local file gets the "invalid song" text whatever the caller passed, since the network has
    // no part in playing it.
    const QString text = data.isLocalFile ? QTStr("Bgm.Songs.Invalid.Toast") : toast;
    ShowToastView(QString(text).replace(QStringLiteral("%1"), data.title));
    m_sliderTimer.stop();
    m_loading = false;
    stopRowAnimation();
    VEXBgmItemData song = vex::bgm::currentSong(source);
    // A source that gave up on the song may no longer name it: the song is the row's.
    if (song.GetUrl(song.durationType).isEmpty())
        song = data;
    // The final true is the go-to-next flag, as in OnInvalidSongs, so playback can continue with
    // another song.
    vex::bgm::sendDisable(source, song.GetUrl(song.durationType), QString::number(song.durationType), true);
}

// Gives disabled songs another chance once the network is back. Online songs are collected and
// enabled in one message; local files do not depend on the network and are checked one by one
// through m_checker.
void VEXBackgroundMusicView::OnRetryNetwork()
{
    if (!m_network || !GetSource(m_currentItem))
        return;
    QList<VEXBgmItemData> collected;
    const QList<VEXBgmItemData> datas = list()->GetData();
    for (int row = 0; row < datas.size(); ++row) {
        const VEXBgmItemData &entry = datas.at(row);
        if (!entry.isDisable)
            continue;
        if (entry.isLocalFile) {
            CreateCheckValidThread();
            // The entry is captured by value because the call may run after this loop and its list
            // are gone.
            vex_async_call(m_checker, [checker = m_checker, entry] { checker->CheckUrlAvailable(entry); });
        } else {
            list()->UpdataData(row, QVariant::fromValue(MediaNone), MediaStatusRole);
            collected.append(entry);
        }
    }
    if (!collected.isEmpty())
        RefreshMulicEnabledPlayList(m_currentItem, collected);
    SetPlayListStatus();
    Save();
}

void VEXBackgroundMusicView::RefreshMulicEnabledPlayList(const quint64 &itemAddress, const QList<VEXBgmItemData> &songs)
{
    vex::bgm::sendEnable(GetSource(itemAddress), songs);
}

void VEXBackgroundMusicView::ShowToastView(const QString &text)
{
    m_toast->SetMessage(text);
    ResizeToastView();
    m_toast->ShowToast();
}

void VEXBackgroundMusicView::ResizeToastView()
{
    // Leaves 10 pixels free on each side: a view 300 wide gets a toast 280 wide at x = 10.
    // ShowToastView calls this before every showing, so the toast fits the width the view has
    // then.
    m_toast->SetShowWidth(width() - 20);
    m_toast->move(10, 420);
}

void VEXBackgroundMusicView::InitToast()
{
    // As a child of the view the toast is placed in the view's coordinates and destroyed with it.
    m_toast->setParent(this);
    m_toast->hide();
}
