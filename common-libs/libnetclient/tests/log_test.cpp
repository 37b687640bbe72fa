// The request log: which lines appear, and that no credential reaches any of them.

#include "net-test-support.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <atomic>

using namespace vex::http;
using vex::nettest::ClientTest;
using vex::nettest::LogLine;
using vex::nettest::waitUntil;
namespace test = vex::test;

namespace {

class NetRequestLog : public ClientTest
{
protected:
    void SetUp() override
    {
        vex::nettest::startLogCapture();
        ClientTest::SetUp();
        vex::nettest::clearCapturedLines();
    }

    // Sends the request, waits for its result and for its last log line.
    void run(const Request &r, const QString &lastLine)
    {
        std::atomic<bool> done{false};
        r.result([&done](const Reply &) { done = true; });
        request(r);
        ASSERT_TRUE(waitUntil([&] { return done.load(); }));
        ASSERT_TRUE(vex::nettest::waitForLine(lastLine));
    }

    static QList<LogLine> linesWith(const QString &text)
    {
        QList<LogLine> found;
        for (const LogLine &line : vex::nettest::capturedLines()) {
            if (line.message.contains(text))
                found << line;
        }
        return found;
    }
};

TEST_F(NetRequestLog, PlantedCredentialsAppearOnNoLine)
{
    const QString token = "TOKEN-7f3a9c";
    const QString cookie = "COOKIE-51be0d";
    const QString password = "PASSWORD-c0ffee";
    const QString streamKey = "STREAMKEY-99aa";
    server.route(
        "POST", "/login",
        test::Reply::json(QString(R"({"access_token":"%1","user":"bob","refresh_token":"%1"})").arg(token).toUtf8())
            .header("Set-Cookie", ("sid=" + cookie).toUtf8()));
    server.route("POST", "/denied",
                 test::Reply::json(QString(R"({"error":"bad","password":"%1"})").arg(password).toUtf8(), 401));

    run(Request()
            .method(Method::Post)
            .url(server.url("/login?client=app&access_token=" + token))
            .urlParam("streamKey", streamKey)
            .rawHeader(QByteArray("Authorization"), ("Bearer " + token).toUtf8())
            .cookie("session", cookie)
            .jsonContentType()
            .body(QJsonObject{{"user", "bob"}, {"Password", password}, {"nested", QJsonObject{{"token", token}}}})
            .withLog(),
        "http reply headers");
    const QString deniedUrl = server.url("/denied").toString();
    run(Request()
            .method(Method::Post)
            .url(server.url("/denied"))
            .form("user", "bob", false)
            .form("pw", password, false)
            .form("code", token, false)
            .withLog(),
        "http reply headers, url = " + deniedUrl);

    const QList<LogLine> lines = vex::nettest::capturedLines();
    ASSERT_GE(lines.size(), 10);
    if (qEnvironmentVariableIsSet("NETTEST_DUMP"))
        for (const LogLine &line : lines)
            printf("%d %s\n", line.region, qPrintable(line.message));
    bool sawRegion = false;
    for (const LogLine &line : lines) {
        sawRegion = sawRegion || line.region;
        for (const QString &secret : {token, cookie, password, streamKey})
            EXPECT_FALSE(line.message.contains(secret)) << line.message.toStdString();
    }
    EXPECT_TRUE(sawRegion) << "the detail lines were written too";
    // The lines still say what happened.
    EXPECT_FALSE(linesWith("http request start: Post, url = ").isEmpty());
    EXPECT_FALSE(linesWith("\"user\": \"bob\"").isEmpty()) << "ordinary body values stay";
    EXPECT_FALSE(linesWith("Authorization=***").isEmpty());
    EXPECT_FALSE(linesWith("Set-Cookie=***").isEmpty());
    EXPECT_FALSE(linesWith("http response failed, url = ").isEmpty());
}

TEST_F(NetRequestLog, OddlyShapedSecretsAppearOnNoLine)
{
    // Each secret holds the characters a pattern would stop at. The parts are
    // long enough never to turn up in a random multipart boundary.
    const QString query = "QRYONE QRYTWO,QRYTHREE'QRYFOUR";
    const QString user = "URLUSER";
    const QString urlPassword = "URLPASS";
    const QString arrayItem = "ARRAYITEM";
    const QString objectItem = "OBJECTITEM";
    const QString multiLine = "MLINE1\nMLINE2 x";
    server.route("POST", "/upload",
                 test::Reply::json(QString(R"({"tokens":["%1"],"n":1})").arg(arrayItem).toUtf8(), 403));
    server.route("POST", "/json", test::Reply::json("{}"));

    QTemporaryDir dir;
    const QString file = dir.filePath("clip.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("data");
    f.close();
    QUrl url = server.url("/upload");
    url.setUserName(user);
    url.setPassword(urlPassword);
    url.setQuery("a=1&token=" + QUrl::toPercentEncoding(query) + "&b=2");
    run(Request()
            .method(Method::Post)
            .url(url)
            .form("file", file, true)
            .form("password", multiLine, false)
            .form("note", "N1", false)
            .withLog(),
        "http reply headers");
    run(Request()
            .method(Method::Post)
            .url(server.url("/json"))
            .jsonContentType()
            .body(QJsonObject{{"tokens", QJsonArray{arrayItem, QJsonObject{{"v", arrayItem}}}},
                              {"credentials", QJsonObject{{"user", objectItem}, {"list", QJsonArray{objectItem}}}},
                              {"user", "bob"}})
            .withLog(),
        "http reply headers, url = " + server.url("/json").toString());

    const QList<LogLine> lines = vex::nettest::capturedLines();
    ASSERT_GE(lines.size(), 8);
    for (const LogLine &line : lines) {
        for (const QString &secret : {QString("QRYTWO"), QString("QRYTHREE"), QString("QRYFOUR"), user, urlPassword,
                                      arrayItem, objectItem, QString("MLINE1"), QString("MLINE2")})
            EXPECT_FALSE(line.message.contains(secret)) << line.message.toStdString();
    }
    EXPECT_FALSE(linesWith("note=N1").isEmpty()) << "ordinary form values stay";
    EXPECT_FALSE(linesWith("\"user\": \"bob\"").isEmpty());
    EXPECT_FALSE(linesWith("http response failed").isEmpty());
}

// Secrets that stand where no secret key names them: a refused refresh token quoted back in the
// reply's description, a session cookie and password fields of an account request, and an RTMP
// address with its key in the query of a request that times out.
TEST_F(NetRequestLog, EchoedAndAddressedSecretsAppearOnNoLine)
{
    const QString refresh = "REFRESH-5e1d2c";
    const QString session = "ZEOSESSION-77ab";
    const QString oldPassword = "OLDPW-4412";
    const QString rtmpKey = "RTMPKEY-0b0b";
    server.route(
        "POST", "/token",
        test::Reply::json(
            QString(R"({"error":"invalid_grant","error_description":"Token %1 was revoked"})").arg(refresh).toUtf8(),
            400));
    server.route("POST", "/password", test::Reply::json(R"({"result":"ok"})"));
    server.route("GET", "/slow", test::Reply::stalled());

    run(Request()
            .method(Method::Post)
            .url(server.url("/token"))
            .form("grant_type", "refresh_token", false)
            .form("refresh_token", refresh, false)
            .withLog(),
        "http reply headers, url = " + server.url("/token").toString());
    run(Request()
            .method(Method::Post)
            .url(server.url("/password?ZEO_SES=" + session))
            .jsonContentType()
            .body(QJsonObject{{"oldPw", oldPassword}, {"newPw", oldPassword + "x"}, {"user", "bob"}})
            .withLog(),
        "http reply headers, url = ");
    QUrl slow = server.url("/slow");
    slow.setQuery("ingest=" + QUrl::toPercentEncoding("rtmp://127.0.0.1/live/" + rtmpKey));
    std::atomic<bool> done{false};
    request(Request().url(slow).timeout(300).withLog().result([&done](const Reply &) { done = true; }));
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    ASSERT_TRUE(vex::nettest::waitForLine("http response failed"));

    for (const LogLine &line : vex::nettest::capturedLines())
        for (const QString &secret : {refresh, session, oldPassword, rtmpKey})
            EXPECT_FALSE(line.message.contains(secret)) << line.message.toStdString();
    EXPECT_FALSE(linesWith("was revoked").isEmpty()) << "the reply's words stay";
    EXPECT_FALSE(linesWith("rtmp%3A%2F%2F127.0.0.1%2Flive%2F***").isEmpty() &&
                 linesWith("rtmp://127.0.0.1/live/***").isEmpty())
        << "the address stays readable up to its key";
}

TEST_F(NetRequestLog, NameMasksTheUrlOutsideTheDetailRegion)
{
    server.route("GET", "/me", test::Reply::json(R"({"n":1})"));
    run(Request().url(server.url("/me")).withLog("login"), "http reply headers");
    const auto start = linesWith("http request start: Get");
    ASSERT_EQ(start.size(), 2);
    EXPECT_FALSE(start[0].region);
    EXPECT_TRUE(start[0].message.endsWith("url = login."));
    EXPECT_TRUE(start[1].region);
    EXPECT_TRUE(start[1].message.contains(server.url("/me").toString()));
    const auto success = linesWith("http response success, url = login, statusCode = 200");
    ASSERT_EQ(success.size(), 1);
    EXPECT_FALSE(success[0].region);
    EXPECT_EQ(linesWith("response data = {\"n\":1}").size(), 1);

    vex::nettest::clearCapturedLines();
    run(Request().url(server.url("/me")).withLog(), "http reply headers");
    EXPECT_EQ(linesWith("http request start: Get").size(), 1) << "no second line without a name";
}

TEST_F(NetRequestLog, AfterLogIncludeAndTextContent)
{
    server.route("GET", "/ok", test::Reply::json("{}").header("X-Logtrace-TraceId", "trace-1"));
    server.route("GET", "/png", test::Reply::withStatus(200, "PNG").header("Content-Type", "image/png"));
    run(Request().url(server.url("/ok")).withAfterLog("", LogInclude::Fail).withReplyHeaderLog(), "http reply headers");
    EXPECT_TRUE(linesWith("http response").isEmpty()) << "a success is not logged under Fail";
    run(Request().url(server.url("/png")).withAfterLog().withReplyHeaderLog(),
        "http reply headers, url = " + server.url("/png").toString());
    EXPECT_EQ(linesWith("http response success").size(), 1) << "no body line for an image";
}

} // namespace
