// Browser widgets and dialogs on the real browser module and engine, with pages served on
// loopback.
#include "vex-browser-test-env.h"

#include "dialog-internal.h"
#include "vex-browser.h"
#include "widget-internal.h"

#include <rir-browser-qcef.h>
#include <vex-stand-in-server.h>

#include "rir/bmem.h"
#include "rir/rir-core.h"
#include "rir/rir-module.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace vex::browser;
using vex::test::Reply;
using vex::test::StandInServer;

namespace {

// An upper limit of one minute for things the engine does on its own time; the waits end as soon
// as their condition holds.
constexpr int kWaitMs = 60000;

Reply html(const QByteArray &body)
{
    return Reply::text(body).header("Content-Type", "text/html; charset=utf-8");
}

// Runs each test against the bound module. The core starts once for the suite, the module is bound
// by the first test and reused, and each test gets its own page server because gtest builds a new
// fixture object each time.
class BrowserTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr)); }
    static void TearDownTestSuite()
    {
        // The stores and the module object must go while the core still runs. The short wait lets
        // the event loop handle what the teardown queued before the core shuts down.
        cleanup();
        QTest::qWait(200);
        rir_shutdown();
    }
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        // Binding is skipped while an earlier test's module object is still there. A test that
        // calls cleanup() must bind again or leave the pointer null for this check.
        if (!Main::s_cef) {
            ASSERT_TRUE(init());
        }
    }

    StandInServer server;
};

TEST(BrowserUnbound, EverythingDegradesWithoutTheModule)
{
    // Needs the state before init(), so it is a plain TEST without the fixture that would bind the
    // module.
    ASSERT_EQ(Main::s_cef, nullptr);
    EXPECT_EQ(newCookieManager(QString()), nullptr);
    EXPECT_EQ(newBrowserWidget(Params()), nullptr);
    EXPECT_EQ(newBrowserDialog(Params()), nullptr);
    EXPECT_EQ(openBrowser(Params()), -1);

    // The empty widget still reports done at once and delivers empty cookie lists later.
    int doneCode = -1;
    Browser *doneBrowser = nullptr;
    // The internal factory is used because newBrowserWidget returns null in this state, while this
    // one builds the empty widget.
    std::unique_ptr<BrowserWidget> widget(newBrowserWidgetImpl(Params(), [&](Browser *b, int code) {
        doneBrowser = b;
        doneCode = code;
    }));
    // With no page to close, done reaches finishDone inside the call, so the results are checked
    // without waiting.
    widget->done(5);
    EXPECT_EQ(doneCode, 5);
    EXPECT_EQ(doneBrowser, static_cast<Browser *>(widget.get()));
    bool called = false;
    widget->getAllCookie(widget.get(), [&](const QList<Cookie> &list) {
        called = true;
        EXPECT_TRUE(list.isEmpty());
    });
    // Even the answer for a missing store goes through the event loop. A callback run directly
    // could surprise callers that are still setting up their state.
    EXPECT_FALSE(called) << "never inside the call";
    EXPECT_TRUE(QTest::qWaitFor([&] { return called; }, 5000));

    // The plain pointer is kept past the widget's end on purpose: isValidBrowser must answer from
    // the address without reading the object.
    Browser *gone = widget.get();
    EXPECT_TRUE(isValidBrowser(gone));
    widget.reset();
    EXPECT_FALSE(isValidBrowser(gone));
    EXPECT_FALSE(isValidBrowser(nullptr));
}

