// Outputs through libavformat: recordings ("ffmpeg_muxer", "mp4_output", "flv_output"), streams
// ("rtmp_output" over rtmp/rtmps, "ffmpeg_mpegts_muxer" over SRT/RIST) and the replay buffer.
#include "encoder/encoder-internal.h"
#include "output/mux/mux-output-internal.h"
#include "output/output-statistics.h"

#include "rir/base.h"
#include "rir/calldata.h"
#include "rir/platform.h"
#include "rir/proc.h"
#include "rir/rir-data.h"
#include "rir/rir-properties.h"
#include "rir/rir-service.h"
#include "rir/signal.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <thread>

namespace vex::output::mux {

// Takes encoded packets from the encoders and writes them to files, streams or a replay buffer on
// a thread of its own. mux_packet filters and queues packets under m->mutex; writer_main takes
// them out in order and keeps them for a replay or passes them to MuxWriter through write_or_fail.
// The queue, chapter marks and stop flags are shared under that mutex. Held audio, the joining
// state and split counters belong to the running writer and have no lock, so mux_start and
// mux_stop join the thread before they touch them or the muxer.
const char *kind_name(Kind kind)
{
    switch (kind) {
    case Kind::Stream:
        return "rtmp stream";
    case Kind::Mpegts:
        return "mpegts stream";
    case Kind::Replay:
        return "replay buffer";
    default:
        return "recording";
    }
}

// The text is copied before the settings are released, since the returned pointer belongs to them.
std::string setting(rir_output_t *output, const char *name)
{
    rir_data_t *settings = rir_output_get_settings(output);
    const char *value = rir_data_get_string(settings, name);
    std::string result = value ? value : "";
    rir_data_release(settings);
    return result;
}

int64_t int_setting(rir_output_t *output, const char *name)
{
    rir_data_t *settings = rir_output_get_settings(output);
    const int64_t value = rir_data_get_int(settings, name);
    rir_data_release(settings);
    return value;
}

MuxStreams streams_of(rir_output_t *output)
{
    MuxStreams streams;
    streams.video = rir_output_get_video_encoder(output);
    for (size_t i = 0; i < MAX_OUTPUT_VIDEO_ENCODERS; ++i)
        streams.videos[i] = rir_output_get_video_encoder2(output, i);
    for (size_t i = 0; i < MAX_OUTPUT_AUDIO_ENCODERS; ++i)
        streams.audio[i] = rir_output_get_audio_encoder(output, i);
    // "audio_names": [{"name": ...}, ...] in track order, as the FFmpeg output takes it.
    rir_data_t *settings = rir_output_get_settings(output);
    // named_audio is set as soon as the list exists, even if it is shorter than the tracks: the
    // remaining names stay as they were and surplus entries are ignored.
    if (rir_data_array_t *names = rir_data_get_array(settings, "audio_names")) {
        streams.named_audio = true;
        for (size_t i = 0; i < MAX_OUTPUT_AUDIO_ENCODERS && i < rir_data_array_count(names); ++i) {
            rir_data_t *item = rir_data_array_item(names, i);
            const char *name = rir_data_get_string(item, "name");
            streams.audio_names[i] = name ? name : "";
            rir_data_release(item);
        }
        rir_data_array_release(names);
    }
    rir_data_release(settings);
    return streams;
}

// Used for the first file and for each split. The settings are read anew every time, so a change
// made during a recording takes effect with the next file. A format_name setting overrides the
// format that follows from the kind; a recording with neither leaves the choice to the file
// extension.
bool open_target(MuxOutput *m, const std::string &target, QString *error)
{
    const std::string format = m->kind == Kind::Stream ? "flv" : (m->kind == Kind::Mpegts ? "mpegts" : "");
    const std::string muxer_settings = setting(m->output, "muxer_settings");
    const std::string format_name = setting(m->output, "format_name");
    NetworkOptions net;
    if (m->kind == Kind::Stream) {
        net.bind_ip = setting(m->output, "bind_ip");
        net.ip_family = setting(m->output, "ip_family");
    }
    return m->mux.open(target, format_name.empty() ? format : format_name, muxer_settings, streams_of(m->output),
                       m->kind == Kind::Stream || m->kind == Kind::Mpegts, error, net);
}

namespace {

// The next file of a split recording: "<name> (2).<ext>" and so on beside the first.
std::string split_name(const std::string &first, int index)
{
    // Only the last suffix is split off: "a.b.mkv" with index 2 gives "a.b (2).mkv". The caller
    // passes the first file's name each time, so the numbers do not pile up.
    const QFileInfo info(QString::fromStdString(first));
    const QString name = QStringLiteral("%1 (%2).%3").arg(info.completeBaseName()).arg(index).arg(info.suffix());
    return info.dir().filePath(name).toStdString();
}

// Places the chapter marks a packet coming in from the encoder answers (with m->mutex held): a video
// packet of a frame captured at or after a mark's call moves the mark to its time, unless an earlier
// frame (B-frames come later) already did. Without video the mark takes the first packet's time.
void place_chapters(MuxOutput *m, const encoder_packet &packet)
{
    if (!m->chapters_pending.load())
        return;
    const bool video = packet.type == RIR_ENCODER_VIDEO;
    if (!video && rir_output_get_video_encoder(m->output))
        return;
    // Without a capture time the current time stands in, which is at or after the call of any mark
    // already in the list.
    const encoder_packet_time *times = vex::encoder::delivering_packet_time();
    const uint64_t captured = times && times->cts ? times->cts : os_gettime_ns();
    // Converts to microseconds: pts 90 at a time base of 1/30 gives 3000000.
    const int64_t usec = packet.timebase_den ? packet.pts * 1000000 * packet.timebase_num / packet.timebase_den : 0;
    // INT64_MIN means not placed yet. If a frame with pts 5 arrives first and a B-frame with pts
    // 3, also captured after the call, follows it, the mark moves back from 5 to 3.
    for (MuxOutput::ChapterMark &mark : m->chapters)
        if ((!video || captured >= mark.asked_ns) && (mark.usec == INT64_MIN || usec < mark.usec))
            mark.usec = usec;
}

// Writes the placed marks the file has reached: once a packet decoded at or after a mark's time is
// written, no frame before it can still come. Without a packet every placed mark goes (the end of a file).
void add_pending_chapters(MuxOutput *m, const encoder_packet *packet)
{
    // Ready marks are collected under the mutex and written after it is released, so packet
    // delivery does not wait for the muxer.
    std::vector<MuxOutput::ChapterMark> ready;
    {
        std::lock_guard lock(m->mutex);
        // Decode time decides here, not presentation time. A mark at 3000000 waits while dts 89 at
        // 1/30 (2966666) is written and goes out with dts 90.
        const int64_t reached = !packet || !packet->timebase_den
                                    ? INT64_MAX
                                    : packet->dts * 1000000 * packet->timebase_num / packet->timebase_den;
        std::erase_if(m->chapters, [&](const MuxOutput::ChapterMark &mark) {
            if (mark.usec == INT64_MIN || mark.usec > reached)
                return false;
            ready.push_back(mark);
            return true;
        });
        // Updated under the same lock under which new marks are added, so a mark arriving at this
        // moment cannot have its flag cleared.
        m->chapters_pending.store(!m->chapters.empty());
    }
    // add_chapter() ends the previous chapter where the new one starts, so marks must go in by
    // time and not in the order they were asked for.
    std::sort(ready.begin(), ready.end(), [](const auto &a, const auto &b) { return a.usec < b.usec; });
    for (const MuxOutput::ChapterMark &mark : ready)
        if (!m->mux.add_chapter(mark.name, mark.usec))
            blog(LOG_WARNING, "[recording] '%s': the chapter mark could not be added", m->output->name.c_str());
}

// Runs on the writer thread for one packet: joining and key frame checks first, then a possible
// split, due chapters and the write. Failures do not return to the caller; they set the output's
// last error and schedule a stop, or lead to a reconnect for streams.
void write_or_fail(MuxOutput *m, OwnedPacket &owned)
{
    encoder_packet &packet = owned.packet;
    if (m->joining) {
        // A live or recording started while the replay buffer (or another output) ran began with the
        // encoders' age as its time and sound without a picture up to the next key frame: it begins at
        // that key frame, on time zero (the audio before it was left out by the interleaving).
        if (packet.type != RIR_ENCODER_VIDEO || !packet.keyframe)
            return;
        m->joining = false;
        // Decode time is the zero point: the key frame's presentation time is not before it, so
        // neither turns negative in the file.
        m->mux.rebase(packet.dts_usec);
    }
    if (!past_first_keyframe(m, packet))
        return;
    // A split waits for a video key frame because the new file must be decodable from its first
    // picture.
    if (m->kind == Kind::File && packet.type == RIR_ENCODER_VIDEO && packet.keyframe) {
        // Split times count in presentation time: key frames sit on whole frame steps there.
        const int64_t pts_usec =
            packet.timebase_den ? packet.pts * 1000000 * packet.timebase_num / packet.timebase_den : 0;
        if (!m->file_started) {
            m->file_started = true;
            m->file_start_usec = pts_usec;
        }
        // With a limit of 60 s, a start at 2000000 and key frames every 2 s, the split comes at
        // the key frame with pts 62000000. The limits are tested only at key frames, so a file can
        // run past them by up to one key frame interval.
        const bool by_time = m->split_sec > 0 && pts_usec - m->file_start_usec >= m->split_sec * 1000000;
        const bool by_size = m->split_bytes > 0 && int64_t(m->mux.bytes()) >= m->split_bytes;
        bool asked = false;
        {
            std::lock_guard lock(m->mutex);
            // Read and cleared in one step, even when time or size causes the split, so one
            // request does not lead to a second split at the next key frame.
            asked = std::exchange(m->split_asked, false);
        }
        if (by_time || by_size || asked) {
            QString error;
            // The old file must be closed before the next opens: both use the same MuxWriter, and
            // its open() would drop the old one without a trailer.
            if (!m->mux.close(&error)) {
                rir_output_set_last_error(m->output, error.toUtf8().constData());
                raise_stop_later(m, RIR_OUTPUT_ERROR);
                return;
            }
            // file_index goes from 0 to 1 at the first split and the name uses one more, so the
            // second file is "(2)".
            const std::string next = split_name(m->target, ++m->file_index + 1);
            if (!open_target(m, next, &error)) {
                rir_output_set_last_error(m->output, error.toUtf8().constData());
                raise_stop_later(m, RIR_OUTPUT_BAD_PATH);
                return;
            }
            // Both starting points move to this key frame: one for the next time limit, the other
            // for the new file's timestamps. The rebase has to follow the open, which resets the
            // offset.
            m->file_start_usec = pts_usec;
            m->mux.rebase(pts_usec);
            uint8_t stack[512];
            calldata_t params;
            calldata_init_fixed(&params, stack, sizeof(stack));
            calldata_set_ptr(&params, "output", m->output);
            calldata_set_string(&params, "next_file", next.c_str());
            // Sent once the new file is open and before its first packet is written.
            signal_handler_signal(rir_output_get_signal_handler(m->output), "file_changed", &params);
        }
    }
    // The atomic flag spares taking the mutex for each packet while no marks wait.
    if (m->chapters_pending.load() && (packet.type == RIR_ENCODER_VIDEO || !rir_output_get_video_encoder(m->output)))
        add_pending_chapters(m, &packet);
    QString error;
    // The position starts again with each file or connection, so only the difference is added to
    // the total. It can be 0 for a packet the muxer holds back and larger for a later one.
    const uint64_t before = m->mux.bytes();
    const MuxWriteResult result = m->mux.write(&packet, &error);
    if (result == MuxWriteResult::Ok) {
        m->counters.total_bytes.fetch_add(m->mux.bytes() - before);
        stats_record(m->output, Stage::Send, m->mux.last_write_ns());
        return;
    }
    blog(LOG_WARNING, "[%s] '%s' write failed: %s", kind_name(m->kind), m->output->name.c_str(),
         error.toUtf8().constData());
    rir_output_set_last_error(m->output, error.toUtf8().constData());
    // A broken connection is dropped without a trailer. If the reconnect succeeds, the packet that
    // failed is not written again here.
    if (m->kind == Kind::Stream || m->kind == Kind::Mpegts) {
        m->mux.abort();
        if (reconnect(m))
            return;
        // A connection lost while a stop is already under way is not reported as a disconnect.
        bool stopping = false;
        {
            std::lock_guard lock(m->mutex);
            stopping = m->stop_requested;
        }
        if (!stopping)
            raise_stop_later(m, RIR_OUTPUT_DISCONNECTED);
        return;
    }
    // The stop is raised later and not run here, because mux_stop joins this very thread and would
    // wait for itself.
    raise_stop_later(m, result == MuxWriteResult::NoSpace ? RIR_OUTPUT_NO_SPACE : RIR_OUTPUT_ERROR);
}

// Whether a joining output may begin at this key frame: its sound must reach back to the picture's
// time. The key frame asked for at the start may come from a frame queued before the capture began,
// whose sound this output never received (the live then had ~1 s of picture without sound); such a
// key frame is passed over and another asked for, a few times at most.
bool joins_at_key(MuxOutput *m, const encoder_packet &key)
{
    constexpr int kMaxPassedKeys = 4;
    // With no encoder on the first audio track there is no sound to wait for, so any key frame
    // will do.
    if (!rir_output_get_audio_encoder(m->output, 0))
        return true;
    const int64_t key_pts = key.timebase_den ? key.pts * 1000000 * key.timebase_num / key.timebase_den : key.dts_usec;
    // With a key frame at 5.0 s and the earliest sound at 5.4 s the key frame is passed over; one
    // at 7.0 s is accepted. After four have been passed the next is taken regardless, so an output
    // whose sound does not arrive still begins.
    if (m->joining_audio_from_usec <= key_pts || m->joining_keys_passed >= kMaxPassedKeys)
        return true;
    ++m->joining_keys_passed;
    if (rir_encoder_t *video = rir_output_get_video_encoder(m->output))
        rir_encoder_set_request_keyframe(video, true);
    return false;
}

// Video sets the pace: audio is held until a video packet with the same or a later decode time
// arrives, then goes out before it. The two tracks thus reach the muxer in time order although
// their encoders deliver at different delays.
void interleave_and_write(MuxOutput *m, OwnedPacket &&owned)
{
    if (owned.packet.type == RIR_ENCODER_AUDIO) {
        if (m->joining)
            m->joining_audio_from_usec = std::min(m->joining_audio_from_usec, owned.packet.dts_usec);
        m->held_audio.push_back(std::move(owned));
        return;
    }
    const bool joining_key = m->joining && owned.packet.keyframe;
    // Clearing the flag is enough to drop the picture, as write_or_fail refuses anything but a
    // video key frame while joining.
    if (joining_key && !joins_at_key(m, owned.packet))
        owned.packet.keyframe = false; // left out like the pictures before it
    // The sound from the joining key frame's time on is kept: only what lies before it is left out.
    auto before = [&](const OwnedPacket &audio) {
        // For a joining key frame at 5000000, audio at 4990000 is passed on now and dropped, as
        // the output is still joining. Audio at exactly 5000000 stays held until the key frame is
        // written. For other frames, audio of equal time goes first.
        return joining_key && owned.packet.keyframe ? audio.packet.dts_usec < owned.packet.dts_usec
                                                    : audio.packet.dts_usec <= owned.packet.dts_usec;
    };
    // Audio is taken off the list even when the muxer is closed, so it does not pile up after a
    // failed write.
    while (!m->held_audio.empty() && before(m->held_audio.front())) {
        if (m->mux.is_open())
            write_or_fail(m, m->held_audio.front());
        m->held_audio.pop_front();
    }
    if (m->mux.is_open())
        write_or_fail(m, owned);
}

// Body of the writer thread. Streams connect here first, then the loop serves packets and save
// requests until a stop or drain finds the queue empty. Audio still held is written last.
void writer_main(MuxOutput *m)
{
    if (m->kind == Kind::Stream || m->kind == Kind::Mpegts) {
        QString error;
        const uint64_t start = os_gettime_ns();
        if (!open_target(m, m->target, &error)) {
            blog(LOG_WARNING, "[%s] '%s' could not connect to %s: %s", kind_name(m->kind), m->output->name.c_str(),
                 m->shown_target.c_str(), error.toUtf8().constData());
            rir_output_set_last_error(m->output, error.toUtf8().constData());
            raise_stop_later(m, m->mux.last_open_code());
            return;
        }
        m->counters.connect_ms.store(int((os_gettime_ns() - start) / 1000000));
        blog(LOG_INFO, "[%s] '%s' connected to %s", kind_name(m->kind), m->output->name.c_str(),
             m->shown_target.c_str());
        // Capture starts only after the connection stands, so no packets gather while connecting.
        // The callback lets a stop requested in the meantime cancel the start.
        const bool started = begin_capture_from_worker(m->output, [m] {
            std::lock_guard lock(m->mutex);
            return m->stop_requested;
        });
        if (!started)
            return;
    }
    for (;;) {
        OwnedPacket owned;
        {
            std::unique_lock lock(m->mutex);
            // The condition covers stop, drain, packets and saves; a wake-up with none of these
            // goes back to waiting.
            m->cv.wait(lock,
                       [m] { return m->stop_requested || m->draining || !m->queue.empty() || m->save_asked.load(); });
            // Several requests made before this point result in one save. The lock is released for
            // it, so mux_packet can go on queueing.
            if (m->save_asked.exchange(false)) {
                lock.unlock();
                save_replay(m);
                continue;
            }
            // The wait ended with nothing queued, so a stop or drain was asked for and its last
            // packet has been handed on.
            if (m->queue.empty())
                break;
            // A delayed packet waits for its time, also while draining; a stop sends what is left at once.
            const uint64_t release = m->queue.front().release_ns;
            const uint64_t now = os_gettime_ns();
            if (!m->stop_requested && release > now) {
                // The wait gives up the lock, so stop, saves and the queue's front may have
                // changed. Everything is checked again from the top.
                m->cv.wait_for(lock, std::chrono::nanoseconds(release - now));
                continue;
            }
            // The packet leaves the queue under the lock but is written after it is released, so a
            // slow disk or network does not block mux_packet.
            owned = std::move(m->queue.front());
            m->queue.pop_front();
        }
        // Recordings with video are interleaved for their whole length. Those without it have no
        // pictures to order by and are written as packets arrive, as are streams once they have
        // joined.
        if (m->kind == Kind::Replay) {
            keep_for_replay(m, std::move(owned));
        } else if (m->kind == Kind::File && rir_output_get_video_encoder(m->output)) {
            interleave_and_write(m, std::move(owned));
        } else if (m->joining) {
            // A stream interleaves only up to its first key frame, then sends the audio it held.
            interleave_and_write(m, std::move(owned));
            // Once joined, later packets skip the interleaving, so the held audio must go out now
            // or newer packets would overtake it.
            if (!m->joining) {
                while (!m->held_audio.empty()) {
                    if (m->mux.is_open())
                        write_or_fail(m, m->held_audio.front());
                    m->held_audio.pop_front();
                }
            }
        } else if (m->mux.is_open()) {
            write_or_fail(m, owned);
        }
    }
    // Audio newer than the last picture is still held, as no later frame came to release it.
    while (!m->held_audio.empty()) {
        if (m->mux.is_open())
            write_or_fail(m, m->held_audio.front());
        m->held_audio.pop_front();
    }
    // A drained delayed stream ends its run from another thread (the stop joins this one).
    std::lock_guard lock(m->mutex);
    // The joinable check matters: assigning to a std::thread that still runs ends the program. The
    // lock keeps the stop flags steady while deciding.
    if (m->draining && !m->stop_requested && !m->stopper.joinable())
        m->stopper = std::thread([m] { finish_deferred_stop(m->output); });
}

// ---- type callbacks ------------------------------------------------------------------

void *mux_create(Kind kind, rir_output_t *output)
{
    auto *m = new MuxOutput;
    m->kind = kind;
    m->output = output;
    if (kind == Kind::Replay) {
        // The call only sets a flag and wakes the writer, which does the saving on its own thread.
        // The caller returns before the file exists.
        proc_handler_add(
            rir_output_get_proc_handler(output), "void save()",
            [](void *data, calldata_t *) {
                auto *mux = static_cast<MuxOutput *>(data);
                mux->save_asked.store(true);
                mux->cv.notify_all();
            },
            m);
        proc_handler_add(
            rir_output_get_proc_handler(output), "void get_last_replay(out string path)",
            [](void *data, calldata_t *params) {
                auto *mux = static_cast<MuxOutput *>(data);
                std::lock_guard lock(mux->mutex);
                calldata_set_string(params, "path", mux->last_replay.c_str());
            },
            m);
        register_save_hotkey(m);
    }
    if (kind == Kind::File) {
        // Only asks for a split, which happens at the next video key frame. With the setting off
        // nothing is asked for and the caller gets false back.
        proc_handler_add(
            rir_output_get_proc_handler(output), "void split_file(out bool split_file_enabled)",
            [](void *data, calldata_t *params) {
                auto *mux = static_cast<MuxOutput *>(data);
                const bool enabled = rir_data_get_bool(mux->output->settings, "split_file");
                if (enabled) {
                    std::lock_guard lock(mux->mutex);
                    mux->split_asked = true;
                }
                calldata_set_bool(params, "split_file_enabled", enabled);
            },
            m);
        proc_handler_add(
            rir_output_get_proc_handler(output), "void add_chapter(in string chapter_name)",
            [](void *data, calldata_t *params) {
                auto *mux = static_cast<MuxOutput *>(data);
                if (!rir_output_active(mux->output))
                    return;
                const char *name = calldata_string(params, "chapter_name");
                MuxOutput::ChapterMark mark;
                mark.name = name ? name : "";
                // Taken before waiting for the mutex, so a busy lock does not shift the mark to a
                // later frame.
                mark.asked_ns = os_gettime_ns();
                std::lock_guard lock(mux->mutex);
                mux->chapters.push_back(std::move(mark));
                mux->chapters_pending.store(true);
            },
            m);
    }
    return m;
}

void *file_create(rir_data_t *, rir_output_t *output)
{
    return mux_create(Kind::File, output);
}

void *stream_create(rir_data_t *, rir_output_t *output)
{
    return mux_create(Kind::Stream, output);
}

void *mpegts_create(rir_data_t *, rir_output_t *output)
{
    return mux_create(Kind::Mpegts, output);
}

void *replay_create(rir_data_t *, rir_output_t *output)
{
    return mux_create(Kind::Replay, output);
}

// The hotkey goes first so that it cannot reach the object during teardown. The stopper is joined
// after the writer because the writer may start it as its last act.
void mux_destroy(void *data)
{
    auto *m = static_cast<MuxOutput *>(data);
    unregister_save_hotkey(m);
    join_writer_thread(m);
    join_stopper_thread(m->stopper);
    QString ignored;
    m->mux.close(&ignored);
    delete m;
}

// For files and replays true means that capture has been started. For streams it only means that
// connecting has begun, and a failure there arrives later as a stop code.
bool mux_start(void *data)
{
    auto *m = static_cast<MuxOutput *>(data);
    rir_output_t *output = m->output;
    // Both threads of an earlier run must be gone before the reset: the fields below the locked
    // block are used by the writer without a lock.
    join_writer_thread(m);
    join_stopper_thread(m->stopper);
    {
        std::lock_guard lock(m->mutex);
        m->stop_requested = false;
        m->draining = false;
        m->resumed_ns = 0;
        m->chapters.clear();
        m->chapters_pending.store(false);
        m->queue.clear();
        m->replay.clear();
        m->held_audio.clear();
        m->split_asked = false;
        reset_pause(m);
    }
    m->counters.reset();
    m->waiting_keyframe = false;
    // Encoders that another output runs already are far into their time and between key frames.
    rir_encoder_t *video = rir_output_get_video_encoder(output);
    // Replays do not join, as their packets are stored and not written straight away. An encoder
    // that this output alone uses needs no joining either.
    m->joining = m->kind != Kind::Replay && video && vex::encoder::shared_with_others(video, output);
    // Means that no sound has arrived yet; the first audio packet lowers it.
    m->joining_audio_from_usec = INT64_MAX;
    m->joining_keys_passed = 0;
    // Asking now keeps the wait short; otherwise the output would begin only at the encoder's next
    // regular key frame.
    if (m->joining)
        for (rir_encoder_t *encoder : output->video_encoders)
            if (encoder)
                rir_encoder_set_request_keyframe(encoder, true);
    m->dropping_video = false;
    const bool stream = m->kind == Kind::Stream || m->kind == Kind::Mpegts;
    // Seconds become nanoseconds, so 20 gives 20000000000. Recordings and replays are not delayed.
    m->delay_ns = stream ? uint64_t(output->delay_sec) * 1000000000 : 0;
    m->preserve_delay = m->delay_ns && (output->delay_flags & RIR_OUTPUT_DELAY_PRESERVE);
    m->file_start_usec = 0;
    m->file_started = false;
    m->file_index = 0;
    m->split_sec = 0;
    m->split_bytes = 0;

    if (m->kind == Kind::File) {
        m->target = setting(output, "path");
        m->shown_target = m->target;
        if (m->target.empty()) {
            rir_output_set_last_error(output, "No file path is set.");
            return false;
        }
        // A limit of 0 is off in write_or_fail, so split_file alone allows only splits on request.
        // 500 MB becomes 524288000 bytes.
        if (rir_data_get_bool(output->settings, "split_file") || int_setting(output, "max_time_sec") > 0 ||
            int_setting(output, "max_size_mb") > 0) {
            m->split_sec = int_setting(output, "max_time_sec");
            m->split_bytes = int_setting(output, "max_size_mb") * 1024 * 1024;
        }
        QString error;
        // Opened on the calling thread so that a bad path fails the start itself. The writer is
        // created only afterwards and then has the muxer to itself.
        if (!open_target(m, m->target, &error)) {
            rir_output_set_last_error(output, error.toUtf8().constData());
            blog(LOG_WARNING, "[recording] '%s' could not open %s: %s", output->name.c_str(), m->target.c_str(),
                 error.toUtf8().constData());
            return false;
        }
        blog(LOG_INFO, "[recording] '%s' writing to %s", output->name.c_str(), m->target.c_str());
        // The writer runs before capture begins, so the first packets find it ready.
        m->writer = std::thread(writer_main, m);
        begin_capture(output);
        return true;
    }
    // Nothing is opened here: a replay run only collects packets until a save is asked for.
    if (m->kind == Kind::Replay) {
        m->writer = std::thread(writer_main, m);
        begin_capture(output);
        return true;
    }
    if (!stream_target(m)) {
        rir_output_set_last_error(output, "No server is set.");
        return false;
    }
    // Connecting happens on the writer thread; "start" follows once connected.
    m->writer = std::thread(writer_main, m);
    return true;
}

// A ts of 0 is a forced stop. Otherwise what is queued still goes out: a delayed stream sends it
// at its planned times, the other cases at once.
void mux_stop(void *data, uint64_t ts)
{
    auto *m = static_cast<MuxOutput *>(data);
    const bool stream = m->kind == Kind::Stream || m->kind == Kind::Mpegts;
    // With a 20 s delay this returns at once while the writer sends for up to 20 s more, then has
    // the run finished from another thread. An output that is not active or has no writer takes
    // the direct way below.
    if (ts && m->delay_ns && rir_output_active(m->output) && m->writer.joinable()) {
        // The held-back packets go out at their time; the writer ends the run after the last one.
        {
            std::lock_guard lock(m->mutex);
            m->draining = true;
        }
        m->output->stop_deferred.store(true);
        m->cv.notify_all();
        return;
    }
    if (!ts && stream) {
        // Forced: what a stream still holds back is dropped.
        std::lock_guard lock(m->mutex);
        // The video packets are counted as dropped before the queue is cleared, as afterwards the
        // number is lost.
        m->counters.dropped.fetch_add(video_count(m->queue));
        m->queue.clear();
    }
    // What is left in the queue is written out before the thread ends.
    join_writer_thread(m);
    // Comes after the join, since the writer uses the muxer without a lock, and before close(),
    // which writes the trailer.
    if (m->mux.is_open())
        add_pending_chapters(m, nullptr); // marks of the last frames
    QString error;
    if (m->mux.is_open() && !m->mux.close(&error)) {
        rir_output_set_last_error(m->output, error.toUtf8().constData());
        // A trailer that could not be written turns an otherwise normal stop into an error.
        m->output->stop_code.store(RIR_OUTPUT_ERROR);
    }
}

// Called with each encoded packet. It only filters and queues, and the writing is left to the
// writer thread.
void mux_packet(void *data, encoder_packet *packet)
{
    auto *m = static_cast<MuxOutput *>(data);
    {
        std::lock_guard lock(m->mutex);
        // Recordings still accept packets while a stop is under way; the other kinds refuse them.
        if (m->stop_requested && m->kind != Kind::File)
            return;
        OwnedPacket owned(packet);
        if ((m->kind == Kind::Stream || m->kind == Kind::Mpegts) && !keep_under_congestion(m, owned))
            return;
        if (m->kind == Kind::File && rir_output_can_pause(m->output) && !keep_across_pause(m, owned)) {
            // False does not always mean nothing was queued: at the resuming key frame,
            // keep_across_pause queues that frame and the waiting audio itself. The writer must
            // then still be woken.
            if (m->queue.empty())
                return;
        } else {
            // Runs after the pause shift, so marks are placed on the recording's own timeline, and
            // before the writer can see the packet.
            place_chapters(m, owned.packet);
            m->queue.push_back(std::move(owned));
        }
    }
    // Notified after the mutex is released, so the woken writer does not run straight into it.
    m->cv.notify_one();
}

void file_defaults(rir_data_t *settings)
{
    rir_data_set_default_string(settings, "path", "");
    rir_data_set_default_string(settings, "muxer_settings", "");
    // Zero switches a limit off, so by default a recording stays in one file.
    rir_data_set_default_int(settings, "max_time_sec", 0);
    rir_data_set_default_int(settings, "max_size_mb", 0);
    rir_data_set_default_bool(settings, "split_file", false);
}

rir_properties_t *file_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_properties_add_text(props, "path", "File Path", RIR_TEXT_DEFAULT);
    rir_properties_add_text(props, "muxer_settings", "Muxer Settings", RIR_TEXT_DEFAULT);
    return props;
}

const char *file_name(void *)
{
    return "File output";
}

const char *stream_name(void *)
{
    return "RTMP output";
}

const char *mpegts_name(void *)
{
    return "MPEG-TS output";
}

const char *replay_name(void *)
{
    return "Replay Buffer";
}

// The part common to all kinds. The callers add id, name and create callback and narrow the codec
// lists where a container takes less.
rir_output_info base_info()
{
    rir_output_info info{};
    info.flags = RIR_OUTPUT_AV | RIR_OUTPUT_ENCODED;
    info.destroy = mux_destroy;
    info.start = mux_start;
    info.stop = mux_stop;
    info.encoded_packet = mux_packet;
    info.get_total_bytes = counted_total_bytes<MuxOutput>;
    info.get_dropped_frames = counted_dropped_frames<MuxOutput>;
    info.encoded_video_codecs = "h264;hevc;av1";
    info.encoded_audio_codecs = "aac;opus";
    return info;
}

} // namespace
} // namespace vex::output::mux

