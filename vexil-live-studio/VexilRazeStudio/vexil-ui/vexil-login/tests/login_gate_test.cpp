// The login gate of the whole program: without a stored sign-in the login window shows
// before the main window; quitting or closing it ends the program with no main window,
// and an e-mail sign-in opens the main window and is what the next start reads; a business
// sign-in brings the account picture, the service's pictures and its channel record at once,
// and the business channel added after it goes live in the same run.
#include <vex-media-servers.h>
#include <vex-ocb2b-stand-in.h>
#include <vex-own-live-stand-in.h>
#include <vex-product-stand-in.h>
#include <vex-studio-run.h>

#include <gtest/gtest.h>

#include <cstdio>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRect>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using vex::test::ProductStandIn;
using vex::test::RecordedRequest;
using vex::test::Reply;
using vex::test::StandInAccount;
using vex::test::StudioRun;

namespace {

QString cachePath()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + "/.config") +
           QStringLiteral("/VexilRazeStudio/user/cache");
}

QString configFolder()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + "/.config");
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A 720p30 collection of one colour source, the simple output with x264 and the watermark on,
// as a user has set them up before the first start.
bool installColourCollection()
{
    const QString user = configFolder() + QStringLiteral("/VexilRazeStudio/");
    const QByteArray collection = R"({"current_scene": "Scene 1", "current_program_scene": "Scene 1",
 "name": "Business", "resolution": {"x": 1280, "y": 720}, "version": 2, "sources": [
 {"id": "scene", "versioned_id": "scene", "name": "Scene 1", "settings": {"id_counter": 1, "items": [
  {"name": "Back", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true}]}},
 {"id": "color_source", "versioned_id": "color_source_v3", "name": "Back",
  "settings": {"color": 4282400832, "width": 1280, "height": 720}}]})";
    return writeFile(user + "basic/scenes/business.json", collection) &&
           writeFile(user + "basic/profiles/Untitled/basic.ini",
                     "[General]\nName=Untitled\n[Video]\nBaseCX=1280\nBaseCY=720\nOutputCX=1280\nOutputCY=720\n"
                     "FPSType=1\nFPSInt=30\n[Output]\nMode=Simple\n[SimpleOutput]\nVBitrate=1500\n"
                     "StreamEncoder=x264\n") &&
           writeFile(user + "global.ini", "[Basic]\nProfile=Untitled\nProfileDir=Untitled\n"
                                          "SceneCollection=Business\nSceneCollectionFile=business\n"
                                          "[General]\nWatermark=true\n");
}

int requestCount(ProductStandIn &services, const QByteArray &path)
{
    int count = 0;
    for (const RecordedRequest &request : services.server().requests())
        count += request.path == path ? 1 : 0;
    return count;
}

class LoginGate : public testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(services.start(&error)) << error.toStdString();
        ASSERT_TRUE(services.accountStore()->add(StandInAccount::make("ann@example.com", "Secret-123", "ann")));
        StudioRun::enableLocalLog();
        QFile::remove(cachePath());
    }

    // Starts the program with the login probe acting as asked.
    bool start(StudioRun &run, const QString &action, const QString &shot = QString(),
               const QStringList &arguments = {})
    {
        run.setSignedIn(false);
        run.environment().insert("VEXIL_DEPLOYMENT_FILE", services.deploymentFile());
        run.environment().insert("RIR_PLUGINS_PATH", VEX_LOGIN_PROBE_PLUGINS);
        run.environment().insert("RIR_PLUGINS_DATA_PATH", VEX_LOGIN_PROBE_PLUGINS);
        run.environment().insert("VEX_LOGIN_PROBE_ACTION", action);
        run.environment().insert("VEX_LOGIN_PROBE_REPORT", report());
        run.environment().insert("VEX_LOGIN_PROBE_EMAIL", "ann@example.com");
        run.environment().insert("VEX_LOGIN_PROBE_PASSWORD", "Secret-123");
        if (!shot.isEmpty()) {
            QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
            run.environment().insert("VEX_LOGIN_PROBE_SHOT", QStringLiteral(VEX_SCREENSHOT_DIR "/") + shot);
        }
        return run.start(arguments);
    }
    QString report() const { return folder.filePath("login-probe.json"); }

    ProductStandIn services;
    QTemporaryDir folder;
};

} // namespace

TEST_F(LoginGate, WithoutASignInQuittingOrClosingTheLoginWindowEndsTheProgram)
{
    for (const char *action : {"quit", "close"}) {
        SCOPED_TRACE(action);
        QFile::remove(report());
        StudioRun run;
        ASSERT_TRUE(start(run, QLatin1String(action), QStringLiteral("studio-login-window-%1.png").arg(action)));
        ASSERT_TRUE(vex::test::waitForReport(report(), "acted")) << run.log().toStdString();
        EXPECT_EQ(vex::test::readReport(report()).value("page").toString(), "loginView");
        ASSERT_TRUE(run.waitForExit(60000)) << run.log().toStdString();
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_FALSE(run.log().contains("main window shown")) << run.log().toStdString();
        EXPECT_TRUE(run.log().contains("login window finished, signed in: no"));
        EXPECT_FALSE(QFile::exists(cachePath()));
    }
}

