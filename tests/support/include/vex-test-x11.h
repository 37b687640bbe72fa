// Included by a test program that needs a real X display (window capture, focus, the
// clipboard, native windows): under Xvfb it runs on the xcb platform instead of the test
// main's offscreen default, unless QT_QPA_PLATFORM is already set.
#pragma once

#include <cstdlib>

namespace vex::test {

[[maybe_unused]] inline const bool kPrefersX11Platform = [] {
    if (std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}();

} // namespace vex::test
