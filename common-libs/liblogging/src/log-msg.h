#pragma once

// Heap blocks that carry one record through the thread queues: a queue link
// followed by the record's bytes from its type word on.

#include "vex-log-record.h"
#include "vex-thread.h"

#include <vex-log-callbacks.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

namespace vex::log {

// A zero-filled block with room for size record bytes, type and size set; null when out of memory.
vex_list_t *msg_alloc(int32_t type, int32_t size);
void msg_free(vex_list_t *msg);
// Bytes of the records allocated and not yet freed, all threads together.
int64_t msg_live_bytes();
char *msg_record(vex_list_t *msg);
int32_t msg_size(vex_list_t *msg);
int32_t msg_kind(vex_list_t *msg); // low 12 bits of the type

// Fields are stored as given (the caller filters and limits them). file null: no file.
// The message is vsnprintf-formatted into the record; null when formatting or allocation fails.
vex_list_t *build_line(bool region, int32_t level, const char *module, const char *file, int32_t line,
                       uint32_t thread_id, const RecordTime &time, const vex_log_fields_t &fields, const char *format,
                       va_list args);
vex_list_t *build_line_text(bool region, const LineRecord &line);
vex_list_t *build_quit();
vex_list_t *build_text(int32_t type, bool region, const char *text);
vex_list_t *build_add_field(bool region, const char *key, const char *value);
vex_list_t *build_pairs(int32_t type, const std::map<std::string, std::string> &pairs);

// The fields a line stores: the caller's pairs without null or empty keys and
// values, then "gcc" when gcc is not empty, at most kMaxFields in all. The
// pointers point into fields and gcc.
vex_log_fields_t select_fields(const vex_log_fields_t &fields, const std::string &gcc);

// The pairs of a runtime-statistics record: values plus the type and the
// steady-clock time in milliseconds, which replace given pairs of those keys.
std::map<std::string, std::string> runtime_stats_pairs(int32_t type, std::chrono::steady_clock::time_point start,
                                                       const std::map<std::string, std::string> &values);

} // namespace vex::log
