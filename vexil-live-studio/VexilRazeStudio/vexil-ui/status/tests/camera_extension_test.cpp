// The camera extension's client: without an extension (Linux) discovery finds
// none and the caller hears port 0 (nothing is logged); with a web socket server on 127.0.0.1 in the
// extension's place, the client asks for the camera's users and reads the
// answer entry by entry.
#include <VEXBasicStatusBar.h>
#include <VEXCameraExtensionClient.h>
#include <status-log.h>
#include <vex-test-log-lines.h>

#include <gtest/gtest.h>

#include <QSysInfo>
#include <QTemporaryFile>
#include <QTest>
#include <QWebSocket>
#include <QWebSocketServer>

#include <cstdio>
#include <vector>

#include <syslog.h>
#include <unistd.h>

namespace {

// The host-name lookup, once per process (this case runs first): its line goes to the system log, here
// echoed to standard error, and not into the product log.
TEST(CameraExtension, TheHostNameLookupTellsTheSystemLogOnly)
{
    using vex::test::LogLines;
    vex_log_init("p", "", "k", "", "2.0.2.271", "test", "camera-extension");
    LogLines lines;
    QTemporaryFile echo;
    ASSERT_TRUE(echo.open());
    openlog("camera-extension-test", LOG_PERROR, LOG_USER);
    std::fflush(stderr);
    const int kept = dup(STDERR_FILENO);
    ASSERT_GE(kept, 0);
    dup2(echo.handle(), STDERR_FILENO);
    const QString host = vex::status::safeHostName();
    std::fflush(stderr);
    dup2(kept, STDERR_FILENO);
    close(kept);
    closelog();
    EXPECT_EQ(host, QSysInfo::machineHostName());
    EXPECT_EQ(vex::status::safeHostName(), host) << "the name is kept";
    echo.seek(0);
    EXPECT_EQ(echo.readAll().count("getSafeHostName"), 1) << "one line in the system log";

    VEX_LOG_INFO(VCAM_MODULE, "host name marker");
    ASSERT_TRUE(
        QTest::qWaitFor([] { return !LogLines::matchingIn(VCAM_MODULE, "host name marker").isEmpty(); }, 10000));
    EXPECT_TRUE(LogLines::matching(QStringLiteral("getSafeHostName")).isEmpty()) << "not in the product log";
    vex_log_cleanup();
}

TEST(CameraExtension, DiscoveryFindsNoneAndOnlyTheCallerHears)
{
    using vex::test::LogLines;
    vex_log_init("p", "", "k", "", "2.0.2.271", "test", "camera-extension");
    LogLines lines;
    EXPECT_EQ(DNSServiceResolver::ServiceName(QString()), "vexil-vcam-info");
    EXPECT_EQ(DNSServiceResolver::ServiceName(QStringLiteral("studio")), "studio.vexil-vcam-info");

    std::vector<int> first, second;
    DNSServiceResolver::Resolve([&](uint16_t port) { first.push_back(port); });
    DNSServiceResolver::Resolve([&](uint16_t port) { second.push_back(port); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second.empty(); }, 10000));
    EXPECT_EQ(second, std::vector<int>{0});
    EXPECT_LE(first.size(), 1u);
    if (!first.empty()) {
        EXPECT_EQ(first.front(), 0) << "an answer before the second call";
    }
    EXPECT_EQ(DNSServiceResolver::Port(), 0);
    EXPECT_TRUE(DNSServiceResolver::LastResult().startsWith(QStringLiteral("none found")))
        << DNSServiceResolver::LastResult().toStdString();

    // The resolver's outcome reaches the caller only: lines written before the marker have all
    // arrived once the marker has, and none of them tells of the search.
    VEX_LOG_INFO(VCAM_MODULE, "discovery marker");
    ASSERT_TRUE(
        QTest::qWaitFor([] { return !LogLines::matchingIn(VCAM_MODULE, "discovery marker").isEmpty(); }, 10000));
    for (const char *text : {"camera extension", "found"})
        EXPECT_TRUE(LogLines::matchingIn(VCAM_MODULE, text).isEmpty()) << text;

    // The report's request hears of no client and sends nothing.
    std::vector<int> pids;
    VEXBasicStatusBar::RequestExtensionClientInfo(
        [&](int pid, const std::string &signingId, const std::string &, const std::string &) {
            pids.push_back(pid);
            EXPECT_TRUE(signingId.empty());
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pids.empty(); }, 10000));
    EXPECT_EQ(pids, std::vector<int>{0});
    vex_log_cleanup();
}

