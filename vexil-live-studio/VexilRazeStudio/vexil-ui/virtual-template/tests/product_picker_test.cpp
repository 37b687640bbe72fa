// The picker in the product window: the properties window of a
// background-template source lists the stand-in's backgrounds through the
// frontend call, a click tells the source and OK stores the choice (product
// files relative to the configuration folder), which the preview shows behind
// the camera; a background whose download failed is applied once the retry
// brings it; a camera source that reports an unusable background drops its
// resource background.
#include "product-window-fixture.h"

#include <CategoryVirtualTemplate.h>
#include <RIRBasicPreview.h>
#include <RIRBasicSourceSelect.h>
#include <SourceTree.h>
#include <VEXBasicProperties.h>
#include <VEXImageListView.h>
#include <VEXMotionListViews.h>
#include <VEXMotionImageListView.h>
#include <VEXMotionItemView.h>
#include <VEXPropertiesView.h>
#include <properties-view.hpp>
#include <vex-rsm-manager.h>
#include <vex-virtual-background-stand-in.h>

#include <rir/rir-display-frame.hpp>
#include <rir/rir-scene.h>

#include <VEXDialogButtonBox.h>
#include <VEXUiApp.h>
#include <VEXLabels.h>
#include <vex-ui-css.h>

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMutex>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QScrollBar>

#include <atomic>

