// The YouTube control-panel dock: made at most once per 5 s and replacing
// the one before, the console page of a loopback stand-in studio on the real
// browser module told of the broadcast in order, the scripts' quoting, the
// dock shown and hidden with the channels, and the one-time clean-up of the
// old studio video docks.
#include "vex-test-x11.h"
#include "vex-browser-test-env.h"

#include "preview-test-support.h"

#include "RIRBasic.h"
#include "YouTubeAppDock.h"
#include "browser-panel.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXDialogButtonBox.h>
#include <vex-modal-answer.h>
#include <vex-deployment.h>
#include <vex-stand-in-server.h>
#include <vex-test-log-lines.h>
#include <vex_channel_const.h>

#include <rir-browser-qcef.h>
#include <rir/platform.h>
#include <rir/rir-module.h>

#include <liblog.h>

#include <vex-studio-config.h>

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// A global of the program that tells whether the browser's scripts can be used. The tests switch
// it by hand, so the fixture keeps its value and puts it back.
extern bool cef_js_avail;

namespace {

using namespace channel_data;
using vex::test::RecordedRequest;
using vex::test::Reply;
using vex::test::StandInServer;

constexpr uint64_t kSecond = 1000000000ULL;

QCef *startBrowser()
{
    // Made once and shared by later calls in the same process. A failed start leaves it null, so
    // the next call tries again.
    static QCef *factory = nullptr;
    if (factory)
        return factory;
    previewtest::StartCore(320, 180);
    // A module that is already loaded is used as it is; opening it is tried just when the lookup
    // finds none.
    if (!rir_get_module("rir-browser") && !previewtest::OpenBuiltinModule("rir-browser"))
        return nullptr;
    void *lib = rir_get_module_lib(rir_get_module("rir-browser"));
    // The factory function is looked up by name in the loaded library, and a missing symbol ends
    // as a null result, which the calling test asserts on.
    auto create = reinterpret_cast<rir_browser_create_qcef_t>(os_dlsym(lib, "rir_browser_create_qcef"));
    factory = create ? create() : nullptr;
    if (factory)
        factory->init_browser();
    return factory;
}

// The window with a clock the test moves.
class Window : public RIRBasic
{
public:
    using RIRBasic::NewYouTubeAppDock;
    using RIRBasic::RIRBasic;
    // In nanoseconds, starting at 100 s. Tests step it forward instead of waiting out the 5 s
    // limit.
    uint64_t now = 100 * kSecond;

protected:
    // Replaces the dock's time source, so no real time enters the limit.
    uint64_t youTubeDockClock() const override { return now; }
};

void setYouTubeChannel(bool present, const QString &broadcast = QStringLiteral("vid-42"))
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // The store is emptied first, so each call sets the whole state: the Twitch channel ch-0 is
    // there either way, and ch-1 is there just when a YouTube channel is asked for. An empty
    // broadcast gives a YouTube channel without a video id.
    store->clearAll();
    store->setChannelData(QStringLiteral("ch-0"),
                          {{g_channelName, QStringLiteral("Twitch")}, {g_data_type, 1}, {g_subChannelId, "tw"}});
    if (present)
        store->setChannelData(QStringLiteral("ch-1"), {{g_channelName, QStringLiteral("YouTube")},
                                                       {g_data_type, 1},
                                                       {g_subChannelId, QStringLiteral("UC-chan")},
                                                       {g_broadcastID, broadcast}});
}

// The console page: it reports the start-up script's names once loaded and
// every event the program dispatches, as numbered requests to its own server.
const QByteArray kConsolePage = R"(<html><body style="background:#202020;color:white">console<script>
var seq = 0;
function report(kind, data) {
  fetch('/report?seq=' + (seq++) + '&kind=' + kind + '&data=' + encodeURIComponent(JSON.stringify(data)));
}
window.ytlsapi = {
  dispatchEvent: function (e) { report('event', e); },
  init: function (name, version, nothing, options) {
    report('init', {name: name, version: version, nothing: typeof nothing, options: options});
  }
};
report('loaded', {name: typeof rir_name === 'undefined' ? null : rir_name,
                  version: typeof rir_version === 'undefined' ? null : rir_version,
                  mode: typeof client_mode === 'undefined' ? null : client_mode});
</script></body></html>)";

