// The scene dock's parts one by one: the registry's order operations, the layout and drop
// rules of the drag-reorder area (drops from elsewhere included), the scene view's drag
// payload and in-place renaming.
#include "preview-test-support.h"

#include <RIRApp.h>
#include <VEXDrawPenMgr.h>
#include <VEXSceneDataMgr.h>
#include <VEXSceneItemView.h>
#include <VEXSceneMimeData.h>
#include <VEXScrollAreaContent.h>

#include <rir/config-file.h>

#include <vex-ui-css.h>

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include "vex-test-x11.h"

namespace {

// A global configuration naming the current collection, and views named A, B, ... in the
// registry's current list, children of a drag-reorder area.
class SceneViews : public ::testing::Test
{
protected:
    // An ASSERT that fails here only returns from SetUp, but googletest then skips the test body
    // and still calls TearDown. The configuration has to be installed before the registry is
    // touched, because the registry asks it which collection is current.
    void SetUp() override
    {
        ASSERT_EQ(config_open(&config, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        // This file name is the key of the registry's current list. Tests that switch collections
        // change this value and must set it back before they use the default list again.
        config_set_string(config, "Basic", "SceneCollectionFile", "first.json");
        config_set_string(config, "BasicWindow", "SceneDisplayMethod", "TextView");
        SetGlobalConfig(config);
        VEXSceneDataMgr::Instance()->DeleteAllData();
        // Created without a parent, so TearDown deletes it. A test that puts it into a local
        // widget has to detach it again before that widget is destroyed.
        content = new VEXScrollAreaContent;
        content->resize(400, 600);
    }
    void TearDown() override
    {
        // The registry holds plain pointers to views that are children of the area, so the lists
        // are emptied before the area takes its children with it.
        VEXSceneDataMgr::Instance()->DeleteAllData();
        delete content;
        // No event loop runs between tests, so objects queued with deleteLater are destroyed here,
        // while the global configuration is still installed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The global pointer is cleared before the handle is closed, so nothing can reach a closed
        // configuration through it.
        SetGlobalConfig(nullptr);
        config_close(config);
    }

    // The area owns the returned view as its child and the registry lists the same pointer. Adding
    // a name twice leaves two views under the area but one entry in the list, pointing at the
    // newer view.
    VEXSceneItemView *AddView(const QString &name, VEXSceneDisplay::DisplayMethod method = VEXSceneDisplay::TextView)
    {
        auto *view = new VEXSceneItemView(name, nullptr, method, content);
        VEXSceneDataMgr::Instance()->AddSceneData(name, view);
        return view;
    }
    void AddViews(const QString &names)
    {
        for (const QChar c : names)
            AddView(QString(c));
    }
    // Joins the scene names in display order, "BCDAE" for example, which reads back clearly only
    // with one-letter names. Without a key it gives the list of the collection the configuration
    // names.
    static QString Order(const QString &key = QString())
    {
        QString out;
        for (const VEXSceneEntry &entry : VEXSceneDataMgr::Instance()->GetDisplayVector(key))
            out += entry.first;
        return out;
    }

    // A member rather than a local, so the directory outlives TearDown and is removed only after
    // the configuration file in it has been closed.
    QTemporaryDir folder;
    config_t *config = nullptr;
    VEXScrollAreaContent *content = nullptr;
};

// Cells count row by row, index = row * 3 + column. A at 0 dropped on row 1, column 1 goes to
// index 4, in front of E, giving BCDAE. A destination index past the end means the end, while a
// source index past the last entry changes nothing: row 1, column 2 is index 5 in a list of five.
TEST_F(SceneViews, GridMovesInsertInFrontOfTheDestinationCell)
{
    struct Case
    {
        // Source row and column, then destination row and column.
        int sr, sc, dr, dc;
        const char *order;
    } cases[] = {
        {0, 0, 1, 1, "BCDAE"}, // A to the gap in front of E
        {1, 1, 0, 0, "EABCD"}, // E to the front
        {0, 1, 0, 2, "ABCDE"}, // B to the gap in front of C: its own place
        {0, 0, 0, 0, "ABCDE"}, // nowhere
        {0, 0, 2, 0, "BCDEA"}, // past the end
        {0, 0, 1, 3, "BCDEA"}, // past the end, in a column beyond the grid
        {1, 2, 0, 0, "ABCDE"}, // a source past the last entry is refused
        {5, 0, 0, 0, "ABCDE"}, // so is one far outside
    };
    for (const Case &c : cases) {
        // Every case starts from a fresh ABCDE, so one move never builds on the result of another.
        VEXSceneDataMgr::Instance()->DeleteAllData();
        AddViews(QStringLiteral("ABCDE"));
        VEXSceneDataMgr::Instance()->SwapData(c.sr, c.sc, c.dr, c.dc, 3);
        EXPECT_EQ(Order(), QLatin1String(c.order)) << c.sr << "," << c.sc << " to " << c.dr << "," << c.dc;
    }
}

// In list mode the target is the index the entry ends up at, unlike the grid's "in front of".
// Moving 0 to 2 turns ABCD into BCAD, with A at index 2. A target equal to the count is refused
// here, whereas the grid takes it as the end. SwapBackToIndex moves the last entry: index 0 gives
// DABC.
TEST_F(SceneViews, ListAndNamedMovesKeepTheListWhenThereIsNowhereToGo)
{
    struct Case
    {
        // The table only stores the calls. They run in the loop below, once the list has been
        // rebuilt, and need no captures because the registry is reached through its singleton.
        std::function<void()> move;
        const char *order;
        const char *what;
    } cases[] = {
        {[] { VEXSceneDataMgr::Instance()->SwapDataInListMode(0, 2); }, "BCAD", "list 0 to 2"},
        {[] { VEXSceneDataMgr::Instance()->SwapDataInListMode(3, 1); }, "ADBC", "list 3 to 1"},
        {[] { VEXSceneDataMgr::Instance()->SwapDataInListMode(0, 4); }, "ABCD", "list to the count"},
        {[] { VEXSceneDataMgr::Instance()->SwapDataInListMode(-1, 2); }, "ABCD", "list from -1"},
        {[] { VEXSceneDataMgr::Instance()->SwapToUp(QStringLiteral("C")); }, "ACBD", "C up"},
        {[] { VEXSceneDataMgr::Instance()->SwapToUp(QStringLiteral("A")); }, "ABCD", "first up"},
        {[] { VEXSceneDataMgr::Instance()->SwapToDown(QStringLiteral("B")); }, "ACBD", "B down"},
        {[] { VEXSceneDataMgr::Instance()->SwapToDown(QStringLiteral("D")); }, "ABCD", "last down"},
        {[] { VEXSceneDataMgr::Instance()->SwapToTop(QStringLiteral("C")); }, "CABD", "C to the top"},
        {[] { VEXSceneDataMgr::Instance()->SwapToTop(QStringLiteral("A")); }, "ABCD", "first to the top"},
        {[] { VEXSceneDataMgr::Instance()->SwapToBottom(QStringLiteral("B")); }, "ACDB", "B to the bottom"},
        {[] { VEXSceneDataMgr::Instance()->SwapToBottom(QStringLiteral("D")); }, "ABCD", "last to the bottom"},
        {[] { VEXSceneDataMgr::Instance()->SwapToTop(QStringLiteral("X")); }, "ABCD", "unknown name"},
        {[] { VEXSceneDataMgr::Instance()->SwapBackToIndex(0); }, "DABC", "put back at 0"},
        {[] { VEXSceneDataMgr::Instance()->SwapBackToIndex(3); }, "ABCD", "put back at its own place"},
        {[] { VEXSceneDataMgr::Instance()->SwapBackToIndex(4); }, "ABCD", "put back past the end"},
    };
    for (const Case &c : cases) {
        VEXSceneDataMgr::Instance()->DeleteAllData();
        AddViews(QStringLiteral("ABCD"));
        c.move();
        EXPECT_EQ(Order(), QLatin1String(c.order)) << c.what;
    }
}

TEST_F(SceneViews, RegistryKeepsOneListPerCollectionAndHandsBackTheNextView)
{
    // The pointer is kept because the registry lets go of this view when a second A is added, and
    // the test has to delete it itself.
    VEXSceneItemView *a = AddView(QStringLiteral("A"));
    AddView(QStringLiteral("B"));
    VEXSceneItemView *c = AddView(QStringLiteral("C"));
    // Listing a scene also makes it known to the draw pen manager, and deleting it from the
    // registry takes it out there too, as the check on C further down shows.
    EXPECT_TRUE(VEXDrawPenMgr::Instance()->HasSceneData(QStringLiteral("B")));

    // A listed name keeps its place and only gets the new view.
    VEXSceneItemView *replacement = AddView(QStringLiteral("A"));
    EXPECT_EQ(Order(), QStringLiteral("ABC"));
    EXPECT_EQ(VEXSceneDataMgr::Instance()->FindSceneData(QStringLiteral("A")), replacement);
    // The list already points at the replacement, so deleting the old view leaves no dangling
    // entry behind.
    delete a;

    // Another collection has its own list; the first one stays.
    config_set_string(config, "Basic", "SceneCollectionFile", "second.json");
    // A call without a key looks up the current collection each time, so changing the
    // configuration value is enough to switch lists. Unknown keys count as empty lists.
    EXPECT_EQ(VEXSceneDataMgr::Instance()->GetSceneSize(), 0);
    EXPECT_EQ(VEXSceneDataMgr::Instance()->GetSceneSize(QStringLiteral("first.json")), 3);
    EXPECT_EQ(VEXSceneDataMgr::Instance()->GetSceneSize(QStringLiteral("never.json")), 0);
    EXPECT_TRUE(VEXSceneDataMgr::Instance()->GetDisplayVector(QStringLiteral("never.json")).isEmpty());
    EXPECT_EQ(VEXSceneDataMgr::Instance()->FindSceneData(QStringLiteral("B")), nullptr);
    config_set_string(config, "Basic", "SceneCollectionFile", "first.json");

    // Deleting hands back the view that takes the place.
    EXPECT_EQ(VEXSceneDataMgr::Instance()->DeleteSceneData(QStringLiteral("Z")), nullptr);
    // With A, B, C listed, removing A hands back B, which moves into its index. Removing C from B,
    // C has nothing behind it and hands back the one before, B again. Removing B, the only one
    // left, gives null.
    EXPECT_EQ(VEXSceneDataMgr::Instance()->DeleteSceneData(QStringLiteral("A")),
              VEXSceneDataMgr::Instance()->FindSceneData(QStringLiteral("B")));
    EXPECT_EQ(VEXSceneDataMgr::Instance()->DeleteSceneData(QStringLiteral("C")),
              VEXSceneDataMgr::Instance()->FindSceneData(QStringLiteral("B")));
    EXPECT_FALSE(VEXDrawPenMgr::Instance()->HasSceneData(QStringLiteral("C")));
    EXPECT_EQ(VEXSceneDataMgr::Instance()->DeleteSceneData(QStringLiteral("B")), nullptr);
    EXPECT_EQ(VEXSceneDataMgr::Instance()->GetSceneSize(), 0);
    (void)c;

    // Renaming the file moves the list; an existing key is replaced.
    AddViews(QStringLiteral("XY"));
    // Only the registry's key moves. The configuration still names first.json, so the current list
    // is empty afterwards and the current collection name still ends in first.json.
    VEXSceneDataMgr::Instance()->MoveSrcToDest(QStringLiteral("first.json"), QStringLiteral("renamed.json"));
    EXPECT_EQ(Order(QStringLiteral("renamed.json")), QStringLiteral("XY"));
    EXPECT_EQ(VEXSceneDataMgr::Instance()->GetSceneSize(QStringLiteral("first.json")), 0);
    EXPECT_TRUE(
        VEXSceneDataMgr::Instance()->GetCurrentSceneCollectionAbsName().endsWith(QStringLiteral("/first.json")));
}

// Tiles are 112 by 155, start at x 19 and repeat every 127 pixels, so columns stand at 19, 146 and
// 273. Three need 385 pixels and fit in 400, two need 258 and fit in 280, and 200 leaves room for
// one. Rows of text are 40 high and take the full width, less 10 when the scroll bar shows.
TEST_F(SceneViews, LayoutGivesTilesAndRowsTheirPlaces)
{
    AddViews(QStringLiteral("ABCDE"));
    content->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(content));
    // Taken once for all cases: Refresh moves the views but neither replaces nor reorders them, so
    // the pointers stay good.
    const VEXSceneVector list = VEXSceneDataMgr::Instance()->GetDisplayVector();

    struct Case
    {
        int width;
        VEXSceneDisplay::DisplayMethod method;
        bool bar;
        QRect third; // the third view
        QRect fifth;
    } cases[] = {
        {400, VEXSceneDisplay::ThumbnailView, false, {273, 0, 112, 155}, {146, 155, 112, 155}},
        {280, VEXSceneDisplay::ThumbnailView, false, {19, 155, 112, 155}, {19, 310, 112, 155}},
        {200, VEXSceneDisplay::DynamicRealtimeView, false, {19, 310, 112, 155}, {19, 620, 112, 155}},
        {400, VEXSceneDisplay::TextView, false, {0, 80, 400, 40}, {0, 160, 400, 40}},
        {400, VEXSceneDisplay::TextView, true, {0, 80, 390, 40}, {0, 160, 390, 40}},
    };
    for (const Case &c : cases) {
        // The number of columns and the row width follow from the area's width, so the resize has
        // to come before Refresh.
        content->resize(c.width, 900);
        EXPECT_EQ(content->Refresh(c.method, c.bar), 0) << "no current view";
        EXPECT_EQ(list[2].second->geometry(), c.third) << c.width << " method " << c.method;
        EXPECT_EQ(list[4].second->geometry(), c.fifth) << c.width << " method " << c.method;
        // QRect::bottom() is the last pixel row inside, one less than y plus height. A last tile
        // at y 155 and 155 high has bottom 309, so the minimum height is 311, one pixel more than
        // the tiles cover.
        EXPECT_EQ(content->minimumHeight(), c.fifth.bottom() + 2);
        EXPECT_EQ(list[0].second->GetRenderFlag(), c.method != VEXSceneDisplay::TextView);
    }

    // The current view inside the visible part answers 1, below it its bottom.
    list[1].second->SetCurrentFlag(true);
    content->resize(400, 900);
    EXPECT_EQ(content->Refresh(VEXSceneDisplay::TextView, false), 1);
    QWidget viewport;
    // B fills y 40 to 79, so a viewport 60 high cuts it off. The answer 80 is the y just below B,
    // which a caller can scroll to.
    viewport.resize(400, 60);
    content->setParent(&viewport);
    content->setGeometry(0, 0, 400, 900);
    viewport.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewport));
    EXPECT_EQ(content->Refresh(VEXSceneDisplay::TextView, false), 80);
    // Without this the local viewport would delete the area as its child, and TearDown would
    // delete it a second time.
    content->setParent(nullptr);
}

