// Reaction stickers in the product window with librir running the fixture
// collection: the side-bar panel fed by the stand-in's "reaction" category, a
// clicked sticker downloaded, made into videos and shown in the preview with its
// transparent edges, the Recent tab, the download cache, failed and unusable
// packages, the network page, a Retry after a failed category download, and
// stickers of a loaded collection whose videos were deleted fetched again once.
#include "product-window-fixture.h"

#include <CategoryVexilSticker.h>
#include <NoDataPage.h>
#include <VEXAlertView.h>
#include <VEXStickerDataHandler.h>
#include <VEXThumbnailLabel.h>
#include <VEXToastMsgFrame.h>
#include <VEXVexilSticker.h>
#include <vex-frontend-paths.h>
#include <vex-modal-answer.h>
#include <vex-reaction-stand-in.h>
#include <vex-rsm-download.h>
#include <vex-rsm-manager.h>

#include <rir/rir-display-frame.hpp>
#include <rir/rir-display.h>
#include <rir/rir-scene.h>
#include <rir/rir-source-info.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <atomic>
#include <thread>
#include <tuple>

namespace {

using vex::test::openBundleModule;
using vex::test::ReactionSticker;
using vex::test::Reply;

// The reaction's green is 0xB0 against the scene's 0x40, a gap of 112, so no pixel can pass near()
// for both colours at its tolerance of 24.
constexpr QRgb kReactionColour = qRgb(0x20, 0xB0, 0x30);
constexpr QRgb kSceneColour = qRgb(0x40, 0x40, 0x40); // the fixture's "Back"

// Compares red, green and blue one by one and ignores alpha. The tolerance leaves room for the
// shifts of video encoding and scaling: a red of 32 accepts 8 to 56, which still shuts out the
// scene's 64.
bool near(QRgb actual, QRgb expected, int tolerance = 24)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

// 64 x 48 frames: an opaque square in the middle, transparent around it.
QList<QImage> stickerFrames()
{
    // The four frames are identical, so it doesn't matter which one the preview is showing when a
    // test samples it. At 64 x 48 they share the canvas's 4:3 shape and fill it without bars.
    QList<QImage> frames;
    for (int i = 0; i < 4; ++i) {
        QImage frame(64, 48, QImage::Format_ARGB32);
        frame.fill(Qt::transparent);
        for (int y = 12; y < 36; ++y)
            for (int x = 16; x < 48; ++x)
                frame.setPixel(x, y, 0xFF000000 | kReactionColour);
        frames.append(frame);
    }
    return frames;
}

// The buffer writes straight into the byte array. The format has to be named because a buffer has
// no file suffix from which QImage could derive it.
QByteArray thumbnailPng()
{
    QImage image(60, 60, QImage::Format_ARGB32);
    image.fill(QColor(kReactionColour));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The frame folder goes into the configuration alone, while the frames are packed under "wave_l"
// whatever is passed. Any other value therefore makes a package whose configuration names a folder
// it doesn't hold. The package name is the lower-cased id, so TOUCH_101 becomes touch_101, which
// the first test expects in the video's path.
ReactionSticker sticker(const QString &itemId, const QString &groupId, const QString &frameFolder = "wave_l")
{
    ReactionSticker made;
    made.itemId = itemId;
    made.groupId = groupId;
    made.packageName = itemId.toLower();
    made.thumbnail = thumbnailPng();
    made.package = vex::test::reactionPackage(
        made.packageName, vex::test::touchConfig(made.packageName, {{frameFolder, "LANDSCAPE", 10}}),
        {{QStringLiteral("wave_l"), stickerFrames()}});
    return made;
}

// The catalogue of every case. The resource manager reads the category list once per
// process, so the files are served from one server that lives as long as the program.
QList<ReactionSticker> catalogue()
{
    // The order matters: SetUp takes index 3, TOUCH_201, as the package that fails. The ids are
    // divided among the tests because a downloaded package stays on disk: 101 is for the
    // successful click, 201 and 202 for the failures, 401 for the repair. A new test that counts
    // downloads needs an id of its own.
    return {sticker("TOUCH_101", "TOUCH"), sticker("RANDOMTOUCH_101", "RandomTouch"), sticker("MASK_101", "TOUCH"),
            sticker("TOUCH_201", "TOUCH"), sticker("TOUCH_202", "TOUCH", "../x"),     sticker("TOUCH_401", "TOUCH")};
}

class ProductReactionStickers : public vex::test::ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        vex_set_config_path(GetAppConfigPath);
        vex::rsm::startup();
        ASSERT_TRUE(openBundleModule("vexil-sticker-source"));
        ASSERT_TRUE(openBundleModule("rir-ffmpeg-media"));
        files = new vex::test::StandInServer;
        ASSERT_TRUE(files->start());
    }

