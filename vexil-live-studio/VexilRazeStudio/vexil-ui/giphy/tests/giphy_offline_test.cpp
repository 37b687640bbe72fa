// The GIF sticker window as a new user meets it without the sticker service, with the
// bundle's English texts at its opening size: the offline page's words and Retry in the
// window, the provider's logo whole, and a Retry that brings the stickers once the
// service answers.
#include <GiphyDownloader.h>
#include <MovieLabel.h>
#include <NoDataPage.h>
#include <RIRApp.h>
#include <ScrollAreaWithNoDataTip.h>
#include <VEXGiphyStickerView.h>
#include <main-window-text.h>
#include <platform.h>
#include <rir-app-text.h>

#include <rir/text-lookup.h>
#include <vex-deployment.h>
#include <vex-frontend-paths.h>
#include <vex-giphy-stand-in.h>
#include <vex-http-client.h>
#include <vex-product-stand-in.h>
#include <vex-studio-screenshot.h>
#include <vex-test-files.h>
#include <VEXUiApp.h>
#include <vex-ui-css.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScreen>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Whether the widget lies wholly inside the window, drawn at its full size.
bool wholeInWindow(const QWidget *widget, const QWidget *window)
{
    const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return window->rect().contains(inWindow) && !widget->visibleRegion().isEmpty() &&
           widget->visibleRegion().boundingRect() == widget->rect();
}

class GiphyOffline : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        vex_set_config_path(GetAppConfigPath);
        vex::http::Initializer::startup();
        // The window shows the bundle's English texts, as in the program.
        QString folder;
        ASSERT_TRUE(GetDataFilePath("locale", folder)) << folder.toStdString();
        vex_load_locale(englishTexts, folder, "en-US");
        ASSERT_NE(englishTexts, nullptr);
        SetTextsWithoutApp(englishTexts);
    }

    static void TearDownTestSuite()
    {
        SetTextsWithoutApp(nullptr);
        text_lookup_destroy(englishTexts);
        englishTexts = nullptr;
        vex::http::Initializer::cleanup();
    }

    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        giphy = std::make_unique<vex::test::GiphyStandIn>(services.server());
        // Pictures a tile can show (the reader knows them by their bytes).
        QImage picture(64, 64, QImage::Format_ARGB32);
        picture.fill(QColor(0xE0, 0x60, 0x20));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        giphy->setStickers(30, bytes);
        // The same deployment, with the sticker service at a loopback port nobody listens on.
        vex::test::StandInServer gone;
        ASSERT_TRUE(gone.start());
        const QString away = gone.baseUrl();
        gone.stop();
        QJsonObject deployment = QJsonDocument::fromJson(vex::test::readFile(services.deploymentFile())).object();
        QJsonObject hosts = deployment.value("hosts").toObject();
        hosts.insert("giphyApi", away);
        deployment.insert("hosts", hosts);
        offlineDeployment = folder.filePath("offline.json");
        vex::test::writeFile(offlineDeployment, QJsonDocument(deployment).toJson());
        useDeployment(offlineDeployment);
    }

    void TearDown() override
    {
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
    }

    static void useDeployment(const QString &file)
    {
        qputenv("VEXIL_DEPLOYMENT_FILE", file.toUtf8());
        vex_deployment_reload();
    }

    std::unique_ptr<VEXGiphyStickerView> view()
    {
        VEXDialogView::DialogInfo info;
        info.width = 298;
        info.height = 817;
        return std::make_unique<VEXGiphyStickerView>(info, nullptr);
    }

    static inline lookup_t *englishTexts = nullptr;
    vex::test::ProductStandIn services;
    std::unique_ptr<vex::test::GiphyStandIn> giphy;
    QTemporaryDir folder;
    QString offlineDeployment;
};

TEST_F(GiphyOffline, TheOfflinePageFitsTheWindowBesideTheWholeLogoAndItsRetryBringsTheStickers)
{
    auto window = view();
    // At its opening width (298, kept to the style sheet's 300); the test screen is 800 high.
    window->setGeometry(QRect(QPoint(480, 0), QSize(298, 780)));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ScrollAreaWithNoDataTip *list = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            list = window->trendingList();
            return list && list->page()->isVisible() && list->page()->retryButton()->isVisible();
        },
        20000))
        << "the unreachable service ends in the retry page";
    NoDataPage *page = list->page();
    EXPECT_EQ(page->tipText(), QTStr("main.giphy.network.toast.error"));
    auto *text = page->findChild<QLabel *>(QStringLiteral("textNoData"));
    ASSERT_NE(text, nullptr);
    const QSize needed = text->fontMetrics().size(0, text->text());
    EXPECT_GE(text->width(), needed.width()) << "the text is cut";
    EXPECT_TRUE(wholeInWindow(text, window.get())) << "the text runs past the window's edge";
    EXPECT_TRUE(wholeInWindow(page->retryButton(), window.get()));
    auto *logo = window->findChild<QLabel *>(QStringLiteral("label_giphy_logo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->size(), QSize(76, 34));
    EXPECT_TRUE(wholeInWindow(logo, window.get())) << "the logo is cut";
    EXPECT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("giphy_offline")));

    // The service answers again: Retry brings the trending stickers in place of the page.
    useDeployment(services.deploymentFile());
    QTest::mouseClick(page->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->tiles().size() >= 6 && window->tiles().first()->isVisible(); }, 20000));
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("giphy_back_online")));
}

TEST_F(GiphyOffline, UnderTheApplicationsSheetsTheOfflinePageDrawsOnOneGround)
{
    vex_set_global_css(VEXUiApp::globalCssNames(), {QString()});
    auto sheets = qScopeGuard([] { vex_set_global_css({}, {}); });
    auto window = view();
    window->setGeometry(QRect(QPoint(480, 0), QSize(298, 780)));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ScrollAreaWithNoDataTip *list = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            list = window->trendingList();
            return list && list->page()->isVisible() && list->page()->retryButton()->isVisible();
        },
        20000));
    QTest::qWait(300);
    // Every pixel of the page's picture, words and bottom room that is not their drawing is the
    // page's ground: no lighter box, no stray bar.
    NoDataPage *page = list->page();
    const QImage screen = window->screen()->grabWindow(0).toImage();
    const QColor ground = screen.pixelColor(page->mapToGlobal(QPoint(4, 4)));
    auto *logo = window->findChild<QLabel *>(QStringLiteral("label_giphy_logo"));
    ASSERT_NE(logo, nullptr);
    const QColor head = screen.pixelColor(logo->parentWidget()->mapToGlobal(QPoint(2, 2)));
    struct Spot
    {
        QWidget *widget;
        QColor expected;
    };
    for (const Spot &spot :
         {Spot{page->findChild<QLabel *>(QStringLiteral("iconNoData")), ground},
          Spot{page->findChild<QLabel *>(QStringLiteral("textNoData")), ground},
          Spot{page->findChild<QLabel *>(QStringLiteral("noDataPageBottomSpace")), ground}, Spot{logo, head}}) {
        ASSERT_NE(spot.widget, nullptr);
        // The corners hold no drawing of the label itself.
        const QPoint corner = spot.widget->mapToGlobal(QPoint(1, 1));
        EXPECT_EQ(screen.pixelColor(corner), spot.expected)
            << spot.widget->objectName().toStdString() << " lies on a box of another colour";
    }
    EXPECT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("giphy_offline_sheets")));
}

} // namespace
