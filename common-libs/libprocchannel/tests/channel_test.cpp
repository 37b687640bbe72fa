// Main side and sub side together: the test process is the main process and
// starts the test child program as its sub-processes.

#include "vex-ipc-mainproc.h"
#include "vex-ipc-socket.h"

#include <vex-process.h>

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QJsonArray>
#include <QPointer>
#include <QProcess>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace vex::ipc;
using vex::ipc::mainproc::Params;
using vex::ipc::mainproc::Subproc;

namespace {

// Upper bound in milliseconds, not a fixed delay: the waits that take it return as soon as their
// condition holds, so only a failing test uses it up.
constexpr int kWait = 15000;

// GoogleTest runs this TearDown once, after the last test and still inside RUN_ALL_TESTS, so the
// main side is shut down before main returns and static objects are destroyed.
class ShutdownEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { mainproc::shutdown(); }
};
// Registered during static initialisation, before the tests run. GoogleTest owns the environment
// and deletes it, so it must not be deleted here.
const auto *const g_environment = ::testing::AddGlobalTestEnvironment(new ShutdownEnvironment);

// One event as the listener got it; the values are copied, because the reference passed to the
// listener need not outlive the call.
struct Record
{
    Event event;
    QHash<QString, QVariant> params;
};

// Collects the events of one sub-process on the test's main thread.
class Recorder : public QObject
{
public:
    // Gives parameters for the test child program, whose first argument selects what it does. A
    // test may still change them before it creates the sub-process.
    Params params(const QString &name, const QStringList &args)
    {
        Params p;
        p.name(name).program(QStringLiteral(VEX_IPC_CHILD)).args(args);
        // The recorder is passed as the listener's owner besides being captured, which ties the
        // listener to its lifetime: the lambda writes through the captured pointer and must not
        // run once the recorder is gone.
        p.listen(this, [this](Subproc, Event event, const QHash<QString, QVariant> &values) {
            records.push_back({event, values});
        });
        return p;
    }

    // Counts from the start of the records, not from the call. An event that is already recorded
    // satisfies it at once, so waiting for a second one needs count 2.
    bool waitFor(Event event, int count = 1)
    {
        // The wait keeps the event loop running, which lets queued events reach the recorder on
        // this thread. The parameter hides the method of the same name, hence this->count.
        return QTest::qWaitFor([&] { return this->count(event) >= count; }, kWait);
    }

    int count(Event event) const
    {
        int n = 0;
        for (const Record &r : records)
            n += r.event == event ? 1 : 0;
        return n;
    }

    // The newest record of that event, or an empty hash if there is none. Looking up a value in an
    // empty hash gives 0 or false, so wait for the event before checking that a value is false.
    QHash<QString, QVariant> last(Event event) const
    {
        for (auto it = records.rbegin(); it != records.rend(); ++it) {
            if (it->event == event)
                return it->params;
        }
        return {};
    }

    // Statuses in the order they arrived, repeated ones included, so a test can compare the whole
    // course of a sub-process.
    QList<int> statuses() const
    {
        QList<int> result;
        for (const Record &r : records) {
            if (r.event == Event::SubprocStatusChanged)
                result << r.params.value("status").toInt();
        }
        return result;
    }

    // Public, because tests also append to it from their own listeners, clear it, or search it
    // directly.
    std::vector<Record> records;
};

// The child answers custom message 1 only once its join has ended.
bool joined(Recorder &recorder, const Subproc &sub)
{
    // The reply is recognised as any recorded message, so this proves the join only if the
    // recorder held no message before.
    if (!recorder.waitFor(Event::SocketConnected) || !sub.send(1, {}))
        return false;
    return recorder.waitFor(Event::MsgReceived);
}

// The complete bytes of a handshake request, so that a plain socket without the channel code can
// send it.
QByteArray claimFrame(const QString &name)
{
    return TcpSocket::buildMsg(AttrsReq, 0, QJsonObject{{"name", name}});
}

// A plain connection from this process that claims a name; true when the main side closes it.
bool claimIsRefused(const QString &name)
{
    // False stands for two things: no connection could be made, or the main side still held it
    // open when the time ran out.
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, mainproc::getServerPort());
    if (!raw.waitForConnected(kWait))
        return false;
    raw.write(claimFrame(name));
    raw.flush();
    return QTest::qWaitFor(
        [&] {
            // Whatever the main side answers is thrown away; only the end of the connection
            // decides.
            raw.readAll();
            return raw.state() == QAbstractSocket::UnconnectedState;
        },
        kWait);
}