    static void TearDownTestSuite()
    {
        // Conversions still running are waited for before the server and the fixture's shared
        // state go away.
        CategoryVexilSticker::waitForRemux();
        delete files;
        files = nullptr;
        ProductWindowFixture::TearDownTestSuite();
    }

    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        basic->InitRIRCallbacks();
        // openPanel() works by clicking the side-bar button, and this connection is what carries
        // that click to the window.
        QObject::connect(frame, &VEXMainView::sideBarButtonClicked, basic, &VEXBasic::OnSideBarButtonClicked);
        const QList<ReactionSticker> stickers = catalogue();
        // Maps each item id to the path its package is requested at, the same path that
        // requestsTo() counts.
        packages = vex::test::offerReactionStickers(services, stickers, 7, files);
        broken = vex::test::reactionPackagePath(stickers.at(3));
        // Set after the stickers were offered, so that this error is the answer for TOUCH_201's
        // package. The retry test later puts its own handler on the same path.
        files->route("GET", broken, Reply::withStatus(500, "down"));
        // Loaded as the program's start does, once per process.
        auto done = std::make_shared<std::atomic<bool>>(false);
        // The flag is shared with the callback, so a callback that comes after the wait has timed
        // out still writes to live memory. It is atomic because the callback may run on another
        // thread.
        vex::rsm::downloadAll([done] { *done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done->load(); }, 30000));
        // TOUCH_401 is the last entry of the catalogue. Its turning up shows that the items have
        // reached the category, which the tests need before they open the panel or ask for an
        // item.
        ASSERT_TRUE(QTest::qWaitFor([] { return bool(CategoryVexilSticker::instance().getItem("TOUCH_401")); }, 10000));
        VEXStickerDataHandler::ClearVexilStickerData();
        // Requests made while loading are dropped here, so that the counts in a test cover what
        // the test itself caused.
        files->clearRequests();
    }

    void TearDown() override
    {
        CategoryVexilSticker::waitForRemux();
        ProductWindowFixture::TearDown();
    }

    // Uses EXPECT because ASSERT can't be used in a function that returns a value. The result may
    // be null, so callers check it before going on. A current category that isn't empty is the
    // sign that the panel has built its tabs.
    VEXVexilSticker *openPanel()
    {
        QAbstractButton *button = frame->sideBarButton(WindowConfigEnum::VexilStickerConfig);
        EXPECT_NE(button, nullptr);
        if (!button)
            return nullptr;
        button->click();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return basic->vexilStickerView() && basic->vexilStickerView()->isVisible(); }, 5000));
        VEXVexilSticker *panel = basic->vexilStickerView();
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel && !panel->currentCategory().isEmpty(); }, 10000));
        return panel;
    }

    // Reads the tab's tiles afresh at each poll, since they may be made after the tab appears. The
    // same sticker can have one tile in "All" and another in "Recent", hence the tab argument.
    // Gives null when no tile has the id after ten seconds.
    VEXThumbnailLabel *tileOf(VEXVexilSticker *panel, const QString &tab, const QString &itemId)
    {
        VEXThumbnailLabel *found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (VEXThumbnailLabel *tile : panel->tiles(tab))
                    if (tile->property("stickerData").value<StickerData>().id == itemId)
                        found = tile;
                return found != nullptr;
            },
            10000);
        return found;
    }

    int requestsTo(const QByteArray &path)
    {
        int count = 0;
        for (const auto &request : files->requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    rir_scene_t *currentScene() { return rir_scene_from_source(basic->GetCurrentSceneSource().Get()); }

    // Turns a canvas point into a display pixel by scaling it and adding the preview's origin: at
    // scale 2 and origin (10, 5), canvas (160, 120) is pixel (330, 245). Origin and scale are read
    // again at each poll because the layout may still change, and the bounds check comes before
    // pixel(), which needs a point inside the image.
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

    // An unknown source gives an empty string, which then fails the callers' checks on the path.
    // The text is copied into a QString before the settings that hold it are released.
    QString privateSetting(const char *source, const char *key)
    {
        RIRSourceAutoRelease found = rir_get_source_by_name(source);
        if (!found)
            return {};
        RIRDataAutoRelease priv = rir_source_get_private_settings(found);
        return QString::fromUtf8(rir_data_get_string(priv, key));
    }

    QStringList tabTexts(VEXVexilSticker *panel)
    {
        QStringList texts;
        for (QAbstractButton *button : panel->tabButtons())
            texts.append(button->text());
        return texts;
    }

    static vex::test::StandInServer *files;
    QMap<QString, QByteArray> packages;
    QByteArray broken;
};

vex::test::StandInServer *ProductReactionStickers::files = nullptr;

TEST_F(ProductReactionStickers, AClickedStickerShowsInThePreviewWithTransparentEdgesAndEntersRecent)
{
    VEXVexilSticker *panel = openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->currentCategory(), "All");
    EXPECT_EQ(tabTexts(panel), (QStringList{QTStr("All"), QTStr("main.vexil.sticker.recent"), "TOUCH", "Popping"}));
    // Five tiles are the six catalogue entries less MASK_101. The extra 200 ms after the count is
    // reached give a late sixth tile time to show up, which the wait alone would miss.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->tiles("All").size() == 5; }, 10000));
    QTest::qWait(200);
    EXPECT_EQ(panel->tiles("All").size(), 5) << "the mask sticker is left out";
    for (VEXThumbnailLabel *tile : panel->tiles("All"))
        EXPECT_FALSE(tile->property("stickerData").value<StickerData>().id.startsWith("MASK"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (VEXThumbnailLabel *tile : panel->tiles("All"))
                if (!tile->hasImage())
                    return false;
            return true;
        },
        15000));
    const QString thumbnails = vex_get_user_path("VexilRazeStudio/vexil_sticker/cache/");
    // At least five rather than exactly five, since the folder may hold thumbnails cached earlier.
    EXPECT_GE(QDir(thumbnails).entryList({"*.cache"}, QDir::Files).size(), 5);
    // The style sheet's bounds: the panel 300 x 550 to 1472 x 1036, the scroll area at least 133 high.
    EXPECT_EQ(panel->minimumSize(), QSize(300, 550));
    EXPECT_EQ(panel->maximumSize(), QSize(1472, 1036));
    for (QWidget *area : panel->findChildren<QWidget *>(QStringLiteral("stickerScrollArea")))
        EXPECT_GE(area->minimumHeight(), 133);
    screenshot("reaction_sticker_panel");

    VEXThumbnailLabel *tile = tileOf(panel, "All", "TOUCH_101");
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton);
    // Checked without a wait: the click itself has to put the tile into its loading and selected
    // state, before the download can finish.
    EXPECT_TRUE(tile->isLoading());
    EXPECT_TRUE(tile->borderLabel()->property("select").toBool());
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_scene_find_source(currentScene(), "Reaction Sticker"); }, 30000));
    EXPECT_FALSE(tile->isLoading());
    EXPECT_EQ(requestsTo(packages.value("TOUCH_101")), 1);
    // The package is configured with a single landscape folder, so both orientations are expected
    // to point to the same wave_l.mp4.
    for (const char *key : {"landscapeVideo", "portraitVideo"}) {
        const QString path = privateSetting("Reaction Sticker", key);
        EXPECT_TRUE(path.endsWith("/touch_101/wave_l.mp4")) << key << ": " << path.toStdString();
        EXPECT_TRUE(QFileInfo::exists(path)) << key;
    }
    EXPECT_EQ(privateSetting("Reaction Sticker", "resourceId"), "TOUCH_101");
    // The sticker fills the 320 x 240 canvas: its middle shows, and the scene through its edges.
    EXPECT_TRUE(previewShows(QPointF(160, 120), kReactionColour));
    // The 64 x 48 frame is scaled by 5, so its square covers canvas x 80 to 239 and y 60 to 179.
    // Canvas x 30 is frame x 6, left of the square's start at 16. A video that had lost its alpha
    // would hide the scene's grey here.
    EXPECT_TRUE(previewShows(QPointF(30, 120), kSceneColour)) << "the edges of the sticker are transparent";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tile->borderLabel()->property("select").toBool(); }, 5000));
    screenshot("reaction_sticker_in_preview");

    // The side-bar button shows the panel open while it is, closed once it is hidden.
    QAbstractButton *sideButton = frame->sideBarButton(WindowConfigEnum::VexilStickerConfig);
    EXPECT_TRUE(sideButton->property("showMode").toBool());
    // Opened again, the panel starts on Recent with the sticker first.
    panel->hide();
    EXPECT_FALSE(sideButton->property("showMode").toBool());
    panel->show();
    EXPECT_TRUE(sideButton->property("showMode").toBool());
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->currentCategory() == "Recent"; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->tiles("Recent").isEmpty(); }, 10000));
    EXPECT_EQ(panel->tiles("Recent").first()->property("stickerData").value<StickerData>().id, "TOUCH_101");
    screenshot("reaction_sticker_recent");

    // Clicking it again uses the package on disk.
    QTest::mouseClick(tileOf(panel, "Recent", "TOUCH_101"), Qt::LeftButton);
    // A further click adds a second source under a numbered name instead of reusing the first, so
    // waiting for the old name would succeed at once and prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_scene_find_source(currentScene(), "Reaction Sticker 2"); }, 30000));
    EXPECT_EQ(requestsTo(packages.value("TOUCH_101")), 1);

    panel->OnAppExit();
    QJsonObject cache;
    ASSERT_TRUE(VEXStickerDataHandler::ReadDownloadCacheLocal(cache));
    // A missing entry would read as 0, so the 1 shows both that the download was recorded and its
    // version. SetUp cleared the sticker data, so the record comes from this test.
    EXPECT_EQ(cache.value("TOUCH_101").toObject().value("version").toInt(), 1);
}

