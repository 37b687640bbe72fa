#pragma once

// Process records and the exit watcher behind vex-process.h.

#include <atomic>
#include <cstdint>
#include <string>

namespace vex::detail {

struct process_record_t
{
    uint32_t pid = 0;
    std::atomic<int32_t> exit_code{-1};
    bool child = false; // our child: its status can be read and it must be reaped
    int pidfd = -1;     // -1 when the process could not be opened
    bool watched = false;
    bool reaped = false;
};

// Records are known to the watcher from creation to destruction.
process_record_t *process_record_create(uint32_t pid, bool child);
void process_record_destroy(process_record_t *record);

void process_watch_add(process_record_t *record);
void process_watch_remove(process_record_t *record);

// True once the process has ended; reaps our child and records its code.
bool process_record_ended(process_record_t *record);
// Sleeps the whole step (negative: 1 ms), then tells whether the process has ended.
bool process_record_wait_step(process_record_t *record, int timeoutMs);

// Reaps our child by id (blocking) and hands its code to any record of it.
bool process_reap_child(uint32_t pid, int &exitCode);

// Decodes a wait status: exit status, signal number, 1 stopped, 0 continued.
int process_decode_status(int status);

bool process_is_listed(uint32_t pid, std::string *name = nullptr);
bool process_is_child(uint32_t pid);
// A live process of this program's desktop session (the same user and display).
bool process_in_own_session(uint32_t pid);

} // namespace vex::detail