// A start for an update ("--from-type=3") opens the update page whatever the package address
// holds: without one, the package is refused with the update failure alert.
TEST_F(LoginGate, AnUpdateStartWithoutAPackageAddressStillOpensTheUpdatePage)
{
    StudioRun run;
    ASSERT_TRUE(start(run, "stay", QString(), {"--from-type=3", "--update-file-url="}));
    ASSERT_TRUE(run.waitForLog("appInstallFileUrl = ", 120000)) << run.log().toStdString();
    ASSERT_TRUE(run.waitForLog("update package refused", 60000)) << run.log().toStdString();
    const QString log = run.log();
    EXPECT_FALSE(log.contains("the start goes on as a normal one")) << log.toStdString();
    EXPECT_FALSE(vex::test::readReport(report()).value("loginShown").toBool()) << "no login page";
    run.interrupt();
    ASSERT_TRUE(run.waitForExit(60000)) << run.log().toStdString();
    EXPECT_FALSE(run.log().contains("main window shown"));
}

TEST_F(LoginGate, CtrlCWhileTheLoginWindowShowsEndsTheProgramAsClosingItDoes)
{
    StudioRun run;
    ASSERT_TRUE(start(run, "stay"));
    ASSERT_TRUE(vex::test::waitForReport(report(), "acted")) << run.log().toStdString();
    EXPECT_EQ(vex::test::readReport(report()).value("page").toString(), "loginView");
    QElapsedTimer clock;
    clock.start();
    run.interrupt();
    // It used to stay 20 s and more; a quit that ends by itself takes well under 2 s.
    ASSERT_TRUE(run.waitForExit(15000)) << run.log().toStdString();
    std::printf("the program ended %lld ms after Ctrl+C at the login window\n", qint64(clock.elapsed()));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    const QString log = run.log();
    EXPECT_TRUE(log.contains("quit asked by SIGINT")) << log.toStdString();
    EXPECT_TRUE(log.contains("login window ended by a quit signal")) << log.toStdString();
    EXPECT_TRUE(log.contains("login window finished, signed in: no"));
    EXPECT_FALSE(log.contains("main window shown"));
    // Its exit-watch daemon took it for a normal end: nothing of the run is left or started again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return StudioRun::bundleProcessesWith(run.session()).isEmpty(); }, 30000))
        << run.log().toStdString();
    QTest::qWait(1500);
    EXPECT_TRUE(StudioRun::bundleProcessesWith(run.session()).isEmpty());
    EXPECT_FALSE(run.log().contains("ended without its exit stage")) << run.log().toStdString();
}

// The loading program of a run (its window stays on top of every other).
static QList<qint64> loadingPrograms(const QString &session)
{
    QList<qint64> found;
    for (const qint64 pid : StudioRun::bundleProcessesWith(session))
        if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)).endsWith(QLatin1String("/VEXAppLoadingView")))
            found.append(pid);
    return found;
}

