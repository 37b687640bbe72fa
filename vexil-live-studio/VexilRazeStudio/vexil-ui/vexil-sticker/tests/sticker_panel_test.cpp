// The reaction sticker panel as a new user meets it, shown on its own with the bundle's
// English texts: tabs named in words, and, with the server of the stickers' pictures out
// of reach, the offline page with its Retry, which brings the pictures once the server
// answers again.
#include <CategoryVexilSticker.h>
#include <NoDataPage.h>
#include <VEXFileDownloader.h>
#include <RIRApp.h>
#include <VEXThumbnailLabel.h>
#include <VEXVexilSticker.h>
#include <main-window-text.h>
#include <platform.h>
#include <rir-app-text.h>

#include <rir/text-lookup.h>
#include <vex-deployment.h>
#include <vex-frontend-paths.h>
#include <vex-http-client.h>
#include <vex-product-stand-in.h>
#include <vex-stand-in-server.h>
#include <vex-rsm-manager.h>
#include <vex-studio-screenshot.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <memory>
#include <optional>

namespace {

using vex::test::Reply;

QByteArray thumbnailPng(QColor colour)
{
    QImage image(60, 60, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Sticker
{
    const char *itemId;
    const char *groupId;
    const char *title;
    QColor colour;
};

const Sticker kStickers[] = {{"TOUCH_101", "TOUCH", "Heart", QColor(0x20, 0xB0, 0x30)},
                             {"TOUCH_102", "TOUCH", "Clap", QColor(0xD0, 0x40, 0x40)},
                             {"RANDOMTOUCH_101", "RandomTouch", "Confetti", QColor(0x30, 0x60, 0xE0)}};

QByteArray thumbnailPath(const Sticker &sticker)
{
    return QByteArray("/reaction/") + sticker.itemId + "/thumb.png";
}

// The "reaction" list as the product's services publish it, with the pictures on `files`.
void offerStickers(vex::test::ProductStandIn &services, const vex::test::StandInServer &files)
{
    QJsonArray groups;
    QJsonObject byGroup;
    QStringList order;
    for (const Sticker &sticker : kStickers) {
        const QString group = QString::fromLatin1(sticker.groupId);
        if (!order.contains(group))
            order << group;
        QJsonArray items = byGroup.value(group).toArray();
        items.append(
            QJsonObject{{"itemId", sticker.itemId},
                        {"version", 1},
                        {"title", sticker.title},
                        {"thumbnailUrl", files.url(QString::fromLatin1(thumbnailPath(sticker))).toString()},
                        {"resourceUrl", files.url(QStringLiteral("/reaction/%1.zip").arg(sticker.itemId)).toString()}});
        byGroup.insert(group, items);
    }
    for (const QString &group : order)
        groups.append(QJsonObject{{"groupId", group}, {"items", byGroup.value(group)}});
    const QJsonObject catalogue{{"categoryId", "reaction"}, {"version", 1}, {"group", groups}};
    services.server().route("GET", "/res/reaction/1/reaction.json", Reply::json(QJsonDocument(catalogue).toJson()));
    services.offerCategory(
        QJsonObject{{"categoryId", "reaction"},
                    {"version", 1},
                    {"categoryUniqueKey", "reaction"},
                    {"resourceUrl", services.server().url("/res/reaction/1/reaction.json").toString()},
                    {"fallbackUrl", QString()}});
}

void servePictures(vex::test::StandInServer &files)
{
    for (const Sticker &sticker : kStickers)
        files.route("GET", thumbnailPath(sticker),
                    Reply::withStatus(200, thumbnailPng(sticker.colour)).header("Content-Type", "image/png"));
}

// Whether the label shows its whole text inside the page that holds it.
bool showsWholly(const QLabel *label, const QWidget *page)
{
    const QSize needed = label->fontMetrics().size(0, label->text());
    const QRect inPage(label->mapTo(page, QPoint(0, 0)), label->size());
    return label->width() >= needed.width() && label->height() >= needed.height() && page->rect().contains(inPage);
}

class StickerPanel : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        vex_set_config_path(GetAppConfigPath);
        vex::http::Initializer::startup();
        // The panel shows the bundle's English texts, as in the program.
        QString folder;
        ASSERT_TRUE(GetDataFilePath("locale", folder)) << folder.toStdString();
        vex_load_locale(englishTexts, folder, "en-US");
        ASSERT_NE(englishTexts, nullptr);
        SetTextsWithoutApp(englishTexts);

        services = new vex::test::ProductStandIn;
        ASSERT_TRUE(services->start());
        qputenv("VEXIL_DEPLOYMENT_FILE", services->deploymentFile().toUtf8());
        vex_deployment_reload();
        // The list of stickers comes from the product's services; their pictures and
        // packages from a server of their own, which is out of reach at first.
        files = new vex::test::StandInServer;
        ASSERT_TRUE(files->start());
        filesPort = files->port();
        offerStickers(*services, *files);
        files->stop();
        vex::rsm::startup();
        auto done = std::make_shared<std::atomic<bool>>(false);
        vex::rsm::downloadAll([done] { *done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done->load(); }, 30000));
        ASSERT_TRUE(
            QTest::qWaitFor([] { return bool(CategoryVexilSticker::instance().getItem("RANDOMTOUCH_101")); }, 10000));
    }

