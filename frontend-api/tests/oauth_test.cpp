/*
 * Checks the sign-in helpers: masking of personal data, reading tokens, codes and cookies, and the
 * small loopback server that receives the browser's redirect. The server runs on this thread's
 * event loop, so the tests wait with QTest helpers that keep the loop running instead of blocking.
 * curl plays the browser where a whole reply matters, and a raw socket where no answer is
 * expected. Callback tables, captured log lines, the default locale and the exit flag are shared
 * by the process, so tests restore what they change or count from a starting point.
 */
#include "studioapi-test-support.h"

#include <vex-frontend-masking.h>
#include <vex-frontend-oauth.h>
#include <vex-frontend-paths.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QTcpSocket>
#include <QTest>

#include <vex-async.h>

using namespace studioapi_test;

namespace {

TEST(Masking, EachKindKeepsItsShare)
{
    const std::vector<std::tuple<QString, QString, QString>> cases = {
        {"person", "", ""},
        {"person", "ab", "**"},
        {"person", "abcd", "a***"},
        {"person", "abcdefg", "ab*****"},
        {"person", "abcdefghij", "abcd******"},
        {"name", "", ""},
        {"name", "a", "*"},
        {"name", "ab", "a*"},
        {"name", "abcdef", "a****f"},
        {"name", "abcdefg", "ab***fg"},
        {"name", "%1bcdefg", "%1****fg"},
        {"userId", "", "******"},
        {"userId", "ab", "******"},
        {"userId", "abcde", "ab****"},
        {"userId", "abcdefgh", "abcd****"},
        {"ip", "192.168.10.20", "192.168.***.***"},
        {"ip", "a.b.c.d", "a.b.***.***"},
        {"ip", "2001:0db8:85a3:0000:0000:8a2e:0370:7334", "2001:0db8:85a3:0000:****:****:****:****"},
        {"ip", "::1", "::1"},
        {"email", "no-at-sign", "no-at-sign"},
        {"email", "ab@example.com", "**@example.com"},
        {"email", "alice@example.com", "al***@example.com"},
        {"email", "a@b@example.com", "a@*@example.com"},
    };
    for (const auto &[kind, input, expected] : cases) {
        QString masked;
        if (kind == "person")
            masked = vex_masking_person_info(input);
        else if (kind == "name")
            masked = vex_masking_name_info(input);
        else if (kind == "userId")
            masked = vex_masking_user_id_info(input);
        else if (kind == "ip")
            masked = vex_masking_ip_info(input);
        else
            masked = vex_masking_email_info(input);
        EXPECT_EQ(masked, expected) << kind.toStdString() << ": " << input.toStdString();
    }
    EXPECT_EQ(vex_masking_int_info(1234567890LL), "1234******");
    // The result has eight characters, the length of 1.500000, which is 1.5 written with six
    // decimals.
    EXPECT_EQ(vex_masking_double_info(1.5), "1.5*****");
    EXPECT_EQ(vex_masking_address_info("Seoul"), "Seoul");
}

TEST(OAuthRedirect, TokensAndCodesAreFoundByTheirExactKey)
{
    // The key is compared without regard to case but as a whole, so access_token_type is no match.
    // The value stays percent-encoded, a key without "=" gives an empty result, and a token in the
    // query is ignored because this lookup reads the fragment.
    const std::vector<std::tuple<QString, QString>> tokens = {
        {"http://127.0.0.1/cb#state=x&ACCESS_TOKEN=ab%2Fc&expires_in=3600", "ab%2Fc"},
        {"http://127.0.0.1/cb#access_token_type=bearer&access_token=real", "real"},
        {"http://127.0.0.1/cb#access_token_type=bearer", ""},
        {"http://127.0.0.1/cb#access_token", ""},
        {"http://127.0.0.1/cb?access_token=query", ""},
    };
    for (const auto &[url, token] : tokens)
        EXPECT_EQ(vex_get_oauth_token_from_url(url), token) << url.toStdString();
    // The reverse of the token lookup: the code is taken from the query, and one in the fragment
    // is ignored.
    const std::vector<std::tuple<QString, QString>> codes = {
        {"http://127.0.0.1/cb?Code=4%2F0A&scope=email", "4%2F0A"},
        {"http://127.0.0.1/cb?code_verifier=v&code=c1", "c1"},
        {"http://127.0.0.1/cb?code", ""},
        {"http://127.0.0.1/cb#code=fragment", ""},
    };
    for (const auto &[url, code] : codes)
        EXPECT_EQ(vex_get_code_from_url(url), code) << url.toStdString();
}

TEST(OAuthRedirect, CookiesAndTheSessionValue)
{
    // QJsonObject keeps its keys sorted, so the cookies come out as a, b, n whatever order they
    // were written in. The number 5 is not a string and gives an empty value.
    const QList<QNetworkCookie> cookies = vex_get_cookies(QJsonObject{{"b", "2"}, {"a", "1"}, {"n", 5}});
    ASSERT_EQ(cookies.size(), 3);
    EXPECT_EQ(cookies[0].name(), "a");
    EXPECT_EQ(cookies[1].value(), "2");
    EXPECT_EQ(cookies[2].name(), "n");
    EXPECT_TRUE(cookies[2].value().isEmpty());

    struct Table : NeutralGeneralTable
    {
        QByteArray cookie;
        QByteArray vex_get_vexil_cookie() override { return cookie; }
    };
    // Spaces around name and value are trimmed, and ZEO_SESKEY must not be taken for ZEO_SES
    // although it begins the same way.
    const std::vector<std::pair<QByteArray, QByteArray>> cases = {
        {"  ZEO_SES = abc ; other=1", "abc"},
        {"ZEO_SESKEY=key; ZEO_SES=session", "session"},
        {"ZEO_SESKEY=key", ""},
        {"ZEO_SES", ""},
    };
    for (const auto &[text, value] : cases) {
        auto *table = new Table;
        table->cookie = text;
        vex_frontend_set_general_callbacks_internal(table);
        EXPECT_EQ(vex_get_vexil_cookie_value(), value) << text.constData();
        // The old text shows that the output is overwritten, also when the session value is empty.
        QString out = "old";
        vex_get_vexil_cookie_value_c(&out);
        EXPECT_EQ(out, QString::fromUtf8(value));
    }
    vex_frontend_set_general_callbacks_internal(nullptr);
    EXPECT_TRUE(vex_get_vexil_cookie_value().isEmpty());
}

// A null output pointer does nothing: no table call, no warning.
TEST(OAuthRedirect, NullOutputForTheSessionValueDoesNothing)
{
    studioapi_test::startCapture();
    struct Table : NeutralGeneralTable
    {
        int calls = 0;
        QByteArray vex_get_vexil_cookie() override
        {
            ++calls;
            return "ZEO_SES=abc";
        }
    };
    auto *table = new Table;
    vex_frontend_set_general_callbacks_internal(table);
    vex_get_vexil_cookie_value_c(nullptr);
    // Read before the table is uninstalled, so the check does not depend on the object living
    // longer than that.
    EXPECT_EQ(table->calls, 0);
    vex_frontend_set_general_callbacks_internal(nullptr);

    // Lines already on their way are let in before counting, so they cannot be added to the later
    // total.
    ASSERT_TRUE(studioapi_test::settleLines());
    const int before = studioapi_test::countLines("vex_get_vexil_cookie");
    vex_get_vexil_cookie_value_c(nullptr);
    QString out = "old";
    vex_get_vexil_cookie_value_c(&out);
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(studioapi_test::waitForLine("vex_get_vexil_cookie"));
    // Gives a second, unwanted warning time to arrive before the exact count.
    QTest::qWait(200);
    EXPECT_EQ(studioapi_test::countLines("vex_get_vexil_cookie"), before + 1) << "only the call with an output warns";
}

// Runs curl against the server while this thread's event loop serves it.
struct Curl
{
    // Stays -1 if curl could not be started, so that case does not look like a success.
    int exitCode = -1;
    QByteArray out;
};

Curl curl(const QStringList &args)
{
    QProcess process;
    // The -i option puts the status line and headers into the output, which the tests compare as
    // raw bytes.
    process.start("curl", QStringList{"-s", "-i", "--max-time", "10"} + args);
    Curl result;
    if (!process.waitForStarted(10000))
        return result;
    // The server answers from this same thread, so a blocking wait for the process would stop it
    // from replying. The 20 seconds are longer than curl's own limit of 10, so the kill is a last
    // resort.
    if (!QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 20000))
        process.kill();
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    return result;
}

