// The scene-template gallery under Xvfb against the product stand-in: the
// loading overlay while the catalogue downloads, then the groups and the
// tiles in "itemNo" order with their pictures and the AI badge; the cover
// video on a tile the pointer rests on, nothing for a pointer that passes;
// the detail page with its scene previews, first-frame pictures beside the
// videos, the scene names and the return that stops every player; and the
// failures: a catalogue that fails, a retry without network, a package
// without config.json, and a group whose download fails.
#include "gallery-test-support.h"

#include <VEXMediaRender.h>
#include <VEXSceneInstallButton.h>
#include <VEXSceneTemplateBorderLabel.h>
#include <VEXSceneTemplateDetailScene.h>
#include <VEXSceneTemplateImageView.h>
#include <VEXSceneTemplateMainSceneInstallView.h>
#include <VEXSceneTemplateMainSceneItemIntroView.h>
#include <VEXSceneTemplateMediaManage.h>
#include <VEXSceneTemplateReturnButton.h>
#include <VEXSceneTemplateToast.h>

#include <FlowLayout.h>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <VEXComboBox.h>
#include <main-window-text.h>
#include <vex-modal-answer.h>

#include <QDir>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QScreen>
#include <QStyleFactory>
#include <VEXUiApp.h>
#include <vex-studio-screenshot.h>
#include <vex-ui-css.h>
#include <QLabel>
#include <QElapsedTimer>
#include <QThread>
#include <QFileInfo>
#include <QLabel>
#include <QMediaPlayer>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using gallerytest::movePointerAway;
using gallerytest::movePointerOnto;
using gallerytest::tileIds;
using vex::test::SceneTemplateOffer;
using vex::test::SceneTemplatePackage;
using vex::test::waitUntil;

QByteArray package(const QList<QPair<QString, QColor>> &scenes, const QStringList &previews, bool withConfig = true)
{
    SceneTemplatePackage pack;
    pack.scenes = scenes;
    pack.previews = previews;
    pack.withConfig = withConfig;
    QString error;
    const QByteArray bytes = vex::test::sceneTemplatePackage(pack, &error);
    EXPECT_FALSE(bytes.isEmpty()) << error.toStdString();
    return bytes;
}

SceneTemplateOffer offer(const QString &id, const QList<QPair<QString, QJsonValue>> &groups, const QByteArray &bytes,
                         bool ai = false)
{
    SceneTemplateOffer entry;
    entry.itemId = id;
    entry.groups = groups;
    entry.title = "Template " + id;
    entry.scenesNumber = 3;
    entry.ai = ai;
    entry.package = bytes;
    return entry;
}

bool playing(VEXMediaRender *render)
{
    return render->mediaPlayer() && render->mediaPlayer()->playbackState() == QMediaPlayer::PlayingState;
}

class TemplateGallery : public gallerytest::GalleryFixture
{
};

