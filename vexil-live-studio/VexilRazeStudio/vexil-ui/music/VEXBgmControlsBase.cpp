/*
 * Connects the context bar's player to one music source. SetSource() keeps a weak reference and
 * listens to the notices of all sources; OnSourceNotify() picks out those of the bound one and
 * posts them to the handlers, which choose the state the view shows. Play, previous and next go
 * straight to the source, and the display follows when its notice comes back. A slider drag runs
 * from click through moves to release: the click pauses a playing source, a timer sends the newest
 * position, and the release sends the last one and resumes.
 */
#include "VEXBgmControlsBase.h"
#include "VEXBgmHost.h"
#include "bgm-messages.h"
#include "music-constants.h"

#include <vex-async.h>

#include <QSlider>

namespace cfg = vex::config::music;

VEXBgmControlsBase::VEXBgmControlsBase(QWidget *parent) : SourceToolbar(parent, RIRSource())
{
    m_seekTimer.setInterval(100);
    // A queued tick may still arrive after the timer was stopped. OnMediaSliderReleased() sets
    // both seek values to -1, so such a tick finds them equal and does nothing.
    connect(&m_seekTimer, &QTimer::timeout, this, &VEXBgmControlsBase::SeekTimerCallback, Qt::QueuedConnection);
}

VEXBgmControlsBase::~VEXBgmControlsBase()
{
    m_seekTimer.stop();
    // Disconnected before the widget goes: no notice reaches a half-destroyed control.
    m_signals.clear();
}

void VEXBgmControlsBase::SetSource(RIRSource source)
{
    // The old connection goes first; if it stayed after a rebind, one notice would be handled
    // twice.
    m_signals.clear();
    if (source) {
        // The weak reference does not keep the source alive, so each use has to call GetSource()
        // and expect an empty result.
        weakSource = RIRGetWeakRef(source);
        m_signals.emplace_back(rir_get_signal_handler(), "source_notify", &VEXBgmControlsBase::OnSourceNotify, this);
    } else {
        weakSource = RIRWeakSource();
    }
}

// Runs wherever the signal is emitted. It touches no widget but copies the numbers out of calldata
// and posts the rest with the control as context.
void VEXBgmControlsBase::OnSourceNotify(void *data, calldata_t *calldata)
{
    auto *control = static_cast<VEXBgmControlsBase *>(data);
    auto *notifying = static_cast<rir_source_t *>(calldata_ptr(calldata, "source"));
    const int message = int(calldata_int(calldata, "message"));
    const int code = int(calldata_int(calldata, "sub_code"));
    if (!notifying)
        return;
    {
        // The reference is held just for this comparison and released at the end of the block. An
        // unbound control yields null here, which can't equal the non-null notifying source, so
        // its notices are dropped too.
        RIRSource bound = control->GetSource();
        if (bound.Get() != notifying)
            return;
    }
    // The meaning of code depends on the message: a media state in the first case, a mode number
    // in the other two.
    switch (message) {
    case cfg::kNotifyMediaState:
        vex_async_call(control, [control, code] { control->OnMediaStateChanged(rir_media_state(code)); });
        break;
    case cfg::kNotifyLoopMode:
        vex_async_call(control, [control, code] { control->OnMediaLoopStateChanged(code); });
        break;
    case cfg::kNotifyPlayMode:
        vex_async_call(control, [control, code] { control->OnMediaModeStateChanged(code); });
        break;
    default:
        break;
    }
}

void VEXBgmControlsBase::updateState()
{
    VEXBgmHost *host = VEXBgmHost::instance();
    // Without a host a default entry is used; its empty title leads to the disabled state.
    const VEXBgmItemData entry = host ? host->getMusicPlaylistCurrentRow() : VEXBgmItemData();
    if (!entry.title.isEmpty())
        setSelectState(entry);
    else
        SetDisabledState(true);
}

void VEXBgmControlsBase::OnMediaStateChanged(rir_media_state state)
{
    // States not listed, such as opening or buffering, leave the display as it is.
    switch (state) {
    case RIR_MEDIA_STATE_NONE:
    case RIR_MEDIA_STATE_STOPPED:
    case RIR_MEDIA_STATE_ENDED:
    case RIR_MEDIA_STATE_ERROR:
        updateState();
        break;
    case RIR_MEDIA_STATE_PLAYING: {
        RIRSource source = GetSource();
        if (!source) {
            SetDisabledState(true);
            break;
        }
        RIRData reply = vex::bgm::queryCurrent(source);
        // The text belongs to reply and is valid only while reply lives. An empty one means that
        // no song is named although the source reports playing, so the dock's entry decides the
        // display.
        const char *music = rir_data_get_string(reply, "music");
        if (music && *music)
            SetPlayingState();
        else
            updateState();
        break;
    }
    case RIR_MEDIA_STATE_PAUSED:
        SetPauseState();
        break;
    default:
        break;
    }
}

