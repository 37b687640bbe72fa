#pragma once
// JSON texts for the log with every "authentication" text replaced by
// "CENSORED"; the caller's value is never changed.
#include <rir/rir-data.h>

#include <nlohmann/json.hpp>

#include <QString>

QString censoredJson(nlohmann::json value, bool pretty);
QString censoredJson(rir_data_t *data, bool pretty);
