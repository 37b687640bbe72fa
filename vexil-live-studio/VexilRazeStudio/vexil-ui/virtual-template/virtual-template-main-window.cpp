/*
 * Picks the main window for the virtual-background views. A registered window wins until it is
 * destroyed or null is registered; after that the application's own is used, and the two lookups
 * give null without any window.
 */
#include "virtual-template-main-window.h"

#include <RIRBasic.h>

#include <QPointer>

namespace {
QPointer<RIRBasic> &registered()
{
    static QPointer<RIRBasic> main;
    return main;
}
} // namespace

RIRBasic *vex_virtual_background_main_window()
{
    return registered() ? registered().data() : RIRBasic::Get();
}

void vex_virtual_background_set_main_window(RIRBasic *main)
{
    registered() = main;
}

QWidget *vex_virtual_background_properties_window()
{
    RIRBasic *main = vex_virtual_background_main_window();
    return main ? main->GetPropertiesWindow() : nullptr;
}

rir_sceneitem_t *vex_virtual_background_current_item()
{
    RIRBasic *main = vex_virtual_background_main_window();
    return main ? main->GetCurrentSceneItem() : nullptr;
}
