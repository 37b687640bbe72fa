// The scene dock in the main window, as a user meets it: the loaded collection's scenes as
// live thumbnails that follow their sources, a drag that reorders the scenes and the saved
// collection with them, the transition and duration chosen in the transitions view shaping
// the switch to a clicked scene, and drops from elsewhere ignored.
#include "preview-test-support.h"

#include <RIRBasic.h>
#include <RIRQTDisplay.h>
#include <VEXSceneDataMgr.h>
#include <VEXSceneItemView.h>
#include <VEXSceneListView.h>
#include <VEXSceneMimeData.h>
#include <VEXSceneTransitionsView.h>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <VEXNameDialog.h>
#include <VEXScrollAreaContent.h>
#include <display-helpers.h>
#include <scene-dock-main.h>

#include <RIRApp.h>

#include <rir/config-file.h>

#include <QComboBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QPainter>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>

#include <memory>

#include "vex-test-x11.h"
#include <vex-modal-answer.h>

namespace {

struct SceneColor
{
    const char *scene;
    const char *source;
    uint32_t abgr;
    QRgb rgb;
};
const SceneColor kScenes[] = {
    {"Scene A", "Red", 0xFF2020D0, qRgb(0xD0, 0x20, 0x20)},
    {"Scene B", "Green", 0xFF20C020, qRgb(0x20, 0xC0, 0x20)},
    {"Scene C", "Blue", 0xFFD02020, qRgb(0x20, 0x20, 0xD0)},
};

QStringList SavedOrder(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const QJsonValue &entry : QJsonDocument::fromJson(file.readAll()).object().value("scene_order").toArray())
        names.append(entry.toObject().value("name").toString());
    return names;
}

QStringList DockOrder()
{
    return VEXSceneDataMgr::Instance()->GetAllSceneName();
}

class SceneDockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(previewtest::StartCore(320, 180));
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        config_set_string(global, "Basic", "SceneCollectionFile", "dock.json");
        config_set_string(global, "BasicWindow", "SceneDisplayMethod", "DynamicRealtimeView");
        SetGlobalConfig(global);
        collectionPath = folder.filePath("dock.json");

        // The collection: three scenes of one colour each, saved and loaded back.
        window = std::make_unique<RIRBasic>();
        std::vector<rir_scene_t *> scenes;
        std::vector<rir_source_t *> colors;
        for (const SceneColor &s : kScenes) {
            colors.push_back(previewtest::CreateColor(s.source, s.abgr));
            scenes.push_back(previewtest::CreateSceneWith(s.scene, colors.back()));
        }
        window->Save(collectionPath.toUtf8().constData());
        for (rir_scene_t *scene : scenes)
            rir_scene_release(scene);
        for (rir_source_t *color : colors)
            rir_source_release(color);
        window->ClearSceneData();
        window->Load(collectionPath.toUtf8().constData());

        window->resize(1100, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        dock = window->SceneDock();
        ASSERT_NE(dock, nullptr);
    }

    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rir_set_output_source(0, nullptr);
        SetGlobalConfig(nullptr);
        config_close(global);
    }

    VEXSceneItemView *View(const char *name) const
    {
        return VEXSceneDataMgr::Instance()->FindSceneData(QString::fromUtf8(name));
    }

    static QRgb ThumbnailCentre(VEXSceneItemView *view)
    {
        const QImage frame = vex_display_get_frame(view->Display()->GetDisplayHandle());
        return frame.isNull() ? 0 : frame.pixel(frame.width() / 2, frame.height() / 2);
    }

    QTemporaryDir folder;
    config_t *global = nullptr;
    QString collectionPath;
    std::unique_ptr<RIRBasic> window;
    VEXSceneListView *dock = nullptr;
};

