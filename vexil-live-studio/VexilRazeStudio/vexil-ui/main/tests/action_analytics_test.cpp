// The analytics of what a user does: action-log records wait until the action log (and,
// for some, the user's code) is ready and then reach the own service's action-log route;
// confirming a source's properties reports the chosen property per source type, and the
// product's chat, text-motion and timer sources report their templates and fonts. The
// stand-in product service is the only peer.
#include "product-services-environment.h"

#include <VEXAccountService.h>
#include <VEXAddSourceItem.h>
#include <VEXAddSourceView.h>
#include <VEXAction-properties.h>
#include <VEXBasic.h>
#include <VEXBasicProperties.h>
#include <VEXDialogButtonBox.h>
#include <VEXGeneralFrontendAPI.h>
#include <VEXLoginUserInfo.h>
#include <VEXPlatformApi.h>
#include <VEXPropertiesView.h>
#include <VEXSourceAnalog.h>
#include <VEXUiApp.h>
#include <ui_RIRBasic.h>

#include <RIRApp.h>
#include <RIRBasicSourceSelect.h>
#include <SourceTree.h>
#include <liblog.h>
#include <properties-view.hpp>
#include <widget-info.hpp>

#include <vex-bundle-module.h>
#include <vex-modal-answer.h>
#include <vex-studio-screenshot.h>
#include <vex-test-files.h>
#include <vex-test-log-markers.h>

#include <rir/rir-data.h>
#include <rir/rir-properties.h>
#include <rir/rir-source-info.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QTest>

#include "vex-test-x11.h"

#include <ostream>

// Texts in failure messages as text.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using vex::test::kProductServices;
using vex::test::ProductServicesEnvironment;
using vex::test::ProductStandIn;

ProductStandIn &services()
{
    return *static_cast<ProductServicesEnvironment *>(kProductServices)->services;
}

// The lines the program logs, as the log handler sees them.
struct LogLine
{
    QString module;
    QString message;
};
QMutex g_logLock;
QList<LogLine> g_log;

void captureLog(bool, vex_log_level_t, const char *module, const vex_datetime_t &, unsigned, const char *, int,
                const char *message, void *)
{
    if (vex::test::LogMarkers::take(module, message))
        return;
    QMutexLocker lock(&g_logLock);
    g_log.append({QString::fromUtf8(module ? module : ""), QString::fromUtf8(message ? message : "")});
}

QStringList logOf(const QString &module)
{
    QMutexLocker lock(&g_logLock);
    QStringList lines;
    for (const LogLine &line : std::as_const(g_log))
        if (line.module == module)
            lines << line.message;
    return lines;
}

// Lines reach the handler on the logging thread: a marker line logged now arrives after them.
void syncLog()
{
    EXPECT_TRUE(vex::test::LogMarkers::settle());
}

// Once the lines on their way have arrived, so that none of them turns up after the clear.
void clearLog()
{
    syncLog();
    QMutexLocker lock(&g_logLock);
    g_log.clear();
}

// The action-log bodies that reached the route, each its one record.
QList<QJsonObject> actionRecords()
{
    QList<QJsonObject> records;
    for (const vex::test::RecordedRequest &request : services().server().requests()) {
        if (request.path != ProductStandIn::actionLogPath())
            continue;
        const QJsonArray array = QJsonDocument::fromJson(request.body).array();
        EXPECT_EQ(array.size(), 1) << request.body.constData();
        records << array.first().toObject();
    }
    return records;
}

QStringList targets(const QList<QJsonObject> &records)
{
    QStringList ids;
    for (const QJsonObject &record : records)
        ids << record.value(QStringLiteral("targetId")).toString();
    return ids;
}

bool waitForActionRecords(int count, int timeoutMs = 15000)
{
    return QTest::qWaitFor([count] { return actionRecords().size() >= count; }, timeoutMs);
}

// A source type of the product, as far as the analytics need it: its id and icon.
void registerType(const char *id, rir_icon_type icon)
{
    rir_source_info info{};
    info.id = id;
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO;
    info.icon_type = icon;
    info.get_name = [](void *) { return "Analytics stand-in"; };
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
    info.destroy = [](void *data) { delete static_cast<int *>(data); };
    info.get_width = [](void *) { return 16u; };
    info.get_height = [](void *) { return 16u; };
    rir_register_source(&info);
}

