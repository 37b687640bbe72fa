// Outputs through libavformat: recordings ("ffmpeg_muxer", "mp4_output", "flv_output"), streams
// ("rtmp_output" over rtmp/rtmps, "ffmpeg_mpegts_muxer" over SRT/RIST) and the replay buffer.
#include "encoder/encoder-internal.h"
#include "output/mux-writer.h"
#include "output/output-internal.h"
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

namespace vex::output {
namespace {

// Selects the branches of the shared code below. File opens its target in mux_start, Stream and
// Mpegts connect on the writer thread, and Replay opens a file only when a save is asked for.
enum class Kind { File, Stream, Mpegts, Replay };

// Video waiting longer than this to be sent is dropped.
constexpr uint64_t kDropThresholdNs = 700000000;

// Owns one hold on an encoder packet and gives it back in the destructor. A zeroed packet is the
// empty state, which a default-constructed or moved-from object is left in.
struct OwnedPacket
{
    encoder_packet packet{};
    uint64_t release_ns = 0; // a delayed stream sends the packet from this time on
    OwnedPacket() = default;
    explicit OwnedPacket(encoder_packet *src) { rir_encoder_packet_ref(&packet, src); }
    OwnedPacket(const OwnedPacket &other)
    {
        // release_ns is not carried over and stays 0; the copies are made by save_replay, which
        // writes them without looking at it.
        rir_encoder_packet_ref(&packet, const_cast<encoder_packet *>(&other.packet));
    }
    OwnedPacket &operator=(const OwnedPacket &) = delete;
    OwnedPacket(OwnedPacket &&other) noexcept : packet(other.packet), release_ns(other.release_ns)
    {
        // The source is emptied so that its destructor doesn't release the data this object now
        // holds.
        std::memset(&other.packet, 0, sizeof(packet));
    }
    OwnedPacket &operator=(OwnedPacket &&other) noexcept
    {
        // Without this check a self-move would release the packet and then keep using it.
        if (this != &other) {
            rir_encoder_packet_release(&packet);
            packet = other.packet;
            release_ns = other.release_ns;
            std::memset(&other.packet, 0, sizeof(packet));
        }
        return *this;
    }
    ~OwnedPacket() { rir_encoder_packet_release(&packet); }
};

// State of one output, shared by the threads that deliver packets, the writer thread and the
// callers of start, stop and the procs. `mutex` guards the queue, the stop flags, the chapter
// names, the replay packets and the pause state while a run is on. `mux`, `held_audio`,
// `waiting_keyframe` and the split progress belong to the writer thread while it runs; start, stop
// and destroy touch them only once that thread is joined or before it begins.
struct MuxOutput
{
    Kind kind = Kind::File;
    rir_output_t *output = nullptr;

    std::mutex mutex;
    std::condition_variable cv;
    std::deque<OwnedPacket> queue;
    bool stop_requested = false; // end now: what is queued is written (a forced stream stop drops it first)
    bool draining = false;       // a delayed stream's normal stop: send the rest at its time, then end
    std::thread writer;
    std::thread stopper; // raises a stop found on the writer thread outside of it

    MuxWriter mux;
    std::string target;       // path or URL (with the key; never logged)
    std::string shown_target; // what the log may show
    // These counters are atomic so that the statistics callbacks can read them without taking the
    // mutex.
    std::atomic<uint64_t> total_bytes{0};
    std::atomic<int> dropped{0};
    std::atomic<int> connect_ms{-1};
    bool waiting_keyframe = false;
    uint64_t delay_ns = 0;       // stream delay of this run
    bool preserve_delay = false; // held-back packets are kept across a reconnect
    bool dropping_video = false; // congested: video is left out up to the next key frame
    uint64_t resumed_ns = 0;     // a reconnect sent on with the held-back packets: lateness counts from here

    // Split recordings.
    int64_t split_sec = 0;
    // For both limits 0 means no limit.
    int64_t split_bytes = 0;
    // Presentation time of the key frame that began the current file; the time limit counts from
    // it.
    int64_t file_start_usec = 0;
    bool file_started = false;
    bool split_asked = false;
    // Number of splits done so far in this run.
    int file_index = 0;

    // Chapter marks asked for since the last written packet; they take its time.
    std::vector<std::string> chapters;
    // Lets the writer test for marks on each packet without locking; it changes only together with
    // `chapters`, under the mutex.
    std::atomic<bool> chapters_pending{false};

    // Audio held until video reaches its time, so that files and splits see packets in time order.
    std::deque<OwnedPacket> held_audio;

    // Pause: packets are left out while paused and later ones shift back over the paused time.
    bool resume_pending = false;   // paused since the last kept video packet
    int64_t pause_shift_usec = 0;  // total paused time taken out
    int64_t pause_shift_video = 0; // the same in video time-base ticks
    int64_t last_video_dts = 0;    // the last kept video packet, before shifting
    // Used on resume to place the key frame one normal step after the last frame kept before the
    // pause.
    int64_t video_step = 0;        // ticks between the last two kept video packets
    bool have_video = false;
    int64_t resume_usec = 0; // audio before the resumed key frame stays out
    // Indexed by track, in shifted time, so that each track can be held to rising times on its
    // own.
    int64_t last_audio_usec[MAX_OUTPUT_AUDIO_ENCODERS] = {};
    bool have_audio[MAX_OUTPUT_AUDIO_ENCODERS] = {};
    std::deque<OwnedPacket> resume_audio; // audio held until the video resumes at a key frame