// The main process finds its child's end of the connection in the kernel's socket table: with many sockets
// open (listening ones come first in it) that line lies far beyond the table's first read.
TEST(ChannelTest, AChildIsKnownByItsConnectionWhenTheSocketTableIsLong)
{
    // Holds the listening sockets open until the test ends. Port 0 lets the system choose a free
    // port for each, and the loop ends early at the first listen that fails.
    std::vector<std::unique_ptr<QTcpServer>> others;
    for (int i = 0; i < 8000; ++i) { // as many as the descriptor limit allows
        auto server = std::make_unique<QTcpServer>();
        if (!server->listen(QHostAddress::LocalHost, 0))
            break;
        others.push_back(std::move(server));
    }
    // With too few sockets the table would be short and the test would show nothing. The check
    // comes before 50 are given back, so at least 450 stay open.
    ASSERT_GE(others.size(), 500u);
    // Leave the child descriptors to start with.
    others.resize(others.size() - 50);
    Recorder recorder;
    Subproc sub = mainproc::create(recorder.params("long-table", {"echo"}));
    ASSERT_TRUE(sub);
    ASSERT_TRUE(sub.open());
    ASSERT_TRUE(recorder.waitFor(Event::SocketConnected));
    // Custom message 3 makes the child exit with the code it carries, which ends this test without
    // a kill.
    ASSERT_TRUE(sub.send(3, QJsonObject{{"code", 0}}));
    EXPECT_TRUE(sub.wait(kWait));
}

// A listener of the child runs inside its join: an exit it asks for there ends the child with its code.
TEST(ChannelTest, AnExitAskedForDuringTheJoinEndsTheChildWithItsCode)
{
    Recorder recorder;
    Subproc sub = mainproc::create(recorder.params("early-exit", {"early", "connected"}));
    ASSERT_TRUE(sub.open());
    // The result is kept instead of asserted at once, because a failing ASSERT leaves the function
    // and would skip the kill below.
    const bool ended = sub.wait(kWait);
    if (!ended)
        sub.kill(0); // a child left behind would outlive the test program
    ASSERT_TRUE(ended) << "the child never ended";
    ASSERT_TRUE(recorder.waitFor(Event::SubprocExited));
    EXPECT_EQ(sub.exitCode(), 6);
    EXPECT_EQ(sub.exitMsg(), "early");
}

// This test is the main side, so that the answer to the child's handshake comes after the child
// has begun to exit (a custom message that reached it before that answer).
TEST(ChannelTest, AHandshakeAnsweredAfterTheChildBeganToExitLeavesItStopping)
{
    // A bare server stands in for the main side, so the child is started by hand with the three
    // channel arguments that the library would otherwise add.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QProcess child;
    child.start(QStringLiteral(VEX_IPC_CHILD),
                {"early", "--libipc-subproc-name=late-answer",
                 QStringLiteral("--libipc-mainproc-server-port=%1").arg(server.serverPort()),
                 QStringLiteral("--libipc-mainproc-process-id=%1").arg(vex_current_process_id())});
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, kWait));
    QTcpSocket *accepted = server.nextPendingConnection();
    // The accepted QTcpSocket owns its descriptor and closes it on abort. The duplicate refers to
    // the same connection and keeps it open, so that the TcpSocket below can take it over.
    const int descriptor = ::dup(static_cast<int>(accepted->socketDescriptor()));
    accepted->abort();
    delete accepted;
    // The channel socket deletes itself once the child has closed the connection.
    QPointer<TcpSocket> socket = new TcpSocket(true, QString());
    bool okAsked = false;
    bool exitAnnounced = false;
    // Both frames leave together: the answer to the attributes, which lets the handshake go on,
    // and right behind it the request to exit with code 8. The child therefore gets the exit
    // request before any answer to its okReq.
    QObject::connect(socket, &TcpSocket::attrsReq, [](TcpSocket *s) {
        s->sendAttrsRsp({});
        s->sendCustomMsg(3, QJsonObject{{"code", 8}});
    });
    // Only noted, not answered: this is the answer that is held back.
    QObject::connect(socket, &TcpSocket::okReq, [&](TcpSocket *) { okAsked = true; });
    // The held-back handshake answer goes out only now, when the child has announced its exit, and
    // ahead of the answer to that announcement. Swapping the two would no longer test a handshake
    // that completes during the exit.
    QObject::connect(socket, &TcpSocket::exitInfoReq,
                     [&](TcpSocket *s, int, const QHash<QString, QVariant> &, const QString &) {
                         exitAnnounced = true;
                         s->sendOkRsp();
                         s->sendExitInfoRsp();
                     });
    // Done after the handlers are connected, so that no request of the child can arrive without
    // one.
    ASSERT_TRUE(socket->setSocketDescriptor(descriptor, QAbstractSocket::ConnectedState, QIODevice::ReadWrite));

    // As above, the result is kept so that the child is killed and the socket deleted before an
    // ASSERT can leave the function.
    const bool finished = QTest::qWaitFor([&] { return child.state() == QProcess::NotRunning; }, kWait);
    if (!finished) {
        child.kill();
        child.waitForFinished(kWait);
    }
    // The handlers refer to local variables, so the socket must go before they do. If it has
    // already deleted itself, the QPointer is null and the delete does nothing.
    delete socket.data();
    ASSERT_TRUE(finished) << "the child never ended";
    EXPECT_TRUE(okAsked);
    EXPECT_TRUE(exitAnnounced);
    EXPECT_EQ(child.exitCode(), 8);
    EXPECT_EQ(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), "status=4") << "the child stays stopping";
}

