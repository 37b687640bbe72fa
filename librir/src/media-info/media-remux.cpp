// Stream copy of a media file into another container. The output goes to a hidden
// temporary file beside the target, which takes the target's place only once the
// trailer is written; every other ending removes it.
#include "rir/media-remux.h"

#include "rir/base.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

// Copies compressed packets from one container to another without decoding them.
// media_remux_job_create opens the input, picks the container, reserves the temporary file and
// maps the streams, but writes no media. media_remux_job_process then runs at most once per job:
// header, packets, trailer, close, rename. The job owns both FFmpeg contexts and the temporary
// file, and a non-empty temp means that file is still the job's to delete. media_remux_job_destroy
// releases whatever is left, whether or not the job was processed.
struct media_remux_job
{
    AVFormatContext *in = nullptr;
    AVFormatContext *out = nullptr;
    std::vector<int> outIndex; // per input stream: its output stream, or -1 when left out
    std::string target;
    std::string temp; // empty once renamed into place or removed
    // In AV_TIME_BASE units (microseconds) and used for progress only; when it is not positive,
    // the callback gets no reports during the copy, just the closing 100.
    int64_t duration = 0;
    bool processed = false;

    // Also runs on jobs that create gave up halfway, so each member may still be null. The I/O
    // handle is closed first because avformat_free_context does not close it.
    ~media_remux_job()
    {
        avformat_close_input(&in);
        if (out) {
            if (out->pb)
                avio_closep(&out->pb);
            avformat_free_context(out);
        }
        removeTemp();
    }

    // Clearing the name makes a second call do nothing, so process and the destructor can both
    // call it.
    void removeTemp()
    {
        if (!temp.empty())
            ::unlink(temp.c_str());
        temp.clear();
    }
};

namespace {

std::string averror(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// Reserves a fresh hidden file in the target's folder; empty when none can be made.
std::string reserveTemp(const std::string &target)
{
    const size_t slash = target.find_last_of('/');
    // The folder keeps its slash, or is empty for a bare name. "/v/a.mkv" gives
    // "/v/.a.mkv.remux-0012ab34.part"; staying in the target's folder keeps the later rename
    // within one directory.
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 16; ++attempt) {
        char tag[16];
        std::snprintf(tag, sizeof(tag), "%08x", unsigned(random()));
        const std::string path = folder + "." + name + ".remux-" + tag + ".part";
        // O_EXCL makes the call fail on an existing name, so another job's file is not taken over.
        // Only that clash is worth a new tag; other errors end the loop.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            break;
    }
    return {};
}

// Data, attachment and other stream kinds are left out whatever the container could hold.
bool copyable(const AVOutputFormat *format, const AVStream *stream)
{
    const AVCodecParameters *par = stream->codecpar;
    if (par->codec_type != AVMEDIA_TYPE_VIDEO && par->codec_type != AVMEDIA_TYPE_AUDIO &&
        par->codec_type != AVMEDIA_TYPE_SUBTITLE)
        return false;
    // 0: the container cannot hold it; a negative answer means the muxer does not say.
    return avformat_query_codec(format, par->codec_id, FF_COMPLIANCE_NORMAL) != 0;
}

} // namespace

// On success the caller owns the job and must destroy it; on failure *job is null and a reserved
// temporary file is gone again.
bool media_remux_job_create(media_remux_job_t **job, const char *in_filename, const char *out_filename)
{
    if (!job)
        return false;
    *job = nullptr;
    if (!in_filename || !*in_filename || !out_filename || !*out_filename)
        return false;

    auto *made = new media_remux_job;
    made->target = out_filename;
    // Logs, then deletes the half-built job, whose destructor closes and removes what exists so
    // far. A code of 0 leaves out the FFmpeg error text.
    auto fail = [&](const char *what, int code) {
        blog(LOG_WARNING, "remux of '%s' to '%s': %s%s%s", in_filename, out_filename, what, code ? ": " : "",
             code ? averror(code).c_str() : "");
        delete made;
        return false;
    };

    int rc = avformat_open_input(&made->in, in_filename, nullptr, nullptr);
    if (rc < 0)
        return fail("cannot open the input", rc);
    rc = avformat_find_stream_info(made->in, nullptr);
    if (rc < 0)
        return fail("cannot read the input's streams", rc);

    // The container is chosen from the target's name, since the temporary name ends in ".part" and
    // would tell FFmpeg nothing.
    const AVOutputFormat *format = av_guess_format(nullptr, out_filename, nullptr);
    if (!format)
        return fail("no container for the target's name", 0);
    made->temp = reserveTemp(made->target);
    if (made->temp.empty())
        return fail("cannot write beside the target", AVERROR(errno ? errno : EACCES));
    rc = avformat_alloc_output_context2(&made->out, format, nullptr, made->temp.c_str());
    if (rc < 0 || !made->out)
        return fail("cannot prepare the output", rc);

    int copied = 0;
    for (unsigned i = 0; i < made->in->nb_streams; ++i) {
        AVStream *from = made->in->streams[i];
        if (!copyable(format, from)) {
            // Left-out streams keep a slot so that the input index still fits: video, data, audio
            // gives {0, -1, 1}.
            made->outIndex.push_back(-1);
            continue;
        }
        AVStream *to = avformat_new_stream(made->out, nullptr);
        if (!to || avcodec_parameters_copy(to->codecpar, from->codecpar) < 0)
            return fail("cannot add an output stream", 0);
        // A tag from the input's container may be invalid in the new one; 0 lets the muxer choose
        // its own.
        to->codecpar->codec_tag = 0;
        to->time_base = from->time_base;
        av_dict_copy(&to->metadata, from->metadata, 0);
        made->outIndex.push_back(copied++);
    }
    if (copied == 0)
        return fail("no stream fits the target's container", 0);
    if (!(format->flags & AVFMT_NOFILE)) {
        rc = avio_open(&made->out->pb, made->temp.c_str(), AVIO_FLAG_WRITE);
        if (rc < 0)
            return fail("cannot open the output", rc);
    }
    made->duration = made->in->duration;
    *job = made;
    return true;
}