namespace {

constexpr QRgb kWall = qRgb(0xC8, 0x3C, 0x28);
constexpr QRgb kCamera = qRgb(0x20, 0xA0, 0x40);

bool near(QRgb actual, QRgb expected, int tolerance = 24)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

class ProductPicker : public vex::test::ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        // Declared by the application at start: the background source makes its pictures
        // once the window reports that the source is complete.
        signal_handler_add(rir_get_signal_handler(), "void source_create_finished(int source_address)");
        signal_handler_add(rir_get_signal_handler(), "void source_got_first_video_frame(ptr source)");
        ASSERT_TRUE(vex::test::openBundleModule("vexil-backdrop-source"));
        vex_set_config_path(GetAppConfigPath);
    }

    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        basic->InitRIRCallbacks();
        // Each case reads the catalogue of its own stand-in (the manager keeps a read one).
        vex::rsm::getResourceManager()->registerCategory(CategoryVirtualTemplate::instance());
        vex::rsm::startup();
        ASSERT_NO_FATAL_FAILURE(offerAndDownload(0));
    }

    // The stand-in's backgrounds, the wall's archive answered 500 that many times before it
    // is served, downloaded as the start downloads them.
    void offerAndDownload(int wallFailures)
    {
        QString error;
        vex::test::VirtualBackground wall{"BG_WALL", "VEXIL", "static", {"wall_background_static.png"}, QColor(kWall)};
        wall.failedDownloads = wallFailures;
        ASSERT_TRUE(vex::test::offerVirtualBackgrounds(
            services, {wall, {"BG_FREE", "FREE", "static", {"free_background_static.png"}, QColor(40, 40, 200)}},
            &error))
            << error.toStdString();
        QSignalSpy finished(CategoryVirtualTemplate::instance(), &CategoryVirtualTemplate::allDownloadFinished);
        vex::rsm::downloadAll({});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 60000)) << "the items' downloads end";
    }

    void TearDown() override
    {
        VEXAlertView::setRunHook({});
        if (dialog && dialog->isVisible())
            dialog->reject();
        backdrop = nullptr;
        camera = nullptr;
        ProductWindowFixture::TearDown();
        vex::rsm::cleanup();
    }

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

    // A source of the type added on top of the current scene, selected as a click selects it.
    rir_sceneitem_t *addToScene(rir_source_t *source)
    {
        RIRSourceAutoRelease sceneSource = rir_frontend_get_current_scene();
        rir_scene_t *scene = rir_scene_from_source(sceneSource);
        return rir_scene_add(scene, source);
    }

    // The background source with an 80 x 80 camera at the canvas' corner in front of it,
    // the background chosen in the source list.
    void addBackdropBehindCamera()
    {
        backdrop = rir_source_create("vexil_background_template_source", "Backdrop", nullptr, nullptr);
        ASSERT_NE(backdrop.Get(), nullptr);
        backdropItem = addToScene(backdrop);
        ASSERT_NE(backdropItem, nullptr);
        RIRDataAutoRelease cameraSettings = rir_data_create();
        rir_data_set_int(cameraSettings, "color",
                         0xFF000000 | (qBlue(kCamera) << 16) | (qGreen(kCamera) << 8) | qRed(kCamera));
        rir_data_set_int(cameraSettings, "width", 80);
        rir_data_set_int(cameraSettings, "height", 80);
        camera = rir_source_create("color_source", "Camera", cameraSettings, nullptr);
        rir_sceneitem_t *cameraItem = addToScene(camera);
        ASSERT_NE(cameraItem, nullptr);
        // The added camera is selected alone once the list has taken the selection the window gave it;
        // only then is the background chosen, or that late selection would undo the choice.
        ASSERT_TRUE(QTest::qWaitFor([&] { return basic->GetCurrentSceneItem() == cameraItem; }, 5000));
        // Selected in the source list once the list shows it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                basic->Ui()->sources->SelectItem(cameraItem, false);
                basic->Ui()->sources->SelectItem(backdropItem, true);
                return basic->GetCurrentSceneItem() == backdropItem;
            },
            5000));
    }

    // Its properties window, once the picker in it shows the wall background's thumbnail.
    void openProperties()
    {
        basic->OpenProperties(RIRSource(backdrop.Get()));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                dialog = qobject_cast<VEXBasicProperties *>(basic->GetPropertiesWindow());
                return dialog && dialog->isVisible();
            },
            5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker() != nullptr; }, 10000))
            << "the frontend call handed out no picker";
        ASSERT_TRUE(QTest::qWaitFor([&] { return wallTile() && wallTile()->hasThumbnail(); }, 20000));
        QTest::qWait(300);
        ASSERT_TRUE(wallTile());
        // The window keeps the source chosen in the source list.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                basic->Ui()->sources->SelectItem(backdropItem, true);
                return basic->GetCurrentSceneItem() == backdropItem;
            },
            5000));
    }

    // The form may be rebuilt while it settles: the picker is looked up each time.
    VEXMotionImageListView *picker() const { return dialog ? dialog->findChild<VEXMotionImageListView *>() : nullptr; }
    VEXMotionItemView *wallTile() const
    {
        VEXMotionImageListView *list = picker();
        VEXImageListView *vexil = list ? list->getImageListView(1) : nullptr;
        return vexil ? vexil->findItem("BG_WALL") : nullptr;
    }

    QString clickedId() const
    {
        RIRDataAutoRelease asked = rir_data_create();
        rir_data_set_string(asked, "method", "get_current_clicked_id");
        vex_source_get_private_data(backdrop, asked);
        return QString::fromUtf8(rir_data_get_string(asked, "itemId"));
    }

    void clickOk()
    {
        auto *buttons = dialog->findChild<VEXDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ok->isEnabled(); }, 5000));
        QTest::mouseClick(ok, Qt::LeftButton);
    }

    // The source holds the wall background: its id and its product file relative to the
    // configuration folder.
    void expectWallStored()
    {
        RIRDataAutoRelease settings = rir_source_get_settings(backdrop);
        EXPECT_STREQ(rir_data_get_string(settings, "item_id"), "BG_WALL");
        const QString file = QString::fromUtf8(rir_data_get_string(settings, "file_path"));
        EXPECT_TRUE(file.endsWith("wall_background_static.png")) << file.toStdString();
        EXPECT_TRUE(QFileInfo(file).isRelative()) << "a product file is kept relative to the configuration folder";
        EXPECT_TRUE(rir_data_get_bool(settings, "vexil_resource"));
    }

    RIRSourceAutoRelease backdrop;
    RIRSourceAutoRelease camera;
    rir_sceneitem_t *backdropItem = nullptr;
    QPointer<VEXBasicProperties> dialog;
    QStringList alerts; // the texts of the alerts shown
};

