/*
 * Checks the message queue of a thread object, how such a thread starts, stops and wakes, the
 * counting semaphore and the thread ids. Messages are linked through a member of their own: a test
 * allocates one, pushes its link, and whoever pops the link casts it back and deletes the message.
 * The queue tests use a thread that never starts, so the test itself is both producer and
 * consumer; the others run a real consumer. There, quit only ends the running state, and a blocked
 * pop returns on a message, a wake-up or destroy.
 */
#include <gtest/gtest.h>

#include "vex-thread.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

struct Msg
{
    // Must stay the first member: valueOf and the deletes cast a link straight back to its Msg,
    // which holds only while both share one address.
    vex_list_t link;
    int value;
};

Msg *make(int value)
{
    auto *m = new Msg;
    m->link = {nullptr, nullptr};
    m->value = value;
    return m;
}

int valueOf(vex_list_t *link)
{
    return reinterpret_cast<Msg *>(link)->value;
}

// A thread object that is never started: only its queue is used.
struct QueueOnly : ::testing::Test
{
    // Created suspended, so no consumer competes with the test for the messages.
    vex_thread_t *t = vex_thread_create([](vex_thread_t *) {}, true);
    ~QueueOnly() override
    {
        // Frees what a test left queued, such as the second message of TopDoesNotConsume. try_pop
        // is needed here, since pop would block on the empty queue, and it has to run before
        // destroy takes the queue away.
        while (vex_list_t *m = vex_thread_queue_try_pop(t))
            delete reinterpret_cast<Msg *>(m);
        vex_thread_destroy(t);
    }
};

} // namespace

TEST_F(QueueOnly, KeepsFirstInFirstOutOrderAndClearsLinks)
{
    EXPECT_TRUE(vex_thread_queue_empty(t));
    for (int v : {1, 2, 3})
        vex_thread_queue_push(t, &make(v)->link);
    EXPECT_FALSE(vex_thread_queue_empty(t));
    for (int expected : {1, 2, 3}) {
        vex_list_t *m = vex_thread_queue_pop(t);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(valueOf(m), expected);
        // Cleared links keep a popped message from pointing at neighbours that may already be
        // deleted.
        EXPECT_EQ(m->prev, nullptr);
        EXPECT_EQ(m->next, nullptr);
        delete reinterpret_cast<Msg *>(m);
    }
    EXPECT_TRUE(vex_thread_queue_empty(t));
}

TEST_F(QueueOnly, TopDoesNotConsume)
{
    EXPECT_EQ(vex_thread_queue_top(t), nullptr);
    Msg *a = make(7);
    Msg *b = make(8);
    vex_thread_queue_push(t, &a->link);
    vex_thread_queue_push(t, &b->link);
    EXPECT_EQ(vex_thread_queue_top(t), &a->link);
    EXPECT_EQ(vex_thread_queue_top(t), &a->link);
    vex_list_t *popped = vex_thread_queue_pop(t);
    EXPECT_EQ(popped, &a->link);
    delete a;
    EXPECT_EQ(vex_thread_queue_top(t), &b->link);
}

TEST_F(QueueOnly, TryPopOnEmptyQueueReturnsAtOnce)
{
    EXPECT_EQ(vex_thread_queue_try_pop(t), nullptr);
    vex_thread_queue_push(t, &make(1)->link);
    vex_list_t *m = vex_thread_queue_try_pop(t);
    ASSERT_NE(m, nullptr);
    delete reinterpret_cast<Msg *>(m);
    EXPECT_EQ(vex_thread_queue_try_pop(t), nullptr);
}

TEST(VexThread, SuspendedStartsOnlyOnStartAndOnlyOnce)
{
    std::atomic<int> runs{0};
    std::promise<void> release;
    // Holds the body inside its run, so the running and joinable checks and the second start meet
    // a thread that can't have ended yet. It must be opened before the join, which would otherwise
    // wait forever.
    std::shared_future<void> gate = release.get_future().share();
    vex_thread_t *t = vex_thread_create(
        [&](vex_thread_t *) {
            runs++;
            gate.wait();
        },
        true);
    EXPECT_FALSE(vex_thread_running(t));
    EXPECT_FALSE(vex_thread_joinable(t));
    vex_thread_start(t);
    EXPECT_TRUE(vex_thread_running(t));
    EXPECT_TRUE(vex_thread_joinable(t));
    vex_thread_start(t);
    release.set_value();
    vex_thread_join(t);
    EXPECT_FALSE(vex_thread_joinable(t));
    EXPECT_EQ(runs.load(), 1);
    vex_thread_destroy(t);
}

