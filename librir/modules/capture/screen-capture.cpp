// "screen_capture"/"display_capture" (a whole X11 screen through XShm), "vexil_region_source"
// (a rectangle of the screen, "region_select") and "window_capture" (one top-level window). Without an X server the
// sources show nothing and list "not available".
#include "capture-common.h"

#include "rir/platform.h"
#include "rir/rir-data.h"
#include "rir/rir-module.h"
#include "rir/rir-properties-vex.h"
#include "rir/rir-source.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

namespace vex::capture {
namespace {

struct ScreenCapture
{
    rir_source_t *source = nullptr;
    bool window_mode = false;
    bool region_mode = false;
    std::mutex mutex;
    // The region kind's rectangle in screen coordinates (empty: nothing chosen yet).
    int region_x = 0, region_y = 0, region_width = 0, region_height = 0;
    Display *display = nullptr;
    int screen = 0;
    Window window = 0;
    XImage *shm_image = nullptr;
    XShmSegmentInfo shm{};
    bool use_shm = false;
    float since_frame = 0;
    float since_reopen = 1.0f;
};

// Opening and closing connections runs the shared-memory extension's display hooks, whose shared
// bookkeeping breaks (heap corruption) when a close on the destroy thread meets an open or a query on
// another thread: connection changes and the extension's calls go one at a time.
std::mutex &connection_mutex()
{
    static std::mutex mutex;
    return mutex;
}

int ignore_x_errors(Display *, XErrorEvent *)
{
    return 0;
}

// A window that goes while it is read gives an error that must not end the program.
Display *open_connection()
{
    std::lock_guard lock(connection_mutex());
    XSetErrorHandler(ignore_x_errors);
    return XOpenDisplay(nullptr);
}

void close_connection(Display *display)
{
    std::lock_guard lock(connection_mutex());
    XCloseDisplay(display);
}

void free_shm(ScreenCapture *s)
{
    if (!s->shm_image)
        return;
    std::lock_guard lock(connection_mutex());
    XShmDetach(s->display, &s->shm);
    XDestroyImage(s->shm_image);
    shmdt(s->shm.shmaddr);
    shmctl(s->shm.shmid, IPC_RMID, nullptr);
    s->shm_image = nullptr;
}

void close_display(ScreenCapture *s)
{
    if (!s->display)
        return;
    free_shm(s);
    close_connection(s->display);
    s->display = nullptr;
}

bool open_display(ScreenCapture *s)
{
    if (s->display)
        return true;
    if (!std::getenv("DISPLAY"))
        return false;
    s->display = open_connection();
    if (!s->display)
        return false;
    std::lock_guard lock(connection_mutex());
    s->use_shm = XShmQueryExtension(s->display);
    return true;
}

bool alloc_shm(ScreenCapture *s, int width, int height)
{
    if (s->shm_image && s->shm_image->width == width && s->shm_image->height == height)
        return true;
    free_shm(s);
    std::lock_guard lock(connection_mutex());
    const int scr = s->screen;
    s->shm_image = XShmCreateImage(s->display, DefaultVisual(s->display, scr), unsigned(DefaultDepth(s->display, scr)),
                                   ZPixmap, nullptr, &s->shm, unsigned(width), unsigned(height));
    if (!s->shm_image)
        return false;
    s->shm.shmid = shmget(IPC_PRIVATE, size_t(s->shm_image->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
    if (s->shm.shmid < 0) {
        XDestroyImage(s->shm_image);
        s->shm_image = nullptr;
        return false;
    }
    void *address = shmat(s->shm.shmid, nullptr, 0);
    if (address == reinterpret_cast<void *>(-1)) {
        shmctl(s->shm.shmid, IPC_RMID, nullptr);
        XDestroyImage(s->shm_image);
        s->shm_image = nullptr;
        return false;
    }
    s->shm.shmaddr = s->shm_image->data = static_cast<char *>(address);
    s->shm.readOnly = False;
    XShmAttach(s->display, &s->shm);
    XSync(s->display, False);
    return true;
}

void output_image(ScreenCapture *s, const XImage *image)
{
    if (!image || image->bits_per_pixel != 32) {
        rir_source_output_video(s->source, nullptr);
        return;
    }
    rir_source_frame frame{};
    frame.data[0] = reinterpret_cast<uint8_t *>(image->data);
    frame.linesize[0] = uint32_t(image->bytes_per_line);
    frame.width = uint32_t(image->width);
    frame.height = uint32_t(image->height);
    frame.format = VIDEO_FORMAT_BGRX;
    frame.timestamp = os_gettime_ns();
    rir_source_output_video(s->source, &frame);
}

void capture_tick(void *data, float seconds)
{
    auto *s = static_cast<ScreenCapture *>(data);
    std::lock_guard lock(s->mutex);
    s->since_frame += seconds;
    if (s->since_frame < 1.0f / 60.0f && seconds > 0)
        return;
    s->since_frame = 0;
    if (!s->display) {
        // The server may not have accepted us at creation (busy or not up yet): try again once a second.
        s->since_reopen += seconds;
        if (s->since_reopen < 1.0f || !open_display(s))
            return;
        s->since_reopen = 0;
        if (!s->window_mode)
            s->screen = DefaultScreen(s->display);
    }
    const Window target = s->window_mode ? s->window : RootWindow(s->display, s->screen);
    if (!target)
        return;
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(s->display, target, &attrs) || attrs.map_state != IsViewable) {
        rir_source_output_video(s->source, nullptr);
        return;
    }
    int x = 0, y = 0, width = attrs.width, height = attrs.height;
    if (s->region_mode) {
        // The chosen rectangle, cut to the screen; nothing when it lies outside.
        x = std::max(s->region_x, 0);
        y = std::max(s->region_y, 0);
        width = std::min(s->region_x + s->region_width, attrs.width) - x;
        height = std::min(s->region_y + s->region_height, attrs.height) - y;
        if (s->region_width <= 0 || s->region_height <= 0 || width <= 0 || height <= 0) {
            rir_source_output_video(s->source, nullptr);
            return;
        }
    }
    if (!s->window_mode && s->use_shm && alloc_shm(s, width, height)) {
        bool got = false;
        {
            std::lock_guard lock(connection_mutex());
            got = XShmGetImage(s->display, target, s->shm_image, x, y, AllPlanes);
        }
        if (got) {
            output_image(s, s->shm_image);
            return;
        }
        // Shared memory refused by the server (or its attach failed): read through the socket from now on.
        free_shm(s);
        s->use_shm = false;
    }
    XImage *image = XGetImage(s->display, target, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    output_image(s, image);
    if (image)
        XDestroyImage(image);
}

void capture_update(void *data, rir_data_t *settings)
{
    auto *s = static_cast<ScreenCapture *>(data);
    std::lock_guard lock(s->mutex);
    // What the settings choose is kept even while the server is out of reach,
    // so that a later tick that reaches it captures the chosen window or region.
    if (s->window_mode) {
        // "capture_window" of the X11 composite kind starts with the window id as well.
        const char *window = rir_data_get_string(settings, "window");
        if (!*window)
            window = rir_data_get_string(settings, "capture_window");
        s->window = Window(std::strtoull(window, nullptr, 10));
    }
    if (s->region_mode) {
        rir_data_t *region = rir_data_get_obj(settings, "region_select");
        s->region_x = int(rir_data_get_int(region, "left"));
        s->region_y = int(rir_data_get_int(region, "top"));
        s->region_width = int(rir_data_get_int(region, "width"));
        s->region_height = int(rir_data_get_int(region, "height"));
        rir_data_release(region);
    }
    if (!s->window_mode)
        free_shm(s);
    if (!open_display(s))
        return;
    if (!s->window_mode) {
        // The monitor and X11 screen kinds name the screen "monitor" and "screen".
        const char *key = "display";
        for (const char *other : {"monitor", "screen"})
            if (!rir_data_has_user_value(settings, key) && rir_data_has_user_value(settings, other))
                key = other;
        const long long screen = rir_data_get_int(settings, key);
        s->screen = screen >= 0 && screen < ScreenCount(s->display) ? int(screen) : DefaultScreen(s->display);
    }
}

void *capture_create(rir_data_t *settings, rir_source_t *source, bool window_mode, bool region_mode = false)
{
    auto *s = new ScreenCapture;
    s->source = source;
    s->window_mode = window_mode;
    s->region_mode = region_mode;
    capture_update(s, settings);
    return s;
}

void capture_destroy(void *data)
{
    auto *s = static_cast<ScreenCapture *>(data);
    close_display(s);
    delete s;
}

std::vector<Device> screens()
{
    std::vector<Device> list;
    if (!std::getenv("DISPLAY"))
        return list;
    Display *d = open_connection();
    if (!d)
        return list;
    for (int i = 0; i < ScreenCount(d); ++i)
        list.emplace_back("Screen " + std::to_string(i) + " (" + std::to_string(DisplayWidth(d, i)) + "x" +
                              std::to_string(DisplayHeight(d, i)) + ")",
                          std::to_string(i));
    close_connection(d);
    return list;
}

// A text property of the window in UTF-8: the EWMH one (UTF8_STRING) when set, else the ICCCM
// one in whichever encoding its program wrote it (STRING, COMPOUND_TEXT, UTF8_STRING).
std::string window_text(Display *d, Window w, const char *ewmh, Atom icccm)
{
    std::string text;
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, ewmh, False), 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        if (type == utf8 && format == 8)
            text.assign(reinterpret_cast<const char *>(data), count);
        XFree(data);
    }
    if (!text.empty())
        return text;
    XTextProperty property{};
    if (XGetTextProperty(d, w, &property, icccm) && property.value) {
        char **list = nullptr;
        int entries = 0;
        if (Xutf8TextPropertyToTextList(d, &property, &list, &entries) >= Success && list && entries > 0 && list[0])
            text = list[0];
        if (list)
            XFreeStringList(list);
        XFree(property.value);
    }
    return text;
}

bool has_property(Display *d, Window w, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    const bool found = XGetWindowProperty(d, w, property, 0, 0, False, AnyPropertyType, &type, &format, &count, &after,
                                          &data) == Success &&
                       type != None;
    if (data)
        XFree(data);
    return found;
}

// The program's own window in a window manager's frame: the one below it that carries WM_STATE.
// Without a window manager no window carries it, and the top-level window is the program's.
Window client_window(Display *d, Window top, Atom wm_state, int depth = 0)
{
    if (has_property(d, top, wm_state))
        return top;
    if (depth >= 3)
        return 0;
    Window root = 0, parent = 0, found = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, top, &root, &parent, &children, &count)) {
        for (unsigned int i = count; i-- > 0 && !found;)
            found = client_window(d, children[i], wm_state, depth + 1);
        if (children)
            XFree(children);
    }
    return found;
}