namespace vex::output {

using namespace mux;

void register_ffmpeg_outputs()
{
    rir_output_info info = base_info();
    info.flags |= RIR_OUTPUT_MULTI_TRACK;
    info.get_name = file_name;
    info.create = file_create;
    info.get_defaults = file_defaults;
    info.get_properties = file_properties;
    info.flags |= RIR_OUTPUT_CAN_PAUSE;
    // Both ids share one implementation; the container follows from the format_name setting or the
    // file extension.
    for (const char *id : {"ffmpeg_muxer", "mp4_output"}) {
        info.id = id;
        rir_register_output(&info);
    }
    // Built on the recording entry above, keeping its callbacks and pause support but with a
    // single audio track and AAC only.
    info.id = "flv_output";
    info.flags &= ~uint32_t(RIR_OUTPUT_MULTI_TRACK);
    info.encoded_audio_codecs = "aac";
    rir_register_output(&info);

    // Starts afresh from base_info() so that pausing, the file settings and the narrowed audio
    // codecs do not carry over to streams.
    info = base_info();
    info.id = "rtmp_output";
    info.flags |= RIR_OUTPUT_SERVICE;
    info.get_name = stream_name;
    info.create = stream_create;
    info.get_defaults = stream_defaults;
    info.get_properties = stream_properties;
    info.get_connect_time_ms = counted_connect_time_ms<MuxOutput>;
    info.get_congestion = mux_congestion;
    info.encoded_video_codecs = "h264";
    info.encoded_audio_codecs = "aac";
    info.protocols = "RTMP;RTMPS";
    rir_register_output(&info);

    // Keeps the full codec lists of base_info(), unlike the RTMP entry, and allows several audio
    // tracks.
    info = base_info();
    info.id = "ffmpeg_mpegts_muxer";
    info.flags |= RIR_OUTPUT_SERVICE | RIR_OUTPUT_MULTI_TRACK;
    info.get_name = mpegts_name;
    info.create = mpegts_create;
    info.get_connect_time_ms = counted_connect_time_ms<MuxOutput>;
    info.get_congestion = mux_congestion;
    info.protocols = "SRT;RIST";
    rir_register_output(&info);

    info = base_info();
    info.id = "replay_buffer";
    info.flags |= RIR_OUTPUT_MULTI_TRACK;
    info.get_name = replay_name;
    info.create = replay_create;
    info.get_defaults = replay_defaults;
    rir_register_output(&info);
}

} // namespace vex::output
