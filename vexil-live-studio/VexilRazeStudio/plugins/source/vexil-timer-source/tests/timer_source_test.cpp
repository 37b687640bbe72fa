// "vexil_timer_source" loaded from the bundle with the real browser and media modules: its
// page drawn on the canvas and counting down, the control states through the commands and
// hotkeys, the end sound reaching the mixer as the timer's own audio, and the properties
// page's rules driven as the properties view drives them.
#include "vex-browser-test-env.h"
#include "support/modules-test-support.h"
#include "vex-bundle-module.h"
#include "vex-sound-server.h"

#include "liblog.h"
#include "rir/calldata.h"
#include "rir/graphics.h"
#include "rir/rir-audio.h"
#include "rir/rir-core.h"
#include "rir/rir-data.h"
#include "rir/rir-hotkey.h"
#include "rir/rir-properties-vex.h"
#include "rir/rir-properties.h"
#include "rir/rir-scene.h"
#include "rir/rir-source-info.h"
#include "rir/rir-source.h"
#include "rir/rir-transition.h"
#include "rir/rir-video.h"
#include "rir/signal.h"
#include "vex-frontend-api.h"
#include "vex-test-log-markers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Upper limit for waiting on page loads, drawn frames and the end of a count. QTest::qWaitFor
// returns as soon as its condition holds, so the large value costs time only when a test fails.
constexpr int kWaitMs = 60000;

// Value-initialises the answer: false, 0, a null pointer or an empty container, depending on the
// slot's return type. The void branch lets one macro body, return neutral<result>(), serve slots
// that return nothing as well.
template <typename R> R neutral()
{
    if constexpr (std::is_void_v<R>)
        return;
    else
        return R{};
}

// The main program's table: neutral answers, except for the broadcast events and start time.
struct TimerTable : vex_frontend_callbacks
{
// Each entry of the callback list expands to one overriding method, so a callback added to the
// list gets its neutral body without a change here. The override keyword stops the build if an
// entry no longer matches the base class.
#define TIMER_TEST_RIR_SLOT(kind, result, name, parameters, arguments)                                                 \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutral<result>();                                                                                      \
    }
    RIR_FRONTEND_CALLBACK_LIST(TIMER_TEST_RIR_SLOT)
#undef TIMER_TEST_RIR_SLOT
#define TIMER_TEST_VEX_SLOT(kind, result, name, forwarder, parameters, arguments)                                      \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutral<result>();                                                                                      \
    }
    VEX_FRONTEND_CALLBACK_LIST(TIMER_TEST_VEX_SLOT)
#undef TIMER_TEST_VEX_SLOT
};

struct Events final : TimerTable
{
    // A registration is identified by the callback and its data together, so several registrants
    // can share one function and still be removed one at a time.
    std::vector<std::pair<vex_frontend_event_cb, void *>> vexCallbacks;
    std::vector<std::pair<rir_frontend_event_cb, void *>> rirCallbacks;
    qint64 startTime = 0;

    void vex_frontend_add_event_callback(vex_frontend_event_cb cb, void *data) override
    {
        vexCallbacks.emplace_back(cb, data);
    }
    void vex_frontend_remove_event_callback(vex_frontend_event_cb cb, void *data) override
    {
        // Erases every equal pair, so a callback registered twice with the same data is gone after
        // one removal. Removing a pair that was never added does nothing.
        std::erase(vexCallbacks, std::make_pair(cb, data));
    }
    void rir_frontend_add_event_callback(rir_frontend_event_cb cb, void *data) override
    {
        rirCallbacks.emplace_back(cb, data);
    }
    void rir_frontend_remove_event_callback(rir_frontend_event_cb cb, void *data) override
    {
        std::erase(rirCallbacks, std::make_pair(cb, data));
    }
    // Counted in seconds: the live time test sets 1700000000 and expects the control message to
    // carry that number times 1000.
    qint64 vex_get_raze_start_time() override { return startTime; }

    void productEvent(int event)
    {
        // Walks a copy, because a callback may add or remove registrations while it runs, which
        // would invalidate the iterators of the real list. A callback removed during the round is
        // therefore still called once more in that round.
        for (auto [cb, data] : std::vector(vexCallbacks))
            cb(vex_frontend_event(event), {}, data);
    }
    void streamingStopped()
    {
        for (auto [cb, data] : std::vector(rirCallbacks))
            cb(RIR_FRONTEND_EVENT_STREAMING_STOPPED, data);
    }
};

// The plug-in's log lines, as the logging library hands them to its handler.
struct LogLines
{
    // Guards the lines, which the handler appends while the test's own thread searches or clears
    // them.
    std::mutex mutex;
    QStringList lines;
    // Has to be static to fit the library's handler type; param is the LogLines object given to
    // vex_set_log_handler.
    static void handler(bool, vex_log_level_t, const char *module, const vex_datetime_t &, unsigned, const char *, int,
                        const char *message, void *param)
    {
        auto *self = static_cast<LogLines *>(param);
        // The marker check stands first so that it sees the lines of every module and keeps the
        // markers used by clear() out of the list. Of the rest, only lines of the VEXILTimer
        // module are kept.
        if (vex::test::LogMarkers::take(module, message) || qstrcmp(module, "VEXILTimer") != 0)
            return;
        std::lock_guard lock(self->mutex);
        self->lines << QString::fromUtf8(message);
    }
    // Returns the lines that contain the text anywhere, since QStringList::filter looks for a
    // substring. lastState() cuts the text off by its length and so relies on it standing at the
    // start of the line.
    QStringList matching(const QString &prefix)
    {
        std::lock_guard lock(mutex);
        return lines.filter(prefix);
    }
    // Once the lines logged before have arrived: none of them turns up after the clear.
    void clear()
    {
        // Settling comes before the lock is taken: the handler needs the same mutex to store lines
        // still on their way, so waiting for them with the mutex held would block their delivery.
        EXPECT_TRUE(vex::test::LogMarkers::settle());
        std::lock_guard lock(mutex);
        lines.clear();
    }
    // The JSON after the prefix of the last line that starts with it and contains the text.
    QJsonObject lastMessage(const QString &prefix, const QString &containing = {})
    {
        // Searches from the newest line back. The result is an empty object when no line matches,
        // and also when the text after the prefix is not a JSON object, so callers that poll treat
        // both as "not yet".
        std::lock_guard lock(mutex);
        for (qsizetype i = lines.size() - 1; i >= 0; --i)
            if (lines[i].startsWith(prefix) && lines[i].contains(containing))
                return QJsonDocument::fromJson(lines[i].mid(prefix.size()).toUtf8()).object();
        return {};
    }
};

