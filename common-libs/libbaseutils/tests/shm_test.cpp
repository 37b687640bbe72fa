/*
 * Tests shared memory between threads and processes: a message channel with one sender and one
 * receiver, a slot that keeps its last value, a text hand-over and the named segments with their
 * locks and clean-up. In the channel tests both ends open the same name, sendAll() or sendBatch()
 * offers records, and receiveAll() collects what came through the segment or through the spill
 * file, which takes records while no receiver is there. The segment tests fork children that leave
 * through _exit, so no destructor detaches or unlocks for them and they look like killed
 * processes. The last test repeats this in separate PID namespaces to check that equal pids do not
 * mix up segments.
 */
#include <gtest/gtest.h>

#include "vex-daemon-key.h"
#include "vex-process.h"
#include "vex-shm-segment.h"
#include "vex-shm.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Lets a unique_ptr own a channel handle. Destroying the handle also gives up its role, so the
// scope of a ShmPtr decides when a sender or receiver leaves.
struct ShmDeleter
{
    void operator()(vex_shm_t *shm) const { vex_shm_destroy(shm); }
};
using ShmPtr = std::unique_ptr<vex_shm_t, ShmDeleter>;

// Sends the given texts in one pass; returns the result count.
int sendAll(vex_shm_t *shm, const std::vector<QByteArray> &records, std::vector<int> *offered = nullptr)
{
    size_t next = 0;
    // No count and no error code has this value, so a result callback that was never called shows
    // up in the comparison.
    int result = -100;
    vex_shm_send_msg(
        shm, [](vex_shm_msg_t *) {},
        [&](vex_shm_msg_t *msg, int free, int) {
            // Notes the free space of each call, also of the last one, in which no record is left
            // to send.
            if (offered)
                offered->push_back(free);
            // Returning false ends the pass. A record that does not fit stops it here and is not
            // skipped, so later records cannot overtake it.
            if (next >= records.size() || records[next].size() > free)
                return false;
            msg->length = int32_t(records[next].size());
            // Only a pointer is handed over; the records belong to the caller and outlive the
            // call.
            msg->data = records[next].constData();
            ++next;
            return true;
        },
        [&](int count) { result = count; });
    return result;
}

// Copies each record inside the callback, so the returned texts do not depend on the shared
// memory. The optional result gets the count, or -1 if the receive was refused.
std::vector<QByteArray> receiveAll(vex_shm_t *shm, int *result = nullptr)
{
    std::vector<QByteArray> got;
    int count = -100;
    vex_shm_receive_msg(
        shm, [&](vex_shm_msg_t *msg) { got.emplace_back(msg->data, msg->length); }, [&](int n) { count = n; });
    if (result)
        *result = count;
    return got;
}

class ShmChannel : public ::testing::Test
{
protected:
    // Must stay above "spill", which is built from it: members are initialised in the order of
    // their declaration.
    QTemporaryDir dir;
    // A name of its own for each test keeps test programs that run at the same time out of each
    // other's channels.
    QString name = vex_shm_generate_unique_name();
    QString spill = dir.filePath("spill.dat");
};

} // namespace

TEST_F(ShmChannel, EachRoleIsHeldOnce)
{
    for (bool forSend : {true, false}) {
        SCOPED_TRACE(forSend ? "sender" : "receiver");
        // A new name for each role, so that the second round does not meet the handles of the
        // first.
        const QString n = vex_shm_generate_unique_name();
        ShmPtr first(vex_shm_create(n, 1024, forSend, spill));
        ASSERT_TRUE(first);
        EXPECT_EQ(vex_shm_is_for_send(first.get()), forSend);
        EXPECT_EQ(vex_shm_is_for_receive(first.get()), !forSend);
        // The second claim of a held role gives null, even from the same process.
        EXPECT_EQ(vex_shm_create(n, 1024, forSend, spill), nullptr);
        EXPECT_EQ(forSend ? vex_shm_is_sender_online(first.get()) : vex_shm_is_receiver_online(first.get()), true);
        // The other role is still free, and adopts the creator's capacity.
        ShmPtr other(vex_shm_create(n, 64, !forSend, spill));
        ASSERT_TRUE(other);
        EXPECT_EQ(vex_shm_get_max_data_size(other.get()), 1024);
    }
}

