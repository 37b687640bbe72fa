#include "ExtraBrowsersDelegate.h"

#include "ExtraBrowsersModel.h"

#include <qt-wrappers.h>

#include <QKeyEvent>
#include <QLineEdit>

QWidget *ExtraBrowsersDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                             const QModelIndex &index) const
{
    auto *edit = new EditWidget(parent, index);
    edit->setObjectName(QStringLiteral("text"));
    edit->installEventFilter(const_cast<ExtraBrowsersDelegate *>(this));
    edit->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding, QSizePolicy::LineEdit));
    return edit;
}

void ExtraBrowsersDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit)
        return;
    const QSignalBlocker block(edit);
    edit->setText(index.data().toString());
}

bool ExtraBrowsersDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(object);
    if (!edit)
        return QStyledItemDelegate::eventFilter(object, event);
    if (LineEditCanceled(event)) {
        RevertText(edit);
        return false;
    }
    if (LineEditChanged(event)) {
        UpdateText(edit);
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Tab)
                model->TabSelection(true);
            else if (key == Qt::Key_Backtab)
                model->TabSelection(false);
        }
        return true;
    }
    return false;
}

void ExtraBrowsersDelegate::RevertText(QLineEdit *edit)
{
    auto *cell = qobject_cast<EditWidget *>(edit);
    if (!cell)
        return;
    const int row = cell->index.row();
    const bool title = cell->index.column() == ExtraBrowsersModel::TitleColumn;
    const bool newRow = row == model->items.size();
    if (newRow)
        edit->setText(title ? model->newTitle : model->newURL);
    else if (row >= 0 && row < model->items.size())
        edit->setText(title ? model->items[row].title : model->items[row].url);
}

bool ExtraBrowsersDelegate::UpdateText(QLineEdit *edit)
{
    auto *cell = qobject_cast<EditWidget *>(edit);
    if (!cell)
        return false;
    const int row = cell->index.row();
    const bool newRow = row == model->items.size();
    if (row < 0 || row > model->items.size())
        return false;
    const QString text = edit->text().trimmed();
    if (!newRow && text.isEmpty())
        return false;

    if (cell->index.column() == ExtraBrowsersModel::UrlColumn) {
        if (newRow) {
            model->newURL = text;
            model->CheckToAdd();
        } else {
            model->items[row].url = text;
        }
        emit commitData(edit);
        return true;
    }

    const QString old = newRow ? model->newTitle : model->items[row].title;
    if (old.compare(text, Qt::CaseInsensitive) != 0 && !ValidName(text)) {
        edit->setText(old);
        return false;
    }
    if (newRow) {
        model->newTitle = text;
        model->CheckToAdd();
    } else {
        model->items[row].title = text;
    }
    emit commitData(edit);
    return true;
}

bool ExtraBrowsersDelegate::ValidName(const QString &title) const
{
    for (const ExtraBrowsersModel::Item &item : std::as_const(model->items))
        if (item.title.compare(title, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}
