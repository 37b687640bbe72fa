/*
 * Lets the user tick scene collections found by the importers and writes the ticked ones into the
 * studio's scenes folder as JSON files. A search fills the model, and the list view lays one
 * widget over each row. A tick goes from the row's check box into the model and then, through
 * DataChanged, to the dialog, which recounts and switches OK. The import reads the model again, so
 * the model, not the widgets, holds the selection. Names are made unique against both the registry
 * and the files this dialog has already written.
 */
#include "VEXImporter.h"

#include "VEXSceneCollections.h"
#include "scene-collection-resources.h"
#include "scene-collection-util.h"
#include "scene-collection-log.h"

#include <VEXAlertView.h>
#include <VEXCopyLabel.h>
#include <VEXDialogButtonBox.h>
#include <VEXLabels.h>
#include <file-naming.h>
#include <importers.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-ui-css.h>

#include <rir/platform.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
// Rows are as high as their row widgets.
class ImporterRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The width is the one the view offers; the height is fixed at 40, not measured from the row's
    // content.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), 40);
    }
};
} // namespace

// Asks the registry first, then the given records, because the import loop does not add its files
// to the registry itself. Without a registry instance only the records decide. They are compared
// exactly, so "main" does not clash with "Main" there.
bool checkExisted(const QList<VEXSceneCollectionData> &records, const QString &name)
{
    const VEXSceneCollections *registry = VEXSceneCollections::Instance();
    if (registry && registry->GetSceneCollections().contains(name))
        return true;
    for (const VEXSceneCollectionData &record : records)
        if (record.name == name)
            return true;
    return false;
}

// Leaves a free name untouched and returns false; otherwise puts the first free numbered name in
// its place and returns true, which tells the caller to store it. Counting starts at 2: with
// "Main" and "Main (2)" taken, "Main" becomes "Main (3)".
bool GetUnusedName(QList<VEXSceneCollectionData> records, QString &name)
{
    if (!checkExisted(records, name))
        return false;
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(name).arg(n);
        if (!checkExisted(records, candidate)) {
            name = candidate;
            return true;
        }
    }
}

// ---- model

void VEXImporterModel::Reset(const QList<ImporterEntry> &list)
{
    // The reset makes the view drop the widgets of the old rows, so UpdateWidgets must run
    // afterwards, as InitWidgets does, or the rows have none.
    beginResetModel();
    entries = list;
    endResetModel();
}

int VEXImporterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(entries.size());
}

QVariant VEXImporterModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1 and ends here too.
    if (index.row() < 0 || index.row() >= entries.size())
        return {};
    const ImporterEntry &entry = entries.at(index.row());
    switch (role) {
    case PathRole:
        return entry.path;
    case ProgramRole:
        return entry.program;
    case NameRole:
        return entry.name;
    case SelectedRole:
        return entry.selected;
    default:
        return {};
    }
}

bool VEXImporterModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (index.row() < 0 || index.row() >= entries.size())
        return false;
    // Changes the model's own entry, which the count and the import read later. No dataChanged is
    // emitted here; the list view raises its own DataChanged after a tick.
    ImporterEntry &entry = entries[index.row()];
    switch (role) {
    case PathRole:
        entry.path = value.toString();
        break;
    case ProgramRole:
        entry.program = value.toString();
        break;
    case NameRole:
        entry.name = value.toString();
        break;
    case SelectedRole:
        entry.selected = value.toBool();
        break;
    default:
        break;
    }
    return true;
}

Qt::ItemFlags VEXImporterModel::flags(const QModelIndex &) const
{
    // Without flags the view treats rows as neither selectable nor enabled; ticking works through
    // the check box of the row widget, which gets its own mouse events.
    return Qt::NoItemFlags;
}

// ---- row

