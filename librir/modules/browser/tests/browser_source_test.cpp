// The browser source with the real engine: its page on the canvas, the script messages both
// ways and the interaction window's input reaching the page.
#include "vex-browser-test-env.h"

#include "rir/calldata.h"
#include "rir/graphics.h"
#include "rir/rir-core.h"
#include "rir/rir-data.h"
#include "rir/rir-display.h"
#include "rir/rir-module.h"
#include "rir/rir-scene.h"
#include "rir/rir-source-info.h"
#include "rir/rir-source.h"
#include "rir/rir-transition.h"
#include "rir/rir-video.h"
#include "rir/signal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>
#include <string>
#include <vector>
#include "vex-bundle-module.h"

namespace {

// The longest any one wait may take, in milliseconds; a wait ends as soon as its condition holds,
// so only a failing test uses it up.
constexpr int kWaitMs = 60000;

// Left half red, right half blue; reports its load, echoes "ping" events and reports clicks.
const char *kPage = R"HTML(<!DOCTYPE html>
<html><head><style>
html, body { margin: 0; width: 320px; height: 180px; }
#left { position: absolute; left: 0; top: 0; width: 160px; height: 180px; background: #ff0000; }
#right { position: absolute; left: 160px; top: 0; width: 160px; height: 180px; background: #0000ff; }
</style></head><body><div id="left"></div><div id="right"></div><script>
window.addEventListener('ping', function (e) {
    vexilBrowser.send({ module: 'test', eventName: 'pong', value: e.detail.value });
});
document.addEventListener('mousedown', function (e) {
    vexilBrowser.send({ module: 'test', eventName: 'click', x: e.clientX, y: e.clientY });
});
window.addEventListener('load', function () {
    vexilBrowser.send({ module: 'test', eventName: 'pageLoaded' });
});
</script></body></html>)HTML";

constexpr auto open_module = vex::test::openBundleModule;

// Reads the canvas back from the graphics device. The image is null when there is no main texture
// yet or the mapping fails, so callers test isNull() before they look at pixels.
QImage main_texture(uint32_t cx, uint32_t cy)
{
    QImage image;
    rir_enter_graphics();
    if (gs_texture_t *main = rir_get_main_texture()) {
        gs_stagesurf_t *stage = gs_stagesurface_create(cx, cy, GS_BGRA);
        // The CPU cannot map the render texture itself, so its content goes through a staging
        // surface first.
        gs_stage_texture(stage, main);
        uint8_t *data = nullptr;
        uint32_t linesize = 0;
        if (gs_stagesurface_map(stage, &data, &linesize)) {
            // This QImage only borrows the mapped memory, which is gone after the unmap; copy()
            // gives the result its own pixels. The surface's line size is passed on because rows
            // may be padded beyond the 320 * 4 = 1280 bytes that a 320 pixel row needs.
            image = QImage(data, int(cx), int(cy), int(linesize), QImage::Format_ARGB32_Premultiplied).copy();
            gs_stagesurface_unmap(stage);
        }
        gs_stagesurface_destroy(stage);
    }
    rir_leave_graphics();
    return image;
}

// Compares the three colour channels one by one and ignores alpha. With the default tolerance, red
// 247 still matches an expected 255 (difference 8), while 246 does not.
bool near(QRgb pixel, QRgb expected, int tolerance = 8)
{
    return std::abs(qRed(pixel) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(expected)) <= tolerance;
}

// The page's messages, as "sub_web_receive" delivers them.
struct Messages
{
    // Guards received: hold it for every access, since the signal handler may append while a test
    // reads.
    std::mutex mutex;
    std::vector<QJsonObject> received;

    static void on_message(void *param, calldata_t *cd)
    {
        auto *self = static_cast<Messages *>(param);
        const char *msg = calldata_string(cd, "msg");
        std::lock_guard lock(self->mutex);
        // A missing or unparsable text becomes an empty object and is stored all the same, so an
        // empty list means that no message came at all.
        self->received.push_back(QJsonDocument::fromJson(QByteArray(msg ? msg : "")).object());
    }

    // The first message of that event name, waiting for it.
    QJsonObject wait_for(const QString &eventName)
    {
        // Stays empty when the time runs out, which is how callers recognise a timeout. Messages
        // are not consumed: asking again for the same name returns the same first message at once,
        // unless the list was cleared in between.
        QJsonObject found;
        (void)QTest::qWaitFor(
            [&] {
                // Locked per check and not around the whole wait, so messages can be appended
                // between two checks.
                std::lock_guard lock(mutex);
                for (const QJsonObject &m : received)
                    if (m.value("eventName").toString() == eventName) {
                        found = m;
                        return true;
                    }
                return false;
            },
            kWaitMs);
        return found;
    }
};

