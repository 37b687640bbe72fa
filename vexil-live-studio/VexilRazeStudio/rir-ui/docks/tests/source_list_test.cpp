// The source list driven as a user would: showing, hiding, locking and renaming rows (with
// undo), reordering by dragging, grouping and ungrouping, with the librir scene following;
// drops from elsewhere change nothing. Also the icon keys, labels and the scene tree.
#include "pair-twin-map.h"
#include "source-list-test-support.h"

#include <SceneTree.h>
#include <SourceLabel.h>
#include <SourceTree.h>
#include <preview-hover.h>
#include <source-icons.h>
#include <source-list-host.h>

#include <scene-dock-main.h>
#include <vex-modal-answer.h>
#include <vex-ui-css.h>

#include <rir/rir-data.h>
#include <rir/rir-source-info.h>
#include <rir/rir-vertical.h>

#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QRegularExpression>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>

#include <cstring>
#include <map>
#include <set>

#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> SceneOrder(rir_scene_t *scene)
{
    std::vector<std::string> names;
    rir_scene_enum_items(
        scene,
        [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
            auto *list = static_cast<std::vector<std::string> *>(param);
            list->insert(list->begin(), rir_source_get_name(rir_sceneitem_get_source(item)));
            return true;
        },
        &names);
    return names;
}

std::vector<std::string> RowNames(SourceTree *tree)
{
    std::vector<std::string> names;
    for (const RIRSceneItem &item : tree->GetItems())
        names.push_back(rir_source_get_name(rir_sceneitem_get_source(item)));
    return names;
}

class SourceList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(previewtest::StartCore());
        window = std::make_unique<SourceListMainWindow>();
        scene = RIRSceneAutoRelease(rir_scene_create("Studio scene"));
        for (const char *name : {"Backdrop", "Logo", "Caption"}) {
            RIRSourceAutoRelease color(previewtest::CreateColor(name, 0xFF204080, 32, 32));
            rir_scene_add(scene, color.Get());
        }
        window->current = scene;
        window->WatchCurrentScene();
        tree = new SourceTree(window.get());
        window->setCentralWidget(tree);
        window->resize(420, 360);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        tree->RefreshItems();
    }
    void TearDown() override
    {
        // The pointer leaves the list, so that the next test's window does not open under it.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
        vex_set_dual_output_on(false);
        window.reset();
        if (scene)
            rir_source_remove(rir_scene_get_source(scene));
        for (const char *name : {"Backdrop", "Logo", "Caption", "Title card", "Group"}) {
            RIRSourceAutoRelease source(rir_get_source_by_name(name));
            if (source.Get())
                rir_source_remove(source.Get());
        }
        scene = RIRScene();
    }

    SourceTreeItem *Row(int row) { return tree->GetItemWidget(row); }

    // Drags the selected rows with this list's own drag data to a point of the list.
    void DropAt(QPoint at, QMimeData *mime)
    {
        QWidget *target = tree->viewport();
        QDragEnterEvent enter(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        QDropEvent drop(at, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<SourceListMainWindow> window;
    RIRScene scene;
    SourceTree *tree = nullptr;
};

TEST_F(SourceList, RowsShowHideLockAndRenameTheirItemsWithUndo)
{
    ASSERT_EQ(RowNames(tree), (std::vector<std::string>{"Caption", "Logo", "Backdrop"}));
    SourceTreeItem *caption = Row(0);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->IconLabel()->property("type").toString(), QStringLiteral("visible.valid.unselect.color"));
    // The shared display's pointer may rest on the row (other tests move it): start from a row it has left.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(caption, &leave);
    EXPECT_FALSE(caption->VisibilityBox()->isVisible());

    // Hovering shows the controls; leaving hides them again.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(caption, &enter);
    EXPECT_TRUE(caption->VisibilityBox()->isVisible());
    EXPECT_TRUE(caption->LockBox()->isVisible());
    EXPECT_FALSE(caption->HorizontalBox()->isVisible());
    EXPECT_EQ(caption->property("status").toString(), QStringLiteral("hover"));

    rir_sceneitem_t *item = caption->SceneItem();
    QTest::mouseClick(caption->VisibilityBox(), Qt::LeftButton);
    EXPECT_FALSE(rir_sceneitem_visible(item));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return caption->IconLabel()->property("type").toString().startsWith(QLatin1String("invisible")); }));
    EXPECT_EQ(caption->NameLabel()->property("status").toString(), QStringLiteral("invisible.unselect"));
    ASSERT_EQ(window->undo.undo_entries().size(), 1u);
    window->undo.undo();
    EXPECT_TRUE(rir_sceneitem_visible(item));
    ASSERT_TRUE(QTest::qWaitFor([&] { return caption->VisibilityBox()->isChecked(); }));
    window->undo.redo();
    EXPECT_FALSE(rir_sceneitem_visible(item));
    window->undo.undo();
    EXPECT_TRUE(rir_sceneitem_visible(item));

    // Locking records nothing; a lock made elsewhere reaches the box.
    const size_t entries = window->undo.undo_entries().size();
    QTest::mouseClick(caption->LockBox(), Qt::LeftButton);
    EXPECT_TRUE(rir_sceneitem_locked(item));
    EXPECT_EQ(window->undo.undo_entries().size(), entries);
    rir_sceneitem_set_locked(item, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !caption->LockBox()->isChecked(); }));

    // Renaming: blanks collapse, an empty or taken name is refused with its message, undo
    // brings the old name back and returns to the scene current at the rename.
    struct Case
    {
        const char *typed;
        const char *message;
        const char *nameAfter;
    };
    const Case cases[] = {
        {"   ", "NoNameEntered.Text", "Caption"},
        {"Logo", "NameExists.Text", "Caption"},
        {"  Title   card ", nullptr, "Title card"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(tree->Edit(0)) << c.typed;
        QLineEdit *editor = caption->Editor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), QString::fromUtf8(rir_source_get_name(rir_sceneitem_get_source(item))));
        editor->setText(QString::fromUtf8(c.typed));
        QString shown;
        int seen = 0;
        if (c.message)
            vex::test::answerNextModal<QDialog>(
                [&](QDialog *box) {
                    shown = DialogText(box);
                    box->reject();
                },
                &seen);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !caption->IsEditing() && (!c.message || seen == 1); })) << c.typed;
        if (c.message) {
            EXPECT_TRUE(shown.contains(QLatin1String(c.message))) << shown.toStdString();
        }
        EXPECT_STREQ(rir_source_get_name(rir_sceneitem_get_source(item)), c.nameAfter);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return caption->NameLabel()->GetText() == QStringLiteral("Title card"); }));
    ASSERT_EQ(window->undo.undo_entries().size(), entries + 1);
    EXPECT_EQ(window->undo.undo_entries().front().name.toStdString(), "Undo.Rename");
    window->sceneSwitches.clear();
    window->undo.undo();
    EXPECT_STREQ(rir_source_get_name(rir_sceneitem_get_source(item)), "Caption");
    EXPECT_EQ(window->sceneSwitches, QStringList{QStringLiteral("Studio scene")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return caption->NameLabel()->GetText() == QStringLiteral("Caption"); }));

    // Escape ends the edit without renaming.
    ASSERT_TRUE(tree->Edit(0));
    caption->Editor()->setText(QStringLiteral("Ignored"));
    QTest::keyClick(caption->Editor(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !caption->IsEditing(); }));
    EXPECT_STREQ(rir_source_get_name(rir_sceneitem_get_source(item)), "Caption");

    previewtest::SaveScreenshot(window->grab().toImage(), "source-list-rows");
}