TEST_F(BrowserTest, BindsTheModuleAndKeepsOneStorePerPath)
{
    EXPECT_NE(rir_get_module("rir-browser"), nullptr) << "init loads the module when librir has not";
    QCefCookieManager *defaults = newCookieManager(QString());
    ASSERT_NE(defaults, nullptr);
    // The second request must return the very same object, since the widgets rely on sharing one
    // store per path.
    EXPECT_EQ(newCookieManager(QString()), defaults);
    EXPECT_EQ(Main::s_cookieManagers.value("libbrowser/defaults"), defaults);
    EXPECT_NE(dynamic_cast<VEXQCefCookieManager *>(defaults), nullptr);

    ASSERT_NE(newCookieManager("panel"), nullptr);
    // The map key is the resolved text with its ".." still in it, not a cleaned path.
    EXPECT_TRUE(Main::s_cookieManagers.contains("libbrowser/../panel"));
    const QString inside = QDir::homePath() + "/.config/VexilRazeStudio/cookies-abs";
    EXPECT_NE(newCookieManager(inside), nullptr);
    EXPECT_TRUE(Main::s_cookieManagers.contains(inside)) << "an absolute path stays as it is";

    // Paths that leave the user's folders get no store, and are not remembered.
    for (const QString &outside : {QStringLiteral("/etc/vex-cookies"), QStringLiteral("../../../../../../etc/x")}) {
        EXPECT_EQ(newCookieManager(outside), nullptr) << outside.toStdString();
        // The three are the defaults, "panel" and the absolute path; refused paths add nothing.
        // The count depends on no earlier test having opened another store since the module was
        // bound.
        EXPECT_EQ(Main::s_cookieManagers.size(), 3);
    }
    char *folder = Main::s_cef->get_cookie_path("panel");
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(QString::fromUtf8(folder).endsWith("/VexilRazeStudio/plugin_config/rir-browser/panel")) << folder;
    // The path comes from the core's allocator, so it is released with bfree and not with delete
    // or free.
    bfree(folder);
}

TEST_F(BrowserTest, TheMetaObjectCastFindsTheInterfacePart)
{
    server.route("GET", "/page", html("<html><body>page</body></html>"));
    std::unique_ptr<BrowserWidget> widget(newBrowserWidget(Params().url(server.url("/page"))));
    std::unique_ptr<BrowserDialog> dialog(newBrowserDialog(Params().url(server.url("/page"))));
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(dialog, nullptr);
    // Each pair holds one object twice, as QObject and as BrowserAlias. The compiler computes the
    // second address here, and the meta-object cast has to arrive at the same one.
    const std::vector<std::pair<QObject *, BrowserAlias *>> objects = {
        {widget.get(), widget.get()},
        {dialog.get(), dialog.get()},
    };
    for (const auto &[object, part] : objects) {
        const char *name = object->metaObject()->className();
        EXPECT_EQ(qobject_cast<BrowserAlias *>(object), part) << name;
        EXPECT_TRUE(object->inherits("BrowserAlias")) << name;
        // qt_metacast returns an untyped pointer, so an address that was not adjusted to the
        // interface part would be used wrongly without notice. Comparing the addresses shows that.
        EXPECT_EQ(object->qt_metacast("BrowserAlias"), static_cast<void *>(part)) << name;
    }
    // An ordinary widget lacks the interface, so the cast must give null.
    QWidget plain;
    EXPECT_EQ(qobject_cast<BrowserAlias *>(&plain), nullptr);
}