TEST(VexThread, QuitDoesNotWakeABlockedPopButDestroyDoes)
{
    std::atomic<bool> popped{false};
    // Starts as a non-null marker, so the null seen at the end must have come from pop.
    std::atomic<vex_list_t *> result{reinterpret_cast<vex_list_t *>(1)};
    vex_thread_t *t = vex_thread_create(
        [&](vex_thread_t *self) {
            result = vex_thread_queue_pop(self);
            popped = true;
        },
        false);
    vex_thread_quit(t);
    EXPECT_FALSE(vex_thread_running(t));
    // The consumer stays blocked after quit: nothing has been pushed.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(popped.load());
    vex_thread_destroy(t); // wakes and joins
    EXPECT_TRUE(popped.load());
    EXPECT_EQ(result.load(), nullptr);
}

// A wake-up after quit ends the consumer pattern without a message and without destroy; on a
// queue with messages, pop still returns them first.
TEST(VexThread, AWakeUpAfterQuitEndsABlockedConsumer)
{
    std::atomic<int> nulls{0};
    std::atomic<bool> entered{false};
    std::atomic<bool> ended{false};
    vex_thread_t *t = vex_thread_create(
        [&](vex_thread_t *self) {
            // entered is set after the running test, so a quit that follows it can't skip the pop.
            // The wake-up then gives exactly one null, whether it comes before or during that pop,
            // and the next running test ends the loop.
            while (vex_thread_running(self)) {
                entered = true;
                if (vex_list_t *message = vex_thread_queue_pop(self))
                    delete message;
                else
                    ++nulls;
            }
            ended = true;
        },
        false);
    while (!entered.load())
        std::this_thread::yield();
    vex_thread_quit(t);
    vex_thread_wake(t);
    vex_thread_join(t);
    EXPECT_TRUE(ended.load());
    EXPECT_EQ(nulls.load(), 1);
    vex_thread_destroy(t);

    vex_thread_t *queued = vex_thread_create([](vex_thread_t *) {}, true);
    vex_list_t message{};
    vex_thread_queue_push(queued, &message);
    // The queue now holds two counts but one message: the first pop takes the message, the second
    // uses up the wake-up's count and returns null instead of blocking.
    vex_thread_wake(queued);
    EXPECT_EQ(vex_thread_queue_pop(queued), &message);
    EXPECT_EQ(vex_thread_queue_pop(queued), nullptr) << "the wake-up's count on an empty queue";
    vex_thread_destroy(queued);
}

TEST(VexThread, ConsumerPatternDrainsEveryMessageInOrderFromManyProducers)
{
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 500;
    // Filled by the consumer thread alone and read after destroy has joined it, so it needs no
    // lock.
    std::vector<std::vector<int>> seen(kProducers);
    std::atomic<bool> quitSeen{false};
    vex_thread_t *t = vex_thread_create(
        [&](vex_thread_t *self) {
            auto handle = [&](vex_list_t *m) {
                Msg *msg = reinterpret_cast<Msg *>(m);
                // A negative value is the end mark. Others hold producer and index: 1203 / 500
                // gives producer 2, 1203 % 500 gives its message 203.
                if (msg->value < 0)
                    quitSeen = true;
                else
                    seen[msg->value / kPerProducer].push_back(msg->value % kPerProducer);
                delete msg;
            };
            while (vex_thread_running(self) && !quitSeen) {
                if (vex_list_t *m = vex_thread_queue_pop(self))
                    handle(m);
            }
            // The loop above can stop on quit with messages still queued; this takes the rest
            // without blocking.
            while (vex_list_t *m = vex_thread_queue_try_pop(self))
                handle(m);
        },
        false);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([t, p] {
            for (int i = 0; i < kPerProducer; ++i)
                vex_thread_queue_push(t, &make(p * kPerProducer + i)->link);
        });
    for (auto &p : producers)
        p.join();
    // Pushed after the producers are joined, so it is the last message, and it also releases a
    // consumer blocked in pop.
    vex_thread_queue_push(t, &make(-1)->link);
    vex_thread_quit(t);
    // Gives the consumer up to 1000 * 10 ms to empty the queue before destroy.
    for (int i = 0; i < 1000 && !vex_thread_queue_empty(t); ++i)
        vex_sleep_ms(10);
    vex_thread_destroy(t);
    EXPECT_TRUE(quitSeen.load());
    for (int p = 0; p < kProducers; ++p) {
        ASSERT_EQ(seen[p].size(), static_cast<size_t>(kPerProducer)) << "producer " << p;
        for (int i = 0; i < kPerProducer; ++i)
            EXPECT_EQ(seen[p][i], i);
    }
}