TEST_F(TemplateGallery, ListsTheTilesInOrderAndPlaysTheCoverVideoWhereThePointerRests)
{
    const QByteArray bytes = package({{"Talk", Qt::red}, {"Game", Qt::blue}}, {"DetailSceneThumbnail_1.png"});
    vex::test::offerSceneTemplates(
        services,
        {offer("ST_B", {{"Popular", "2"}, {"Fresh", 5}}, bytes), offer("ST_A", {{"Popular", "-1"}}, bytes),
         offer("ST_C", {{"Popular", "abc"}}, bytes, true), offer("ST_D", {{"Fresh", 1}}, bytes)},
        200, 1500);
    ASSERT_NO_FATAL_FAILURE(openGallery());
    EXPECT_EQ(loadingAtStart, "SceneTemplate.Label.Loading") << "the catalogue was still downloading";
    if (page()->loadingOverlay()) {
        EXPECT_TRUE(vex::test::saveScreenshot(gallery.get(), "scene-template-gallery-loading"));
    }

    ASSERT_TRUE(waitForTiles(3));
    EXPECT_EQ(page()->comboBox()->count(), 2);
    EXPECT_EQ(page()->comboBox()->itemData(0).toString(), "Popular");
    EXPECT_EQ(page()->comboBox()->itemData(1).toString(), "Fresh");
    EXPECT_EQ(tileIds(page()), (QStringList{"ST_A", "ST_C", "ST_B"})) << "itemNo -1, abc (0), 2";
    ASSERT_TRUE(waitUntil([&] { return !page()->loadingOverlay(); }));

    VEXSceneTemplateMainSceneItem *tile = page()->tile("ST_A");
    const vex::scenetemplate::SceneTemplateItem &item = tile->templateItem();
    EXPECT_EQ(tile->topImageView()->imagePath(), item.mainSceneImagePath());
    EXPECT_TRUE(QFileInfo(tile->topImageView()->imagePath()).isFile());
    EXPECT_EQ(tile->leftImageView()->imagePath(), item.mainSceneThumbnail_1());
    EXPECT_EQ(tile->rightImageView()->imagePath(), item.mainSceneThumbnail_2());
    EXPECT_FALSE(tile->topImageView()->imageLabel()->pixmap().isNull());
    EXPECT_EQ(tile->introView()->resolutionLabel()->text(), "1920 x 1080");
    EXPECT_EQ(tile->introView()->nameLabel()->x(), tile->introView()->resolutionLabel()->x() + 2)
        << "the title starts 2 px after the line below it";
    EXPECT_TRUE(tile->installView()->installButton()->isEnabled());
    EXPECT_TRUE(page()->tile("ST_C")->topImageView()->imageLabel()->aiBadgeLabel()->isVisibleTo(tile->parentWidget()));
    EXPECT_FALSE(tile->topImageView()->imageLabel()->aiBadgeLabel()->isVisibleTo(tile->parentWidget()));
    EXPECT_TRUE(vex::test::saveScreenshot(gallery.get(), "scene-template-gallery-tiles"));

    // A pointer that only crosses the tile starts nothing.
    movePointerOnto(tile);
    movePointerAway();
    QTest::qWait(VEXSceneTemplateMainSceneItem::kEnterDelayMs + 200);
    EXPECT_FALSE(tile->installView()->isVisible());
    EXPECT_EQ(tile->topVideoView()->mediaPlayer(), nullptr);

    // Resting on it: the action strip and the playing cover video.
    movePointerOnto(tile);
    ASSERT_TRUE(waitUntil([&] { return tile->installView()->isVisible(); }, 5000));
    EXPECT_FALSE(tile->introView()->isVisible());
    EXPECT_TRUE(tile->topVideoView()->isVisible());
    EXPECT_FALSE(tile->topImageView()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return tile->topVideoView()->hasFrame(); }, 15000));
    const qint64 first = tile->topVideoView()->frameTime();
    ASSERT_TRUE(waitUntil([&] { return tile->topVideoView()->frameTime() != first; }, 15000)) << "the frames move on";
    EXPECT_TRUE(playing(tile->topVideoView()));
    EXPECT_TRUE(vex::test::saveScreenshot(gallery.get(), "scene-template-gallery-hover"));

    // Leaving: the idle look again and no player.
    movePointerAway();
    ASSERT_TRUE(waitUntil([&] { return !tile->isHovered(); }, 2000));
    EXPECT_TRUE(tile->introView()->isVisible());
    EXPECT_FALSE(tile->installView()->isVisible());
    EXPECT_TRUE(tile->topImageView()->isVisible());
    EXPECT_EQ(tile->topVideoView()->mediaPlayer(), nullptr);

    // Another group reuses the tile of an item it shares.
    page()->comboBox()->setCurrentIndex(1);
    ASSERT_TRUE(waitForTiles(2));
    EXPECT_EQ(tileIds(page()), (QStringList{"ST_D", "ST_B"}));
    EXPECT_EQ(page()->tile("ST_B"), page()->shownTiles().last()) << "one tile per item";
}

