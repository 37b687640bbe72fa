#pragma once
// The cell editor of the custom browser docks table: a line edit that takes
// its text on Tab, Return or focus loss, goes back on Escape, and refuses an
// empty text on an existing row and a title another dock already has.
#include <QStyledItemDelegate>

class ExtraBrowsersModel;
class QLineEdit;

class ExtraBrowsersDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ExtraBrowsersDelegate(ExtraBrowsersModel *model) : QStyledItemDelegate(nullptr), model(model) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // Each name and address cell is drawn as the field it turns into; an empty cell of the new row
    // shows what it takes.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The dimmed word an empty field shows.
    static QString placeholder(int column);

    bool eventFilter(QObject *object, QEvent *event) override;
    void RevertText(QLineEdit *edit);
    bool UpdateText(QLineEdit *edit);
    // No item has that title, letter case ignored.
    bool ValidName(const QString &title) const;

private:
    ExtraBrowsersModel *model;
};
