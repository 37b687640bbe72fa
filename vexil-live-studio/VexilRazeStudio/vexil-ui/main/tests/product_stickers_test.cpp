// Stickers in the product window with librir running the fixture collection:
// the GIF sticker window fed by a stand-in sticker API, a clicked sticker
// becoming a source that shows in the preview, its undo and redo, the
// collection saved and loaded again with the sticker's file fetched anew,
// failed downloads and lists, and reaction stickers placed into the canvas.
#include "product-window-fixture.h"

#include <GiphyDownloader.h>
#include <VEXGeneralFrontendAPI.h>
#include <MovieLabel.h>
#include <SourceTree.h>
#include <NoDataPage.h>
#include <ScrollAreaWithNoDataTip.h>
#include <VEXGiphyStickerView.h>
#include <VEXSearchPopupMenu.h>
#include <VEXToastMsgFrame.h>
#include <vex-network-info.h>
#include <VEXVexilSticker.h>
#include <VEXEdits.h>
#include <vex-giphy-stand-in.h>
#include <vex-frontend-paths.h>

#include <rir/rir-display-frame.hpp>
#include <rir/rir-display.h>
#include <rir/rir-scene.h>
#include <rir/rir-source-info.h>

#include <QAbstractButton>
#include <QApplication>
#include <QScopeGuard>
#include <vex-x-test-pointer.h>

#include <functional>
#include <QImage>
#include <QJsonArray>
#include <QScrollBar>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include <string>
#include <vector>

namespace {

using vex::test::openBundleModule;
using vex::test::readFile;
using vex::test::Reply;

constexpr QRgb kStickerColour = qRgb(0xD0, 0x40, 0x10);
constexpr QRgb kReactionColour = qRgb(0x20, 0xB0, 0x30);

bool near(QRgb actual, QRgb expected, int tolerance = 24)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

bool ffmpeg(const QStringList &args)
{
    QProcess tool;
    tool.start(QStringLiteral("ffmpeg"),
               QStringList{QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error")} + args);
    return tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// A solid animated GIF of the colour.
QByteArray makeGif(const QString &path, QRgb colour, int size)
{
    const QString filter = QStringLiteral("color=c=0x%1:s=%2x%2:d=0.5:r=4")
                               .arg(QString::number(colour & 0xFFFFFF, 16).rightJustified(6, QLatin1Char('0')))
                               .arg(size);
    if (!ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), filter, path}))
        return {};
    return readFile(path);
}

bool makeVideo(const QString &path, QRgb colour, int width, int height)
{
    const QString filter = QStringLiteral("color=c=0x%1:s=%2x%3:d=3:r=10")
                               .arg(QString::number(colour & 0xFFFFFF, 16).rightJustified(6, QLatin1Char('0')))
                               .arg(width)
                               .arg(height);
    return ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), filter, QStringLiteral("-c:v"),
                   QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("2"), path});
}

class ProductStickers : public vex::test::ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        // The user folder the program's start gives the frontend API.
        vex_set_config_path(GetAppConfigPath);
        ASSERT_FALSE(GiphyDownloader::cacheFolder().isEmpty());
        ASSERT_TRUE(openBundleModule("vexil-sticker-source"));
        ASSERT_TRUE(openBundleModule("rir-ffmpeg-media"));
    }

    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        // The librir signals and the side bar reach the window as in the program.
        basic->InitRIRCallbacks();
        QObject::connect(frame, &VEXMainView::sideBarButtonClicked, basic, &VEXBasic::OnSideBarButtonClicked);
        base = services.server().baseUrl();
        setOnline(true);
    }

    // The machine's network as the program's monitor reports it.
    static void setOnline(bool online)
    {
        VexNetworkPath path;
        path.satisfied = online;
        path.wired = online;
        path.ipv4 = online;
        NetWorkMonitor *monitor = NetWorkMonitor::shared();
        monitor->setPathProbe([path] { return path; });
        // A running poll keeps the probe it started with.
        if (monitor->isMonitoring())
            monitor->startNetwrkMonitoring();
        monitor->applyPath(path);
        EXPECT_TRUE(QTest::qWaitFor([online] { return vex_get_network_state() == online; }, 5000));
        QCoreApplication::processEvents();
    }

    // Every tile asked for has arrived.
    static bool filled(const QList<MovieLabel *> &tiles, const ScrollAreaWithNoDataTip *list)
    {
        return list && !tiles.isEmpty() && tiles.size() == list->GetPagination();
    }

    void TearDown() override
    {
        const QString cache = GiphyDownloader::cacheFolder();
        if (cache.endsWith(QLatin1String("/sticker/cache")))
            QDir(cache).removeRecursively();
        ProductWindowFixture::TearDown();
    }

    rir_scene_t *currentScene() { return rir_scene_from_source(basic->GetCurrentSceneSource().Get()); }

    std::vector<std::string> itemNames()
    {
        std::vector<std::string> names;
        rir_scene_enum_items(
            currentScene(),
            [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
                static_cast<std::vector<std::string> *>(param)->emplace_back(
                    rir_source_get_name(rir_sceneitem_get_source(item)));
                return true;
            },
            &names);
        return names;
    }

    // One sticker of the trending answer: its renditions below /giphy/<id>/.
    QByteArray stickerJson(const QString &id, int size) const
    {
        const QString text =
            QStringLiteral(R"({"id":"%1","type":"sticker","title":"Sticker %1","rating":"g","images":{)"
                           R"("fixed_width_downsampled":{"url":"%2/giphy/%1/preview.gif","width":"%3","height":"%3"},)"
                           R"("original":{"url":"%2/giphy/%1/original.gif","width":"%3","height":"%3"}}})")
                .arg(id, base)
                .arg(size);
        return text.toUtf8();
    }

    void serveTrending(const QByteArray &stickers, int count)
    {
        services.server().route("GET", "/v1/stickers/trending",
                                Reply::json(R"({"data":[)" + stickers +
                                            R"(],"pagination":{"total_count":100,"count":)" +
                                            QByteArray::number(count) +
                                            R"(,"offset":0},"meta":{"status":200,"msg":"OK","response_id":"r1"}})"));
    }

    void serveGif(const QByteArray &path, const QByteArray &bytes)
    {
        services.server().route("GET", path, Reply::withStatus(200, bytes).header("Content-Type", "image/gif"));
    }

    int requestsTo(const QByteArray &path)
    {
        int count = 0;
        for (const auto &request : services.server().requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    VEXGiphyStickerView *openGiphyView()
    {
        QAbstractButton *button = frame->sideBarButton(WindowConfigEnum::GiphyStickersConfig);
        EXPECT_NE(button, nullptr);
        if (!button)
            return nullptr;
        button->click();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return basic->giphyStickerView() && basic->giphyStickerView()->isVisible(); }, 5000));
        return basic->giphyStickerView();
    }

    // The shown colour of a canvas point in the main preview, once frames were drawn.
    bool previewShows(QPointF canvasPoint, QRgb colour)
    {
        RIRBasicPreview *preview = basic->Ui()->preview;
        return QTest::qWaitFor(
            [&] {
                rir_display_t *display = preview->GetDisplayHandle();
                if (!display)
                    return false;
                const QImage frameImage = vex_display_get_frame(display);
                const QPoint at = basic->PreviewOrigin() + (canvasPoint * basic->PreviewScale()).toPoint();
                return !frameImage.isNull() && frameImage.rect().contains(at) && near(frameImage.pixel(at), colour);
            },
            15000);
    }

    QString settingOf(const char *source, const char *key)
    {
        RIRSourceAutoRelease found = rir_get_source_by_name(source);
        if (!found)
            return {};
        RIRDataAutoRelease settings = rir_source_get_settings(found);
        return QString::fromUtf8(rir_data_get_string(settings, key));
    }

    QString base;
};

