// The guide tips on the X display as the screen shows them (the root window's picture): on a
// desktop without a compositing manager (this Xvfb) the tips and their cover are child widgets of
// the frame, drawn with it, and a press anywhere on the frame (one its native child window takes
// included) closes them, and native child windows made after a tip (the mixer's meters) stay under
// its nearly opaque bubble; with a compositing manager (a selection owner the test makes) they are
// windows of their own.
#include <GuideRegisterManager.h>
#include <VEXGuideTipsFrame.h>
#include <VEXLaunchWizardView.h>
#include <guide-tips-desktop.h>

#include <RIRApp.h>
#include <liblog.h>
#include <vex-studio-screenshot.h>
#include <vex-ui-modal.h>

#include <rir/config-file.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>

using vex::test::saveScreenScreenshot;

namespace {

// On the display server itself when there is one (the test main then starts an Xvfb of its own),
// not offscreen: set before the test main picks the platform.
[[maybe_unused]] const bool g_onTheDisplay = [] {
    if (qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}();

// The share of a rectangle of the screen's picture (the root window) that is near white.
double whiteShare(const QImage &screen, const QRect &rect)
{
    const QRect seen = rect.intersected(screen.rect());
    qint64 white = 0;
    for (int y = seen.top(); y <= seen.bottom(); ++y) {
        for (int x = seen.left(); x <= seen.right(); ++x) {
            const QRgb pixel = screen.pixel(x, y);
            white += qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200;
        }
    }
    return seen.isEmpty() ? 0 : double(white) / double(seen.width() * seen.height());
}

// The share of the pixels in which two pictures of one size agree (each colour channel within a
// small distance: the screen's copy may differ in a shade where the button shows its hover).
double sameShare(const QImage &a, const QImage &b)
{
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    if (left.size() != right.size() || left.isNull())
        return 0;
    qint64 same = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb a = left.pixel(x, y);
            const QRgb b = right.pixel(x, y);
            same += std::abs(qRed(a) - qRed(b)) <= 40 && std::abs(qGreen(a) - qGreen(b)) <= 40 &&
                    std::abs(qBlue(a) - qBlue(b)) <= 40;
        }
    }
    return double(same) / double(left.width() * left.height());
}

// A compositing manager's claim on the screen, as one makes it at its start, until the end of the scope.
class CompositorClaim
{
public:
    CompositorClaim()
    {
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screenNumber);
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(name.size()), name.constData()), nullptr);
        if (!atom)
            return;
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(m_connection, window, atom->atom, XCB_CURRENT_TIME);
        std::free(atom);
        xcb_aux_sync();
    }
    ~CompositorClaim() { xcb_disconnect(m_connection); }

private:
    void xcb_aux_sync()
    {
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    xcb_connection_t *m_connection = nullptr;
};

class GuideTips : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { vex_log_init("p", "", "k", "", "2.0.2.271", "test", "guide-tips-screen"); }
    static void TearDownTestSuite() { vex_log_cleanup(); }

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        SetGlobalConfig(global);
        qputenv("VEX_BUNDLE_DIR", folder.filePath("bundle").toUtf8());
        QDir().mkpath(folder.filePath("bundle/data/data/vexil-studio"));
        window.setObjectName(QStringLiteral("VEXMainView"));
        window.resize(1000, 640);
        window.move(0, 0);
        auto *central = new QWidget(&window);
        auto *layout = new QVBoxLayout(central);
        resolution = new QPushButton(QStringLiteral("1920x1080"), central);
        resolution->setObjectName(QStringLiteral("ResolutionBtn"));
        resolution->setFixedSize(120, 30);
        layout->addWidget(resolution, 0, Qt::AlignRight | Qt::AlignTop);
        layout->addStretch();
        window.setCentralWidget(central);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        vex_set_main_view(&window);
    }
    void TearDown() override
    {
        GuideRegisterManager *manager = GuideRegisterManager::instance();
        if (!manager->cover() && !manager->registers().isEmpty())
            manager->createCover();
        manager->closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        vex_set_main_view(nullptr);
        qunsetenv("VEX_BUNDLE_DIR");
        SetGlobalConfig(nullptr);
        if (global)
            config_close(global);
    }

    void writeDefinitions(const QByteArray &text)
    {
        QFile file(GuideRegisterManager::definitionFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << GuideRegisterManager::definitionFile().toStdString();
        file.write(text);
    }
    QList<VEXGuideTipsFrame *> visibleTips() const
    {
        QList<VEXGuideTipsFrame *> tips;
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto *tip = qobject_cast<VEXGuideTipsFrame *>(widget); tip && tip->isVisible())
                tips.append(tip);
        }
        return tips;
    }

    QTemporaryDir folder;
    config_t *global = nullptr;
    QMainWindow window;
    QPushButton *resolution = nullptr;
};

} // namespace