// Without a sign-in the start notice shows before the login window, and the loading window is
// gone by then: it would stay on top of the notice.
TEST_F(LoginGate, TheStartNoticeShowsWithoutTheLoadingWindowOverIt)
{
    services.setNotices(
        R"([{"noticeSeq": 4, "title": "Maintenance", "content": "{base}/notice/4", "detailLink": ""}])");
    services.server().route(
        "GET", "/notice/4",
        Reply::withStatus(200, "<html><body style='background:#fff'><h1>Maintenance</h1></body></html>")
            .header("Content-Type", "text/html"));
    const QString shot = QStringLiteral(VEX_SCREENSHOT_DIR "/studio-login-start-notice.png");
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    QFile::remove(shot);
    StudioRun run;
    run.environment().insert("VEX_LOGIN_PROBE_NOTICE_SHOT", shot);
    ASSERT_TRUE(start(run, "stay"));
    ASSERT_TRUE(run.waitForLog("notice view instace create success", 120000)) << run.log().toStdString();
    EXPECT_FALSE(run.log().contains("create app loading process failed")) << "the run had its loading window";
    ASSERT_TRUE(vex::test::waitForReport(report(), "noticeShown")) << run.log().toStdString();
    EXPECT_TRUE(loadingPrograms(run.session()).isEmpty()) << "the loading program still runs";
    // The whole screen while the notice shows: nothing of the loading window (360 by 200 at the
    // middle, #1e1e1f) outside the notice.
    const QImage screen(shot);
    ASSERT_FALSE(screen.isNull());
    const QStringList parts = vex::test::readReport(report()).value("noticeGeometry").toString().split(' ');
    ASSERT_EQ(parts.size(), 4);
    const QRect notice(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
    const QRect loading(screen.rect().center() - QPoint(179, 99), QSize(360, 200));
    int loadingPixels = 0;
    for (int y = loading.top(); y <= loading.bottom(); y += 4)
        for (int x = loading.left(); x <= loading.right(); x += 4)
            if (!notice.contains(x, y) && screen.pixelColor(x, y) == QColor(0x1e, 0x1e, 0x1f))
                ++loadingPixels;
    EXPECT_EQ(loadingPixels, 0) << "the loading window shows beside the notice";
    EXPECT_FALSE(run.log().contains("the login window shows")) << "the notice comes first";
    run.interrupt();
    ASSERT_TRUE(run.waitForExit(60000)) << run.log().toStdString();
    EXPECT_FALSE(run.log().contains("main window shown"));
}

TEST_F(LoginGate, AnEmailSignInOpensTheMainWindowAndTheNextStartSkipsTheLogin)
{
    {
        StudioRun run;
        ASSERT_TRUE(start(run, "email"));
        ASSERT_TRUE(run.waitForLog("main window shown", 120000)) << run.log().toStdString();
        EXPECT_TRUE(vex::test::readReport(report()).value("loginShown").toBool());
        EXPECT_TRUE(run.log().contains("login window finished, signed in: yes"));
        run.interrupt();
        ASSERT_TRUE(run.waitForExit(60000));
    }
    ASSERT_TRUE(QFile::exists(cachePath())) << "the sign-in is stored";
    QFile::remove(report());
    StudioRun again;
    ASSERT_TRUE(start(again, "quit"));
    ASSERT_TRUE(again.waitForLog("main window shown", 120000)) << again.log().toStdString();
    EXPECT_FALSE(again.log().contains("login window finished"));
    EXPECT_FALSE(vex::test::readReport(report()).value("loginShown").toBool());
    again.interrupt();
    EXPECT_TRUE(again.waitForExit(60000));
}

// A business sign-in in the login window: without a restart the account picture, the
// business service's configuration and pictures and its channel record are there, so
// that a first business go-live finds its watermark.
TEST_F(LoginGate, ABusinessSignInFetchesTheAccountsPicturesWithoutARestart)
{
    const QString base = services.server().baseUrl();
    const QString callback = base + QString::fromLatin1(ProductStandIn::businessTokenPath());
    services.offerBusinessSignIn(
        "GateShop", "svc-gate",
        base + "/ocp-authorize?redirect_uri=" + QString::fromLatin1(QUrl::toPercentEncoding(callback)));
    services.server().route(
        "GET", "/ocp-authorize",
        Reply::withStatus(302, QByteArray()).header("Location", (callback + "?code=ocp-code&state=gate").toUtf8()));
    services.offerPicture("/ocp-profile.png", QSize(300, 200));
    const QByteArray watermark = ProductStandIn::pngOfSize(QSize(64, 32));
    services.offerBusinessService("svc-gate", "Bye", ProductStandIn::pngOfSize(QSize(40, 40)), watermark);

    StudioRun run;
    run.environment().insert("VEX_LOGIN_PROBE_SERVICE", "GateShop");
    ASSERT_TRUE(start(run, "business"));
    ASSERT_TRUE(run.waitForLog("main window shown", 180000)) << run.log().toStdString();
    const QString log = run.log();
    EXPECT_TRUE(log.contains("login window finished, signed in: yes")) << log.toStdString();
    EXPECT_TRUE(log.contains("vexil login success name = ORBIN Cloud B2B"));
    EXPECT_TRUE(log.contains("b2b login success"));
    // The picture and the configuration were asked for after the sign-in, in this run.
    EXPECT_GT(requestCount(services, "/ocp-profile.png"), 0);
    EXPECT_GT(requestCount(services, ProductStandIn::businessServicePath("svc-gate")), 0);
    EXPECT_TRUE(run.waitForLog("get vexil user thubnail success.", 30000)) << log.toStdString();
    const QString user = configFolder() + "/VexilRazeStudio/user/vexilThumbnail.png";
    EXPECT_TRUE(QFile::exists(user));
    const QString library = configFolder() + "/VexilRazeStudio/resources/library/ocp_service_res/";
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(library + "svc-gate_service_watermark.png"); }, 30000))
        << log.toStdString();
    // What the business go-live checks before it starts: the watermark and the outro.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(library + "svc-gate_service_outro.png"); }, 30000));
    QFile file(library + "svc-gate_service_watermark.png");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), watermark);
    // The channel record names the service: the record was built after the sign-in.
    const int signedInAt = log.indexOf("login window finished, signed in: yes");
    EXPECT_GT(log.indexOf("custom channel data prepared", signedInAt), signedInAt) << log.toStdString();
    run.interrupt();
    EXPECT_TRUE(run.waitForExit(60000));
}

