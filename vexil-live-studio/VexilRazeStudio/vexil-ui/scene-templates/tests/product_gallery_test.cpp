// The gallery in the product window with librir running the fixture
// collection: the side bar's button opens it at its saved size, it lists the
// stand-in's templates, and the detail page's install makes a new scene
// collection of the template's scenes, current and shown in the preview; a
// second click within a second after the install does nothing. The install's
// alerts in the product window: a template too new for the program offers
// the program's update, and the tip about superseded sources takes the
// launch banner's place.
#include "product-window-fixture.h"

#include <CategorySceneTemplate.h>
#include <SourceTree.h>
#include <importers.h>
#include <VEXSceneInstallButton.h>
#include <VEXUiApp.h>
#include <vex-ui-css.h>

#include <QGuiApplication>
#include <QScreen>
#include <VEXSceneTemplateContainer.h>
#include <VEXSceneTemplateDetailScene.h>
#include <VEXSceneTemplateMainScene.h>
#include <VEXSceneTemplateMainSceneInstallView.h>
#include <VEXSceneTemplateMainSceneItem.h>
#include <VEXLaunchWizardView.h>
#include <VEXSceneTemplateInstaller.h>
#include <ResolutionGuidePage.h>
#include <vex-http-client.h>
#include <vex-rsm-manager.h>
#include <vex-scene-template-stand-in.h>

#include <rir/rir-display-frame.hpp>
#include <rir/rir-display.h>
#include <rir/rir-scene.h>
#include <rir/rir-source-info.h>

#include <QCursor>
#include <QDir>
#include <QFile>
#include <vex-rsm-paths.h>
#include <QJsonObject>
#include <QJsonDocument>
#include <QJsonArray>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <VEXChannelDataAPI.h>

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

// Every alert of the install is noted and answered "change" (Yes), or OK where it has no choice.
void answerAlertsWithChange(QStringList &alerts)
{
    VEXAlertView::setRunHook([&alerts](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>([&alerts](VEXAlertView *box) {
            alerts << box->messageLabel()->text();
            if (QPushButton *change = box->buttonBox()->button(QDialogButtonBox::Yes))
                change->click();
            else if (QPushButton *ok = box->buttonBox()->button(QDialogButtonBox::Ok))
                ok->click();
        });
    });
}

// The share of the screen's pixels in a window's rect (global) that show that window's own picture.
double shownShare(QWidget *window, const QRect &global)
{
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QImage own = window->grab(QRect(window->mapFromGlobal(global.topLeft()), global.size())).toImage();
    if (own.isNull() || own.size() != global.size())
        return 0;
    qint64 same = 0;
    for (int y = 0; y < global.height(); ++y)
        for (int x = 0; x < global.width(); ++x)
            same += screen.pixel(global.topLeft() + QPoint(x, y)) == own.pixel(x, y) ? 1 : 0;
    return double(same) / double(global.width() * global.height());
}

// Lays the window over the main window and brings it to the front; the part of the screen where the
// two overlap (its top-left quarter), which shows which of them is in front.
QRect layOver(QWidget *window, QWidget *mainTop)
{
    window->move(mainTop->mapToGlobal(QPoint(40, 40)));
    window->raise();
    window->activateWindow();
    const QRect overlap = window->frameGeometry() & mainTop->frameGeometry();
    return overlap.adjusted(0, 0, -overlap.width() / 2, -overlap.height() / 2);
}