TEST_F(TemplateGallery, TheDetailPageShowsTheScenesAndReturnStopsEveryPlayer)
{
    vex::test::offerSceneTemplates(services,
                                   {offer("ST_1", {{"Popular", 1}},
                                          package({{"Talk", Qt::red}, {"Game", Qt::blue}, {"End", Qt::green}},
                                                  {"DetailSceneThumbnail_1.png", "DetailSceneThumbnail_2.mp4",
                                                   "DetailSceneThumbnail_3.png", "DetailSceneThumbnail_4.mp4"}),
                                          true)});
    ASSERT_NO_FATAL_FAILURE(openGallery());
    ASSERT_TRUE(waitForTiles(1));
    VEXSceneTemplateMainSceneItem *tile = page()->tile("ST_1");
    movePointerOnto(tile);
    ASSERT_TRUE(waitUntil([&] { return tile->installView()->isVisible(); }, 5000));
    QTest::mouseClick(tile->installView()->detailButton(), Qt::LeftButton);

    VEXSceneTemplateDetailScene *detail = gallery->detailPage();
    ASSERT_TRUE(waitUntil([&] { return detail->isVisible(); }, 5000));
    EXPECT_FALSE(page()->isVisible());
    EXPECT_EQ(detail->nameLabel()->text(), "Template ST_1");
    EXPECT_EQ(detail->resolutionLabel()->text(),
              QTStr("SceneTemplate.Detail.Scene.Resolution").replace("%1", "1920 x 1080"));
    EXPECT_EQ(detail->sceneCountLabel()->text(), QTStr("SceneTemplate.Scene.Count").replace("%1", "3"));
    EXPECT_FALSE(detail->tipButton()->isVisible()) << "a landscape template";
    const QList<QWidget *> previews = detail->previews();
    ASSERT_EQ(previews.size(), 4);
    EXPECT_EQ(detail->selectedPreview(), previews.at(0));
    EXPECT_TRUE(detail->mainImageView()->isVisible());
    EXPECT_FALSE(detail->mainImageView()->imageLabel()->sceneNameLabel()->isVisibleTo(detail)) << "the overview";
    EXPECT_TRUE(detail->mainImageView()->imageLabel()->aiBadgeLabel()->isVisibleTo(detail));

    // The videos' first frames are kept beside them.
    const QString pack = QFileInfo(detail->templateItem().configJsonPath()).absolutePath();
    for (const char *name : {"VideoThumbnail_DetailSceneThumbnail_2.png", "VideoThumbnail_DetailSceneThumbnail_4.png"})
        EXPECT_TRUE(waitUntil([&] { return QFileInfo::exists(pack + '/' + name); }, 15000)) << name;
    EXPECT_TRUE(playing(qobject_cast<VEXMediaRender *>(previews.at(1))));

    // The second preview is the first scene, shown large with its name.
    QTest::mouseClick(previews.at(1), Qt::LeftButton, {}, previews.at(1)->rect().center());
    EXPECT_EQ(detail->selectedPreview(), previews.at(1));
    EXPECT_TRUE(detail->mainVideoView()->isVisible());
    EXPECT_FALSE(detail->mainImageView()->isVisible());
    EXPECT_EQ(detail->mainVideoView()->borderLabel()->sceneNameLabel()->text(), "Talk");
    EXPECT_TRUE(detail->mainVideoView()->borderLabel()->sceneNameLabel()->isVisibleTo(detail));
    ASSERT_TRUE(waitUntil([&] { return playing(detail->mainVideoView()); }, 5000));
    auto *third = qobject_cast<VEXSceneTemplateImageView *>(previews.at(2));
    ASSERT_NE(third, nullptr);
    QTest::mouseClick(third->imageLabel(), Qt::LeftButton);
    EXPECT_EQ(detail->mainImageView()->imageLabel()->sceneNameLabel()->text(), "Game");
    EXPECT_EQ(detail->mainImageView()->imagePath(), third->imagePath());
    EXPECT_EQ(detail->mainVideoView()->mediaPlayer(), nullptr) << "the large video stopped";
    QTest::mouseClick(previews.at(3), Qt::LeftButton, {}, previews.at(3)->rect().center());
    EXPECT_EQ(detail->mainVideoView()->borderLabel()->sceneNameLabel()->text(), "End");
    // The large video takes the display area, beside the column, once the page is laid out again.
    EXPECT_TRUE(waitUntil([&] { return detail->mainVideoView()->height() > 300; }, 2000))
        << detail->mainVideoView()->height();
    EXPECT_GT(detail->resolutionLabel()->width(), 100) << "the information line keeps its words";
    EXPECT_TRUE(vex::test::saveScreenshot(gallery.get(), "scene-template-gallery-detail"));

    // Return: the main page, and no player plays anywhere in the dialog.
    movePointerOnto(detail->returnButton());
    ASSERT_TRUE(waitUntil([&] { return !tile->isHovered(); }, 2000)) << "the pointer left the tile";
    QTest::mouseClick(detail->returnButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page()->isVisible(); }, 5000));
    EXPECT_FALSE(detail->isVisible());
    for (VEXMediaRender *render : gallery->findChildren<VEXMediaRender *>())
        EXPECT_FALSE(playing(render)) << render->objectName().toStdString();
    for (QWidget *preview : previews) {
        if (auto *render = qobject_cast<VEXMediaRender *>(preview)) {
            EXPECT_FALSE(playing(render));
        }
    }

    // Opened again, the same previews come back and the first is selected.
    movePointerOnto(tile);
    ASSERT_TRUE(waitUntil([&] { return tile->installView()->isVisible(); }, 5000));
    QTest::mouseClick(tile->installView()->detailButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return detail->isVisible(); }, 5000));
    EXPECT_EQ(detail->previews(), previews);
    EXPECT_EQ(detail->selectedPreview(), previews.at(0));
    gallery->hide();
    for (VEXMediaRender *render : gallery->findChildren<VEXMediaRender *>())
        EXPECT_FALSE(playing(render)) << "hiding the gallery stops its players";
}