// Keeps the loudest sample of the first channel over its whole life and is never reset, so a test
// that needs a fresh measurement needs a new Peak.
struct Peak
{
    std::mutex mutex;
    float max = 0.0f;
    // Audio callback, called outside the test's own flow, hence the lock shared with value(). A
    // block without data in its first channel is ignored, and fabs makes a negative swing count
    // like a positive one.
    static void capture(void *param, rir_source_t *, const rir_audio_data *audio, bool)
    {
        auto *self = static_cast<Peak *>(param);
        if (!audio->data[0])
            return;
        const auto *samples = reinterpret_cast<const float *>(audio->data[0]);
        std::lock_guard lock(self->mutex);
        for (uint32_t i = 0; i < audio->frames; ++i)
            self->max = std::max(self->max, std::fabs(samples[i]));
    }
    float value()
    {
        std::lock_guard lock(mutex);
        return max;
    }
};

// What the monitoring device plays: the null sink's monitor read by parec as 32-bit float.
class MonitorRecorder
{
public:
    bool start()
    {
        // Keeps parec's error text out of the standard output, where its bytes would be read as
        // samples and give a false peak.
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QStringLiteral("parec"), {"-d", "null.monitor", "--format=float32le", "--rate=48000",
                                                "--channels=2", "--raw", "--latency-msec=20"});
        // False when the program cannot be started, for example because it is not installed.
        return process.waitForStarted(10000);
    }
    ~MonitorRecorder()
    {
        // The recording has no end of its own, so the process is killed, then waited for, before
        // the QProcess member is destroyed.
        process.kill();
        process.waitForFinished(5000);
    }
    // Drops what came so far.
    void clear()
    {
        // Both places must be emptied: the bytes QProcess has already buffered and the part of a
        // sample left over from the last read.
        process.readAllStandardOutput();
        pending.clear();
    }
    // The loudest sample that came since the last clear, read for the given time.
    float peakFor(int ms)
    {
        float peak = 0.0f;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            // Blocks for at most 50 ms at a time, so the loop keeps to its time limit even when
            // nothing arrives. It does not run the event loop, so work queued on the main thread
            // waits until the measurement is over.
            process.waitForReadyRead(50);
            pending += process.readAllStandardOutput();
            // A read may end in the middle of a sample, so only whole floats are used and the rest
            // stays for the next round. With 1027 bytes pending, 1024 are read as 256 samples and
            // 3 bytes are kept.
            const qsizetype whole = pending.size() / qsizetype(sizeof(float)) * qsizetype(sizeof(float));
            const auto *samples = reinterpret_cast<const float *>(pending.constData());
            for (qsizetype i = 0; i < whole / qsizetype(sizeof(float)); ++i)
                peak = std::max(peak, std::fabs(samples[i]));
            pending.remove(0, whole);
        }
        return peak;
    }

private:
    QProcess process;
    QByteArray pending;
};

QImage drawSource(rir_source_t *source, uint32_t cx, uint32_t cy)
{
    return rirtest::render(source, cx, cy);
}

// Compares red, green and blue separately and ignores alpha. With the default tolerance a red of
// 0x3c, which is 60, is matched by 48 to 72; this leaves room for small rounding differences in
// drawing.
bool near(QRgb pixel, QRgb expected, int tolerance = 12)
{
    return std::abs(qRed(pixel) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(expected)) <= tolerance;
}

void saveShot(const QImage &image, const char *name)
{
    // The pictures are meant for looking at, not for checking: the result of saving is ignored, so
    // a folder that cannot be written does not fail a test.
    const QString dir = QStringLiteral(VEX_BUNDLE_DIR "/../screenshots");
    QDir().mkpath(dir);
    image.save(dir + "/" + name);
}