TEST(ChannelTest, ChildGetsItsArgumentsThenTheThreeChannelArgumentsAndItsAttributes)
{
    Recorder recorder;
    Params params = recorder.params("echo-args", {"echo", "two words", "--own=1"});
    params.attr("k", "v").attr("n", 3);
    Subproc sub = mainproc::create(params);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub.status(), Status::Stopped);
    ASSERT_TRUE(sub.open());
    ASSERT_TRUE(recorder.waitFor(Event::SocketConnected));
    // Repeats the send until it is accepted and then stops, so the child gets one request.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sub.send(1, {}); }, kWait));
    ASSERT_TRUE(recorder.waitFor(Event::MsgReceived));

    const QHash<QString, QVariant> reply = recorder.last(Event::MsgReceived);
    EXPECT_EQ(reply.value("type").toInt(), 2);
    const QJsonObject msg = reply.value("msg").toJsonObject();
    const QStringList args = msg.value("args").toVariant().toStringList();
    // Seven are the program itself at index 0, the three own arguments at 1 to 3, and the three
    // channel arguments from 4 on.
    ASSERT_EQ(args.size(), 7) << args.join(' ').toStdString();
    EXPECT_EQ(args.mid(1, 3), (QStringList{"echo", "two words", "--own=1"}));
    EXPECT_EQ(args.mid(4),
              (QStringList{"--libipc-subproc-name=echo-args",
                           QStringLiteral("--libipc-mainproc-server-port=%1").arg(mainproc::getServerPort()),
                           QStringLiteral("--libipc-mainproc-process-id=%1").arg(vex_current_process_id())}));
    // The number must come back as a number, not as text, after its way through the channel.
    EXPECT_EQ(msg.value("attrs").toObject(), (QJsonObject{{"k", "v"}, {"n", 3}}));

    ASSERT_TRUE(sub.send(3, QJsonObject{{"code", 4}}));
    // SubprocExiting carries what the child announces about its exit; SubprocExited follows once
    // the process has ended. The same code and message must show up in both and in the handle.
    ASSERT_TRUE(recorder.waitFor(Event::SubprocExiting));
    const QHash<QString, QVariant> exiting = recorder.last(Event::SubprocExiting);
    EXPECT_EQ(exiting.value("exitCode").toInt(), 4);
    EXPECT_EQ(exiting.value("exitMsg").toString(), "bye");
    EXPECT_TRUE(exiting.value("exitAttrs").toHash().value("done").toBool());
    EXPECT_TRUE(sub.wait(kWait));
    ASSERT_TRUE(recorder.waitFor(Event::SubprocExited));
    EXPECT_EQ(sub.exitCode(), 4);
    EXPECT_EQ(sub.exitMsg(), "bye");
    EXPECT_TRUE(sub.exitAttr("done").toBool());
    EXPECT_FALSE(recorder.last(Event::SubprocExited).value("normal").toBool()) << "exit code 4 is not a normal end";
    // The exact list also shows that no status is reported twice and that an exit without a close
    // request does not pass through CloseRequested.
    EXPECT_EQ(recorder.statuses(),
              (QList<int>{int(Status::Starting), int(Status::Running), int(Status::Stopping), int(Status::Stopped)}));
    EXPECT_TRUE(sub.wait(0)) << "a stopped sub-process needs no waiting";
    EXPECT_FALSE(sub.send(1, {}));
}