// Gives each test its own window and global config, and restores the process-wide browser pointer,
// script flag and deployment afterwards, so that the tests do not depend on their order.
class YouTubeDock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vex::test::openGlobalConfig(global, folder.filePath("global.ini")));
        keptCef = cef;
        keptJs = cef_js_avail;
        // Without a browser the dock is still made, just with no page to load. The test that needs
        // a real page sets this pointer itself before making the dock.
        cef = nullptr;
        cef_js_avail = true;
        window = std::make_unique<Window>();
        window->resize(1000, 700);
        // Qt reports a child as visible only while its parents are shown too, so the dock's
        // visibility checks need a shown window.
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        // The variable goes before the reload, because the reload would otherwise read the test's
        // own deployment file again.
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        window.reset();
        // Objects handed to deleteLater() go away only when this event is delivered, and no event
        // loop runs here. Delivering it now ends them while the test's config and browser pointer
        // are still in place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VEXChannelDataAPI::getInstance()->clearAll();
        cef = keptCef;
        cef_js_avail = keptJs;
        vex::test::closeGlobalConfig(global);
    }

    // The deployment's studio site is the stand-in.
    void pointStudioAt(const QString &address)
    {
        // Starts from the deployment in use and changes one host, so that all other settings stay
        // as they were.
        QFile bundled(vex_deployment_file_path());
        ASSERT_TRUE(bundled.open(QIODevice::ReadOnly));
        QJsonObject settings = QJsonDocument::fromJson(bundled.readAll()).object();
        QJsonObject hosts = settings.value("hosts").toObject();
        hosts.insert("youtubeStudio", address);
        // Qt's JSON objects are values: the changed hosts are a copy and have to be put back into
        // the settings to count.
        settings.insert("hosts", hosts);
        QFile file(folder.filePath("deployment.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(settings).toJson());
        // Closing writes out the buffered text, which must be on disk before the reload below
        // reads the file.
        file.close();
        qputenv("VEXIL_DEPLOYMENT_FILE", file.fileName().toUtf8());
        vex_deployment_reload();
    }

    // The reports of that kind the page has made, in the page's order.
    static QList<QJsonObject> reports(const StandInServer &server, const QString &kind)
    {
        // Keyed by the page's own number, because separate requests may arrive out of order: 2, 0,
        // 1 come back as 0, 1, 2. A reloaded page counts from 0 again, so its report replaces an
        // earlier one of the same kind and number.
        QMap<int, QJsonObject> found;
        for (const RecordedRequest &request : server.requests())
            if (request.path == "/report" && request.queryValue(QStringLiteral("kind")) == kind)
                found.insert(request.queryValue(QStringLiteral("seq")).toInt(),
                             QJsonDocument::fromJson(request.queryValue(QStringLiteral("data")).toUtf8()).object());
        return found.values();
    }

    // True once every report after the page's load has arrived, none missing between.
    static bool noneInFlight(const StandInServer &server)
    {
        // The load report has number 0, so the others run from 1 and their count equals the
        // highest number when none is missing. With 1, 2 and 4 seen, the count is 3 and the
        // highest is 4, so one is still on its way. With no reports 0 equals 0, which is why
        // callers also ask for a number of reports.
        QSet<int> seen;
        int last = 0;
        for (const RecordedRequest &request : server.requests())
            if (request.path == "/report" && request.queryValue(QStringLiteral("kind")) != "loaded") {
                const int seq = request.queryValue(QStringLiteral("seq")).toInt();
                seen.insert(seq);
                last = std::max(last, seq);
            }
        return seen.size() == last;
    }

    QTemporaryDir folder;
    config_t *global = nullptr;
    std::unique_ptr<Window> window;
    QCef *keptCef = nullptr;
    bool keptJs = false;
};

} // namespace

