// The channel store's records, order, transactions, pending operations,
// dual-output sides, pictures and cache file.
#include "channel-test-commands.h"

#include <VEXChannelDataAPI.h>
#include <channel-data.h>
#include <vex_channel_const.h>

#include <vex-async.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <QJsonObject>
#include <QUrl>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>
#include <sys/resource.h>

using namespace channel_data;

// The largest single request to the allocator while watched. Not under a sanitizer, whose
// allocator takes these calls itself.
#if defined(__SANITIZE_ADDRESS__)
#define VEX_WATCHES_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The two tests stay nested because a preprocessor without __has_feature cannot parse the call,
// even when it stands behind a defined() in the same condition.
#define VEX_WATCHES_ALLOCATIONS 0
#endif
#endif
#ifndef VEX_WATCHES_ALLOCATIONS
// Whichever branch ran, the macro has a value from here on, so the code below can test it with a
// plain #if.
#define VEX_WATCHES_ALLOCATIONS 1
#endif

namespace {
// Atomic because the replaced allocator functions run on whichever thread allocates. The constant
// initial value also makes it usable by allocations that happen before main.
std::atomic<bool> watchingAllocations{false};
// It holds a maximum that nothing lowers by itself, so a test sets it to zero before it starts to
// watch.
std::atomic<size_t> largestAllocation{0};

// Runs inside the allocator, so it must not allocate itself: that would call back into malloc.
// Under a sanitizer no wrapper calls it, hence maybe_unused.
[[maybe_unused]] void noteAllocation(size_t size)
{
    if (!watchingAllocations.load(std::memory_order_relaxed))
        return;
    size_t seen = largestAllocation.load(std::memory_order_relaxed);
    // A failed exchange loads the current maximum into seen, and the loop then compares again.
    // With 100 stored and threads bringing 300 and 200, the 200 gives up once it sees 300, so the
    // larger request stays.
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
    }
}

// A helper program of these tests, started with the offscreen platform.
void startOffscreen(QProcess &helper, const QString &program)
{
    // The environment given to a QProcess replaces the inherited one, so the offscreen entry is
    // added to a copy of this process's own. It has to be set before start to have an effect.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    helper.setProcessEnvironment(environment);
    helper.start(program, {});
}
} // namespace

#if VEX_WATCHES_ALLOCATIONS
extern "C" {
// The C library's own entry points behind the public names. The wrappers call these because
// calling malloc from malloc would recurse without end.
void *__libc_malloc(size_t size);
void *__libc_realloc(void *pointer, size_t size);
void *__libc_calloc(size_t count, size_t size);

// Defined in the program itself, this takes the place of the library's malloc for the whole
// process, Qt's allocations included. free needs no wrapper, since the blocks still come from the
// library's allocator.
void *malloc(size_t size)
{
    noteAllocation(size);
    return __libc_malloc(size);
}

void *realloc(void *pointer, size_t size)
{
    // Notes the new total size, not the growth: going from 1 MB to 3 MB counts as a request for 3
    // MB.
    noteAllocation(size);
    return __libc_realloc(pointer, size);
}

void *calloc(size_t count, size_t size)
{
    // The product is just for the record. The two factors go on to the library separately, so its
    // own overflow check still applies.
    noteAllocation(count * size);
    return __libc_calloc(count, size);
}
}
#endif

namespace {

// Base of the store tests. The store is one instance for the whole process, so state left by one
// test would be seen by the next; both SetUp and TearDown therefore empty it. Test commands and
// the dual-output answer belong to the fixture and live no longer than one test.
class ChannelStore : public testing::Test
{
protected:
    void SetUp() override
    {
        store->setChannelCommands(&commands);
        // While the store is not marked initialised, saveData writes nothing. Tests of the cache
        // file set the state to true themselves.
        store->resetInitializeState(false);
        store->clearAll();
        store->clearAllErrors();
        // The probe holds a pointer to this fixture and reads the member at the time of the call,
        // so a test can switch dual output on halfway. TearDown has to take it out before the
        // fixture goes.
        VEXChannelDataAPI::setDualOutputProbe([this] { return dualOutput; });
        QFile::remove(getChannelCacheFilePath());
    }
    void TearDown() override
    {
        // Comes first: a task still queued on the store's thread could otherwise reach the
        // commands or the probe after they have been taken away.
        flush();
        VEXChannelDataAPI::setDualOutputProbe(nullptr);
        store->setChannelCommands(nullptr);
        store->resetInitializeState(false);
        store->clearAll();
    }
    // Everything queued to the store's thread so far has run.
    void flush()
    {
        // The empty function takes its place behind the work already queued, and the call returns
        // once it has run, so that work is finished by then.
        vex_sync_invoke(store, [] {});
    }

    // Builds a valid record and stores it with the given selection, returning its new id. The
    // selecting and sorting that follow an adding are not relied on here; tests call finishAdding
    // or sortAllChannels for those, which lets them set up states the adding rules would refuse,
    // such as six selected channels.
    QString addChannel(const QString &platform, int type, int userStatus, const QDateTime &created = {},
                       const QString &line1 = {})
    {
        QVariantMap record = createDefaultChannelInfoMap(platform, type, {});
        // Account channels are looked up by this name, so it is set to the platform. A custom
        // channel keeps the name from its default record.
        if (type == ChannelType)
            record.insert(g_channelName, platform);
        record.insert(g_channelStatus, int(Valid));
        record.insert(g_channelUserStatus, userStatus);
        // Without a valid time the default record is left as it is; the sorting tests pass times
        // to fix the order of custom channels.
        if (created.isValid())
            record.insert(g_createTime, created);
        if (!line1.isEmpty())
            record.insert(g_displayLine1, line1);
        store->addChannelInfo(record, false);
        return record.value(g_channelUUID).toString();
    }

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // Stands in for the program behind the store: it supplies the platform policy, exclusive
    // channels and schedules, and records what the store asked for, so tests can check both
    // directions.
    TestChannelCommands commands;
    bool dualOutput = false;
};

TEST_F(ChannelStore, TheDefaultRecordAndTheTypedReadFollowTheirRules)
{
    // The platform name Select is special: the record is filed as a custom RTMP one, and the word
    // itself is kept as the nickname.
    const QVariantMap select = createDefaultChannelInfoMap(QStringLiteral("Select"), 3, {});
    EXPECT_EQ(select.value(g_fixPlatformName).toString(), QStringLiteral("Custom RTMP"));
    EXPECT_EQ(select.value(g_channelName).toString(), QStringLiteral("CUSTOM"));
    EXPECT_EQ(select.value(g_nickName).toString(), QStringLiteral("Select"));
    EXPECT_TRUE(select.contains(g_password));
    const QVariantMap youtube = createDefaultChannelInfoMap(QStringLiteral("YouTube"), 1, {});
    // The default display order is the platform's zero-based place in the built-in list: Twitch is
    // 0 and YouTube 1. A platform outside the list gets -1.
    EXPECT_EQ(youtube.value(g_displayOrder).toLongLong(), 1);
    EXPECT_EQ(createDefaultChannelInfoMap(QStringLiteral("Nowhere"), 1, {}).value(g_displayOrder).toLongLong(), -1);
    const QString id = youtube.value(g_channelUUID).toString();
    // The id is a UUID in braces: 32 hex digits, 4 hyphens and 2 braces make 38 characters.
    EXPECT_EQ(id.size(), 38);
    EXPECT_NE(id, createUUID());

    const QVariantMap record{{QStringLiteral("one"), 1},
                             {QStringLiteral("map"), QVariantMap{{QStringLiteral("a"), 1}}},
                             {QStringLiteral("seven"), 7},
                             {QStringLiteral("typed"), QVariant::fromValue(Expired)}};
    // The default answers for a missing key alone. A stored value wins when it converts, so 1
    // reads as true although the default is false.
    EXPECT_TRUE(getInfo(record, QStringLiteral("missing"), true));
    EXPECT_TRUE(getInfo(record, QStringLiteral("one"), false));
    // The key exists but a map does not convert to bool, so the result is false and not the
    // default true.
    EXPECT_FALSE(getInfo(record, QStringLiteral("map"), true)) << "a failed conversion is the empty value";
    // A plain number and a stored enumeration value both satisfy the typed read; neither falls
    // back to the default Initial.
    EXPECT_EQ(getInfo(record, QStringLiteral("seven"), Initial), Valid);
    EXPECT_EQ(getInfo(record, QStringLiteral("typed"), Initial), Expired);

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << ChannelStatus(42);
    }
    QDataStream in(bytes);
    ChannelStatus back = Valid;
    in >> back;
    // The stream operators carry the number without checking it against the enumerators, so 42
    // comes back as 42. It takes four bytes, a 32-bit integer.
    EXPECT_EQ(int(back), 42);
    EXPECT_EQ(bytes.size(), 4);
}

