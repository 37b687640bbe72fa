/*
 * A row widget that shows one scene item in the source list and writes clicks on its boxes back to
 * librir. The constructor builds the child widgets once and Bind fills them from an item, so a row
 * can be let go with Release and bound again. Changes come back through static librir callbacks,
 * which post the work to the row or the tree together with the value of binding at the time of the
 * signal. A posted row update runs if binding still has that value and then refreshes boxes, icon,
 * name colour and selection. With dual output on, the row speaks for two items, its own and the
 * vertical twin, and shows them combined. Renaming swaps the label for a line edit, and visibility
 * and name changes leave undo entries that find their targets by uuid.
 */
#include "SourceTreeItem.h"

#include "SourceLabel.h"
#include "SourceTree.h"
#include "scene-dock-main.h"
#include "source-icons.h"
#include "source-list-host.h"

#include <RIRMainWindow.h>
#include <VEXPermissionHelper.h>
#include <preview-hover.h>
#include <qt-wrappers.h>
#include <undo_stack.h>
#include <vex-async.h>
#include <vex-ui-css.h>

#include <rir/rir-data.h>
#include <rir/rir-source-info.h>
#include <rir/rir-vertical.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>

using vex::scenedock::Text;
namespace host = vex::sourcelist;

namespace {

// Indexed by the stored "color-preset" minus 2, so the order is part of the saved data: moving an
// entry would recolour rows that already have a preset.
const char *const kPresetColors[] = {
    "rgba(158,55,55,55%)",  "rgba(158,158,55,55%)", "rgba(55,158,55,55%)", "rgba(111,217,111,55%)",
    "rgba(55,158,158,55%)", "rgba(55,55,158,55%)",  "rgba(55,55,55,55%)",  "rgba(99,103,111,55%)",
};

bool DualOutput()
{
    return vex_is_dual_output_on();
}

QString Tip(const char *key)
{
    return Text(key);
}

// The name an undo text shows for an item and for its scene.
QString UndoItemName(rir_sceneitem_t *item)
{
    // The private setting takes precedence over the source's own name; a missing or empty one
    // falls through to the source.
    RIRDataAutoRelease priv(rir_sceneitem_get_private_settings(item));
    const char *ref = rir_data_get_string(priv.Get(), "referenceGroupName");
    if (ref && *ref)
        return QString::fromUtf8(ref);
    return QString::fromUtf8(rir_source_get_name(rir_sceneitem_get_source(item)));
}

// Works as UndoItemName does: "sceneName" from the item's private settings first, then the name of
// the source behind the item's scene.
QString UndoSceneName(rir_sceneitem_t *item)
{
    RIRDataAutoRelease priv(rir_sceneitem_get_private_settings(item));
    const char *name = rir_data_get_string(priv.Get(), "sceneName");
    if (name && *name)
        return QString::fromUtf8(name);
    return QString::fromUtf8(rir_source_get_name(rir_scene_get_source(rir_sceneitem_get_scene(item))));
}

// Sets a property the style sheet reads. A widget not yet polished takes it when first shown, so
// only a polished one is polished again.
void SetStyleProperty(QWidget *widget, const char *property, const QVariant &value)
{
    // An equal value returns early, since polishing again on each hover or selection signal would
    // be wasted work.
    if (widget->property(property) == value)
        return;
    if (widget->testAttribute(Qt::WA_WState_Polished))
        vex_flush_style(widget, property, value);
    else
        widget->setProperty(property, value);
}

// Setting a style sheet makes Qt restyle the widget and its children even when the text is the
// same, hence the comparison.
void SetSheet(QWidget *widget, const QString &sheet)
{
    if (widget->styleSheet() != sheet)
        widget->setStyleSheet(sheet);
}

// setChecked emits toggled but not clicked. The row's handlers for these boxes listen to clicked,
// so showing a state here does not write it back to librir or record an undo entry.
void SetBox(QCheckBox *box, bool checked, const char *onKey, const char *offKey)
{
    box->setChecked(checked);
    box->setToolTip(Tip(checked ? onKey : offKey));
}

} // namespace

// The plain SourceTreeItem selector applies whatever the status is, and the second one matches the
// "status" property that OnMouseStatusChanged sets. Where rules for several statuses are joined,
// the attribute selector is the more specific and decides the colour.
QString GenerateSourceItemBg(const char *status, const char *color)
{
    return QString::asprintf("SourceTreeItem,SourceTreeItem[status=\"%s\"]{background-color: %s;}", status, color);
}

