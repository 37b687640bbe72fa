/*
 * Builds the manager dialog and keeps the collection order in step between its lists and a JSON
 * file. The main list is the authority: search results are a filtered copy of it, and adding,
 * removing, renaming, reordering or setting a local path changes it first and then rewrites the
 * file from it. A stacked widget shows the full list, the results or a no-data page. The saved
 * order has to be merged in through InitDefaultCollectionItem before any other write replaces the
 * file. Tiles pass their actions to VEXSceneCollections.
 */
#include "VEXSceneCollectionView.h"

#include "VEXSceneCollectionItem.h"
#include "VEXSceneCollectionListView.h"
#include "VEXSceneCollections.h"
#include "scene-collection-resources.h"
#include "scene-collection-util.h"

#include <VEXEdits.h>
#include <VEXLabels.h>

#include <vex-async.h>
#include <vex-json.h>
#include <vex-ui-css.h>

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace {
// Returns milliseconds since the epoch, or 0 when the file has neither time, for instance because
// it doesn't exist. In the merge below 0 counts as the oldest, so such a record is appended.
qint64 fileBirthTime(const QString &path)
{
    const QFileInfo info(path);
    QDateTime born = info.birthTime();
    // Without a creation time the file system's change time stands in.
    if (!born.isValid())
        born = info.metadataChangeTime();
    return born.isValid() ? born.toMSecsSinceEpoch() : 0;
}
} // namespace

VEXSceneCollectionView::VEXSceneCollectionView(QWidget *parent)
    : VEXDialogView(parent), ui(new Ui_VEXSceneCollectionView)
{
    setObjectName(QStringLiteral("VEXSceneCollectionView"));
    buildForm();
    const QSize size = calcSize(QSize(870, 630));
    setFixedSize(size);
    initSize(size);
    resize(size);
    setResizeEnabled(false);
    // Escape closes the manager as its caption's close does.
    setEscapeCloseEnabled(true);
    setWindowTitle(vex_collection_text("Scene.Collection.View.Management"));
    vex_scene_collection_init_resources();
    vex_add_css(this, {QStringLiteral("VEXSceneCollectionView")});

    // Queued, so the filter runs from the event loop once the line edit has finished its own
    // handling. Both signals lead to the same slot, and running it twice with one text ends on the
    // same page.
    connect(ui->searchLineEdit, &VEXSearchLineEdit::SearchTrigger, this, &VEXSceneCollectionView::OnSearchTriggerd,
            Qt::QueuedConnection);
    connect(ui->searchLineEdit, &QLineEdit::textChanged, this, &VEXSceneCollectionView::OnSearchTriggerd,
            Qt::QueuedConnection);
    connect(ui->listView, &VEXSceneCollectionListView::RowChanged, this,
            &VEXSceneCollectionView::OnSceneCollectionItemRowChanged);
    connect(ui->listView, &VEXSceneCollectionListView::ScrollBarShow, this, &VEXSceneCollectionView::OnScrollBarShow);
    connect(ui->listView, &VEXSceneCollectionListView::TriggerEventEvent, this,
            &VEXSceneCollectionView::OnTriggerEnterEvent);
    connect(ui->importButton, &VEXClickButton::importFromLocalBtnClicked, this,
            &VEXSceneCollectionView::OnImportFromLocalButtonClicked);
    connect(ui->importButton, &VEXClickButton::importFromOtherBtnClicked, this,
            &VEXSceneCollectionView::OnImportFromOtherButtonClicked);
    connect(ui->sceneTemplateButton, &QPushButton::clicked, this, &VEXSceneCollectionView::OnShowSceneTemplateView);
    connect(ui->newButton, &VEXClickButton::newBtnClicked, this, &VEXSceneCollectionView::newButtonClicked);
    // The tile's click is relayed through the view's own signal and queued, so NewSceneCollection
    // starts after the click handling has returned. With this as the context object the connection
    // ends with the view.
    connect(
        this, &VEXSceneCollectionView::newButtonClicked, this,
        [this] {
            if (VEXSceneCollections *collections = VEXSceneCollections::Instance())
                collections->NewSceneCollection(this);
        },
        Qt::QueuedConnection);
    connect(ui->closeBtn, &QPushButton::clicked, this, &QWidget::close);
}

