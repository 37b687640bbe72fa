// The test main's own X server: a window test that shares one X server with the tests
// running beside it meets their pointer moves (QTest moves the real pointer when no button
// is down) and their focus changes, so each test program gets an Xvfb of its own.
#pragma once

#include <string>

namespace vex::test {

// Starts Xvfb on a free display and points DISPLAY at it; the server ends when the
// program does (also when it is killed). False, with the reason, when it cannot start.
bool startOwnXServer(std::string &error);

// Ends the server started above; does nothing in a forked child or without one.
void stopOwnXServer();

} // namespace vex::test