// Made in the list's viewport, where it stays: polished once, for its place there. A row the
// list lets go of may be bound to another item later (Bind).
SourceTreeItem::SourceTreeItem(SourceTree *tree_, RIRSceneItem item) : QWidget(tree_->viewport()), tree(tree_)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setProperty("showHandCursor", true);
    connect(tree->ScrollBar(), &QSourceScrollBar::SourceScrollShow, this, &SourceTreeItem::OnSourceScrollShow);
    scrollShown = tree->ScrollBar()->isVisible();

    // With type icons off, iconLabel stays null for the life of the row. Code that uses it tests
    // for that, and Reusable refuses the row once the setting has changed.
    if (tree->showTypeIcons) {
        iconLabel = new QLabel();
        iconLabel->setObjectName(QStringLiteral("sourceIconLabel"));
        iconLabel->setStyleSheet(QStringLiteral("background: none"));
        iconLabel->setProperty("TH_Source_Icon", true);
    }

    // These two have the row as parent from the start and begin hidden; OnMouseStatusChanged shows
    // them when dual output is on.
    horVis = new QCheckBox(this);
    horVis->setObjectName(QStringLiteral("horVisBtnViewCheckbox"));
    horVis->hide();
    verVis = new QCheckBox(this);
    verVis->setObjectName(QStringLiteral("verVisBtnViewCheckbox"));
    verVis->hide();

    vis = new QCheckBox();
    vis->setProperty("visibilityCheckBox", true);
    vis->setObjectName(QStringLiteral("sourceIconViewCheckbox"));
    vis->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    vis->setAccessibleName(Text("Basic.Main.Sources.Visibility"));

    lock = new QCheckBox();
    lock->setProperty("lockCheckBox", true);
    lock->setObjectName(QStringLiteral("sourceLockCheckbox"));
    lock->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    lock->setAccessibleName(Text("Basic.Main.Sources.Lock"));

    deleteBtn = new QPushButton();
    deleteBtn->setObjectName(QStringLiteral("sourceIconDeleteBtn"));
    deleteBtn->setToolTip(Tip("main.sources.tree.delete"));

    label = new RIRSourceLabel(rir_sceneitem_get_source(item));
    // The connection belongs to the label and not to one source, so it goes on working after Bind
    // gives the label another source.
    connect(label, &RIRSourceLabel::Renamed, this, [this](const char *newName) { ShowNameWithDevice(newName); });
    label->setObjectName(QStringLiteral("sourceNameLabel"));
    label->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);

    topLine = new QLabel(this);
    topLine->setFixedHeight(1);
    bottomLine = new QLabel(this);
    bottomLine->setFixedHeight(1);
    // The layout then places the boxes by their widget rectangle instead of the style's layout
    // rectangle, which can differ and would shift them.
    for (QCheckBox *box : {horVis, verVis, vis, lock})
        box->setAttribute(Qt::WA_LayoutUsesWidgetRect);

    // The layout owns these spacers once they are added. The pointers are kept because
    // UpdateRightMargin resizes them while boxes come and go.
    s1 = new QSpacerItem(5, 1, QSizePolicy::Minimum, QSizePolicy::Minimum);
    s2 = new QSpacerItem(10, 1, QSizePolicy::Minimum, QSizePolicy::Minimum);
    s3 = new QSpacerItem(20, 1, QSizePolicy::Minimum, QSizePolicy::Minimum);
    s4 = new QSpacerItem(10, 1, QSizePolicy::Minimum, QSizePolicy::Minimum);
    s5 = new QSpacerItem(10, 1, QSizePolicy::Minimum, QSizePolicy::Minimum);
    boxLayout = new QHBoxLayout();
    boxLayout->setContentsMargins(18, 0, 0, 0);
    boxLayout->setSpacing(0);
    if (iconLabel)
        boxLayout->addWidget(iconLabel);
    boxLayout->addWidget(label);
    boxLayout->addItem(s1);
    boxLayout->addWidget(horVis);
    boxLayout->addItem(s4);
    boxLayout->addWidget(verVis);
    boxLayout->addItem(s5);
    boxLayout->addWidget(vis);
    boxLayout->addItem(s2);
    boxLayout->addWidget(lock);
    boxLayout->addSpacing(10);
    boxLayout->addWidget(deleteBtn);
    boxLayout->addItem(s3);
    // Installing this layout on the row also gives the widgets created without a parent above the
    // row as their parent, so they are deleted with it.
    auto *rowLayout = new QVBoxLayout(this);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    rowLayout->addWidget(topLine);
    rowLayout->addLayout(boxLayout);
    rowLayout->addWidget(bottomLine);

    // Visibility, lock and delete, handled where they are clicked.
    connect(vis, &QCheckBox::clicked, this, [this](bool checked) {
        // Release and Clear leave the row without an item while it may still be on screen, so a
        // click can arrive with nothing to act on.
        if (!sceneitem)
            return;
        {
            // Blocks the Qt signals of the row itself. The librir callbacks in sigs are not Qt
            // signals and still run, which is how the other boxes and the icon follow the click.
            const QSignalBlocker blocker(this);
            rir_sceneitem_set_visible(sceneitem, checked);
            if (RIRSceneItem twin = host::VerticalTwin(sceneitem))
                rir_sceneitem_set_visible(twin, checked);
        }
        // Passing true makes undo and redo set both the item and its twin, as this click did; the
        // two per-canvas boxes below pass false.
        RecordVisibilityUndo(sceneitem, checked, true);
    });
    connect(horVis, &QCheckBox::clicked, this, [this](bool checked) {
        if (!sceneitem)
            return;
        {
            const QSignalBlocker blocker(this);
            rir_sceneitem_set_visible(sceneitem, checked);
        }
        RecordVisibilityUndo(sceneitem, checked, false);
    });
    connect(verVis, &QCheckBox::clicked, this, [this](bool checked) {
        // The box stands for the twin, looked up at the click because the pairing can change after
        // the row was bound.
        RIRSceneItem twin = sceneitem ? host::VerticalTwin(sceneitem) : RIRSceneItem();
        if (!twin)
            return;
        {
            const QSignalBlocker blocker(this);
            rir_sceneitem_set_visible(twin, checked);
        }
        RecordVisibilityUndo(twin, checked, false);
    });
    connect(lock, &QCheckBox::clicked, this, [this](bool checked) {
        if (!sceneitem)
            return;
        const QSignalBlocker blocker(this);
        // Item and twin are locked together, as there is one lock box for both. No undo entry is
        // recorded for it.
        rir_sceneitem_set_locked(sceneitem, checked);
        if (RIRSceneItem twin = host::VerticalTwin(sceneitem))
            rir_sceneitem_set_locked(twin, checked);
    });
    connect(deleteBtn, &QPushButton::clicked, this, [this] {
        // A copy, so the call below has its own item even if the row is released or bound to
        // another one while the host handles the request.
        const RIRSceneItem item = sceneitem;
        if (item)
            vex::scenedock::WithHost([item](ISceneDockHost &main) { main.QueryRemoveSourceItem(item); });
    });

    // Comes last because Bind writes to the widgets, spacers and layout created above.
    Bind(item);
}