TEST_F(SceneDockTest, ListsTheScenesWithLiveThumbnailsThatFollowTheirSources)
{
    ASSERT_EQ(DockOrder(), (QStringList{"Scene A", "Scene B", "Scene C"}));
    EXPECT_EQ(dock->GetSceneDisplayMethod(), VEXSceneDisplay::DynamicRealtimeView);
    ASSERT_NE(dock->GetCurrentItem(), nullptr);
    EXPECT_EQ(dock->GetCurrentItem()->GetName(), QStringLiteral("Scene A"));

    for (const SceneColor &s : kScenes) {
        VEXSceneItemView *view = View(s.scene);
        ASSERT_NE(view, nullptr) << s.scene;
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->Display()->GetDisplayHandle() != nullptr; }, 5000)) << s.scene;
        ASSERT_TRUE(QTest::qWaitFor([&] { return previewtest::NearColor(ThumbnailCentre(view), s.rgb); }, 5000))
            << s.scene << " shows " << std::hex << ThumbnailCentre(view);
    }

    // Every frame of a live tile tells its scene area, also while it stays the same.
    {
        VEXSceneItemView *view = View("Scene A");
        QList<QList<int>> told;
        const QMetaObject::Connection telling = QObject::connect(
            view->Display(), &VEXSceneDisplay::SizeChangedSignal, view,
            [&](int x, int y, int cx, int cy) {
                told.append({x, y, cx, cy});
            },
            Qt::QueuedConnection);
        EXPECT_TRUE(QTest::qWaitFor([&] { return told.size() >= 5; }, 5000)) << told.size();
        QObject::disconnect(telling);
        ASSERT_FALSE(told.isEmpty());
        for (const QList<int> &area : told)
            EXPECT_EQ(area, told.front());
    }

    // The green source turns yellow: its live thumbnail follows.
    RIRSourceAutoRelease green(rir_get_source_by_name("Green"));
    previewtest::SetColor(green.Get(), 0xFF20E0E0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return previewtest::NearColor(ThumbnailCentre(View("Scene B")), qRgb(0xE0, 0xE0, 0x20)); }, 5000));
    // The dock on its own, floating, as the screen shows it.
    if (auto *scenesDock = window->findChild<QDockWidget *>(QStringLiteral("scenesDock"))) {
        scenesDock->setFloating(true);
        scenesDock->resize(420, 400);
        scenesDock->show();
        (void)QTest::qWaitForWindowExposed(scenesDock);
        QTest::qWait(300);
        previewtest::SaveScreenshot(QGuiApplication::primaryScreen()->grabWindow(scenesDock->winId()).toImage(),
                                    "scene-dock");
    }
    previewtest::SaveScreenshot(QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage(),
                                "main-window-scene-dock");

    // The same scenes as a list of names.
    dock->SetSceneDisplayMethod(VEXSceneDisplay::TextView);
    QTest::qWait(100);
    EXPECT_EQ(View("Scene B")->height(), 40);
    previewtest::SaveScreenshot(dock->grab().toImage(), "scene-dock-list");
}

