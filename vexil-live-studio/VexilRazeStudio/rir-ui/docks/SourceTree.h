#pragma once
// The source list of the main window (main thread): one row per item of the
// current scene, each holding a reference to its item. Not built yet: no
// icons, visibility or lock buttons, groups, inline editing or dragging of
// rows into librir.
#include <rir/rir-scene.h>

#include <QAbstractListModel>
#include <QListView>

#include <vector>

class SourceTreeModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit SourceTreeModel(QObject *parent = nullptr);
    ~SourceTreeModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    void Add(rir_sceneitem_t *item);
    void Clear();
    // The item of a row; null for -1 or a row past the end.
    rir_sceneitem_t *Get(int row) const;

private:
    std::vector<rir_sceneitem_t *> items;
};

class SourceTree : public QListView
{
    Q_OBJECT
public:
    explicit SourceTree(QWidget *parent = nullptr);

    SourceTreeModel *GetStm() const { return stm; }
    int Count() const;
    std::vector<rir_sceneitem_t *> GetItems() const;
    // Rebuilds the rows from the items of scene (top item first); null empties.
    void Reset(rir_scene_t *scene);
    void UpdateIcons() const;
    void Edit(int row);
    void SelectItem(rir_sceneitem_t *item, bool select, bool dualOutput = false);
    void resetMousePressed() { mousePressed = false; }

private:
    SourceTreeModel *stm = nullptr;
    bool mousePressed = false;
};