// The core, its modules, the scene and the log are started once and shared by all tests of the
// suite; the timers and the recorded OK states belong to one test. Because the log is shared too,
// its searches see the lines of every timer, and a test must clear it where an older line could
// satisfy a wait.
class TimerSourceTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A private sound server first, so the monitoring device is there when the core starts.
        sound = new vex::test::SoundServer;
        // A server that does not start is no failure here; it only makes the monitoring test skip
        // itself.
        soundRunning = sound->start();
        // The log handler and the callback table are set before the core starts and the modules
        // load, so lines logged and callbacks registered during loading are caught as well.
        vex_set_log_handler(LogLines::handler, &logs);
        vex_log_init("p", "", "k", "", "1.0.0.1", "test", "timer-source");
        vex_frontend_set_callbacks_internal(&events);
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        // The studio's default: the browser draws through OpenGL.
        rir_data_t *hardware = rir_data_create();
        // Applied before the browser module is opened below, so the choice is already there when
        // the browser starts.
        rir_data_set_bool(hardware, "BrowserHWAccel", true);
        rir_apply_private_data(hardware);
        rir_data_release(hardware);
        // The same rate and channel count as MonitorRecorder asks parec for.
        rir_audio_info2 ai{48000, SPEAKERS_STEREO, 1000, false};
        ASSERT_TRUE(rir_reset_audio2(&ai));
        rir_video_info ovi{};
        ovi.fps_num = 30;
        ovi.fps_den = 1;
        // The canvas has the size of the timer's page, 720 by 210, which the tests expect as the
        // source's width and height.
        ovi.base_width = ovi.output_width = 720;
        ovi.base_height = ovi.output_height = 210;
        ASSERT_EQ(rir_reset_video(&ovi), RIR_VIDEO_SUCCESS);
        // Declared before the timer module loads and before makeTimer() emits it, so the signal
        // exists for both the listener and the sender.
        signal_handler_add(rir_get_signal_handler(), "void source_create_finished(int source_address)");
        // The timer module comes last because it relies on the browser for its page and on the
        // media module for its sound.
        for (const char *name : {"rir-browser", "rir-ffmpeg-media"})
            ASSERT_TRUE(vex::test::openBundleModule(name)) << name;
        ASSERT_TRUE(openTimerModuleWithOwnData());
        // Putting the scene on output channel 0 makes it part of the running picture, so a timer
        // added to it is shown as it would be in the studio.
        scene = rir_scene_create("timers");
        rir_set_output_source(0, rir_scene_get_source(scene));
    }
    // The timer module reads its page and sounds from a copy of its data, so a test that takes the
    // page away does not take it from another suite running on the same bundle.
    static bool openTimerModuleWithOwnData()
    {
        // Only the Resources folder is copied; the module's binary is still loaded from the
        // bundle.
        const QString contents = QStringLiteral(VEX_BUNDLE_DIR "/plugins/vexil-timer-source.plugin/Contents");
        timerData = new QTemporaryDir;
        if (!timerData->isValid() || !copyFolder(contents + "/Resources", timerData->path()))
            return false;
        rir_module_t *module = nullptr;
        const QByteArray bin = (contents + "/MacOS/vexil-timer-source.so").toUtf8();
        const QByteArray data = timerData->path().toUtf8();
        // The module is initialised only after it was opened successfully, as the pointer stays
        // null otherwise.
        return rir_open_module(&module, bin.constData(), data.constData()) == MODULE_SUCCESS && rir_init_module(module);
    }
    static bool copyFolder(const QString &from, const QString &to)
    {
        // Recreates the tree by relative path: timer_clock/index.html under the source becomes
        // timer_clock/index.html under the target, its folder being made first. QFile::copy does
        // not overwrite, so a file already in the target ends the copy with false. A source folder
        // without files gives true.
        QDirIterator files(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            const QString target = to + "/" + QDir(from).relativeFilePath(file);
            if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
                return false;
        }
        return true;
    }
    static QString pagePath() { return timerData->filePath("timer_clock/index.html"); }

    static void TearDownTestSuite()
    {
        // The order matters. The channel and the scene let go of their sources first, and the wait
        // lets queued work run. The core shuts down while the copied data and the callback table
        // still exist, since modules may use both while unloading. The sound server goes last
        // because the core's monitoring plays to it.
        rir_set_output_source(0, nullptr);
        rir_scene_release(scene);
        QTest::qWait(200);
        rir_shutdown();
        delete timerData;
        timerData = nullptr;
        vex_frontend_set_callbacks_internal(nullptr);
        vex_log_cleanup();
        vex_reset_log_handler();
        delete sound;
        sound = nullptr;
    }

    void TearDown() override
    {
        for (rir_source_t *s : created) {
            // Disconnected before the release: the handler points to this test object, which is
            // destroyed after the test, while the source may live on until its last reference is
            // dropped.
            signal_handler_disconnect(rir_source_get_signal_handler(s), "update_properties_ok_button_enable", onOk,
                                      this);
            // The scene holds a reference of its own, so its item has to go as well before the
            // source can be destroyed. Timers made without the notice were never added, and the
            // lookup finds nothing for them.
            if (rir_sceneitem_t *item = rir_scene_find_source(scene, rir_source_get_name(s)))
                rir_sceneitem_remove(item);
            rir_source_release(s);
        }
        created.clear();
        QTest::qWait(100);
        // Cleared after the wait, so lines logged while the sources went away are dropped too and
        // the next test begins with lastState() at -1.
        logs.clear();
    }

    // A timer source as the main program creates one; with the notice, its page starts.
    rir_source_t *makeTimer(const char *name, const char *json, bool notice = true)
    {
        rir_data_t *settings = rir_data_create_from_json(json);
        rir_source_t *s = rir_source_create("vexil_timer_source", name, settings, nullptr);
        rir_data_release(settings);
        // The reference from the creation is kept here and released by TearDown(), so tests do not
        // release these timers themselves.
        created.push_back(s);
        signal_handler_connect(rir_source_get_signal_handler(s), "update_properties_ok_button_enable", onOk, this);
        // Without the notice the timer is neither in the scene nor told to start its page. Tests
        // of hotkeys, properties and control states use that form and need not wait for a browser.
        if (notice) {
            rir_scene_add(scene, s);
            calldata_t cd;
            calldata_init(&cd);
            calldata_set_ptr(&cd, "source_address", s);
            signal_handler_signal(rir_get_signal_handler(), "source_create_finished", &cd);
            calldata_free(&cd);
        }
        return s;
    }

    static bool pageLoaded(rir_source_t *s)
    {
        // Two conditions, because the log search is not tied to one source: the line shows that a
        // page reported itself loaded, and the width, which is 0 before that, shows that this
        // timer has its page.
        return QTest::qWaitFor(
            [&] {
                return !logs.lastMessage("timer did receive web message:", "pageLoaded").isEmpty() &&
                       rir_source_get_width(s) == 720;
            },
            kWaitMs);
    }

    static void command(rir_source_t *s, const char *method)
    {
        // Commands and queries both travel as a data object whose "method" names the action; the
        // answer to a query is written back into the same object.
        rir_data_t *d = rir_data_create();
        rir_data_set_string(d, "method", method);
        vex_source_set_private_data(s, d);
        rir_data_release(d);
    }
    static QJsonObject query(rir_source_t *s, const char *method)
    {
        rir_data_t *d = rir_data_create();
        rir_data_set_string(d, "method", method);
        vex_source_get_private_data(s, d);
        // The result holds the request's "method" next to the answer. A key the timer did not set
        // reads as false or an empty string, so an EXPECT_FALSE on it also passes when the key is
        // absent.
        const QJsonObject out = QJsonDocument::fromJson(rir_data_get_json(d)).object();
        rir_data_release(d);
        return out;
    }
    // The log lines come through the logging library's own thread.
    static QJsonObject waitMessage(const QString &prefix, const QString &containing = {})
    {
        // Stays empty when the ten seconds run out, so the caller's checks on its values report
        // the failure. A matching line logged earlier is returned at once; callers clear the log
        // or name a distinguishing text to avoid that.
        QJsonObject found;
        (void)QTest::qWaitFor(
            [&] {
                found = logs.lastMessage(prefix, containing);
                return !found.isEmpty();
            },
            10000);
        return found;
    }
    static bool waitState(int expected)
    {
        // Looks at the newest status line, even if it was logged before the call. When the timer
        // is already in the expected state from an earlier step, the log must be cleared first or
        // the wait proves nothing.
        return QTest::qWaitFor([&] { return lastState() == expected; }, 10000);
    }
    // Gives -1 when no status was logged since the last clear. In the tests 0 follows a reset or
    // cancel, 1 a start, 2 is where the start button offers "Resume", 3 follows that resume, and 4
    // is the finished count.
    static int lastState()
    {
        const QStringList lines = logs.matching("timer current status:");
        return lines.isEmpty() ? -1 : lines.last().mid(QString("timer current status:").size()).toInt();
    }
    static void pressHotkey(rir_source_t *s, const char *name)
    {
        struct Find
        {
            rir_source_t *source;
            const char *name;
            rir_hotkey_id id = RIR_INVALID_HOTKEY_ID;
        } find{s, name};
        rir_enum_hotkeys(
            [](void *data, rir_hotkey_id id, rir_hotkey_t *key) {
                auto *f = static_cast<Find *>(data);
                // The name alone is not enough, since every timer registers hotkeys under the same
                // names; the registering source tells them apart.
                if (qstrcmp(rir_hotkey_get_name(key), f->name) == 0 && rir_hotkey_get_registerer(key) == f->source)
                    f->id = id;
                return true;
            },
            &find);
        // An assertion in a helper leaves only the helper, so the calling test goes on, with the
        // failure recorded and no key pressed.
        ASSERT_NE(find.id, RIR_INVALID_HOTKEY_ID) << name;
        // A full press and release, handed straight to the registered callback, so no key binding
        // or keyboard is needed. The short wait afterwards lets calls queued by the callback run.
        rir_hotkey_trigger_routed_callback(find.id, true);
        rir_hotkey_trigger_routed_callback(find.id, false);
        QTest::qWait(50);
    }
    // The text the hotkey settings list for one of the source's hotkeys.
    static QString hotkeyDescription(rir_source_t *s, const char *name)
    {
        struct Find
        {
            rir_source_t *source;
            const char *name;
            // Differs from an empty description, so a failed comparison shows whether the hotkey
            // was missing or merely had no text.
            QString description = QStringLiteral("<none>");
        } find{s, name};
        rir_enum_hotkeys(
            [](void *data, rir_hotkey_id, rir_hotkey_t *key) {
                auto *f = static_cast<Find *>(data);
                if (qstrcmp(rir_hotkey_get_name(key), f->name) == 0 && rir_hotkey_get_registerer(key) == f->source)
                    f->description = QString::fromUtf8(rir_hotkey_get_description(key));
                return true;
            },
            &find);
        return find.description;
    }
    // What the properties view does for a user's change: the flag, then the callback.
    static bool userChange(rir_properties_t *props, const char *name, rir_data_t *settings)
    {
        // The flag marks the change as coming from the user and must be set before the callback
        // runs. The return value is the callback's own answer.
        rir_data_set_bool(settings, "is_ui_click_cb", true);
        return rir_property_modified(rir_properties_get(props, name), settings);
    }
    static bool visible(rir_properties_t *props, const char *name)
    {
        return rir_property_visible(rir_properties_get(props, name));
    }
    static void onOk(void *data, calldata_t *cd)
    {
        // Every signal is recorded in order, so back() is the current state of the OK button. The
        // tests read it right after userChange(), which requires the signal to be sent within that
        // call.
        static_cast<TimerSourceTest *>(data)->okEnabled.push_back(calldata_bool(cd, "enable"));
    }

    // The core and the logging library hold plain pointers to these two objects, so they are
    // static and outlive every single test.
    static inline Events events;
    static inline LogLines logs;
    static inline rir_scene_t *scene = nullptr;
    static inline QTemporaryDir *timerData = nullptr;
    static inline vex::test::SoundServer *sound = nullptr;
    static inline bool soundRunning = false;
    std::vector<rir_source_t *> created;
    std::vector<bool> okEnabled;
};

