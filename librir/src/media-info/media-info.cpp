// Media information: size, duration, tags, cover, frame count and first frame of a file.
#include "rir/rir-media-info.h"

#include "media-info/media-probe.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

// Opens a media file once, copies what callers may ask for into a Record, and closes the file
// again. mi_open fills the record according to the mode and hangs it on info->opaque; the mi_get
// functions then only look values up by key, and mi_free deletes the record. Strings and pictures
// handed out belong to the record and end with it. mi_open overwrites opaque without freeing it,
// so a filled info has to go through mi_free before it is opened again.
struct Picture
{
    std::string pixels;
    // Its data pointer refers to the bytes in pixels, so the two must stay together and pixels
    // must not change once obj is filled.
    mi_obj obj{};
};

struct Record
{
    std::map<std::string, int64_t> ints;
    std::map<std::string, std::string> strings;
    std::map<std::string, bool> bools;
    // Held by pointer, so a Picture never moves and the obj address given to callers stays the
    // same.
    std::map<std::string, std::unique_ptr<Picture>> objects;
};

Record *record_of(media_info_t *info)
{
    return info ? static_cast<Record *>(info->opaque) : nullptr;
}

// Looks in the container's tags first, then in each stream until one has the key. A missing tag
// gives empty text, so a fully opened file without a title returns "" from mi_get_string, not
// nullptr.
std::string tag(AVFormatContext *fmt, const char *key)
{
    const AVDictionaryEntry *e = av_dict_get(fmt->metadata, key, nullptr, 0);
    for (unsigned i = 0; !e && i < fmt->nb_streams; ++i)
        e = av_dict_get(fmt->streams[i]->metadata, key, nullptr, 0);
    return e && e->value ? e->value : "";
}

// The video stream that is a picture sequence, else the attached picture; -1 when none.
int video_stream(AVFormatContext *fmt, bool attached)
{
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVStream *st = fmt->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            bool(st->disposition & AV_DISPOSITION_ATTACHED_PIC) == attached)
            return int(i);
    }
    return -1;
}

// Prefers the count stored in the container. An unknown duration counts as short, which also keeps
// that marker value out of the estimate at the end.
int64_t count_frames(AVFormatContext *fmt, int index)
{
    AVStream *st = fmt->streams[index];
    if (st->nb_frames > 0)
        return st->nb_frames;
    // Short picture files (GIF, still images): count the packets; otherwise estimate.
    const bool short_media = fmt->duration == AV_NOPTS_VALUE || fmt->duration < 60 * int64_t(AV_TIME_BASE);
    if (short_media) {
        // Decoding the first frame has already moved the read position, so counting has to start
        // again from the beginning.
        av_seek_frame(fmt, index, 0, AVSEEK_FLAG_BACKWARD);
        AVPacket *pkt = av_packet_alloc();
        int64_t n = 0;
        // The cap bounds the time spent on files with very many packets; packets of other streams
        // do not count towards it.
        while (n < 100000 && av_read_frame(fmt, pkt) >= 0) {
            if (pkt->stream_index == index)
                ++n;
            av_packet_unref(pkt);
        }
        av_packet_free(&pkt);
        return n;
    }
    const AVRational rate = st->avg_frame_rate;
    // Multiplying before dividing keeps fractional rates accurate: 120 seconds at 30000/1001 gives
    // 3596 frames. Without a known rate the result is 0.
    if (rate.num > 0 && rate.den > 0)
        return fmt->duration * rate.num / (int64_t(AV_TIME_BASE) * rate.den);
    return 0;
}

// If decoding fails nothing is stored, and mi_get_obj returns nullptr for that key.
void add_picture(Record *r, const char *key, AVFormatContext *fmt, int index, AVPixelFormat format)
{
    auto pic = std::make_unique<Picture>();
    int w = 0, h = 0;
    if (!vex::media::decode_first_picture(fmt, index, format, &pic->pixels, &w, &h))
        return;
    pic->obj.data = reinterpret_cast<uint8_t *>(pic->pixels.data());
    pic->obj.size = pic->pixels.size();
    pic->obj.width = w;
    pic->obj.height = h;
    r->objects[key] = std::move(pic);
}

} // namespace