// The current scene's row is marked (yellow, bold) and the mark moves with the current scene.
TEST_F(SceneViews, TheCurrentRowIsMarkedAndTheMarkMovesWithTheCurrentScene)
{
    vex_add_css(content, {QStringLiteral("VEXScene")});
    AddViews(QStringLiteral("ABC"));
    content->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(content));
    content->Refresh(VEXSceneDisplay::TextView, false);
    const VEXSceneVector list = VEXSceneDataMgr::Instance()->GetDisplayVector();
    // A row whose label can't be found counts as unmarked. That alone would satisfy the first
    // loop, but the second one also demands a mark on the current row and would fail.
    const auto marked = [&](int i) {
        auto *label = list[i].second->findChild<QLabel *>(QStringLiteral("label"));
        return label && label->palette().color(QPalette::WindowText) == QColor(QStringLiteral("#effc35")) &&
               label->font().bold();
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(marked(i)) << i;
    // The flags are set from row 0 upwards, so when the mark moves down the old row is cleared
    // first, and when it moves up the new row is set first. The sequence goes both ways, so the
    // result must not depend on that order.
    for (const int current : {1, 2, 0, 2, 1}) {
        for (int i = 0; i < 3; ++i)
            list[i].second->SetCurrentFlag(i == current);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(marked(i), i == current) << "current " << current << ", row " << i;
    }
    previewtest::SaveScreenshot(content->grab().toImage(), "scene-rows-current");
}