TEST(ChannelTest, CreateKeepsOneSubprocessPerNameAndRefusesEmptyNamesAndOtherThreads)
{
    Recorder recorder;
    // Neither sub-process is opened here; the test is about the objects alone.
    Subproc first = mainproc::create(recorder.params("same", {"echo"}));
    Subproc second = mainproc::create(recorder.params("same", {"other"}));
    EXPECT_TRUE(first == second);
    EXPECT_TRUE(first == QString("same"));
    EXPECT_EQ(second.params().args(), QStringList{"echo"}) << "the second parameters are ignored";
    EXPECT_FALSE(mainproc::create(recorder.params("", {})));

    Subproc offThread;
    // Starts at 1 so that the 0 expected below must have come from listenPort on the other thread.
    uint16_t port = 1;
    // Joined at once, so both variables are written before they are read.
    std::thread([&] {
        offThread = mainproc::create(recorder.params("elsewhere", {}));
        port = mainproc::listenPort();
    }).join();
    EXPECT_FALSE(offThread);
    EXPECT_EQ(port, 0);
    // The same call succeeds on this thread, which shows that the thread was the reason for the 0.
    EXPECT_NE(mainproc::listenPort(), 0);
}

TEST(ChannelTest, ProgramThatCannotStartEndsStoppedWithItsError)
{
    Recorder recorder;
    Params params = recorder.params("missing", {});
    // Replaces the child program that the recorder has set.
    params.program("/nonexistent/vex-no-such-program");
    Subproc sub = mainproc::create(params);
    EXPECT_FALSE(sub.open());
    EXPECT_EQ(sub.status(), Status::Stopped);
    // Only the beginning is compared, as the error code follows it.
    EXPECT_TRUE(sub.errors().startsWith("vex_process_create failed, error code: ")) << sub.errors().toStdString();
    EXPECT_TRUE(sub.wait(0));
    // The status is already Stopped here, but the recorder learns of the changes through the event
    // loop. Two are expected: Starting, then Stopped, with no Running between.
    ASSERT_TRUE(recorder.waitFor(Event::SubprocStatusChanged, 2));
    EXPECT_EQ(recorder.statuses(), (QList<int>{int(Status::Starting), int(Status::Stopped)}));
    EXPECT_FALSE(sub.close());
    const size_t before = recorder.records.size();
    sub.kill(0);
    // That nothing is raised can only be seen by giving a late event time to arrive.
    QTest::qWait(50);
    EXPECT_EQ(recorder.records.size(), before) << "killing a stopped sub-process raises nothing";
}

