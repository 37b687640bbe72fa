// A plug-in module loaded by the program calls every slot of the main callback
// table and of the general table and gets the main window's own answers and
// frontend events; no slot answers as one the program lacks. Its sign-out ends
// the sign-in and restarts the program into the login window. The help portal it
// opens from the menu bar is in the language the user chose for the program.
#include <vex-browser-test-env.h>
#include <vex-product-stand-in.h>
#include <vex-studio-run.h>

#include <rir-frontend-api.h>
#include <vex-app-info.h>
#include <vex-frontend-api.h>
#include <vex-frontend-callbacks.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QThread>

#include <csignal>

using vex::test::ProductStandIn;
using vex::test::readReport;
using vex::test::StudioRun;
using vex::test::waitForReport;

namespace {

// The table's slots that a module reaches through its forwarders, in order.
QStringList forwardedSlots()
{
    QStringList names;
#define PROBE_SLOT_NAME(kind, result, name, parameters, arguments) names << QStringLiteral(#name);
    RIR_FRONTEND_CALLBACK_LIST(PROBE_SLOT_NAME)
#undef PROBE_SLOT_NAME
    for (const char *own : {"on_load", "on_preload", "on_save", "on_event"})
        names.removeOne(QLatin1String(own));
    return names;
}

// The forwarders of the product table's rows (the sign-out rows apart) and of the general table.
QStringList productForwarders()
{
    QStringList names;
#define PROBE_PRODUCT_NAME(kind, result, name, forwarder, parameters, arguments) names << QStringLiteral(#forwarder);
    VEX_FRONTEND_CALLBACK_LIST(PROBE_PRODUCT_NAME)
#undef PROBE_PRODUCT_NAME
    for (const char *signOut : {"vex_vexil_change_over_login_view", "vex_vexil_logout"})
        names.removeOne(QLatin1String(signOut));
    return names;
}

QStringList generalForwarders()
{
    QStringList names;
#define PROBE_GENERAL_NAME(kind, result, name, forwarder, parameters, arguments) names << QStringLiteral(#forwarder);
    VEX_FRONTEND_GENERAL_CALLBACK_LIST(PROBE_GENERAL_NAME)
#undef PROBE_GENERAL_NAME
    return names;
}

// The lines of the log that tell of a call the program could not carry out.
QStringList unhandledCalls(const QString &log)
{
    QStringList lines;
    for (const QString &line : log.split(QLatin1Char('\n')))
        for (const char *mark : {"not available yet", "has no operation", "No such method", "Tried to call"})
            if (line.contains(QLatin1String(mark)))
                lines << line;
    return lines;
}

// The probe's run: the services' addresses, the probe module and where it writes its report.
void prepareProbeRun(StudioRun &run, const ProductStandIn &services, const QString &report)
{
    run.environment().insert("VEXIL_DEPLOYMENT_FILE", services.deploymentFile());
    run.environment().insert("RIR_PLUGINS_PATH", VEX_PROBE_PLUGINS);
    run.environment().insert("RIR_PLUGINS_DATA_PATH", VEX_PROBE_PLUGINS);
    run.environment().insert("VEX_STUDIO_PROBE_REPORT", report);
}

QStringList texts(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list << item.toString();
    return list;
}

} // namespace

