// The request log: which lines appear, and that no credential reaches any of them.

#include "net-test-support.h"

#include <liblog.h>
#include <vex-http-log.h>
#include <vex-http-offline.h>

#include <QFile>
#include <QJsonArray>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>

using namespace vex::http;
using vex::nettest::ClientTest;
using vex::nettest::LogLine;
using vex::nettest::waitUntil;
namespace test = vex::test;

namespace {

// Fixture for tests that send real requests to the local server and then search the captured log.
// Each test plants known values, waits until the log lines have arrived, and checks both what must
// be absent and what must still be readable.
class NetRequestLog : public ClientTest
{
protected:
    void SetUp() override
    {
        vex::nettest::startLogCapture();
        ClientTest::SetUp();
        // Cleared after the base set-up, so that lines from starting the client do not count in a
        // test that expects an exact number of lines.
        vex::nettest::clearCapturedLines();
    }

    // Sends the request, waits for its result and for its last log line.
    void run(const Request &r, const QString &lastLine)
    {
        std::atomic<bool> done{false};
        // The setter is called on a const Request and its return value dropped, so it acts on
        // state the request shares with its handle. The same holds for the loops below that call
        // urlParam or form without using the result.
        r.result([&done](const Reply &) { done = true; });
        request(r);
        ASSERT_TRUE(waitUntil([&] { return done.load(); }));
        // The result can arrive before the last line is logged, so both are waited for. The text
        // is looked for in everything captured so far: a test that sends several requests should
        // name the address in lastLine, or an earlier request's line can end the wait. A failed
        // ASSERT here leaves run() but not the calling test.
        ASSERT_TRUE(vex::nettest::waitForLine(lastLine));
    }

    // Returns copies in the order of capture; the match is case-sensitive and may lie anywhere in
    // the line. Tests that index into the result rely on that order.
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
    // Both %1 places take the same token, so the reply holds it under two different keys, and the
    // cookie comes back in a header as well.
    server.route(
        "POST", "/login",
        test::Reply::json(QString(R"({"access_token":"%1","user":"bob","refresh_token":"%1"})").arg(token).toUtf8())
            .header("Set-Cookie", ("sid=" + cookie).toUtf8()));
    // The 401 sends this body through the logging of failed replies, which is a different line
    // from that of a success.
    server.route("POST", "/denied",
                 test::Reply::json(QString(R"({"error":"bad","password":"%1"})").arg(password).toUtf8(), 401));

    // One request carries the token in its address, in a header and in a nested JSON object,
    // because each of these is logged in its own way. "Password" with a capital shows that the
    // case of a key must not matter.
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
    // The first request has already logged "http reply headers", so this wait needs the address to
    // hold out for the second one.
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
    // Without a lower bound the search for secrets would pass on an empty capture.
    ASSERT_GE(lines.size(), 10);
    // Set NETTEST_DUMP in the environment to print every captured line with its region flag, for
    // example when an expected text has changed.
    if (qEnvironmentVariableIsSet("NETTEST_DUMP"))
        for (const LogLine &line : lines)
            printf("%d %s\n", line.region, qPrintable(line.message));
    // The region flag marks the detail lines, which carry addresses, headers and bodies. If none
    // had been captured, the absence of secrets would prove little.
    bool sawRegion = false;
    for (const LogLine &line : lines) {
        sawRegion = sawRegion || line.region;
        for (const QString &secret : {token, cookie, password, streamKey})
            EXPECT_FALSE(line.message.contains(secret)) << line.message.toStdString();
    }
    EXPECT_TRUE(sawRegion) << "the detail lines were written too";
    // The lines still say what happened.
    EXPECT_FALSE(linesWith("http request start: Post, url = ").isEmpty());
    // Masking too much is a failure as well: ordinary values and the names of masked headers have
    // to stay readable.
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
    // The line break matters: a mask that works up to the end of a line would leave MLINE2 behind.
    const QString multiLine = "MLINE1\nMLINE2 x";
    server.route("POST", "/upload",
                 test::Reply::json(QString(R"({"tokens":["%1"],"n":1})").arg(arrayItem).toUtf8(), 403));
    server.route("POST", "/json", test::Reply::json("{}"));