TEST_F(ShmChannel, OffersFreeSpaceAndRefusesARecordThatDoesNotFit)
{
    // Opened before the sender, so the first record already goes to the segment and not to the
    // spill file.
    ShmPtr receiver(vex_shm_create(name, 100, false, QString()));
    ShmPtr sender(vex_shm_create(name, 100, true, spill));
    ASSERT_TRUE(receiver && sender);

    std::vector<int> offered;
    EXPECT_EQ(sendAll(sender.get(), {QByteArray(10, 'a')}, &offered), 1);
    ASSERT_GE(offered.size(), 2u);
    // Each record takes 4 bytes in front of its text, so an empty segment of 100 bytes offers 96.
    EXPECT_EQ(offered[0], 100 - 4);
    // The 10-byte record used 14 bytes; the next one needs 4 for itself, which leaves 100 - 14 - 4
    // = 82.
    EXPECT_EQ(offered[1], 100 - 10 - 8);

    // 100 - 14 - 4 = 82 bytes are left: an 83-byte record is not stored.
    EXPECT_EQ(sendAll(sender.get(), {QByteArray(83, 'b')}), 0);
    // 82 + 4 bytes after the first 14 fill the segment to exactly 100, so the limit itself is
    // still allowed.
    EXPECT_EQ(sendAll(sender.get(), {QByteArray(82, 'c')}), 1);
    const auto got = receiveAll(receiver.get());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], QByteArray(10, 'a'));
    EXPECT_EQ(got[1], QByteArray(82, 'c'));
    EXPECT_FALSE(QFile::exists(spill));
}

TEST_F(ShmChannel, WrongRoleClosedChannelAndNullHandleAreRefused)
{
    ShmPtr sender(vex_shm_create(name, 256, true, spill));
    ShmPtr receiver(vex_shm_create(name, 256, false, spill));
    ASSERT_TRUE(sender && receiver);
    int result = 0;
    receiveAll(sender.get(), &result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(sendAll(receiver.get(), {"x"}), -1);

    // Closing gives up the role but keeps the handle valid: the calls below still answer, with
    // false or -1. Only destroying ends the handle.
    vex_shm_close(receiver.get());
    EXPECT_FALSE(vex_shm_is_online(receiver.get()));
    EXPECT_FALSE(vex_shm_is_receiver_online(receiver.get()));
    receiveAll(receiver.get(), &result);
    EXPECT_EQ(result, -1);
    vex_shm_close(sender.get());
    EXPECT_FALSE(vex_shm_is_sender_online(sender.get()));
    EXPECT_EQ(sendAll(sender.get(), {"x"}), -1);

    // A closed role can be claimed again.
    ShmPtr again(vex_shm_create(name, 256, true, spill));
    EXPECT_TRUE(again);

    EXPECT_FALSE(vex_shm_is_online(nullptr));
    EXPECT_FALSE(vex_shm_is_receiver_online(nullptr));
    EXPECT_EQ(vex_shm_get_max_data_size(nullptr), 0);
    // Stays false through the three calls below. A null handle does not report -1 as a closed
    // channel does; its result callback is not called at all.
    bool called = false;
    vex_shm_send_msg(
        nullptr, [](vex_shm_msg_t *) {}, [](vex_shm_msg_t *, int, int) { return false; }, [&](int) { called = true; });
    vex_shm_receive_msg(
        nullptr, [](vex_shm_msg_t *) {}, [&](int) { called = true; });
    // Without sent or next callback nothing happens, not even the result.
    vex_shm_send_msg(
        again.get(), {}, [](vex_shm_msg_t *, int, int) { return false; }, [&](int) { called = true; });
    EXPECT_FALSE(called);
    vex_shm_destroy(nullptr);
}

// While no receiver exists, records collect in the spill file over several passes. Once one is
// there, new records go to the segment although the file is still unread, so the receiver has to
// take the file first to keep the order.
TEST_F(ShmChannel, SpillFileIsReadFirstThenDeletedThenTheSegmentFollows)
{
    ShmPtr sender(vex_shm_create(name, 1024, true, spill));
    ASSERT_TRUE(sender);
    EXPECT_EQ(sendAll(sender.get(), {"one", "two"}), 2);
    EXPECT_EQ(sendAll(sender.get(), {"three"}), 1);
    ASSERT_TRUE(QFile::exists(spill));
    // The file has a fixed size, the capacity plus 16 bytes, however few records it holds.
    EXPECT_EQ(QFileInfo(spill).size(), 1024 + 16);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(spill).constData(), &st), 0);
    // The records lie in a plain file, so only its owner may read it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ShmPtr receiver(vex_shm_create(name, 1024, false, spill));
    ASSERT_TRUE(receiver);
    EXPECT_EQ(sendAll(sender.get(), {"four"}), 1); // into the segment now

    int result = 0;
    // The first receive takes the file alone and stops; "four" waits in the segment for the next
    // one.
    auto first = receiveAll(receiver.get(), &result);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(first, (std::vector<QByteArray>{"one", "two", "three"}));
    EXPECT_FALSE(QFile::exists(spill));
    auto second = receiveAll(receiver.get(), &result);
    EXPECT_EQ(second, (std::vector<QByteArray>{"four"}));
    EXPECT_TRUE(receiveAll(receiver.get()).empty());
}

