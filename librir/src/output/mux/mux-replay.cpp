// The replay buffer: the last seconds of packets, saved into a file on request.
#include "output/mux/mux-output-internal.h"

#include "rir/base.h"
#include "rir/calldata.h"
#include "rir/proc.h"
#include "rir/rir-hotkey.h"
#include "rir/rir-output.h"
#include "rir/rir-data.h"
#include "rir/signal.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace vex::output::mux {

namespace {

std::string replay_path(MuxOutput *m)
{
    std::string directory = setting(m->output, "directory");
    std::string format = setting(m->output, "format");
    std::string extension = setting(m->output, "extension");
    if (format.empty())
        format = "Replay %CCYY-%MM-%DD %hh-%mm-%ss";
    if (extension.empty())
        extension = "mkv";
    QString name = QString::fromStdString(format);
    const QDateTime now = QDateTime::currentDateTime();
    name.replace(QStringLiteral("%CCYY"), now.toString(QStringLiteral("yyyy")))
        .replace(QStringLiteral("%MM"), now.toString(QStringLiteral("MM")))
        .replace(QStringLiteral("%DD"), now.toString(QStringLiteral("dd")))
        .replace(QStringLiteral("%hh"), now.toString(QStringLiteral("HH")))
        .replace(QStringLiteral("%mm"), now.toString(QStringLiteral("mm")))
        .replace(QStringLiteral("%ss"), now.toString(QStringLiteral("ss")));
    // The name stays inside the folder.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (!rir_data_get_bool(m->output->settings, "allow_spaces"))
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
    QString path =
        QDir(QString::fromStdString(directory)).filePath(name + QLatin1Char('.') + QString::fromStdString(extension));
    for (int i = 2; QFileInfo::exists(path); ++i)
        path = QDir(QString::fromStdString(directory))
                   .filePath(QStringLiteral("%1 (%2).%3").arg(name).arg(i).arg(QString::fromStdString(extension)));
    return path.toStdString();
}

} // namespace

// The packet's presentation time in microseconds.
int64_t pts_usec(const encoder_packet &packet)
{
    return packet.timebase_den ? packet.pts * 1000000 * packet.timebase_num / packet.timebase_den : 0;
}

bool is_video_key(const OwnedPacket &p)
{
    return p.packet.type == RIR_ENCODER_VIDEO && p.packet.keyframe;
}

// Keeps the last "max_time_sec" (and at most "max_size_mb") of packets, starting at a key frame: the
// oldest group of pictures goes once the rest still holds the seconds asked for (dropping it as soon as
// the whole ran over left fewer seconds than the replay names).
void keep_for_replay(MuxOutput *m, OwnedPacket &&owned)
{
    std::lock_guard lock(m->mutex);
    m->replay.push_back(std::move(owned));
    const int64_t max_usec = int_setting(m->output, "max_time_sec") * 1000000;
    const int64_t max_bytes = int_setting(m->output, "max_size_mb") * 1024 * 1024;
    for (;;) {
        auto first = std::find_if(m->replay.begin(), m->replay.end(), is_video_key);
        auto next = first == m->replay.end() ? first : std::find_if(std::next(first), m->replay.end(), is_video_key);
        int64_t bytes = 0;
        if (max_bytes > 0)
            for (const OwnedPacket &p : m->replay)
                bytes += int64_t(p.packet.size);
        const bool too_big = max_bytes > 0 && bytes > max_bytes && m->replay.size() > 1;
        // Measured on the pictures: the audio held runs ahead of them.
        const auto last_video = std::find_if(m->replay.rbegin(), m->replay.rend(),
                                             [](const OwnedPacket &p) { return p.packet.type == RIR_ENCODER_VIDEO; });
        const bool too_long = max_usec > 0 && next != m->replay.end() && last_video != m->replay.rend() &&
                              last_video->packet.dts_usec - next->packet.dts_usec >= max_usec;
        // Sound only: its own span counts.
        const bool sound_too_long = max_usec > 0 && !rir_output_get_video_encoder(m->output) && m->replay.size() > 1 &&
                                    m->replay.back().packet.dts_usec - m->replay.front().packet.dts_usec > max_usec;
        if (!too_big && !too_long && !sound_too_long)
            break;
        if (next == m->replay.end()) {
            m->replay.pop_front();
            continue;
        }
        // Drops up to that key frame, so that a saved file starts cleanly. Audio comes out of its
        // encoder sooner than video: what arrived before the key frame but plays after it stays
        // (dropping it left the saved replays' first second without sound).
        const int64_t from = pts_usec(next->packet);
        const auto cut = size_t(next - m->replay.begin());
        std::deque<OwnedPacket> kept;
        for (size_t i = 0; i < m->replay.size(); ++i) {
            OwnedPacket &p = m->replay[i];
            if (i >= cut || (p.packet.type == RIR_ENCODER_AUDIO && pts_usec(p.packet) >= from))
                kept.push_back(std::move(p));
        }
        m->replay.swap(kept);
    }
}