// A camera and an audio visualiser with the settings their product kinds have, for their
// properties windows: the bundle has no camera device to choose here and no visualiser kind.
void registerWindowKinds()
{
    rir_source_info camera{};
    camera.id = "x_test_camera";
    camera.type = RIR_SOURCE_TYPE_INPUT;
    camera.output_flags = RIR_SOURCE_VIDEO;
    camera.icon_type = RIR_ICON_TYPE_CAMERA;
    camera.get_name = [](void *) { return "Test Camera"; };
    camera.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
    camera.destroy = [](void *data) { delete static_cast<int *>(data); };
    camera.get_width = [](void *) { return 16u; };
    camera.get_height = [](void *) { return 16u; };
    camera.get_defaults = [](rir_data_t *settings) {
        rir_data_set_default_string(settings, "video_device_id", "cam-1");
    };
    camera.get_properties = [](void *) {
        rir_properties_t *props = rir_properties_create();
        rir_property_t *list =
            rir_properties_add_list(props, "video_device_id", "Device", RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_STRING);
        rir_property_list_add_string(list, "Desk Camera", "cam-1");
        rir_property_list_add_string(list, "Side Camera", "cam-2");
        return props;
    };
    rir_register_source(&camera);

    rir_source_info visualizer = camera;
    visualizer.id = "vexil_audio_visualizer_source";
    visualizer.icon_type = rir_icon_type(VEX_ICON_TYPE_AUDIO_VISUALIZER);
    visualizer.get_name = [](void *) { return "Test Visualizer"; };
    visualizer.get_properties = [](void *) {
        rir_properties_t *props = rir_properties_create();
        rir_property_t *list = rir_properties_add_list(props, "visualizer_template_list", "Template",
                                                       RIR_COMBO_TYPE_LIST, RIR_COMBO_FORMAT_INT);
        for (const auto &[name, value] : std::initializer_list<std::pair<const char *, int>>{
                 {"Basic bar", 0}, {"Fillet bar", 1}, {"Linear bar", 2}, {"Gradient bar", 3}})
            rir_property_list_add_int(list, name, value);
        rir_properties_add_int(props, "gravity", "Bounce", 0, 10, 1);
        return props;
    };
    rir_register_source(&visualizer);
}

RIRData settingsFrom(const char *json)
{
    return RIRDataAutoRelease(rir_data_create_from_json(json));
}

class Analytics : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        vex::ui::runAppStartHooks();
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_TRUE(vex::test::openBundleModule("rir-image-source"));
        for (const auto &[id, icon] : std::initializer_list<std::pair<const char *, unsigned>>{
                 {"browser_source", RIR_ICON_TYPE_BROWSER},
                 {"ffmpeg_source", RIR_ICON_TYPE_MEDIA},
                 {"text_ft2_source", RIR_ICON_TYPE_TEXT},
                 {"slideshow", RIR_ICON_TYPE_SLIDESHOW},
                 {"vexil_viewer_count_source", VEX_ICON_TYPE_VIEWER_COUNT},
                 {"vexil_timer_source", VEX_ICON_TYPE_TIMER},
                 {"vexil_chatv2_source", VEX_ICON_TYPE_CHAT_TEMPLATE},
                 {"vexil_text_motion_source", VEX_ICON_TYPE_TEXT_TEMPLATE}})
            registerType(id, rir_icon_type(icon));
        registerWindowKinds();
        vex_set_log_handler(captureLog, nullptr);
        vex_log_init("p", "", "k", "", "2.0.0", "test", "action-analytics");
        InitializeGeneralAPIInterface();
        VEXAccountService::install();
        VEXPlatformApi::installGeneralTableHooks();
        VEXPlatformApi::instance()->setRecordUploader(VEXPlatformApi::ownServiceUploader());
    }
    static void TearDownTestSuite()
    {
        VEXPlatformApi::instance()->setRecordUploader({});
        vex_log_cleanup();
        vex_reset_log_handler();
        rir_shutdown();
        vex::ui::runAppStopHooks();
    }
    void SetUp() override
    {
        services().server().clearRequests();
        clearLog();
    }
    // The product declares the action log ready at the end of its start.
    static void ready() { action::NotifyActionLogReady(); }

    // Runs the checks of a source made from the settings after, against the settings before.
    static void confirm(const char *typeId, const char *before, const char *after, unsigned flags = 0)
    {
        RIRSourceAutoRelease source(rir_source_create_private(typeId, "analytics probe", nullptr));
        ASSERT_NE(source.Get(), nullptr) << typeId;
        action::CheckPropertyAction(RIRSource(source.Get()), settingsFrom(before), settingsFrom(after), flags);
    }
};

} // namespace

