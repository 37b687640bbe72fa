// Frames over a real loopback connection: a plain client socket on one end,
// a channel socket on the accepted end.

#include "vex-ipc-socket.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <cstring>
#include <memory>
#include <thread>

#include <unistd.h>

using namespace vex::ipc;

namespace {

QByteArray header(int32_t type, int32_t customType, int32_t total)
{
    QByteArray bytes(12, '\0');
    std::memcpy(bytes.data(), &type, 4);
    std::memcpy(bytes.data() + 4, &customType, 4);
    std::memcpy(bytes.data() + 8, &total, 4);
    return bytes;
}

struct Frame
{
    int32_t type = 0;
    int32_t customType = 0;
    int32_t total = 0;
    QByteArray body;
};

class SocketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        client = std::make_unique<QTcpSocket>();
        client->connectToHost(QHostAddress::LocalHost, server.serverPort());
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 10000));
        QTcpSocket *accepted = server.nextPendingConnection();
        const qintptr descriptor = accepted->socketDescriptor();
        accepted->setParent(nullptr);
        // Hand the descriptor over to a channel socket; the plain one lets go of it.
        const int duplicate = ::dup(static_cast<int>(descriptor));
        accepted->abort();
        delete accepted;
        socket = new TcpSocket(true, QString());
        ASSERT_TRUE(socket->setSocketDescriptor(duplicate, QAbstractSocket::ConnectedState, QIODevice::ReadWrite));
        guard = socket;
        record();
        ASSERT_TRUE(QTest::qWaitFor([&] { return client->state() == QAbstractSocket::ConnectedState; }, 10000));
    }

    void TearDown() override
    {
        if (guard)
            delete guard.data();
        client.reset();
        server.close();
    }

    void record()
    {
        QObject::connect(socket, &TcpSocket::attrsReq, [this](TcpSocket *s) { seen << "attrs:" + s->name(); });
        QObject::connect(socket, &TcpSocket::okReq, [this](TcpSocket *) { seen << "ok"; });
        QObject::connect(socket, &TcpSocket::progressReq, [this](TcpSocket *, int type, int percent, const QString &m) {
            seen << QStringLiteral("progress:%1:%2:%3").arg(type).arg(percent).arg(m);
        });
        QObject::connect(socket, &TcpSocket::closeKnownRsp,
                         [this](TcpSocket *, bool allow) { seen << QStringLiteral("known:%1").arg(allow); });
        QObject::connect(socket, &TcpSocket::custom, [this](TcpSocket *, int type, const QJsonObject &msg) {
            seen << QStringLiteral("custom:%1:%2").arg(type).arg(msg.value("v").toString());
        });
    }

    void sendRaw(const QByteArray &bytes)
    {
        client->write(bytes);
        client->flush();
    }

    QByteArray frame(int type, int customType, const QJsonObject &body)
    {
        return TcpSocket::buildMsg(type, customType, body);
    }

    // Waits for one whole frame on the plain client.
    bool readFrame(Frame &out)
    {
        const bool ok = QTest::qWaitFor(
            [&] {
                clientBuffer += client->readAll();
                if (clientBuffer.size() < 12)
                    return false;
                int32_t total = 0;
                std::memcpy(&total, clientBuffer.constData() + 8, 4);
                return clientBuffer.size() >= total;
            },
            10000);
        if (!ok)
            return false;
        std::memcpy(&out.type, clientBuffer.constData(), 4);
        std::memcpy(&out.customType, clientBuffer.constData() + 4, 4);
        std::memcpy(&out.total, clientBuffer.constData() + 8, 4);
        out.body = clientBuffer.mid(12, out.total - 12);
        clientBuffer.remove(0, out.total);
        return true;
    }

    // A marker frame whose arrival shows that everything before it was processed.
    bool roundTrip()
    {
        sendRaw(frame(HeartbeatReq, 0, {}));
        Frame reply;
        return readFrame(reply) && reply.type == HeartbeatRsp;
    }

    QTcpServer server;
    std::unique_ptr<QTcpSocket> client;
    TcpSocket *socket = nullptr;
    QPointer<TcpSocket> guard;
    QStringList seen;
    QByteArray clientBuffer;
};