// Sends the records in one call and returns how many were accepted. The entries point into the
// given texts, which live until the call returns.
int sendBatch(vex_shm_t *shm, const std::vector<QByteArray> &records)
{
    std::vector<vex_shm_msg_t> msgs;
    for (const QByteArray &r : records)
        msgs.push_back({int32_t(r.size()), r.constData()});
    return vex_shm_send_batch(shm, msgs.data(), int(msgs.size()));
}

TEST_F(ShmChannel, AFullSegmentSpillsAndTheReceiverGetsEverythingInOrder)
{
    ShmPtr sender(vex_shm_create(name, 64, true, spill));
    ShmPtr receiver(vex_shm_create(name, 64, false, spill));
    ASSERT_TRUE(sender && receiver);
    // Set on both ends. In this mode the segment holds the older records and is read before the
    // spill file, the reverse of the order in the test above.
    vex_shm_set_spill_when_full(sender.get(), true);
    vex_shm_set_spill_when_full(receiver.get(), true);
    // Each record takes 20 + 4 = 24 bytes. Two make 48 of 64, and the 16 left are too few for a
    // third; the spill file has the same limit, so four of the five find a place.
    const QByteArray r1(20, '1'), r2(20, '2'), r3(20, '3'), r4(20, '4'), r5(20, '5');

    // Two records fill the segment, two more the spill file; the fifth fits nowhere.
    EXPECT_EQ(sendBatch(sender.get(), {r1, r2, r3, r4, r5}), 4);
    EXPECT_TRUE(QFile::exists(spill));
    // The segment has room for a small record, but the spill file holds newer ones.
    EXPECT_EQ(sendBatch(sender.get(), {"x"}), 1);
    // The spill file now holds 48 + 5 = 53 bytes; the 11 left cannot take the 24 of r5, so the
    // batch is refused with 0, not with an error.
    EXPECT_EQ(sendBatch(sender.get(), {r5}), 0);

    int result = 0;
    // One receive empties the segment and then the file. Had "x" gone into the free space of the
    // segment, it would have come out before r3.
    EXPECT_EQ(receiveAll(receiver.get(), &result), (std::vector<QByteArray>{r1, r2, r3, r4, "x"}));
    EXPECT_EQ(result, 5);
    EXPECT_FALSE(QFile::exists(spill));

    EXPECT_EQ(sendBatch(sender.get(), {r5}), 1);
    EXPECT_FALSE(QFile::exists(spill)) << "with the spill file taken the segment is used again";
    EXPECT_EQ(receiveAll(receiver.get()), (std::vector<QByteArray>{r5}));

    // Without a receiver the batch goes to the spill file, read on the next receive.
    vex_shm_close(receiver.get());
    EXPECT_EQ(sendBatch(sender.get(), {"late"}), 1);
    ShmPtr back(vex_shm_create(name, 64, false, spill));
    ASSERT_TRUE(back);
    // The new receiver is a new handle, so it is given the setting as the first one was.
    vex_shm_set_spill_when_full(back.get(), true);
    EXPECT_EQ(receiveAll(back.get()), (std::vector<QByteArray>{"late"}));

    vex_shm_close(sender.get());
    // A closed sender and a null handle give -1, while a full channel gives 0 and can be tried
    // again later.
    EXPECT_EQ(sendBatch(sender.get(), {"x"}), -1);
    EXPECT_EQ(sendBatch(nullptr, {"x"}), -1);
}

TEST_F(ShmChannel, SpillFileOutlivesASenderThatLeftBeforeTheReceiverCame)
{
    {
        // The inner block ends the sender before the receiver is opened, so the two never exist
        // together and only the file can carry the record.
        ShmPtr sender(vex_shm_create(name, 512, true, spill));
        ASSERT_TRUE(sender);
        EXPECT_EQ(sendAll(sender.get(), {"early"}), 1);
    }
    ShmPtr receiver(vex_shm_create(name, 512, false, spill));
    ASSERT_TRUE(receiver);
    EXPECT_EQ(receiveAll(receiver.get()), (std::vector<QByteArray>{"early"}));
    EXPECT_FALSE(QFile::exists(spill));
}

