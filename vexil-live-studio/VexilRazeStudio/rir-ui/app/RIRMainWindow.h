#pragma once
// The base of the program's main window; the application object holds one.
#include <QMainWindow>

class RIRMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;
    // Configuration, audio and video, modules, outputs, the collection, docks.
    virtual bool RIRInit() = 0;
};