TEST_F(SocketTest, FrameLayoutIsHeaderAndIndentedJson)
{
    const QByteArray bytes = TcpSocket::buildMsg(CustomMsg, 7, QJsonObject{{"v", "x"}});
    int32_t fields[3];
    std::memcpy(fields, bytes.constData(), 12);
    EXPECT_EQ(fields[0], 800000);
    EXPECT_EQ(fields[1], 7);
    EXPECT_EQ(fields[2], bytes.size());
    EXPECT_EQ(bytes.mid(12), QJsonDocument(QJsonObject{{"v", "x"}}).toJson(QJsonDocument::Indented));

    const QByteArray empty = TcpSocket::buildMsg(OkReq, 0, {});
    EXPECT_EQ(QJsonDocument::fromJson(empty.mid(12)).object(), QJsonObject());
    EXPECT_GT(empty.size(), 12) << "a message without data still carries an empty object";
}

TEST_F(SocketTest, FramesTogetherAreDispatchedInOrderAndSplitFramesOnce)
{
    sendRaw(frame(OkReq, 0, {}) + frame(ProgressReq, 0, QJsonObject{{"type", 1}, {"percent", 30}, {"msg", "m"}}));
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(seen, (QStringList{"ok", "progress:1:30:m"}));

    seen.clear();
    const QByteArray whole = frame(CustomMsg, 3, QJsonObject{{"v", "split"}});
    const qsizetype third = whole.size() / 3;
    sendRaw(whole.left(5)); // not even a whole header
    QTest::qWait(50);
    sendRaw(whole.mid(5, third));
    QTest::qWait(50);
    EXPECT_TRUE(seen.isEmpty());
    sendRaw(whole.mid(5 + third));
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(seen, QStringList{"custom:3:split"});
}

TEST_F(SocketTest, ElevenBytesDispatchNothing)
{
    sendRaw(frame(OkReq, 0, {}).left(11));
    QTest::qWait(100);
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(socket->state(), QAbstractSocket::ConnectedState);
}

TEST_F(SocketTest, HeartbeatIsAnsweredWithOneEmptyFrame)
{
    sendRaw(frame(HeartbeatReq, 0, {}));
    Frame reply;
    ASSERT_TRUE(readFrame(reply));
    EXPECT_EQ(reply.type, HeartbeatRsp);
    EXPECT_EQ(reply.customType, 0);
    EXPECT_EQ(QJsonDocument::fromJson(reply.body).object(), QJsonObject());
    // A heartbeat response is consumed silently.
    sendRaw(frame(HeartbeatRsp, 0, {}));
    ASSERT_TRUE(roundTrip());
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_TRUE(clientBuffer.isEmpty());
}

TEST_F(SocketTest, AttrsRequestRenamesBeforeTheSignal)
{
    sendRaw(frame(AttrsReq, 0, QJsonObject{{"name", "abc"}}));
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(seen, QStringList{"attrs:abc"});
    EXPECT_EQ(socket->name(), "abc");
}

TEST_F(SocketTest, MissingKeysReadAsDefaults)
{
    sendRaw(frame(CloseKnownRsp, 0, {}) + frame(CloseKnownRsp, 0, QJsonObject{{"allow", true}}) +
            frame(ProgressReq, 0, {}));
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(seen, (QStringList{"known:0", "known:1", "progress:0:0:"}));
}

TEST_F(SocketTest, CustomMessagesCarryTheirNumberInTheHeader)
{
    ASSERT_TRUE(socket->sendCustomMsg(7, QJsonObject{{"v", "out"}}));
    Frame out;
    ASSERT_TRUE(readFrame(out));
    EXPECT_EQ(out.type, 800000);
    EXPECT_EQ(out.customType, 7);
    EXPECT_EQ(QJsonDocument::fromJson(out.body).object().value("v").toString(), "out");

    sendRaw(frame(CustomMsg, 7, QJsonObject{{"v", "in"}}));
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(seen, QStringList{"custom:7:in"});
}

