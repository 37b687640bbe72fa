// Remote chat's servers against real clients on 127.0.0.1: the web socket
// messages in both directions, the relays of the live's state and chat, the
// opening's token and allowed origins, the small HTTP server's answers and
// limits, and what an opening that fails leaves behind.
#include "remote-chat-test-support.h"
#include "platform-test-support.h"

#include <VEXCancel.h>
#include <VEXChannelDataAPI.h>
#include <VEXLaboratoryManage.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformBase.h>
#include <VEXRemoteChatManage.h>
#include <VEXRemoteChatView.h>
#include <VEXRemoteChatWebSocketServer.h>
#include <remote-chat-helpers.h>

#include <RIRApp.h>

#include <rir/rir.h>

#include <vex-frontend-paths.h>
#include <vex-http-client.h>
#include <vex-json.h>
#include <vex-laboratory-stand-in.h>
#include <vex-modal-answer.h>
#include <vex-product-stand-in.h>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <QPushButton>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QStandardPaths>
#include <QTcpServer>
#include <QUrlQuery>

#include <optional>

using namespace laboratory_data;
using namespace remote_chat;
using vex::test::ChatClient;
using vex::test::LabOffer;
using vex::test::LaboratoryStandIn;
using vex::test::rawRequest;

namespace {

void removeFolder(const QString &path)
{
    // The removal below is recursive, so a path that is empty, relative or outside the home folder
    // must stop here. The assertion returns from this function only.
    ASSERT_TRUE(QDir::isAbsolutePath(path) && path.startsWith(QDir::homePath() + QLatin1Char('/')))
        << path.toStdString();
    QDir(path).removeRecursively();
}

// Builds the package offered to the laboratory. Without the guide page it still installs, but the
// view cannot open, which AFailedOpeningLeavesNothingListening relies on.
LabOffer chatPackage(bool withGuidePage = true)
{
    LabOffer offer{QString::fromLatin1(kLabId), QStringLiteral("Remote Message")};
    offer.packageName = QStringLiteral("remoteChat.zip");
    offer.files = {{QStringLiteral("remoteChat/index.html"), "<html>chat page</html>"},
                   {QStringLiteral("remoteChat/js/app.js"), "console.log('chat');"}};
    if (withGuidePage)
        offer.files.append({QStringLiteral("remoteChat/guidePage.html"), "<html>guide page</html>"});
    return offer;
}

class RemoteChatServers : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        vex_set_config_path(GetAppConfigPath);
        vex::http::Initializer::startup();
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
    }
    static void TearDownTestSuite()
    {
        // Shut down in the reverse order of the start.
        rir_shutdown();
        vex::http::Initializer::cleanup();
    }

    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        deployment = std::make_unique<vex::test::LoopbackChatDeployment>(services.deploymentFile());
        VEXLaboratoryManage::resetInstance();
        removeFolder(vex_get_user_path(g_laboratoryUserFolder));
    }

    void TearDown() override
    {
        // Closing completes through the event loop, so the waits below must see the view and the
        // web server gone before the shared state is cleared.
        manager()->closeRemoteChat();
        EXPECT_TRUE(QTest::qWaitFor([] { return !VEXRemoteChatManage::remoteChatView(); }, 5000));
        EXPECT_TRUE(QTest::qWaitFor([] { return !manager()->webServer(); }, 5000));
        VEXPlatformApi::instance()->onClearChannel();
        VEXChannelDataAPI::getInstance()->clearAll();
        VEXLaboratoryManage::resetInstance();
        // Released last: its destructor unsets the deployment variable, and everything before it
        // should still run with the loopback settings.
        deployment.reset();
    }

    // Static, so that the wait lambdas can call it without capturing the test object.
    static VEXRemoteChatManage *manager() { return VEXRemoteChatManage::instance(); }

    // The package downloaded and unpacked by the laboratory, as the install view does it.
    void install(const LabOffer &offer)
    {
        lab.offer({offer});
        // The catalogue is written to disk before the instance is reset, so that the laboratory
        // used from here on starts with the file in place.
        ASSERT_TRUE(vex_write_data(VEXLaboratoryManage::instance()->getFilePath(g_catalogueFileName), lab.catalogue()));
        VEXLaboratoryManage::resetInstance();
        VEXLaboratoryManage::instance()->checkLabDllUpdate();
        // Stays empty until the callback runs, which tells a download that has not answered yet
        // from one that failed.
        std::optional<bool> done;
        DownloadZipErrorType error = DownloadZipErrorType::None;
        QObject receiver;
        VEXLaboratoryManage::instance()->downloadLabZipFile(cancel, &receiver, offer.id,
                                                            [&](bool ok, DownloadZipErrorType why) {
                                                                done = ok;
                                                                error = why;
                                                            });
        // The callback writes to locals of this function, so the function has to wait for it here.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.has_value(); }, 20000));
        ASSERT_TRUE(*done) << int(error);
        // The download's answer alone is not enough: the laboratory must also report the package
        // as valid before remote chat can be opened.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return VEXLaboratoryManage::instance()->isValidForLabFunc(offer.id); }, 5000));
    }

    void openInstalled()
    {
        // An assertion that fails inside install() only returns from install(); this wrapper ends
        // the caller as well. Tests wrap openInstalled() for the same reason.
        ASSERT_NO_FATAL_FAILURE(install(chatPackage()));
        manager()->openRemoteChat();
        ASSERT_NE(VEXRemoteChatManage::remoteChatView(), nullptr);
        ASSERT_NE(manager()->webSocketServer(), nullptr);
        ASSERT_NE(manager()->webServer(), nullptr);
    }

    QUrl socketUrl(const QString &token) const
    {
        QUrl url;
        url.setScheme(QStringLiteral("ws"));
        url.setHost(manager()->webSocketServer()->getListenHostHost());
        url.setPort(manager()->webSocketServer()->getListenPort());
        // A null token leaves the query out, while an empty one gives "token=" with no value. The
        // token test needs both forms.
        if (!token.isNull())
            url.setQuery(QStringLiteral("token=%1").arg(token));
        return url;
    }
    // Reads the token at the time of the call, so after a reopening it yields the new one.
    QUrl socketUrl() const { return socketUrl(manager()->accessToken()); }

    // Sends the bytes as they stand over a connection of its own, which allows malformed requests.
    // It returns when the server closes or after the 3000 ms default of rawRequest.
    vex::test::RawReply get(const QByteArray &request) const
    {
        return rawRequest(manager()->webServer()->serverAddress(), manager()->webServer()->serverPort(), request);
    }

    // Declared before lab, which is built from it, and so destroyed after it. The deployment is a
    // pointer because it can only be made once the services run.
    vex::test::ProductStandIn services;
    LaboratoryStandIn lab{services};
    std::unique_ptr<vex::test::LoopbackChatDeployment> deployment;
    VEXCancel cancel;
};

