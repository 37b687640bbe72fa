// Editing with dual output on, in the real main window with its collection
// registry, as a user drives it: gestures in the horizontal preview move an
// item's vertical twin only while the twin is selected too; the vertical
// preview edits the vertical canvas with its own layout values, takes its
// own scaling, lock and copy actions; the centring, fit and rotate actions
// treat each twin on its own canvas; each edit is one undo entry for both.
// The twin passes give items added behind the window's back their twins
// when the main view shows, when a source is created and when the source
// list reorders, and the rows' twin icons follow.
#include <vex-studio-screenshot.h>
#include <VEXSceneCollections.h>
#include <VEXSceneitemMapManager.h>
#include <VEXSceneitemTwinHooks.h>
#include <scene-collection-util.h>

#include <RIRApp.h>
#include <global-config.h>
#include <RIRBasic.h>
#include <RIRBasicPreview.h>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <SourceTree.h>
#include <SourceTreeItem.h>
#include <VEXDrawPenMgr.h>
#include <ui_RIRBasic.h>
#include <vex-bundle-module.h>
#include <vex-test-files.h>
#include <vex-modal-answer.h>

#include <rir/rir-display-frame.hpp>
#include <rir/rir-display.h>
#include <rir/rir-module.h>
#include <rir/rir-scene.h>
#include <rir/rir-source-info.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>

#include "vex-test-x11.h"

namespace {

using vex::test::openBundleModule;
using vex::test::writeFile;

constexpr int kCX = 400;
constexpr int kCY = 240;
constexpr int kVerticalCX = 180;
constexpr int kVerticalCY = 300;

// The last canvas size told to the stand-in text-motion sources.
QByteArray g_textMotionParams;

// A source type standing in for the product's text-motion text: it keeps
// the external parameters it is told.
void registerTextMotionType()
{
    if (rir_source_get_display_name("vexil_text_motion_source"))
        return;
    rir_source_info info{};
    info.id = "vexil_text_motion_source";
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO;
    info.get_name = [](void *) { return "text motion"; };
    info.create = [](rir_data_t *, rir_source_t *) -> void * {
        static int data;
        return &data;
    };
    info.destroy = [](void *) {};
    info.get_width = [](void *) -> uint32_t { return 0; };
    info.get_height = [](void *) -> uint32_t { return 0; };
    vex_source_info ext{};
    ext.set_private_data = [](void *, rir_data_t *params) {
        g_textMotionParams = QByteArray(rir_data_get_json(params));
    };
    register_vex_source_info(&info, &ext);
    rir_register_source(&info);
}

// One scene with two colour items: "Red" 100 x 60 at (50, 40) and "Blue"
// 80 x 80 at (280, 130), both aligned top-left.
QByteArray fixtureCollection()
{
    return QStringLiteral(R"({
  "current_scene": "Main", "current_program_scene": "Main", "name": "Dual",
  "scene_order": [{"name": "Main"}], "version": 2,
  "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 2, "items": [
      {"name": "Red", "id": 1, "pos": {"x": 50, "y": 40}, "align": 5, "visible": true},
      {"name": "Blue", "id": 2, "pos": {"x": 280, "y": 130}, "align": 5, "visible": true}]}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Red",
     "settings": {"color": 4278190272, "width": 100, "height": 60}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Blue",
     "settings": {"color": 4290772992, "width": 80, "height": 80}}]})")
        .toUtf8();
}

struct Transform
{
    float x, y, rot = 0.0f;
    float boundsX = 0.0f, boundsY = 0.0f;
};

std::ostream &operator<<(std::ostream &out, const Transform &t)
{
    return out << "pos (" << t.x << ", " << t.y << ") rot " << t.rot << " bounds (" << t.boundsX << ", " << t.boundsY
               << ")";
}

bool Near(const Transform &a, const Transform &b)
{
    const auto close = [](float p, float q) { return std::fabs(p - q) < 0.01f; };
    return close(a.x, b.x) && close(a.y, b.y) && close(a.rot, b.rot) && close(a.boundsX, b.boundsX) &&
           close(a.boundsY, b.boundsY);
}

Transform Of(rir_sceneitem_t *item)
{
    rir_transform_info info;
    rir_sceneitem_get_info2(item, &info);
    const bool bounded = info.bounds_type != RIR_BOUNDS_NONE;
    return Transform{info.pos.x, info.pos.y, info.rot, bounded ? info.bounds.x : 0.0f, bounded ? info.bounds.y : 0.0f};
}

// Puts the item at (x, y), unrotated, unscaled and unbounded.
void Place(rir_sceneitem_t *item, float x, float y)
{
    rir_transform_info info;
    rir_sceneitem_get_info2(item, &info);
    info.pos = vec2{x, y};
    info.scale = vec2{1, 1};
    info.rot = 0.0f;
    info.alignment = RIR_ALIGN_TOP | RIR_ALIGN_LEFT;
    info.bounds_type = RIR_BOUNDS_NONE;
    info.bounds = vec2{0, 0};
    rir_sceneitem_set_info2(item, &info);
}

class ProductWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;

protected:
    bool IsProductWindowReady() const override { return true; }
};

// Per canvas (0 horizontal, 1 vertical) the uuids of the scene's top-level items.
QList<QByteArray> uuidsOn(rir_scene_t *scene, int display)
{
    struct Walk
    {
        int display;
        QList<QByteArray> uuids;
    } walk{display, {}};
    vex_scene_enum_items_all(
        scene,
        [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
            auto *w = static_cast<Walk *>(param);
            if (vex_is_vertical_sceneitem(item) != w->display)
                return true;
            rir_data_t *settings = rir_sceneitem_get_private_settings(item);
            w->uuids.append(settings ? QByteArray(rir_data_get_string(settings, "uuid")) : QByteArray());
            rir_data_release(settings);
            return true;
        },
        &walk);
    std::sort(walk.uuids.begin(), walk.uuids.end());
    return walk.uuids;
}

class DualOutputEditing : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_TRUE(openBundleModule("rir-image-source"));
        // Declared by the application's start-up.
        signal_handler_add(rir_get_signal_handler(), "void source_create_finished(int source_address)");
        registerTextMotionType();
        vex_set_config_path(GetAppConfigPath);
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        const QString scenes = vex_collection_scenes_folder();
        ASSERT_FALSE(scenes.isEmpty());
        QDir(scenes).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(scenes));
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        vex_user_config_defaults(global);
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        config_set_string(global, "Basic", "SceneCollection", "Dual");
        config_set_string(global, "Basic", "SceneCollectionFile", "dual");
        config_set_bool(global, "BasicWindow", "SnappingEnabled", false);
        config_set_bool(global, "BasicWindow", "SpacingHelpersEnabled", false);
        SetGlobalConfig(global);
        const QString collection = scenes + QStringLiteral("dual.json");
        writeFile(collection, fixtureCollection());
        writeFile(QString::fromStdString(GetAppConfigPathString("VexilRazeStudio/basic/profiles/Untitled/basic.ini")),
                  QStringLiteral("[General]\nName=Untitled\n[Video]\nBaseCX=%1\nBaseCY=%2\nOutputCX=%1\nOutputCY=%2\n"
                                 "BaseCXV=%3\nBaseCYV=%4\nOutputCXV=%3\nOutputCYV=%4\nFPSType=1\nFPSInt=30\n"
                                 "ColorFormat=BGRA\n")
                      .arg(kCX)
                      .arg(kCY)
                      .arg(kVerticalCX)
                      .arg(kVerticalCY)
                      .toUtf8());

        vex_set_dual_output_on(true);
        window = std::make_unique<ProductWindow>();
        ASSERT_TRUE(window->InitBasicConfig());
        window->InitRIRCallbacks();
        ASSERT_TRUE(window->ResetAudio());
        ASSERT_EQ(window->ResetVideo(), RIR_VIDEO_SUCCESS);
        window->InitPrimitives();
        registry = new VEXSceneCollections(window.get());
        window->InitSceneCollections();
        manager->setCurrentSceneProvider([this] { return RIRSource(RIRSourceAutoRelease(window->GetCurrentScene())); });
        registry->LoadProfile(collection.toUtf8().constData(), "dual", DefaultLoad);
        window->DeferSaveEnd();
        window->ConnectPreviewDisplay();

        // The vertical preview beside the horizontal one, as the product lays it out.
        vertical = window->CreateVerticalDisplay();
        window->Ui()->perviewLayoutHrz->addWidget(vertical, 0);
        vertical->show();
        horizontal = window->Ui()->preview;
        for (RIRBasicPreview *preview : {horizontal, vertical}) {
            preview->SetFixedScaling(true);
            preview->SetScalingAmount(1.0f);
        }
        window->Ui()->sourcesDock->show();
        window->resize(1400, 1040);
        window->move(0, 0);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        if (window->devicePixelRatioF() != 1.0)
            GTEST_SKIP() << "the pointer positions need a pixel ratio of 1";
        window->ResizePreview(UINT32_MAX, UINT32_MAX);
        emit vertical->DisplayResized();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return window->PreviewSize() == QSize(kCX, kCY) &&
                       window->VerticalPreviewSize() == QSize(kVerticalCX, kVerticalCY);
            },
            10000));

        RIRSourceAutoRelease source(window->GetCurrentScene());
        scene = rir_scene_from_source(source.Get());
        ASSERT_TRUE(scene);
        manager->switchToDualOutputModeForAllScenes();
        red = rir_scene_find_source(scene, "Red");
        blue = rir_scene_find_source(scene, "Blue");
        ASSERT_TRUE(red && blue);
        redTwin = manager->getVerticalSceneitem(red);
        blueTwin = manager->getVerticalSceneitem(blue);
        ASSERT_TRUE(redTwin && blueTwin);
        ResetPlaces();
        SettlePostedWork();
    }

    // Loading and showing queue follow-ups (each created source signals its
    // creation a turn later, and that queues a twin pass): run them all, so
    // every case starts from a quiet window.
    static void SettlePostedWork()
    {
        for (int round = 0; round < 8; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    void TearDown() override
    {
        manager->setCurrentSceneProvider({});
        redTwin = nullptr;
        blueTwin = nullptr;
        if (window) {
            window->ClearSceneData();
            window.reset();
        }
        // As the product main window's end does: the current drawing goes with the window.
        VEXDrawPenMgr::Instance()->Release();
        vex_set_dual_output_on(false);
        SetGlobalConfig(nullptr);
        if (global)
            config_close(global);
    }

    // Red at (50, 40) with its twin at (20, 100); Blue at (280, 130) with its twin at (60, 200).
    void ResetPlaces()
    {
        Place(red, 50, 40);
        Place(redTwin, 20, 100);
        Place(blue, 280, 130);
        Place(blueTwin, 60, 200);
    }

    void SelectOnly(std::initializer_list<rir_sceneitem_t *> items)
    {
        for (rir_sceneitem_t *item : {red, redTwin.Get(), blue, blueTwin.Get()})
            rir_sceneitem_select(item, std::find(items.begin(), items.end(), item) != items.end());
        QCoreApplication::processEvents();
    }

    // The widget point of a canvas point of a preview (each at its own origin and scale).
    QPoint At(RIRBasicPreview *preview, float x, float y) const
    {
        const bool isVertical = preview == vertical;
        const QPoint origin = isVertical ? window->VerticalPreviewOrigin() : window->PreviewOrigin();
        const float scale = isVertical ? window->VerticalPreviewScale() : window->PreviewScale();
        return QPoint(origin.x() + int(std::lround(x * scale)), origin.y() + int(std::lround(y * scale)));
    }
    void Mouse(QTest::MouseAction action, RIRBasicPreview *preview, QPointF p, Qt::MouseButton button)
    {
        QTest::mouseEvent(action, preview->windowHandle(), button, Qt::NoModifier,
                          At(preview, float(p.x()), float(p.y())));
    }
    void Drag(RIRBasicPreview *preview, QPointF from, QPointF to)
    {
        Mouse(QTest::MouseMove, preview, from, Qt::NoButton);
        Mouse(QTest::MousePress, preview, from, Qt::LeftButton);
        for (int i = 1; i <= 4; ++i)
            Mouse(QTest::MouseMove, preview, from + (to - from) * (i / 4.0), Qt::NoButton);
        Mouse(QTest::MouseRelease, preview, to, Qt::LeftButton);
    }
    void Click(RIRBasicPreview *preview, QPointF p)
    {
        Mouse(QTest::MouseMove, preview, p, Qt::NoButton);
        Mouse(QTest::MousePress, preview, p, Qt::LeftButton);
        Mouse(QTest::MouseRelease, preview, p, Qt::LeftButton);
    }
    // An action as the vertical preview's menus send it.
    void TriggerFromVertical(QAction *action)
    {
        action->setProperty("isVerticalPreview", true);
        const auto restore = qScopeGuard([action] { action->setProperty("isVerticalPreview", false); });
        action->trigger();
    }
    // The source list's selected row becomes the item's.
    void SelectRow(rir_sceneitem_t *item)
    {
        SourceTree *tree = window->Ui()->sources;
        const int row = tree->GetStm()->RowOf(RIRSceneItem(item));
        ASSERT_GE(row, 0);
        tree->selectionModel()->select(tree->GetStm()->index(row), QItemSelectionModel::ClearAndSelect);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->GetTopSelectedSourceItem() == row; }, 5000));
    }

    size_t UndoCount() { return window->UndoStack().undo_entries().size(); }

    QImage Shown(RIRBasicPreview *preview)
    {
        auto presented = [&] {
            vex_display_stats stats{};
            rir_display_t *display = preview->GetDisplayHandle();
            return display && vex_display_get_stats(display, &stats) ? stats.presented : uint64_t(0);
        };
        const uint64_t before = presented();
        EXPECT_TRUE(QTest::qWaitFor([&] { return presented() >= before + 3; }, 10000)) << "frames shown";
        return vex_display_get_frame(preview->GetDisplayHandle()).convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir folder;
    config_t *global = nullptr;
    std::unique_ptr<ProductWindow> window;
    VEXSceneCollections *registry = nullptr;
    VEXSceneitemMapManager *manager = VEXSceneitemMapManager::Instance();
    RIRBasicPreview *horizontal = nullptr;
    RIRBasicPreview *vertical = nullptr;
    rir_scene_t *scene = nullptr;
    rir_sceneitem_t *red = nullptr;
    rir_sceneitem_t *blue = nullptr;
    RIRSceneItem redTwin;
    RIRSceneItem blueTwin;
};

} // namespace

