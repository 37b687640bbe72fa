// "av_capture_input": a V4L2 camera streamed through mmap buffers on a thread. YUYV frames are
// turned into BGRA here; a camera without YUYV counts as not available.
#include "capture-common.h"

#include "rir/base.h"
#include "rir/platform.h"
#include "rir/rir-data.h"
#include "rir/rir-module.h"
#include "rir/rir-source.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vex::capture {
namespace {

// Streams a V4L2 camera to its source from a worker thread. camera_update picks the device and
// starts camera_loop, which sets the format, maps and queues the driver's buffers, then converts
// each filled buffer to BGRA and outputs it. The stop flag is atomic because the loop polls it
// without a lock; source is set before the thread starts and stays fixed. stop_camera joins the
// thread before a device change or the delete.
struct Camera
{
    rir_source_t *source = nullptr;
    std::string device;
    std::thread thread;
    std::atomic<bool> stop{false};
};

// Repeats a call that a signal interrupted, so that a negative result means a real failure with
// its cause in errno.
int xioctl(int fd, unsigned long request, void *arg)
{
    int rc;
    do
        rc = ioctl(fd, request, arg);
    while (rc < 0 && errno == EINTR);
    return rc;
}

uint8_t clamp8(int v)
{
    return uint8_t(std::clamp(v, 0, 255));
}

// Each four bytes Y0 U Y1 V give two pixels that share U and V. The factors are scaled by 256, and
// adding 128 before the shift rounds. With U = V = 128, Y = 235 gives (298 * 219 + 128) >> 8 = 255
// and Y = 16 gives 0. The source stride may be wider than width * 2; the output rows are packed.
void yuyv_to_bgra(const uint8_t *src, uint32_t stride, uint32_t width, uint32_t height, std::vector<uint8_t> &out)
{
    out.resize(size_t(width) * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t *row = src + size_t(y) * stride;
        uint8_t *dst = out.data() + size_t(y) * width * 4;
        for (uint32_t x = 0; x + 1 < width; x += 2) {
            const int y0 = row[x * 2] - 16, u = row[x * 2 + 1] - 128, y1 = row[x * 2 + 2] - 16,
                      v = row[x * 2 + 3] - 128;
            for (int k = 0; k < 2; ++k) {
                const int c = 298 * (k ? y1 : y0);
                uint8_t *p = dst + (x + k) * 4;
                // Results can leave the byte range: Y = 255 with neutral U gives 278, which is
                // clamped to 255 rather than wrapping to 22.
                p[0] = clamp8((c + 516 * u + 128) >> 8);
                p[1] = clamp8((c - 100 * u - 208 * v + 128) >> 8);
                p[2] = clamp8((c + 409 * v + 128) >> 8);
                p[3] = 255;
            }
        }
    }
}

// Thread body. A failed setup step ends it without a retry; once buffers are requested, failures
// pass through the shared cleanup at the end.
void camera_loop(Camera *cam, std::string path)
{
    // Non-blocking, so that taking a buffer can never hang the thread; the waiting is left to
    // poll.
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        blog(LOG_WARNING, "[camera] %s is not available", path.c_str());
        return;
    }
    v4l2_format fmt{};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = 1280;
    fmt.fmt.pix.height = 720;
    fmt.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    // The driver may adjust the request and writes back what it chose. Another pixel format is
    // refused, but another size is accepted, so the code below reads the size and stride from fmt,
    // not 1280x720.
    if (xioctl(fd, VIDIOC_S_FMT, &fmt) < 0 || fmt.fmt.pix.pixelformat != V4L2_PIX_FMT_YUYV) {
        blog(LOG_WARNING, "[camera] %s gives no YUYV pictures", path.c_str());
        ::close(fd);
        return;
    }
    v4l2_requestbuffers req{};
    req.count = 4;
    req.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    req.memory = V4L2_MEMORY_MMAP;
    struct Mapped
    {
        void *start;
        size_t length;
    };
    std::vector<Mapped> buffers;
    // The driver may grant a different number of buffers than asked; req.count then holds the
    // granted one.
    bool ok = xioctl(fd, VIDIOC_REQBUFS, &req) == 0 && req.count > 0;
    for (uint32_t i = 0; ok && i < req.count; ++i) {
        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        buf.index = i;
        ok = xioctl(fd, VIDIOC_QUERYBUF, &buf) == 0;
        if (!ok)
            break;
        void *start = mmap(nullptr, buf.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, buf.m.offset);
        ok = start != MAP_FAILED;
        if (ok) {
            // Stored before queuing, so that the mapping is released even if queuing fails. The
            // position in the vector equals the driver's buffer index.
            buffers.push_back({start, buf.length});
            ok = xioctl(fd, VIDIOC_QBUF, &buf) == 0;
        }
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    ok = ok && xioctl(fd, VIDIOC_STREAMON, &type) == 0;
    std::vector<uint8_t> bgra;
    while (ok && !cam->stop) {
        pollfd pfd{fd, POLLIN, 0};
        // The 100 ms limit lets the loop look at the stop flag even when the camera delivers
        // nothing.
        const int rc = poll(&pfd, 1, 100);
        if (rc <= 0)
            continue;
        v4l2_buffer buf{};
        buf.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buf.memory = V4L2_MEMORY_MMAP;
        if (xioctl(fd, VIDIOC_DQBUF, &buf) < 0)
            continue;
        if (buf.index < buffers.size()) {
            yuyv_to_bgra(static_cast<const uint8_t *>(buffers[buf.index].start), fmt.fmt.pix.bytesperline,
                         fmt.fmt.pix.width, fmt.fmt.pix.height, bgra);
            rir_source_frame frame{};
            frame.data[0] = bgra.data();
            frame.linesize[0] = fmt.fmt.pix.width * 4;
            frame.width = fmt.fmt.pix.width;
            frame.height = fmt.fmt.pix.height;
            frame.format = VIDEO_FORMAT_BGRA;
            frame.timestamp = os_gettime_ns();
            rir_source_output_video(cam->source, &frame);
        }
        // Gives the buffer back only after the conversion, since the driver may then overwrite it.
        // Without this the driver would run out of buffers to fill after a few frames.
        xioctl(fd, VIDIOC_QBUF, &buf);
    }
    // Streaming ends before the buffers it fills are unmapped.
    xioctl(fd, VIDIOC_STREAMOFF, &type);
    for (const Mapped &m : buffers)
        munmap(m.start, m.length);
    ::close(fd);
    // A null frame takes the last picture away, so a stopped camera does not leave it standing.
    rir_source_output_video(cam->source, nullptr);
}

void stop_camera(Camera *cam)
{
    cam->stop = true;
    // Waits for the current frame or poll to finish. No thread is there to join when the device id
    // was refused.
    if (cam->thread.joinable())
        cam->thread.join();
    // Reset for the next thread, which would otherwise skip its frame loop.
    cam->stop = false;
}

void camera_update(void *data, rir_data_t *settings)
{
    auto *cam = static_cast<Camera *>(data);
    // The camera kinds of other systems name the device under their own keys.
    std::string device = rir_data_get_string(settings, "device");
    // The first non-empty key wins, in the order "device", "device_id", "video_device_id".
    for (const char *key : {"device_id", "video_device_id"})
        if (device.empty())
            device = rir_data_get_string(settings, key);
    // Reopening the camera for an unchanged device would interrupt the picture.
    if (device == cam->device && cam->thread.joinable())
        return;
    stop_camera(cam);
    // Stored even if the check below refuses it; the source then has no thread, and each update
    // passes through here again.
    cam->device = device;
    // Only V4L2 device nodes are opened.
    if (device.rfind("/dev/video", 0) == 0 && device.find("..") == std::string::npos)
        cam->thread = std::thread(camera_loop, cam, device);
}

void *camera_create(rir_data_t *settings, rir_source_t *source)
{
    auto *cam = new Camera;
    cam->source = source;
    // May start the thread, so source has to be set before.
    camera_update(cam, settings);
    return cam;
}

void camera_destroy(void *data)
{
    auto *cam = static_cast<Camera *>(data);
    // The thread still reads cam until joined, so the delete must wait.
    stop_camera(cam);
    delete cam;
}

rir_properties_t *camera_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    // Writes "device", the key camera_update reads first, so a choice made here overrides an id
    // loaded under another system's key.
    rir_property_t *list = rir_properties_add_list(props, "device", rir_module_text("Device"), RIR_COMBO_TYPE_LIST,
                                                   RIR_COMBO_FORMAT_STRING);
    fill_device_list(list, camera_devices());
    return props;
}

} // namespace

