// A plug-in module loaded by the program calls every slot of the main callback
// table and gets the main window's own answers and frontend events.
#include <vex-browser-test-env.h>
#include <vex-product-stand-in.h>
#include <vex-studio-run.h>

#include <rir-frontend-api.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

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
    run.environment().insert("VEXIL_DEPLOYMENT_FILE", services.deploymentFile());
    run.environment().insert("RIR_PLUGINS_PATH", VEX_PROBE_PLUGINS);
    run.environment().insert("RIR_PLUGINS_DATA_PATH", VEX_PROBE_PLUGINS);
    run.environment().insert("VEX_STUDIO_PROBE_REPORT", report);
    ASSERT_TRUE(run.start({}));
    ASSERT_TRUE(waitForReport(report, "answers")) << run.log().toStdString();

    const QJsonObject first = readReport(report);
    const QStringList called = texts(first.value("called")), expected = forwardedSlots();
    for (int i = 0; i < std::max(called.size(), expected.size()); ++i) {
        ASSERT_EQ(called.value(i).toStdString(), expected.value(i).toStdString())
            << "slot " << i + 1 << ": every forwarded slot, in table order";
    }
    const QJsonObject answers = first.value("answers").toObject();
    EXPECT_TRUE(answers.value("mainWindow").toBool());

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
    // The probe's new scene is announced (list, preview scene), then its own switch shows it in the
    // scenes list at once and, when the switch's transition has ended, as the program's scene.
    EXPECT_EQ(events.mid(1, 3),
              (QList<int>{RIR_FRONTEND_EVENT_SCENE_LIST_CHANGED, RIR_FRONTEND_EVENT_PREVIEW_SCENE_CHANGED,
                          RIR_FRONTEND_EVENT_PREVIEW_SCENE_CHANGED}));
    const qsizetype stopped = events.indexOf(RIR_FRONTEND_EVENT_TRANSITION_STOPPED);
    ASSERT_GT(stopped, 3) << "the switch's transition ends";
    EXPECT_EQ(events.value(stopped + 1), RIR_FRONTEND_EVENT_SCENE_CHANGED);
    EXPECT_EQ(events.count(RIR_FRONTEND_EVENT_SCENE_CHANGED), 1);
    EXPECT_EQ(events.last(), RIR_FRONTEND_EVENT_EXIT);
    EXPECT_FALSE(run.log().contains("Tried to call")) << "every call found its table";
}