TEST_F(DualOutputEditing, GesturesAndActionsMoveTheTwinAsItsSelectionSays)
{
    enum Selection { ItemAndTwin, ItemOnly, TwinOnly };
    struct Gesture
    {
        const char *what;
        Selection selection;
        std::function<void()> act;
        Transform item;
        Transform twin;
    };
    const auto both = [&] { window->Ui()->actionCenterToScreen->trigger(); };
    const std::vector<Gesture> gestures = {
        // A drag in the horizontal preview moves every selected item of both canvases.
        {"horizontal drag, item and twin selected",
         ItemAndTwin,
         [&] { Drag(horizontal, QPointF(100, 70), QPointF(130, 90)); },
         {80, 60},
         {50, 120}},
        {"horizontal drag, item alone selected",
         ItemOnly,
         [&] { Drag(horizontal, QPointF(100, 70), QPointF(130, 90)); },
         {80, 60},
         {20, 100}},
        // The vertical preview finds the twin at its own canvas position.
        {"vertical drag, twin alone selected",
         TwinOnly,
         [&] { Drag(vertical, QPointF(70, 130), QPointF(90, 170)); },
         {50, 40},
         {40, 140}},
        {"vertical drag, item and twin selected",
         ItemAndTwin,
         [&] { Drag(vertical, QPointF(70, 130), QPointF(90, 170)); },
         {70, 80},
         {40, 140}},
        // Each is centred on its own canvas: 400 x 240 and 180 x 300.
        {"centre to screen", ItemAndTwin, both, {150, 90}, {40, 120}},
        {"centre to screen, twin not selected", ItemOnly, both, {150, 90}, {20, 100}},
        {"horizontal centre",
         ItemAndTwin,
         [&] { window->Ui()->actionHorizontalCenter->trigger(); },
         {150, 40},
         {40, 100}},
        {"vertical centre", ItemAndTwin, [&] { window->Ui()->actionVerticalCenter->trigger(); }, {50, 90}, {20, 120}},
        {"fit to screen",
         ItemAndTwin,
         [&] { window->Ui()->actionFitToScreen->trigger(); },
         {0, 0, 0, kCX, kCY},
         {0, 0, 0, kVerticalCX, kVerticalCY}},
        // Turned about the box's top-left corner, which stays where it was.
        {"rotate 90 degrees",
         ItemAndTwin,
         [&] { window->Ui()->actionRotate90CW->trigger(); },
         {110, 40, 90},
         {80, 100, 90}},
    };

    for (const Gesture &gesture : gestures) {
        SCOPED_TRACE(gesture.what);
        ResetPlaces();
        SelectRow(red);
        switch (gesture.selection) {
        case ItemAndTwin:
            SelectOnly({red, redTwin});
            break;
        case ItemOnly:
            SelectOnly({red});
            break;
        case TwinOnly:
            SelectOnly({redTwin});
            break;
        }
        const Transform item = Of(red);
        const Transform twin = Of(redTwin);
        const size_t entries = UndoCount();
        gesture.act();
        EXPECT_TRUE(Near(Of(red), gesture.item)) << Of(red) << " expected " << gesture.item;
        EXPECT_TRUE(Near(Of(redTwin), gesture.twin)) << Of(redTwin) << " expected " << gesture.twin;
        EXPECT_TRUE(Near(Of(blue), Transform{280, 130})) << "Blue stays: " << Of(blue);
        EXPECT_TRUE(Near(Of(blueTwin), Transform{60, 200})) << "Blue's twin stays: " << Of(blueTwin);
        ASSERT_EQ(UndoCount(), entries + 1);
        const Transform afterItem = Of(red);
        const Transform afterTwin = Of(redTwin);
        window->Ui()->actionMainUndo->trigger();
        EXPECT_TRUE(Near(Of(red), item)) << "undo gives " << Of(red);
        EXPECT_TRUE(Near(Of(redTwin), twin)) << "undo gives the twin " << Of(redTwin);
        window->Ui()->actionMainRedo->trigger();
        EXPECT_TRUE(Near(Of(red), afterItem)) << "redo gives " << Of(red);
        EXPECT_TRUE(Near(Of(redTwin), afterTwin)) << "redo gives the twin " << Of(redTwin);
    }
    vex::test::saveScreenshot(QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage(),
                              QStringLiteral("dual-output-editing-window"));
}