TEST_F(ProductStickers, AClickedGifStickerShowsInThePreviewAndComesBackWithTheCollection)
{
    const QByteArray original = makeGif(folder.filePath("original.gif"), kStickerColour, 64);
    const QByteArray preview = makeGif(folder.filePath("preview.gif"), kStickerColour, 32);
    ASSERT_FALSE(original.isEmpty());
    serveTrending(stickerJson("abc123", 64), 1);
    serveGif("/giphy/abc123/original.gif", original);
    serveGif("/giphy/abc123/preview.gif", preview);

    VEXGiphyStickerView *view = openGiphyView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->getHasMaxResButton());
    EXPECT_EQ(view->getCaptionButtonMargin(), 9);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->tiles().size() == 1; }, 10000));
    // The list request as the sticker API expects it, on the API's host: the first page of 24.
    ASSERT_GE(requestsTo("/v1/stickers/trending"), 1);
    for (const auto &request : services.server().requests()) {
        if (request.path != "/v1/stickers/trending")
            continue;
        if (request.queryValue("offset") != "0")
            continue;
        EXPECT_EQ(request.queryValue("limit"), "24");
        EXPECT_EQ(request.queryValue("rating"), "G");
        EXPECT_EQ(request.queryValue("offset"), "0");
        EXPECT_EQ(request.queryValue("lang"), "en");
        for (const auto &header : request.headers)
            EXPECT_FALSE(header.first.toLower().startsWith("x-vexil")) << "a product header went to the sticker API";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->tiles().first()->frameCount() > 0; }, 10000))
        << "the tile shows its preview";
    screenshot("giphy_sticker_view");

    // A click adds the sticker to the current scene under the type's name, with its record.
    const QString type = QString::fromUtf8(rir_source_get_display_name("vexil_sticker_source"));
    ASSERT_EQ(type, QStringLiteral("GIF Sticker"));
    const size_t before = itemNames().size();
    const size_t undoBefore = basic->UndoStack().undo_entries().size();
    QTest::mouseClick(view->tiles().first(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return itemNames().size() == before + 1; }, 10000));
    EXPECT_EQ(itemNames().back(), "GIF Sticker");
    const QString file = settingOf("GIF Sticker", "file");
    EXPECT_EQ(QFileInfo(file).canonicalFilePath(),
              QFileInfo(GiphyDownloader::cacheFolder() + "/abc123_original.gif").canonicalFilePath())
        << file.toStdString();
    EXPECT_EQ(readFile(file), original);
    EXPECT_EQ(settingOf("GIF Sticker", "id"), "abc123");
    EXPECT_EQ(settingOf("GIF Sticker", "original_url"), base + "/giphy/abc123/original.gif");
    ASSERT_EQ(basic->UndoStack().undo_entries().size(), undoBefore + 1);
    EXPECT_TRUE(basic->UndoStack().undo_entries().back().name.startsWith(QTStr("Undo.Add")));

    // Its picture shows at the item's default place, the canvas's top left.
    EXPECT_TRUE(previewShows(QPointF(32, 32), kStickerColour));
    // Chosen in the source list, the sticker is named in the context bar as any source is.
    rir_sceneitem_t *sticker = rir_scene_find_source(currentScene(), "GIF Sticker");
    ASSERT_NE(sticker, nullptr);
    auto *barName = basic->findChild<QLabel *>(QStringLiteral("contextSourceLabel"));
    ASSERT_NE(barName, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            basic->Ui()->sources->SelectItem(sticker, true);
            return barName->text() == QLatin1String("GIF Sticker") &&
                   barName->width() >= barName->fontMetrics().horizontalAdvance(barName->text());
        },
        5000))
        << "the bar shows \"" << barName->text().toStdString() << "\" in " << barName->width() << " px";
    screenshot("giphy_sticker_in_preview");

    // The same sticker again gets the next free name; undo removes it, redo brings it back
    // with the same item id.
    QTest::mouseClick(view->tiles().first(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return itemNames().size() == before + 2; }, 10000));
    EXPECT_EQ(itemNames().back(), "GIF Sticker 2");
    const int64_t secondId = rir_sceneitem_get_id(rir_scene_find_source(currentScene(), "GIF Sticker 2"));
    basic->UndoStack().undo();
    EXPECT_EQ(itemNames().size(), before + 1);
    EXPECT_FALSE(RIRSourceAutoRelease(rir_get_source_by_name("GIF Sticker 2")));
    basic->UndoStack().redo();
    ASSERT_EQ(itemNames().size(), before + 2);
    rir_sceneitem_t *again = rir_scene_find_source(currentScene(), "GIF Sticker 2");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(rir_sceneitem_get_id(again), secondId);
    basic->UndoStack().undo();
    EXPECT_EQ(itemNames().size(), before + 1) << "the undo after a redo removes the recreated item";

    // Saved and loaded again without the file on disk: the original is fetched once and
    // the sticker shows again.
    basic->SaveProjectNow();
    services.server().clearRequests();
    ASSERT_TRUE(QFile::remove(file));
    basic->ClearSceneData();
    basic->Load(collectionPath.toUtf8().constData());
    ASSERT_EQ(itemNames().size(), before + 1);
    EXPECT_EQ(itemNames().back(), "GIF Sticker");
    ASSERT_TRUE(QTest::qWaitFor([&] { return readFile(file) == original; }, 10000));
    // The downloader's answer comes through the event queue after the file is written.
    RIRSourceAutoRelease loaded = rir_get_source_by_name("GIF Sticker");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !basic->stickerSourcePending(loaded); }, 10000)) << "the answer was taken";
    EXPECT_TRUE(previewShows(QPointF(32, 32), kStickerColour));
    EXPECT_EQ(requestsTo("/giphy/abc123/original.gif"), 1);
    screenshot("giphy_sticker_loaded");
}