// A tile whose picture cannot change stops drawing: a live scene with nothing in it, every tile
// of cached thumbnails. It draws again as soon as what it shows changes: an item added to its
// scene, a click that makes it current, a thumbnail refreshed after a change of its scene.
TEST_F(SceneDockTest, TilesThatCannotChangeStopDrawingAndFollowTheirScenesAgain)
{
    const auto rendered = [](VEXSceneItemView *view) {
        vex_display_stats stats{};
        vex_display_get_stats(view->Display()->GetDisplayHandle(), &stats);
        return stats.rendered;
    };
    // Still and no frame drawn for 400 ms, within 5 s: a frame already on its way when the tile
    // turned still may still be drawn (a loaded machine shows it), one that keeps drawing never passes.
    const auto staysStill = [&](VEXSceneItemView *view) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000) {
            if (!view->Display()->IsStill()) {
                QTest::qWait(20);
                continue;
            }
            const uint64_t before = rendered(view);
            QTest::qWait(400);
            if (view->Display()->IsStill() && rendered(view) == before)
                return true;
        }
        return false;
    };
    VEXSceneItemView *red = View("Scene A");
    VEXSceneItemView *blue = View("Scene C");
    for (VEXSceneItemView *view : {red, blue})
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->Display()->GetDisplayHandle() != nullptr; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return previewtest::NearColor(ThumbnailCentre(blue), kScenes[2].rgb); }, 5000));

    // Live tiles of scenes with content keep drawing; the one whose scene empties stops.
    RIRSourceAutoRelease sceneC(rir_get_source_by_name("Scene C"));
    rir_scene_t *emptied = rir_scene_from_source(sceneC.Get());
    RIRSourceAutoRelease blueSource(rir_get_source_by_name("Blue"));
    rir_sceneitem_t *blueItem = rir_scene_find_source(emptied, "Blue");
    ASSERT_NE(blueItem, nullptr);
    rir_sceneitem_remove(blueItem);
    EXPECT_TRUE(staysStill(blue)) << "a live tile of an empty scene";
    const uint64_t redBefore = rendered(red);
    QTest::qWait(200);
    EXPECT_GT(rendered(red), redBefore) << "a live tile of a scene with content";
    EXPECT_FALSE(red->Display()->IsStill());

    // The colour back in the scene: the tile shows it again.
    rir_sceneitem_t *added = rir_scene_add(emptied, blueSource.Get());
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return previewtest::NearColor(ThumbnailCentre(blue), kScenes[2].rgb); }, 5000))
        << std::hex << ThumbnailCentre(blue);
    EXPECT_FALSE(blue->Display()->IsStill());

    // Cached thumbnails: every tile stops, and a click on one makes it current with its border.
    dock->SetSceneDisplayMethod(VEXSceneDisplay::ThumbnailView);
    for (const SceneColor &s : kScenes)
        EXPECT_TRUE(staysStill(View(s.scene))) << s.scene;
    QTest::mouseClick(blue->Display(), Qt::LeftButton, Qt::NoModifier, QPoint(56, 56));
    EXPECT_EQ(dock->GetCurrentItem(), blue);
    // The pointer moves on: a hovered tile is live.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(blue->Display(), &leave);
    const auto bordered = [&](VEXSceneItemView *view) {
        const QImage frame = vex_display_get_frame(view->Display()->GetDisplayHandle());
        return !frame.isNull() && previewtest::NearColor(frame.pixel(frame.width() / 2, 0), qRgb(0xEF, 0xFC, 0x35));
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return bordered(blue) && !bordered(red); }, 5000)) << "the border moved";
    EXPECT_TRUE(staysStill(blue));
    EXPECT_TRUE(staysStill(red));

    // The green source turns yellow: the still thumbnail follows once refreshed, then rests.
    VEXSceneItemView *green = View("Scene B");
    RIRSourceAutoRelease greenSource(rir_get_source_by_name("Green"));
    previewtest::SetColor(greenSource.Get(), 0xFF20E0E0);
    dock->RefreshSceneThumbnail();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return previewtest::NearColor(ThumbnailCentre(green), qRgb(0xE0, 0xE0, 0x20)); }, 5000))
        << std::hex << ThumbnailCentre(green);
    EXPECT_TRUE(staysStill(green));
    // The three still tiles side by side, as their displays show them.
    QImage tiles(3 * (VEXSceneDisplay::kSide + 8), VEXSceneDisplay::kSide, QImage::Format_RGB32);
    tiles.fill(Qt::black);
    QPainter painter(&tiles);
    for (int i = 0; i < 3; ++i)
        painter.drawImage(i * (VEXSceneDisplay::kSide + 8), 0,
                          vex_display_get_frame(View(kScenes[i].scene)->Display()->GetDisplayHandle()));
    painter.end();
    previewtest::SaveScreenshot(tiles, "scene-dock-still-tiles");
}

