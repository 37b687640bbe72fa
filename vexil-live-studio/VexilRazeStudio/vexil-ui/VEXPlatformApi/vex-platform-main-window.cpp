/*
 * Finds the main window and forwards requests to it, repeating the lookup on each call instead of
 * caching the result. platformMainWindow accepts the application's window or a top-level one;
 * platformMainWindowInFrame goes on to search inside the top-level widgets. When no window is
 * found, the functions return null, empty or false, or do nothing.
 */
#include "vex-platform-main-window.h"

#include <RIRBasic.h>

#include <vex-async.h>

#include <QApplication>

RIRBasic *platformMainWindow()
{
    if (RIRBasic *window = RIRBasic::Get())
        return window;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<RIRBasic *>(widget))
            return window;
    }
    return nullptr;
}

RIRBasic *platformMainWindowInFrame()
{
    if (RIRBasic *window = platformMainWindow())
        return window;
    // An embedded window is not a top-level widget, so the loop in platformMainWindow passes over
    // it; findChild searches the whole subtree below each one.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = widget->findChild<RIRBasic *>())
            return window;
    }
    return nullptr;
}

QWidget *platformMainWidget()
{
    return platformMainWindow();
}

QString platformProfilePath(const QString &file)
{
    RIRBasic *main = platformMainWindow();
    return main ? main->GetProfilePath(file) : QString();
}

rir_service_t *platformStreamService()
{
    RIRBasic *main = platformMainWindow();
    return main ? main->GetService() : nullptr;
}

rir_output_t *platformStreamOutput()
{
    RIRBasic *main = platformMainWindow();
    return main ? main->GetSrteamOutput() : nullptr;
}

void platformConfigFPS(uint32_t &num, uint32_t &den)
{
    if (RIRBasic *main = platformMainWindow())
        main->GetConfigFPS(num, den);
}

void platformAddSourceLater(const char *id)
{
    // The lambda copies only the pointer, so the text behind id must still exist when the call
    // runs, as a string literal does.
    if (RIRBasic *main = platformMainWindow())
        vex_async_call(main, [main, id] { main->AddSource(id); });
}

QWidget *platformMainWidgetInFrame()
{
    return platformMainWindowInFrame();
}

bool platformMainFrameVisible()
{
    RIRBasic *main = platformMainWindowInFrame();
    // window() gives the top-level ancestor, so an embedded window is judged by whether its frame
    // shows.
    return main && main->window() && main->window()->isVisible();
}

QMetaObject::Connection platformConnectClosingInFrame(QObject *context, std::function<void()> closing)
{
    RIRBasic *main = platformMainWindowInFrame();
    // The empty Connection tests as false, which tells the caller that nothing was connected.
    if (!main)
        return {};
    return QObject::connect(main, &RIRBasic::mainClosing, context, std::move(closing));
}