// With the application's sheets, on the screen: a scene preview of the detail page shows its picture
// into its top-left corner; only a preview given the badge draws one there.
TEST_F(TemplateGallery, TheScenePreviewsShowTheirPictureIntoTheTopLeftCorner)
{
    vex_set_global_css(VEXUiApp::globalCssNames(), {QString()});
    QApplication::setStyle(new VEXStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    const auto sheets = qScopeGuard([] {
        vex_set_global_css({}, {});
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    });
    vex::test::offerSceneTemplates(services,
                                   {offer("ST_7", {{"Popular", 1}},
                                          package({{"Talk", Qt::red}, {"Game", Qt::blue}, {"End", Qt::green}},
                                                  {"DetailSceneThumbnail_1.png", "DetailSceneThumbnail_2.png",
                                                   "DetailSceneThumbnail_3.png", "DetailSceneThumbnail_4.png"}),
                                          true)});
    ASSERT_NO_FATAL_FAILURE(openGallery());
    ASSERT_TRUE(waitForTiles(1));
    VEXSceneTemplateMainSceneItem *tile = page()->tile("ST_7");
    movePointerOnto(tile);
    ASSERT_TRUE(waitUntil([&] { return tile->installView()->isVisible(); }, 5000));
    QTest::mouseClick(tile->installView()->detailButton(), Qt::LeftButton);
    VEXSceneTemplateDetailScene *detail = gallery->detailPage();
    ASSERT_TRUE(waitUntil([&] { return detail->isVisible(); }, 5000));
    movePointerOnto(detail->returnButton());
    QTest::qWait(500);
    ASSERT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("scene-template-gallery-detail-on-screen")));
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    // The first preview is the overview, with the badge; the scenes' come after it.
    const QList<QWidget *> previews = detail->previews();
    int checked = 0;
    for (int i = 1; i < previews.size(); ++i) {
        SCOPED_TRACE(i);
        auto *view = qobject_cast<VEXSceneTemplateImageView *>(previews.at(i));
        if (!view || !view->isVisible())
            continue;
        ++checked;
        QLabel *picture = view->imageLabel();
        const QRect shown(picture->mapToGlobal(QPoint(0, 0)), picture->size());
        const QColor middle = screen.pixelColor(shown.center());
        for (const QPoint at : {QPoint(4, 4), QPoint(10, 8), QPoint(16, 12)})
            EXPECT_EQ(screen.pixelColor(shown.topLeft() + at).name().toStdString(), middle.name().toStdString())
                << "at " << at.x() << ", " << at.y() << " from the preview's corner";
    }
    EXPECT_GE(checked, 3) << "the scenes' previews";
}

int catalogueRequests(vex::test::ProductStandIn &services)
{
    int count = 0;
    for (const vex::test::RecordedRequest &request : services.server().requests())
        count += request.path == vex::test::sceneTemplateCataloguePath() ? 1 : 0;
    return count;
}

