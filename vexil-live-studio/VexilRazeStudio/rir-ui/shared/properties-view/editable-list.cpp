// Editing of editable lists: adding texts, files, folders and URLs, editing,
// removing and reordering rows; the whole list is written back after each change.
#include "editable-item-dialog.hpp"
#include "properties-view.hpp"
#include "qt-wrappers.h"
#include "rir-app-text.h"

#include <VEXEdits.h>
#include <vex-ui-modal.h>

#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

static QString T(const char *key)
{
    return QString::fromUtf8(Str(key));
}

// Gives a row an identity apart from its text, so that two rows with the same text can still be
// told apart.
static QString newRowId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The filter and the default path may be null and are then kept as empty strings. The Browse
// button exists only when browse is true; otherwise the filter and path go unused.
EditableItemDialog::EditableItemDialog(QWidget *parent, const QString &text, bool browse, const char *filter_,
                                       const char *defaultPath_)
    : VEXDialogView(parent), filter(QString::fromUtf8(filter_ ? filter_ : "")),
      defaultPath(QString::fromUtf8(defaultPath_ ? defaultPath_ : ""))
{
    auto *layout = new QVBoxLayout(content());
    auto *row = new QHBoxLayout;
    edit = new VEXLineEdit;
    edit->setText(text);
    row->addWidget(edit, 0, Qt::AlignVCenter);
    if (browse) {
        auto *button = new QPushButton(T("Browse"));
        row->addWidget(button, 0, Qt::AlignVCenter);
        connect(button, &QPushButton::clicked, this, [this]() { BrowseClicked(); });
    }
    layout->addLayout(row);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    box->setCenterButtons(true);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    initSize(QSize(400, 80));
}

QString EditableItemDialog::GetText() const
{
    return edit->text();
}

// Browsing starts in the folder of the path in the field: D:/clips/a.mp4 starts in D:/clips. An
// empty field names no folder, so the default path is used instead.
void EditableItemDialog::BrowseClicked()
{
    QString start = QFileInfo(edit->text()).absoluteDir().path();
    if (edit->text().isEmpty())
        start = defaultPath;
    const QString path = OpenFile(this, T("Browse"), start, filter);
    // A cancelled picker returns an empty path, and the text already in the field is kept.
    if (!path.isEmpty())
        edit->setText(path);
}

// Rebuilds the array from the rows in their shown order, so a caller changes the rows first and
// calls this last. The id kept in Qt::UserRole goes out as "uuid" beside the text, and the array
// is in the settings before ControlChanged runs.
void WidgetInfo::EditableListChanged()
{
    auto *list = static_cast<QListWidget *>(widget);
    RIRDataArrayAutoRelease array = rir_data_array_create();
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *row = list->item(i);
        RIRDataAutoRelease item = rir_data_create();
        rir_data_set_string(item, "value", row->text().toUtf8().constData());
        rir_data_set_string(item, "uuid", row->data(Qt::UserRole).toString().toUtf8().constData());
        rir_data_set_bool(item, "selected", row->isSelected());
        rir_data_set_bool(item, "hidden", row->isHidden());
        rir_data_array_push_back(array, item);
    }
    rir_data_set_array(view->settings, rir_property_name(property), array);
    ControlChanged();
}

// The description fills the lowest numbered placeholder of the translated text; a null description
// goes in as an empty string.
static QString titleWith(const char *key, rir_property_t *property)
{
    const char *desc = rir_property_description(property);
    return T(key).arg(QString::fromUtf8(desc ? desc : ""));
}

static void appendRow(QListWidget *list, const QString &text)
{
    auto *row = new QListWidgetItem(text);
    row->setData(Qt::UserRole, newRowId());
    list->addItem(row);
}

// A list of plain strings goes straight to the text dialog. Other kinds open a menu at the cursor,
// where the URL entry appears only for lists of files and URLs and leads to that same text dialog.
void WidgetInfo::EditListAdd()
{
    const rir_editable_list_type kind = rir_property_editable_list_type(property);
    if (kind == RIR_EDITABLE_LIST_TYPE_STRINGS) {
        EditListAddText();
        return;
    }
    QMenu popup(view->window());
    auto *files = new QAction(T("Basic.PropertiesWindow.AddFiles"), this);
    connect(files, &QAction::triggered, this, &WidgetInfo::EditListAddFiles);
    popup.addAction(files);
    auto *dir = new QAction(T("Basic.PropertiesWindow.AddDir"), this);
    connect(dir, &QAction::triggered, this, &WidgetInfo::EditListAddDir);
    popup.addAction(dir);
    if (kind == RIR_EDITABLE_LIST_TYPE_FILES_AND_URLS) {
        auto *url = new QAction(T("Basic.PropertiesWindow.AddURL"), this);
        connect(url, &QAction::triggered, this, &WidgetInfo::EditListAddText);
        popup.addAction(url);
    }
    popup.exec(QCursor::pos());
}

void WidgetInfo::EditListAddText()
{
    auto *list = static_cast<QListWidget *>(widget);
    // The dialog runs its own event loop, during which the list can be destroyed. The guard turns
    // null in that case, and it is tested before the list is used again.
    QPointer<QListWidget> guard(list);
    EditableItemDialog dialog(list->window(), QString(), false);
    dialog.setWindowTitle(titleWith("Basic.PropertiesWindow.AddEditableListEntry", property));
    const bool accepted = dialog.exec();
    if (!accepted || !guard || dialog.GetText().isEmpty())
        return;
    appendRow(list, dialog.GetText());
    EditableListChanged();
}

