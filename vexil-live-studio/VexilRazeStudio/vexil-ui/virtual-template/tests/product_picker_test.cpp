// The picker in the product window: the properties window of a
// background-template source lists the stand-in's backgrounds through the
// frontend call, a click tells the source and OK stores the choice (product
// files relative to the configuration folder); a camera source that reports
// an unusable background drops its resource background.
#include "product-window-fixture.h"

#include <CategoryVirtualTemplate.h>
#include <RIRBasicPreview.h>
#include <SourceTree.h>
#include <VEXBasicProperties.h>
#include <VEXImageListView.h>
#include <VEXMotionImageListView.h>
#include <VEXMotionItemView.h>
#include <VEXPropertiesView.h>
#include <vex-rsm-manager.h>
#include <vex-virtual-background-stand-in.h>

#include <rir/rir-display-frame.hpp>
#include <rir/rir-scene.h>

#include <VEXDialogButtonBox.h>

#include <QScopeGuard>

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
        ASSERT_TRUE(vex::test::openBundleModule("vexil-backdrop-source"));
        vex_set_config_path(GetAppConfigPath);
        vex::rsm::startup();
    }

    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        basic->InitRIRCallbacks();
        QString error;
        ASSERT_TRUE(vex::test::offerVirtualBackgrounds(
            services,
            {{"BG_WALL", "VEXIL", "static", {"wall_background_static.png"}, QColor(kWall)},
             {"BG_FREE", "FREE", "static", {"free_background_static.png"}, QColor(40, 40, 200)}},
            &error))
            << error.toStdString();
        CategoryVirtualTemplate::instance();
        auto done = std::make_shared<std::atomic<bool>>(false);
        vex::rsm::downloadAll([done] { *done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done->load(); }, 60000));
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
};

TEST_F(ProductPicker, ThePropertiesWindowListsTheBackgroundsAndOkStoresTheChosenOne)
{
    RIRSourceAutoRelease backdrop = rir_source_create("vexil_background_template_source", "Backdrop", nullptr, nullptr);
    ASSERT_NE(backdrop.Get(), nullptr);
    rir_sceneitem_t *backdropItem = addToScene(backdrop);
    ASSERT_NE(backdropItem, nullptr);
    // The camera stands in front of the background.
    RIRDataAutoRelease cameraSettings = rir_data_create();
    rir_data_set_int(cameraSettings, "color",
                     0xFF000000 | (qBlue(kCamera) << 16) | (qGreen(kCamera) << 8) | qRed(kCamera));
    rir_data_set_int(cameraSettings, "width", 80);
    rir_data_set_int(cameraSettings, "height", 80);
    RIRSourceAutoRelease camera = rir_source_create("color_source", "Camera", cameraSettings, nullptr);
    rir_sceneitem_t *cameraItem = addToScene(camera);
    ASSERT_NE(cameraItem, nullptr);
    // Selected in the source list once the list shows it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            basic->Ui()->sources->SelectItem(cameraItem, false);
            basic->Ui()->sources->SelectItem(backdropItem, true);
            return basic->GetCurrentSceneItem() == backdropItem;
        },
        5000));

    // An alert the window shows on its way out is answered, so that a failed case ends.
    VEXAlertView::setRunHook([](VEXAlertView *box) {
        QTimer::singleShot(50, box, [box] {
            for (auto which : {QDialogButtonBox::Discard, QDialogButtonBox::No, QDialogButtonBox::Ok})
                if (QPushButton *button = box->buttonBox()->button(which))
                    return button->click();
            box->reject();
        });
    });
    basic->OpenProperties(RIRSource(backdrop.Get()));
    QPointer<VEXBasicProperties> dialog;
    const auto closeDialog = qScopeGuard([&] {
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            dialog = qobject_cast<VEXBasicProperties *>(basic->GetPropertiesWindow());
            return dialog && dialog->isVisible();
        },
        5000));
    // The form may be rebuilt while it settles: the picker is looked up each time.
    const auto picker = [&] { return dialog->findChild<VEXMotionImageListView *>(); };
    const auto wallTile = [&]() -> VEXMotionItemView * {
        VEXMotionImageListView *list = picker();
        VEXImageListView *vexil = list ? list->getImageListView(1) : nullptr;
        return vexil ? vexil->findItem("BG_WALL") : nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker() != nullptr; }, 10000))
        << "the frontend call handed out no picker";
    EXPECT_EQ(picker()->viewType(), VEXMotionViewType::Properties);
    EXPECT_EQ(picker()->pageCount(), 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wallTile() && wallTile()->hasThumbnail(); }, 20000));
    QTest::qWait(300);
    ASSERT_TRUE(wallTile());
    vex::test::saveScreenshot(dialog, "virtual-background-product-properties");

    // The window keeps the source chosen in the source list.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            basic->Ui()->sources->SelectItem(backdropItem, true);
            return basic->GetCurrentSceneItem() == backdropItem;
        },
        5000));
    QTest::mouseClick(wallTile(), Qt::LeftButton);
    ASSERT_TRUE(wallTile());
    EXPECT_TRUE(wallTile()->selected());
    EXPECT_EQ(picker()->currentItem().itemId, "BG_WALL");
    EXPECT_EQ(basic->GetCurrentSceneItem(), backdropItem);
    RIRDataAutoRelease asked = rir_data_create();
    rir_data_set_string(asked, "method", "get_current_clicked_id");
    vex_source_get_private_data(backdrop, asked);
    EXPECT_STREQ(rir_data_get_string(asked, "itemId"), "BG_WALL") << "the source is told the click";

    auto *buttons = dialog->findChild<VEXDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ok->isEnabled(); }, 5000));
    QTest::mouseClick(ok, Qt::LeftButton);
    RIRDataAutoRelease settings = rir_source_get_settings(backdrop);
    EXPECT_STREQ(rir_data_get_string(settings, "item_id"), "BG_WALL");
    const QString file = QString::fromUtf8(rir_data_get_string(settings, "file_path"));
    EXPECT_TRUE(file.endsWith("wall_background_static.png")) << file.toStdString();
    EXPECT_TRUE(QFileInfo(file).isRelative()) << "a product file is kept relative to the configuration folder";
    EXPECT_TRUE(rir_data_get_bool(settings, "vexil_resource"));
    EXPECT_TRUE(previewShows(QPointF(40, 40), kCamera)) << "the camera in front of the background";
    screenshot("virtual-background-preview");
    EXPECT_EQ(CategoryVirtualTemplate::instance()->getRecentList().value(0).itemId, "BG_WALL");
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