// Takes the whole visible state from the item, so nothing of a previous item may remain: name,
// boxes, drop line, colour, icon and selection are all set again. The item must not be null, as
// its source and settings are read without a test.
void SourceTreeItem::Bind(RIRSceneItem item)
{
    // False for the call from the constructor, where the label was already created with this
    // source; true later, when the label has to change to the new one.
    const bool reused = bound;
    bound = true;
    sceneitem = item;
    rir_source_t *source = rir_sceneitem_get_source(item);
    if (reused)
        label->SetSource(source);
    const char *name = rir_source_get_name(source);
    const bool horVisible = rir_sceneitem_visible(item);
    bool verVisible = false;
    if (DualOutput()) {
        RIRSceneItem twin = host::VerticalTwin(item);
        verVisible = twin && rir_sceneitem_visible(twin);
    }
    // The eye box and the icon show the item as visible if either canvas shows it. Example: hidden
    // in the horizontal scene with a visible twin gives true.
    const bool visible = horVisible || verVisible;

    if (iconLabel)
        iconLabel->setEnabled(visible);
    SetBox(horVis, horVisible, "main.sources.tree.hor.hide", "main.sources.tree.hor.show");
    SetBox(verVis, verVisible, "main.sources.tree.ver.hide", "main.sources.tree.ver.show");
    SetBox(vis, visible, "main.sources.tree.hide", "main.sources.tree.show");
    vis->setAccessibleDescription(
        Text("Basic.Main.Sources.VisibilityDescription").arg(QString::fromUtf8(name ? name : "")));
    SetBox(lock, rir_sceneitem_locked(item), "main.sources.tree.unlock", "main.sources.tree.lock");
    lock->setAccessibleDescription(Text("Basic.Main.Sources.LockDescription").arg(QString::fromUtf8(name ? name : "")));
    ShowNameWithDevice(name);
    label->setEnabled(visible);
    UpdateIndicator(None);
    mousePressed = false;

    RIRDataAutoRelease priv(rir_sceneitem_get_private_settings(item));
    // 0 is the default background, 1 a free colour held in "color", and higher values a preset.
    // Example: 2 becomes index 0 and 9 becomes index 7, the last one; 10 becomes index 8, which
    // SetBgColor turns into the default.
    const long long preset = rir_data_get_int(priv.Get(), "color-preset");
    if (preset == 1) {
        const char *color = rir_data_get_string(priv.Get(), "color");
        SetBgColor(CustomBg, const_cast<char *>(color));
    } else if (preset > 1) {
        int index = int(preset - 2);
        SetBgColor(PresetBg, &index);
    } else {
        SetBgColor(DefaultBg, nullptr);
    }
    UpdateIcon(visible);
    Update(false);
    // A reused row of the same kind is not connected by Update.
    if (sigs.empty())
        ReconnectSignals();

    // Must follow the SetBox call for vis, because OnSelectChanged reads the combined visibility
    // from that box. It also redraws the icon, which was set above with the selection the row had
    // before.
    OnSelectChanged(checkItemSelected(rir_sceneitem_selected(item)), item, true);
    OnMouseStatusChanged("normal");
}

// A group row is refused: bound to another group its type would stay 2, Update(false) would return
// early, and the expand box would keep the old group's state. A row being renamed is refused
// because its label is out of the layout.
bool SourceTreeItem::Reusable() const
{
    return !editor && !editing && type != 2 && !expand && (iconLabel != nullptr) == tree->showTypeIcons;
}

// Lets go of the item but keeps the widgets for a later Bind. It leaves sigs empty, which is what
// makes Bind connect again when Update finds the same type and returns early.
void SourceTreeItem::Release()
{
    DisconnectSignals();
    label->clearSignals();
    // What the old item's signals posted before this is dropped when it arrives.
    ++binding;
    sceneitem = nullptr;
}

SourceTreeItem::~SourceTreeItem()
{
    // The callbacks hold a raw pointer to the row, so they must be gone before its members are.
    DisconnectSignals();
}

// The text is set first because the device name is appended to it, and the tool tip is emptied so
// that none from an earlier name remains. The device name is read as a default value of the
// source's private settings, and is null without a source.
void SourceTreeItem::ShowNameWithDevice(const char *name)
{
    label->setText(name);
    label->setToolTip(QString());
    rir_source_t *source = rir_sceneitem_get_source(sceneitem);
    RIRDataAutoRelease priv(source ? rir_source_get_private_settings(source) : nullptr);
    const char *device = priv.Get() ? rir_data_get_default_string(priv.Get(), "deviceName") : nullptr;
    label->appendDeviceName(name, device);
}

// Works out the kind of row and rebuilds its left edge when that has changed: 2 is a group, 1 an
// item directly in the current scene, 3 an item of another scene, such as a child inside a group.
// The group test comes first because a group in the current scene would match 1 as well. With
// force the rebuild happens even for the same kind.
void SourceTreeItem::Update(bool force)
{
    if (!sceneitem)
        return;
    RIRScene current = host::CurrentScene();
    int newType;
    if (rir_sceneitem_is_group(sceneitem))
        newType = 2;
    else if (rir_sceneitem_get_scene(sceneitem) == current.Get())
        newType = 1;
    else
        newType = 3;
    if (!force && newType == type)
        return;

    ReconnectSignals();
    if (spacer) {
        // removeItem takes the spacer out of the layout without deleting it, so the delete is
        // needed.
        boxLayout->removeItem(spacer);
        delete spacer;
        spacer = nullptr;
    }
    if (type == 2 && expand) {
        boxLayout->removeWidget(expand);
        // Deferred, because the box may be the sender of the signal that led here.
        expand->deleteLater();
        expand = nullptr;
    }
    type = newType;
    if (type == 2) {
        expand = new QCheckBox();
        expand->setProperty("sourceTreeSubItem", true);
        expand->setObjectName(QStringLiteral("expandSubItem"));
        expand->setAttribute(Qt::WA_LayoutUsesWidgetRect);
        boxLayout->insertWidget(0, expand);
        boxLayout->setContentsMargins(7, 0, 0, 0);
        RIRDataAutoRelease priv(rir_sceneitem_get_private_settings(sceneitem));
        {
            const QSignalBlocker blocker(expand);
            expand->setChecked(rir_data_get_bool(priv.Get(), "collapsed"));
        }
        // Listens to toggled and not clicked because a double click on the row changes the box
        // with setChecked, which does not emit clicked. Connected after the stored state is
        // loaded, so loading does not collapse or expand the group.
        connect(expand, &QCheckBox::toggled, this, &SourceTreeItem::ExpandClicked);
    } else {
        // A child of a group is indented by 16 pixels against 3 for a top-level item.
        spacer = type == 1 ? new QSpacerItem(3, 1) : new QSpacerItem(16, 1);
        boxLayout->insertItem(0, spacer);
    }
}

