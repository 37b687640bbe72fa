/*
 * Declares a list model, the view that shows it with a widget for each row, and the button tiles.
 * Model and view each hold a pointer to the other: the popup and the manager window add, remove
 * and mark records on the model, but rename, write roles and refresh through the view. Row state
 * such as hover or a disabled delete button travels through the custom roles, and callers follow
 * such a change with UpdateWidgets.
 */
#pragma once
// A column of collection rows: the model holds the records, the view owns one
// row widget per record, forwards the rows' buttons to the registry and lets
// the user reorder the rows by dragging (when drops are enabled). Also the
// manager window's tiles.
#include <ISceneCollections.h>

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>
#include <QPushButton>

class QLabel;
class VEXSceneCollectionItem;
class VEXSceneCollectionListView;

#define SCENE_COLLECTION_DRAG_MIME_TYPE "sceneCollectionItem"

// Qt::UserRole is 256, so CurrentRole is 258 and the entries after it count on to 259, 260 and
// 261; 257 is unassigned. An entry inserted in the middle renumbers those below it.
enum SceneCollectionCustomRole {
    DataRole = Qt::UserRole,
    CurrentRole = Qt::UserRole + 2,
    DeleteButtonDisabledRole,
    UserLocalPathRole,
    EnteredRole,
};

class VEXSceneCollectionModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit VEXSceneCollectionModel(VEXSceneCollectionListView *view);

    void InitDatas(const QList<VEXSceneCollectionData> &records);
    void Add(const VEXSceneCollectionData &record);
    void Remove(const VEXSceneCollectionData &record);
    void Rename(const VEXSceneCollectionData &oldRecord, const VEXSceneCollectionData &newRecord);
    void Clear();
    void SetCurrentData(const QString &name, const QString &path);
    // Hands out a copy by value, so a caller may walk it while writing roles back to the list, and
    // edits to the copy don't reach the model.
    QList<VEXSceneCollectionData> GetDatas() const { return records; }
    VEXSceneCollectionData GetData(int row) const;
    int GetCurrentRow() const;
    void RowChanged(int srcIndex, int destIndex);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    VEXSceneCollectionListView *view = nullptr;
    QList<VEXSceneCollectionData> records;
};

class VEXSceneCollectionListView : public QListView
{
    Q_OBJECT
public:
    explicit VEXSceneCollectionListView(QWidget *parent = nullptr);

    void SetEnableDrops(bool enable);
    bool DropsEnabled() const { return enableDrops; }
    void InitWidgets(const QList<VEXSceneCollectionData> &records);
    QList<VEXSceneCollectionData> GetDatas() const;
    VEXSceneCollectionModel *GetModel() const { return model; }
    // Writes one role of one row. Callers that change hover over several rows finish the loop
    // first and then call UpdateWidgets once.
    void SetData(int row, const QVariant &value, int role);
    void SetDatas(const QVariant &value, int role);
    VEXSceneCollectionItem *CreateItem(const VEXSceneCollectionData &record);
    void ResetWidgets();
    void UpdateWidget(int row, const VEXSceneCollectionData &record, bool refresh);
    void UpdateWidgets();
    void RepaintWidgets();
    void UpdateCurrentTimeStampLabel();
    VEXSceneCollectionItem *GetItemWidget(int row) const;
    void Rename(const VEXSceneCollectionData &oldRecord, const VEXSceneCollectionData &newRecord);
    void SetPaintLinePos(int x, int y);
    // The destination row of a drop at viewport y of the dragged row src.
    int DropDestination(int srcIndex, int y) const;
    // The drop of the dragged row src at viewport y: moves it and signals.
    void DropRow(int srcIndex, int y);

signals:
    // The manager window answers this by rewriting its order file from the list, so it has to be
    // emitted after the model holds the new order.
    void RowChanged(int srcIndex, int destIndex);
    void ScrollBarShow(bool visible);
    void TriggerEventEvent(const QString &name, const QString &path);

private slots:
    void OnApplyBtnClicked(const QString &name, const QString &path, bool textMode);
    void OnExportBtnClicked(const QString &name, const QString &path);
    void OnRenameBtnClicked(const QString &name, const QString &path);
    void OnDuplicateBtnClicked(const QString &name, const QString &path);
    void OnDeleteBtnClicked(const QString &name, const QString &path);
    void OnEnverEvent(const QString &name, const QString &path);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Gives back two results: the row as the return value and a rectangle through rect.
    int targetRow(int y, QRect &rect) const;

    VEXSceneCollectionModel *model = nullptr;
    QPoint startPos;
    // A persistent index follows its row when the model reports inserts, moves or removals, and
    // turns invalid once the row is gone; the plain dragRow number does not adjust itself.
    QPersistentModelIndex pressedIndex;
    int dragRow = -1;
    bool dragging = false;
    bool enableDrops = true;
};

// The add tile; with the overlay on it turns into the two import buttons
// while the mouse is over it.
class VEXClickButton : public QWidget
{
    Q_OBJECT
public:
    explicit VEXClickButton(QWidget *parent = nullptr);
    void setDisplayText(const QString &text);
    // Stores the flag without touching the overlay widget; the manager window turns it on for the
    // import tile and leaves the add tile at the default of false.
    void setShowOverlay(bool show) { showOverlay = show; }
    QPushButton *baseContent = nullptr;
    QPushButton *iconButton = nullptr;
    QLabel *textLabel = nullptr;
    QPushButton *overlay = nullptr;
    QPushButton *importFromLocalBtn = nullptr;
    QPushButton *importFromOtherBtn = nullptr;

signals:
    void newBtnClicked();
    void importFromLocalBtnClicked();
    void importFromOtherBtnClicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool showOverlay = false;
};

class VEXSceneTemplateButton : public QPushButton
{
    Q_OBJECT
public:
    explicit VEXSceneTemplateButton(QWidget *parent = nullptr);
};