// At width 400 the grid has three columns, so x 150 falls in column 1 and x 300, y 200 means index
// 5, the gap after E. In the list, y 205 is the upper half of row 5. Row 0 leaves its place when
// it moves down, so that gap is row 4 for it, the index list mode expects. Dragged up from row 3,
// y 45 gives row 1 and y 75 gives row 2.
TEST_F(SceneViews, DropTargetsFollowTheGridAndListRules)
{
    AddViews(QStringLiteral("ABCDE"));
    content->resize(400, 600);
    struct Case
    {
        bool grid, drop;
        int x, y, w, h, sourceRow;
        int row, column;
    } cases[] = {
        {true, false, 150, 40, 112, 155, 0, 0, 1},  // on B
        {true, false, 30, 200, 112, 155, 0, 1, 0},  // on D
        {true, false, 300, 200, 112, 155, 0, 1, 2}, // past the end: the gap after E
        {true, false, 30, 900, 112, 155, 0, 1, 2},
        {false, false, 10, 900, 400, 40, 0, 4, 0}, // below the list: the last row
        {false, true, 10, 205, 400, 40, 0, 4, 0},  // upper half of the row below the last: the end
        {false, true, 10, 230, 400, 40, 0, 5, 0},  // further down: beyond the list
        {false, true, 10, 45, 400, 40, 3, 1, 0},   // upper half of row 1, dragged from 3
        {false, true, 10, 75, 400, 40, 3, 2, 0},   // lower half of row 1
        {false, true, 10, 125, 400, 40, 3, 3, 0},  // its own row
        {false, true, 10, 5, 400, 40, 0, 0, 0},
    };
    for (const Case &c : cases) {
        // No case expects -1, so a call that left the results untouched would fail.
        int row = -1, column = -1;
        content->GetRowColByPos(c.grid, c.x, c.y, c.w, c.h, row, column, c.drop, c.sourceRow);
        EXPECT_EQ(QPoint(column, row), QPoint(c.column, c.row)) << c.x << "," << c.y << (c.grid ? " grid" : " list");
    }
}

