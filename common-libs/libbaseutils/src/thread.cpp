#include "vex-thread.h"

#include <QSemaphore>

#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// The queue's lock is held only for a few pointer moves: a waiter spins instead of sleeping, so
// that a producer and the consumer taking turns on each message do not put each other to sleep.
class QueueLock
{
public:
    void lock()
    {
        // A holder that lost its processor is waited for without burning this one.
        for (int tries = 0; locked.exchange(true, std::memory_order_acquire);) {
            while (locked.load(std::memory_order_relaxed)) {
                if (++tries < 64)
                    relax();
                else
                    std::this_thread::yield();
            }
        }
    }
    void unlock() { locked.store(false, std::memory_order_release); }

private:
    std::atomic<bool> locked{false};
};

} // namespace

struct vex_thread_t
{
    std::thread native;
    vex_thread_entry_t entry;
    QueueLock queue_mutex;
    vex_list_t sentinel;
    QSemaphore queue_sem{0};
    std::atomic<bool> running{false};
};

struct vex_sem_t
{
    explicit vex_sem_t(int count) : sem(count) {}
    QSemaphore sem;
};

namespace {

// Tries of a pop before it sleeps (a few tens of microseconds).
constexpr int kPopSpins = 1000;

vex_list_t *unlinkFirst(vex_thread_t *thread)
{
    std::lock_guard<QueueLock> lock(thread->queue_mutex);
    vex_list_t *first = thread->sentinel.next;
    if (first == &thread->sentinel)
        return nullptr;
    first->prev->next = first->next;
    first->next->prev = first->prev;
    first->prev = nullptr;
    first->next = nullptr;
    return first;
}

} // namespace

vex_thread_t *vex_thread_create(const vex_thread_entry_t &entry, bool suspended)
{
    auto *thread = new vex_thread_t;
    thread->entry = entry;
    thread->sentinel.prev = &thread->sentinel;
    thread->sentinel.next = &thread->sentinel;
    if (!suspended)
        vex_thread_start(thread);
    return thread;
}

void vex_thread_start(vex_thread_t *thread)
{
    if (thread->running.load())
        return;
    // A finished but unjoined run would leave a joinable std::thread behind.
    if (thread->native.joinable())
        return;
    thread->running.store(true);
    thread->native = std::thread([thread] {
        if (thread->entry)
            thread->entry(thread);
    });
}

void vex_thread_quit(vex_thread_t *thread)
{
    thread->running.store(false);
}

bool vex_thread_running(vex_thread_t *thread)
{
    return thread->running.load();
}

bool vex_thread_joinable(vex_thread_t *thread)
{
    return thread->native.joinable();
}

void vex_thread_join(vex_thread_t *thread)
{
    if (thread->native.joinable() && thread->native.get_id() != std::this_thread::get_id())
        thread->native.join();
}

void vex_thread_wake(vex_thread_t *thread)
{
    thread->queue_sem.release(1);
}

void vex_thread_destroy(vex_thread_t *thread)
{
    thread->running.store(false);
    thread->queue_sem.release(1);
    if (thread->native.joinable()) {
        if (thread->native.get_id() == std::this_thread::get_id())
            thread->native.detach();
        else
            thread->native.join();
    }
    delete thread;
}

void vex_thread_queue_push(vex_thread_t *thread, vex_list_t *message)
{
    {
        std::lock_guard<QueueLock> lock(thread->queue_mutex);
        vex_list_t *last = thread->sentinel.prev;
        message->prev = last;
        message->next = &thread->sentinel;
        last->next = message;
        thread->sentinel.prev = message;
    }
    thread->queue_sem.release(1);
}

vex_list_t *vex_thread_queue_pop(vex_thread_t *thread)
{
    // A message that comes within a moment is taken without going to sleep, so that the producers
    // of a busy queue do not each have to wake its consumer.
    for (int spin = 0; spin < kPopSpins; ++spin) {
        // Only looked at while spinning: a try on each turn would keep taking the count's cache
        // line away from the producers.
        if (thread->queue_sem.available() > 0 && thread->queue_sem.tryAcquire(1))
            return unlinkFirst(thread);
        relax();
    }
    thread->queue_sem.acquire(1);
    return unlinkFirst(thread);
}

vex_list_t *vex_thread_queue_try_pop(vex_thread_t *thread)
{
    if (!thread->queue_sem.tryAcquire(1))
        return nullptr;
    return unlinkFirst(thread);
}

vex_list_t *vex_thread_queue_top(vex_thread_t *thread)
{
    std::lock_guard<QueueLock> lock(thread->queue_mutex);
    vex_list_t *first = thread->sentinel.next;
    return first == &thread->sentinel ? nullptr : first;
}

bool vex_thread_queue_empty(vex_thread_t *thread)
{
    std::lock_guard<QueueLock> lock(thread->queue_mutex);
    return thread->sentinel.next == &thread->sentinel;
}

void vex_thread_queue_push_chain(vex_thread_t *thread, vex_list_t *first, vex_list_t *last, int count)
{
    if (!first || !last || count <= 0)
        return;
    {
        std::lock_guard<QueueLock> lock(thread->queue_mutex);
        vex_list_t *tail = thread->sentinel.prev;
        first->prev = tail;
        tail->next = first;
        last->next = &thread->sentinel;
        thread->sentinel.prev = last;
    }
    thread->queue_sem.release(count);
}

vex_list_t *vex_thread_queue_pop_all(vex_thread_t *thread, int timeout_ms, int *count)
{
    if (count)
        *count = 0;
    if (timeout_ms < 0)
        thread->queue_sem.acquire(1);
    else if (!thread->queue_sem.tryAcquire(1, timeout_ms))
        return nullptr;
    vex_list_t *first = nullptr;
    int taken = 0;
    {
        std::lock_guard<QueueLock> lock(thread->queue_mutex);
        vex_list_t *sentinel = &thread->sentinel;
        if (sentinel->next != sentinel) {
            first = sentinel->next;
            vex_list_t *last = sentinel->prev;
            for (vex_list_t *m = first; m != sentinel; m = m->next)
                ++taken;
            first->prev = nullptr;
            last->next = nullptr;
            sentinel->next = sentinel;
            sentinel->prev = sentinel;
        }
    }
    // One count was taken above; the others belong to the messages taken now
    // (a pusher may not have released its count yet: this waits for it).
    if (taken > 1)
        thread->queue_sem.acquire(taken - 1);
    if (count)
        *count = taken;
    return first;
}

vex_sem_t *vex_sem_create(int initial_count)
{
    return new (std::nothrow) vex_sem_t(initial_count);
}

void vex_sem_destroy(vex_sem_t *sem)
{
    delete sem;
}

bool vex_sem_release(vex_sem_t *sem, int n)
{
    // A negative count would break the semaphore's invariant.
    if (!sem || n < 0)
        return false;
    if (n > 0)
        sem->sem.release(n);
    return true;
}

bool vex_sem_acquire(vex_sem_t *sem)
{
    if (!sem)
        return false;
    sem->sem.acquire(1);
    return true;
}

bool vex_sem_try_acquire(vex_sem_t *sem)
{
    if (!sem)
        return false;
    return sem->sem.tryAcquire(1);
}

uint32_t vex_current_thread_id()
{
    return static_cast<uint32_t>(::syscall(SYS_gettid));
}

void vex_sleep(unsigned seconds)
{
    vex_sleep_ms(seconds * 1000U);
}

void vex_sleep_ms(unsigned milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
