// The log viewer and the about dialog, opened on the X server when there is
// one and driven as a user would; each writes its screenshot.
#include <RIRAbout.h>
#include <RIRApp.h>
#include <RIRLogViewer.h>
#include <RIRMainWindow.h>
#include <RIRPlainTextEdit.h>

#include <vex-deployment.h>
#include <vex-stand-in-server.h>
#include <vex-test-files.h>

#include <rir/config-file.h>
#include <rir/rir-core.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QDesktopServices>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <cstdlib>

#include "vex-test-x11.h"

namespace {

// A widget of a window's form, by its object name.
template <typename T = QWidget> T *part(QWidget *window, const char *name)
{
    // Searches the whole tree below the window by type and name. A fatal assertion cannot be used
    // in a function that returns a value, so a missing widget is reported by its name and null is
    // returned.
    T *found = window->findChild<T *>(QLatin1String(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// Renders the widget itself instead of capturing the screen, so windows on top of it do not show.
// Creating the folder also succeeds when it is already there.
void screenshot(QWidget *window, const char *name)
{
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    EXPECT_TRUE(window->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name))));
}

// The global configuration the windows read and write.
class Config : public ::testing::Test
{
protected:
    // The file lies in a temporary folder and is created on opening, so each test starts with no
    // user values and the user's own configuration is not touched.
    void SetUp() override
    {
        ASSERT_EQ(config_open(&config, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        SetGlobalConfig(config);
    }
    // The global pointer is cleared before the configuration is closed, so that nothing can reach
    // a closed one through it.
    void TearDown() override
    {
        SetGlobalConfig(nullptr);
        config_close(config);
    }
    QTemporaryDir folder;
    config_t *config = nullptr;
};

// Receives what the windows hand to the desktop's URL handler.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    // Qt calls the handler by the slot's name, so open() has to remain a slot of a Q_OBJECT class.
    // While the sink lives, file URLs land in its list and no desktop program starts; the
    // destructor unregisters it before the object goes away.
    UrlSink() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~UrlSink() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// A main window without the start-up work: initialisation succeeds at once, tray messages are
// dropped and there is no current scene. The dialogs need it as the keeper of the patron list.
class MainWindow : public RIRMainWindow
{
    Q_OBJECT
public:
    bool RIRInit() override { return true; }
    void SysTrayNotify(const QString &, QSystemTrayIcon::MessageIcon) override {}
    rir_source_t *GetCurrentScene() override { return nullptr; }
};

using LogViewer = Config;
using About = Config;

} // namespace

TEST_F(LogViewer, ShowsTheLogVerbatimWithSecretsMaskedAndClearsOnlyTheView)
{
    const QString log = folder.filePath(QStringLiteral("current.txt"));
    // The first line holds markup characters, which must appear as text. The second holds a
    // password in a URL query, which must not appear at all.
    const QByteArray content = "12:00:01 start <main> & more\n"
                               "12:00:02 request https://127.0.0.1/api?password=hunter2&x=1\n"
                               "12:00:03 end\n";
    vex::test::writeFile(log, content);

    // The viewer deletes itself when closed; the QPointer then turns null, which is what the wait
    // after the close click looks for.
    QPointer<RIRLogViewer> viewer = new RIRLogViewer(nullptr, log);
    viewer->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(viewer));
    // The default size, as the new configuration holds no saved geometry yet.
    EXPECT_EQ(viewer->size(), QSize(805, 300));
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("LogViewer"));

    const QString shown = part<RIRPlainTextEdit>(viewer, "textArea")->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("start <main> & more"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("hunter2"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("12:00:03 end")));
    EXPECT_TRUE(part<RIRPlainTextEdit>(viewer, "textArea")->isReadOnly());
    screenshot(viewer, "log-viewer");

    UrlSink sink;
    QTest::mouseClick(part<QPushButton>(viewer, "openButton"), Qt::LeftButton);
    ASSERT_EQ(sink.opened.size(), 1);
    EXPECT_EQ(sink.opened.first(), QUrl::fromLocalFile(log));

    QTest::mouseClick(part<QCheckBox>(viewer, "showStartup"), Qt::LeftButton);
    // The click on the check box writes the setting at once, without waiting for the window to
    // close.
    EXPECT_TRUE(config_get_bool(config, "LogViewer", "ShowLogStartup"));

    QTest::mouseClick(part<QPushButton>(viewer, "clearButton"), Qt::LeftButton);
    EXPECT_TRUE(part<RIRPlainTextEdit>(viewer, "textArea")->toPlainText().isEmpty());
    // Clearing empties the text area and leaves the log file byte for byte as it was.
    EXPECT_EQ(vex::test::readFile(log), content);

    // Close saves the geometry; the next window comes back the same size and loads the file again.
    viewer->resize(640, 260);
    QTest::mouseClick(part<QPushButton>(viewer, "closeButton"), Qt::LeftButton);
    // The deletion may come later through the event loop, so the test waits for it before it reads
    // the saved geometry.
    ASSERT_TRUE(QTest::qWaitFor([&] { return viewer.isNull(); }));
    EXPECT_TRUE(config_has_user_value(config, "LogViewer", "geometry"));