// Listens on the scene that holds the item, which for a group's child is the group's own scene.
// That scene signals for all its items, so the handlers compare the item before acting. Old
// connections are dropped first, or a second call would deliver each signal twice.
void SourceTreeItem::ReconnectSignals()
{
    if (!sceneitem)
        return;
    DisconnectSignals();
    rir_scene_t *scene = rir_sceneitem_get_scene(sceneitem);
    signal_handler_t *handler = rir_source_get_signal_handler(rir_scene_get_source(scene));
    sigs.emplace_back(handler, "remove", &SourceTreeItem::RemoveHandler, this);
    sigs.emplace_back(handler, "item_remove", &SourceTreeItem::RemoveHandler, this);
    sigs.emplace_back(handler, "item_visible", &SourceTreeItem::VisibleHandler, this);
    sigs.emplace_back(handler, "item_locked", &SourceTreeItem::LockedHandler, this);
    sigs.emplace_back(handler, "item_select", &SourceTreeItem::SelectHandler, this);
    sigs.emplace_back(handler, "item_deselect", &SourceTreeItem::DeselectHandler, this);
    if (rir_sceneitem_is_group(sceneitem)) {
        // The order of the children is signalled by the group's source and not by the scene the
        // group lies in.
        signal_handler_t *own = rir_source_get_signal_handler(rir_sceneitem_get_source(sceneitem));
        sigs.emplace_back(own, "reorder", &SourceTreeItem::ReorderHandler, this);
    }
    // The twin lies in the vertical scene bound to the item's scene, which signals on its own: heard
    // there too, or the row missed the twin's visibility and selection (a vertical box click left the
    // row showing the item visible, a twin picked in the vertical preview left its row unselected).
    RIRSceneItem twin = host::VerticalTwin(sceneitem);
    rir_scene_t *twinScene = twin ? rir_sceneitem_get_scene(twin) : nullptr;
    // A twin scene equal to the item's scene is already connected above; connecting again would
    // run the handlers twice.
    if (twinScene && twinScene != scene) {
        signal_handler_t *vertical = rir_source_get_signal_handler(rir_scene_get_source(twinScene));
        sigs.emplace_back(vertical, "item_visible", &SourceTreeItem::VisibleHandler, this);
        sigs.emplace_back(vertical, "item_select", &SourceTreeItem::SelectHandler, this);
        sigs.emplace_back(vertical, "item_deselect", &SourceTreeItem::DeselectHandler, this);
        heardTwinScene = twinScene;
    }
}

// For a twin that turns up, or moves to another scene, after the row was connected. It reconnects
// when the twin's scene is neither the one already heard nor the item's own, so repeated calls
// with the same twin cost little.
void SourceTreeItem::HearTwin(rir_sceneitem_t *twin)
{
    rir_scene_t *twinScene = twin ? rir_sceneitem_get_scene(twin) : nullptr;
    if (sceneitem && twinScene && twinScene != heardTwinScene && twinScene != rir_sceneitem_get_scene(sceneitem))
        ReconnectSignals();
}

void SourceTreeItem::DisconnectSignals()
{
    while (!sigs.empty())
        sigs.pop_back();
    // Reset together with the connections; a stale value would make HearTwin believe the twin's
    // scene is still heard.
    heardTwinScene = nullptr;
}

void SourceTreeItem::Clear()
{
    // Unlike Release, this leaves binding alone, so updates already posted for this item still
    // run. Select, Deselect and the two visibility methods test sceneitem for that reason.
    DisconnectSignals();
    sceneitem = nullptr;
}

// Serves both "item_remove", which carries an item, and "remove" of the scene's source, which is
// taken to carry none. With an item, a row acts if it is its own; without one, the row clears
// itself because its scene is going.
void SourceTreeItem::RemoveHandler(void *data, calldata_t *params)
{
    auto *row = static_cast<SourceTreeItem *>(data);
    auto *item = static_cast<rir_sceneitem_t *>(calldata_ptr(params, "item"));
    auto *scene = static_cast<rir_scene_t *>(calldata_ptr(params, "scene"));
    // Read when the signal arrives and compared when the posted call runs. Example: a signal
    // stores 4, Release raises binding to 5, and the call finds 5 and does nothing, so it cannot
    // touch the item bound since.
    const uint64_t bound = row->binding.load();
    if (item && item == row->sceneitem.Get()) {
        auto *tree = row->tree;
        // Posted to the tree and without a binding check, since the item has to leave the list
        // whatever becomes of this row. The wrapped item and scene are captured instead of the raw
        // pointers from the signal.
        vex_async_call(tree, [tree, arg0 = RIRSceneItem(item), arg1 = RIRScene(scene)] { tree->Remove(arg0, arg1); });
        row->label->clearSignals();
        vex_async_call(row, [row, bound] {
            if (row->binding.load() == bound)
                row->Clear();
        });
    } else if (!item) {
        vex_async_call(row, [row, bound] {
            if (row->binding.load() == bound)
                row->Clear();
        });
    }
}

// Receives signals of the item's scene and of the twin's scene. The row's own item updates the
// horizontal state; another item counts if it is this row's twin, and the lookup is skipped while
// there is no twin map.
void SourceTreeItem::VisibleHandler(void *data, calldata_t *params)
{
    auto *row = static_cast<SourceTreeItem *>(data);
    auto *item = static_cast<rir_sceneitem_t *>(calldata_ptr(params, "item"));
    const bool visible = calldata_bool(params, "visible");
    const uint64_t bound = row->binding.load();
    if (item == row->sceneitem.Get()) {
        vex_async_call(row, [row, visible, bound] {
            if (row->binding.load() == bound)
                row->HorVisibilityChanged(visible);
        });
    } else if (item && host::TwinMap()) {
        RIRSceneItem twin = host::VerticalTwin(row->sceneitem);
        if (twin && twin.Get() == item)
            vex_async_call(row, [row, visible, bound] {
                if (row->binding.load() == bound)
                    row->VerVisibilityChanged(visible);
            });
    }
}