TEST_F(ProductReactionStickers, FailedAndUnusablePackagesAddNothingAndASecondClickRetries)
{
    VEXVexilSticker *panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // The panel may open on "Recent" if an earlier test has used a sticker, so the tab is chosen
    // explicitly.
    panel->SwitchToCategory("All");
    // Counts the scene's items before any click, to compare at the end. The comma expression in
    // the callback raises the counter and then returns true, which keeps the enumeration going.
    const size_t sources = [&] {
        size_t n = 0;
        rir_scene_enum_items(
            currentScene(), [](rir_scene_t *, rir_sceneitem_t *, void *p) { return ++*static_cast<size_t *>(p), true; },
            &n);
        return n;
    }();

    VEXThumbnailLabel *tile = tileOf(panel, "All", "TOUCH_201");
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->toast() && panel->toast()->isVisible(); }, 30000));
    EXPECT_EQ(panel->toast()->message(), QTStr("main.giphy.network.download.faild"));
    EXPECT_FALSE(tile->isLoading());
    EXPECT_FALSE(tile->borderLabel()->property("select").toBool());
    screenshot("reaction_sticker_download_failed");
    // The number of requests for one click is left open, because a failed download may be tried
    // more than once. The second click is therefore measured against this count and not against a
    // fixed number.
    const int fetched = requestsTo(broken);
    EXPECT_GE(fetched, 1);
    QTest::mouseClick(tile, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo(broken) > fetched; }, 30000)) << "a second click retries";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tile->isLoading(); }, 30000));

    // A package whose configuration names a folder outside it is not applied.
    VEXThumbnailLabel *outside = tileOf(panel, "All", "TOUCH_202");
    ASSERT_NE(outside, nullptr);
    QTest::mouseClick(outside, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsTo(packages.value("TOUCH_202")) == 1; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outside->isLoading(); }, 30000));
    // Without this wait, the missing videos below could merely mean that a conversion hadn't
    // finished. The folder check after it shows that the package was unpacked, so a failed
    // download isn't the reason either.
    CategoryVexilSticker::waitForRemux();
    const vex::rsm::Item item = CategoryVexilSticker::instance().getItem("TOUCH_202");
    ASSERT_TRUE(QFileInfo(item.dir()).isDir());
    QDirIterator videos(item.dir(), {"*.mp4"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    EXPECT_FALSE(videos.hasNext()) << qPrintable(videos.hasNext() ? videos.next() : QString());
    // "../x" taken from the item's folder leads to its parent, so a conversion that followed it
    // would leave x.mp4 beside that folder, where the search above doesn't look.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(item.dir()).absolutePath() + "/x.mp4"));

    size_t after = 0;
    rir_scene_enum_items(
        currentScene(), [](rir_scene_t *, rir_sceneitem_t *, void *p) { return ++*static_cast<size_t *>(p), true; },
        &after);
    EXPECT_EQ(after, sources);
    // The recent list may hold stickers from an earlier test, so it needn't be empty. The empty
    // check comes first because first() requires an element.
    EXPECT_TRUE(CategoryVexilSticker::instance().getUsedItems("recentUsedGroup").isEmpty() ||
                CategoryVexilSticker::instance().getUsedItems("recentUsedGroup").first().itemId() != "TOUCH_201");
}

TEST_F(ProductReactionStickers, ALostNetworkShowsTheRetryPageUnderTheTabs)
{
    VEXVexilSticker *panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // The title bar carries the maximise/restore button, its buttons 9 pixels apart.
    EXPECT_TRUE(panel->getHasMaxResButton());
    EXPECT_EQ(panel->getCaptionButtonMargin(), 9);
    panel->OnNetworkAccessibleChanged(false);
    ASSERT_NE(panel->networkPage(), nullptr);
    EXPECT_TRUE(panel->networkPage()->isVisible());
    EXPECT_EQ(panel->networkPage()->tipText(), QTStr("main.giphy.network.toast.error"));
    // The tab bar's lower edge is mapped into the panel's coordinates before the comparison, as
    // the bar may sit inside other widgets. The page has to start at that edge or below it.
    EXPECT_GE(panel->networkPage()->y(), panel->tabBar()->mapTo(panel, QPoint(0, panel->tabBar()->height())).y())
        << "the tabs stay reachable";
    screenshot("reaction_sticker_no_network");
    QTest::mouseClick(panel->networkPage()->retryButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->networkPage() == nullptr; }, 5000));
    EXPECT_EQ(panel->tabButtons().size(), 4);
}