    QPointer<RIRLogViewer> again = new RIRLogViewer(nullptr, log);
    again->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(again));
    EXPECT_EQ(again->size(), QSize(640, 260));
    EXPECT_TRUE(part<QCheckBox>(again, "showStartup")->isChecked());
    EXPECT_TRUE(part<RIRPlainTextEdit>(again, "textArea")->toPlainText().contains(QStringLiteral("12:00:03 end")));
    again->close();
}

TEST_F(LogViewer, WithoutALogNameTheViewIsEmptyAndOpenShowsTheFolder)
{
    // With no current log name the path is the folder itself, ending in a slash; the open button
    // then hands over that folder.
    const QString path = RIRLogViewer::CurrentLogPath();
    EXPECT_TRUE(path.endsWith(QStringLiteral("VexilRazeStudio/logs/"))) << path.toStdString();

    auto *viewer = new RIRLogViewer(nullptr);
    viewer->show();
    EXPECT_TRUE(part<RIRPlainTextEdit>(viewer, "textArea")->toPlainText().isEmpty());
    UrlSink sink;
    QTest::mouseClick(part<QPushButton>(viewer, "openButton"), Qt::LeftButton);
    ASSERT_EQ(sink.opened.size(), 1);
    EXPECT_EQ(sink.opened.first(), QUrl::fromLocalFile(path));
    viewer->close();
}

TEST(AboutPatrons, TheListIsEscapedAndBigPatronsComeFirstInLargePrint)
{
    struct Case
    {
        const char *what;
        QByteArray json;
        QString html;
    };
    // Big patrons go inside the large-print paragraph and small ones after its end. Amounts of
    // 9000 and 6000 count as big here, 100 and below as small. With no big patron the paragraph
    // closes at once, and input that is not a JSON array yields this head alone.
    const QString head = QStringLiteral("<h1>Top Patreon contributors:</h1><p style=\"font-size:16px;\">");
    const Case cases[] = {
        {"big then small",
         R"([{"name":"Ann","link":"https://a.example/?x=1&y=2","amount":9000},{"name":"Bo","link":"","amount":6000},)"
         R"({"name":"<Cy & Co>","link":"","amount":100},{"name":"Di","link":"","amount":50}])",
         head + "<a href=\"https://a.example/?x=1&amp;y=2\">Ann</a><br/>Bo</p>&lt;Cy &amp; Co&gt;<br/>Di"},
        {"small first", R"([{"name":"Ed","link":"","amount":10},{"name":"Flo","link":"","amount":20}])",
         head + "</p>Ed<br/>Flo"},
        {"not an array", R"({"name":"x"})", head},
        {"not JSON", "<html>", head},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RIRAbout::PatronHtml(c.json), c.html) << c.what;
}

