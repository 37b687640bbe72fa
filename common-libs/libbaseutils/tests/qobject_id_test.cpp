/*
 * Checks a registry that gives each QObject a number when it is created and forgets it when it is
 * destroyed, so that an address together with its id tells whether the same object is still there.
 * Named getters and setters hang on a registered object and go with its entry. The registry is
 * shared by the whole process and its ids keep rising, so the tests compare ids with one another,
 * and the one test that needs an exact id asks a fresh process.
 */
#include "vex-qobject-id.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <set>
#include <thread>
#include <vector>

namespace {

// Records what the registry says about itself while its destructor runs.
class ProbeObject : public QObject
{
public:
    // The flag is written during destruction and read afterwards, so it must belong to the caller
    // and outlive the object.
    explicit ProbeObject(bool removeFirst, bool *validInDestructor)
        : m_removeFirst(removeFirst), m_validInDestructor(validInDestructor)
    {
    }
    ~ProbeObject() override
    {
        // This body runs before the destructor of QObject, so without the explicit removal the
        // object is still registered when it asks.
        if (m_removeFirst)
            vex_object_remove(this);
        *m_validInDestructor = vex_object_is_valid(this);
    }

private:
    bool m_removeFirst;
    bool *m_validInDestructor;
};

} // namespace

TEST(QObjectId, NullAndUnregisteredPointersAreNotAlive)
{
    // Nothing lives at this address, so reading through the pointer would crash. The calls below
    // may use it just as a key to look up.
    const auto *unregistered = reinterpret_cast<const QObject *>(uintptr_t(0x10));
    for (const QObject *object : {static_cast<const QObject *>(nullptr), unregistered}) {
        EXPECT_EQ(vex_get_qobject_id(object), 0u);
        EXPECT_FALSE(vex_object_is_valid(object));
        EXPECT_FALSE(vex_check_qobject_id(object, 1));
        EXPECT_FALSE(vex_add_object_getter(object, "x", [] { return QVariant(1); }));
        EXPECT_FALSE(vex_call_object_getter(object, "x").isValid());
    }
    vex_object_remove(nullptr); // does nothing
}

TEST(QObjectId, LiveObjectChecksOnlyWithItsOwnNonZeroId)
{
    QObject object;
    const uint64_t id = vex_get_qobject_id(&object);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(vex_object_is_valid(&object));
    EXPECT_TRUE(vex_check_qobject_id(&object, id));
    EXPECT_FALSE(vex_check_qobject_id(&object, 0));
    EXPECT_FALSE(vex_check_qobject_id(&object, id + 1));

    QObject later;
    // Greater, not exactly one more: the order of ids is what counts, and Qt may create objects of
    // its own in between.
    EXPECT_GT(vex_get_qobject_id(&later), id);
}

TEST(QObjectId, ReusedAddressGetsNewIdAndOldPairFails)
{
    // Building both objects in one buffer forces the second to the address of the first, which the
    // heap would not guarantee.
    alignas(QObject) unsigned char storage[sizeof(QObject)];
    auto *first = new (storage) QObject;
    const uint64_t firstId = vex_get_qobject_id(first);
    first->~QObject();
    EXPECT_FALSE(vex_check_qobject_id(first, firstId));
    EXPECT_EQ(vex_get_qobject_id(first), 0u);

    auto *second = new (storage) QObject;
    ASSERT_EQ(static_cast<void *>(second), static_cast<void *>(first));
    const uint64_t secondId = vex_get_qobject_id(second);
    EXPECT_GT(secondId, firstId);
    // This is the stale pointer case. If the first object had id 10 and the second 11, the address
    // paired with 10 must fail although a live object is there.
    EXPECT_FALSE(vex_check_qobject_id(second, firstId));
    EXPECT_TRUE(vex_check_qobject_id(second, secondId));
    second->~QObject();
}

TEST(QObjectId, ObjectCountsAsAliveUntilQObjectDestructorUnlessRemoved)
{
    bool valid = false;
    delete new ProbeObject(false, &valid);
    EXPECT_TRUE(valid) << "derived destructors run while the object is still registered";

    // The flag is still true from the first probe, so false can only have been written by this
    // destructor.
    delete new ProbeObject(true, &valid);
    EXPECT_FALSE(valid);
}