class BrowserSource : public ::testing::Test
{
protected:
    // The core and the module are started once for the whole suite. The canvas has the page's own
    // size, 320 x 180, so a source placed at its top left without scaling maps page pixels to
    // canvas pixels one to one.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_TRUE(open_module("rir-browser"));
        rir_video_info ovi{};
        ovi.fps_num = 30;
        ovi.fps_den = 1;
        ovi.base_width = ovi.output_width = 320;
        ovi.base_height = ovi.output_height = 180;
        ASSERT_EQ(rir_reset_video(&ovi), RIR_VIDEO_SUCCESS);
    }
    static void TearDownTestSuite()
    {
        // The canvas lets go of its source before the core shuts down, and the wait keeps the
        // event loop running for work still queued.
        rir_set_output_source(0, nullptr);
        QTest::qWait(200);
        rir_shutdown();
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        page = dir.filePath("page.html");
        // The file is closed, and its buffered text written out, when this local object goes at
        // the end of SetUp(), before a test creates a source on it.
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kPage);
    }

    // A public browser source on the page, on the canvas, with its messages collected.
    rir_source_t *make_source(const char *name, bool shutdown = false)
    {
        rir_data_t *settings = rir_data_create();
        rir_data_set_bool(settings, "shutdown", shutdown);
        rir_data_set_bool(settings, "is_local_file", true);
        rir_data_set_string(settings, "local_file", page.toUtf8().constData());
        rir_data_set_int(settings, "width", 320);
        rir_data_set_int(settings, "height", 180);
        rir_source_t *source = rir_source_create("browser_source", name, settings, nullptr);
        rir_data_release(settings);
        // Connected right after creation, before the test starts to wait, so that the page's load
        // message is collected.
        signal_handler_connect(rir_source_get_signal_handler(source), "sub_web_receive", Messages::on_message,
                               &messages);
        // The caller owns the returned reference and hands it back through release().
        return source;
    }

    void release(rir_source_t *source)
    {
        // Disconnected first, because the handler holds a pointer to this fixture's messages,
        // which must not be used once the fixture is gone. The arguments have to be the same as
        // those given when connecting.
        signal_handler_disconnect(rir_source_get_signal_handler(source), "sub_web_receive", Messages::on_message,
                                  &messages);
        rir_source_remove(source);
        rir_source_release(source);
        QTest::qWait(100);
    }

    QTemporaryDir dir;
    QString page;
    Messages messages;
};

