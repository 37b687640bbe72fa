#pragma once
// Which code handles each action of the main window's form: a member of the
// window (reached through the member pointer, so that an override of the
// product window runs), or the other owner that connects it. The window
// connects the table once its form is built; nothing is connected by name.
#include <span>

class QAction;
class RIRBasic;
class Ui_RIRBasic;

enum class MainWindowActionSignal {
    Triggered,        // triggered(), the handler takes nothing
    TriggeredChecked, // triggered(bool checked)
    Toggled,          // toggled(bool checked)
};

struct MainWindowAction
{
    QAction *Ui_RIRBasic::*action = nullptr;
    MainWindowActionSignal signal = MainWindowActionSignal::Triggered;
    void (RIRBasic::*handler)() = nullptr;
    void (RIRBasic::*checkedHandler)(bool) = nullptr;
    // Who handles the action when the window does not ("none" for form-only actions).
    const char *handledElsewhere = nullptr;
    // The product window's handler of the action, where it has its own.
    const char *productHandler = nullptr;
};

// Every action of the form, each once.
std::span<const MainWindowAction> vex_main_window_actions();

// Connects the window's handlers of the table to the form's actions, and the
// form's widgets (context menus, scroll bars, the source buttons) to theirs.
void vex_connect_main_window_actions(RIRBasic *window, Ui_RIRBasic *form);
