// Source actions of the main window on the current scene: adding a source of a
// chosen kind, removing the selected items, moving the top selected item in the
// order, copying items and pasting them as references or duplicates, and copying
// filters from one source onto another; each with its undo entry.
#include "RIRBasic.h"
#include "ui_RIRBasic.h"

#include <RIRBasicFilters.h>
#include <RIRBasicSourceSelect.h>
#include <SourceTree.h>
#include <VEXPermissionHelper.h>
#include <VEXMessageBox.h>
#include <source-list-host.h>

#include <liblog.h>

#include <rir/rir-scene.h>
#include <rir/rir-source-info.h>
#include <rir/rir-vertical.h>

#include <QItemSelectionModel>
#include <QMenu>
#include <QSet>

#include <algorithm>

namespace {

bool collectRemovedItems(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto *items = static_cast<std::vector<RIRSceneItem> *>(param);
    if (rir_sceneitem_selected(item)) {
        items->emplace_back(item);
        return true;
    }
    RIRDataAutoRelease priv(rir_sceneitem_get_private_settings(item));
    if (priv.Get() && rir_data_get_bool(priv.Get(), "groupSelectedWithDualOutput")) {
        items->emplace_back(item);
        return true;
    }
    RIRSceneItem twin = vex::sourcelist::VerticalTwin(item);
    if (twin && rir_sceneitem_selected(twin)) {
        items->emplace_back(item);
        return true;
    }
    if (rir_sceneitem_is_group(item))
        rir_sceneitem_group_enum_items(item, collectRemovedItems, param);
    return true;
}

SourceCopyInfo copyOf(rir_sceneitem_t *item, rir_source_t *source)
{
    SourceCopyInfo info;
    info.weak_source = RIRGetWeakRef(source);
    rir_sceneitem_get_info2(item, &info.transform);
    rir_sceneitem_get_crop(item, &info.crop);
    info.blend_method = rir_sceneitem_get_blending_method(item);
    info.blend_mode = rir_sceneitem_get_blending_mode(item);
    info.visible = rir_sceneitem_visible(item);
    return info;
}

} // namespace

QString RIRBasic::chooseSourceType()
{
    // Without the product's add-source view: a menu of the kinds that can be added.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("addSourceMenu"));
    const char *unversioned = nullptr;
    const char *id = nullptr;
    QSet<QString> offered;
    for (size_t i = 0; rir_enum_input_types2(i, &id, &unversioned); ++i) {
        const uint32_t flags = rir_get_source_output_flags(id);
        if (flags & (RIR_SOURCE_CAP_DISABLED | RIR_SOURCE_DEPRECATED))
            continue;
        const char *name = rir_source_get_display_name(id);
        // The compatibility ids of a kind share its name: they only load old collections.
        if (!name || offered.contains(QString::fromUtf8(name)))
            continue;
        offered.insert(QString::fromUtf8(name));
        menu.addAction(QString::fromUtf8(name))->setData(QString::fromUtf8(unversioned ? unversioned : id));
    }
    QAction *chosen = menu.exec(QCursor::pos());
    return chosen ? chosen->data().toString() : QString();
}

void RIRBasic::on_actionAddSource_triggered()
{
    const QString id = chooseSourceType();
    if (!id.isEmpty() && !vex_get_app_exiting())
        AddSource(id.toUtf8().constData());
}

void RIRBasic::AddSource(const char *id)
{
    if (!id || !*id)
        return;
    if (showStickerView(id))
        return;
    RIRBasicSourceSelect dialog(this, id, undo_s);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted)
        sourceCreatedFromMenu(id);
    const RIRSource created = dialog.newSource;
    if (created && strcmp(id, "group") != 0 && rir_source_configurable(created) &&
        !(rir_source_get_output_flags(created) & RIR_SOURCE_CAP_DONT_SHOW_PROPERTIES)) {
        CreatePropertiesWindow(created, 1);
        return;
    }
    // Without a properties window, a kind whose device access is refused says so once the call is done.
    VEXPermissionHelper::AVType device = VEXPermissionHelper::None;
    const VEXPermissionHelper::AVStatus status =
        VEXPermissionHelper::checkPermissionWithSource(QString::fromUtf8(id), device);
    QMetaObject::invokeMethod(
        this, [device, status] { VEXPermissionHelper::showPermissionAlertIfNeeded(device, status, nullptr, {}); },
        Qt::QueuedConnection);
}