// Desktops and panels are part of the screen, not windows a user captures.
bool is_desktop_part(Display *d, Window w)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    bool part = false;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), 0, 32, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        const Atom desktop = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
        const Atom dock = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DOCK", False);
        const auto *types = reinterpret_cast<const unsigned long *>(data);
        for (unsigned long i = 0; type == XA_ATOM && format == 32 && i < count; ++i)
            part = part || types[i] == desktop || types[i] == dock;
        XFree(data);
    }
    return part;
}

long window_pid(Display *d, Window w)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = long(*reinterpret_cast<const unsigned long *>(data));
        XFree(data);
    }
    return pid;
}

// The windows a user can capture, named "[Program] Title" (the program from the window's class),
// in stacking order with those of other programs first: the first entry is the one a new window
// capture takes, and a capture of the studio's own window is rarely what is meant.
std::vector<Device> windows()
{
    std::vector<Device> list;
    if (!std::getenv("DISPLAY"))
        return list;
    Display *d = open_connection();
    if (!d)
        return list;
    const Atom wm_state = XInternAtom(d, "WM_STATE", False);
    std::vector<Device> own;
    Window root_ret, parent;
    Window *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root_ret, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attrs{};
            if (!XGetWindowAttributes(d, children[i], &attrs) || attrs.map_state != IsViewable ||
                attrs.override_redirect || attrs.c_class != InputOutput)
                continue;
            Window window = client_window(d, children[i], wm_state);
            if (!window)
                window = children[i];
            if (is_desktop_part(d, window))
                continue;
            const std::string title = window_text(d, window, "_NET_WM_NAME", XA_WM_NAME);
            std::string program;
            XClassHint hint{};
            if (XGetClassHint(d, window, &hint)) {
                program = hint.res_class && *hint.res_class ? hint.res_class : (hint.res_name ? hint.res_name : "");
                if (hint.res_name)
                    XFree(hint.res_name);
                if (hint.res_class)
                    XFree(hint.res_class);
            }
            // A window that tells neither its title nor its program is no window a user knows.
            if (title.empty() && program.empty())
                continue;
            std::string label = program.empty() ? title : "[" + program + "]";
            if (!program.empty() && !title.empty())
                label += " " + title;
            (window_pid(d, window) == long(getpid()) ? own : list).emplace_back(label, std::to_string(window));
        }
        if (children)
            XFree(children);
    }
    close_connection(d);
    list.insert(list.end(), own.begin(), own.end());
    return list;
}