TEST(StudioApiProbe, AModuleReachesEverySlotAndGetsTheMainWindowsAnswers)
{
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    StudioRun::enableLocalLog();
    QTemporaryDir folder;
    const QString report = folder.filePath("probe.json");

    StudioRun run;
    prepareProbeRun(run, services, report);
    ASSERT_TRUE(run.start({}));
    ASSERT_TRUE(waitForReport(report, "answers")) << run.log().toStdString();

    const QJsonObject first = readReport(report);
    const QStringList called = texts(first.value("called")), expected = forwardedSlots();
    for (int i = 0; i < std::max(called.size(), expected.size()); ++i) {
        ASSERT_EQ(called.value(i).toStdString(), expected.value(i).toStdString())
            << "slot " << i + 1 << ": every forwarded slot, in table order";
    }
    // Every row of the product table and of the general table, in slot order.
    for (const auto &[list, expectedRows] :
         {std::pair{"productCalled", productForwarders()}, std::pair{"generalCalled", generalForwarders()}}) {
        const QStringList rows = texts(first.value(list));
        for (int i = 0; i < std::max(rows.size(), expectedRows.size()); ++i)
            ASSERT_EQ(rows.value(i).toStdString(), expectedRows.value(i).toStdString()) << list << " row " << i + 1;
    }
    const QJsonObject answers = first.value("answers").toObject();
    EXPECT_TRUE(answers.value("mainWindow").toBool());
    const QJsonObject rows = first.value("product").toObject();
    for (const char *answer : {"registered", "probeLoginListed", "loginInfosBack", "loginInfoOutOfRange"})
        EXPECT_TRUE(rows.value(answer).toBool()) << answer;

    const QStringList scenes = texts(answers.value("scenes"));
    ASSERT_FALSE(scenes.isEmpty()) << "a new collection has its default scene";
    EXPECT_EQ(answers.value("currentScene").toString(), scenes.first());
    EXPECT_EQ(answers.value("currentSceneAfterSet").toString(), "Probe Scene");
    EXPECT_EQ(texts(answers.value("scenesAfterSet")), scenes + QStringList{"Probe Scene"});

    const QString profile = answers.value("profile").toString();
    EXPECT_FALSE(profile.isEmpty());
    EXPECT_TRUE(texts(answers.value("profiles")).contains(profile)) << profile.toStdString();
    EXPECT_TRUE(answers.value("profilePath").toString().contains("VexilRazeStudio/basic/profiles/"))
        << answers.value("profilePath").toString().toStdString();
    const QString collection = answers.value("collection").toString();
    EXPECT_FALSE(collection.isEmpty());
    EXPECT_TRUE(texts(answers.value("collections")).contains(collection)) << collection.toStdString();
    EXPECT_TRUE(answers.value("globalConfig").toBool());
    EXPECT_TRUE(answers.value("profileConfig").toBool());
    for (const char *idle : {"streaming", "recording", "paused", "replayBuffer", "virtualCam", "studioMode"})
        EXPECT_FALSE(answers.value(idle).toBool()) << idle;

    // The product slots answer from the running window: nothing is live, the
    // master mute follows the calls, the collection list holds the current one.
    const QJsonObject product = first.value("product").toObject();
    for (const char *idle : {"livingOrRecording", "outputActive", "withoutThirdOutputActive", "streamDelayActive",
                             "mutedAfterUnmute", "sceneLoading", "chatInfo"})
        EXPECT_FALSE(product.value(idle).toBool()) << idle;
    EXPECT_TRUE(product.value("mutedAfterMute").toBool());
    EXPECT_TRUE(texts(product.value("collections")).contains(collection));
    EXPECT_EQ(product.value("sceneCount").toInt(), texts(answers.value("scenesAfterSet")).size());
    EXPECT_EQ(product.value("sourceCount").toInt(), product.value("sourcesEnumerated").toInt());
    EXPECT_TRUE(product.value("chatSeqUntouched").toBool()) << "no chat channel: the out-values stay as they were";
    EXPECT_FALSE(product.value("cookieConfig").toBool()) << "the account's cookies go to no module without its login";
    EXPECT_TRUE(run.log().contains("vex_get_global_cookie_config refused")) << run.log().toStdString();
    // The probe's switch is told as a scene change once its transition has ended.
    const auto eventsIn = [](const QJsonObject &written) {
        QList<int> list;
        for (const QJsonValue &event : written.value("events").toArray())
            list << event.toInt();
        return list;
    };
    QDeadlineTimer ended(30000);
    while (!eventsIn(readReport(report)).contains(RIR_FRONTEND_EVENT_SCENE_CHANGED) && !ended.hasExpired())
        QThread::msleep(50);
    run.interrupt();
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitCode(), 0);
    const QList<int> events = eventsIn(readReport(report));
    ASSERT_GE(events.size(), 6);
    EXPECT_EQ(events.first(), RIR_FRONTEND_EVENT_FINISHED_LOADING);
    // The probe's new scene becomes the current one as it is added (list, preview scene); its own
    // switch to it changes nothing more there, and when the transition has ended it is the
    // program's scene.
    EXPECT_EQ(events.mid(1, 2),
              (QList<int>{RIR_FRONTEND_EVENT_SCENE_LIST_CHANGED, RIR_FRONTEND_EVENT_PREVIEW_SCENE_CHANGED}));
    const qsizetype stopped = events.indexOf(RIR_FRONTEND_EVENT_TRANSITION_STOPPED);
    ASSERT_GT(stopped, 2) << "the switch's transition ends";
    EXPECT_EQ(events.value(stopped + 1), RIR_FRONTEND_EVENT_SCENE_CHANGED);
    EXPECT_EQ(events.count(RIR_FRONTEND_EVENT_SCENE_CHANGED), 1);
    EXPECT_EQ(events.last(), RIR_FRONTEND_EVENT_EXIT);
    // The log holds the debug lines (the probe's own among them), where a slot the program lacks
    // would say so.
    ASSERT_TRUE(run.log().contains("probe calls vex_get_vexil_cookie"));
    EXPECT_EQ(unhandledCalls(run.log()).join('\n').toStdString(), "") << "every call is carried out by the program";
    // The rows that open dialogs were answered as a user would answer them.
    EXPECT_FALSE(first.value("modals").toArray().isEmpty());
    // The recording the probe started told the analytics service its encoders' codecs.
    ASSERT_TRUE(services.waitForStatus("/vexilpc/license/codec", 2, 30000)) << run.log().right(8000).toStdString();
    QStringList codecs;
    for (const QJsonObject &record : services.statusRecords("/vexilpc/license/codec")) {
        codecs << record.value("codec").toString();
        EXPECT_EQ(record.value("encodeDecode").toString(), "encode");
        EXPECT_TRUE(record.value("hw").isBool());
    }
    EXPECT_TRUE(codecs.contains("h264", Qt::CaseInsensitive)) << codecs.join(' ').toStdString();
}