void RIRBasic::on_actionRemoveSource_triggered()
{
    RIRSourceAutoRelease current(GetCurrentScene());
    rir_scene_t *scene = current.Get() ? rir_scene_from_source(current.Get()) : nullptr;
    if (!scene)
        return;
    std::vector<RIRSceneItem> items;
    rir_scene_enum_items(scene, collectRemovedItems, &items);
    if (items.empty())
        return;
    if (items.size() == 1) {
        rir_source_t *source = rir_sceneitem_get_source(items.front());
        if (!source || !QueryRemoveSource(source, this))
            return;
    } else {
        const QString text = QTStr("ConfirmRemove.TextMultiple").arg(QString::number(items.size()));
        if (VEXMessageBox::question(this, QTStr("Confirm"), text, QDialogButtonBox::Yes | QDialogButtonBox::No,
                                    QDialogButtonBox::NoButton) != QDialogButtonBox::Yes)
            return;
    }

    RIRData undoData = BackupScene(scene);
    for (const RIRSceneItem &item : items) {
        if (ISceneItemTwinMap *map = vex::sourcelist::TwinMap())
            map->removeItem(item, false);
        rir_sceneitem_remove(item);
    }
    RIRData redoData = BackupScene(scene);
    const QString name =
        items.size() == 1
            ? QTStr("Undo.Delete").arg(QString::fromUtf8(rir_source_get_name(rir_sceneitem_get_source(items.front()))))
            : QTStr("Undo.Sources.Multi").arg(QString::number(items.size()));
    CreateSceneUndoRedoAction(name, undoData, redoData);
}

bool RIRBasic::queryRemoveSourceItem(RIRSceneItem item)
{
    rir_source_t *source = item ? rir_sceneitem_get_source(item) : nullptr;
    if (!source || !QueryRemoveSource(source, this))
        return false;
    RIRSourceAutoRelease current(GetCurrentScene());
    rir_scene_t *scene = current.Get() ? rir_scene_from_source(current.Get()) : rir_sceneitem_get_scene(item);
    const QString name = QTStr("Undo.Delete").arg(QString::fromUtf8(rir_source_get_name(source)));
    RIRData undoData = BackupScene(scene);
    if (ISceneItemTwinMap *map = vex::sourcelist::TwinMap())
        map->removeItem(item, false);
    rir_sceneitem_remove(item);
    RIRData redoData = BackupScene(scene);
    CreateSceneUndoRedoAction(name, undoData, redoData);
    return true;
}

void RIRBasic::MoveSceneItem(int movement, const QString &name)
{
    rir_sceneitem_t *item = GetCurrentSceneItem();
    rir_source_t *source = item ? rir_sceneitem_get_source(item) : nullptr;
    if (!source)
        return;
    RIRSourceAutoRelease current(GetCurrentScene());
    rir_scene_t *scene = current.Get() ? rir_scene_from_source(current.Get()) : nullptr;
    if (!scene)
        return;
    std::vector<rir_source_t *> sources;
    rir_scene_t *owner = rir_sceneitem_get_scene(item);
    if (owner && owner != scene)
        sources.push_back(rir_scene_get_source(owner));

    RIRData undoData = BackupScene(scene, &sources);
    rir_sceneitem_set_order(item, rir_order_movement(movement));
    // The item's own twin beside it (for a group, the vertical group, not the scene it shows).
    ISceneItemTwinMap *map = vex::sourcelist::TwinMap();
    if (RIRSceneItem twin = map ? map->getCurVerticalSceneitem(RIRSceneItem(item)) : RIRSceneItem())
        rir_sceneitem_set_order(twin, rir_order_movement(movement));
    RIRData redoData = BackupScene(scene, &sources);
    CreateSceneUndoRedoAction(
        name.arg(QString::fromUtf8(rir_source_get_name(source)), QString::fromUtf8(rir_source_get_name(current.Get()))),
        undoData, redoData);
}