TEST_F(DualOutputEditing, VerticalPreviewKeepsItsOwnLayoutValuesAndActions)
{
    // Its frames and handles are drawn over the vertical canvas at its own origin.
    SelectOnly({redTwin});
    const QImage shown = Shown(vertical);
    const QPoint origin = window->VerticalPreviewOrigin();
    vex::test::saveScreenshot(shown.copy(QRect(origin - QPoint(20, 20), QSize(kVerticalCX + 40, kVerticalCY + 40))),
                              QStringLiteral("dual-output-vertical-selected"));
    const QColor selection = window->GetSelectionColor();
    const auto near = [](QRgb pixel, const QColor &color) {
        return std::abs(qRed(pixel) - color.red()) <= 40 && std::abs(qGreen(pixel) - color.green()) <= 40 &&
               std::abs(qBlue(pixel) - color.blue()) <= 40;
    };
    EXPECT_TRUE(near(shown.pixel(origin.x() + 20, origin.y() + 130), selection)) << "left side of the twin's frame";
    EXPECT_TRUE(near(shown.pixel(origin.x() + 70, origin.y() + 100), selection)) << "top side of the twin's frame";
    // The vertical canvas shows the twins where they lie, not the horizontal items.
    EXPECT_TRUE(near(shown.pixel(origin.x() + 70, origin.y() + 140), QColor(0xC0, 0, 0))) << "Red's twin";
    EXPECT_FALSE(near(shown.pixel(origin.x() + 100, origin.y() + 60), QColor(0xC0, 0, 0))) << "Red's own place";

    // Window scaling from the vertical preview's menu fits only the vertical canvas.
    TriggerFromVertical(window->Ui()->actionScaleWindow);
    EXPECT_FALSE(vertical->IsFixedScaling());
    EXPECT_TRUE(horizontal->IsFixedScaling());
    const QSize size = RIRQTDisplay::PixelSize(vertical->size(), vertical->devicePixelRatioF());
    const float fit = std::min(float(size.width() - 20) / kVerticalCX, float(size.height() - 20) / kVerticalCY);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::fabs(window->VerticalPreviewScale() - fit) < 0.001f; }, 5000))
        << window->VerticalPreviewScale() << " expected " << fit;
    EXPECT_FLOAT_EQ(window->PreviewScale(), 1.0f);
    // A click maps through the vertical layout: Blue's twin is found at its canvas place.
    SelectOnly({});
    Click(vertical, QPointF(100, 240));
    EXPECT_TRUE(rir_sceneitem_selected(blueTwin));
    EXPECT_FALSE(rir_sceneitem_selected(blue)) << "a click selects on the clicked canvas only";
    // Canvas scaling from the vertical preview's menu shows it at 100 %.
    TriggerFromVertical(window->Ui()->actionScaleCanvas);
    EXPECT_TRUE(vertical->IsFixedScaling());
    EXPECT_FLOAT_EQ(vertical->GetScalingAmount(), 1.0f);

    // The lock from the vertical preview locks only the vertical preview.
    TriggerFromVertical(window->Ui()->actionLockPreview);
    EXPECT_TRUE(vertical->editLocked);
    EXPECT_FALSE(horizontal->editLocked);
    EXPECT_TRUE(window->Ui()->actionLockPreview->isChecked());
    SelectOnly({redTwin});
    Drag(vertical, QPointF(70, 130), QPointF(90, 170));
    EXPECT_TRUE(Near(Of(redTwin), Transform{20, 100})) << "a locked preview moves nothing: " << Of(redTwin);
    TriggerFromVertical(window->Ui()->actionLockPreview);
    EXPECT_FALSE(vertical->editLocked);

    // Copy Transform from the vertical preview copies the twin's transform.
    Place(redTwin, 30, 210);
    SelectOnly({red});
    SelectRow(red);
    TriggerFromVertical(window->Ui()->actionCopyTransform);
    SelectOnly({blue});
    window->Ui()->actionPasteTransform->trigger();
    EXPECT_TRUE(Near(Of(blue), Transform{30, 210})) << Of(blue);
    // From the horizontal preview it copies the item's own.
    SelectOnly({red});
    SelectRow(red);
    window->Ui()->actionCopyTransform->trigger();
    SelectOnly({blue});
    window->Ui()->actionPasteTransform->trigger();
    EXPECT_TRUE(Near(Of(blue), Transform{50, 40})) << Of(blue);
}