TEST_F(TimerSourceTest, CountdownPageCountsAndItsEndSoundReachesTheMixer)
{
    // Round design on blue, a two-second countdown with an end sound.
    rir_source_t *timer = makeTimer("countdown", R"({"template_list":1,"timer_type":2,"checkbox_hms_hour":0,
        "checkbox_hms_min":0,"checkbox_hms_second":2,"listen_list":"1_Classic.wav"})");
    // makeTimer() returns without waiting for the page, so the size is still zero at this point.
    EXPECT_EQ(rir_source_get_width(timer), 0u) << "nothing is shown before the page exists";
    ASSERT_TRUE(pageLoaded(timer));
    EXPECT_EQ(rir_source_get_height(timer), 210u);

    // The settings as the page receives them: template 1 arrives as "round", type 2 as
    // "countDown", and 0 h 0 min 2 s as a countTime of 2.
    const QJsonObject setting = waitMessage("timer log normal:").value("data").toObject();
    EXPECT_EQ(setting.value("type").toString(), "round");
    EXPECT_EQ(setting.value("mold").toString(), "countDown");
    EXPECT_EQ(setting.value("countTime").toInt(), 2);
    EXPECT_EQ(setting.value("text").toString(), "");
    EXPECT_EQ(setting.value("opacity").toString(), "1");
    EXPECT_EQ(setting.value("endMusicName").toString(), "1_Classic.wav");

    QImage frame;
    // The page reports itself loaded before its first picture has necessarily reached the source,
    // so the pixel is polled. It lies at the middle of the width near the upper edge, inside the
    // round plate, while the corner tested below lies outside it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            frame = drawSource(timer, 720, 210);
            return near(frame.pixel(360, 8), qRgb(0x3c, 0x5f, 0xff));
        },
        kWaitMs))
        << std::hex << frame.pixel(360, 8);
    saveShot(frame, "timer-source-idle.png");
    EXPECT_EQ(qAlpha(frame.pixel(2, 2)), 0) << "the round design leaves its corners clear";

    Peak peak;
    // Attached before the start, so the end sound cannot be missed however soon it comes.
    rir_source_add_audio_capture_callback(timer, Peak::capture, &peak);
    logs.clear();
    command(timer, "start_clicked");
    EXPECT_TRUE(waitState(1));
    EXPECT_EQ(waitMessage("timer Log control:").value("data").toObject().value("action").toString(), "start");
    EXPECT_EQ(query(timer, "get_timer_state").value("start_text").toString(), "Pause");
    // Places the picture inside the two-second count, so that its digits differ from those of the
    // finished picture.
    QTest::qWait(400);
    const QImage counting = drawSource(timer, 720, 210);
    saveShot(counting, "timer-source-counting.png");

    ASSERT_TRUE(QTest::qWaitFor([&] { return lastState() == 4; }, kWaitMs)) << "the page's finish ends the count";
    const QImage finished = drawSource(timer, 720, 210);
    saveShot(finished, "timer-source-finished.png");
    EXPECT_NE(counting, finished) << "the digits changed while counting";
    const QJsonObject state = query(timer, "get_timer_state");
    EXPECT_EQ(state.value("start_text").toString(), "Reset");
    EXPECT_EQ(hotkeyDescription(timer, "TimerSource.Start"), "Reset") << "the hotkey settings follow the state";
    EXPECT_TRUE(state.value("start_highlight").toBool());
    EXPECT_TRUE(rir_source_audio_active(timer));
    // The sound file peaks at about 0.6 of full scale, so 0.1 is clearly above silence without
    // depending on the exact level.
    EXPECT_TRUE(QTest::qWaitFor([&] { return peak.value() > 0.1f; }, 10000))
        << "the end sound is the timer's own audio; peak " << peak.value();
    // The callback writes into a local variable, so it is removed before that goes out of scope.
    rir_source_remove_audio_capture_callback(timer, Peak::capture, &peak);

    // The same command starts, pauses and resets, depending on the state; from the finished state
    // it is logged as a "cancel".
    command(timer, "start_clicked");
    EXPECT_TRUE(waitState(0)) << "start in the finished state resets";
    EXPECT_FALSE(waitMessage("timer Log control:", "cancel").isEmpty());
}