void RIRBasic::on_actionSourceUp_triggered()
{
    MoveSceneItem(RIR_ORDER_MOVE_UP, QTStr("Undo.MoveUp"));
}

void RIRBasic::on_actionSourceDown_triggered()
{
    MoveSceneItem(RIR_ORDER_MOVE_DOWN, QTStr("Undo.MoveDown"));
}

void RIRBasic::on_actionMoveUp_triggered()
{
    MoveSceneItem(RIR_ORDER_MOVE_UP, QTStr("Undo.MoveUp"));
}

void RIRBasic::on_actionMoveDown_triggered()
{
    MoveSceneItem(RIR_ORDER_MOVE_DOWN, QTStr("Undo.MoveDown"));
}

void RIRBasic::on_actionMoveToTop_triggered()
{
    MoveSceneItem(RIR_ORDER_MOVE_TOP, QTStr("Undo.MoveToTop"));
}

void RIRBasic::on_actionMoveToBottom_triggered()
{
    MoveSceneItem(RIR_ORDER_MOVE_BOTTOM, QTStr("Undo.MoveToBottom"));
}

void RIRBasic::on_actionCopySource_triggered()
{
    clipboard.clear();
    auto *model = qobject_cast<SourceTreeModel *>(ui->sources->model());
    QItemSelectionModel *selection = ui->sources->selectionModel();
    if (!model || !selection)
        return;
    for (const QModelIndex &index : selection->selectedIndexes()) {
        rir_sceneitem_t *item = model->Get(index.row());
        if (!item)
            continue;
        rir_source_t *source = rir_sceneitem_get_source(item);
        std::pair<SourceCopyInfo, SourceCopyInfo> pair{copyOf(item, source), SourceCopyInfo{}};
        if (RIRSceneItem twin = vex::sourcelist::VerticalTwin(item))
            pair.second = copyOf(twin, source);
        clipboard.push_back(pair);
    }
    UpdateEditMenu();
}

void RIRBasic::PasteSources(bool duplicate)
{
    RIRSourceAutoRelease current(GetCurrentScene());
    rir_scene_t *scene = current.Get() ? rir_scene_from_source(current.Get()) : nullptr;
    if (!scene)
        return;
    RIRData undoData = BackupScene(scene);
    undo_s.push_disabled();
    for (auto it = clipboard.rbegin(); it != clipboard.rend(); ++it) {
        RIRSource source = it->first.weak_source ? RIRGetStrongRef(it->first.weak_source) : RIRSource();
        if (!duplicate) {
            if (!source)
                continue;
            if (rir_scene_get_group(scene, rir_source_get_name(source)))
                continue;
        }
        RIRBasicSourceSelect::SourcePaste(*it, duplicate);
    }
    undo_s.pop_disabled();
    RIRData redoData = BackupScene(scene);
    CreateSceneUndoRedoAction(QTStr(duplicate ? "Undo.PasteSource" : "Undo.PasteSourceRef")
                                  .arg(QString::fromUtf8(rir_source_get_name(current.Get()))),
                              undoData, redoData);
}

void RIRBasic::on_actionPasteRef_triggered()
{
    PasteSources(false);
}

void RIRBasic::on_actionPasteDup_triggered()
{
    PasteSources(true);
}

void RIRBasic::on_actionCopyFilters_triggered()
{
    rir_sceneitem_t *item = GetCurrentSceneItem();
    if (!item)
        return;
    copyFiltersSource = RIRGetWeakRef(rir_sceneitem_get_source(item));
    ui->actionPasteFilters->setEnabled(true);
}

