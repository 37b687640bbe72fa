// The browser dialog on the real browser module: pages come from a loopback
// server, the dialog follows their address changes and ends on the check's verdict.
#include "vex-browser-test-env.h"

#include "preview-test-support.h"

#include <VEXBrowserView.h>
#include <vex-browser-view-runner.h>

#include <RIRStudioAPI.h>

#include <vex-ui-modal.h>

#include <vex-stand-in-server.h>

#include <browser-panel.h>
#include <rir-browser-qcef.h>
#include <rir/platform.h>
#include <rir/rir-module.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <atomic>
#include <QScreen>
#include <QMainWindow>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

// The tests swap this global: null stands for a program without the browser module.
extern VEXQCef *vexCef;

namespace {

using vex::test::Reply;
using vex::test::StandInServer;

// Wraps a body as a 200 answer marked as UTF-8 HTML, so that the browser renders it and runs its
// script.
Reply html(const QByteArray &body)
{
    return Reply::withStatus(200, body).header("Content-Type", "text/html; charset=utf-8");
}

// A page that sets the cookie and goes on to /signed-in at once.
Reply settingCookieAndSigningIn(const QByteArray &cookie)
{
    // The cookie comes with the first answer and the script then moves on, so it is already set
    // when the second address is reported.
    return html("<html><body><script>location.replace('/signed-in');</script></body></html>")
        .header("Set-Cookie", cookie);
}

// Starts the core with the browser module once per program and keeps its product interface.
VEXQCef *startBrowser()
{
    // Only a successful start is kept; after a failure the next call tries again.
    static VEXQCef *product = nullptr;
    if (product)
        return product;
    previewtest::StartCore(320, 180);
    // Opens the module only if the core does not have it yet.
    if (!rir_get_module("rir-browser") && !previewtest::OpenBuiltinModule("rir-browser"))
        return nullptr;
    void *lib = rir_get_module_lib(rir_get_module("rir-browser"));
    // The factory is looked up by name at run time. A missing symbol leaves create null, the null
    // passes through the cast below, and the calling test stops at its ASSERT_NE.
    auto create = reinterpret_cast<rir_browser_create_qcef_t>(os_dlsym(lib, "rir_browser_create_qcef"));
    QCef *cef = create ? create() : nullptr;
    product = dynamic_cast<VEXQCef *>(cef);
    if (product) {
        // Starting is asynchronous, so the wait has to follow before a test builds a view on the
        // browser.
        product->init_browser();
        product->wait_for_browser_init();
    }
    return product;
}

// The module lives for the program; it goes at the end, after the views' cookie stores.
class BrowserModuleRelease : public ::testing::Environment
{
public:
    void TearDown() override
    {
        // The pointer is copied before the release call and deleted after it; if no test started
        // the browser it is null and the delete does nothing.
        VEXQCef *own = vexCef;
        vex_release_browser_module();
        delete own;
    }
};
// The variable exists for its initialiser, which registers the environment before main runs.
// GoogleTest owns the object and calls TearDown after the last test.
[[maybe_unused]] const ::testing::Environment *const kModuleRelease =
    ::testing::AddGlobalTestEnvironment(new BrowserModuleRelease);

// Ends a dialog that never decides, so that a broken page fails the test instead of hanging it.
void guard(QDialog &dialog)
{
    // The dialog is the timer's context, so the timer dies with it. The result -7 is neither
    // Accepted (1) nor Rejected (0), and 90 seconds is longer than the 60-second waits in the
    // tests, so those report first.
    QTimer::singleShot(90000, &dialog, [&dialog] { dialog.done(-7); });
}

// The browser as the main window's, which keeps the panels' cookie stores, while this lives; the
// stores go with it.
class MainWindowBrowser
{
public:
    // Copies vexCef as it is now, so startBrowser has to have filled it before this object is
    // built.
    MainWindowBrowser() { cef = vexCef; }
    ~MainWindowBrowser()
    {
        // The stores go while cef is still set. The tests declare this object before their view,
        // so the view is destroyed first and its store outlives it.
        DestroyPanelCookieManager();
        cef = nullptr;
    }
    // A copy's destructor would drop the stores while the first object still needs them.
    MainWindowBrowser(const MainWindowBrowser &) = delete;
    MainWindowBrowser &operator=(const MainWindowBrowser &) = delete;
};

} // namespace

