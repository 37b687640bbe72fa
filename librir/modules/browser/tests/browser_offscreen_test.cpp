// Browser sources drawn as the studio draws them by default, with the browser's hardware drawing
// on: their pages stay off the screen (no window of the program comes up for a page, whatever the
// user does with the source), and a preview window at the screen's corner, where such a window
// would lie, shows all of the page, its text included.
#include "vex-browser-test-env.h"
#include "vex-bundle-module.h"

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
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <X11/Xlib.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kWaitMs = 60000;
constexpr int kCanvasWidth = 1280;
constexpr int kCanvasHeight = 720;

// A blue page with white text at its top left; it says when it has loaded.
const char *kPage = R"HTML(<!DOCTYPE html>
<html><head><style>
html, body { margin: 0; background: #0000ff; color: #ffffff; font: 48px sans-serif; }
</style></head><body><div>Preview text</div><script>
window.addEventListener('load', function () {
    vexilBrowser.send({ module: 'test', eventName: 'pageLoaded' });
});
</script></body></html>)HTML";

// The page's "pageLoaded" messages, as "sub_web_receive" delivers them.
struct Loads
{
    std::mutex mutex;
    int count = 0;

    static void on_message(void *param, calldata_t *cd)
    {
        const char *msg = calldata_string(cd, "msg");
        const QJsonObject message = QJsonDocument::fromJson(QByteArray(msg ? msg : "")).object();
        if (message.value("eventName").toString() != QLatin1String("pageLoaded"))
            return;
        auto *self = static_cast<Loads *>(param);
        std::lock_guard lock(self->mutex);
        ++self->count;
    }
    void reset()
    {
        std::lock_guard lock(mutex);
        count = 0;
    }
    int loaded()
    {
        std::lock_guard lock(mutex);
        return count;
    }
    // Waits for a load after the `before` seen so far.
    bool wait_after(int before)
    {
        return QTest::qWaitFor([&] { return loaded() > before; }, kWaitMs);
    }
};

// The windows mapped on this test's own X server, noted every few milliseconds while a test runs:
// a window that comes up for a moment only is caught too.
class ScreenWatch
{
public:
    ScreenWatch() : m_display(XOpenDisplay(nullptr))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(10);
    }
    ~ScreenWatch()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool connected() const { return m_display != nullptr; }
    // Windows the test shows itself.
    void allow(unsigned long window) { m_allowed.push_back(window); }

    // "800x600+0+0 'title'" of every window seen mapped that the test did not show.
    std::vector<std::string> seen()
    {
        look();
        return m_seen;
    }

private:
    void look()
    {
        if (!m_display)
            return;
        Window root = 0, parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count))
            return;
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes attrs{};
            if (!XGetWindowAttributes(m_display, children[i], &attrs) || attrs.map_state != IsViewable)
                continue;
            if (std::find(m_allowed.begin(), m_allowed.end(), children[i]) != m_allowed.end())
                continue;
            char *name = nullptr;
            XFetchName(m_display, children[i], &name);
            const std::string text = std::to_string(attrs.width) + "x" + std::to_string(attrs.height) + "+" +
                                     std::to_string(attrs.x) + "+" + std::to_string(attrs.y) + " '" +
                                     (name ? name : "") + "'";
            if (name)
                XFree(name);
            if (std::find(m_seen.begin(), m_seen.end(), text) == m_seen.end())
                m_seen.push_back(text);
        }
        if (children)
            XFree(children);
    }

    Display *m_display;
    QTimer m_timer;
    std::vector<unsigned long> m_allowed;
    std::vector<std::string> m_seen;
};

std::string joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "; ";
    return text;
}

void save_screen(const QString &name)
{
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(VEX_SCREENSHOT_DIR "/") + name + ".png");
}

