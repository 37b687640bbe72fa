#pragma once
// What the output handlers need of the main window that owns them (main
// thread). The main window implements it; the handlers never reach it
// otherwise, so this library stays below the main window's.
#include <rir/rir.h>
#include <rir/config-file.h>

#include <QString>

#include <string>

class QObject;
class QWidget;

// The virtual camera's content: 1 a scene, 2 a source, 3 the program, 4 the preview.
struct VCamConfig
{
    int type = 3;
    std::string scene;
    std::string source;
};

class IOutputHost
{
public:
    virtual ~IOutputHost() = default;

    // The main window: the thread and the lifetime the output events are queued to.
    virtual QObject *OutputEventReceiver() = 0;
    // The parent of the output alerts.
    virtual QWidget *OutputAlertParent() = 0;
    virtual config_t *OutputProfileConfig() = 0;
    // The horizontal canvas's stream service (not a new reference).
    virtual rir_service_t *GetService() = 0;
    virtual const VCamConfig &VirtualCamConfig() const = 0;
    virtual bool VirtualCamAvailable() const = 0;
    // The current scene's source (a new reference, or null).
    virtual rir_source_t *OutputCurrentSceneSource() = 0;
    // Path of a file in the current profile's folder; 0 or less on failure.
    virtual int OutputProfilePath(char *path, size_t size, const char *file) const = 0;

    // Count of active outputs (the main window clamps it at zero).
    virtual void changeOutputCount(int step) = 0;
    // The stream outputs that reported "starting" and have not ended yet.
    virtual void ActivateOutput(rir_output_t *output) = 0;
    virtual void DeactivateOutput(rir_output_t *output) = 0;
    virtual bool IsOutputActivated(rir_output_t *output) = 0;
    // Before a stream set-up the current account applies itself to the stream service.
    virtual void OutputStreamConfig() {}
    // Whether the platforms chosen for going live allow multitrack video: none chosen, or
    // Twitch alone.
    virtual bool OutputPlatformsAllowMultitrack() { return true; }
    // Whether the shopping-live platform is among the platforms chosen for going live.
    virtual bool OutputShoppingLiveChosen() { return false; }
    // The alert text of a stream stop code, for the notice of one canvas that stopped while
    // the other went live; empty for 0 (and then no notice shows).
    virtual QString OutputStreamErrorAlert(int /*code*/, const QString & /*error*/) { return {}; }

    // The outputs' events, merged over both canvases (main thread). Codes are
    // librir's output codes; the vertical ones are 0 without a vertical output.
    virtual void StreamDelayStarting(int seconds, int verticalSeconds) = 0;
    virtual void StreamDelayStopping(int seconds, int verticalSeconds) = 0;
    virtual void StreamingStart() = 0;
    virtual void StreamStopping() = 0;
    virtual void StreamingStop(int code, QString error, int verticalCode, QString verticalError) = 0;
    virtual void RecordingStart() = 0;
    virtual void RecordStopping() = 0;
    virtual void RecordingStop(int code, QString error) = 0;
    virtual void RecordingFileChanged(QString lastRecordingPath) = 0;
    virtual void ReplayBufferStart() = 0;
    virtual void ReplayBufferSaved() = 0;
    virtual void ReplayBufferStopping() = 0;
    virtual void ReplayBufferStop(int code) = 0;
    virtual void OnVirtualCamStart() = 0;
    virtual void OnVirtualCamStop(int code) = 0;
};

// The application's main window, once it exists (main thread).
void SetOutputMainHost(IOutputHost *host);
IOutputHost *OutputMainHost();

// The translation of a key from the application's texts, or the key itself.
QString OutputStr(const char *key);