TEST_F(GuideTips, WithoutCompositingTheTipsDrawInTheFrameAndAPressAnywhereOnItClosesThem)
{
    ASSERT_FALSE(vex_guide_translucent_windows_shown()) << "no compositing manager on this display";
    // A native child window in the frame, as the preview is: the display server gives its presses to it.
    auto *native = new QWidget(window.centralWidget());
    native->setObjectName(QStringLiteral("nativePreview"));
    native->setAttribute(Qt::WA_NativeWindow);
    native->setGeometry(20, 300, 200, 150);
    native->show();
    GuideRegisterManager *manager = GuideRegisterManager::instance();
    writeDefinitions(R"({"tipsContent": [{"sourceText": "a.resolution", "aliginWidgetName": "ResolutionBtn",
        "refrenceWidget": "VEXMainView", "otherListenedWidgets": "", "displayOS": "WinAndMac", "watchType": "ButtonType"}]})");
    manager->load();
    manager->beginShow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->cover() && visibleTips().size() == 1; }, 3000));
    VEXLaunchWizardView *wizard = VEXLaunchWizardView::instance();
    if (QTest::qWaitFor([&] { return wizard->isVisible(); }, 2000))
        wizard->hide();
    QTest::qWait(600);

    VEXGuideTipsFrame *tip = visibleTips().first();
    EXPECT_TRUE(tip->isInWindow());
    EXPECT_FALSE(tip->isWindow());
    EXPECT_EQ(tip->window(), &window);
    EXPECT_FALSE(manager->cover()->isWindow()) << "no window over the frame";
    EXPECT_EQ(manager->cover()->geometry(), window.rect());
    // The screen shows the frame's button and the tip's white bubble, no black box.
    const QImage screen = window.screen()->grabWindow(0).toImage();
    const QRect bubble(tip->mapToGlobal(QPoint(0, 0)), tip->size());
    EXPECT_GE(whiteShare(screen, bubble), 0.4);
    const QRect button(resolution->mapToGlobal(QPoint(0, 0)), resolution->size());
    EXPECT_GE(sameShare(screen.copy(button), resolution->grab().toImage()), 0.9);
    saveScreenScreenshot(QStringLiteral("guide_tips_in_frame"));

    // A frame that grows keeps its cover over all of it.
    window.resize(1100, 700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->cover() && manager->cover()->size() == window.size(); }, 2000));

    // A press that the display server gives to the native child window closes the tips.
    bool reached = false;
    RIREventFilter seen(nullptr, [&](QObject *, QEvent *event) {
        reached = reached || event->type() == QEvent::MouseButtonPress;
        return false;
    });
    native->installEventFilter(&seen);
    ASSERT_NE(native->windowHandle(), nullptr);
    QTest::mouseClick(native->windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(manager->registers().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return visibleTips().isEmpty() && !manager->cover(); }, 1000));
    EXPECT_TRUE(reached);
}

