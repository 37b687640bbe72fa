#pragma once
// The main window the manager's alerts and end views belong to: the
// application's, or, where the application holds none (a window opened on
// its own), the one main window that is open.
#include <cstdint>

#include <QMetaObject>

#include <functional>

class QObject;
class QString;
class QWidget;
class RIRBasic;
struct rir_output;
typedef struct rir_output rir_output_t;
struct rir_service;
typedef struct rir_service rir_service_t;

RIRBasic *platformMainWindow();
// The same, or else the product's main window, which sits inside its frame.
RIRBasic *platformMainWindowInFrame();
// platformMainWindow() as a widget (the parent of alerts).
QWidget *platformMainWidget();
// The same of platformMainWindowInFrame(); whether that window's frame shows; closing called
// (queued or direct as for any connection) when that window starts closing, until context ends.
QWidget *platformMainWidgetInFrame();
bool platformMainFrameVisible();
QMetaObject::Connection platformConnectClosingInFrame(QObject *context, std::function<void()> closing);
// The path of the file in the window's profile folder; empty without a window.
QString platformProfilePath(const QString &file);
// That window's stream service and stream output, and its frame rate (left as it is without a window).
rir_service_t *platformStreamService();
rir_output_t *platformStreamOutput();
void platformConfigFPS(uint32_t &num, uint32_t &den);
// Adds a source of the type to that window's current scene, on the window's thread.
void platformAddSourceLater(const char *id);
