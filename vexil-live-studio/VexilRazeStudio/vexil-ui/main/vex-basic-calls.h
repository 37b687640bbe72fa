#pragma once
// A few operations of the product window (VEXBasic::instance()) for the module's
// views that use nothing else of it, so that they need not compile its class.
// Main thread; without the window each does nothing or gives nothing.
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QString>
#include <QStringList>

class QDockWidget;
class QMainWindow;
class QObject;
class QSize;
class QWidget;

// The window as the context of connections to it; null without it.
QObject *vex_basic_object();
void vex_basic_set_dpi(float dpi);
// The window as a main window, and its chat dock.
QMainWindow *vex_basic_main_window();
QDockWidget *vex_basic_chat_dock();
void vex_basic_show_horizontal_display(bool show);
void vex_basic_show_vertical_display(bool show);
void vex_basic_popup_setting_view(const QString &page, const QString &item);
// A later start of the program woke this one.
void vex_basic_singleton_wakeup();
// VEXBasic::clearVexilConfigInfo (no window needed).
void vex_basic_clear_config_info();
// The window's open properties dialog.
QWidget *vex_basic_properties_window();
void vex_basic_save_project();
// The source type's icon.
QPixmap vex_basic_source_pixmap(const QString &id, bool selected, const QSize &size);
void vex_basic_open_discord();
// VEXBasic::GetSourceTypeList and VEXBasic::bSuccessGetTavikSourceUrl (no window needed).
void vex_basic_source_type_list(QList<QStringList> &groups, QStringList &others, QMap<QString, bool> &watched);
bool vex_basic_tavik_source_url(QWidget *parent);