// Follows a number around the loop: the page sends ping with 1, the program answers pong with 2,
// and the page returns that 2 as got. A result of 2 proves both directions and the JSON in
// between.
TEST_F(BrowserTest, PageAndProgramExchangeMessages)
{
    server.route("GET", "/page", html(R"(<html><head><title>Exchange</title></head><body><script>
        window.addEventListener('pong', function (e) { vexilBrowser.send('got', { n: e.detail.n }); });
        window.addEventListener('load', function () { vexilBrowser.send('ping', { n: 1 }); });
        </script></body></html>)"));
    int got = 0;
    QString title;
    std::unique_ptr<BrowserWidget> widget(
        newBrowserWidget(Params()
                             .url(server.url("/page"))
                             .msgReceived([&](Browser *browser, const QString &type, const QJsonObject &msg) {
                                 // The answer is sent from inside the message callback, through
                                 // the Browser pointer it was given.
                                 if (type == "ping")
                                     browser->send("pong", QJsonObject{{"n", msg.value("n").toInt() + 1}});
                                 else if (type == "got")
                                     got = msg.value("n").toInt();
                             })));
    ASSERT_NE(widget, nullptr);
    QObject::connect(widget.get(), &BrowserWidget::titleChanged, [&](const QString &t) { title = t; });
    widget->resize(400, 300);
    widget->show();
    // Zero means that got has not arrived, which works because the expected number is 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return got != 0; }, kWaitMs));
    EXPECT_EQ(got, 2) << "the program's answer reached the page";
    EXPECT_EQ(title, "Exchange");
    // autoSetTitle was not set and counts as true, so the widget's own title follows the page as
    // well as the signal.
    EXPECT_EQ(widget->windowTitle(), "Exchange");
    EXPECT_EQ(widget->url(), server.url("/page").toString(QUrl::FullyEncoded));
}

// Covers the global sendToCpp function, where the page passes the type and ready JSON text itself.
// It has to arrive through the same msgReceived callback as vexilBrowser.send, already parsed.
TEST_F(BrowserTest, APagePostsThroughSendToCppWithItsTypeAndJsonText)
{
    server.route("GET", "/page", html(R"(<html><body><script>
        window.addEventListener('load', function () {
            sendToCpp('twitch', JSON.stringify({ data: 'pageShow' }));
        });
        </script></body></html>)"));
    QString type;
    QString data;
    std::unique_ptr<BrowserWidget> widget(newBrowserWidget(
        Params().url(server.url("/page")).msgReceived([&](Browser *, const QString &t, const QJsonObject &msg) {
            type = t;
            data = msg.value("data").toString();
        })));
    ASSERT_NE(widget, nullptr);
    widget->resize(400, 300);
    widget->show();
    // An empty type marks that nothing has come yet; the callback fills type and data together, so
    // both are ready after the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !type.isEmpty(); }, kWaitMs));
    EXPECT_EQ(type, "twitch");
    EXPECT_EQ(data, "pageShow");
}

// The program's headers, script and message bridge are meant for its own page. That page reports
// the token it was given and is then sent to a second server, whose page reports through its
// request what it can see there.
TEST_F(BrowserTest, AForeignHostGetsNoHeadersScriptOrBridge)
{
    StandInServer foreign;
    ASSERT_TRUE(foreign.start());
    // The page leaves for the foreign host once the program has its message.
    server.route("GET", "/own", html(QByteArray(R"(<html><body><script>
        window.addEventListener('go', function (e) { location.href = e.detail.to; });
        window.addEventListener('load', function () { vexilBrowser.send('own', { token: window.token || '' }); });
        </script></body></html>)")));
    foreign.route("GET", "/foreign", html(R"(<html><body><script>
        var transport = (typeof qt !== 'undefined' && qt.webChannelTransport) ? 'yes' : 'no';
        fetch('/report?bridge=' + typeof window.vexilBrowser + '&token=' + typeof window.token +
              '&transport=' + transport);
        </script></body></html>)"));
    // A prefix route, because the findings travel in the query string and the full target is not
    // fixed.
    foreign.routePrefix("GET", "/report", Reply::text("ok"));

    QString ownToken;
    std::unique_ptr<BrowserWidget> widget(
        newBrowserWidget(Params()
                             .url(server.url("/own"))
                             .headers({{"X-Token", "secret"}})
                             .script("window.token = 'secret';")
                             .msgReceived([&](Browser *browser, const QString &type, const QJsonObject &msg) {
                                 if (type != "own")
                                     return;
                                 ownToken = msg.value("token").toString();
                                 // Navigation starts after the first message has arrived, so the
                                 // own page has surely run its script before it is left.
                                 browser->send("go", {{"to", foreign.url("/foreign").toString()}});
                             })));
    ASSERT_NE(widget, nullptr);
    widget->show();
    // Two requests are the foreign page itself and the report its script fetches; waiting for one
    // alone could end before the findings arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return foreign.requestCount() >= 2; }, kWaitMs));
    EXPECT_EQ(ownToken, "secret") << "the program's own page gets its script";
    EXPECT_EQ(server.requests().first().header("X-Token"), "secret");
    // The header is checked on each request the foreign server got, the page load as well as the
    // fetch.
    for (const auto &request : foreign.requests())
        EXPECT_FALSE(request.hasHeader("X-Token")) << request.target.toStdString();
    const auto report = foreign.lastRequest();
    // The script sends typeof results, so a missing object arrives as the text "undefined" and not
    // as an empty value.
    EXPECT_EQ(report.queryValue("bridge"), "undefined");
    EXPECT_EQ(report.queryValue("token"), "undefined");
    EXPECT_EQ(report.queryValue("transport"), "no") << "no channel to the program's objects";
}

// Sets one readable and one http-only cookie, compares what page, server and program see, then
// closes everything and reads the store again after a new init().
TEST_F(BrowserTest, CookiesReachThePageAndSurviveARestart)
{
    server.route("GET", "/cookies", html(R"(<html><body><script>
        window.addEventListener('load', function () { vexilBrowser.send('cookies', { text: document.cookie }); });
        </script></body></html>)"));
    const QString site = server.url("/").toString();

    // Opens a widget on the same store without a URL, so cookies can be set before the first page
    // is requested.
    auto open = [&](QString &seen) {
        auto *widget =
            newBrowserWidget(Params()
                                 .cookieStoragePath("cookie-test")
                                 .msgReceived([&seen](Browser *, const QString &type, const QJsonObject &msg) {
                                     if (type == "cookies")
                                         seen = msg.value("text").toString();
                                 }));
        widget->show();
        return std::unique_ptr<BrowserWidget>(widget);
    };

    // The string stays null until the page's message arrives, and the waits below use that as
    // their sign.
    QString seen;
    auto widget = open(seen);
    ASSERT_NE(widget, nullptr);
    // Both cookies are set before the page is loaded, since the request for that page has to carry
    // them already.
    widget->setCookie(site, Cookie("session", "abc", "127.0.0.1", "/", false));
    widget->setCookie(site, Cookie("hidden", "xyz", "127.0.0.1", "/", true));
    widget->url(server.url("/cookies").toString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isNull(); }, kWaitMs));
    EXPECT_EQ(seen, "session=abc") << "an http-only cookie stays hidden from the page";
    // The server must still get the http-only cookie: it is hidden from the page's script, not
    // from requests.
    EXPECT_TRUE(server.lastRequest().header("Cookie").contains("hidden=xyz"));

    QList<Cookie> all;
    bool read = false;
    // The widget is its own receiver, so the answer is dropped if the widget goes first.
    widget->getAllCookie(widget.get(), [&](const QList<Cookie> &list) {
        all = list;
        read = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return read; }, kWaitMs));
    ASSERT_EQ(all.size(), 2);
    // The flag has to survive the way into the store and back: true for "hidden", false for
    // "session".
    for (const Cookie &cookie : all)
        EXPECT_EQ(cookie.isOnlyHttp, cookie.name == "hidden") << cookie.name.toStdString();

    // The engine's profile closes with the last store and page, and opens again from disk.
    widget.reset();
    cleanup();
    QTest::qWait(1000);
    // Binds the module again, for the second half of this test and for the tests after it, which
    // reuse the object.
    ASSERT_TRUE(init());
    QString again;
    auto reopened = open(again);
    reopened->url(server.url("/cookies").toString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !again.isNull(); }, kWaitMs));
    // No cookie is set after the restart, so this value can come just from what the store had
    // written.
    EXPECT_EQ(again, "session=abc");
}

// Traces a code through the modal path: the page sends close with 7, the callback calls done(7),
// the page closes, browserDone gets 7, and Qt's done ends exec() with 7.
TEST_F(BrowserTest, DialogEndsWithThePagesCode)
{
    server.route("GET", "/done", html(R"(<html><body><script>
        window.addEventListener('load', function () { vexilBrowser.send('close', { code: 7 }); });
        </script></body></html>)"));
    QList<int> doneCodes;
    bool validInDone = false;
    const Params params = Params()
                              .url(server.url("/done"))
                              .msgReceived([](Browser *browser, const QString &type, const QJsonObject &msg) {
                                  if (type == "close")
                                      browser->done(msg.value("code").toInt());
                              })
                              .browserDone([&](Browser *browser, int code) {
                                  doneCodes.append(code);
                                  // Checked inside the callback, because the dialog and its widget
                                  // are deleted before openBrowser returns.
                                  validInDone = isValidBrowser(browser);
                              });
    // The call blocks until the dialog has ended, so the list of codes is complete on the next
    // line.
    EXPECT_EQ(openBrowser(params), 7);
    EXPECT_EQ(doneCodes, QList<int>{7});
    EXPECT_TRUE(validInDone);
}

// Covers the other way out: the user closes the window and no code was given. The window goes at
// once, while browserDone waits for the page to close.
TEST_F(BrowserTest, ClosingTheDialogWindowEndsWithZero)
{
    server.route("GET", "/stay", html("<html><body>stay</body></html>"));
    QList<int> doneCodes;
    const Params params = Params().url(server.url("/stay")).allowPopups(false).browserDone([&](Browser *, int code) {
        doneCodes.append(code);
    });
    std::unique_ptr<BrowserDialog> dialog(newBrowserDialog(params));
    ASSERT_NE(dialog, nullptr);
    // The dialog wrote itself into the shared parameters as parent, and the caller's Params shows
    // it.
    EXPECT_EQ(params.parent(), dialog.get());
    EXPECT_FALSE(params.allowPopups()) << "a value set before stays";
    // No size was given, so this is the default from the Params constructor.
    EXPECT_EQ(dialog->size(), QSize(800, 600));
    EXPECT_FALSE(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), 0);
    // close() returns before the page has closed, so the code 0 may still be on its way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !doneCodes.isEmpty(); }, kWaitMs));
    // Gives a second, unwanted report time to show up; without the wait the check for a single
    // code could pass too early.
    QTest::qWait(200);
    EXPECT_EQ(doneCodes, QList<int>{0}) << "once, when the page has closed";
}

TEST_F(BrowserTest, DialogTitleFollowsThePageUnlessTurnedOff)
{
    server.route("GET", "/titled", html("<html><head><title>Page Title</title></head><body>t</body></html>"));
    struct Case
    {
        bool autoSetTitle;
        QString expected;
    };
    for (const Case &c : {Case{true, "Page Title"}, Case{false, "Login"}}) {
        std::unique_ptr<BrowserDialog> dialog(
            newBrowserDialog(Params().url(server.url("/titled")).title("Login").autoSetTitle(c.autoSetTitle)));
        ASSERT_NE(dialog, nullptr);
        // The title from the params must be there before a page has loaded.
        EXPECT_EQ(dialog->windowTitle(), "Login");
        // newBrowserDialog creates a BrowserDialogImpl, so the downcast is valid; it is needed to
        // reach the inner widget's title signal.
        BrowserWidgetImpl *widget = static_cast<BrowserDialogImpl *>(dialog.get())->browserWidget();
        ASSERT_NE(widget, nullptr);
        QString pageTitle;
        // Connected after the dialog's own handler from its constructor, and Qt calls slots in the
        // order of connection. Once pageTitle is set, the dialog has already handled the title,
        // also in the case where it must stay "Login".
        QObject::connect(widget, &BrowserWidget::titleChanged, [&](const QString &t) { pageTitle = t; });
        dialog->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return pageTitle == "Page Title"; }, kWaitMs));
        EXPECT_EQ(dialog->windowTitle(), c.expected) << "autoSetTitle " << c.autoSetTitle;
    }
}