class BrowserOffscreen : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(std::getenv("DISPLAY")) << "the pages' windows are looked for on an X display";
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        // The studio's default: the browser draws through OpenGL.
        rir_data_t *hardware = rir_data_create();
        rir_data_set_bool(hardware, "BrowserHWAccel", true);
        rir_apply_private_data(hardware);
        rir_data_release(hardware);
        ASSERT_TRUE(vex::test::openBundleModule("rir-browser"));
        rir_video_info ovi{};
        ovi.fps_num = 30;
        ovi.fps_den = 1;
        ovi.base_width = ovi.output_width = kCanvasWidth;
        ovi.base_height = ovi.output_height = kCanvasHeight;
        ASSERT_EQ(rir_reset_video(&ovi), RIR_VIDEO_SUCCESS);
    }
    static void TearDownTestSuite()
    {
        rir_set_output_source(0, nullptr);
        QTest::qWait(200);
        rir_shutdown();
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        page = dir.filePath("page.html");
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kPage);
    }

    // The settings of a source showing the page, at the source's default size unless given.
    rir_data_t *page_settings(int width = 0, int height = 0)
    {
        rir_data_t *settings = rir_data_create();
        rir_data_set_bool(settings, "is_local_file", true);
        rir_data_set_string(settings, "local_file", page.toUtf8().constData());
        if (width > 0) {
            rir_data_set_int(settings, "width", width);
            rir_data_set_int(settings, "height", height);
        }
        return settings;
    }

    void listen(rir_source_t *source)
    {
        signal_handler_connect(rir_source_get_signal_handler(source), "sub_web_receive", Loads::on_message, &loads);
    }

    void release(rir_source_t *source)
    {
        signal_handler_disconnect(rir_source_get_signal_handler(source), "sub_web_receive", Loads::on_message, &loads);
        rir_source_remove(source);
        rir_source_release(source);
        QTest::qWait(100);
    }

    QTemporaryDir dir;
    QString page;
    Loads loads;
};

void send_method(rir_source_t *source, const char *method)
{
    rir_data_t *data = rir_data_create();
    rir_data_set_string(data, "method", method);
    vex_source_set_private_data(source, data);
    rir_data_release(data);
}

