/*
 * Passes the settings pages' calls on to the main window that the handle was given. A call such as
 * main->ResetVideo() goes through the handle's own operator->, then data(), which turns the weak
 * pointer back into a RIRBasic, and from there to the window. The handle has no state besides that
 * pointer. The forwarding methods do not test it, so a caller that may outlive the window has to
 * check the handle for null first.
 */
#include "settings-main-window.h"

#include <RIRBasic.h>

// Storing a RIRBasic as a QObject pointer needs the complete class, so this constructor cannot
// move into the header, which only declares the name.
RIRSettingsMainWindow::RIRSettingsMainWindow(RIRBasic *window) : window(window) {}

// Asks RIRBasic directly and looks at no handle, so the result need not be the window that a given
// handle holds.
RIRBasic *RIRSettingsMainWindow::Program()
{
    return RIRBasic::Get();
}

// The static downcast is valid because the constructor takes nothing but a RIRBasic. A cleared
// pointer comes out as null.
RIRBasic *RIRSettingsMainWindow::data() const
{
    return static_cast<RIRBasic *>(window.data());
}

// The conversion to the base class keeps null as null, so unlike the forwarding methods this one
// may be called after the window is gone.
IOutputHost *RIRSettingsMainWindow::OutputHost() const
{
    return data();
}

config_t *RIRSettingsMainWindow::ProfileConfig() const
{
    return data()->ProfileConfig();
}

QString RIRSettingsMainWindow::GetProfilePath(const QString &file) const
{
    return data()->GetProfilePath(file);
}

int RIRSettingsMainWindow::GetProfilePath(char *path, size_t size, const char *file) const
{
    return data()->GetProfilePath(path, size, file);
}

bool RIRSettingsMainWindow::InitBasicConfigDefaults() const
{
    return data()->InitBasicConfigDefaults();
}

void RIRSettingsMainWindow::InitBasicConfigDefaults2() const
{
    data()->InitBasicConfigDefaults2();
}

void RIRSettingsMainWindow::SaveProject() const
{
    data()->SaveProject();
}

// The result is a status code to compare with RIR_VIDEO_SUCCESS, not a true or false value.
int RIRSettingsMainWindow::ResetVideo() const
{
    return data()->ResetVideo();
}

void RIRSettingsMainWindow::ResetOutputs() const
{
    data()->ResetOutputs();
}

void RIRSettingsMainWindow::ResetAudioDevice(const char *sourceId, const char *deviceId, const char *deviceDesc,
                                             int channel) const
{
    data()->ResetAudioDevice(sourceId, deviceId, deviceDesc, channel);
}

void RIRSettingsMainWindow::CreateFirstRunSources() const
{
    data()->CreateFirstRunSources();
}

rir_service_t *RIRSettingsMainWindow::GetService() const
{
    return data()->GetService();
}

void RIRSettingsMainWindow::SetService(rir_service_t *service) const
{
    data()->SetService(service);
}

void RIRSettingsMainWindow::SaveService() const
{
    data()->SaveService();
}

void RIRSettingsMainWindow::ClearService(const QString &platformName) const
{
    data()->ClearService(platformName);
}

void RIRSettingsMainWindow::SetBroadcastFlowEnabled(bool enabled) const
{
    data()->SetBroadcastFlowEnabled(enabled);
}

// Assigns the window's member itself, so no method of the window runs on the change. The by-value
// parameter is moved on, which saves a second reference count.
void RIRSettingsMainWindow::SetAuth(std::shared_ptr<Auth> auth) const
{
    data()->auth = std::move(auth);
}

// The reference says nothing about whether a handler is set up; test the handler itself as a bool
// before using it.
VEXOutputHandler &RIRSettingsMainWindow::OutputHandler() const
{
    return data()->OutputHandler();
}

bool RIRSettingsMainWindow::Active() const
{
    return data()->Active();
}

bool RIRSettingsMainWindow::IsStreamingActive() const
{
    return data()->IsStreamingActive();
}

bool RIRSettingsMainWindow::IsVerticalStreamingActive() const
{
    return data()->IsVerticalStreamingActive();
}

bool RIRSettingsMainWindow::IsRecordingActive() const
{
    return data()->IsRecordingActive();
}

bool RIRSettingsMainWindow::IsReplayBufferActive() const
{
    return data()->IsReplayBufferActive();
}

bool RIRSettingsMainWindow::IsVirtualCamActive() const
{
    return data()->IsVirtualCamActive();
}

void RIRSettingsMainWindow::ResetUI() const
{
    data()->ResetUI();
}

void RIRSettingsMainWindow::SystemTray(bool firstStarted) const
{
    data()->SystemTray(firstStarted);
}

VEXSceneListView *RIRSettingsMainWindow::SceneDock() const
{
    return data()->SceneDock();
}

void RIRSettingsMainWindow::UpdatePreviewSafeAreas() const
{
    data()->UpdatePreviewSafeAreas();
}

void RIRSettingsMainWindow::UpdatePreviewSpacingHelpers() const
{
    data()->UpdatePreviewSpacingHelpers();
}

void RIRSettingsMainWindow::UpdatePreviewOverflowSettings() const
{
    data()->UpdatePreviewOverflowSettings();
}

void RIRSettingsMainWindow::UpdatePreviewZoomEnabled() const
{
    data()->UpdatePreviewZoomEnabled();
}

void RIRSettingsMainWindow::UpdateProjectorHideCursor() const
{
    data()->UpdateProjectorHideCursor();
}

void RIRSettingsMainWindow::UpdateProjectorAlwaysOnTop(bool top) const
{
    data()->UpdateProjectorAlwaysOnTop(top);
}

void RIRSettingsMainWindow::RefreshVolumeColors() const
{
    data()->RefreshVolumeColors();
}

void RIRSettingsMainWindow::UpdateVolumeControlsDecayRate() const
{
    data()->UpdateVolumeControlsDecayRate();
}

void RIRSettingsMainWindow::UpdateVolumeControlsPeakMeterType() const
{
    data()->UpdateVolumeControlsPeakMeterType();
}
