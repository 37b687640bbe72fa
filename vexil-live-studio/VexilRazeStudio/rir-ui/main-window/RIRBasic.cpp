#include "RIRBasic.h"

#include <RIRApp.h>
#include <platform.h>

#include <liblog.h>
#include <vex-ui-modal.h>

#include <QCloseEvent>
#include <QWindow>

#define MAIN_WINDOW_MODULE "main/main-window"

QString QTStr(const char *key)
{
    return QString::fromUtf8(Str(key));
}

RIRBasic::RIRBasic(QWidget *parent) : RIRMainWindow(parent)
{
    setObjectName(QStringLiteral("RIRBasicMain"));
    setWindowFlags(Qt::Widget);
}

RIRBasic::~RIRBasic() = default;

RIRBasic *RIRBasic::Get()
{
    RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
    return app ? qobject_cast<RIRBasic *>(app->GetMainWindow()) : nullptr;
}

bool RIRBasic::RIRInit()
{
    QWidget *frame = window();
    frame->show();
    VEX_LOG_INFO(MAIN_WINDOW_MODULE, "main window shown");
    return true;
}

void RIRBasic::mainViewClose(QCloseEvent *event)
{
    VEX_LOG_INFO(MAIN_WINDOW_MODULE, "main window closing");
    vex_set_main_window_closing(true);
    event->accept();
}

void RIRBasic::closeEvent(QCloseEvent *event)
{
    // The main frame owns the close: asking it runs mainViewClose.
    QWidget *frame = window();
    if (frame && frame != this && !vex_is_main_window_closing()) {
        event->ignore();
        frame->close();
        return;
    }
    event->accept();
}

rir_source_t *RIRBasic::GetCurrentScene()
{
    return nullptr;
}

void RIRBasic::SetShowing(bool showing, bool)
{
    QWidget *frame = window();
    if (!showing) {
        frame->hide();
        return;
    }
    if (frame->isMinimized())
        frame->showNormal();
    bringWindowToTop(frame);
}

void RIRBasic::SetDisplayAffinity(QWindow *)
{
    if (!SetDisplayAffinitySupported())
        return;
}

void RIRBasic::SysTrayNotify(const QString &text, QSystemTrayIcon::MessageIcon icon)
{
    VEX_LOG_INFO(MAIN_WINDOW_MODULE, "tray notification (%d): %s", int(icon), qUtf8Printable(text));
}

void RIRBasic::UpdatePatronJson(const QString &text, const QString &error)
{
    if (!error.isEmpty())
        return;
    patronJson = text.toUtf8();
}
