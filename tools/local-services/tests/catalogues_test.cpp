// What the local services offer, used in the product window as a user uses it: the
// window's deployment points at the services (as ./scripts/run does), the catalogues are
// downloaded as the program's start downloads them, and then a template applied from the
// gallery makes its scenes and sources, a reaction sticker clicked in its panel and a GIF
// found by a search and clicked are added to the scene.
#include "LocalServices.h"

#include "product-window-fixture.h"

#include <CategoryMusic.h>
#include <CategoryVexilSticker.h>
#include <CategoryVirtualTemplate.h>
#include <GiphyDownloader.h>
#include <MovieLabel.h>
#include <VEXStickerDataHandler.h>
#include <VEXEdits.h>
#include <VEXBackgroundMusicView-ui.h>
#include <VEXBackgroundMusicView.h>
#include <VEXBasicProperties.h>
#include <VEXBgmHost.h>
#include <VEXBgmLibraryItem.h>
#include <VEXBgmLibraryView.h>
#include <bgm-messages.h>
#include <VEXDialogButtonBox.h>
#include <VEXGiphyStickerView.h>
#include <VEXImageListView.h>
#include <VEXMotionImageListView.h>
#include <VEXMotionItemView.h>
#include <VEXOpenSourceView.h>
#include <VEXSyncServerManager.h>
#include <VEXSceneInstallButton.h>
#include <VEXSceneTemplateContainer.h>
#include <VEXSceneTemplateDetailScene.h>
#include <VEXSceneTemplateMainScene.h>
#include <VEXSceneTemplateMainSceneInstallView.h>
#include <VEXSceneTemplateMainSceneItem.h>
#include <VEXThumbnailLabel.h>
#include <VEXVexilSticker.h>
#include <importers.h>
#include <vex-frontend-paths.h>
#include <vex-network-info.h>
#include <vex-rsm-download.h>
#include <vex-rsm-manager.h>

#include <rir/rir-display-frame.hpp>
#include <rir/rir-display.h>
#include <rir/rir-scene.h>

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <VEXAlertView.h>
#include <QLabel>
#include <QButtonGroup>
#include <QCursor>
#include <QDirIterator>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QLineEdit>

#include <atomic>
#include <memory>