// With no receiver present the sender would normally use the spill file. Each case puts something
// else at that path first, and the record must still arrive.
TEST_F(ShmChannel, ForeignOrOddSpillFilesAreNotUsed)
{
    struct Case
    {
        const char *what;
        std::function<void(const QString &path)> prepare;
    };
    const QString target = dir.filePath("target.txt");
    const std::vector<Case> cases = {
        {"symbolic link",
         [&](const QString &path) {
             QFile f(target);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("keep me");
             f.close();
             // A sender that followed the link would overwrite the target's text, which the end of
             // the test compares.
             ASSERT_TRUE(QFile::link(target, path));
         }},
        {"file of another size",
         [&](const QString &path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // 40 bytes, while a spill file for this capacity has 256 + 16 = 272.
             f.write(QByteArray(40, 'z'));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString n = vex_shm_generate_unique_name();
        const QString path = dir.filePath(QString::fromLatin1(c.what).replace(' ', '_'));
        c.prepare(path);
        ShmPtr sender(vex_shm_create(n, 256, true, path));
        ASSERT_TRUE(sender);
        // The record goes to the segment instead.
        EXPECT_EQ(sendAll(sender.get(), {"rec"}), 1);
        // Opened without a spill path, so the record can only have come through the segment.
        ShmPtr receiver(vex_shm_create(n, 256, false, QString()));
        ASSERT_TRUE(receiver);
        EXPECT_EQ(receiveAll(receiver.get()), (std::vector<QByteArray>{"rec"}));
    }
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));
}

TEST_F(ShmChannel, DamagedSpillRecordEndsTheWalkWithoutReadingPastTheFile)
{
    {
        // The sender is gone before the file is changed, so nothing else writes to it meanwhile.
        ShmPtr sender(vex_shm_create(name, 256, true, spill));
        ASSERT_TRUE(sender);
        EXPECT_EQ(sendAll(sender.get(), {"good", "bad!"}), 2);
    }
    // Make the second record claim far more bytes than the store holds.
    QFile f(spill);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The first record starts at byte 12 with 4 bytes of length and the 4 of "good"; the length of
    // the second one therefore stands at byte 20.
    f.seek(12 + 4 + 4);
    // 268435456 bytes, against a store of 256. It is a positive number, so only a check against
    // the end of the store can refuse it.
    const int32_t huge = 1 << 28;
    f.write(reinterpret_cast<const char *>(&huge), 4);
    f.close();

    ShmPtr receiver(vex_shm_create(name, 256, false, spill));
    ASSERT_TRUE(receiver);
    // The record before the damage is still delivered.
    EXPECT_EQ(receiveAll(receiver.get()), (std::vector<QByteArray>{"good"}));
}

// Closing during a pass must block until the pass ends, because the callback may still be working
// on the segment.
TEST_F(ShmChannel, CloseFromAnotherThreadWaitsForThePassInProgress)
{
    ShmPtr receiver(vex_shm_create(name, 256, false, QString()));
    ShmPtr sender(vex_shm_create(name, 256, true, spill));
    ASSERT_TRUE(receiver && sender);
    std::atomic<bool> inPass{false};
    std::atomic<bool> passDone{false};
    std::thread worker([&] {
        vex_shm_send_msg(
            sender.get(), [](vex_shm_msg_t *) {},
            [&](vex_shm_msg_t *, int, int) {
                inPass = true;
                // Keeps the pass open long enough for the main thread to call close. A close that
                // did not wait would return before passDone is set.
                QThread::msleep(200);
                passDone = true;
                return false;
            },
            {});
    });
    // Waits until the callback runs, so that close surely meets a pass in progress.
    while (!inPass)
        QThread::msleep(1);
    vex_shm_close(sender.get());
    // Not an ASSERT, which would leave the test before the join; destroying a thread that was not
    // joined ends the program.
    EXPECT_TRUE(passDone.load()) << "close returned while the pass still held the segment";
    worker.join();
    EXPECT_FALSE(vex_shm_is_sender_online(sender.get()));
}