    // Replay buffer.
    std::deque<OwnedPacket> replay;
    std::string last_replay;
    std::atomic<bool> save_asked{false};
};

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

std::string setting(rir_output_t *output, const char *name)
{
    rir_data_t *settings = rir_output_get_settings(output);
    const char *value = rir_data_get_string(settings, name);
    // The string is copied before the settings are released, as the pointer may not outlive them.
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
    for (size_t i = 0; i < MAX_OUTPUT_AUDIO_ENCODERS; ++i)
        streams.audio[i] = rir_output_get_audio_encoder(output, i);
    return streams;
}

// The next file of a split recording: "<name> (2).<ext>" and so on beside the first.
std::string split_name(const std::string &first, int index)
{
    // Only the last suffix is split off: "show.a.mkv" with index 2 becomes "show.a (2).mkv".
    const QFileInfo info(QString::fromStdString(first));
    const QString name = QStringLiteral("%1 (%2).%3").arg(info.completeBaseName()).arg(index).arg(info.suffix());
    return info.dir().filePath(name).toStdString();
}

// Ends the run with `code` from a separate thread, because a stop joins the writer and the writer
// can't join itself. The first reason wins: later calls return while a stopper exists or a stop is
// already under way. It locks the mutex itself, so callers must not hold it.
void raise_stop_later(MuxOutput *m, int code)
{
    std::lock_guard lock(m->mutex);
    if (m->stop_requested || m->stopper.joinable())
        return;
    m->stopper = std::thread([m, code] { signal_stop(m->output, code); });
}

// Opens the muxer on a path or URL; used for the first open, for each reconnect attempt and for
// the next file of a split. Settings and encoders are read anew each time. A "format_name" setting
// overrides the format that the kind implies.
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

void write_or_fail(MuxOutput *m, OwnedPacket &owned);

// Dropped counts are in video frames, so audio in a discarded queue is left out of them.
int video_count(const std::deque<OwnedPacket> &queue)
{
    return int(std::count_if(queue.begin(), queue.end(),
                             [](const OwnedPacket &p) { return p.packet.type == RIR_ENCODER_VIDEO; }));
}

// Runs on the writer thread after the broken connection was aborted, and blocks it until a new one
// stands. Returns false both when a stop was asked for and when the attempts are used up; the
// caller tells these apart by reading `stop_requested`. With reconnect_retry_max at 0 it fails at
// once.
bool reconnect(MuxOutput *m)
{
    rir_output_t *output = m->output;
    const int retry_sec = output->reconnect_retry_sec;
    const int max_retries = output->reconnect_retry_max;
    for (int attempt = 0; attempt < max_retries; ++attempt) {
        signal_reconnect(output, retry_sec);
        {
            std::unique_lock lock(m->mutex);
            // The predicate looks at the stop flag alone, so the notify of an arriving packet
            // doesn't cut the wait short.
            m->cv.wait_for(lock, std::chrono::seconds(retry_sec), [m] { return m->stop_requested; });
            if (m->stop_requested)
                return false;
            // Packets that piled up during the wait are stale, unless a delay keeps them.
            if (!m->preserve_delay) {
                m->dropped.fetch_add(video_count(m->queue));
                m->queue.clear();
            }
        }
        QString error;
        if (open_target(m, m->target, &error)) {
            // The new connection begins at a key frame: a kept one of the queue or a fresh one.
            m->waiting_keyframe = true;
            bool queued_key = false;
            {
                std::lock_guard lock(m->mutex);
                // Kept packets are overdue by the length of the outage. A packet due at 10 s that
                // is still queued when the connection returns at 25 s counts as 0 s late from
                // here, not 15 s, so send_lateness doesn't start a drop of video.
                m->resumed_ns = os_gettime_ns();
                queued_key = std::any_of(m->queue.begin(), m->queue.end(), [](const OwnedPacket &p) {
                    return p.packet.type == RIR_ENCODER_VIDEO && p.packet.keyframe;
                });
            }
            rir_encoder_t *video = rir_output_get_video_encoder(output);
            // Without a queued key frame everything would be thrown away until the encoder's next
            // regular one, so one is requested.
            if (video && !queued_key)
                rir_encoder_set_request_keyframe(video, true);
            blog(LOG_INFO, "[%s] '%s' reconnected to %s", kind_name(m->kind), output->name.c_str(),
                 m->shown_target.c_str());
            signal_reconnect_success(output);
            return true;
        }
        blog(LOG_WARNING, "[%s] '%s' reconnect attempt %d failed: %s", kind_name(m->kind), output->name.c_str(),
             attempt + 1, error.toUtf8().constData());
    }
    return false;
}

// Chapter marks at the time of the packet about to be written (the recording's current time).
void add_pending_chapters(MuxOutput *m, const encoder_packet &packet)
{
    // The names are taken out under the lock and added to the file after it is released. Clearing
    // the flag in the same locked block means a mark that arrives later sets it again and isn't
    // lost.
    std::vector<std::string> names;
    {
        std::lock_guard lock(m->mutex);
        names.swap(m->chapters);
        m->chapters_pending.store(false);
    }
    // A pts of 1800 in a 1/60 time base gives 30000000 µs, which is 30 s; a zero denominator gives
    // 0 instead of a division by zero.
    const int64_t usec = packet.timebase_den ? packet.pts * 1000000 * packet.timebase_num / packet.timebase_den : 0;
    for (const std::string &name : names)
        if (!m->mux.add_chapter(name, usec))
            blog(LOG_WARNING, "[recording] '%s': the chapter mark could not be added", m->output->name.c_str());
}

// Takes one packet through the key frame gate, a possible file split and pending chapter marks,
// then writes it. Runs on the writer thread without the mutex. When a write fails, a stream
// reconnects right here, which can take the whole retry time, while a file raises a stop. The
// packet that failed is not sent again.
void write_or_fail(MuxOutput *m, OwnedPacket &owned)
{
    encoder_packet &packet = owned.packet;
    if (m->waiting_keyframe) {
        // Until the key frame comes, audio is discarded too, but only video is counted as dropped.
        if (packet.type != RIR_ENCODER_VIDEO || !packet.keyframe) {
            if (packet.type == RIR_ENCODER_VIDEO)
                m->dropped.fetch_add(1);
            return;
        }
        m->waiting_keyframe = false;
    }
    // Splits are considered only at video key frames, because a new file must begin with a frame
    // that decodes on its own.
    if (m->kind == Kind::File && packet.type == RIR_ENCODER_VIDEO && packet.keyframe) {
        // Split times count in presentation time: key frames sit on whole frame steps there.
        const int64_t pts_usec =
            packet.timebase_den ? packet.pts * 1000000 * packet.timebase_num / packet.timebase_den : 0;
        // The first key frame sets the start, so a recording whose times don't begin at 0 still
        // gets a first file of full length.
        if (!m->file_started) {
            m->file_started = true;
            m->file_start_usec = pts_usec;
        }
        // The limit is a minimum. With 60 s set and key frames every 7 s from 0, the cut comes at
        // 63 s.
        const bool by_time = m->split_sec > 0 && pts_usec - m->file_start_usec >= m->split_sec * 1000000;
        // Checked at key frames only, so a file may grow past the limit by up to one key frame
        // interval.
        const bool by_size = m->split_bytes > 0 && int64_t(m->mux.bytes()) >= m->split_bytes;
        bool asked = false;
        {
            std::lock_guard lock(m->mutex);
            // A request is used up by this key frame even when a limit is reached at the same
            // time, so both together make one split.
            asked = std::exchange(m->split_asked, false);
        }
        if (by_time || by_size || asked) {
            QString error;
            // The current file must be closed before the writer can open the next. If either step
            // fails, this key frame is not written and the run ends with the error.
            if (!m->mux.close(&error)) {
                rir_output_set_last_error(m->output, error.toUtf8().constData());
                raise_stop_later(m, RIR_OUTPUT_ERROR);
                return;
            }
            // The first split raises the index from 0 to 1 and so names "(2)". The name is always
            // built from the first target, so suffixes don't pile up.
            const std::string next = split_name(m->target, ++m->file_index + 1);
            if (!open_target(m, next, &error)) {
                rir_output_set_last_error(m->output, error.toUtf8().constData());
                raise_stop_later(m, RIR_OUTPUT_BAD_PATH);
                return;
            }
            // The next time limit counts from this key frame, which is also the first packet of
            // the new file.
            m->file_start_usec = pts_usec;
            m->mux.rebase(pts_usec);
            uint8_t stack[512];
            calldata_t params;
            calldata_init_fixed(&params, stack, sizeof(stack));
            calldata_set_ptr(&params, "output", m->output);
            calldata_set_string(&params, "next_file", next.c_str());
            // Raised on the writer thread with the mutex free, so a handler may call the procs
            // that lock it.
            signal_handler_signal(rir_output_get_signal_handler(m->output), "file_changed", &params);
        }
    }
    // With a video encoder, marks wait for a video packet; an audio-only output gives them the
    // time of the next packet of its own.
    if (m->chapters_pending.load() &&
        (packet.type == RIR_ENCODER_VIDEO || !rir_output_get_video_encoder(m->output)))
        add_pending_chapters(m, packet);
    QString error;
    // Only the growth is added, so total_bytes runs on across split files and reconnects, whatever
    // the muxer's own count starts from.
    const uint64_t before = m->mux.bytes();
    const MuxWriteResult result = m->mux.write(&packet, &error);
    if (result == MuxWriteResult::Ok) {
        m->total_bytes.fetch_add(m->mux.bytes() - before);
        stats_record(m->output, Stage::Send, m->mux.last_write_ns());
        return;
    }
    blog(LOG_WARNING, "[%s] '%s' write failed: %s", kind_name(m->kind), m->output->name.c_str(),
         error.toUtf8().constData());
    rir_output_set_last_error(m->output, error.toUtf8().constData());
    if (m->kind == Kind::Stream || m->kind == Kind::Mpegts) {
        // The failed connection is given up before reconnect opens a new one on the same writer.
        m->mux.abort();
        if (reconnect(m))
            return;
        bool stopping = false;
        {
            std::lock_guard lock(m->mutex);
            stopping = m->stop_requested;
        }
        // A failed reconnect caused by a stop must not be reported as a disconnect; only used-up
        // attempts are.
        if (!stopping)
            raise_stop_later(m, RIR_OUTPUT_DISCONNECTED);
        return;
    }
    raise_stop_later(m, result == MuxWriteResult::NoSpace ? RIR_OUTPUT_NO_SPACE : RIR_OUTPUT_ERROR);
}

// Keeps the last "max_time_sec" (and at most "max_size_mb") of packets, starting at a key frame.
void keep_for_replay(MuxOutput *m, OwnedPacket &&owned)
{
    std::lock_guard lock(m->mutex);
    m->replay.push_back(std::move(owned));
    // The limits are read for each packet, so a changed setting takes effect on the next one. A
    // limit of 0 is off.
    const int64_t max_usec = int_setting(m->output, "max_time_sec") * 1000000;
    const int64_t max_bytes = int_setting(m->output, "max_size_mb") * 1024 * 1024;
    auto too_much = [&] {
        // The newest packet always stays, even if it is larger than the size limit by itself.
        if (m->replay.size() < 2)
            return false;
        const int64_t span = m->replay.back().packet.dts_usec - m->replay.front().packet.dts_usec;
        int64_t bytes = 0;
        if (max_bytes > 0)
            for (const OwnedPacket &p : m->replay)
                bytes += int64_t(p.packet.size);
        return (max_usec > 0 && span > max_usec) || (max_bytes > 0 && bytes > max_bytes);
    };
    // Trimming goes by whole key frame groups. With 15 s allowed and key frames every 2 s, a
    // packet at 15.02 s removes everything before the key frame at 2 s and leaves 13.02 s. If no
    // later key frame is held, the buffer empties.
    while (too_much()) {
        m->replay.pop_front();
        // Drop to the next video key frame so that a saved file starts cleanly.
        while (!m->replay.empty() &&
               !(m->replay.front().packet.type == RIR_ENCODER_VIDEO && m->replay.front().packet.keyframe))
            m->replay.pop_front();
    }
}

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
    // Taken once for all fields, so a save at the turn of a minute can't mix two times.
    const QDateTime now = QDateTime::currentDateTime();
    // The match is case-sensitive, which keeps the month in "%MM" apart from the minute in "%mm".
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
    // Two saves within one second give the same name; the second gets " (2)", the next " (3)", and
    // no earlier replay is overwritten.
    for (int i = 2; QFileInfo::exists(path); ++i)
        path = QDir(QString::fromStdString(directory))
                   .filePath(QStringLiteral("%1 (%2).%3").arg(name).arg(i).arg(QString::fromStdString(extension)));
    return path.toStdString();
}

// Writes the buffered packets into a new file of its own and leaves the buffer as it is, so later
// saves can overlap this one. Runs on the writer thread; packets that arrive meanwhile wait in the
// queue.
void save_replay(MuxOutput *m)
{
    std::deque<OwnedPacket> copy;
    {
        // Only the copying is done under the lock, so threads delivering packets don't wait for
        // the disk.
        std::lock_guard lock(m->mutex);
        for (const OwnedPacket &p : m->replay)
            copy.push_back(OwnedPacket(p));
    }
    // Until its first trim the buffer may begin with audio or a dependent frame. Those are skipped
    // here, and a buffer without a video key frame saves nothing.
    while (!copy.empty() && !(copy.front().packet.type == RIR_ENCODER_VIDEO && copy.front().packet.keyframe))
        copy.pop_front();
    if (copy.empty()) {
        blog(LOG_WARNING, "[replay buffer] '%s': nothing to save yet", m->output->name.c_str());
        return;
    }
    const std::string path = replay_path(m);
    MuxWriter writer;
    QString error;
    bool ok = writer.open(path, "", setting(m->output, "muxer_settings"), streams_of(m->output), false, &error);
    if (ok) {
        writer.rebase(copy.front().packet.dts_usec);
        for (OwnedPacket &p : copy)
            if (writer.write(&p.packet, &error) != MuxWriteResult::Ok) {
                ok = false;
                break;
            }
        // close stands first in the expression so that it runs after a failed write too.
        ok = writer.close(&error) && ok;
    }
    if (!ok) {
        blog(LOG_WARNING, "[replay buffer] '%s': saving failed: %s", m->output->name.c_str(),
             error.toUtf8().constData());
        return;
    }
    {
        std::lock_guard lock(m->mutex);
        // Set only after the file closed without an error and before "saved" is raised, so a
        // handler that calls get_last_replay gets the new path. The lock is released by then,
        // since that proc takes it.
        m->last_replay = path;
    }
    blog(LOG_INFO, "[replay buffer] '%s': saved %s", m->output->name.c_str(), path.c_str());
    uint8_t stack[128];
    calldata_t params;
    calldata_init_fixed(&params, stack, sizeof(stack));
    calldata_set_ptr(&params, "output", m->output);
    signal_handler_signal(rir_output_get_signal_handler(m->output), "saved", &params);
}

// Puts a recording's packets into decode time order, assuming each type arrives in order. Audio
// waits until a video packet arrives that is at or past its time. With audio at 10, 31 and 52 ms,
// a video packet at 33 ms writes 10, 31 and then itself, while 52 stays held.
void interleave_and_write(MuxOutput *m, OwnedPacket &&owned)
{
    if (owned.packet.type == RIR_ENCODER_AUDIO) {
        m->held_audio.push_back(std::move(owned));
        return;
    }
    while (!m->held_audio.empty() && m->held_audio.front().packet.dts_usec <= owned.packet.dts_usec) {
        // Tested for each packet, because write_or_fail may close the file for a split and fail to
        // open the next; the rest is then discarded.
        if (m->mux.is_open())
            write_or_fail(m, m->held_audio.front());
        m->held_audio.pop_front();
    }
    if (m->mux.is_open())
        write_or_fail(m, owned);
}

// Body of the writer thread, which does the network and file writes of the run. A stream first
// connects here and starts capture only after that. The loop then serves replay saves before
// packets, and it ends once the queue is empty and a stop or drain was asked for, so queued
// packets are handled first.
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
        m->connect_ms.store(int((os_gettime_ns() - start) / 1000000));
        blog(LOG_INFO, "[%s] '%s' connected to %s", kind_name(m->kind), m->output->name.c_str(),
             m->shown_target.c_str());
        {
            std::lock_guard lock(m->mutex);
            // A stop can come while the connection is being made. Capture must not begin then;
            // mux_stop closes the muxer after joining this thread.
            if (m->stop_requested)
                return;
        }
        begin_capture(m->output);
    }
    for (;;) {
        OwnedPacket owned;
        {
            std::unique_lock lock(m->mutex);
            m->cv.wait(lock, [m] {
                return m->stop_requested || m->draining || !m->queue.empty() || m->save_asked.load();
            });
            if (m->save_asked.exchange(false)) {
                // save_replay locks the same mutex, so it must be free before the call.
                lock.unlock();
                save_replay(m);
                continue;
            }
            // The wait also ends for a stop or a drain, and an empty queue here means one of them,
            // so the thread is done.
            if (m->queue.empty())
                break;
            // A delayed packet waits for its time, also while draining; a stop sends what is left at once.
            const uint64_t release = m->queue.front().release_ns;
            const uint64_t now = os_gettime_ns();
            if (!m->stop_requested && release > now) {
                // Any wake-up, early or not, goes back to the top, where a stop, a save or the
                // release time is judged afresh.
                m->cv.wait_for(lock, std::chrono::nanoseconds(release - now));
                continue;
            }
            // Moved out under the lock and written without it, so a slow disk or peer doesn't
            // block the threads that deliver packets.
            owned = std::move(m->queue.front());
            m->queue.pop_front();
        }
        if (m->kind == Kind::Replay) {
            keep_for_replay(m, std::move(owned));
        } else if (m->kind == Kind::File && rir_output_get_video_encoder(m->output)) {
            // Only files with video need interleaving. An audio-only file has no video packet to
            // release held audio, so it writes directly, as streams do.
            interleave_and_write(m, std::move(owned));
        } else if (m->mux.is_open()) {
            write_or_fail(m, owned);
        }
    }
    // Audio later than the last video packet is still held at the end and is written now, or the
    // recording would lose its tail.
    while (!m->held_audio.empty()) {
        if (m->mux.is_open())
            write_or_fail(m, m->held_audio.front());
        m->held_audio.pop_front();
    }
    // A drained delayed stream ends its run from another thread (the stop joins this one).
    std::lock_guard lock(m->mutex);
    // A stop already raised by an error keeps its place, as only one stopper can exist per run.
    if (m->draining && !m->stop_requested && !m->stopper.joinable())
        m->stopper = std::thread([m] { finish_deferred_stop(m->output); });
}