namespace {
// Ends the program the sign-out restarted if the test stops before it does.
struct RestartedRunGuard
{
    ~RestartedRunGuard()
    {
        for (qint64 pid : StudioRun::bundleProcessesWith(QStringLiteral("--from-type=1")))
            ::kill(pid_t(pid), SIGTERM);
    }
};
} // namespace

TEST(StudioApiProbe, TheSignOutRowsEndTheSignInAndRestartIntoTheLoginWindow)
{
    ProductStandIn services;
    const QByteArray signOutPath = "/vexil_pc/vexil-auth-api/auth/signout";
    services.server().route("POST", signOutPath, vex::test::Reply::json("{}"));
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    StudioRun::enableLocalLog();
    QTemporaryDir folder;
    const QString report = folder.filePath("probe.json");
    const QString userCache = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/VexilRazeStudio/user/cache");

    StudioRun run;
    prepareProbeRun(run, services, report);
    run.environment().insert("VEX_STUDIO_PROBE_SIGNOUT", "1");
    RestartedRunGuard guard;
    ASSERT_TRUE(run.start({}));
    ASSERT_TRUE(QFileInfo::exists(userCache)) << "the run starts signed in";
    ASSERT_TRUE(waitForReport(report, "signingOut")) << run.log().toStdString();

    // The sign-out reaches the account service with the session, the local sign-in goes,
    // and the program ends to start again into the login window.
    ASSERT_TRUE(run.waitForExit(120000)) << run.log().right(8000).toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(readReport(report).value("signedOut").toBool()) << "both rows returned";
    EXPECT_TRUE(readReport(report).value("sponsorRemoved").toBool()) << "the sponsor source goes with the sign-in";
    QList<vex::test::RecordedRequest> signOuts;
    for (const vex::test::RecordedRequest &request : services.server().requests())
        if (request.path == signOutPath)
            signOuts << request;
    ASSERT_EQ(signOuts.size(), 1);
    EXPECT_TRUE(signOuts.first().header("Cookie").contains("ZEO_SES="))
        << signOuts.first().header("Cookie").toStdString();
    EXPECT_FALSE(QFileInfo::exists(userCache)) << "the stored sign-in is gone";
    const QString log = run.log();
    EXPECT_TRUE(log.contains("vexil logout/signout api success")) << log.right(8000).toStdString();
    EXPECT_TRUE(log.contains("exist tavik sponsor source, and delete the undo queue."));
    EXPECT_EQ(unhandledCalls(log).join('\n').toStdString(), "");

    QDeadlineTimer restarted(120000);
    while (StudioRun::bundleProcessesWith(QStringLiteral("--from-type=1")).isEmpty() && !restarted.hasExpired())
        QThread::msleep(100);
    EXPECT_FALSE(StudioRun::bundleProcessesWith(QStringLiteral("--from-type=1")).isEmpty())
        << "the relauncher starts the program again for the login window";
}