TEST_F(RemoteChatServers, BothServersListenOnTheConfiguredAddressAndTheGuidePageCarriesEncodedAddresses)
{
    ASSERT_NO_FATAL_FAILURE(openInstalled());
    EXPECT_EQ(manager()->webServer()->serverAddress(), QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(manager()->webSocketServer()->getListenHostHost(), QStringLiteral("127.0.0.1"));
    // 16 random bytes written as hex give 32 characters.
    EXPECT_EQ(manager()->accessToken().size(), 32);

    // Built from fixed values instead of the running servers' ports, so the expected strings can
    // be written out in full.
    const QString guide = vex_remote_chat_guide_page_url(QStringLiteral("127.0.0.1"), 8080, QStringLiteral("127.0.0.1"),
                                                         9090, QStringLiteral("en"), QStringLiteral("a1b2c3"));
    const QUrl url(guide);
    EXPECT_EQ(url.path(), QStringLiteral("/guidePage.html"));
    const QUrlQuery query(url);
    // The embedded address survives parsing because an item ends at & and its key at the first =.
    // The ? and the second = therefore stay part of the value, and the token inside is not
    // mistaken for the separate token item.
    EXPECT_EQ(query.queryItemValue(QLatin1String(kChatPageUrlKey), QUrl::FullyDecoded),
              QStringLiteral("http://127.0.0.1:8080/index.html?token=a1b2c3"));
    EXPECT_EQ(query.queryItemValue(QLatin1String(kWsIpKey)), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(query.queryItemValue(QLatin1String(kWsPortKey)), QStringLiteral("9090"));
    EXPECT_EQ(query.queryItemValue(QLatin1String(kLangKey)), QStringLiteral("en"));
    EXPECT_EQ(query.queryItemValue(QLatin1String(kTokenKey), QUrl::FullyDecoded), QStringLiteral("a1b2c3"));
    // The chat page's address is inserted unchanged, not percent-encoded.
    EXPECT_TRUE(guide.contains(QLatin1String("chatPageUrl=http://127.0.0.1:8080/index.html?token=a1b2c3&")))
        << guide.toStdString();
}

TEST_F(RemoteChatServers, ClientsShareUsersCommonTermsAndLocalChat)
{
    ASSERT_NO_FATAL_FAILURE(openInstalled());
    ChatClient first;
    ASSERT_TRUE(first.open(socketUrl()));
    // A new client gets the stored terms first, then the live's state.
    EXPECT_EQ(first.messages.first().value(QLatin1String(kTypeKey)).toString(), QLatin1String(kStorageData));
    // next() searches from the first message not taken yet, so it finds the one checked above.
    EXPECT_EQ(first.next(kStorageData).value(QLatin1String(kDataKey)).toObject(), QJsonObject());
    const QJsonObject status = first.next(kRazeStatus).value(QLatin1String(kDataKey)).toObject();
    EXPECT_EQ(status.value(QStringLiteral("isLiving")), QJsonValue(false));
    EXPECT_TRUE(status.contains(QStringLiteral("videoSeq")));

    ChatClient second;
    ASSERT_TRUE(second.open(socketUrl()));
    // next() discards messages of other types on its way: here the stored terms sent to the second
    // client are passed over. Calls for one client must therefore follow the order in which its
    // messages arrive.
    EXPECT_FALSE(second.next(kRazeStatus).isEmpty());
    EXPECT_FALSE(first.next(kRazeStatus).isEmpty()) << "every client hears of a new connection";

    // Two announcements of one client leave one entry; a client that never announces adds none.
    first.send(kLocalUserAdd, QJsonObject{{QStringLiteral("nick"), QStringLiteral("first")}});
    // Waiting for the answer before sending again makes sure the first announcement has been
    // handled, so the next list shows a replacement.
    EXPECT_EQ(second.next(kLocalUserData).value(QLatin1String(kDataKey)).toArray().size(), 1);
    first.send(kLocalUserAdd, QJsonObject{{QStringLiteral("nick"), QStringLiteral("renamed")}});
    const QJsonArray users = second.next(kLocalUserData).value(QLatin1String(kDataKey)).toArray();
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users.first().toObject().value(QStringLiteral("nick")).toString(), QStringLiteral("renamed"));
    // The sender receives both lists as well. They have waited unread in its queue, and each holds
    // one user.
    EXPECT_EQ(first.next(kLocalUserData).value(QLatin1String(kDataKey)).toArray().size(), 1);
    EXPECT_EQ(first.next(kLocalUserData).value(QLatin1String(kDataKey)).toArray().size(), 1);

    // The terms are saved and go to everyone.
    const QJsonObject terms{{QStringLiteral("phrases"), QJsonArray{QStringLiteral("hello"), QStringLiteral("thanks")}}};
    second.send(kStorageUpdate, terms);
    EXPECT_EQ(first.next(kStorageData).value(QLatin1String(kDataKey)).toObject(), terms);
    EXPECT_EQ(second.next(kStorageData).value(QLatin1String(kDataKey)).toObject(), terms);
    // The file is read without a further wait, so it has to be written by the time the broadcast
    // has reached the clients.
    QJsonObject saved;
    ASSERT_TRUE(vex_read_json(saved, manager()->getDownloadRemoteChatCommonTermJsonPath()));
    EXPECT_EQ(saved, terms);
    // Terms whose data is no object are stored as an empty one.
    second.send(kStorageUpdate, QStringLiteral("not an object"));
    EXPECT_EQ(first.next(kStorageData).value(QLatin1String(kDataKey)).toObject(), QJsonObject());

    // Local chat is echoed to all, its sender included, with every key it had.
    QJsonObject chat{{QLatin1String(kTypeKey), QLatin1String(kLocalChatMessageSend)},
                     {QLatin1String(kDataKey), QJsonObject{{QStringLiteral("text"), QStringLiteral("hi all")}}},
                     {QStringLiteral("sentAt"), 17}};
    // Sent through the socket itself, because ChatClient::send writes only the type and the data
    // and would lose the extra key.
    first.socket.sendTextMessage(QString::fromUtf8(QJsonDocument(chat).toJson()));
    for (ChatClient *client : {&first, &second}) {
        // The message went out with the type kLocalChatMessageSend and returns as
        // kLocalChatMessage; the data and sentAt must be unchanged.
        const QJsonObject echoed = client->next(kLocalChatMessage);
        EXPECT_EQ(echoed.value(QLatin1String(kDataKey)).toObject().value(QStringLiteral("text")).toString(),
                  QStringLiteral("hi all"));
        EXPECT_EQ(echoed.value(QStringLiteral("sentAt")).toInt(), 17);
    }

    // Text that is no JSON changes nothing.
    first.socket.sendTextMessage(QStringLiteral("{not json"));
    // The second client has read everything up to the chat echo, so any message arriving within
    // the 300 ms wait would be an answer to the broken text.
    EXPECT_TRUE(second.pendingTypes().isEmpty());

    // The one who announced leaves: the other hears an empty list.
    first.socket.close();
    EXPECT_EQ(second.next(kLocalUserData).value(QLatin1String(kDataKey)).toArray(), QJsonArray());
    // The count is polled, since the server may drop the client a little after the list has gone
    // out.
    EXPECT_TRUE(QTest::qWaitFor([] { return manager()->webSocketServer()->clientCount() == 1; }, 5000));

    // The next opening reads the terms from the file again.
    manager()->closeRemoteChat();
    // The old server must be gone first; while remote chat is still open, another opening only
    // brings its window forward.
    ASSERT_TRUE(QTest::qWaitFor([] { return !manager()->webSocketServer(); }, 5000));
    manager()->openRemoteChat();
    ASSERT_NE(manager()->webSocketServer(), nullptr);
    ChatClient later;
    ASSERT_TRUE(later.open(socketUrl()));
    EXPECT_EQ(later.next(kStorageData).value(QLatin1String(kDataKey)).toObject(), QJsonObject());
}

TEST_F(RemoteChatServers, TheLiveStateAndChatReachEveryClientWithoutPlatformTokens)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    VEXPlatformApi *platforms = VEXPlatformApi::instance();
    QVariantMap record = vex::test::channelRecord(QStringLiteral("tw"), 1, QStringLiteral("Twitch"), 1, true);
    // A recognisable text, so that the whole status message can be searched for it below.
    record.insert(channel_data::g_channelToken, QStringLiteral("twitch-secret-token"));
    store->setChannelData(QStringLiteral("tw"), record);
    platforms->onAddChannel(QStringLiteral("tw"));
    platforms->onActive(QStringLiteral("tw"));
    // Guards the front() call that follows, which needs a platform in the list.
    ASSERT_EQ(platforms->getActivePlatforms().size(), 1u);
    // The platform is active and started before remote chat opens, so the very first status
    // already has to list it.
    platforms->getActivePlatforms().front()->onRazeStarted();

    ASSERT_NO_FATAL_FAILURE(openInstalled());
    ChatClient client;
    ASSERT_TRUE(client.open(socketUrl()));
    const QJsonObject first = client.next(kRazeStatus);
    const QJsonArray listed =
        first.value(QLatin1String(kDataKey)).toObject().value(QStringLiteral("platforms")).toArray();
    ASSERT_EQ(listed.size(), 1);
    // Shows that the entry is filled; an empty one would pass the token check without proving
    // anything.
    EXPECT_TRUE(listed.first().toObject().contains(QStringLiteral("name")));
    EXPECT_FALSE(listed.first().toObject().contains(QLatin1String(kAccessTokenKey)));
    // Searches the whole message, which also catches the token under another key or at another
    // depth.
    EXPECT_FALSE(QJsonDocument(first).toJson().contains("twitch-secret-token"));

    // A failed start says nothing; a start and an end say so.
    emit platforms->razeStarted(false);
    // The connection's status was taken above, so nothing may be waiting now, and a failed start
    // must not add anything.
    EXPECT_TRUE(client.pendingTypes().isEmpty());
    emit platforms->razeStarted(true);
    EXPECT_EQ(client.next(kRazeStatus).value(QLatin1String(kDataKey)).toObject().value(QStringLiteral("isLiving")),
              QJsonValue(true));
    emit platforms->razeEnded(true, true);
    EXPECT_EQ(client.next(kRazeStatus).value(QLatin1String(kDataKey)).toObject().value(QStringLiteral("isLiving")),
              QJsonValue(false));

    // The list inside is a string holding JSON. It has to arrive as that same string, not as a
    // parsed list.
    const QJsonObject chat{{QStringLiteral("message"), QStringLiteral(R"([{"name":"viewer","text":"hello"}])")}};
    emit platforms->sendWebChatDataJsonObject(chat);
    EXPECT_EQ(client.next(kVexilChatMessage).value(QLatin1String(kDataKey)).toObject(), chat);
}