// A catalogue whose download failed falls back on the built-in copy, which lists no group: the
// gallery shows its retry view (picture, words and Retry) instead of an empty selector over an empty
// page, and Retry, once the catalogue is served, shows the templates.
TEST_F(TemplateGallery, AFailedCatalogueDownloadWithAnEmptyBuiltInCopyOffersRetry)
{
    const QByteArray bytes = package({{"Talk", Qt::red}}, {"DetailSceneThumbnail_1.png"});
    vex::test::offerSceneTemplates(services, {offer("ST_1", {{"Popular", 1}}, bytes)}, 500);
    ASSERT_NO_FATAL_FAILURE(openGallery(true));
    ASSERT_TRUE(waitUntil([&] { return catalogueRequests(services) >= 1; }, 30000));
    EXPECT_EQ(category->getJsonState(), vex::rsm::State::Ok) << "the built-in copy is loaded";
    ASSERT_TRUE(waitUntil([&] { return page()->retryView() && page()->retryView()->isVisible(); }, 10000))
        << "an empty page without Retry";
    EXPECT_EQ(page()->comboBox()->count(), 0);
    EXPECT_FALSE(page()->comboBox()->isVisible()) << "an empty drop-down is shown";
    EXPECT_EQ(page()->loadingOverlay(), nullptr);
    ASSERT_NE(page()->retryButton(), nullptr);
    EXPECT_TRUE(page()->retryButton()->isVisible());
    EXPECT_EQ(page()->retryButton()->text(), QTStr("SceneTemplate.Button.Retry"));
    auto *words = page()->retryView()->findChild<QLabel *>(QStringLiteral("labelRetry"));
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->text(), QTStr("SceneTemplate.Label.Retry"));
    // The Retry button shows its yellow face on the dark view.
    const QImage face = page()->retryButton()->grab().toImage();
    EXPECT_EQ(face.pixelColor(face.width() / 2, 2), QColor("#effc35")) << "Retry is drawn dark on dark";
    EXPECT_TRUE(vex::test::saveScreenScreenshot("scene-template-gallery-built-in-copy"));

    // Retry asks for the catalogue again, under the loading overlay; while it still offers nothing, the
    // retry view comes back.
    QTest::mouseClick(page()->retryButton(), Qt::LeftButton);
    EXPECT_FALSE(page()->retryView()->isVisible());
    ASSERT_NE(page()->loadingOverlay(), nullptr);
    EXPECT_EQ(page()->loadingOverlay()->property("loadingText").toString(),
              QStringLiteral("SceneTemplate.Label.Loading"));
    EXPECT_TRUE(waitUntil([&] { return page()->retryView()->isVisible(); }, 20000)) << "the loading never ends";
    EXPECT_EQ(page()->loadingOverlay(), nullptr);
}

// The retry view's Retry without network warns and keeps the view; with the network it shows the
// loading overlay and asks the category to download again.
TEST_F(TemplateGallery, TheRetryButtonWarnsOfflineAndDownloadsAgainOnline)
{
    vex::test::offerSceneTemplates(services, {}, 500);
    ASSERT_NO_FATAL_FAILURE(openGallery(true));
    page()->showRetry();
    ASSERT_TRUE(waitUntil([&] { return page()->retryView() && page()->retryView()->isVisible(); }, 10000));
    EXPECT_EQ(page()->retryView()->styleSheet(), QStringLiteral("background-color: #272727;"));
    const QImage retryLook = page()->retryView()->grab().toImage();
    EXPECT_EQ(retryLook.pixelColor(2, 2), QColor("#272727")) << "the view's background";
    EXPECT_TRUE(vex::test::saveScreenScreenshot("scene-template-gallery-retry"));

    setOnline(false);
    QStringList alerts;
    vex::test::answerNextModal<VEXAlertView>([&](VEXAlertView *box) {
        alerts << box->messageLabel()->text();
        box->buttonBox()->button(QDialogButtonBox::Ok)->click();
    });
    QTest::mouseClick(page()->retryButton(), Qt::LeftButton);
    EXPECT_EQ(alerts, QStringList{QTStr("login.check.note.network")});
    EXPECT_TRUE(page()->retryView()->isVisible());
    EXPECT_EQ(page()->loadingOverlay(), nullptr);

    setOnline(true);
    const QByteArray bytes = package({{"Talk", Qt::red}}, {"DetailSceneThumbnail_1.png"});
    vex::test::offerSceneTemplates(services, {offer("ST_1", {{"Popular", 1}}, bytes)});
    QTest::mouseClick(page()->retryButton(), Qt::LeftButton);
    EXPECT_FALSE(page()->retryView()->isVisible());
    EXPECT_NE(page()->loadingOverlay(), nullptr);
    EXPECT_TRUE(vex::test::saveScreenScreenshot("scene-template-gallery-retry-again"));
}