namespace {

// How many pixels of the widget's picture are near the colour.
int pixelsNear(QWidget *widget, QRgb colour)
{
    const QImage picture = widget->grab().toImage();
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += near(picture.pixel(x, y), colour, 8) ? 1 : 0;
    return count;
}

} // namespace

// The window's style sheet: a sticker whose preview is lost shows the default picture, a clicked
// one the accent border and the spinner while its original comes, and the empty recent list and
// the lists without network their own pictures.
TEST_F(ProductStickers, TheStickerSheetShowsTheDefaultPictureTheChosenStickerAndTheEmptyPages)
{
    const QByteArray original = makeGif(folder.filePath("original.gif"), kStickerColour, 64);
    const QByteArray preview = makeGif(folder.filePath("preview.gif"), kStickerColour, 32);
    ASSERT_FALSE(original.isEmpty());
    serveTrending(stickerJson("good", 64) + "," + stickerJson("lost", 64), 2);
    services.server().route("GET", "/giphy/good/original.gif",
                            Reply::withStatus(200, original).header("Content-Type", "image/gif").delayed(1500));
    serveGif("/giphy/good/preview.gif", preview);
    services.server().route("GET", "/giphy/lost/preview.gif", Reply::withStatus(404, "missing"));

    VEXGiphyStickerView *view = openGiphyView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->tiles().size() == 2; }, 10000));
    MovieLabel *good = view->tiles().at(0);
    MovieLabel *lost = view->tiles().at(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return good->frameCount() > 0; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return lost->property("useDefaultIcon").toBool(); }, 10000));
    EXPECT_EQ(good->size(), QSize(78, 78));
    EXPECT_GT(pixelsNear(lost, qRgb(0x5a, 0x5a, 0x5e)), 60) << "the lost preview shows the default picture";
    EXPECT_EQ(pixelsNear(good, qRgb(0x5a, 0x5a, 0x5e)), 0) << "a shown preview has no default picture";
    EXPECT_EQ(pixelsNear(good, qRgb(0xef, 0xfc, 0x35)), 0);

    // The recent tab before any sticker was used: its own empty picture and no retry button.
    auto *recentTab = view->findChild<QPushButton *>(QStringLiteral("btn_recent"));
    ASSERT_NE(recentTab, nullptr);
    QTest::mouseClick(recentTab, Qt::LeftButton);
    ScrollAreaWithNoDataTip *recent = view->recentList();
    ASSERT_NE(recent, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recent->isVisible() && recent->IsNoDataPageVisible(); }, 5000));
    auto *emptyIcon = recent->findChild<QLabel *>(QStringLiteral("iconNoData"));
    ASSERT_NE(emptyIcon, nullptr);
    EXPECT_EQ(emptyIcon->size(), QSize(90, 90));
    EXPECT_GT(pixelsNear(emptyIcon, qRgb(0x44, 0x44, 0x47)), 100) << "the empty recent list shows its picture";
    EXPECT_EQ(pixelsNear(emptyIcon, qRgb(0xc3, 0x41, 0x51)), 0);
    screenshot("giphy_sheet_recent_empty");

    EXPECT_FALSE(recent->page()->retryButton()->isVisible());
    auto *trendingTab = view->findChild<QPushButton *>(QStringLiteral("btn_trending"));
    QTest::mouseClick(trendingTab, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->trendingList()->isVisible(); }, 5000));

    // The click marks the tile in the accent colour and spins while the original comes.
    QTest::mouseClick(good, Qt::LeftButton);
    auto *spinner = good->findChild<QLabel *>(QStringLiteral("labelIconLoading"));
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_EQ(spinner->size(), QSize(24, 24));
    const QImage chosen = good->grab().toImage();
    for (const QPoint &edge : {QPoint(0, 39), QPoint(77, 39), QPoint(39, 0), QPoint(39, 77)})
        EXPECT_TRUE(near(chosen.pixel(edge), qRgb(0xef, 0xfc, 0x35), 8))
            << edge.x() << "," << edge.y() << " " << QColor(chosen.pixel(edge)).name().toStdString();
    // The spinner turns every 100 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pixelsNear(spinner, qRgb(0xef, 0xfc, 0x35)) > 4; }, 1000))
        << "the spinner shows no picture at status " << spinner->property("status").toString().toStdString();
    screenshot("giphy_sheet_chosen_and_default");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !spinner->isVisible(); }, 15000));
    EXPECT_FALSE(near(good->grab().toImage().pixel(0, 39), qRgb(0xef, 0xfc, 0x35), 8))
        << "the selection goes once the original is there";

    // Without network the trending list shows the disconnected picture with its retry button.
    setOnline(false);
    ScrollAreaWithNoDataTip *trending = view->trendingList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return trending->IsNoDataPageVisible(); }, 5000));
    auto *retryIcon = trending->findChild<QLabel *>(QStringLiteral("iconNoData"));
    ASSERT_NE(retryIcon, nullptr);
    EXPECT_GT(pixelsNear(retryIcon, qRgb(0xc3, 0x41, 0x51)), 20) << "the retry page shows the disconnected picture";
    EXPECT_EQ(trending->page()->retryButton()->size(), QSize(110, 27));
    screenshot("giphy_sheet_offline");
    setOnline(true);
}