// The readiness flags never turn back, so this case runs first: records wait for them.
TEST_F(Analytics, RecordsWaitUntilTheActionLogAndTheUserAreReadyAndTheWaitIsBounded)
{
    VEXLoginUserInfo::getInstance()->setUserData({});
    const int made = action::kMaxCachedActions + 2;
    for (int i = 0; i < made; ++i)
        action::SendActionLog(action::ActionInfo("button", "source", "Added", QStringLiteral("r%1").arg(i)));
    action::SendActionLog(action::ActionInfo("event", "login", "done", "mine", "ignored", true));
    syncLog();
    const QStringList warnings = logOf("action-log");
    EXPECT_EQ(warnings.size(), 1) << "one warning for the records dropped while waiting";
    QTest::qWait(200);
    EXPECT_TRUE(actionRecords().isEmpty()) << "a record left before the action log was ready";

    action::NotifyActionLogReady();
    ASSERT_TRUE(waitForActionRecords(action::kMaxCachedActions, 60000));
    QStringList sent = targets(actionRecords());
    EXPECT_EQ(sent.size(), action::kMaxCachedActions);
    EXPECT_FALSE(sent.contains("r0")) << "the oldest records make room";
    EXPECT_FALSE(sent.contains("r1"));
    EXPECT_TRUE(sent.contains("r2"));
    EXPECT_TRUE(sent.contains(QStringLiteral("r%1").arg(made - 1)));
    EXPECT_FALSE(sent.contains("mine")) << "a record of the user waits for the user's code";

    const QJsonObject first = actionRecords().first();
    EXPECT_EQ(first.value("event1").toString(), "button");
    EXPECT_EQ(first.value("event2").toString(), "source");
    EXPECT_EQ(first.value("event3").toString(), "Added");
    EXPECT_FALSE(first.contains("resourceId")) << "an empty resource id stays out of the record";
    const QDateTime at = QDateTime::fromString(first.value("eventAt").toString(), Qt::ISODateWithMs);
    EXPECT_TRUE(at.isValid()) << first.value("eventAt").toString().toStdString();
    EXPECT_LT(std::abs(at.secsTo(QDateTime::currentDateTime())), 120);

    // Once ready, a record leaves as it is made; one of the user leaves with the user's code.
    services().server().clearRequests();
    const QString beforeUser = action::GetTime();
    QTest::qWait(20);
    VEXLoginUserInfo::getInstance()->setUserData({{"hashedUserCode", "hashed-7"}});
    action::SendActionLog(action::ActionInfo("button", "web", "confirmed", ""));
    action::NotifyUserIdReady();
    ASSERT_TRUE(waitForActionRecords(2));
    QJsonObject mine;
    QJsonObject empty;
    for (const QJsonObject &record : actionRecords())
        (record.value("targetId").toString() == "mine" ? mine : empty) = record;
    EXPECT_EQ(mine.value("resourceId").toString(), "hashed-7") << "the user's code, not the record's own id";
    EXPECT_LT(mine.value("eventAt").toString(), beforeUser) << "the time of the action, not of the flush";
    EXPECT_TRUE(empty.contains("targetId")) << "an empty target is still sent";
    EXPECT_EQ(empty.value("targetId").toString(), "");
}

TEST_F(Analytics, AFailedPostIsLoggedOnceAndNotRetried)
{
    services().server().route("POST", ProductStandIn::actionLogPath(), vex::test::Reply::json(R"({"code":500})", 500));
    action::NotifyActionLogReady();
    action::SendActionLog(action::ActionInfo("button", "image", "confirmed", ".png"));
    action::SendActionLog(action::ActionInfo("button", "image", "confirmed", ".jpg"));
    ASSERT_TRUE(QTest::qWaitFor([] { return logOf("action-log").size() >= 2; }, 15000));
    QTest::qWait(300);
    EXPECT_EQ(services().server().requests().size(), 2) << "a failed record is sent once";
    syncLog();
    for (const QString &line : logOf("action-log"))
        EXPECT_TRUE(line.startsWith("send action log failed: 500-")) << line.toStdString();
    services().server().route("POST", ProductStandIn::actionLogPath(), vex::test::Reply::json(R"({"code":0})"));
}