// The end sound is heard once, through the timer: on the monitoring device it follows the timer's
// mute and volume, and a muted timer leaves the monitor silent.
// The timer's page is drawn off the screen: no window of the program comes up while a timer is
// added, runs and goes.
TEST_F(TimerSourceTest, ATimerBringsNoWindowOnTheScreen)
{
    QStringList shown;
    QTimer watch;
    // Samples the windows every 10 ms whenever the event loop runs, which is during the waits
    // below. Hidden windows are allowed; a visible or exposed one is noted by size and position,
    // once for each geometry.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWindow *window : QGuiApplication::allWindows()) {
            const QString seen = QStringLiteral("%1x%2+%3+%4")
                                     .arg(window->width())
                                     .arg(window->height())
                                     .arg(window->x())
                                     .arg(window->y());
            if ((window->isVisible() || window->isExposed()) && !shown.contains(seen))
                shown << seen;
        }
    });
    // Started before the timer is made, so a window that appears only during its creation is not
    // missed.
    watch.start(10);
    rir_source_t *timer = makeTimer("windowless", R"({"template_list":1,"timer_type":2})");
    ASSERT_TRUE(pageLoaded(timer));
    command(timer, "start_clicked");
    QTest::qWait(1500);
    saveShot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), "timer-source-no-window.png");
    EXPECT_TRUE(shown.isEmpty()) << "windows on the screen: " << shown.join("; ").toStdString();
}