TEST_F(ProductStickers, FailedDownloadsAndListsGiveTheirMessageAndAddNothing)
{
    // The list itself fails: the sticker API's server error leaves only the toast.
    services.server().route("GET", "/v1/stickers/trending", Reply::withStatus(500, "{}"));
    VEXGiphyStickerView *view = openGiphyView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->errorText().isEmpty(); }, 10000));
    EXPECT_EQ(view->errorText(), QTStr("main.giphy.network.unknownError"));
    EXPECT_TRUE(view->tiles().isEmpty());

    // A readable list whose sticker cannot be downloaded: the download message, no source.
    view->hide();
    delete view;
    ASSERT_FALSE(basic->giphyStickerView());
    const QByteArray preview = makeGif(folder.filePath("preview.gif"), kStickerColour, 32);
    serveTrending(stickerJson("gone", 64), 1);
    serveGif("/giphy/gone/preview.gif", preview);
    services.server().route("GET", "/giphy/gone/original.gif", Reply::withStatus(404, "not here"));
    view = openGiphyView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->tiles().size() == 1; }, 10000));
    const size_t before = itemNames().size();
    const size_t undoBefore = basic->UndoStack().undo_entries().size();
    QTest::mouseClick(view->tiles().first(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->errorText() == QTStr("main.giphy.network.download.faild"); }, 10000))
        << view->errorText().toStdString();
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(itemNames().size(), before);
    EXPECT_EQ(basic->UndoStack().undo_entries().size(), undoBefore);
    EXPECT_FALSE(RIRSourceAutoRelease(rir_get_source_by_name("GIF Sticker")));
    screenshot("giphy_sticker_download_failed");

    // An applied sticker with an empty file, and a download answer for no pending source,
    // change nothing either.
    basic->OnStickerApply(QString(), GiphyData());
    EXPECT_EQ(itemNames().size(), before);
    TaskResponData stray;
    stray.filePath = folder.filePath("preview.gif");
    stray.taskData.requester = 1234;
    basic->OnStickerDownloadCallback(stray);
    EXPECT_EQ(itemNames().size(), before);
}

TEST_F(ProductStickers, ReactionStickersFitIntoTheCanvasAndSurviveUndoAndReload)
{
    // The fixture canvas is 320 x 240.
    struct Case
    {
        const char *name;
        int width; // 0: no readable video
        int height;
        QPointF pos;
        float scale;
    };
    const Case cases[] = {
        {"Reaction Sticker", 90, 160, {160, 120}, 1.5f},   // taller than the canvas: fits its height
        {"Reaction Sticker 2", 160, 90, {160, 120}, 2.0f}, // wider: fits its width
        {"Reaction Sticker 3", 0, 0, {0, 0}, 1.0f},        // size 0 keeps the default transform
    };
    ASSERT_EQ(QString::fromUtf8(rir_source_get_display_name("vexil_sticker_reaction")), "Reaction Sticker");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StickerHandleResult sticker;
        if (c.width) {
            sticker.landscapeVideo = folder.filePath(QStringLiteral("%1x%2.mp4").arg(c.width).arg(c.height));
            ASSERT_TRUE(makeVideo(sticker.landscapeVideo, kReactionColour, c.width, c.height));
        } else {
            sticker.landscapeVideo = folder.filePath("missing.mp4");
        }
        sticker.portraitVideo = sticker.landscapeVideo;
        sticker.success = true;
        sticker.stickerData.id = QStringLiteral("r-%1").arg(c.width);
        sticker.stickerData.groupId = QStringLiteral("greetings");
        sticker.stickerData.version = 3;
        QList<QVariantMap> records;
        InitializeGeneralAPIInterface();
        VEXGeneralFrontendAPI::setAnalogSender([&records](AnalogType kind, const QVariantMap &fields) {
            if (int(kind) == 4)
                records.append(fields);
        });
        basic->OnVEXILStickerApplied(sticker);
        VEXGeneralFrontendAPI::setAnalogSender({});
        ASSERT_EQ(records.size(), 1) << "the source record of the added sticker";
        EXPECT_EQ(records.first().value("detail").toMap(),
                  (QVariantMap{{"categoryId", "greetings"}, {"stickerId", sticker.stickerData.id}}));
        rir_sceneitem_t *item = rir_scene_find_source(currentScene(), c.name);
        ASSERT_NE(item, nullptr);
        rir_transform_info info{};
        rir_sceneitem_get_info2(item, &info);
        EXPECT_FLOAT_EQ(info.pos.x, float(c.pos.x()));
        EXPECT_FLOAT_EQ(info.pos.y, float(c.pos.y()));
        EXPECT_FLOAT_EQ(info.scale.x, c.scale);
        EXPECT_FLOAT_EQ(info.scale.y, c.scale);
        RIRSourceAutoRelease source = rir_get_source_by_name(c.name);
        RIRDataAutoRelease priv = rir_source_get_private_settings(source);
        EXPECT_EQ(QString::fromUtf8(rir_data_get_string(priv, "resourceId")), sticker.stickerData.id);
        EXPECT_EQ(QString::fromUtf8(rir_data_get_string(priv, "category")), "greetings");
        EXPECT_EQ(rir_data_get_int(priv, "version"), 3);
        RIRDataAutoRelease settings = rir_source_get_settings(source);
        EXPECT_TRUE(rir_data_get_bool(settings, "loop"));
    }
    // The first sticker's video plays where it was placed: the centre of the canvas.
    EXPECT_TRUE(previewShows(QPointF(160, 120), kReactionColour));
    screenshot("reaction_sticker_in_preview");

    // Undo removes the last one; redo brings it back with its item id.
    const int64_t id = rir_sceneitem_get_id(rir_scene_find_source(currentScene(), "Reaction Sticker 3"));
    basic->UndoStack().undo();
    EXPECT_EQ(rir_scene_find_source(currentScene(), "Reaction Sticker 3"), nullptr);
    basic->UndoStack().redo();
    rir_sceneitem_t *again = rir_scene_find_source(currentScene(), "Reaction Sticker 3");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(rir_sceneitem_get_id(again), id);

    // Saved and loaded, the stickers keep their files and play again. Applying and redoing
    // left no reference to the scene behind: cleared, it goes.
    basic->SaveProjectNow();
    const RIRWeakSource scene = RIRGetWeakRef(rir_scene_get_source(currentScene()));
    basic->ClearSceneData();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !RIRGetStrongRef(scene); }, 5000));
    basic->Load(collectionPath.toUtf8().constData());
    RIRSourceAutoRelease loaded = rir_get_source_by_name("Reaction Sticker");
    ASSERT_TRUE(loaded);
    RIRDataAutoRelease priv = rir_source_get_private_settings(loaded);
    EXPECT_EQ(QString::fromUtf8(rir_data_get_string(priv, "landscapeVideo")), folder.filePath("90x160.mp4"));
    EXPECT_TRUE(previewShows(QPointF(160, 120), kReactionColour));
}