// What users do with a browser source, and the timer's own page: each brings its page up, and none
// brings a window up.
TEST_F(BrowserOffscreen, NoWindowComesUpForAPageWhateverTheUserDoes)
{
    struct Case
    {
        const char *what;
        std::function<void(BrowserOffscreen &, rir_source_t *&)> run;
    };
    const std::vector<Case> cases = {
        {"a source added with its page",
         [](BrowserOffscreen &t, rir_source_t *&source) {
             rir_data_t *settings = t.page_settings();
             source = rir_source_create("browser_source", "added", settings, nullptr);
             rir_data_release(settings);
             t.listen(source);
             EXPECT_TRUE(t.loads.wait_after(0));
         }},
        {"a new source given its page in its properties",
         [](BrowserOffscreen &t, rir_source_t *&source) {
             source = rir_source_create("browser_source", "edited", nullptr, nullptr);
             t.listen(source);
             QTest::qWait(500);
             rir_data_t *settings = t.page_settings();
             rir_source_update(source, settings);
             rir_data_release(settings);
             EXPECT_TRUE(t.loads.wait_after(0));
         }},
        {"a page refreshed",
         [](BrowserOffscreen &t, rir_source_t *&source) {
             rir_data_t *settings = t.page_settings();
             source = rir_source_create("browser_source", "refreshed", settings, nullptr);
             rir_data_release(settings);
             t.listen(source);
             ASSERT_TRUE(t.loads.wait_after(0));
             send_method(source, "refresh");
             EXPECT_TRUE(t.loads.wait_after(1));
         }},
        {"a page that runs only while shown, hidden and shown again",
         [](BrowserOffscreen &t, rir_source_t *&source) {
             rir_data_t *settings = t.page_settings();
             rir_data_set_bool(settings, "shutdown", true);
             source = rir_source_create("browser_source", "shown again", settings, nullptr);
             rir_data_release(settings);
             t.listen(source);
             rir_source_inc_showing(source);
             ASSERT_TRUE(t.loads.wait_after(0));
             rir_source_dec_showing(source);
             QTest::qWait(300);
             rir_source_inc_showing(source);
             EXPECT_TRUE(t.loads.wait_after(1));
             rir_source_dec_showing(source);
         }},
        {"a source's own page at the timer's size",
         [](BrowserOffscreen &t, rir_source_t *&source) {
             rir_data_t *settings = t.page_settings(720, 210);
             source = rir_source_create_private("browser_source", "timer page", settings);
             rir_data_release(settings);
             t.listen(source);
             rir_source_inc_active(source);
             rir_source_inc_showing(source);
             EXPECT_TRUE(t.loads.wait_after(0));
             rir_source_dec_showing(source);
             rir_source_dec_active(source);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScreenWatch watch;
        ASSERT_TRUE(watch.connected());
        loads.reset();
        rir_source_t *source = nullptr;
        c.run(*this, source);
        // The page draws for a while: a window made late is caught too.
        QTest::qWait(1000);
        EXPECT_TRUE(watch.seen().empty()) << "windows on the screen: " << joined(watch.seen());
        if (source)
            release(source);
    }
    save_screen(QStringLiteral("browser-offscreen-no-window"));
}

// The main preview's part: a native window the core draws the canvas into.
class PreviewWindow : public QWidget
{
public:
    PreviewWindow()
    {
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NativeWindow);
        setWindowFlag(Qt::FramelessWindowHint);
    }
    ~PreviewWindow() override
    {
        if (display)
            rir_display_destroy(display);
    }
    QPaintEngine *paintEngine() const override { return nullptr; }

    void start()
    {
        gs_init_data data{};
        data.window.id = uint64_t(winId());
        data.cx = uint32_t(width());
        data.cy = uint32_t(height());
        data.format = GS_BGRA;
        data.zsformat = GS_ZS_NONE;
        display = rir_display_create(&data, 0xFF151515);
        rir_display_add_draw_callback(display, draw, nullptr);
    }

    rir_display_t *display = nullptr;

protected:
    void paintEvent(QPaintEvent *) override {}

private:
    static void draw(void *, uint32_t cx, uint32_t cy)
    {
        gs_viewport_push();
        gs_projection_push();
        gs_set_viewport(0, 0, int(cx), int(cy));
        gs_ortho(0.0f, float(kCanvasWidth), 0.0f, float(kCanvasHeight), -100.0f, 100.0f);
        rir_render_main_texture();
        gs_projection_pop();
        gs_viewport_pop();
    }
};

// A page added while the preview shows the canvas: the preview, at the screen's top left as the
// studio's preview may be, shows the page's blue and its white text. A window that came up for
// the page would lie over it there.
TEST_F(BrowserOffscreen, APreviewAtTheScreensCornerShowsThePagesText)
{
    rir_scene_t *scene = rir_scene_create("canvas");
    rir_set_output_source(0, rir_scene_get_source(scene));
    PreviewWindow preview;
    preview.resize(kCanvasWidth / 2, kCanvasHeight / 2);
    preview.move(0, 0);
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    preview.start();

    rir_data_t *settings = page_settings();
    rir_source_t *source = rir_source_create("browser_source", "preview page", settings, nullptr);
    rir_data_release(settings);
    listen(source);
    rir_scene_add(scene, source);
    ASSERT_TRUE(loads.wait_after(0));

    // The page is 800 x 600 at the canvas's top left: drawn at half size, its blue fills the
    // preview's top left 400 x 300 and its text's white lies in the first 30 rows of it.
    const QRect pagePart(0, 0, 400, 300);
    const QRect textRows(0, 0, 400, 30);
    int blue = 0, white = 0;
    QImage screen;
    const bool shown = QTest::qWaitFor(
        [&] {
            screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
            blue = white = 0;
            for (int y = pagePart.top(); y <= pagePart.bottom(); ++y)
                for (int x = pagePart.left(); x <= pagePart.right(); ++x) {
                    const QRgb pixel = screen.pixel(x, y);
                    if (qRed(pixel) < 40 && qGreen(pixel) < 40 && qBlue(pixel) > 215)
                        ++blue;
                    else if (textRows.contains(x, y) && qRed(pixel) > 215 && qGreen(pixel) > 215 && qBlue(pixel) > 215)
                        ++white;
                }
            // Most of the part is blue, and the text has a fair number of white pixels.
            return blue > pagePart.width() * pagePart.height() / 2 && white > 100;
        },
        kWaitMs);
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    screen.save(QStringLiteral(VEX_SCREENSHOT_DIR "/browser-offscreen-preview.png"));
    EXPECT_TRUE(shown) << "blue pixels " << blue << ", white text pixels " << white;

    rir_set_output_source(0, nullptr);
    rir_scene_release(scene);
    release(source);
}

} // namespace