TEST(BrowserView, WithoutTheBrowserModuleItEndsAtOnce)
{
    // Saved and put back at the end, because the global outlives this test.
    VEXQCef *kept = vexCef;
    vexCef = nullptr;
    QVariantHash result;
    VEXBrowserView view(
        false, &result, QStringLiteral("http://127.0.0.1:9/"),
        [](QVariantHash &, const QString &, const vex_string_map &) { return VEXResultCheckingSucceeded; });
    EXPECT_EQ(view.browserWidget(), nullptr);
    // The check would accept whatever address it was given, so 0 instead of Accepted shows that it
    // had no say.
    EXPECT_EQ(view.exec(), 0);
    vexCef = kept;
}

// Without the browser module a sign-in through the frontend shows nothing and reports failure; the
// dialog's runner itself still builds and runs the dialog with the hotkeys locked, which ends by
// itself with 0.
TEST(BrowserView, WithoutTheBrowserModuleTheFrontendShowsNoViewAndFails)
{
    VEXQCef *kept = vexCef;
    QCef *keptPanel = cef;
    vexCef = nullptr;
    cef = nullptr;
    // Installs the frontend's browser view for the whole program; the two Set calls at the end of
    // the test take it out again.
    vex_install_browser_view();
    QMainWindow window;
    RIRStudioAPI api(&window);
    QVariantHash result;
    // Accepts everything, so a false result cannot come from the check.
    const auto check = [](QVariantHash &, const QString &, const vex_string_map &) {
        return VEXResultCheckingSucceeded;
    };
    // Posted before the call: runs inside the dialog's own loop, ahead of its end.
    const auto seeWhileRunning = [](QList<int> &locks, int &dialogs) {
        // Queued, so it runs at the next turn of an event loop: inside the dialog's loop if one
        // runs, otherwise in the processEvents call that follows.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&locks, &dialogs] {
                locks << vex::HotKeyLocker::lockCount();
                // Top-level widgets are listed whether shown or hidden, so a dialog that was built
                // but never shown counts as well.
                for (QWidget *widget : QApplication::topLevelWidgets())
                    dialogs += qobject_cast<VEXBrowserView *>(widget) ? 1 : 0;
            },
            Qt::QueuedConnection);
    };
    QList<int> locks;
    int dialogs = 0;
    const int before = vex::HotKeyLocker::lockCount();
    seeWhileRunning(locks, dialogs);
    EXPECT_FALSE(api.vex_browser_view(result, QUrl(QStringLiteral("http://127.0.0.1:9/")), check, nullptr, false));
    EXPECT_FALSE(api.vex_browser_view(result, QUrl(QStringLiteral("http://127.0.0.1:9/")), {}, QString(), "", check,
                                      nullptr, true));
    // Runs the queued look if no dialog loop did. It also has to run before the test returns,
    // since it holds references to locals.
    QCoreApplication::processEvents();
    // A dialog's own loop would have run the look under the lock and given before + 1.
    EXPECT_EQ(locks, (QList<int>{before})) << "no dialog ran: the posted look came after both calls";
    EXPECT_EQ(dialogs, 0) << "no dialog was built";

    // dialogs needs no reset, having just been expected to be 0.
    locks.clear();
    seeWhileRunning(locks, dialogs);
    EXPECT_FALSE(vex_run_browser_view(result, QUrl(QStringLiteral("http://127.0.0.1:9/")), {}, QString(), "", check,
                                      nullptr, false));
    // Had the runner not entered a loop, the look would run only here and see the old lock count.
    QCoreApplication::processEvents();
    EXPECT_EQ(locks, (QList<int>{before + 1})) << "the runner's dialog ran with the hotkeys locked";
    EXPECT_EQ(dialogs, 1) << "the runner built its dialog";
    EXPECT_EQ(vex::HotKeyLocker::lockCount(), before);
    // None of the three calls wrote to the caller's table.
    EXPECT_TRUE(result.isEmpty());
    // Both hooks are static, so an installed runner would carry over into the tests that follow.
    RIRStudioAPI::SetBrowserViewRunner({});
    RIRStudioAPI::SetBrowserModuleCheck({});
    vexCef = kept;
    cef = keptPanel;
}

