#pragma once
// The in-place editor of a missing-files path cell (main thread): a line edit, a "..."
// button that picks a file and, for the new path, an "X" that clears the entry.
#include <QStyledItemDelegate>

class MissingFilesPathItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    MissingFilesPathItemDelegate(bool isOutput, const QString &defaultPath);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr const char *PATH_LIST_PROP = "pathList";

private:
    void handleBrowse(QWidget *container) const;
    void handleClear(QWidget *container) const;

    bool isOutput;
    QString defaultPath;
};
