// The window presenter: puts a display's frames into its X11 window on the main thread.
//
// The render thread only posts a present (at most one waits at a time, so a busy main thread
// skips frames instead of queueing them); the main thread takes the newest frame and sends it
// over a connection of the core's own, so that the toolkit's connection is never touched. Where the
// server shares memory with the program (MIT-SHM), the display's targets are drawn in such memory
// and a frame is put from where it was drawn (a frame drawn elsewhere is copied into memory of the
// display's own); otherwise frames go through the socket. A frame equal to the one shown is not posted again: the
// windows' expose events, read on that connection, put the shown frame again where a window lost it.
#include "core/display-internal.h"

#include "rir/base.h"
#include "rir/platform.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QSocketNotifier>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace vex::core {
namespace {

struct Connection
{
    xcb_connection_t *conn = nullptr;
    bool tried = false;
    bool shm = false; // the server can read frames from shared memory
    QSocketNotifier *events = nullptr;
    // The frames put into windows, by window, for their expose events.
    std::map<xcb_window_t, std::weak_ptr<DisplayFrame>> frames;
};

void handle_events();

// Whether display targets are made in memory shared with the server (any thread reads it).
std::atomic<bool> g_share_targets{false};

// Images in shared memory that display targets draw into, by their pixels, and the server's
// segments of those that went (detached on the main thread).
struct SharedImage
{
    int id = 0;
    uint32_t segment = 0; // 0 until the server has attached it
};
std::mutex g_shared_mutex;
std::map<const uchar *, SharedImage> g_shared_images;
std::vector<uint32_t> g_gone_segments;

void shared_image_gone(void *memory)
{
    {
        std::lock_guard lock(g_shared_mutex);
        const auto it = g_shared_images.find(static_cast<const uchar *>(memory));
        if (it != g_shared_images.end()) {
            if (it->second.segment)
                g_gone_segments.push_back(it->second.segment);
            g_shared_images.erase(it);
        }
    }
    shmdt(memory);
}

// Main thread only; `open` connects on first use.
Connection &connection(bool open = true)
{
    static Connection c;
    if (open && !c.tried) {
        c.tried = true;
        xcb_connection_t *conn = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(conn)) {
            xcb_disconnect(conn);
            blog(LOG_WARNING, "Displays cannot reach the X server: frames are not put into windows");
        } else {
            c.conn = conn;
            const xcb_query_extension_reply_t *ext = xcb_get_extension_data(conn, &xcb_shm_id);
            if (ext && ext->present) {
                xcb_shm_query_version_reply_t *version =
                    xcb_shm_query_version_reply(conn, xcb_shm_query_version(conn), nullptr);
                c.shm = version != nullptr;
                g_share_targets.store(c.shm);
                std::free(version);
            }
            c.events =
                new QSocketNotifier(xcb_get_file_descriptor(conn), QSocketNotifier::Read, QCoreApplication::instance());
            QObject::connect(c.events, &QSocketNotifier::activated, c.events, [] { handle_events(); });
        }
    }
    return c;
}

// Bits per pixel of the server's images of `depth`, 0 when it has none.
int bits_per_pixel(xcb_connection_t *conn, uint8_t depth)
{
    const xcb_setup_t *setup = xcb_get_setup(conn);
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == depth)
            return it.data->bits_per_pixel;
    return 0;
}

bool prepare(xcb_connection_t *conn, const std::shared_ptr<DisplayFrame> &shared)
{
    DisplayFrame &frame = *shared;
    if (frame.checked)
        return frame.usable;
    frame.checked = true;
    const auto window = xcb_window_t(frame.window);
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(conn, xcb_get_geometry(conn, window), nullptr);
    if (!geometry) {
        blog(LOG_WARNING, "A display's window 0x%llx does not exist", static_cast<unsigned long long>(frame.window));
        return false;
    }
    frame.depth = geometry->depth;
    std::free(geometry);
    // The frames are 32-bit BGRA in memory order: that is what a little-endian server takes for
    // the usual depths.
    if ((frame.depth != 24 && frame.depth != 32) || bits_per_pixel(conn, frame.depth) != 32 ||
        xcb_get_setup(conn)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
        blog(LOG_WARNING, "A display's window has a pixel layout (depth %u) that frames cannot be put in",
             unsigned(frame.depth));
        return false;
    }
    frame.gc = xcb_generate_id(conn);
    xcb_create_gc(conn, frame.gc, window, 0, nullptr);
    // This connection's own interest in the window: where it shows again, the frame is put again.
    const uint32_t mask = XCB_EVENT_MASK_EXPOSURE;
    xcb_change_window_attributes(conn, window, XCB_CW_EVENT_MASK, &mask);
    connection().frames[window] = shared;
    frame.usable = true;
    return true;
}