TEST(VexSemaphore, CountsAndRefusesNullHandles)
{
    EXPECT_FALSE(vex_sem_release(nullptr, 1));
    EXPECT_FALSE(vex_sem_acquire(nullptr));
    EXPECT_FALSE(vex_sem_try_acquire(nullptr));
    vex_sem_destroy(nullptr);

    vex_sem_t *sem = vex_sem_create(1);
    ASSERT_NE(sem, nullptr);
    EXPECT_TRUE(vex_sem_try_acquire(sem));
    EXPECT_FALSE(vex_sem_try_acquire(sem));
    // A refused release must leave the count at 0, as the next try shows. Releasing 2 then allows
    // two acquires, and the third try fails.
    EXPECT_FALSE(vex_sem_release(sem, -1));
    EXPECT_FALSE(vex_sem_try_acquire(sem));
    EXPECT_TRUE(vex_sem_release(sem, 2));
    EXPECT_TRUE(vex_sem_acquire(sem));
    EXPECT_TRUE(vex_sem_try_acquire(sem));
    EXPECT_FALSE(vex_sem_try_acquire(sem));

    // Either order works: a release that comes before the acquire stays counted.
    std::thread waiter([sem] { vex_sem_acquire(sem); });
    vex_sem_release(sem, 1);
    waiter.join();
    vex_sem_destroy(sem);
}

TEST(VexThreadId, DiffersBetweenThreadsAndIsStableWithinOne)
{
    const uint32_t mine = vex_current_thread_id();
    EXPECT_NE(mine, 0u);
    EXPECT_EQ(vex_current_thread_id(), mine);
    uint32_t other = 0;
    std::thread([&] { other = vex_current_thread_id(); }).join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, mine);
}

TEST_F(QueueOnly, ChainsGoInAndComeOutWholeInOrderWithTheCountsKept)
{
    int count = -1;
    // The count is written even when nothing is taken: it goes from -1 to 0.
    EXPECT_EQ(vex_thread_queue_pop_all(t, 0, &count), nullptr);
    EXPECT_EQ(count, 0);

    vex_thread_queue_push(t, &make(1)->link);
    Msg *a = make(2);
    Msg *b = make(3);
    Msg *c = make(4);
    a->link.next = &b->link;
    b->link.next = &c->link;
    c->link.next = nullptr;
    // The count passed must match the links from first to last: here 3, which with the single
    // pushes around it makes the 5 expected below.
    vex_thread_queue_push_chain(t, &a->link, &c->link, 3);
    vex_thread_queue_push(t, &make(5)->link);

    vex_list_t *chain = vex_thread_queue_pop_all(t, -1, &count);
    ASSERT_EQ(count, 5);
    std::vector<int> values;
    for (vex_list_t *m = chain; m;) {
        // Read before the delete, because the link lies inside the message being freed.
        vex_list_t *next = m->next;
        values.push_back(valueOf(m));
        delete reinterpret_cast<Msg *>(m);
        m = next;
    }
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(vex_thread_queue_empty(t));
    // Every count went with its message: an empty queue does not hand out a stale one.
    EXPECT_EQ(vex_thread_queue_try_pop(t), nullptr);
    vex_thread_queue_push(t, &make(6)->link);
    vex_list_t *m = vex_thread_queue_pop(t);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(valueOf(m), 6);
    delete reinterpret_cast<Msg *>(m);
}