void WidgetInfo::EditListAddFiles()
{
    auto *list = static_cast<QListWidget *>(widget);
    QPointer<QListWidget> guard(list);
    const char *filter = rir_property_editable_list_filter(property);
    const char *defaultPath = rir_property_editable_list_default_path(property);
    const QStringList files =
        OpenFiles(vex_get_main_view().data(), titleWith("Basic.PropertiesWindow.AddEditableListFiles", property),
                  QString::fromUtf8(defaultPath ? defaultPath : ""), QString::fromUtf8(filter ? filter : ""));
    if (!guard)
        return;
    // The list's window is brought forward before the test for an empty choice, so this happens
    // after a cancelled picker too.
    list->window()->raise();
    if (files.isEmpty())
        return;
    for (const QString &file : files)
        appendRow(list, file);
    // One write covers all the files chosen together.
    EditableListChanged();
}

void WidgetInfo::EditListAddDir()
{
    auto *list = static_cast<QListWidget *>(widget);
    QPointer<QListWidget> guard(list);
    const char *defaultPath = rir_property_editable_list_default_path(property);
    const QString dir = SelectDirectory(list, titleWith("Basic.PropertiesWindow.AddEditableListDir", property),
                                        QString::fromUtf8(defaultPath ? defaultPath : ""));
    if (!guard)
        return;
    list->window()->raise();
    if (dir.isEmpty())
        return;
    appendRow(list, dir);
    EditableListChanged();
}

void WidgetInfo::EditListRemove()
{
    auto *list = static_cast<QListWidget *>(widget);
    // Deleting a QListWidgetItem also takes it out of its widget. The loop runs over a separate
    // list of pointers, so the removals do not disturb it.
    for (QListWidgetItem *row : list->selectedItems())
        delete row;
    EditableListChanged();
}

// Edits the first selected row only. A list of files goes directly to a picker; the other kinds
// use the text dialog, which has a Browse button only when the list takes files and URLs. Only the
// text is replaced, so the row keeps its id.
void WidgetInfo::EditListEdit()
{
    auto *list = static_cast<QListWidget *>(widget);
    QPointer<QListWidget> guard(list);
    const QList<QListWidgetItem *> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem *row = selected.front();
    const QString text = row->text();
    const rir_editable_list_type kind = rir_property_editable_list_type(property);
    const char *filter = rir_property_editable_list_filter(property);

    if (kind == RIR_EDITABLE_LIST_TYPE_FILES) {
        QString path;
        // A row that names an existing folder gets the folder picker, anything else the file
        // picker; both start from the present text.
        if (QFileInfo(text).isDir())
            path = SelectDirectory(list, T("Browse"), text);
        else
            path = OpenFile(list, T("Browse"), text, QString::fromUtf8(filter ? filter : ""));
        if (vex_get_app_exiting() || !guard)
            return;
        list->window()->raise();
        if (path.isEmpty())
            return;
        row->setText(path);
        EditableListChanged();
        return;
    }

    EditableItemDialog dialog(list->window(), text, kind == RIR_EDITABLE_LIST_TYPE_FILES_AND_URLS, filter);
    dialog.setWindowTitle(titleWith("Basic.PropertiesWindow.EditEditableListEntry", property));
    const bool accepted = dialog.exec();
    if (!accepted || !guard || dialog.GetText().isEmpty())
        return;
    row->setText(dialog.GetText());
    EditableListChanged();
}

// Moves each selected row up by one, keeping the selected rows in order. Of A B C D with B and D
// selected, B goes to 0 and D to 2, which gives B A D C.
void WidgetInfo::EditListUp()
{
    auto *list = static_cast<QListWidget *>(widget);
    int lastSelected = -1;
    for (int r = 0; r < list->count(); ++r) {
        QListWidgetItem *row = list->item(r);
        if (!row->isSelected())
            continue;
        // The row above is a selected row that has its final place, or r is 0 and equals -1 + 1,
        // so this row stays. With A and B selected at the top, neither moves and they do not swap.
        if (r - 1 == lastSelected) {
            lastSelected = r;
            continue;
        }
        list->takeItem(r);
        list->insertItem(r - 1, row);
        // A row taken out of the list loses its selection, so it is selected again, which lets
        // repeated moves act on the same rows.
        row->setSelected(true);
        lastSelected = r - 1;
    }
    EditableListChanged();
}

void WidgetInfo::EditListDown()
{
    auto *list = static_cast<QListWidget *>(widget);
    int lastSelected = list->count();
    // Runs from the bottom because a moved row lands at r + 1, a place already visited. Running
    // from the top would meet the same row again and carry it on to the end.
    for (int r = list->count() - 1; r >= 0; --r) {
        QListWidgetItem *row = list->item(r);
        if (!row->isSelected())
            continue;
        // Starting from count() makes a selected last row count as blocked: of A B C with A and C
        // selected, C stays at 2 and A moves to 1, which gives B A C.
        if (r + 1 == lastSelected) {
            lastSelected = r;
            continue;
        }
        list->takeItem(r);
        list->insertItem(r + 1, row);
        row->setSelected(true);
        lastSelected = r + 1;
    }
    EditableListChanged();
}
