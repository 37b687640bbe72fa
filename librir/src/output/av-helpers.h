#pragma once

// Small libav* helpers shared by the outputs.

#include <QString>

#include <string>

struct AVDictionary;

namespace vex::output {

// libav*'s text for an error code.
QString av_error_text(int code);

// "key=value key=value" into a dictionary (null when empty); pairs without '=' are left out.
AVDictionary *dictionary_from_pairs(const std::string &text);

} // namespace vex::output
