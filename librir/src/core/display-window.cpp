// The window presenter: puts a display's frames into its X11 window on the main thread.
//
// The render thread only posts a present (at most one waits at a time, so a busy main thread
// skips frames instead of queueing them); the main thread takes the newest frame and sends it
// over a connection of the core's own, so that the toolkit's connection is never touched.
#include "core/display-internal.h"

#include "rir/base.h"
#include "rir/platform.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace vex::core {
namespace {

struct Connection
{
    xcb_connection_t *conn = nullptr;
    bool tried = false;
};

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
        }
    }
    return c;
}

// Errors of earlier puts (a window that went away) arrive as events; nobody wants them.
void drain(xcb_connection_t *conn)
{
    while (xcb_generic_event_t *event = xcb_poll_for_event(conn))
        std::free(event);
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

bool prepare(xcb_connection_t *conn, DisplayFrame &frame)
{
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
    if (!c.conn || image.isNull() || image.width() > 32767 || image.height() > 32767)
        return;
    drain(c.conn);
    if (!prepare(c.conn, frame))
        return;
    const uint64_t start = os_gettime_ns();
    put(c.conn, frame, image);
    std::lock_guard lock(frame.mutex);
    count_present(frame, serial, os_gettime_ns() - start);
}

} // namespace

bool window_presenter_available()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) &&
           QGuiApplication::platformName() == QLatin1String("xcb");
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
    if (c.conn && frame.gc) {
        xcb_free_gc(c.conn, frame.gc);
        xcb_flush(c.conn);
        frame.gc = 0;
    }
}

} // namespace vex::core
