/*
 * Edits a path cell in place and hands the result to the model. Typed text is read from the line
 * edit, while a picked file or a clear is first stored as a string list in a dynamic property of
 * the editor. The handlers then emit commitData, the view answers by calling setModelData, and
 * that method looks at the property before the text. Loading the editor again removes the
 * property, so a stored choice does not outlive its commit.
 */
#include "MissingFilesPathItemDelegate.h"

#include "MissingFilesModel.h"

#include <platform.h>
#include <rir-app-text.h>

#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace {

QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

QToolButton *makeButton(QWidget *container, const QString &label, const char *role)
{
    auto *button = new QToolButton(container);
    button->setText(label);
    button->setSizePolicy(QSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding, QSizePolicy::PushButton));
    vex_flush_style(button, "For", QString::fromLatin1(role));
    return button;
}

} // namespace

MissingFilesPathItemDelegate::MissingFilesPathItemDelegate(bool isOutput, const QString &defaultPath)
    : QStyledItemDelegate(), isOutput(isOutput), defaultPath(defaultPath)
{
}

// Builds the editor as a container with the line edit and its buttons. The other methods find the
// line edit by its object name "text", so the name must stay the same in all of them. The buttons
// are children of the container, so their click handlers cannot run after it is gone.
QWidget *MissingFilesPathItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                                    const QModelIndex &) const
{
    auto *container = new QWidget(parent);
    container->setObjectName(QStringLiteral("container"));
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *line = new QLineEdit(container);
    line->setObjectName(QStringLiteral("text"));
    line->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding, QSizePolicy::LineEdit));
    layout->addWidget(line);

    QToolButton *browse = makeButton(container, QStringLiteral("..."), "SelectMissingFile");
    browse->setObjectName(QStringLiteral("browseButton"));
    layout->addWidget(browse);
    connect(browse, &QToolButton::clicked, this, [this, container] { handleBrowse(container); });

    if (isOutput) {
        QToolButton *clear = makeButton(container, QStringLiteral("X"), "ClearMissingFile");
        clear->setObjectName(QStringLiteral("clearButton"));
        layout->addWidget(clear);
        connect(clear, &QToolButton::clicked, this, [this, container] { handleClear(container); });
    }
    // The view gives focus to the container; the proxy passes it to the line edit, so the user can
    // type at once.
    container->setFocusProxy(line);
    return container;
}

void MissingFilesPathItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *line = editor->findChild<QLineEdit *>(QStringLiteral("text")))
        line->setText(index.data().toString());
    // An invalid QVariant removes the property. The model's dataChanged makes the view reload an
    // open editor, so after a pick the line edit shows the new path and later typing is committed
    // as text.
    editor->setProperty(PATH_LIST_PROP, QVariant());
}

void MissingFilesPathItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                                const QModelIndex &index) const
{
    // A stored list wins over the line edit, which still shows the old text at this point.
    const QVariant list = editor->property(PATH_LIST_PROP);
    if (list.isValid()) {
        const QStringList paths = list.toStringList();
        if (isOutput)
            model->setData(index, paths.value(0), Qt::EditRole);
        else
            model->setData(index, paths, MissingFilesModel::NewEntryRole);
        return;
    }
    if (auto *line = editor->findChild<QLineEdit *>(QStringLiteral("text")))
        model->setData(index, line->text(), Qt::DisplayRole);
}

void MissingFilesPathItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    // The passed option is const, so a copy takes the cell's text, icon and font. Drawing uses the
    // application's style instead of the view's own.
    QStyleOptionViewItem styled = option;
    initStyleOption(&styled, index);
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &styled, painter);
}

void MissingFilesPathItemDelegate::handleBrowse(QWidget *container) const
{
    auto *line = container->findChild<QLineEdit *>(QStringLiteral("text"));
    QString start = line ? line->text() : QString();
    // The clear text is a marker and not a path, so the dialog starts in the default place, as it
    // does for an empty cell.
    if (start.isEmpty() || start == MissingFilesModel::ClearText())
        start = defaultPath;
    if (!isOutput)
        return;
    QString chosen;
    {
        // The inner block ends the locker's life as soon as the dialog returns, before the window
        // is raised and the choice committed.
        vex::HotKeyLocker locker;
        chosen = QFileDialog::getOpenFileName(container, text("MissingFiles.SelectFile"), start);
    }
    bringWindowToTop(container->window());
    // An empty result means the dialog was cancelled, and the cell keeps its value.
    if (chosen.isEmpty())
        return;
    // The list must be in place before the signal, because setModelData reads it during the
    // commit. The cast is needed because commitData is a non-const signal and this method is
    // const.
    container->setProperty(PATH_LIST_PROP, QStringList{chosen});
    emit const_cast<MissingFilesPathItemDelegate *>(this)->commitData(container);
}

void MissingFilesPathItemDelegate::handleClear(QWidget *container) const
{
    // The model recognises this exact text and marks the row Cleared. It is stored before the
    // focus moves, so a commit set off by that change already finds it.
    container->setProperty(PATH_LIST_PROP, QStringList{MissingFilesModel::ClearText()});
    if (auto *line = container->findChild<QLineEdit *>(QStringLiteral("text")))
        line->clearFocus();
    if (QWidget *parent = container->parentWidget())
        parent->setFocus(Qt::OtherFocusReason);
    emit const_cast<MissingFilesPathItemDelegate *>(this)->commitData(container);
}