TEST_F(SceneDockTest, AnItemAddedToTheCurrentSceneRefreshesItsStillThumbnail)
{
    // The window follows the core's scenes and items.
    window->InitRIRCallbacks();
    dock->SetSceneDisplayMethod(VEXSceneDisplay::ThumbnailView);
    RIRSource current = window->GetCurrentSceneSource();
    ASSERT_TRUE(current);
    VEXSceneItemView *view = View(rir_source_get_name(current));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view->Display()->GetDisplayHandle() && view->Display()->IsStill(); }, 5000));
    const QRgb before = ThumbnailCentre(view);

    // A source of another colour over the whole canvas, added as the core adds items.
    rir_source_t *lime = previewtest::CreateColor("Lime", 0xFF20E0A0);
    rir_sceneitem_t *added = rir_scene_add(rir_scene_from_source(current), lime);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return previewtest::NearColor(ThumbnailCentre(view), qRgb(0xA0, 0xE0, 0x20)); }, 5000))
        << "the still thumbnail shows the new item: " << std::hex << ThumbnailCentre(view) << " (was " << before << ")";
    rir_sceneitem_remove(added);
    rir_source_release(lime);
}

TEST_F(SceneDockTest, ARenamedSceneIsCleanedAndUndoAndRedoRenameItBackAndForth)
{
    // The window hears librir's renames, as the program's does.
    window->InitRIRCallbacks();
    VEXSceneItemView *view = View("Scene B");
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->Display(), Qt::LeftButton, Qt::NoModifier, QPoint(56, 56));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock->GetCurrentItem() == view; }, 5000));
    // The Rename entry opens the editor on the current scene's tile or row.
    window->EditSceneName();
    QLineEdit *editor = nullptr;
    for (QLineEdit *edit : view->findChildren<QLineEdit *>())
        if (!edit->isHidden())
            editor = edit;
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("  Scene  Renamed "));
    const size_t entries = window->UndoStack().undo_entries().size();
    QTest::keyClick(editor, Qt::Key_Return);
    const auto named = [](const char *name) { return RIRSourceAutoRelease(rir_get_source_by_name(name)).Get(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return named("Scene Renamed") != nullptr; }, 5000));
    EXPECT_EQ(named("Scene B"), nullptr);
    EXPECT_EQ(View("Scene Renamed"), view) << "the registry keeps the view under the new name";
    ASSERT_EQ(window->UndoStack().undo_entries().size(), entries + 1);
    EXPECT_EQ(window->UndoStack().undo_entries().front().name,
              vex::scenedock::Text("Undo.Rename").arg(QStringLiteral("Scene Renamed")));

    window->UndoStack().undo();
    EXPECT_NE(named("Scene B"), nullptr);
    EXPECT_EQ(named("Scene Renamed"), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return View("Scene B") == view; }, 5000));
    window->UndoStack().redo();
    EXPECT_NE(named("Scene Renamed"), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return View("Scene Renamed") == view; }, 5000));
    EXPECT_EQ(DockOrder(), (QStringList{"Scene A", "Scene Renamed", "Scene C"}));
}