    // The directory object removes the file when the test ends, so it has to live until the upload
    // is over. The file is closed first so that its data is on disk when the request reads it.
    QTemporaryDir dir;
    const QString file = dir.filePath("clip.txt");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("data");
    f.close();
    // The address carries secrets in two places, the user part before the host and the token in
    // the middle of the query. The items around it, a=1 and b=2, make sure the value is neither
    // first nor last.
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
    // Here the secret key names a container, not a string. Everything below "tokens" and
    // "credentials" has to go, even under harmless names such as "v" and "user", while the "user"
    // at the top level stays.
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
    // These two show that the mask ended where the secret did: the form field after the password
    // and the JSON member beside the hidden containers are still there.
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
    // A refusal that echoes a refresh token the request did not carry where it could be seen
    // (the platform's own stored one), in prose.
    const QString echoed = "1//0gEchoedRefresh-7Yk2";
    // The same token stands twice, once followed by a space and once by a full stop, so the mask
    // has to find its end in both.
    server.route("POST", "/refresh",
                 test::Reply::json(QString(R"({"error":"invalid_grant","error_description":"refresh_token %1 is )"
                                           R"(expired","hint":"the refresh_token %1."})")
                                       .arg(echoed)
                                       .toUtf8(),
                                   400));
    // A PKCE exchange: the verifier goes in the urlencoded form.
    const QString verifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
    server.route("POST", "/exchange", test::Reply::json(R"({"error":"invalid_request"})", 400));

    // This request sends the very token that the reply quotes after the plain word "Token", so the
    // value is known from the form although the reply's wording does not name a secret key.
    run(Request()
            .method(Method::Post)
            .url(server.url("/token"))
            .form("grant_type", "refresh_token", false)
            .form("refresh_token", refresh, false)
            .withLog(),
        "http reply headers, url = " + server.url("/token").toString());
    // The new password is the old one with an "x" added, so searching for the old one finds a leak
    // of either field.
    run(Request()
            .method(Method::Post)
            .url(server.url("/password?ZEO_SES=" + session))
            .jsonContentType()
            .body(QJsonObject{{"oldPw", oldPassword}, {"newPw", oldPassword + "x"}, {"user", "bob"}})
            .withLog(),
        "http reply headers, url = ");
    // The form holds no token, so nothing in the request can tell the log what to hide in the
    // reply. The value has to be recognised from the word refresh_token in front of it.
    run(Request().method(Method::Post).url(server.url("/refresh")).form("grant_type", "refresh_token", false).withLog(),
        "http reply headers, url = " + server.url("/refresh").toString());
    run(Request()
            .method(Method::Post)
            .url(server.url("/exchange"))
            .form("grant_type", "authorization_code", false)
            .form("code_verifier", verifier, false)
            .form("redirect_uri", "http://127.0.0.1:1/cb", false)
            .withLog(),
        "http reply headers, url = " + server.url("/exchange").toString());
    // Encoding turns the slashes and the colon into %2F and %3A, so the key sits behind encoded
    // separators and inside the value of an item whose name, "ingest", says nothing.
    QUrl slow = server.url("/slow");
    slow.setQuery("ingest=" + QUrl::toPercentEncoding("rtmp://127.0.0.1/live/" + rtmpKey));
    std::atomic<bool> done{false};
    // Sent without run(), because the stalled route gives no reply headers to wait for; the
    // request ends through its 300 ms timeout.
    request(Request().url(slow).timeout(300).withLog().result([&done](const Reply &) { done = true; }));
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    ASSERT_TRUE(vex::nettest::waitForLine("http response failed"));

    for (const LogLine &line : vex::nettest::capturedLines())
        for (const QString &secret : {refresh, session, oldPassword, rtmpKey, echoed, verifier})
            EXPECT_FALSE(line.message.contains(secret)) << line.message.toStdString();
    EXPECT_FALSE(linesWith("was revoked").isEmpty()) << "the reply's words stay";
    EXPECT_FALSE(linesWith("refresh_token *** is expired").isEmpty()) << "the echo's words stay";
    EXPECT_FALSE(linesWith("code_verifier=***").isEmpty()) << "the form stays readable";
    // Either spelling of the address will do, encoded or decoded. The check fails when both
    // searches come back empty.
    EXPECT_FALSE(linesWith("rtmp%3A%2F%2F127.0.0.1%2Flive%2F***").isEmpty() &&
                 linesWith("rtmp://127.0.0.1/live/***").isEmpty())
        << "the address stays readable up to its key";
}