// The only template's package fails: the end of the category's download offers the retry. A Retry
// that fails again ends as any download does (its failure is not held back as the retry's own):
// the retry view comes back; the next Retry, with the package served, brings the template.
TEST_F(TemplateGallery, ARetryThatFailsAgainOffersTheRetryAgainAndTheNextOneBringsTheTemplate)
{
    const QByteArray bytes = package({{"Talk", Qt::red}}, {"DetailSceneThumbnail_1.png"});
    SceneTemplateOffer failing = offer("ST_1", {{"Popular", 1}}, bytes);
    failing.packageStatus = 500;
    vex::test::offerSceneTemplates(services, {failing});
    QSignalSpy ends(category, &CategorySceneTemplate::onAllDownloaded);
    ASSERT_NO_FATAL_FAILURE(openGallery(false));
    ASSERT_TRUE(waitUntil([&] { return !ends.isEmpty(); }, 60000)) << "the download never ended";
    EXPECT_FALSE(ends.last().first().toBool());
    ASSERT_TRUE(waitUntil([&] { return page()->retryView() && page()->retryView()->isVisible(); }, 10000));

    for (int retry = 1; retry <= 2; ++retry) {
        SCOPED_TRACE(retry);
        const bool served = retry == 2;
        SceneTemplateOffer now = offer("ST_1", {{"Popular", 1}}, bytes);
        now.packageStatus = served ? 200 : 500;
        vex::test::offerSceneTemplates(services, {now});
        ends.clear();
        QTest::mouseClick(page()->retryButton(), Qt::LeftButton);
        EXPECT_FALSE(page()->retryView()->isVisible());
        EXPECT_NE(page()->loadingOverlay(), nullptr);
        ASSERT_TRUE(waitUntil([&] { return !ends.isEmpty(); }, 60000)) << "the retry's download never ended";
        EXPECT_EQ(ends.last().first().toBool(), served);
        if (!served) {
            ASSERT_TRUE(waitUntil([&] { return page()->retryView()->isVisible() && !page()->loadingOverlay(); }, 10000))
                << "the failed retry offers the retry again";
            EXPECT_TRUE(vex::test::saveScreenScreenshot("scene-template-gallery-retry-failed-again"));
        }
    }
    ASSERT_TRUE(waitForTiles(1)) << tileIds(page()).join(',').toStdString();
    EXPECT_NE(page()->tile("ST_1"), nullptr);
    EXPECT_FALSE(page()->retryView()->isVisible());
    EXPECT_TRUE(waitUntil([&] { return !page()->loadingOverlay(); }, 10000));
}

