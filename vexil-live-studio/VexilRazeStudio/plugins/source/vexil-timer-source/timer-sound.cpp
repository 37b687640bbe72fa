// The timer's end sound: the preview of the open properties, and the sound at the end of
// a countdown. The page's browser child gives no audio here, so at the page's "finish" the
// timer plays the chosen file through a private media child of its own and outputs that
// child's audio as the timer's own, through its audio thread. Only file names of the
// sound list are ever joined to the media folder.
#include "audio-convert-thread.h"
#include "timer-designs.h"
#include "timer-source-log.h"
#include "timer-source.h"

#include "rir/bmem.h"
#include "rir/calldata.h"
#include "rir/rir-audio.h"
#include "rir/rir-module.h"
#include "rir/rir-source-info.h"
#include "rir/signal.h"

#include <QDir>

namespace vex::timer {

namespace {

const char *kPreviewSignals[] = {"media_play",    "media_pause", "media_restart",
                                 "media_started", "media_ended", "media_stopped"};

int stateOfSignal(const char *name)
{
    if (!qstrcmp(name, "media_pause"))
        return RIR_MEDIA_STATE_PAUSED;
    if (!qstrcmp(name, "media_ended"))
        return RIR_MEDIA_STATE_ENDED;
    if (!qstrcmp(name, "media_stopped"))
        return RIR_MEDIA_STATE_STOPPED;
    return RIR_MEDIA_STATE_PLAYING;
}

// The full path of a sound of the list; empty for anything else.
QString soundPath(const QString &file)
{
    if (!VEXColorData::instance().isSoundFile(file))
        return {};
    const QByteArray relative = (QString::fromLatin1(kMediaFolder) + file).toUtf8();
    char *found = rir_find_module_file(rir_current_module(), relative.constData());
    if (!found)
        return {};
    const QString path = QDir::cleanPath(QString::fromUtf8(found));
    bfree(found);
    return path;
}

void relayCapture(void *data, rir_source_t *, const rir_audio_data *audio, bool muted)
{
    auto *thread = static_cast<AudioConvertThread *>(data);
    if (!thread || !audio || muted)
        return;
    const audio_output_info *info = audio_output_get_info(rir_get_audio());
    if (!info)
        return;
    rir_source_audio packet{};
    for (size_t i = 0; i < MAX_AV_PLANES; ++i)
        packet.data[i] = audio->data[i];
    packet.frames = audio->frames;
    packet.timestamp = audio->timestamp;
    packet.format = AUDIO_FORMAT_FLOAT_PLANAR;
    // The plug-in's sounds are mono float, one plane; planar audio of the output's layout
    // passes as it is.
    if (audio->data[0] && !audio->data[1]) {
        packet.speakers = SPEAKERS_MONO;
        packet.samples_per_sec = kSoundRate;
    } else {
        packet.speakers = info->speakers;
        packet.samples_per_sec = info->samples_per_sec;
    }
    thread->startConvertAudio(packet);
}

} // namespace

void TimerSource::onPreviewSignal(void *data, calldata_t *cd)
{
    auto *handler = static_cast<PreviewHandler *>(data);
    (void)cd;
    if (handler && handler->timer)
        handler->timer->onPreviewStateChanged(stateOfSignal(handler->name));
}

void TimerSource::initMusicSource()
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_bool(settings, "is_local_file", true);
    m_music = rir_source_create_private("ffmpeg_source", kPreviewChildName, settings);
    rir_data_release(settings);
    if (!m_music)
        return;
    rir_source_set_monitoring_type(m_music, RIR_MONITORING_TYPE_MONITOR_ONLY);
    rir_source_inc_active(m_music);
    m_previewHandlers.clear();
    for (const char *name : kPreviewSignals)
        m_previewHandlers.push_back(std::make_unique<PreviewHandler>(PreviewHandler{this, name}));
    signal_handler_t *sh = rir_source_get_signal_handler(m_music);
    for (auto &h : m_previewHandlers)
        signal_handler_connect(sh, h->name, onPreviewSignal, h.get());
}

void TimerSource::releasePreview()
{
    if (!m_music)
        return;
    if (rir_data_get_bool(m_settings, kListenButton))
        rir_data_set_bool(m_settings, kListenButton, false);
    signal_handler_t *sh = rir_source_get_signal_handler(m_music);
    for (auto &h : m_previewHandlers)
        signal_handler_disconnect(sh, h->name, onPreviewSignal, h.get());
    rir_source_media_stop(m_music);
    rir_source_dec_active(m_music);
    rir_source_release(m_music);
    m_music = nullptr;
    m_previewHandlers.clear();
}

