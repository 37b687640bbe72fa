// Still and animated images (GIF, animated WebP) decoded into frames.
#include "gs-internal.h"

#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <sys/stat.h>

namespace {

// Frames whose delay is shorter play at 10 frames a second, as browsers do.
constexpr int kMinDelayMs = 10;
constexpr int kDefaultDelayMs = 100;
// Limit on one file's decoded pixels. A 1920x1080 frame takes 8294400 bytes, so 64 such frames fit
// and the 65th ends the decode.
constexpr qint64 kMaxDecodedBytes = 512ll * 1024 * 1024;
constexpr int kMaxFrames = 10000;

// images and delaysNs run in parallel, one delay per image, and cycleNs is the sum of the delays.
// Nothing changes them once decode has returned.
struct Frames
{
    std::vector<QImage> images;
    std::vector<uint64_t> delaysNs;
    uint64_t cycleNs = 0;
    int loops = 0; // plays in total, 0: endless
};

// What an image's frames pointer holds: decoded frames are read-only and shared
// by every image of the same file.
struct SharedFrames
{
    // Keeps the frames alive for one image, until gs_image_file_free deletes this holder.
    std::shared_ptr<const Frames> frames;
};

// Null for an image that failed to load, so callers check loaded or the result.
const Frames *frames_of(gs_image_file_t *image)
{
    auto *shared = static_cast<SharedFrames *>(image->frames);
    return shared ? shared->frames.get() : nullptr;
}

// Returns null only if not even one frame can be read; an error or a limit further on keeps the
// frames before it.
std::shared_ptr<const Frames> decode(const char *file)
{
    QImageReader reader(QString::fromUtf8(file));
    reader.setAutoTransform(true);
    auto frames = std::make_shared<Frames>();
    qint64 bytes = 0;
    while (int(frames->images.size()) < kMaxFrames) {
        QImage frame = reader.read();
        if (frame.isNull())
            break;
        frame.convertTo(QImage::Format_ARGB32_Premultiplied);
        bytes += frame.sizeInBytes();
        // The first frame is kept whatever its size, so a very large still image loads.
        if (bytes > kMaxDecodedBytes && !frames->images.empty())
            break;
        // Asked after read(), when it tells how long the frame just read stays up. Zero and
        // negative answers also fall under the minimum and become 100 ms, while exactly 10 ms is
        // kept.
        int delay = reader.nextImageDelay();
        if (delay < kMinDelayMs)
            delay = kDefaultDelayMs;
        frames->images.push_back(std::move(frame));
        frames->delaysNs.push_back(uint64_t(delay) * 1000000ull);
        frames->cycleNs += uint64_t(delay) * 1000000ull;
        if (!reader.supportsAnimation())
            break;
    }
    if (frames->images.empty())
        return nullptr;
    // -1 loops endless; n plays the animation n more times after the first.
    const int loopCount = reader.loopCount();
    // Turns repeats into total plays: -1 becomes 0 (endless), 0 becomes 1 and 2 becomes 3.
    frames->loops = loopCount < 0 ? 0 : loopCount + 1;
    return frames;
}

// One decode per file: images of the same file, unchanged on disk (same size
// and modification time), share its frames while any of them holds them.
class DecodeCache
{
public:
    std::shared_ptr<const Frames> get(const char *file)
    {
        struct stat st;
        // What stat cannot describe as a regular file, such as a Qt resource path, has no size and
        // time to key on and is decoded on each call.
        if (::stat(file, &st) != 0 || !S_ISREG(st.st_mode))
            return decode(file);
        // A rewritten file gets a new key, so images loaded earlier keep their old frames while
        // new ones decode again.
        const std::string key = std::string(file) + '\n' + std::to_string(st.st_size) + '\n' +
                                std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec);
        std::shared_ptr<Entry> entry;
        {
            std::lock_guard lock(m_mutex);
            std::shared_ptr<Entry> &slot = m_entries[key];
            if (!slot)
                slot = std::make_shared<Entry>();
            // This copy must come before prune(): it raises the use count to 2. Without it a new
            // entry, which has no frames yet, would be erased at once and slot would dangle.
            entry = slot;
            // With m_pruneAt at 64 the first sweep comes at 129 entries; if 100 survive, the next
            // comes at 201, so sweeps stay rare as the map grows.
            if (m_entries.size() > 2 * m_pruneAt)
                prune();
        }
        // Images of one file wait for its one decode; other files decode meanwhile.
        std::lock_guard lock(entry->mutex);
        if (std::shared_ptr<const Frames> frames = entry->frames.lock())
            return frames;
        std::shared_ptr<const Frames> frames = decode(file);
        // A failed decode stores null here, so the next request for the file tries again.
        entry->frames = frames;
        return frames;
    }

private:
    struct Entry
    {
        std::mutex mutex;
        // Weak, so that the cache itself never keeps pixels in memory; they go with the last image
        // using them.
        std::weak_ptr<const Frames> frames;
    };

    // The caller holds m_mutex. Entries are handed out only under that lock, so a use count of 1
    // means no thread is waiting for or decoding this one.
    void prune()
    {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it->second.use_count() == 1 && it->second->frames.expired())
                it = m_entries.erase(it);
            else
                ++it;
        }
        m_pruneAt = std::max<size_t>(64, m_entries.size());
    }

    std::mutex m_mutex;
    std::unordered_map<std::string, std::shared_ptr<Entry>> m_entries;
    size_t m_pruneAt = 64;
};