// Connected to the item's own scene and not to the twin's, so the lock box follows the horizontal
// item.
void SourceTreeItem::LockedHandler(void *data, calldata_t *params)
{
    auto *row = static_cast<SourceTreeItem *>(data);
    auto *item = static_cast<rir_sceneitem_t *>(calldata_ptr(params, "item"));
    const uint64_t bound = row->binding.load();
    if (item == row->sceneitem.Get())
        vex_async_call(row, [row, bound, value = bool(calldata_bool(params, "locked"))] {
            if (row->binding.load() == bound)
                row->LockedChanged(value);
        });
}

void SourceTreeItem::SelectHandler(void *data, calldata_t *params)
{
    auto *row = static_cast<SourceTreeItem *>(data);
    auto *item = static_cast<rir_sceneitem_t *>(calldata_ptr(params, "item"));
    const uint64_t bound = row->binding.load();
    if (item == row->sceneitem.Get())
        vex_async_call(row, [row, bound] {
            if (row->binding.load() == bound)
                row->Select();
        });
    // There is no test for this row's twin: verItemSelect finds the right row from the item
    // itself, so it does not matter which row passes the signal on.
    if (item && vex_is_vertical_sceneitem(item))
        vex_async_call(row, [row, bound, arg0 = RIRSceneItem(item)] {
            if (row->binding.load() == bound)
                row->verItemSelect(arg0, true);
        });
}

void SourceTreeItem::DeselectHandler(void *data, calldata_t *params)
{
    auto *row = static_cast<SourceTreeItem *>(data);
    auto *item = static_cast<rir_sceneitem_t *>(calldata_ptr(params, "item"));
    const uint64_t bound = row->binding.load();
    if (item == row->sceneitem.Get())
        vex_async_call(row, [row, bound] {
            if (row->binding.load() == bound)
                row->Deselect();
        });
    if (item && vex_is_vertical_sceneitem(item))
        vex_async_call(row, [row, bound, arg0 = RIRSceneItem(item)] {
            if (row->binding.load() == bound)
                row->verItemSelect(arg0, false);
        });
}

// Concerns the whole list, so it goes to the tree without a binding check. The tree pointer is
// taken out first, so the posted call does not depend on the row.
void SourceTreeItem::ReorderHandler(void *data, calldata_t *)
{
    auto *tree = static_cast<SourceTreeItem *>(data)->tree;
    vex_async_call(tree, [tree] { tree->ReorderItems(); });
}

void SourceTreeItem::HorVisibilityChanged(bool visible)
{
    if (!sceneitem)
        return;
    tree->OnVisibleItemChanged(sceneitem, visible);
    SetBox(horVis, visible, "main.sources.tree.hor.hide", "main.sources.tree.hor.show");
    // The eye box stays on while the twin is visible. Example: the item is hidden and its twin
    // shown, so horVis is cleared but vis, icon and name keep the visible look.
    bool combined = visible;
    if (!combined && DualOutput()) {
        RIRSceneItem twin = host::VerticalTwin(sceneitem);
        combined = twin && rir_sceneitem_visible(twin);
    }
    SetBox(vis, combined, "main.sources.tree.hide", "main.sources.tree.show");
    UpdateIcon(combined);
    UpdateNameColor(selected, combined);
}

void SourceTreeItem::VerVisibilityChanged(bool visible)
{
    if (!sceneitem)
        return;
    SetBox(verVis, visible, "main.sources.tree.ver.hide", "main.sources.tree.ver.show");
    // The mirror of HorVisibilityChanged: the new state belongs to the twin, and the item's own
    // visibility is read from librir.
    const bool combined = visible || (DualOutput() && rir_sceneitem_visible(sceneitem));
    SetBox(vis, combined, "main.sources.tree.hide", "main.sources.tree.show");
    UpdateIcon(combined);
    UpdateNameColor(selected, combined);
}

void SourceTreeItem::LockedChanged(bool locked)
{
    SetBox(lock, locked, "main.sources.tree.unlock", "main.sources.tree.lock");
    host::UpdateEditMenu();
}

// Posted once more, so the context bar and the edit menu are refreshed after the current selection
// change has finished. Nothing is captured, as the work does not concern this row.
void SourceTreeItem::AfterSelection()
{
    vex_async_call(this, [] {
        host::UpdateContextBarDeferred();
        host::UpdateEditMenu();
    });
}

// Brings a selection made in librir, for example in the preview, into the list. After Clear there
// is no item to select, but the menus are still refreshed.
void SourceTreeItem::Select()
{
    if (sceneitem)
        tree->SelectItem(sceneitem, true, true);
    AfterSelection();
}

void SourceTreeItem::Deselect()
{
    if (sceneitem)
        tree->SelectItem(sceneitem, false, false);
    AfterSelection();
}

void SourceTreeItem::verItemSelect(RIRSceneItem item, bool select)
{
    tree->SelectItem(item, select, false);
    if (RIRSceneItem horizontal = host::HorizontalTwin(item)) {
        // The row that shows the item may be another than this one, or none: the horizontal twin
        // is looked up in the model, and a negative row is skipped.
        const int row = tree->GetStm()->RowOf(horizontal);
        if (row >= 0)
            tree->NotifyVerticalItemSelect(row, item, select);
    }
    AfterSelection();
}

void SourceTreeItem::ExpandClicked(bool checked)
{
    RIRDataAutoRelease priv(rir_sceneitem_get_private_settings(sceneitem));
    // Checked means collapsed. Stored before the model changes the rows, so that a group row built
    // from now on reads the new state in Update.
    rir_data_set_bool(priv.Get(), "collapsed", checked);
    if (checked)
        tree->GetStm()->CollapseGroup(sceneitem);
    else
        tree->GetStm()->ExpandGroup(sceneitem);
}

void SourceTreeItem::OnSourceScrollShow(bool shown)
{
    scrollShown = shown;
    UpdateRightMargin();
}