class ProductGallery : public vex::test::ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        ASSERT_TRUE(vex::test::openBundleModule("rir-virtualcam"));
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

    // The gallery opened from the side bar, on the studio template's detail page.
    VEXSceneTemplateDetailScene *openStudioDetail()
    {
        QTest::mouseClick(frame->sideBarButton(WindowConfigEnum::SceneTemplateConfig), Qt::LeftButton);
        auto *gallery = qobject_cast<VEXSceneTemplateContainer *>(basic->sceneTemplateView());
        if (!gallery)
            return nullptr;
        VEXSceneTemplateMainScene *page = gallery->mainPage();
        if (!QTest::qWaitFor(
                [&] {
                    VEXSceneTemplateMainSceneItem *tile = page->tile("ST_STUDIO");
                    return tile && tile->installView()->installButton()->isEnabled() && !page->loadingOverlay();
                },
                60000))
            return nullptr;
        VEXSceneTemplateMainSceneItem *tile = page->tile("ST_STUDIO");
        QCursor::setPos(tile->mapToGlobal(tile->rect().center()));
        if (!QTest::qWaitFor([&] { return tile->installView()->isVisible(); }, 5000))
            return nullptr;
        QTest::mouseClick(tile->installView()->detailButton(), Qt::LeftButton);
        VEXSceneTemplateDetailScene *detail = gallery->detailPage();
        return QTest::qWaitFor([&] { return detail->isVisible(); }, 5000) ? detail : nullptr;
    }

    // A 16:9 canvas for the 4:3 template; the guide finds this window as the program's.
    void useWideCanvas()
    {
        config_set_uint(basic->Config, "Video", "BaseCX", 320);
        config_set_uint(basic->Config, "Video", "BaseCY", 180);
        config_set_uint(basic->Config, "Video", "OutputCX", 320);
        config_set_uint(basic->Config, "Video", "OutputCY", 180);
        ASSERT_EQ(basic->ResetVideo(), RIR_VIDEO_SUCCESS);
        ResolutionGuidePage::setMainWindowSource([this]() -> RIRBasic * { return basic; });
    }

    void TearDown() override
    {
        ResolutionGuidePage::setMainWindowSource({});
        ProductWindowFixture::TearDown();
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
    // The sheets the application gives every window, as the Install button is drawn under them.
    vex_set_global_css(VEXUiApp::globalCssNames(), {QString()});
    auto sheets = qScopeGuard([] { vex_set_global_css({}, {}); });
    QTest::mouseClick(frame->sideBarButton(WindowConfigEnum::SceneTemplateConfig), Qt::LeftButton);
    auto *gallery = qobject_cast<VEXSceneTemplateContainer *>(basic->sceneTemplateView());
    ASSERT_NE(gallery, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gallery->isVisible(); }, 5000));
    // Nothing saved yet: the side bar's default place and size, its dialog information's
    // 1145 x 762 less the 40 the side bar takes off the height, beside the main frame.
    EXPECT_EQ(gallery->size(), QSize(1145, 722));
    EXPECT_EQ(gallery->y(), frame->mapToGlobal(QPoint(0, 0)).y());
    // Dragged larger, it stops at 1145 x 728.
    gallery->resize(1400, 900);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gallery->size() == QSize(1145, 728); }, 5000))
        << gallery->width() << "x" << gallery->height();
    gallery->resize(1145, 722);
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
    {
        // The Install button is one yellow face with its dark word on it: the caption's corners, where no
        // letter is, show the button's own colour on the screen.
        VEXSceneInstallButton *button = detail->installButton();
        QLabel *caption = button->installLabel();
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QPoint corner = caption->mapToGlobal(QPoint(3, 3));
        // The face is read along its top edge, where no letter of a long word reaches.
        const QPoint face = button->mapToGlobal(QPoint(button->width() / 2, 2));
        const QColor under(screen.pixel(corner));
        const QColor beside(screen.pixel(face));
        EXPECT_EQ(under.name(), beside.name()) << "the caption lies on its own block, not on the button";
        EXPECT_GT(beside.lightness(), 150) << beside.name().toStdString();
    }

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
    // The gallery laid over the main frame, so that the screen shows which of the two is in front.
    QWidget *mainTop = frame->window();
    const QRect overlap = layOver(gallery, mainTop);
    ASSERT_FALSE(overlap.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownShare(gallery, overlap) > 0.9; }, 5000))
        << "the gallery is in front before the install";
    QTest::mouseClick(install, Qt::LeftButton);
    EXPECT_FALSE(install->isInstalling()) << "idle again once the install returned";
    // The main frame comes to the front and takes the keyboard.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownShare(gallery, overlap) < 0.5; }, 5000))
        << "the gallery still covers the main frame";
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == mainTop; }, 5000));
    screenshot("scene_template_installed_main_in_front");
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