void register_camera_capture()
{
    // One V4L2 camera behind every camera id: "av_capture_input" in two versions (the
    // second is the one new sources get), the newer camera kinds "macos-avcapture" and
    // "macos-avcapture-fast" as types of their own, and the other systems' "dshow_input"
    // and "v4l2_input" so that their collections load without the importer's translation
    // (marked deprecated: no list offers them for new sources).
    struct Kind
    {
        const char *id;
        // Shared by the versions of one kind; null for a kind without versions.
        const char *unversioned;
        uint32_t version;
        bool deprecated;
    };
    const Kind kinds[] = {
        {"av_capture_input", "av_capture_input", 0, true},
        {"av_capture_input_v2", "av_capture_input", 2, false},
        {"macos-avcapture", nullptr, 0, false},
        {"macos-avcapture-fast", nullptr, 0, false},
        {"dshow_input", nullptr, 0, true},
        {"v4l2_input", nullptr, 0, true},
    };
    for (const Kind &k : kinds) {
        rir_source_info info{};
        info.id = k.id;
        info.unversioned_id = k.unversioned;
        info.version = k.version;
        info.type = RIR_SOURCE_TYPE_INPUT;
        // The deprecated flag changes only how a kind is offered; its callbacks are the same as
        // the others'.
        info.output_flags =
            RIR_SOURCE_ASYNC_VIDEO | RIR_SOURCE_DO_NOT_DUPLICATE | (k.deprecated ? RIR_SOURCE_DEPRECATED : 0u);
        info.get_name = [](void *) { return rir_module_text("Camera"); };
        info.create = camera_create;
        info.destroy = camera_destroy;
        info.get_properties = camera_properties;
        info.update = camera_update;
        info.icon_type = RIR_ICON_TYPE_CAMERA;
        rir_register_source(&info);
    }
}

} // namespace vex::capture