// A rename's undo and redo after its source was removed change nothing: no name, and the scene
// current at the rename is not made current again.
TEST_F(SourceList, ARenamesUndoAndRedoOfARemovedSourceChangeNothing)
{
    SourceTreeItem *caption = Row(0);
    ASSERT_NE(caption, nullptr);
    RIRSource source(rir_sceneitem_get_source(caption->SceneItem()));
    ASSERT_TRUE(tree->Edit(0));
    caption->Editor()->setText(QStringLiteral("Title card"));
    QTest::keyClick(caption->Editor(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !caption->IsEditing(); }));
    ASSERT_STREQ(rir_source_get_name(source), "Title card");
    ASSERT_EQ(window->undo.undo_entries().size(), 1u);

    rir_source_remove(source);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->GetItems().size() == 2; }));
    window->sceneSwitches.clear();
    window->undo.undo();
    EXPECT_STREQ(rir_source_get_name(source), "Title card") << "the removed source was renamed";
    EXPECT_TRUE(window->sceneSwitches.isEmpty()) << window->sceneSwitches.join(',').toStdString();
    window->undo.redo();
    EXPECT_TRUE(window->sceneSwitches.isEmpty()) << window->sceneSwitches.join(',').toStdString();
    EXPECT_EQ(RowNames(tree), (std::vector<std::string>{"Logo", "Backdrop"}));
}

// The list's sheet gives a row's name its size, colour and weight by its state: white, yellow and
// bold when selected, grey when hidden; the controls have their fixed sizes. Read from the screen.
TEST_F(SourceList, RowNamesShowTheirStateInTheirColourAndWeight)
{
    SourceTreeItem *caption = Row(0);
    SourceTreeItem *logo = Row(1);
    ASSERT_TRUE(caption && logo);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualRect(tree->GetStm()->index(0)).center());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return caption->NameLabel()->property("status").toString() == QLatin1String("visible.select"); }));
    QTest::mouseClick(logo->VisibilityBox(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return logo->NameLabel()->property("status").toString() == QLatin1String("invisible.unselect"); }));
    QTest::qWait(100);

    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    previewtest::SaveScreenshot(screen, "source-list-row-name-states");
    // How many pixels of the label's place on the screen are near a colour.
    auto near = [&](QWidget *label, QRgb colour) {
        const QRect place(label->mapToGlobal(QPoint(0, 0)), label->size());
        int count = 0;
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                if (screen.rect().contains(x, y) && previewtest::NearColor(screen.pixel(x, y), colour, 12))
                    ++count;
        return count;
    };
    struct Case
    {
        SourceTreeItem *row;
        QRgb shown;
        QRgb absent;
        bool bold;
        const char *what;
    } cases[] = {
        {caption, qRgb(0xef, 0xfc, 0x35), qRgb(0xff, 0xff, 0xff), true, "selected"},
        {logo, qRgb(0x66, 0x66, 0x66), qRgb(0xef, 0xfc, 0x35), false, "hidden"},
        {Row(2), qRgb(0xff, 0xff, 0xff), qRgb(0xef, 0xfc, 0x35), false, "plain"},
    };
    for (const Case &c : cases) {
        QLabel *label = c.row->NameLabel();
        EXPECT_GT(near(label, c.shown), 3) << c.what;
        EXPECT_EQ(near(label, c.absent), 0) << c.what;
        EXPECT_EQ(label->font().pixelSize(), 14) << c.what;
        EXPECT_EQ(label->font().bold(), c.bold) << c.what;
    }
    for (QWidget *box : {static_cast<QWidget *>(caption->VisibilityBox()), static_cast<QWidget *>(caption->LockBox())})
        EXPECT_EQ(box->maximumSize(), QSize(22, 22)) << box->objectName().toStdString();
    if (QWidget *icon = caption->IconLabel()) {
        EXPECT_EQ(icon->maximumSize(), QSize(30, 30));
    }
}

// How many pixels of a widget's place on a screen picture are near a colour.
int PixelsNear(const QImage &screen, QWidget *widget, QRgb colour)
{
    const QRect place(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    int count = 0;
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            if (screen.rect().contains(x, y) && previewtest::NearColor(screen.pixel(x, y), colour, 12))
                ++count;
    return count;
}

QImage ScreenPicture(const char *name)
{
    QTest::qWait(50);
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    previewtest::SaveScreenshot(screen, name);
    return screen;
}

// The type icon shows its source kind's image, grey while the row is not selected and yellow
// while it is; the row's check boxes show their images at rest (grey), under the pointer
// (white) and pressed (yellow), and a box's checked and unchecked images differ.
TEST_F(SourceList, RowIconsAndBoxesShowTheirImagesOnTheScreen)
{
    const QRgb grey = qRgb(0xba, 0xba, 0xba), white = qRgb(0xff, 0xff, 0xff), yellow = qRgb(0xef, 0xfc, 0x35);
    RIRSceneItem group(rir_scene_add_group(scene, "Group"));
    ASSERT_TRUE(group);
    QTest::qWait(50);
    tree->RefreshItems();
    QTest::qWait(50);
    SourceTreeItem *caption = nullptr;
    SourceTreeItem *backdrop = nullptr;
    SourceTreeItem *groupRow = Row(tree->GetStm()->RowOf(group));
    for (int row = 0; row < tree->GetStm()->rowCount(); ++row) {
        const std::string name = rir_source_get_name(rir_sceneitem_get_source(Row(row)->SceneItem()));
        if (name == "Caption")
            caption = Row(row);
        else if (name == "Backdrop")
            backdrop = Row(row);
    }
    ASSERT_TRUE(caption && backdrop && groupRow);
    ASSERT_TRUE(caption->IconLabel() && backdrop->IconLabel() && groupRow->IconLabel());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree->visualRect(tree->GetStm()->index(tree->GetStm()->RowOf(caption->SceneItem()))).center());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return caption->IconLabel()->property("type").toString() == QLatin1String("visible.valid.select.color");
    })) << caption->IconLabel()->property("type").toString().toStdString();
    ASSERT_EQ(groupRow->IconLabel()->property("type").toString(), QStringLiteral("visible.unselect.group"));

    const QImage icons = ScreenPicture("source-list-row-icons");
    struct IconCase
    {
        SourceTreeItem *row;
        QRgb shown;
        QRgb absent;
        const char *what;
    } iconCases[] = {
        {caption, yellow, grey, "selected colour source"},
        {backdrop, grey, yellow, "colour source"},
        {groupRow, grey, yellow, "group"},
    };
    for (const IconCase &c : iconCases) {
        EXPECT_GT(PixelsNear(icons, c.row->IconLabel(), c.shown), 10) << c.what;
        EXPECT_EQ(PixelsNear(icons, c.row->IconLabel(), c.absent), 0) << c.what;
    }

    // With dual output on, the pointer on the row shows all four boxes.
    vex_set_dual_output_on(true);
    QTest::mouseMove(backdrop->NameLabel());
    ASSERT_TRUE(QTest::qWaitFor([&] { return backdrop->LockBox()->isVisible(); }));
    ASSERT_TRUE(backdrop->HorizontalBox()->isVisible() && backdrop->VerticalBox()->isVisible());
    struct BoxCase
    {
        QCheckBox *box;
        const char *what;
    } boxCases[] = {
        {backdrop->VisibilityBox(), "visibility"},
        {backdrop->LockBox(), "lock"},
        {backdrop->HorizontalBox(), "horizontal canvas"},
        {backdrop->VerticalBox(), "vertical canvas"},
    };
    for (const BoxCase &c : boxCases) {
        QTest::mouseMove(backdrop->NameLabel());
        const QImage rest = ScreenPicture("source-list-row-box-rest");
        EXPECT_GT(PixelsNear(rest, c.box, grey), 3) << c.what;
        EXPECT_EQ(PixelsNear(rest, c.box, white), 0) << c.what;

        QTest::mouseMove(c.box);
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.box->underMouse(); })) << c.what;
        const QImage hover = ScreenPicture("source-list-row-box-hover");
        EXPECT_GT(PixelsNear(hover, c.box, white), 3) << c.what;

        // Pressed, then let go away from the box: nothing is clicked.
        const bool checked = c.box->isChecked();
        QTest::mousePress(c.box, Qt::LeftButton);
        const QImage pressed = ScreenPicture("source-list-row-box-pressed");
        EXPECT_GT(PixelsNear(pressed, c.box, yellow), 3) << c.what;
        EXPECT_EQ(PixelsNear(pressed, c.box, white), 0) << c.what;
        QTest::mouseRelease(c.box, Qt::LeftButton, Qt::NoModifier, QPoint(-40, c.box->height() / 2));
        EXPECT_EQ(c.box->isChecked(), checked) << c.what;
    }

    // Locking changes the lock's picture.
    QCheckBox *lock = backdrop->LockBox();
    QTest::mouseMove(backdrop->NameLabel());
    const QImage open = ScreenPicture("source-list-row-lock-open");
    QTest::mouseClick(lock, Qt::LeftButton);
    ASSERT_TRUE(lock->isChecked());
    QTest::mouseMove(backdrop->NameLabel());
    const QImage closed = ScreenPicture("source-list-row-lock-closed");
    const QRect place(lock->mapToGlobal(QPoint(0, 0)), lock->size());
    EXPECT_NE(open.copy(place), closed.copy(place));
    vex_set_dual_output_on(false);
}

