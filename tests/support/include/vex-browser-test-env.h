#pragma once

// Included by test programs that start the browser engine: before main runs, the engine gets the
// X display (not the offscreen platform), software drawing, and (only when running as root, as
// CI does) the switch without which it refuses to start.

#include <cstdlib>

#include <unistd.h>

namespace vex::test {

inline const bool kBrowserTestEnvironment = [] {
    if (getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "xcb", 0);
    setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);
    if (geteuid() == 0)
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    return true;
}();

} // namespace vex::test