TEST(ChannelTest, ClaimsOfANameAreRefusedUnlessTheyComeFromItsOwnChildAndTheNameIsFree)
{
    // One recorder serves all three sub-processes, so the counts below are sums over them.
    Recorder recorder;
    // Created but not opened until the refused claims are done: until then its name is known while
    // no child belongs to it.
    Subproc claimer = mainproc::create(recorder.params("claimer", {"claim", "claimer"}));
    Subproc victim = mainproc::create(recorder.params("victim", {"deny"}));
    ASSERT_TRUE(victim.open());
    ASSERT_TRUE(recorder.waitFor(Event::SocketConnected));
    // The count is 1 here, from the victim. Refused claims must leave it there.
    const int connectedBefore = recorder.count(Event::SocketConnected);

    struct Case
    {
        const char *what;
        QString name;
    };
    Subproc idle = mainproc::create(recorder.params("idle-one", {"idle"}));
    // Its connection is not waited for, because this child serves as the one that is started but
    // has not joined.
    ASSERT_TRUE(idle.open());
    const Case cases[] = {
        {"unknown name", "nobody"},
        {"name of a started child that has not joined, from another process", "idle-one"},
        {"name of a connected child, from another process", "victim"},
        {"name of a sub-process that was never started", "claimer"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(claimIsRefused(c.name));
    }
    EXPECT_EQ(recorder.count(Event::SocketConnected), connectedBefore);

    // The child itself, on a second connection, cannot take over its own connected name.
    ASSERT_TRUE(claimer.open());
    // Looks for the child's report, type 9, in all records instead of waiting for any message,
    // since another message would satisfy waitFor too early.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const Record &r : recorder.records) {
                if (r.event == Event::MsgReceived && r.params.value("type").toInt() == 9)
                    return true;
            }
            return false;
        },
        kWait));
    EXPECT_TRUE(recorder.last(Event::MsgReceived).value("msg").toJsonObject().value("closed").toBool());
    // The one more is the claimer's own first connection, 2 in all; its second one must not be
    // counted as a join.
    EXPECT_EQ(recorder.count(Event::SocketConnected), connectedBefore + 1);

    // Both are still served on their own connections.
    EXPECT_TRUE(victim.send(5, {}));
    mainproc::killAll(0);
    mainproc::waitAll(-1);
    EXPECT_EQ(victim.status(), Status::Stopped);
    EXPECT_EQ(claimer.status(), Status::Stopped);
    EXPECT_EQ(idle.status(), Status::Stopped);
}

TEST(ChannelTest, CloseAllowedByTheChildEndsItWithItsExitInformation)
{
    Recorder recorder;
    Subproc sub = mainproc::create(recorder.params("closer", {"echo"}));
    ASSERT_TRUE(sub.open());
    // Makes sure the child has finished joining before it is asked to close.
    ASSERT_TRUE(joined(recorder, sub));
    ASSERT_TRUE(sub.close());
    ASSERT_TRUE(recorder.waitFor(Event::SubprocExited));
    EXPECT_EQ(sub.status(), Status::Stopped);
    EXPECT_EQ(sub.exitMsg(), "closed");
    // Code 7 and the text "closed" come from the child, so the close ended in an exit it announced
    // itself.
    EXPECT_EQ(recorder.last(Event::SubprocExiting).value("exitCode").toInt(), 7);
    const QList<int> statuses = recorder.statuses();
    EXPECT_TRUE(statuses.contains(int(Status::CloseRequested)));
    EXPECT_EQ(statuses.last(), int(Status::Stopped));
}

TEST(ChannelTest, RefusedCloseReturnsToRunningAndKillEndsTheChild)
{
    Recorder recorder;
    Subproc sub = mainproc::create(recorder.params("refuser", {"deny"}));
    ASSERT_TRUE(sub.open());
    EXPECT_TRUE(sub.open()) << "opening a running sub-process starts nothing";
    ASSERT_TRUE(joined(recorder, sub));
    ASSERT_TRUE(sub.close());
    // Waits for the number of changes, because Running occurs twice: Starting, Running,
    // CloseRequested, Running. The part compared below is the last two of these, at index 2 and 3.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.statuses().size() >= 4; }, kWait));
    EXPECT_EQ(recorder.statuses().mid(2, 2), (QList<int>{int(Status::CloseRequested), int(Status::Running)}));
    EXPECT_EQ(sub.status(), Status::Running);
    // A wait of 0 only asks whether the child has ended, and this one still runs.
    EXPECT_FALSE(sub.wait(0));

    sub.kill(0);
    EXPECT_TRUE(sub.wait(-1));
    ASSERT_TRUE(recorder.waitFor(Event::SubprocExited));
    EXPECT_FALSE(recorder.last(Event::SubprocExited).value("normal").toBool());
    // For a child ended by a signal, the exit code is the number of that signal.
    EXPECT_EQ(sub.exitCode(), SIGTERM);
}