// The policy's channel list whole, custom-server destinations and unknown names included; the
// built-in list only when the policy names none.
TEST_F(ChannelStore, TheDefaultPlatformsAreThePolicysWholeList)
{
    const QStringList policy{"Twitch", "Restream", "YouTube", "Kick", "Custom RTMP"};
    EXPECT_EQ(getDefaultPlatforms(policy), policy);
    EXPECT_EQ(getDefaultPlatforms({"ORBIN Cloud B2B", "Custom SRT", "Custom RIST", "Kick"}),
              QStringList({"ORBIN Cloud B2B", "Custom SRT", "Custom RIST", "Kick"}));
    // An empty policy is the one case shown that falls back to the built-in list; a policy with
    // entries is returned unchanged, in its own order.
    EXPECT_EQ(getDefaultPlatforms({}), gDefaultPlatform);
    // A destination of the policy takes its place in the order instead of sorting first.
    EXPECT_TRUE(isPlatformOrderLessThan("Twitch", "Restream", policy));
    // Restream stands at place 1 and YouTube at place 2 of the policy, so Restream comes first.
    EXPECT_TRUE(isPlatformOrderLessThan("Restream", "YouTube", policy));
    // A name outside the list sorts before the listed ones, as if its place were -1, below
    // Twitch's 0.
    EXPECT_TRUE(isPlatformOrderLessThan("Unlisted", "Twitch", policy));
}

// Tasks added between begin and end are only queued. The end runs those without a receiver before
// it returns and posts those with one to the receiver's thread.
TEST_F(ChannelStore, TransactionsRunTheStoresTasksAtOnceAndOthersOnTheirThread)
{
    // Created on the test's thread, which is the main one, so a task for it can run only when the
    // main event loop turns.
    QObject widget;
    QStringList ran;
    store->beginTransactions({{channel_transactions_keys::g_CMDType, int(channel_transactions_keys::AddChannelCmd)}});
    // No receiver makes this the store's own task, and it has no name, which matters for the
    // counting below.
    store->addTask([&ran] { ran << QStringLiteral("store"); }, nullptr);
    store->addTask(QVariant::fromValue(ChannelTaskFunction([&ran](const QVariant &value) {
                       ran << QStringLiteral("widget:") + value.toString() +
                                  (QThread::currentThread() == qApp->thread() ? "@main" : "@other");
                   })),
                   QStringLiteral("p"), &widget, QStringLiteral("show settings"));
    // A task can also be given as a map of its properties. This one has a name and no function: it
    // is counted in the queue but adds nothing to ran.
    store->addTask(QVariantMap{{QStringLiteral("task_name"), QStringLiteral("show settings")}});
    EXPECT_EQ(store->currentTransactionCMDType(), channel_transactions_keys::AddChannelCmd);
    EXPECT_EQ(store->currentTaskQueueCount(), 3);
    // Names are matched exactly, case included: two tasks carry this one, none the capitalised
    // spelling, and the empty name finds the unnamed first task.
    EXPECT_EQ(store->countTask(QStringLiteral("show settings")), 2);
    EXPECT_EQ(store->countTask(QStringLiteral("Show settings")), 0);
    EXPECT_EQ(store->countTask(QString()), 1);

    QSignalSpy done(store, &VEXChannelDataAPI::sigOperationChannelDone);
    store->endTransactions();
    // The main loop has not turned since the end, so the widget's function cannot have run yet.
    // The queue is nevertheless already empty and the command back to NoCmd.
    EXPECT_EQ(ran, QStringList{"store"}) << "the widget's task waits for its thread";
    EXPECT_EQ(store->currentTransactionCMDType(), channel_transactions_keys::NoCmd);
    EXPECT_EQ(store->currentTaskQueueCount(), 0);
    EXPECT_EQ(done.count(), 1);
    // qWaitFor processes events, which is what delivers the posted task. The assertion guards the
    // read of the last entry.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran.size() == 2; }, 5000));
    EXPECT_EQ(ran.last(), QStringLiteral("widget:p@main"));

    // Nothing was queued since the last end, so the count of announcements stays at 1.
    store->endTransactions();
    EXPECT_EQ(done.count(), 1) << "an empty transaction announces nothing";
}

// Here release starts a pending operation and acquire ends one, as with a semaphore that counts
// open work. Two starts and two ends take the count through 1, 2, 1, 0, and lockerReleased comes
// just at the step to 0.
TEST_F(ChannelStore, PendingOperationsEndInOrderAndAnUnregisteredEndDoesNotWait)
{
    QSignalSpy released(store, &VEXChannelDataAPI::lockerReleased);
    store->release();
    store->release();
    store->acquire();
    EXPECT_FALSE(store->isEmptyToAcquire());
    EXPECT_EQ(released.count(), 0);
    store->acquire();
    EXPECT_TRUE(store->isEmptyToAcquire());
    EXPECT_EQ(released.count(), 1);

    // An end without a start (the channels area on the main thread) returns.
    QThread *ending = QThread::create([this] { store->acquire(); });
    ending->start();
    // Bounded, so that an end that blocks shows up as a failed expectation instead of hanging the
    // test run.
    const bool returned = ending->wait(3000);
    if (!returned)
        store->release(); // lets the waiting end go
    // The second wait has no limit because deleting a QThread that is still running ends the
    // program.
    ending->wait();
    delete ending;
    EXPECT_TRUE(returned);
    // The end without a start did not push the count below zero, or a later start would be
    // swallowed.
    EXPECT_TRUE(store->isEmptyToAcquire());
}

TEST_F(ChannelStore, QueriesAnswerForUnknownChannelsAndErrorsComeLastFirst)
{
    // An unknown id is answered with fixed values, 6 and -1, and a write to it is refused. No
    // record appears as a side effect, so the store is still empty afterwards.
    EXPECT_EQ(store->getChannelStatus(QStringLiteral("{nobody}")), 6);
    EXPECT_EQ(store->getChannelUserStatus(QStringLiteral("{nobody}")), -1);
    EXPECT_FALSE(store->setValueOfChannel(QStringLiteral("{nobody}"), g_displayOrder, 3));
    EXPECT_TRUE(store->isEmpty());
    store->addError({{QStringLiteral("name"), QStringLiteral("A")}});
    store->addError({{QStringLiteral("name"), QStringLiteral("B")}});
    // Errors are taken from a stack: B was added last and comes out first. Taking from an empty
    // one gives an empty record.
    EXPECT_EQ(store->takeFirstError().value(QStringLiteral("name")).toString(), QStringLiteral("B"));
    EXPECT_EQ(store->takeFirstError().value(QStringLiteral("name")).toString(), QStringLiteral("A"));
    EXPECT_TRUE(store->takeFirstError().isEmpty());
    EXPECT_FALSE(store->hasError());

    const QString rtmp = addChannel(QStringLiteral("Custom RTMP"), RTMPType, 1);
    const QString youtube = addChannel(QStringLiteral("YouTube"), ChannelType, 1);
    addChannel(QStringLiteral("Twitch"), ChannelType, 0);
    store->setValueOfChannel(youtube, g_channelStatus, Expired);
    // Type 0 takes selected channels whatever their type: the RTMP and the YouTube one, not the
    // unselected Twitch. Naming RTMPType leaves one.
    EXPECT_EQ(store->getCurrentSelectedChannels(0).keys().size(), 2);
    EXPECT_EQ(store->getCurrentSelectedChannels(RTMPType).keys(), QList<QString>{rtmp});
    EXPECT_EQ(store->currentSelectedValidCount(), 2) << "an expired selected channel counts";
    // The two expired states count differently: with Expired the result was 2, with ExpiredOther
    // just the RTMP channel is left, giving 1.
    store->setValueOfChannel(youtube, g_channelStatus, ExpiredOther);
    EXPECT_EQ(store->currentSelectedValidCount(), 1);
}

// The values the viewer-count sources show ask for their refresh when written; others do not.
TEST_F(ChannelStore, WritingTheViewsOrTheFirstLineRefreshesTheViewerCounts)
{
    const QString youtube = addChannel(QStringLiteral("YouTube"), ChannelType, 1);
    // One write: whether the store accepts it, which is the return value of setValueOfChannel, and
    // whether it must ask for a viewer-count refresh.
    struct Case
    {
        QString uuid;
        QString key;
        bool stored;
        bool refreshes;
    };
    // The last case pairs a refreshing key with an unknown channel: the write is refused, so there
    // is nothing new to show and no refresh.
    const std::vector<Case> cases{
        {youtube, QStringLiteral("views"), true, true},
        {youtube, g_displayLine1, true, true},
        {youtube, QStringLiteral("likes"), true, false},
        {youtube, QStringLiteral("comments"), true, false},
        {QStringLiteral("{nobody}"), QStringLiteral("views"), false, false},
    };
    for (const Case &c : cases) {
        // The counter runs on over the cases, so each one compares with its own starting value.
        // More than one refresh for a write is accepted.
        const int before = commands.viewerCountRefreshes;
        EXPECT_EQ(store->setValueOfChannel(c.uuid, c.key, QStringLiteral("12")), c.stored) << c.key.toStdString();
        EXPECT_EQ(commands.viewerCountRefreshes > before, c.refreshes) << c.key.toStdString();
    }
    EXPECT_EQ(store->getValueOfChannel(youtube, QStringLiteral("likes"), QString()), QStringLiteral("12"));
    // The refused write in the last case did not create the record.
    EXPECT_FALSE(store->isChannelInfoExists(QStringLiteral("{nobody}")));
}