TEST(BrowserView, ALocalPageFlowEndsAcceptedOrRejectedByTheCheck)
{
    vexCef = startBrowser();
    ASSERT_NE(vexCef, nullptr);
    StandInServer server;
    ASSERT_TRUE(server.start());
    // The page stays for 1.5 seconds before it moves on, which leaves time to take the picture
    // below.
    server.route("GET", "/login",
                 html("<html><body style=\"background:#2a6a3a;color:white;font:24px sans-serif\">Sign in to VEXIL"
                      "<script>setTimeout(function () { location.href = '/callback?token=t0k3n'; }, 1500);</script>"
                      "</body></html>"));
    server.route("GET", "/callback", html("<html><body>done</body></html>"));
    // Moves on at once, since this case takes no picture.
    server.route("GET", "/consent", html("<html><body><script>location.replace('/denied');</script></body></html>"));
    server.route("GET", "/denied", html("<html><body>denied</body></html>"));

    struct Case
    {
        const char *start;
        int expected;
        const char *token;
    };
    // /login is undecided and leads to /callback?token=t0k3n, where the check stores the token and
    // accepts. /consent is undecided and leads to /denied, where the check refuses and no token is
    // stored.
    const Case cases[] = {{"/login", QDialog::Accepted, "t0k3n"}, {"/consent", QDialog::Rejected, ""}};
    for (const Case &c : cases) {
        QVariantHash result;
        QStringList seen;
        const auto check = [&seen](QVariantHash &table, const QString &url, const vex_string_map &cookies) {
            EXPECT_TRUE(cookies.isEmpty()) << "without the cookie flag no cookies are read";
            seen.append(url);
            const QUrl parsed(url);
            if (parsed.path() == QLatin1String("/callback")) {
                table.insert(QStringLiteral("token"), QUrlQuery(parsed).queryItemValue(QStringLiteral("token")));
                return VEXResultCheckingSucceeded;
            }
            if (parsed.path() == QLatin1String("/denied"))
                return VEXResultCheckingFailed;
            // Undecided keeps the dialog open for the next address.
            return VEXResultCheckingUndecided;
        };
        VEXBrowserView view(false, &result, server.url(QString::fromLatin1(c.start)).toString(), check);
        ASSERT_NE(view.browserWidget(), nullptr);
        EXPECT_EQ(view.size(), QSize(800, 600));
        guard(view);
        // Connected before show(), so that an early end is not missed.
        QSignalSpy finished(&view, &QDialog::finished);
        view.show();
        if (c.expected == QDialog::Accepted) {
            // Also ends when the dialog has finished, because its browser widget may never be seen
            // visible after that.
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return view.browserWidget()->isVisible() || !finished.isEmpty(); }, 60000));
            if (finished.isEmpty()) {
                QTest::qWait(300); // let the page paint before the picture
                // The page is drawn by the engine into the window: picture the window as the screen shows it.
                previewtest::SaveScreenshot(view.screen()->grabWindow(view.winId()).toImage(),
                                            "main-frame-browser-dialog");
            }
        }
        // wait() counts only signals that arrive after it starts; the second operand covers a
        // dialog that had already finished.
        ASSERT_TRUE(finished.wait(60000) || !finished.isEmpty()) << c.start;
        EXPECT_EQ(finished.first().first().toInt(), c.expected) << c.start;
        // A missing key gives an invalid QVariant, whose string is empty, which matches the
        // rejected case.
        EXPECT_EQ(result.value(QStringLiteral("token")).toString(), c.token);
        ASSERT_FALSE(seen.isEmpty());
        // The starting address itself is put to the check, before any address the page moves on
        // to.
        EXPECT_TRUE(seen.first().endsWith(QString::fromLatin1(c.start))) << seen.first().toStdString();
    }
}

