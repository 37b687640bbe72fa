#pragma once

// Small libav* helpers shared by the outputs.

#include <QString>

#include <string>

struct AVDictionary;
struct AVFormatContext;
struct AVIOInterruptCB;

namespace vex::output {

struct NetworkOptions;

// libav*'s text for an error code.
QString av_error_text(int code);

// "key=value key=value" into a dictionary (null when empty); pairs without '=' are left out.
AVDictionary *dictionary_from_pairs(const std::string &text);

// Opens the I/O of a new output context (nothing for formats without a file): our own connection for
// rtmp targets, else libavformat's protocol with `options` (a network target gets a 5 s write time-out
// unless the options set one). False with a RIR_OUTPUT_* stop code and a text. `*custom_io` tells
// close_output_io how it was opened.
bool open_output_io(AVFormatContext *context, const std::string &target, bool network, const NetworkOptions &net,
                    AVDictionary **options, const AVIOInterruptCB *interrupt, bool *custom_io, int *code,
                    QString *error);
void close_output_io(AVFormatContext *context, bool *custom_io);
// A new local file (a recording, a replay) gets the mode the user's files get, 0666 less the
// process's umask as it was at start; a target that is no local path is left alone.
void give_user_file_mode(const std::string &target);

// A URL's scheme in lower case ("" without one).
std::string url_scheme(const std::string &url);
// A network target: anything with a scheme but file:.
bool is_network_url(const std::string &url);
// What logs and errors may show of a target: for a URL its scheme, host and port only (no credentials,
// path or query, which may carry keys and passphrases); a file path as it is.
std::string shown_address(const std::string &url);

} // namespace vex::output