// Opened from its side-bar button, a sticker window takes the keyboard: the first Escape, a real key
// to the window that has the X focus, closes it.
TEST_F(ProductStickers, ASideBarStickerWindowClosesAtTheFirstEscape)
{
    VEXAlertView::setRunHook([](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>(
            [](VEXAlertView *box) { box->buttonBox()->button(QDialogButtonBox::Cancel)->click(); });
    });
    auto unhook = qScopeGuard([] { VEXAlertView::setRunHook({}); });
    vex::test::XTestPointer keyboard;
    ASSERT_TRUE(keyboard.ready());
    struct Case
    {
        WindowConfigEnum::FeatureId feature;
        std::function<QWidget *()> view;
    };
    const Case cases[] = {
        {WindowConfigEnum::VexilStickerConfig, [this] { return static_cast<QWidget *>(basic->vexilStickerView()); }},
        {WindowConfigEnum::GiphyStickersConfig, [this] { return static_cast<QWidget *>(basic->giphyStickerView()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.feature));
        // The main frame has the keyboard, as after any work in it.
        frame->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == frame->window(); }, 5000));
        QAbstractButton *button = frame->sideBarButton(c.feature);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(c.view());
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.view()->isVisible(); }, 5000));
        QTest::qWait(300);
        keyboard.key(0xff1b);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !c.view()->isVisible(); }, 3000)) << "Escape left it open";
        c.view()->hide();
    }
}

TEST_F(ProductStickers, StickerKindsOpenTheirViewsInsteadOfTheAddSourceDialog)
{
    // The stand-in offers no reaction category: the panel's download of it fails and
    // asks whether to retry.
    VEXAlertView::setRunHook([](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>(
            [](VEXAlertView *box) { box->buttonBox()->button(QDialogButtonBox::Cancel)->click(); });
    });
    struct Case
    {
        const char *id;
        bool shown;
    };
    const Case cases[] = {
        {"vexil_sticker_source", true},
        {"vexil_sticker_reaction", true},
        {"image_source", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id ? c.id : "null");
        EXPECT_EQ(basic->ShowStickerView(c.id), c.shown);
    }
    ASSERT_TRUE(basic->giphyStickerView());
    ASSERT_TRUE(basic->vexilStickerView());
    EXPECT_TRUE(basic->giphyStickerView()->isVisible());
    EXPECT_TRUE(basic->vexilStickerView()->isVisible());

    // The side-bar buttons toggle their window.
    QAbstractButton *reaction = frame->sideBarButton(WindowConfigEnum::VexilStickerConfig);
    ASSERT_NE(reaction, nullptr);
    reaction->click();
    EXPECT_FALSE(basic->vexilStickerView()->isVisible());
    reaction->click();
    EXPECT_TRUE(basic->vexilStickerView()->isVisible());
    screenshot("sticker_views");
}

TEST_F(ProductStickers, TheCacheCleanKeepsTheFilesOfUsedStickersOnly)
{
    const QString cache = GiphyDownloader::cacheFolder();
    for (const char *name :
         {"used_original.gif", "used_thumbnail.gif", "old_original.gif", "old_thumbnail.gif", "notes.txt", "other.GIF"})
        vex::test::writeFile(cache + "/" + name);
    GiphyData data;
    data.id = QStringLiteral("used");
    basic->OnStickerApply(cache + "/used_original.gif", data);
    ASSERT_TRUE(RIRSourceAutoRelease(rir_get_source_by_name("GIF Sticker")));
    basic->ClearStickerCache();
    QStringList left = QDir(cache).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, (QStringList{"notes.txt", "other.GIF", "used_original.gif", "used_thumbnail.gif"}));
}