// A group row's expand box draws a chevron: pointing down while the group is open, to the side
// once it is collapsed, white under the pointer.
TEST_F(SourceList, AGroupsExpandBoxShowsWhetherTheGroupIsOpenOrCollapsed)
{
    const QRgb grey = qRgb(0xba, 0xba, 0xba), white = qRgb(0xff, 0xff, 0xff);
    QItemSelection selection(tree->GetStm()->index(0), tree->GetStm()->index(1));
    tree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    tree->GroupSelectedItems();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Row(0) && Row(0)->IsEditing(); }));
    QTest::keyClick(Row(0)->Editor(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Row(0)->IsEditing(); }));
    tree->selectionModel()->clearSelection();
    QCheckBox *expand = Row(0)->ExpandBox();
    ASSERT_TRUE(expand && expand->isVisible());
    ASSERT_FALSE(expand->isChecked());
    const QRect place(expand->mapToGlobal(QPoint(0, 0)), expand->size());
    EXPECT_EQ(place.size(), QSize(14, 14));

    QTest::mouseMove(Row(0)->NameLabel());
    const QImage open = ScreenPicture("source-list-group-open");
    EXPECT_GT(PixelsNear(open, expand, grey), 3) << "the open group's chevron";
    EXPECT_EQ(PixelsNear(open, expand, white), 0);

    QTest::mouseMove(expand);
    ASSERT_TRUE(QTest::qWaitFor([&] { return expand->underMouse(); }));
    EXPECT_GT(PixelsNear(ScreenPicture("source-list-group-open-hover"), expand, white), 3);

    QTest::mouseClick(expand, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return RowNames(tree) == std::vector<std::string>{"Group", "Backdrop"}; }));
    ASSERT_TRUE(Row(0)->ExpandBox()->isChecked());
    QTest::mouseMove(Row(0)->NameLabel());
    const QImage collapsed = ScreenPicture("source-list-group-collapsed");
    EXPECT_GT(PixelsNear(collapsed, Row(0)->ExpandBox(), grey), 3) << "the collapsed group's chevron";
    EXPECT_NE(open.copy(place), collapsed.copy(place)) << "it points another way";
}

TEST_F(SourceList, DraggingRowsReordersTheSceneAndForeignDropsAreRefused)
{
    // Backdrop (bottom row) dragged above the top row becomes the top item.
    tree->selectionModel()->select(tree->GetStm()->index(2), QItemSelectionModel::ClearAndSelect);
    std::unique_ptr<QMimeData> own(tree->CreateDragData());
    ASSERT_TRUE(own);
    DropAt(QPoint(100, 5), own.get());
    EXPECT_EQ(SceneOrder(scene), (std::vector<std::string>{"Backdrop", "Caption", "Logo"}));
    EXPECT_EQ(RowNames(tree), (std::vector<std::string>{"Backdrop", "Caption", "Logo"}));
    ASSERT_EQ(window->undo.undo_entries().size(), 1u);
    EXPECT_EQ(window->undo.undo_entries().front().name.toStdString(), "Undo.ReorderSources");
    window->undo.undo();
    EXPECT_EQ(SceneOrder(scene), (std::vector<std::string>{"Caption", "Logo", "Backdrop"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return RowNames(tree) == SceneOrder(scene); }));

    // Drops that are not this list's own drag change nothing.
    tree->selectionModel()->select(tree->GetStm()->index(2), QItemSelectionModel::ClearAndSelect);
    QMimeData foreign;
    foreign.setData(QStringLiteral("application/x-qabstractitemmodeldatalist"),
                    own->data(QStringLiteral("application/x-qabstractitemmodeldatalist")));
    QMimeData text;
    text.setText(QStringLiteral("Backdrop"));
    QMimeData otherList;
    otherList.setData(QStringLiteral("application/x-vex-source-rows"), QByteArray("1:2"));
    QSignalSpy reordered(tree, &SourceTree::itemsReorder);
    const size_t entries = window->undo.undo_entries().size();
    for (QMimeData *mime : {&foreign, &text, &otherList})
        DropAt(QPoint(100, 5), mime);
    EXPECT_EQ(SceneOrder(scene), (std::vector<std::string>{"Caption", "Logo", "Backdrop"}));
    EXPECT_EQ(window->undo.undo_entries().size(), entries);
    EXPECT_EQ(reordered.count(), 0);

    // A row dropped where it is keeps the order.
    std::unique_ptr<QMimeData> again(tree->CreateDragData());
    DropAt(QPoint(100, 2 * 40 + 20), again.get());
    EXPECT_EQ(SceneOrder(scene), (std::vector<std::string>{"Caption", "Logo", "Backdrop"}));
    EXPECT_EQ(RowNames(tree), (std::vector<std::string>{"Caption", "Logo", "Backdrop"}));
}

TEST_F(SourceList, GroupingAndUngroupingFollowTheScene)
{
    QItemSelection selection(tree->GetStm()->index(0), tree->GetStm()->index(1));
    tree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(tree->MultipleBaseSelected());
    tree->GroupSelectedItems();
    // The new group opens for naming; Return keeps the proposed name.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Row(0) && Row(0)->IsEditing(); }));
    EXPECT_EQ(Row(0)->Editor()->text(), QStringLiteral("Group"));
    QTest::keyClick(Row(0)->Editor(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Row(0)->IsEditing(); }));
    EXPECT_EQ(SceneOrder(scene), (std::vector<std::string>{"Group", "Backdrop"}));
    EXPECT_EQ(RowNames(tree), (std::vector<std::string>{"Group", "Caption", "Logo", "Backdrop"}));
    EXPECT_EQ(Row(0)->RowKind(), 2);
    EXPECT_EQ(Row(1)->RowKind(), 3);
    ASSERT_EQ(window->undo.undo_entries().size(), 1u);
    EXPECT_EQ(window->undo.undo_entries().front().name.toStdString(), "Undo.GroupItems");

    // Collapsing hides the children's rows and is remembered by the group.
    QTest::mouseClick(Row(0)->ExpandBox(), Qt::LeftButton);
    EXPECT_EQ(RowNames(tree), (std::vector<std::string>{"Group", "Backdrop"}));
    QTest::mouseClick(Row(0)->ExpandBox(), Qt::LeftButton);
    EXPECT_EQ(RowNames(tree), (std::vector<std::string>{"Group", "Caption", "Logo", "Backdrop"}));
    previewtest::SaveScreenshot(window->grab().toImage(), "source-list-group");

    // A new group's name is free among every source: "Group" is taken now.
    EXPECT_EQ(tree->GetStm()->GetNewGroupName(), QStringLiteral("Basic.Main.Group"));

    tree->selectionModel()->select(tree->GetStm()->index(0), QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(tree->GroupsSelected());
    tree->UngroupSelectedGroups();
    EXPECT_EQ(SceneOrder(scene), (std::vector<std::string>{"Caption", "Logo", "Backdrop"}));
    EXPECT_EQ(RowNames(tree), SceneOrder(scene));
    ASSERT_EQ(window->undo.undo_entries().size(), 2u);
    window->undo.undo();
    EXPECT_EQ(SceneOrder(scene), (std::vector<std::string>{"Group", "Backdrop"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return RowNames(tree).size() == 4; }));
}

