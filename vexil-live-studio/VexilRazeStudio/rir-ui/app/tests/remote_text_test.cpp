// HTTP fetches against the loopback stand-in: methods, bodies, headers,
// errors, the signature header and the time-out.
#include <RIRApp.h>
#include <RemoteTextThread.h>

#include <vex-stand-in-server.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <optional>

using vex::test::Reply;

namespace {

// A local HTTP server for one test. It starts with the object, so routes can be added and
// addresses asked for right after the declaration.
struct Server
{
    vex::test::StandInServer server;
    Server() { EXPECT_TRUE(server.start()); }
    std::string url(const char *path) const { return (server.baseUrl() + QString::fromUtf8(path)).toStdString(); }
};

// Runs a thread and returns its one Result. The result is taken through a
// queued connection: a spy's wait can miss a signal raised on another thread.
std::pair<QString, QString> fetchThreaded(RemoteTextThread &thread)
{
    // Lives on the calling thread, so the queued slot runs there during the wait below and result
    // needs no lock.
    QObject receiver;
    // Stays empty until the signal arrives, which tells "no result yet" from a result whose two
    // texts are empty.
    std::optional<std::pair<QString, QString>> result;
    QObject::connect(
        &thread, &RemoteTextThread::Result, &receiver,
        [&](const QString &text, const QString &error) { result.emplace(text, error); }, Qt::QueuedConnection);
    thread.start();
    // The wait handles events, without which the queued result would not be delivered. Its 15
    // seconds are well above the time-outs the tests set.
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 15000));
    // The signal comes before the thread has fully ended, and a QThread must not be destroyed
    // while running. The caller destroys it soon after this returns.
    thread.wait();
    return result.value_or(std::pair<QString, QString>{});
}

} // namespace

TEST(RemoteText, TheThreadGetsWithoutBodyAndPostsWithOne)
{
    Server s;
    s.server.route("GET", "/text", Reply::text("hello ünïcode"));
    s.server.route("POST", "/upload", Reply::text("stored"));

    // No body is given, so the request goes out as GET. The text holds non-ASCII letters to show
    // that the reply is read as UTF-8.
    RemoteTextThread get(s.url("/text"), "application/json");
    const auto [text, error] = fetchThreaded(get);
    EXPECT_EQ(text, QStringLiteral("hello ünïcode"));
    EXPECT_TRUE(error.isEmpty());
    const vex::test::RecordedRequest request = s.server.lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.header("User-Agent"), "rir-basic " + QByteArray::fromStdString(RIRApp::GetVersionString(true)));
    EXPECT_EQ(request.header("Content-Type"), "application/json");

    // A body turns the request into a POST. The extra header is passed as one whole line and
    // arrives split into name and value.
    RemoteTextThread post(s.url("/upload"), "text/plain", "log lines", 0, {"X-Extra: 1"});
    EXPECT_EQ(fetchThreaded(post).first, QStringLiteral("stored"));
    EXPECT_EQ(s.server.lastRequest().method, "POST");
    EXPECT_EQ(s.server.lastRequest().body, "log lines");
    EXPECT_EQ(s.server.lastRequest().header("X-Extra"), "1");
}

TEST(RemoteText, AnHttpErrorIsReportedWithoutText)
{
    Server s;
    s.server.route("GET", "/missing", Reply::text("not here", 404));

    RemoteTextThread thread(s.url("/missing"));
    const auto [text, error] = fetchThreaded(thread);
    EXPECT_TRUE(text.isEmpty());
    // The status goes into the error while the text stays empty, so the server's error page cannot
    // be taken for content.
    EXPECT_TRUE(error.contains(QStringLiteral("404"))) << error.toStdString();

    std::string body, why;
    long code = 0;
    // The synchronous form fails as well, yet still fills in the status code for the caller.
    EXPECT_FALSE(GetRemoteFile(s.url("/missing").c_str(), body, why, &code));
    EXPECT_EQ(code, 404);
    EXPECT_FALSE(why.empty());

    body.clear();
    // The final false stops an HTTP error from counting as a failure: the same 404 now returns
    // true, with its code and the page's text in body.
    EXPECT_TRUE(
        GetRemoteFile(s.url("/missing").c_str(), body, why, &code, nullptr, "", nullptr, {}, nullptr, 0, false));
    EXPECT_EQ(code, 404);
    EXPECT_EQ(body, "not here");
}