TEST_F(Analytics, SourceTypesHaveTheirAnalyticsNames)
{
    const std::pair<const char *, const char *> cases[] = {
        {nullptr, "unknown"},
        {"scene", "scene"},
        {"group", "group"},
        {"image_source", "image"},
        {"color_source", "colorPanel"},
        {"browser_source", "web"},
        {"vexil_timer_source", "timer"},
        {"vexil_chatv2_source", "chatv2"},
        {"vexil_text_motion_source", "Text Template"},
        {"no_such_source", "no_such_source"},
    };
    for (const auto &[id, name] : cases)
        EXPECT_EQ(action::GetActionSourceID(id), QString::fromUtf8(name)) << (id ? id : "null");

    const std::pair<const char *, const char *> extensions[] = {
        {"/home/me/photo.jpeg", ".jpeg"},   {"clip.tar.gz", ".gz"},     {"/a/noextension", "/a/noextension"},
        {"movie.longext", "movie.longext"}, {"trailing.", "trailing."},
    };
    for (const auto &[path, extension] : extensions)
        EXPECT_EQ(action::GetFileExtension(path), QString::fromUtf8(extension)) << path;
}

TEST_F(Analytics, ConfirmedPropertiesReportWhatTheUserChose)
{
    ready();
    struct Case
    {
        const char *type;
        const char *before;
        const char *after;
        unsigned flags;
        QStringList lines; // the "action-log" lines, in order
        QString target;    // the action-log record's target; empty: none expected
    };
    const Case cases[] = {
        {"image_source",
         R"({"file": "/pics/a.png"})",
         R"({"file": "/pics/photo.jpeg"})",
         0,
         {"Sylo action log. <image_source> [editEvent : .jpeg]", "Source Content.<image_source>"},
         ".jpeg"},
        {"image_source", R"({"file": "/pics/a.png"})", R"({"file": "/pics/a.png"})", 0, {}, {}},
        {"color_source",
         R"({"color": 0})",
         R"({"color": 0})",
         1,
         {"Sylo action log. <color_source> [editEvent : ABGR#0]", "Source Content.<color_source>"},
         "ABGR#0"},
        {"color_source",
         R"({"color": 1})",
         R"({"color": 4294901760})",
         0,
         {"Sylo action log. <color_source> [editEvent : ABGR#FFFF0000]", "Source Content.<color_source>"},
         "ABGR#FFFF0000"},
        {"slideshow",
         R"({"transition": "fade", "transition_speed": 700, "slide_time": 8000})",
         R"({"transition": "FADE", "transition_speed": 0, "slide_time": 8000})",
         0,
         {},
         {}},
        {"vexil_viewer_count_source",
         R"({"viewercount.template": 3})",
         R"({"viewercount.template": 0})",
         0,
         {"Sylo action log. <vexil_viewer_count_source> [editEvent : 0]", "Source Content.<vexil_viewer_count_source>"},
         "0"},
        {"text_ft2_source",
         R"({"text": "Hi", "font": {"face": "Sans"}})",
         R"({"text": "Hi", "font": {"face": "Serif"}})",
         0,
         {"Source Content.<text_ft2_source>"},
         {}},
        // Tokens and stream keys travel in addresses: only the address's place is reported.
        {"browser_source",
         R"({"url": ""})",
         R"({"url": "https://me:pw@chat.example/live/chat?token=s3cret#x"})",
         0,
         {"Sylo action log. <browser_source> [editEvent : https%253A%252F%252Fchat.example%252Flive%252Fchat]",
          "Source Content.<browser_source>"},
         "https%253A%252F%252Fchat.example%252Flive%252Fchat"},
        {"ffmpeg_source",
         R"({"is_local_file": false, "input": ""})",
         R"({"is_local_file": false, "input": "rtmp://ingest.example/live/streamkey123"})",
         0,
         {"Sylo action log. <ffmpeg_source> [editEvent : rtmp://ingest.example]", "Source Content.<ffmpeg_source>"},
         "rtmp://ingest.example"},
    };
    int expectedRecords = 0;
    QStringList expectedTargets;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.after);
        clearLog();
        ASSERT_NO_FATAL_FAILURE(confirm(c.type, c.before, c.after, c.flags));
        syncLog();
        EXPECT_EQ(logOf("action-log"), c.lines);
        if (!c.target.isEmpty()) {
            ++expectedRecords;
            expectedTargets << c.target;
        }
    }
    ASSERT_TRUE(waitForActionRecords(expectedRecords));
    QTest::qWait(200);
    QStringList sent = targets(actionRecords());
    sent.sort();
    expectedTargets.sort();
    EXPECT_EQ(sent, expectedTargets);
    for (const vex::test::RecordedRequest &request : services().server().requests()) {
        EXPECT_FALSE(request.body.contains("s3cret")) << "a token reached a record";
        EXPECT_FALSE(request.body.contains("streamkey123")) << "a stream key reached a record";
        EXPECT_FALSE(request.body.contains("pw@")) << "a password reached a record";
    }

    // A drop into a group names its children's kinds.
    services().server().clearRequests();
    std::vector<QString> names{"image", "text"};
    action::OnGroupChildAdded(names);
    ASSERT_TRUE(waitForActionRecords(1));
    const QJsonObject group = actionRecords().first();
    EXPECT_EQ(group.value("event1").toString(), "event");
    EXPECT_EQ(group.value("event2").toString(), "group");
    EXPECT_EQ(group.value("event3").toString(), "Added");
    EXPECT_EQ(group.value("targetId").toString(), "(image,text)");
}

