// Space trimming shared by the key=value text readers.
#pragma once

#include <string>

namespace rir::util {

// The text without leading and trailing spaces, tabs and line ends.
inline std::string trim(const std::string &text)
{
    const size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos)
        return {};
    const size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

} // namespace rir::util