// Every kind of secret the clients send, planted in every form a request or its reply can carry it
// in; each planted value is its own ("<form><kind>-planted"), so a leak names its kind and form.
TEST_F(NetRequestLog, EveryKindOfSecretInEveryFormAppearsOnNoLine)
{
    struct Kind
    {
        QString key;   // the name it goes under
        QString shape; // its value, "%1" standing for the planted part
    };
    // For kinds whose whole value is the secret: arg() then yields the planted text itself.
    const QString plain = "%1";
    const QList<Kind> named = {
        {"access_token", plain},
        {"refresh_token", plain},
        {"id_token", plain},
        {"client_secret", plain},
        {"code_verifier", plain},
        {"code", plain},
        {"auth_code", plain},
        {"password", plain},
        {"Password", plain},
        {"passwd", plain},
        {"pw", plain},
        {"pwd", plain},
        {"userPwd", plain},
        {"oldPw", plain},
        {"newPw", plain},
        {"token", plain},
        {"secret", plain},
        {"api_key", plain},
        {"apiKey", plain},
        {"key", plain},
        {"streamKey", plain},
        {"stream_key", plain},
        {"STREAM_KEY", plain},
        {"streamName", plain},
        {"streamid", plain},
        {"passphrase", plain},
        {"ZEO_SES", plain},
        {"ZEO_SESKEY", plain},
        {"ZEO_CHK", plain},
        {"OID_SES", plain},
        {"OID_AUT", plain},
        {"oid_inf", plain},
        {"session", plain},
        {"sessionid", plain},
        {"ticket", plain},
        {"credentials", plain},
        {"otp", plain},
        {"publishUrl", "rtmp://127.0.0.1/app/%1"},
        {"secure_stream_url", "rtmps://127.0.0.1:443/rtmp/%1"},
    };
    // Secrets told by their shape, under names that say nothing.
    const QList<Kind> shaped = {
        {"server", "rtmp://127.0.0.1/live/%1"},
        {"backup", "rtmps://127.0.0.1:443/app/%1"},
        {"caller", "srt://127.0.0.1:9000?mode=caller&streamid=%1&latency=200"},
        {"listener", "srt://127.0.0.1:9000?passphrase=%1"},
        {"relay", "rist://127.0.0.1:8193?secret=%1&aes-type=128"},
        {"mirror", "http://viewer:%1@127.0.0.1/p"},
        {"note", "Bearer %1"},
    };
    // The position in this list is the number of a kind in all that follows. The named kinds come
    // first, so a shaped kind's number is its place in its own list plus named.size().
    QList<Kind> all = named;
    all.append(shaped);
    QMap<QString, QString> planted; // value -> where it was planted
    const auto value = [&](QChar form, int kind) {
        const QString v = QString("%1%2-planted").arg(form).arg(kind, 2, 10, QChar('0'));
        planted.insert(v, QString("%1 as %2").arg(all[kind].key, QString(form)));
        return all[kind].shape.arg(v);
    };
    // Builds one JSON object with a member for each kind; first is added to the place in kinds to
    // get the number that value() expects.
    const auto object = [&](QChar form, const QList<Kind> &kinds, int first) {
        QJsonObject o;
        for (int i = 0; i < kinds.size(); ++i)
            o.insert(kinds[i].key, value(form, first + i));
        return o;
    };
    const int shapedFirst = int(named.size());

    // Q: query items of a request the server does not know (the 404's error text quotes the address).
    Request query = Request().url(server.url("/missing")).withLog();
    for (int i = 0; i < all.size(); ++i)
        query.urlParam(all[i].key, value('Q', i));
    // No route exists for this address, so the server's 404 is logged as a failure, and that is
    // the line to wait for.
    run(query, "http response failed, url = ");
    // S: a query whose items are separated by ';'.
    server.route("GET", "/semi", test::Reply::json("{}"));
    // The leading x=1 puts a ';' before every secret, the first one included. Values are encoded
    // because some shapes contain '&' and '=' themselves, which would otherwise split them into
    // further items.
    QStringList items{"x=1"};
    for (int i = 0; i < all.size(); ++i)
        items << all[i].key + "=" + QString::fromUtf8(QUrl::toPercentEncoding(value('S', i)));
    QUrl semi = server.url("/semi");
    semi.setQuery(items.join(';'));
    run(Request().url(semi).withLog(), "http reply headers, url = " + server.url("/semi").toString());
    // F: a form body; M: a multipart form (a file part makes it one).
    server.route("POST", "/form", test::Reply::json("{}"));
    server.route("POST", "/multi", test::Reply::json("{}"));
    Request form = Request().method(Method::Post).url(server.url("/form")).withLog();
    for (int i = 0; i < all.size(); ++i)
        form.form(all[i].key, value('F', i), false);
    run(form, "http reply headers, url = " + server.url("/form").toString());
    QTemporaryDir dir;
    QFile clip(dir.filePath("clip.txt"));
    ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
    clip.write("data");
    clip.close();
    // The last argument marks a value as the path of a file; with false it is sent as text. One
    // file is enough to change the encoding of the whole form.
    Request multi = Request().method(Method::Post).url(server.url("/multi")).form("file", clip.fileName(), true);
    for (int i = 0; i < all.size(); ++i)
        multi.form(all[i].key, value('M', i), false);
    run(multi.withLog(), "http reply headers, url = " + server.url("/multi").toString());
    // J: a flat JSON body; N: nested in arrays and objects; E: a JSON document carried as a string.
    server.route("POST", "/json", test::Reply::json("{}"));
    run(Request().method(Method::Post).url(server.url("/json")).jsonContentType().body(object('J', all, 0)).withLog(),
        "http reply headers, url = " + server.url("/json").toString());
    QJsonArray nested;
    // Kinds take turns between two nestings: an even number becomes {"entry": {key: value}}, an
    // odd one [{key: value}]. Both branches are wrapped in QJsonValue because the conditional
    // needs one common type.
    for (int i = 0; i < all.size(); ++i)
        nested.append(i % 2 ? QJsonValue(QJsonArray{QJsonObject{{all[i].key, value('N', i)}}})
                            : QJsonValue(QJsonObject{{"entry", QJsonObject{{all[i].key, value('N', i)}}}}));
    run(Request()
            .method(Method::Post)
            .url(server.url("/json"))
            .jsonContentType()
            .body(QJsonObject{{"items", nested}, {"user", "bob"}})
            .withLog(),
        "http reply headers, url = " + server.url("/json").toString());
    // As a string inside another document the quotes are escaped, so a member reads
    // \"token\":\"E15-planted\" in the body. A search for a plain quoted key would not match it,
    // and the outer key "payload" gives no hint.
    const QString carried = QString::fromUtf8(QJsonDocument(object('E', all, 0)).toJson(QJsonDocument::Compact));
    run(Request()
            .method(Method::Post)
            .url(server.url("/json"))
            .jsonContentType()
            .body(QJsonObject{{"payload", carried}})
            .withLog(),
        "http reply headers, url = " + server.url("/json").toString());
    // H: request headers by the kind's name (shaped ones under names of their own) and cookies.
    server.route("GET", "/headers", test::Reply::json("{}"));
    Request headers = Request().url(server.url("/headers")).withLog();
    // Named kinds use their own name as the header. Shaped ones get "X-" in front, so "server" is
    // sent as "X-server" and its value must be told by its shape.
    for (int i = 0; i < all.size(); ++i)
        headers.rawHeader(QByteArray(i < shapedFirst ? "" : "X-") + all[i].key.toUtf8(), value('H', i).toUtf8());
    // The search turns a cookie's name into the number of its kind, so ZEO_SES gets "C26-planted".
    // Every name listed here has to be in the table too, or the index would run past its end.
    for (const char *name : {"ZEO_SES", "ZEO_CHK", "OID_SES"})
        headers.cookie(name, value('C', int(std::find_if(all.cbegin(), all.cend(),
                                                         [name](const Kind &k) { return k.key == name; }) -
                                            all.cbegin())));
    run(headers, "http reply headers, url = " + server.url("/headers").toString());
    // R: a refusing reply's body that holds each kind, its headers and cookies, and its prose
    // quoting the request's own secrets (P, sent in a form).
    QJsonObject refusal = object('R', all, 0);
    Request echoed = Request().method(Method::Post).url(server.url("/refuse")).withLog();
    QStringList quoted;
    // Each value goes out in the form and is quoted again in the reply's description, where no key
    // stands in front of it. The route must therefore be registered after this loop, once the full
    // text is known.
    for (int i = 0; i < all.size(); ++i) {
        const QString sent = value('P', i);
        echoed.form(all[i].key, sent, false);
        quoted << sent;
    }
    // Added after the kinds were planted; "invalid_grant" is the harmless part that is looked for
    // at the end.
    refusal.insert("error", "invalid_grant");
    refusal.insert("error_description", "Refused: " + quoted.join(", "));
    test::Reply refuse = test::Reply::json(QJsonDocument(refusal).toJson(), 400);
    // Limited to the named kinds, whose header names say that the value is secret.
    for (int i = 0; i < shapedFirst; ++i)
        refuse = refuse.header(all[i].key.toUtf8(), value('G', i).toUtf8());
    refuse = refuse.header("Set-Cookie", ("ZEO_SES=" + value('K', 25) + "; Path=/").toUtf8());
    server.route("POST", "/refuse", refuse);
    run(echoed, "http reply headers, url = " + server.url("/refuse").toString());
    // T: a request that times out with every kind in its address.
    server.route("GET", "/slow", test::Reply::stalled());
    Request slow = Request().url(server.url("/slow")).timeout(300).withLog();
    for (int i = 0; i < all.size(); ++i)
        slow.urlParam(all[i].key, value('T', i));
    // As there is no reply, run() with its usual last line does not fit; the failure line with
    // this address marks the end.
    std::atomic<bool> done{false};
    request(slow.result([&done](const Reply &) { done = true; }));
    ASSERT_TRUE(waitUntil([&] { return done.load(); }));
    ASSERT_TRUE(vex::nettest::waitForLine("http response failed, url = " + server.url("/slow").toString()));

    // Leaks are gathered instead of checked line by line, so one run shows them all. An entry
    // names kind and form, followed by the first 300 characters of the line; repeated entries are
    // dropped.
    QStringList leaks;
    const QList<LogLine> lines = vex::nettest::capturedLines();
    for (const LogLine &line : lines)
        for (auto it = planted.cbegin(); it != planted.cend(); ++it)
            if (line.message.contains(it.key()))
                leaks << it.value() + ": " + line.message.left(300);
    leaks.removeDuplicates();
    EXPECT_TRUE(leaks.isEmpty()) << leaks.size() << " leaks:\n" << leaks.join('\n').toStdString();
    // Each form was logged, and what says nothing secret stays.
    for (const char *path : {"/missing", "/semi", "/form", "/multi", "/json", "/headers", "/refuse", "/slow"})
        EXPECT_FALSE(linesWith(QString(path)).isEmpty()) << path;
    EXPECT_FALSE(linesWith("\"user\": \"bob\"").isEmpty());
    EXPECT_FALSE(linesWith("rtmp://127.0.0.1/live/***").isEmpty()) << "an address stays readable up to its key";
    EXPECT_FALSE(linesWith("invalid_grant").isEmpty());
}