TEST_F(Analytics, TheProductSourcesReportTheirTemplatesAndFontsWhenOneChanged)
{
    EXPECT_EQ(chatV2Convert(12).toString(), "Bubble");
    EXPECT_EQ(chatV2Convert(-3).toString(), "");
    EXPECT_EQ(timerClockTemplateConvert(5).toString(), "second");
    EXPECT_EQ(timerClockMoldConvert(4).toString(), "countUp");
    EXPECT_EQ(timerClockMoldConvert(9).toString(), "");

    // Only the timer's font changed: one record with all three keys and no "sre:" line.
    sendVexilSourceAnalog(
        "vexil_timer_source",
        settingsFrom(R"({"template_list": 2, "timer_type": 3, "font_famliy": {"font-family": "A"}})"),
        settingsFrom(R"({"template_list": 2, "timer_type": 3, "font_famliy": {"font-family": "B"}})"));
    // Confirmed without a change: nothing.
    sendVexilSourceAnalog("vexil_text_motion_source",
                          settingsFrom(R"({"templateName": "t1", "TextMotion.Text": {"font-family": "A"}})"),
                          settingsFrom(R"({"templateName": "t1", "TextMotion.Text": {"font-family": "A"}})"));
    ASSERT_TRUE(services().waitForStatus("/vexilpc/source", 1));
    QTest::qWait(300);
    QList<QJsonObject> records = services().statusRecords("/vexilpc/source");
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().value("sourceType").toString(), "timer");
    const QJsonObject timer = records.first().value("detail").toObject();
    EXPECT_EQ(timer.value("templateName").toString(), "flip");
    EXPECT_EQ(timer.value("clockType").toString(), "countDown");
    EXPECT_EQ(timer.value("fontFamily").toString(), "B");
    syncLog();
    for (const QString &line : logOf("vexil_timer_source"))
        EXPECT_FALSE(line.startsWith("sre:")) << line.toStdString();

    // Chat motion switched on, nothing else: the record and the template line, with a missing
    // old motion object counted as motion off and logged for the new settings only.
    clearLog();
    sendVexilSourceAnalog("vexil_chatv2_source",
                          settingsFrom(R"({"Chat.Template.List": 12, "Chat.Font": {"chatFontFamily": "F"}})"),
                          settingsFrom(R"({"Chat.Template.List": 12, "Chat.Font": {"chatFontFamily": "F"},
                                           "Chat.Motion": {"isCheckChatMotion": true, "chatMotionStyle": 2},
                                           "Chat.Bk.Template.List": 7})"));
    ASSERT_TRUE(services().waitForStatus("/vexilpc/source", 2));
    syncLog();
    records = services().statusRecords("/vexilpc/source");
    EXPECT_EQ(records.last().value("sourceType").toString(), "chatv2");
    const QJsonObject chat = records.last().value("detail").toObject();
    EXPECT_EQ(chat.value("motionStyle").toString(), "wave");
    EXPECT_EQ(chat.value("templateName").toString(), "Bubble");
    EXPECT_EQ(chat.value("fontFamily").toString(), "F");
    EXPECT_FALSE(chat.contains("bgControl")) << "no background template of that number exists";
    EXPECT_EQ(logOf("vexil_chatv2_source"), QStringList{"sre:vexil_chatv2_source"});
    EXPECT_TRUE(logOf("SourceAnalog").isEmpty()) << logOf("SourceAnalog").join('\n').toStdString();
}