// The business platform's channels are kept under the account's service name: a lookup by
// the platform's name goes through the installed conversion.
TEST_F(ChannelStore, PlatformLookupsUseTheInstalledNameConversion)
{
    const QString shop = addChannel(QStringLiteral("svc-gate"), ChannelType, 1);
    addChannel(QStringLiteral("YouTube"), ChannelType, 0);
    // Sorted, because the ids are random and the test is about which channels are found, not their
    // order.
    auto ids = [this](const QString &name, int type) {
        QStringList found;
        for (const QVariantMap &record : store->getChanelInfosByPlatformName(name, type))
            found << record.value(g_channelUUID).toString();
        found.sort();
        return found;
    };
    EXPECT_TRUE(ids(QStringLiteral("ORBIN Cloud B2B"), ChannelType).isEmpty()) << "no conversion yet";
    VEXChannelDataAPI::setPlatformNameConversion([](const QString &name) {
        return name == QLatin1String("ORBIN Cloud B2B") ? QStringLiteral("svc-gate") : name;
    });
    // The conversion is static and outlives the fixture. The guard takes it out again on every way
    // out of the test, an early return included.
    const auto restore = qScopeGuard([] { VEXChannelDataAPI::setPlatformNameConversion({}); });
    EXPECT_EQ(ids(QStringLiteral("ORBIN Cloud B2B"), ChannelType), QStringList{shop});
    // In this list lookup NoType places no condition on the type, so the account channel is found
    // as well.
    EXPECT_EQ(ids(QStringLiteral("ORBIN Cloud B2B"), NoType), QStringList{shop});
    EXPECT_EQ(ids(QStringLiteral("YouTube"), ChannelType).size(), 1) << "other names stay as they are";
}

// The single-record lookups find the first match in id order; an answer is a copy, so
// nothing written into it (least of all into a failed lookup's empty answer) reaches the store.
TEST_F(ChannelStore, SingleRecordLookupsFindTheFirstMatchInIdOrderAndHandOutCopies)
{
    // Ids that differ in the last digit, so their text order is the order of n. It holds for
    // single digits, which is what the test uses.
    auto id = [](int n) { return QStringLiteral("{00000000-0000-0000-0000-00000000000%1}").arg(n); };
    // Overwrites the random id of the default record with the fixed one. The channel name is set
    // for custom types too, since the lookups compare it.
    auto add = [&](int n, const QString &platform, int type, const QString &sub) {
        QVariantMap record = createDefaultChannelInfoMap(platform, type, {});
        record.insert(g_channelUUID, id(n));
        record.insert(g_channelName, platform);
        record.insert(g_subChannelId, sub);
        store->addChannelInfo(record, false);
    };
    // Added out of id order, so the answers cannot come from the order of adding.
    add(2, QStringLiteral("YouTube"), ChannelType, QStringLiteral("chanB"));
    add(1, QStringLiteral("YouTube"), ChannelType, QStringLiteral("chanA"));
    add(3, QStringLiteral("svc-gate"), ChannelType, QStringLiteral("s1"));
    add(4, QStringLiteral("Custom RTMP"), RTMPType, QString());
    // A record without a type (the adding refuses one, so it is stored as it is).
    store->setChannelData(id(5), {{g_channelUUID, id(5)},
                                  {g_channelName, QStringLiteral("YouTube")},
                                  {g_subChannelId, QStringLiteral("chanA")}});
    VEXChannelDataAPI::setPlatformNameConversion([](const QString &name) {
        return name == QLatin1String("ORBIN Cloud B2B") ? QStringLiteral("svc-gate") : name;
    });
    const auto restore = qScopeGuard([] { VEXChannelDataAPI::setPlatformNameConversion({}); });

    // An empty expected id means the lookup must find nothing and answer with an empty record.
    struct ByName
    {
        const char *platform;
        int type;
        QString expected;
    };
    // YouTube with ChannelType gives id 1, although id 2 was added first. With NoType it gives id
    // 5, the record that has no type: this lookup compares the type exactly, unlike the list
    // lookup, for which NoType means no condition.
    const std::vector<ByName> byName{
        {"YouTube", ChannelType, id(1)},         {"YouTube", NoType, id(5)},       {"YouTube", RTMPType, QString()},
        {"ORBIN Cloud B2B", ChannelType, id(3)}, {"Custom RTMP", RTMPType, id(4)}, {"Twitch", ChannelType, QString()},
    };
    for (const ByName &c : byName) {
        const QVariantMap found = store->getChanelInfoRefByPlatformName(QString::fromLatin1(c.platform), c.type);
        EXPECT_EQ(found.value(g_channelUUID).toString(), c.expected) << c.platform << " type " << c.type;
        EXPECT_EQ(found.isEmpty(), c.expected.isEmpty()) << c.platform << " type " << c.type;
    }

    struct BySub
    {
        const char *sub;
        const char *platform;
        QString expected;
    };
    // The name is compared as stored, without the conversion: s1 is found under svc-gate and not
    // under the platform's own name. Records 1 and 5 both hold chanA, and the lower id wins.
    const std::vector<BySub> bySub{
        {"chanA", "YouTube", id(1)},          {"chanB", "YouTube", id(2)},    {"s1", "svc-gate", id(3)},
        {"s1", "ORBIN Cloud B2B", QString()}, {"chanA", "Twitch", QString()},
    };
    for (const BySub &c : bySub) {
        const QVariantMap found =
            store->getChanelInfoRefBySubChannelID(QString::fromLatin1(c.sub), QString::fromLatin1(c.platform));
        EXPECT_EQ(found.value(g_channelUUID).toString(), c.expected) << c.sub << " of " << c.platform;
        EXPECT_EQ(found.isEmpty(), c.expected.isEmpty()) << c.sub << " of " << c.platform;
    }

    EXPECT_EQ(store->getChanelInfoRef(id(2)).value(g_subChannelId).toString(), QStringLiteral("chanB"));
    // The map is ordered by key, so the ids come in text order and not in the order they were
    // added.
    EXPECT_EQ(store->getAllChannelInfoReference().keys(), (QList<QString>{id(1), id(2), id(3), id(4), id(5)}));
    QVariantMap missing = store->getChanelInfoRef(QStringLiteral("{nobody}"));
    EXPECT_TRUE(missing.isEmpty());
    // If a failed lookup handed out a shared empty record, this write would show in the next
    // failed lookup.
    missing.insert(g_displayLine1, QStringLiteral("written into a failed lookup"));
    EXPECT_TRUE(store->getChanelInfoRef(QStringLiteral("{nobody}")).isEmpty());
    EXPECT_TRUE(store->getChanelInfoRefBySubChannelID(QStringLiteral("none"), QStringLiteral("none")).isEmpty());
    // The same for a record that exists: the copy is changed, and the store still answers chanA.
    QVariantMap held = store->getChanelInfoRef(id(1));
    held.insert(g_subChannelId, QStringLiteral("changed in the copy"));
    EXPECT_EQ(store->getValueOfChannel(id(1), g_subChannelId, QString()), QStringLiteral("chanA"));
    EXPECT_EQ(store->count(), 5) << "no lookup adds a record";
}