void put(xcb_connection_t *conn, DisplayFrame &frame, const QImage &image)
{
    const auto window = xcb_window_t(frame.window);
    const uint32_t stride = uint32_t(image.bytesPerLine());
    // A request is limited in size (in units of 4 bytes); large frames go in bands of rows.
    const uint64_t max_bytes = uint64_t(xcb_get_maximum_request_length(conn)) * 4;
    const uint32_t header = 32;
    const int rows_per_put = int(std::max<uint64_t>(1, (max_bytes - header) / stride));
    for (int y = 0; y < image.height(); y += rows_per_put) {
        const int rows = std::min(rows_per_put, image.height() - y);
        xcb_put_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, window, frame.gc, uint16_t(image.width()), uint16_t(rows), 0,
                      int16_t(y), 0, frame.depth, stride * uint32_t(rows), image.constScanLine(y));
    }
    xcb_flush(conn);
}

// The server's segment of shared memory `id`, 0 where it cannot attach it: frames then go
// through the socket.
uint32_t attach(Connection &c, int id)
{
    const uint32_t segment = xcb_generate_id(c.conn);
    xcb_generic_error_t *error =
        xcb_request_check(c.conn, xcb_shm_attach_checked(c.conn, segment, uint32_t(id), /*read_only*/ 1));
    if (!error)
        return segment;
    std::free(error);
    if (c.shm)
        blog(LOG_INFO, "The X server does not share memory with the program: frames go through its socket");
    c.shm = false;
    g_share_targets.store(false);
    return 0;
}

void detach_gone_segments(Connection &c)
{
    std::vector<uint32_t> gone;
    {
        std::lock_guard lock(g_shared_mutex);
        gone.swap(g_gone_segments);
    }
    for (const uint32_t segment : gone)
        xcb_shm_detach(c.conn, segment);
}

// New memory of `bytes` to share with the server, attached here and marked for removal at once, so that
// it goes once both sides have let go of it, however the program ends (Linux lets the server attach it
// until then); null where there is none. `id` names it to the server.
void *new_shared_memory(size_t bytes, int *id)
{
    *id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (*id < 0)
        return nullptr;
    void *memory = shmat(*id, nullptr, 0);
    shmctl(*id, IPC_RMID, nullptr);
    return memory == reinterpret_cast<void *>(-1) ? nullptr : memory;
}