namespace {

using vex::localsvc::LocalServices;
using vex::localsvc::LocalServicesOptions;

// All three channels are 64, so a check on red with a tolerance below 24 accepts 41 to 87.
constexpr QRgb kSceneColour = qRgb(0x40, 0x40, 0x40); // the fixture's "Back"

// The services, their state folder and the modules are made once for the suite, while each test
// gets its own window from the base fixture. SetUp points that window at the deployment file of
// the services, and the first test to get there downloads the catalogues for the rest. The tests
// then act through clicks and keys and judge the result by the sources in the scene, the preview's
// pixels or files on disk.
class LocalCatalogues : public vex::test::ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        vex_set_config_path(GetAppConfigPath);
        vex::rsm::startup();
        ASSERT_TRUE(vex::test::openBundleModule("vexil-sticker-source"));
        ASSERT_TRUE(vex::test::openBundleModule("rir-ffmpeg-media"));
        ASSERT_TRUE(vex::test::openBundleModule("rir-virtualcam"));
        ASSERT_TRUE(vex::test::openBundleModule("rir-text"));
        // Declared by the application at start: the background source makes its pictures once the
        // window reports that the source is complete.
        signal_handler_t *handler = rir_get_signal_handler();
        // Declared only when absent, as something else in this process may have declared the
        // signal already.
        if (!signal_handler_has_signal(handler, "source_create_finished"))
            signal_handler_add(handler, "void source_create_finished(int source_address)");
        if (!signal_handler_has_signal(handler, "source_got_first_video_frame"))
            signal_handler_add(handler, "void source_got_first_video_frame(ptr source)");
        ASSERT_TRUE(vex::test::openBundleModule("vexil-backdrop-source"));
        ASSERT_NE(CategoryVirtualTemplate::instance(), nullptr);
        ASSERT_TRUE(vex::test::openBundleModule("vexil-music-source"));
        // Has to come before the first download in SetUp: a category registered after the manager
        // has read its list would not be fetched.
        vex::rsm::getResourceManager()->registerCategory(&CategoryMusic::instance());
        state = new QTemporaryDir;
        LocalServicesOptions options;
        options.bundle = qEnvironmentVariable("VEX_BUNDLE_DIR");
        options.stateFolder = state->filePath("state");
        // SetUp hands this same path to the window through VEXIL_DEPLOYMENT_FILE, so the two have
        // to stay equal.
        options.deploymentFile = state->filePath("deployment.json");
        options.ingest = false;
        options.broker = false;
        options.passwordIterations = 1000;
        local = new LocalServices(options);
        QString error;
        ASSERT_TRUE(local->start(&error)) << error.toStdString();
    }

    // The order matters: sticker work still running is waited for first, then the services go, and
    // only then the temporary folder, whose destructor deletes the state they keep in it.
    static void TearDownTestSuite()
    {
        CategoryVexilSticker::waitForRemux();
        delete local;
        local = nullptr;
        delete state;
        state = nullptr;
        ProductWindowFixture::TearDownTestSuite();
    }

    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        basic->InitRIRCallbacks();
        ImportersInit();
        QObject::connect(frame, &VEXMainView::sideBarButtonClicked, basic, &VEXBasic::OnSideBarButtonClicked);
        // The product's hosts on the local services, as ./scripts/run gives them.
        qputenv("VEXIL_DEPLOYMENT_FILE", state->filePath("deployment.json").toUtf8());
        // The variable is set just before, as the reload is what makes the window take it up. Both
        // come before the download, which would otherwise ask the hosts of the earlier deployment.
        vex_deployment_reload();
        setOnline();
        // Downloaded as the program's start does; the manager reads the category list once per process.
        if (!downloaded) {
            // The callback shares ownership of the flag, so one that arrives after the wait has
            // timed out and SetUp has returned still writes to live memory. It is atomic because
            // the callback may come on another thread.
            auto done = std::make_shared<std::atomic<bool>>(false);
            vex::rsm::downloadAll([done] { *done = true; });
            // On a timeout the assertion returns before the flag is set, so the SetUp of the next
            // test tries the download again.
            ASSERT_TRUE(QTest::qWaitFor([&] { return done->load(); }, 120000));
            downloaded = true;
        }
    }

    void TearDown() override
    {
        // The hooks capture local variables of the tests by reference. Clearing the hook here
        // keeps a box shown during the teardown from calling into a test that has ended.
        VEXAlertView::setRunHook({});
        CategoryVexilSticker::waitForRemux();
        ProductWindowFixture::TearDown();
    }

    // Makes the window believe it is online whatever the machine's own network is: the probe
    // answers with one fixed wired path, and that path is applied at once. A failed wait is
    // recorded by EXPECT but does not stop the caller.
    static void setOnline()
    {
        VexNetworkPath path;
        path.satisfied = path.wired = path.ipv4 = true;
        NetWorkMonitor *monitor = NetWorkMonitor::shared();
        monitor->setPathProbe([path] { return path; });
        if (monitor->isMonitoring())
            monitor->startNetwrkMonitoring();
        monitor->applyPath(path);
        EXPECT_TRUE(QTest::qWaitFor([] { return vex_get_network_state(); }, 5000));
    }

    // Looked up at each call, so that a polling wait follows a change of the current scene.
    rir_scene_t *currentScene() { return rir_scene_from_source(basic->GetCurrentSceneSource().Get()); }

    // The colour the main preview shows at a canvas point, once it satisfies the test.
    bool previewShows(QPointF canvasPoint, const std::function<bool(QRgb)> &test)
    {
        RIRBasicPreview *preview = basic->Ui()->preview;
        // Each round takes a new frame. No display, no frame yet or a point outside the frame
        // count as "not yet", so the result is false only after 20 seconds without a match.
        return QTest::qWaitFor(
            [&] {
                rir_display_t *display = preview->GetDisplayHandle();
                if (!display)
                    return false;
                const QImage frameImage = vex_display_get_frame(display);
                // Canvas to frame: with an origin of (10, 20) and a scale of 0.5, canvas point
                // (160, 120) becomes (80, 60) and is read at (90, 80).
                const QPoint at = basic->PreviewOrigin() + (canvasPoint * basic->PreviewScale()).toPoint();
                return !frameImage.isNull() && frameImage.rect().contains(at) && test(frameImage.pixel(at));
            },
            20000);
    }

    // The name gets a common prefix: "gif_added" is saved as "local_services_gif_added". Nothing
    // is compared with the picture.
    void shot(const char *name)
    {
        vex::test::saveScreenScreenshot(QStringLiteral("local_services_%1").arg(QLatin1String(name)));
    }

    static QTemporaryDir *state;
    static LocalServices *local;
    // Set once and not reset by the teardown, because the download is done per process and not per
    // window.
    static bool downloaded;
};

