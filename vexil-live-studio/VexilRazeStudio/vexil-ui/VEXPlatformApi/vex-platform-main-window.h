#pragma once
// The main window the manager's alerts and end views belong to: the
// application's, or, where the application holds none (a window opened on
// its own), the one main window that is open.
#include <RIRBasic.h>

#include <QApplication>

inline RIRBasic *platformMainWindow()
{
    if (RIRBasic *window = RIRBasic::Get())
        return window;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<RIRBasic *>(widget))
            return window;
    }
    return nullptr;
}

// The same, or else the product's main window, which sits inside its frame.
inline RIRBasic *platformMainWindowInFrame()
{
    if (RIRBasic *window = platformMainWindow())
        return window;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = widget->findChild<RIRBasic *>())
            return window;
    }
    return nullptr;
}