VEXSceneCollectionView::~VEXSceneCollectionView()
{
    // The children outlive the form: a row hidden under the cursor while they go still signals its
    // hover, which must not reach this view's slots once the form is gone.
    for (QObject *child : findChildren<QObject *>())
        child->disconnect(this);
    delete ui;
    ui = nullptr;
}

void VEXSceneCollectionView::buildForm()
{
    QWidget *host = content();
    auto *root = new QHBoxLayout;
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *left = new QVBoxLayout;
    left->setSpacing(0);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 12, 12, 12);
    ui->searchLineEdit = new VEXSearchLineEdit(host);
    ui->searchLineEdit->setObjectName(QStringLiteral("searchLineEdit"));
    ui->searchLineEdit->setFocusPolicy(Qt::ClickFocus);
    vex_flush_style(ui->searchLineEdit, "usedFor", QStringLiteral("collection"));
    searchRow->addWidget(ui->searchLineEdit);
    left->addLayout(searchRow);

    ui->stackedWidget = new QStackedWidget(host);
    ui->stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    ui->itemPage = new QWidget;
    ui->itemPage->setObjectName(QStringLiteral("itemPage"));
    ui->itemLayout = new QVBoxLayout(ui->itemPage);
    // The right margin of 12 matches what OnScrollBarShow restores when the scroll bar goes;
    // change both together.
    ui->itemLayout->setContentsMargins(12, 0, 12, 0);
    ui->listView = new VEXSceneCollectionListView(ui->itemPage);
    ui->listView->setObjectName(QStringLiteral("listView"));
    ui->listView->setFrameShape(QFrame::NoFrame);
    ui->listView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ui->listView->SetEnableDrops(true);
    ui->itemLayout->addWidget(ui->listView);
    ui->noDataPage = new QWidget;
    ui->noDataPage->setObjectName(QStringLiteral("noDataPage"));
    auto *noData = new QVBoxLayout(ui->noDataPage);
    noData->setSpacing(20);
    noData->addStretch();
    auto *iconRow = new QHBoxLayout;
    ui->noDataIcon = new QLabel(ui->noDataPage);
    ui->noDataIcon->setObjectName(QStringLiteral("noDataIcon"));
    iconRow->addStretch();
    iconRow->addWidget(ui->noDataIcon);
    iconRow->addStretch();
    noData->addLayout(iconRow);
    ui->noDataLabel = new QLabel(tr("Scene.Collection.View.No.Data"), ui->noDataPage);
    ui->noDataLabel->setObjectName(QStringLiteral("noDataLabel"));
    ui->noDataLabel->setAlignment(Qt::AlignCenter);
    noData->addWidget(ui->noDataLabel);
    noData->addStretch();
    ui->searchPage = new QWidget;
    ui->searchPage->setObjectName(QStringLiteral("searchPage"));
    ui->searchLayout = new QVBoxLayout(ui->searchPage);
    ui->searchLayout->setContentsMargins(12, 0, 12, 0);
    ui->searchListView = new VEXSceneCollectionListView(ui->searchPage);
    ui->searchListView->setObjectName(QStringLiteral("searchListView"));
    ui->searchListView->setFrameShape(QFrame::NoFrame);
    ui->searchListView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A row number here is a position among the matches, not in the full list, so a drop couldn't
    // be turned into a saved order; RowChanged of this list isn't connected either.
    ui->searchListView->SetEnableDrops(false);
    ui->searchLayout->addWidget(ui->searchListView);
    ui->stackedWidget->addWidget(ui->itemPage);
    ui->stackedWidget->addWidget(ui->noDataPage);
    ui->stackedWidget->addWidget(ui->searchPage);
    ui->stackedWidget->setCurrentWidget(ui->itemPage);
    left->addWidget(ui->stackedWidget);
    root->addLayout(left, 1);

    auto *tiles = new QVBoxLayout;
    tiles->setSpacing(8);
    tiles->setContentsMargins(10, 12, 13, 12);
    ui->newButton = new VEXClickButton(host);
    ui->newButton->setObjectName(QStringLiteral("newButton"));
    ui->newButton->setDisplayText(vex_collection_text("Scene.Collection.View.Add"));
    ui->importButton = new VEXClickButton(host);
    ui->importButton->setObjectName(QStringLiteral("importButton"));
    ui->importButton->setDisplayText(vex_collection_text("Scene.Collection.View.Import"));
    ui->importButton->setShowOverlay(true);
    ui->sceneTemplateButton = new VEXSceneTemplateButton(host);
    ui->sceneTemplateButton->setObjectName(QStringLiteral("sceneTemplateButton"));
    for (QWidget *tile : {static_cast<QWidget *>(ui->newButton), static_cast<QWidget *>(ui->importButton),
                          static_cast<QWidget *>(ui->sceneTemplateButton)}) {
        tile->setMinimumSize(220, 150);
        tiles->addWidget(tile);
    }
    tiles->addStretch();
    root->addLayout(tiles);

    ui->buttonFrame = new QFrame(host);
    ui->buttonFrame->setObjectName(QStringLiteral("buttonFrame"));
    auto *bottom = new QHBoxLayout(ui->buttonFrame);
    bottom->setContentsMargins(30, 0, 30, 0);
    bottom->setSpacing(0);
    ui->tipLabel =
        new QLabel(vex_collection_text("Scene.Collection.View.Management") + QStringLiteral(" Tip"), ui->buttonFrame);
    ui->tipLabel->setObjectName(QStringLiteral("tipLabel"));
    ui->winHelpLabel = new VEXHelpIcon(ui->buttonFrame, false);
    ui->winHelpLabel->setObjectName(QStringLiteral("winHelpLabel"));
    ui->winHelpLabel->setProperty("ignoreHideToolTip", true);
    // The tooltip comes from HandleEnterEvent, reached through the event filter installed next, so
    // the icon's own handling is switched off.
    ui->winHelpLabel->setHandleTooltip(false);
    ui->winHelpLabel->installEventFilter(this);
    ui->closeBtn = new QPushButton(tr("Close"), ui->buttonFrame);
    ui->closeBtn->setObjectName(QStringLiteral("closeBtn"));
    bottom->addWidget(ui->tipLabel);
    bottom->addStretch();
    bottom->addWidget(ui->winHelpLabel);
    bottom->addSpacing(10);
    bottom->addWidget(ui->closeBtn);

    auto *outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addLayout(root, 1);
    outer->addWidget(ui->buttonFrame);
}