TEST(RemoteText, MethodsAndBodiesOfTheSynchronousFetch)
{
    Server s;
    // The prefix "/" answers any path. There is no GET route, because each case below is sent as
    // POST or PUT.
    s.server.routePrefix("POST", "/", Reply::text("ok"));
    s.server.routePrefix("PUT", "/", Reply::text("ok"));

    struct Case
    {
        const char *method;
        const char *body;
        QByteArray sentMethod;
        QByteArray sentBody;
    };
    // A POST without a body sends "{}", and a body sent with GET or with no method becomes a POST.
    // PUT keeps its method.
    const Case cases[] = {
        {"POST", nullptr, "POST", "{}"},
        {"PUT", "data", "PUT", "data"},
        {"GET", "data", "POST", "data"},
        {"", "data", "POST", "data"},
    };
    for (const Case &c : cases) {
        std::string body, error;
        EXPECT_TRUE(GetRemoteFile(s.url("/m").c_str(), body, error, nullptr, "application/json", c.method, c.body))
            << c.method << error;
        EXPECT_EQ(s.server.lastRequest().method, c.sentMethod) << c.method;
        EXPECT_EQ(s.server.lastRequest().body, c.sentBody) << c.method;
    }

    // A body of a given size may hold zero bytes.
    std::string body, error;
    // Measured as a C string this body would end after "a". The size of 3 passed below makes the
    // zero byte and the "b" arrive too.
    const char binary[] = {'a', '\0', 'b'};
    EXPECT_TRUE(
        GetRemoteFile(s.url("/m").c_str(), body, error, nullptr, nullptr, "POST", binary, {}, nullptr, 0, true, 3));
    EXPECT_EQ(s.server.lastRequest().body, QByteArray(binary, 3));
}

TEST(RemoteText, TheSignatureHeaderInTwoSpellingsOnly)
{
    Server s;
    s.server.route("GET", "/a", Reply::text("x").header("X-Signature", "abc"));
    s.server.route("GET", "/b", Reply::text("x").header("x-signature", "def"));
    s.server.route("GET", "/c", Reply::text("x").header("X-SIGNATURE", "ghi"));

    // Two exact spellings of the name are taken. The third, all in capitals, is ignored and leaves
    // the caller's string as it was.
    const std::pair<const char *, const char *> cases[] = {{"/a", "abc"}, {"/b", "def"}, {"/c", "unchanged"}};
    for (const auto &[path, expected] : cases) {
        std::string body, error, signature = "unchanged";
        EXPECT_TRUE(GetRemoteFile(s.url(path).c_str(), body, error, nullptr, nullptr, "", nullptr, {}, &signature));
        EXPECT_EQ(signature, expected) << path;
    }
}

TEST(RemoteText, HeaderLinesLoseTheirLineEnd)
{
    std::vector<std::string> lines;
    char crlf[] = "Name: v\r\n";
    char lf[] = "Other: w\n";
    char cr[] = "Last: z\r";
    // The return value is the full 9 bytes although 7 characters are stored, because curl takes
    // any other count from a header callback as an error and stops the transfer.
    EXPECT_EQ(header_write(crlf, 1, 9, lines), 9u);
    header_write(lf, 1, 9, lines);
    header_write(cr, 1, 8, lines);
    // A length of zero gives an empty line; there is no last character to look at in that case.
    header_write(crlf, 1, 0, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{"Name: v", "Other: w", "Last: z", ""}));
}

TEST(RemoteText, ASilentServerEndsTheFetchAtItsTimeOutWhileTheMainThreadRuns)
{
    Server s;
    // The server takes the request and does not answer, so the time-out is what ends the fetch.
    s.server.route("GET", "/silent", Reply::stalled());

    // The synchronous form called on the main thread keeps events flowing.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(50);
    QElapsedTimer clock;
    clock.start();
    std::string body, error;
    // The last argument is the time-out in seconds. The call blocks its caller for about two
    // seconds while the timer above keeps firing.
    EXPECT_FALSE(GetRemoteFile(s.url("/silent").c_str(), body, error, nullptr, nullptr, "", nullptr, {}, nullptr, 2));
    const qint64 elapsed = clock.elapsed();
    // The bounds are wide on purpose of slow or coarse clocks: the fetch must wait for most of its
    // 2 seconds and must not go far beyond them.
    EXPECT_GE(elapsed, 1500);
    EXPECT_LT(elapsed, 10000);
    // A 50 ms timer could fire about 40 times in two seconds, so more than 10 proves that events
    // were handled throughout.
    EXPECT_GT(ticks, 10);
    EXPECT_FALSE(error.empty());

    // The threaded form takes its time-out as the fourth argument, here one second, and reports it
    // as an error with no text.
    RemoteTextThread thread(s.url("/silent"), "", "", 1);
    const auto [text, why] = fetchThreaded(thread);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(why.isEmpty());
}