TEST_F(ProductPicker, ThePropertiesWindowListsTheBackgroundsAndShowsTheChosenOneBehindTheCamera)
{
    ASSERT_NO_FATAL_FAILURE(addBackdropBehindCamera());
    // An alert the window shows on its way out is answered, so that a failed case ends.
    VEXAlertView::setRunHook([](VEXAlertView *box) {
        QTimer::singleShot(50, box, [box] {
            for (auto which : {QDialogButtonBox::Discard, QDialogButtonBox::No, QDialogButtonBox::Ok})
                if (QPushButton *button = box->buttonBox()->button(which))
                    return button->click();
            box->reject();
        });
    });
    ASSERT_NO_FATAL_FAILURE(openProperties());
    EXPECT_EQ(picker()->viewType(), VEXMotionViewType::Properties);
    EXPECT_EQ(picker()->pageCount(), 4);
    vex::test::saveScreenshot(dialog, "virtual-background-product-properties");

    QTest::mouseClick(wallTile(), Qt::LeftButton);
    ASSERT_TRUE(wallTile());
    EXPECT_TRUE(wallTile()->selected());
    EXPECT_EQ(picker()->currentItem().itemId, "BG_WALL");
    EXPECT_EQ(basic->GetCurrentSceneItem(), backdropItem);
    EXPECT_EQ(clickedId(), "BG_WALL") << "the source is told the click";

    clickOk();
    expectWallStored();
    EXPECT_TRUE(previewShows(QPointF(40, 40), kCamera)) << "the camera in front of the background";
    EXPECT_TRUE(previewShows(QPointF(120, 40), kWall)) << "the background beside the camera";
    screenshot("virtual-background-preview");
    EXPECT_EQ(CategoryVirtualTemplate::instance()->getRecentList().value(0).itemId, "BG_WALL");
}

// A background added from the add-source menu after the canvas grew (as a template sets it)
// fills the canvas, as Fit to screen places it, and still fills it when the canvas changes
// size again; the 160 x 90 picture alone would cover only the canvas' top-left part.
// Chosen in the source list, the background is named in the context bar beside its icon, as any source is.
TEST_F(ProductPicker, TheContextBarNamesTheChosenBackground)
{
    ASSERT_NO_FATAL_FAILURE(addBackdropBehindCamera());
    auto *name = basic->findChild<VEXLabel *>(QStringLiteral("contextSourceLabel"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return name->Text() == QLatin1String("Backdrop"); }, 5000))
        << name->Text().toStdString();
    QTest::qWait(300);
    vex::test::saveScreenScreenshot(QStringLiteral("virtual-background-context-bar"));
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(name->text(), QStringLiteral("Backdrop")) << "shown: " << name->text().toStdString();
    EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance(QStringLiteral("Backdrop")));
}

TEST_F(ProductPicker, AnAddedBackgroundFillsTheCanvasWhateverItsSize)
{
    const auto setCanvas = [&](int width, int height) {
        for (const char *key : {"BaseCX", "OutputCX"})
            config_set_uint(basic->Config, "Video", key, uint64_t(width));
        for (const char *key : {"BaseCY", "OutputCY"})
            config_set_uint(basic->Config, "Video", key, uint64_t(height));
        ASSERT_EQ(basic->ResetVideo(), RIR_VIDEO_SUCCESS);
        rir_video_info ovi{};
        ASSERT_TRUE(rir_get_video_info(&ovi));
        ASSERT_EQ(ovi.base_width, uint32_t(width));
    };
    // The wall at the canvas' corners and its middle, and the canvas' black nowhere.
    const auto expectFilled = [&](int width, int height, const char *picture) {
        for (const QPointF corner : {QPointF(4, 4), QPointF(width - 5, 4), QPointF(4, height - 5),
                                     QPointF(width - 5, height - 5), QPointF(width / 2.0, height / 2.0)})
            EXPECT_TRUE(previewShows(corner, kWall)) << "the wall at " << corner.x() << ", " << corner.y();
        screenshot(picture);
    };
    VEXAlertView::setRunHook([](VEXAlertView *box) { QTimer::singleShot(50, box, [box] { box->reject(); }); });
    ASSERT_NO_FATAL_FAILURE(setCanvas(640, 360));

    // Add > Virtual background, OK in the name dialog.
    int named = 0;
    vex::test::answerNextModal<RIRBasicSourceSelect>(
        [](RIRBasicSourceSelect *select) { select->buttonBox->button(QDialogButtonBox::Ok)->click(); }, &named);
    basic->AddSource("vexil_background_template_source");
    ASSERT_EQ(named, 1);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            rir_sceneitem_t *item = basic->GetCurrentSceneItem();
            rir_source_t *source = item ? rir_sceneitem_get_source(item) : nullptr;
            const char *id = source ? rir_source_get_unversioned_id(source) : nullptr;
            if (!id || strcmp(id, "vexil_background_template_source") != 0)
                return false;
            backdropItem = item;
            backdrop = rir_source_get_ref(source);
            return true;
        },
        5000));
    // The new source's properties window, once its picker shows the wall.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            dialog = qobject_cast<VEXBasicProperties *>(basic->GetPropertiesWindow());
            return dialog && dialog->isVisible() && wallTile() && wallTile()->hasThumbnail();
        },
        20000));
    QTest::qWait(300);
    ASSERT_TRUE(wallTile());
    QTest::mouseClick(wallTile(), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(clickOk());
    expectWallStored();
    expectFilled(640, 360, "virtual_background_fills_the_canvas");

    // The canvas grows again: the background follows.
    ASSERT_NO_FATAL_FAILURE(setCanvas(960, 540));
    expectFilled(960, 540, "virtual_background_follows_the_canvas");
    rir_transform_info info{};
    rir_sceneitem_get_info2(backdropItem, &info);
    EXPECT_EQ(info.bounds_type, RIR_BOUNDS_SCALE_INNER);
    EXPECT_FLOAT_EQ(info.bounds.x, 960.0f);
    EXPECT_FLOAT_EQ(info.bounds.y, 540.0f);
}