// On failure opaque stays null, so the getters return their defaults and mi_free has nothing to
// delete.
bool mi_open(media_info_t *info, const char *path, int mode)
{
    if (!info)
        return false;
    info->opaque = nullptr;
    std::string error;
    AVFormatContext *fmt = vex::media::open_input(path, &error);
    if (!fmt)
        return false;
    auto *r = new Record;
    info->opaque = r;
    // The record stays empty in this mode: only the return value tells anything, and strings read
    // as nullptr.
    if (mode == MI_OPEN_TEST_ONLY) {
        avformat_close_input(&fmt);
        return true;
    }
    // FFmpeg gives the duration in microseconds and this stores milliseconds: 12500000 becomes
    // 12500. An unknown duration is stored as 0.
    r->ints["duration"] = fmt->duration == AV_NOPTS_VALUE ? 0 : fmt->duration / 1000;
    r->strings["title"] = tag(fmt, "title");
    r->strings["artist"] = tag(fmt, "artist");
    r->strings["album"] = tag(fmt, "album");
    const int video = video_stream(fmt, false);
    const int cover = video_stream(fmt, true);
    r->bools["has_cover"] = cover >= 0;
    r->bools["has_video"] = video >= 0;
    r->bools["has_audio"] = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    // A real video stream wins over cover art, so an audio file with a cover reports the cover's
    // size.
    const int shown = video >= 0 ? video : cover;
    if (shown >= 0) {
        const AVCodecParameters *par = fmt->streams[shown]->codecpar;
        r->ints["width"] = par->width;
        r->ints["height"] = par->height;
        r->ints["video_format"] = par->format;
    } else {
        r->ints["width"] = r->ints["height"] = 0;
        r->ints["video_format"] = -1;
    }
    if (mode == MI_OPEN_TAGS_AND_PICTURES) {
        if (cover >= 0)
            add_picture(r, "cover_obj", fmt, cover, AV_PIX_FMT_RGBA);
        // Without video this decodes the cover a second time, in the other pixel format.
        if (shown >= 0)
            add_picture(r, "first_frame_obj", fmt, shown, AV_PIX_FMT_RGB0);
        r->ints["frame_count"] = video >= 0 ? count_frames(fmt, video) : (cover >= 0 ? 1 : 0);
    }
    avformat_close_input(&fmt);
    return true;
}

// An absent key and a stored 0 look the same to the caller.
int64_t mi_get_int(media_info_t *info, const char *key)
{
    Record *r = record_of(info);
    if (!r || !key)
        return 0;
    auto it = r->ints.find(key);
    return it == r->ints.end() ? 0 : it->second;
}

const char *mi_get_string(media_info_t *info, const char *key)
{
    Record *r = record_of(info);
    if (!r || !key)
        return nullptr;
    auto it = r->strings.find(key);
    return it == r->strings.end() ? nullptr : it->second.c_str();
}

bool mi_get_bool(media_info_t *info, const char *key)
{
    Record *r = record_of(info);
    if (!r || !key)
        return false;
    auto it = r->bools.find(key);
    return it != r->bools.end() && it->second;
}

struct mi_obj *mi_get_obj(media_info_t *info, const char *key)
{
    Record *r = record_of(info);
    if (!r || !key)
        return nullptr;
    auto it = r->objects.find(key);
    return it == r->objects.end() ? nullptr : &it->second->obj;
}

// Can be called twice, because opaque is cleared after the delete.
void mi_free(media_info_t *info)
{
    if (!info)
        return;
    delete record_of(info);
    info->opaque = nullptr;
}
