// Show and hide transitions of scene items: the two sub-menus of the source menu, the
// choice of a transition type with its undo entry, the duration, the transition's
// properties, and copying one item's transition onto the selected items.
#include "RIRBasic.h"
#include "ui_RIRBasic.h"

#include <SourceTree.h>
#include <VEXEdits.h>
#include <source-list-host.h>

#include <rir/rir-scene.h>
#include <rir/rir-source-info.h>
#include <rir/rir-vertical.h>

#include <QMenu>
#include <QWidgetAction>

namespace {

// Takes a snapshot of an item's show transition (visible true) or hide transition (visible false).
// The text belongs to the data object, so it is copied into the returned string before that object
// is released. No data gives an empty string.
std::string transitionJson(rir_sceneitem_t *item, bool visible)
{
    RIRDataAutoRelease data(rir_sceneitem_transition_save(item, visible));
    const char *json = data ? rir_data_get_json(data) : nullptr;
    return json ? json : "";
}

// The current item of a menu: the vertical twin for the vertical preview's menus.
rir_sceneitem_t *menuItem(RIRBasic *window, bool vertical, RIRSceneItem &holder)
{
    // The returned pointer is borrowed. For a vertical item it is the holder that keeps the
    // reference, so the caller must keep the holder in scope for as long as it uses the pointer.
    rir_sceneitem_t *item = window->GetCurrentSceneItem();
    if (vertical) {
        holder = vex::sourcelist::VerticalTwin(item);
        item = holder.Get();
    }
    return item;
}

} // namespace

// Second half of a pair: the caller takes a snapshot with transitionJson, makes its change and
// then calls this. If the snapshots are equal, nothing changed and no undo entry is added.
void RIRBasic::RecordItemTransitionUndo(rir_sceneitem_t *item, bool visible, const std::string &before)
{
    const std::string after = transitionJson(item, visible);
    if (after == before)
        return;
    rir_scene_t *scene = rir_sceneitem_get_scene(item);
    const char *uuid = scene ? rir_source_get_uuid(rir_scene_get_source(scene)) : nullptr;
    if (!uuid)
        return;
    // Copied out of the source's own string, because the undo entry can outlive the source.
    const std::string sceneUuid = uuid;
    const int64_t id = rir_sceneitem_get_id(item);
    // Finds the item again by scene uuid and item id instead of keeping a pointer, since the item
    // may be gone by the time of an undo; then it does nothing. One function serves both
    // directions: undo passes it the snapshot from before, redo the one from after.
    auto restore = [sceneUuid, id, visible](const std::string &data) {
        RIRSourceAutoRelease source(rir_get_source_by_uuid(sceneUuid.c_str()));
        rir_scene_t *owner = source ? rir_scene_from_source(source) : nullptr;
        rir_sceneitem_t *target = owner ? rir_scene_find_sceneitem_by_id(owner, id) : nullptr;
        if (!target)
            return;
        RIRDataAutoRelease settings(rir_data_create_from_json(data.c_str()));
        rir_sceneitem_transition_load(target, settings, visible);
    };
    const char *name = rir_source_get_name(rir_sceneitem_get_source(item));
    undo_s.add_action(QTStr(visible ? "Undo.ShowTransition" : "Undo.HideTransition").arg(QString::fromUtf8(name)),
                      restore, restore, before, after, false);
}

// Builds the show or the hide menu for the current item. The menu has no parent, so the caller has
// to take ownership; the spin box and the actions are its children and go with it.
QMenu *RIRBasic::CreateVisibilityTransitionMenu(bool visible, bool vertical)
{
    RIRSceneItem twin;
    rir_sceneitem_t *item = menuItem(this, vertical, twin);
    auto *menu = new QMenu(QTStr(visible ? "ShowTransition" : "HideTransition"));
    menu->setWindowFlags(menu->windowFlags() | Qt::NoDropShadowWindowHint);
    // The vertical menu is disabled as a whole. The horizontal one is disabled only for a group
    // while dual output is on.
    menu->setEnabled(!vertical && !(vex_is_dual_output_on() && item && rir_sceneitem_is_group(item)));

    rir_source_t *current = item ? rir_sceneitem_get_transition(item, visible) : nullptr;
    const char *currentId = current ? rir_source_get_id(current) : nullptr;
    int duration = item ? int(rir_sceneitem_get_transition_duration(item, visible)) : 0;
    // Zero means the item has no duration of its own, so the box shows the general one: 0 stored
    // and 300 general displays 300.
    if (duration <= 0)
        duration = GetTransitionDuration();

    auto *spin = new VEXSpinBox(menu);
    spin->setObjectName(QStringLiteral("itemTransitionDuration"));
    // The range has to be set before the value, as a new spin box stops at 99 and would cut 300
    // down to that.
    spin->setMinimum(50);
    spin->setMaximum(20000);
    spin->setSingleStep(50);
    spin->setSuffix(QStringLiteral(" ms"));
    spin->setValue(duration);
    // Connected after setValue, so showing the fallback duration does not write it to the item.
    // The item is looked up at each change, with a holder that lasts for the call.
    connect(spin, &QSpinBox::valueChanged, this, [this, visible, vertical](int value) {
        RIRSceneItem holder;
        if (rir_sceneitem_t *target = menuItem(this, vertical, holder))
            rir_sceneitem_set_transition_duration(target, visible, uint32_t(value));
    });

    // The id is captured by value because the handler runs long after the loop's variables are
    // gone.
    auto addChoice = [&](const QString &text, const QString &id, bool checked) {
        QAction *action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(checked);
        action->setProperty("transition_id", id);
        connect(action, &QAction::triggered, this,
                [this, visible, vertical, id] { ChooseItemTransition(visible, vertical, id); });
    };
    // The empty id stands for no transition, and ChooseItemTransition tests for exactly that.
    addChoice(QTStr("None"), QString(), !current);
    const char *id = nullptr;
    for (size_t i = 0; rir_enum_transition_types(i, &id); ++i)
        addChoice(QString::fromUtf8(rir_source_get_display_name(id)), QString::fromUtf8(id),
                  currentId && strcmp(currentId, id) == 0);

    menu->addSeparator();
    auto *widgetAction = new QWidgetAction(menu);
    widgetAction->setDefaultWidget(spin);
    menu->addAction(widgetAction);

    if (currentId && rir_is_source_configurable(currentId)) {
        menu->addSeparator();
        menu->addAction(QTStr("Properties"), this,
                        visible ? &RIRBasic::ShowTransitionProperties : &RIRBasic::HideTransitionProperties);
    }

    menu->addSeparator();
    QAction *copy = menu->addAction(QTStr("Copy"), this, [this, visible] {
        // The copy reads the horizontal item.
        rir_sceneitem_t *source = GetCurrentSceneItem();
        rir_source_t *transition = source ? rir_sceneitem_get_transition(source, visible) : nullptr;
        if (!transition)
            return;
        // A weak reference does not keep the copied transition alive, so there is nothing to paste
        // once it is destroyed. The duration is stored beside it because it belongs to the item.
        // Both menus share this pair, so a copied show transition can be pasted as a hide
        // transition.
        copiedShowHideTransition = RIRGetWeakRef(transition);
        copiedTransitionDuration = int(rir_sceneitem_get_transition_duration(source, visible));
    });
    copy->setEnabled(current != nullptr);
    QAction *paste = menu->addAction(QTStr("Paste"), this, [this, visible] {
        // Checked again although the entry was enabled, since that was decided when the menu was
        // built and the transition may have gone since.
        RIRSourceAutoRelease transition(rir_weak_source_get_source(copiedShowHideTransition));
        if (!transition)
            return;
        auto *model = ui->sources->GetStm();
        for (const QModelIndex &index : GetAllSelectedSourceItems())
            if (RIRSceneItem target = model->Get(index.row()))
                PasteShowHideTransition(target, visible, transition, copiedTransitionDuration);
    });
    paste->setEnabled(copiedShowHideTransition && !rir_weak_source_expired(copiedShowHideTransition));
    return menu;
}