DecodeCache &decode_cache()
{
    static DecodeCache cache;
    return cache;
}

} // namespace

using namespace vex::gs;

extern "C" {

// Overwrites the struct without looking at it, so an image already loaded must go through
// gs_image_file_free first or its texture and frames leak. On failure all fields stay zero, and
// with loaded false the tick and texture calls do nothing. No texture is made yet.
void gs_image_file_init(gs_image_file_t *image, const char *file)
{
    if (!image)
        return;
    std::memset(image, 0, sizeof(*image));
    if (!file || !*file)
        return;
    std::shared_ptr<const Frames> frames = decode_cache().get(file);
    if (!frames)
        return;
    image->cx = uint32_t(frames->images.front().width());
    image->cy = uint32_t(frames->images.front().height());
    image->format = GS_BGRA;
    image->frame_count = int(frames->images.size());
    image->is_animated_gif = frames->images.size() > 1;
    image->loaded = true;
    // Must come last, because the move empties the local pointer that the lines above read.
    image->frames = new SharedFrames{std::move(frames)};
}

void gs_image_file_free(gs_image_file_t *image)
{
    if (!image)
        return;
    gs_texture_destroy(image->texture);
    delete static_cast<SharedFrames *>(image->frames);
    std::memset(image, 0, sizeof(*image));
}

void gs_image_file_init_texture(gs_image_file_t *image)
{
    if (!image || !image->loaded || image->texture)
        return;
    Lock lock(graphics_mutex());
    image->texture = texture_from_image(frames_of(image)->images[size_t(image->cur_frame)], 0);
}

// Advances the clock and returns whether the shown frame changed; the texture is left to
// gs_image_file_update_texture. With 100 ms frames, 40 ms already on frame 0 and 170 ms elapsed,
// the 210 ms lead to frame 2 with 10 ms left over.
bool gs_image_file_tick(gs_image_file_t *image, uint64_t elapsed_time_ns)
{
    if (!image || !image->loaded || !image->is_animated_gif)
        return false;
    const Frames *frames = frames_of(image);
    const int count = int(frames->images.size());
    const bool endless = frames->loops == 0;
    // Once all plays are done, the image rests on its last frame.
    if (!endless && image->cur_loop >= frames->loops)
        return false;
    uint64_t time = image->cur_time + elapsed_time_ns;
    // A long pause skips whole cycles instead of stepping through them.
    if (endless && frames->cycleNs > 0 && time > 2 * frames->cycleNs)
        time = frames->cycleNs + time % frames->cycleNs;
    const int before = image->cur_frame;
    int frame = image->cur_frame;
    // Ends because decode stores no delay below 10 ms, so each round takes something off time.
    while (time >= frames->delaysNs[size_t(frame)]) {
        time -= frames->delaysNs[size_t(frame)];
        if (frame + 1 < count) {
            ++frame;
            continue;
        }
        // Plays are counted only for finite animations. With two plays, the first wrap makes
        // cur_loop 1 and restarts at frame 0; the second makes it 2 and stops without leaving the
        // last frame.
        if (!endless && ++image->cur_loop >= frames->loops) {
            time = 0;
            break;
        }
        frame = 0;
    }
    image->cur_time = time;
    image->cur_frame = frame;
    image->frame_updated = frame != before;
    return image->frame_updated;
}

void gs_image_file_update_texture(gs_image_file_t *image)
{
    if (!image || !image->loaded)
        return;
    Lock lock(graphics_mutex());
    if (!image->texture) {
        gs_image_file_init_texture(image);
        return;
    }
    gs_texture_t *tex = image->texture;
    // The whole image is about to be replaced, so a deferred fill is dropped before it could be
    // written over the new frame.
    discard_pending_fill(tex);
    writable_bits(tex);
    // QImage shares its pixels on assignment, so switching frames copies none.
    tex->image = frames_of(image)->images[size_t(image->cur_frame)];
    tex->opaque = false;
    // Called after the new image is in place, so that what was cached from the old pixels is no
    // longer taken as current.
    texture_changed(tex);
    image->frame_updated = false;
}

// mem_usage counts all decoded frames in full, even when other images share them: ten frames of
// 100x100 give 400000 bytes. A failed load leaves it at 0.
void gs_image_file2_init(gs_image_file2_t *if2, const char *file)
{
    if (!if2)
        return;
    gs_image_file_init(&if2->image, file);
    if2->mem_usage = 0;
    if (const Frames *frames = frames_of(&if2->image))
        for (const QImage &frame : frames->images)
            if2->mem_usage += uint64_t(frame.sizeInBytes());
}

void gs_image_file2_free(gs_image_file2_t *if2)
{
    if (!if2)
        return;
    gs_image_file_free(&if2->image);
    if2->mem_usage = 0;
}

void gs_image_file2_init_texture(gs_image_file2_t *if2)
{
    if (if2)
        gs_image_file_init_texture(&if2->image);
}

bool gs_image_file2_tick(gs_image_file2_t *if2, uint64_t elapsed_time_ns)
{
    return if2 && gs_image_file_tick(&if2->image, elapsed_time_ns);
}

void gs_image_file2_update_texture(gs_image_file2_t *if2)
{
    if (if2)
        gs_image_file_update_texture(&if2->image);
}

} // extern "C"
