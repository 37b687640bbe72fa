/*
 * Builds a dialog that edits one scene item's position, rotation, size, alignment, bounds and
 * crop, writing changes to the item as they are made. Signals from channel 0 and from the scene
 * choose the current item, and their static handlers hand the widget work to the dialog's thread.
 * RefreshControls copies the item into the controls; OnControlChanged and OnCropChanged copy the
 * controls back. Two flags stop these from feeding each other: refreshingControls silences the
 * slots during a refresh, and applyingTransform makes the dialog ignore the item_transform signal
 * of its own write. Snapshots taken on opening and closing turn the session into one undo step.
 */
#include "RIRBasicTransform.h"

#include "recording-tools-resources.h"

#include <RIRApp.h>
#include <rir-app-text.h>
#include <rir-metatypes.h>
#include <VEXComboBox.h>
#include <VEXEdits.h>
#include <vex-ui-css.h>

#include <rir/calldata.h>
#include <rir/rir-scene.h>
#include <rir/rir-source.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidgetItem>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <iterator>
#include <object-thread-call.h>

namespace {

QString TStr(const char *key)
{
    return QString::fromUtf8(Str(key));
}

// Row order is shared with alignKeys: a combo box index is used directly as an index here. Row 5,
// for example, reads "CenterRight" and writes RIR_ALIGN_RIGHT, so both tables must be reordered
// together.
constexpr uint32_t listToAlign[] = {
    RIR_ALIGN_TOP | RIR_ALIGN_LEFT,
    RIR_ALIGN_TOP,
    RIR_ALIGN_TOP | RIR_ALIGN_RIGHT,
    RIR_ALIGN_LEFT,
    RIR_ALIGN_CENTER,
    RIR_ALIGN_RIGHT,
    RIR_ALIGN_BOTTOM | RIR_ALIGN_LEFT,
    RIR_ALIGN_BOTTOM,
    RIR_ALIGN_BOTTOM | RIR_ALIGN_RIGHT,
};

constexpr const char *alignKeys[] = {
    "Basic.TransformWindow.Alignment.TopLeft",     "Basic.TransformWindow.Alignment.TopCenter",
    "Basic.TransformWindow.Alignment.TopRight",    "Basic.TransformWindow.Alignment.CenterLeft",
    "Basic.TransformWindow.Alignment.Center",      "Basic.TransformWindow.Alignment.CenterRight",
    "Basic.TransformWindow.Alignment.BottomLeft",  "Basic.TransformWindow.Alignment.BottomCenter",
    "Basic.TransformWindow.Alignment.BottomRight",
};

// The row index is cast to rir_bounds_type on writing and back to an index on reading, so the rows
// must follow the enum's values. Row 0 must stay the "None" entry, because OnBoundsType takes
// index 0 to mean that there are no bounds.
constexpr const char *boundsKeys[] = {
    "Basic.TransformWindow.BoundsType.None",         "Basic.TransformWindow.BoundsType.Stretch",
    "Basic.TransformWindow.BoundsType.ScaleInner",   "Basic.TransformWindow.BoundsType.ScaleOuter",
    "Basic.TransformWindow.BoundsType.ScaleToWidth", "Basic.TransformWindow.BoundsType.ScaleToHeight",
    "Basic.TransformWindow.BoundsType.MaxOnly",
};

// Inverse of listToAlign by linear search on the exact flag combination: RIR_ALIGN_BOTTOM alone
// gives row 7. A combination that is not in the table shows as row 0, top left.
int AlignToList(uint32_t alignment)
{
    for (int i = 0; i < int(std::size(listToAlign)); ++i)
        if (listToAlign[i] == alignment)
            return i;
    return 0;
}

// Enumeration callback: true asks for the next item, false ends the walk once a selected item is
// stored in param. An item is tested before its children, so a selected group wins over a selected
// item inside it.
bool find_sel(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto *found = static_cast<RIRSceneItem *>(param);
    if (rir_sceneitem_selected(item)) {
        *found = item;
        return false;
    }
    if (rir_sceneitem_is_group(item)) {
        rir_sceneitem_group_enum_items(item, find_sel, param);
        // The nested walk reports only through param, so the result is checked here to end the
        // outer walk as well. Without this, a later selected item could overwrite the one found in
        // the group.
        if (*found)
            return false;
    }
    return true;
}

// Gives an empty item when the scene is null or nothing in it is selected; SetItemQt takes that as
// "nothing to edit" and disables the controls.
RIRSceneItem FirstSelected(rir_scene_t *scene)
{
    RIRSceneItem found;
    if (scene)
        rir_scene_enum_items(scene, find_sel, &found);
    return found;
}

// The type is not checked: T must be the type that the signal stored under this name. The pointer
// starts as null, so it stays null if the read writes nothing.
template <typename T> T *DataPointer(calldata_t *data, const char *name)
{
    void *ptr = nullptr;
    calldata_get_data(data, name, &ptr, sizeof(ptr));
    return static_cast<T *>(ptr);
}

VEXDoubleSpinBox *SpinBox(const char *name, double low, double high, int decimals, const char *suffix,
                          const char *accessible, QWidget *parent)
{
    auto *box = new VEXDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(low, high);
    box->setDecimals(decimals);
    box->setMinimumWidth(120);
    // Decoded as UTF-8, unlike the object name, because the rotation box passes a degree sign,
    // which is not ASCII.
    box->setSuffix(QString::fromUtf8(suffix));
    box->setAccessibleName(TStr(accessible));
    return box;
}

QLabel *RowLabel(const char *name, const char *key, QWidget *parent)
{
    auto *label = new QLabel(TStr(key), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(TStr(key));
    label->setMinimumWidth(170);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Puts two controls side by side in one frame so that they can fill a single form row. Both arrive
// with another parent and are moved into the frame, which then owns them.
QWidget *Pair(const char *name, QWidget *first, QWidget *second, int spacing, QWidget *parent)
{
    auto *frame = new QWidget(parent);
    frame->setObjectName(QString::fromLatin1(name));
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    first->setParent(frame);
    second->setParent(frame);
    layout->addWidget(first);
    layout->addWidget(second);
    return frame;
}

} // namespace

void RIRBasicTransformForm::setupUi(QWidget *widget)
{
    widget->setObjectName(QStringLiteral("RIRBasicTransform"));
    auto *verticalLayout = new QVBoxLayout(widget);
    verticalLayout->setContentsMargins(20, 20, 20, 20);
    container = new QWidget(widget);
    container->setObjectName(QStringLiteral("container"));
    auto *horizontalLayout = new QHBoxLayout(container);
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    auto *formLayout = new QFormLayout();
    formLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    formLayout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    formLayout->setHorizontalSpacing(15);
    formLayout->setVerticalSpacing(10);
    horizontalLayout->addLayout(formLayout);

    positionX = SpinBox("positionX", -90001, 90001, 4, " px", "Basic.TransformWindow.PositionX", container);
    positionY = SpinBox("positionY", -90001, 90001, 4, " px", "Basic.TransformWindow.PositionY", container);
    formLayout->addRow(RowLabel("label", "Basic.TransformWindow.Position", container),
                       Pair("widget", positionX, positionY, 6, container));
    rotation = SpinBox("rotation", -360, 360, 2, "\u00b0", "Basic.TransformWindow.Rotation", container);
    rotation->setSingleStep(0.1);
    formLayout->addRow(RowLabel("label_2", "Basic.TransformWindow.Rotation", container), rotation);
    sizeX = SpinBox("sizeX", -90001, 90001, 4, " px", "Basic.TransformWindow.Width", container);
    sizeY = SpinBox("sizeY", -90001, 90001, 4, " px", "Basic.TransformWindow.Height", container);
    formLayout->addRow(RowLabel("label_3", "Basic.TransformWindow.Size", container),
                       Pair("widget_2", sizeX, sizeY, 6, container));

    align = new VEXComboBox(container);
    align->setObjectName(QStringLiteral("align"));
    boundsAlign = new VEXComboBox(container);
    boundsAlign->setObjectName(QStringLiteral("boundsAlign"));
    for (const char *key : alignKeys) {
        align->addItem(TStr(key));
        boundsAlign->addItem(TStr(key));
    }
    align->setAccessibleName(TStr("Basic.TransformWindow.Alignment"));
    boundsAlign->setAccessibleName(TStr("Basic.TransformWindow.BoundsAlignment"));
    // The bounds controls start disabled to match row 0 of boundsType. That row becomes current
    // while the list is filled, before a slot is connected, and loading an item without bounds
    // does not change the index, so OnBoundsType would not run to disable them.
    boundsAlign->setEnabled(false);
    formLayout->addRow(RowLabel("label_4", "Basic.TransformWindow.Alignment", container), align);
    boundsType = new VEXComboBox(container);
    boundsType->setObjectName(QStringLiteral("boundsType"));
    for (const char *key : boundsKeys)
        boundsType->addItem(TStr(key));
    boundsType->setAccessibleName(TStr("Basic.TransformWindow.BoundsType"));
    formLayout->addRow(RowLabel("label_5", "Basic.TransformWindow.BoundsType", container), boundsType);
    formLayout->addRow(RowLabel("label_6", "Basic.TransformWindow.BoundsAlignment", container), boundsAlign);
    // The minimum of 1 keeps a bounds box from being given a zero or negative extent, whereas the
    // size boxes above accept negative values.
    boundsWidth = SpinBox("boundsWidth", 1, 90001, 4, " px", "Basic.TransformWindow.BoundsWidth", container);
    boundsHeight = SpinBox("boundsHeight", 1, 90001, 4, " px", "Basic.TransformWindow.BoundsHeight", container);
    boundsWidth->setEnabled(false);
    boundsHeight->setEnabled(false);
    formLayout->addRow(RowLabel("label_7", "Basic.TransformWindow.Bounds", container),
                       Pair("widget_3", boundsWidth, boundsHeight, 10, container));
    cropToBounds = new QCheckBox(TStr("Basic.TransformWindow.CropToBounds"), container);
    cropToBounds->setObjectName(QStringLiteral("cropToBounds"));
    cropToBounds->setAccessibleName(TStr("Basic.TransformWindow.CropToBounds"));
    formLayout->addRow(QString(), cropToBounds);

    auto *cropCells = new QWidget(container);
    auto *gridLayout = new QGridLayout(cropCells);
    gridLayout->setHorizontalSpacing(15);
    gridLayout->setVerticalSpacing(10);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setColumnStretch(1, 1);
    gridLayout->setColumnStretch(3, 1);
    // Places the label in the cell left of its box, so column must be at least 1. "Right" at row
    // 0, column 3 has its label in column 2. Only the box columns 1 and 3 were given stretch, so
    // the labels keep their natural width.
    const auto cropBox = [&](const char *name, const char *accessible, const char *labelName, const char *labelKey,
                             int row, int column) {
        auto *box = new QSpinBox(cropCells);
        box->setObjectName(QString::fromLatin1(name));
        box->setRange(0, 100000);
        box->setMinimumWidth(100);
        box->setSuffix(QStringLiteral(" px"));
        box->setAccessibleName(TStr(accessible));
        auto *label = new QLabel(TStr(labelKey), cropCells);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setBuddy(box);
        gridLayout->addWidget(label, row, column - 1);
        gridLayout->addWidget(box, row, column);
        return box;
    };
    cropLeft = cropBox("cropLeft", "Basic.TransformWindow.CropLeft", "label_9", "Left", 0, 1);
    cropRight = cropBox("cropRight", "Basic.TransformWindow.CropRight", "label_10", "Right", 0, 3);
    cropTop = cropBox("cropTop", "Basic.TransformWindow.CropTop", "label_11", "Top", 1, 1);
    cropBottom = cropBox("cropBottom", "Basic.TransformWindow.CropBottom", "label_12", "Bottom", 1, 3);
    formLayout->addRow(RowLabel("label_8", "Basic.TransformWindow.Crop", container), cropCells);

    verticalLayout->addWidget(container);
    verticalLayout->addStretch(5);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Close | QDialogButtonBox::Reset, widget);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    verticalLayout->addWidget(buttonBox);
}

RIRBasicTransform::RIRBasicTransform(RIRSceneItem item, QWidget *parent, RIRTransformDialogHost host_)
    : VEXDialogView(parent), form(new RIRBasicTransformForm), host(std::move(host_))
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    form->setupUi(content());
    resize(564, 313);
    setWidthResizeEnabled(false);
    // The dialog's style sheet lives with the other windows' sheets.
    vex_recording_tools_resources();
    vex_add_css(this, {QStringLiteral("RIRBasicTransform")});

