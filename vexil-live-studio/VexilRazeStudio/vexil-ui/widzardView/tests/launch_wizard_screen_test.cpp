// The launch wizard's banner arrows and dots as the X display shows them (the
// root window's picture): a chevron on each side, dim while there is nothing to
// page to, and lighter under the pointer and when pressed; a round dot per banner.
#include <VEXLaunchWizardView.h>

#include <RIRApp.h>
#include <vex-deployment.h>
#include <vex-http-client.h>
#include <vex-path.h>
#include <vex-product-stand-in.h>
#include <vex-studio-screenshot.h>
#include <vex-test-x11.h>
#include <vex-wizard-stand-in.h>

#include <gtest/gtest.h>

#include <VEXUiApp.h>
#include <vex-ui-css.h>

#include <QApplication>
#include <QCursor>
#include <QScopeGuard>
#include <QLabel>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

using vex::test::pixelsNear;

// The colours of the arrows' chevrons: nothing to page to, at rest, under the pointer, pressed.
const QColor kDimChevron(0x55, 0x55, 0x55);
const QColor kChevron(0xba, 0xba, 0xba);
const QColor kHoverChevron(0xff, 0xff, 0xff);
const QColor kPressedChevron(0xef, 0xfc, 0x35);
// The current banner's dot.
const QColor kLitDot(0xef, 0xfc, 0x35);
// A chevron's stroke covers a few dozen pixels of the 20 x 40 arrow.
constexpr int kStroke = 10;

class LaunchWizardScreen : public testing::Test
{
protected:
    static void SetUpTestSuite() { vex::http::Initializer::startup(); }
    static void TearDownTestSuite() { vex::http::Initializer::cleanup(); }

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        ASSERT_TRUE(services.start());
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        SetGlobalConfig(global);
        QDir(vex_get_app_user_data_dir_path_pn(QStringLiteral("Cache/Banner"), true)).removeRecursively();
    }
    void TearDown() override
    {
        if (!global)
            return;
        delete VEXLaunchWizardView::instance();
        SetGlobalConfig(nullptr);
        config_close(global);
    }

    // The wizard shown as at start, once its banners are in.
    VEXLaunchWizardView *showWizard()
    {
        VEXLaunchWizardView *wizard = VEXLaunchWizardView::instance();
        wizard->firstShow();
        EXPECT_TRUE(QTest::qWaitFor([wizard] { return wizard->isVisible(); }, 5000));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard));
        EXPECT_TRUE(QTest::qWaitFor([wizard] { return wizard->allBannersLoaded(); }, 15000));
        left = wizard->findChild<QPushButton *>(QStringLiteral("leftButton"));
        right = wizard->findChild<QPushButton *>(QStringLiteral("rightButton"));
        EXPECT_NE(left, nullptr);
        EXPECT_NE(right, nullptr);
        return wizard;
    }

    // The whole screen once the pointer's move and the drawing have settled.
    static QImage screen(const char *name)
    {
        QTest::qWait(400);
        vex::test::saveScreenScreenshot(QStringLiteral("vexui-widzard_banner_arrows_%1").arg(QLatin1String(name)));
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    }

    static void pointAt(QWidget *widget, const QPoint &at)
    {
        QCursor::setPos(widget->mapToGlobal(at));
        QTest::mouseMove(widget, at);
    }

    vex::test::ProductStandIn services;
    vex::test::WizardStandIn &banners = services.wizard();
    QTemporaryDir folder;
    config_t *global = nullptr;
    QPushButton *left = nullptr;
    QPushButton *right = nullptr;
};

TEST_F(LaunchWizardScreen, OneBannerShowsBothArrowsDimmedAndItsDotLit)
{
    banners.offerBanners(QStringLiteral("US"), {{QStringLiteral("only.svg"), QString()}});
    VEXLaunchWizardView *wizard = showWizard();
    ASSERT_TRUE(left && right);
    ASSERT_FALSE(left->isEnabled());
    ASSERT_FALSE(right->isEnabled());
    QCursor::setPos(wizard->mapToGlobal(QPoint(5, wizard->height() - 5)));
    const QImage shot = screen("one_banner");
    for (QPushButton *arrow : {left, right}) {
        SCOPED_TRACE(arrow->objectName().toStdString());
        ASSERT_TRUE(arrow->isVisible());
        EXPECT_GE(pixelsNear(shot, arrow, kDimChevron), kStroke) << "a dim chevron: nothing to page to";
        EXPECT_EQ(pixelsNear(shot, arrow, kChevron), 0);
    }
    auto *dot = wizard->findChild<QPushButton *>(QStringLiteral("wizardBannerPointer"));
    ASSERT_NE(dot, nullptr);
    ASSERT_TRUE(dot->isVisible());
    const int lit = pixelsNear(shot, dot, kLitDot);
    EXPECT_GT(lit, 0) << "the one banner's dot is lit";
    EXPECT_LT(lit, dot->width() * dot->height()) << "a round dot, not a square";
}