void RIRBasic::on_actionPasteFilters_triggered()
{
    RIRSource source = copyFiltersSource ? RIRGetStrongRef(copyFiltersSource) : RIRSource();
    rir_sceneitem_t *item = GetCurrentSceneItem();
    SourcePasteFilters(source, item ? RIRSource(rir_sceneitem_get_source(item)) : RIRSource());
}

void RIRBasic::SourcePasteFilters(RIRSource source, RIRSource dstSource)
{
    if (!dstSource || source.Get() == dstSource.Get())
        return;
    RIRDataArrayAutoRelease undoArray(rir_source_backup_filters(dstSource));
    if (source)
        rir_source_copy_filters(dstSource, source);
    RIRDataArrayAutoRelease redoArray(rir_source_backup_filters(dstSource));
    const QString name = QTStr("Undo.Filters.Paste.Multiple")
                             .arg(QString::fromUtf8(source ? rir_source_get_name(source) : ""),
                                  QString::fromUtf8(rir_source_get_name(dstSource)));
    CreateFilterPasteUndoRedoAction(name, dstSource, undoArray.Get(), redoArray.Get());
}

void RIRBasic::CreateFilterPasteUndoRedoAction(const QString &name, rir_source_t *source, rir_data_array_t *undoArray,
                                               rir_data_array_t *redoArray)
{
    const char *uuid = source ? rir_source_get_uuid(source) : nullptr;
    auto textOf = [uuid](rir_data_array_t *array) {
        RIRDataAutoRelease data(rir_data_create());
        rir_data_set_array(data.Get(), "array", array);
        rir_data_set_string(data.Get(), "uuid", uuid ? uuid : "");
        const char *json = rir_data_get_json(data.Get());
        return std::string(json ? json : "");
    };
    const QPointer<RIRBasic> self(this);
    auto restore = [self](const std::string &json) {
        RIRDataAutoRelease data(rir_data_create_from_json(json.c_str()));
        if (!data.Get())
            return;
        RIRSourceAutoRelease target(rir_get_source_by_uuid(rir_data_get_string(data.Get(), "uuid")));
        RIRDataArrayAutoRelease array(rir_data_get_array(data.Get(), "array"));
        if (!target.Get())
            return;
        rir_source_restore_filters(target.Get(), array.Get());
        if (self && self->filtersWindow && self->filtersWindowSource &&
            RIRGetStrongRef(self->filtersWindowSource).Get() == target.Get())
            if (auto *filters = qobject_cast<RIRBasicFilters *>(self->filtersWindow.data()))
                filters->UpdateFilters();
    };
    undo_s.add_action(name, restore, restore, textOf(undoArray), textOf(redoArray), false);
}

void RIRBasic::UpdateClipboardActions(int selectedRows)
{
    clipboard.erase(std::remove_if(clipboard.begin(), clipboard.end(),
                                   [](const std::pair<SourceCopyInfo, SourceCopyInfo> &pair) {
                                       return !pair.first.weak_source || !RIRGetStrongRef(pair.first.weak_source);
                                   }),
                    clipboard.end());
    // Judged on what is left: a clipboard whose sources are all gone offers nothing to duplicate.
    bool duplicable = !clipboard.empty();
    for (const auto &pair : clipboard) {
        RIRSource source = RIRGetStrongRef(pair.first.weak_source);
        if (source && (rir_source_get_output_flags(source) & RIR_SOURCE_DO_NOT_DUPLICATE))
            duplicable = false;
    }
    ui->actionPasteRef->setEnabled(!clipboard.empty());
    ui->actionPasteDup->setEnabled(duplicable);
    const bool filterSource = copyFiltersSource && RIRGetStrongRef(copyFiltersSource);
    ui->actionPasteFilters->setEnabled(filterSource && selectedRows > 0);
}