// A drop on the area at `at` with the given mime data; whether the area took it.
bool Drop(QWidget *area, QMimeData *mime, QPoint at)
{
    // Qt passes move and drop events on only to a widget that accepted the enter event, so the
    // three must be sent in this order. sendEvent delivers them at once, with no platform drag and
    // no mouse involved.
    QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &enter);
    QDragMoveEvent move(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &move);
    QDropEvent drop(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area, &drop);
    return drop.isAccepted();
}

// Fills the given mime object and returns the same pointer; ownership does not change.
QMimeData *Payload(QMimeData *mime, const QByteArray &sceneItem, const QByteArray &gridMode)
{
    // Null and empty differ here: a null array leaves the format out altogether, while "" adds the
    // format with no bytes. The cases for foreign drops use both.
    if (!sceneItem.isNull())
        mime->setData(QStringLiteral("sceneItem"), sceneItem);
    if (!gridMode.isNull())
        mime->setData(QStringLiteral("gridMode"), gridMode);
    return mime;
}

// In a grid wider than its columns, a pointer right of a row's last tile names the gap after
// that tile: the drop line stands there and the drop lands there, not at the list's end.
TEST_F(SceneViews, APointerRightOfARowsLastTileTargetsTheGapAfterIt)
{
    AddViews(QStringLiteral("ABCDE"));
    content->resize(470, 400); // three columns of 127 with 70 pixels to spare
    content->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(content));
    VEXSceneMimeData mime;
    // The payload carries the tile's size and the point where it was picked up. (30, 40) lies on
    // A, and mode "0" is one of the tile views, so the grid rules apply.
    Payload(&mime, VEXSceneItemView::SceneItemPayload(QSize(112, 155), QPoint(30, 40)), "0");
    // Three columns of 127 from x 19 end at 400, so x 450 lies right of them all, on the first
    // row.
    const QPoint at(450, 40);
    QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The events are sent one by one because the drop line has to be read between the move and the
    // drop.
    QCoreApplication::sendEvent(content, &enter);
    QDragMoveEvent move(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &move);
    // C covers x 273 to 384 and the next tile would start 15 pixels after it, at 400. The line
    // stands in the middle of that gap, 385 + 7 = 392.
    EXPECT_EQ(content->DropLine(), QLine(392, 0, 392, 112)) << "the line stands behind C on the first row";
    QTest::qWait(100);
    if (previewtest::OnX11())
        previewtest::SaveScreenshot(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                                    "scene-grid-gap-after-row");
    QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The gap after C is the one in front of D, index 3, so A lands between C and D.
    EXPECT_EQ(Order(), QStringLiteral("BCADE"));
    content->hide();
}