QTemporaryDir *LocalCatalogues::state = nullptr;
LocalServices *LocalCatalogues::local = nullptr;
bool LocalCatalogues::downloaded = false;

TEST_F(LocalCatalogues, ATemplateAppliedFromTheGalleryMakesItsScenesAndSources)
{
    QTest::mouseClick(frame->sideBarButton(WindowConfigEnum::SceneTemplateConfig), Qt::LeftButton);
    auto *gallery = qobject_cast<VEXSceneTemplateContainer *>(basic->sceneTemplateView());
    ASSERT_NE(gallery, nullptr);
    VEXSceneTemplateMainScene *page = gallery->mainPage();
    // A tile can be there before its template can be installed, so the wait also asks for an
    // enabled install button and for the loading overlay to be gone.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            VEXSceneTemplateMainSceneItem *talk = page->tile("ST_TALK_SHOW");
            VEXSceneTemplateMainSceneItem *game = page->tile("ST_GAME_NIGHT");
            return talk && game && talk->installView()->installButton()->isEnabled() && !page->loadingOverlay();
        },
        60000));
    shot("template_gallery");
    VEXSceneTemplateMainSceneItem *tile = page->tile("ST_TALK_SHOW");
    // The pointer comes onto the tile from outside it.
    QCursor::setPos(tile->mapToGlobal(QPoint(tile->width() + 40, tile->height() + 40)));
    QTest::qWait(100);
    QCursor::setPos(tile->mapToGlobal(tile->rect().center()));
    // The X server's crossing event does not always reach a window that is not active: the tile is told.
    QEnterEvent enter(QPointF(tile->rect().center()), QPointF(tile->rect().center()),
                      QPointF(tile->mapToGlobal(tile->rect().center())));
    QApplication::sendEvent(tile, &enter);
    // The buttons lie on a view that appears while the pointer is over the tile, so the click has
    // to wait for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->installView()->isVisible(); }, 5000));
    QTest::mouseClick(tile->installView()->detailButton(), Qt::LeftButton);
    VEXSceneTemplateDetailScene *detail = gallery->detailPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail->isVisible(); }, 5000));
    shot("template_detail");

    // The 16:9 template on the 4:3 canvas asks first: "change" takes the template's size.
    QStringList alerts;
    // A modal box holds up the install click until it is answered, so the answer has to be
    // arranged beforehand. The hook runs for each box and arms one answer for it, and the texts
    // are kept to explain a failure.
    VEXAlertView::setRunHook([&alerts](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>([&alerts](VEXAlertView *box) {
            alerts << box->messageLabel()->text();
            // Yes is looked for before Ok: a question is accepted, and a plain message, which has
            // no Yes, is dismissed.
            for (auto button : {QDialogButtonBox::Yes, QDialogButtonBox::Ok})
                if (QPushButton *b = box->buttonBox()->button(button)) {
                    b->click();
                    return;
                }
        });
    });
    const QStringList before = basic->EnumSceneCollections();
    QTest::mouseClick(detail->installButton(), Qt::LeftButton);
    // Taken away at once because it refers to the local list. The install runs inside the click,
    // boxes included, so the collections can be counted without a wait.
    VEXAlertView::setRunHook({});
    ASSERT_EQ(basic->EnumSceneCollections().size(), before.size() + 1) << alerts.join("; ").toStdString();
    // Its scenes, each with the picture, bar and title the package brings.
    for (const char *scene : {"Starting Soon", "Live Talk", "Be Right Back"}) {
        SCOPED_TRACE(scene);
        RIRSourceAutoRelease found = rir_get_source_by_name(scene);
        ASSERT_TRUE(found);
        rir_scene_t *asScene = rir_scene_from_source(found);
        ASSERT_NE(asScene, nullptr);
        // Names are scene plus suffix, such as "Live Talk" and " Bar" for "Live Talk Bar": three
        // sources in each of three scenes.
        for (const auto &[suffix, kind] : {std::pair{" Background", "image_source"}, std::pair{" Bar", "color_source"},
                                           std::pair{" Title", "text"}}) {
            const QByteArray name = QByteArray(scene) + suffix;
            rir_sceneitem_t *item = rir_scene_find_source(asScene, name.constData());
            ASSERT_NE(item, nullptr) << name.constData();
            // The id only has to contain the kind, so an id with a prefix or suffix around it
            // passes too.
            EXPECT_TRUE(QByteArray(rir_source_get_id(rir_sceneitem_get_source(item))).contains(kind))
                << rir_source_get_id(rir_sceneitem_get_source(item));
        }
    }
    RIRSourceAutoRelease background = rir_get_source_by_name("Starting Soon Background");
    RIRDataAutoRelease settings = rir_source_get_settings(background);
    const QString file = QString::fromUtf8(rir_data_get_string(settings, "file"));
    // The setting has to name a file that exists on this machine after the install; the width
    // above 0 then shows that the picture was also decoded.
    EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    EXPECT_GT(rir_source_get_width(background), 0u) << "the package's picture is loaded";
    // The first scene in the preview: its dark blue picture, not the fixture's grey.
    EXPECT_STREQ(rir_source_get_name(basic->GetCurrentSceneSource().Get()), "Starting Soon");
    // Read after the install, because accepting the change gave the canvas the template's size. On
    // a canvas of 1920 by 1080 the point below is (960, 324).
    const QSizeF canvas(config_get_uint(basic->Config, "Video", "BaseCX"),
                        config_get_uint(basic->Config, "Video", "BaseCY"));
    // Blue has to lead green by more than 30. The fixture's grey, 64 in each channel, passes the
    // second condition but fails this one.
    EXPECT_TRUE(previewShows(QPointF(canvas.width() * 0.5, canvas.height() * 0.3),
                             [](QRgb c) { return qBlue(c) > qGreen(c) + 30 && qBlue(c) > 60; }));
    shot("template_installed");
}