TEST_F(YouTubeDock, ADockIsMadeAtMostOncePerFiveSecondsAndReplacesThePreviousOne)
{
    cef_js_avail = false;
    // This refused call does not start the 5 s span: the next call, with the clock unmoved, makes
    // a dock.
    window->NewYouTubeAppDock();
    EXPECT_EQ(window->GetYouTubeAppDock(), nullptr) << "no dock without the browser's scripts";

    cef_js_avail = true;
    window->NewYouTubeAppDock();
    QPointer<YouTubeAppDock> first = window->GetYouTubeAppDock();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), QStringLiteral("youtubeRazeControlPanel"));
    EXPECT_EQ(window->dockWidgetArea(first), Qt::RightDockWidgetArea);
    EXPECT_TRUE(window->Ui()->menuDocks->actions().contains(first->toggleViewAction()));
    EXPECT_EQ(first->title(), QStringLiteral("YouTube Raze Control Panel"));
    // 32 characters are the hex digits of a UUID without dashes or braces.
    EXPECT_EQ(first->property("uuid").toString().size(), 32);
    EXPECT_TRUE(window->IsDockObjectNameUsed(QStringLiteral("youtubeRazeControlPanel")));

    struct Step
    {
        const char *name;
        // Counted from the first dock's time, not from the step before. The second dock is made at
        // 5 s, so the step at 6 s is only 1 s after it and is refused, and the one at 10 s is
        // exactly 5 s after it and passes.
        uint64_t after;
        bool replaced;
    };
    const Step steps[] = {
        {"at once", 0, false},
        {"4.9 s later", 4900000000ULL, false},
        {"5 s after the first", 5000000000ULL, true},
        {"1 s after the second", 6000000000ULL, false},
        {"5 s after the second", 10000000000ULL, true},
    };
    const uint64_t start = window->now;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // A QPointer turns null when its dock is deleted, so the comparison below cannot be fooled
        // by a new dock placed at the old address.
        QPointer<YouTubeAppDock> before = window->GetYouTubeAppDock();
        window->now = start + step.after;
        window->NewYouTubeAppDock();
        // Without this the replaced dock could still be waiting for its deletion, and both the
        // null check and the count of one would fail.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        YouTubeAppDock *after = window->GetYouTubeAppDock();
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after != before, step.replaced);
        if (step.replaced) {
            EXPECT_TRUE(before.isNull()) << "the previous dock is gone";
        }
        EXPECT_EQ(window->findChildren<YouTubeAppDock *>().size(), 1);
    }

    window->DeleteYouTubeAppDock();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->GetYouTubeAppDock(), nullptr);
    EXPECT_TRUE(window->findChildren<YouTubeAppDock *>().isEmpty());
}

// A started stream tells the dock right after the window's activation, before the automatic
// recording is looked at and before the watermark.
TEST_F(YouTubeDock, AStartedStreamTellsTheDockBeforeTheRecordingSetting)
{
    // With no broadcast the dock logs that its video id is empty, and that line marks the moment
    // at which it was told.
    setYouTubeChannel(true, QString());
    window->NewYouTubeAppDock();
    ASSERT_NE(window->GetYouTubeAppDock(), nullptr);
    config_set_bool(global, "BasicWindow", "RecordWhenStreaming", false);
    // The watermark is turned on because its log line is the last of the three and so serves as
    // the end mark for the wait.
    config_set_bool(global, "General", "Watermark", true);
    vex::test::LogLines lines;
    vex_log_init("p", "", "k", "", "2.0.2.271", "test", "youtube-dock");
    window->StreamingStart();
    // Gives the position of the first log line holding the text, or -1 when there is none. The
    // lines are fetched anew on each call, so it can be polled.
    const auto at = [](const char *text) {
        const QStringList all = vex::test::LogLines::matching(QString());
        for (qsizetype i = 0; i < all.size(); ++i)
            if (all.at(i).contains(QLatin1String(text)))
                return int(i);
        return -1;
    };
    const bool logged = QTest::qWaitFor([&] { return at("watermark: no watermark policy is available") >= 0; }, 5000);
    // Logging is shut down before the assertions, since a failed one leaves the test at once and
    // would skip this.
    vex_log_cleanup();
    vex_reset_log_handler();
    ASSERT_TRUE(logged) << vex::test::LogLines::joined().toStdString();
    const int told = at("get video id is empty");
    const int setting = at("setting [RecordWhenStreaming] checked: 0");
    // A missing line has position -1, which would pass the order check below, so both positions
    // are checked first.
    ASSERT_GE(told, 0) << "the dock was told (it found no broadcast)";
    ASSERT_GE(setting, 0);
    EXPECT_LT(told, setting);
    EXPECT_LT(setting, at("watermark: no watermark policy is available"));
}

