// "ffmpeg_hls_muxer": a stream as HLS segments and their playlist, each uploaded with an HTTP POST to
// the service's ingest address. The segment's name goes into the address's "file=" item.
#include "output/av-helpers.h"
#include "output/mux/mux-output-internal.h"
#include "output/output-statistics.h"

#include "rir/base.h"
#include "rir/platform.h"
#include "rir/rir-data.h"
#include "rir/rir-service.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>

namespace vex::output::mux {
namespace {

// Sends a live stream to an HTTP ingest as HLS. hls_start splits the address and starts a writer
// thread, which probes the server, opens the muxer and then takes packets from a queue that
// hls_packet fills. The muxer's files are memory buffers; closing one uploads it at once, inside
// the muxer's own write call, so a slow or retried upload holds up the writer but not the
// encoders' callback. The first failure is kept in the shared state and ends the stream. hls_stop
// joins the writer before it writes the trailer, because muxer and failure fields have no lock.
constexpr const char *kCaFile = "/etc/ssl/certs/ca-certificates.crt";
constexpr const char *kPlaylistName = "out.m3u8";
// The playlist's name as the muxer sees it: not a local file, so it is written in place (no temporary
// file renamed on disk).
constexpr const char *kPlaylistScheme = "pipe:";

// State of one output, kept between runs and reset by hls_start. `mutex` guards the queue and
// stop_requested, io_mutex guards open_files. The muxer, the flags at the end and the failure
// fields belong to the writer thread while it runs, and to start, stop or destroy once it is
// joined.
struct HlsOutput
{
    rir_output_t *output = nullptr;

    std::mutex mutex;
    std::condition_variable cv;
    std::deque<OwnedPacket> queue;
    bool stop_requested = false;
    std::atomic<bool> abort_io{false}; // a forced stop cuts a running upload short
    std::thread writer;
    std::thread stopper;

    MuxWriter mux;
    // The ingest address split around the "file=" value (the key is in there: never logged).
    std::string url_head;
    std::string url_tail;
    std::string playlist; // the playlist's name; segments are "<base>N.ts"
    std::string shown_target;
    bool secure = false;
    std::string host;
    int port = 0;

    std::mutex io_mutex;
    std::map<AVIOContext *, std::string> open_files; // buffered until closed, then uploaded