// ---- type callbacks ------------------------------------------------------------------

void *mux_create(Kind kind, rir_output_t *output)
{
    // The same object backs all four kinds. The procs below get it as their data and may be called
    // from other threads, so they only set flags or use fields that are atomic or under the mutex.
    auto *m = new MuxOutput;
    m->kind = kind;
    m->output = output;
    if (kind == Kind::Replay) {
        proc_handler_add(
            rir_output_get_proc_handler(output), "void save()",
            [](void *data, calldata_t *) {
                auto *mux = static_cast<MuxOutput *>(data);
                // Only marks the request; the writer thread does the saving, so the caller doesn't
                // wait for the file.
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
    }
    if (kind == Kind::File) {
        proc_handler_add(
            rir_output_get_proc_handler(output), "void split_file(out bool split_file_enabled)",
            [](void *data, calldata_t *params) {
                auto *mux = static_cast<MuxOutput *>(data);
                const bool enabled = rir_data_get_bool(mux->output->settings, "split_file");
                if (enabled) {
                    std::lock_guard lock(mux->mutex);
                    // The cut itself follows at the next video key frame in write_or_fail. Without
                    // the "split_file" setting nothing is requested, and the caller learns that
                    // from the returned flag.
                    mux->split_asked = true;
                }
                calldata_set_bool(params, "split_file_enabled", enabled);
            },
            m);
        proc_handler_add(
            rir_output_get_proc_handler(output), "void add_chapter(in string chapter_name)",
            [](void *data, calldata_t *params) {
                auto *mux = static_cast<MuxOutput *>(data);
                // A mark needs a running recording to take its time from, so it is ignored
                // otherwise.
                if (!rir_output_active(mux->output))
                    return;
                const char *name = calldata_string(params, "chapter_name");
                std::lock_guard lock(mux->mutex);
                mux->chapters.emplace_back(name ? name : "");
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

// Asks the writer to finish and waits for it. Despite the plural it leaves `stopper` alone,
// because mux_stop can itself be running on that thread. `stop_requested` stays set until the next
// mux_start.
void join_threads(MuxOutput *m)
{
    {
        std::lock_guard lock(m->mutex);
        // Set under the lock so that the writer can't miss it between testing its condition and
        // going to sleep.
        m->stop_requested = true;
    }
    m->cv.notify_all();
    if (m->writer.joinable())
        m->writer.join();
}

void mux_destroy(void *data)
{
    auto *m = static_cast<MuxOutput *>(data);
    // The writer goes first, since it may still create the stopper; once both are joined nobody
    // else uses the muxer, and it can be closed.
    join_threads(m);
    if (m->stopper.joinable())
        m->stopper.join();
    QString ignored;
    m->mux.close(&ignored);
    delete m;
}

// The address of a stream: the service's server and key, or the output's own "url"/"server".
bool stream_target(MuxOutput *m)
{
    rir_service_t *service = rir_output_get_service(m->output);
    std::string server, key;
    if (service) {
        const char *url = rir_service_get_connect_info(service, RIR_SERVICE_CONNECT_INFO_SERVER_URL);
        const char *stream_key = rir_service_get_connect_info(service, RIR_SERVICE_CONNECT_INFO_STREAM_KEY);
        server = url ? url : "";
        key = stream_key ? stream_key : "";
    } else {
        server = setting(m->output, "url");
        if (server.empty())
            server = setting(m->output, "server");
        key = setting(m->output, "key");
    }
    if (server.empty())
        return false;
    // Taken before the key is appended, so the logged address never contains it.
    m->shown_target = server;
    m->target = server;
    // Only an rtmp stream carries the key in its path: "app" and "abc" join to "app/abc", with no
    // second slash if the server already ends in one. For Mpegts the key is not used.
    if (!key.empty() && m->kind == Kind::Stream) {
        if (m->target.back() != '/')
            m->target += '/';
        m->target += key;
    }
    return true;
}

// Resets the state and starts a run. False means nothing was started, with the reason in the
// output's last error. A stream returns true before it is connected, and a later failure arrives
// as a stop.
bool mux_start(void *data)
{
    auto *m = static_cast<MuxOutput *>(data);
    rir_output_t *output = m->output;
    // A run that ended by itself leaves finished threads behind. They must be joined before the
    // state is reset, and assigning to a std::thread that is still joinable would terminate the
    // process.
    join_threads(m);
    if (m->stopper.joinable())
        m->stopper.join();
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
        m->resume_pending = false;
        m->pause_shift_usec = 0;
        m->pause_shift_video = 0;
        m->last_video_dts = 0;
        m->video_step = 0;
        m->have_video = false;
        m->resume_usec = 0;
        std::fill(std::begin(m->have_audio), std::end(m->have_audio), false);
        m->resume_audio.clear();
    }
    m->total_bytes.store(0);
    m->dropped.store(0);
    m->connect_ms.store(-1);
    m->waiting_keyframe = false;
    m->dropping_video = false;
    const bool stream = m->kind == Kind::Stream || m->kind == Kind::Mpegts;
    // Only streams are delayed: 20 s becomes 20000000000 ns, added to each packet's arrival time
    // in keep_under_congestion.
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
        // A limit above 0 turns splitting on even without "split_file". With "split_file" on and
        // both limits 0, the file is cut only on request.
        if (rir_data_get_bool(output->settings, "split_file") || int_setting(output, "max_time_sec") > 0 ||
            int_setting(output, "max_size_mb") > 0) {
            m->split_sec = int_setting(output, "max_time_sec");
            m->split_bytes = int_setting(output, "max_size_mb") * 1024 * 1024;
        }
        QString error;
        // Opened on the calling thread, so a bad path fails the start itself and no thread has to
        // be undone.
        if (!open_target(m, m->target, &error)) {
            rir_output_set_last_error(output, error.toUtf8().constData());
            blog(LOG_WARNING, "[recording] '%s' could not open %s: %s", output->name.c_str(), m->target.c_str(),
                 error.toUtf8().constData());
            return false;
        }
        blog(LOG_INFO, "[recording] '%s' writing to %s", output->name.c_str(), m->target.c_str());
        m->writer = std::thread(writer_main, m);
        begin_capture(output);
        return true;
    }
    if (m->kind == Kind::Replay) {
        m->writer = std::thread(writer_main, m);
        begin_capture(output);
        return true;
    }
    if (!stream_target(m)) {
        rir_output_set_last_error(output, "No server is set.");
        return false;
    }
    const std::string bind_ip = setting(output, "bind_ip");
    if (m->kind == Kind::Stream && !bind_ip.empty() && bind_ip != "default")
        blog(LOG_WARNING, "[%s] '%s': binding to %s is not available here; the system picks the address",
             kind_name(m->kind), output->name.c_str(), bind_ip.c_str());
    // Connecting happens on the writer thread; "start" follows once connected.
    m->writer = std::thread(writer_main, m);
    return true;
}

// Ends a run in one of three ways. A nonzero `ts` on a delayed stream only starts the drain and
// returns. A `ts` of 0 throws away a stream's queue and then joins. In the other cases the writer
// finishes the queue before the join, which is also how a file handles a `ts` of 0.
void mux_stop(void *data, uint64_t ts)
{
    auto *m = static_cast<MuxOutput *>(data);
    const bool stream = m->kind == Kind::Stream || m->kind == Kind::Mpegts;
    if (ts && m->delay_ns && rir_output_active(m->output) && m->writer.joinable()) {
        // The held-back packets go out at their time; the writer ends the run after the last one.
        {
            std::lock_guard lock(m->mutex);
            m->draining = true;
        }
        // The run isn't over when this returns; finish_deferred_stop is called once the writer has
        // sent the last packet.
        m->output->stop_deferred.store(true);
        m->cv.notify_all();
        return;
    }
    if (!ts && stream) {
        // Forced: what a stream still holds back is dropped.
        std::lock_guard lock(m->mutex);
        // This must come before join_threads: once `stop_requested` is set, the writer sends
        // whatever is queued without waiting for its release time.
        m->dropped.fetch_add(video_count(m->queue));
        m->queue.clear();
    }
    // What is left in the queue is written out before the thread ends.
    join_threads(m);
    QString error;
    // Some write errors show only on closing, so a failure here still turns the stop into an
    // error.
    if (m->mux.is_open() && !m->mux.close(&error)) {
        rir_output_set_last_error(m->output, error.toUtf8().constData());
        m->output->stop_code.store(RIR_OUTPUT_ERROR);
    }
}

// Converts to the packet's time base, rounded to the nearest tick for the positive times used
// here. At 1/48000, 21333 µs gives 1024 ticks, where cutting off would give 1023.
int64_t usec_to_ticks(int64_t usec, const encoder_packet &packet)
{
    if (!packet.timebase_num)
        return 0;
    const int64_t scale = int64_t(packet.timebase_num) * 1000000;
    return (usec * packet.timebase_den + scale / 2) / scale;
}

// Moves a packet back by all paused time so far. Video uses the exact tick count and so collects
// no rounding error; audio has its own time base and converts from microseconds. The microsecond
// times move as well, because interleaving compares them.
void shift_back(MuxOutput *m, encoder_packet &packet)
{
    if (!m->pause_shift_usec && !m->pause_shift_video)
        return;
    const int64_t ticks =
        packet.type == RIR_ENCODER_VIDEO ? m->pause_shift_video : usec_to_ticks(m->pause_shift_usec, packet);
    packet.pts -= ticks;
    packet.dts -= ticks;
    packet.dts_usec -= m->pause_shift_usec;
    packet.sys_dts_usec -= m->pause_shift_usec;
}

// Audio of the paused time or already overtaken by kept audio stays out: its track keeps rising.
bool keep_audio(MuxOutput *m, encoder_packet &packet)
{
    // `resume_usec` is in the encoder's unshifted time, so this test must come before shift_back.
    if (m->resume_usec && packet.dts_usec < m->resume_usec)
        return false;
    shift_back(m, packet);
    const size_t track = packet.track_idx < MAX_OUTPUT_AUDIO_ENCODERS ? packet.track_idx : 0;
    // After the shift a packet may land on or before the last one kept. It is left out, since a
    // track's times must rise.
    if (m->have_audio[track] && packet.dts_usec <= m->last_audio_usec[track])
        return false;
    m->have_audio[track] = true;
    m->last_audio_usec[track] = packet.dts_usec;
    return true;
}

// Under m->mutex. False: the packet is left out of a paused recording.
bool keep_across_pause(MuxOutput *m, OwnedPacket &owned)
{
    // True tells mux_packet to queue the packet. False means it was dropped, is held in
    // `resume_audio`, or was already queued here along with others.
    encoder_packet &packet = owned.packet;
    if (m->output->paused.load()) {
        // A pause before the first video frame has no earlier frame to join on to, so no resume
        // step is needed.
        if (m->have_video)
            m->resume_pending = true;
        return false;
    }
    if (!m->resume_pending) {
        if (packet.type == RIR_ENCODER_VIDEO) {
            if (m->have_video)
                m->video_step = packet.dts - m->last_video_dts;
            // Stored before the shift, so the gap at the next pause covers that pause alone.
            m->last_video_dts = packet.dts;
            m->have_video = true;
            shift_back(m, packet);
            return true;
        }
        return keep_audio(m, packet);
    }
    if (packet.type == RIR_ENCODER_AUDIO) {
        // How far to shift isn't known until the key frame arrives, so audio waits for it.
        m->resume_audio.push_back(std::move(owned));
        return false;
    }
    if (!packet.keyframe) {
        // Frames after the resume refer to ones that were left out. They are dropped, and a key
        // frame is requested so that the recording goes on sooner.
        if (rir_encoder_t *video = rir_output_get_video_encoder(m->output))
            rir_encoder_set_request_keyframe(video, true);
        return false;
    }
    // The key frame follows the last kept frame directly: the paused time is taken out.
    const int64_t step = m->video_step > 0 ? m->video_step : 1;
    // With the last frame at 100, a step of 1 and the key frame at 400, the gap is 299 and the key
    // frame moves to 101. In a 1/60 time base that is 4983333 µs for the audio.
    const int64_t gap_ticks = packet.dts - m->last_video_dts - step;
    const int64_t resume_usec = packet.dts_usec;
    if (gap_ticks > 0) {
        // Added to the earlier shift, so several pauses accumulate.
        m->pause_shift_video += gap_ticks;
        m->pause_shift_usec +=
            gap_ticks * 1000000 * packet.timebase_num / (packet.timebase_den ? packet.timebase_den : 1);
    }
    m->last_video_dts = packet.dts;
    m->resume_pending = false;
    m->resume_usec = resume_usec;
    shift_back(m, packet);
    // The key frame is queued first, then the held audio that passes keep_audio. Since this queues
    // several packets itself, it returns false to keep the caller from queuing the moved-out one.
    m->queue.push_back(std::move(owned));
    for (OwnedPacket &audio : m->resume_audio)
        if (keep_audio(m, audio.packet))
            m->queue.push_back(std::move(audio));
    m->resume_audio.clear();
    return false;
}

// Under m->mutex. A stream whose oldest waiting packet is past its time by more than the threshold
// leaves out video up to the next key frame; audio always goes.
// Under m->mutex: how long the oldest waiting packet is past its time (0 when it is not due yet).
uint64_t send_lateness(const MuxOutput *m, uint64_t now)
{
    if (m->queue.empty())
        return 0;
    // Lateness counts from the release time or the last reconnect, whichever is later, so a
    // stream's intended delay is not taken for congestion.
    const uint64_t due = std::max(m->queue.front().release_ns, m->resumed_ns);
    return now > due ? now - due : 0;
}

// Stamps the release time on each stream packet and decides whether it is queued. Must run under
// the mutex, as it reads the queue.
bool keep_under_congestion(MuxOutput *m, OwnedPacket &owned)
{
    const uint64_t now = os_gettime_ns();
    owned.release_ns = now + m->delay_ns;
    if (owned.packet.type != RIR_ENCODER_VIDEO)
        return true;
    // A key frame ends the drop and is always queued, however late sending is. If it still is
    // late, the next dependent frame starts a new drop.
    if (owned.packet.keyframe)
        m->dropping_video = false;
    // While reconnecting with a kept delay, the queue is what the viewers see later: nothing is dropped.
    const bool keeping = m->preserve_delay && m->output->reconnecting.load();
    // One frame left out spoils those that refer to it, so the flag holds until the next key frame
    // instead of being judged per frame.
    if (!m->dropping_video && !owned.packet.keyframe && !keeping && send_lateness(m, now) > kDropThresholdNs)
        m->dropping_video = true;
    if (!m->dropping_video)
        return true;
    m->dropped.fetch_add(1);
    return false;
}

void mux_packet(void *data, encoder_packet *packet)
{
    auto *m = static_cast<MuxOutput *>(data);
    {
        std::lock_guard lock(m->mutex);
        // After a stop request only a file still takes packets, while its writer finishes the
        // queue.
        if (m->stop_requested && m->kind != Kind::File)
            return;
        // Takes its own hold on the data, because the packet stays in the queue after this call
        // returns.
        OwnedPacket owned(packet);
        if ((m->kind == Kind::Stream || m->kind == Kind::Mpegts) && !keep_under_congestion(m, owned))
            return;
        if (m->kind == Kind::File && rir_output_can_pause(m->output) && !keep_across_pause(m, owned)) {
            // keep_across_pause may have queued packets on its own, so false is no reason to leave
            // the writer asleep unless the queue is empty.
            if (m->queue.empty())
                return;
        } else {
            m->queue.push_back(std::move(owned));
        }
    }
    // One notify is enough, as the writer is the only thread that waits on `cv`; the lock is
    // already released, so it can go on at once.
    m->cv.notify_one();
}

uint64_t mux_total_bytes(void *data)
{
    return static_cast<MuxOutput *>(data)->total_bytes.load();
}

int mux_dropped(void *data)
{
    return static_cast<MuxOutput *>(data)->dropped.load();
}

int mux_connect_ms(void *data)
{
    return static_cast<MuxOutput *>(data)->connect_ms.load();
}

// 350 ms behind gives 0.5. The value isn't capped and goes above 1 when sending is later than the
// threshold.
float mux_congestion(void *data)
{
    auto *m = static_cast<MuxOutput *>(data);
    std::lock_guard lock(m->mutex);
    // How far sending is behind, against the time at which video starts to be dropped.
    return float(double(send_lateness(m, os_gettime_ns())) / double(kDropThresholdNs));
}

void file_defaults(rir_data_t *settings)
{
    rir_data_set_default_string(settings, "path", "");
    rir_data_set_default_string(settings, "muxer_settings", "");
    rir_data_set_default_int(settings, "max_time_sec", 0);
    rir_data_set_default_int(settings, "max_size_mb", 0);
    rir_data_set_default_bool(settings, "split_file", false);
}

void replay_defaults(rir_data_t *settings)
{
    rir_data_set_default_string(settings, "directory", "");
    rir_data_set_default_string(settings, "format", "");
    rir_data_set_default_string(settings, "extension", "mkv");
    rir_data_set_default_bool(settings, "allow_spaces", true);
    // Whichever limit is passed first trims the buffer, and 0 switches that one off.
    rir_data_set_default_int(settings, "max_time_sec", 15);
    rir_data_set_default_int(settings, "max_size_mb", 500);
}

rir_properties_t *file_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_properties_add_text(props, "path", "File Path", RIR_TEXT_DEFAULT);
    rir_properties_add_text(props, "muxer_settings", "Muxer Settings", RIR_TEXT_DEFAULT);
    return props;
}

void stream_defaults(rir_data_t *settings)
{
    rir_data_set_default_string(settings, "bind_ip", "default");
    rir_data_set_default_string(settings, "ip_family", "IPv4+IPv6");
    rir_data_set_default_bool(settings, "dyn_bitrate", false);
}

// "default" first, then every address of this machine's interfaces.
void add_local_addresses(rir_property_t *list)
{
    rir_property_list_add_string(list, "Default", "default");
    ifaddrs *addresses = nullptr;
    // If the addresses can't be read, the list still offers "Default".
    if (getifaddrs(&addresses) != 0)
        return;
    for (ifaddrs *a = addresses; a; a = a->ifa_next) {
        // An interface may have no address at all, so the pointer is tested before its family is
        // read.
        if (!a->ifa_addr || (a->ifa_addr->sa_family != AF_INET && a->ifa_addr->sa_family != AF_INET6))
            continue;
        char text[INET6_ADDRSTRLEN] = {};
        const void *raw = a->ifa_addr->sa_family == AF_INET
                              ? static_cast<const void *>(&reinterpret_cast<sockaddr_in *>(a->ifa_addr)->sin_addr)
                              : static_cast<const void *>(&reinterpret_cast<sockaddr_in6 *>(a->ifa_addr)->sin6_addr);
        if (!inet_ntop(a->ifa_addr->sa_family, raw, text, sizeof(text)))
            continue;
        const std::string name = std::string(a->ifa_name) + " (" + text + ")";
        // The interface name is only for display; the stored setting is the bare address.
        rir_property_list_add_string(list, name.c_str(), text);
    }
    freeifaddrs(addresses);
}

rir_properties_t *stream_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    add_local_addresses(
        rir_properties_add_list(props, "bind_ip", "Bind to IP", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING));
    rir_property_t *family =
        rir_properties_add_list(props, "ip_family", "IP Family", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
    rir_property_list_add_string(family, "IPv4 and IPv6", "IPv4+IPv6");
    rir_property_list_add_string(family, "IPv4 only", "IPv4");
    rir_property_list_add_string(family, "IPv6 only", "IPv6");
    rir_properties_add_bool(props, "dyn_bitrate", "Dynamic Bitrate");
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

// Callbacks shared by all kinds, with the widest codec lists; the registration narrows them where
// a format takes less. Callbacks not set here stay null through the `{}`.
rir_output_info base_info()
{
    rir_output_info info{};
    info.flags = RIR_OUTPUT_AV | RIR_OUTPUT_ENCODED;
    info.destroy = mux_destroy;
    info.start = mux_start;
    info.stop = mux_stop;
    info.encoded_packet = mux_packet;
    info.get_total_bytes = mux_total_bytes;
    info.get_dropped_frames = mux_dropped;
    info.encoded_video_codecs = "h264;hevc;av1";
    info.encoded_audio_codecs = "aac;opus";
    return info;
}

} // namespace

void register_ffmpeg_outputs()
{
    rir_output_info info = base_info();
    info.flags |= RIR_OUTPUT_MULTI_TRACK;
    info.get_name = file_name;
    info.create = file_create;
    info.get_defaults = file_defaults;
    info.get_properties = file_properties;
    info.flags |= RIR_OUTPUT_CAN_PAUSE;
    // Both ids are the same output in all but name.
    for (const char *id : {"ffmpeg_muxer", "mp4_output"}) {
        info.id = id;
        rir_register_output(&info);
    }
    info.id = "flv_output";
    // Reuses the file setup and takes away what doesn't apply, so it must come after the ids above
    // are registered.
    info.flags &= ~uint32_t(RIR_OUTPUT_MULTI_TRACK);
    info.encoded_audio_codecs = "aac";
    rir_register_output(&info);

    // Starting again from base_info drops the pause flag and the file callbacks, which must not
    // reach the stream types.
    info = base_info();
    info.id = "rtmp_output";
    info.flags |= RIR_OUTPUT_SERVICE;
    info.get_name = stream_name;
    info.create = stream_create;
    info.get_defaults = stream_defaults;
    info.get_properties = stream_properties;
    info.get_connect_time_ms = mux_connect_ms;
    info.get_congestion = mux_congestion;
    info.encoded_video_codecs = "h264";
    info.encoded_audio_codecs = "aac";
    info.protocols = "RTMP;RTMPS";
    rir_register_output(&info);

    info = base_info();
    info.id = "ffmpeg_mpegts_muxer";
    info.flags |= RIR_OUTPUT_SERVICE | RIR_OUTPUT_MULTI_TRACK;
    info.get_name = mpegts_name;
    info.create = mpegts_create;
    // Connect time and congestion are offered only by the two network outputs; a file or a replay
    // has no connection to measure.
    info.get_connect_time_ms = mux_connect_ms;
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
