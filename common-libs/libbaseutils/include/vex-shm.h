#pragma once

// A one-way channel between two processes on this machine: one sender and one
// receiver share a named segment of length-prefixed records. While no receiver
// is attached the sender writes into a spill file, which the receiver empties
// on its first receive. Also a single-slot segment, the naming helpers and a
// one-shot hand-over of a text into an existing segment.
//
// Segment and spill-file layout (native 32-bit integers):
//   0 capacity | 4 used | 8 sender online | 9 receiver online | 10 reserved(2) | 12 records
// A record is a 4-byte length L followed by L bytes.

#include <QString>

#include <cstdint>
#include <functional>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

struct vex_shm_t;
struct vex_shm_base_t;

// One record handed to or from a callback; data is valid only during the call.
struct vex_shm_msg_t
{
    int32_t length;
    const char *data;
};

using vex_shm_sent_cb_t = std::function<void(vex_shm_msg_t *)>;
// Fills the record to send next; false ends the pass. free is the room the record may take.
using vex_shm_next_cb_t = std::function<bool(vex_shm_msg_t *, int free, int capacity)>;
using vex_shm_msg_cb_t = std::function<void(vex_shm_msg_t *)>;
// The number of records moved, 0 when the lock could not be taken, -1 for a
// wrong role, a closed channel or a detached segment.
using vex_shm_result_cb_t = std::function<void(int)>;

// Opens or creates the segment "vex_shm_sm_" + name and claims the role. Null
// when the segment can be neither attached nor created or the role is held.
vex_shm_t *vex_shm_create(const QString &name, int capacity, bool for_send, const QString &spill_path);
// Closes, detaches, and frees; the spill file stays on disk.
void vex_shm_destroy(vex_shm_t *shm);
// Gives this side's role up; the segment stays attached.
void vex_shm_close(vex_shm_t *shm);

// The callbacks run under the segment lock and must not call into the channel.
void vex_shm_send_msg(vex_shm_t *shm, const vex_shm_sent_cb_t &sent_cb, const vex_shm_next_cb_t &next_cb,
                      const vex_shm_result_cb_t &result_cb);
void vex_shm_receive_msg(vex_shm_t *shm, const vex_shm_msg_cb_t &msg_cb, const vex_shm_result_cb_t &result_cb);

// Spill when full, set on both sides of a channel: the sender writes what no
// longer fits into the segment into the spill file, and keeps appending there
// until the receiver has emptied it; the receiver empties the segment and then
// the spill file on every receive. Records stay in the order they were sent.
void vex_shm_set_spill_when_full(vex_shm_t *shm, bool on);
// Sender only: writes records in order, as many as fit, in one locked pass.
// Returns how many were written, 0 when the lock was not had, -1 as for send.
int vex_shm_send_batch(vex_shm_t *shm, const vex_shm_msg_t *msgs, int count);

bool vex_shm_is_for_send(vex_shm_t *shm);
bool vex_shm_is_for_receive(vex_shm_t *shm);
int vex_shm_get_max_data_size(vex_shm_t *shm);
bool vex_shm_is_online(vex_shm_t *shm);
// Read without the lock: may be stale by one pass.
bool vex_shm_is_sender_online(vex_shm_t *shm);
bool vex_shm_is_receiver_online(vex_shm_t *shm);

// 32 lowercase hexadecimal digits.
QString vex_gen_uuid();
// "vex_shm_name_<pid>_<uuid>".
QString vex_shm_generate_unique_name();
// <temporary folder>/vex_shm_cache_<name>.dat
QString vex_shm_generate_cache_file_path(const QString &name);

// Single slot: capacity (4) | length (4) | data.
vex_shm_base_t *vex_shm_base_create(const QString &name, int capacity);
void vex_shm_base_destroy(vex_shm_base_t *shm);
// Replaces the slot with min(capacity, length) bytes; returns that count or -1.
int vex_shm_base_write(vex_shm_base_t *shm, const void *source, int length);
// Copies min(stored length, size) bytes; 0 when empty, -1 on invalid arguments.
int vex_shm_base_read(vex_shm_base_t *shm, void *destination, int size);

// Writes value, as a data-stream text, to the start of the existing segment key.
bool vex_set_temp_sharememory(const QString &key, const QString &value);

VEX_BASEUTILS_END_EXPORTS