TEST_F(ProductStickers, ASearchIsRememberedAndAnAppliedStickerIsRecentAfterARestart)
{
    QFile::remove(VEXGiphyStickerView::stickerJsonPath());
    const QByteArray gif = makeGif(folder.filePath("s.gif"), kStickerColour, 32);
    ASSERT_FALSE(gif.isEmpty());
    vex::test::GiphyStandIn giphy(services.server());
    giphy.setStickers(30, gif);
    VEXGiphyStickerView *view = openGiphyView();
    ASSERT_NE(view, nullptr);
    // The list is filled to the window's size, one tile per sticker asked for.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view->tiles().size() >= 24 && view->tiles().size() == view->trendingList()->GetPagination(); },
        10000));
    ASSERT_FALSE(giphy.offsets("trending").isEmpty());
    EXPECT_EQ(giphy.offsets("trending").first(), 0);
    EXPECT_EQ(giphy.lastQueryValue("rating"), "G");

    // A word with characters that a query changes reaches the API as typed.
    QTest::mouseClick(view->searchField(), Qt::LeftButton);
    QTest::keyClicks(view->searchField(), "c++ & #1");
    QTest::keyClick(view->searchField(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->searchTiles().size() >= 24; }, 10000));
    // The word as typed, its first page asked once: the field tells Return on its press and on its release.
    ASSERT_FALSE(giphy.searchedWords().isEmpty());
    for (const QString &word : giphy.searchedWords())
        EXPECT_EQ(word, "c++ & #1");
    EXPECT_EQ(giphy.offsets("search").count(0), 1);
    EXPECT_TRUE(view->searchShown());
    screenshot("giphy_search_results");

    // The next press on the field offers the word first.
    QTest::mouseClick(view->searchField(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->searchPopup()->isVisible(); }, 15000));
    ASSERT_FALSE(view->popupWords().isEmpty());
    EXPECT_EQ(view->popupWords().first(), "c++ & #1");
    screenshot("giphy_search_history");
    QTest::keyClick(view->searchField(), Qt::Key_Escape);

    // A chosen sticker is added and heads the recent tab, also after a restart.
    QTest::mouseClick(view->searchTiles().first(), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return bool(RIRSourceAutoRelease(rir_get_source_by_name("GIF Sticker"))); }, 10000));
    view->showTab(VEXGiphyStickerView::RecentTab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->recentTiles().size() == 1; }, 15000));
    view->OnAppExit();
    view->hide();
    delete view;
    ASSERT_FALSE(basic->giphyStickerView());
    view = openGiphyView();
    ASSERT_NE(view, nullptr);
    view->showTab(VEXGiphyStickerView::RecentTab);
    ASSERT_EQ(view->recentTiles().size(), 1);
    EXPECT_EQ(view->recentTiles().first()->data().title, "Sticker 0");
    QTest::mouseClick(view->searchField(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->searchPopup()->isVisible(); }, 15000));
    EXPECT_EQ(view->popupWords(), QStringList{"c++ & #1"});
    screenshot("giphy_recent_after_restart");

    // A refused answer comes as a page with no stickers: nothing is added.
    giphy.setFailure(vex::test::GiphyStandIn::Failure::RateLimited);
    QTest::keyClicks(view->searchField(), "dog");
    QTest::keyClick(view->searchField(), Qt::Key_Return);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view->searchList() && view->searchList()->IsNoDataPageVisible(); }, 10000));
    EXPECT_TRUE(view->searchTiles().isEmpty());
}

TEST_F(ProductStickers, TheTrendingListFillsTheWindowPagesOnAtItsEndAndShowsItsLoadingAndTimeOut)
{
    const QByteArray gif = makeGif(folder.filePath("s.gif"), kStickerColour, 32);
    vex::test::GiphyStandIn giphy(services.server());
    giphy.setStickers(200, gif);
    VEXGiphyStickerView *view = openGiphyView();
    ASSERT_NE(view, nullptr);
    // Wider than the narrowest window, so that the rows shown need more than one piece of 24.
    view->resize(501, view->height());
    ScrollAreaWithNoDataTip *list = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            list = view->trendingList();
            return filled(view->tiles(), list) && !list->IsLoadingVisible();
        },
        15000));
    // The rows shown and one more, asked for in pieces of at most 24 from the first sticker on.
    int rows = 0;
    int columns = 0;
    VEXGiphyStickerView::GetItemCountToFillContent(list->viewport()->size(), 17, 19, rows, columns);
    const int total = columns * (rows + 1);
    ASSERT_GT(total, 24);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->tiles().size() == total; }, 15000))
        << view->tiles().size() << " of " << total;
    const QList<int> firstOffsets = giphy.offsets("trending").mid(0, 2);
    EXPECT_EQ(firstOffsets, (QList<int>{0, 24}));
    // In the service's order, the second page after the first.
    for (int i = 0; i < total; ++i)
        ASSERT_EQ(view->tiles().at(i)->data().id.toStdString(), QStringLiteral("s%1").arg(i).toStdString());
    for (MovieLabel *tile : view->tiles())
        EXPECT_EQ(tile->size(), QSize(78, 78));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->tiles().last()->frameCount() > 0; }, 15000));
    screenshot("giphy_trending_filled");

    // Scrolled to its end, the list asks for the next page of 24 once the scrolling has settled.
    const int asked = int(giphy.offsets("trending").size());
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view->tiles().size() == total + 24 && filled(view->tiles(), list); }, 15000))
        << view->tiles().size();
    EXPECT_EQ(giphy.offsets("trending").mid(asked), QList<int>{total});
    EXPECT_EQ(giphy.lastQueryValue("limit"), "24");
    screenshot("giphy_trending_next_page");

    // A page that never comes shows the loading layer, then the time-out on a retry page.
    giphy.setFailure(vex::test::GiphyStandIn::Failure::Stall);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->IsLoadingVisible(); }, 15000));
    screenshot("giphy_trending_loading");
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->IsNoDataPageVisible(); }, 20000));
    EXPECT_FALSE(list->IsLoadingVisible());
    EXPECT_EQ(list->page()->pageType(), NoDataPage::Retry);
    EXPECT_EQ(list->page()->tipText(), QTStr("main.giphy.network.request.timeout"));
    EXPECT_EQ(view->tiles().size(), total + 24) << "the tiles stay";
    screenshot("giphy_trending_timeout");

    // Retry: the page goes; the list holds more than it shows, so it waits for the next scroll.
    giphy.setFailure(vex::test::GiphyStandIn::Failure::None);
    QTest::mouseClick(list->page()->retryButton(), Qt::LeftButton);
    EXPECT_FALSE(list->IsNoDataPageVisible());
}

