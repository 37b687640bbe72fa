#pragma once
// The in-place editor of a remux queue path cell (main thread): a line edit with a
// browse button and, for a source with a path, a clear button. Chosen paths travel to
// the model through the editor's "pathList" property.
#include <QStyledItemDelegate>

class RemuxEntryPathItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    RemuxEntryPathItemDelegate(bool isOutput, const QString &defaultPath);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    static constexpr const char *PATH_LIST_PROP = "pathList";

protected:
    bool eventFilter(QObject *editor, QEvent *event) override;

private slots:
    void updateText();

private:
    void handleBrowse(QWidget *container) const;
    void handleClear(QWidget *container) const;

    bool isOutput;
    QString defaultPath;
};
