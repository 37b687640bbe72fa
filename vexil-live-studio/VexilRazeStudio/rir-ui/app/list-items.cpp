#include "list-items.h"

#include <QListWidget>

QListWidgetItem *TakeListItem(QListWidget *widget, int row)
{
    if (QListWidgetItem *item = widget->item(row))
        delete widget->itemWidget(item);
    return widget->takeItem(row);
}

void DeleteListItem(QListWidget *widget, QListWidgetItem *item)
{
    if (!item)
        return;
    delete widget->itemWidget(item);
    delete item;
}

void ClearListItems(QListWidget *widget)
{
    widget->setCurrentItem(nullptr, QItemSelectionModel::Clear);
    for (int row = 0; row < widget->count(); ++row)
        delete widget->itemWidget(widget->item(row));
    widget->clear();
}