// After an install the main frame stands over the still open gallery, whose side-bar button stays lit: the
// next click on that button brings the gallery back to the front, and only a click while it is in front
// closes it.
TEST_F(ProductGallery, AfterAnInstallTheLitButtonBringsTheCoveredGalleryBackAndThenClosesIt)
{
    QStringList alerts;
    answerAlertsWithChange(alerts);
    VEXSceneTemplateDetailScene *detail = openStudioDetail();
    ASSERT_NE(detail, nullptr);
    auto *gallery = qobject_cast<VEXSceneTemplateContainer *>(basic->sceneTemplateView());
    QAbstractButton *button = frame->sideBarButton(WindowConfigEnum::SceneTemplateConfig);
    QWidget *mainTop = frame->window();
    const QRect overlap = layOver(gallery, mainTop);
    ASSERT_FALSE(overlap.isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownShare(gallery, overlap) > 0.9; }, 5000));

    const int collections = basic->EnumSceneCollections().size();
    QTest::mouseClick(detail->installButton(), Qt::LeftButton);
    ASSERT_EQ(basic->EnumSceneCollections().size(), collections + 1) << alerts.join("; ").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownShare(gallery, overlap) < 0.5; }, 5000))
        << "the main frame did not come over the gallery";
    screenshot("scene_template_after_install_gallery_covered");
    EXPECT_TRUE(gallery->isVisible()) << "the install leaves the gallery open";
    EXPECT_TRUE(button->property("showMode").toBool()) << "the button of the open gallery is lit";

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownShare(gallery, overlap) > 0.9; }, 5000))
        << "the first click left the gallery behind the main frame";
    screenshot("scene_template_after_install_first_click_gallery_in_front");
    EXPECT_TRUE(gallery->isVisible());
    EXPECT_TRUE(button->property("showMode").toBool());

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !gallery->isVisible(); }, 5000)) << "the second click kept it open";
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownShare(gallery, overlap) < 0.5; }, 5000))
        << "the screen still shows the gallery";
    EXPECT_FALSE(button->property("showMode").toBool());
    screenshot("scene_template_after_install_second_click_gallery_closed");

    // Closed, the next click opens it again in front.
    QTest::mouseClick(button, Qt::LeftButton);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return gallery->isVisible() && shownShare(gallery, gallery->geometry() & screen) > 0.9; }, 5000));
    EXPECT_TRUE(button->property("showMode").toBool());
}