TEST_F(RemoteChatServers, OnlyClientsWithTheOpeningsTokenAndAnAllowedOriginAreKept)
{
    ASSERT_NO_FATAL_FAILURE(openInstalled());
    // The origin a browser would send for the chat page: scheme, address and port of the HTTP
    // server, without a path.
    const QString pageOrigin = QStringLiteral("http://127.0.0.1:%1").arg(manager()->webServer()->serverPort());
    struct Case
    {
        const char *what;
        QString token;
        QString origin;
        bool kept;
    };
    // A null origin stands for a client that is no browser. The last case carries the right token,
    // so only its origin can be the reason for the refusal.
    const QList<Case> cases{
        {"the token from no browser", manager()->accessToken(), QString(), true},
        {"the token from the chat page's origin", manager()->accessToken(), pageOrigin, true},
        {"no token", QString(), QString(), false},
        {"an empty token", QStringLiteral(""), QString(), false},
        {"another token", QStringLiteral("0123456789abcdef0123456789abcdef"), QString(), false},
        {"the token from another site", manager()->accessToken(), QStringLiteral("http://evil.example"), false},
    };
    for (const Case &c : cases) {
        ChatClient client(c.origin);
        // open() returns true only when a message arrived, so a connection that is accepted and
        // then closed in silence counts as refused.
        const bool opened = client.open(socketUrl(c.token));
        EXPECT_EQ(opened, c.kept) << c.what;
        if (!c.kept) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return client.closed; }, 5000)) << c.what;
            // A refused client must not receive even the stored terms that a new client normally
            // gets first.
            EXPECT_TRUE(client.messages.isEmpty()) << c.what;
        }
        client.socket.close();
        // Returns at once for a client that is already closed, and lets the others finish closing
        // before they are destroyed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.closed; }, 3000));
    }
}

