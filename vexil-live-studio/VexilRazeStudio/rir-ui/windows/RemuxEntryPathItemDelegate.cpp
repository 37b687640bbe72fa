/*
 * Lets a view edit the path cells of the remux queue in place and hands the result to the model.
 * createEditor decides from the row's state whether a cell may be edited. Typed text, browsed
 * files and the clear button end in the same commitData signal, upon which the view calls
 * setModelData. The "pathList" property on the editor tells setModelData which of them happened,
 * so it must be set before the commit.
 */
#include "RemuxEntryPathItemDelegate.h"

#include "RemuxQueueModel.h"

#include <platform.h>
#include <qt-wrappers.h>
#include <rir-app-text.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

constexpr char kPattern[] = "(*.mp4 *.flv *.mov *.mkv *.ts *.m3u8)";

} // namespace

RemuxEntryPathItemDelegate::RemuxEntryPathItemDelegate(bool isOutput, const QString &defaultPath)
    : QStyledItemDelegate(), isOutput(isOutput), defaultPath(defaultPath)
{
}

QWidget *RemuxEntryPathItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                                  const QModelIndex &index) const
{
    // The insertion row has no entry, so the model returns an invalid variant and the row counts
    // as NoSource: a source editor opens there, a target editor does not.
    const QVariant stateValue = index.model()->index(index.row(), 0).data(RemuxQueueModel::StateRole);
    const auto state = stateValue.isValid() ? RemuxEntryState(stateValue.toInt()) : NoSource;
    if (state == Queued || state == InProgress)
        return nullptr;
    if (isOutput && state != Ready)
        return nullptr;
    // A finished entry keeps its source, while Ready, InvalidPath, Error and NoSource rows can
    // still be given another one.
    if (!isOutput && state == Complete)
        return nullptr;

    auto *container = new QWidget(parent);
    container->setObjectName(QStringLiteral("container"));
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *line = new QLineEdit(container);
    line->setObjectName(QStringLiteral("text"));
    line->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding, QSizePolicy::LineEdit));
    layout->addWidget(line);

    auto *browse = new QToolButton(container);
    browse->setObjectName(QStringLiteral("browseButton"));
    browse->setSizePolicy(QSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding, QSizePolicy::PushButton));
    layout->addWidget(browse);
    connect(browse, &QToolButton::clicked, this, [this, container] { handleBrowse(container); });

    if (!isOutput && state != NoSource) {
        auto *clear = new QPushButton(container);
        clear->setObjectName(QStringLiteral("clearButton"));
        clear->setSizePolicy(QSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding, QSizePolicy::PushButton));
        layout->addWidget(clear);
        connect(clear, &QPushButton::clicked, this, [this, container] { handleClear(container); });
    }

    // Focus given to the container lands in the line edit, so typing works as soon as the editor
    // opens.
    container->setFocusProxy(line);
    connect(line, &QLineEdit::editingFinished, this, &RemuxEntryPathItemDelegate::updateText);
    return container;
}

void RemuxEntryPathItemDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *line = editor->findChild<QLineEdit *>(QStringLiteral("text")))
        line->setText(index.data().toString());
    // An invalid variant removes the property, so a later commit takes the line's text instead of
    // an earlier file choice.
    editor->setProperty(PATH_LIST_PROP, QVariant());
}

void RemuxEntryPathItemDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                              const QModelIndex &index) const
{
    // Three cases: no property means typed text, a filled list means browsed files, and an empty
    // but valid list means the clear button. An empty list leaves a target as it is, while for a
    // source the model removes the row.
    const QVariant list = editor->property(PATH_LIST_PROP);
    if (list.isValid()) {
        const QStringList paths = list.toStringList();
        if (isOutput) {
            if (!paths.isEmpty())
                model->setData(index, paths.first(), Qt::EditRole);
        } else {
            model->setData(index, paths, RemuxQueueModel::PathListRole);
        }
        return;
    }
    if (auto *line = editor->findChild<QLineEdit *>(QStringLiteral("text")))
        model->setData(index, line->text(), Qt::EditRole);
}

bool RemuxEntryPathItemDelegate::eventFilter(QObject *editor, QEvent *event)
{
    // The editor is open whenever the window is (it follows the current cell), so Escape
    // passes on to the window, which closes, instead of only closing the editor.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        return false;
    return QStyledItemDelegate::eventFilter(editor, event);
}

void RemuxEntryPathItemDelegate::updateText()
{
    // The view knows the container as its editor, not the line edit inside it, so the commit must
    // name the parent.
    auto *line = qobject_cast<QLineEdit *>(sender());
    if (QWidget *container = line ? line->parentWidget() : nullptr)
        emit commitData(container);
}

void RemuxEntryPathItemDelegate::handleBrowse(QWidget *container) const
{
    auto *line = container->findChild<QLineEdit *>(QStringLiteral("text"));
    QString start = line ? line->text() : QString();
    if (start.isEmpty())
        start = defaultPath;

    // Cancelling the file dialog leaves the property unset and commits nothing, so the cell keeps
    // its path.
    bool chosen = false;
    if (isOutput) {
        const QString file = SaveFile(container, text("Remux.SelectTarget"), start, QString::fromLatin1(kPattern));
        if (!file.isEmpty()) {
            container->setProperty(PATH_LIST_PROP, QStringList{file});
            chosen = true;
        }
    } else {
        const QStringList files =
            OpenFiles(container, text("Remux.SelectRecording"), start,
                      text("Remux.RIRRecording") + QLatin1Char(' ') + QString::fromLatin1(kPattern));
        if (!files.isEmpty()) {
            container->setProperty(PATH_LIST_PROP, files);
            chosen = true;
        }
        container->window()->raise();
    }
    bringWindowToTop(container->window());
    if (chosen)
        emit const_cast<RemuxEntryPathItemDelegate *>(this)->commitData(container);
}

void RemuxEntryPathItemDelegate::handleClear(QWidget *container) const
{
    container->setProperty(PATH_LIST_PROP, QStringList());
    // Emitting the signal needs a non-const object, but this handler is const because it is
    // connected from the const createEditor.
    emit const_cast<RemuxEntryPathItemDelegate *>(this)->commitData(container);
}