// The context bar follows the installed collection: it no longer names the old collection's
// source, and its Filters button, when it can be pressed, opens the filters of the source it
// names. A template source's properties closed with Cancel, untouched, ask nothing.
TEST_F(ProductGallery, AfterTheInstallTheContextBarAndAnUntouchedTemplateSourceBelongToTheNewCollection)
{
    // The old collection's source chosen in the source list: the bar names it.
    RIRSourceAutoRelease main = rir_get_source_by_name("Main");
    rir_sceneitem_t *back = rir_scene_find_source(rir_scene_from_source(main), "Back");
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            basic->Ui()->sources->SelectItem(back, true);
            return basic->GetCurrentSceneItem() == back;
        },
        5000));
    QLabel *label = basic->Ui()->contextSourceLabel;
    ASSERT_TRUE(QTest::qWaitFor([&] { return label->text() == QStringLiteral("Back"); }, 5000));

    VEXSceneTemplateDetailScene *detail = openStudioDetail();
    ASSERT_NE(detail, nullptr);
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
    // The alerts' record goes before the hook that writes to it.
    const auto unhook = qScopeGuard([] { VEXAlertView::setRunHook({}); });
    const QStringList before = basic->EnumSceneCollections();
    QTest::mouseClick(detail->installButton(), Qt::LeftButton);
    ASSERT_EQ(basic->EnumSceneCollections().size(), before.size() + 1) << alerts.join("; ").toStdString();
    QTest::qWait(300);
    screenshot("scene_template_installed_context_bar");
    QPushButton *filters = basic->Ui()->sourceFiltersButton;
    rir_sceneitem_t *current = basic->GetCurrentSceneItem();
    // Nothing chosen in the new collection: the bar names no source and offers no Filters.
    EXPECT_TRUE(QTest::qWaitFor([&] { return label->text() != QStringLiteral("Back"); }, 5000))
        << "the bar still names the old collection's source";
    if (current) {
        EXPECT_EQ(label->text(), QString::fromUtf8(rir_source_get_name(rir_sceneitem_get_source(current))));
    }
    EXPECT_EQ(filters->isEnabled(), current != nullptr) << "a Filters button that opens nothing";
    EXPECT_EQ(basic->Ui()->sourcePropertiesButton->isEnabled(), current != nullptr);

    // A template source's properties, Cancel without a change: no question.
    RIRSourceAutoRelease talk = rir_get_source_by_name("Talk back");
    ASSERT_TRUE(talk.Get());
    alerts.clear();
    basic->OpenProperties(RIRSource(talk.Get()));
    QPointer<QWidget> properties;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            properties = basic->GetPropertiesWindow();
            return properties && properties->isVisible();
        },
        5000));
    QTest::qWait(500);
    auto *buttons = properties->findChild<VEXDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !properties || !properties->isVisible(); }, 5000));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join("; ").toStdString();
}

// A template's picture, colour and text sources, installed from a package as the local services
// make them: each one's properties closed with Cancel, untouched, ask nothing.
TEST_F(ProductGallery, AnUntouchedTemplateSourceClosesOnCancelWithoutAQuestion)
{
    ASSERT_TRUE(vex::test::openBundleModule("rir-text"));
    QTemporaryDir work;
    const QString root = work.filePath(QStringLiteral("Kinds/Template"));
    ASSERT_TRUE(QDir().mkpath(root));
    QImage backdrop(96, 54, QImage::Format_RGB32);
    backdrop.fill(QColor(30, 60, 120));
    ASSERT_TRUE(backdrop.save(root + QStringLiteral("/scene_1_background.png")));
    const auto item = [](const char *id, const char *name, const QJsonObject &content) {
        return QJsonObject{{"sceneNodeType", "item"},
                           {"id", id},
                           {"name", name},
                           {"x", 0},
                           {"y", 0},
                           {"scaleX", 1.0 / 1920},
                           {"scaleY", 1.0 / 1080},
                           {"rotation", 0},
                           {"visible", true},
                           {"content", content}};
    };
    const QJsonArray items{
        item("back", "Kinds Background",
             QJsonObject{{"nodeType", "ImageNode"}, {"filename", "scene_1_background.png"}}),
        item("bar", "Kinds Bar",
             QJsonObject{{"nodeType", "ColorNode"},
                         {"settings", QJsonObject{{"color", 4289374890LL}, {"width", 420}, {"height", 10}}}}),
        item("title", "Kinds Title",
             QJsonObject{
                 {"nodeType", "TextNode"},
                 {"settings",
                  QJsonObject{
                      {"text", "Kinds"},
                      {"font", QJsonObject{{"face", "DejaVu Sans"}, {"size", 96}, {"style", "Bold"}, {"flags", 1}}},
                      {"color1", 4294967295LL},
                      {"color2", 4294967295LL}}}})};
    const QJsonObject config{
        {"nodeType", "RootNode"},
        {"schemaVersion", "1"},
        {"scenes", QJsonObject{{"nodeType", "ScenesNode"},
                               {"items", QJsonArray{QJsonObject{
                                             {"name", "Kinds"},
                                             {"sceneId", "kinds-scene-1"},
                                             {"slots", QJsonObject{{"nodeType", "SlotsNode"}, {"items", items}}}}}}}},
        {"transition",
         QJsonObject{
             {"nodeType", "TransitionNode"}, {"name", "Fade"}, {"type", "fade_transition"}, {"duration", 300}}}};
    QFile file(root + QStringLiteral("/config.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(config).toJson());
    file.close();
    const QString package = work.filePath(QStringLiteral("Kinds.overlay"));
    QString error;
    ASSERT_TRUE(vex::rsm::zip(work.filePath(QStringLiteral("Kinds")), package, &error)) << error.toStdString();

    QStringList questions;
    VEXAlertView::setRunHook([&questions](VEXAlertView *box) {
        questions << box->messageLabel()->text();
        QTimer::singleShot(0, box, [box] {
            if (QPushButton *discard = box->buttonBox()->button(QDialogButtonBox::Discard))
                discard->click();
            else if (QPushButton *ok = box->buttonBox()->button(QDialogButtonBox::Ok))
                ok->click();
            else
                box->reject();
        });
    });
    const auto unhook = qScopeGuard([] { VEXAlertView::setRunHook({}); });
    ASSERT_TRUE(VEXSceneTemplateInstaller::instance()->importLocalSceneTemplate(package))
        << questions.join("; ").toStdString();
    for (const char *name : {"Kinds Background", "Kinds Bar", "Kinds Title"}) {
        SCOPED_TRACE(name);
        questions.clear();
        RIRSourceAutoRelease source = rir_get_source_by_name(name);
        ASSERT_TRUE(source.Get());
        basic->OpenProperties(RIRSource(source.Get()));
        QPointer<QWidget> properties;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                properties = basic->GetPropertiesWindow();
                return properties && properties->isVisible();
            },
            5000));
        QTest::qWait(500);
        auto *buttons = properties->findChild<VEXDialogButtonBox *>();
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !properties || !properties->isVisible(); }, 5000));
        EXPECT_TRUE(questions.isEmpty()) << questions.join("; ").toStdString();
    }
}