// One put of the whole image from the server's shared memory `segment` (not flushed).
void put_segment(Connection &c, DisplayFrame &frame, const QImage &image, uint32_t segment)
{
    xcb_shm_put_image(c.conn, xcb_window_t(frame.window), frame.gc, uint16_t(image.bytesPerLine() / 4),
                      uint16_t(image.height()), 0, 0, uint16_t(image.width()), uint16_t(image.height()), 0, 0,
                      frame.depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
}

// The frame put straight from the shared memory its target drew it into; false, with nothing
// sent, where it lies elsewhere.
bool put_from_target(Connection &c, DisplayFrame &frame, const QImage &image)
{
    if (!c.shm)
        return false;
    SharedImage shared;
    {
        std::lock_guard lock(g_shared_mutex);
        const auto it = g_shared_images.find(image.constBits());
        if (it == g_shared_images.end())
            return false;
        shared = it->second;
    }
    if (!shared.segment) {
        // The caller holds the image, so its memory stays until the segment is noted.
        shared.segment = attach(c, shared.id);
        if (!shared.segment)
            return false;
        std::lock_guard lock(g_shared_mutex);
        g_shared_images[image.constBits()].segment = shared.segment;
    }
    put_segment(c, frame, image, shared.segment);
    xcb_flush(c.conn);
    return true;
}

void release_shm(xcb_connection_t *conn, DisplayFrame &frame)
{
    if (!frame.shm)
        return;
    if (frame.shm_read_pending)
        xcb_discard_reply(conn, frame.shm_read_sequence);
    frame.shm_read_pending = false;
    xcb_shm_detach(conn, frame.shm_segment);
    shmdt(frame.shm);
    frame.shm = nullptr;
    frame.shm_size = 0;
}

// Shared memory of at least `bytes` attached on both sides; false where the server cannot
// attach it (another host, another user), and frames then go through the socket.
bool shared_memory(Connection &c, DisplayFrame &frame, size_t bytes)
{
    if (frame.shm && frame.shm_size >= bytes)
        return true;
    release_shm(c.conn, frame);
    int id = 0;
    void *memory = new_shared_memory(bytes, &id);
    if (!memory)
        return false;
    const uint32_t segment = attach(c, id);
    if (!segment) {
        shmdt(memory);
        return false;
    }
    frame.shm = memory;
    frame.shm_size = bytes;
    frame.shm_segment = segment;
    return true;
}

// The frame put from shared memory; false, with nothing sent, where there is none.
bool put_shared(Connection &c, DisplayFrame &frame, const QImage &image)
{
    const size_t bytes = size_t(image.sizeInBytes());
    if (!c.shm || !shared_memory(c, frame, bytes))
        return false;
    // The server reads the memory when it handles the put: the last one must be done before the
    // memory is written again. Its reply came long ago unless the server is behind.
    if (frame.shm_read_pending)
        std::free(xcb_get_input_focus_reply(c.conn, xcb_get_input_focus_cookie_t{frame.shm_read_sequence}, nullptr));
    std::memcpy(frame.shm, image.constBits(), bytes);
    put_segment(c, frame, image, frame.shm_segment);
    frame.shm_read_sequence = xcb_get_input_focus(c.conn).sequence;
    frame.shm_read_pending = true;
    xcb_flush(c.conn);
    return true;
}

void put_frame(Connection &c, DisplayFrame &frame, const QImage &image)
{
    if (!put_from_target(c, frame, image) && !put_shared(c, frame, image))
        put(c.conn, frame, image);
    detach_gone_segments(c);
}

bool puttable(const QImage &image)
{
    return !image.isNull() && image.width() <= 32767 && image.height() <= 32767;
}

void present(const std::shared_ptr<DisplayFrame> &shared)
{
    DisplayFrame &frame = *shared;
    frame.present_queued.store(false);
    QImage image;
    uint64_t serial = 0;
    {
        std::lock_guard lock(frame.mutex);
        if (frame.closed || frame.serial == frame.taken)
            return;
        image = frame.image;
        serial = frame.serial;
    }
    Connection &c = connection();
    if (!c.conn || !puttable(image))
        return;
    if (!prepare(c.conn, shared))
        return;
    const uint64_t start = os_gettime_ns();
    put_frame(c, frame, image);
    {
        std::lock_guard lock(frame.mutex);
        count_present(frame, serial, os_gettime_ns() - start);
    }
    // The replies above may have read events that the socket then no longer tells of.
    handle_events();
}

// The frame shown in the window once more, where the window lost it.
void put_again(const std::shared_ptr<DisplayFrame> &shared)
{
    DisplayFrame &frame = *shared;
    QImage image;
    {
        std::lock_guard lock(frame.mutex);
        if (frame.closed || frame.taken == 0)
            return;
        image = frame.image;
    }
    Connection &c = connection(false);
    if (c.conn && frame.usable && puttable(image))
        put_frame(c, frame, image);
}

// Expose events put the windows' frames again; the rest (errors of puts into windows that went
// away) nobody wants.
void handle_events()
{
    Connection &c = connection(false);
    if (!c.conn)
        return;
    std::vector<xcb_window_t> exposed;
    while (xcb_generic_event_t *event = xcb_poll_for_event(c.conn)) {
        if ((event->response_type & 0x7F) == XCB_EXPOSE) {
            const auto *expose = reinterpret_cast<const xcb_expose_event_t *>(event);
            if (std::find(exposed.begin(), exposed.end(), expose->window) == exposed.end())
                exposed.push_back(expose->window);
        }
        std::free(event);
    }
    for (const xcb_window_t window : exposed) {
        const auto it = c.frames.find(window);
        if (it == c.frames.end())
            continue;
        if (const std::shared_ptr<DisplayFrame> frame = it->second.lock())
            put_again(frame);
        else
            c.frames.erase(it);
    }
}

} // namespace

bool window_presenter_available()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
           QGuiApplication::platformName() == QLatin1String("xcb");
}

QImage window_shared_target(int width, int height)
{
    if (!g_share_targets.load() || width <= 0 || height <= 0)
        return QImage();
    const size_t bytes = size_t(width) * size_t(height) * 4;
    int id = 0;
    void *memory = new_shared_memory(bytes, &id);
    if (!memory)
        return QImage();
    {
        std::lock_guard lock(g_shared_mutex);
        g_shared_images[static_cast<const uchar *>(memory)] = SharedImage{id, 0};
    }
    return QImage(static_cast<uchar *>(memory), width, height, width * 4, QImage::Format_ARGB32_Premultiplied,
                  shared_image_gone, memory);
}

bool window_wants_shared_target(const QImage &image)
{
    if (!g_share_targets.load())
        return false;
    std::lock_guard lock(g_shared_mutex);
    return !g_shared_images.count(image.constBits());
}

void window_present_ready(void *, rir_display_t *display)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    const std::shared_ptr<DisplayFrame> frame = frame_of(display);
    if (frame->present_queued.exchange(true))
        return;
    QMetaObject::invokeMethod(
        app, [frame] { present(frame); }, Qt::QueuedConnection);
}

void window_presenter_release(DisplayFrame &frame)
{
    // The display is destroyed on the main thread, where the connection is used.
    Connection &c = connection(false);
    if (c.conn) {
        release_shm(c.conn, frame);
        detach_gone_segments(c);
    }
    if (c.conn && frame.gc) {
        xcb_free_gc(c.conn, frame.gc);
        xcb_flush(c.conn);
        frame.gc = 0;
    }
    const auto it = c.frames.find(xcb_window_t(frame.window));
    if (it != c.frames.end() && (it->second.expired() || it->second.lock().get() == &frame))
        c.frames.erase(it);
    // The requests above may have read the expose events of the windows this window lay over
    // (it goes with its dialog); the socket no longer tells of them, so they are handled here.
    if (c.conn)
        handle_events();
}

} // namespace vex::core