    OutputCounters counters;
    bool waiting_keyframe = true;
    bool uploaded_any = false;
    bool closing = false;    // the trailer's uploads: no retries
    bool discarding = false; // a failed stream's muxer is finished without uploads
    int failed_code = RIR_OUTPUT_SUCCESS;
    std::string failed_error;
};

bool stopping(HlsOutput *m)
{
    std::lock_guard lock(m->mutex);
    return m->stop_requested;
}

// libavformat polls this during blocking network calls and gives up when it returns 1. That is why
// abort_io is atomic: it is set on another thread in the middle of an upload.
int interrupted(void *data)
{
    return static_cast<HlsOutput *>(data)->abort_io.load() ? 1 : 0;
}

void set_network_options(HlsOutput *m, AVDictionary **options)
{
    // The timeout is in microseconds, so a read or write that stalls for 10 seconds fails.
    av_dict_set(options, "rw_timeout", "10000000", 0);
    if (m->secure) {
        av_dict_set(options, "tls_verify", "1", 0);
        av_dict_set(options, "ca_file", kCaFile, 0);
    }
}

// The ingest address from the service: "{stream_key}" replaced by the key (encoded for a query),
// split around the value of "file=" (added when missing). False without a usable server.
bool ingest_address(HlsOutput *m, QString *error)
{
    // Example: a server ending in "up?k=a&file=live.m3u8&x=1" gives a head up to and including
    // "file=", the tail "&x=1" and the playlist "live.m3u8".
    std::string server, key;
    stream_server_and_key(m->output, &server, &key);
    const QUrl parsed(QString::fromStdString(server));
    const QString scheme = parsed.scheme().toLower();
    if (server.empty() || !parsed.isValid() || parsed.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        *error = QStringLiteral("No HTTP or HTTPS server is set.");
        return false;
    }
    m->secure = scheme == QLatin1String("https");
    m->host = parsed.host().toStdString();
    m->port = parsed.port(m->secure ? 443 : 80);
    // Taken before the key replaces the placeholder, so messages that show the target don't get
    // the key from that replacement.
    m->shown_target = shown_address(server);

    const std::string placeholder = "{stream_key}";
    const std::string encoded_key = QUrl::toPercentEncoding(QString::fromStdString(key)).toStdString();
    // Percent-encoding keeps a key such as a&b from opening a new query item, as it becomes a%26b.
    // The search resumes behind the inserted text, and an empty key simply removes the
    // placeholder.
    for (size_t at = server.find(placeholder); at != std::string::npos;
         at = server.find(placeholder, at + encoded_key.size()))
        server.replace(at, placeholder.size(), encoded_key);

    const size_t query = server.find('?');
    size_t item = std::string::npos;
    if (query != std::string::npos) {
        // Compares only at the start of each query item, so "myfile=" is not taken for "file=".
        for (size_t at = query + 1; at < server.size();) {
            if (server.compare(at, 5, "file=") == 0) {
                item = at;
                break;
            }
            const size_t amp = server.find('&', at);
            if (amp == std::string::npos)
                break;
            at = amp + 1;
        }
    }
    m->playlist = kPlaylistName;
    if (item == std::string::npos) {
        // Without the item it is added at the end, with "?" when the address has no query yet and
        // "&" when it has one.
        m->url_head = server + (query == std::string::npos ? "?file=" : "&file=");
        m->url_tail.clear();
        return true;
    }
    const size_t value = item + 5;
    // find() gives npos when "file=" is the last item; the minimum turns that into the end of the
    // string and the tail stays empty.
    const size_t end = std::min(server.find('&', value), server.size());
    const std::string name = server.substr(value, end - value);
    // The muxer makes the segment names from the playlist's: only plain names are taken over.
    const bool plain = name.size() > 5 && name.compare(name.size() - 5, 5, ".m3u8") == 0 &&
                       std::all_of(name.begin(), name.end(), [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
                       });
    // The name ends up in a space-separated settings string and in a "%d" file pattern, so a blank
    // or a percent sign would change their meaning. Other names leave "out.m3u8" in place, and the
    // old value is still cut from the address.
    if (plain)
        m->playlist = name;
    m->url_head = server.substr(0, value);
    m->url_tail = server.substr(end);
    return true;
}

std::string upload_url(const HlsOutput *m, const std::string &name)
{
    return m->url_head + QUrl::toPercentEncoding(QString::fromStdString(name)).toStdString() + m->url_tail;
}

// Connects to the ingest (TLS checked) without sending anything: a refused or untrusted server is
// found before the stream starts.
bool probe_ingest(HlsOutput *m, QString *error)
{
    // Opens the bare transport instead of an HTTP address, so no request is made; with TLS the
    // open includes the handshake and the certificate check.
    const std::string url = std::string(m->secure ? "tls://" : "tcp://") + m->host + ":" + std::to_string(m->port);
    AVDictionary *options = nullptr;
    set_network_options(m, &options);
    AVIOInterruptCB callback{interrupted, m};
    AVIOContext *io = nullptr;
    const int ret = avio_open2(&io, url.c_str(), AVIO_FLAG_READ_WRITE, &callback, &options);
    // Options that the open call didn't consume stay in the dictionary, so it is freed on success
    // and failure alike.
    av_dict_free(&options);
    if (ret < 0) {
        *error = QStringLiteral("Could not connect to %1: %2")
                     .arg(QString::fromStdString(m->shown_target), av_error_text(ret));
        return false;
    }
    avio_closep(&io);
    return true;
}

// One upload; false with the error and libavformat's code (an HTTP status shows as AVERROR_HTTP_*).
bool post(HlsOutput *m, const std::string &name, const QByteArray &body, QString *error, int *code)
{
    AVDictionary *options = nullptr;
    set_network_options(m, &options);
    av_dict_set(&options, "method", "POST", 0);
    // Works because hls_io_open removes the scheme prefix, which leaves the playlist with exactly
    // this name. Everything else is sent as a transport stream segment.
    const bool playlist = name == m->playlist;
    av_dict_set(&options, "content_type", playlist ? "application/vnd.apple.mpegurl" : "video/MP2T", 0);
    // The body goes with its length in one request; its reply tells whether the ingest took it.
    av_dict_set(&options, "post_data", body.toHex().constData(), 0);
    av_dict_set(&options, "multiple_requests", "0", 0);
    AVIOInterruptCB callback{interrupted, m};
    AVIOContext *io = nullptr;
    const std::string url = upload_url(m, name);
    const int ret = avio_open2(&io, url.c_str(), AVIO_FLAG_READ, &callback, &options);
    av_dict_free(&options);
    if (ret < 0) {
        *code = ret;
        *error = QStringLiteral("Upload of %1 to %2 failed: %3")
                     .arg(QString::fromStdString(name), QString::fromStdString(m->shown_target), av_error_text(ret));
        return false;
    }
    avio_closep(&io);
    return true;
}

// Statuses 400, 401, 403 and 404 say that the address or key is not accepted, where a retry would
// hardly help. Timeouts, server errors and other statuses are not among them.
bool refused(int code)
{
    return code == AVERROR_HTTP_BAD_REQUEST || code == AVERROR_HTTP_UNAUTHORIZED || code == AVERROR_HTTP_FORBIDDEN ||
           code == AVERROR_HTTP_NOT_FOUND;
}

void fail(HlsOutput *m, int code, const QString &error)
{
    // Only the first failure is kept, since those that follow are often just its consequences,
    // such as the muxer's own I/O error.
    if (m->failed_code != RIR_OUTPUT_SUCCESS)
        return;
    m->failed_code = code;
    m->failed_error = error.toStdString();
}

// Uploads a finished segment or playlist. A refusal before anything was taken ends the stream as an
// invalid one; other failures are retried as the reconnect settings allow.
void upload(HlsOutput *m, const std::string &name, const QByteArray &body)
{
    // After a failure nothing more is sent until hls_start clears the code. Empty files, and those
    // closed while abort_muxer runs, end here too.
    if (m->discarding || m->failed_code != RIR_OUTPUT_SUCCESS || body.isEmpty())
        return;
    QString error;
    int code = 0;
    if (post(m, name, body, &error, &code)) {
        m->uploaded_any = true;
        m->counters.total_bytes.fetch_add(uint64_t(body.size()));
        return;
    }
    blog(LOG_WARNING, "[hls stream] '%s': %s", m->output->name.c_str(), error.toUtf8().constData());
    // Once an upload has succeeded, the same status is treated as a passing fault and goes on to
    // the retries.
    if (!m->uploaded_any && refused(code)) {
        fail(m, RIR_OUTPUT_INVALID_STREAM, error);
        return;
    }
    // The trailer is written inside hls_stop, so waiting between retries would hold up the stop.
    if (m->closing) {
        fail(m, RIR_OUTPUT_DISCONNECTED, error);
        return;
    }
    rir_output_t *output = m->output;
    const int retry_sec = output->reconnect_retry_sec;
    // Runs on the writer thread inside the muxer's write, so packets gather in the queue
    // meanwhile. With a maximum of 0 the loop is skipped and the first error ends the stream.
    for (int attempt = 0; attempt < output->reconnect_retry_max; ++attempt) {
        signal_reconnect(output, retry_sec);
        {
            std::unique_lock lock(m->mutex);
            // Waits for the retry delay but wakes early on a stop; the loop is then left and the
            // last upload error recorded.
            m->cv.wait_for(lock, std::chrono::seconds(retry_sec), [m] { return m->stop_requested; });
            if (m->stop_requested)
                break;
        }
        if (post(m, name, body, &error, &code)) {
            m->counters.total_bytes.fetch_add(uint64_t(body.size()));
            blog(LOG_INFO, "[hls stream] '%s' uploads to %s again", output->name.c_str(), m->shown_target.c_str());
            signal_reconnect_success(output);
            return;
        }
        blog(LOG_WARNING, "[hls stream] '%s' retry %d failed: %s", output->name.c_str(), attempt + 1,
             error.toUtf8().constData());
    }
    fail(m, RIR_OUTPUT_DISCONNECTED, error);
}

// The muxer's files live in memory until closed; closing one uploads it.
int hls_io_open(AVFormatContext *s, AVIOContext **pb, const char *url, int, AVDictionary **)
{
    auto *m = static_cast<HlsOutput *>(s->opaque);
    const int ret = avio_open_dyn_buf(pb);
    if (ret < 0)
        return ret;
    // A missing name becomes an empty one, which hls_io_close takes as a buffer to free without
    // uploading.
    std::string name = url ? url : "";
    if (name.compare(0, std::strlen(kPlaylistScheme), kPlaylistScheme) == 0)
        name.erase(0, std::strlen(kPlaylistScheme));
    std::lock_guard lock(m->io_mutex);
    m->open_files[*pb] = name;
    return 0;
}

int hls_io_close(AVFormatContext *s, AVIOContext *pb)
{
    auto *m = static_cast<HlsOutput *>(s->opaque);
    std::string name;
    {
        // The lock covers only the map lookup, not the upload, which can last for all the retries.
        // The entry goes before the context is freed, so a new context at the same address can't
        // meet an old name.
        std::lock_guard lock(m->io_mutex);
        auto found = m->open_files.find(pb);
        if (found != m->open_files.end()) {
            name = found->second;
            m->open_files.erase(found);
        }
    }
    uint8_t *data = nullptr;
    const int size = avio_close_dyn_buf(pb, &data);
    // QByteArray makes its own copy, so the buffer can be freed before the upload. A negative size
    // counts as empty.
    const QByteArray body(reinterpret_cast<const char *>(data), std::max(size, 0));
    av_free(data);
    if (name.empty())
        return 0;
    upload(m, name, body);
    // Also reports an earlier failure, not just that of this file, so the muxer learns that the
    // stream is lost.
    return m->failed_code == RIR_OUTPUT_SUCCESS ? 0 : AVERROR(EIO);
}

// Files an aborted muxer left open: their buffers are freed, never uploaded.
void drop_open_files(HlsOutput *m)
{
    std::map<AVIOContext *, std::string> left;
    {
        std::lock_guard lock(m->io_mutex);
        // Takes the whole map in one step, so the buffers are freed outside the lock and none is
        // left to be freed twice.
        left.swap(m->open_files);
    }
    for (auto &file : left) {
        uint8_t *data = nullptr;
        avio_close_dyn_buf(file.first, &data);
        av_free(data);
    }
}

// The trailer, not a bare abort, frees the segment buffers the HLS muxer keeps; nothing is uploaded.
void abort_muxer(HlsOutput *m)
{
    // Closing the muxer writes the trailer, which closes its files through hls_io_close; with the
    // flag set, upload() returns at once for each of them. What is still open afterwards is freed
    // by drop_open_files.
    m->discarding = true;
    QString ignored;
    m->mux.close(&ignored);
    m->discarding = false;
    drop_open_files(m);
}

bool open_muxer(HlsOutput *m, QString *error)
{
    // A segment can only be cut at a keyframe, so its length follows the keyframe interval; 2
    // seconds apply when there is no video encoder or no interval set.
    int64_t segment_sec = 2;
    if (rir_encoder_t *video = rir_output_get_video_encoder(m->output)) {
        rir_data_t *settings = rir_encoder_get_settings(video);
        const int64_t keyint = settings ? rir_data_get_int(settings, "keyint_sec") : 0;
        rir_data_release(settings);
        if (keyint > 0)
            segment_sec = keyint;
    }
    // Removes ".m3u8"; ingest_address ensures that the playlist ends with it and has more before
    // it. "out.m3u8" gives the pattern "out%d.ts", so segments are named out0.ts, out1.ts and so
    // on.
    const std::string base = m->playlist.substr(0, m->playlist.size() - 5);
    std::string settings = "hls_time=" + std::to_string(segment_sec) + " hls_list_size=5 hls_segment_type=mpegts" +
                           " hls_segment_filename=" + base + "%d.ts";
    const std::string extra = setting(m->output, "muxer_settings");
    if (!extra.empty())
        settings += " " + extra;
    // Must be set before open(), so that the muxer's first file already goes to memory. `opaque`
    // is how both callbacks find this output.
    m->mux.set_prepare([m](AVFormatContext *context) {
        context->opaque = m;
        context->io_open = hls_io_open;
        context->io_close2 = hls_io_close;
    });
    return m->mux.open(kPlaylistScheme + m->playlist, "hls", settings, streams_of(m->output), true, error);
}

void write_packet(HlsOutput *m, OwnedPacket &owned)
{
    encoder_packet &packet = owned.packet;
    // Packets are dropped until this check lets them through, so that the stream can start with a
    // decodable picture.
    if (!past_first_keyframe(m, packet))
        return;
    QString error;
    const MuxWriteResult result = m->mux.write(&packet, &error);
    // Looked at before the write result, because an upload that failed inside this call has left a
    // more exact code and text than the muxer's error. When a stop is already running, no second
    // one is raised.
    if (m->failed_code != RIR_OUTPUT_SUCCESS) {
        rir_output_set_last_error(m->output, m->failed_error.c_str());
        abort_muxer(m);
        if (!stopping(m))
            raise_stop_later(m, m->failed_code);
        return;
    }
    if (result == MuxWriteResult::Ok) {
        stats_record(m->output, Stage::Send, m->mux.last_write_ns());
        return;
    }
    blog(LOG_WARNING, "[hls stream] '%s' write failed: %s", m->output->name.c_str(), error.toUtf8().constData());
    rir_output_set_last_error(m->output, error.toUtf8().constData());
    abort_muxer(m);
    // hls_stop joins the writer thread, so it can't be run directly from here; the stop is handed
    // on to be raised separately.
    raise_stop_later(m, RIR_OUTPUT_ERROR);
}

void writer_main(HlsOutput *m)
{
    QString error;
    const uint64_t start = os_gettime_ns();
    if (!probe_ingest(m, &error)) {
        blog(LOG_WARNING, "[hls stream] '%s': %s", m->output->name.c_str(), error.toUtf8().constData());
        rir_output_set_last_error(m->output, error.toUtf8().constData());
        raise_stop_later(m, RIR_OUTPUT_CONNECT_FAILED);
        return;
    }
    // Covers the probe alone, in whole milliseconds; opening the muxer is not part of it.
    m->counters.connect_ms.store(int((os_gettime_ns() - start) / 1000000));
    if (!open_muxer(m, &error)) {
        blog(LOG_WARNING, "[hls stream] '%s' could not start the muxer: %s", m->output->name.c_str(),
             error.toUtf8().constData());
        rir_output_set_last_error(m->output, error.toUtf8().constData());
        raise_stop_later(m, m->mux.last_open_code());
        return;
    }
    blog(LOG_INFO, "[hls stream] '%s' uploading to %s", m->output->name.c_str(), m->shown_target.c_str());
    // Capture begins only after server and muxer are ready. If it doesn't begin, the thread ends
    // with the muxer still open, and hls_stop or hls_destroy finishes it.
    if (!begin_capture_from_worker(m->output, [m] { return stopping(m); }))
        return;
    for (;;) {
        OwnedPacket owned;
        {
            std::unique_lock lock(m->mutex);
            // A stop doesn't end the loop by itself: packets already queued are still written, and
            // the loop ends once the queue is empty. A forced stop empties it beforehand.
            m->cv.wait(lock, [m] { return m->stop_requested || !m->queue.empty(); });
            if (m->queue.empty())
                break;
            owned = std::move(m->queue.front());
            m->queue.pop_front();
        }
        // After a failure the muxer has been closed, and the remaining packets are taken from the
        // queue and discarded.
        if (m->mux.is_open())
            write_packet(m, owned);
    }
}

void *hls_create(rir_data_t *, rir_output_t *output)
{
    auto *m = new HlsOutput;
    m->output = output;
    return m;
}

void hls_destroy(void *data)
{
    auto *m = static_cast<HlsOutput *>(data);
    // Set before the join, so that an upload in progress doesn't delay the destruction until its
    // timeout.
    m->abort_io.store(true);
    // The writer is joined first because it can still raise a stop; after that the stopper can be
    // joined, and only then are the muxer and the struct no longer in use.
    join_writer_thread(m);
    join_stopper_thread(m->stopper);
    abort_muxer(m);
    delete m;
}

bool hls_start(void *data)
{
    auto *m = static_cast<HlsOutput *>(data);
    // Threads of an earlier run must have ended before the fields below are reset, as most of them
    // are changed without a lock.
    join_writer_thread(m);
    join_stopper_thread(m->stopper);
    {
        std::lock_guard lock(m->mutex);
        m->stop_requested = false;
        m->queue.clear();
    }
    m->abort_io.store(false);
    m->counters.reset();
    m->waiting_keyframe = true;
    m->uploaded_any = false;
    m->closing = false;
    m->failed_code = RIR_OUTPUT_SUCCESS;
    m->failed_error.clear();
    drop_open_files(m);
    QString error;
    // Only an unusable address makes the start itself fail. Connection and muxer errors come later
    // from the writer thread, as a stop with its code.
    if (!ingest_address(m, &error)) {
        rir_output_set_last_error(m->output, error.toUtf8().constData());
        return false;
    }
    // Connecting happens on the writer thread; "start" follows once the ingest answered.
    m->writer = std::thread(writer_main, m);
    return true;
}

void hls_stop(void *data, uint64_t ts)
{
    auto *m = static_cast<HlsOutput *>(data);
    if (!ts) {
        // Forced: what is still queued is dropped and a running upload is cut short.
        std::lock_guard lock(m->mutex);
        // Only the video packets among those discarded count as dropped frames.
        m->counters.dropped.fetch_add(video_count(m->queue));
        m->queue.clear();
        m->abort_io.store(true);
    }
    // The trailer below uses the same muxer as the writer, so the thread must be finished first.
    // In a normal stop this also lets it write the rest of the queue.
    join_writer_thread(m);
    // The last segment and the ended playlist go up with the trailer.
    m->closing = true;
    QString error;
    // A failed upload has already stored its own error, so the general code is used only when none
    // is recorded.
    if (m->mux.is_open() && !m->mux.close(&error) && m->failed_code == RIR_OUTPUT_SUCCESS)
        fail(m, RIR_OUTPUT_ERROR, error);
    drop_open_files(m);
    // After a forced stop abort_io is still set and makes the trailer's uploads fail; that is
    // expected and not reported as an error.
    if (m->failed_code != RIR_OUTPUT_SUCCESS && !m->abort_io.load()) {
        rir_output_set_last_error(m->output, m->failed_error.c_str());
        m->output->stop_code.store(m->failed_code);
    }
}

void hls_packet(void *data, encoder_packet *packet)
{
    auto *m = static_cast<HlsOutput *>(data);
    {
        std::lock_guard lock(m->mutex);
        // Packets that arrive after a stop request are refused, so the queue can run empty and the
        // writer can end.
        if (m->stop_requested)
            return;
        m->queue.emplace_back(packet);
    }
    m->cv.notify_one();
}

const char *hls_name(void *)
{
    return "HLS output";
}

} // namespace
} // namespace vex::output::mux

namespace vex::output {

using namespace mux;

void register_hls_output()
{
    // Value-initialised, so callbacks that are not set below stay null. The three counter
    // callbacks are templates instantiated with HlsOutput and give the numbers collected in its
    // `counters`.
    rir_output_info info{};
    info.id = "ffmpeg_hls_muxer";
    info.flags = RIR_OUTPUT_AV | RIR_OUTPUT_ENCODED | RIR_OUTPUT_SERVICE;
    info.get_name = hls_name;
    info.create = hls_create;
    info.destroy = hls_destroy;
    info.start = hls_start;
    info.stop = hls_stop;
    info.encoded_packet = hls_packet;
    info.get_total_bytes = counted_total_bytes<HlsOutput>;
    info.get_dropped_frames = counted_dropped_frames<HlsOutput>;
    info.get_connect_time_ms = counted_connect_time_ms<HlsOutput>;
    info.encoded_video_codecs = "h264;hevc";
    info.encoded_audio_codecs = "aac";
    info.protocols = "HLS";
    rir_register_output(&info);
}

} // namespace vex::output