// Applies a choice from the menu: an empty id removes the transition, another type replaces it,
// and the type already in use is kept with its settings. For a configurable transition, its
// properties then open.
void RIRBasic::ChooseItemTransition(bool visible, bool vertical, const QString &id)
{
    RIRSceneItem holder;
    rir_sceneitem_t *item = menuItem(this, vertical, holder);
    rir_scene_t *scene = item ? rir_sceneitem_get_scene(item) : nullptr;
    // Without a scene uuid no undo entry could be recorded, so the change is not made at all.
    if (!scene || !rir_source_get_uuid(rir_scene_get_source(scene)))
        return;
    const std::string before = transitionJson(item, visible);

    if (id.isEmpty()) {
        rir_sceneitem_set_transition(item, visible, nullptr);
        // Resetting to 0 lets the next chosen transition start from the general duration again.
        rir_sceneitem_set_transition_duration(item, visible, 0);
    } else {
        const QByteArray type = id.toUtf8();
        rir_source_t *transition = rir_sceneitem_get_transition(item, visible);
        const char *currentId = transition ? rir_source_get_id(transition) : nullptr;
        if (!currentId || type != currentId) {
            const QString name =
                QStringLiteral("%1 %2").arg(QString::fromUtf8(rir_source_get_name(rir_sceneitem_get_source(item))),
                                            QTStr(visible ? "ShowTransition" : "HideTransition"));
            RIRSourceAutoRelease created(
                rir_source_create_private(type.constData(), name.toUtf8().constData(), nullptr));
            rir_sceneitem_set_transition(item, visible, created);
            // A duration the item already has survives a change of type: 500 stays 500, while 0
            // becomes the general value.
            if (rir_sceneitem_get_transition_duration(item, visible) < 1)
                rir_sceneitem_set_transition_duration(item, visible, uint32_t(GetTransitionDuration()));
            // Null if the type could not be created, which the test below allows for.
            transition = created;
        }
        if (transition && rir_source_configurable(transition))
            CreatePropertiesWindow(RIRSource(transition), 0);
    }
    RecordItemTransitionUndo(item, visible, before);
}

// Each target gets its own duplicate, so editing the transition on one item leaves the others
// alone. Every changed item also records its own undo entry.
void RIRBasic::PasteShowHideTransition(rir_sceneitem_t *item, bool visible, rir_source_t *transition, int duration)
{
    if (!item || !transition)
        return;
    const std::string before = transitionJson(item, visible);
    RIRSourceAutoRelease copy(rir_source_duplicate(transition, rir_source_get_name(transition), true));
    rir_sceneitem_set_transition(item, visible, copy);
    rir_sceneitem_set_transition_duration(item, visible, uint32_t(duration));
    RecordItemTransitionUndo(item, visible, before);
}

// Acts on the horizontal current item and does nothing when there is no item or it has no show
// transition.
void RIRBasic::ShowTransitionProperties()
{
    rir_sceneitem_t *item = GetCurrentSceneItem();
    if (rir_source_t *transition = item ? rir_sceneitem_get_transition(item, true) : nullptr)
        CreatePropertiesWindow(RIRSource(transition), 0);
}

void RIRBasic::HideTransitionProperties()
{
    rir_sceneitem_t *item = GetCurrentSceneItem();
    if (rir_source_t *transition = item ? rir_sceneitem_get_transition(item, false) : nullptr)
        CreatePropertiesWindow(RIRSource(transition), 0);
}