void TimerSource::stopPreview()
{
    rir_data_set_bool(m_settings, kListenButton, false);
    if (!m_music)
        return;
    const rir_media_state state = rir_source_media_get_state(m_music);
    if (state == RIR_MEDIA_STATE_PLAYING || state == RIR_MEDIA_STATE_OPENING)
        rir_source_media_stop(m_music);
}

bool TimerSource::previewSound(rir_data_t *edited)
{
    const QString file = QString::fromUtf8(rir_data_get_string(edited, kListenList));
    const bool play = rir_data_get_bool(edited, kListenButton);
    rir_data_set_bool(edited, kListenButtonEnabled, *rir_data_get_string(m_settings, kListenList) != '\0');
    if (play && !m_music)
        initMusicSource();
    if (!m_music)
        return true;
    QString path;
    if (!file.isEmpty())
        path = soundPath(file);
    if (path.isEmpty())
        rir_data_set_bool(edited, kListenButton, false);

    rir_data_t *childSettings = rir_source_get_settings(m_music);
    const QString current = QString::fromUtf8(rir_data_get_string(childSettings, "local_file"));
    const rir_media_state state = rir_source_media_get_state(m_music);
    if (play) {
        if (!path.isEmpty() && state != RIR_MEDIA_STATE_PLAYING) {
            if (current == path) {
                rir_source_media_restart(m_music);
            } else {
                rir_data_set_string(childSettings, "local_file", path.toUtf8().constData());
                rir_source_update(m_music, childSettings);
            }
        }
    } else if (state == RIR_MEDIA_STATE_PLAYING || state == RIR_MEDIA_STATE_OPENING) {
        rir_source_media_stop(m_music);
    }
    rir_data_release(childSettings);
    return true;
}

void TimerSource::onPreviewStateChanged(int state)
{
    TIMER_INFO("media state changed, currrent is %d", state);
    const bool playing = (state >= RIR_MEDIA_STATE_PLAYING && state <= RIR_MEDIA_STATE_BUFFERING) || state > 7;
    if (rir_data_get_bool(m_settings, kListenButton) == playing)
        return;
    rir_data_set_bool(m_settings, kListenButton, playing);
    TIMER_INFO("timer source media state changed, try to update properties page");
    rir_source_update_properties(m_source);
}

void TimerSource::onPageFinished()
{
    if (timerType() == kCountdown)
        playEndSound();
}

void TimerSource::playEndSound()
{
    const QString path = soundPath(QString::fromUtf8(rir_data_get_string(m_settings, kListenList)));
    if (path.isEmpty() || !m_audioThread)
        return;
    if (!m_endSound) {
        rir_data_t *settings = rir_data_create();
        rir_data_set_bool(settings, "is_local_file", true);
        rir_data_set_bool(settings, "looping", false);
        rir_data_set_string(settings, "local_file", path.toUtf8().constData());
        m_endSound = rir_source_create_private("ffmpeg_source", kEndSoundChildName, settings);
        rir_data_release(settings);
        if (!m_endSound)
            return;
        // The child is heard only through the timer: no monitoring and never active, so the mixer
        // takes nothing from it, while its capture still feeds the relay. The timer's own mute,
        // volume and monitoring then decide what is heard.
        rir_source_set_monitoring_type(m_endSound, RIR_MONITORING_TYPE_NONE);
        rir_source_add_audio_capture_callback(m_endSound, relayCapture, m_audioThread);
        return;
    }
    rir_data_t *settings = rir_source_get_settings(m_endSound);
    if (QString::fromUtf8(rir_data_get_string(settings, "local_file")) != path) {
        rir_data_set_string(settings, "local_file", path.toUtf8().constData());
        rir_source_update(m_endSound, settings);
    } else {
        rir_source_media_restart(m_endSound);
    }
    rir_data_release(settings);
}

void TimerSource::releaseEndSound()
{
    if (!m_endSound)
        return;
    rir_source_remove_audio_capture_callback(m_endSound, relayCapture, m_audioThread);
    rir_source_media_stop(m_endSound);
    rir_source_release(m_endSound);
    m_endSound = nullptr;
}

} // namespace vex::timer
