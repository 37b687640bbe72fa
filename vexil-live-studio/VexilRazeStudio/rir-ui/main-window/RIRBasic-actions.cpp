// Main-window slots of the output, studio-mode, settings and editing layers
// that are not built yet: each logs that it was asked and does nothing.
#include "RIRBasic.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>
#include <RIRStudioAPI.h>

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <liblog.h>

#define ACTIONS_MODULE "main/main-frame"

namespace {
void notBuilt(const char *operation)
{
    VEX_LOG_INFO(ACTIONS_MODULE, "%s: not available yet", operation);
}
} // namespace

void RIRBasic::TogglePreviewProgramMode()
{
    notBuilt("TogglePreviewProgramMode");
}

void RIRBasic::on_actionQuitApp_triggered()
{
    if (QWidget *frame = window())
        frame->close();
}

void RIRBasic::on_actionViewCurrentLog_triggered()
{
    notBuilt("on_actionViewCurrentLog_triggered");
}

void RIRBasic::EditSceneName()
{
    notBuilt("EditSceneName");
}

void RIRBasic::EditSceneItemName()
{
    notBuilt("EditSceneItemName");
}

void RIRBasic::PreviewScalingModeChanged(int)
{
    notBuilt("PreviewScalingModeChanged");
}

void RIRBasic::UpdateContextBar(bool)
{
    notBuilt("UpdateContextBar");
}

void RIRBasic::TogglePreview()
{
    notBuilt("TogglePreview");
}

void RIRBasic::UpdateTitleBar()
{
    config_t *global = GetGlobalConfig();
    const char *profile = global ? config_get_string(global, "Basic", "Profile") : nullptr;
    const char *collection = global ? config_get_string(global, "Basic", "SceneCollection") : nullptr;
    QString title = QStringLiteral("RIR %1").arg(QString::fromStdString(RIRApp::GetVersionString(false)));
    if (profile && *profile)
        title += QStringLiteral(" - %1: %2").arg(QTStr("TitleBar.Profile"), QString::fromUtf8(profile));
    if (collection && *collection)
        title += QStringLiteral(" - %1: %2").arg(QTStr("TitleBar.Scenes"), QString::fromUtf8(collection));
    setWindowTitle(title);
}

void RIRBasic::UpdatePreviewZoomEnabled()
{
    config_t *global = GetGlobalConfig();
    previewZoomEnabled = global && config_get_bool(global, "BasicWindow", "PreviewZoomEnabled");
}

void RIRBasic::on_resetDocks_triggered(bool)
{
    restoreState(startingDockLayout);
}

void RIRBasic::on_lockDocks_toggled(bool lock)
{
    const QDockWidget::DockWidgetFeatures features =
        lock ? QDockWidget::NoDockWidgetFeatures
             : QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;
    for (QDockWidget *dock : {static_cast<QDockWidget *>(ui->scenesDock), static_cast<QDockWidget *>(ui->sourcesDock),
                              static_cast<QDockWidget *>(ui->mixerDock), static_cast<QDockWidget *>(ui->chatDock)})
        dock->setFeatures(features);
}

void RIRBasic::on_sideDocks_toggled(bool side)
{
    setCorner(Qt::TopLeftCorner, side ? Qt::LeftDockWidgetArea : Qt::TopDockWidgetArea);
    setCorner(Qt::BottomLeftCorner, side ? Qt::LeftDockWidgetArea : Qt::BottomDockWidgetArea);
    setCorner(Qt::TopRightCorner, side ? Qt::RightDockWidgetArea : Qt::TopDockWidgetArea);
    setCorner(Qt::BottomRightCorner, side ? Qt::RightDockWidgetArea : Qt::BottomDockWidgetArea);
}

void RIRBasic::SetPreviewProgramMode(bool enabled)
{
    if (enabled)
        notBuilt("SetPreviewProgramMode");
    previewProgramMode = false;
}

void RIRBasic::OpenMultiviewWindow()
{
    notBuilt("OpenMultiviewWindow");
}

void RIRBasic::OpenMultiviewProjector()
{
    notBuilt("OpenMultiviewProjector");
}

void RIRBasic::UpdateMultiviewProjectorMenu()
{
    if (multiviewProjectorMenu) {
        multiviewProjectorMenu->clear();
        AddProjectorMenuMonitors(multiviewProjectorMenu, this, SLOT(OpenMultiviewProjector()));
    }
}

void RIRBasic::AddProjectorMenuMonitors(QMenu *parent, QObject *target, const char *slot)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        const QScreen *screen = screens[i];
        const QRect geometry = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        QString name = screen->name().simplified();
        if (name.isEmpty())
            name = QStringLiteral("%1 %2").arg(QTStr("Display")).arg(i + 1);
        const QString text = QStringLiteral("%1: %2x%3 @ %4,%5")
                                 .arg(name, QString::number(geometry.width() * ratio, 'g', 6),
                                      QString::number(geometry.height() * ratio, 'g', 6))
                                 .arg(geometry.x())
                                 .arg(geometry.y());
        QAction *action = parent->addAction(text, target, slot);
        action->setProperty("monitor", i);
    }
}

void RIRBasic::ManageExtraBrowserDocks()
{
    notBuilt("ManageExtraBrowserDocks");
}

void RIRBasic::handleResizeTrackerBeginEvent()
{
    notBuilt("handleResizeTrackerBeginEvent");
}

void RIRBasic::handleResizeTrackerEndEvent()
{
    notBuilt("handleResizeTrackerEndEvent");
}

void RIRBasic::InitRIRCallbacks()
{
    notBuilt("InitRIRCallbacks");
}

void RIRBasic::InitHotkeys()
{
    notBuilt("InitHotkeys");
}

void RIRBasic::CreateHotkeys()
{
    notBuilt("CreateHotkeys");
}

bool RIRBasic::InitService()
{
    notBuilt("InitService");
    return true;
}

void RIRBasic::UpdateEditMenu()
{
    notBuilt("UpdateEditMenu");
}

void RIRBasic::InitSceneCollections()
{
    notBuilt("InitSceneCollections");
}

void RIRBasic::RefreshProfiles()
{
    notBuilt("RefreshProfiles");
}

void RIRBasic::LoadAuth()
{
    notBuilt("Auth::Load");
}

void RIRBasic::LoadExtraBrowserDocks()
{
    notBuilt("LoadExtraBrowserDocks");
}

void RIRBasic::loadOcb2bBrowserSettingsDocks()
{
    notBuilt("loadOcb2bBrowserSettingsDocks");
}

void RIRBasic::NewYouTubeAppDock()
{
    notBuilt("NewYouTubeAppDock");
}

void RIRBasic::UpdatePreviewProgramIndicators()
{
    notBuilt("UpdatePreviewProgramIndicators");
}

void RIRBasic::loadProfile(const char *path, const char *, int)
{
    ++saveBlockCount;
    Load(path);
    --saveBlockCount;
}