TEST(BrowserView, InCookieModeTheCheckSeesThePagesCookies)
{
    vexCef = startBrowser();
    ASSERT_NE(vexCef, nullptr);
    // Cookie mode reads from a panel's store, which belongs to the main window's browser, so cef
    // has to be set before the view is built.
    const MainWindowBrowser mainBrowser;
    StandInServer server;
    ASSERT_TRUE(server.start());
    server.route("GET", "/start", settingCookieAndSigningIn("session=abc123; Path=/"));
    server.route("GET", "/signed-in", html("<html><body>welcome</body></html>"));
    QVariantHash result;
    const auto check = [](QVariantHash &table, const QString &url, const vex_string_map &cookies) {
        // /start stays undecided, so that the verdict falls on the page reached after the cookie
        // was set.
        if (!QUrl(url).path().startsWith(QLatin1String("/signed-in")))
            return VEXResultCheckingUndecided;
        table.insert(QStringLiteral("session"), cookies.value(QStringLiteral("session")));
        // A missing cookie rejects at once, so a failure shows directly and not only when the
        // guard's time is up.
        return cookies.contains(QStringLiteral("session")) ? VEXResultCheckingSucceeded : VEXResultCheckingFailed;
    };
    VEXBrowserView view(true, &result, server.url(QStringLiteral("/start")).toString(), {},
                        QStringLiteral("test-panel"), check);
    ASSERT_NE(view.browserWidget(), nullptr);
    guard(view);
    EXPECT_EQ(view.exec(), QDialog::Accepted);
    EXPECT_EQ(result.value(QStringLiteral("session")).toString(), "abc123");
}

// A page of no panel has no cookie store of the main window: in cookie mode its addresses are
// never checked, and the dialog ends only when the user closes it.
TEST(BrowserView, InCookieModeAPageWithoutAPanelStoreIsNeverChecked)
{
    vexCef = startBrowser();
    ASSERT_NE(vexCef, nullptr);
    const MainWindowBrowser mainBrowser;
    StandInServer server;
    ASSERT_TRUE(server.start());
    server.route("GET", "/start", settingCookieAndSigningIn("session=abc123; Path=/"));
    // Atomic, so the handler can count on whichever thread answers the request while the test
    // reads.
    std::atomic<int> signedIn{0};
    server.route("GET", "/signed-in", [&signedIn](const vex::test::RecordedRequest &) {
        ++signedIn;
        return html("<html><body>welcome</body></html>");
    });
    // Both names lead to no store, and the dialog has to behave the same for both.
    for (const QString &panel : {QString(), QStringLiteral("../outside")}) {
        EXPECT_EQ(VEXBrowserView::panelCookieManager(panel), nullptr) << panel.toStdString();
        QVariantHash result;
        int checks = 0;
        const auto check = [&checks](QVariantHash &, const QString &, const vex_string_map &) {
            ++checks;
            // If the check were asked by mistake, it would accept and exec() would not return
            // Rejected.
            return VEXResultCheckingSucceeded;
        };
        VEXBrowserView view(true, &result, server.url(QStringLiteral("/start")).toString(), {}, panel, check);
        ASSERT_NE(view.browserWidget(), nullptr);
        guard(view);
        // The counter runs on over both rounds, so each round compares with its own starting
        // value.
        const int before = signedIn;
        // Set up before exec(), because exec() blocks; the lambda then runs inside the dialog's
        // loop.
        QTimer::singleShot(0, &view, [&] {
            // The user closes the dialog once the page has gone on to its second address.
            (void)QTest::qWaitFor([&] { return signedIn > before || !view.isVisible(); }, 60000);
            // Half a second in which a wrongly started check would still show up in the count.
            QTest::qWait(500);
            view.close();
        });
        EXPECT_EQ(view.exec(), QDialog::Rejected) << panel.toStdString();
        // Shows that the page really reached its second address, without which a count of no
        // checks would prove nothing.
        EXPECT_GT(signedIn, before) << panel.toStdString();
        EXPECT_EQ(checks, 0) << panel.toStdString();
    }
}

