/*
 * Draws and edits the title and URL cells of the docks table and writes typed text straight into
 * the model. An event filter on each editor turns key and focus events into a revert or a commit
 * for the cell whose index the editor carries. A commit checks the text, then stores it in an item
 * or, on the blank last row, in the model's pending title or URL, and has the model check whether
 * that row is complete.
 */
#include "ExtraBrowsersDelegate.h"

#include "ExtraBrowsersModel.h"

#include <qt-wrappers.h>
#include <rir-app-text.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace {
// The look of the cell editor's style sheet: 5 px side margins, a 36 px high box, 12 px padding.
constexpr int kFieldMargin = 5;
constexpr int kFieldHeight = 36;
constexpr int kTextPadding = 13;
const QColor kFieldBorder(0x44, 0x44, 0x44);
const QColor kFieldFill(0x2b, 0x2b, 0x2b);
const QColor kPlaceholder(255, 255, 255, 90);
} // namespace

QString ExtraBrowsersDelegate::placeholder(int column)
{
    return column == ExtraBrowsersModel::TitleColumn ? QString::fromUtf8(Str("ExtraBrowsers.DockName"))
                                                     : QStringLiteral("URL");
}

void ExtraBrowsersDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Without this the new row showed nothing until one of its cells was being edited.
    if (index.column() != ExtraBrowsersModel::TitleColumn && index.column() != ExtraBrowsersModel::UrlColumn) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QRect field = option.rect.adjusted(kFieldMargin, 0, -kFieldMargin, 0);
    // setTop moves only the upper edge and so changes the height, which is why setHeight follows
    // it. In a 50 px row the box starts (50 - 36) / 2 = 7 px down.
    field.setTop(option.rect.top() + (option.rect.height() - kFieldHeight) / 2);
    field.setHeight(kFieldHeight);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(kFieldBorder);
    painter->setBrush(kFieldFill);
    painter->drawRoundedRect(QRectF(field).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    const QString text = index.data().toString();
    const bool empty = text.isEmpty();
    painter->setPen(empty ? kPlaceholder : QColor(Qt::white));
    painter->setFont(option.font);
    const QRect textRect = field.adjusted(kTextPadding, 0, -kTextPadding, 0);
    const QString shown = empty ? placeholder(index.column()) : text;
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                      option.fontMetrics.elidedText(shown, Qt::ElideRight, textRect.width()));
    painter->restore();
}

QWidget *ExtraBrowsersDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                             const QModelIndex &index) const
{
    // The editor's persistent index keeps pointing at its own row when rows above it are deleted.
    auto *edit = new EditWidget(parent, index);
    edit->setObjectName(QStringLiteral("text"));
    edit->setPlaceholderText(placeholder(index.column()));
    edit->installEventFilter(const_cast<ExtraBrowsersDelegate *>(this));
    edit->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding, QSizePolicy::LineEdit));
    return edit;
}

void ExtraBrowsersDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit)
        return;
    // Filling the field is not an edit, so its signals stay blocked. The display role is read
    // because the model returns nothing for the edit role.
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
    // The text is stored before the current cell moves, because completing the blank row changes
    // how far TabSelection may go. The result is not looked at, so Tab moves on after a refused
    // text too.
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

// Puts the model's text back into the field and leaves the model as it is. On the blank row that
// is the pending text, which need not be empty.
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
    // A row deleted while its editor is open leaves an invalid index, whose row is -1.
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
        // The value is already stored: the base class answers this signal through setData, which
        // the model does not override.
        emit commitData(edit);
        return true;
    }

    const QString old = newRow ? model->newTitle : model->items[row].title;
    // ValidName also meets this row's own item, so a mere change of letter case must pass before
    // it is asked: One may become ONE, but not two while another row is Two.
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
