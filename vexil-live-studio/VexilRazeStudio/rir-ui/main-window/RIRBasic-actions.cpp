// Main-window slots of the output, studio-mode, settings and editing layers
// that are not built yet: each logs that it was asked and does nothing.
#include "RIRBasic.h"
#include "ui_RIRBasic.h"

#include <RIRApp.h>

#include <liblog.h>

#define ACTIONS_MODULE "main/main-frame"

namespace {
void notBuilt(const char *operation)
{
    VEX_LOG_INFO(ACTIONS_MODULE, "%s: not available yet", operation);
}
} // namespace

void RIRBasic::StreamActionTriggered()
{
    notBuilt("StreamActionTriggered");
}

void RIRBasic::StartStreaming()
{
    notBuilt("StartStreaming");
}

void RIRBasic::StopStreaming(bool)
{
    notBuilt("StopStreaming");
}

void RIRBasic::ForceStopStreaming()
{
    notBuilt("ForceStopStreaming");
}

void RIRBasic::BroadcastButtonClicked()
{
    notBuilt("BroadcastButtonClicked");
}

void RIRBasic::RecordActionTriggered()
{
    notBuilt("RecordActionTriggered");
}

void RIRBasic::RecordPauseToggled()
{
    notBuilt("RecordPauseToggled");
}

void RIRBasic::ReplayBufferActionTriggered()
{
    notBuilt("ReplayBufferActionTriggered");
}

void RIRBasic::ReplayBufferSave()
{
    notBuilt("ReplayBufferSave");
}

void RIRBasic::VirtualCamActionTriggered()
{
    notBuilt("VirtualCamActionTriggered");
}

void RIRBasic::OpenVirtualCamConfig()
{
    notBuilt("OpenVirtualCamConfig");
}

void RIRBasic::TogglePreviewProgramMode()
{
    notBuilt("TogglePreviewProgramMode");
}

void RIRBasic::on_action_Settings_triggered()
{
    notBuilt("on_action_Settings_triggered");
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

void RIRBasic::CheckDiskSpaceRemaining()
{
    notBuilt("CheckDiskSpaceRemaining");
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

void RIRBasic::ResizePreview(uint32_t, uint32_t)
{
    notBuilt("ResizePreview");
}
