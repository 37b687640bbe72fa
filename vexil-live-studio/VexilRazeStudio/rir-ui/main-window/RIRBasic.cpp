#include "RIRBasic.h"

#include <RIRApp.h>
#include <RIRStudioAPI.h>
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
    api = InitializeAPIInterface(this);
    // No save until the initialisation has run.
    DeferSaveBegin();
}

RIRBasic::~RIRBasic()
{
    for (rir_source_t *source : collectionSources)
        rir_source_release(source);
    if (currentScene)
        rir_source_release(currentScene);
    if (moduleSaveData)
        rir_data_release(moduleSaveData);
    if (recentColorConfig)
        rir_data_release(recentColorConfig);
}

RIRBasic *RIRBasic::Get()
{
    RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
    return app ? qobject_cast<RIRBasic *>(app->GetMainWindow()) : nullptr;
}

bool RIRBasic::RIRInit()
{
    if (!InitBasicConfig())
        throw "Failed to load basic.ini";
    if (!ResetAudio())
        throw "Failed to initialize audio";
    switch (ResetVideo()) {
    case RIR_VIDEO_SUCCESS:
        break;
    case RIR_VIDEO_MODULE_NOT_FOUND:
        throw "Failed to initialize video:  Graphics module not found";
    case RIR_VIDEO_INVALID_PARAM:
        throw "Failed to initialize video:  Invalid parameters";
    case RIR_VIDEO_NOT_SUPPORTED:
        throw "Failed to initialize video:\n\nRequired graphics API functionality not found.  Your GPU may not be "
              "supported.";
    default:
        throw "Failed to initialize video.  Your GPU may not be supported, or your graphics drivers may need to be "
              "updated.";
    }
    const std::string collectionPath = CurrentCollectionPath();
    if (collectionPath.empty())
        throw "Failed to get scene collection json file path";
    Load(collectionPath.c_str());
    --saveBlockCount;

    QWidget *frame = window();
    frame->show();
    VEX_LOG_INFO(MAIN_WINDOW_MODULE, "main window shown");
    return true;
}

void RIRBasic::mainViewClose(QCloseEvent *event)
{
    VEX_LOG_INFO(MAIN_WINDOW_MODULE, "main window closing");
    vex_set_main_window_closing(true);
    SaveProjectNow();
    DeferSaveBegin();
    ClearSceneData();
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
