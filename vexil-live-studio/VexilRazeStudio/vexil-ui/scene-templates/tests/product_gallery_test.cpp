// The gallery in the product window with librir running the fixture
// collection: the side bar's button opens it at its saved size, it lists the
// stand-in's templates, and the detail page's install makes a new scene
// collection of the template's scenes, current and shown in the preview; a
// second click within a second after the install does nothing.
#include "product-window-fixture.h"

#include <CategorySceneTemplate.h>
#include <importers.h>
#include <VEXSceneInstallButton.h>
#include <VEXSceneTemplateContainer.h>
#include <VEXSceneTemplateDetailScene.h>
#include <VEXSceneTemplateMainScene.h>
#include <VEXSceneTemplateMainSceneInstallView.h>
#include <VEXSceneTemplateMainSceneItem.h>
#include <vex-rsm-manager.h>
#include <vex-scene-template-stand-in.h>

#include <rir/rir-display-frame.hpp>
#include <rir/rir-display.h>
#include <rir/rir-scene.h>

#include <QCursor>

#include <atomic>

namespace {

constexpr QRgb kTalk = qRgb(0xD0, 0x30, 0x30);
constexpr QRgb kGame = qRgb(0x30, 0x40, 0xD0);

bool near(QRgb actual, QRgb expected, int tolerance = 24)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

class ProductGallery : public vex::test::ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        vex_set_config_path(GetAppConfigPath);
        vex::rsm::startup();
    }

    void SetUp() override
    {
        ProductWindowFixture::SetUp();
        basic->InitRIRCallbacks();
        // The collection importers, as the collection list's first load sets them up.
        ImportersInit();
        QObject::connect(frame, &VEXMainView::sideBarButtonClicked, basic, &VEXBasic::OnSideBarButtonClicked);
        vex::test::SceneTemplatePackage pack;
        pack.scenes = {{"Talk", QColor(kTalk)}, {"Game", QColor(kGame)}};
        pack.width = 320;
        pack.height = 240;
        pack.previews = {"DetailSceneThumbnail_1.png", "DetailSceneThumbnail_2.png", "DetailSceneThumbnail_3.mp4"};
        QString error;
        vex::test::SceneTemplateOffer offer;
        offer.itemId = "ST_STUDIO";
        offer.groups = {{"Popular", 1}};
        offer.title = "Studio";
        offer.width = 320;
        offer.height = 240;
        offer.scenesNumber = 2;
        offer.package = vex::test::sceneTemplatePackage(pack, &error);
        ASSERT_FALSE(offer.package.isEmpty()) << error.toStdString();
        vex::test::offerSceneTemplates(services, {offer});
        // Loaded as the program's start does.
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
};

TEST_F(ProductGallery, TheSideBarOpensTheGalleryAndInstallMakesTheTemplatesCollection)
{
    QTest::mouseClick(frame->sideBarButton(WindowConfigEnum::SceneTemplateConfig), Qt::LeftButton);
    auto *gallery = qobject_cast<VEXSceneTemplateContainer *>(basic->sceneTemplateView());
    ASSERT_NE(gallery, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gallery->isVisible(); }, 5000));
    // Nothing saved yet: the side bar's default place and size, its dialog information's
    // 1145 x 762 less the 40 the side bar takes off the height, beside the main frame.
    EXPECT_EQ(gallery->size(), QSize(1145, 722));
    EXPECT_EQ(gallery->y(), frame->mapToGlobal(QPoint(0, 0)).y());
    VEXSceneTemplateMainScene *page = gallery->mainPage();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            VEXSceneTemplateMainSceneItem *tile = page->tile("ST_STUDIO");
            return tile && tile->installView()->installButton()->isEnabled() && !page->loadingOverlay();
        },
        60000));
    screenshot("scene_template_gallery");

    VEXSceneTemplateMainSceneItem *tile = page->tile("ST_STUDIO");
    QCursor::setPos(tile->mapToGlobal(tile->rect().center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tile->installView()->isVisible(); }, 5000));
    QTest::mouseClick(tile->installView()->detailButton(), Qt::LeftButton);
    VEXSceneTemplateDetailScene *detail = gallery->detailPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return detail->isVisible(); }, 5000));
    EXPECT_EQ(detail->nameLabel()->text(), "Studio");
    EXPECT_TRUE(detail->resolutionLabel()->text().contains("320 x 240") ||
                !QTStr("SceneTemplate.Detail.Scene.Resolution").contains("%1"));
    screenshot("scene_template_detail");

    // Every alert of the install is answered with its default and remembered.
    QStringList alerts;
    VEXAlertView::setRunHook([&alerts](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>([&alerts](VEXAlertView *box) {
            alerts << box->messageLabel()->text();
            for (auto button : {QDialogButtonBox::Ok, QDialogButtonBox::Yes, QDialogButtonBox::Cancel})
                if (QPushButton *b = box->buttonBox()->button(button)) {
                    b->click();
                    return;
                }
        });
    });
    const QStringList before = basic->EnumSceneCollections();
    VEXSceneInstallButton *install = detail->installButton();
    QTest::mouseClick(install, Qt::LeftButton);
    EXPECT_FALSE(install->isInstalling()) << "idle again once the install returned";
    EXPECT_EQ(install->installLabel()->text(), QTStr("SceneTemplate.Install.Button"));
    const QStringList after = basic->EnumSceneCollections();
    ASSERT_EQ(after.size(), before.size() + 1) << after.join(", ").toStdString() << alerts.join("; ").toStdString();
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join("; ").toStdString();
    EXPECT_STREQ(config_get_string(global, "Basic", "SceneCollection"), "Studio");
    RIRSource current = basic->GetCurrentSceneSource();
    ASSERT_TRUE(current);
    EXPECT_STREQ(rir_source_get_name(current.Get()), "Talk");
    RIRSourceAutoRelease game = rir_get_source_by_name("Game");
    EXPECT_TRUE(game);
    EXPECT_TRUE(previewShows(QPointF(160, 120), kTalk)) << "the template's first scene in the preview";
    screenshot("scene_template_installed");

    // A second click right after the install is dropped.
    QTest::mouseClick(install, Qt::LeftButton);
    EXPECT_EQ(basic->EnumSceneCollections().size(), after.size());
}

// A geometry the gallery saved at an earlier opening comes back as it was saved.
TEST_F(ProductGallery, ASavedGeometryOpensTheGalleryAsSaved)
{
    QWidget shape(nullptr, Qt::FramelessWindowHint);
    shape.setGeometry(300, 120, 1145, 762);
    config_set_string(global, "SceneTemplateConfig", "geometry", shape.saveGeometry().toBase64().constData());
    QTest::mouseClick(frame->sideBarButton(WindowConfigEnum::SceneTemplateConfig), Qt::LeftButton);
    auto *gallery = qobject_cast<VEXSceneTemplateContainer *>(basic->sceneTemplateView());
    ASSERT_NE(gallery, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gallery->isVisible(); }, 5000));
    QTest::qWait(100); // the side bar's placement steps after showing
    EXPECT_EQ(gallery->geometry(), QRect(300, 120, 1145, 762));
    screenshot("scene_template_gallery_saved_geometry");
}

} // namespace