TEST_F(TemplateGallery, IncompletePackagesAreOfferedByTheirStateAndAFailedGroupOffersARefresh)
{
    const QByteArray good = package({{"Talk", Qt::red}}, {"DetailSceneThumbnail_1.png"});
    SceneTemplateOffer missing = offer("ST_GONE", {{"Popular", 2}}, {});
    missing.packageStatus = 404;
    vex::test::offerSceneTemplates(
        services, {offer("ST_OK", {{"Popular", 1}}, good),
                   offer("ST_NOCONFIG", {{"Popular", 3}}, package({{"Talk", Qt::red}}, {}, false)), missing});
    ASSERT_NO_FATAL_FAILURE(openGallery(true));
    ASSERT_TRUE(waitForTiles(3));
    ASSERT_TRUE(waitUntil([&] { return page()->toast() && page()->toast()->isVisible(); }, 30000))
        << "a template of the group did not arrive";
    EXPECT_GE(page()->toast()->x() + page()->toast()->width(), page()->width() - 21);
    EXPECT_TRUE(vex::test::saveScreenshot(gallery.get(), "scene-template-gallery-toast"));

    // A downloaded package counts as installable by its state alone (the installer refuses
    // one without its config), and its detail page opens.
    VEXSceneTemplateMainSceneItem *broken = page()->tile("ST_NOCONFIG");
    EXPECT_EQ(broken->templateItem().item().state(), vex::rsm::State::Ok);
    EXPECT_TRUE(broken->installView()->installButton()->isEnabled());
    movePointerOnto(broken);
    ASSERT_TRUE(waitUntil([&] { return broken->installView()->isVisible(); }, 5000));
    QTest::mouseClick(broken->installView()->detailButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return gallery->detailPage()->isVisible(); }, 5000));
    VEXSceneTemplateMediaManage::instance()->enterMainScenePage();
    EXPECT_TRUE(waitUntil([&] { return page()->isVisible(); }, 5000));
    movePointerAway();

    // Refresh downloads again; the package arrives now and the toast closes.
    vex::test::SceneTemplateOffer fixed = offer("ST_GONE", {{"Popular", 2}}, good);
    vex::test::offerSceneTemplates(
        services, {offer("ST_OK", {{"Popular", 1}}, good),
                   offer("ST_NOCONFIG", {{"Popular", 3}}, package({{"T", Qt::red}}, {}, false)), fixed});
    QTest::mouseClick(page()->toast()->refreshButton(), Qt::LeftButton);
    EXPECT_TRUE(page()->toast()->isRefreshing());
    EXPECT_FALSE(page()->toast()->refreshButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return page()->tile("ST_GONE")->templateItem().item().state() == vex::rsm::State::Ok; },
                          30000));
    ASSERT_TRUE(waitUntil([&] { return page()->tile("ST_GONE")->installView()->installButton()->isEnabled(); }, 10000))
        << "the tile follows the download";
    EXPECT_TRUE(waitUntil([&] { return page()->toast()->refreshButton()->isEnabled(); }, 30000))
        << "enabled again once the whole download ends";
    EXPECT_FALSE(page()->toast()->isRefreshing());
}

// A portrait template shows the help icon 4 px after its resolution; a landscape one hides it and the gap.
TEST_F(TemplateGallery, APortraitTemplateShowsTheResolutionTipBesideItsResolution)
{
    const QByteArray bytes = package({{"Talk", Qt::red}}, {"DetailSceneThumbnail_1.png"});
    SceneTemplateOffer portrait = offer("ST_TALL", {{"Popular", 1}}, bytes);
    portrait.width = 1080;
    portrait.height = 1920;
    vex::test::offerSceneTemplates(services, {portrait, offer("ST_WIDE", {{"Popular", 2}}, bytes)});
    ASSERT_NO_FATAL_FAILURE(openGallery());
    ASSERT_TRUE(waitForTiles(2));
    VEXSceneTemplateDetailScene *detail = gallery->detailPage();
    const auto openDetail = [&](const QString &id) {
        VEXSceneTemplateMainSceneItem *tile = page()->tile(id);
        movePointerOnto(tile);
        ASSERT_TRUE(waitUntil([&] { return tile->installView()->isVisible(); }, 5000));
        QTest::mouseClick(tile->installView()->detailButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return detail->isVisible(); }, 5000));
        QTest::qWait(50); // the information line is laid out again
    };

    ASSERT_NO_FATAL_FAILURE(openDetail("ST_TALL"));
    EXPECT_EQ(detail->resolutionLabel()->text(),
              QTStr("SceneTemplate.Detail.Scene.Resolution").replace("%1", "1080 x 1920"));
    QPushButton *tip = detail->tipButton();
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->toolTip(), QTStr("SceneTemplate.Detail.Scene.Resolution.Tip"));
    EXPECT_EQ(tip->size(), QSize(15, 16));
    EXPECT_EQ(tip->x() - detail->resolutionLabel()->geometry().right() - 1, 4) << "a 4 px gap";
    const QImage drawn = tip->grab().toImage();
    bool iconDrawn = false;
    for (int y = 0; y < drawn.height() && !iconDrawn; ++y)
        for (int x = 0; x < drawn.width() && !iconDrawn; ++x)
            iconDrawn = qGray(drawn.pixel(x, y)) > 0x60 && qAlpha(drawn.pixel(x, y)) > 0x80;
    EXPECT_TRUE(iconDrawn) << "the help icon is drawn";
    EXPECT_TRUE(vex::test::saveScreenshot(gallery.get(), "scene-template-gallery-detail-portrait"));

    QTest::mouseClick(detail->returnButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return page()->isVisible(); }, 5000));
    ASSERT_NO_FATAL_FAILURE(openDetail("ST_WIDE"));
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(detail->tipSpacer()->sizeHint().width(), 0) << "no gap without the tip";
}