TEST_F(ProductReactionStickers, ARetryAfterAFailedCategoryDownloadWhoseListIsInEndsItsOverlay)
{
    VEXVexilSticker *panel = openPanel();
    ASSERT_NE(panel, nullptr);
    // The failing package answers only when the test lets it: the retry's download is still running.
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto asked = std::make_shared<std::atomic<int>>(0);
    // The server outlives this test, so the handler holds shared copies of the flags and no
    // references to locals. Its wait ends after 60000 ms at the latest, even if the flag is never
    // set.
    files->route("GET", broken, [release, asked](const vex::test::RecordedRequest &) {
        ++*asked;
        for (int waited = 0; !release->load() && waited < 60000; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Reply::withStatus(500, "down");
    });
    // A failed ASSERT leaves the test early. The destructor then still sets the flag, so the
    // server's handler isn't left waiting out its minute during teardown.
    struct ReleaseAtEnd
    {
        std::shared_ptr<std::atomic<bool>> flag;
        ~ReleaseAtEnd() { flag->store(true); }
    } releaseAtEnd{release};
    int alerts = 0;
    // Armed before the failure is reported below, because the alert is modal and could otherwise
    // hold the test with nobody to answer it.
    vex::test::answerNextModal<VEXAlertView>(
        [](VEXAlertView *box) {
            QAbstractButton *retry = box->buttonBox()->button(QDialogButtonBox::Ok); // "Retry"
            ASSERT_NE(retry, nullptr);
            retry->click();
        },
        &alerts);

    // The category list timed out, as the manager reports a failed list download to the category.
    vex::rsm::DownloadResult failed;
    failed.state = vex::rsm::State::Failed;
    failed.timeout = true;
    CategoryVexilSticker::instance().jsonDownloaded(vex::rsm::getResourceManager(), failed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts == 1; }, 10000));
    // Retry: the time-out page goes and the download starts; the list is in, so the overlay does
    // not wait for the packages.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->networkPage() == nullptr; }, 5000));
    // A request has arrived and its answer is held back, so the overlay's end checked next can't
    // be due to the packages having finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked->load() > 0; }, 30000)) << "the retry downloads nothing";
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->loadingOverlay() == nullptr; }, 10000));
    EXPECT_EQ(panel->findChild<QWidget *>("loadingBG"), nullptr);
    screenshot("reaction_sticker_retry_done");
    release->store(true);
    // Gives the released 500 reply time to be reported, so that a second alert would be counted.
    QTest::qWait(200);
    EXPECT_EQ(alerts, 1) << "a sticker package that failed is no failed list";
    EXPECT_EQ(panel->tabButtons().size(), 4);
}