TEST_F(SourceList, ADropIntoAGroupTellsTheMainWindowTheGroupsChildren)
{
    QItemSelection selection(tree->GetStm()->index(0), tree->GetStm()->index(1));
    tree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    tree->GroupSelectedItems();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Row(0) && Row(0)->IsEditing(); }));
    QTest::keyClick(Row(0)->Editor(), Qt::Key_Return);
    ASSERT_EQ(RowNames(tree), (std::vector<std::string>{"Group", "Caption", "Logo", "Backdrop"}));

    // A reorder outside any group says nothing; Backdrop dropped onto the group's row joins it.
    tree->selectionModel()->select(tree->GetStm()->index(3), QItemSelectionModel::ClearAndSelect);
    std::unique_ptr<QMimeData> toTop(tree->CreateDragData());
    DropAt(QPoint(100, 2), toTop.get());
    EXPECT_TRUE(window->groupChildren.isEmpty());
    ASSERT_EQ(RowNames(tree).front(), "Backdrop");

    tree->selectionModel()->select(tree->GetStm()->index(0), QItemSelectionModel::ClearAndSelect);
    std::unique_ptr<QMimeData> intoGroup(tree->CreateDragData());
    int groupIndex = 0;
    while (groupIndex < tree->Count() && !rir_sceneitem_is_group(tree->GetStm()->Get(groupIndex)))
        ++groupIndex;
    ASSERT_LT(groupIndex, tree->Count());
    const QRect groupRow = tree->visualRect(tree->GetStm()->index(groupIndex));
    DropAt(groupRow.center(), intoGroup.get());
    ASSERT_EQ(window->groupChildren.size(), 1);
    const QStringList children = window->groupChildren.first();
    ASSERT_EQ(children.size(), 3);
    for (const QString &id : children)
        EXPECT_TRUE(id.startsWith(QLatin1String("color_source"))) << id.toStdString();
}

TEST_F(SourceList, AChildDroppedOnItsOwnGroupsRowGoesToTheTopOfTheGroup)
{
    QItemSelection selection(tree->GetStm()->index(0), tree->GetStm()->index(1));
    tree->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    tree->GroupSelectedItems();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Row(0) && Row(0)->IsEditing(); }));
    QTest::keyClick(Row(0)->Editor(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Row(0)->IsEditing(); }));
    ASSERT_EQ(RowNames(tree), (std::vector<std::string>{"Group", "Caption", "Logo", "Backdrop"}));
    rir_scene_t *inner = rir_sceneitem_group_get_scene(tree->GetStm()->Get(0));
    ASSERT_TRUE(inner);
    const size_t entries = window->undo.undo_entries().size();

    // Logo, the group's lower child, dropped onto the group's own row.
    tree->selectionModel()->select(tree->GetStm()->index(2), QItemSelectionModel::ClearAndSelect);
    std::unique_ptr<QMimeData> drag(tree->CreateDragData());
    DropAt(tree->visualRect(tree->GetStm()->index(0)).center(), drag.get());
    EXPECT_EQ(RowNames(tree), (std::vector<std::string>{"Group", "Logo", "Caption", "Backdrop"}));
    EXPECT_EQ(SceneOrder(inner), (std::vector<std::string>{"Logo", "Caption"})) << "the top of the group";
    EXPECT_EQ(SceneOrder(scene), (std::vector<std::string>{"Group", "Backdrop"}));
    std::vector<std::string> names;
    for (const auto &entry : window->undo.undo_entries())
        names.push_back(entry.name.toStdString());
    ASSERT_EQ(names.size(), entries + 1);
    EXPECT_EQ(names.front(), "Undo.ReorderSources") << ::testing::PrintToString(names);
    EXPECT_TRUE(window->groupChildren.isEmpty()) << "the group's children stay the same";
    previewtest::SaveScreenshot(window->grab().toImage(), "source-list-child-to-group-top");

    // The top child dropped there again stays where it is.
    tree->selectionModel()->select(tree->GetStm()->index(1), QItemSelectionModel::ClearAndSelect);
    std::unique_ptr<QMimeData> again(tree->CreateDragData());
    DropAt(tree->visualRect(tree->GetStm()->index(0)).center(), again.get());
    EXPECT_EQ(SceneOrder(inner), (std::vector<std::string>{"Logo", "Caption"}));

    // The group, collapsed by its expand box, dropped onto its own row: a reorder like any other,
    // with its undo entry and its announcement, and the order stays.
    auto *expand = Row(0)->findChild<QCheckBox *>(QStringLiteral("expandSubItem"));
    ASSERT_TRUE(expand);
    QTest::mouseClick(expand, Qt::LeftButton, Qt::NoModifier, expand->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return RowNames(tree) == std::vector<std::string>{"Group", "Backdrop"};
    })) << ::testing::PrintToString(RowNames(tree));
    const size_t before = window->undo.undo_entries().size();
    QSignalSpy reordered(tree, &SourceTree::itemsReorder);
    tree->selectionModel()->select(tree->GetStm()->index(0), QItemSelectionModel::ClearAndSelect);
    std::unique_ptr<QMimeData> self(tree->CreateDragData());
    DropAt(tree->visualRect(tree->GetStm()->index(0)).center(), self.get());
    EXPECT_EQ(RowNames(tree), (std::vector<std::string>{"Group", "Backdrop"}));
    EXPECT_EQ(SceneOrder(scene), (std::vector<std::string>{"Group", "Backdrop"}));
    EXPECT_EQ(SceneOrder(inner), (std::vector<std::string>{"Logo", "Caption"}));
    ASSERT_EQ(window->undo.undo_entries().size(), before + 1);
    EXPECT_EQ(window->undo.undo_entries().front().name.toStdString(), "Undo.ReorderSources");
    EXPECT_EQ(reordered.count(), 1);
}

TEST_F(SourceList, RemovedItemsLeaveTheListAndReordersMoveRowsInPlace)
{
    SourceTreeItem *logo = Row(1);
    rir_sceneitem_t *caption = Row(0)->SceneItem();
    int reorders = 0;
    QObject::connect(tree, &SourceTree::itemsReorder, [&] { ++reorders; });
    rir_sceneitem_set_order(caption, RIR_ORDER_MOVE_BOTTOM);
    tree->ReorderItems();
    EXPECT_EQ(RowNames(tree), (std::vector<std::string>{"Logo", "Backdrop", "Caption"}));
    EXPECT_EQ(reorders, 1);
    EXPECT_EQ(Row(0), logo);

    rir_sceneitem_remove(Row(1)->SceneItem());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->Count() == 2; }));
    EXPECT_EQ(RowNames(tree), (std::vector<std::string>{"Logo", "Caption"}));
    EXPECT_GE(window->saves, 1);
    EXPECT_EQ(tree->GetStm()->Get(-1).Get(), nullptr);
    EXPECT_EQ(tree->GetStm()->Get(tree->Count()).Get(), nullptr);
}