// Opened from the collection manager's template tile, the gallery stands over the manager that opened it;
// from the side bar's button it docks beside the main frame as before.
TEST_F(ProductGallery, FromTheCollectionManagerTheGalleryStandsOverIt)
{
    // From the side bar's button it docks beside the main frame, tops level.
    QTest::mouseClick(frame->sideBarButton(WindowConfigEnum::SceneTemplateConfig), Qt::LeftButton);
    auto *gallery = qobject_cast<VEXSceneTemplateContainer *>(basic->sceneTemplateView());
    ASSERT_NE(gallery, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gallery->isVisible(); }, 5000));
    QTest::qWait(500);
    EXPECT_EQ(gallery->y(), frame->mapToGlobal(QPoint(0, 0)).y());
    QTest::mouseClick(frame->sideBarButton(WindowConfigEnum::SceneTemplateConfig), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gallery->isVisible(); }, 5000));

    basic->Ui()->actionSceneCollectionManagement->trigger();
    QWidget *manager = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window->inherits("VEXSceneCollectionView") && window->isVisible())
                    manager = window;
            return manager != nullptr;
        },
        5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(manager));
    manager->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(manager, 5000));
    auto *tile = manager->findChild<QPushButton *>(QStringLiteral("sceneTemplateButton"));
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gallery->isVisible(); }, 5000));
    QTest::qWait(500);
    const QPoint gap = gallery->frameGeometry().center() - manager->frameGeometry().center();
    EXPECT_LE(gap.manhattanLength(), 4) << "the gallery stands off the manager by " << gap.x() << ", " << gap.y()
                                        << " at " << gallery->x() << ", " << gallery->y();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(gallery->frameGeometry()));
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-scene-templates_gallery_over_collection_manager"));
    gallery->hide();
    manager->hide();
}