TEST_F(RemoteChatServers, TheHttpServerAnswersOnlyFilesOfThePackageAndEveryRequestWith200)
{
    ASSERT_NO_FATAL_FAILURE(openInstalled());
    // A file beside the laboratory folder that no request may read.
    const QString secret = vex_get_user_path(QStringLiteral("VexilRazeStudio/secret.txt"));
    ASSERT_TRUE(vex_write_data(secret, "top secret bytes"));
    const QString folder = manager()->getAbsolutePath(QString());
    // The link's own path lies inside the package folder and only its target lies outside, so a
    // check of the requested path alone would let it through.
    ASSERT_TRUE(QFile::link(secret, folder + QStringLiteral("/linked.txt")));

    struct Case
    {
        QByteArray request;
        int status;
        QByteArray body;
    };
    // The climbing paths appear plain, after a real subfolder and with percent-encoded dots. Since
    // each case expects 200, the body is what tells a file that was served from one that was not.
    const QList<Case> cases{
        {"GET /index.html?x=1 HTTP/1.1\r\nHost: a\r\n\r\n", 200, "<html>chat page</html>"},
        {"POST /js/app.js HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 200, "console.log('chat');"},
        // A missing file, or a path outside the folder: status 200 and an empty body.
        {"GET /missing.html HTTP/1.1\r\n\r\n", 200, ""},
        {"GET / HTTP/1.1\r\n\r\n", 200, ""},
        {"GET /../../secret.txt HTTP/1.1\r\n\r\n", 200, ""},
        {"GET /js/../../../secret.txt HTTP/1.1\r\n\r\n", 200, ""},
        {"GET /%2e%2e/%2e%2e/secret.txt HTTP/1.1\r\n\r\n", 200, ""},
        {"GET /linked.txt HTTP/1.1\r\n\r\n", 200, ""},
        // Any third part is taken; lines before the request that are no GET or POST are passed over.
        {"GET /index.html SPDY\r\n\r\n", 200, "<html>chat page</html>"},
        {"HELLO\r\nGET /index.html HTTP/1.1\r\n\r\n", 200, "<html>chat page</html>"},
    };
    for (const Case &c : cases) {
        // Every case uses a new connection, because the server closes after its answer.
        const vex::test::RawReply reply = get(c.request);
        EXPECT_TRUE(reply.closed) << c.request.toStdString();
        // status() reads the second part of the first line and gives 0 when nothing came back, so
        // 200 also proves that there was an answer.
        EXPECT_EQ(reply.status(), c.status) << c.request.toStdString();
        EXPECT_EQ(reply.body(), c.body) << c.request.toStdString();
        EXPECT_FALSE(reply.bytes.contains("top secret")) << c.request.toStdString();
    }
    // The status line, the type line and the empty line: no other header.
    const QByteArray page = get("GET /index.html HTTP/1.1\r\n\r\n").bytes;
    // The empty line directly after the type line is what shows that no other header was sent.
    EXPECT_TRUE(page.startsWith("HTTP/1.1 200 OK\r\nContent-Type: text/html;\r\n\r\n")) << page.toStdString();
    EXPECT_TRUE(get("GET /missing.html HTTP/1.1\r\n\r\n").bytes.contains("\r\nContent-Type: "));

    // Lines of other than three parts, and other methods, get no answer; a request line
    // past the limit is dropped.
    struct Unanswered
    {
        QByteArray request;
        bool dropped;
    };
    // The doubled space makes four parts, one of them empty, and the line without a version has
    // two. The last case has no line end at all, so the limit must also apply to a line still
    // being received.
    const QList<Unanswered> unanswered{
        {"GET  /index.html HTTP/1.1\r\n\r\n", false},
        {"GET /index.html\r\n\r\n", false},
        {"HEAD /index.html HTTP/1.1\r\n\r\n", false},
        {"DELETE /index.html HTTP/1.1\r\n\r\n", false},
        {"GET /" + QByteArray(100 * 1024, 'a') + " HTTP/1.1\r\n\r\n", true},
        {QByteArray(100 * 1024, 'a'), true},
    };
    for (const Unanswered &c : unanswered) {
        // Where the server keeps the connection open, this takes the full 3000 ms wait.
        const vex::test::RawReply reply = get(c.request);
        // Closing is demanded only for requests past the limit; for the others the test leaves
        // open whether the connection stays.
        if (c.dropped) {
            EXPECT_TRUE(reply.closed) << c.request.left(40).toStdString();
        }
        EXPECT_TRUE(reply.bytes.isEmpty()) << c.request.left(40).toStdString();
    }
}

TEST_F(RemoteChatServers, AnIdleConnectionIsClosed)
{
    ASSERT_NO_FATAL_FAILURE(openInstalled());
    QTcpSocket socket;
    bool closed = false;
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] { closed = true; });
    socket.connectToHost(manager()->webServer()->serverAddress(), manager()->webServer()->serverPort());
    ASSERT_TRUE(socket.waitForConnected(3000));
    // Without a line end the request never becomes complete, so only the idle limit can end this
    // connection.
    socket.write("GET /index.html");
    // The extra 5000 ms allow for a timer that fires late.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed; }, kHttpIdleMs + 5000));
}