// The interface language is read once per run: each language the user chose is a run of its own.
TEST(StudioApiProbe, TheHelpPortalOpensThePagesOfTheChosenLanguage)
{
    // The language setting names a language by its number in the bundle's table.
    const auto table = vex_read_locale_table(qEnvironmentVariable("VEX_BUNDLE_DIR") +
                                             QStringLiteral("/data/data/vexil-studio/locale.ini"));
    const auto numberOf = [&](const QString &locale) {
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            if (it.value().first == locale)
                return it.key();
        return -1;
    };
    const auto forget = qScopeGuard([] { QFile::remove(vex_product_settings_path()); });
    struct Case
    {
        const char *locale, *pages;
    };
    for (const Case &c : {Case{"ko-KR", "ko_kr"}, Case{"id-ID", "id_id"}, Case{"ja-JP", "en_us"}}) {
        SCOPED_TRACE(c.locale);
        const int number = numberOf(QString::fromLatin1(c.locale));
        ASSERT_GT(number, 0) << "the bundle's table lacks the language";
        {
            QSettings settings(vex_product_settings_path(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("InstallLanguage"), number);
        }
        ProductStandIn services;
        QString error;
        ASSERT_TRUE(services.start(&error)) << error.toStdString();
        StudioRun::enableLocalLog();
        QTemporaryDir folder;
        const QString report = folder.filePath("probe.json");
        StudioRun run;
        prepareProbeRun(run, services, report);
        run.environment().insert("VEX_STUDIO_PROBE_HELP", "1");
        run.environment().insert(
            "VEX_STUDIO_PROBE_SHOT",
            QStringLiteral(VEX_SCREENSHOT_DIR "/studio_help_portal_%1.png").arg(QString::fromLatin1(c.locale)));
        ASSERT_TRUE(run.start({}));
        ASSERT_TRUE(waitForReport(report, "helpPortal")) << run.log().toStdString();
        const QJsonObject answer = readReport(report);
        EXPECT_EQ(answer.value("locale").toString(), QString::fromLatin1(c.locale));
        EXPECT_TRUE(answer.value("helpPortalClicked").toBool()) << "the Help menu has no help portal entry";
        const QStringList opened = texts(answer.value("opened"));
        ASSERT_EQ(opened.size(), 1) << opened.join(' ').toStdString();
        const QUrl url(opened.first());
        EXPECT_EQ(url.path().toStdString(), QStringLiteral("/%1/faq/faq.html").arg(c.pages).toStdString());
        EXPECT_EQ(url.query().toStdString(), "app=pcapp");
        run.interrupt();
        ASSERT_TRUE(run.waitForExit());
        EXPECT_EQ(run.exitCode(), 0);
    }
}