TEST_F(BrowserTest, UrlChangesHandOverTheStoresCookiesAndClosingWithoutDoneReportsNothing)
{
    server.route("GET", "/landing", html("<html><body>landing</body></html>"));
    QString changedTo;
    QList<Cookie> cookies;
    int doneCalls = 0;
    std::unique_ptr<BrowserWidget> widget(
        newBrowserWidget(Params()
                             .cookieStoragePath("url-change-test")
                             .urlChanged([&](Browser *, const QString &url, const QList<Cookie> &list) {
                                 // The widget starts without an address, so a change to something
                                 // other than the landing page is ignored.
                                 if (!url.endsWith("/landing"))
                                     return;
                                 changedTo = url;
                                 cookies = list;
                             })
                             .browserDone([&](Browser *, int) { ++doneCalls; }),
                         [&](int) { ++doneCalls; }));
    ASSERT_NE(widget, nullptr);
    widget->show();
    // The cookie goes into the store before the navigation, because urlChanged hands over what the
    // store holds when the address changes.
    widget->setCookie(server.url("/").toString(), Cookie("visit", "1", "127.0.0.1", "/", false));
    widget->url(server.url("/landing").toString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changedTo.isEmpty(); }, kWaitMs));
    ASSERT_EQ(cookies.size(), 1);
    EXPECT_EQ(cookies.first().name, "visit");
    EXPECT_EQ(cookies.first().value, "1");

    // The page closes, but only a close asked for through done reports a code.
    QWidget *module = nullptr;
    // BrowserWidget does not expose the module's widget, so it is found among the direct children
    // by the signal it offers.
    for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->metaObject()->indexOfSignal("browserClosed()") >= 0)
            module = child;
    }
    ASSERT_NE(module, nullptr);
    // The spy is attached before the close, so the signal cannot be missed even if it comes at
    // once.
    QSignalSpy closed(module, SIGNAL(browserClosed()));
    widget->closeBrowser();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closed.count() > 0; }, kWaitMs));
    // The page has closed by now, but closeBrowser does not set the done request, so finishDone
    // stays silent.
    EXPECT_EQ(doneCalls, 0);
}

} // namespace