// A template of another shape than the canvas asks first; "change" sets the canvas to the
// template's size through the resolution guide and the install goes on.
TEST_F(ProductGallery, AChangedCanvasTakesTheTemplatesSizeBeforeTheInstall)
{
    ASSERT_NO_FATAL_FAILURE(useWideCanvas());
    ASSERT_FALSE(rir_video_active());
    VEXSceneTemplateDetailScene *detail = openStudioDetail();
    ASSERT_NE(detail, nullptr);

    QStringList alerts;
    answerAlertsWithChange(alerts);
    const QStringList before = basic->EnumSceneCollections();
    QTest::mouseClick(detail->installButton(), Qt::LeftButton);
    VEXAlertView::setRunHook({});
    ASSERT_EQ(alerts.size(), 1) << alerts.join("; ").toStdString();
    EXPECT_EQ(alerts.first(), QTStr("SceneTemplate.Horizontal.Template"));
    EXPECT_EQ(config_get_uint(basic->Config, "Video", "BaseCX"), 320u);
    EXPECT_EQ(config_get_uint(basic->Config, "Video", "BaseCY"), 240u);
    EXPECT_EQ(config_get_uint(basic->Config, "Video", "OutputCY"), 240u);
    rir_video_info video{};
    ASSERT_TRUE(rir_get_video_info(&video));
    EXPECT_EQ(video.base_height, 240u) << "the video was not reset to the template's size";
    EXPECT_EQ(basic->EnumSceneCollections().size(), before.size() + 1) << "the install did not go on";
    screenshot("scene_template_changed_canvas");
}

// While a recording runs the canvas cannot change: the message says so and the install stops.
TEST_F(ProductGallery, ACanvasChangeWhileRecordingIsRefusedAndInstallsNothing)
{
    ASSERT_NO_FATAL_FAILURE(useWideCanvas());
    config_set_string(basic->ProfileConfig(), "SimpleOutput", "RecQuality", "Small");
    basic->ResetOutputs();
    basic->StartRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->IsRecordingActive(); }, 20000));
    ASSERT_TRUE(rir_video_active());
    VEXSceneTemplateDetailScene *detail = openStudioDetail();
    ASSERT_NE(detail, nullptr);

    QStringList alerts;
    answerAlertsWithChange(alerts);
    const QStringList before = basic->EnumSceneCollections();
    QTest::mouseClick(detail->installButton(), Qt::LeftButton);
    VEXAlertView::setRunHook({});
    ASSERT_EQ(alerts.size(), 2) << alerts.join("; ").toStdString();
    EXPECT_EQ(alerts.at(1), QTStr("Resolution.InputIsActived"));
    EXPECT_EQ(config_get_uint(basic->Config, "Video", "BaseCY"), 180u);
    EXPECT_EQ(basic->EnumSceneCollections(), before) << "the template was installed";
    basic->StopRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !basic->IsRecordingActive(); }, 20000));
}

// With the virtual camera running, the message names the camera only while the channel store
// reports neither a broadcast nor a recording (a vertical recording counts as one).
TEST_F(ProductGallery, ACanvasChangeWhileTheVirtualCameraRunsNamesItOnlyWithoutARecording)
{
    ASSERT_NO_FATAL_FAILURE(useWideCanvas());
    ASSERT_TRUE(basic->VirtualCamAvailable());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "path", folder.filePath("vcam.yuv").toUtf8().constData());
    rir_output_update(basic->OutputHandler()->virtualCam, settings);
    rir_data_release(settings);
    basic->StartVirtualCam();
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->IsVirtualCamActive(); }, 20000));
    ASSERT_TRUE(rir_video_active());
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    VEXSceneTemplateDetailScene *detail = openStudioDetail();
    ASSERT_NE(detail, nullptr);

    const struct
    {
        int recordState;
        const char *message;
    } cases[] = {{0, "Resolution.VirtualCamIsActived"}, {2, "Resolution.InputIsActived"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.recordState);
        store->setRecordState(c.recordState);
        QStringList alerts;
        answerAlertsWithChange(alerts);
        const QStringList before = basic->EnumSceneCollections();
        QTest::mouseClick(detail->installButton(), Qt::LeftButton);
        VEXAlertView::setRunHook({});
        ASSERT_EQ(alerts.size(), 2) << alerts.join("; ").toStdString();
        EXPECT_EQ(alerts.at(1), QTStr(c.message));
        EXPECT_EQ(basic->EnumSceneCollections(), before) << "the template was installed";
        if (c.recordState == 2)
            screenshot("scene_template_canvas_change_while_recording_with_camera");
        QTest::qWait(1100); // a second install click within a second is ignored
    }
    store->setRecordState(0);
    basic->StopVirtualCam();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !basic->IsVirtualCamActive(); }, 20000));
}