TEST(BrowserView, ASignInMadeInThePanelsDialogIsInThePanelsOwnStore)
{
    vexCef = startBrowser();
    ASSERT_NE(vexCef, nullptr);
    // The main window's browser: its panel stores are the ones the browser docks use.
    const MainWindowBrowser mainBrowser;
    const QString panel = QStringLiteral("Sign In Panel");
    // Taken before the dialog exists, so the sign-in below has to land in a store that was already
    // there.
    QCefCookieManager *store = getBrowserPannelCookieMgr(panel);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(VEXBrowserView::panelCookieManager(panel), store) << "the dialog uses the panel's store";
    EXPECT_EQ(VEXBrowserView::panelCookieManager(QString()), nullptr) << "a page of no panel has no store";

    StandInServer server;
    ASSERT_TRUE(server.start());
    server.route("GET", "/start", settingCookieAndSigningIn("panelSession=xyz789; Path=/"));
    server.route("GET", "/signed-in", html("<html><body>welcome</body></html>"));
    QVariantHash result;
    const auto check = [](QVariantHash &, const QString &url, const vex_string_map &cookies) {
        if (!QUrl(url).path().startsWith(QLatin1String("/signed-in")))
            return VEXResultCheckingUndecided;
        // Accepting needs the cookie, so Accepted already shows that the dialog read it from the
        // store.
        return cookies.contains(QStringLiteral("panelSession")) ? VEXResultCheckingSucceeded : VEXResultCheckingFailed;
    };
    {
        // The inner block destroys the dialog before the store is read, so the cookie has to
        // outlive the dialog that received it.
        VEXBrowserView view(true, &result, server.url(QStringLiteral("/start")).toString(), {}, panel, check);
        ASSERT_NE(view.browserWidget(), nullptr);
        guard(view);
        EXPECT_EQ(view.exec(), QDialog::Accepted);
    }

    // A browser dock of the panel reads the sign-in from the same store.
    auto *product = dynamic_cast<VEXQCefCookieManager *>(store);
    // ReadAllCookies is called through the product's own cookie manager type, so the store has to
    // be one.
    ASSERT_NE(product, nullptr);
    // The read is asynchronous: its callback sets found before read, so found is final once read
    // is true.
    std::atomic<bool> read{false};
    std::atomic<bool> found{false};
    product->ReadAllCookies([&](const VEXQCefCookieManager::CookieList &list) {
        for (const VEXQCefCookieManager::Cookie &cookie : list)
            if (cookie.name == "panelSession" && cookie.value == "xyz789")
                found = true;
        read = true;
    });
    // The callback refers to locals of this test, so the test waits for it before going on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.load(); }, 10000));
    EXPECT_TRUE(found);
}