TEST_F(SceneViews, DropsMoveScenesAndForeignDropsChangeNothing)
{
    AddViews(QStringLiteral("ABCDE"));
    content->resize(400, 600);
    // The spy stays connected for the whole test. Two real moves make two signals, and the count
    // is still 2 after all the refused drops.
    QSignalSpy finished(content, &VEXScrollAreaContent::DragFinished);

    // A tile dragged from A's place onto the gap in front of E.
    VEXSceneMimeData grid;
    Payload(&grid, VEXSceneItemView::SceneItemPayload(QSize(112, 155), QPoint(30, 40)), "0");
    // (150, 200) is column 1, row 1, so index 4, E's cell.
    EXPECT_TRUE(Drop(content, &grid, QPoint(150, 200)));
    EXPECT_EQ(Order(), QStringLiteral("BCDAE"));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(content->IsDragging());
    EXPECT_FALSE(content->ScrollTimerActive());

    // A row dragged from the top to the upper half of the row below the last.
    VEXSceneMimeData row;
    Payload(&row, VEXSceneItemView::SceneItemPayload(QSize(400, 40), QPoint(10, 5)), "2");
    // The payload's y of 5 names row 0, which now holds B. The drop at y 205 resolves to row 4,
    // the last place.
    EXPECT_TRUE(Drop(content, &row, QPoint(10, 205)));
    EXPECT_EQ(Order(), QStringLiteral("CDAEB"));

    struct Foreign
    {
        // Chooses the mime object's class. The first case has a well-formed payload in a plain
        // QMimeData and is still refused, so the class counts as well as the format.
        bool own;
        QByteArray sceneItem, gridMode;
        const char *what;
    } foreign[] = {
        {false, "112:155:30:40", "0", "another application's data in the right format"},
        {true, "", "0", "an empty payload"},
        {true, "0:0:30:40", "0", "a zero size"},
        {true, "112:0:30:40", "2", "a zero height"},
        {true, "112:155", "0", "two fields"},
        {true, "112:155:30:40:9", "0", "five fields"},
        {true, "abc:def:ghi:jkl", "0", "no numbers"},
        {true, "999999999:155:30:40", "0", "a huge width"},
        {true, "112:155:30:40", "7", "an unknown method"},
        {true, QByteArray(1 << 20, '7'), "0", "a megabyte of digits"},
        {true, QByteArray(), "0", "no sceneItem at all"},
    };
    for (const Foreign &f : foreign) {
        QMimeData plain;
        VEXSceneMimeData own;
        QMimeData *mime = f.own ? &own : &plain;
        Payload(mime, f.sceneItem, f.gridMode);
        // Ordinary text goes along with each payload, so an area that accepted any readable data
        // would show up here.
        mime->setText(QStringLiteral("dropped text"));
        EXPECT_FALSE(Drop(content, mime, QPoint(30, 40))) << f.what;
        EXPECT_EQ(Order(), QStringLiteral("CDAEB")) << f.what;
    }
    EXPECT_EQ(finished.count(), 2);

    // An empty list takes a drop without moving anything.
    VEXSceneDataMgr::Instance()->DeleteAllData();
    VEXSceneMimeData late;
    Payload(&late, VEXSceneItemView::SceneItemPayload(QSize(112, 155), QPoint(30, 40)), "0");
    // Only the list is checked afterwards; whether the area accepts this drop is left open.
    Drop(content, &late, QPoint(150, 200));
    EXPECT_EQ(Order(), QString());
}