// A geometry the gallery saved at an earlier opening comes back as it was saved.
TEST_F(ProductGallery, ASavedGeometryOpensTheGalleryAsSaved)
{
    QWidget shape(nullptr, Qt::FramelessWindowHint);
    shape.setGeometry(300, 120, 1145, 728);
    config_set_string(global, "SceneTemplateConfig", "geometry", shape.saveGeometry().toBase64().constData());
    QTest::mouseClick(frame->sideBarButton(WindowConfigEnum::SceneTemplateConfig), Qt::LeftButton);
    auto *gallery = qobject_cast<VEXSceneTemplateContainer *>(basic->sceneTemplateView());
    ASSERT_NE(gallery, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gallery->isVisible(); }, 5000));
    QTest::qWait(100); // the side bar's placement steps after showing
    EXPECT_EQ(gallery->geometry(), QRect(300, 120, 1145, 728));
    screenshot("scene_template_gallery_saved_geometry");
}

// A source kind that draws nothing, under the id of a template source.
void registerPlainSourceKind(const char *id)
{
    rir_source_info info{};
    info.id = id;
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO;
    info.get_name = [](void *) { return "Plain"; };
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
    info.destroy = [](void *data) { delete static_cast<int *>(data); };
    info.get_width = [](void *) { return 64u; };
    info.get_height = [](void *) { return 36u; };
    rir_register_source(&info);
}

class ProductTemplateAlerts : public vex::test::ProductWindowFixture
{
protected:
    void SetUp() override
    {
        vex::http::Initializer::startup();
        ProductWindowFixture::SetUp();
        QFile::remove(vex::test::userPath("VexilRazeStudio/updates/update.ini"));
    }
    void TearDown() override
    {
        ProductWindowFixture::TearDown();
        vex::http::Initializer::cleanup();
    }

    int updateChecks()
    {
        int checks = 0;
        for (const vex::test::RecordedRequest &request : services.server().requests())
            checks += request.path.startsWith(vex::test::ProductStandIn::appUpdatePath()) ? 1 : 0;
        return checks;
    }

    VEXSceneTemplateInstaller *installer = VEXSceneTemplateInstaller::instance();
};

