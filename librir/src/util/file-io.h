// Whole-file reads and writes shared by the data, config and os helpers.
#pragma once

#include <string>

namespace rir::util {

bool read_file(const std::string &path, std::string *text);
// Writes and syncs the file in place.
bool write_file(const std::string &path, const std::string &text);
// Writes path + temp_ext, keeps the current file as path + backup_ext (when given, as a hard
// link or copy so path never goes missing), then renames the new file into place.
// Extensions may be given with or without the dot.
bool write_file_safe(const std::string &path, const std::string &text, const char *temp_ext, const char *backup_ext);
// The hook of os_set_safe_save_step_hook().
void set_safe_save_step_hook(void (*hook)(const char *step));

} // namespace rir::util