// A sign-up's e-mail address in its JSON body, a form, a query and the reply that echoes it:
// every line keeps the domain at most.
TEST_F(NetRequestLog, EMailAddressesKeepOnlyTheirDomainOnEveryLine)
{
    // The dot and the plus sign in the local part, and the domain of three labels, are places
    // where a simple pattern could begin or end too early.
    const QString email = "ann.lee+studio@example.co.uk";
    server.route("POST", "/auth/email/v2/simple/join",
                 test::Reply::json(QString(R"({"result":{"email":"%1","nickname":"Ann"}})").arg(email).toUtf8()));
    // The address stands in the middle of a sentence here, and the 404 takes it through the
    // failure line.
    server.route("POST", "/auth/email/reset/pw",
                 test::Reply::json(QString(R"({"error":"no account for %1"})").arg(email).toUtf8(), 404));

    run(Request()
            .method(Method::Post)
            .url(server.url("/auth/email/v2/simple/join"))
            .jsonContentType()
            .body(QJsonObject{{"email", email}, {"nickname", "Ann"}, {"password", "PASSWORD-c0ffee"}})
            .withLog(),
        "http reply headers");
    const QString resetUrl = server.url("/auth/email/reset/pw").toString();
    run(Request()
            .method(Method::Post)
            .url(server.url("/auth/email/reset/pw"))
            .urlParam("to", email)
            .form("email", email, false)
            .withLog(),
        "http reply headers, url = " + resetUrl);

    const QList<LogLine> lines = vex::nettest::capturedLines();
    ASSERT_GE(lines.size(), 8);
    // "studio@" catches a mask that reaches back no further than the plus sign, and the form with
    // %2B stands for the encoded address in a query or form.
    for (const LogLine &line : lines)
        for (const QString &local : {QString("ann.lee"), QString("ann.lee%2Bstudio"), QString("studio@")})
            EXPECT_FALSE(line.message.contains(local)) << line.message.toStdString();
    // The two spellings tell the lines apart: the request body is logged with a space after the
    // colon, the reply as the server sent it, without one.
    EXPECT_FALSE(linesWith("\"email\": \"***@example.co.uk\"").isEmpty()) << "the request body keeps the domain";
    EXPECT_FALSE(linesWith("\"email\":\"***@example.co.uk\"").isEmpty()) << "the reply keeps the domain";
    EXPECT_FALSE(linesWith("no account for ***@example.co.uk").isEmpty()) << "the failed reply's text";
    EXPECT_FALSE(linesWith("\"nickname\": \"Ann\"").isEmpty()) << "other body values stay";

    // The masking itself, for the shapes an address takes in log text.
    const struct
    {
        const char *text;
        const char *shown;
    } cases[] = {
        {"to=ann%40example.com&x=1", "to=***%40example.com&x=1"},
        {"q=a%3Dann.lee%40example.com", "q=a%3D***%40example.com"},
        {"mailto:bob@mail.example.org.", "mailto:***@mail.example.org."},
        {"two: a@x.io, b_c@y.io", "two: ***@x.io, ***@y.io"},
        {"no address: user@localhost, @example.com, a@b", "no address: user@localhost, @example.com, a@b"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(maskSecrets(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}

TEST_F(NetRequestLog, NameMasksTheUrlOutsideTheDetailRegion)
{
    server.route("GET", "/me", test::Reply::json(R"({"n":1})"));
    run(Request().url(server.url("/me")).withLog("login"), "http reply headers");
    // With a name the start is logged twice: first outside the detail region with "login" in place
    // of the address, then inside it with the real address. The size is asserted because the next
    // checks index into the list.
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

    // The second request waits for the same text and its start lines are counted, so the lines of
    // the first have to go.
    vex::nettest::clearCapturedLines();
    run(Request().url(server.url("/me")).withLog(), "http reply headers");
    EXPECT_EQ(linesWith("http request start: Get").size(), 1) << "no second line without a name";
}

TEST_F(NetRequestLog, AfterLogIncludeAndTextContent)
{
    server.route("GET", "/ok", test::Reply::json("{}").header("X-Logtrace-TraceId", "trace-1"));
    server.route("GET", "/png", test::Reply::withStatus(200, "PNG").header("Content-Type", "image/png"));
    // withReplyHeaderLog() is on although the test is about the response line: the header line
    // gives run() something to wait for when a success logs nothing else.
    run(Request().url(server.url("/ok")).withAfterLog("", LogInclude::Fail).withReplyHeaderLog(), "http reply headers");
    EXPECT_TRUE(linesWith("http response").isEmpty()) << "a success is not logged under Fail";
    run(Request().url(server.url("/png")).withAfterLog().withReplyHeaderLog(),
        "http reply headers, url = " + server.url("/png").toString());
    // For a text reply there would be a line for the body as well; with image/png the single
    // status line is expected.
    EXPECT_EQ(linesWith("http response success").size(), 1) << "no body line for an image";
}

} // namespace

// A host that cannot be reached is an offline service, not a fault: one INFO line names it, later
// failures to it stay below INFO, and no line of it is an error.
TEST_F(NetRequestLog, AnUnreachableHostIsNamedOnceAtInfo)
{
    // Listening and closing again yields a port number on which nothing accepts connections, so
    // the requests below are refused quickly instead of running into a timeout.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const QString host = QStringLiteral("127.0.0.1:%1").arg(port);
    const QUrl url(QStringLiteral("http://%1/notice").arg(host));
    // Two failures in a row are needed: the first must write the INFO line, the second must not
    // add another.
    for (int i = 0; i < 2; ++i) {
        std::atomic<bool> done{false};
        std::atomic<bool> unreachable{false};
        request(Request().url(url).withLog().result([&](const Reply &reply) {
            // Stored before done is set, so the value is final once the wait below has ended.
            unreachable = isUnreachable(reply);
            done = true;
        }));
        ASSERT_TRUE(waitUntil([&] { return done.load(); }));
        EXPECT_TRUE(unreachable.load());
    }
    ASSERT_TRUE(vex::nettest::waitForLine("the service at " + host));
    const QList<LogLine> named = linesWith("the service at " + host + " is unreachable");
    ASSERT_EQ(named.size(), 1);
    EXPECT_EQ(named.first().level, VEX_LOG_LEVEL_INFO);
    // Has to run before the next request, whose failure is meant to be logged as an error.
    for (const LogLine &line : vex::nettest::capturedLines())
        EXPECT_NE(line.level, VEX_LOG_LEVEL_ERROR) << line.message.toStdString();

    // A server that answers with an error is still a failure worth an error line.
    server.route("GET", "/broken", test::Reply::json("{}", 500));
    run(Request().url(server.url("/broken")).withLog(), "http response failed");
}