TEST(ShmNames, UniqueNameUuidAndCachePathHaveTheirShapes)
{
    // 32 lower-case hex digits without dashes.
    const QRegularExpression hex32("^[0-9a-f]{32}$");
    const QString uuid = vex_gen_uuid();
    EXPECT_TRUE(hex32.match(uuid).hasMatch()) << uuid.toStdString();
    EXPECT_NE(vex_gen_uuid(), uuid);

    const QString name = vex_shm_generate_unique_name();
    // The pid in the name keeps processes apart, and the uuid behind it keeps the names of one
    // process apart.
    const QString prefix = QStringLiteral("vex_shm_name_%1_").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(name.startsWith(prefix)) << name.toStdString();
    EXPECT_TRUE(hex32.match(name.mid(prefix.size())).hasMatch());

    EXPECT_EQ(vex_shm_generate_cache_file_path("N"), QDir::tempPath() + "/vex_shm_cache_N.dat");
}

// Unlike the channel, the slot is not emptied by reading: the second read returns the same five
// bytes, and a write replaces what was there.
TEST(ShmSlot, KeepsItsContentAndCutsAtCapacity)
{
    const QString name = vex_shm_generate_unique_name();
    vex_shm_base_t *slot = vex_shm_base_create(name, 8);
    ASSERT_NE(slot, nullptr);
    char buffer[32] = {};
    // A slot that was not written to yet gives 0, which is different from the -1 for bad
    // arguments.
    EXPECT_EQ(vex_shm_base_read(slot, buffer, sizeof buffer), 0);
    EXPECT_EQ(vex_shm_base_write(slot, "hello", 5), 5);
    EXPECT_EQ(vex_shm_base_read(slot, buffer, sizeof buffer), 5);
    EXPECT_EQ(vex_shm_base_read(slot, buffer, sizeof buffer), 5);
    EXPECT_EQ(QByteArray(buffer, 5), "hello");
    EXPECT_EQ(vex_shm_base_read(slot, buffer, 3), 3);

    // Returns the number of bytes stored, 8 of 12, so a caller can tell that the value was cut.
    EXPECT_EQ(vex_shm_base_write(slot, "0123456789AB", 12), 8);
    // A second handle adopts the creator's capacity and sees the same slot.
    vex_shm_base_t *other = vex_shm_base_create(name, 100);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(vex_shm_base_read(other, buffer, sizeof buffer), 8);
    EXPECT_EQ(QByteArray(buffer, 8), "01234567");

    EXPECT_EQ(vex_shm_base_write(nullptr, "x", 1), -1);
    EXPECT_EQ(vex_shm_base_write(slot, nullptr, 1), -1);
    // An empty write is an error and does not clear the slot.
    EXPECT_EQ(vex_shm_base_write(slot, "x", 0), -1);
    EXPECT_EQ(vex_shm_base_read(slot, nullptr, 4), -1);
    vex_shm_base_destroy(other);
    vex_shm_base_destroy(slot);
}

TEST(ShmHandOver, WritesTheTextAsADataStreamOrFailsWithoutASegment)
{
    const QString key = QStringLiteral("vex_test_handover_") + vex_gen_uuid();
    // The writer does not make the segment; the side that wants to read has to create it first.
    EXPECT_FALSE(vex_set_temp_sharememory(key, "over"));

    vex::shm::NamedSegment segment(key);
    ASSERT_TRUE(segment.create(64));
    ASSERT_TRUE(vex_set_temp_sharememory(key, "over"));
    // The reader gets QDataStream's form of a QString: 4 bytes of length, then two bytes for each
    // character, here 4 + 8 = 12 bytes. The segment is larger, so only that many bytes are
    // compared.
    QByteArray expected;
    {
        QBuffer buffer(&expected);
        buffer.open(QIODevice::WriteOnly);
        QDataStream stream(&buffer);
        stream << QStringLiteral("over");
    }
    EXPECT_EQ(QByteArray(static_cast<const char *>(segment.constData()), expected.size()), expected);

    // A value longer than the segment is cut at its size.
    EXPECT_TRUE(vex_set_temp_sharememory(key, QString(100, 'x')));
}