    static void TearDownTestSuite()
    {
        delete files;
        files = nullptr;
        delete services;
        services = nullptr;
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        SetTextsWithoutApp(nullptr);
        text_lookup_destroy(englishTexts);
        englishTexts = nullptr;
        vex::http::Initializer::cleanup();
    }

    static QStringList tabTexts(const VEXVexilSticker &panel)
    {
        QStringList texts;
        for (QAbstractButton *button : panel.tabButtons())
            texts << button->text();
        return texts;
    }

    static inline lookup_t *englishTexts = nullptr;
    static inline vex::test::ProductStandIn *services = nullptr;
    static inline vex::test::StandInServer *files = nullptr;
    static inline quint16 filesPort = 0;
};

TEST_F(StickerPanel, UnreachablePicturesShowTheOfflinePageWhoseRetryBringsThemOnceTheServerAnswers)
{
    VEXVexilSticker panel(nullptr);
    // At its opening width (298, kept to the style sheet's 300); the test screen is 800 high.
    panel.setGeometry(QRect(QPoint(480, 0), QSize(298, 780)));
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.currentCategory().isEmpty(); }, 10000));
    EXPECT_EQ(tabTexts(panel).join(", ").toStdString(), "All, Recent, Touch, Popping")
        << "the groups' ids are no names a user reads";

    // Every picture fails to reach its server: the panel says so instead of grey tiles.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.networkPage() && panel.networkPage()->isVisible(); }, 20000));
    NoDataPage *page = panel.networkPage();
    EXPECT_EQ(page->tipText(), QTStr("main.giphy.network.toast.error"));
    EXPECT_EQ(page->retryButton()->text(), "Retry");
    EXPECT_TRUE(page->retryButton()->isVisible());
    const int belowTabs = panel.tabBar()->mapTo(&panel, QPoint(0, panel.tabBar()->height())).y();
    EXPECT_GE(page->y(), belowTabs) << "the tabs stay usable above the page";
    EXPECT_GE(page->y() + page->height(), panel.height() - 2) << "the page covers the tiles";
    auto *text = page->findChild<QLabel *>(QStringLiteral("textNoData"));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(showsWholly(text, page)) << text->text().toStdString() << " is cut at " << text->width();
    EXPECT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("reaction_sticker_offline")));

    // A Retry while the server is still away keeps saying so.
    std::optional<TaskResponData> failure;
    const QMetaObject::Connection failures = QObject::connect(
        &VEXFileDownloader::instance(), &VEXFileDownloader::downloadResult, [&failure](const TaskResponData &result) {
            if (result.resultCode != 0 && result.serverUnreachable)
                failure = result;
        });
    QTest::mouseClick(page->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.networkPage() && panel.networkPage()->isVisible(); }, 20000));
    QObject::disconnect(failures);
    ASSERT_TRUE(failure.has_value());

    // The server answers again: Retry takes the page away and the tiles show their pictures,
    // even where a failure of the round before is delivered after the Retry.
    ASSERT_TRUE(files->start(filesPort));
    servePictures(*files);
    QTest::mouseClick(panel.networkPage()->retryButton(), Qt::LeftButton);
    ASSERT_TRUE(VEXFileDownloader::instance().isDownloading(failure->taskData));
    emit VEXFileDownloader::instance().downloadResult(*failure);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<VEXThumbnailLabel *> tiles = panel.tiles(QStringLiteral("All"));
            return tiles.size() == 3 &&
                   std::all_of(tiles.cbegin(), tiles.cend(), [](VEXThumbnailLabel *tile) { return tile->hasImage(); });
        },
        20000));
    QTest::qWait(300);
    EXPECT_EQ(panel.networkPage(), nullptr) << "the pictures came: nothing is offline";
    QStringList names;
    for (VEXThumbnailLabel *tile : panel.tiles(QStringLiteral("All"))) {
        EXPECT_FALSE(tile->property("useDefault").toBool());
        names << tile->toolTip();
    }
    EXPECT_EQ(names.join(", ").toStdString(), "Heart, Clap, Confetti") << "a tile names its sticker";
    EXPECT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("reaction_sticker_back_online")));
}

} // namespace