// The area scrolls by a timer while the pointer rests near an edge. Five pixels from the top gives
// a step of -19, five from the bottom gives +19, and the middle stops the timer without ending the
// drag. Leaving stops the timer and ends the drag.
TEST_F(SceneViews, DragNearTheEdgesScrollsAndLeavingStops)
{
    AddViews(QStringLiteral("ABC"));
    QWidget viewport;
    content->setParent(&viewport);
    viewport.resize(400, 300);
    content->setGeometry(0, 0, 400, 300);
    content->show();
    viewport.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewport));
    QSignalSpy moving(content, &VEXScrollAreaContent::DragMoving);

    VEXSceneMimeData mime;
    Payload(&mime, VEXSceneItemView::SceneItemPayload(QSize(112, 155), QPoint(30, 40)), "0");
    QDragEnterEvent enter(QPoint(50, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &enter);
    QDragMoveEvent top(QPoint(50, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &top);
    EXPECT_EQ(content->ScrollStep(), -19);
    // No further move event is sent while waiting, so a second signal can only come from the timer
    // repeating.
    ASSERT_TRUE(QTest::qWaitFor([&] { return moving.count() >= 2; }, 2000));
    EXPECT_EQ(moving.last().at(1).toInt(), -19);

    QDragMoveEvent bottom(QPoint(50, 295), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &bottom);
    EXPECT_EQ(content->ScrollStep(), 19);
    QDragMoveEvent middle(QPoint(50, 150), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(content, &middle);
    EXPECT_FALSE(content->ScrollTimerActive());
    EXPECT_TRUE(content->IsDragging());

    QDragMoveEvent again(QPoint(50, 5), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Starts the timer again after the move to the middle stopped it; otherwise the leave event
    // would have nothing to stop.
    QCoreApplication::sendEvent(content, &again);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(content, &leave);
    EXPECT_FALSE(content->ScrollTimerActive());
    EXPECT_FALSE(content->IsDragging());
    // Detached before the local viewport goes out of scope, as TearDown deletes the area itself.
    content->setParent(nullptr);
}

TEST_F(SceneViews, TheFloatingBarReportsEachChangeOnceAlsoBeforeTheDockIsShown)
{
    // Built as the main window builds its dock: the collection loads before the window shows.
    VEXFloatScrollBarScrollArea area;
    QSignalSpy changes(&area, &VEXFloatScrollBarScrollArea::ScrollBarVisibleChanged);
    // The area has no content, so the range is set by hand to stand for content 300 pixels taller
    // than the view.
    area.verticalScrollBar()->setRange(0, 300);
    area.UpdateSlider();
    // The second call finds nothing changed and must not emit again. The same pair of calls
    // follows each new range.
    area.UpdateSlider();
    ASSERT_EQ(changes.count(), 1);
    EXPECT_TRUE(changes.at(0).at(0).toBool());
    // isVisible() would be false here whatever the bar's own state, because the area has not been
    // shown. isHidden() tells only whether the bar itself was hidden.
    EXPECT_FALSE(area.FloatScrollBar()->isHidden());
    EXPECT_EQ(area.FloatScrollBar()->maximum(), 300);

    area.verticalScrollBar()->setRange(0, 0);
    area.UpdateSlider();
    area.UpdateSlider();
    ASSERT_EQ(changes.count(), 2);
    EXPECT_FALSE(changes.at(1).at(0).toBool());
    EXPECT_TRUE(area.FloatScrollBar()->isHidden());

    area.resize(200, 300);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    area.verticalScrollBar()->setRange(0, 50);
    area.UpdateSlider();
    area.UpdateSlider();
    // Showing the area must not report a change by itself: the count goes from 2 to 3 for the new
    // range alone.
    ASSERT_EQ(changes.count(), 3);
    EXPECT_TRUE(area.FloatScrollBar()->isVisible());
}

TEST_F(SceneViews, RenameEditorEmitsOnceOnConfirmAndNothingOnEscape)
{
    QWidget window;
    window.resize(400, 200);
    // Not added to the registry; the window owns the view, and the rename steps need only its
    // signals and its name.
    auto *view = new VEXSceneItemView(QStringLiteral("Intro"), nullptr, VEXSceneDisplay::TextView, &window);
    view->setGeometry(0, 0, 400, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy finished(view, &VEXSceneItemView::FinishingEditName);
    QSignalSpy modify(view, &VEXSceneItemView::ModifyButtonClicked);
    auto *editor = view->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    ASSERT_TRUE(editor);

    view->OnRenameOperation();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("Intro"));
    editor->setText(QStringLiteral("Changed"));
    view->OnModifyButtonClicked(); // a second open leaves the editor as it is
    EXPECT_EQ(editor->text(), QStringLiteral("Changed"));
    // Two requests came in through two different slots, but the signal went out once.
    EXPECT_EQ(modify.count(), 1);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(view->GetName(), QStringLiteral("Intro"));

    view->OnRenameOperation();
    editor->setText(QStringLiteral("Outro"));
    QTest::keyClick(editor, Qt::Key_Return);
    // An editor that closes on Return may lose the focus as well. This event plays that part, and
    // it must not report the name a second time.
    QFocusEvent focusOut(QEvent::FocusOut);
    QCoreApplication::sendEvent(editor, &focusOut);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toString(), QStringLiteral("Outro"));
    EXPECT_TRUE(view->EditFinished());
    // The labels keep the stored name until the dock renames the view.
    EXPECT_EQ(view->GetName(), QStringLiteral("Intro"));

    // Unchanged text is still reported.
    view->OnRenameOperation();
    // Key_Enter is the keypad key and has to confirm just as Return does.
    QTest::keyClick(editor, Qt::Key_Enter);
    EXPECT_EQ(finished.count(), 2);
}

TEST_F(SceneViews, RowPressesAndTheDragPayload)
{
    QWidget window;
    window.resize(400, 200);
    auto *view = new VEXSceneItemView(QStringLiteral("Row"), nullptr, VEXSceneDisplay::TextView, &window);
    // Placed 40 pixels down so that the view's own coordinates differ from its parent's, which the
    // drag start point below depends on.
    view->setGeometry(0, 40, 400, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(view, &VEXSceneItemView::MouseButtonClicked);

    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(30, 10));
    EXPECT_EQ(clicked.count(), 1);
    // A right press is reported as a click but leaves the drag start point where it was.
    EXPECT_EQ(view->DragStartPoint(), QPoint(0, 0));
    QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, QPoint(30, 10));
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));
    EXPECT_EQ(clicked.count(), 2);
    // The start point is in the parent's coordinates: the press at (30, 10) in a view at (0, 40)
    // gives (30, 50).
    EXPECT_EQ(view->DragStartPoint(), QPoint(30, 50));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(30, 10));

    // The fields are width, height, x and y, joined by colons, the form the drop tests pass to the
    // area.
    EXPECT_EQ(VEXSceneItemView::SceneItemPayload(QSize(112, 155), QPoint(150, 40)), QByteArray("112:155:150:40"));
    EXPECT_TRUE(VEXSceneItemView::GetBadgeIconPath(BadgeType::None).isEmpty());
    // A value that names no known badge gives an empty path, the same as None.
    EXPECT_TRUE(VEXSceneItemView::GetBadgeIconPath(BadgeType(9)).isEmpty());
    // Outside studio mode no view shows a badge.
    view->SetStatusBadge();
    EXPECT_EQ(view->GetBadge(), BadgeType::None);
}