TEST_F(RemoteChatServers, ClosingFreesBothPortsAndTheNextOpeningGetsNewOnes)
{
    ASSERT_NO_FATAL_FAILURE(openInstalled());
    // Ports and token are kept in locals because the servers they are read from disappear on
    // closing.
    const quint16 httpPort = manager()->webServer()->serverPort();
    const quint16 socketPort = quint16(manager()->webSocketServer()->getListenPort());
    const QString token = manager()->accessToken();
    ChatClient client;
    ASSERT_TRUE(client.open(socketUrl()));

    // Opening again only brings the window forward.
    manager()->openRemoteChat();
    EXPECT_EQ(manager()->webServer()->serverPort(), httpPort);
    EXPECT_EQ(manager()->accessToken(), token);

    manager()->closeRemoteChat();
    // Both servers must be gone before the ports are tried, since closing goes on after
    // closeRemoteChat() returns.
    ASSERT_TRUE(QTest::qWaitFor([] { return !manager()->webServer() && !manager()->webSocketServer(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.closed; }, 5000));
    // The normal code shows that the client was told of the end through a closing handshake, not
    // by a broken connection.
    EXPECT_EQ(client.socket.closeCode(), QWebSocketProtocol::CloseCodeNormal);
    EXPECT_FALSE(vex::test::listening(httpPort));
    EXPECT_FALSE(vex::test::listening(socketPort));

    manager()->openRemoteChat();
    ASSERT_NE(manager()->webServer(), nullptr);
    // Only the token is compared with the earlier opening, not the ports.
    EXPECT_NE(manager()->accessToken(), token);
    ChatClient stale;
    // Uses the new server's port with the old token, so the refusal comes from the token and not
    // from a dead address.
    EXPECT_FALSE(stale.open(socketUrl(token))) << "a token of an earlier opening is no longer good";
}

TEST_F(RemoteChatServers, AFailedOpeningLeavesNothingListening)
{
    int alerts = 0;
    // An alert is modal and would block the test, so the hook arranges for its OK button to be
    // clicked and counts it.
    VEXAlertView::setRunHook([&](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>([&](VEXAlertView *box) {
            ++alerts;
            box->buttonBox()->button(QDialogButtonBox::Ok)->click();
        });
    });
    // Without a package: nothing starts and the feature is switched off.
    manager()->openRemoteChat();
    EXPECT_EQ(VEXRemoteChatManage::remoteChatView(), nullptr);
    EXPECT_EQ(manager()->webSocketServer(), nullptr);
    EXPECT_EQ(manager()->webServer(), nullptr);

    // A package without its guide page: both servers had started when the view failed.
    ASSERT_NO_FATAL_FAILURE(install(chatPackage(false)));
    // The package is valid here, so the opening gets further than the first one and has to take
    // back what it already started.
    manager()->openRemoteChat();
    EXPECT_EQ(VEXRemoteChatManage::remoteChatView(), nullptr);
    EXPECT_EQ(manager()->webSocketServer(), nullptr);
    EXPECT_EQ(manager()->webServer(), nullptr);

    // An address that is not this machine's: nothing listens.
    vex::test::LoopbackChatDeployment elsewhere(services.deploymentFile(), QStringLiteral("192.0.2.254"));
    ASSERT_NO_FATAL_FAILURE(install(chatPackage()));
    // The address is well-formed IPv4, so vex_remote_chat_listen_address reports it as found. The
    // failure comes only when a server tries to listen on it.
    manager()->openRemoteChat();
    EXPECT_EQ(VEXRemoteChatManage::remoteChatView(), nullptr);
    EXPECT_EQ(manager()->webSocketServer(), nullptr);
    EXPECT_EQ(manager()->webServer(), nullptr);
    // One alert for each of the three failed openings.
    EXPECT_EQ(alerts, 3);
    // The hook refers to the local counter and must not outlive it.
    VEXAlertView::setRunHook({});
}

TEST_F(RemoteChatServers, OversizedMessagesAndTermsAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(openInstalled());
    ChatClient client;
    ASSERT_TRUE(client.open(socketUrl()));
    ChatClient other;
    ASSERT_TRUE(other.open(socketUrl()));
    // These three steps empty the queue: take the status, wait for late messages, then mark
    // everything received as taken. What is pending afterwards was caused by the oversized
    // message.
    other.next(kRazeStatus);
    other.pendingTypes();
    other.taken = other.messages.size();
    // The value alone is as long as the limit, so the JSON around it takes the message past it.
    client.send(kStorageUpdate,
                QJsonObject{{QStringLiteral("big"), QString(kMaxIncomingMessageBytes, QLatin1Char('x'))}});
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.closed; }, 5000)) << "a message over the limit ends the client";
    // Looks for the terms only, because the other client may rightly receive messages of other
    // types.
    EXPECT_FALSE(other.pendingTypes().contains(QLatin1String(kStorageData)));
    EXPECT_FALSE(QFile::exists(manager()->getDownloadRemoteChatCommonTermJsonPath()));
}