// Moving the pointer over a row marks its item for the previews; over a control inside the row,
// or over a group's row while dual output is on, the mark stays as it was.
TEST_F(SourceList, PointerMovesOverARowMarkItsItemForThePreviews)
{
    std::vector<rir_sceneitem_t *> marked;
    const int owner = 0;
    vex::preview::SetListHoverReceiver(&owner, [&](rir_sceneitem_t *item) { marked.push_back(item); });
    auto moveTo = [&](SourceTreeItem *row, QPoint at) {
        const QPoint pos = row->mapTo(tree->viewport(), at);
        QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(tree->viewport()->mapToGlobal(pos)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &move);
    };
    // A point of the row that no control of it covers.
    auto ownPoint = [](SourceTreeItem *row) {
        for (int x = row->width() - 1; x >= 0; --x)
            for (int y = 0; y < row->height(); ++y)
                if (!row->childAt(x, y))
                    return QPoint(x, y);
        return QPoint(-1, -1);
    };

    SourceTreeItem *logo = Row(1);
    ASSERT_NE(logo, nullptr);
    const QPoint free = ownPoint(logo);
    ASSERT_GE(free.x(), 0);
    moveTo(logo, free);
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked.back(), logo->SceneItem().Get());

    QWidget *name = logo->NameLabel();
    ASSERT_NE(name, nullptr);
    moveTo(logo, name->geometry().center());
    EXPECT_EQ(marked.size(), 1u) << "a control inside the row leaves the mark";

    RIRSceneItem group(rir_scene_add_group(scene, "Group"));
    ASSERT_TRUE(group);
    tree->RefreshItems();
    const int groupRow = tree->GetStm()->RowOf(group);
    ASSERT_GE(groupRow, 0);
    SourceTreeItem *groupWidget = Row(groupRow);
    ASSERT_NE(groupWidget, nullptr);
    vex_set_dual_output_on(true);
    moveTo(groupWidget, ownPoint(groupWidget));
    vex_set_dual_output_on(false);
    EXPECT_EQ(marked.size(), 1u) << "with dual output on a group row leaves the mark";
    moveTo(groupWidget, ownPoint(groupWidget));
    ASSERT_EQ(marked.size(), 2u);
    EXPECT_EQ(marked.back(), group.Get());
    vex::preview::ClearListHoverReceiver(&owner);
}

// A switch sets the scene and then tells of it: the rows are built once. The rows in view come
// at once, the others on the next passes (or at once when asked for), each in its place.
TEST_F(SourceList, ASwitchBuildsTheRowsOnceAndTheRowsOutOfViewSoonAfter)
{
    RIRSceneAutoRelease big(rir_scene_create("Big scene"));
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i) {
        names.push_back("Square " + std::to_string(i));
        RIRSourceAutoRelease color(previewtest::CreateColor(names.back().c_str(), 0xFF408020, 16, 16));
        rir_scene_add(big, color.Get());
    }
    const auto widgetOf = [&](int row) {
        return qobject_cast<SourceTreeItem *>(tree->indexWidget(tree->GetStm()->index(row)));
    };

    window->current = big.Get();
    tree->Reset(big);
    ASSERT_EQ(tree->Count(), 30);
    const QPointer<SourceTreeItem> first = widgetOf(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(widgetOf(29), nullptr) << "a row far below the view waits for a later pass";
    tree->GetStm()->CurrentSceneChanged();
    EXPECT_EQ(widgetOf(0), first.data()) << "the scene's news in the same pass keeps the rows";

    SourceTreeItem *asked = tree->GetItemWidget(28);
    ASSERT_NE(asked, nullptr) << "a row asked for is built at once";
    EXPECT_EQ(rir_source_get_name(rir_sceneitem_get_source(asked->SceneItem())), names[1]);

    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (int row = 0; row < tree->Count(); ++row)
            if (!widgetOf(row))
                return false;
        return true;
    }));
    for (int row = 0; row < tree->Count(); ++row) {
        EXPECT_EQ(widgetOf(row)->SceneItem().Get(), tree->GetStm()->Get(row).Get()) << row;
        EXPECT_EQ(tree->visualRect(tree->GetStm()->index(row)).height(), 40) << row;
    }
    tree->scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->indexAt(QPoint(5, tree->viewport()->height() - 5)).row(), 29) << "the last row ends the list";

    // A later change of scene builds the rows again, each for its item.
    tree->GetStm()->CurrentSceneChanged();
    for (int row = 0; row < tree->Count(); ++row) {
        if (SourceTreeItem *widget = widgetOf(row)) {
            EXPECT_EQ(widget->SceneItem().Get(), tree->GetStm()->Get(row).Get()) << row;
        }
    }
    // Rows let go of are bound to later rows or deleted: switching back and forth piles none up.
    const auto rowWidgets = [&] {
        return tree->viewport()->findChildren<SourceTreeItem *>(Qt::FindDirectChildrenOnly).size();
    };
    const auto switchTo = [&](rir_scene_t *to) {
        window->current = to;
        tree->Reset(to);
        (void)tree->GetItemWidget(tree->Count() - 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    switchTo(scene);
    switchTo(big);
    const qsizetype afterOneRound = rowWidgets();
    for (int round = 0; round < 4; ++round) {
        switchTo(scene);
        switchTo(big);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return rowWidgets() <= afterOneRound;
    })) << rowWidgets()
        << " rows against " << afterOneRound;
    window->current = scene;
    tree->Reset(scene);
    for (int i = 0; i < 30; ++i) {
        RIRSourceAutoRelease source(rir_get_source_by_name(names[size_t(i)].c_str()));
        if (source.Get())
            rir_source_remove(source.Get());
    }
    rir_source_remove(rir_scene_get_source(big));
}