// The sender runs in another process and writes before this receiver exists.
TEST(ShmTwoProcesses, SpillFirstThenSegmentEveryRecordInOrder)
{
    QTemporaryDir dir;
    const QString name = vex_shm_generate_unique_name();
    const QString spill = dir.filePath("cache.dat");
    // A record such as "rec-00007" takes 9 + 4 = 13 bytes, so 40 of them need 520 and fit into a
    // spill file for 1024.
    constexpr int kBefore = 40;
    constexpr int kAfter = 600; // more than one segment's worth at this capacity

    QProcess peer;
    peer.start(QStringLiteral(VEX_SHM_PEER),
               {name, spill, QStringLiteral("1024"), QString::number(kBefore), QString::number(kAfter)});
    ASSERT_TRUE(peer.waitForStarted(10000));
    QByteArray out;
    QElapsedTimer timer;
    timer.start();
    // The peer prints this line when its early records are written. The output can arrive in
    // pieces, so it is collected, and a peer that ended too soon fails the test at once instead of
    // after the time limit.
    while (!out.contains("spilled\n") && timer.elapsed() < 30000) {
        peer.waitForReadyRead(200);
        out += peer.readAllStandardOutput();
        ASSERT_NE(peer.state(), QProcess::NotRunning) << out.constData();
    }
    ASSERT_TRUE(out.contains("spilled\n"));
    ASSERT_TRUE(QFile::exists(spill));

    // From here on the peer sees a receiver and can go over to the segment.
    ShmPtr receiver(vex_shm_create(name, 1024, false, spill));
    ASSERT_TRUE(receiver);
    std::vector<QByteArray> got = receiveAll(receiver.get());
    ASSERT_EQ(got.size(), size_t(kBefore)) << "the first receive reads the spill file alone";
    EXPECT_FALSE(QFile::exists(spill));

    timer.restart();
    // The later records need about 7800 bytes, far more than the segment holds, so the peer can go
    // on only as these receives make room.
    while (got.size() < size_t(kBefore + kAfter) && timer.elapsed() < 60000) {
        auto more = receiveAll(receiver.get());
        got.insert(got.end(), more.begin(), more.end());
        QThread::msleep(2);
    }
    ASSERT_EQ(got.size(), size_t(kBefore + kAfter));
    // The number in each text shows a lost, doubled or swapped record at the first place where it
    // happens.
    for (int i = 0; i < kBefore + kAfter; ++i)
        ASSERT_EQ(got[size_t(i)], QByteArray("rec-") + QByteArray::number(i).rightJustified(5, '0')) << i;

    ASSERT_TRUE(peer.waitForFinished(30000));
    EXPECT_EQ(peer.exitCode(), 0);
}

// Keys map to their own segments however many exist at once, and a lock whose
// holder died can be taken again.
TEST(ShmNamedSegment, EveryKeyHasItsOwnSegmentAndTheLastDetachRemovesIt)
{
    // Part of each key, so that runs of this test at the same time do not share segments.
    const QString stem = vex_gen_uuid();
    std::vector<std::unique_ptr<vex::shm::NamedSegment>> segments;
    // The segments stay open together, so two keys that mapped to the same name would make a
    // create fail here or show a wrong number in the loop below.
    for (int i = 0; i < 3000; ++i) {
        auto segment = std::make_unique<vex::shm::NamedSegment>(QStringLiteral("vex_test_many_%1_%2").arg(stem).arg(i));
        ASSERT_TRUE(segment->create(8)) << segment->errorString().toStdString();
        std::memcpy(segment->data(), &i, sizeof i);
        segments.push_back(std::move(segment));
    }
    for (int i = 0; i < 3000; ++i) {
        vex::shm::NamedSegment reader(segments[size_t(i)]->key());
        ASSERT_TRUE(reader.attach());
        int stored = -1;
        std::memcpy(&stored, reader.constData(), sizeof stored);
        ASSERT_EQ(stored, i);
    }

    vex::shm::NamedSegment twin(segments[0]->key());
    // A failed create leaves the object usable; the same one attaches to the existing segment
    // next.
    EXPECT_FALSE(twin.create(8));
    EXPECT_EQ(twin.error(), vex::shm::NamedSegment::Error::AlreadyExists);
    ASSERT_TRUE(twin.attach());
    // The creator leaves first, and the segment still lives through the twin. The twin's detach is
    // the last one and removes it, which the failed attach below shows.
    segments[0]->detach();
    EXPECT_TRUE(twin.detach()) << "the segment stays while one user is left";
    vex::shm::NamedSegment late(segments[0]->key());
    EXPECT_FALSE(late.attach());
    EXPECT_EQ(late.error(), vex::shm::NamedSegment::Error::NotFound);
}

TEST(ShmNamedSegment, LockOfAHolderThatDiedCanBeTaken)
{
    vex::shm::NamedSegment segment(QStringLiteral("vex_test_dead_holder_") + vex_gen_uuid());
    ASSERT_TRUE(segment.create(16));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child uses the segment it inherited and exits while holding the lock; _exit runs no
        // destructor that could release it.
        segment.lock();
        ::_exit(0);
    }
    int status = 0;
    // The child must be dead before the lock is tried, otherwise the parent could simply be
    // waiting for a live holder.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(segment.lock());
    EXPECT_TRUE(segment.unlock());
}