TEST_F(ProductStickers, WithoutNetworkTheListsShowRetryPagesAndASearchIsNotSent)
{
    const QByteArray gif = makeGif(folder.filePath("s.gif"), kStickerColour, 32);
    vex::test::GiphyStandIn giphy(services.server());
    giphy.setStickers(30, gif);
    VEXGiphyStickerView *view = openGiphyView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return filled(view->tiles(), view->trendingList()); }, 15000));

    setOnline(false);
    ScrollAreaWithNoDataTip *list = view->trendingList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->IsNoDataPageVisible(); }, 5000));
    EXPECT_EQ(list->page()->pageType(), NoDataPage::Retry);
    EXPECT_EQ(list->page()->tipText(), QTStr("main.giphy.network.toast.error"));
    screenshot("giphy_offline_retry_page");

    QTest::mouseClick(view->searchField(), Qt::LeftButton);
    QTest::keyClicks(view->searchField(), "cat");
    QTest::keyClick(view->searchField(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->errorText() == QTStr("main.giphy.network.toast.error"); }, 5000));
    QTest::qWait(800);
    EXPECT_TRUE(giphy.searchedWords().isEmpty()) << "nothing is asked without a network";
    EXPECT_FALSE(view->searchShown());
    ASSERT_TRUE(list->IsNoDataPageVisible()) << "the page stays while the network is away";
    QTest::mouseClick(list->page()->retryButton(), Qt::LeftButton);
    EXPECT_TRUE(list->IsNoDataPageVisible()) << "a retry without network keeps the page";

    // Back online the toast goes; the retry page goes with a click on retry.
    setOnline(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->errorText().isEmpty(); }, 5000));
    QTest::mouseClick(list->page()->retryButton(), Qt::LeftButton);
    EXPECT_FALSE(list->IsNoDataPageVisible());
    screenshot("giphy_back_online");
}

TEST_F(ProductStickers, ARecommendedWordSearchesAndAHistoryWordIsDeletedFromThePopup)
{
    QFile::remove(VEXGiphyStickerView::stickerJsonPath());
    const QByteArray gif = makeGif(folder.filePath("s.gif"), kStickerColour, 32);
    vex::test::GiphyStandIn giphy(services.server());
    giphy.setStickers(30, gif);
    VEXGiphyStickerView *view = openGiphyView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return filled(view->tiles(), view->trendingList()); }, 15000));

    // The popup under the field, with the recommended words and no history yet.
    QTest::mouseClick(view->searchField(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->searchPopup() && view->searchPopup()->isVisible(); }, 5000));
    VEXSearchPopupMenu *popup = view->searchPopup();
    EXPECT_TRUE(popup->separator()->isHidden());
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup->width() == view->searchField()->width(); }, 5000))
        << popup->width() << " for a field of " << view->searchField()->width();
    screenshot("giphy_popup_recommended");
    QPushButton *reactions = popup->recommendList()->buttons().at(1);
    ASSERT_EQ(reactions->text(), "Reactions");
    QTest::mouseClick(reactions, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return filled(view->searchTiles(), view->searchList()); }, 15000));
    EXPECT_EQ(view->searchField()->text(), "Reactions");
    EXPECT_EQ(giphy.searchedWords().value(0), "Reactions");
    EXPECT_TRUE(view->searchList()->isVisible());
    screenshot("giphy_recommended_results");

    // Cancel goes back to the trending tab; the word heads the popup and its delete button forgets it.
    QTest::mouseClick(view->findChild<QPushButton *>("btn_cancel"), Qt::LeftButton);
    EXPECT_FALSE(view->searchShown());
    EXPECT_TRUE(view->searchTiles().isEmpty());
    EXPECT_TRUE(view->trendingList()->isVisible());
    QTest::mouseClick(view->searchField(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->searchPopup() && view->searchPopup()->isVisible(); }, 5000));
    EXPECT_EQ(view->popupWords(), QStringList{"Reactions"});
    popup = view->searchPopup();
    QTest::mouseClick(popup->historyList()->itemAt(0)->deleteButton(), Qt::LeftButton);
    QJsonArray history;
    ASSERT_TRUE(view->LoadArrayData("historyList", history));
    EXPECT_TRUE(history.isEmpty());
    EXPECT_TRUE(popup->separator()->isHidden());
}

TEST_F(ProductStickers, TheGifWindowKeepsItsSizeBoundsAndItsFieldAndPopupTheirHeights)
{
    VEXGiphyStickerView *view = openGiphyView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->searchField()->height(), 38);

    struct Case
    {
        QSize asked;
        QSize shown;
    };
    const Case cases[] = {{{200, 300}, {300, 455}}, {{2000, 2000}, {1472, 1076}}, {{420, 640}, {420, 640}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked.width() << "x" << c.asked.height());
        view->resize(c.asked);
        EXPECT_TRUE(QTest::qWaitFor([&] { return view->size() == c.shown; }, 5000))
            << view->width() << "x" << view->height();
    }

    // A long history stops the popup at 366 px.
    QTest::mouseClick(view->searchField(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->searchPopup() && view->searchPopup()->isVisible(); }, 5000));
    VEXSearchPopupMenu *popup = view->searchPopup();
    for (int i = 0; i < 7; ++i)
        popup->AddHistoryItem(QStringLiteral("word %1").arg(i));
    QTest::qWait(200);
    EXPECT_LE(popup->height(), 366);
}

