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

// A URL's scheme in lower case ("" without one).
std::string url_scheme(const std::string &url);
// A network target: anything with a scheme but file:.
bool is_network_url(const std::string &url);
// What logs and errors may show of a target: for a URL its scheme, host and port only (no credentials,
// path or query, which may carry keys and passphrases); a file path as it is.
std::string shown_address(const std::string &url);

} // namespace vex::output
