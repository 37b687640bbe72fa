#pragma once

// Process-wide window state: the main view, the main-window flags, the stack of
// running modal dialogs and menus, and the counted hotkey lock.

#include <QPointer>
#include <QWidget>

#include <functional>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class QDialog;
class QMenu;

QPointer<QWidget> vex_get_main_view();
void vex_set_main_view(const QPointer<QWidget> &view);
bool vex_is_main_window_closing();
void vex_set_main_window_closing(bool closing);
bool vex_is_main_window_destroyed();
void vex_set_main_window_destroyed(bool destroyed);

bool vex_is_toplevel_view(QWidget *widget);
QWidget *vex_get_toplevel_view(QWidget *widget, QWidget *fallback);

void vex_push_modal_view(QDialog *dialog);
void vex_push_modal_view(QMenu *menu);
void vex_pop_modal_view(QDialog *dialog);
void vex_pop_modal_view(QMenu *menu);
bool vex_has_modal_view();
QPointer<QDialog> vex_get_last_modal_view();
void vex_notify_close_modal_views();
void vex_notify_close_modal_views_with_parent(QWidget *parent);

namespace vex {

// A dialog that knows how to close itself when no button was chosen.
class ICloseDialog
{
public:
    virtual ~ICloseDialog() = default;
    virtual void closeNoButton() = 0;
};

// Scope guard: global hotkeys are off while at least one lock lives.
class HotKeyLocker
{
public:
    HotKeyLocker();
    ~HotKeyLocker();
    HotKeyLocker(const HotKeyLocker &) = delete;
    HotKeyLocker &operator=(const HotKeyLocker &) = delete;

    static void setHotKeyCb(const std::function<void()> &enableCb, const std::function<void()> &disableCb);
    static int lockCount();
};

} // namespace vex

VEX_WIDGETS_END_EXPORTS
