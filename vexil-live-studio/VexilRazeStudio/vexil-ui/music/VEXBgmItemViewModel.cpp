/*
 * Keeps the play list's entries in m_datas and pushes a newly inserted row to the drag view
 * through UpdateWidget. New entries enter at the top, so row numbers of the older ones shift with
 * each insert. Insert, Remove and Clear wrap their change in the begin and end calls that Qt needs
 * to keep its indexes right. Row states are read and written through data and setData by custom
 * role, and both test the row against the list first.
 */
#include "VEXBgmItemViewModel.h"
#include "VEXBgmDragView.h"

VEXBgmItemViewModel::VEXBgmItemViewModel(VEXBgmDragView *view) : QAbstractListModel(view), m_view(view) {}

void VEXBgmItemViewModel::InsertData(const QList<VEXBgmItemData> &list)
{
    // Walks backwards because Insert puts each entry at row 0: for A, B, C it inserts C, then B,
    // then A, which leaves A, B, C at the top.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        Insert(*it);
}

void VEXBgmItemViewModel::Insert(const VEXBgmItemData &entry)
{
    beginInsertRows(QModelIndex(), 0, 0);
    m_datas.prepend(entry);
    endInsertRows();
    // Runs after endInsertRows, when row 0 already exists for the view and index(0, 0) is valid.
    m_view->UpdateWidget(index(0, 0), entry);
}

void VEXBgmItemViewModel::Remove(const QString &url, int durationType)
{
    for (int row = 0; row < m_datas.size(); ++row) {
        const VEXBgmItemData &entry = m_datas.at(row);
        // The address is compared for the entry's own cut, so the same song listed with another
        // cut stays. The first match goes and the search ends; without a match nothing changes.
        if (entry.durationType == durationType && entry.GetUrl(durationType) == url) {
            beginRemoveRows(QModelIndex(), row, row);
            m_datas.removeAt(row);
            endRemoveRows();
            return;
        }
    }
}

void VEXBgmItemViewModel::Clear()
{
    beginResetModel();
    m_datas.clear();
    endResetModel();
}

VEXBgmItemData VEXBgmItemViewModel::Get(int row) const
{
    // A row outside the list gives a default entry, so callers need no range test of their own.
    return row >= 0 && row < m_datas.size() ? m_datas.at(row) : VEXBgmItemData();
}

int VEXBgmItemViewModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: Qt asks for the children of a row by passing a valid parent, and there are
    // none.
    return parent.isValid() ? 0 : int(m_datas.size());
}

QVariant VEXBgmItemViewModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    const bool inside = row >= 0 && row < m_datas.size();
    switch (role) {
    case BgmDataRole:
        return inside ? QVariant::fromValue(m_datas.at(row)) : QVariant();
    case ShowDetailRole:
        return true;
    case MediaStatusRole:
        return inside ? QVariant::fromValue(m_datas.at(row).mediaStatus) : QVariant();
    case DropIndicatorRole:
        return inside ? QVariant::fromValue(m_datas.at(row).dropIndicator) : QVariant(false);
    case RowStatusRole:
        return inside ? QVariant::fromValue(m_datas.at(row).rowStatus) : QVariant(false);
    default:
        return {};
    }
}

bool VEXBgmItemViewModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int row = index.row();
    const bool inside = row >= 0 && row < m_datas.size();
    switch (role) {
    case BgmDataRole:
        if (row < 0)
            return false;
        if (inside)
            m_datas[row] = value.value<VEXBgmItemData>();
        else
            m_datas.append(value.value<VEXBgmItemData>());
        return true;
    case ShowDetailRole:
        return true;
    case MediaStatusRole:
        if (inside) {
            const auto status = MediaStatus(value.toInt());
            m_datas[row].mediaStatus = status;
            // Only these two states touch the disable flag. A song marked MediaInvalid stays
            // disabled through other states until MediaNone arrives.
            if (status == MediaNone)
                m_datas[row].isDisable = false;
            else if (status == MediaInvalid)
                m_datas[row].isDisable = true;
        }
        return true;
    case DropIndicatorRole:
        if (inside)
            m_datas[row].dropIndicator = DropIndicator(value.toInt());
        return true;
    case CoverPathRole:
        if (inside)
            m_datas[row].coverPath = value.toString();
        return true;
    case RowStatusRole:
        if (inside)
            m_datas[row].rowStatus = RowStatus(value.toInt());
        return true;
    default:
        return QAbstractListModel::setData(index, value, role);
    }
}

Qt::ItemFlags VEXBgmItemViewModel::flags(const QModelIndex &) const
{
    return Qt::ItemIsEnabled;
}

Qt::DropActions VEXBgmItemViewModel::supportedDropActions() const
{
    return QAbstractListModel::supportedDropActions() | Qt::MoveAction;
}
