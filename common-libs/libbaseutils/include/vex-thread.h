#pragma once

// A small flat threading kit: a worker thread that owns a first-in-first-out
// message queue with a counting wake-up, counting semaphores, the calling
// thread's id and sleeps.

#include <cstdint>
#include <functional>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

// The link that heads every queued message. The queue only links and unlinks
// messages; whoever pops one owns it.
struct vex_list_t
{
    vex_list_t *prev;
    vex_list_t *next;
};

struct vex_thread_t;
struct vex_sem_t;

using vex_thread_entry_t = std::function<void(vex_thread_t *)>;

// With suspended false the thread starts at once.
vex_thread_t *vex_thread_create(const vex_thread_entry_t &entry, bool suspended);
// Nothing when already running; refuses a thread whose earlier run was not joined.
void vex_thread_start(vex_thread_t *thread);
// Clears the running flag; does not wake a consumer blocked in pop.
void vex_thread_quit(vex_thread_t *thread);
bool vex_thread_running(vex_thread_t *thread);
bool vex_thread_joinable(vex_thread_t *thread);
// Waits for the native thread; nothing when it is not joinable.
void vex_thread_join(vex_thread_t *thread);
// Clears the running flag, wakes a blocked pop, joins and frees. Queued messages are not freed.
void vex_thread_destroy(vex_thread_t *thread);

void vex_thread_queue_push(vex_thread_t *thread, vex_list_t *message);
// Wakes a consumer blocked in pop, as destroy does: its pop returns null on an empty queue.
// With quit, a consumer that skips null results and tests its running flag then ends.
void vex_thread_wake(vex_thread_t *thread);
// Waits for a message; null after destroy's wake-up on an empty queue.
vex_list_t *vex_thread_queue_pop(vex_thread_t *thread);
// Null at once when nothing is queued.
vex_list_t *vex_thread_queue_try_pop(vex_thread_t *thread);
// The first message without removing it, or null.
vex_list_t *vex_thread_queue_top(vex_thread_t *thread);
bool vex_thread_queue_empty(vex_thread_t *thread);
// Batches: a chain is linked through next, its last next is null. Pushing a
// chain takes the queue lock once; popping takes every queued message at once
// after waiting up to timeout_ms (negative: without limit) for the first.
// pop_all returns the chain's first message (null when none came) and its length.
void vex_thread_queue_push_chain(vex_thread_t *thread, vex_list_t *first, vex_list_t *last, int count);
vex_list_t *vex_thread_queue_pop_all(vex_thread_t *thread, int timeout_ms, int *count);

vex_sem_t *vex_sem_create(int initial_count);
void vex_sem_destroy(vex_sem_t *sem);
bool vex_sem_release(vex_sem_t *sem, int n);
bool vex_sem_acquire(vex_sem_t *sem);
bool vex_sem_try_acquire(vex_sem_t *sem);

// The kernel's id of the calling thread: the thread number of log lines and statistics.
uint32_t vex_current_thread_id();
void vex_sleep(unsigned seconds);
void vex_sleep_ms(unsigned milliseconds);

VEX_BASEUTILS_END_EXPORTS