TEST_F(ChannelStore, SortingGivesAccountChannelsInPlatformOrderThenCustomOnesNewestFirst)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Times are relative to now: the RTMP channel is two days old and the SRT one a minute, so SRT
    // sorts first among the custom ones although it was added later.
    const QString oldRtmp = addChannel(QStringLiteral("Custom RTMP"), RTMPType, 0, now.addDays(-2));
    const QString youtube = addChannel(QStringLiteral("YouTube"), ChannelType, 0);
    const QString newSrt = addChannel(QStringLiteral("Custom SRT"), SRTType, 0, now.addSecs(-60));
    // Two channels of one platform, added b before a. Their first display line decides between
    // them.
    const QString twitchB = addChannel(QStringLiteral("Twitch"), ChannelType, 0, {}, QStringLiteral("b"));
    const QString facebook = addChannel(QStringLiteral("Facebook"), ChannelType, 0);
    const QString twitchA = addChannel(QStringLiteral("Twitch"), ChannelType, 0, {}, QStringLiteral("a"));

    // The policy is what the commands answer as platform list; an empty one leaves the built-in
    // order in force.
    struct Case
    {
        const char *name;
        QStringList policy;
        QList<QString> expected;
    };
    const Case cases[] = {
        {"built-in order", {}, {twitchA, twitchB, youtube, facebook, newSrt, oldRtmp}},
        {"policy order", {"Facebook", "YouTube", "Twitch"}, {facebook, youtube, twitchA, twitchB, newSrt, oldRtmp}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        commands.platforms = c.policy;
        // A new spy for each case, so that the count starts at zero again.
        QSignalSpy modified(store, &VEXChannelDataAPI::channelModified);
        const QList<QVariantMap> sorted = store->sortAllChannels();
        QList<QString> ids;
        for (const QVariantMap &record : sorted)
            ids << record.value(g_channelUUID).toString();
        // The policy moves Facebook to the front, taking twitchA from place 0 to place 2, while
        // the custom channels stay behind the accounts at places 4 and 5 in both cases.
        EXPECT_EQ(ids, c.expected);
        EXPECT_EQ(store->getCurrentSortedChannelsUUID(), c.expected);
        // Sorting also writes the places into the records: the number stored is the index in the
        // result, starting at 0.
        for (int i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(store->getValueOfChannel(c.expected[i], g_displayOrder, -1), i);
        // One announcement per record, six in each case. The custom channels keep places 4 and 5
        // in the second run and are announced all the same.
        EXPECT_EQ(modified.count(), c.expected.size());
    }
}

TEST_F(ChannelStore, AnAddedChannelIsSelectedByTheAddingRules)
{
    // A channel about to be finished and the state it meets. It is selected when it is valid, a
    // leader, has room left and no other selected channel of its platform; each case after the
    // first breaks one of these.
    struct Case
    {
        const char *name;
        int alreadySelected; // other selected custom channels
        bool sameTwitchSelected;
        int status;
        bool leader;
        bool selected;
    };
    const Case cases[] = {
        {"valid leader, room left", 2, false, Valid, true, true},
        {"six already selected", 6, false, Valid, true, false},
        {"its platform already selected", 0, true, Valid, true, false},
        {"not valid", 0, false, Error, true, false},
        {"not a leader", 0, false, Valid, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store->clearAll();
        // The selected channels are custom ones, so that they fill the room without touching the
        // rule about a platform that is already selected.
        for (int i = 0; i < c.alreadySelected; ++i)
            addChannel(QStringLiteral("Custom RTMP"), RTMPType, 1);
        if (c.sameTwitchSelected)
            addChannel(QStringLiteral("Twitch"), ChannelType, 1);
        // Built by hand because addChannel marks its records Valid, while here the status and the
        // leader mark vary.
        QVariantMap record = createDefaultChannelInfoMap(QStringLiteral("Twitch"), ChannelType, {});
        record.insert(g_channelStatus, c.status);
        record.insert(g_isLeader, c.leader);
        const QString id = record.value(g_channelUUID).toString();
        store->addChannelInfo(record, false);
        // Attached after the record is stored, so it counts what finishAdding announces.
        QSignalSpy added(store, &VEXChannelDataAPI::channelAdded);
        store->finishAdding(id);
        // The selection may still be under way on the store's thread; without this the checks
        // could read the state before it.
        flush();
        EXPECT_EQ(added.count(), 1);
        EXPECT_EQ(store->getChannelUserStatus(id) == Enabled, c.selected);
        // The conditional binds last: a valid leader must have a place of at least 0, selected or
        // not, and for the others the default -1 is enough.
        EXPECT_GE(store->getValueOfChannel(id, g_displayOrder, -1), c.status == Valid && c.leader ? 0 : -1);
    }
}

TEST_F(ChannelStore, DualOutputGivesSidesByTheStoresRules)
{
    dualOutput = true;
    const QDateTime now = QDateTime::currentDateTime();
    // The creation times make the display order a, b, c, then the unselected one, since custom
    // channels sort newest first. Sides are given along that order, which is why the sort comes
    // before the giving.
    const QString a = addChannel(QStringLiteral("Custom RTMP"), RTMPType, 1, now);
    const QString b = addChannel(QStringLiteral("Custom RTMP"), RTMPType, 1, now.addSecs(-10));
    const QString c = addChannel(QStringLiteral("Custom RTMP"), RTMPType, 1, now.addSecs(-20));
    const QString unselected = addChannel(QStringLiteral("Custom RTMP"), RTMPType, 0, now.addSecs(-30));
    store->sortAllChannels();
    QSignalSpy sides(store, &VEXChannelDataAPI::sigSetChannelDualOutput);
    store->setChannelDefaultOutputDirection();
    // The first selected channel goes horizontal, the second vertical and the third horizontal
    // again. The unselected one gets no side and no signal, which leaves three signals.
    EXPECT_EQ(store->getValueOfChannel(a, g_channelDualOutput, NoSet), HorizontalOutput);
    EXPECT_EQ(store->getValueOfChannel(b, g_channelDualOutput, NoSet), VerticalOutput);
    EXPECT_EQ(store->getValueOfChannel(c, g_channelDualOutput, NoSet), HorizontalOutput);
    EXPECT_EQ(store->getValueOfChannel(unselected, g_channelDualOutput, NoSet), NoSet);
    EXPECT_EQ(sides.count(), 3);

    QList<QString> horizontal, vertical;
    store->getChannelCountOfOutputDirection(horizontal, vertical);
    // Called twice on the same lists on purpose: a and c are horizontal, so two entries become
    // four. Callers that want a fresh count pass empty lists.
    store->getChannelCountOfOutputDirection(horizontal, vertical);
    EXPECT_EQ(horizontal.size(), 4) << "the lists are added to, not emptied";

    // Deselecting a channel takes its side away as well, so the vertical place becomes free.
    store->setChannelUserStatus(b, Disabled, true, true);
    EXPECT_EQ(store->getValueOfChannel(b, g_channelDualOutput, NoSet), NoSet);

    // One vertical already: two new selected channels both go horizontal;
    // an exclusive one is deselected and gets no side.
    store->clearDualOutput();
    // Clearing removes the key itself rather than storing NoSet under it.
    for (const QVariantMap &record : store->getAllChannelInfo())
        EXPECT_FALSE(record.contains(g_channelDualOutput));
    // The vertical place is taken by a from the start. b is selected again and c still is, and
    // both lack a side, so they are the two channels the next call has to place.
    store->setValueOfChannel(a, g_channelDualOutput, VerticalOutput);
    store->setChannelUserStatus(b, Enabled, false, true);
    commands.exclusive = {unselected};
    store->setChannelUserStatus(unselected, Enabled, false, true);
    store->setChannelDefaultOutputDirection();
    EXPECT_EQ(store->getValueOfChannel(b, g_channelDualOutput, NoSet), HorizontalOutput);
    EXPECT_EQ(store->getValueOfChannel(c, g_channelDualOutput, NoSet), HorizontalOutput);
    // The exclusive channel was selected just above; giving the sides is what deselects it.
    EXPECT_EQ(store->getChannelUserStatus(unselected), Disabled);
    EXPECT_EQ(store->getValueOfChannel(unselected, g_channelDualOutput, NoSet), NoSet);

    // Adding while on: horizontal, vertical, horizontal.
    store->clearAll();
    QList<ChannelDualOutput> given;
    for (int i = 0; i < 3; ++i) {
        // Added unselected, so the selection checked below comes from
        // setOutputDirectionWhenAddChannel. One vertical is enough: the third channel goes
        // horizontal because the second already holds that side.
        const QString id = addChannel(QStringLiteral("Custom RTMP"), RTMPType, 0);
        store->setOutputDirectionWhenAddChannel(id);
        flush();
        given << store->getValueOfChannel(id, g_channelDualOutput, NoSet);
        EXPECT_EQ(store->getChannelUserStatus(id), Enabled);
    }
    EXPECT_EQ(given, (QList<ChannelDualOutput>{HorizontalOutput, VerticalOutput, HorizontalOutput}));
}

TEST_F(ChannelStore, ClearingSidesLetsADirectReceiverReadTheStore)
{
    const QString id = addChannel(QStringLiteral("Custom RTMP"), RTMPType, 1);
    store->setValueOfChannel(id, g_channelDualOutput, HorizontalOutput);
    QStringList seen;
    // Runs on a worker so that a deadlock can be noticed: the main thread waits with a limit
    // instead of being the one stuck.
    QThread *worker = QThread::create([this, &seen] {
        QObject receiver;
        QObject::connect(
            store, &VEXChannelDataAPI::sigSetChannelDualOutput, &receiver,
            [this, &seen](const QString &uuid) { seen << store->getValueOfChannel(uuid, g_nickName, QString()); },
            Qt::DirectConnection);
        // With a direct connection the receiver runs inside this call and reads the store, which
        // takes the store's lock. The signal must therefore be sent after the lock is given back.
        store->clearDualOutput();
    });
    worker->start();
    const bool finished = worker->wait(5000);
    // Returns before the delete when the worker hangs, since deleting a running QThread would end
    // the program. After a successful wait the list can be read without a lock.
    ASSERT_TRUE(finished) << "the receiver waits for a lock its own thread holds";
    delete worker;
    EXPECT_EQ(seen.size(), 1);
}

TEST_F(ChannelStore, BackupsAndExpiredChannelsTakeTheLockFromAnyThread)
{
    const QString id = addChannel(QStringLiteral("Custom RTMP"), RTMPType, 1);
    // The worker writes backups and expired records while the main thread clears and recovers the
    // same channel. How the steps interleave is open, so the loops check no value; containers
    // changed without the lock would show as a crash or a hang.
    QThread *other = QThread::create([this, id] {
        for (int i = 0; i < 20000; ++i) {
            // Fifty ids in turn, so the same entries are written again and again over the 20000
            // rounds.
            store->recordExpiredInfo({{g_channelUUID, QStringLiteral("{expired-%1}").arg(i % 50)}});
            store->backupInfo(id);
        }
    });
    other->start();
    for (int i = 0; i < 20000; ++i) {
        store->clearBackup(id);
        store->recoverInfo(id);
    }
    other->wait();
    delete other;
    store->backupInfo(id);
    // With the worker gone the result is definite: the first call removes the backup just made and
    // says so, the second finds none.
    EXPECT_TRUE(store->clearBackup(id));
    EXPECT_FALSE(store->clearBackup(id));
}

namespace {
// A platform handler with fixed answers: its name, whether it has counts, and one line for the end
// view whatever the record holds.
class CountingHandler : public IChannelHandler
{
public:
    // In the initialisers the names in brackets mean the parameters, so the move empties the
    // parameter and not the member.
    CountingHandler(QString name, bool counts) : name(std::move(name)), counts(counts) {}
    QString getPlatformName() const override { return name; }
    bool hasCountsForRazeEnd() const override { return counts; }
    QList<QPair<QString, QPixmap>> getEndRazeViewList(const QVariantMap &) override
    {
        return {{QStringLiteral("12"), QPixmap()}};
    }
    const QString name;
    const bool counts;
};
} // namespace

TEST_F(ChannelStore, EndViewQuestionsGoToThePlatformsHandlerAndOnlyForAccountChannels)
{
    // The store files a handler under the name it gives for itself, and the questions below are
    // asked by that name.
    store->registerPlatformHandler(new CountingHandler(QStringLiteral("Twitch"), true));
    store->registerPlatformHandler(new CountingHandler(QStringLiteral("YouTube"), false));
    EXPECT_TRUE(store->isPlatformHasCountForEndView(QStringLiteral("Twitch")));
    // A handler exists here but says no, while Facebook has none; both lead to the same answer.
    EXPECT_FALSE(store->isPlatformHasCountForEndView(QStringLiteral("YouTube")));
    EXPECT_FALSE(store->isPlatformHasCountForEndView(QStringLiteral("Facebook"))) << "no handler";

    const QString twitch = addChannel(QStringLiteral("Twitch"), ChannelType, 1);
    const QString custom = addChannel(QStringLiteral("Custom RTMP"), RTMPType, 1);
    EXPECT_EQ(store->getEndRazeList(store->getChannelInfo(twitch)).size(), 1);
    QVariantMap customRecord = store->getChannelInfo(custom);
    // The copy now carries the name of a platform with a handler but is still of a custom type, so
    // the empty answer shows that the type is checked and not just the name.
    customRecord.insert(g_channelName, QStringLiteral("Twitch"));
    EXPECT_TRUE(store->getEndRazeList(customRecord).isEmpty()) << "a custom channel has no platform lines";

    EXPECT_TRUE(store->isPlatformEnabled(QStringLiteral("Twitch")));
    store->updatePlatformsStates();
    EXPECT_TRUE(store->isPlatformEnabled(QStringLiteral("YouTube")));
    EXPECT_TRUE(store->isPlatformEnabled(QStringLiteral("Unlisted"))) << "nothing marks a platform disabled";
}

TEST_F(ChannelStore, TheYouTubeChannelOfTheLastRunIsReadFromTheCacheFileNotTheStore)
{
    // Filled beforehand to show that an unsuccessful call leaves the caller's text alone.
    QString sub = QStringLiteral("untouched");
    EXPECT_FALSE(store->isExistYoutubeWhenRunApp(sub)) << "no cache file";
    EXPECT_EQ(sub, QStringLiteral("untouched"));

    // A custom channel that bears the platform's name. Name and type both have to match, so on its
    // own it must not be taken for the account.
    QVariantMap custom = createDefaultChannelInfoMap(QStringLiteral("Custom RTMP"), RTMPType, {});
    custom.insert(g_channelName, QStringLiteral("YouTube"));
    QVariantMap youtube = createDefaultChannelInfoMap(QStringLiteral("YouTube"), ChannelType, {});
    youtube.insert(g_channelName, QStringLiteral("YouTube"));
    youtube.insert(g_subChannelId, QStringLiteral("UC-last-run"));
    QMap<QString, QVariantMap> saved{{custom.value(g_channelUUID).toString(), custom}};
    // Written straight to the given path. This works while the store is not marked initialised, a
    // state that holds back saveData but not this call.
    ASSERT_TRUE(store->saveDataXToFile(saved, getChannelCacheFilePath()));
    EXPECT_FALSE(store->isExistYoutubeWhenRunApp(sub)) << "a custom channel named YouTube is not one";
    saved.insert(youtube.value(g_channelUUID).toString(), youtube);
    ASSERT_TRUE(store->saveDataXToFile(saved, getChannelCacheFilePath()));
    // Both records exist in the file alone, so the answer that follows cannot come from the
    // store's map.
    EXPECT_TRUE(store->isEmpty()) << "the store itself holds nothing";
    EXPECT_TRUE(store->isExistYoutubeWhenRunApp(sub));
    EXPECT_EQ(sub, QStringLiteral("UC-last-run"));
}

TEST_F(ChannelStore, TheNextScheduledBroadcastComesFromThePlatformsRefresh)
{
    const QString first = addChannel(QStringLiteral("YouTube"), ChannelType, 1);
    const QString second = addChannel(QStringLiteral("Twitch"), ChannelType, 1);
    store->setValueOfChannel(first, g_displayOrder, 3);
    store->setValueOfChannel(second, g_displayOrder, 1);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The start of the minute two ahead, 61 to 120 seconds from now: for now = 1000 it is (16 + 2)
    // * 60 = 1080. The two broadcasts below then share a minute and stay in the future while the
    // test runs.
    const qint64 nextMinute = (now / 60 + 2) * 60;
    auto schedule = [](const QString &id, qint64 at) {
        return QVariant(QVariantMap{{g_channelUUID, id}, {g_timeStamp, at}});
    };
    // One past broadcast and two in the same minute. The first channel's is 25 seconds earlier,
    // yet the second wins by display order 1 against 3, because times are compared by the minute.
    commands.schedules = {schedule(first, now - 60), schedule(first, nextMinute + 5),
                          schedule(second, nextMinute + 30)};

    commands.platformSchedules = true;
    // With a platform side this only starts the refresh: the loading state goes on, and the choice
    // waits for onAllScheduleListUpdated.
    store->startUpdateScheduleList();
    EXPECT_EQ(commands.loadingStates, QList<bool>{true});
    EXPECT_TRUE(commands.sentData.isEmpty()) << "nothing before the platforms answer";
    store->onAllScheduleListUpdated();
    ASSERT_EQ(commands.sentData.size(), 1);
    EXPECT_EQ(commands.sentData.first().value(g_channelUUID).toString(), second)
        << "same minute: smaller display order";
    EXPECT_EQ(commands.loadingStates, (QList<bool>{true, false}));

    // Now there is nobody to wait for, so the same call switches loading on, chooses, sends and
    // switches it off again before it returns.
    commands.platformSchedules = false;
    commands.schedules = {schedule(first, now - 1)};
    store->startUpdateScheduleList();
    ASSERT_EQ(commands.sentData.size(), 2) << "without a platform side the store answers at once";
    // An empty record is sent rather than none, so the receiving side learns that there is no next
    // broadcast.
    EXPECT_TRUE(commands.sentData.last().isEmpty()) << "a past broadcast is no next one";
    EXPECT_EQ(commands.loadingStates, (QList<bool>{true, false, true, false}));
}

class ChannelPictures : public ChannelStore
{
protected:
    // Writes a 400 by 300 PNG, making the folder if needed, and returns its path. The 4:3 shape
    // makes it visible that scaling keeps the proportions: a square of 100 gives 100 by 75.
    QString picture(const QString &folder, const QString &name)
    {
        QDir().mkpath(folder);
        const QString path = QDir(folder).filePath(name);
        QImage image(400, 300, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels until it is filled.
        image.fill(Qt::red);
        image.save(path, "PNG");
        return path;
    }
};

TEST_F(ChannelPictures, APictureIsReadOnceKeptAtEverySizeAndOnlyADownloadIsDeleted)
{
    // The platform code's pictures (the ORBIN TV emblems, the Facebook avatars) are its cache,
    // named in the records: read, and kept until a removal asks for it.
    for (const QString &folder : {getPlatformPictureDir(), QDir(getPlatformPictureDir()).filePath("sub")}) {
        SCOPED_TRACE(folder.toStdString());
        const QString emblem = picture(folder, QStringLiteral("emblem.png"));
        EXPECT_EQ(store->updateImage(emblem, QSize(100, 100)).size(), QSize(100, 75));
        EXPECT_TRUE(QFile::exists(emblem)) << "the record still names it";
        // The second size comes from the same picture: 300 * 56 / 400 is 42.
        EXPECT_EQ(store->updateImage(emblem, QSize(56, 56)).size(), QSize(56, 42));
        EXPECT_TRUE(QFile::exists(emblem));
        // For files in the platform folder, sub-folders included, the removal drops the kept
        // picture and deletes the file.
        store->removeImage(emblem);
        EXPECT_FALSE(QFile::exists(emblem));
        EXPECT_FALSE(store->isImageExists(emblem));
    }

    const QString downloaded = picture(getChannelImageDownloadDir(), QStringLiteral("avatar.png"));
    const QPixmap first = store->updateImage(downloaded, QSize(100, 100));
    EXPECT_EQ(first.size(), QSize(100, 75));
    EXPECT_FALSE(QFile::exists(downloaded)) << "a downloaded picture goes once it is read";
    EXPECT_EQ(store->updateImage(downloaded, QSize(56, 56)).size(), QSize(56, 42)) << "from the kept picture";
    // The full 400 by 300 picture is still available although the file is gone, so the original
    // was kept and not a scaled copy.
    EXPECT_EQ(store->getImage(downloaded, QSize(400, 300)).size(), QSize(400, 300));

    // A record naming a file elsewhere, even of the same name, keeps it.
    const QString elsewhere = picture(QDir::homePath() + QStringLiteral("/Pictures"), QStringLiteral("avatar.png"));
    EXPECT_EQ(store->updateImage(elsewhere, QSize(100, 100)).size(), QSize(100, 75));
    EXPECT_TRUE(QFile::exists(elsewhere));
    // Outside the store's own folders the removal forgets the picture in memory and leaves the
    // file, which belongs to someone else.
    store->removeImage(elsewhere);
    EXPECT_FALSE(store->isImageExists(elsewhere));
    EXPECT_TRUE(QFile::exists(elsewhere)) << "only the download folder's pictures are deleted";
    // Pictures are kept by full path: removing one avatar.png leaves the other of the same name in
    // place.
    EXPECT_TRUE(store->isImageExists(downloaded));

    // A file that cannot be read gives a null pixmap and leaves no entry, so a later attempt is
    // not answered by a remembered failure.
    EXPECT_TRUE(store->updateImage(QDir::homePath() + QStringLiteral("/missing.png"), QSize(10, 10)).isNull());
    EXPECT_FALSE(store->isImageExists(QDir::homePath() + QStringLiteral("/missing.png")));
    EXPECT_TRUE(store->updateImage(QString(), QString(), QSize(10, 10)).isNull());
}

// The application object ends while a picture task paints on the painter thread: the
// task finishes first and the program ends normally (it aborted when the picture was made
// after the application had gone).
TEST(ChannelPainter, APictureTaskStillPaintingFinishesBeforeTheApplicationEnds)
{
    QProcess helper;
    startOffscreen(helper, QStringLiteral(PAINTER_EXIT_HELPER));
    // A limit, so that a helper stuck at its end fails the test instead of blocking it.
    ASSERT_TRUE(helper.waitForFinished(60000));
    // An abort shows as a crash exit here. The helper's error output goes into the message, since
    // it is lost otherwise.
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit) << helper.readAllStandardError().toStdString();
    EXPECT_EQ(helper.exitCode(), 0);
}

class ChannelCache : public ChannelStore
{
protected:
    // An unreadable or absent file gives an empty array, the same as an empty file. Tests that
    // look for the absence of a text first check that there are bytes at all.
    QByteArray fileBytes()
    {
        QFile file(getChannelCacheFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Looks for a text in the three forms it could take in the file: UTF-8, and UTF-16 in either
    // byte order. QDataStream writes a QString as big-endian UTF-16 by default, so a search for
    // the UTF-8 form alone would miss a key stored in the clear.
    static bool holds(const QByteArray &bytes, const QString &text)
    {
        const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        QByteArray bigEndian = utf16;
        // Swaps the two bytes of each character: on a little-endian machine k is 6B 00 in memory
        // and becomes 00 6B, as in the stream.
        for (int i = 0; i + 1 < bigEndian.size(); i += 2)
            std::swap(bigEndian[i], bigEndian[i + 1]);
        return bytes.contains(text.toUtf8()) || bytes.contains(utf16) || bytes.contains(bigEndian);
    }
    // Stores a custom channel with a key and a password made from it. The password contains the
    // key, so finding either in the file means that a secret got through.
    QString customWithKey(const QString &key)
    {
        QVariantMap record =
            createDefaultChannelInfoMap(QStringLiteral("Custom RTMP"), RTMPType, QStringLiteral("Mine"));
        record.insert(g_channelRtmpUrl, QStringLiteral("rtmp://127.0.0.1/live"));
        record.insert(g_streamKey, key);
        record.insert(g_password, QStringLiteral("pw-") + key);
        record.insert(g_channelStatus, int(Valid));
        store->addChannelInfo(record, false);
        return record.value(g_channelUUID).toString();
    }
};

TEST_F(ChannelCache, ACustomChannelAddedThroughTheStoreIsSelectedSavedASecondLaterAndReloadedWithItsKey)
{
    // Marks the store initialised, without which no save would reach the file.
    store->resetInitializeState(true);
    QVariantMap record = createDefaultChannelInfoMap(QStringLiteral("Custom RTMP"), RTMPType, QStringLiteral("Mine"));
    record.insert(g_channelRtmpUrl, QStringLiteral("rtmp://127.0.0.1/live"));
    record.insert(g_streamKey, QStringLiteral("key-4711-secret"));
    const QString id = record.value(g_channelUUID).toString();
    // The start's own save is on disk before the file goes.
    ASSERT_TRUE(store->flushSaves());
    // With the file gone, its return can only be the work of the adding below.
    QFile::remove(getChannelCacheFilePath());

    QThread *deliveredOn = nullptr;
    // Lives on the main thread, so a signal sent from the store's thread is queued and delivered
    // there while qWaitFor turns the loop.
    QObject receiver;
    QObject::connect(store, &VEXChannelDataAPI::channelAdded, &receiver,
                     [&deliveredOn] { deliveredOn = QThread::currentThread(); });
    store->connectUIsignals();
    store->addChannelInfo(record, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return deliveredOn != nullptr; }, 5000));
    EXPECT_EQ(deliveredOn, qApp->thread());
    // The selection is the store's next step on its own thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->getChannelUserStatus(id) == Enabled; }, 5000));
    // The one channel in the store, so sorting gives it place 0.
    EXPECT_EQ(store->getValueOfChannel(id, g_displayOrder, -1), 0);
    // Well inside the second by which the save is delayed. Together with the wait below it shows
    // that the save comes, but not at once.
    QTest::qWait(400);
    EXPECT_FALSE(QFile::exists(getChannelCacheFilePath())) << "not before a second has passed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(getChannelCacheFilePath()); }, 5000));
    flush();
    // The file may exist before the store has finished with it; after both flushes its bytes can
    // be read.
    store->flushSaves();
    // The address in the clear and the missing key belong together: the first proves that the
    // record was written and that the search finds texts in this file.
    EXPECT_FALSE(holds(fileBytes(), QStringLiteral("key-4711-secret")));
    EXPECT_TRUE(holds(fileBytes(), QStringLiteral("rtmp://127.0.0.1/live")));

    // A restart: the map is gone and read back from the file.
    store->resetInitializeState(false);
    // The initialised state was taken back just before, so a save cannot put the emptied map over
    // the file that is about to be read.
    store->clearAll();
    store->reloadData();
    // The key was not in the file as text, so this reading shows that loading turns the stored
    // form back into the original.
    EXPECT_EQ(store->getValueOfChannel(id, g_streamKey, QString()), QStringLiteral("key-4711-secret"));
    EXPECT_EQ(store->getChannelStatus(id), Valid);
}

TEST_F(ChannelCache, SecretsNeverReachTheFileAndOlderPlainFilesStillRead)
{
    store->resetInitializeState(true);
    const QString id = customWithKey(QStringLiteral("plain-key-1"));
    store->setValueOfChannel(id, g_channelToken, QStringLiteral("token-abc"));
    store->saveData();
    ASSERT_TRUE(store->flushSaves());
    const QByteArray bytes = fileBytes();
    // The searches below expect to find nothing, which an empty file would satisfy as well.
    ASSERT_FALSE(bytes.isEmpty());
    for (const QString &secret :
         {QStringLiteral("plain-key-1"), QStringLiteral("pw-plain-key-1"), QStringLiteral("token-abc")})
        EXPECT_FALSE(holds(bytes, secret)) << secret.toStdString();

    // A file of an older version holds the key in the clear.
    QMap<QString, QVariantMap> old;
    QVariantMap plain = store->getChannelInfo(id);
    // The record from the store holds its secrets in the clear. Streamed directly, without the
    // store's saving, it gives the plain form of the file.
    plain.insert(g_streamKey, QStringLiteral("older-key"));
    old.insert(id, plain);
    QByteArray oldBytes;
    {
        QDataStream out(&oldBytes, QIODevice::WriteOnly);
        // The cache file's format is that of this stream version, so hand-made files have to set
        // it before the first value is written.
        out.setVersion(QDataStream::Qt_5_12);
        out << old;
    }
    QFile file(getChannelCacheFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(oldBytes);
    file.close();
    store->clearAll();
    QMap<QString, QVariantMap> read;
    ASSERT_TRUE(store->loadDataFromFile(read, getChannelCacheFilePath()));
    EXPECT_FALSE(read.value(id).value(g_streamKey).toString().isEmpty());
}

TEST_F(ChannelCache, AFailedSaveKeepsTheOldFile)
{
    store->resetInitializeState(true);
    customWithKey(QStringLiteral("k1"));
    store->saveData();
    ASSERT_TRUE(store->flushSaves());
    const QByteArray before = fileBytes();
    ASSERT_FALSE(before.isEmpty());

    // A record far larger than the files this process may write now.
    const QString id = customWithKey(QStringLiteral("k2"));
    // In the stream a character takes two bytes, so this nickname alone needs about 400000 bytes,
    // against the limit of 65536 set below.
    store->setValueOfChannel(id, g_nickName, QString(200000, QLatin1Char('x')));
    // By default this signal ends the process when a file grows past the limit. Ignored, it lets
    // the write fail with an error that the store can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Lowers the soft limit and leaves the hard one, so the process is allowed to raise it again
    // afterwards.
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    QString error;
    const bool written = store->saveDataXToFile(store->getAllChannelInfo(), getChannelCacheFilePath(), &error);
    // Put back before the first expectation, as the limit holds for each file the process writes,
    // a test report included.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    // A byte-for-byte comparison: the failed attempt neither shortened nor partly replaced the
    // file.
    EXPECT_EQ(fileBytes(), before);
}

// A damaged file leaves the store as it was (empty when nothing was loaded yet) and announces
// that no Tavik channel exists; none of its entries reaches the store.
TEST_F(ChannelCache, ADamagedCacheLeavesTheStoreUnchangedAndNoEntryOfItIsLoaded)
{
    QFile garbage(getChannelCacheFilePath());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // The length is given because the text begins with zero bytes; 29 counts the final zero. The
    // first four bytes read as a count of 5 entries, and the next four, the letters of "not ", as
    // a string length far beyond the file.
    garbage.write(QByteArray("\x00\x00\x00\x05not a channel map at all", 29));
    garbage.close();
    QSignalSpy noTavik(store, &VEXChannelDataAPI::channelRemovedForTavik);
    store->reloadData();
    EXPECT_TRUE(store->isEmpty());
    EXPECT_EQ(noTavik.count(), 1);

    // Three entries: a custom channel, an account channel of a platform no
    // longer offered, and a Tavik one; the file is cut short in the last.
    QMap<QString, QVariantMap> map;
    QVariantMap custom = createDefaultChannelInfoMap(QStringLiteral("Custom RTMP"), RTMPType, QStringLiteral("a"));
    // Two things a good reading must clean up: an expired status and a temporary share address.
    // Both are checked at the end.
    custom.insert(g_channelStatus, int(Expired));
    custom.insert(g_shareUrlTemp, QStringLiteral("x"));
    QVariantMap gone = createDefaultChannelInfoMap(QStringLiteral("Gone Platform"), ChannelType, {});
    QVariantMap tavik = createDefaultChannelInfoMap(QStringLiteral("TAVIK"), ChannelType, {});
    map.insert(QStringLiteral("{1}"), custom);
    map.insert(QStringLiteral("{2}"), gone);
    map.insert(QStringLiteral("{3}"), tavik);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_12);
        out << map;
    }
    // Something in the store that the failed reading must not disturb.
    const QString mine = customWithKey(QStringLiteral("kept-key"));
    // The file object is local, so it is closed and its buffer written out before the store reads
    // the file.
    auto writeCache = [&](const QByteArray &content) {
        QFile file(getChannelCacheFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    };
    // Six bytes short: the entries before the cut are complete and could be read, so an empty
    // result shows that the whole reading is given up.
    writeCache(bytes.left(bytes.size() - 6));
    store->reloadData();
    EXPECT_EQ(store->getAllChannelInfo().keys(), QList<QString>{mine}) << "the store is left as it was";
    EXPECT_EQ(noTavik.count(), 2);

    // The same file whole: the custom channel is cleaned, the other platform's channel dropped.
    writeCache(bytes);
    store->reloadData();
    // A good reading replaces the store's content instead of adding to it: the channel with
    // kept-key is gone too.
    EXPECT_EQ(store->getAllChannelInfo().keys(), (QList<QString>{QStringLiteral("{1}"), QStringLiteral("{3}")}));
    EXPECT_EQ(store->getChannelStatus(QStringLiteral("{1}")), Valid);
    EXPECT_FALSE(store->getChannelInfo(QStringLiteral("{1}")).contains(g_shareUrlTemp));
    EXPECT_EQ(noTavik.count(), 2) << "a Tavik channel was read";
}

// A damaged length or count in any counted form of an entry: the reader asks for no more
// memory than the file holds (it asked for up to 137 GB before), and the file reads as empty.
TEST_F(ChannelCache, ADamagedLengthAsksForNoMoreMemoryThanTheFileHoldsAndReadsAsEmpty)
{
#if VEX_WATCHES_ALLOCATIONS
    // One place where a length or count can be wrong. The function writes the second entry up to
    // the damage and stops, so no data follows.
    struct Case
    {
        const char *name;
        std::function<void(QDataStream &)> damaged; // the second entry, from its id on
    };
    // Kept below 0xFFFFFFFF, which marks a null text or byte array in a Qt stream and would not
    // count as a length. Text lengths use 0x7FFFFFFE instead, an even number, since they count the
    // bytes of two-byte characters.
    const quint32 huge = 0xFFFFFFF0;
    // An intact start of the second entry: its id, a count of one value and that value's key. The
    // damage then falls in the value.
    auto key = [](QDataStream &out) { out << QStringLiteral("{2}") << quint32(1) << QStringLiteral("k"); };
    // What stands before a variant's content in the stream: the type and a byte telling whether it
    // is null.
    auto variant = [](QDataStream &out, QMetaType::Type type) { out << quint32(type) << qint8(0); };
    const std::vector<Case> cases{
        {"channel id", [&](QDataStream &out) { out << quint32(0x7FFFFFFE); }},
        {"key count", [&](QDataStream &out) { out << QStringLiteral("{2}") << huge; }},
        {"key", [&](QDataStream &out) { out << QStringLiteral("{2}") << quint32(1) << quint32(0x7FFFFFFE); }},
        {"text value",
         [&](QDataStream &out) { key(out), variant(out, QMetaType::QString), out << quint32(0x7FFFFFFE); }},
        {"bytes value", [&](QDataStream &out) { key(out), variant(out, QMetaType::QByteArray), out << huge; }},
        {"list", [&](QDataStream &out) { key(out), variant(out, QMetaType::QVariantList), out << huge; }},
        {"map", [&](QDataStream &out) { key(out), variant(out, QMetaType::QVariantMap), out << huge; }},
        {"hash", [&](QDataStream &out) { key(out), variant(out, QMetaType::QVariantHash), out << huge; }},
        {"text list", [&](QDataStream &out) { key(out), variant(out, QMetaType::QStringList), out << huge; }},
        {"bytes list", [&](QDataStream &out) { key(out), variant(out, QMetaType::QByteArrayList), out << huge; }},
        {"type name", [&](QDataStream &out) { key(out), out << quint32(1024) << qint8(0) << huge; }},
        {"list in a list",
         [&](QDataStream &out) {
             // The outer list is in order, with one element; the wrong count is in the inner one,
             // so the check has to hold at each level of nesting.
             key(out), variant(out, QMetaType::QVariantList), out << quint32(1);
             variant(out, QMetaType::QVariantList), out << huge;
         }},
        {"a polygon's points", [&](QDataStream &out) { key(out), variant(out, QMetaType::QPolygon), out << huge; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_5_12);
            // Announces two entries and writes the first one whole. The damage comes after it, so
            // the test also shows what becomes of entries already read.
            out << quint32(2) << QStringLiteral("{1}")
                << createDefaultChannelInfoMap(QStringLiteral("Custom RTMP"), RTMPType, QStringLiteral("a"));
            c.damaged(out);
        }
        QFile file(getChannelCacheFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closed before the watching starts, so that the test's own writing does not count.
        file.close();
        QMap<QString, QVariantMap> read;
        // Reset first, or the maximum of an earlier case would be judged again.
        largestAllocation = 0;
        // Requests from other threads count during this span too, so it covers the reading and
        // nothing else.
        watchingAllocations = true;
        const bool opened = store->loadDataFromFile(read, getChannelCacheFilePath());
        watchingAllocations = false;
        // The result says whether the file could be opened. Damage is told by the empty map, so
        // callers have to look at both.
        ASSERT_TRUE(opened);
        EXPECT_TRUE(read.isEmpty()) << "the good entry before the damage is not kept either";
        // The limit is 8 MiB, 8388608 bytes: plenty for a small file and far below the 2 GiB that
        // a believed length of 0x7FFFFFFE would ask for.
        EXPECT_LT(largestAllocation.load(), size_t(8) << 20) << "bytes asked for at once";
    }
#else
    GTEST_SKIP() << "the sanitizer's allocator is not watched";
#endif
}

// What the program keeps in a record reads back as Qt's own reader gives it; a value of a type
// records never hold, or lists nested past any record's depth, are damage: nothing is read.
TEST_F(ChannelCache, EveryKindOfValueARecordHoldsReadsBackAsWrittenAndOtherKindsEndTheReading)
{
    QVariantMap nested{{QStringLiteral("n"), 3}, {QStringLiteral("list"), QVariantList{1, QStringLiteral("two")}}};
    QVariantMap record = createDefaultChannelInfoMap(QStringLiteral("Twitch"), ChannelType, {});
    record.insert(QStringLiteral("text"), QStringLiteral("ünï"));
    // A text value that is null: it keeps its type and must come back null, not merely empty.
    record.insert(QStringLiteral("null text"), QVariant(QMetaType::fromType<QString>()));
    record.insert(QStringLiteral("nothing"), QVariant());
    record.insert(QStringLiteral("json null"), QVariant::fromValue(nullptr));
    // 2 to the power of 40 does not fit in 32 bits, so a reader that cut the number down would
    // show.
    record.insert(QStringLiteral("wide"), qint64(1) << 40);
    record.insert(QStringLiteral("unsigned"), 7u);
    record.insert(QStringLiteral("real"), 2.5);
    record.insert(QStringLiteral("flag"), true);
    // The length is given since the array starts with a zero byte, where a plain string would end.
    record.insert(QStringLiteral("bytes"), QByteArray("\0\1", 2));
    record.insert(QStringLiteral("when"), QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    record.insert(QStringLiteral("url"), QUrl(QStringLiteral("https://127.0.0.1/a?b=c")));
    record.insert(QStringLiteral("names"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    record.insert(QStringLiteral("map"), nested);
    record.insert(QStringLiteral("hash"), QVariantHash{{QStringLiteral("h"), 1}});
    record.insert(QStringLiteral("json"), QJsonObject{{QStringLiteral("j"), 1}});
    // Stored under the enumeration's own type, not as a number, so the type has to be known by
    // name when it is read.
    record.insert(QStringLiteral("status"), QVariant::fromValue(Expired));
    record.insert(QStringLiteral("user status"), QVariant::fromValue(Enabled));
    // Types the stream version had not: written by name (they could not be read back).
    record.insert(QStringLiteral("wide character"), QVariant::fromValue(char32_t(0x1F600)));
    record.insert(QStringLiteral("utf-16 unit"), QVariant::fromValue(char16_t(0x263A)));
    const QVariant image = QImage(2, 2, QImage::Format_ARGB32);
    // Each round wraps the list in another one, giving 1101 levels. A reader that follows them by
    // recursion without a limit would use up its stack on a deep enough file.
    QVariant deep = QVariantList{};
    for (int i = 0; i < 1100; ++i)
        deep = QVariantList{deep};
    struct Case
    {
        const char *name;
        QVariant second; // the value of the second entry's one key
        bool reads;
    };
    const std::vector<Case> cases{
        {"plain", 1, true}, {"a picture", image, false}, {"lists a thousand deep", deep, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same good record stands on both sides of the varied one. When the middle value is
        // refused, neither may remain.
        QMap<QString, QVariantMap> map{{QStringLiteral("{1}"), record},
                                       {QStringLiteral("{2}"), QVariantMap{{QStringLiteral("v"), c.second}}},
                                       {QStringLiteral("{3}"), record}};
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_5_12);
            out << map;
        }
        QFile file(getChannelCacheFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        QMap<QString, QVariantMap> read;
        ASSERT_TRUE(store->loadDataFromFile(read, getChannelCacheFilePath()));
        if (!c.reads) {
            EXPECT_TRUE(read.isEmpty());
            continue;
        }
        // Qt's own operator reads the same bytes as the measure. Comparing with it rather than
        // with the written map allows for what the older stream version changes in a value.
        QMap<QString, QVariantMap> byQt;
        QDataStream in(bytes);
        in.setVersion(QDataStream::Qt_5_12);
        in >> byQt;
        ASSERT_EQ(read.keys(), byQt.keys());
        for (auto it = byQt.cbegin(); it != byQt.cend(); ++it) {
            const QVariantMap mine = read.value(it.key());
            // Equal keys are asserted first, since the loop runs over Qt's result and would not
            // notice an extra key in the store's.
            ASSERT_EQ(mine.keys(), it->keys());
            for (auto value = it->cbegin(); value != it->cend(); ++value) {
                SCOPED_TRACE(value.key().toStdString());
                // Compared apart from the value, because variants of different types can be equal
                // after conversion: the int 1 equals the double 1.0.
                EXPECT_EQ(mine.value(value.key()).metaType(), value->metaType());
                EXPECT_EQ(mine.value(value.key()), *value);
                // Needed as well, since a null text and an empty one compare as equal.
                EXPECT_EQ(mine.value(value.key()).isNull(), value->isNull());
            }
        }
    }
}

TEST_F(ChannelCache, NothingIsSavedBeforeTheStoreIsInitialisedAndOldImagesGo)
{
    QFile file(getChannelCacheFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();
    // Gives the store something to save, so that the unchanged file is due to the missing
    // initialisation and not to an empty store.
    customWithKey(QStringLiteral("k"));
    store->saveData();
    store->flushSaves();
    EXPECT_EQ(fileBytes(), QByteArray("old"));

    // Directly in the cache folder, where pictures are cleared. The cache file next to it is no
    // picture and has to survive.
    const QString png = QDir(getChannelCacheDir()).filePath(QStringLiteral("old.png"));
    QImage(4, 4, QImage::Format_ARGB32).save(png, "PNG");
    const QString kept = QDir(getChannelImageDownloadDir()).filePath(QStringLiteral("new.png"));
    QImage(4, 4, QImage::Format_ARGB32).save(kept, "PNG");
    store->clearOldVersionImages();
    EXPECT_FALSE(QFile::exists(png));
    EXPECT_TRUE(QFile::exists(getChannelCacheFilePath()));
    EXPECT_TRUE(QFile::exists(kept)) << "sub-folders are left alone";
}

// A save writes the file before it returns, on the data thread or the caller's; after a burst
// from both the file holds the last state, whole, and a program that saved a burst just before
// its end leaves the last one on disk.
TEST_F(ChannelCache, ABurstOfSavesFromTwoThreadsLeavesTheLastStateWhole)
{
    store->resetInitializeState(true);
    const QString id = customWithKey(QStringLiteral("burst-key"));
    const QString other = customWithKey(QStringLiteral("other-key"));
    for (int i = 0; i < 300; ++i) {
        const QString nick = QStringLiteral("state-%1").arg(i);
        store->setValueOfChannel(id, g_nickName, nick);
        // Odd rounds save on the store's thread and even ones here. The call waits, so the saves
        // follow one another and the order of the states is known.
        if (i % 2)
            vex_sync_invoke(store, [this] { store->saveData(); });
        else
            store->saveData();
        // Rounds 0 and 1, 50 and 51 and so on: one save from either thread is read back each time,
        // without the cost of checking all 300.
        if (i % 50 == 0 || i % 50 == 1) {
            QMap<QString, QVariantMap> onDisk;
            ASSERT_TRUE(store->loadDataFromFile(onDisk, getChannelCacheFilePath()));
            ASSERT_EQ(onDisk.value(id).value(g_nickName).toString(), nick) << "written when saveData returns";
        }
    }
    ASSERT_TRUE(store->flushSaves());
    QMap<QString, QVariantMap> read;
    ASSERT_TRUE(store->loadDataFromFile(read, getChannelCacheFilePath()));
    // The second channel was not changed in the burst; its presence and its key show that the
    // whole map is written and not just the changed record.
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read.value(id).value(g_nickName).toString(), QStringLiteral("state-299"));
    EXPECT_EQ(read.value(id).value(g_streamKey).toString(), QStringLiteral("burst-key"));
    EXPECT_EQ(read.value(other).value(g_streamKey).toString(), QStringLiteral("other-key"));
    EXPECT_FALSE(holds(fileBytes(), QStringLiteral("burst-key")));
}

TEST(ChannelCacheAtQuit, AProgramEndingRightAfterABurstOfSavesLeavesTheLastStateOnDisk)
{
    QProcess helper;
    startOffscreen(helper, QStringLiteral(SAVE_EXIT_HELPER));
    ASSERT_TRUE(helper.waitForFinished(60000));
    // Asserted, because what the helper printed is worth reading only after it has ended normally.
    ASSERT_EQ(helper.exitStatus(), QProcess::NormalExit) << helper.readAllStandardError().toStdString();
    ASSERT_EQ(helper.exitCode(), 0);
    // The helper names its file and the channel it changed.
    const QStringList lines = QString::fromUtf8(helper.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The first line is the path of the file and the second the channel's id; both are used below
    // by index.
    ASSERT_GE(lines.size(), 2);
    QMap<QString, QVariantMap> read;
    // The store of this process reads a file written by another one, path given, without taking
    // its entries into its own map.
    ASSERT_TRUE(VEXChannelDataAPI::getInstance()->loadDataFromFile(read, lines[0]));
    EXPECT_EQ(read.value(lines[1]).value(g_nickName).toString(), QStringLiteral("state-499"));
    // The file belongs to the helper's run and lies outside what the fixtures clear, so it is
    // removed here.
    QFile::remove(lines[0]);
}

} // namespace