rir_properties_t *screen_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_property_t *list = rir_properties_add_list(props, "display", rir_module_text("Display"), RIR_COMBO_TYPE_LIST,
                                                   RIR_COMBO_FORMAT_INT);
    const std::vector<Device> all = screens();
    rir_property_list_clear(list);
    if (all.empty()) {
        const size_t idx = rir_property_list_add_int(list, rir_module_text("NotAvailable"), -1);
        rir_property_list_item_disable(list, idx, true);
    }
    for (const auto &[name, id] : all)
        rir_property_list_add_int(list, name.c_str(), std::stoll(id));
    return props;
}

// The display list and a button that lets the user draw the rectangle on the screen.
rir_properties_t *region_properties(void *data)
{
    rir_properties_t *props = screen_properties(data);
    vex_properties_create(props, VEX_PROPERTY_SELECT_REGION, "region_select", rir_module_text("SelectRegion"));
    return props;
}

rir_properties_t *window_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_property_t *list = rir_properties_add_list(props, "window", rir_module_text("WindowList"), RIR_COMBO_TYPE_LIST,
                                                   RIR_COMBO_FORMAT_STRING);
    fill_device_list(list, windows());
    return props;
}

void register_screen(const char *id)
{
    rir_source_info info{};
    info.id = id;
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_ASYNC_VIDEO | RIR_SOURCE_DO_NOT_DUPLICATE;
    info.get_name = [](void *) { return rir_module_text("Screen"); };
    info.create = [](rir_data_t *s, rir_source_t *src) { return capture_create(s, src, false); };
    info.destroy = capture_destroy;
    info.get_properties = screen_properties;
    info.update = capture_update;
    info.video_tick = capture_tick;
    info.icon_type = RIR_ICON_TYPE_DESKTOP_CAPTURE;
    rir_register_source(&info);
}

} // namespace