// The same business sign-in, then in the main window of that run, as a user would: the business
// channel added from the channels bar, selected, and a first go-live that passes its watermark
// and outro check (no alert, no second download of the service's pictures), goes through the
// business live dialog and reaches the ingest of the live the service created.
TEST_F(LoginGate, AfterABusinessSignInTheFirstBusinessGoLiveFindsItsWatermark)
{
    QString error;
    vex::test::RtmpIngest ingest;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    vex::test::Ocb2bStandIn ocb2b(services.server());
    // The tokens the business sign-in below hands out.
    ocb2b.setTokens("ocp-access", "ocp-refresh");
    ocb2b.setIngest(ingest.server_url());
    vex::test::OwnLiveServiceStandIn ownLive;
    ownLive.installRazeRoutes(services.server());

    const QString base = services.server().baseUrl();
    const QString callback = base + QString::fromLatin1(ProductStandIn::businessTokenPath());
    const QByteArray service = vex::test::Ocb2bStandIn::serviceId().toUtf8();
    services.offerBusinessSignIn(
        "LiveShop", service,
        base + "/ocp-authorize?redirect_uri=" + QString::fromLatin1(QUrl::toPercentEncoding(callback)));
    services.server().route(
        "GET", "/ocp-authorize",
        Reply::withStatus(302, QByteArray()).header("Location", (callback + "?code=ocp-code&state=live").toUtf8()));
    services.offerPicture("/ocp-profile.png", QSize(300, 200));
    services.offerBusinessService(QString::fromUtf8(service), "Bye", ProductStandIn::pngOfSize(QSize(40, 40)),
                                  ProductStandIn::pngOfSize(QSize(64, 32)));
    ASSERT_TRUE(installColourCollection());

    StudioRun run;
    run.environment().insert("VEX_LOGIN_PROBE_SERVICE", "LiveShop");
    run.environment().insert("VEX_LOGIN_PROBE_SHOT_DIR", VEX_SCREENSHOT_DIR);
    ASSERT_TRUE(start(run, "business-live"));
    ASSERT_TRUE(run.waitForLog("main window shown", 180000)) << run.log().toStdString();
    EXPECT_TRUE(run.log().contains("login window finished, signed in: yes"));
    ASSERT_TRUE(vex::test::waitForReport(report(), "done", 240000)) << run.log().toStdString();
    const QJsonObject probe = vex::test::readReport(report());
    const QString log = run.log();
    EXPECT_EQ(probe.value("error").toString().toStdString(), "")
        << "at " << probe.value("step").toString().toStdString() << "\n"
        << log.toStdString();
    EXPECT_TRUE(probe.value("alerts").toArray().isEmpty())
        << QJsonDocument(probe.value("alerts").toArray()).toJson().toStdString();
    EXPECT_TRUE(probe.value("platformIcon").toBool()) << "the business button shows the service's picture";
    EXPECT_TRUE(probe.value("razeInfoShown").toBool());
    EXPECT_TRUE(probe.value("live").toBool());
    EXPECT_TRUE(probe.value("stopped").toBool());

    // The pictures came with the sign-in: the go-live's check found them and the live dialog,
    // which follows the check, showed (a failed check alerts and stops before it).
    EXPECT_GT(requestCount(services, ProductStandIn::businessServicePath(QString::fromUtf8(service))), 0);
    EXPECT_GT(requestCount(services, "/ocp-profile.png"), 0);
    const int signedInAt = log.indexOf("login window finished, signed in: yes");
    EXPECT_GT(log.indexOf("custom channel data prepared", signedInAt), signedInAt);
    // The check looked for the watermark (it is on) and found the service's.
    const int checked = log.indexOf("getWaterMarkResLocalPath: ", signedInAt);
    ASSERT_GT(checked, signedInAt) << log.toStdString();
    EXPECT_TRUE(log.mid(checked, log.indexOf('\n', checked) - checked)
                    .contains(QString::fromUtf8(service) + "_service_watermark.png"))
        << log.mid(checked, 300).toStdString();
    EXPECT_FALSE(log.contains("watermark path not exist"));
    // The channel came from the service's list with the sign-in's token, and the live is the one
    // the service created for it.
    EXPECT_FALSE(ocb2b.requests("GET", vex::test::Ocb2bStandIn::servicePath() + "/channel/list").isEmpty());
    EXPECT_EQ(ocb2b.livesCreated(), 1);
    run.interrupt();
    EXPECT_TRUE(run.waitForExit(60000));
    ingest.stop();
    const QString recording = ingest.recording("ocpkey1");
    EXPECT_TRUE(QFileInfo(recording).size() > 0) << recording.toStdString();
}