void VEXBgmControlsBase::OnPlayButtonClicked()
{
    RIRSource source = GetSource();
    if (!source)
        return;
    // The second argument of play_pause is the pause flag: true pauses, false resumes. In states
    // not listed a click does nothing.
    switch (rir_source_media_get_state(source)) {
    case RIR_MEDIA_STATE_NONE:
    case RIR_MEDIA_STATE_STOPPED:
    case RIR_MEDIA_STATE_ENDED:
        rir_source_media_restart(source);
        break;
    case RIR_MEDIA_STATE_PLAYING:
        rir_source_media_play_pause(source, true);
        break;
    case RIR_MEDIA_STATE_PAUSED:
        rir_source_media_play_pause(source, false);
        break;
    default:
        break;
    }
}

void VEXBgmControlsBase::OnPreButtonClicked()
{
    if (RIRSource source = GetSource())
        rir_source_media_previous(source);
}

void VEXBgmControlsBase::OnNextButtonClicked()
{
    if (RIRSource source = GetSource())
        rir_source_media_next(source);
}

void VEXBgmControlsBase::setLoopMode(VEXBackgroundMusicView::LoopMode mode)
{
    if (RIRSource source = GetSource())
        vex::bgm::sendLoop(source, int(mode));
}

qint64 VEXBgmControlsBase::sliderTime(int value) const
{
    RIRSource source = GetSource();
    if (!source)
        return 0;
    // With a duration of 200000 ms, slider value 256 gives 256 / 1024 * 200000 = 50000 ms.
    return qint64(float(value) * (1.0f / 1024.0f) * float(rir_source_media_get_duration(source)));
}

void VEXBgmControlsBase::OnMediaSliderClicked(int value)
{
    m_seekValue = value;
    if (RIRSource source = GetSource()) {
        const rir_media_state state = rir_source_media_get_state(source);
        if (state == RIR_MEDIA_STATE_PAUSED) {
            m_wasPaused = true;
        } else if (state == RIR_MEDIA_STATE_PLAYING) {
            m_wasPaused = false;
            // Playback rests during the drag, and the position timer stops so that it doesn't pull
            // the handle away from the mouse.
            rir_source_media_play_pause(source, true);
            StopSliderPlayingTimer();
        }
    }
    // The notice of the pause above is posted and handled later; by then this flag makes
    // SetPauseState() ignore it, so the play button doesn't flicker.
    m_seeking = true;
    m_seekTimer.start(100);
}

void VEXBgmControlsBase::OnMediaSliderMoved(int value, QSlider *slider)
{
    if (m_seekTimer.isActive())
        m_seekValue = value;
    slider->setValue(value);
}

void VEXBgmControlsBase::SeekTimerCallback()
{
    // Limits seeks to one per tick: moves to 300, 310 and 320 within 100 ms cause a single seek to
    // 320.
    if (m_seekValue == m_lastSeekValue)
        return;
    if (RIRSource source = GetSource())
        rir_source_media_set_time(source, sliderTime(m_seekValue));
    m_lastSeekValue = m_seekValue;
}

void VEXBgmControlsBase::OnMediaSliderReleased()
{
    RIRSource source = GetSource();
    if (!source)
        return;
    if (m_seekTimer.isActive()) {
        m_seeking = false;
        m_seekTimer.stop();
        // Sends a position that no tick has sent yet, for example when the button is released
        // within 100 ms of the click.
        if (m_seekValue != m_lastSeekValue)
            rir_source_media_set_time(source, sliderTime(m_seekValue));
        m_seekValue = m_lastSeekValue = -1;
    }
    // A source that was paused before the drag stays paused at its new position.
    if (!m_wasPaused) {
        rir_source_media_play_pause(source, false);
        StartSliderPlayingTimer();
    }
}

void VEXBgmControlsBase::StartSliderPlayingTimer()
{
    // The pointer is null until the derived view creates the timer. A running timer is left alone,
    // because start() would begin its second anew.
    if (m_sliderTimer && !m_sliderTimer->isActive())
        m_sliderTimer->start(1000);
}

void VEXBgmControlsBase::StopSliderPlayingTimer()
{
    if (m_sliderTimer)
        m_sliderTimer->stop();
}
