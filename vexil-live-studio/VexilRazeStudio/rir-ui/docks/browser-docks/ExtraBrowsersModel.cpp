/*
 * Holds the edited copy of the main window's dock list and carries it back on Apply. Reset fills
 * the items, each remembering in prevIdx its position in the window's lists, or -1 for a row typed
 * here. Typing and deleting change only this copy and the list of deleted positions. Apply then
 * adds, updates and removes docks, and reads the lists again so that the positions are current.
 */
#include "ExtraBrowsersModel.h"

#include "IExtraBrowserDocks.h"

#include <BrowserDock.h>
#include <rir-app-text.h>

#include <rir-browser-qcef.h>

#include <QAction>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>
#include <QTimer>
#include <QUuid>

#include <algorithm>

ExtraBrowsersModel::ExtraBrowsersModel(IExtraBrowserDocks &docks, QTableView *parent)
    : QAbstractTableModel(parent), docks(docks), view(parent)
{
    Reset();
    // The buttons are made once the view has the model.
    QTimer::singleShot(0, this, &ExtraBrowsersModel::Init);
}

int ExtraBrowsersModel::rowCount(const QModelIndex &) const
{
    return int(items.size()) + 1;
}

int ExtraBrowsersModel::columnCount(const QModelIndex &) const
{
    return 3;
}

QVariant ExtraBrowsersModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return {};
    const int row = index.row();
    const bool newRow = row == items.size();
    switch (index.column()) {
    case TitleColumn:
        return newRow ? newTitle : items[row].title;
    case UrlColumn:
        return newRow ? newURL : items[row].url;
    default:
        return {};
    }
}

QVariant ExtraBrowsersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    if (section == TitleColumn)
        return QString::fromUtf8(Str("ExtraBrowsers.DockName"));
    if (section == UrlColumn)
        return QStringLiteral("URL");
    return {};
}

Qt::ItemFlags ExtraBrowsersModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() != DeleteColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Sends no reset signal, so the number of rows must still be what the view knows. Pending text of
// the blank row is left alone and survives an Apply.
void ExtraBrowsersModel::Reset()
{
    items.clear();
    for (int i = 0; i < docks.ExtraDockCount(); ++i)
        items.append(Item{i, docks.ExtraDockTitle(i), docks.ExtraDockUrl(i)});
}

void ExtraBrowsersModel::Init()
{
    for (int row = 0; row < items.size(); ++row)
        AddDeleteButton(row, false);
    AddDeleteButton(int(items.size()), true);
}

void ExtraBrowsersModel::AddDeleteButton(int row, bool disabled)
{
    const QModelIndex cell = index(row, DeleteColumn);
    auto *button = new DelButton(cell);
    button->setDisabled(disabled);
    button->setObjectName(QStringLiteral("extraPanelDelete"));
    button->setMinimumSize(22, 22);
    connect(button, &QPushButton::clicked, this, [this, button] { DeleteItem(button); });
    // The view takes ownership of the button and deletes the one it replaces, so calling this
    // again for a row is how its button becomes enabled.
    view->setIndexWidget(cell, button);
    view->setRowHeight(row, 50);
}

void ExtraBrowsersModel::CheckToAdd()
{
    const int n = int(items.size());
    if (newTitle.isEmpty() || newURL.isEmpty()) {
        AddDeleteButton(n, true);
        return;
    }
    // The new row goes in after the blank one, not before it: with two items, blank row 2 becomes
    // the third item and row 3 is the new blank. An editor open on row 2 therefore keeps its index
    // and now edits that item.
    beginInsertRows(QModelIndex(), n + 1, n + 1);
    items.append(Item{-1, newTitle, newURL});
    newTitle.clear();
    newURL.clear();
    endInsertRows();
    AddDeleteButton(n, false);
    AddDeleteButton(n + 1, true);
}

void ExtraBrowsersModel::DeleteItem(DelButton *button)
{
    const int row = button->index.row();
    if (row < 0 || row >= items.size())
        return;
    // This has to precede the removal, which invalidates the button's index. The button is still
    // sending its clicked signal, so it is deleted later.
    view->setIndexWidget(button->index, nullptr);
    button->deleteLater();

    beginRemoveRows(QModelIndex(), row, row);
    const int prevIdx = items[row].prevIdx;
    items.removeAt(row);
    // Kept in ascending order whatever the order of the clicks: deleting 3 and then 2 gives {2,
    // 3}. These are positions in the window's lists, not rows. A row typed here has no dock to
    // remove.
    if (prevIdx != -1)
        deleted.insert(std::lower_bound(deleted.begin(), deleted.end(), prevIdx), prevIdx);
    endRemoveRows();
}

void ExtraBrowsersModel::UpdateItem(const Item &item)
{
    const int i = item.prevIdx;
    BrowserDock *dock = docks.ExtraDock(i);
    if (dock) {
        dock->setWindowTitle(item.title);
        dock->setObjectName(QStringLiteral("browserDock"));
    }
    if (docks.ExtraDockTitle(i) != item.title) {
        docks.SetExtraDockTitle(i, item.title);
        if (dock) {
            dock->toggleViewAction()->setText(item.title);
            dock->setStoredTitle(item.title);
        }
    }
    // The page is sent to an address only when that differs, so applying other edits does not
    // navigate it.
    if (docks.ExtraDockUrl(i) != item.url) {
        if (dock && dock->browserWidget())
            dock->browserWidget()->setURL(item.url.toStdString());
        docks.SetExtraDockUrl(i, item.url);
    }
}

void ExtraBrowsersModel::Apply()
{
    // Takes the braces and hyphens out of the UUID's text, leaving 32 hex digits.
    static const QRegularExpression marks(QStringLiteral("[{}-]"));
    // Updates come before removals because prevIdx counts in the lists as last read: with dock 0
    // removed first, position 1 would mean the former dock 2.
    for (const Item &item : std::as_const(items)) {
        if (item.prevIdx == -1)
            docks.AddExtraDock(item.title, item.url, QUuid::createUuid().toString().remove(marks));
        else
            UpdateItem(item);
    }
    // Largest index first, so that the smaller ones still point at their docks.
    for (auto i = deleted.crbegin(); i != deleted.crend(); ++i)
        docks.RemoveExtraDock(*i);
    // Without these two steps a second Apply would remove by old positions and add the new docks
    // again.
    deleted.clear();
    Reset();
}

void ExtraBrowsersModel::TabSelection(bool forward)
{
    const QModelIndex current = view->currentIndex();
    const int row = current.row();
    int column = current.column();
    int target = row;
    if (column == TitleColumn) {
        if (!forward && row == 0)
            return;
        target = forward ? row : row - 1;
        column = UrlColumn;
    } else if (column == UrlColumn) {
        // A blank row just completed is no longer last when this runs, so Tab goes on to the title
        // of the next blank row. An incomplete one keeps the current cell.
        if (forward && row == items.size())
            return;
        target = forward ? row + 1 : row;
        column = TitleColumn;
    } else {
        return;
    }
    view->selectionModel()->setCurrentIndex(index(target, column), QItemSelectionModel::Clear);
}