TEST(ChannelTest, ProgressAndEndsWithoutExitInformation)
{
    Recorder recorder;
    Subproc progress = mainproc::create(recorder.params("progress", {"progress"}));
    ASSERT_TRUE(progress.open());
    ASSERT_TRUE(recorder.waitFor(Event::SubprocExited));
    const QHash<QString, QVariant> step = recorder.last(Event::SubprocProgressChanged);
    EXPECT_EQ(step.value("percent").toInt(), 50);
    EXPECT_EQ(step.value("msg").toString(), "half");
    EXPECT_EQ(step.value("type").toInt(), 0);
    EXPECT_EQ(progress.exitAttr("answer").toInt(), 42);
    EXPECT_TRUE(recorder.last(Event::SubprocExited).value("normal").toBool());

    // A recorder of its own, so that the exit events of the first child cannot satisfy the checks
    // on this one.
    Recorder crashRecorder;
    Subproc crash = mainproc::create(crashRecorder.params("crash", {"crash"}));
    ASSERT_TRUE(crash.open());
    ASSERT_TRUE(crashRecorder.waitFor(Event::SubprocExited));
    // This child ends without announcing it, so there is no SubprocExiting and code 5 comes from
    // the process itself.
    EXPECT_EQ(crashRecorder.count(Event::SubprocExiting), 0);
    EXPECT_FALSE(crashRecorder.last(Event::SubprocExited).value("normal").toBool());
    EXPECT_EQ(crashRecorder.last(Event::SubprocExited).value("exitCode").toInt(), 5);
    EXPECT_EQ(crash.exitCode(), 5);

    // A stopped sub-process can be opened again, with fresh exit data.
    ASSERT_TRUE(progress.open());
    // Checked right after open: the answer of 42 from the first run must be gone before the second
    // run reports its own.
    EXPECT_EQ(progress.exitAttrs(), (QHash<QString, QVariant>{}));
    EXPECT_TRUE(progress.wait(kWait));
}

TEST(ChannelTest, ReleasingTheLastHandleLeavesTheChildRunning)
{
    Recorder recorder;
    // Kept outside the block, since the process must still be found after its handle is gone.
    uint32_t pid = 0;
    {
        Subproc sub = mainproc::create(recorder.params("released", {"deny"}));
        ASSERT_TRUE(sub.open());
        ASSERT_TRUE(recorder.waitFor(Event::SocketConnected));
        pid = sub.processId();
        recorder.records.clear();
    }
    ASSERT_NE(pid, 0u);
    // The name is free again: a new sub-process of that name is a new object.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // While the old object exists, create returns it under this name, with the status of a
            // running child. Stopped therefore means a new object. It is never opened, so a name
            // is all it needs.
            Subproc again = mainproc::create(Params().name("released"));
            return again && again.status() == Status::Stopped;
        },
        kWait));
    // Signal 0 is not delivered; kill only checks that the process exists. No handle is left for
    // this child, so the test then ends it by its process id.
    EXPECT_EQ(::kill(static_cast<pid_t>(pid), 0), 0) << "the child still runs";
    ::kill(static_cast<pid_t>(pid), SIGKILL);
}

TEST(ChannelTest, EventsOfAGoneListenerNeverReachALaterObjectAtItsAddress)
{
    // One storage for two recorders in turn, so that the second has the first's address.
    struct Storage
    {
        alignas(Recorder) unsigned char bytes[sizeof(Recorder)];
        Recorder *live = nullptr;
        // Destroys the recorder in the buffer, if there is one, before it builds the next in the
        // same bytes.
        Recorder *make()
        {
            if (live)
                live->~Recorder();
            return live = new (bytes) Recorder;
        }
        // The buffer is plain bytes, so the recorder in it has to be destroyed by hand.
        ~Storage()
        {
            if (live)
                live->~Recorder();
        }
    } storage;

    // The listener in these parameters belongs to the first recorder and holds its address. The
    // next make ends that recorder and puts another at the same address, so a delivery that went
    // by the address alone would land in the later one's records.
    const Params params = storage.make()->params("outlived", {"progress"});
    Recorder *later = storage.make();
    Subproc sub = mainproc::create(params);
    ASSERT_TRUE(sub.open());
    EXPECT_TRUE(sub.wait(kWait));
    QTest::qWait(200); // lets every queued event arrive
    EXPECT_TRUE(later->records.empty());
}