// Builds a dotted key that the style sheet matches to choose the picture: visibility, selection
// and kind for scenes and groups, with one more word for other sources. It reads the selected
// member, so callers that change the selection must set that first.
void SourceTreeItem::UpdateIcon(bool visible)
{
    rir_source_t *source = sceneitem ? rir_sceneitem_get_source(sceneitem) : nullptr;
    const char *id = source ? rir_source_get_id(source) : nullptr;
    if (!id)
        return;
    const QString visWord = visible ? SOURCE_ICON_VISIBLE : SOURCE_ICON_INVIS;
    const QString selWord = selected ? SOURCE_ICON_SELECT : SOURCE_ICON_UNSELECT;
    QStringList parts;
    if (strcmp(id, "scene") == 0)
        parts = {visWord, selWord, SOURCE_ICON_SCENE};
    else if (strcmp(id, "group") == 0)
        parts = {visWord, selWord, SOURCE_ICON_GROUP};
    else
        parts = {visWord, SOURCE_ICON_VALID, selWord, GetIconKey(rir_source_get_icon_type(id))};
    OnIconTypeChanged(parts.join(QLatin1Char('.')));
}

void SourceTreeItem::OnIconTypeChanged(const QString &value)
{
    if (!iconLabel)
        return;
    SetStyleProperty(iconLabel, "type", value);
}

void SourceTreeItem::UpdateNameColor(bool selected_, bool visible)
{
    const QString status = (visible ? SOURCE_ICON_VISIBLE : SOURCE_ICON_INVIS) + QLatin1Char('.') +
                           (selected_ ? SOURCE_ICON_SELECT : SOURCE_ICON_UNSELECT);
    SetStyleProperty(label, "status", status);
}

// What param points to depends on bgType: an int index for PresetBg, a C string for CustomBg, and
// null for the default. It is read during the call and not kept. A null param or an index outside
// the table falls back to the default colours.
void SourceTreeItem::SetBgColor(SourceItemBgType bgType, void *param)
{
    QString css;
    if (bgType == PresetBg && param) {
        const int index = *static_cast<int *>(param);
        if (index >= 0 && size_t(index) < std::size(kPresetColors)) {
            const char *color = kPresetColors[index];
            // The same colour is given for all three statuses, so a coloured row does not change
            // its background on hover or press; the default has a different one for each.
            css = GenerateSourceItemBg("normal", color) + GenerateSourceItemBg("hover", color) +
                  GenerateSourceItemBg("pressed", color);
        }
    } else if (bgType == CustomBg && param) {
        const char *color = static_cast<const char *>(param);
        css = GenerateSourceItemBg("normal", color) + GenerateSourceItemBg("hover", color) +
              GenerateSourceItemBg("pressed", color);
    }
    if (css.isEmpty())
        css = GenerateSourceItemBg("normal", "#272727") + GenerateSourceItemBg("hover", "#444444") +
              GenerateSourceItemBg("pressed", "#2d2d2d");
    SetSheet(this, css);
    OnMouseStatusChanged("normal");
}

// Status is "normal", "hover" or "pressed". The boxes and the delete button are hidden in the
// first and shown in the other two, which leaves the name more room while the mouse is elsewhere.
// The status property then selects the background rule made by SetBgColor.
void SourceTreeItem::OnMouseStatusChanged(const char *status)
{
    const bool normal = strcmp(status, "normal") == 0;
    normalStatus = normal;
    if (normal) {
        for (QWidget *w : std::initializer_list<QWidget *>{horVis, verVis, deleteBtn, vis, lock})
            w->hide();
    } else {
        horVis->setVisible(DualOutput());
        verVis->setVisible(DualOutput());
        deleteBtn->show();
        vis->show();
        lock->show();
    }
    UpdateRightMargin();
    SetStyleProperty(this, "status", QString::fromLatin1(status));
}

// Sizes the gaps to match the boxes now shown. Example without dual output or scroll bar: s3 is 20
// in the normal state and 30 on hover, with s1 at 5 and s2 at 10. With dual output and a width of
// 240, s3 drops to 15 to save room.
void SourceTreeItem::UpdateRightMargin()
{
    if (normalStatus) {
        s1->changeSize(0, 0);
        s2->changeSize(0, 0);
        s3->changeSize(scrollShown ? 10 : 20, 1);
    } else {
        if (DualOutput()) {
            s4->changeSize(10, 1);
            s5->changeSize(10, 1);
            s1->changeSize(0, 0);
        } else {
            s4->changeSize(0, 0);
            s5->changeSize(0, 0);
            s1->changeSize(5, 1);
        }
        s2->changeSize(10, 1);
        const bool narrow = scrollShown || (DualOutput() && width() < 250);
        s3->changeSize(narrow ? 15 : 30, 1);
    }
    // Qt does not notice changeSize on a spacer already in a layout; without this the old gaps
    // would stay until something else caused a new layout.
    boxLayout->invalidate();
}

// Marks where a drop would land. Both lines keep their height of 1 pixel and merely change colour,
// so the row does not move during a drag, and the opposite line is turned off so that one shows at
// most.
void SourceTreeItem::UpdateIndicator(IndicatorType indicator)
{
    const QString off = QStringLiteral("background: transparent;");
    const QString on = QStringLiteral("background:#effc35;");
    switch (indicator) {
    case None:
        SetSheet(topLine, off);
        SetSheet(bottomLine, off);
        break;
    case Above:
        SetSheet(bottomLine, off);
        SetSheet(topLine, on);
        break;
    case Below:
        SetSheet(topLine, off);
        SetSheet(bottomLine, on);
        break;
    }
}

// Turns the horizontal item's selection into that of the row. In dual output the row also counts
// as selected when its twin is, or when SelectGroupItem has stored its flag on the item.
bool SourceTreeItem::checkItemSelected(bool sel)
{
    if (!DualOutput() || !sceneitem)
        return sel;
    RIRDataAutoRelease priv(rir_sceneitem_get_private_settings(sceneitem));
    if (rir_data_get_bool(priv.Get(), "groupSelectedWithDualOutput"))
        return true;
    RIRSceneItem twin = host::VerticalTwin(sceneitem);
    return sel || (twin && rir_sceneitem_selected(twin));
}

