#pragma once
// The source list of the main window (main thread): a list view of the current scene's
// items, one row widget per item, groups with their children, selection kept in step with
// librir (and the vertical canvas of dual output), renaming, grouping and reordering by
// drag and drop with undo entries.
#include "SourceTreeItem.h"

#include <rir-frontend-api.h>
#include <rir/rir.hpp>

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyledItemDelegate>

class QLabel;
class QMimeData;
class SourceTree;

class SourceTreeModel : public QAbstractListModel
{
    Q_OBJECT
    friend class SourceTree;
    friend class SourceTreeItem;

public:
    explicit SourceTreeModel(SourceTree *tree);
    // Unregisters the frontend callback when the exit event has not done so already.
    ~SourceTreeModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int Count() const { return int(items.size()); }
    QList<RIRSceneItem> GetItems() const { return items; }
    // The item of a row; null for a row outside the list.
    RIRSceneItem Get(int row) const;
    int RowOf(rir_sceneitem_t *item) const;

    void Clear();
    void SceneChanged();
    // Rebuilds the rows from the given scene (the current one), or empties them for null.
    void SceneChanged(rir_scene_t *scene);
    void ReorderItems();
    void Add(rir_sceneitem_t *item);
    void Remove(void *item);
    QString GetNewGroupName();
    void AddGroup();
    void GroupSelectedItems(QModelIndexList &indices);
    void UngroupSelectedGroups(QModelIndexList &indices);
    void ExpandGroup(rir_sceneitem_t *item);
    void CollapseGroup(rir_sceneitem_t *item);
    void UpdateGroupState(bool update);
    bool GroupsPresent() const { return groupsPresent; }

    static void RIRFrontendEvent(enum rir_frontend_event event, void *data);
    // The rows' walk of a scene or group: collects into a QList<RIRSceneItem> (top first), without
    // items of removed sources or of the vertical canvas.
    static bool EnumItem(rir_scene_t *scene, rir_sceneitem_t *item, void *param);
    // A change of the current scene: the rows are rebuilt unless this pass already built them
    // for that scene with the same items.
    void CurrentSceneChanged();

signals:
    void itemRemoves(QList<RIRSceneItem> items);
    void itemReorder();

private:
    void MoveItem(int from, int to);

    SourceTree *tree = nullptr;
    QList<RIRSceneItem> items;
    bool groupsPresent = false;
    // The scene whose rows were built in this pass of the event loop; cleared on the next.
    rir_scene_t *builtThisPass = nullptr;
};

class SourceTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit SourceTreeDelegate(QObject *parent) : QStyledItemDelegate(parent) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A row the list lets go of is deleted a few at a time on later passes.
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
};

class SourceTreeProxyStyle : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};

class QSourceScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit QSourceScrollBar(QWidget *parent) : QScrollBar(Qt::Vertical, parent) {}

signals:
    void SourceScrollShow(bool isShow);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

class SourceTree : public QListView
{
    Q_OBJECT
    friend class SourceTreeModel;
    friend class SourceTreeItem;

public:
    explicit SourceTree(QWidget *parent = nullptr);

    SourceTreeModel *GetStm() const { return stm; }
    QSourceScrollBar *ScrollBar() const { return scrollBar; }
    SourceTreeItem *GetItemWidget(int row) const;

    void SelectItem(rir_sceneitem_t *item, bool select, bool ignored = false);
    void SelectGroupItem(rir_sceneitem_t *group, bool select, bool force);
    int Count() const { return stm->Count(); }
    QList<RIRSceneItem> GetItems() const { return stm->GetItems(); }
    void UpdateIcons();
    // Rebuilds every row from the scene's items (top item first); null empties the list.
    void Reset(rir_scene_t *scene);
    void SetIconsVisible(bool visible);
    bool MultipleBaseSelected() const;
    bool GroupsSelected() const;
    void resetMousePressed();
    void NotifyVerticalItemSelect(int row, rir_sceneitem_t *item, bool select);

    // Builds the rows in view now and the others on later passes of the event loop.
    void ResetWidgets();
    void UpdateWidget(const QModelIndex &index, rir_sceneitem_t *item);
    void UpdateWidgets(bool force = false);
    void UpdateGroupSelected();

    bool dropReorderActive = false;
    bool showTypeIcons = true;
    bool skipSelectionSync = false;
    RIRData groupUndoData;
    bool PressedOnEmpty() const { return pressedOnEmpty; }
    // The data of a drag of the selected rows: the model's rows and this list's own mark,
    // without which a drop is refused.
    QMimeData *CreateDragData() const;

signals:
    void SelectItemChanged(RIRSceneItem item, bool selected);
    void VisibleItemChanged(RIRSceneItem item, bool visible);
    void itemsRemove(QList<RIRSceneItem> items);
    void itemsReorder();

public slots:
    void ReorderItems();
    void RefreshItems();
    void Remove(RIRSceneItem item, RIRScene scene);
    void GroupSelectedItems();
    void UngroupSelectedGroups();
    void AddGroup();
    bool Edit(int idx);
    void NewGroupEdit(int idx);
    void OnSourceItemRemove(qulonglong sceneItemPtr);
    void OnSelectItemChanged(RIRSceneItem item, bool selected);
    void OnVisibleItemChanged(RIRSceneItem item, bool visible);
    void updateVerItemIconVisible(RIRSceneItem horItem, RIRSceneItem verItem);
    void updateVisIconVisibleWhenDualoutput();
    void updateVisibleIcon(int index, RIRSceneItem horItem, RIRSceneItem verItem);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    void NotifyItemSelect(rir_sceneitem_t *item, bool select);
    void SelectItemWithDualOutput(rir_sceneitem_t *item, bool select);
    void CheckGroupItemUnselectStatus(rir_sceneitem_t *item);
    bool CheckItemInSelectedGroup(rir_sceneitem_t *item) const;
    static bool CheckGroupItemSelected(rir_sceneitem_t *item);
    bool AllChildrenSelected(rir_sceneitem_t *group) const;
    bool GroupsSelectedWithDualOutput(const QModelIndexList &indices) const;
    void QueueViewSelection(int row, bool select);
    void BuildPendingWidgets();
    void SchedulePendingPass();
    void RetireRow(SourceTreeItem *row);
    SourceTreeItem *TakePooledRow();
    friend class SourceTreeDelegate;

    bool checkDragBreak(QDragMoveEvent *event, int row, DropIndicatorPosition indicator) const;
    bool GetDestGroupItem(const QPoint &pos, RIRSceneItem &group) const;
    bool IsValidDrag(rir_sceneitem_t *destGroup, const QList<RIRSceneItem> &items) const;
    static bool CheckDragSceneToGroup(rir_sceneitem_t *dragged, rir_sceneitem_t *group);
    void dropEventHasGroups(QModelIndexList &indices);
    bool FromThisList(const QDropEvent *event) const;

    SourceTreeModel *stm = nullptr;
    QSourceScrollBar *scrollBar = nullptr;
    SourceTreeItem *dragOverRow = nullptr;
    QLabel *noSourceTipsLabel = nullptr;
    bool lastSelectWasVertical = false;
    bool listPressed = true;
    bool pressedOnEmpty = false;
    bool rangeSelectKeyDown = false;
    bool leftButtonDown = false;
    bool widgetsPending = false;
    bool passScheduled = false;
    QList<QPointer<SourceTreeItem>> retiredRows;
    QList<QPointer<SourceTreeItem>> pooledRows;
};