TEST_F(TimerSourceTest, TheEndSoundIsHeardOnceThroughTheTimerAndFollowsItsMuteAndVolume)
{
    if (!soundRunning || !rir_audio_monitoring_available())
        GTEST_SKIP() << "no sound server for monitoring";
    MonitorRecorder monitor;
    ASSERT_TRUE(monitor.start());
    rir_source_t *timer = makeTimer("monitored", R"({"template_list":1,"timer_type":2,"checkbox_hms_hour":0,
        "checkbox_hms_min":0,"checkbox_hms_second":1,"listen_list":"1_Classic.wav"})");
    ASSERT_TRUE(pageLoaded(timer));
    EXPECT_EQ(rir_source_get_monitoring_type(timer), RIR_MONITORING_TYPE_MONITOR_ONLY);
    Peak relayed;
    rir_source_add_audio_capture_callback(timer, Peak::capture, &relayed);

    // One countdown to its end; the loudest sample the monitor played meanwhile.
    const auto endOnce = [&](float volume, bool muted) {
        // Volume and mute are set before the count starts, so they hold for the whole end sound.
        rir_source_set_volume(timer, volume);
        rir_source_set_muted(timer, muted);
        // Without this the status lines of the previous run would satisfy the waits for states 1
        // and 4 at once.
        logs.clear();
        command(timer, "start_clicked");
        EXPECT_TRUE(waitState(1));
        // Still well inside the one-second count. What the monitor has played up to here is then
        // dropped, so the peak belongs to this run's end sound alone.
        QTest::qWait(300);
        monitor.clear();
        EXPECT_TRUE(QTest::qWaitFor([&] { return lastState() == 4; }, kWaitMs)) << "the count ends";
        // The sound is 0.8 s long; the monitor's own delay is short.
        const float peak = monitor.peakFor(2500);
        // Resets the finished timer, so that the next run's first command starts a count instead
        // of resetting the old one.
        command(timer, "start_clicked");
        EXPECT_TRUE(waitState(0));
        return peak;
    };
    const float full = endOnce(1.0f, false);
    EXPECT_GT(relayed.value(), 0.1f) << "the end sound is the timer's own audio";
    EXPECT_GT(full, 0.1f) << "the end sound reaches the monitor";
    // Sox made the tone at 0.6 of full scale: heard once, the monitor never plays it louder.
    EXPECT_LT(full, 0.75f) << "heard twice: the child's copy and the relay";
    // At half volume a tone of 0.6 plays at 0.3, a ratio of 0.5. A second copy that ignored the
    // timer's volume would give 0.9 against 1.2, or 0.75, outside the allowed 0.4 to 0.6.
    const float half = endOnce(0.5f, false);
    EXPECT_NEAR(half / full, 0.5f, 0.1f) << "the timer's volume scales the whole sound; " << half << " of " << full;
    // Full volume with mute on, so silence here can come only from the mute.
    const float muted = endOnce(1.0f, true);
    EXPECT_LT(muted, 0.01f) << "a muted timer leaves the monitor silent";
    rir_source_set_muted(timer, false);
    rir_source_set_volume(timer, 1.0f);
    rir_source_remove_audio_capture_callback(timer, Peak::capture, &relayed);
}

TEST_F(TimerSourceTest, AMissingPageLeavesTheTimerEmptyWithOneErrorLine)
{
    const QString page = pagePath();
    ASSERT_TRUE(QFile::rename(page, page + ".away"));
    rir_source_t *timer = makeTimer("no page", R"({"timer_type":2})");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !logs.matching("timer page file is missing").isEmpty(); }, 5000));
    // Leaves time for a second attempt to log its line, since the test wants exactly one.
    QTest::qWait(300);
    // Put back before the assertion that could end the test early; the page is shared with the
    // tests that follow.
    QFile::rename(page + ".away", page);
    ASSERT_TRUE(vex::test::LogMarkers::settle()); // a second line logged by now has arrived
    EXPECT_EQ(logs.matching("timer page file is missing").size(), 1);
    EXPECT_EQ(rir_source_get_width(timer), 0u);
    EXPECT_EQ(rir_source_get_height(timer), 0u);
    // The state machine runs without a page, so the command still reaches state 1 although nothing
    // is drawn.
    command(timer, "start_clicked");
    EXPECT_TRUE(waitState(1)) << "the control still answers";
}

TEST_F(TimerSourceTest, LiveTimeFollowsTheBroadcast)
{
    // Set before the event is sent, because the timer asks for the start time when it handles the
    // event.
    events.startTime = 1700000000;
    rir_source_t *timer = makeTimer("live", R"({"timer_type":1})");
    ASSERT_TRUE(pageLoaded(timer));
    events.productEvent(23);
    // Log lines come late and may repeat, so each wait names the action it expects.
    QJsonObject control = waitMessage("timer Log control:", R"("action":"start")").value("data").toObject();
    // Read as a double: 1700000000 s becomes 1700000000000 ms, which does not fit an int. A live
    // time has no length of its own, so countTime is -1.
    EXPECT_EQ(control.value("razeStartTime").toDouble(), 1700000000.0 * 1000);
    EXPECT_EQ(control.value("countTime").toInt(), -1);

    events.streamingStopped();
    control = waitMessage("timer Log control:", R"("action":"stop")").value("data").toObject();
    ASSERT_FALSE(control.isEmpty()) << "ending the broadcast stops the live time";
    EXPECT_EQ(control.value("razeStartTime").toInt(), -1);
}