void SourceTreeItem::OnSelectChanged(bool select, RIRSceneItem item, bool notify)
{
    // Set before the two updates because UpdateIcon reads the member. The vis box supplies the
    // visibility of both canvases combined.
    selected = select;
    UpdateIcon(vis->isChecked());
    UpdateNameColor(select, vis->isChecked());
    if (notify)
        emit SelectItemChanged(item, select);
}

// Stores the group's selection as a flag in its private settings, where checkItemSelected finds it
// when a row is bound later, then brings the row and the list's selection into line.
void SourceTreeItem::SelectGroupItem(bool select)
{
    SourceTreeModel *model = tree->GetStm();
    for (int row = 0; row < model->Count(); ++row) {
        SourceTreeItem *widget = tree->GetItemWidget(row);
        // A row in the model may have no widget yet, because the tree builds those out of view on
        // later passes.
        if (!widget || widget->sceneitem.Get() != sceneitem.Get())
            continue;
        RIRDataAutoRelease priv(rir_sceneitem_get_private_settings(sceneitem));
        rir_data_set_bool(priv.Get(), "groupSelectedWithDualOutput", select);
        widget->OnSelectChanged(select, sceneitem, true);
        const QModelIndex index = model->index(row);
        // When the list already agrees, neither the flag nor the selection is touched; the flag is
        // raised just ahead of a select that does change something.
        if (tree->selectionModel()->isSelected(index) != select) {
            tree->skipSelectionSync = true;
            tree->selectionModel()->select(index, select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
        }
    }
}

void SourceTreeItem::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A QWidget subclass does not draw a style sheet background by itself; without this the
    // colours from SetBgColor would not appear.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}

void SourceTreeItem::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // During a rename the status stays normal, so the boxes do not take room from the editor. The
    // preview is told about the hover in either case.
    if (!editing)
        OnMouseStatusChanged("hover");
    vex::preview::ListRowHovered(sceneitem);
}

void SourceTreeItem::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    OnMouseStatusChanged("normal");
    vex::preview::ListRowHovered(nullptr);
}

void SourceTreeItem::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    mousePressed = true;
    if (!editing)
        OnMouseStatusChanged("pressed");
}

void SourceTreeItem::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Returns to hover and not to normal, as the mouse is usually still over the row; leaveEvent
    // handles its departure.
    if (!editing)
        OnMouseStatusChanged("hover");
}

void SourceTreeItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    // The expand box exists on group rows alone, so this is also the test for a group. Changing
    // the box runs ExpandClicked through toggled.
    if (expand) {
        expand->setChecked(!expand->isChecked());
        return;
    }
    rir_source_t *source = sceneitem ? rir_sceneitem_get_source(sceneitem) : nullptr;
    if (!source || !vex::scenedock::MainWindow())
        return;
    if (rir_source_configurable(source)) {
        vex::scenedock::WithHost([source](ISceneDockHost &main) { main.CreatePropertiesWindow(source, 0u); });
        return;
    }
    VEXPermissionHelper::AVType kind = VEXPermissionHelper::AVType(0);
    const VEXPermissionHelper::AVStatus status = VEXPermissionHelper::checkPermissionWithSource(source, kind);
    // Posted, so that the alert opens after the double click has been handled and not inside the
    // event.
    vex_async_call(this,
                   [kind, status] { VEXPermissionHelper::showPermissionAlertIfNeeded(kind, status, nullptr, {}); });
}

// Adds an undo entry for a change already made. It keeps the scene's uuid and the item's id
// instead of pointers, and looks the item up at each undo or redo, so an item gone by then makes
// the entry do nothing.
void SourceTreeItem::RecordVisibilityUndo(rir_sceneitem_t *item, bool visible, bool bothCanvases)
{
    undo_stack *stack = host::UndoStack();
    if (!stack)
        return;
    const QString name =
        Text(visible ? "Undo.ShowSceneItem" : "Undo.HideSceneItem").arg(UndoItemName(item), UndoSceneName(item));
    // A twin lies in the vertical scene bound to its item's scene, a private one that no uuid finds:
    // its entry names the horizontal item and acts on that item's twin (else undo did nothing).
    RIRSceneItem horizontal = vex_is_vertical_sceneitem(item) ? host::HorizontalTwin(item) : RIRSceneItem();
    rir_sceneitem_t *named = horizontal ? horizontal.Get() : item;
    const bool onTwin = bool(horizontal);
    const char *uuid = rir_source_get_uuid(rir_scene_get_source(rir_sceneitem_get_scene(named)));
    const std::string data = uuid ? uuid : "";
    const int64_t id = rir_sceneitem_get_id(named);
    auto apply = [id, bothCanvases, onTwin](const std::string &sceneUuid, bool state) {
        RIRSourceAutoRelease source(rir_get_source_by_uuid(sceneUuid.c_str()));
        rir_scene_t *scene = rir_scene_from_source(source.Get());
        // An item inside a group has the group's source as its scene, which is not found as a
        // plain scene, so the group lookup is tried next.
        if (!scene)
            scene = rir_group_from_source(source.Get());
        rir_sceneitem_t *found = scene ? rir_scene_find_sceneitem_by_id(scene, id) : nullptr;
        if (!found)
            return;
        if (onTwin) {
            if (RIRSceneItem twin = host::VerticalTwin(found))
                rir_sceneitem_set_visible(twin, state);
            return;
        }
        rir_sceneitem_set_visible(found, state);
        if (bothCanvases)
            if (RIRSceneItem twin = host::VerticalTwin(found))
                rir_sceneitem_set_visible(twin, state);
    };
    // Undo sets the opposite of the recorded state and redo the state itself. Example: hiding
    // records visible as false, so undo shows the item and redo hides it. Both directions receive
    // the same scene uuid as data.
    stack->add_action(
        name, [apply, visible](const std::string &d) { apply(d, !visible); },
        [apply, visible](const std::string &d) { apply(d, visible); }, data, data, false);
}

