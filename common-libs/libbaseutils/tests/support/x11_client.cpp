// A small X client for the window tests: one top-level window titled by the first
// argument, mapped unless "--unmapped" follows; "--no-window" opens none. Prints
// "ready" once the server has the window, then waits until it is ended.

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    const char *title = argc > 1 ? argv[1] : "client";
    const char *mode = argc > 2 ? argv[2] : "";
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 2;
    if (std::strcmp(mode, "--no-window") != 0) {
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t window = xcb_generate_id(c);
        // The values must follow the order of the mask bits, lowest first: back pixel, then event
        // mask.
        const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_FOCUS_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 10, 10, 160, 90, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                          values);
        // The 0 makes the server create an atom it doesn't know yet. Each call waits for its
        // reply, which the caller must free; a failed request gives XCB_ATOM_NONE.
        auto intern = [c](const char *name) {
            xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
                c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
            const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(reply);
            return atom;
        };
        const uint32_t pid = static_cast<uint32_t>(getpid());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, intern("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, intern("_NET_WM_NAME"), intern("UTF8_STRING"), 8,
                            static_cast<uint32_t>(std::strlen(title)), title);
        // WM_CLASS is two strings, each with its own zero. sizeof counts both: 9 + 1 + 9 + 1 = 20
        // bytes, where strlen would stop at 9.
        const char wmClass[] = "x11client\0X11Client";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof(wmClass),
                            wmClass);
        if (std::strcmp(mode, "--unmapped") != 0)
            xcb_map_window(c, window);
        std::printf("window %u\n", window);
    }
    // The reply itself is of no interest. Requests are buffered and handled in order, so waiting
    // for this one means that the window requests before it have reached the server and been
    // handled.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::printf("ready\n");
    std::fflush(stdout);
    // Yields null once the connection breaks, so the client also ends with its server.
    while (xcb_generic_event_t *event = xcb_wait_for_event(c))
        std::free(event);
    xcb_disconnect(c);
    return 0;
}
