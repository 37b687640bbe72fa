// The window list of "window_capture", as its properties show it, against real windows of this
// test's own X server: each window is named by its program and title, whatever encoding its title
// came in and whether a window manager has put it in a frame; desktops, panels, hidden windows and
// helper windows without a name are left out; the windows of other programs come before the
// studio's own, so the first entry, which a new capture takes, shows another program's window.
#include "support/modules-test-support.h"
#include "vex-test-x11.h"

#include "rir/rir-properties.h"
#include "rir/rir-video.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <string>
#include <vector>

namespace {

// Windows made as programs and window managers make them, on a connection of the test's own.
class Windows
{
public:
    Windows() : d(XOpenDisplay(nullptr)) {}
    ~Windows()
    {
        if (d)
            XCloseDisplay(d);
    }
    Display *d;

    struct Spec
    {
        const char *title = nullptr;    // _NET_WM_NAME, UTF-8
        const char *oldTitle = nullptr; // WM_NAME as STRING (Latin-1 bytes)
        const char *program = nullptr;  // WM_CLASS class
        long pid = 0;                   // _NET_WM_PID, none when 0
        const char *type = nullptr;     // _NET_WM_WINDOW_TYPE, none when null
        bool framed = false;            // inside a frame, as a window manager puts it
        bool mapped = true;
        unsigned long colour = 0;
        int x = 0, y = 0;
    };

    // The program's window (the client inside the frame when framed).
    Window make(const Spec &spec)
    {
        const Window root = DefaultRootWindow(d);
        Window top = XCreateSimpleWindow(d, root, spec.x, spec.y, 200, 120, 0, 0, spec.colour);
        Window client = top;
        if (spec.framed) {
            // The frame carries nothing of the program; the program's window has WM_STATE.
            client = XCreateSimpleWindow(d, top, 0, 20, 200, 100, 0, 0, spec.colour);
            const Atom state = XInternAtom(d, "WM_STATE", False);
            const long normal[2] = {1, 0};
            XChangeProperty(d, client, state, state, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(normal), 2);
            XMapWindow(d, client);
        }
        if (spec.title)
            XChangeProperty(d, client, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                            PropModeReplace, reinterpret_cast<const unsigned char *>(spec.title),
                            int(std::strlen(spec.title)));
        if (spec.oldTitle)
            XStoreName(d, client, spec.oldTitle);
        if (spec.program) {
            XClassHint hint{const_cast<char *>("test"), const_cast<char *>(spec.program)};
            XSetClassHint(d, client, &hint);
        }
        if (spec.pid) {
            const long pid = spec.pid;
            XChangeProperty(d, client, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(&pid), 1);
        }
        if (spec.type) {
            const Atom type = XInternAtom(d, spec.type, False);
            XChangeProperty(d, client, XInternAtom(d, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(&type), 1);
        }
        if (spec.mapped)
            XMapWindow(d, top);
        XSync(d, False);
        return client;
    }
};

struct Entry
{
    std::string label;
    std::string value;
};

std::vector<Entry> window_entries()
{
    std::vector<Entry> out;
    rir_properties_t *props = rir_get_source_properties("window_capture");
    rir_property_t *list = rir_properties_get(props, "window");
    for (size_t i = 0; list && i < rir_property_list_item_count(list); ++i)
        out.push_back({rir_property_list_item_name(list, i), rir_property_list_item_string(list, i)});
    rir_properties_destroy(props);
    return out;
}

int index_of(const std::vector<Entry> &entries, Window window)
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].value == std::to_string(window))
            return int(i);
    return -1;
}

class WindowList : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(std::getenv("DISPLAY")) << "the window list reads an X display";
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_TRUE(rirtest::open_builtin_module("rir-capture"));
        rir_video_info ovi{};
        ovi.fps_num = 30;
        ovi.fps_den = 1;
        ovi.base_width = ovi.output_width = 320;
        ovi.base_height = ovi.output_height = 180;
        ASSERT_EQ(rir_reset_video(&ovi), RIR_VIDEO_SUCCESS);
    }
    static void TearDownTestSuite() { rir_shutdown(); }
};

TEST_F(WindowList, WindowsAreNamedByProgramAndTitleAndOtherProgramsComeFirst)
{
    Windows windows;
    ASSERT_NE(windows.d, nullptr);
    const long otherPid = long(getppid());
    // Made bottom to top: the studio's own window first, so that only the order of the list puts
    // it after the others.
    const Window own = windows.make({.title = "Studio notes — café",
                                     .program = "VexilRazeStudio",
                                     .pid = long(getpid()),
                                     .colour = 0x00ff00,
                                     .x = 20,
                                     .y = 20});
    const Window latin = windows.make({.oldTitle = "\xC9"
                                                   "diteur de texte",
                                       .program = "Editor",
                                       .colour = 0xff0000,
                                       .x = 240,
                                       .y = 20});
    const Window framed = windows.make({.title = "Terminal ✓",
                                        .program = "Term",
                                        .pid = otherPid,
                                        .framed = true,
                                        .colour = 0x0000ff,
                                        .x = 460,
                                        .y = 20});
    const Window panel = windows.make(
        {.title = "Panel", .program = "Panel", .pid = otherPid, .type = "_NET_WM_WINDOW_TYPE_DOCK", .y = 200});
    const Window hidden = windows.make({.title = "Hidden", .program = "Hidden", .mapped = false, .x = 240, .y = 200});
    const Window nameless = windows.make({.x = 460, .y = 200});

    const std::vector<Entry> entries = window_entries();
    std::string listed;
    for (const Entry &e : entries)
        listed += e.label + " (" + e.value + "); ";
    SCOPED_TRACE(listed);
    struct Expected
    {
        Window window;
        const char *label; // null: not listed
    };
    const Expected expected[] = {
        {own, "[VexilRazeStudio] Studio notes — café"},
        {latin, "[Editor] Éditeur de texte"},
        {framed, "[Term] Terminal ✓"},
        {panel, nullptr},
        {hidden, nullptr},
        {nameless, nullptr},
    };
    for (const Expected &e : expected) {
        const int at = index_of(entries, e.window);
        if (!e.label) {
            EXPECT_EQ(at, -1) << "window " << e.window << " is listed";
            continue;
        }
        ASSERT_GE(at, 0) << e.label << " is not listed";
        EXPECT_EQ(entries[size_t(at)].label, e.label);
    }
    for (const Entry &e : entries)
        EXPECT_NE(e.label.rfind("window ", 0), 0u) << "a window named by its number: " << e.label;
    EXPECT_LT(index_of(entries, latin), index_of(entries, own)) << "the studio's own window comes last";
    EXPECT_LT(index_of(entries, framed), index_of(entries, own)) << "the studio's own window comes last";
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().value, std::to_string(latin)) << "the bottom-most window of another program is first";

    // A new capture takes the first entry (the properties store it) and shows that window's pixels.
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "window", entries.front().value.c_str());
    rirtest::SourceRef capture(rir_source_create_private("window_capture", "first window", settings));
    rir_data_release(settings);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_source_get_width(capture.get()) == 200; }, 10000));
    const QImage shown = rirtest::render(capture.get(), 200, 120);
    EXPECT_EQ(rirtest::px(shown, 100, 60), "255,0,0,255") << "the capture shows the editor's red";

    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(VEX_SCREENSHOT_DIR "/window-capture-list.png"));
}

} // namespace