// A row let go of by a switch shows the next scene's item: nothing of its old item stays, not
// even what that item's signals posted just before the switch, and it hears only its new item.
TEST_F(SourceList, ASwitchReusesRowsThatShowOnlyTheirNewItems)
{
    // The old scene's rows: hidden, locked, selected, hovered, renamed.
    rir_sceneitem_t *caption = Row(0)->SceneItem();
    rir_sceneitem_t *logo = Row(1)->SceneItem();
    rir_sceneitem_t *backdrop = Row(2)->SceneItem();
    rir_sceneitem_set_visible(caption, false);
    rir_sceneitem_set_locked(logo, true);
    rir_sceneitem_select(backdrop, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Row(0)->VisibilityBox()->isChecked(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Row(1)->LockBox()->isChecked(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Row(2)->Selected(); }));
    QTest::qWait(50);
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(Row(1), &enter);
    ASSERT_EQ(Row(1)->property("status").toString(), QStringLiteral("hover"));
    std::set<SourceTreeItem *> oldRows;
    for (int row = 0; row < tree->Count(); ++row)
        oldRows.insert(Row(row));

    RIRSceneAutoRelease next(rir_scene_create("Next scene"));
    const char *const kNext[] = {"Title card", "Group", "Lower third"};
    for (const char *name : kNext) {
        RIRSourceAutoRelease color(previewtest::CreateColor(name, 0xFF804020, 32, 32));
        rir_scene_add(next, color.Get());
    }
    // The old items' news posted, not yet delivered, when the switch comes.
    rir_sceneitem_set_visible(logo, false);
    rir_sceneitem_select(caption, true);
    std::thread([&] { rir_source_set_name(rir_sceneitem_get_source(backdrop), "Backdrop renamed"); }).join();
    window->current = next.Get();
    tree->Reset(next);
    QCoreApplication::processEvents();
    QTest::qWait(50);

    ASSERT_EQ(RowNames(tree), (std::vector<std::string>{"Lower third", "Group", "Title card"}));
    int reused = 0;
    for (int row = 0; row < tree->Count(); ++row) {
        SourceTreeItem *widget = Row(row);
        ASSERT_NE(widget, nullptr) << row;
        reused += oldRows.count(widget) ? 1 : 0;
        rir_sceneitem_t *item = widget->SceneItem();
        EXPECT_EQ(item, tree->GetStm()->Get(row).Get()) << row;
        EXPECT_EQ(widget->NameLabel()->GetText().toStdString(), rir_source_get_name(rir_sceneitem_get_source(item)));
        EXPECT_TRUE(widget->VisibilityBox()->isChecked()) << row;
        EXPECT_FALSE(widget->LockBox()->isChecked()) << row;
        EXPECT_FALSE(widget->Selected()) << row;
        EXPECT_FALSE(rir_sceneitem_selected(item)) << row;
        EXPECT_EQ(widget->property("status").toString(), QStringLiteral("normal")) << row;
        EXPECT_EQ(widget->IconLabel()->property("type").toString(), QStringLiteral("visible.valid.unselect.color"));
        EXPECT_EQ(widget->NameLabel()->property("status").toString(), QStringLiteral("visible.unselect")) << row;
        EXPECT_EQ(widget->VisibilityBox()->toolTip(), vex::scenedock::Text("main.sources.tree.hide")) << row;
    }
    EXPECT_EQ(reused, 3) << "the rows let go of show the new scene";

    // The old scene's items reach none of the rows; the new ones reach theirs.
    rir_sceneitem_set_visible(caption, false);
    rir_sceneitem_set_locked(backdrop, true);
    rir_source_set_name(rir_sceneitem_get_source(logo), "Logo renamed");
    QTest::qWait(50);
    for (int row = 0; row < tree->Count(); ++row) {
        EXPECT_TRUE(Row(row)->VisibilityBox()->isChecked()) << row;
        EXPECT_FALSE(Row(row)->LockBox()->isChecked()) << row;
    }
    EXPECT_EQ(Row(1)->NameLabel()->GetText(), QStringLiteral("Group"));
    rir_sceneitem_t *group = Row(1)->SceneItem();
    rir_sceneitem_set_visible(group, false);
    rir_sceneitem_set_locked(group, true);
    rir_source_set_name(rir_sceneitem_get_source(group), "Group renamed");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !Row(1)->VisibilityBox()->isChecked() && Row(1)->LockBox()->isChecked(); }));
    EXPECT_EQ(Row(1)->NameLabel()->GetText(), QStringLiteral("Group renamed"));
    EXPECT_TRUE(Row(0)->VisibilityBox()->isChecked());
    previewtest::SaveScreenshot(window->grab().toImage(), "source-list-reused-rows");

    rir_source_set_name(rir_sceneitem_get_source(backdrop), "Backdrop");
    rir_source_set_name(rir_sceneitem_get_source(logo), "Logo");
    window->current = scene;
    tree->Reset(scene);
    for (const char *name : {"Title card", "Group renamed", "Lower third"}) {
        RIRSourceAutoRelease source(rir_get_source_by_name(name));
        if (source.Get())
            rir_source_remove(source.Get());
    }
    rir_source_remove(rir_scene_get_source(next));
}

// A row selected just before a switch: the list's selection, made on a later pass, stays with
// that item and selects nothing in the next scene.
TEST_F(SourceList, ASelectionPendingAtASwitchSelectsNothingInTheNextScene)
{
    RIRSceneAutoRelease next(rir_scene_create("Next scene"));
    for (const char *name : {"Title card", "Group"}) {
        RIRSourceAutoRelease color(previewtest::CreateColor(name, 0xFF804020, 32, 32));
        rir_scene_add(next, color.Get());
    }
    rir_sceneitem_t *backdrop = Row(2)->SceneItem();
    rir_sceneitem_select(backdrop, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Row(2)->Selected(); }));
    tree->SelectItem(Row(1)->SceneItem(), true);
    window->current = next.Get();
    tree->Reset(next);
    QTest::qWait(50);
    for (int row = 0; row < tree->Count(); ++row) {
        EXPECT_FALSE(rir_sceneitem_selected(tree->GetStm()->Get(row))) << row;
        EXPECT_FALSE(tree->selectionModel()->isRowSelected(row)) << row;
    }

    window->current = scene;
    tree->Reset(scene);
    for (const char *name : {"Title card", "Group"}) {
        RIRSourceAutoRelease source(rir_get_source_by_name(name));
        if (source.Get())
            rir_source_remove(source.Get());
    }
    rir_source_remove(rir_scene_get_source(next));
}