TEST(BrowserView, ALaterAddressTakesOverTheCookieWaitAndClosingEndsIt)
{
    vexCef = startBrowser();
    ASSERT_NE(vexCef, nullptr);
    const MainWindowBrowser mainBrowser;
    StandInServer server;
    ASSERT_TRUE(server.start());
    // Only /idle is served. /first and /second are never loaded; they are handed to urlChanged
    // directly, which leaves the timing to the test.
    server.route("GET", "/idle", html("<html><body>waiting</body></html>"));
    const QString first = server.url(QStringLiteral("/first")).toString();
    const QString second = server.url(QStringLiteral("/second")).toString();

    struct Case
    {
        const char *name;
        bool closeDuringWait;
        // A close gives 0, the value of QDialog::Rejected.
        int expected;
        int cookiesMs; // how long events run, the first address's cookies coming, before the event
    };
    // With time for the cookies, they have come when the event does, but the first check has not run.
    for (const Case &c : {Case{"a newer address", false, QDialog::Accepted, 0}, Case{"a close", true, 0, 0},
                          Case{"a newer address once the cookies came", false, QDialog::Accepted, 500},
                          Case{"a close once the cookies came", true, 0, 500}}) {
        QVariantHash result;
        QStringList checked;
        // Notes each address it is asked about and accepts only the second, so the list shows
        // which waits went through to a check.
        const auto check = [&](QVariantHash &table, const QString &url, const vex_string_map &cookies) {
            checked.append(QUrl(url).path());
            if (url != second)
                return VEXResultCheckingUndecided;
            table.insert(QStringLiteral("cookies"), int(cookies.size()));
            return VEXResultCheckingSucceeded;
        };
        VEXBrowserView view(true, &result, server.url(QStringLiteral("/idle")).toString(), {},
                            QStringLiteral("wait-panel"), check);
        ASSERT_NE(view.browserWidget(), nullptr);
        guard(view);
        // The first address's cookie wait is still running when the next event arrives.
        QTimer::singleShot(0, &view, [&] {
            // Posted before urlChanged(first) is called, so it fires while that call's cookie wait
            // is running events.
            QTimer::singleShot(0, &view, [&] {
                // With 500 the first address's cookies have time to arrive; with 0 the next event
                // comes straight away.
                if (c.cookiesMs)
                    QTest::qWait(c.cookiesMs);
                if (c.closeDuringWait)
                    view.close();
                else
                    view.urlChanged(second);
            });
            // Begins the wait that the inner timer then interrupts with a newer address or a
            // close.
            view.urlChanged(first);
        });
        EXPECT_EQ(view.exec(), c.expected) << c.name;
        EXPECT_FALSE(checked.contains(QStringLiteral("/first"))) << c.name << ": the cancelled wait checks nothing";
        // The second address is checked exactly in the two cases that send it.
        EXPECT_EQ(checked.contains(QStringLiteral("/second")), !c.closeDuringWait) << c.name;
    }
}

TEST(BrowserView, TheFrontendApisBrowserViewRunsTheDialogWithHotkeysLocked)
{
    vexCef = startBrowser();
    ASSERT_NE(vexCef, nullptr);
    StandInServer server;
    ASSERT_TRUE(server.start());
    server.route("GET", "/authorize",
                 html("<html><body><script>location.replace('/granted?code=42');</script>"
                      "</body></html>"));
    server.route("GET", "/granted", html("<html><body>granted</body></html>"));
    const MainWindowBrowser loaded;
    QMainWindow window;
    RIRStudioAPI api(&window);
    QVariantHash result;
    // Takes out the runner, so the call below has a working browser but no dialog to run, and has
    // to fail for that reason alone.
    RIRStudioAPI::SetBrowserViewRunner({});
    EXPECT_FALSE(api.vex_browser_view(result, server.url(QStringLiteral("/authorize")), {}, nullptr, false))
        << "without the dialog a browser view fails";

    vex_install_browser_view();
    // Starts at 0, so a check that never runs fails the expectation of at least one lock below.
    int locksDuringCheck = 0;
    const auto check = [&](QVariantHash &table, const QString &url, const vex_string_map &) {
        // Read inside the check because the call blocks until the dialog has ended, when the lock
        // is gone again.
        locksDuringCheck = vex::HotKeyLocker::lockCount();
        const QUrl parsed(url);
        // /authorize is undecided; /granted?code=42 stores "42" and accepts, which comes back from
        // the call as true.
        if (parsed.path() != QLatin1String("/granted"))
            return VEXResultCheckingUndecided;
        table.insert(QStringLiteral("code"), QUrlQuery(parsed).queryItemValue(QStringLiteral("code")));
        return VEXResultCheckingSucceeded;
    };
    EXPECT_TRUE(api.vex_browser_view(result, server.url(QStringLiteral("/authorize")), check, nullptr, false));
    EXPECT_EQ(result.value(QStringLiteral("code")).toString(), "42");
    EXPECT_GE(locksDuringCheck, 1);
    // The lock ends with the dialog, so hotkeys are free again once the call returns.
    EXPECT_EQ(vex::HotKeyLocker::lockCount(), 0);
    RIRStudioAPI::SetBrowserViewRunner({});
    RIRStudioAPI::SetBrowserModuleCheck({});
}