namespace {

const QByteArray kCollection = R"({"name": "Fixture", "current_scene": "Main", "current_program_scene": "Main",
  "scene_order": [{"name": "Main"}], "resolution": {"x": 320, "y": 180}, "version": 2,
  "transition_duration": 300, "current_transition": "",
  "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 1, "items": [
      {"name": "Photo", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "image_source", "versioned_id": "image_source", "name": "Photo", "settings": {"file": ""}}]})";

QString userPath(const char *relative)
{
    return QString::fromStdString(GetAppConfigPathString(relative));
}

} // namespace

namespace {

const QByteArray kDevicesCollection = R"({"name": "Fixture", "current_scene": "Main",
  "current_program_scene": "Main", "scene_order": [{"name": "Main"}], "resolution": {"x": 320, "y": 180},
  "version": 2, "transition_duration": 300, "current_transition": "",
  "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 2, "items": [
      {"name": "Cam", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true},
      {"name": "Bars", "id": 2, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "x_test_camera", "versioned_id": "x_test_camera", "name": "Cam",
     "settings": {"video_device_id": "cam-1"}},
    {"id": "vexil_audio_visualizer_source", "versioned_id": "vexil_audio_visualizer_source", "name": "Bars",
     "settings": {"visualizer_template_list": 0, "gravity": 3, "color": 255, "gradation_color": 65280}}]})";

// The product window on a collection of the user folder, shown.
class StudioWindow
{
public:
    explicit StudioWindow(const QByteArray &json)
    {
        QDir(userPath("VexilRazeStudio/basic")).removeRecursively();
        config_open(&global, userPath("VexilRazeStudio/global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS);
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        config_set_string(global, "Basic", "SceneCollection", "Fixture");
        config_set_string(global, "Basic", "SceneCollectionFile", "fixture");
        SetGlobalConfig(global);
        const QString collection = userPath("VexilRazeStudio/basic/scenes/fixture.json");
        vex::test::writeFile(collection, json);
        vex::test::writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                             "[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=180\nOutputCX=320\n"
                             "OutputCY=180\nFPSType=1\nFPSInt=30\n");
        basic = new VEXBasic(nullptr);
        ok = basic->InitBasicConfig() && basic->ResetAudio() && basic->ResetVideo() == RIR_VIDEO_SUCCESS;
        if (!ok)
            return;
        basic->InitRIRCallbacks();
        basic->InitHotkeys();
        ok = basic->InitService();
        basic->CreateHotkeys();
        basic->InitSceneCollections();
        basic->Load(collection.toUtf8().constData());
        basic->DeferSaveEnd();
        basic->InitPrimitives();
        basic->resize(1100, 760);
        basic->show();
        ok = ok && QTest::qWaitForWindowExposed(basic);
    }
    ~StudioWindow()
    {
        basic->ClearSceneData();
        delete basic;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetGlobalConfig(nullptr);
        config_close(global);
    }

    // Opens the properties window of the source list's row by a double click.
    VEXBasicProperties *openProperties(int row)
    {
        SourceTree *list = basic->Ui()->sources;
        QWidget *widget = list->indexWidget(list->model()->index(row, 0));
        if (!widget)
            return nullptr;
        QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
        VEXBasicProperties *dialog = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                dialog = qobject_cast<VEXBasicProperties *>(basic->GetPropertiesWindow());
                return dialog && dialog->isVisible();
            },
            5000);
        return shown ? dialog : nullptr;
    }

    VEXBasic *basic = nullptr;
    config_t *global = nullptr;
    bool ok = false;
};

