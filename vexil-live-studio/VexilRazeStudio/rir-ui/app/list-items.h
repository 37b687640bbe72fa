#pragma once
// Removing list rows together with their item widgets.
class QListWidget;
class QListWidgetItem;

// The taken item belongs to the caller.
QListWidgetItem *TakeListItem(QListWidget *widget, int row);
void DeleteListItem(QListWidget *widget, QListWidgetItem *item);
void ClearListItems(QListWidget *widget);