TEST_F(BrowserSource, PageColoursReachTheCanvas)
{
    // The page as a local file and as a "data:" address that carries it, as typed in the URL field.
    const struct
    {
        const char *what;
        bool dataAddress;
    } cases[] = {{"local file", false}, {"data address", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        rir_source_t *source = make_source(c.what);
        // The source starts on the local file and is then switched by an update, so this case also
        // covers changing the address of an existing source. Base64 keeps the '#' characters of
        // the page's styles from being read as the start of a URL fragment.
        if (c.dataAddress) {
            rir_data_t *settings = rir_source_get_settings(source);
            rir_data_set_bool(settings, "is_local_file", false);
            const QByteArray address = "data:text/html;base64," + QByteArray(kPage).toBase64();
            rir_data_set_string(settings, "url", address.constData());
            rir_source_update(source, settings);
            rir_data_release(settings);
        }
        EXPECT_EQ(rir_source_get_width(source), 320u);
        EXPECT_EQ(rir_source_get_height(source), 180u);
        rir_scene_t *scene = rir_scene_create("canvas");
        rir_scene_add(scene, source);
        rir_set_output_source(0, rir_scene_get_source(scene));

        QImage canvas;
        const bool shown = QTest::qWaitFor(
            [&] {
                canvas = main_texture(320, 180);
                // Samples the middle of each half: x = 80 lies in the red part (0 to 159) and x =
                // 240 in the blue one (160 to 319), both far from the border at 160.
                return !canvas.isNull() && near(canvas.pixel(80, 90), qRgb(255, 0, 0)) &&
                       near(canvas.pixel(240, 90), qRgb(0, 0, 255));
            },
            kWaitMs);
        QDir().mkpath(VEX_BUNDLE_DIR "/../screenshots");
        // Saved before the check, so a failing run leaves its last picture too. The two cases
        // write different file names and do not overwrite each other.
        canvas.save(QStringLiteral(VEX_BUNDLE_DIR "/../screenshots/browser-source-canvas%1.png")
                        .arg(c.dataAddress ? QStringLiteral("-data-address") : QString()));
        EXPECT_TRUE(shown) << "left " << std::hex << canvas.pixel(80, 90) << " right " << canvas.pixel(240, 90);

        rir_set_output_source(0, nullptr);
        rir_scene_release(scene);
        release(source);
    }
}

TEST_F(BrowserSource, ScriptMessagesGoBothWays)
{
    rir_source_t *source = make_source("messages");
    // Besides checking the page's message, this makes sure that the page's script has run and its
    // "ping" listener exists; an event sent earlier could be missed.
    ASSERT_FALSE(messages.wait_for("pageLoaded").isEmpty()) << "the page's message reaches the program";

    // The JSON text becomes the event's detail, so the page reads e.detail.value as 42 and returns
    // it as the "value" of its "pong".
    vex_source_dispatch_cef_js(source, "ping", R"({"value":42})");
    const QJsonObject pong = messages.wait_for("pong");
    EXPECT_EQ(pong.value("module").toString(), "test");
    EXPECT_EQ(pong.value("value").toInt(), 42) << "the program's event reaches the page";
    release(source);
}

TEST_F(BrowserSource, ShutdownSourceRunsItsPageOnlyWhileShown)
{
    rir_source_t *source = make_source("shutdown", true);
    // That nothing happens cannot be polled for, so this waits a fixed 1.5 seconds in which a page
    // started by mistake could report itself.
    QTest::qWait(1500);
    {
        std::lock_guard lock(messages.mutex);
        EXPECT_TRUE(messages.received.empty()) << "no page while the source is not shown";
    }
    rir_source_inc_showing(source);
    ASSERT_FALSE(messages.wait_for("pageLoaded").isEmpty());
    rir_source_dec_showing(source);
    rir_source_inc_showing(source);
    {
        std::lock_guard lock(messages.mutex);
        // The first run's "pageLoaded" is still in the list and would end the next wait at once;
        // after clearing, only a new message can.
        messages.received.clear();
    }
    ASSERT_FALSE(messages.wait_for("pageLoaded").isEmpty()) << "shown again, the page starts afresh";
    rir_source_dec_showing(source);
    release(source);
}

TEST_F(BrowserSource, InteractionWindowClickReachesThePage)
{
    rir_source_t *source = make_source("interaction");
    ASSERT_FALSE(messages.wait_for("pageLoaded").isEmpty());

    rir_data_t *size = rir_data_create();
    // Set for the source type and not for this one source, and before the window is asked for, so
    // that it opens at this size.
    rir_data_set_int(size, "interaction_cx", 640);
    rir_data_set_int(size, "interaction_cy", 360);
    vex_plugin_set_private_data("browser_source", size);
    rir_data_release(size);

    rir_data_t *show = rir_data_create();
    rir_data_set_string(show, "method", "ShowInteract");
    vex_source_set_private_data(source, show);
    rir_data_release(show);
    QWidget *window = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The request returns no handle, so the window is looked up by its object name. Hidden
            // windows of that name do not count.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == "browserInteraction" && w->isVisible())
                    window = w;
            return window != nullptr;
        },
        kWaitMs));
    EXPECT_EQ(window->size(), QSize(640, 360)) << "the program's size for interaction windows";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The window maps clicks once it shows the page's first frame (drawn at twice the source's
    // size), so click until one arrives.
    QJsonObject click;
    // Up to 30 clicks, each followed by at most one second of waiting. All land on the same point,
    // so it does not matter which of them the page reports.
    for (int attempt = 0; attempt < 30 && click.isEmpty(); ++attempt) {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
        (void)QTest::qWaitFor(
            [&] {
                std::lock_guard lock(messages.mutex);
                for (const QJsonObject &m : messages.received)
                    if (m.value("eventName").toString() == "click")
                        click = m;
                return !click.isEmpty();
            },
            1000);
    }
    ASSERT_FALSE(click.isEmpty());
    // The 640 x 360 window shows the 320 x 180 page at twice its size, so the click at (200, 100)
    // is (100, 50) in the page. One pixel of rounding is allowed.
    EXPECT_NEAR(click.value("x").toInt(), 100, 1);
    EXPECT_NEAR(click.value("y").toInt(), 50, 1);

    rir_data_t *hide = rir_data_create();
    rir_data_set_string(hide, "method", "HideInterct");
    vex_source_set_private_data(source, hide);
    rir_data_release(hide);
    // Polled while events run, as the window need not be hidden yet when the request returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, kWaitMs));
    release(source);
}

} // namespace
