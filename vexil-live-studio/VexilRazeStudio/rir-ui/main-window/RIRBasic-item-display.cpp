// How one scene item is drawn, chosen from the source menu: its source's deinterlacing
// mode and field order, the item's scale filter, blending method and blending mode.
// Each entry carries its value; the slots act on the item of the top selected row and,
// for the item settings with dual output on, on its selected vertical twin.
#include "RIRBasic.h"
#include "main-window-log.h"

#include <source-list-host.h>

#include <liblog.h>

#include <rir/rir-scene.h>
#include <rir/rir-vertical.h>

#include <QMenu>

namespace {

// Holds the value as a plain int so that tables built from different enums share one type and one
// menu helper; the slots cast it back to the proper enum.
struct Entry
{
    const char *key;
    int value;
};

// Table order is menu order, so moving a row changes only where it appears, not what it sets.
constexpr Entry kDeinterlaceModes[] = {
    {"Disable", RIR_DEINTERLACE_MODE_DISABLE},
    {"Deinterlacing.Discard", RIR_DEINTERLACE_MODE_DISCARD},
    {"Deinterlacing.Retro", RIR_DEINTERLACE_MODE_RETRO},
    {"Deinterlacing.Blend", RIR_DEINTERLACE_MODE_BLEND},
    {"Deinterlacing.Blend2x", RIR_DEINTERLACE_MODE_BLEND_2X},
    {"Deinterlacing.Linear", RIR_DEINTERLACE_MODE_LINEAR},
    {"Deinterlacing.Linear2x", RIR_DEINTERLACE_MODE_LINEAR_2X},
    {"Deinterlacing.Yadif", RIR_DEINTERLACE_MODE_YADIF},
    {"Deinterlacing.Yadif2x", RIR_DEINTERLACE_MODE_YADIF_2X},
};
// Shares a menu with the modes above but is a separate choice, so its actions carry "order" where
// the modes carry "mode".
constexpr Entry kFieldOrders[] = {
    {"Deinterlacing.TopFieldFirst", RIR_DEINTERLACE_FIELD_ORDER_TOP},
    {"Deinterlacing.BottomFieldFirst", RIR_DEINTERLACE_FIELD_ORDER_BOTTOM},
};
// In menu order; the values are the scale types, in another order.
constexpr Entry kScaleFilters[] = {
    {"Disable", RIR_SCALE_DISABLE},
    {"ScaleFiltering.Point", RIR_SCALE_POINT},
    {"ScaleFiltering.Bilinear", RIR_SCALE_BILINEAR},
    {"ScaleFiltering.Bicubic", RIR_SCALE_BICUBIC},
    {"ScaleFiltering.Lanczos", RIR_SCALE_LANCZOS},
    {"ScaleFiltering.Area", RIR_SCALE_AREA},
};
constexpr Entry kBlendingMethods[] = {
    {"BlendingMethod.Default", RIR_BLEND_METHOD_DEFAULT},
    {"BlendingMethod.SrgbOff", RIR_BLEND_METHOD_SRGB_OFF},
};
constexpr Entry kBlendingModes[] = {
    {"BlendingMode.Normal", RIR_BLEND_NORMAL},     {"BlendingMode.Additive", RIR_BLEND_ADDITIVE},
    {"BlendingMode.Subtract", RIR_BLEND_SUBTRACT}, {"BlendingMode.Screen", RIR_BLEND_SCREEN},
    {"BlendingMode.Multiply", RIR_BLEND_MULTIPLY}, {"BlendingMode.Lighten", RIR_BLEND_LIGHTEN},
    {"BlendingMode.Darken", RIR_BLEND_DARKEN},
};

// Adds one checkable action per row, with N deduced from the table. The slots take no arguments,
// so the value travels on the action as a dynamic property, and the property name given here must
// be the one the slot reads back.
template <size_t N>
void addEntries(QMenu *menu, const Entry (&entries)[N], const char *property, int current, RIRBasic *window,
                void (RIRBasic::*slot)())
{
    for (const Entry &entry : entries) {
        QAction *action = menu->addAction(QTStr(entry.key), window, slot);
        action->setProperty(property, entry.value);
        // Must come before setChecked, which Qt ignores on an action that is not checkable.
        // Setting the mark emits no triggered signal, so building the menu does not run the slot.
        action->setCheckable(true);
        // If the current value is not in the table, no entry is marked.
        action->setChecked(entry.value == current);
    }
}

// Reads the value back from the action that fired. No sender, or a sender without that property,
// gives 0, so a mistyped property name shows up as the choice with value 0 and not as an error.
int senderValue(QObject *sender, const char *property)
{
    return sender ? sender->property(property).toInt() : 0;
}

} // namespace