TEST_F(ProductReactionStickers, StickersOfALoadedCollectionWhoseVideosWentMissingAreFetchedAgainOnce)
{
    // The spy is in place before the download is asked for, so the signal can't slip by
    // unrecorded.
    QSignalSpy downloaded(&CategoryVexilSticker::instance(), &CategoryVexilSticker::finishDownloadItem);
    CategoryVexilSticker::instance().downloadItem("TOUCH_401");
    ASSERT_TRUE(downloaded.wait(30000));
    const vex::rsm::Item item = CategoryVexilSticker::instance().getItem("TOUCH_401");
    const StickerHandleResult ready = VEXStickerDataHandler::RemuxItemResource(item);
    ASSERT_TRUE(ready.success);
    // Applied twice to get two sources that share one sticker and its video, the case in which a
    // repair could fetch the same package twice.
    basic->OnVEXILStickerApplied(ready);
    basic->OnVEXILStickerApplied(ready);
    ASSERT_TRUE(RIRSourceAutoRelease(rir_get_source_by_name("Reaction Sticker 2")));
    // The collection is saved while both sources exist, and the video is deleted after the scene
    // is cleared. The load below thus finds sources whose stored path leads nowhere.
    basic->SaveProjectNow();
    basic->ClearSceneData();
    ASSERT_TRUE(QFile::remove(ready.landscapeVideo));
    files->clearRequests();

    basic->Load(collectionPath.toUtf8().constData());
    basic->CheckStickerSource();
    // Read before the event loop runs again, while the repair is still pending. Repairs are
    // counted by sticker, so two broken sources with TOUCH_401 make one, and one package request
    // is expected after it.
    EXPECT_EQ(VEXStickerDataHandler::PendingRepairCount(), 1) << "one sticker for both sources";
    ASSERT_TRUE(QTest::qWaitFor([&] { return VEXStickerDataHandler::PendingRepairCount() == 0; }, 30000));
    EXPECT_EQ(requestsTo(packages.value("TOUCH_401")), 1);
    // The single repair has to serve both sources: each must end up with paths to files that
    // exist.
    for (const char *name : {"Reaction Sticker", "Reaction Sticker 2"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QFileInfo::exists(privateSetting(name, "landscapeVideo")));
        EXPECT_TRUE(QFileInfo::exists(privateSetting(name, "portraitVideo")));
    }
    EXPECT_TRUE(previewShows(QPointF(160, 120), kReactionColour));
    screenshot("reaction_sticker_repaired");
}

} // namespace