    // The slots are connected after setupUi, so filling the combo boxes does not trigger them, and
    // before SetItem, so that loading an item with bounds reaches OnBoundsType and enables the
    // bounds controls.
    for (VEXDoubleSpinBox *box : {form->positionX, form->positionY, form->rotation, form->sizeX, form->sizeY,
                                  form->boundsWidth, form->boundsHeight})
        connect(box, &QDoubleSpinBox::valueChanged, this, &RIRBasicTransform::OnControlChanged);
    for (VEXComboBox *box : {form->align, form->boundsAlign})
        connect(box, &QComboBox::currentIndexChanged, this, &RIRBasicTransform::OnControlChanged);
    // Has its own slot because a change of type also enables or fills other controls; that slot
    // ends by calling OnControlChanged itself.
    connect(form->boundsType, &QComboBox::currentIndexChanged, this, &RIRBasicTransform::OnBoundsType);
    for (QSpinBox *box : {form->cropLeft, form->cropRight, form->cropTop, form->cropBottom})
        connect(box, &QSpinBox::valueChanged, this, &RIRBasicTransform::OnCropChanged);
    connect(form->cropToBounds, &QCheckBox::stateChanged, this, &RIRBasicTransform::OnControlChanged);

    if (QPushButton *close = form->buttonBox->button(QDialogButtonBox::Close))
        close->setDefault(true);
    if (QPushButton *reset = form->buttonBox->button(QDialogButtonBox::Reset))
        connect(reset, &QPushButton::clicked, this, [this] {
            // The host's hook is optional and does the whole reset. The controls are not refreshed
            // here; that is left to the item_transform handler.
            if (host.reset)
                host.reset();
        });
    // The Close button has the reject role, so it arrives here. Rejecting discards nothing, since
    // edits have already been written to the item.
    connect(form->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    if (host.shortcutFilter)
        installEventFilter(host.shortcutFilter);

    SetScene(RIRScene(rir_sceneitem_get_scene(item)));
    SetItem(item);
    rir_source_t *source = rir_sceneitem_get_source(item);
    setWindowTitle(TStr("Basic.TransformWindow.Title").arg(QString::fromUtf8(rir_source_get_name(source))));
    // Taken after the item is loaded and before the user can edit. Loading does not alter the
    // item, because refreshingControls holds back the writes, so this is the state that undo
    // returns to.
    undoSnapshot = host.snapshot ? host.snapshot() : std::string();
    channelSignal.Connect(rir_get_signal_handler(), "channel_change", RIRChannelChanged, this);
}

RIRBasicTransform::~RIRBasicTransform()
{
    // Equal snapshots mean that nothing changed, and no undo entry is added. Without a snapshot
    // hook both strings are empty, so that case adds none either.
    const std::string redo = host.snapshot ? host.snapshot() : std::string();
    if (undoSnapshot != redo && host.addUndo) {
        const QString scene = host.currentSceneName ? host.currentSceneName() : QString();
        host.addUndo(TStr("Undo.Transform").arg(scene), undoSnapshot, redo);
    }
    // The signals are disconnected before the form is deleted, because their handlers receive this
    // dialog as a raw pointer and lead to code that uses the form.
    sceneSignals.clear();
    channelSignal.Disconnect();
    currentItem = nullptr;
    delete form;
}

// Moves the signal connections to another scene. The old ones are dropped first, so a null scene
// leaves the dialog listening to no scene. The current item is not touched; callers that want
// another one call SetItem as well.
void RIRBasicTransform::SetScene(RIRScene scene)
{
    sceneSignals.clear();
    if (!scene)
        return;
    signal_handler_t *handler = rir_source_get_signal_handler(rir_scene_get_source(scene));
    sceneSignals.emplace_back(handler, "item_transform", RIRSceneItemTransform, this);
    sceneSignals.emplace_back(handler, "item_remove", RIRSceneItemRemoved, this);
    sceneSignals.emplace_back(handler, "item_select", RIRSceneItemSelect, this);
    sceneSignals.emplace_back(handler, "item_deselect", RIRSceneItemDeselect, this);
    sceneSignals.emplace_back(handler, "item_locked", RIRSceneItemLocked, this);
}

// Entry point for the signal handlers, which may run on another thread. The item is captured by
// value, and the widget work is done in SetItemQt on the dialog's thread.
void RIRBasicTransform::SetItem(RIRSceneItem item)
{
    RunOnObjectThread(this, [this, item] { SetItemQt(item); });
}

// Must run on the dialog's thread. An empty item leaves the last values visible but disables the
// controls and the Reset button; a locked item is still loaded, so its values can be read but not
// edited.
void RIRBasicTransform::SetItemQt(RIRSceneItem newItem)
{
    currentItem = newItem;
    if (currentItem)
        RefreshControls();
    const bool enabled = currentItem && !rir_sceneitem_locked(currentItem);
    form->container->setEnabled(enabled);
    if (QPushButton *reset = form->buttonBox->button(QDialogButtonBox::Reset))
        reset->setEnabled(enabled);
}

void RIRBasicTransform::SetEnabled(bool enable)
{
    // Disabling the container disables its children without losing their own state. Bounds
    // controls that OnBoundsType turned off therefore stay off when the container is enabled
    // again.
    form->container->setEnabled(enable);
    if (QPushButton *reset = form->buttonBox->button(QDialogButtonBox::Reset))
        reset->setEnabled(enable);
}

void RIRBasicTransform::RefreshControls()
{
    if (!currentItem)
        return;
    rir_transform_info info;
    rir_sceneitem_get_info2(currentItem, &info);
    rir_sceneitem_crop crop;
    rir_sceneitem_get_crop(currentItem, &crop);
    rir_source_t *source = rir_sceneitem_get_source(currentItem);
    const uint32_t width = rir_source_get_width(source);
    const uint32_t height = rir_source_get_height(source);

    // Each setValue below can fire a change slot. Without this flag, the first one would make
    // OnControlChanged write the whole form back to the item while the remaining controls still
    // held the old values.
    refreshingControls = true;
    form->positionX->setValue(info.pos.x);
    form->positionY->setValue(info.pos.y);
    form->rotation->setValue(info.rot);
    // Size is shown in pixels, but the item stores a scale: a source 1920 wide at scale 0.5 shows
    // 960. OnControlChanged does the reverse division.
    form->sizeX->setValue(double(info.scale.x * float(width)));
    form->sizeY->setValue(double(info.scale.y * float(height)));
    form->align->setCurrentIndex(AlignToList(info.alignment));
    // With a zero width or height no scale can be worked out from a size, so both size boxes are
    // locked; OnControlChanged leaves the scale alone in the same case.
    const bool sized = width != 0 && height != 0;
    form->sizeX->setEnabled(sized);
    form->sizeY->setEnabled(sized);
    // Still reaches OnBoundsType when the index changes, even during a refresh. That is wanted:
    // the bounds controls are enabled or disabled there, while the write to the item is held back.
    form->boundsType->setCurrentIndex(int(info.bounds_type));
    form->boundsAlign->setCurrentIndex(AlignToList(info.bounds_alignment));
    form->boundsWidth->setValue(info.bounds.x);
    form->boundsHeight->setValue(info.bounds.y);
    form->cropToBounds->setChecked(info.crop_to_bounds);
    form->cropLeft->setValue(crop.left);
    form->cropRight->setValue(crop.right);
    form->cropTop->setValue(crop.top);
    form->cropBottom->setValue(crop.bottom);
    refreshingControls = false;

    setWindowTitle(TStr("Basic.TransformWindow.Title").arg(QString::fromUtf8(rir_source_get_name(source))));
}

void RIRBasicTransform::OnBoundsType(int index)
{
    if (index == -1)
        return;
    const bool enable = index != 0;
    for (QWidget *control : {static_cast<QWidget *>(form->boundsAlign), static_cast<QWidget *>(form->boundsWidth),
                             static_cast<QWidget *>(form->boundsHeight), static_cast<QWidget *>(form->cropToBounds)})
        control->setEnabled(enable);
    // The item still holds its old type here, so this is the moment the user first turns bounds
    // on. The box is filled with the source's own size, such as 1920 by 1080, as a starting point.
    if (!refreshingControls && currentItem && rir_sceneitem_get_bounds_type(currentItem) == RIR_BOUNDS_NONE) {
        rir_source_t *source = rir_sceneitem_get_source(currentItem);
        const bool wasRefreshing = refreshingControls;
        // Keeps the two setValue calls from writing separately, which would store the new type
        // with only the width filled in. The single write follows at the end.
        refreshingControls = true;
        form->boundsWidth->setValue(double(rir_source_get_width(source)));
        form->boundsHeight->setValue(double(rir_source_get_height(source)));
        refreshingControls = wasRefreshing;
    }
    OnControlChanged();
}

// Writes all transform controls at once, whichever of them changed. It starts from the item's
// present info so that the scale survives when the source has no size.
void RIRBasicTransform::OnControlChanged()
{
    if (refreshingControls || !currentItem)
        return;
    rir_source_t *source = rir_sceneitem_get_source(currentItem);
    const double width = double(rir_source_get_width(source));
    const double height = double(rir_source_get_height(source));
    rir_transform_info info;
    rir_sceneitem_get_info2(currentItem, &info);
    if (width != 0.0 && height != 0.0)
        info.scale = vec2{float(form->sizeX->value() / width), float(form->sizeY->value() / height)};
    info.pos = vec2{float(form->positionX->value()), float(form->positionY->value())};
    info.rot = float(form->rotation->value());
    // currentIndex is -1 when no row is selected; max turns that into row 0, so the table is not
    // read out of range.
    info.alignment = listToAlign[std::max(0, form->align->currentIndex())];
    info.bounds_type = rir_bounds_type(std::max(0, form->boundsType->currentIndex()));
    info.bounds_alignment = listToAlign[std::max(0, form->boundsAlign->currentIndex())];
    info.bounds = vec2{float(form->boundsWidth->value()), float(form->boundsHeight->value())};
    info.crop_to_bounds = form->cropToBounds->isChecked();
    // Covers the item_transform signal raised inside the call. Without it the handler would
    // refresh the controls and reset the text of the box the user is typing in.
    applyingTransform = true;
    rir_sceneitem_set_info2(currentItem, &info);
    applyingTransform = false;
}

// Crop is stored apart from the transform info, so it has its own write. The initializer is
// positional, in the order left, top, right, bottom, which differs from the order of the controls
// on the form.
void RIRBasicTransform::OnCropChanged()
{
    if (refreshingControls || !currentItem)
        return;
    const rir_sceneitem_crop crop{form->cropLeft->value(), form->cropTop->value(), form->cropRight->value(),
                                  form->cropBottom->value()};
    applyingTransform = true;
    rir_sceneitem_set_crop(currentItem, &crop);
    applyingTransform = false;
}

void RIRBasicTransform::OnSceneChanged(QListWidgetItem *current, QListWidgetItem *)
{
    if (!current)
        return;
    // The list entry must hold an RIRScene under Qt::UserRole. Any value that does not convert
    // gives an empty scene, and SetScene then only drops the old connections.
    SetScene(current->data(Qt::UserRole).value<RIRScene>());
}

void RIRBasicTransform::RIRChannelChanged(void *param, calldata_t *data)
{
    auto *dialog = static_cast<RIRBasicTransform *>(param);
    // Only channel 0 decides which scene the dialog follows; changes on other channels are
    // ignored.
    if (int(calldata_int(data, "channel")) != 0)
        return;
    rir_source_t *source = DataPointer<rir_source_t>(data, "source");
    rir_scene_t *scene = source ? rir_scene_from_source(source) : nullptr;
    // Both steps run in one call on the dialog's thread, so the connections and the item change
    // together. With no scene, the connections are cleared and the empty item disables the
    // controls.
    QMetaObject::invokeMethod(dialog, [dialog, holder = RIRScene(scene)] {
        dialog->SetScene(holder);
        dialog->SetItem(FirstSelected(holder));
    });
}

void RIRBasicTransform::RIRSceneItemTransform(void *param, calldata_t *data)
{
    auto *dialog = static_cast<RIRBasicTransform *>(param);
    rir_sceneitem_t *item = DataPointer<rir_sceneitem_t>(data, "item");
    // Only changes to the current item that come from elsewhere, such as dragging it in a preview,
    // need a refresh; the dialog's own writes already match the controls.
    if (item == dialog->currentItem.Get() && !dialog->applyingTransform)
        RunOnObjectThread(dialog, [dialog] { dialog->RefreshControls(); });
}

void RIRBasicTransform::RIRSceneItemRemoved(void *param, calldata_t *data)
{
    auto *dialog = static_cast<RIRBasicTransform *>(param);
    rir_scene_t *scene = DataPointer<rir_scene_t>(data, "scene");
    rir_sceneitem_t *item = DataPointer<rir_sceneitem_t>(data, "item");
    // Removing an item other than the current one changes nothing here. Otherwise the dialog moves
    // on to the first item still selected, or to none.
    if (item == dialog->currentItem.Get())
        dialog->SetItem(FirstSelected(scene));
}

// The latest selected item becomes the current one, even when others are still selected. Selecting
// the current item again does not reload it.
void RIRBasicTransform::RIRSceneItemSelect(void *param, calldata_t *data)
{
    auto *dialog = static_cast<RIRBasicTransform *>(param);
    rir_sceneitem_t *item = DataPointer<rir_sceneitem_t>(data, "item");
    if (item != dialog->currentItem.Get())
        dialog->SetItem(RIRSceneItem(item));
}

void RIRBasicTransform::RIRSceneItemDeselect(void *param, calldata_t *data)
{
    auto *dialog = static_cast<RIRBasicTransform *>(param);
    rir_scene_t *scene = DataPointer<rir_scene_t>(data, "scene");
    rir_sceneitem_t *item = DataPointer<rir_sceneitem_t>(data, "item");
    if (item != dialog->currentItem.Get())
        return;
    RIRSceneItem next = FirstSelected(scene);
    QMetaObject::invokeMethod(dialog, [dialog, next] {
        // The title is set first on purpose: if another item is still selected, SetItemQt
        // refreshes the controls and replaces it with that item's name. Only when none is left
        // does this text remain.
        dialog->setWindowTitle(TStr("Basic.TransformWindow.NoSelectedSource"));
        dialog->SetItemQt(next);
    });
}

void RIRBasicTransform::RIRSceneItemLocked(void *param, calldata_t *data)
{
    auto *dialog = static_cast<RIRBasicTransform *>(param);
    // Read inside the handler, so that only a plain bool, and not the signal's data, is carried to
    // the dialog's thread.
    const bool locked = calldata_bool(data, "locked");
    RunOnObjectThread(dialog, [dialog, value = bool(!locked)] { dialog->SetEnabled(value); });
}