TEST_F(YouTubeDock, TheConsolePageIsToldOfTheBroadcastInOrder)
{
    cef = startBrowser();
    ASSERT_NE(cef, nullptr);
    ASSERT_GE(BrowserDock::panelInterfaceVersion(), 3);
    StandInServer studio;
    ASSERT_TRUE(studio.start());
    studio.route("GET", "/raze/channel/UC-chan/console",
                 Reply::withStatus(200, kConsolePage).header("Content-Type", "text/html; charset=utf-8"));
    studio.route("GET", "/report", Reply::text("ok"));
    pointStudioAt(studio.baseUrl());
    setYouTubeChannel(true);

    window->NewYouTubeAppDock();
    YouTubeAppDock *dock = window->GetYouTubeAppDock();
    ASSERT_NE(dock, nullptr);
    ASSERT_NE(dock->browserWidget(), nullptr);
    EXPECT_EQ(dock->channelId(), QStringLiteral("UC-chan"));
    // The first load may end before the start-up script is set; the reload has it.
    const auto loadedWithScript = [&] {
        // Both loads report under number 0, so the reload's report takes the place of the first
        // one. Until a report carries the script's name, the result is empty and the wait goes on.
        for (const QJsonObject &report : reports(studio, "loaded"))
            if (report.value("name").toString() == "RIR")
                return report;
        return QJsonObject();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loadedWithScript().isEmpty(); }, 60000));
    const QJsonObject loaded = loadedWithScript();
    EXPECT_EQ(loaded.value("name").toString(), "RIR");
    EXPECT_EQ(loaded.value("version").toString(), QString::fromStdString(RIRApp::GetVersionString(true)));
    EXPECT_EQ(loaded.value("mode").toString(), "ACCOUNT");
    // Checks each request for the page, the reload included, for the same query.
    for (const RecordedRequest &request : studio.requests()) {
        if (request.path == "/raze/channel/UC-chan/console") {
            EXPECT_EQ(request.query, "kc=RIR");
        }
    }

    // A broadcast saved, an empty answer, the stream's start and two stops.
    dock->setVideoId(true, QStringLiteral("vid-7"));
    dock->setVideoId(false, QString());
    dock->IngestionStarted();
    dock->IngestionStopped();
    dock->IngestionStopped();
    dock->setVideoId(false, QStringLiteral("vid-8"));
    struct Expected
    {
        const char *type;
        const char *videoId;
    };
    // Six calls give five events, as the empty answer sends none. The start and the first stop
    // carry vid-42 from the channel store, not the vid-7 saved just before, and the second stop
    // has no video id left to send.
    const Expected expected[] = {{"BROADCAST_CREATED", "vid-7"},
                                 {"INGESTION_STARTED", "vid-42"},
                                 {"INGESTION_STOPPED", "vid-42"},
                                 {"INGESTION_STOPPED", ""},
                                 {"BROADCAST_SELECTED", "vid-8"}};
    // Waiting for the count alone could end with a gap in the numbers, so a surplus event might be
    // missed. The second condition waits for the gap to close.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return reports(studio, "event").size() >= int(std::size(expected)) && noneInFlight(studio); }, 30000));
    const QList<QJsonObject> events = reports(studio, "event");
    // The exact count is asserted because the loop uses the same index for the expected list.
    ASSERT_EQ(events.size(), int(std::size(expected)));
    for (int i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(expected[i].type);
        EXPECT_EQ(events[i].value("type").toString(), expected[i].type);
        EXPECT_EQ(events[i].value("videoId").toString(), expected[i].videoId);
        EXPECT_EQ(events[i].value("channelId").toString(), "UC-chan");
    }
    EXPECT_EQ(dock->videoId(), QStringLiteral("vid-8"));

    // The scripts keep quotes, backslashes and line breaks of their values as
    // text, and reach only a page of the studio's own host.
    const std::string host = "127.0.0.1";
    dock->browserWidget()->executeJavaScript(YouTubeAppDock::InitScript(
        host, "2.0 'mac'\\", YouTubeAppDock::YTSM_ACCOUNT, "INGESTION_STARTED", "UC'x\\", "v'id\nnext"));
    // Names a host other than the page's, so this script has to do nothing when it runs there.
    dock->browserWidget()->executeJavaScript(
        YouTubeAppDock::EventScript("studio.youtube.com", "BROADCAST_CREATED", "UC", "elsewhere", {}));
    // Sent last as a marker. Had the script before it dispatched an event, that event would have a
    // lower number, and the count below would be two higher instead of one.
    dock->browserWidget()->executeJavaScript(
        YouTubeAppDock::EventScript(host, "INGESTION_STOPPED", "UC", "key'1", YouTubeAppDock::YTSM_STREAM_KEY));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !reports(studio, "init").isEmpty() && reports(studio, "event").size() > events.size() &&
                   noneInFlight(studio);
        },
        30000));
    const QJsonObject init = reports(studio, "init").last();
    EXPECT_EQ(init.value("name").toString(), "RIR");
    EXPECT_EQ(init.value("version").toString(), "2.0 'mac'\\");
    // The page reports the type of this argument, because JSON leaves out a property whose value
    // is undefined.
    EXPECT_EQ(init.value("nothing").toString(), "undefined");
    const QJsonObject options = init.value("options").toObject();
    EXPECT_EQ(options.value("initClientMode").toString(), "ACCOUNT");
    const QJsonObject initEvent = options.value("initEvent").toObject();
    EXPECT_EQ(initEvent.value("type").toString(), "INGESTION_STARTED");
    EXPECT_EQ(initEvent.value("channelId").toString(), "UC'x\\");
    EXPECT_EQ(initEvent.value("videoId").toString(), "v'id\nnext");
    const QList<QJsonObject> later = reports(studio, "event");
    ASSERT_EQ(later.size(), events.size() + 1) << "the other host's event is not dispatched";
    EXPECT_EQ(later.last().value("type").toString(), "INGESTION_STOPPED");
    EXPECT_EQ(later.last().value("streamKey").toString(), "key'1");
    // In stream key mode the key takes the place of the video id, so the video id is absent and
    // not merely empty.
    EXPECT_FALSE(later.last().contains("videoId"));
}