// A tile dragged while its display does not render: the drag picture shows the default scene
// image across the display's whole width, 64 high from y 24, whatever the canvas's shape.
TEST_F(SceneViews, ATilesDragPictureSpansTheDefaultImageOverTheWholeWidth)
{
    // A portrait canvas leaves margins left and right of the canvas rectangle.
    ASSERT_NO_FATAL_FAILURE(previewtest::StartCore(180, 320));
    QWidget window;
    window.resize(400, 300);
    auto *view = new VEXSceneItemView(QStringLiteral("Tile"), nullptr, VEXSceneDisplay::ThumbnailView, &window);
    view->move(20, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *display = view->findChild<VEXSceneDisplay *>();
    ASSERT_NE(display, nullptr);
    ASSERT_FALSE(display->GetRenderState());
    const int w = display->width();
    // The lowest sample is taken at y 24 + 62 = 86, so the display has to be taller than that.
    ASSERT_GE(display->height(), 90);

    // The captured picture starts the drag; it is read and cancelled while it runs.
    QImage picture;
    QImage screen;
    // Set before the drag starts, because a running drag holds up the call below in its own event
    // loop. The timer fires inside that loop, copies the picture and cancels the drag so that the
    // call can return.
    QTimer::singleShot(300, &window, [&] {
        if (auto *drag = window.findChild<QDrag *>()) {
            picture = drag->pixmap().toImage();
            screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        }
        QDrag::cancel();
    });
    QImage captured(32, 32, QImage::Format_RGB32);
    // None of the expected colours is red, so a drag picture made from the captured image would
    // fail the checks.
    captured.fill(Qt::red);
    view->OnCaptureImageFinished(captured);
    // A drag the platform refused at once still holds its picture until its deferred deletion.
    if (picture.isNull())
        if (auto *drag = window.findChild<QDrag *>())
            picture = drag->pixmap().toImage();
    ASSERT_FALSE(picture.isNull());
    if (!screen.isNull())
        previewtest::SaveScreenshot(screen, "scene-view-drag-picture-screen");
    previewtest::SaveScreenshot(picture, "scene-view-drag-picture");
    const qreal ratio = picture.devicePixelRatio();
    // Takes display coordinates and scales them, as the picture holds more pixels than that on a
    // screen with a device pixel ratio above 1.
    auto at = [&](int x, int y) { return picture.pixelColor(QPoint(qRound(x * ratio), qRound(y * ratio))).rgb(); };
    const QRgb imageGray = qRgb(70, 70, 70);
    struct Case
    {
        // Positions written as w * n / 112 are those of a display 112 wide, scaled to the real
        // width.
        int x, y; // in the display's pixels
        QRgb expected;
        const char *what;
    } cases[] = {
        {w * 20 / 112, 24 + 62, imageGray, "the image's lower band reaches into the left margin"},
        {w * 70 / 112, 24 + 24, qRgb(85, 85, 85),
         "the image's round mark sits at its own place, not squeezed into the canvas"},
        {w / 2, 12, qRgb(0x11, 0x11, 0x11), "above the image the canvas rectangle's fill"},
        {6, 12, qRgb(0x33, 0x33, 0x33), "left of the canvas rectangle the background"},
    };
    // The tolerance of 8 absorbs small differences from scaling. The closest two expected greys,
    // 70 and 85, are 15 apart, so neither exact value passes for the other.
    for (const Case &c : cases)
        EXPECT_TRUE(previewtest::NearColor(at(c.x, c.y), c.expected, 8))
            << c.what << " at " << c.x << "," << c.y << ": " << std::hex << at(c.x, c.y);
    // Lets a drag waiting for its deferred deletion go while the window still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Does not use the fixture, which stores TextView, because the first check needs a configuration
// with no value at all.
TEST(SceneDisplayMethodSetting, ReadsNamesAndTheEarlierNumbers)
{
    QTemporaryDir folder;
    config_t *config = nullptr;
    ASSERT_EQ(config_open(&config, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
              CONFIG_SUCCESS);
    SetGlobalConfig(config);
    EXPECT_EQ(VEXSceneDisplay::ReadConfiguredMethod(), VEXSceneDisplay::ThumbnailView) << "no value";
    struct Case
    {
        const char *stored;
        VEXSceneDisplay::DisplayMethod method;
    } cases[] = {
        {"0", VEXSceneDisplay::DynamicRealtimeView},
        {"1", VEXSceneDisplay::ThumbnailView},
        {"2", VEXSceneDisplay::TextView},
        {"DynamicRealtimeView", VEXSceneDisplay::DynamicRealtimeView},
        {"TextView", VEXSceneDisplay::TextView},
        {"InvalidMethod", VEXSceneDisplay::ThumbnailView},
        {"Nonsense", VEXSceneDisplay::ThumbnailView},
    };
    // Each value overwrites the one before and is read back at once, so a cached result would
    // fail. "InvalidMethod" comes right after "TextView" and still gives ThumbnailView, so an
    // unknown name falls back to the default rather than keeping the last method.
    for (const Case &c : cases) {
        config_set_string(config, "BasicWindow", "SceneDisplayMethod", c.stored);
        EXPECT_EQ(VEXSceneDisplay::ReadConfiguredMethod(), c.method) << c.stored;
    }
    SetGlobalConfig(nullptr);
    config_close(config);
}

} // namespace