void save_replay(MuxOutput *m)
{
    std::deque<OwnedPacket> copy;
    {
        std::lock_guard lock(m->mutex);
        for (const OwnedPacket &p : m->replay)
            copy.push_back(OwnedPacket(p));
    }
    // The file runs from the first key frame to the end of the last picture, its sound over the same
    // span: the sound held went on about 0.7 s past the last picture (audio comes out of its encoder
    // sooner) and what played right after the key frame had been dropped.
    const auto key = std::find_if(copy.begin(), copy.end(), is_video_key);
    if (key == copy.end()) {
        blog(LOG_WARNING, "[replay buffer] '%s': nothing to save yet", m->output->name.c_str());
        return;
    }
    const int64_t from = pts_usec(key->packet);
    const int64_t origin = key->packet.dts_usec;
    int64_t until = INT64_MIN;
    for (const OwnedPacket &p : copy)
        if (p.packet.type == RIR_ENCODER_VIDEO && p.packet.timebase_den)
            until = std::max<int64_t>(until,
                                      pts_usec(p.packet) + 1000000LL * p.packet.timebase_num / p.packet.timebase_den);
    const auto first = size_t(key - copy.begin());
    std::deque<OwnedPacket> kept;
    for (size_t i = 0; i < copy.size(); ++i) {
        OwnedPacket &p = copy[i];
        const bool keep =
            p.packet.type == RIR_ENCODER_AUDIO ? pts_usec(p.packet) >= from && pts_usec(p.packet) < until : i >= first;
        if (keep)
            kept.push_back(std::move(p));
    }
    copy.swap(kept);
    const std::string path = replay_path(m);
    MuxWriter writer;
    QString error;
    bool ok = writer.open(path, "", setting(m->output, "muxer_settings"), streams_of(m->output), false, &error);
    if (ok) {
        writer.rebase(origin);
        for (OwnedPacket &p : copy)
            if (writer.write(&p.packet, &error) != MuxWriteResult::Ok) {
                ok = false;
                break;
            }
        ok = writer.close(&error) && ok;
    }
    if (!ok) {
        blog(LOG_WARNING, "[replay buffer] '%s': saving failed: %s", m->output->name.c_str(),
             error.toUtf8().constData());
        return;
    }
    {
        std::lock_guard lock(m->mutex);
        m->last_replay = path;
    }
    blog(LOG_INFO, "[replay buffer] '%s': saved %s", m->output->name.c_str(), path.c_str());
    uint8_t stack[128];
    calldata_t params;
    calldata_init_fixed(&params, stack, sizeof(stack));
    calldata_set_ptr(&params, "output", m->output);
    signal_handler_signal(rir_output_get_signal_handler(m->output), "saved", &params);
}

void register_save_hotkey(MuxOutput *m)
{
    m->save_hotkey_target = rir_output_get_weak_output(m->output);
    // The hotkey may fire on another thread while the output goes away: it reaches it
    // only through the weak reference, and saves only while the buffer runs.
    m->save_hotkey = rir_hotkey_register_output(
        m->output, "ReplayBuffer.Save", "Save Replay",
        [](void *data, rir_hotkey_id, rir_hotkey_t *, bool pressed) {
            if (!pressed)
                return;
            rir_output_t *output = rir_weak_output_get_output(static_cast<rir_weak_output_t *>(data));
            if (!output)
                return;
            if (rir_output_active(output)) {
                uint8_t stack[128];
                calldata_t params;
                calldata_init_fixed(&params, stack, sizeof(stack));
                proc_handler_call(rir_output_get_proc_handler(output), "save", &params);
            }
            rir_output_release(output);
        },
        m->save_hotkey_target);
}

void unregister_save_hotkey(MuxOutput *m)
{
    rir_hotkey_unregister(m->save_hotkey);
    m->save_hotkey = RIR_INVALID_HOTKEY_ID;
    rir_weak_output_release(m->save_hotkey_target);
    m->save_hotkey_target = nullptr;
}

void replay_defaults(rir_data_t *settings)
{
    rir_data_set_default_string(settings, "directory", "");
    rir_data_set_default_string(settings, "format", "");
    rir_data_set_default_string(settings, "extension", "mkv");
    rir_data_set_default_bool(settings, "allow_spaces", true);
    rir_data_set_default_int(settings, "max_time_sec", 15);
    rir_data_set_default_int(settings, "max_size_mb", 500);
}

} // namespace vex::output::mux
