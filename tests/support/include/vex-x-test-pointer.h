#pragma once
// The X server's own pointer, moved and pressed through its test extension (loaded at run time):
// the events come as a user's do, through the window system, to whatever lies under the pointer,
// also in another process on the same display. Its keyboard too: a key goes to the window that
// has the X input focus.

#include <QPoint>
#include <QTest>

#include <dlfcn.h>

namespace vex::test {

class XTestPointer
{
public:
    XTestPointer()
    {
        x11 = dlopen("libX11.so.6", RTLD_NOW);
        xtst = dlopen("libXtst.so.6", RTLD_NOW);
        if (!x11 || !xtst)
            return;
        openDisplay = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
        closeDisplay = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
        flush = reinterpret_cast<CloseDisplay>(dlsym(x11, "XFlush"));
        motion = reinterpret_cast<Motion>(dlsym(xtst, "XTestFakeMotionEvent"));
        button = reinterpret_cast<Button>(dlsym(xtst, "XTestFakeButtonEvent"));
        fakeKey = reinterpret_cast<Button>(dlsym(xtst, "XTestFakeKeyEvent"));
        keycode = reinterpret_cast<KeysymToKeycode>(dlsym(x11, "XKeysymToKeycode"));
        if (openDisplay && closeDisplay && flush && motion && button && fakeKey && keycode)
            display = openDisplay(nullptr);
    }
    ~XTestPointer()
    {
        if (display)
            closeDisplay(display);
        if (xtst)
            dlclose(xtst);
        if (x11)
            dlclose(x11);
    }
    XTestPointer(const XTestPointer &) = delete;
    XTestPointer &operator=(const XTestPointer &) = delete;

    // False without a display or its test extension.
    bool ready() const { return display != nullptr; }

    void moveTo(QPoint global)
    {
        motion(display, -1, global.x(), global.y(), 0);
        flush(display);
        QTest::qWait(100);
    }

    // A left click where the pointer is.
    void click()
    {
        button(display, 1, 1, 0);
        flush(display);
        QTest::qWait(50);
        button(display, 1, 0, 0);
        flush(display);
        QTest::qWait(100);
    }

    // Holds down or lets go of one button (X numbers: 1 left, 2 middle, 3 right) where the pointer is.
    void setButton(unsigned number, bool down)
    {
        button(display, number, down ? 1 : 0, 0);
        flush(display);
        QTest::qWait(50);
    }

    // A press and release of the key of an X key symbol (0xff1b is Escape), to the focused window.
    void key(unsigned long keysym)
    {
        const unsigned int code = keycode(display, keysym);
        fakeKey(display, code, 1, 0);
        flush(display);
        QTest::qWait(50);
        fakeKey(display, code, 0, 0);
        flush(display);
        QTest::qWait(100);
    }

    // A left-button drag from one screen point to another, through their middle.
    void drag(QPoint from, QPoint to)
    {
        motion(display, -1, from.x(), from.y(), 0);
        button(display, 1, 1, 0);
        flush(display);
        QTest::qWait(50);
        motion(display, -1, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2, 0);
        motion(display, -1, to.x(), to.y(), 0);
        flush(display);
        QTest::qWait(50);
        button(display, 1, 0, 0);
        flush(display);
    }

private:
    using OpenDisplay = void *(*)(const char *);
    using CloseDisplay = int (*)(void *);
    using Motion = int (*)(void *, int, int, int, unsigned long);
    using Button = int (*)(void *, unsigned int, int, unsigned long);
    using KeysymToKeycode = unsigned char (*)(void *, unsigned long);
    void *x11 = nullptr;
    void *xtst = nullptr;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    CloseDisplay flush = nullptr;
    Motion motion = nullptr;
    Button button = nullptr;
    Button fakeKey = nullptr;
    KeysymToKeycode keycode = nullptr;
    void *display = nullptr;
};

} // namespace vex::test