TEST_F(RemoteChatServers, StoredTermsAreReadBackOnlyWhileTheyAreASmallObject)
{
    const QString path = manager()->getDownloadRemoteChatCommonTermJsonPath();
    struct Case
    {
        const char *what;
        QByteArray file;
        QJsonObject sent;
    };
    const QJsonObject stored{{QStringLiteral("phrases"), QJsonArray{QStringLiteral("hello")}}};
    // The last file is valid JSON and an object, so its size alone is the reason for sending an
    // empty object instead.
    const QList<Case> cases{
        {"stored terms", QJsonDocument(stored).toJson(), stored},
        {"a damaged file", "{\"phrases\": [", QJsonObject()},
        {"a list in place of an object", "[1, 2]", QJsonObject()},
        {"a file over the limit",
         QJsonDocument(QJsonObject{{QStringLiteral("big"), QString(kMaxCommonTermsBytes, QLatin1Char('x'))}}).toJson(),
         QJsonObject()},
    };
    // Installed once for all cases, and before the loop, so that the installation cannot affect
    // the files written there.
    ASSERT_NO_FATAL_FAILURE(install(chatPackage()));
    for (const Case &c : cases) {
        ASSERT_TRUE(vex_write_data(path, c.file)) << c.what;
        // Each case needs its own opening, because the terms are read from the file when remote
        // chat opens.
        manager()->openRemoteChat();
        ASSERT_NE(manager()->webSocketServer(), nullptr) << c.what;
        ChatClient client;
        ASSERT_TRUE(client.open(socketUrl())) << c.what;
        EXPECT_EQ(client.next(kStorageData).value(QLatin1String(kDataKey)).toObject(), c.sent) << c.what;
        manager()->closeRemoteChat();
        // Without this wait the next case could meet the old server and its terms instead of a new
        // opening.
        ASSERT_TRUE(QTest::qWaitFor([] { return !manager()->webSocketServer(); }, 5000)) << c.what;
    }
}