// The combo box of a list setting in the properties window, once the form shows it.
QComboBox *comboOf(VEXBasicProperties *dialog, const char *setting)
{
    QComboBox *combo = nullptr;
    const bool found = QTest::qWaitFor(
        [&] {
            WidgetInfo *info = dialog->view()->findBinding(setting);
            combo = info ? qobject_cast<QComboBox *>(info->boundWidget()) : nullptr;
            return combo != nullptr;
        },
        5000);
    return found ? combo : nullptr;
}

// The window sends its records as it goes, once closed.
bool closed(StudioWindow &window)
{
    return QTest::qWaitFor([&] { return !window.basic->GetPropertiesWindow(); }, 5000);
}

void clickOk(VEXBasicProperties *dialog)
{
    for (VEXDialogButtonBox *box : dialog->findChildren<VEXDialogButtonBox *>())
        if (QPushButton *button = box->button(QDialogButtonBox::Ok)) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no OK button";
}

} // namespace

TEST_F(Analytics, ConfirmingAnImageSourcesNewFileInItsWindowSendsItsRecord)
{
    StudioWindow window(kCollection);
    ASSERT_TRUE(window.ok);
    VEXBasic *basic = window.basic;
    const QString photo = QDir(QDir::tempPath()).filePath("photo.jpeg");
    QImage(8, 8, QImage::Format_RGB32).save(photo, "JPEG");

    ASSERT_EQ(basic->Ui()->sources->model()->rowCount(), 1);
    VEXBasicProperties *dialog = window.openProperties(0);
    ASSERT_NE(dialog, nullptr);
    VEXPropertiesView *form = dialog->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->findBinding("file") != nullptr; }, 5000));
    auto *edit = qobject_cast<QLineEdit *>(form->findBinding("file")->boundWidget());
    ASSERT_NE(edit, nullptr);
    QPushButton *browse = nullptr;
    for (QPushButton *button : edit->parentWidget()->findChildren<QPushButton *>())
        if (button->geometry().center().y() >= edit->geometry().top() &&
            button->geometry().center().y() <= edit->geometry().bottom())
            browse = button;
    ASSERT_NE(browse, nullptr);
    int chosen = 0;
    vex::test::answerNextModal<QFileDialog>(
        [photo](QFileDialog *files) { vex::test::chooseInFileDialog(files, photo); }, &chosen);
    QTest::mouseClick(browse, Qt::LeftButton);
    ASSERT_EQ(chosen, 1);
    // The form may have rebuilt its rows meanwhile: read the row that shows the file now.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            WidgetInfo *file = form->findBinding("file");
            auto *shown = file ? qobject_cast<QLineEdit *>(file->boundWidget()) : nullptr;
            return shown && shown->text() == photo;
        },
        5000));
    vex::test::saveScreenshot(dialog, QStringLiteral("vexui-main_analytics_image_properties"));

    ready();
    services().server().clearRequests();
    clearLog();
    clickOk(dialog);

    ASSERT_TRUE(waitForActionRecords(1));
    const QJsonObject record = actionRecords().first();
    EXPECT_EQ(record.value("event1").toString(), "button");
    EXPECT_EQ(record.value("event2").toString(), "image");
    EXPECT_EQ(record.value("event3").toString(), "confirmed");
    EXPECT_EQ(record.value("targetId").toString(), ".jpeg");
    syncLog();
    EXPECT_TRUE(logOf("action-log").contains("Sylo action log. <image_source> [editEvent : .jpeg]"));
    EXPECT_TRUE(logOf("action-log").contains("Source Content.<image_source>"));
}

