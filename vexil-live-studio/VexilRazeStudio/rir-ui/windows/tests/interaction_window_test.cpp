// The interaction window: positions map from the preview's pixels to the source's, clicks
// outside the picture are dropped (releases excepted), and a click reaches a real web page
// of a browser source.
#include "vex-browser-test-env.h"

#include "source-list-test-support.h"

#include <RIRApp.h>
#include <RIRBasicInteraction.h>
#include <RIRQTDisplay.h>

#include <rir/calldata.h>
#include <rir/config-file.h>
#include <rir/rir-data.h>
#include <rir/signal.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>

#include <mutex>
#include <vector>

namespace {

// The page reports through vexilBrowser.send: one message when it has loaded and one for every
// mouse press. The press carries clientX and clientY, and with zero margins and a body of 320 by
// 180 these are directly comparable with source pixels.
const char *kPage = R"HTML(<!DOCTYPE html>
<html><head><style>html, body { margin: 0; width: 320px; height: 180px; background: #20a040; }</style></head>
<body><script>
document.addEventListener('mousedown', function (e) {
    vexilBrowser.send({ module: 'test', eventName: 'click', x: e.clientX, y: e.clientY });
});
window.addEventListener('load', function () {
    vexilBrowser.send({ module: 'test', eventName: 'pageLoaded' });
});
</script></body></html>)HTML";

// Collects the page's messages for the test to poll. OnMessage appends from the source's signal
// and Find reads from the test's wait loops, so both take the mutex and the signal may arrive on
// another thread.
struct Messages
{
    std::mutex mutex;
    // Kept in order of arrival and never cleared, so Find returns the oldest message of a given
    // name.
    std::vector<QJsonObject> received;