TEST_F(LocalCatalogues, AClickedReactionStickerIsAddedToTheScene)
{
    QAbstractButton *button = frame->sideBarButton(WindowConfigEnum::VexilStickerConfig);
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return basic->vexilStickerView() && basic->vexilStickerView()->isVisible(); }, 5000));
    VEXVexilSticker *panel = basic->vexilStickerView();
    // The count is part of the condition because all_of is true for an empty list, which would end
    // the wait before any tile had arrived.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<VEXThumbnailLabel *> tiles = panel->tiles("All");
            return tiles.size() == 3 &&
                   std::all_of(tiles.cbegin(), tiles.cend(), [](VEXThumbnailLabel *t) { return t->hasImage(); });
        },
        20000));
    shot("reaction_stickers");
    VEXThumbnailLabel *heart = nullptr;
    // The tile is found by the id in its data, so the test does not depend on the order in which
    // the panel lays out the catalogue.
    for (VEXThumbnailLabel *tile : panel->tiles("All"))
        if (tile->property("stickerData").value<StickerData>().id == QLatin1String("TOUCH_9001"))
            heart = tile;
    ASSERT_NE(heart, nullptr);
    QTest::mouseClick(heart, Qt::LeftButton);
    // Adding does not finish with the click, so the scene is polled for the source by name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_scene_find_source(currentScene(), "Reaction Sticker"); }, 60000));
    // The red heart in the middle of the canvas, over the grey scene.
    EXPECT_TRUE(previewShows(QPointF(160, 120), [](QRgb c) { return qRed(c) > qGreen(c) + 60; }));
    // The heart alone would not show transparency: near the corner the scene's grey has to come
    // through, with red between 41 and 87.
    EXPECT_TRUE(previewShows(QPointF(8, 8), [](QRgb c) { return qAbs(qRed(c) - qRed(kSceneColour)) < 24; }))
        << "the sticker's corners are transparent";
    shot("reaction_sticker_added");
}