// Puts two independent groups into the menu it is given, each with its own mark, and returns that
// same menu so the call can be nested.
QMenu *RIRBasic::AddDeinterlacingMenu(QMenu *menu, rir_source_t *source)
{
    addEntries(menu, kDeinterlaceModes, "mode", int(rir_source_get_deinterlace_mode(source)), this,
               &RIRBasic::SetDeinterlacingMode);
    menu->addSeparator();
    addEntries(menu, kFieldOrders, "order", int(rir_source_get_deinterlace_field_order(source)), this,
               &RIRBasic::SetDeinterlacingOrder);
    return menu;
}

// Only reads the item's current filter to place the mark; the change is made in SetScaleFilter,
// which looks up the current item again when the entry is clicked.
QMenu *RIRBasic::AddScaleFilteringMenu(QMenu *menu, rir_sceneitem_t *item)
{
    addEntries(menu, kScaleFilters, "mode", int(rir_sceneitem_get_scale_filter(item)), this, &RIRBasic::SetScaleFilter);
    return menu;
}

QMenu *RIRBasic::AddBlendingMethodMenu(QMenu *menu, rir_sceneitem_t *item)
{
    addEntries(menu, kBlendingMethods, "method", int(rir_sceneitem_get_blending_method(item)), this,
               &RIRBasic::SetBlendingMethod);
    return menu;
}

QMenu *RIRBasic::AddBlendingModeMenu(QMenu *menu, rir_sceneitem_t *item)
{
    addEntries(menu, kBlendingModes, "mode", int(rir_sceneitem_get_blending_mode(item)), this,
               &RIRBasic::SetBlendingMode);
    return menu;
}

// Deinterlacing belongs to the source and not to the item, so the change shows wherever that
// source is used, and there is no separate step for a vertical twin.
void RIRBasic::SetDeinterlacingMode()
{
    const int mode = senderValue(sender(), "mode");
    rir_sceneitem_t *item = GetCurrentSceneItem();
    rir_source_set_deinterlace_mode(item ? rir_sceneitem_get_source(item) : nullptr, rir_deinterlace_mode(mode));
}

void RIRBasic::SetDeinterlacingOrder()
{
    const int order = senderValue(sender(), "order");
    // Looked up at the click and not remembered from the menu's creation, so the choice lands on
    // whatever item is current by then.
    rir_sceneitem_t *item = GetCurrentSceneItem();
    rir_source_set_deinterlace_field_order(item ? rir_sceneitem_get_source(item) : nullptr,
                                           rir_deinterlace_field_order(order));
}

void RIRBasic::SetScaleFilter()
{
    const int mode = senderValue(sender(), "mode");
    rir_sceneitem_t *item = GetCurrentSceneItem();
    rir_sceneitem_set_scale_filter(item, rir_scale_type(mode));
    // The twin's item settings are its own, so they have to be set separately. The holder declared
    // in the condition keeps the twin referenced until its call is done.
    if (vex_is_dual_output_on())
        if (RIRSceneItem twin = vex::sourcelist::VerticalSelectedTwin(item))
            rir_sceneitem_set_scale_filter(twin, rir_scale_type(mode));
    if (item) {
        // The byte array is kept in a variable because constData() points into it and must stay
        // valid through the logging call.
        const QByteArray control = QStringLiteral("Current top selected sceneitem (%1) scale filter mode : %2 ")
                                       .arg(QString::asprintf("%p", static_cast<void *>(item)))
                                       .arg(mode)
                                       .toUtf8();
        VEX_UI_STEP(MAIN_SOURCE_MODULE, control.constData(), "Click");
    }
}

void RIRBasic::SetBlendingMethod()
{
    const int method = senderValue(sender(), "method");
    rir_sceneitem_t *item = GetCurrentSceneItem();
    // Being current in the list is not enough here: the item must also be selected in the scene,
    // otherwise it is left unchanged.
    if (item && rir_sceneitem_selected(item))
        rir_sceneitem_set_blending_method(item, rir_blending_method(method));
    // Stands outside the check above, so a selected twin can be changed even when the horizontal
    // item was not.
    if (vex_is_dual_output_on())
        if (RIRSceneItem twin = vex::sourcelist::VerticalSelectedTwin(item))
            rir_sceneitem_set_blending_method(twin, rir_blending_method(method));
}

// Follows SetBlendingMethod step by step, but reads "mode", the name under which
// AddBlendingModeMenu stored the value.
void RIRBasic::SetBlendingMode()
{
    const int mode = senderValue(sender(), "mode");
    rir_sceneitem_t *item = GetCurrentSceneItem();
    if (item && rir_sceneitem_selected(item))
        rir_sceneitem_set_blending_mode(item, rir_blending_type(mode));
    if (vex_is_dual_output_on())
        if (RIRSceneItem twin = vex::sourcelist::VerticalSelectedTwin(item))
            rir_sceneitem_set_blending_mode(twin, rir_blending_type(mode));
}
