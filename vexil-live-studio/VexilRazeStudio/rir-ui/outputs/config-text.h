#pragma once
// Multi-line settings are stored as a small JSON object {"text": ...} so that
// line breaks survive the configuration file.
#include <string>

// The plain text of such a value; empty for a null, non-JSON or text-less value.
std::string DeserializeConfigText(const char *value);