TEST_F(LocalCatalogues, AGifFoundByASearchAndClickedIsAdded)
{
    QAbstractButton *button = frame->sideBarButton(WindowConfigEnum::GiphyStickersConfig);
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return basic->giphyStickerView() && basic->giphyStickerView()->isVisible(); }, 5000));
    VEXGiphyStickerView *view = basic->giphyStickerView();
    // Trending lists every GIF of the services.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->tiles().size() == 4; }, 20000));
    QTest::mouseClick(view->searchField(), Qt::LeftButton);
    QTest::keyClicks(view->searchField(), "rainbow");
    QTest::keyClick(view->searchField(), Qt::Key_Return);
    // Results are held apart from the trending tiles; one out of the four GIFs shows that the
    // search text was applied.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->searchTiles().size() == 1; }, 20000));
    MovieLabel *found = view->searchTiles().first();
    EXPECT_EQ(found->data().title, "Rainbow wave");
    // A frame count above 0 means the downloaded GIF was decoded, so the click lands on a tile
    // that is ready and not on a placeholder.
    ASSERT_TRUE(QTest::qWaitFor([&] { return found->frameCount() > 0; }, 15000)) << "its picture is shown";
    shot("gif_search");
    QTest::mouseClick(found, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_scene_find_source(currentScene(), "GIF Sticker"); }, 30000));
    RIRSourceAutoRelease gif = rir_get_source_by_name("GIF Sticker");
    EXPECT_GT(rir_source_get_width(gif), 0u);
    shot("gif_added");
}