TEST_F(ProductStickers, TheSearchButtonOfAnUntouchedFieldSearchesTheDefaultWordAndHidingEndsTheSearch)
{
    const QByteArray gif = makeGif(folder.filePath("s.gif"), kStickerColour, 32);
    vex::test::GiphyStandIn giphy(services.server());
    giphy.setStickers(30, gif);
    VEXGiphyStickerView *view = openGiphyView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return filled(view->tiles(), view->trendingList()); }, 15000));

    // Untouched, the field's search button looks for the placeholder's word.
    EXPECT_EQ(view->searchField()->placeholderText(), "@VexilRazeStudio");
    QTest::mouseClick(view->searchField()->getSearchButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return filled(view->searchTiles(), view->searchList()); }, 15000));
    EXPECT_EQ(view->searchField()->text(), "@VexilRazeStudio");
    EXPECT_EQ(giphy.searchedWords().value(0), "@VexilRazeStudio");
    EXPECT_TRUE(view->searchField()->placeholderText().isEmpty());
    screenshot("giphy_default_word_results");

    QAbstractButton *sideButton = frame->sideBarButton(WindowConfigEnum::GiphyStickersConfig);
    EXPECT_TRUE(sideButton->property("showMode").toBool()) << "the side-bar button shows the window is open";
    // Hidden while the results show, the search ends; shown again, the trending tab is back.
    view->hide();
    EXPECT_FALSE(sideButton->property("showMode").toBool());
    EXPECT_FALSE(view->searchShown());
    EXPECT_TRUE(view->searchTiles().isEmpty());
    EXPECT_TRUE(view->searchField()->text().isEmpty());
    view->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->trendingList()->isVisible(); }, 5000));
    EXPECT_FALSE(view->searchList()->isVisible());
    EXPECT_EQ(view->currentTab(), VEXGiphyStickerView::TrendingTab);

    // The placeholder's word is offered once: with the field empty the button now does nothing.
    const qsizetype searches = giphy.searchedWords().size();
    QTest::mouseClick(view->searchField()->getSearchButton(), Qt::LeftButton);
    QTest::qWait(800);
    EXPECT_EQ(giphy.searchedWords().size(), searches);
    EXPECT_FALSE(view->searchShown());
}

TEST_F(ProductStickers, ARecentStickerAppliedAgainMovesUpOnlyWhenTheTabIsShownAgain)
{
    QFile::remove(VEXGiphyStickerView::stickerJsonPath());
    const QByteArray gif = makeGif(folder.filePath("s.gif"), kStickerColour, 32);
    vex::test::GiphyStandIn giphy(services.server());
    giphy.setStickers(30, gif);
    VEXGiphyStickerView *view = openGiphyView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return filled(view->tiles(), view->trendingList()); }, 15000));
    view->showTab(VEXGiphyStickerView::RecentTab);
    EXPECT_TRUE(view->recentList()->IsNoDataPageVisible()) << "nothing applied yet";
    view->showTab(VEXGiphyStickerView::TrendingTab);

    // Two trending stickers applied: the later one heads the recent list, rebuilt at once.
    for (int i : {0, 1}) {
        const QString name = i == 0 ? "GIF Sticker" : "GIF Sticker 2";
        QTest::mouseClick(view->tiles().at(i), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return bool(RIRSourceAutoRelease(rir_get_source_by_name(name.toUtf8().constData()))); }, 10000))
            << name.toStdString();
    }
    view->showTab(VEXGiphyStickerView::RecentTab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->recentTiles().size() == 2; }, 10000));
    EXPECT_FALSE(view->recentList()->IsNoDataPageVisible());
    EXPECT_EQ(view->recentTiles().at(0)->data().id.toStdString(), "s1");
    EXPECT_EQ(view->recentTiles().at(1)->data().id.toStdString(), "s0");
    screenshot("giphy_recent_two");

    // The older one applied from the recent tab: the tiles stay until the tab is shown again.
    MovieLabel *older = view->recentTiles().at(1);
    ASSERT_EQ(older->data().id.toStdString(), "s0");
    QTest::mouseClick(older, Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return bool(RIRSourceAutoRelease(rir_get_source_by_name("GIF Sticker 3"))); }, 10000));
    EXPECT_EQ(view->recentTiles().at(1), older) << "the clicked tile is not rebuilt under the click";
    QJsonArray recent;
    ASSERT_TRUE(view->LoadArrayData("recentList", recent));
    EXPECT_EQ(recent.first().toObject().value("id").toString(), "s0");
    view->showTab(VEXGiphyStickerView::TrendingTab);
    view->showTab(VEXGiphyStickerView::RecentTab);
    ASSERT_EQ(view->recentTiles().size(), 2);
    EXPECT_EQ(view->recentTiles().at(0)->data().id.toStdString(), "s0");

    // Escape and a press beside the popup both close it.
    QTest::mouseClick(view->searchField(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->searchPopup() && view->searchPopup()->isVisible(); }, 5000));
    QTest::keyClick(view->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(view->searchPopup()->isVisible());
    QTest::mouseClick(view->searchField(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->searchPopup() && view->searchPopup()->isVisible(); }, 5000));
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(view->width() / 2, view->height() - 5));
    EXPECT_FALSE(view->searchPopup()->isVisible());

    // The page size grows only past 24 columns' worth of width, which the window's width limit
    // keeps it from; without the limit it grows.
    EXPECT_EQ(view->limit(), 24);
    view->resize(2128, view->height());
    QTest::qWait(700);
    EXPECT_EQ(view->width(), 1472);
    EXPECT_EQ(view->limit(), 24);
    view->setMaximumWidth(QWIDGETSIZE_MAX);
    view->resize(2128, view->height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->limit() == 25; }, 5000)) << view->width();
}

} // namespace