class RedirectServerTest : public ::testing::Test
{
protected:
    // The latest callback arguments and the number of calls. Tests check the count as well, since
    // a repeated call would overwrite the values unnoticed.
    struct Seen
    {
        int calls = 0;
        QString address;
        QJsonObject result;
    } seen;
    vex_http_server_callback callback()
    {
        // Captures the fixture, so the server must not call this after the test object is gone.
        return [this](const QString &address, const QJsonObject &result) {
            ++seen.calls;
            seen.address = address;
            seen.result = result;
        };
    }
};

TEST_F(RedirectServerTest, TheCallbackGetsTheCodeAndALaterRequestIsRefused)
{
    QString address = "unchanged";
    ASSERT_TRUE(vex_run_http_server("/oauth2/callback/google", address, callback()));
    ASSERT_TRUE(address.startsWith("127.0.0.1:"));
    // The port is not passed in; the caller learns it from the returned address.
    EXPECT_GT(address.section(':', 1).toInt(), 0);

    // The browser's other requests get no answer, and their connection stays open.
    for (const QByteArray &line :
         {QByteArray("GET /favicon.ico HTTP/1.1"), QByteArray("get /oauth2/callback/google?code=1 HTTP/1.1"),
          QByteArray("GET /oauth2/callback/google?code=1  HTTP/1.1")}) {
        QTcpSocket other;
        other.connectToHost(QHostAddress::LocalHost, quint16(address.section(':', 1).toUInt()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return other.state() == QAbstractSocket::ConnectedState; }, 5000));
        other.write(line + "\r\nHost: x\r\n\r\n");
        // Runs the event loop long enough for the server to read the line; without it the missing
        // answer would prove nothing.
        QTest::qWait(300);
        EXPECT_EQ(other.bytesAvailable(), 0) << line.constData();
        EXPECT_EQ(other.state(), QAbstractSocket::ConnectedState) << line.constData();
    }
    EXPECT_EQ(seen.calls, 0);

    const Curl login = curl({"http://" + address + "/oauth2/callback/google?code=4%2F0Ab&scope=email"});
    EXPECT_TRUE(login.out.startsWith("HTTP/1.1 200 OK\nContent-Type: text/html; charset=UTF-8\n\n"))
        << "only the two header lines";
    EXPECT_TRUE(login.out.contains("Signed in"));
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.address, address);
    // The code is passed on still percent-encoded, as it stood in the request.
    EXPECT_EQ(seen.result.value("code").toString(), "4%2F0Ab");
    EXPECT_EQ(seen.result.value("path").toString(), "/oauth2/callback/google");
    EXPECT_EQ(seen.result.value("scope").toString(), "email");

    // The first accepted redirect closes the server, so curl cannot connect and the callback count
    // stays at 1.
    const Curl again = curl({"http://" + address + "/oauth2/callback/google?code=again"});
    EXPECT_NE(again.exitCode, 0) << "the server is closed";
    EXPECT_EQ(seen.calls, 1);
}