void SourceTreeItem::EnterEditMode()
{
    // Set before the status change and the widget swap, so mouse events during the rename leave
    // the boxes hidden.
    editing = true;
    OnMouseStatusChanged("normal");
    setFocusPolicy(Qt::StrongFocus);
    // Looked up and not fixed, because the optional icon shifts it: after the spacer or expand box
    // at 0, the label is at 2 with an icon and at 1 without. The editor takes this place and
    // ExitEditModeInternal puts the label back there.
    const int index = boxLayout->indexOf(label);
    boxLayout->removeWidget(label);
    label->hide();
    const char *name = rir_source_get_name(rir_sceneitem_get_source(sceneitem));
    editor = new QLineEdit(QString::fromUtf8(name ? name : ""));
    editor->selectAll();
    editor->setObjectName(QStringLiteral("sourceRenameEditor"));
    editor->installEventFilter(this);
    boxLayout->insertWidget(index, editor);
    // Focus given to the row goes to the editor, so the list can focus the row without knowing
    // about the editor.
    setFocusProxy(editor);
}

// Ends a rename and, when the tree holds undo data for a new group, completes that group's undo
// entry too. This also happens when the name is not saved, since the group exists either way.
void SourceTreeItem::ExitEditMode(bool save)
{
    editing = false;
    ExitEditModeInternal(save);
    if (!tree->groupUndoData)
        return;
    // Comes after the rename, so that the naming of a new group falls in the disabled span, and
    // before the group action, which has to be recorded.
    if (undo_stack *stack = host::UndoStack())
        stack->pop_disabled();
    RIRScene scene = host::CurrentScene();
    // Taken after the rename, so redo brings the group back with its final name.
    RIRData redo = host::BackupScene(scene);
    const QString name = Text("Undo.GroupItems").arg(QString::fromUtf8(newName.c_str()));
    rir_data_set_string(tree->groupUndoData, "Undo.GroupItems", newName.c_str());
    if (RIRSceneItem twin = host::VerticalTwin(sceneitem)) {
        RIRDataAutoRelease priv(rir_sceneitem_get_private_settings(twin));
        rir_data_set_string(tree->groupUndoData, "referenceSceneName",
                            rir_data_get_string(priv.Get(), "referenceSceneName"));
    }
    host::CreateSceneUndoRedoAction(name, tree->groupUndoData, redo);
    // Emptied so that the next ordinary rename does not record this group a second time.
    tree->groupUndoData = nullptr;
}

void SourceTreeItem::ExitEditModeInternal(bool save)
{
    // One editor can post several exits, for example by a key and then by losing focus; the later
    // ones find no editor and stop here.
    if (!editor)
        return;
    // Trims the ends and reduces inner runs of white space to one space: "  My   Cam " becomes "My
    // Cam". A name of spaces alone becomes empty and is refused below.
    newName = editor->text().simplified().toUtf8().toStdString();
    setFocusProxy(nullptr);
    const int index = boxLayout->indexOf(editor);
    boxLayout->removeWidget(editor);
    // The editor lives on until the event loop deletes it; without the filter, its last events no
    // longer reach eventFilter.
    editor->removeEventFilter(this);
    editor->deleteLater();
    editor = nullptr;
    setFocusPolicy(Qt::NoFocus);
    boxLayout->insertWidget(index, label);
    label->show();
    if (!save)
        return;

    QWidget *main = vex::scenedock::MainWindow();
    if (newName.empty()) {
        RIRMessageBox::information(main, Text("Alert.Title"), Text("NoNameEntered.Text"));
        return;
    }
    rir_source_t *source = sceneitem ? rir_sceneitem_get_source(sceneitem) : nullptr;
    const char *current = source ? rir_source_get_name(source) : nullptr;
    if (!current || newName == current)
        return;
    // Source names are looked up across all sources and not just in this scene, so a name used
    // elsewhere is refused as well and the old one stays.
    RIRSourceAutoRelease existing(rir_get_source_by_name(newName.c_str()));
    if (existing.Get()) {
        RIRMessageBox::information(main, Text("Alert.Title"), Text("NameExists.Text"));
        return;
    }

    const QSignalBlocker blocker(this);
    // A copy, because the pointer belongs to the source and its text does not outlast the rename
    // below.
    const std::string prevName = current;
    RIRSource sceneSource = host::CurrentSceneSource();
    const char *sceneUuidText = sceneSource ? rir_source_get_uuid(sceneSource) : nullptr;
    // Kept so that undo and redo can switch back to the scene in which the rename was made. It
    // stays empty when there is no current scene.
    const std::string sceneUuid = sceneUuidText ? sceneUuidText : "";
    const std::string uuid = rir_source_get_uuid(source);
    auto rename = [sceneUuid](const std::string &sourceUuid, const std::string &name) {
        // A source removed since the rename leaves the entry nothing to do: the scene stays too.
        RIRSourceAutoRelease target(rir_get_source_by_uuid(sourceUuid.c_str()));
        if (!target.Get())
            return;
        rir_source_set_name(target.Get(), name.c_str());
        RIRSourceAutoRelease scene(rir_get_source_by_uuid(sceneUuid.c_str()));
        if (scene.Get())
            host::SetCurrentScene(scene.Get());
    };
    // Both directions work on the source's uuid and differ in the name they set. The new name is
    // copied into the redo function because the newName member is overwritten by the next rename.
    if (undo_stack *stack = host::UndoStack())
        stack->add_action(
            Text("Undo.Rename").arg(QString::fromUtf8(newName.c_str())),
            [rename, prevName](const std::string &d) { rename(d, prevName); },
            [rename, to = newName](const std::string &d) { rename(d, to); }, uuid, uuid, false);
    rir_source_set_name(source, newName.c_str());
}

// Watches the rename editor and turns its cancel and confirm events into an exit. The exit is
// posted because it takes the editor apart, which must not happen while the editor's own event is
// being handled. Returning true keeps the event from the editor; all others pass through.
bool SourceTreeItem::eventFilter(QObject *object, QEvent *event)
{
    if (object != editor)
        return false;
    if (LineEditCanceled(event)) {
        vex_async_call(this, [this] { ExitEditMode(false); });
        return true;
    }
    if (LineEditChanged(event)) {
        vex_async_call(this, [this] { ExitEditMode(true); });
        return true;
    }
    return false;
}
