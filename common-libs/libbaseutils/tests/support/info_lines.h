#pragma once

// Collects the lines handed to the library's info callback as "module|argc|text", with "|kr"
// behind a region line.

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace vex::test {

inline std::vector<std::string> &infoLines()
{
    static std::vector<std::string> lines;
    return lines;
}

inline void recordInfoLine(bool region, const char *module, const char *, int, int argc, const char *format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    infoLines().push_back(std::string(module) + "|" + std::to_string(argc) + "|" + text + (region ? "|kr" : ""));
}

} // namespace vex::test