// The question of a template that needs a newer program: its update button
// checks for the program's update and downloads an offered release (the
// window closes for the restart into the update); cancelled, or with no
// release offered, nothing more happens.
TEST_F(ProductTemplateAlerts, TheTooNewTemplatesQuestionUpdatesTheProgramWhenAReleaseIsOffered)
{
    SceneTemplateItem item;
    item.itemId = QStringLiteral("ST_FUTURE");
    item.title = QStringLiteral("Future");
    item.folder = folder.filePath("future");
    item.versionLimit = QStringLiteral(">= 999.0.0");
    struct Case
    {
        const char *name;
        QDialogButtonBox::StandardButton answer;
        bool offered;
        int checks; // update checks the answer makes
        bool updating;
    };
    const Case cases[] = {
        {"cancelled", QDialogButtonBox::Cancel, true, 0, false},
        {"nothing offered", QDialogButtonBox::Ok, false, 1, false},
        {"release offered", QDialogButtonBox::Ok, true, 1, true},
    };
    QStringList asked;
    QDialogButtonBox::StandardButton answer = QDialogButtonBox::Cancel;
    VEXAlertView::setRunHook([&](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>([&](VEXAlertView *box) {
            asked << box->buttonBox()->button(QDialogButtonBox::Ok)->text();
            box->buttonBox()->button(answer)->click();
        });
    });
    const QStringList collections = basic->EnumSceneCollections();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        answer = c.answer;
        if (c.offered)
            services.offerRelease("999.1.0", "VexilRazeStudio_999.1.0.300.dmg", "package bytes");
        else
            services.offerNoUpdate();
        const int checksBefore = updateChecks();
        EXPECT_FALSE(installer->importSceneTemplate(item, true));
        EXPECT_EQ(asked, QStringList{QTStr("Update.Bottom.Force.Button.Text")});
        EXPECT_EQ(updateChecks() - checksBefore, c.checks);
        if (c.updating) {
            EXPECT_EQ(basic->getUpdateResult(), VEXBasic::UpdateAvailable);
            EXPECT_TRUE(QTest::qWaitFor([&] { return basic->restartAppType() == VEXBasic::RestartUpdate; }, 5000));
            EXPECT_TRUE(basic->isAppUpadting());
            EXPECT_TRUE(QTest::qWaitFor([&] { return !frame->isVisible(); }, 5000)) << "closed for the restart";
        } else {
            QTest::qWait(200);
            EXPECT_FALSE(basic->isAppUpadting());
            EXPECT_EQ(basic->restartAppType(), 0);
            EXPECT_TRUE(frame->isVisible());
        }
        EXPECT_EQ(basic->EnumSceneCollections(), collections) << "nothing installed";
    }
}

// A loaded template collection that uses a superseded source type gets its
// tip once the window alerts must use is known: the launch banner while it
// is still to be shown (the tip waits for it), else the main frame.
TEST_F(ProductTemplateAlerts, TheSupersededSourceTipWaitsForTheBannerAndTakesItsParent)
{
    static const bool registered = [] {
        registerPlainSourceKind("vexil_chat_source");
        registerPlainSourceKind("vexil_chatv2_source");
        return true;
    }();
    Q_UNUSED(registered);
    RIRSourceAutoRelease chat(rir_source_create("vexil_chat_source", "Old chat", nullptr, nullptr));
    ASSERT_TRUE(chat);
    RIRSourceAutoRelease scene(rir_get_source_by_name("Main"));
    ASSERT_TRUE(rir_scene_add(rir_scene_from_source(scene), chat));
    QStringList tips;
    QList<QPointer<QWidget>> parents;
    VEXAlertView::setRunHook([&](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>([&](VEXAlertView *box) {
            tips << box->messageLabel()->text();
            parents << box->parentWidget();
            box->buttonBox()->button(QDialogButtonBox::Ok)->click();
        });
    });
    auto *wizard = qobject_cast<VEXLaunchWizardView *>(vex_get_banner_widget());
    ASSERT_NE(wizard, nullptr);
    RIRDataAutoRelease data = rir_data_create(); // saved before templates were marked: checked

    config_set_string(global, "LauncherConfig", "LastHideDate", "");
    ASSERT_TRUE(wizard->isNeedShow());
    installer->checkSceneTemplateSourceUpdate(data);
    QTest::qWait(500);
    EXPECT_TRUE(tips.isEmpty()) << "the tip waits for the banner";
    wizard->firstShow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tips.isEmpty(); }, 5000));
    EXPECT_EQ(parents.value(0), wizard);
    screenshot("template_tip_over_banner");
    wizard->hideView();

    tips.clear();
    parents.clear();
    installer->checkSceneTemplateSourceUpdate(data);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tips.isEmpty(); }, 5000));
    EXPECT_EQ(parents.value(0), frame);
    EXPECT_EQ(tips, QStringList{QTStr("SceneTemplate.Install.Source.Has.Update.Tip")});
    EXPECT_TRUE(installer->fromSceneTemplate());
    rir_source_remove(chat);
    delete wizard;
}

} // namespace