TEST_F(YouTubeDock, TheChannelsShowAndHideTheDock)
{
    setYouTubeChannel(true);
    window->NewYouTubeAppDock();
    YouTubeAppDock *dock = window->GetYouTubeAppDock();
    ASSERT_NE(dock, nullptr);
    QAction *toggle = dock->toggleViewAction();

    struct Case
    {
        const char *name;
        bool channel;
        bool actionBefore;
        bool dockBefore;
        bool actionAfter;
        bool dockAfter;
    };
    // The menu action tells who hid the dock. If the action is hidden too, the program hid both
    // and brings both back with the channel; if only the dock is hidden, the user closed it and it
    // stays closed.
    const Case cases[] = {
        {"hidden with its action: both shown", true, false, false, true, true},
        {"hidden by the user: stays hidden", true, true, false, true, false},
        {"shown: stays shown", true, true, true, true, true},
        {"no YouTube channel: both hidden", false, true, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setYouTubeChannel(c.channel);
        toggle->setVisible(c.actionBefore);
        dock->setVisible(c.dockBefore);
        // The channel and both visibilities are set before this call, so what is checked below is
        // its effect alone.
        dock->SettingsUpdated(false);
        EXPECT_EQ(toggle->isVisible(), c.actionAfter);
        EXPECT_EQ(dock->isVisible(), c.dockAfter);
    }
    setYouTubeChannel(true);
    EXPECT_TRUE(YouTubeAppDock::IsYTServiceSelected());
    // The channel is still in the store here, so the change of answer comes from the script flag
    // alone.
    cef_js_avail = false;
    EXPECT_FALSE(YouTubeAppDock::IsYTServiceSelected());
}

TEST_F(YouTubeDock, TheCleanUpRemovesTheOldStudioVideoDocksOnce)
{
    const QByteArray legacy =
        R"({"title":"Old","url":"https://studio.youtube.com/video/abc/livestreaming","uuid":"1"})";
    const QByteArray other = R"({"title":"Chat","url":"https://example.org/chat","uuid":"2"})";
    const QByteArray noUrl = R"({"title":"Empty","uuid":"3"})";
    struct Case
    {
        const char *name;
        bool scripts;
        bool doneBefore;
        QByteArray stored;
        QByteArray after;
        bool alerts;
    };
    // Removing the last entry stores "null" and not an empty list. The row without an old dock has
    // extra spaces in its text, which writing the list again would drop, so it proves that the
    // setting is left untouched.
    const Case cases[] = {
        {"an old video dock and another", true, false, "[" + legacy + "," + other + "]", "[" + other + "]", true},
        {"old video docks only", true, false, "[" + legacy + "]", "null", true},
        {"no old dock: left as stored", true, false, "[ " + other + ", " + noUrl + " ]",
         "[ " + other + ", " + noUrl + " ]", false},
        {"not a list", true, false, "{\"url\":\"x\"}", "{\"url\":\"x\"}", false},
        {"done before", true, true, "[" + legacy + "]", "[" + legacy + "]", false},
        {"without the browser's scripts", false, false, "[" + legacy + "]", "[" + legacy + "]", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cef_js_avail = c.scripts;
        config_set_bool(global, "General", "YtDockCleanupDone", c.doneBefore);
        config_set_string(global, "BasicWindow", "ExtraBrowserDocks", c.stored.constData());
        int alerts = 0;
        QString message;
        // The answer is set up before the clean-up, because a modal alert holds up the call until
        // it is closed. It is set up just for the rows that expect an alert.
        if (c.alerts)
            vex::test::answerNextModal<VEXAlertView>(
                [&message](VEXAlertView *alert) {
                    message = alert->messageLabel()->text();
                    alert->buttonBox()->button(QDialogButtonBox::Ok)->click();
                },
                &alerts);
        YouTubeAppDock::CleanupYouTubeUrls();
        EXPECT_EQ(QByteArray(config_get_string(global, "BasicWindow", "ExtraBrowserDocks")), c.after);
        EXPECT_EQ(alerts, c.alerts ? 1 : 0);
        if (c.alerts) {
            // The alert lists the address of the removed dock, followed by a semicolon and a line
            // break; the docks that stay are not named.
            EXPECT_EQ(message,
                      QTStr("YouTube.DocksRemoval.Text").arg("https://studio.youtube.com/video/abc/livestreaming;\n"));
        }
        // The clean-up counts as done even when nothing was removed or the setting was no list.
        // Without the scripts it is not marked, so it can still run at a later start.
        EXPECT_EQ(config_get_bool(global, "General", "YtDockCleanupDone"), c.scripts || c.doneBefore);
    }
}

TEST_F(YouTubeDock, ChannelsOfTheStoreMakeTellAndDeleteTheDock)
{
    int told = 0;
    QPointer<YouTubeAppDock> toldDock;
    // Stands in for the source of the video id and records which dock asked. It refers to local
    // variables of this test, so it is taken out again at the end.
    YouTubeAppDock::SetVideoIdSource([&](YouTubeAppDock *dock) {
        ++told;
        toldDock = dock;
    });
    window->FollowYouTubeChannels();
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();

    // The first list, with or without a YouTube channel, makes no dock in the main window alone:
    // the channels bar tells the dock of each YouTube channel as it builds its capsule.
    setYouTubeChannel(false);
    emit store->sigChannelAreaInialized();
    EXPECT_EQ(window->GetYouTubeAppDock(), nullptr);
    setYouTubeChannel(true);
    emit store->sigChannelAreaInialized();
    EXPECT_EQ(window->GetYouTubeAppDock(), nullptr);
    EXPECT_EQ(told, 0);
    // The dock is made at most once per 5 s.
    window->now += 6 * kSecond;

    // Another platform's channel makes no dock.
    setYouTubeChannel(false);
    emit store->channelAdded(QStringLiteral("ch-0"));
    EXPECT_EQ(window->GetYouTubeAppDock(), nullptr);
    EXPECT_EQ(told, 0);

    // A YouTube channel: the channels bar that shows it makes the dock and tells it; the dock
    // follows the channel and is connected to the platform.
    setYouTubeChannel(true);
    emit store->channelAdded(QStringLiteral("ch-1"));
    EXPECT_EQ(window->GetYouTubeAppDock(), nullptr) << "the main window alone makes no dock";
    // Plays the part of the channels bar, which is not built in this test.
    window->NewYouTubeAppDock();
    QPointer<YouTubeAppDock> dock = window->GetYouTubeAppDock();
    ASSERT_NE(dock, nullptr);
    dock->AccountConnected();
    dock->SettingsUpdated(false);
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->channelId(), QStringLiteral("UC-chan"));
    // Making the dock, connecting the account and updating the settings ask for the video id once
    // between them, not once each.
    EXPECT_EQ(told, 1);
    EXPECT_EQ(toldDock, dock);
    EXPECT_TRUE(dock->toggleViewAction()->isVisible());

    // Removed: the channels bar that showed it tells the dock; the main window alone leaves it.
    const QVariantMap removed = store->getChannelInfo(QStringLiteral("ch-1"));
    setYouTubeChannel(false);
    emit store->channelRemoved(QStringLiteral("ch-1"), removed);
    // A deletion asked for by the signal would take effect here, so the dock found below really
    // was left alone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dock.isNull());
    EXPECT_EQ(window->GetYouTubeAppDock(), dock.data());
    window->DeleteYouTubeAppDock();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dock.isNull());
    // The empty function drops the callback, whose captured counter and pointer end with this
    // test.
    YouTubeAppDock::SetVideoIdSource({});
}
