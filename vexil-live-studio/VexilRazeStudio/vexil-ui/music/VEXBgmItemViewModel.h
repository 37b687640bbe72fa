#pragma once
// The play list's rows (main thread): one VEXBgmItemData per row, with the row
// states behind custom roles. setData never signals a change: whoever changes a
// row repaints it.
#include "VEXBgmItemData.h"

#include <QAbstractListModel>

class VEXBgmDragView;

enum CustomDataRole {
    BgmDataRole = Qt::UserRole,
    ShowDetailRole,
    MediaStatusRole,
    DropIndicatorRole,
    CoverPathRole,
    RowStatusRole,
};

class VEXBgmItemViewModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit VEXBgmItemViewModel(VEXBgmDragView *view);

    QList<VEXBgmItemData> GetData() const { return m_datas; }
    // Replaces the list without telling the view (it lays its rows out again itself).
    void SetData(const QList<VEXBgmItemData> &list) { m_datas = list; }
    int Count() const { return int(m_datas.size()); }
    // The entries at the top, in list order.
    void InsertData(const QList<VEXBgmItemData> &list);
    void Insert(const VEXBgmItemData &entry);
    void Remove(const QString &url, int durationType);
    void Clear();
    VEXBgmItemData Get(int row) const;
    VEXBgmItemData Get(const QModelIndex &index) const { return Get(index.row()); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;

private:
    VEXBgmDragView *m_view;
    QList<VEXBgmItemData> m_datas;
};