TEST_F(SocketTest, BodyThatIsNotJsonIsDroppedAndTheNextFrameStillArrives)
{
    const QByteArray junk = "{not json";
    sendRaw(header(OkReq, 0, 12 + junk.size()) + junk + frame(OkReq, 0, {}));
    ASSERT_TRUE(roundTrip());
    EXPECT_EQ(seen, QStringList{"ok"});
    EXPECT_EQ(socket->state(), QAbstractSocket::ConnectedState);
}

TEST_F(SocketTest, UnknownTypeClosesTheConnection)
{
    sendRaw(frame(42, 0, {}) + frame(OkReq, 0, {}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 10000)) << "the socket deletes itself";
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->state() == QAbstractSocket::UnconnectedState; }, 10000));
    EXPECT_TRUE(seen.isEmpty()) << "nothing after the unknown frame is dispatched";
}

TEST_F(SocketTest, BadFrameLengthsCloseTheConnection)
{
    struct Case
    {
        const char *what;
        int32_t total;
    };
    const Case cases[] = {
        {"zero", 0},
        {"below the header", 11},
        {"negative", -5},
        {"above the cap", kMaxFrameSize + 1},
        {"far above the cap", 0x7fffffff},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        seen.clear();
        clientBuffer.clear();
        SetUp();
        QString disconnectedName = "-";
        QObject::connect(socket, &TcpSocket::socketDisconnected, [&](const QString &name) { disconnectedName = name; });
        sendRaw(header(OkReq, 0, c.total) + frame(OkReq, 0, {}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return client->state() == QAbstractSocket::UnconnectedState; }, 10000));
        EXPECT_EQ(disconnectedName, QString());
        EXPECT_TRUE(seen.isEmpty());
    }
}

TEST_F(SocketTest, DestroyingAConnectedSocketOrItsParentIsSafe)
{
    struct Case
    {
        const char *what;
        bool throughParent;
    };
    for (const Case c : {Case{"the socket", false}, Case{"its parent", true}}) {
        SCOPED_TRACE(c.what);
        TearDown();
        seen.clear();
        clientBuffer.clear();
        SetUp();
        socket->setName("n");
        QStringList events;
        QObject::connect(socket, &TcpSocket::socketDisconnected,
                         [&](const QString &name) { events << "gone:" + name; });
        QObject::connect(socket, &TcpSocket::socketDestroyed,
                         [&](const QString &name) { events << "destroyed:" + name; });
        auto parent = std::make_unique<QObject>();
        if (c.throughParent)
            socket->setParent(parent.get());
        ASSERT_EQ(socket->state(), QAbstractSocket::ConnectedState);
        if (c.throughParent)
            parent.reset();
        else
            delete socket;
        EXPECT_TRUE(guard.isNull());
        EXPECT_EQ(events, (QStringList{"gone:n", "destroyed:n"}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return client->state() == QAbstractSocket::UnconnectedState; }, 10000));
        QTest::qWait(20); // a deferred deletion would run here
    }
}

TEST_F(SocketTest, UnconnectedSocketReportsItsDestruction)
{
    auto *gone = new TcpSocket(false, "x");
    QStringList events;
    QObject::connect(gone, &TcpSocket::socketDisconnected, [&](const QString &name) { events << "gone:" + name; });
    QObject::connect(gone, &TcpSocket::socketDestroyed, [&](const QString &name) { events << "destroyed:" + name; });
    delete gone;
    EXPECT_EQ(events, QStringList{"destroyed:x"});
}

TEST_F(SocketTest, SendsFromAnotherThreadAreWrittenInOrder)
{
    std::thread sender([this] {
        for (int i = 0; i < 20; ++i)
            socket->sendCustomMsg(i, {});
    });
    sender.join();
    for (int i = 0; i < 20; ++i) {
        Frame out;
        ASSERT_TRUE(readFrame(out));
        EXPECT_EQ(out.customType, i);
    }
}

} // namespace