VEXImporterItem::VEXImporterItem(const QString &name, const QString &path_, const QString &program, bool checked,
                                 QWidget *parent)
    : QFrame(parent), path(path_)
{
    setObjectName(QStringLiteral("VEXImporterItem"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(9);
    layout->setContentsMargins(0, 0, 0, 0);
    selectCheckBox = new QCheckBox(this);
    selectCheckBox->setObjectName(QStringLiteral("selectCheckBox"));
    nameLabel = new VEXLabel(this, true);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    programLabel = new VEXLabel(this, true);
    programLabel->setObjectName(QStringLiteral("programLabel"));
    layout->addWidget(selectCheckBox);
    layout->addWidget(nameLabel, 1);
    layout->addWidget(programLabel);
    nameLabel->SetText(name);
    programLabel->SetText(program);
    selectCheckBox->setChecked(checked);
    // Connected after the initial setChecked, so building a row raises no CheckedState. A partial
    // tick would be reported as false.
    connect(selectCheckBox, &QCheckBox::stateChanged, this,
            [this](int state) { emit CheckedState(state == Qt::Checked); });
}

// Gives the frame and both labels the same status, so that the row changes as a whole. The row's
// enter and leave events drive it with "hover" and "normal".
void VEXImporterItem::SetMouseStatus(const QString &status)
{
    vex_flush_style(nameLabel, "status", status);
    vex_flush_style(programLabel, "status", status);
    vex_flush_style(this, "status", status);
}

void VEXImporterItem::enterEvent(QEnterEvent *event)
{
    SetMouseStatus(QStringLiteral("hover"));
    QFrame::enterEvent(event);
}

void VEXImporterItem::leaveEvent(QEvent *event)
{
    SetMouseStatus(QStringLiteral("normal"));
    QFrame::leaveEvent(event);
}

// ---- list

VEXImporterListView::VEXImporterListView(QWidget *parent) : QListView(parent), model(new VEXImporterModel(this))
{
    setModel(model);
    setItemDelegate(new ImporterRowDelegate(this));
    auto *bar = new VEXCommonScrollBar(this);
    setVerticalScrollBar(bar);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Dropped while the application exits, so that the dialog does not touch its layout during
    // shutdown.
    connect(bar, &VEXCommonScrollBar::isShowScrollBar, this, [this](bool shown) {
        if (!vex_get_app_exiting())
            emit ScrollBarShow(shown);
    });
}

// The model must be filled first: UpdateWidget asks it for an index, which is valid only for an
// existing row.
void VEXImporterListView::InitWidgets(const QList<ImporterEntry> &entries)
{
    model->Reset(entries);
    UpdateWidgets();
}

void VEXImporterListView::UpdateWidgets()
{
    const QList<ImporterEntry> &entries = model->Entries();
    for (int row = 0; row < entries.size(); ++row)
        UpdateWidget(row, entries.at(row));
}

// Makes a new widget for the row and hands it to the view, which owns it and deletes the one it
// replaces. The entry only sets the starting look.
void VEXImporterListView::UpdateWidget(int row, const ImporterEntry &entry)
{
    auto *item = new VEXImporterItem(entry.name, entry.path, entry.program, entry.selected, this);
    const QModelIndex index = model->index(row);
    // The captured index is a plain position, not a persistent one. It holds because InitWidgets
    // swaps the whole list and then makes new widgets with new indexes. The model is updated
    // before the signal, since the dialog recounts from the model when it arrives.
    connect(item, &VEXImporterItem::CheckedState, this, [this, index](bool checked) {
        model->setData(index, checked, VEXImporterModel::SelectedRole);
        emit DataChanged();
    });
    setIndexWidget(index, item);
}

int VEXImporterListView::GetSelectedCount() const
{
    int count = 0;
    for (const ImporterEntry &entry : model->Entries())
        count += entry.selected ? 1 : 0;
    return count;
}

// Returned by value, so the caller loops over a snapshot that a later search does not change.
QList<ImporterEntry> VEXImporterListView::GetDatas() const
{
    return model->Entries();
}

// Null when the row is out of range or has no widget.
VEXImporterItem *VEXImporterListView::GetItemWidget(int row) const
{
    return qobject_cast<VEXImporterItem *>(indexWidget(model->index(row)));
}

// ---- dialog

VEXImporter::VEXImporter(QWidget *parent) : VEXDialogView(parent)
{
    setObjectName(QStringLiteral("VEXImporter"));
    // Must come first: it creates the list, the label and the button box that the lines below and
    // the first search use.
    buildForm();
    vex_scene_collection_init_resources();
    vex_add_css(this, {QStringLiteral("VEXImporter")});
    buttonBox->setFixedWidth(266);
    initSize(QSize(710, 530));
    resize(710, 530);
    setWindowTitle(vex_collection_text("Scene.Collection.Import.From.Other"));
    connect(list, &VEXImporterListView::DataChanged, this, &VEXImporter::checkSelectedState);
    connect(list, &VEXImporterListView::ScrollBarShow, this, &VEXImporter::OnScrollBarShow);
    buttonBox->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("Ok"));
    buttonBox->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
    connect(buttonBox->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &VEXImporter::importCollections);
    connect(buttonBox->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &QDialog::reject);
    searchCollections();
    checkSelectedState();
}

// Stacks two pages whose order matters: searchCollections picks them by number, 0 for the list and
// 1 for the empty message. The buttons sit on the list page, so they do not show with the empty
// one.
void VEXImporter::buildForm()
{
    QWidget *host = content();
    auto *root = new QHBoxLayout(host);
    root->setObjectName(QStringLiteral("horizontalLayout_5"));
    root->setSpacing(0);
    root->setContentsMargins(0, 0, 0, 0);
    stackedWidget = new QStackedWidget(host);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    root->addWidget(stackedWidget);

    auto *listPage = new QWidget;
    listPage->setObjectName(QStringLiteral("listPage"));
    auto *column = new QVBoxLayout(listPage);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    auto *titleFrame = new QFrame(listPage);
    titleFrame->setObjectName(QStringLiteral("titleFrame"));
    auto *titles = new QHBoxLayout(titleFrame);
    titles->setObjectName(QStringLiteral("horizontalLayout"));
    titles->setSpacing(9);
    titles->setContentsMargins(64, 0, 0, 0);
    auto *titleName = new QLabel(vex_collection_text("Scene.Collection.Importer.Name"), titleFrame);
    titleName->setObjectName(QStringLiteral("titleNameLabel"));
    auto *titleProgram = new QLabel(vex_collection_text("Scene.Collection.Importer.Program"), titleFrame);
    titleProgram->setObjectName(QStringLiteral("titleProgramLabel"));
    titles->addWidget(titleName, 1);
    titles->addWidget(titleProgram);
    column->addWidget(titleFrame);
    listLayout = new QHBoxLayout;
    listLayout->setObjectName(QStringLiteral("horizontalLayout_4"));
    listLayout->setSpacing(0);
    listLayout->setContentsMargins(12, 0, 12, 0);
    list = new VEXImporterListView(listPage);
    list->setObjectName(QStringLiteral("listView"));
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    listLayout->addWidget(list);
    column->addLayout(listLayout, 1);
    auto *buttonFrame = new QFrame(listPage);
    buttonFrame->setObjectName(QStringLiteral("buttonFrame"));
    auto *buttons = new QHBoxLayout(buttonFrame);
    buttons->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttons->setSpacing(10);
    buttons->setContentsMargins(26, 0, 30, 0);
    nameSelectLabel = new QLabel(buttonFrame);
    nameSelectLabel->setObjectName(QStringLiteral("nameSelectLabel"));
    buttons->addWidget(nameSelectLabel);
    buttons->addStretch(1);
    buttonBox = new VEXDialogButtonBox(buttonFrame);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttonBox->setCenterButtons(true);
    buttonBox->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(buttonBox);
    column->addWidget(buttonFrame);
    stackedWidget->addWidget(listPage);

    auto *noDataPage = new QWidget;
    noDataPage->setObjectName(QStringLiteral("noDataPage"));
    auto *empty = new QHBoxLayout(noDataPage);
    empty->setObjectName(QStringLiteral("horizontalLayout_7"));
    auto *noData = new QLabel(vex_collection_text("Scene.Collection.Importer.No.Scenes"), noDataPage);
    noData->setObjectName(QStringLiteral("noDataLabel"));
    noData->setAlignment(Qt::AlignCenter);
    empty->addWidget(noData);
    stackedWidget->addWidget(noDataPage);
}

QPushButton *VEXImporter::okButton() const
{
    return buttonBox->button(QDialogButtonBox::Ok);
}

void VEXImporter::showEvent(QShowEvent *event)
{
    // Every showing starts from a fresh list with nothing ticked.
    searchCollections();
    VEXDialogView::showEvent(event);
}

void VEXImporter::searchCollections()
{
    QList<ImporterEntry> entries;
    for (const std::string &file : ImportersFindFiles()) {
        ImporterEntry entry;
        // Converted before any use, so that detection, row and import share one form:
        // C:\scenes\a.json becomes C:/scenes/a.json.
        entry.path = QString::fromStdString(file).replace(QLatin1Char('\\'), QLatin1Char('/'));
        const std::string path = entry.path.toStdString();
        const std::string program = DetectProgram(path);
        entry.program = QString::fromStdString(program);
        entry.name = QString::fromStdString(GetSCName(path, program));
        entries.append(entry);
    }
    list->InitWidgets(entries);
    stackedWidget->setCurrentIndex(entries.isEmpty() ? 1 : 0);
    checkSelectedState();
}

// Runs after each tick and each search. With nothing ticked the label is hidden and OK disabled,
// so a click on OK means at least one ticked entry.
void VEXImporter::checkSelectedState()
{
    const int count = list->GetSelectedCount();
    if (count > 0)
        nameSelectLabel->setText(vex_collection_text("Scene.Collection.Importer.Scenes.Selected")
                                     .replace(QStringLiteral("%1"), QString::number(count)));
    nameSelectLabel->setVisible(count > 0);
    okButton()->setEnabled(count > 0);
}

void VEXImporter::OnScrollBarShow(bool show)
{
    // The right margin shrinks from 12 to 2 while the bar shows, which gives the list view 10 more
    // pixels of width; the left one stays.
    listLayout->setContentsMargins(12, 0, show ? 2 : 12, 0);
}

// Handles the ticked entries one by one, and one that cannot be read does not stop the others. The
// two flags collect these cases, so each kind gives at most one message after the loop.
void VEXImporter::importCollections()
{
    const QString folder = vex_collection_scenes_folder();
    bool notFound = false;
    bool failed = false;
    for (const ImporterEntry &entry : list->GetDatas()) {
        if (!entry.selected)
            continue;
        std::string name = entry.name.toStdString();
        QJsonObject collection;
        // Of the result codes only FileMissing is told apart; an empty collection counts as an
        // import error whatever the code.
        const int code = ImportSC(entry.path.toStdString(), name, collection);
        if (code == int(ImportResult::FileMissing)) {
            notFound = true;
            continue;
        }
        if (collection.isEmpty()) {
            failed = true;
            continue;
        }
        // Taken from the imported JSON, not from the row. A changed name is written back, so that
        // file and record agree. If "Main" is free, two ticked entries of that name become "Main"
        // and "Main (2)", because the first is in importedFiles once written.
        QString collectionName = collection.value(QStringLiteral("name")).toString();
        if (GetUnusedName(importedFiles, collectionName))
            collection.insert(QStringLiteral("name"), collectionName);
        std::string file;
        // No file-safe form of the name: nothing is written for it.
        const bool named = GetUnusedSceneCollectionFile(collectionName.toUtf8().constData(), file);
        const QString target = folder + QString::fromStdString(file) + QStringLiteral(".json");
        const QByteArray text = QJsonDocument(collection).toJson(QJsonDocument::Compact);
        // The write stands last in the chain, so a missing file name or an empty folder stops it
        // before the disk is touched.
        const bool written =
            named && !folder.isEmpty() &&
            os_quick_write_utf8_file(target.toUtf8().constData(), text.constData(), size_t(text.size()), false);
        // Only written files are recorded; after a failed write the name stays free for the next
        // entry.
        if (written) {
            VEXSceneCollectionData record;
            record.name = collectionName;
            record.path = target;
            importedFiles.append(record);
        }
        VEX_LOG_INFO(VEXIMPORTER_MODULE, "Import Scene Collection: %s (%s) - %s", collectionName.toUtf8().constData(),
                     file.c_str(), written ? "SUCCESS" : "FAILURE");
    }
    if (notFound)
        VEXAlertView::warning(nullptr, vex_collection_text("Alert.title"),
                              vex_collection_text("Scene.Collection.Import.NotFound"), QDialogButtonBox::Ok,
                              QDialogButtonBox::Ok);
    if (failed)
        VEXAlertView::warning(nullptr, vex_collection_text("Alert.title"),
                              vex_collection_text("Scene.Collection.Import.Error"), QDialogButtonBox::Ok,
                              QDialogButtonBox::Ok);
    // Reached whatever the outcome, so acceptance alone does not mean that something was imported;
    // importedFiles lists what was written.
    accept();
}
