#include "SourceTree.h"

#include <QItemSelectionModel>

SourceTreeModel::SourceTreeModel(QObject *parent) : QAbstractListModel(parent) {}

SourceTreeModel::~SourceTreeModel()
{
    for (rir_sceneitem_t *item : items)
        rir_sceneitem_release(item);
}

int SourceTreeModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(items.size());
}

QVariant SourceTreeModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || size_t(index.row()) >= items.size())
        return {};
    const char *name = rir_source_get_name(rir_sceneitem_get_source(items[size_t(index.row())]));
    return QString::fromUtf8(name ? name : "");
}

void SourceTreeModel::Add(rir_sceneitem_t *item)
{
    if (!item)
        return;
    rir_sceneitem_addref(item);
    beginInsertRows(QModelIndex(), 0, 0);
    items.insert(items.begin(), item);
    endInsertRows();
}

void SourceTreeModel::Clear()
{
    beginResetModel();
    for (rir_sceneitem_t *item : items)
        rir_sceneitem_release(item);
    items.clear();
    endResetModel();
}

rir_sceneitem_t *SourceTreeModel::Get(int row) const
{
    if (row < 0 || size_t(row) >= items.size())
        return nullptr;
    return items[size_t(row)];
}

SourceTree::SourceTree(QWidget *parent) : QListView(parent), stm(new SourceTreeModel(this))
{
    setModel(stm);
}

int SourceTree::Count() const
{
    return stm->rowCount();
}

std::vector<rir_sceneitem_t *> SourceTree::GetItems() const
{
    std::vector<rir_sceneitem_t *> list;
    for (int row = 0; row < stm->rowCount(); ++row)
        list.push_back(stm->Get(row));
    return list;
}

void SourceTree::Reset(rir_scene_t *scene)
{
    stm->Clear();
    if (!scene)
        return;
    rir_scene_enum_items(
        scene,
        [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
            static_cast<SourceTreeModel *>(param)->Add(item);
            return true;
        },
        stm);
}

void SourceTree::UpdateIcons() const
{
    // Rows carry no icons yet; a repaint shows the current names.
    viewport()->update();
}

void SourceTree::Edit(int row)
{
    if (row < 0 || row >= stm->rowCount())
        return;
    setCurrentIndex(stm->index(row));
}

void SourceTree::SelectItem(rir_sceneitem_t *item, bool select, bool)
{
    for (int row = 0; row < stm->rowCount(); ++row) {
        if (stm->Get(row) != item)
            continue;
        const QModelIndex index = stm->index(row);
        if (selectionModel()->isSelected(index) != select)
            selectionModel()->select(index, select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
        return;
    }
}