TEST_F(LaunchWizardScreen, SeveralBannersShowArrowsThatLightUnderThePointerAndWhenPressed)
{
    banners.offerBanners(QStringLiteral("US"), {{QStringLiteral("a.svg"), QString()},
                                                {QStringLiteral("b.svg"), QString()},
                                                {QStringLiteral("c.svg"), QString()}});
    VEXLaunchWizardView *wizard = showWizard();
    ASSERT_TRUE(left && right);
    ASSERT_TRUE(left->isEnabled());

    // Away from the banners, and over them (the arrows' plates light up): a grey chevron on each side.
    auto *bannerFrame = wizard->findChild<QWidget *>(QStringLiteral("bannerFrame"));
    ASSERT_NE(bannerFrame, nullptr);
    QCursor::setPos(wizard->mapToGlobal(QPoint(5, wizard->height() - 5)));
    QImage shot = screen("away");
    for (QPushButton *arrow : {left, right})
        EXPECT_GE(pixelsNear(shot, arrow, kChevron), kStroke) << arrow->objectName().toStdString();
    pointAt(bannerFrame, bannerFrame->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([this] { return right->property("isOn").toBool(); }, 3000));
    shot = screen("over_banners");
    for (QPushButton *arrow : {left, right}) {
        EXPECT_GE(pixelsNear(shot, arrow, kChevron), kStroke) << arrow->objectName().toStdString();
        EXPECT_EQ(pixelsNear(shot, arrow, kHoverChevron), 0) << arrow->objectName().toStdString();
    }

    // Under the pointer the right arrow's chevron turns white; pressed, yellow; the release pages on.
    pointAt(right, right->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([this] { return right->underMouse(); }, 3000));
    shot = screen("hover");
    EXPECT_GE(pixelsNear(shot, right, kHoverChevron), kStroke);
    EXPECT_EQ(pixelsNear(shot, left, kHoverChevron), 0) << "only the arrow under the pointer lights";
    const int before = wizard->currentIndex();
    QTest::mousePress(right, Qt::LeftButton, {}, right->rect().center());
    shot = screen("pressed");
    EXPECT_GE(pixelsNear(shot, right, kPressedChevron), kStroke);
    QTest::mouseRelease(right, Qt::LeftButton, {}, right->rect().center());
    EXPECT_EQ(wizard->currentIndex(), (before + 1) % 3);
}

// With no banner document (the gateway has none, as with the local services) and the application's own style
// sheet, the built-in banner shows its picture and its words where the banners go, not an empty band between
// the arrows.
TEST_F(LaunchWizardScreen, WithNoBannersTheDefaultBannerShowsItsPictureAndWords)
{
    vex_set_global_css(VEXUiApp::globalCssNames(), {QString()});
    const auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    vex::test::Reply none;
    none.status = 404;
    banners.setBannerReply(none);
    VEXLaunchWizardView *wizard = VEXLaunchWizardView::instance();
    wizard->firstShow();
    ASSERT_TRUE(QTest::qWaitFor([wizard] { return wizard->isVisible(); }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !banners.bannerRequests().isEmpty(); }, 10000));
    QCursor::setPos(wizard->mapToGlobal(QPoint(5, wizard->height() - 5)));
    const QImage shot = screen("default_banner");
    QLabel *banner = nullptr;
    for (QLabel *label : wizard->findChildren<QLabel *>(QStringLiteral("bannerContentLabel")))
        if (label->isVisible() && !label->visibleRegion().isEmpty())
            banner = label;
    ASSERT_NE(banner, nullptr) << "a banner is on screen";
    EXPECT_GT(pixelsNear(shot, banner, QColor(0xef, 0xfc, 0x35)), 200) << "the banner's yellow play mark";
    EXPECT_GT(pixelsNear(shot, banner, QColor(0xff, 0xff, 0xff)), 100) << "the banner's white title";
}

// With the application's own style sheet, as in the program: each row of the info grid and the note under
// the check box is one shade from edge to edge, its texts on no strip of another shade.
TEST_F(LaunchWizardScreen, TheRowsAndTheFootAreOneShadeUnderTheirTexts)
{
    vex_set_global_css(VEXUiApp::globalCssNames(), {QString()});
    const auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    banners.offerBanners(QStringLiteral("US"), {{QStringLiteral("only.svg"), QString()}});
    VEXLaunchWizardView *wizard = showWizard();
    QCursor::setPos(wizard->mapToGlobal(QPoint(5, 5)));
    const QImage shot = screen("rows_with_app_style").convertToFormat(QImage::Format_RGB32);
    QList<QWidget *> rows;
    for (QWidget *row : wizard->findChildren<QWidget *>(QStringLiteral("buttonInfoView")))
        rows << row;
    if (auto *schedule = wizard->findChild<QWidget *>(QStringLiteral("VEXWizardInfoView")))
        rows << schedule;
    if (auto *foot = wizard->findChild<QWidget *>(QStringLiteral("wizardFrame")))
        rows << foot;
    ASSERT_EQ(rows.size(), 4);
    // The banner shows its picture (the stand-in's banner is a coloured plate), not the window's shade.
    QLabel *banner = nullptr;
    for (QLabel *label : wizard->findChildren<QLabel *>(QStringLiteral("bannerContentLabel")))
        if (label->isVisible() && !label->visibleRegion().isEmpty())
            banner = label;
    ASSERT_NE(banner, nullptr);
    EXPECT_LT(pixelsNear(shot, banner, QColor(0x27, 0x27, 0x27)), banner->width() * banner->height() / 4)
        << "the banner's picture is hidden under the window's shade";
    // The foot's button keeps its own plate.
    auto *hide = wizard->findChild<QPushButton *>(QStringLiteral("hideButton"));
    ASSERT_NE(hide, nullptr);
    EXPECT_GT(pixelsNear(shot, hide, QColor(0x44, 0x44, 0x44)), hide->width() * hide->height() / 2);
    for (QWidget *row : rows) {
        SCOPED_TRACE(row->objectName().toStdString());
        const QPoint origin = row->mapToGlobal(QPoint());
        // The row's own shade, just inside its left edge (clear of its rounded corners), and every label of it.
        const QRgb shade = shot.pixel(origin.x() + 6, origin.y() + 3);
        for (QLabel *label : row->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            const QPoint at = label->mapToGlobal(QPoint(1, 1));
            EXPECT_EQ(QColor(shot.pixel(at)).name(), QColor(shade).name())
                << "the label " << label->objectName().toStdString() << " stands on another shade";
        }
    }
}

} // namespace