// The background-template source's properties list the services' backgrounds; the one clicked and
// confirmed with OK shows in the preview.
TEST_F(LocalCatalogues, AChosenVirtualBackgroundShowsInThePreview)
{
    // Any box that comes up is answered so that it cannot hold up the test: Discard first, then
    // No, then Ok, otherwise a reject. The timer fires inside the box's own event loop, and with
    // the box as its context it is dropped if the box goes away first.
    VEXAlertView::setRunHook([](VEXAlertView *box) {
        QTimer::singleShot(50, box, [box] {
            for (auto which : {QDialogButtonBox::Discard, QDialogButtonBox::No, QDialogButtonBox::Ok})
                if (QPushButton *button = box->buttonBox()->button(which))
                    return button->click();
            box->reject();
        });
    });
    RIRSourceAutoRelease backdrop = rir_source_create("vexil_background_template_source", "Backdrop", nullptr, nullptr);
    ASSERT_NE(backdrop.Get(), nullptr);
    rir_sceneitem_t *item = rir_scene_add(currentScene(), backdrop);
    ASSERT_NE(item, nullptr);
    // The selection is repeated in each round, as the source list may not have a row for the new
    // item at first; the wait ends once the window itself reports the item as current.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            basic->Ui()->sources->SelectItem(item, true);
            return basic->GetCurrentSceneItem() == item;
        },
        5000));
    basic->OpenProperties(RIRSource(backdrop.Get()));
    // Becomes null if the dialog is deleted, which the lookup below tests before it uses the
    // dialog.
    QPointer<VEXBasicProperties> dialog;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            dialog = qobject_cast<VEXBasicProperties *>(basic->GetPropertiesWindow());
            return dialog && dialog->isVisible();
        },
        5000));
    // The form may be rebuilt while it settles: the tile is looked up each time.
    const auto tile = [&](int page, const char *id) -> VEXMotionItemView * {
        // Null at any stage gives a null tile, so the waits can simply poll while the form is
        // missing or being rebuilt.
        auto *picker = dialog ? dialog->findChild<VEXMotionImageListView *>() : nullptr;
        VEXImageListView *list = picker ? picker->getImageListView(page) : nullptr;
        return list ? list->findItem(QString::fromLatin1(id)) : nullptr;
    };
    // Only the studio background is asked for its thumbnail; for the aurora one it is enough to be
    // listed.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return tile(1, "VBG_AURORA") && tile(1, "VBG_STUDIO") && tile(1, "VBG_STUDIO")->hasThumbnail(); },
        30000));
    QTest::qWait(300);
    vex::test::saveScreenScreenshot(QStringLiteral("local_services_virtual_backgrounds"));
    // Selected once more, as the selection may have moved while the dialog was filling; the item
    // being edited has to be the current one for the steps that follow.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            basic->Ui()->sources->SelectItem(item, true);
            return basic->GetCurrentSceneItem() == item;
        },
        5000));
    // The free backgrounds' tab, then its sunset.
    auto *picker = dialog->findChild<VEXMotionImageListView *>();
    ASSERT_NE(picker, nullptr);
    // The id 2 is also the page number the tile lookup uses below. QButtonGroup returns null for
    // an id it does not have, hence the check.
    QAbstractButton *freeTab = picker->tabButtons()->button(2);
    ASSERT_NE(freeTab, nullptr);
    QTest::mouseClick(freeTab, Qt::LeftButton);
    // The tile can exist on a page that is still hidden, and a click needs it to be visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile(2, "VBG_SUNSET") && tile(2, "VBG_SUNSET")->isVisible(); }, 10000));
    vex::test::saveScreenScreenshot(QStringLiteral("local_services_virtual_backgrounds_free"));
    QTest::mouseClick(tile(2, "VBG_SUNSET"), Qt::LeftButton);
    auto *buttons = dialog->findChild<VEXDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    // A click on a disabled button does nothing, so the wait keeps OK from being pressed before
    // the choice has been taken up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok->isEnabled(); }, 5000));
    QTest::mouseClick(ok, Qt::LeftButton);
    RIRDataAutoRelease settings = rir_source_get_settings(backdrop);
    EXPECT_STREQ(rir_data_get_string(settings, "item_id"), "VBG_SUNSET");
    // The stored path may be relative to the user folder: QDir::filePath joins the two below, and
    // returns an absolute path as it is.
    const QString stored = QString::fromUtf8(rir_data_get_string(settings, "file_path"));
    EXPECT_TRUE(stored.endsWith("vbg_sunset_background_static.png")) << stored.toStdString();
    // The picture as the services made it, drawn from the canvas' corner: the preview shows its purple
    // pixels where the fixture's grey was.
    const QImage picture(QDir(vex::test::userPath("")).filePath(stored));
    ASSERT_FALSE(picture.isNull()) << stored.toStdString();
    // Guards the comparison that follows. Red leads green by at least 41 here, and with each
    // channel off by at most 19 the preview still has to show a lead of at least 3, so a plain
    // grey cannot pass for the picture.
    EXPECT_GT(qRed(picture.pixel(160, 120)) - qGreen(picture.pixel(160, 120)), 40) << "not grey";
    // The same point serves for the picture and the canvas, which holds only while the picture is
    // drawn unscaled from the corner. The second point shows that more than the middle is covered.
    for (const QPoint at : {QPoint(160, 120), QPoint(40, 200)}) {
        const QRgb expected = picture.pixel(at);
        EXPECT_TRUE(previewShows(QPointF(at),
                                 [expected](QRgb c) {
                                     return qAbs(qRed(c) - qRed(expected)) < 20 &&
                                            qAbs(qGreen(c) - qGreen(expected)) < 20 &&
                                            qAbs(qBlue(c) - qBlue(expected)) < 20;
                                 }))
            << at.x() << "," << at.y();
    }
    shot("virtual_background_preview");
    rir_sceneitem_remove(item);
}

// Help > Open-source licences shows the page of the policy library the services handed out: the
// libraries of the bundle with their packages' licences.
TEST_F(LocalCatalogues, TheOpenSourceLicencesDialogListsTheLibraries)
{
    // Once the policy library is downloaded and unpacked.
    QString pagePath;
    // The information is initialised again in each round, because the path stays empty until the
    // library has arrived and been unpacked.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            VEXSyncServerManager::instance()->initOpenSourceInfo();
            pagePath = VEXSyncServerManager::instance()->getOpenSourceLicense();
            return !pagePath.isEmpty();
        },
        30000))
        << "the downloaded policy library has a licence page";
    QFile page(pagePath);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    // Each package name is one unbroken word of its row's first cell.
    for (const char *entry :
         {"<td><span class=\"file\">VexilRazeStudio</span></td>", "<td><span class=\"file\">libqt6core6</span></td>",
          "<td><span class=\"file\">libavcodec59</span></td>", "LGPL"})
        EXPECT_TRUE(html.contains(entry)) << entry;

    // Opened from the Help menu, the dialog loads that page.
    QString opened;
    QString shownPage;
    // Armed before the menu entry is triggered, as the modal dialog would otherwise wait for an
    // answer that never comes.
    vex::test::answerNextModal<QDialog>([&](QDialog *dialog) {
        // The class name is noted before the cast, so a wrong dialog is reported by its name below
        // instead of as a mere empty path.
        opened = QString::fromLatin1(dialog->metaObject()->className());
        if (auto *view = qobject_cast<VEXOpenSourceView *>(dialog))
            shownPage = view->pagePath();
        vex::test::saveScreenScreenshot(QStringLiteral("local_services_open_source_licences"));
        dialog->accept();
    });
    basic->Ui()->actionHelpOpenSource->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 20000));
    EXPECT_EQ(opened, "VEXOpenSourceView");
    // Canonical paths make two spellings of one file equal. They are empty for a file that does
    // not exist, but pagePath was opened above, so two empty values cannot match here.
    EXPECT_EQ(QFileInfo(shownPage).canonicalFilePath(), QFileInfo(pagePath).canonicalFilePath());
}