TEST_F(About, ShowsVersionPatronsAuthorsAndLicenceAndFetchesOnce)
{
    vex::test::StandInServer server;
    ASSERT_TRUE(server.start());
    server.route(
        "GET", "/patreon/about-box.json",
        vex::test::Reply::json(R"([{"name":"Ann","link":"","amount":9000},{"name":"Bo","link":"","amount":10}])")
            .delayed(300));
    config_set_string(config, "About", "Website", server.baseUrl().toUtf8().constData());

    MainWindow main;
    main.show();
    // Both dialogs share one main window, which stores the fetched list and owns the state of the
    // fetch. That is why two dialogs cause a single request.
    QPointer<RIRAbout> first = new RIRAbout(&main);
    first->setAttribute(Qt::WA_DeleteOnClose);
    first->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
    // A second dialog while the fetch still runs starts no second one.
    QPointer<RIRAbout> second = new RIRAbout(&main);
    second->setAttribute(Qt::WA_DeleteOnClose);

    EXPECT_EQ(part<QLabel>(first, "version")->text(), QString::fromUtf8(rir_get_version_string()) + " (64 bit)");
    ASSERT_TRUE(QTest::qWaitFor([&] { return part<QTextBrowser>(first, "textBrowser")->toPlainText().contains("Ann"); },
                                10000));
    EXPECT_EQ(main.PatronJson().isEmpty(), false);
    EXPECT_EQ(server.requests().size(), 1);
    const vex::test::RecordedRequest request = server.lastRequest();
    EXPECT_TRUE(request.header("User-Agent").startsWith("rir-basic "));
    screenshot(first, "about-patrons");
    second->close();

    QTest::mouseClick(part<QLabel>(first, "license"), Qt::LeftButton);
    const QString licence = part<QTextBrowser>(first, "textBrowser")->toPlainText();
    // Either the licence text is shown or, as the other accepted outcome, a link to the licence
    // page of the configured website.
    EXPECT_TRUE(licence.contains(QStringLiteral("GNU GENERAL PUBLIC LICENSE")) ||
                licence.contains(server.baseUrl() + "/license"))
        << licence.left(200).toStdString();

    QTest::mouseClick(part<QLabel>(first, "authors"), Qt::LeftButton);
    EXPECT_FALSE(part<QTextBrowser>(first, "textBrowser")->toPlainText().isEmpty());
    screenshot(first, "about-authors");

    QTest::mouseClick(part<QLabel>(first, "about"), Qt::LeftButton);
    // Going back to the first page shows the patrons again from the stored list; the request count
    // at the end proves that nothing was fetched anew.
    EXPECT_TRUE(part<QTextBrowser>(first, "textBrowser")->toPlainText().contains("Bo"));

    // A later dialog shows the stored list at once.
    first->close();
    // The text is checked right after construction, with no event loop in between, so the
    // constructor itself must fill it from the stored list.
    RIRAbout third(&main);
    EXPECT_TRUE(part<QTextBrowser>(&third, "textBrowser")->toPlainText().contains("Ann"));
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(About, AFailedFetchStoresNothingAndIsNotRepeated)
{
    vex::test::StandInServer server;
    ASSERT_TRUE(server.start());
    server.route("GET", "/patreon/about-box.json", vex::test::Reply::withStatus(500));
    config_set_string(config, "About", "Website", server.baseUrl().toUtf8().constData());

    MainWindow main;
    {
        // The inner block destroys the first dialog before the second is made; the main window
        // lives on and remembers that a fetch was tried.
        RIRAbout dialog(&main);
        ASSERT_TRUE(QTest::qWaitFor([&] { return main.PatronJsonThread()->isFinished(); }, 10000));
        // The thread may be finished before its queued signals are delivered; this short wait lets
        // them arrive, so an empty view is a real result.
        QTest::qWait(50);
        EXPECT_TRUE(part<QTextBrowser>(&dialog, "textBrowser")->toPlainText().isEmpty());
    }
    EXPECT_TRUE(main.PatronJson().isEmpty());
    RIRAbout again(&main);
    // Leaves time for an unwanted second request to reach the server before the count is read.
    QTest::qWait(100);
    EXPECT_EQ(server.requests().size(), 1);
}

// The website the dialog asks for the patron list and names in its links: the global configuration's
// "About"/"Website", else the deployment's; with neither the dialog opens without asking anyone.
TEST_F(About, TheWebsiteComesFromTheConfigurationElseTheDeployment)
{
    // Both servers give the same reply, so a case is judged by which of them received the request
    // and whose address stands in the links.
    vex::test::StandInServer configured;
    vex::test::StandInServer deployed;
    ASSERT_TRUE(configured.start());
    ASSERT_TRUE(deployed.start());
    for (vex::test::StandInServer *server : {&configured, &deployed})
        server->route("GET", "/patreon/about-box.json",
                      vex::test::Reply::json(R"([{"name":"Ann","link":"","amount":9000}])"));
    struct Case
    {
        const char *what;
        QString configSite;
        QString deploymentSite;
        vex::test::StandInServer *asked; // none: no fetch
    };
    const Case cases[] = {
        {"configured", configured.baseUrl(), deployed.baseUrl(), &configured},
        {"deployment", QString(), deployed.baseUrl(), &deployed},
        {"neither", QString(), QString(), nullptr},
    };
    const QString deployment = folder.filePath("deployment.json");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The servers serve all the cases, so their records are cleared to let each case count
        // from zero.
        configured.clearRequests();
        deployed.clearRequests();
        vex::test::writeFile(
            deployment, c.deploymentSite.isEmpty()
                            ? QByteArray(R"({"hosts": {}})")
                            : QStringLiteral(R"({"hosts": {"rirAboutWebsite": "%1"}})").arg(c.deploymentSite).toUtf8());
        // The variable and the reload have to come before the dialog is built, since its
        // constructor already looks up the website.
        qputenv("VEXIL_DEPLOYMENT_FILE", deployment.toUtf8());
        vex_deployment_reload();
        // An empty string counts as no website, so the lookup goes on to the deployment.
        config_set_string(config, "About", "Website", c.configSite.toUtf8().constData());

        // A new main window for each case: one that had already fetched would hold the list, and
        // its next dialog would ask nobody.
        MainWindow main;
        RIRAbout dialog(&main);
        if (c.asked) {
            ASSERT_TRUE(c.asked->waitForRequests(1, 10000));
            EXPECT_EQ(c.asked->lastRequest().path, "/patreon/about-box.json");
            EXPECT_TRUE(part<QLabel>(&dialog, "getInvolved")->text().contains(c.asked->baseUrl() + "/contributing"));
            // Lets the fetch thread end before the dialog and the main window go out of scope.
            EXPECT_TRUE(QTest::qWaitFor([&] { return main.PatronJsonThread()->isFinished(); }, 10000));
        } else {
            EXPECT_EQ(main.PatronJsonThread(), nullptr);
        }
        QTest::qWait(50);
        // The sum over both servers shows that the chosen one was asked once and the other not at
        // all; with no website the sum is 0.
        EXPECT_EQ(configured.requestCount() + deployed.requestCount(), c.asked ? 1 : 0);
    }
    // The deployment file goes away with the temporary folder, so the variable is cleared and the
    // deployment read again for the tests that follow.
    qunsetenv("VEXIL_DEPLOYMENT_FILE");
    vex_deployment_reload();
}

#include "windows_test.moc"