struct Client
{
    int pid;
    std::string signingId, clientId, date;
};

TEST(CameraExtension, TheSocketAsksOnceConnectedAndReadsTheAnswer)
{
    QWebSocketServer server(QStringLiteral("camera extension"), QWebSocketServer::NonSecureMode);
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QList<QWebSocket *> peers;
    QStringList requests;
    QObject::connect(&server, &QWebSocketServer::newConnection, [&] {
        QWebSocket *peer = server.nextPendingConnection();
        // The caller owns a socket the server hands out: it goes with the server.
        peer->setParent(&server);
        peers << peer;
        QObject::connect(peer, &QWebSocket::textMessageReceived, [&](const QString &text) { requests << text; });
    });

    DNSServiceResolverSocket *socket = DNSServiceResolverSocket::GetInstance();
    std::vector<Client> clients;
    const auto collect = [&](int pid, const std::string &signingId, const std::string &clientId,
                             const std::string &date) {
        clients.push_back({pid, signingId, clientId, date});
    };
    socket->Init(server.serverPort());
    socket->Init(server.serverPort());
    EXPECT_EQ(socket->socketsMade(), 1);
    socket->RequestExtensionClientInfo(collect); // not connected yet: nothing is sent
    ASSERT_TRUE(QTest::qWaitFor([&] { return socket->isConnected() && !peers.isEmpty(); }, 10000));
    EXPECT_TRUE(requests.isEmpty());
    socket->RequestExtensionClientInfo(collect);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requests.size() == 1; }, 10000));
    EXPECT_EQ(requests.first(), QStringLiteral("POP_EXTENSION_CLIENT_INFO_REQ"));

    struct Case
    {
        QByteArray reply;
        bool binary;
        std::vector<int> pids;
    };
    const QByteArray valid = R"({"pid": 41, "signingId": "com.example.meet", "clientId": "a", "date": "d1"})";
    const QByteArray other = R"({"pid": 42, "signingId": "com.example.call", "clientId": "b", "date": "d2"})";
    const Case cases[] = {
        {R"({"commandType": "POP_EXTENSION_CLIENT_INFO_RSP", "data": [)" + valid + ", 5, " + other + "]}",
         false,
         {41, 42}},
        {R"({"commandType": "POP_EXTENSION_CLIENT_INFO_RSP", "data": [)" + valid + "," + other + "]}", true, {41, 42}},
        {R"({"commandType": "POP_EXTENSION_CLIENT_INFO_RSP", "data": [{"pid": "41", "signingId": "x", "clientId": "",
            "date": ""}, )" +
             other + "]}",
         false,
         {}},
        {R"({"data": [)" + valid + "]}", false, {}},
        {R"({"commandType": "OTHER", "data": [)" + valid + "]}", false, {}},
        {R"({"commandType": "POP_EXTENSION_CLIENT_INFO_RSP", "data": 3})", false, {}},
        {R"("a bare string")", false, {}},
        {"not json", true, {}},
    };
    for (const Case &c : cases) {
        clients.clear();
        if (c.binary)
            peers.first()->sendBinaryMessage(c.reply);
        else
            peers.first()->sendTextMessage(QString::fromUtf8(c.reply));
        // A marker answer after each case shows that the case has been read.
        peers.first()->sendTextMessage(QStringLiteral(
            R"({"commandType": "POP_EXTENSION_CLIENT_INFO_RSP", "data": [{"pid": -1, "signingId": "", "clientId": "",
            "date": ""}]})"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !clients.empty() && clients.back().pid == -1; }, 10000));
        std::vector<int> pids;
        for (const Client &client : clients)
            if (client.pid != -1)
                pids.push_back(client.pid);
        EXPECT_EQ(pids, c.pids) << c.reply.toStdString();
    }
    clients.clear();
    socket->RequestExtensionClientInfo(collect);
    peers.first()->sendTextMessage(
        QString::fromUtf8(R"({"commandType": "POP_EXTENSION_CLIENT_INFO_RSP", "data": [)" + valid + "]}"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clients.empty(); }, 10000));
    EXPECT_EQ(clients.front().signingId, "com.example.meet");
    EXPECT_EQ(clients.front().clientId, "a");
    EXPECT_EQ(clients.front().date, "d1");

    // The extension goes away: the socket is down and sends nothing more.
    peers.first()->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !socket->isConnected(); }, 10000));
    socket->RequestExtensionClientInfo(collect);
    EXPECT_EQ(requests.size(), 2);
}

} // namespace