QString VEXSceneCollectionView::ConfigPath()
{
    return vex_collection_scenes_folder() + QStringLiteral("sceneCollection.config");
}

// Compares name and path together, exactly and with case, and returns the first matching row or
// -1. Two collections with one name at different paths are therefore distinct.
int VEXSceneCollectionView::FindExistedCollectionData(const QList<VEXSceneCollectionData> &records, const QString &name,
                                                      const QString &path)
{
    for (int i = 0; i < records.size(); ++i)
        if (records[i].name == name && records[i].path == path)
            return i;
    return -1;
}

// Reorders list in place in two passes. Saved entries that still exist move to result in saved
// order and take their userLocalPath along; saved entries with no counterpart are dropped. What is
// left in list is new and goes in front of the first entry that is strictly older. With saved A,
// B, C born at 30, 20, 10, a new D born at 25 is not newer than A but newer than B, giving A, D,
// B, C; one born at 5 is appended. If nothing matched, list keeps its incoming order.
void VEXSceneCollectionView::InitSceneCollectionConfig(QList<VEXSceneCollectionData> &list,
                                                       const std::function<qint64(const QString &)> &birthTime)
{
    QJsonObject config;
    if (!QFileInfo::exists(ConfigPath()) || !vex_read_json(config, ConfigPath()))
        return;
    QList<VEXSceneCollectionData> result;
    for (const QJsonValue &value : config.value(QStringLiteral("order")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QString name = entry.value(QStringLiteral("name")).toString();
        const QString path = entry.value(QStringLiteral("path")).toString();
        const int found = FindExistedCollectionData(list, name, path);
        if (found < 0)
            continue;
        VEXSceneCollectionData record = list[found];
        record.userLocalPath = entry.value(QStringLiteral("userLocalPath")).toString();
        result.append(record);
        // Taking the match out keeps a repeated saved entry from claiming the same record twice,
        // and leaves just the unsaved records for the second pass.
        list.removeAt(found);
    }
    for (const VEXSceneCollectionData &record : list) {
        if (result.isEmpty())
            break;
        const qint64 t = birthTime(record.path);
        for (int i = 0; i < result.size(); ++i) {
            const bool last = i == result.size() - 1;
            // The last entry is never displaced.
            if (t > birthTime(result[i].path) || last) {
                if (last)
                    result.append(record);
                else
                    result.insert(i, record);
                break;
            }
        }
    }
    if (!result.isEmpty())
        list = result;
}

void VEXSceneCollectionView::InitDefaultCollectionItem(QList<VEXSceneCollectionData> &list)
{
    // The saved order is read before the write at the end replaces the file. That write also
    // stores records merged in for the first time and drops the ones that are gone. list is
    // changed for the caller as well.
    InitSceneCollectionConfig(list, fileBirthTime);
    ui->listView->InitWidgets(list);
    UpdateDeleteButtonState();
    WriteSceneCollectionConfig();
}

QList<VEXSceneCollectionData> VEXSceneCollectionView::GetDatas() const
{
    return ui->listView->GetDatas();
}

// Other methods update the results list just while this holds; the next search with matches
// rebuilds it through InitWidgets, which replaces stale rows.
bool VEXSceneCollectionView::searchShown() const
{
    return ui->stackedWidget->currentWidget() == ui->searchPage;
}

void VEXSceneCollectionView::AddSceneCollectionItem(const QString &name, const QString &path,
                                                    const QString &userLocalPath)
{
    VEXSceneCollectionData record;
    record.name = name;
    record.path = path;
    record.userLocalPath = userLocalPath;
    // The main list comes first, because OnSearchTriggerd filters that list and would miss the
    // record otherwise. With the text cam on the no-data page, an added Webcam 2 matches, and
    // searching for its full name brings up the results page.
    ui->listView->GetModel()->Add(record);
    const QString text = ui->searchLineEdit->text();
    if (searchShown() && name.contains(text, Qt::CaseInsensitive))
        ui->searchListView->GetModel()->Add(record);
    else if (ui->stackedWidget->currentWidget() == ui->noDataPage && name.contains(text, Qt::CaseInsensitive))
        OnSearchTriggerd(name);
    UpdateDeleteButtonState();
    WriteSceneCollectionConfig();
}

void VEXSceneCollectionView::RemoveCollectionItem(const QString &name, const QString &path)
{
    VEXSceneCollectionData record;
    record.name = name;
    record.path = path;
    ui->listView->GetModel()->Remove(record);
    if (searchShown()) {
        ui->searchListView->GetModel()->Remove(record);
        // When the last match goes, the no-data page replaces the empty results while the search
        // text stays. searchShown is false from then on, so the button update below covers the
        // main list alone.
        if (ui->searchListView->GetModel()->rowCount() == 0)
            ui->stackedWidget->setCurrentWidget(ui->noDataPage);
    }
    UpdateDeleteButtonState();
    WriteSceneCollectionConfig();
}

void VEXSceneCollectionView::RenameCollectionItem(const QString &oldName, const QString &oldPath,
                                                  const QString &newName, const QString &newPath)
{
    if (newName.isEmpty() || newPath.isEmpty())
        return;
    VEXSceneCollectionData oldRecord;
    oldRecord.name = oldName;
    oldRecord.path = oldPath;
    VEXSceneCollectionData newRecord;
    newRecord.name = newName;
    newRecord.path = newPath;
    ui->listView->Rename(oldRecord, newRecord);
    if (searchShown()) {
        ui->searchListView->Rename(oldRecord, newRecord);
        // The new name may no longer match: with cam in the box, renaming Webcam to Studio takes
        // the row out of the results, or shows the no-data page if it was the sole match.
        OnSearchTriggerd(ui->searchLineEdit->text());
    }
    WriteSceneCollectionConfig();
}

// Marks the row without a signal and without a write, since the file doesn't hold which collection
// is current. SetCurrentItem adds the signal.
void VEXSceneCollectionView::SetCurrentText(const QString &name, const QString &path)
{
    ui->listView->GetModel()->SetCurrentData(name, path);
    if (searchShown())
        ui->searchListView->GetModel()->SetCurrentData(name, path);
    update();
}

void VEXSceneCollectionView::SetCurrentItem(const QString &name, const QString &path)
{
    SetCurrentText(name, path);
    emit currentSceneCollectionChanged(name, path);
}

void VEXSceneCollectionView::AddCollectionUserLocalPath(const QString &name, const QString &localPath)
{
    const QList<VEXSceneCollectionData> records = GetDatas();
    for (int row = 0; row < records.size(); ++row) {
        // No collection path is asked for: the first row with this name gets the local path, and
        // the loop ends there.
        if (records[row].name == name) {
            ui->listView->SetData(row, localPath, UserLocalPathRole);
            break;
        }
    }
    WriteSceneCollectionConfig();
}

void VEXSceneCollectionView::ClearCollectionUserLocalPath(const QString &name)
{
    AddCollectionUserLocalPath(name, QString());
}

void VEXSceneCollectionView::UpdateTimeStampLabel()
{
    ui->listView->UpdateCurrentTimeStampLabel();
    if (searchShown())
        ui->searchListView->UpdateCurrentTimeStampLabel();
}

void VEXSceneCollectionView::UpdateMouseLeaveStyle()
{
    ui->listView->SetDatas(false, EnteredRole);
    ui->listView->UpdateWidgets();
}

// records is the full set even when list holds search results, since the button is disabled for
// the last remaining collection, not for the last match. One match out of three collections keeps
// its delete button; a sole collection sits at row 0 and has it disabled. The rowCount test keeps
// the write to row 0 from hitting an empty list.
void VEXSceneCollectionView::UpdateListViewDelBtnStatus(VEXSceneCollectionListView *list,
                                                        const QList<VEXSceneCollectionData> &records)
{
    if (!list || records.isEmpty() || list->GetModel()->rowCount() == 0)
        return;
    if (records.size() == 1)
        list->SetData(0, true, DeleteButtonDisabledRole);
    else
        list->SetDatas(false, DeleteButtonDisabledRole);
    // The refresh may run after this call has returned, when the list or the view could already be
    // gone; a QPointer turns null on destruction, so the lambda then does nothing.
    const QPointer<VEXSceneCollectionListView> target(list);
    const QPointer<VEXSceneCollectionView> self(this);
    vex_async_invoke(this, [self, target] {
        if (self && target)
            target->UpdateWidgets();
    });
}

void VEXSceneCollectionView::UpdateDeleteButtonState()
{
    const QList<VEXSceneCollectionData> records = GetDatas();
    UpdateListViewDelBtnStatus(ui->listView, records);
    if (searchShown())
        UpdateListViewDelBtnStatus(ui->searchListView, records);
}

int VEXSceneCollectionView::GetCollectionItemRow(const QString &name, const QString &path) const
{
    return FindExistedCollectionData(GetDatas(), name, path);
}

void VEXSceneCollectionView::WriteSceneCollectionConfig()
{
    const QList<VEXSceneCollectionData> records = GetDatas();
    // An empty list leaves the existing file alone, so a call before the rows are filled can't
    // wipe the saved order.
    if (records.isEmpty())
        return;
    QJsonArray order;
    // Array position is the row order, and the three keys must match those read in
    // InitSceneCollectionConfig. Hover, current and delete-button state are not stored.
    for (const VEXSceneCollectionData &record : records)
        order.append(QJsonObject{{QStringLiteral("name"), record.name},
                                 {QStringLiteral("path"), record.path},
                                 {QStringLiteral("userLocalPath"), record.userLocalPath}});
    vex_write_json(ConfigPath(), QJsonObject{{QStringLiteral("order"), order}});
}

void VEXSceneCollectionView::SetMouseStatus(QWidget *widget, const char *status)
{
    vex_flush_style(widget, "status", QString::fromLatin1(status));
}

void VEXSceneCollectionView::OnSearchTriggerd(const QString &text)
{
    // Keeps text changes made in here from queuing this slot again. The previous state is put back
    // at the end, so a block set by a caller survives.
    const bool blocked = ui->searchLineEdit->blockSignals(true);
    if (text.isEmpty()) {
        ui->searchLineEdit->SetDeleteBtnVisible(false);
        ui->stackedWidget->setCurrentWidget(ui->itemPage);
    } else {
        ui->searchLineEdit->SetDeleteBtnVisible(true);
        QList<VEXSceneCollectionData> matches;
        for (const VEXSceneCollectionData &record : GetDatas())
            if (record.name.contains(text, Qt::CaseInsensitive))
                matches.append(record);
        if (matches.isEmpty()) {
            ui->stackedWidget->setCurrentWidget(ui->noDataPage);
        } else {
            ui->searchListView->InitWidgets(matches);
            ui->stackedWidget->setCurrentWidget(ui->searchPage);
            // Has to follow the page switch: the results list is included just when searchShown is
            // true, and its newly loaded rows need their delete-button state.
            UpdateDeleteButtonState();
        }
    }
    ui->searchLineEdit->blockSignals(blocked);
}

// The indices go unused: the file is rewritten from the list's whole order, which already contains
// the move.
void VEXSceneCollectionView::OnSceneCollectionItemRowChanged(int, int)
{
    if (VEXSceneCollections *collections = VEXSceneCollections::Instance())
        collections->ReorderSceneCollectionManageView();
    WriteSceneCollectionConfig();
}

void VEXSceneCollectionView::OnScrollBarShow(bool visible)
{
    if (vex_get_app_exiting())
        return;
    const int right = visible ? 2 : 12;
    ui->itemLayout->setContentsMargins(12, 0, right, 0);
    ui->searchLayout->setContentsMargins(12, 0, right, 0);
}

void VEXSceneCollectionView::OnTriggerEnterEvent(const QString &name, const QString &path)
{
    // An unknown row gives -1, which equals no row number, so the loop then clears the hover
    // everywhere.
    const int k = GetCollectionItemRow(name, path);
    for (int row = 0; row < ui->listView->GetModel()->rowCount(); ++row)
        ui->listView->SetData(row, row == k, EnteredRole);
    ui->listView->UpdateWidgets();
}

void VEXSceneCollectionView::OnImportFromLocalButtonClicked()
{
    if (VEXSceneCollections *collections = VEXSceneCollections::Instance())
        collections->ImportSceneCollectionWithParent(this);
    // The flag is read after the import returns, so an exit begun meanwhile skips the raise.
    if (!vex_get_app_exiting())
        window()->raise();
}

void VEXSceneCollectionView::OnImportFromOtherButtonClicked()
{
    if (VEXSceneCollections *collections = VEXSceneCollections::Instance())
        collections->on_actionImportFromOtherSceneCollection_triggered();
}

void VEXSceneCollectionView::OnShowSceneTemplateView()
{
    if (VEXSceneCollections *collections = VEXSceneCollections::Instance())
        emit collections->sceneTemplateGalleryRequested();
}

void VEXSceneCollectionView::OnCloseButtonClicked()
{
    close();
}

void VEXSceneCollectionView::HandleEnterEvent(QObject *object, QEvent *event)
{
    if (object != ui->winHelpLabel || event->type() != QEvent::Enter)
        return;
    const QPoint x = mapToParent(ui->winHelpLabel->pos());
    // The last pixel row of the window in screen coordinates; with it at 700, the tooltip is
    // requested at 668.
    const QPoint bottom = mapToGlobal(QPoint(0, height() - 1));
    QToolTip::showText(QPoint(x.x() + 3, bottom.y() - 32), vex_collection_text("Scene.Collection.View.Help.Tooltip"),
                       content());
}

bool VEXSceneCollectionView::eventFilter(QObject *object, QEvent *event)
{
    HandleEnterEvent(object, event);
    return VEXDialogView::eventFilter(object, event);
}

void VEXSceneCollectionView::closeEvent(QCloseEvent *event)
{
    // Ignoring the event stops Qt from closing the widget, and from deleting it if it were set to
    // delete on close. The rows and ui survive, and the next show reuses them.
    hide();
    event->ignore();
}

void VEXSceneCollectionView::showEvent(QShowEvent *event)
{
    // The page is set directly because the slot for the cleared text is queued and runs later;
    // without this the old results could show first. When there was text, that later run also
    // hides the delete button.
    ui->stackedWidget->setCurrentWidget(ui->itemPage);
    ui->searchLineEdit->clear();
    VEXDialogView::showEvent(event);
}