TEST(QObjectId, WhileAliveRunsOnlyForTheLivingPairAndHoldsOffItsDestruction)
{
    auto *object = new QObject;
    const uint64_t id = vex_get_qobject_id(object);
    int runs = 0;
    EXPECT_TRUE(vex_while_qobject_alive(object, id, [&] { ++runs; }));
    EXPECT_FALSE(vex_while_qobject_alive(object, id + 1, [&] { ++runs; }));
    EXPECT_FALSE(vex_while_qobject_alive(nullptr, id, [&] { ++runs; }));
    EXPECT_EQ(runs, 1);

    // A destruction that starts while another thread is inside ends after it.
    std::atomic<bool> inside{false};
    std::atomic<bool> finished{false};
    std::thread holder([&] {
        vex_while_qobject_alive(object, id, [&] {
            inside = true;
            QThread::msleep(100);
            finished = true;
        });
    });
    while (!inside)
        QThread::yieldCurrentThread();
    delete object;
    // The deletion has to block until the callback returns. Were it not held off, finished would
    // still be false here.
    EXPECT_TRUE(finished) << "the object was torn down while the other thread used it";
    holder.join();
    // The pointer dangles by now and serves just as a key; the lookup fails and the callback is
    // not run.
    EXPECT_FALSE(vex_while_qobject_alive(object, id, [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
}

TEST(QObjectId, RemovedObjectLosesIdGettersAndSetters)
{
    auto object = std::make_unique<QObject>();
    const uint64_t id = vex_get_qobject_id(object.get());
    ASSERT_TRUE(vex_add_object_getter(object.get(), "name", [] { return QVariant(QStringLiteral("x")); }));
    int setterCalls = 0;
    ASSERT_TRUE(vex_add_object_setter(object.get(), "name", [&](QVariant) { ++setterCalls; }));

    // Takes away the registry entry while the object itself lives on. From here it is treated like
    // an unknown pointer, and adding a getter does not register it again.
    vex_object_remove(object.get());
    EXPECT_EQ(vex_get_qobject_id(object.get()), 0u);
    EXPECT_FALSE(vex_check_qobject_id(object.get(), id));
    EXPECT_FALSE(vex_call_object_getter(object.get(), "name").isValid());
    vex_call_object_setter(object.get(), "name", 1);
    EXPECT_EQ(setterCalls, 0);
    EXPECT_FALSE(vex_add_object_getter(object.get(), "other", [] { return QVariant(); }));

    QObject bystander;
    const uint64_t bystanderId = vex_get_qobject_id(&bystander);
    object.reset(); // its destruction finds nothing to remove
    // Removing an entry that is already gone must not touch the entries of other objects.
    EXPECT_TRUE(vex_check_qobject_id(&bystander, bystanderId));
}

TEST(QObjectId, GettersAndSettersAreNeverReplaced)
{
    QObject object;
    EXPECT_TRUE(vex_add_object_getter(&object, "value", [] { return QVariant(1); }));
    // The first getter stays in force, which the value 1 below proves. The name has to be removed
    // before it can be given a new function.
    EXPECT_FALSE(vex_add_object_getter(&object, "value", [] { return QVariant(2); }));
    EXPECT_EQ(vex_call_object_getter(&object, "value").toInt(), 1);
    EXPECT_FALSE(vex_call_object_getter(&object, "missing").isValid());

    QVariant stored;
    EXPECT_TRUE(vex_add_object_setter(&object, "value", [&](QVariant v) { stored = v; }));
    EXPECT_FALSE(vex_add_object_setter(&object, "value", [&](QVariant) { stored = -1; }));
    vex_call_object_setter(&object, "value", 42);
    EXPECT_EQ(stored.toInt(), 42);
    vex_call_object_setter(&object, "missing", 7); // nothing happens
    EXPECT_EQ(stored.toInt(), 42);

    vex_remove_object_getter(&object, "value");
    vex_remove_object_setter(&object, "value");
    EXPECT_FALSE(vex_call_object_getter(&object, "value").isValid());
    EXPECT_TRUE(vex_add_object_getter(&object, "value", [] { return QVariant(3); }));
    EXPECT_EQ(vex_call_object_getter(&object, "value").toInt(), 3);
}

TEST(QObjectId, GetterMayChangeTheRegistryWithoutDeadlock)
{
    QObject object;
    auto *victim = new QObject;
    // Each step in this getter goes into the registry: adding, removing itself, destroying one
    // object and creating another. A plain lock held during the call would block on the first of
    // them, and the getter must stay intact after its own removal to return its value.
    ASSERT_TRUE(vex_add_object_getter(&object, "busy", [&object, victim] {
        vex_add_object_getter(&object, "added", [] { return QVariant(5); });
        vex_remove_object_getter(&object, "busy");
        delete victim;
        QObject temporary;
        return QVariant(vex_get_qobject_id(&temporary) != 0);
    }));
    EXPECT_TRUE(vex_call_object_getter(&object, "busy").toBool());
    EXPECT_FALSE(vex_object_is_valid(victim));
    EXPECT_FALSE(vex_call_object_getter(&object, "busy").isValid());
    EXPECT_EQ(vex_call_object_getter(&object, "added").toInt(), 5);
}

TEST(QObjectId, ValidityFunctionIsAskedOnlyForRegisteredObjectsWithNonZeroId)
{
    QObject object;
    const uint64_t id = vex_get_qobject_id(&object);
    int calls = 0;
    const vex_object_valid_fn_t accept = [&](const QObject *) {
        ++calls;
        return true;
    };
    const vex_object_valid_fn_t reject = [&](const QObject *) {
        ++calls;
        return false;
    };

    EXPECT_FALSE(vex_check_qobject_id(&object, 0, accept));
    EXPECT_FALSE(vex_check_qobject_id(nullptr, id, accept));
    // A zero id or a null pointer is turned down before the function is asked, so the counter has
    // not moved.
    EXPECT_EQ(calls, 0);

    // Asked before the ids are compared: a wrong id still calls it.
    EXPECT_FALSE(vex_check_qobject_id(&object, id + 1, accept));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(vex_check_qobject_id(&object, id, accept));
    EXPECT_FALSE(vex_check_qobject_id(&object, id, reject));
    // An empty function counts as no extra condition, and the ids alone decide.
    EXPECT_TRUE(vex_check_qobject_id(&object, id, vex_object_valid_fn_t()));

    EXPECT_TRUE(vex_object_is_valid(&object, accept));
    EXPECT_FALSE(vex_object_is_valid(&object, reject));
    EXPECT_TRUE(vex_object_is_valid(&object, vex_object_valid_fn_t()));
    calls = 0;
    EXPECT_FALSE(vex_object_is_valid(nullptr, accept));
    EXPECT_EQ(calls, 0);
}

TEST(QObjectId, IdsFromManyThreadsAreDistinct)
{
    constexpr int kThreads = 4;
    constexpr int kObjects = 500;
    // Sized before the threads start, so each one appends to its own inner vector and no lock is
    // needed.
    std::vector<std::vector<uint64_t>> ids(kThreads);
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back(QThread::create([&ids, t] {
            for (int i = 0; i < kObjects; ++i) {
                QObject object; // addresses repeat, ids must not
                ids[t].push_back(vex_get_qobject_id(&object));
            }
        }));
        threads.back()->start();
    }
    // The lists may be read just after the threads have ended.
    for (auto &thread : threads)
        ASSERT_TRUE(thread->wait(30000));
    std::set<uint64_t> all;
    for (const auto &list : ids)
        all.insert(list.begin(), list.end());
    // A set keeps one copy of equal values, so a single repeated id would bring the size below 4 *
    // 500 = 2000.
    EXPECT_EQ(all.size(), size_t(kThreads * kObjects));
    EXPECT_EQ(all.count(0), 0u);
}

TEST(QObjectId, FirstObjectOfAProcessGetsIdOne)
{
    // Other tests in this program have used up ids already, so the first one can be seen just in a
    // new process, which prints it.
    QProcess child;
    child.start(QStringLiteral(VEX_UTILCORE_CHILD), {QStringLiteral("first-id")});
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(child.readAllStandardOutput().trimmed(), QByteArray("1"));
}