TEST(ChannelTest, SubSideReportsWhyItCouldNotJoin)
{
    struct Case
    {
        const char *what;
        QStringList args;
        QString errors;
    };
    // The second case lacks only the port. The process id in the third is above the highest that
    // Linux gives out, so no such process can exist.
    const Case cases[] = {
        {"no channel arguments", {"noinfo"}, "no sub process info args"},
        {"name but no port",
         {"noinfo", "--libipc-subproc-name=a", "--libipc-mainproc-process-id=1"},
         "no sub process info args"},
        {"main process that does not exist",
         {"noinfo", "--libipc-subproc-name=a", "--libipc-mainproc-server-port=1",
          "--libipc-mainproc-process-id=999999999"},
         "main process not found"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QProcess child;
        child.start(QStringLiteral(VEX_IPC_CHILD), c.args);
        ASSERT_TRUE(child.waitForFinished(kWait));
        // The exit code is the same in each case; the printed reason tells them apart.
        EXPECT_EQ(child.exitCode(), 3);
        EXPECT_EQ(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), c.errors);
    }
}

TEST(ChannelTest, SubSideWithoutAConnectionSendsNothingAndExitsAtOnce)
{
    QProcess child;
    child.start(QStringLiteral(VEX_IPC_CHILD), {"alone"});
    ASSERT_TRUE(child.waitForFinished(kWait));
    EXPECT_EQ(child.exitCode(), 6);
    // Each of the three calls reports 0, that is, failure, and the child still ends with the code
    // it asked for.
    EXPECT_EQ(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), "progress=0 send=0 allow=0");
}

TEST(ChannelTest, ChildAsksTheMainProcessToClose)
{
    struct Case
    {
        const char *way;
        // Whether the listener answers the request with allowClose.
        bool answer;
    };
    const Case cases[] = {{"known", true}, {"received", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.way);
        Recorder recorder;
        Params params = recorder.params(QStringLiteral("asker-%1").arg(c.way), {"closemain", c.way});
        Subproc sub = mainproc::create(params);
        // Set after create has taken the parameters: the test counts on this listener taking
        // effect in place of the recorder's own. With both at work, RequireClose would be recorded
        // twice and the count of 1 below would fail.
        params.listen(&recorder,
                      [&recorder, answer = c.answer](Subproc s, Event event, const QHash<QString, QVariant> &values) {
                          recorder.records.push_back({event, values});
                          if (event == Event::RequireClose && answer)
                              s.allowClose(true);
                      });
        ASSERT_TRUE(sub.open());
        ASSERT_TRUE(recorder.waitFor(Event::MsgReceived));
        EXPECT_EQ(recorder.count(Event::RequireClose), 1);
        EXPECT_EQ(recorder.last(Event::MsgReceived).value("type").toInt(), 10);
        // True is expected in the "received" case as well, although the listener gives no answer
        // there.
        EXPECT_TRUE(recorder.last(Event::MsgReceived).value("msg").toJsonObject().value("result").toBool());
        EXPECT_TRUE(sub.wait(kWait));
    }
}

TEST(ChannelTest, ChildLearnsThatItsMainProcessEnded)
{
    // The folder is removed when the test ends, so the report has to be read before that.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString report = folder.filePath("report.txt");
    QProcess host;
    // Here the child program plays the main process itself. It ends first, and the report is
    // waited for only afterwards.
    host.start(QStringLiteral(VEX_IPC_CHILD), {"host", report});
    ASSERT_TRUE(host.waitForFinished(kWait));
    EXPECT_EQ(host.exitCode(), 0);
    // The file can exist before its text is written, so its size is checked too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(report) && QFileInfo(report).size() > 0; }, kWait));
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "normal=1 exitCode=0");
}

TEST(ChannelTest, OversizedFrameFromAChildConnectionClosesIt)
{
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, mainproc::listenPort());
    ASSERT_TRUE(raw.waitForConnected(kWait));
    QByteArray header(12, '\0');
    // The header is three 32-bit integers, 12 bytes: the type, a 0 and a length one above the
    // limit. No body follows, so the main side has to close the connection on the header alone.
    const int32_t fields[3] = {AttrsReq, 0, kMaxFrameSize + 1};
    std::memcpy(header.data(), fields, 12);
    raw.write(header);
    raw.flush();
    EXPECT_TRUE(QTest::qWaitFor([&] { return raw.state() == QAbstractSocket::UnconnectedState; }, kWait));
}

} // namespace