    static void OnMessage(void *param, calldata_t *cd)
    {
        auto *self = static_cast<Messages *>(param);
        const char *msg = calldata_string(cd, "msg");
        std::lock_guard lock(self->mutex);
        // A null message, or text that is not a JSON object, is stored as an empty object. It has
        // no eventName, so a search for a named event passes over it.
        self->received.push_back(QJsonDocument::fromJson(QByteArray(msg ? msg : "")).object());
    }
    QJsonObject Find(const QString &eventName)
    {
        std::lock_guard lock(mutex);
        for (const QJsonObject &m : received)
            if (m.value("eventName").toString() == eventName)
                return m;
        // An empty object means not received yet; the waits below test for it with isEmpty().
        return {};
    }
};

TEST(InteractionWindow, PositionsMapToSourcePixels)
{
    ASSERT_NO_FATAL_FAILURE(previewtest::StartCore());
    RIRSourceAutoRelease wide(previewtest::CreateColor("Wide card", 0xFF000000, 1920, 1080, true));
    RIRBasicInteraction window(nullptr, RIRSource(wide.Get()));
    window.Preview()->setFixedSize(800, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The expected values take one widget unit as one display pixel, which holds only at a ratio
    // of 1.
    if (window.devicePixelRatioF() != 1.0)
        GTEST_SKIP() << "the cases are for a pixel ratio of 1";
    struct Case
    {
        QPoint at;
        QPoint expected;
        bool onSource;
    };
    // A 1920x1080 source in an 800x600 preview is scaled by 800/1920, giving a picture 450 high
    // with bars of 75 above and below. So y = 50 maps to (50 - 75) * 2.4 = -60, outside. The far
    // edge counts as inside: y = 525 gives exactly 1080, while 526 gives 1082.4, cut to 1082, and
    // is rejected.
    const Case cases[] = {
        {QPoint(400, 300), QPoint(960, 540), true},    {QPoint(400, 50), QPoint(960, -60), false},
        {QPoint(0, 75), QPoint(0, 0), true},           {QPoint(800, 525), QPoint(1920, 1080), true},
        {QPoint(800, 526), QPoint(1920, 1082), false},
    };
    for (const Case &c : cases) {
        // The outputs are checked for the rejected points too: the position is mapped even when
        // the result is false. Starting at -1, a value that no case expects, exposes an output
        // left unwritten.
        int x = -1, y = -1;
        EXPECT_EQ(window.GetSourceRelativeXY(c.at.x(), c.at.y(), x, y), c.onSource) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(QPoint(x, y), c.expected) << c.at.x() << "," << c.at.y();
    }
}

TEST(InteractionWindow, TheSizeIsKeptAtCloseAndUsedOnlyWhenBothSidesExceed400)
{
    ASSERT_NO_FATAL_FAILURE(previewtest::StartCore());
    config_t *config = nullptr;
    ASSERT_EQ(config_open_string(&config, ""), CONFIG_SUCCESS);
    // The window reads and stores its size through the global config, so this must be set before
    // the first window is built.
    SetGlobalConfig(config);
    RIRSourceAutoRelease card(previewtest::CreateColor("Interactive card", 0xFF000000, 64, 36, true));
    struct Case
    {
        QSize closedAt;
        QSize reopened;
    };
    // Both sides must be greater than 400 for the stored size to be used. 500x400 fails on a
    // height of exactly 400 and 300x700 on its width, so both reopen at the default 664x562.
    const Case cases[] = {
        {QSize(500, 450), QSize(500, 450)},
        {QSize(500, 400), QSize(664, 562)},
        {QSize(300, 700), QSize(664, 562)},
    };
    for (const Case &c : cases) {
        {
            // The inner scope destroys the first window before the second is built, so the size
            // can reach the second only through the config.
            RIRBasicInteraction first(nullptr, RIRSource(card.Get()));
            first.resize(c.closedAt);
            EXPECT_TRUE(first.close());
        }
        // The size is stored as it was at close, even when it is too small to be used on
        // reopening.
        EXPECT_EQ(config_get_int(config, "InteractionWindow", "cx"), c.closedAt.width());
        EXPECT_EQ(config_get_int(config, "InteractionWindow", "cy"), c.closedAt.height());
        RIRBasicInteraction second(nullptr, RIRSource(card.Get()));
        EXPECT_EQ(second.size(), c.reopened) << c.closedAt.width() << "x" << c.closedAt.height();
    }

    // Removing the source closes its window.
    auto *window = new RIRBasicInteraction(nullptr, RIRSource(card.Get()));
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    // The window deletes itself on close, so the test holds only a QPointer, which turns null when
    // that has happened.
    QPointer<RIRBasicInteraction> guard(window);
    window->Init();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    rir_source_remove(card.Get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
    // The global pointer is reset before the config is freed, so that nothing can reach it
    // afterwards. The window must be gone by then, because closing writes to the config.
    SetGlobalConfig(nullptr);
    config_close(config);
}

TEST(InteractionWindow, ModifiersBecomeLibrirFlags)
{
    // The pressed button is left, but the buttons held are left and right, and both end up in the
    // flags: 0x4 + 0x2 + 0x10 + 0x40 = 0x56.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::LeftButton | Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier);
    // Ctrl is the control bit (4) and Super the command bit (0x80), as the page receives them.
    EXPECT_EQ(vex_interaction_modifiers(&click, true, false), 0x4u | 0x2u | 0x10u | 0x40u);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_5, Qt::MetaModifier | Qt::AltModifier | Qt::KeypadModifier);
    // The same key event is converted twice. The keypad bit 0x200 appears only when the last
    // argument is true, although the event carries KeypadModifier both times.
    EXPECT_EQ(vex_interaction_modifiers(&key, false, true), 0x80u | 0x8u | 0x200u);
    EXPECT_EQ(vex_interaction_modifiers(&key, false, false), 0x80u | 0x8u);
}

TEST(InteractionWindow, ClickReachesABrowserPage)
{
    ASSERT_NO_FATAL_FAILURE(previewtest::StartCore(320, 180));
    // Another test in the same process may have loaded the module already.
    if (!rir_get_module("rir-browser")) {
        ASSERT_TRUE(previewtest::OpenBuiltinModule("rir-browser"));
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString page = dir.filePath(QStringLiteral("page.html"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kPage);
    // Closing flushes the page to disk before the browser source is pointed at it.
    file.close();

    RIRDataAutoRelease settings(rir_data_create());
    rir_data_set_bool(settings.Get(), "is_local_file", true);
    rir_data_set_string(settings.Get(), "local_file", page.toUtf8().constData());
    rir_data_set_int(settings.Get(), "width", 320);
    rir_data_set_int(settings.Get(), "height", 180);
    RIRSourceAutoRelease browser(rir_source_create("browser_source", "Web page", settings.Get(), nullptr));
    ASSERT_NE(browser.Get(), nullptr);
    Messages messages;
    signal_handler_connect(rir_source_get_signal_handler(browser.Get()), "sub_web_receive", Messages::OnMessage,
                           &messages);
    rir_source_inc_showing(browser.Get());
    // The click has to wait for the page's load event; sent earlier, it could arrive before the
    // mousedown listener exists and be lost.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.Find(QStringLiteral("pageLoaded")).isEmpty(); }, 60000));

    auto *window = new RIRBasicInteraction(nullptr, RIRSource(browser.Get()));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Init();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle().toStdString(), "Basic.InteractionWindow");
    RIRQTDisplay *preview = window->Preview();
    // A point a quarter of the way across, not the centre, so that a mapping that always hit the
    // middle would fail.
    const QPoint at(preview->width() / 4, preview->height() / 2);
    int sx = 0, sy = 0;
    ASSERT_TRUE(window->GetSourceRelativeXY(at.x(), at.y(), sx, sy));
    QTest::mouseClick(preview, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.Find(QStringLiteral("click")).isEmpty(); }, 30000));
    const QJsonObject click = messages.Find(QStringLiteral("click"));
    // The page must see the position that GetSourceRelativeXY gave for the same point, with one
    // pixel allowed for rounding.
    EXPECT_NEAR(click.value("x").toInt(), sx, 1);
    EXPECT_NEAR(click.value("y").toInt(), sy, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->GetDisplayHandle() != nullptr; }, 5000));
    previewtest::SaveScreenshot(window->grab().toImage(), "interaction-window");

    // Removing the source closes the window; closing stores its size.
    QPointer<RIRBasicInteraction> guard(window);
    // The browser variable still holds its own reference, so the source stays valid for the
    // disconnect and dec_showing calls below.
    rir_source_remove(browser.Get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }));
    // Messages is declared after the source and therefore destroyed before it, so the callback is
    // disconnected while both still exist.
    signal_handler_disconnect(rir_source_get_signal_handler(browser.Get()), "sub_web_receive", Messages::OnMessage,
                              &messages);
    rir_source_dec_showing(browser.Get());
}

} // namespace
