#pragma once
// The settings dialog's handle of the main window (main thread): the window's
// operations the pages use, reached as through a pointer (main->ProfileConfig()),
// without the pages compiling the window's class. Empty once the window is gone.
#include <QPointer>
#include <QString>

#include <cstddef>
#include <memory>

class Auth;
class IOutputHost;
class QObject;
class RIRBasic;
class VEXOutputHandler;
class VEXSceneListView;
struct config_data;
typedef struct config_data config_t;
struct rir_service;
typedef struct rir_service rir_service_t;

class RIRSettingsMainWindow
{
public:
    explicit RIRSettingsMainWindow(RIRBasic *window = nullptr);
    // The program's main window, or null.
    static RIRBasic *Program();

    RIRBasic *data() const;
    operator RIRBasic *() const { return data(); }
    const RIRSettingsMainWindow *operator->() const { return this; }
    IOutputHost *OutputHost() const;

    config_t *ProfileConfig() const;
    QString GetProfilePath(const QString &file) const;
    int GetProfilePath(char *path, size_t size, const char *file) const;
    bool InitBasicConfigDefaults() const;
    void InitBasicConfigDefaults2() const;
    void SaveProject() const;
    int ResetVideo() const;
    void ResetOutputs() const;
    void ResetAudioDevice(const char *sourceId, const char *deviceId, const char *deviceDesc, int channel) const;
    void CreateFirstRunSources() const;

    rir_service_t *GetService() const;
    void SetService(rir_service_t *service) const;
    void SaveService() const;
    void ClearService(const QString &platformName) const;
    void SetBroadcastFlowEnabled(bool enabled) const;
    // The stream account's authentication of the window (null: none).
    void SetAuth(std::shared_ptr<Auth> auth) const;
    VEXOutputHandler &OutputHandler() const;
    bool Active() const;
    bool IsStreamingActive() const;
    bool IsVerticalStreamingActive() const;
    bool IsRecordingActive() const;
    bool IsReplayBufferActive() const;
    bool IsVirtualCamActive() const;

    void ResetUI() const;
    void SystemTray(bool firstStarted) const;
    VEXSceneListView *SceneDock() const;
    void UpdatePreviewSafeAreas() const;
    void UpdatePreviewSpacingHelpers() const;
    void UpdatePreviewOverflowSettings() const;
    void UpdatePreviewZoomEnabled() const;
    void UpdateProjectorHideCursor() const;
    void UpdateProjectorAlwaysOnTop(bool top) const;
    void RefreshVolumeColors() const;
    void UpdateVolumeControlsDecayRate() const;
    void UpdateVolumeControlsPeakMeterType() const;

private:
    QPointer<QObject> window;
};