TEST_F(ProductPicker, TheOwnFilesTabOffersItsFileDialogInAFolderThatIsThere)
{
    // The sheets the application gives every window.
    vex_set_global_css(VEXUiApp::globalCssNames(), {QString()});
    auto sheets = qScopeGuard([] { vex_set_global_css({}, {}); });
    ASSERT_NO_FATAL_FAILURE(addBackdropBehindCamera());
    // The question the window asks when it is closed with changes is answered.
    VEXAlertView::setRunHook([](VEXAlertView *box) {
        QTimer::singleShot(50, box, [box] {
            for (auto which : {QDialogButtonBox::Discard, QDialogButtonBox::No, QDialogButtonBox::Ok})
                if (QPushButton *button = box->buttonBox()->button(which))
                    return button->click();
            box->reject();
        });
    });
    ASSERT_NO_FATAL_FAILURE(openProperties());
    QTemporaryDir folder;
    const QString png = folder.filePath("beach.png");
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(QColor(230, 200, 40));
    ASSERT_TRUE(picture.save(png));
    ASSERT_FALSE(QFileInfo::exists(QDir::home().filePath("Desktop"))) << "a fresh home has no desktop folder";

    QAbstractButton *mine = picker()->tabButtons()->button(3);
    ASSERT_NE(mine, nullptr);
    QTest::mouseClick(mine, Qt::LeftButton);
    QPushButton *add = picker()->myPage()->addButton();
    ASSERT_TRUE(QTest::qWaitFor([&] { return add->isVisible(); }, 5000));
    QTest::qWait(300);
    vex::test::saveScreenScreenshot(QStringLiteral("virtual-background-my-tab-empty"));
    // Nothing added yet: no scroll bar stands beside the add tile with nothing to scroll.
    for (QScrollBar *bar : picker()->window()->findChildren<QScrollBar *>())
        if (bar->isVisible()) {
            const int range = bar->maximum() - bar->minimum();
            EXPECT_FALSE(range <= 0 || range * 20 < bar->pageStep())
                << bar->parentWidget()->parentWidget()->objectName().toStdString() << ": range " << range << ", page "
                << bar->pageStep();
        }
    QString startFolder, prefilled;
    int seen = 0;
    vex::test::answerNextModal<QFileDialog>(
        [&](QFileDialog *dialog) {
            startFolder = dialog->directory().absolutePath();
            if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
                prefilled = name->text();
                dialog->setDirectory(folder.path());
                name->setText(QStringLiteral("beach.png"));
            }
            static_cast<QDialog *>(dialog)->accept();
        },
        &seen);
    QTest::mouseClick(add, Qt::LeftButton);
    ASSERT_EQ(seen, 1) << "the file dialog did not open";
    EXPECT_EQ(prefilled, QString()) << "the file name came pre-filled";
    EXPECT_TRUE(QFileInfo(startFolder).isDir()) << startFolder.toStdString();
    EXPECT_EQ(QDir(startFolder).canonicalPath(), QDir::home().canonicalPath());
    VEXImageListView *grid = picker()->getImageListView(3);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return grid && grid->isVisible() && grid->findChildren<VEXMotionItemView *>().size() > 0; }, 10000));
    QTest::qWait(500);
    // The add tile is one block with its plus in the middle, under the application's sheets too.
    auto *tileButton = grid->findChild<QPushButton *>(QStringLiteral("addButtonView"));
    ASSERT_NE(tileButton, nullptr);
    const QImage tileImage = tileButton->grab().toImage();
    const QColor block = tileImage.pixelColor(8, tileImage.height() / 2);
    for (int dx : {-8, 8})
        EXPECT_EQ(tileImage.pixelColor(tileImage.width() / 2 + dx, tileImage.height() - 6), block)
            << "the tile is split beside its plus (" << dx << ")";
    // The add tile is as wide and as high as the picture beside it.
    auto *tile = grid->findChild<VEXMotionItemView *>();
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tileButton->size(), tile->size());
    // "Delete all" reads as something to click.
    auto *deleteAll = grid->findChild<QPushButton *>(QStringLiteral("deleteAllBtn"));
    ASSERT_NE(deleteAll, nullptr);
    EXPECT_TRUE(deleteAll->isVisible());
    EXPECT_EQ(deleteAll->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(deleteAll->font().underline());
    vex::test::saveScreenScreenshot(QStringLiteral("virtual-background-my-tab"));
    // Closed with its change discarded, while the question is still answered.
    dialog->reject();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }, 5000));
}