TEST_F(TimerSourceTest, StartHotkeyStepsThroughTheStatesAndClocksHideTheirHotkeys)
{
    // One minute is long enough that the count cannot finish while the hotkeys are stepped
    // through.
    rir_source_t *timer = makeTimer("hotkeys", R"({"timer_type":2,"checkbox_hms_min":1})", false);
    EXPECT_EQ(hotkeyDescription(timer, "TimerSource.Start"), "Start");
    EXPECT_EQ(hotkeyDescription(timer, "TimerSource.Cancel"), "Cancel");
    std::vector<int> states;
    // The start hotkey's description follows the state: "timer.btn.pause", then "timer.btn.restart".
    const char *startTexts[] = {"Pause", "Resume", "Pause", "Pause"};
    int step = 0;
    // Each expected state differs from the one before it, so waitState() cannot be satisfied by
    // the previous step's line and the log need not be cleared in between.
    for (int expected : {1, 2, 3, 1}) {
        pressHotkey(timer, "TimerSource.Start");
        waitState(expected);
        states.push_back(lastState());
        EXPECT_EQ(hotkeyDescription(timer, "TimerSource.Start"), startTexts[step++]) << "state " << expected;
        EXPECT_EQ(hotkeyDescription(timer, "TimerSource.Cancel"), "Cancel");
    }
    EXPECT_EQ(states, (std::vector<int>{1, 2, 3, 1}));
    pressHotkey(timer, "TimerSource.Cancel");
    EXPECT_TRUE(waitState(0));
    EXPECT_EQ(hotkeyDescription(timer, "TimerSource.Start"), "Start");

    // A stopwatch's cancel keeps its registered "Cancel" until the buttons are set, then reads
    // "Reset"; a finished count's start reads "Reset" too.
    rir_source_t *stopwatch = makeTimer("stopwatch keys", R"({"timer_type":3})", false);
    EXPECT_EQ(hotkeyDescription(stopwatch, "TimerSource.Cancel"), "Cancel");
    pressHotkey(stopwatch, "TimerSource.Start");
    EXPECT_TRUE(waitState(1));
    EXPECT_EQ(hotkeyDescription(stopwatch, "TimerSource.Start"), "Pause");
    EXPECT_EQ(hotkeyDescription(stopwatch, "TimerSource.Cancel"), "Reset");
    pressHotkey(stopwatch, "TimerSource.Cancel");
    EXPECT_TRUE(waitState(0));

    rir_data_t *priv = rir_source_get_private_settings(timer);
    EXPECT_FALSE(rir_data_get_bool(priv, "hotkey_invisible")) << "a countdown lists its hotkeys";
    rir_data_release(priv);

    rir_source_t *clock = makeTimer("clock", R"({"timer_type":0})", false);
    priv = rir_source_get_private_settings(clock);
    EXPECT_TRUE(rir_data_get_bool(priv, "hotkey_invisible"));
    rir_data_array_t *list = rir_data_get_array(priv, "invisible_lists");
    ASSERT_EQ(rir_data_array_count(list), 2u);
    const char *names[] = {"TimerSource.Start", "TimerSource.Cancel"};
    for (size_t i = 0; i < 2; ++i) {
        rir_data_t *item = rir_data_array_item(list, i);
        EXPECT_STREQ(rir_data_get_string(item, "hotkey_name"), names[i]);
        rir_data_release(item);
    }
    rir_data_array_release(list);
    rir_data_release(priv);

    // Drops the states logged by the two timers above, so the -1 below means that the clock logged
    // none.
    logs.clear();
    pressHotkey(clock, "TimerSource.Start");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !logs.matching("timer type not support timer control, ignore this action").isEmpty(); }, 5000));
    EXPECT_EQ(lastState(), -1) << "a clock has no control";
    const QJsonObject state = query(clock, "get_timer_state");
    EXPECT_FALSE(state.value("start_state").toBool());
    EXPECT_FALSE(state.value("cancel_state").toBool());
    EXPECT_FALSE(state.value("start_highlight").toBool());

    // The log is not cleared again: the clock added no status line, so any state seen below would
    // come from this timer.
    rir_source_t *zero = makeTimer("zero", R"({"timer_type":2,"checkbox_hms_min":0})", false);
    pressHotkey(zero, "TimerSource.Start");
    command(zero, "start_clicked");
    // That nothing happens cannot be waited for, so a fixed time is given for a wrong start to
    // show itself. Both ways to start are tried, the hotkey and the command.
    QTest::qWait(300);
    EXPECT_EQ(lastState(), -1) << "a countdown of 0 s cannot start";
    EXPECT_TRUE(query(zero, "get_timer_type").value("is_timer").toBool());
    EXPECT_FALSE(query(zero, "get_timer_type").value("is_stopwatch").toBool());
}

TEST_F(TimerSourceTest, DesignsForceTheirTypeAndCarryTheCountdown)
{
    rir_source_t *timer = makeTimer("designs", "{}", false);
    vex_source_properties_edit_start(timer);
    // This is the timer's live settings object, not a snapshot: values the callbacks write are
    // read back through it below. The returned reference is released at the end of the test.
    rir_data_t *settings = rir_source_get_settings(timer);
    EXPECT_FALSE(rir_data_get_bool(settings, "need_force_set_data")) << "a new timer applies the defaults once";
    rir_properties_t *props = rir_source_properties(timer);

    // 2 h in design 0 moves to design 4 as 1 min 0 s.
    rir_data_set_int(settings, "timer_all_seconds", 7200);
    rir_data_set_int(settings, "template_list", 4);
    EXPECT_FALSE(userChange(props, "template_list", settings));
    EXPECT_EQ(rir_data_get_int(settings, "timer_type"), 2) << "design 4 is countdown only";
    EXPECT_EQ(rir_data_get_int(settings, "checkbox_ms_min"), 1);
    EXPECT_EQ(rir_data_get_int(settings, "checkbox_ms_second"), 0);

    rir_data_set_int(settings, "tab", 1);
    // The tab's callback works out which properties are shown and which types are enabled, so it
    // has to run after the design change before those are checked.
    EXPECT_TRUE(rir_property_modified(rir_properties_get(props, "tab"), settings));
    // The item index is the timer_type value, so with design 4 only item 2, the countdown, stays
    // enabled.
    rir_property_t *types = rir_properties_get(props, "timer_type");
    EXPECT_FALSE(vex_property_bool_group_item_enabled(types, 0));
    EXPECT_FALSE(vex_property_bool_group_item_enabled(types, 1));
    EXPECT_TRUE(vex_property_bool_group_item_enabled(types, 2));
    EXPECT_FALSE(vex_property_bool_group_item_enabled(types, 3));
    EXPECT_TRUE(visible(props, "timer_checkbox_group_ms"));
    EXPECT_FALSE(visible(props, "timer_checkbox_group_hms"));
    EXPECT_FALSE(visible(props, "template_list"));

    // Carry-over table: (seconds, new design) -> fields.
    struct Case
    {
        // 500 s splits into 0 h, 8 min and 20 s. 400000 s is more than 111 hours and is cut to the
        // largest value the fields can show, 99:59:59. For design 5, which has seconds only, 7200
        // s becomes 60.
        long long seconds;
        int design;
        const char *key[3];
        long long value[3];
    } cases[] = {{7200, 5, {"checkbox_s_second"}, {60}},
                 {500, 0, {"checkbox_hms_hour", "checkbox_hms_min", "checkbox_hms_second"}, {0, 8, 20}},
                 {400000, 0, {"checkbox_hms_hour", "checkbox_hms_min", "checkbox_hms_second"}, {99, 59, 59}}};
    // The cases run one after another on the same settings, each setting its own total first, so
    // none depends on what the previous one left.
    for (const Case &c : cases) {
        rir_data_set_int(settings, "timer_all_seconds", c.seconds);
        rir_data_set_int(settings, "template_list", c.design);
        userChange(props, "template_list", settings);
        // Cases with fewer than three fields leave the other keys null, which ends the loop.
        for (int i = 0; i < 3 && c.key[i]; ++i)
            EXPECT_EQ(rir_data_get_int(settings, c.key[i]), c.value[i]) << c.seconds << " s to " << c.design;
    }

    // Back on design 0 every type is offered again.
    rir_data_set_int(settings, "template_list", 0);
    // Changing the design is not enough on its own; the tab's callback, called next, refreshes the
    // enabled types.
    userChange(props, "template_list", settings);
    rir_property_modified(rir_properties_get(props, "tab"), settings);
    EXPECT_TRUE(vex_property_bool_group_item_enabled(types, 0));

    // The properties are destroyed before the edit is closed, in the order in which a dialog goes
    // away.
    rir_properties_destroy(props);
    rir_data_release(settings);
    vex_source_properties_edit_end(timer, true);
}