TEST_F(SceneDockTest, DraggingASceneReordersTheDockAndTheSavedCollection)
{
    VEXScrollAreaContent *content = dock->ContentArea();
    VEXSceneItemView *first = View("Scene A");
    ASSERT_NE(first, nullptr);
    dock->RefreshScene(false);
    // The payload the view writes when its tile is dragged from its middle.
    const QPoint pressed = first->geometry().center();
    VEXSceneMimeData mime;
    mime.setData(QStringLiteral("sceneItem"), VEXSceneItemView::SceneItemPayload(first->size(), pressed));
    mime.setData(QStringLiteral("gridMode"), QByteArray::number(int(first->GetSceneDisplayMethod())));

    // Dropped past the last tile: the scene goes to the end.
    const QPoint end = View("Scene C")->geometry().center() + QPoint(first->width() + 20, 0);
    QDragEnterEvent enter(end, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &enter);
    QDropEvent drop(end, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &drop);
    ASSERT_EQ(DockOrder(), (QStringList{"Scene B", "Scene C", "Scene A"}));
    // Laid out again: the moved tile comes last.
    const QRect moved = View("Scene A")->geometry(), before = View("Scene C")->geometry();
    EXPECT_TRUE(moved.top() > before.top() || (moved.top() == before.top() && moved.left() > before.left()));

    // The collection is saved in the dock's order.
    QCoreApplication::sendPostedEvents();
    window->Save(collectionPath.toUtf8().constData());
    EXPECT_EQ(SavedOrder(collectionPath), (QStringList{"Scene B", "Scene C", "Scene A"}));

    // Drops that did not start in a scene view move no scene: the area leaves them to the
    // main window, which takes a drop wherever it reaches it.
    for (const QByteArray &payload : {QByteArray("112:155:150:40"), QByteArray(), QByteArray("0:0:0:0")}) {
        QMimeData foreign;
        foreign.setData(QStringLiteral("sceneItem"), payload);
        foreign.setText(QStringLiteral("text from another program"));
        QDragEnterEvent foreignEnter(QPoint(30, 40), Qt::MoveAction, &foreign, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(content, &foreignEnter);
        EXPECT_FALSE(content->IsDragging());
        QDropEvent foreignDrop(QPoint(30, 40), Qt::MoveAction, &foreign, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(content, &foreignDrop);
        EXPECT_EQ(DockOrder(), (QStringList{"Scene B", "Scene C", "Scene A"}));
    }
    EXPECT_EQ(DockOrder(), (QStringList{"Scene B", "Scene C", "Scene A"}));
}

// The centre pixel of the program output over a period, drawn by a display of its own.
struct ProgramProbe
{
    QWidget host;
    RIRQTDisplay *display = new RIRQTDisplay(&host);
    ProgramProbe()
    {
        host.resize(160, 90);
        display->resize(160, 90);
        QObject::connect(display, &RIRQTDisplay::DisplayCreated, display, [](RIRQTDisplay *created) {
            rir_display_add_draw_callback(created->GetDisplayHandle(), RIRDrawProgramPreview, nullptr);
        });
        host.show();
    }
    QRgb Centre() const
    {
        const QImage frame = vex_display_get_frame(display->GetDisplayHandle());
        return frame.isNull() ? 0 : frame.pixel(80, 45);
    }
    // Samples until the colour reaches `target`; the distinct colours seen on the way.
    std::vector<QRgb> Until(QRgb target, int timeoutMs)
    {
        std::vector<QRgb> seen;
        (void)QTest::qWaitFor(
            [&] {
                const QRgb now = Centre();
                if (seen.empty() || seen.back() != now)
                    seen.push_back(now);
                return previewtest::NearColor(now, target);
            },
            timeoutMs);
        return seen;
    }
};

int Blended(const std::vector<QRgb> &seen, QRgb from, QRgb to)
{
    int count = 0;
    for (QRgb c : seen)
        if (!previewtest::NearColor(c, from, 12) && !previewtest::NearColor(c, to, 12))
            ++count;
    return count;
}

TEST_F(SceneDockTest, TransitionsAreAddedNamedRenamedAndRemovedFromTheirView)
{
    VEXSceneTransitionsView *transitions = dock->TransitionsView();
    ASSERT_NE(transitions, nullptr);
    dock->OnSceneSwitchEffectBtnClicked();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(transitions));
    QComboBox *combo = transitions->GetTransitionCombobox();
    const int builtIn = combo->count();
    const auto button = [transitions](const char *name) { return transitions->findChild<QPushButton *>(name); };
    // Answers the name dialog with the typed text; records what it proposed.
    const auto answerName = [](const QString &typed, QString *proposed, int *asked) {
        vex::test::answerNextModal<VEXNameDialog>(
            [typed, proposed](VEXNameDialog *dialog) {
                auto *edit = dialog->findChild<QLineEdit *>();
                ASSERT_NE(edit, nullptr);
                *proposed = edit->text();
                if (!typed.isEmpty())
                    edit->setText(typed);
                dialog->accept();
            },
            asked);
    };

    // Added from the menu of configurable kinds, under its kind's name.
    QString kind, proposed;
    int asked = 0;
    vex::test::onNextPopup([&kind](QMenu *menu) {
        ASSERT_FALSE(menu->actions().isEmpty()) << "no configurable transition kind";
        QAction *first = menu->actions().first();
        kind = first->text();
        menu->close();
        first->trigger();
    });
    answerName(QString(), &proposed, &asked);
    QTest::mouseClick(button("transitionAdd"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->count() == builtIn + 1; }, 5000));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(kind.isEmpty());
    EXPECT_EQ(proposed, kind);
    EXPECT_EQ(combo->currentText(), kind);

    // Renamed from the properties menu: the answer is cleaned of its extra spaces.
    vex::test::onNextPopup([](QMenu *menu) {
        for (QAction *action : menu->actions())
            if (action->text() == vex::scenedock::Text("Rename")) {
                menu->close();
                action->trigger();
                return;
            }
        menu->close();
    });
    answerName(QStringLiteral("  My   Move "), &proposed, &asked);
    QTest::mouseClick(button("transitionProps"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->currentText() == QStringLiteral("My Move"); }, 5000));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(proposed, kind) << "the rename starts from the current name";
    const RIRSource renamed = combo->currentData().value<RIRSource>();
    ASSERT_TRUE(renamed);
    EXPECT_STREQ(rir_source_get_name(renamed), "My Move");

    // Removed after the question.
    int confirmed = 0;
    vex::test::answerNextModal<VEXAlertView>(
        [](VEXAlertView *box) {
            for (auto answer : {QDialogButtonBox::Yes, QDialogButtonBox::Ok})
                if (QPushButton *b = box->buttonBox()->button(answer)) {
                    b->click();
                    return;
                }
        },
        &confirmed);
    QTest::mouseClick(button("transitionRemove"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return combo->count() == builtIn; }, 5000));
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(combo->findText(QStringLiteral("My Move")), -1);
    transitions->close();
}