TEST_F(ProductPicker, ABackgroundWhoseDownloadFailedIsAppliedOnceTheRetryBringsIt)
{
    // The wall's files are lost and the next download of them fails.
    const QString wallFile = CategoryVirtualTemplate::instance()->getMotionDataById("BG_WALL").resourcePath;
    ASSERT_TRUE(QFile::remove(wallFile));
    ASSERT_TRUE(QFile::remove(QFileInfo(wallFile).absolutePath() + ".zip"));
    services.server().clearRequests();
    ASSERT_NO_FATAL_FAILURE(offerAndDownload(1));
    EXPECT_TRUE(services.server().requests().value(0).path.endsWith("/BG_WALL.zip"));
    ASSERT_FALSE(QFile::exists(wallFile)) << "the first download failed";

    ASSERT_NO_FATAL_FAILURE(addBackdropBehindCamera());
    VEXAlertView::setRunHook([this](VEXAlertView *box) {
        alerts.append(box->messageLabel() ? box->messageLabel()->text() : QString());
        QTimer::singleShot(50, box, [box] {
            if (QPushButton *button = box->buttonBox()->button(QDialogButtonBox::Ok)) // "Retry"
                return button->click();
            box->reject();
        });
    });
    ASSERT_NO_FATAL_FAILURE(openProperties());
    RIRDataAutoRelease settings = rir_source_get_settings(backdrop);
    EXPECT_STREQ(rir_data_get_string(settings, "item_id"), "");

    // The item each settings change of the source gives it; the retry also downloads the other
    // background, which the source did not ask for.
    struct Updates
    {
        QMutex lock;
        QStringList items;
        static void record(void *data, calldata_t *cd)
        {
            auto *self = static_cast<Updates *>(data);
            RIRDataAutoRelease now = rir_source_get_settings(static_cast<rir_source_t *>(calldata_ptr(cd, "source")));
            QMutexLocker locker(&self->lock);
            self->items.append(QString::fromUtf8(rir_data_get_string(now, "item_id")));
        }
    } updates;
    signal_handler_t *sourceSignals = rir_source_get_signal_handler(backdrop);
    signal_handler_connect(sourceSignals, "update", &Updates::record, &updates);
    const auto disconnect =
        qScopeGuard([&] { signal_handler_disconnect(sourceSignals, "update", &Updates::record, &updates); });

    QTest::mouseClick(wallTile(), Qt::LeftButton);
    ASSERT_EQ(alerts.size(), 1) << "the missing files offer a new download";
    EXPECT_EQ(clickedId(), "BG_WALL");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            RIRDataAutoRelease now = rir_source_get_settings(backdrop);
            return QString::fromUtf8(rir_data_get_string(now, "item_id")) == "BG_WALL";
        },
        60000))
        << "the source is given the background when its download arrives";
    EXPECT_TRUE(QFile::exists(wallFile));
    expectWallStored();
    EXPECT_TRUE(previewShows(QPointF(120, 40), kWall)) << "drawn without waiting for OK";
    {
        QMutexLocker locker(&updates.lock);
        EXPECT_TRUE(updates.items.contains("BG_WALL"));
        EXPECT_FALSE(updates.items.contains("BG_FREE")) << "only the item the source was told of";
    }

    clickOk();
    expectWallStored();
    EXPECT_TRUE(previewShows(QPointF(40, 40), kCamera));
    EXPECT_TRUE(previewShows(QPointF(120, 40), kWall)) << "OK keeps the retried background";
    EXPECT_EQ(alerts.size(), 1) << "a good retry shows nothing more";
    screenshot("virtual-background-retried");
}