bool media_remux_job_process(media_remux_job_t *job, media_remux_progress_callback callback, void *data)
{
    if (!job || job->processed || job->temp.empty())
        return false;
    // Set before any work, so a failed or stopped run cannot be repeated on contexts that are
    // partly used.
    job->processed = true;

    int rc = avformat_write_header(job->out, nullptr);
    if (rc < 0) {
        blog(LOG_WARNING, "remux to '%s': cannot write the header: %s", job->target.c_str(), averror(rc).c_str());
        job->removeTemp();
        return false;
    }

    const int64_t start = job->in->start_time == AV_NOPTS_VALUE ? 0 : job->in->start_time;
    AVPacket *packet = av_packet_alloc();
    bool ok = packet != nullptr;
    bool stopped = false;
    while (ok) {
        rc = av_read_frame(job->in, packet);
        if (rc == AVERROR_EOF)
            break;
        if (rc < 0) {
            blog(LOG_WARNING, "remux to '%s': read error: %s", job->target.c_str(), averror(rc).c_str());
            ok = false;
            break;
        }
        const int index = packet->stream_index;
        // Some demuxers add streams while reading, so an index can lie beyond the map made at
        // creation; those packets are dropped too.
        if (index < 0 || size_t(index) >= job->outIndex.size() || job->outIndex[index] < 0) {
            av_packet_unref(packet);
            continue;
        }
        AVStream *from = job->in->streams[index];
        AVStream *to = job->out->streams[job->outIndex[index]];
        // Decode time comes first because it rises steadily, while presentation time jumps back
        // and forth with reordered frames.
        const int64_t ts = packet->dts != AV_NOPTS_VALUE ? packet->dts : packet->pts;
        if (callback && job->duration > 0 && ts != AV_NOPTS_VALUE) {
            // With 90 kHz ticks, ts 576000 is 6,400,000 us; less a start of 1,400,000 that is
            // 5,000,000, or 25 percent of a 20-second file.
            const int64_t at = av_rescale_q(ts, from->time_base, AV_TIME_BASE_Q) - start;
            if (!callback(data, float(double(at) * 100.0 / double(job->duration)))) {
                stopped = true;
                ok = false;
                av_packet_unref(packet);
                break;
            }
        }
        // The copy starts at zero, as a recording does (MPEG-TS, for one, starts later).
        const int64_t offset = av_rescale_q(start, AV_TIME_BASE_Q, from->time_base);
        // The offset is in input ticks: a 1.4 s start at 90 kHz is 126000, so 576000 becomes
        // 450000. Both times move equally, and an unset time must stay unset.
        if (packet->pts != AV_NOPTS_VALUE)
            packet->pts -= offset;
        if (packet->dts != AV_NOPTS_VALUE)
            packet->dts -= offset;
        packet->stream_index = job->outIndex[index];
        // Must follow the shift. The muxer may have changed the output time base while writing the
        // header, so it is read here: 450000 at 1/90000 becomes 5000 at 1/1000.
        av_packet_rescale_ts(packet, from->time_base, to->time_base);
        // The byte position belonged to the input file; -1 marks it unknown.
        packet->pos = -1;
        rc = av_interleaved_write_frame(job->out, packet);
        av_packet_unref(packet);
        if (rc < 0) {
            blog(LOG_WARNING, "remux to '%s': write error: %s", job->target.c_str(), averror(rc).c_str());
            ok = false;
        }
    }
    av_packet_free(&packet);

    if (ok) {
        rc = av_write_trailer(job->out);
        if (rc < 0) {
            blog(LOG_WARNING, "remux to '%s': cannot finish the file: %s", job->target.c_str(), averror(rc).c_str());
            ok = false;
        }
    }
    // Closing flushes buffered bytes, so it has to come before the rename.
    if (job->out->pb)
        avio_closep(&job->out->pb);
    // The last report comes before the rename, so returning false here still discards the finished
    // copy.
    if (ok && callback)
        ok = callback(data, 100.0f);
    if (ok && std::rename(job->temp.c_str(), job->target.c_str()) != 0) {
        blog(LOG_WARNING, "remux to '%s': cannot move the file into place: %s", job->target.c_str(),
             std::strerror(errno));
        ok = false;
    }
    if (ok) {
        // The file now belongs to the caller under its target name; an empty temp keeps the
        // destructor from unlinking anything.
        job->temp.clear();
        blog(LOG_INFO, "remuxed to '%s'", job->target.c_str());
    } else {
        if (stopped)
            blog(LOG_INFO, "remux to '%s' stopped", job->target.c_str());
        job->removeTemp();
    }
    return ok;
}

void media_remux_job_destroy(media_remux_job_t *job)
{
    delete job;
}