TEST(ShmNamedSegment, SegmentsOfKilledUsersGoAwayWithTheirLastUser)
{
    const QString key = QStringLiteral("vex_test_killed_users_") + vex_gen_uuid();
    // Where Linux shows POSIX shared memory as files, so the test can see a segment without
    // attaching, which would make it a user.
    const QString file = QStringLiteral("/dev/shm") + QString::fromLatin1(vex::shm::NamedSegment::nativeName(key));
    // A creator that is killed leaves its segment behind; a sweep removes it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // On the heap and never deleted, so that nothing detaches when the child exits.
        auto *left = new vex::shm::NamedSegment(key);
        ::_exit(left->create(16) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(QFile::exists(file));
    // The counterpart for the sweep: it has a live user and must survive.
    vex::shm::NamedSegment live(QStringLiteral("vex_test_live_") + vex_gen_uuid());
    ASSERT_TRUE(live.create(16));
    vex::shm::NamedSegment::sweepAbandoned(); // another test program may have swept it already
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(vex::shm::NamedSegment(live.key()).attach()) << "a segment with a live user stays";

    // A user that attached and was killed does not keep the segment once the others detach.
    vex::shm::NamedSegment owner(key);
    // Works with the same key again because the sweep removed the old segment.
    ASSERT_TRUE(owner.create(16));
    const pid_t user = ::fork();
    ASSERT_GE(user, 0);
    if (user == 0) {
        auto *attached = new vex::shm::NamedSegment(key);
        ::_exit(attached->attach() ? 0 : 1);
    }
    ASSERT_EQ(::waitpid(user, &status, 0), user);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The dead child never detached. A bare count of users would still be at one here and keep the
    // file.
    owner.detach();
    EXPECT_FALSE(QFile::exists(file));
}

namespace {

// Runs the function as pid 1 of a new PID namespace that shares this /dev/shm and has a
// /proc of its own, as a container has; the child's exit code is the function's, 77 when
// no namespace can be made here.
pid_t startInNewPidNamespace(const std::function<int()> &function)
{
    // The caller gets the pid of this outer child, or -1, and must wait for it. The namespaces are
    // changed in the child, so the test program keeps its own.
    const pid_t outer = ::fork();
    if (outer != 0)
        return outer;
    if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0)
        ::_exit(77);
    // CLONE_NEWPID applies only to children made afterwards, so a second fork is needed; that
    // child is pid 1.
    const pid_t first = ::fork();
    if (first == 0) {
        // The mounts are made private first, so that the new /proc does not spread to the mount
        // namespace outside.
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
            ::_exit(77);
        ::_exit(function());
    }
    int status = 0;
    // 99 means that the inner process could not be started or did not exit normally. Otherwise its
    // code is passed on through the outer child.
    if (first < 0 || ::waitpid(first, &status, 0) != first || !WIFEXITED(status))
        ::_exit(99);
    ::_exit(WEXITSTATUS(status));
}

// Waits for the child and turns its end into one number: its exit code, or 128 plus the signal, so
// 137 for a child ended by SIGKILL (9).
int exitCodeOf(pid_t child)
{
    int status = 0;
    if (::waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

QString readStage(vex::shm::NamedSegment &segment)
{
    segment.lock();
    // A deep copy made under the lock; the text is decoded after the lock is released.
    const QByteArray bytes(static_cast<const char *>(segment.constData()), segment.size());
    segment.unlock();
    QDataStream stream(bytes);
    QString value;
    stream >> value;
    return value;
}

// One studio's runs as its daemon sees them: for each run a new "daemon" process makes
// the exit stage of a new "studio" process, which writes "over" into it and quits; the
// daemon then reads it. Both numbers repeat in every PID namespace that does the same.
// Exit code: the run that failed (1 based), 0 when all did.
int daemonRounds(int rounds)
{
    for (int round = 1; round <= rounds; ++round) {
        // With sequential pids, a fresh namespace has this function as pid 1, the first daemon as
        // 2 and its studio as 3, in both namespaces alike.
        const pid_t daemon = ::fork();
        if (daemon == 0) {
            // Holds the studio back until its stage exists, because writing to a missing segment
            // fails. The daemon can create the stage only after the fork, when it knows the
            // studio's pid.
            int go[2];
            if (::pipe(go) != 0)
                ::_exit(5);
            const pid_t studio = ::fork();
            if (studio == 0) {
                ::close(go[1]);
                char byte = 0;
                // The studio closed its copy of the write end, so if the daemon dies the read
                // returns 0 and the studio exits instead of waiting for ever.
                if (::read(go[0], &byte, 1) != 1)
                    ::_exit(2);
                ::_exit(vex_set_temp_sharememory(vex_daemon_exit_key(vex_current_process_id()), "over") ? 0 : 3);
            }
            ::close(go[0]);
            // Named after the pid that fork returned; the studio builds the same key from its own
            // pid, and both see the same number because they share a namespace.
            vex::shm::NamedSegment stage(vex_daemon_exit_key(uint32_t(studio)));
            const bool created = stage.create(64);
            if (created)
                std::memset(stage.data(), 0, size_t(stage.size()));
            // The other namespace's daemon may be sweeping meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const char byte = 1;
            const bool told = ::write(go[1], &byte, 1) == 1;
            ::close(go[1]);
            int status = 0;
            ::waitpid(studio, &status, 0);
            // Reads the stage only after the studio has ended normally, so the text must outlive
            // its writer.
            const bool normal = created && told && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                                readStage(stage) == QLatin1String("over");
            // Needed before _exit, which would skip the destructor and leave the segment behind.
            stage.detach();
            ::_exit(normal ? 0 : 4);
        }
        int status = 0;
        if (daemon < 0 || ::waitpid(daemon, &status, 0) != daemon || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return round;
    }
    return 0;
}

} // namespace

TEST(ShmNamedSegment, TwoPidNamespacesWithTheSamePidNumbersKeepTheirExitStagesApart)
{
    // Both namespaces number their processes alike: the pid alone would give both the same
    // segment names, and each one's sweep would take the other's users for dead.
    constexpr int kRounds = 20;
    // Both are started before either is waited for, so that their rounds overlap.
    const pid_t first = startInNewPidNamespace([] { return daemonRounds(kRounds); });
    const pid_t second = startInNewPidNamespace([] { return daemonRounds(kRounds); });
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    const int firstCode = exitCodeOf(first);
    const int secondCode = exitCodeOf(second);
    // Skips only if neither namespace could be made; a single 77 is reported as a failure below.
    if (firstCode == 77 && secondCode == 77)
        GTEST_SKIP() << "no PID namespace can be made here (unshare needs CAP_SYS_ADMIN)";
    EXPECT_EQ(firstCode, 0) << "the run that failed in the first namespace";
    EXPECT_EQ(secondCode, 0) << "the run that failed in the second namespace";

    // A live user in another PID namespace keeps its segment through a sweep here, even when
    // its pid runs nothing in this one.
    const QString key = QStringLiteral("vex_test_foreign_user_") + vex_gen_uuid();
    const QString file = QStringLiteral("/dev/shm") + QString::fromLatin1(vex::shm::NamedSegment::nativeName(key));
    // Both pipes are made before the fork so that the holder inherits them: "ready" reports that
    // the segment exists, "release" tells the holder to let go.
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = startInNewPidNamespace([&] {
        // pid 2 of its namespace holds the segment.
        const pid_t user = ::fork();
        if (user == 0) {
            vex::shm::NamedSegment segment(key);
            const char made = segment.create(16) ? 1 : 0;
            if (::write(ready[1], &made, 1) != 1)
                ::_exit(2);
            char done = 0;
            // Blocks here, so the user is alive and attached while the sweep runs outside.
            const bool released = ::read(release[0], &done, 1) == 1;
            const bool detached = segment.detach();
            ::_exit(released && detached ? 0 : 3);
        }
        // Pid 1 has to wait for the user, because the kernel kills the rest of a PID namespace
        // when its pid 1 ends.
        return exitCodeOf(user);
    });
    ASSERT_GT(holder, 0);
    char made = 0;
    const bool told = ::read(ready[0], &made, 1) == 1;
    if (told && made == 1) {
        EXPECT_TRUE(QFile::exists(file));
        vex::shm::NamedSegment::sweepAbandoned();
        EXPECT_TRUE(QFile::exists(file)) << "a live user of another PID namespace keeps its segment";
    }
    // Sent whatever the checks above found, since the holder waits for this byte before it exits.
    const char done = 1;
    EXPECT_EQ(::write(release[1], &done, 1), 1);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
    // Waiting for the holder comes first, so that its detach is finished when the file is looked
    // for.
    const int holderCode = exitCodeOf(holder);
    if (holderCode != 77) {
        EXPECT_TRUE(told && made == 1);
        EXPECT_EQ(holderCode, 0);
        EXPECT_FALSE(QFile::exists(file)) << "its last user's detach removes it";
    }
}