TEST_F(TimerSourceTest, MessageDesignNeedsItsTextsAndDiscardRestoresThem)
{
    rir_source_t *timer = makeTimer("message", R"({"template_list":3,"timer_type":2})", false);
    vex_source_properties_edit_start(timer);
    rir_data_t *settings = rir_source_get_settings(timer);
    rir_properties_t *props = rir_source_properties(timer);
    // Three blanks: a text of nothing but spaces has to count as empty.
    rir_data_set_string(settings, "text_stop", "   ");
    userChange(props, "text_stop", settings);
    ASSERT_FALSE(okEnabled.empty());
    EXPECT_FALSE(okEnabled.back()) << "an empty end text disables OK";
    rir_data_set_string(settings, "text_stop", "Done");
    userChange(props, "text_stop", settings);
    EXPECT_TRUE(okEnabled.back());
    // Leaves the text invalid on purpose, so the discard has something to undo. Neither this nor
    // the earlier "Done" may survive it.
    rir_data_set_string(settings, "text_stop", "");
    userChange(props, "text_stop", settings);
    rir_properties_destroy(props);
    // False discards the edit. The settings reference is kept beyond this call to read the
    // restored text.
    vex_source_properties_edit_end(timer, false);
    EXPECT_STREQ(rir_data_get_string(settings, "text_stop"), "Time is up") << "discarding restores the text";
    rir_data_release(settings);
}

TEST_F(TimerSourceTest, ACallQueuedBeforeTheSourceGoesFindsItWholeOrGone)
{
    // The edit's start queues a call to the timer; the source's last release destroys it on librir's
    // destroy thread while the main thread runs that call. The sanitized build sees a call that meets a
    // half-destroyed timer.
    for (int round = 0; round < 40 && !HasFailure(); ++round) {
        rir_data_t *settings = rir_data_create_from_json(R"({"timer_type":2})");
        // Not made through makeTimer(), whose list would hold a reference until TearDown() and
        // keep the release below from being the last one.
        rir_source_t *timer = rir_source_create("vexil_timer_source", "going", settings, nullptr);
        rir_data_release(settings);
        if (!timer) {
            ADD_FAILURE() << "round " << round << ": no timer made";
            break;
        }
        vex_source_properties_edit_start(timer);
        rir_source_release(timer);
        QCoreApplication::processEvents();
        // Waits until this round's timer is fully gone, so rounds do not overlap and a failure
        // belongs to the timer just made.
        rir_wait_for_destroy_queue();
    }
}

TEST_F(TimerSourceTest, OnlySoundsOfTheListArePlayed)
{
    rir_source_t *timer = makeTimer("sounds", R"({"timer_type":2})", false);
    vex_source_properties_edit_start(timer);
    rir_data_t *settings = rir_source_get_settings(timer);
    rir_properties_t *props = rir_source_properties(timer);
    // A stored name that climbs out of the media folder plays nothing and turns the toggle off,
    // even where a file lies at the place it names.
    const QString resources = timerData->path();
    // QFile::copy refuses to overwrite, so a file left behind would make the next line fail.
    QFile::remove(resources + "/x.wav");
    ASSERT_TRUE(QFile::copy(resources + "/timer_clock/media/1_Classic.wav", resources + "/x.wav"));
    // The sounds lie in timer_clock/media, so "../../x.wav" leads to the file just copied. The
    // third name begins like a listed sound but, once its dots are resolved, leads to the same
    // place. The empty name stands for no choice.
    for (const char *name : {"../../x.wav", "", "1_Classic.wav/../../../x.wav"}) {
        rir_data_set_string(settings, "listen_list", name);
        // Switched on again for every name, so a false afterwards shows that the callback turned
        // it off.
        rir_data_set_bool(settings, "listen_list_btn", true);
        EXPECT_TRUE(userChange(props, "listen_list", settings));
        EXPECT_FALSE(rir_data_get_bool(settings, "listen_list_btn")) << name;
    }
    rir_data_set_string(settings, "listen_list", "1_Classic.wav");
    rir_data_set_bool(settings, "listen_list_btn", true);
    userChange(props, "listen_list", settings);
    EXPECT_TRUE(rir_data_get_bool(settings, "listen_list_btn")) << "a sound of the list plays";
    EXPECT_TRUE(rir_data_get_bool(settings, "listen_list_btn_enabeled"));
    // The preview ends with the media's own playback, without another call from the test, so the
    // toggle is polled while the event loop runs.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rir_data_get_bool(settings, "listen_list_btn"); }, 10000))
        << "a preview that ends by itself switches the toggle off";
    // The same sound again starts from the beginning.
    rir_data_set_bool(settings, "listen_list_btn", true);
    userChange(props, "listen_list", settings);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rir_data_get_bool(settings, "listen_list_btn"); }, 5000));
    QFile::remove(resources + "/x.wav");
    rir_properties_destroy(props);
    vex_source_properties_edit_end(timer, false);
    // The settings reference outlives the edit so that the toggle can still be read after the
    // dialog has closed.
    EXPECT_FALSE(rir_data_get_bool(settings, "listen_list_btn")) << "closing the dialog ends the preview";
    rir_data_release(settings);
}

} // namespace
