/*
 * Forwards plain function calls to the product window, or to static functions of its class. Calls
 * that need the window fetch VEXBasic::instance() anew each time, so no pointer is kept here that
 * could outlive it. When it is null, the void calls return without effect and the getters give
 * null or an empty pixmap. The static forwards skip that test because they touch no instance.
 */
#include "vex-basic-calls.h"
#include "VEXBasic.h"

#include <ui_RIRBasic.h>

QObject *vex_basic_object()
{
    // The conversion to QObject needs the complete class, which is why VEXBasic.h is included here
    // and not in the header.
    return VEXBasic::instance();
}

void vex_basic_set_dpi(float dpi)
{
    if (VEXBasic *basic = VEXBasic::instance())
        basic->SetDpi(dpi);
}

QMainWindow *vex_basic_main_window()
{
    return VEXBasic::instance();
}

QDockWidget *vex_basic_chat_dock()
{
    VEXBasic *basic = VEXBasic::instance();
    // Ui() is tested as well as the window, since the dock is read through it; if either is null
    // the result is null.
    return basic && basic->Ui() ? basic->Ui()->chatDock : nullptr;
}

void vex_basic_show_horizontal_display(bool show)
{
    if (VEXBasic *basic = VEXBasic::instance())
        basic->showHorizontalDisplay(show);
}

void vex_basic_show_vertical_display(bool show)
{
    if (VEXBasic *basic = VEXBasic::instance())
        basic->showVerticalDisplay(show);
}

void vex_basic_popup_setting_view(const QString &page, const QString &item)
{
    if (VEXBasic *basic = VEXBasic::instance())
        basic->onPopupSettingView(page, item);
}

void vex_basic_singleton_wakeup()
{
    if (VEXBasic *basic = VEXBasic::instance())
        basic->singletonWakeup();
}

void vex_basic_clear_config_info()
{
    VEXBasic::clearVexilConfigInfo();
}

QWidget *vex_basic_properties_window()
{
    VEXBasic *main = VEXBasic::instance();
    return main ? main->GetPropertiesWindow() : nullptr;
}

void vex_basic_save_project()
{
    if (VEXBasic *main = VEXBasic::instance())
        main->SaveProject();
}

QPixmap vex_basic_source_pixmap(const QString &id, bool selected, const QSize &size)
{
    VEXBasic *main = VEXBasic::instance();
    return main ? main->GetSourcePixmap(id, selected, size) : QPixmap();
}

void vex_basic_open_discord()
{
    if (VEXBasic *basic = VEXBasic::instance())
        basic->on_actionDiscord_triggered();
}

void vex_basic_source_type_list(QList<QStringList> &groups, QStringList &others, QMap<QString, bool> &watched)
{
    VEXBasic::GetSourceTypeList(groups, others, watched);
}

bool vex_basic_tavik_source_url(QWidget *parent)
{
    return VEXBasic::bSuccessGetTavikSourceUrl(parent);
}