TEST_F(RedirectServerTest, ATargetThatBeginsWithThePathQualifies)
{
    QString address;
    ASSERT_TRUE(vex_run_http_server("/cb", address, callback()));
    const Curl login = curl({"http://" + address + "/cbX/more?code=abc"});
    EXPECT_TRUE(login.out.startsWith("HTTP/1.1 200 OK")) << login.out.constData();
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.result.value("code").toString(), "abc");
    // The request was for /cbX/more, yet the result carries the configured prefix.
    EXPECT_EQ(seen.result.value("path").toString(), "/cb") << "the path given at start";
}

// The answer page follows the studio's language, whatever the system's is.
TEST_F(RedirectServerTest, ThePageSpeaksTheStudiosLanguage)
{
    const QLocale system = QLocale();
    const QString studio = vex_get_current_language_short_str();
    ASSERT_FALSE(studio.isEmpty());
    // Picks a default locale that differs from the studio's language: French if the studio speaks
    // German, otherwise German. A page that used the default would then show the wrong language.
    QLocale::setDefault(QLocale(studio == QLatin1String("de") ? QLocale::French : QLocale::German));
    QString address;
    ASSERT_TRUE(vex_run_http_server("/cb", address, callback()));
    const Curl reply = curl({"http://" + address + "/cb?code=x"});
    // Restored before the check, so a failure leaves no foreign locale for later tests.
    QLocale::setDefault(system);
    EXPECT_TRUE(reply.out.contains(QStringLiteral("<html lang=\"%1\">").arg(studio).toUtf8())) << reply.out.constData();
}

// A request without a code still counts as the end of the login: the callback runs once with a
// message instead of a code, and a later request with a valid code finds the server closed. The
// request is a POST, so that method is accepted too.
TEST_F(RedirectServerTest, WithoutACodeTheFailurePageIsServedAndTheServerCloses)
{
    QString address;
    ASSERT_TRUE(vex_run_http_server("/cb", address, callback()));
    const Curl reply = curl({"-X", "POST", "http://" + address + "/cb?scope=email"});
    EXPECT_TRUE(reply.out.contains("Sign-in failed"));
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.result, QJsonObject({{"message", "code is empty"}}));
    EXPECT_NE(curl({"http://" + address + "/cb?code=x"}).exitCode, 0);
}

// With an expected state set, a wrong state gives 400 and a request line of over 20000 characters
// gives 414. Neither runs the callback or closes the server, so the genuine redirect still gets
// through afterwards.
TEST_F(RedirectServerTest, AForeignStateAndAnOverlongLineAreRefused)
{
    QString address;
    ASSERT_TRUE(vex_run_http_server("/cb", address, callback(), "s-123"));
    const Curl foreign = curl({"http://" + address + "/cb?code=x&state=other"});
    EXPECT_TRUE(foreign.out.startsWith("HTTP/1.1 400"));
    const Curl overlong = curl({"http://" + address + "/cb?code=" + QString(20000, 'a') + "&state=s-123"});
    EXPECT_TRUE(overlong.out.startsWith("HTTP/1.1 414"));
    EXPECT_EQ(seen.calls, 0);
    const Curl good = curl({"http://" + address + "/cb?code=x&state=s-123"});
    EXPECT_TRUE(good.out.startsWith("HTTP/1.1 200"));
    EXPECT_EQ(seen.calls, 1);
}