TEST(SourceIconKeys, LibrirAndProductCodes)
{
    struct Case
    {
        int32_t type;
        const char *key;
    };
    const Case cases[] = {
        {0, "plugin"},
        {1, "image"},
        {13, "plugin"},
        {14, "appAudio"},
        {15, "plugin"},
        {-1, "plugin"},
        {0x38AF0000, "plugin"},
        {0x38AF0001, "bgm"},
        {0x38AF0004, "chat"},
        {0x38AF0012, "chat"},
        {0x38AF0005, "monitor"},
        {0x38AF0009, "vexilMobile"},
        {0x38AF0014, "capturecard"},
        {0x38AF0015, "plugin"},
        {INT32_MAX, "plugin"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetIconKey(rir_icon_type(c.type)).toStdString(), c.key) << c.type;
}

// Every icon key the code gives a source kind, and the scene and group keys, have a rule of the
// list's sheet in each of the four states, and the image it names is in the program.
TEST(SourceIconKeys, EveryKeyNamesAnImageInEachState)
{
    VEXInitSceneDockResources();
    const QString sheet = vex_load_css({QStringLiteral("VEXSource")});
    std::map<QString, QString> images;
    static const QRegularExpression rule(
        QString::fromLatin1(R"re(QLabel#sourceIconLabel\[type="([^"]+)"\][^{]*\{\s*image:\s*url\(([^)]+)\))re"));
    // A rule may list several values before its block: each is read up to the block.
    static const QRegularExpression value(QString::fromLatin1(R"re(\[type="([^"]+)"\])re"));
    for (const QString &line : sheet.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch whole = rule.match(line);
        if (!whole.hasMatch())
            continue;
        for (auto it = value.globalMatch(line); it.hasNext();)
            images[it.next().captured(1)] = whole.captured(2);
    }
    std::set<QString> keys{QStringLiteral("scene"), QStringLiteral("group")};
    for (int32_t type = 0; type <= RIR_ICON_TYPE_PROCESS_AUDIO_OUTPUT; ++type)
        keys.insert(GetIconKey(rir_icon_type(type)));
    for (int32_t code = 1; code <= 21; ++code)
        keys.insert(GetIconKey(rir_icon_type(VEX_ICON_TYPE_BASE + code)));
    for (const QString &key : keys) {
        const bool own = key == QLatin1String("scene") || key == QLatin1String("group");
        for (const char *visible : {"visible", "invisible"})
            for (const char *selected : {"select", "unselect"}) {
                const QString type = own ? QStringLiteral("%1.%2.%3").arg(visible, selected, key)
                                         : QStringLiteral("%1.valid.%2.%3").arg(visible, selected, key);
                const auto found = images.find(type);
                ASSERT_NE(found, images.end()) << type.toStdString();
                EXPECT_TRUE(QFile::exists(found->second)) << found->second.toStdString();
                EXPECT_EQ(found->second.endsWith(QLatin1String("-select.svg")), strcmp(selected, "select") == 0)
                    << type.toStdString();
            }
    }
}

TEST(SourceLabels, ElideFollowRenamesAndStopAfterClear)
{
    ASSERT_NO_FATAL_FAILURE(previewtest::StartCore());
    RIRSourceAutoRelease source(previewtest::CreateColor("A rather long source name", 0xFF000000, 8, 8, true));
    RIRSourceLabel first(source.Get());
    RIRSourceLabel second(source.Get());
    int renamed = 0;
    QObject::connect(&first, &RIRSourceLabel::Renamed, [&](const char *) { ++renamed; });
    QObject::connect(&second, &RIRSourceLabel::Renamed, [&](const char *) { ++renamed; });
    rir_source_set_name(source.Get(), "Renamed");
    EXPECT_EQ(first.GetText(), QStringLiteral("Renamed"));
    EXPECT_EQ(second.GetText(), QStringLiteral("Renamed"));
    EXPECT_EQ(renamed, 2);
    second.clearSignals();
    rir_source_set_name(source.Get(), "Again");
    EXPECT_EQ(second.GetText(), QStringLiteral("Renamed"));
    second.setText(static_cast<const char *>(nullptr));
    EXPECT_TRUE(second.GetText().isEmpty());
    first.appendDeviceName("Mic", "");
    EXPECT_EQ(first.GetText(), QStringLiteral("Again"));
    first.appendDeviceName("Mic", " (USB)");
    EXPECT_EQ(first.GetText(), QStringLiteral("Mic (USB)"));
    EXPECT_EQ(first.toolTip(), QStringLiteral("Mic (USB)"));

    VisibilityItemWidget row(source.Get());
    row.show();
    QTest::mouseClick(row.VisibilityBox(), Qt::LeftButton);
    EXPECT_FALSE(rir_source_enabled(source.Get()));
    rir_source_set_enabled(source.Get(), true);
    EXPECT_TRUE(row.VisibilityBox()->isChecked());
}

// A source that ends on another thread while its label is deleted: the label's end waits until the
// source's destroy signal is done with it (the label's own handler touches the label).
TEST(SourceLabels, DeletingALabelWaitsForItsSourcesDestroySignalOnAnotherThread)
{
    ASSERT_NO_FATAL_FAILURE(previewtest::StartCore());
    rir_source_t *source = previewtest::CreateColor("Ends elsewhere", 0xFF000000, 8, 8, true);
    ASSERT_NE(source, nullptr);
    auto *label = new RIRSourceLabel(source);
    struct Watch
    {
        QSemaphore inSignal;
        QSemaphore deleted;
        bool deletedWhileSignalled = false;
    } watch;
    // Connected after the label, so it runs after the label's handler in the same signal.
    const auto later = [](void *data, calldata_t *) {
        auto *w = static_cast<Watch *>(data);
        w->inSignal.release();
        w->deletedWhileSignalled = w->deleted.tryAcquire(1, 1500);
    };
    signal_handler_connect(rir_source_get_signal_handler(source), "destroy", later, &watch);
    std::thread ending([source] { rir_source_release(source); });
    ASSERT_TRUE(watch.inSignal.tryAcquire(1, 30000));
    delete label;
    watch.deleted.release();
    ending.join();
    EXPECT_FALSE(watch.deletedWhileSignalled);
}

TEST(SceneTreeGrid, ColumnsFillTheWidth)
{
    QWidget parent;
    auto *tree = new SceneTree(&parent);
    tree->setFrameShape(QFrame::NoFrame);
    parent.resize(301 + 0, 200);
    tree->resize(301, 200);
    tree->SetGridMode(true);
    EXPECT_TRUE(parent.property("gridMode").toBool());
    EXPECT_EQ(tree->AvailableWidth(), 300);
    EXPECT_EQ(tree->Columns(), 2);
    tree->resize(311, 200);
    EXPECT_EQ(tree->Columns(), 3);
    tree->addItem(QStringLiteral("One"));
    tree->addItem(QStringLiteral("Two"));
    EXPECT_EQ(tree->item(0)->sizeHint(), QSize(103, 24));
    EXPECT_EQ(tree->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // Entries below the bottom turn the bar on, and its width leaves the cells.
    for (int i = 0; i < 40; ++i)
        tree->addItem(QStringLiteral("More %1").arg(i));
    const int bar = tree->verticalScrollBar()->sizeHint().width();
    EXPECT_EQ(tree->AvailableWidth(), 310 - bar);
    EXPECT_EQ(tree->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // A drop that did not start in this list goes to the list alone: no reorder is announced.
    QSignalSpy reordered(tree, &SceneTree::scenesReordered);
    QMimeData mime;
    mime.setText(QStringLiteral("Elsewhere"));
    const QPoint at(10, 10);
    QDropEvent drop(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(tree->viewport(), &drop);
    QTest::qWait(200);
    EXPECT_EQ(reordered.count(), 0);
    EXPECT_EQ(tree->item(0)->text(), QStringLiteral("One"));

    tree->SetGridMode(false);
    EXPECT_FALSE(tree->gridSize().isValid());
    EXPECT_FALSE(tree->item(0)->data(Qt::SizeHintRole).isValid());
}

// A row's background follows its item's colour setting: none, a preset (a number past the presets
// falls back to the plain colours) or the user's own colour, as the screen shows it at rest. A
// device name follows the source's name, also after a rename.
TEST_F(SourceList, RowsShowTheirItemsColourAndTheDeviceBehindTheName)
{
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    rir_sceneitem_t *item = Row(0)->SceneItem();
    ASSERT_STREQ(rir_source_get_name(rir_sceneitem_get_source(item)), "Caption");
    const QRgb plain = qRgb(0x27, 0x27, 0x27);
    struct Case
    {
        long long preset;
        const char *colour;
        const char *rule; // the colour of the row's rules for all three states
        bool plainOnScreen;
    };
    const Case cases[] = {
        {0, nullptr, nullptr, true},
        {2, nullptr, "rgba(158,55,55,55%)", false},
        {9, nullptr, "rgba(99,103,111,55%)", false},
        {10, nullptr, nullptr, true},
        {1, "#3355aa", "#3355aa", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.preset);
        {
            RIRDataAutoRelease priv(rir_sceneitem_get_private_settings(item));
            rir_data_set_int(priv.Get(), "color-preset", c.preset);
            rir_data_set_string(priv.Get(), "color", c.colour ? c.colour : "");
        }
        tree->RefreshItems();
        SourceTreeItem *row = Row(0);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->SceneItem().Get(), item);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(row, &leave);
        for (const char *status : {"normal", "hover", "pressed"}) {
            const char *expected = c.rule ? c.rule
                                          : (strcmp(status, "normal") == 0  ? "#272727"
                                             : strcmp(status, "hover") == 0 ? "#444444"
                                                                            : "#2d2d2d");
            EXPECT_TRUE(row->styleSheet().contains(GenerateSourceItemBg(status, expected))) << status;
        }
        const QImage screen = ScreenPicture("source-list-row-colour");
        const int total = row->width() * row->height();
        const int plainPixels = PixelsNear(screen, row, plain);
        if (c.plainOnScreen) {
            EXPECT_GT(plainPixels, total / 2);
        } else {
            EXPECT_LT(plainPixels, total / 10);
        }
        if (c.colour) {
            EXPECT_GT(PixelsNear(screen, row, qRgb(0x33, 0x55, 0xaa)), total / 2);
        }
    }

    rir_source_t *source = rir_sceneitem_get_source(item);
    {
        RIRDataAutoRelease priv(rir_source_get_private_settings(source));
        rir_data_set_default_string(priv.Get(), "deviceName", " (USB)");
    }
    tree->RefreshItems();
    EXPECT_EQ(Row(0)->NameLabel()->GetText(), QStringLiteral("Caption (USB)"));
    EXPECT_EQ(Row(0)->NameLabel()->toolTip(), QStringLiteral("Caption (USB)"));
    rir_source_set_name(source, "Title card");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Row(0)->NameLabel()->GetText() == QStringLiteral("Title card (USB)"); }));
    EXPECT_EQ(Row(0)->NameLabel()->toolTip(), QStringLiteral("Title card (USB)"));
    ScreenPicture("source-list-row-device-name");
}

// With dual output on a row shows its item on both canvases: visible when either canvas shows it,
// the canvas boxes on hover, and each box changes its own canvas (with an undo entry) while the
// row follows what the canvases then show, also when a canvas changes elsewhere.
TEST_F(SourceList, DualOutputRowsFollowBothCanvases)
{
    SourceTreeItem *caption = Row(0);
    ASSERT_NE(caption, nullptr);
    rir_sceneitem_t *item = caption->SceneItem();
    RIRSceneItem twin(vex_vertical_scene_add(scene, rir_sceneitem_get_source(item), item, nullptr));
    ASSERT_TRUE(twin);
    ASSERT_TRUE(vex_is_vertical_sceneitem(twin));
    PairTwinMap map;
    map.Add(item, twin);
    vex::sourcelist::SetTwinMap(&map);
    const auto cleanUp = qScopeGuard([] {
        vex_set_dual_output_on(false);
        vex::sourcelist::SetTwinMap(nullptr);
    });

    // Hidden on the horizontal canvas, shown on the vertical one: the row shows it visible, with
    // dual output on only. The twin never gets a row of its own.
    rir_sceneitem_set_visible(item, false);
    struct Look
    {
        bool dual;
        bool visible;
    };
    for (const Look &look : {Look{true, true}, Look{false, false}}) {
        vex_set_dual_output_on(look.dual);
        tree->RefreshItems();
        ASSERT_EQ(RowNames(tree), (std::vector<std::string>{"Caption", "Logo", "Backdrop"})) << look.dual;
        SourceTreeItem *row = Row(0);
        EXPECT_EQ(row->VisibilityBox()->isChecked(), look.visible) << look.dual;
        EXPECT_EQ(row->IconLabel()->property("type").toString().startsWith(QLatin1String("visible.")), look.visible)
            << look.dual;
        EXPECT_EQ(row->NameLabel()->property("status").toString(),
                  look.visible ? QStringLiteral("visible.unselect") : QStringLiteral("invisible.unselect"))
            << look.dual;
    }
    vex_set_dual_output_on(true);
    tree->RefreshItems();
    caption = Row(0);
    EXPECT_FALSE(caption->HorizontalBox()->isChecked());
    EXPECT_TRUE(caption->VerticalBox()->isChecked());
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(caption, &enter);
    ASSERT_TRUE(caption->HorizontalBox()->isVisible() && caption->VerticalBox()->isVisible());
    ScreenPicture("source-list-dual-output-row");

    // The vertical box hides the twin alone: the item is then hidden on both, and the row says so.
    const size_t entries = window->undo.undo_entries().size();
    QTest::mouseClick(caption->VerticalBox(), Qt::LeftButton);
    EXPECT_FALSE(rir_sceneitem_visible(twin));
    EXPECT_FALSE(rir_sceneitem_visible(item));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !caption->VisibilityBox()->isChecked(); }));
    EXPECT_TRUE(caption->IconLabel()->property("type").toString().startsWith(QLatin1String("invisible.")));
    ASSERT_EQ(window->undo.undo_entries().size(), entries + 1);
    // Its entry's undo shows the twin again, its redo hides it.
    window->undo.undo();
    EXPECT_TRUE(rir_sceneitem_visible(twin));
    EXPECT_TRUE(QTest::qWaitFor([&] { return caption->VerticalBox()->isChecked(); }));
    window->undo.redo();
    EXPECT_FALSE(rir_sceneitem_visible(twin));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !caption->VisibilityBox()->isChecked(); }));

    // The visibility box shows both with one entry; undo hides both again, redo shows both.
    QTest::mouseClick(caption->VisibilityBox(), Qt::LeftButton);
    EXPECT_TRUE(rir_sceneitem_visible(item) && rir_sceneitem_visible(twin));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return caption->HorizontalBox()->isChecked() && caption->VerticalBox()->isChecked(); }));
    ASSERT_EQ(window->undo.undo_entries().size(), entries + 2);
    window->undo.undo();
    EXPECT_FALSE(rir_sceneitem_visible(item) || rir_sceneitem_visible(twin));
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return !caption->HorizontalBox()->isChecked() && !caption->VerticalBox()->isChecked() &&
               !caption->VisibilityBox()->isChecked();
    }));
    window->undo.redo();
    EXPECT_TRUE(rir_sceneitem_visible(item) && rir_sceneitem_visible(twin));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return caption->VerticalBox()->isChecked() && caption->VisibilityBox()->isChecked(); }));

    // The twin hidden elsewhere (the vertical preview): the vertical box follows.
    rir_sceneitem_set_visible(twin, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !caption->VerticalBox()->isChecked(); }));
    EXPECT_TRUE(caption->VisibilityBox()->isChecked());

    // The horizontal box changes the horizontal item alone; its undo leaves the twin alone.
    QTest::mouseClick(caption->HorizontalBox(), Qt::LeftButton);
    EXPECT_FALSE(rir_sceneitem_visible(item));
    rir_sceneitem_set_visible(twin, true);
    window->undo.undo();
    EXPECT_TRUE(rir_sceneitem_visible(item));
    EXPECT_TRUE(rir_sceneitem_visible(twin));

    // Locking locks the twin as well and records nothing.
    const size_t before = window->undo.undo_entries().size();
    QTest::mouseClick(caption->LockBox(), Qt::LeftButton);
    EXPECT_TRUE(rir_sceneitem_locked(item) && rir_sceneitem_locked(twin));
    EXPECT_EQ(window->undo.undo_entries().size(), before);

    // Selecting the twin (on the vertical preview) selects its row.
    rir_sceneitem_select(twin, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree->selectionModel()->isSelected(tree->GetStm()->index(0)); }));
    EXPECT_TRUE(caption->Selected());
    rir_sceneitem_select(twin, false);
    rir_sceneitem_select(item, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tree->selectionModel()->isSelected(tree->GetStm()->index(0)); }));

    // A twin made once the rows are there (the map tells the list): its row follows it as well.
    SourceTreeItem *logo = Row(1);
    rir_sceneitem_t *logoItem = logo->SceneItem();
    RIRSceneItem logoTwin(vex_vertical_scene_add(scene, rir_sceneitem_get_source(logoItem), logoItem, nullptr));
    ASSERT_TRUE(logoTwin);
    map.Add(logoItem, logoTwin);
    tree->updateVerItemIconVisible(RIRSceneItem(logoItem), logoTwin);
    EXPECT_TRUE(logo->VerticalBox()->isChecked());
    rir_sceneitem_set_visible(logoTwin, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !logo->VerticalBox()->isChecked(); }));

    // On hover, a row narrower than 250 pixels keeps 15 pixels right of its delete button, a wider one 30.
    for (const auto &[width, gap] : {std::pair{240, 15}, std::pair{400, 30}}) {
        caption->resize(width, caption->height());
        caption->OnMouseStatusChanged("hover");
        caption->layout()->activate();
        const QRect button = caption->DeleteButton()->geometry();
        EXPECT_EQ(caption->width() - 1 - button.right(), gap) << width;
    }
    rir_sceneitem_set_locked(item, false);
    rir_sceneitem_set_locked(twin, false);
}

} // namespace