// Each page of the Help menu, chosen in the default run on a machine with no browser, names an address on
// these services, the one its entry builds (the project's help page named a host off this machine).
TEST_F(LocalCatalogues, TheHelpMenusPagesAreOnTheseServices)
{
    // With PATH naming an empty folder no browser can be found through it, which makes the window
    // show the address in a box instead of opening it.
    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", emptyPath.path().toUtf8());
    // A guard and not a plain call at the end, because a failed ASSERT returns early and the
    // following tests need the old PATH, the one that runs ffmpeg among them.
    const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    QStringList said;
    VEXAlertView::setRunHook([&](VEXAlertView *box) {
        said << box->messageLabel()->text();
        // The text is taken at once, but the reject is posted, so it runs when the box's own loop
        // is up and can be ended.
        QTimer::singleShot(0, box, [box] { box->reject(); });
    });
    const QString here = local->servicesUrl();
    const QString language = VEXBasic::getSupportLanguage();
    // The community link read afresh, from this run's policy library and deployment.
    VEXSyncServerManager::instance()->resetParsedValues();
    // Filled in after the reset above, since the community address is fetched while the table is
    // built. That entry is compared with its own source, so for it the check on the common start
    // is what ties the address to this machine.
    const struct
    {
        QAction *action;
        QString address;
    } entries[] = {
        {basic->Ui()->actionRepair, here + "/help"},
        {basic->Ui()->actionHelpPortal, here + QStringLiteral("/%1/faq/faq.html?app=pcapp").arg(language)},
        {basic->Ui()->actionWebsite, here + "/en_us/"},
        {basic->Ui()->actionVexilPolicy, here + "/en_us/policy/privacy_content.html"},
        {basic->Ui()->actionUserGuide, here + "/guide/"},
        {basic->Ui()->actionVexilDiscord, VEXSyncServerManager::instance()->getDiscordUrl()},
    };
    for (const auto &entry : entries) {
        SCOPED_TRACE(entry.action->objectName().toStdString());
        // Emptied for each entry, or the wait below would be satisfied by the text of the box
        // before it.
        said.clear();
        entry.action->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !said.isEmpty(); }, 5000)) << "the entry says where its page is";
        // Takes the text after the last line break: "A\nB" gives "B", and a text of one line is
        // taken whole.
        const QString shown = said.first().section(QLatin1Char('\n'), -1);
        EXPECT_EQ(shown, entry.address);
        EXPECT_TRUE(shown.startsWith(here)) << shown.toStdString() << " is off this machine";
    }
}