// While the program shuts down, a redirect runs no login callback and gets no answer;
// the server keeps listening and serves the next request once the flag is down.
TEST_F(RedirectServerTest, ARedirectDuringShutDownRunsNoLogin)
{
    QString address;
    ASSERT_TRUE(vex_run_http_server("/cb", address, callback()));
    // The address has the form host:port, so section 0 is the host and section 1 the port.
    const QHostAddress host(address.section(':', 0, 0));
    const quint16 port = quint16(address.section(':', 1).toUInt());

    startCapture();
    const QByteArray enter = "VEXSelectLoginPlatformView readyRead enter";
    // Pending lines must arrive before the count is taken; otherwise they would look like activity
    // during the shutdown.
    ASSERT_TRUE(settleLines());
    const int linesBefore = countLines(enter);
    // Set before connecting, so the whole exchange falls into the exiting state.
    vex_set_app_exiting(true);
    QTcpSocket during;
    during.connectToHost(host, port);
    ASSERT_TRUE(QTest::qWaitFor([&] { return during.state() == QAbstractSocket::ConnectedState; }, 10000));
    during.write("GET /cb?code=late HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_TRUE(during.waitForBytesWritten(10000));
    // Nothing is to come: the server is given a second to answer wrongly.
    static_cast<void>(QTest::qWaitFor([&] { return during.bytesAvailable() > 0 || seen.calls > 0; }, 1000));
    EXPECT_EQ(seen.calls, 0);
    EXPECT_EQ(during.bytesAvailable(), 0);
    QTest::qWait(200);
    ASSERT_TRUE(settleLines());
    EXPECT_EQ(countLines(enter), linesBefore) << "nothing at all while the program exits";
    vex_set_app_exiting(false);

    const Curl after = curl({"http://" + address + "/cb?code=x"});
    EXPECT_TRUE(after.out.startsWith("HTTP/1.1 200")) << after.out.constData();
    // One call in total, carrying the code x: the request sent during the exit was not kept and
    // handled later.
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.result.value("code").toString(), "x");
    ASSERT_TRUE(waitForLine(enter));
    for (const LogLine &line : linesWith(enter))
        EXPECT_EQ(line.module, "main/frontend-api") << "the library's own lines";
}

// A caller may name the modules of the reading lines: the arrival of data under one, the
// lines the server does not take under the other; the server's own warnings stay the library's.
TEST_F(RedirectServerTest, TheReadingLinesGoUnderTheModulesTheCallerNames)
{
    // Capturing starts before the server does, so its first lines are included.
    startCapture();
    QString address;
    ASSERT_TRUE(vex_run_http_server("/cb", address, callback(), "s-1", {"caller/reading", "caller/lines"}));
    QTcpSocket browser;
    browser.connectToHost(QHostAddress::LocalHost, quint16(address.section(':', 1).toUInt()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser.state() == QAbstractSocket::ConnectedState; }, 10000));
    // An empty line and a line of another method, then a request for another target.
    browser.write("\r\nHEAD /cb HTTP/1.1\r\nGET /favicon.ico HTTP/1.1\r\n");
    // Counts lines by text and module together, because a line with the right text under the wrong
    // module must not pass.
    const auto moduleCount = [](const QByteArray &text, const QByteArray &module) {
        int count = 0;
        for (const LogLine &line : linesWith(text))
            count += line.module == module ? 1 : 0;
        return count;
    };
    // The favicon request was written last, so once its line is logged the two before it have been
    // handled and can be counted without waiting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return moduleCount("urls invalid", "caller/lines") == 1; }, 10000));
    // One for the empty line and one for the HEAD request.
    EXPECT_EQ(moduleCount("line invalid", "caller/lines"), 2);
    // At least one, because the bytes may reach the server in more than one read.
    EXPECT_GE(moduleCount("VEXSelectLoginPlatformView readyRead enter", "caller/reading"), 1);
    const Curl foreign = curl({"http://" + address + "/cb?code=x&state=other"});
    EXPECT_TRUE(foreign.out.startsWith("HTTP/1.1 400"));
    ASSERT_TRUE(waitForLine("Redirect with a foreign state refused"));
    for (const LogLine &line : linesWith("Redirect with a foreign state refused"))
        EXPECT_EQ(line.module, "main/frontend-api");
    EXPECT_EQ(seen.calls, 0);
}

} // namespace