// Choosing another camera in its window and OK sends the device's shown name; the audio
// visualiser's new template sends a source record with the template and, as its colour
// setting changes with it, the colour; confirming with nothing changed sends neither. A camera
// added with the add-source dialog sends the device chosen in the window that follows.
TEST_F(Analytics, ConfirmingACamerasDeviceAndAVisualisersTemplateInTheirWindowsSendsTheirRecords)
{
    StudioWindow window(kDevicesCollection);
    ASSERT_TRUE(window.ok);
    ASSERT_EQ(window.basic->Ui()->sources->model()->rowCount(), 2);
    ready();
    const QString camera = QStringLiteral("/vexilpc/widget/cameradevice");
    const QString source = QStringLiteral("/vexilpc/source");

    // The list shows the top item first: the visualiser "Bars", then the camera "Cam".
    for (int unchanged = 0; unchanged < 2; ++unchanged) {
        VEXBasicProperties *dialog = window.openProperties(unchanged);
        ASSERT_NE(dialog, nullptr);
        services().server().clearRequests();
        clickOk(dialog);
        ASSERT_TRUE(closed(window));
    }
    QTest::qWait(500);
    EXPECT_TRUE(services().statusRecords(camera).isEmpty());
    EXPECT_TRUE(services().statusRecords(source).isEmpty());

    VEXBasicProperties *dialog = window.openProperties(1);
    ASSERT_NE(dialog, nullptr);
    QComboBox *devices = comboOf(dialog, "video_device_id");
    ASSERT_NE(devices, nullptr);
    ASSERT_EQ(devices->currentText(), "Desk Camera");
    devices->setFocus();
    QTest::keyClick(devices, Qt::Key_Down);
    ASSERT_EQ(devices->currentText(), "Side Camera");
    vex::test::saveScreenshot(dialog, QStringLiteral("vexui-main_analytics_camera_properties"));
    clickOk(dialog);
    ASSERT_TRUE(closed(window));
    ASSERT_TRUE(services().waitForStatus(camera, 1));
    EXPECT_EQ(services().statusRecords(camera).first(), (QJsonObject{{"device", "Side Camera"}}));

    dialog = window.openProperties(0);
    ASSERT_NE(dialog, nullptr);
    QComboBox *templates = comboOf(dialog, "visualizer_template_list");
    ASSERT_NE(templates, nullptr);
    ASSERT_EQ(templates->currentText(), "Basic bar");
    templates->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(templates, Qt::Key_Down);
    ASSERT_EQ(templates->currentText(), "Gradient bar");
    vex::test::saveScreenshot(dialog, QStringLiteral("vexui-main_analytics_visualizer_properties"));
    clickOk(dialog);
    ASSERT_TRUE(closed(window));
    ASSERT_TRUE(services().waitForStatus(source, 1));
    const QJsonObject record = services().statusRecords(source).first();
    EXPECT_EQ(record.value("item").toString(), "");
    const QJsonObject detail = record.value("detail").toObject();
    EXPECT_EQ(detail.value("templateId").toString(), "Gradient bar");
    EXPECT_EQ(detail.value("colorCode").toInt(), 65280) << "the gradient's colour setting, not the bar's";
    EXPECT_FALSE(detail.contains("bounceSpeed"));
    QTest::qWait(300);
    EXPECT_EQ(services().statusRecords(camera).size(), 1);

    // A camera added with the add-source dialog: its properties window opens with the new source,
    // and the device chosen there is its record.
    int added = 0;
    vex::test::answerNextModal<VEXAddSourceView>(
        [&](VEXAddSourceView *view) {
            vex::test::answerNextModal<RIRBasicSourceSelect>(
                [](RIRBasicSourceSelect *select) { select->buttonBox->button(QDialogButtonBox::Ok)->click(); });
            VEXAddSourceItem *item = nullptr;
            for (auto *candidate : view->findChildren<VEXAddSourceItem *>())
                if (candidate->itemId() == QLatin1String("x_test_camera"))
                    item = candidate;
            ASSERT_NE(item, nullptr);
            QTest::mouseClick(item, Qt::LeftButton);
            QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("buttonOK")), Qt::LeftButton);
        },
        &added);
    window.basic->findChild<QAction *>(QStringLiteral("actionAddSource"))->trigger();
    ASSERT_EQ(added, 1);
    // The new source's kind is reported at once, before its window is confirmed.
    ASSERT_TRUE(services().waitForStatus(source, 2));
    EXPECT_EQ(services().statusRecords(source).last(),
              (QJsonObject{{"sourceType", "videoCaptureDevice"}, {"item", ""}, {"detail", ""}}));
    VEXBasicProperties *opened = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            opened = qobject_cast<VEXBasicProperties *>(window.basic->GetPropertiesWindow());
            return opened && opened->isVisible();
        },
        5000));
    devices = comboOf(opened, "video_device_id");
    ASSERT_NE(devices, nullptr);
    ASSERT_EQ(devices->currentText(), "Desk Camera");
    devices->setFocus();
    QTest::keyClick(devices, Qt::Key_Down);
    clickOk(opened);
    ASSERT_TRUE(closed(window));
    ASSERT_TRUE(services().waitForStatus(camera, 2));
    EXPECT_EQ(services().statusRecords(camera).last(), (QJsonObject{{"device", "Side Camera"}}));
}