// A song of the free-music library, added through the library window and played from the music dock,
// is heard in a recording: its audio track is not silence.
TEST_F(LocalCatalogues, ALibrarySongPlayedIsHeardInARecording)
{
    RIRSourceAutoRelease music = rir_source_create("vexil_bgm_source", "Music", nullptr, nullptr);
    ASSERT_NE(music.Get(), nullptr);
    ASSERT_NE(rir_scene_add(currentScene(), music), nullptr);
    QTest::qWait(300);
    QTest::mouseClick(frame->sideBarButton(WindowConfigEnum::BgmConfig), Qt::LeftButton);
    VEXBackgroundMusicView *dock = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            dock = basic->bgmHost()->dock();
            return dock && dock->isVisible();
        },
        5000));
    Ui_VEXBackgroundMusicView *ui = dock->form();

    QStringList groups;
    bool added = false;
    // Both this handler and the popup handler below have to be in place before the click on the
    // add button: the click opens the menu, the chosen entry opens the library, and each of them
    // blocks until it is dealt with.
    vex::test::answerNextModal<VEXBgmLibraryView>([&](VEXBgmLibraryView *library) {
        // The result of the wait is dropped on purpose. If the song is missing, its row is null,
        // nothing is added and OK is still pressed, so the window closes and the checks after the
        // click fail instead of the test hanging.
        QMap<QString, VEXBgmLibraryItem *> rows;
        (void)QTest::qWaitFor(
            [&] {
                rows = library->rows("HOT");
                return rows.contains("First Light");
            },
            10000);
        for (VEXCategoryButton *button : library->groupButtons())
            groups << button->text();
        vex::test::saveScreenScreenshot(QStringLiteral("local_services_music_library"));
        if (VEXBgmLibraryItem *song = rows.value("First Light")) {
            QTest::mouseClick(song->addButton(), Qt::LeftButton);
            // OK is pressed only once the song reports itself as checked, or after three seconds.
            added = QTest::qWaitFor([&] { return song->checked(); }, 3000);
        }
        QTest::mouseClick(library->buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    // The entry is found by its translated text, so the test works in whatever language the window
    // uses.
    vex::test::onNextPopup([](QMenu *menu) {
        for (QAction *action : menu->actions())
            if (action->text() == QTStr("Bgm.Add.Free.Music"))
                action->trigger();
    });
    QTest::mouseClick(ui->addMusicBtn, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ui->playListWidget->Count() == 1; }, 20000));
    EXPECT_TRUE(added);
    EXPECT_EQ(groups, (QStringList{"HOT", "Calm", "Upbeat"}));

    // Played from the dock's list, as a click on its row plays it.
    QRect row;
    // The rectangle is empty until the list has laid out its row, and a click at such a place
    // would miss it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            row = ui->playListWidget->visualRect(ui->playListWidget->GetModelIndex(0));
            return !row.isEmpty();
        },
        5000));
    // visualRect is in viewport coordinates, so the click goes to the viewport: 80 pixels in from
    // the left edge of the row, at half its height.
    QTest::mouseClick(ui->playListWidget->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 80, row.center().y()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_source_media_get_state(music) == RIR_MEDIA_STATE_PLAYING; }, 20000));
    EXPECT_EQ(vex::bgm::currentSong(music).title, "First Light");
    shot("music_playing");

    basic->StartRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->IsRecordingActive(); }, 20000));
    // This time is what gets recorded while the song plays; a much shorter one would leave little
    // sound to measure.
    QTest::qWait(4000);
    basic->StopRecording();
    // Stopping is not immediate, and before the recording is inactive the file may lack its end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !basic->IsRecordingActive(); }, 20000));
    QString recording;
    // The last file found is taken, and QDirIterator promises no order, so this relies on the
    // folder holding just the one recording.
    QDirIterator files(recordings, QDir::Files);
    while (files.hasNext())
        recording = files.next();
    ASSERT_FALSE(recording.isEmpty()) << "a recording in " << recordings.toStdString();

    // The recording's sound as ffmpeg measures it: far above the silence of no song.
    QProcess ffmpeg;
    // ffmpeg prints its report on the error channel; merging the channels lets readAll return it.
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    // The video is left out and the null output writes no file: the run is only for the line that
    // volumedetect prints.
    ffmpeg.start("ffmpeg",
                 {"-hide_banner", "-nostats", "-i", recording, "-vn", "-af", "volumedetect", "-f", "null", "-"});
    // Also false when ffmpeg cannot be started, so a machine without it fails the test here.
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    const QString report = QString::fromUtf8(ffmpeg.readAll());
    const QRegularExpressionMatch mean =
        QRegularExpression(QStringLiteral("mean_volume: (-?[0-9.]+) dB")).match(report);
    ASSERT_TRUE(mean.hasMatch()) << report.toStdString();
    // From "mean_volume: -20.5 dB" the capture is "-20.5", which passes; a silent track measures
    // about -91 and fails.
    EXPECT_GT(mean.captured(1).toDouble(), -45.0) << report.toStdString();
    rir_source_remove(music);
}

} // namespace