TEST_F(GuideTips, WithACompositingManagerTheTipsAndCoverAreWindowsOfTheirOwn)
{
    {
        CompositorClaim compositor;
        ASSERT_TRUE(vex_guide_translucent_windows_shown()) << "the claimed selection tells of compositing";
        GuideRegisterManager *manager = GuideRegisterManager::instance();
        manager->registerGuide(QStringLiteral("a.resolution"), resolution, &window, {}, 1, QStringLiteral("WinAndMac"));
        manager->beginShow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return manager->cover() && visibleTips().size() == 1; }, 3000));
        EXPECT_TRUE(visibleTips().first()->isWindow());
        EXPECT_FALSE(visibleTips().first()->isInWindow());
        EXPECT_TRUE(manager->cover()->isWindow());
        VEXLaunchWizardView *wizard = VEXLaunchWizardView::instance();
        if (QTest::qWaitFor([&] { return wizard->isVisible(); }, 2000))
            wizard->hide();
        QTest::qWait(600);

        // As a child window of the frame's window the tip moves with the frame.
        VEXGuideTipsFrame *tip = visibleTips().first();
        const QPoint offset = tip->pos() - resolution->mapToGlobal(QPoint(0, 0));
        window.move(150, 80);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return window.pos() == QPoint(150, 80) && tip->pos() - resolution->mapToGlobal(QPoint(0, 0)) == offset;
            },
            3000))
            << "the tip stays at its widget: " << tip->pos().x() << "," << tip->pos().y();
        saveScreenScreenshot(QStringLiteral("guide_tips_window_moved_with_frame"));

        QTest::mouseClick(manager->cover(), Qt::LeftButton);
        EXPECT_TRUE(manager->registers().isEmpty());
    }
    // The display server drops the claim once it has read the closed connection.
    EXPECT_TRUE(QTest::qWaitFor([] { return !vex_guide_translucent_windows_shown(); }, 5000))
        << "the claim ended with its connection";
}

TEST_F(GuideTips, ARowOfNativeControlsMadeAfterTheTipStaysUnderItsBubble)
{
    ASSERT_FALSE(vex_guide_translucent_windows_shown()) << "no compositing manager on this display";
    GuideRegisterManager *manager = GuideRegisterManager::instance();
    manager->registerGuide(QStringLiteral("a.resolution"), resolution, &window, {}, 1, QStringLiteral("WinAndMac"));
    manager->beginShow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->cover() && visibleTips().size() == 1; }, 3000));
    VEXLaunchWizardView *wizard = VEXLaunchWizardView::instance();
    if (QTest::qWaitFor([&] { return wizard->isVisible(); }, 2000))
        wizard->hide();
    QTest::qWait(600);
    VEXGuideTipsFrame *tip = visibleTips().first();
    auto *bubble = tip->findChild<QWidget *>(QStringLiteral("contentFrame"));
    ASSERT_NE(bubble, nullptr);

    // A mixer row under the bubble, red, whose meter is a native window, as the mixer's are; made after the tip.
    auto *row = new QWidget(window.centralWidget());
    row->setObjectName(QStringLiteral("mixerRow"));
    row->setStyleSheet(QStringLiteral("#mixerRow { background: #ff0000; }"));
    row->setAttribute(Qt::WA_StyledBackground);
    auto *meter = new QWidget(row);
    meter->setAttribute(Qt::WA_NativeWindow);
    meter->setStyleSheet(QStringLiteral("background: #ff0000;"));
    meter->setAttribute(Qt::WA_StyledBackground);
    const QRect place(window.centralWidget()->mapFromGlobal(tip->mapToGlobal(QPoint(0, 0))), tip->size());
    row->setGeometry(place.adjusted(-20, -10, 20, 10));
    meter->setGeometry(QRect(QPoint(0, 0), row->size()));
    row->show();
    QTest::qWait(600);
    saveScreenScreenshot(QStringLiteral("guide_tips_over_native_row"));

    // The bubble stays in front: the row shows in it only as the bubble's 4 % tint, never in its own colour.
    const QImage screen = window.screen()->grabWindow(0).toImage();
    const QRect seen(bubble->mapToGlobal(QPoint(0, 0)), bubble->size());
    qint64 tinted = 0;
    qint64 red = 0;
    for (int y = seen.top(); y <= seen.bottom(); ++y) {
        for (int x = seen.left(); x <= seen.right(); ++x) {
            const QRgb pixel = screen.pixel(x, y);
            red += qRed(pixel) > 200 && qGreen(pixel) < 40 && qBlue(pixel) < 40; // the badge is #ff4d4d
            tinted += qRed(pixel) >= 250 && std::abs(qGreen(pixel) - 245) <= 3 && std::abs(qBlue(pixel) - 245) <= 3;
        }
    }
    EXPECT_GE(double(tinted) / double(seen.width() * seen.height()), 0.4);
    EXPECT_LT(red, 10) << "the row is drawn over the bubble";
}