TEST_F(DualOutputEditing, ArrowKeysInTheVerticalPreviewNudgeBothCanvases)
{
    window->activateWindow();
    vertical->setFocus();
    if (!QTest::qWaitForWindowActive(window.get()))
        GTEST_SKIP() << "the window cannot become active on this display";
    ASSERT_TRUE(QTest::qWaitFor([&] { return vertical->hasFocus(); }, 5000));
    SelectOnly({red, redTwin});
    const size_t entries = UndoCount();
    QTest::keyClick(vertical->windowHandle(), Qt::Key_Right);
    QTest::keyClick(vertical->windowHandle(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(Near(Of(red), Transform{51, 50})) << Of(red);
    EXPECT_TRUE(Near(Of(redTwin), Transform{21, 110})) << Of(redTwin);
    ASSERT_TRUE(QTest::qWaitFor([&] { return UndoCount() == entries + 1; }, 5000));
    window->Ui()->actionMainUndo->trigger();
    EXPECT_TRUE(Near(Of(red), Transform{50, 40})) << Of(red);
    EXPECT_TRUE(Near(Of(redTwin), Transform{20, 100})) << Of(redTwin);
}

TEST_F(DualOutputEditing, TwinPassesGiveNewAndReorderedItemsTheirTwins)
{
    const auto twinned = [&] { return uuidsOn(scene, 1) == uuidsOn(scene, 0) && !uuidsOn(scene, 0).contains(""); };
    ASSERT_TRUE(twinned());
    SourceTree *tree = window->Ui()->sources;
    const auto twinIconChecked = [&](rir_sceneitem_t *item) {
        const int row = tree->GetStm()->RowOf(RIRSceneItem(item));
        SourceTreeItem *widget = row >= 0 ? tree->GetItemWidget(row) : nullptr;
        return widget && widget->VerticalBox()->isChecked();
    };

    struct Case
    {
        const char *what;
        bool newSource;
        std::function<void()> pass;
    };
    rir_sceneitem_t *lastAdded = nullptr;
    const std::vector<Case> cases = {
        // Added with an existing source, nothing signals: the show of the main view settles it.
        {"main view shown", false, [] { VEXSceneitemTwinHooks::MainViewShown(); }},
        // A new source: its creation is followed by a pass.
        {"source created", true, [] {}},
        // The source list reordering items runs a pass.
        {"source list reordered", false, [&] { emit tree->itemsReorder(); }},
        // So does a new order the scene reports (an item moved by a plug-in).
        {"scene reordered", false, [&] { rir_sceneitem_set_order(lastAdded, RIR_ORDER_MOVE_BOTTOM); }},
    };
    int counter = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        rir_sceneitem_t *added = nullptr;
        if (c.newSource) {
            RIRSourceAutoRelease colour(rir_source_create("color_source", "Green", nullptr, nullptr));
            ASSERT_TRUE(colour.Get());
            added = rir_scene_add(scene, colour);
        } else {
            added = rir_scene_add(scene, rir_sceneitem_get_source(counter++ ? blue : red));
        }
        ASSERT_TRUE(added);
        lastAdded = added;
        SettlePostedWork();
        if (!c.newSource) {
            EXPECT_FALSE(manager->getVerticalSceneitem(added)) << "no twin before the pass";
        }
        c.pass();
        ASSERT_TRUE(QTest::qWaitFor([&] { return bool(manager->getVerticalSceneitem(added)); }, 5000));
        EXPECT_TRUE(twinned()) << "every item of both canvases is paired";
        EXPECT_EQ(uuidsOn(scene, 0).size(), uuidsOn(scene, 1).size());
        // The new row shows its twin's visibility.
        EXPECT_TRUE(QTest::qWaitFor([&] { return twinIconChecked(added); }, 5000));
        SettlePostedWork();
    }
    vex::test::saveScreenshot(QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage(),
                              QStringLiteral("dual-output-twin-passes"));
}

TEST_F(DualOutputEditing, TextMotionSourcesAreToldTheHorizontalCanvasSize)
{
    RIRSourceAutoRelease text(rir_source_create("vexil_text_motion_source", "Motion", nullptr, nullptr));
    ASSERT_TRUE(text.Get());
    g_textMotionParams.clear();
    window->ResizePreview(UINT32_MAX, UINT32_MAX);
    const QJsonObject told = QJsonDocument::fromJson(g_textMotionParams).object();
    EXPECT_EQ(told.value("width").toInt(), kCX) << g_textMotionParams.constData();
    EXPECT_EQ(told.value("height").toInt(), kCY);
    EXPECT_EQ(told.value("vertical"), QJsonValue(false));
    EXPECT_EQ(told.value("sub_code").toInt(), 3);
    // A vertical layout tells them nothing.
    g_textMotionParams.clear();
    emit vertical->DisplayResized();
    QCoreApplication::processEvents();
    EXPECT_TRUE(g_textMotionParams.isEmpty()) << g_textMotionParams.constData();
}

TEST_F(DualOutputEditing, DrawingPenTakesTheHorizontalPreviewsStrokesOnly)
{
    VEXDrawPenMgr *pen = VEXDrawPenMgr::Instance();
    pen->AddSceneData(QStringLiteral("Main"));
    pen->UpdateCurrentDrawPen(RIRScene(scene));
    const qsizetype strokes = pen->Strokes(QStringLiteral("Main")).size();
    pen->SetDrawPenMode(true);
    const auto off = qScopeGuard([pen] { pen->SetDrawPenMode(false); });
    SelectOnly({});
    const size_t entries = UndoCount();

    // On the horizontal preview a drag over Red draws and leaves the items alone.
    Drag(horizontal, QPointF(100, 70), QPointF(140, 90));
    const QList<QList<QPointF>> drawn = pen->Strokes(QStringLiteral("Main"));
    ASSERT_EQ(drawn.size(), strokes + 1);
    EXPECT_EQ(drawn.last().first(), QPointF(100, 70));
    EXPECT_EQ(drawn.last().last(), QPointF(140, 90));
    EXPECT_FALSE(pen->StrokeUnderWay());
    EXPECT_TRUE(Near(Of(red), Transform{50, 40})) << Of(red);
    EXPECT_FALSE(rir_sceneitem_selected(red));
    EXPECT_EQ(UndoCount(), entries);

    // A press outside the canvas starts no stroke.
    Drag(horizontal, QPointF(-8, 70), QPointF(20, 70));
    EXPECT_EQ(pen->Strokes(QStringLiteral("Main")).size(), strokes + 1);

    // The vertical preview goes on editing.
    SelectOnly({redTwin});
    Drag(vertical, QPointF(70, 130), QPointF(90, 170));
    EXPECT_TRUE(Near(Of(redTwin), Transform{40, 140})) << Of(redTwin);
    EXPECT_EQ(pen->Strokes(QStringLiteral("Main")).size(), strokes + 1);
}

TEST_F(DualOutputEditing, AnItemShowingAReferenceSceneIsNeverPickedItself)
{
    // Grouping Blue gives the group a twin that shows a private reference
    // scene; it spans the vertical canvas and lies above Red's twin.
    rir_sceneitem_t *items[] = {blue};
    ASSERT_TRUE(rir_scene_insert_group(scene, "Pair", items, 1));
    manager->switchToDualOutputMode();
    struct Found
    {
        rir_sceneitem_t *item = nullptr;
    } found;
    vex_scene_enum_items_all(
        scene,
        [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
            if (VEXSceneitemMapManager::isMappedVerticalSceneItem(item))
                static_cast<Found *>(param)->item = item;
            return true;
        },
        &found);
    ASSERT_TRUE(found.item);
    RIRSceneItem groupTwin(found.item);
    Place(groupTwin, 0, 0);

    // A click on Red's twin under it finds Red's twin.
    SelectOnly({});
    Click(vertical, QPointF(70, 130));
    EXPECT_TRUE(rir_sceneitem_selected(redTwin));
    EXPECT_FALSE(rir_sceneitem_selected(groupTwin));
    // A click where only the reference scene's item lies picks nothing.
    Click(vertical, QPointF(150, 30));
    EXPECT_FALSE(rir_sceneitem_selected(groupTwin));
    EXPECT_FALSE(rir_sceneitem_selected(redTwin));
    // Nor does a box over the whole canvas take it.
    Drag(vertical, QPointF(2, 2), QPointF(170, 290));
    EXPECT_FALSE(rir_sceneitem_selected(groupTwin));
    EXPECT_TRUE(rir_sceneitem_selected(redTwin));
}

// A row's delete button, confirmed, takes the item and its vertical twin away
// in one undo step; undo brings the item back.
TEST_F(DualOutputEditing, ARowsDeleteButtonRemovesTheItemWithItsTwin)
{
    const auto itemsShowing = [this](const char *name) {
        struct Count
        {
            const char *name;
            int horizontal = 0;
            int vertical = 0;
        } count{name};
        vex_scene_enum_items_all(
            scene,
            [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
                auto *c = static_cast<Count *>(param);
                if (strcmp(rir_source_get_name(rir_sceneitem_get_source(item)), c->name) == 0)
                    ++(vex_is_vertical_sceneitem(item) ? c->vertical : c->horizontal);
                return true;
            },
            &count);
        return std::make_pair(count.horizontal, count.vertical);
    };
    ASSERT_EQ(itemsShowing("Red"), std::make_pair(1, 1));
    SourceTree *tree = window->Ui()->sources;
    const int row = tree->GetStm()->RowOf(RIRSceneItem(red));
    ASSERT_GE(row, 0);
    QWidget *rowWidget = tree->indexWidget(tree->GetStm()->index(row));
    ASSERT_NE(rowWidget, nullptr);
    auto *remove = rowWidget->findChild<QPushButton *>(QStringLiteral("sourceIconDeleteBtn"));
    ASSERT_NE(remove, nullptr);
    const size_t undoBefore = UndoCount();

    int asked = 0;
    vex::test::answerNextModal<VEXAlertView>(
        [](VEXAlertView *alert) { alert->buttonBox()->button(QDialogButtonBox::Ok)->click(); }, &asked);
    remove->click();
    EXPECT_EQ(asked, 1);
    red = nullptr;
    redTwin = nullptr;
    EXPECT_EQ(itemsShowing("Red"), std::make_pair(0, 0));
    EXPECT_EQ(itemsShowing("Blue"), std::make_pair(1, 1));
    EXPECT_EQ(UndoCount(), undoBefore + 1);

    window->UndoStack().undo();
    SettlePostedWork();
    RIRSourceAutoRelease current(window->GetCurrentScene());
    scene = rir_scene_from_source(current.Get());
    EXPECT_EQ(itemsShowing("Red").first, 1);
    EXPECT_EQ(itemsShowing("Blue"), std::make_pair(1, 1));
}

// Deleting a row's item, undoing, redoing and undoing again keep the two
// canvases and the twin map in step: an undo brings the vertical twin back
// with its own transform and its pair, a redo takes both away again.
TEST_F(DualOutputEditing, UndoingARowsDeleteBringsItsVerticalTwinBack)
{
    // Per canvas the uuids of the scene's top-level items, bottom first.
    const auto listedOn = [this](int display) {
        struct Walk
        {
            int display;
            std::vector<std::string> uuids;
        } walk{display, {}};
        vex_scene_enum_items_all(
            scene,
            [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
                auto *w = static_cast<Walk *>(param);
                if (vex_is_vertical_sceneitem(item) == w->display)
                    w->uuids.emplace_back(VEXSceneitemMapManager::getItemDisplayUuid(RIRSceneItem(item)));
                return true;
            },
            &walk);
        return walk.uuids;
    };
    // Each horizontal item has one pair, to a twin on the vertical canvas of its uuid, and no
    // pair is left over; the canvases hold the same uuids.
    const auto expectWhole = [&](const char *step) {
        SCOPED_TRACE(step);
        std::vector<std::string> horizontalUuids = listedOn(0);
        std::vector<std::string> verticalUuids = listedOn(1);
        std::sort(horizontalUuids.begin(), horizontalUuids.end());
        std::sort(verticalUuids.begin(), verticalUuids.end());
        EXPECT_EQ(horizontalUuids, verticalUuids);
        const QMap<QString, qint64> pairs = manager->twinMaps().value(QStringLiteral("Main"));
        EXPECT_EQ(size_t(pairs.size()), horizontalUuids.size());
        for (const std::string &uuid : horizontalUuids) {
            rir_sceneitem_t *item = nullptr;
            for (const char *name : {"Red", "Blue"})
                if (rir_sceneitem_t *found = rir_scene_find_source(scene, name);
                    found && uuid == VEXSceneitemMapManager::getItemDisplayUuid(RIRSceneItem(found)))
                    item = found;
            ASSERT_TRUE(item) << uuid;
            const QString key = VEXSceneitemMapManager::generateKey(rir_sceneitem_get_id(item), uuid.c_str());
            ASSERT_TRUE(pairs.contains(key)) << key.toStdString();
            rir_sceneitem_t *twin = vex_scene_find_sceneitem_by_id_uuid(scene, pairs.value(key), uuid.c_str());
            ASSERT_TRUE(twin && vex_is_vertical_sceneitem(twin));
            EXPECT_EQ(manager->getVerticalSceneitem(RIRSceneItem(item)).Get(), twin);
            EXPECT_EQ(manager->getHorizontalSceneitem(RIRSceneItem(twin)).Get(), item);
        }
    };
    const auto deleteRed = [&] {
        SourceTree *tree = window->Ui()->sources;
        const int row = tree->GetStm()->RowOf(RIRSceneItem(red));
        ASSERT_GE(row, 0);
        QWidget *rowWidget = tree->indexWidget(tree->GetStm()->index(row));
        ASSERT_NE(rowWidget, nullptr);
        auto *remove = rowWidget->findChild<QPushButton *>(QStringLiteral("sourceIconDeleteBtn"));
        ASSERT_NE(remove, nullptr);
        int asked = 0;
        vex::test::answerNextModal<VEXAlertView>(
            [](VEXAlertView *alert) { alert->buttonBox()->button(QDialogButtonBox::Ok)->click(); }, &asked);
        remove->click();
        EXPECT_EQ(asked, 1);
    };
    // The undo restores the scene in place; its items are found again.
    const auto findItems = [&] {
        SettlePostedWork();
        RIRSourceAutoRelease current(window->GetCurrentScene());
        scene = rir_scene_from_source(current.Get());
        red = rir_scene_find_source(scene, "Red");
        blue = rir_scene_find_source(scene, "Blue");
        redTwin = red ? manager->getVerticalSceneitem(red) : RIRSceneItem();
        blueTwin = blue ? manager->getVerticalSceneitem(blue) : RIRSceneItem();
    };
    // Red's twin gets a transform of its own, unlike Red's.
    rir_transform_info info;
    rir_sceneitem_get_info2(redTwin, &info);
    info.rot = 90.0f;
    info.bounds_type = RIR_BOUNDS_SCALE_INNER;
    info.bounds = vec2{70, 50};
    rir_sceneitem_set_info2(redTwin, &info);
    const Transform redTwinPlace = Of(redTwin);
    const Transform bluePlace = Of(blue);
    const Transform blueTwinPlace = Of(blueTwin);
    expectWhole("before");
    const std::vector<std::string> before = listedOn(1);

    struct Step
    {
        const char *name;
        std::function<void()> apply;
        bool redShown;
    };
    const Step steps[] = {
        {"deleted", deleteRed, false},
        {"undone", [&] { window->UndoStack().undo(); }, true},
        {"redone", [&] { window->UndoStack().redo(); }, false},
        {"undone again", [&] { window->UndoStack().undo(); }, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.apply();
        findItems();
        expectWhole(step.name);
        ASSERT_TRUE(blue && blueTwin);
        EXPECT_PRED2(Near, Of(blue), bluePlace);
        EXPECT_PRED2(Near, Of(blueTwin), blueTwinPlace);
        EXPECT_EQ(bool(red), step.redShown);
        if (!step.redShown)
            continue;
        ASSERT_TRUE(redTwin);
        EXPECT_PRED2(Near, Of(red), (Transform{50, 40}));
        EXPECT_PRED2(Near, Of(redTwin), redTwinPlace);
        // The vertical canvas keeps its own order.
        EXPECT_EQ(listedOn(1), before);
    }
    vex::test::saveScreenshot(QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage(),
                              QStringLiteral("dual-output-delete-undone"));
}