TEST_F(RemoteChatServers, LogCopiesOfMessagesNeverCarryAccessTokens)
{
    // The second case keeps its line breaks and its escaped quote stays inside the value, which
    // shows the pattern at work on the text. The escaped key and the number are caught only after
    // parsing, so their results are compact JSON.
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral(R"({"accessToken":"abc"})"), QStringLiteral(R"({"accessToken":"******"})")},
        {QStringLiteral("{\n    \"accessToken\": \"a\\\"b\",\n    \"name\": \"twitch\"\n}"),
         QStringLiteral("{\n    \"accessToken\": \"******\",\n    \"name\": \"twitch\"\n}")},
        {QStringLiteral(R"([{"accessToken":"x"},{"accessToken":"y"}])"),
         QStringLiteral(R"([{"accessToken":"******"},{"accessToken":"******"}])")},
        {QStringLiteral(R"({"name":"no token here"})"), QStringLiteral(R"({"name":"no token here"})")},
        // A key spelt with escapes is the same key, and a token that is no text is a token too (both
        // reached the log whole before).
        {QStringLiteral(R"({"data":{"access\u0054oken":"s3cret"},"type":"x"})"),
         QStringLiteral(R"({"data":{"accessToken":"******"},"type":"x"})")},
        {QStringLiteral(R"({"accessToken":4711})"), QStringLiteral(R"({"accessToken":"******"})")},
    };
    for (const auto &[text, masked] : cases)
        EXPECT_EQ(vex_remote_chat_masked(text), masked) << text.toStdString();
    // Has a token at the top and another inside a list, so removal has to descend through both
    // lists and objects.
    const QJsonObject nested{
        {QStringLiteral("platforms"), QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("twitch")},
                                                             {QStringLiteral("accessToken"), QStringLiteral("t")}}}},
        {QStringLiteral("accessToken"), QStringLiteral("top")}};
    // The key itself must be gone here, not just its value masked, while the platform's name
    // stays. The outer parentheses keep the macro from splitting the expected value at its commas.
    EXPECT_EQ(vex_remote_chat_without_tokens(nested),
              (QJsonObject{{QStringLiteral("platforms"),
                            QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("twitch")}}}}}));
}

} // namespace