TEST_F(SceneDockTest, TheChosenTransitionAndDurationShapeTheSwitch)
{
    VEXSceneTransitionsView *transitions = dock->TransitionsView();
    ASSERT_NE(transitions, nullptr);
    QComboBox *combo = transitions->GetTransitionCombobox();
    QSpinBox *duration = transitions->GetTransitionDuration();
    ASSERT_GE(combo->count(), 2);
    dock->OnSceneSwitchEffectBtnClicked();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(transitions));

    ProgramProbe probe;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&probe.host));
    ASSERT_TRUE(QTest::qWaitFor([&] { return previewtest::NearColor(probe.Centre(), kScenes[0].rgb); }, 5000));

    // The fade over 1500 ms, as chosen in the view.
    combo->setCurrentIndex(combo->findText(QString::fromUtf8(rir_source_get_display_name("fade_transition"))));
    duration->setValue(1500);
    previewtest::SaveScreenshot(transitions->grab().toImage(), "scene-transitions");
    EXPECT_EQ(dock->GetTransitionDurationValue(), 1500);
    VEXSceneItemView *blue = View("Scene C");
    QTest::mouseClick(blue->Display(), Qt::LeftButton, Qt::NoModifier, QPoint(56, 56));
    EXPECT_EQ(dock->GetCurrentItem(), blue);
    const std::vector<QRgb> faded = probe.Until(kScenes[2].rgb, 6000);
    ASSERT_TRUE(previewtest::NearColor(faded.back(), kScenes[2].rgb));
    EXPECT_GE(Blended(faded, kScenes[0].rgb, kScenes[2].rgb), 5) << "frames between the two scenes show the fade";

    // A cut shows no frame in between.
    combo->setCurrentIndex(combo->findText(QString::fromUtf8(rir_source_get_display_name("cut_transition"))));
    QTest::mouseClick(View("Scene B")->Display(), Qt::LeftButton, Qt::NoModifier, QPoint(56, 56));
    const std::vector<QRgb> cut = probe.Until(kScenes[1].rgb, 3000);
    ASSERT_TRUE(previewtest::NearColor(cut.back(), kScenes[1].rgb));
    EXPECT_EQ(Blended(cut, kScenes[2].rgb, kScenes[1].rgb), 0);
    transitions->close();
}

} // namespace