// The picker asks the window to check the settings it would restore (after a deletion, for
// one); a Cancel then restores the background while its files remain, and nothing once they
// are gone.
TEST_F(ProductPicker, CancelRestoresTheEarlierBackgroundOnlyWhileItsFilesRemain)
{
    const MotionData wall = CategoryVirtualTemplate::instance()->getMotionDataById("BG_WALL");
    ASSERT_TRUE(QFile::exists(wall.resourcePath));
    ASSERT_NO_FATAL_FAILURE(addBackdropBehindCamera());
    {
        // As OK stores a product background.
        RIRDataAutoRelease chosen = rir_data_create();
        rir_data_set_bool(chosen, "vexil_resource", true);
        rir_data_set_string(chosen, "item_id", "BG_WALL");
        rir_data_set_int(chosen, "item_type", int(wall.type));
        for (auto [key, path] : {std::pair{"file_path", wall.resourcePath},
                                 {"image_file_path", wall.staticImgPath},
                                 {"thumbnail_file_path", wall.thumbnailPath}})
            rir_data_set_string(chosen, key, vex_get_relative_config_path(path).toUtf8().constData());
        rir_source_update(backdrop, chosen);
    }
    ASSERT_TRUE(previewShows(QPointF(120, 40), kWall));
    VEXAlertView::setRunHook([](VEXAlertView *box) { QTimer::singleShot(50, box, [box] { box->reject(); }); });

    const auto reloadThenCancel = [&] {
        ASSERT_NO_FATAL_FAILURE(openProperties());
        auto *form = dialog->findChild<RIRPropertiesView *>();
        ASSERT_NE(form, nullptr);
        emit form->reloadOldSettings();
        auto *buttons = dialog->findChild<VEXDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }, 5000));
    };
    ASSERT_NO_FATAL_FAILURE(reloadThenCancel());
    expectWallStored();
    EXPECT_TRUE(previewShows(QPointF(120, 40), kWall)) << "the background whose files remain is restored";

    ASSERT_TRUE(QFile::remove(wall.resourcePath));
    ASSERT_NO_FATAL_FAILURE(reloadThenCancel());
    RIRDataAutoRelease settings = rir_source_get_settings(backdrop);
    EXPECT_STREQ(rir_data_get_string(settings, "item_id"), "") << "a background whose files are gone is not";
    EXPECT_STREQ(rir_data_get_string(settings, "file_path"), "");
}

TEST_F(ProductPicker, ACameraThatReportsAnUnusableBackgroundDropsIt)
{
    RIRSourceAutoRelease camera = rir_source_create("color_source", "Camera", nullptr, nullptr);
    RIRSourceAutoRelease other = rir_source_create("color_source", "Other camera", nullptr, nullptr);
    for (rir_source_t *source : {camera.Get(), other.Get()}) {
        addToScene(source);
        RIRDataAutoRelease priv = rir_source_get_private_settings(source);
        rir_data_set_int(priv, "background_select_type", 3);
        rir_data_set_string(priv, "ui_motion_id", "BG_WALL");
    }
    vex_source_send_notify(camera, 5, 0);
    RIRDataAutoRelease priv = rir_source_get_private_settings(camera);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_data_get_int(priv, "background_select_type") == 1; }, 5000));
    EXPECT_STREQ(rir_data_get_string(priv, "ui_motion_id"), "");
    RIRDataAutoRelease otherPriv = rir_source_get_private_settings(other);
    EXPECT_EQ(rir_data_get_int(otherPriv, "background_select_type"), 3) << "only the reporting source";
    EXPECT_STREQ(rir_data_get_string(otherPriv, "ui_motion_id"), "BG_WALL");
}

} // namespace