void register_screen_capture()
{
    for (const char *id : {"screen_capture", "display_capture", "monitor_capture", "xshm_input"})
        register_screen(id);
    rir_source_info region{};
    region.id = "vexil_region_source";
    region.type = RIR_SOURCE_TYPE_INPUT;
    region.output_flags = RIR_SOURCE_ASYNC_VIDEO | RIR_SOURCE_DO_NOT_DUPLICATE;
    region.get_name = [](void *) { return rir_module_text("Region"); };
    region.create = [](rir_data_t *s, rir_source_t *src) { return capture_create(s, src, false, true); };
    region.destroy = capture_destroy;
    region.get_properties = region_properties;
    region.update = capture_update;
    region.video_tick = capture_tick;
    region.icon_type = RIR_ICON_TYPE_DESKTOP_CAPTURE;
    rir_register_source(&region);
    for (const char *id : {"window_capture", "xcomposite_input"}) {
        rir_source_info info{};
        info.id = id;
        info.type = RIR_SOURCE_TYPE_INPUT;
        info.output_flags = RIR_SOURCE_ASYNC_VIDEO | RIR_SOURCE_DO_NOT_DUPLICATE;
        info.get_name = [](void *) { return rir_module_text("Window"); };
        info.create = [](rir_data_t *s, rir_source_t *src) { return capture_create(s, src, true); };
        info.destroy = capture_destroy;
        info.get_properties = window_properties;
        info.update = capture_update;
        info.video_tick = capture_tick;
        info.icon_type = RIR_ICON_TYPE_WINDOW_CAPTURE;
        rir_register_source(&info);
    }
}

} // namespace vex::capture