// Mended: group results that arrive while a refresh is pending were dropped,
// so an item finished meanwhile kept a stale tile; now the page refreshes
// once more when the pending refresh ends.
TEST(TemplateGalleryRefreshGate, AResultDuringAPendingRefreshAsksForOneMore)
{
    struct Step
    {
        const char *what;
        bool begin; // tryBegin, else end
        bool expected;
    };
    const Step steps[] = {
        {"first refresh runs", true, true},
        {"second while pending waits", true, false},
        {"third while pending waits", true, false},
        {"the end asks for one more", false, true},
        {"the rerun runs", true, true},
        {"its end asks for nothing", false, false},
        {"an end without results", false, false},
    };
    vex::scenetemplate::RefreshGate gate;
    for (const Step &step : steps)
        EXPECT_EQ(step.begin ? gate.tryBegin() : gate.end(), step.expected) << step.what;
}

TEST_F(TemplateGallery, RefreshesAskedWhilePendingRunOnceMoreAndNeverMeetAHalfBuiltGrid)
{
    const QByteArray bytes = package({{"Talk", Qt::red}}, {"DetailSceneThumbnail_1.png"});
    QList<SceneTemplateOffer> offers;
    QStringList expected;
    for (int i = 1; i <= 6; ++i) {
        offers.append(offer(QStringLiteral("ST_%1").arg(i), {{"Popular", i}}, bytes));
        expected.append(QStringLiteral("ST_%1").arg(i));
    }
    vex::test::offerSceneTemplates(services, offers);
    ASSERT_NO_FATAL_FAILURE(openGallery());
    ASSERT_TRUE(waitForTiles(6));

    // A result while a refresh is pending is not lost.
    const int before = page()->refreshPasses();
    page()->refreshItems("Popular");
    page()->refreshItems("Popular");
    ASSERT_TRUE(waitUntil([&] { return page()->refreshPasses() >= before + 2 && !page()->isRefreshing(); }, 10000));
    EXPECT_EQ(tileIds(page()), expected);

    // A new gallery builds its tiles one queued step at a time; the catalogue
    // announced again in the middle empties the grid, and the grid that
    // results holds each tile once, in order.
    gallery.reset();
    gallery = std::make_unique<VEXSceneTemplateContainer>(
        VEXDialogView::DialogInfo{1145, 762, 5, WindowConfigEnum::SceneTemplateConfig});
    gallery->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(gallery.get()));
    // One pass of the event loop at a time, so that the steps can be seen.
    QElapsedTimer waited;
    waited.start();
    while (page()->shownTiles().isEmpty() && waited.elapsed() < 20000) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    ASSERT_FALSE(page()->shownTiles().isEmpty());
    EXPECT_LT(page()->shownTiles().size(), 6) << "the build yields between new tiles";
    emit category->onJsonDownloaded();
    ASSERT_TRUE(waitForTiles(6));
    QTest::qWait(200);
    EXPECT_EQ(tileIds(page()), expected);
    EXPECT_EQ(page()->flowLayout()->count(), 6);

    // Closed in the middle of a build: the steps left are dropped.
    gallery.reset();
    gallery = std::make_unique<VEXSceneTemplateContainer>(
        VEXDialogView::DialogInfo{1145, 762, 5, WindowConfigEnum::SceneTemplateConfig});
    gallery->show();
    ASSERT_TRUE(waitUntil([&] { return !page()->shownTiles().isEmpty(); }, 20000));
    gallery.reset();
    QTest::qWait(300);
}

TEST(TemplateGalleryImageView, FitKeepsTheAspectAndTruncates)
{
    struct Case
    {
        QSize picture, area, target;
    };
    for (const Case &c : {Case{{1920, 1080}, {600, 600}, {600, 337}}, Case{{1080, 1920}, {600, 600}, {337, 600}},
                          Case{{100, 100}, {150, 84}, {84, 84}}, Case{{0, 0}, {150, 84}, {}}})
        EXPECT_EQ(VEXSceneTemplateImageView::fitTarget(c.picture, c.area), c.target) << c.picture.width();
}

} // namespace
