/*
 * Copies the core's list of missing files into a table model, lets the user settle each row, and
 * reports the results back to the core's entries. Row number and list index are the same thing
 * here: saveFiles() looks up the core's entry by the row, so rows must keep the order in which the
 * constructor added them. Edits stay in the model until Apply; cancelling closes the window
 * without calling any source.
 */
#include "RIRMissingFiles.h"

#include "MissingFilesPathItemDelegate.h"
#include "recording-tools-resources.h"
#include "ui_RIRMissingFiles.h"

#include <rir-app-text.h>

#include <vex-mac-wrappers.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <rir/bmem.h>

#include <QFileDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>

namespace {

QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

// "%1 of %2 found"; a translation without the placeholders shows as it is.
QString foundText(int found, size_t count)
{
    return text("MissingFiles.NumFound")
        .replace(QStringLiteral("%1"), QString::number(found))
        .replace(QStringLiteral("%2"), QString::number(count));
}

} // namespace

RIRMissingFiles::RIRMissingFiles(rir_missing_files_t *files, QWidget *parent)
    : VEXDialogView(parent), filesModel(new MissingFilesModel(this)), ui(std::make_unique<Ui_RIRMissingFiles>()),
      fileStore(files)
{
    vex_recording_tools_resources();
    ui->setupUi(content());
    setWindowTitle(text("MissingFiles"));
    vex_add_css(this, {QStringLiteral("QToolButton"), QStringLiteral("RIRMissingFiles")});

    const bool mac = vex_is_os_sys_macos();
    setMinimumSize(calcSize(mac ? QSize(700, 372) : QSize(700, 400)));
    const QSize initial = calcSize(mac ? QSize(848, 502) : QSize(848, 530));
    initSize(initial);
    resize(initial);

    QTableView *table = ui->tableView;
    table->setModel(filesModel);
    table->setItemDelegateForColumn(MissingFilesColumn::MissingFile,
                                    new MissingFilesPathItemDelegate(false, QString()));
    table->setItemDelegateForColumn(MissingFilesColumn::NewFile, new MissingFilesPathItemDelegate(true, QString()));
    // A view does not take ownership of its delegates, so the table is made their parent and
    // deletes them with itself.
    for (int column : {int(MissingFilesColumn::MissingFile), int(MissingFilesColumn::NewFile)})
        table->itemDelegateForColumn(column)->setParent(table);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeMode::Stretch);
    table->horizontalHeader()->setSectionResizeMode(MissingFilesColumn::Source,
                                                    QHeaderView::ResizeMode::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(MissingFilesColumn::State,
                                                    QHeaderView::ResizeMode::ResizeToContents);
    // Has to come after the resize above, because width() is read once here. At a width of 848 a
    // column is capped at 282 pixels.
    table->horizontalHeader()->setMaximumSectionSize(width() / 3);
    // Making a cell current is enough to open its editor, if the model lets that cell be edited;
    // no double click is needed.
    table->setEditTriggers(QAbstractItemView::EditTrigger::CurrentChanged);
    table->setIconSize(QSize(40, 40));

    // Passes the model's own icon back in so that the label beside the count shows it from the
    // start.
    SetWarningIcon(filesModel->warningIcon);

    const size_t count = rir_missing_files_count(fileStore);
    for (size_t i = 0; i < count; ++i) {
        rir_missing_file_t *file = rir_missing_files_get_file(fileStore, int(i));
        addMissingFile(rir_missing_file_get_path(file), rir_missing_file_get_source_name(file));
    }
    // Set directly because dataChanged() is not connected yet while the rows are being added; with
    // 5 files the count starts at 0 of 5.
    ui->found->setText(foundText(0, count));

    connect(ui->doneButton, &QPushButton::clicked, this, &RIRMissingFiles::saveFiles);
    connect(ui->browseButton, &QPushButton::clicked, this, &RIRMissingFiles::browseFolders);
    connect(ui->cancelButton, &QPushButton::clicked, this, &RIRMissingFiles::close);
    connect(filesModel, &MissingFilesModel::dataChanged, this, &RIRMissingFiles::dataChanged);

    // Runs once control is back in the event loop, after the constructor has finished. The table
    // is the context object, so the call is dropped if the table is destroyed first, and the
    // QPointer copy covers the model.
    QTimer::singleShot(0, table, [table, model = filesModel] {
        if (model)
            table->setCurrentIndex(model->index(0, MissingFilesColumn::MissingFile));
    });
}

RIRMissingFiles::~RIRMissingFiles()
{
    rir_missing_files_destroy(fileStore);
}

// The entry is a two-string list, path first and source name second. Null pointers become empty
// strings, so the list has both elements either way.
void RIRMissingFiles::addMissingFile(const char *originalPath, const char *sourceName)
{
    const QStringList entry{QString::fromUtf8(originalPath ? originalPath : ""),
                            QString::fromUtf8(sourceName ? sourceName : "")};
    filesModel->setData(filesModel->index(filesModel->rowCount() - 1, 0), entry, MissingFilesModel::NewEntryRole);
}

QIcon RIRMissingFiles::GetWarningIcon() const
{
    return filesModel ? filesModel->warningIcon : QIcon();
}

void RIRMissingFiles::SetWarningIcon(const QIcon &icon)
{
    ui->warningIcon->setPixmap(icon.pixmap(32, 32));
    if (filesModel)
        filesModel->warningIcon = icon;
}

void RIRMissingFiles::SetSourceIcons(std::function<QIcon(const char *id)> icons)
{
    if (filesModel)
        filesModel->sourceIcon = std::move(icons);
}

// Recounts after an edit or a search, and refits the two columns that are sized to their contents,
// as a new state or name can need another width.
void RIRMissingFiles::dataChanged()
{
    ui->found->setText(foundText(filesModel->found(), rir_missing_files_count(fileStore)));
    ui->tableView->resizeColumnToContents(MissingFilesColumn::State);
    ui->tableView->resizeColumnToContents(MissingFilesColumn::Source);
}

// Rows still Missing are left alone, so their sources hear nothing. A Cleared row sends an empty
// path, and a row in another state sends its new path.
void RIRMissingFiles::saveFiles()
{
    for (int row = 0; row < filesModel->files.size(); ++row) {
        const MissingFilesModel::MissingFileEntry &entry = filesModel->files[row];
        if (entry.state == Missing)
            continue;
        rir_missing_file_t *file = rir_missing_files_get_file(fileStore, row);
        if (!file)
            continue;
        if (entry.state == Cleared) {
            rir_missing_file_issue_callback(file, "");
        } else {
            // toUtf8() returns a temporary that is gone after this statement, so the path is
            // copied. The copy lasts only until the callback has returned.
            char *path = bstrdup(entry.newPath.toUtf8().constData());
            rir_missing_file_issue_callback(file, path);
            bfree(path);
        }
    }
    accept();
}

void RIRMissingFiles::browseFolders()
{
    QString folder;
    {
        // The locker is held only while the folder picker is open; the block ends before the
        // search begins.
        vex::HotKeyLocker locker;
        folder = QFileDialog::getExistingDirectory(this, text("MissingFiles.SelectDir"), QString(),
                                                   QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    }
    if (folder.isEmpty())
        return;
    // The picker returns a folder such as "/media/clips" without a closing slash, and the search
    // is given "/media/clips/".
    folder += QLatin1Char('/');
    filesModel->fileCheckLoop(filesModel->files, folder, true);
}
