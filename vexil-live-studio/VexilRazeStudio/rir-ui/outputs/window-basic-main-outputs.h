#pragma once
// The output handler of one canvas (main thread): its recording, stream,
// replay-buffer and virtual-camera outputs, the activity flags that the
// output callbacks keep from librir's threads, and the virtual camera's own
// view and scene. SimpleOutput and AdvancedOutput are its two modes; the
// dual-output wrapper VEXOutputHandler creates and owns them. The horizontal
// handler may own a multitrack video output, through which the stream then goes.
#include "RIROutputSet.h"
#include "output-host.h"

#include <rir/rir.hpp>

#include <QList>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

class VEXOutputHandler;
class MultitrackVideoOutput;

// Process-wide copies of the handlers' flags, read by the frontend API.
extern std::atomic<bool> streaming_active;
extern std::atomic<bool> streaming_active_v;
extern std::atomic<bool> recording_active;
extern std::atomic<bool> recording_paused;
extern std::atomic<bool> replaybuf_active;
extern std::atomic<bool> virtualcam_active;

// Fulfils its promise when the last holder lets it go.
struct StartMultitrackVideoStreamingGuard
{
    StartMultitrackVideoStreamingGuard() { future = promise.get_future().share(); }
    ~StartMultitrackVideoStreamingGuard() { promise.set_value(); }

    std::shared_future<void> GetFutureWhenCleanupDone() const { return future; }

private:
    std::promise<void> promise;
    std::shared_future<void> future;
};

struct OutputSnapshot
{
    int64_t totalFrames = 0;
    std::chrono::steady_clock::time_point time;
};

struct BasicOutputHandler
{
    OutputRef fileOutput;
    OutputRef streamOutput;
    OutputRef replayBuffer;
    OutputRef virtualCam;
    std::atomic<bool> streamingActive = false;
    std::atomic<bool> recordingActive = false;
    std::atomic<bool> delayActive = false;
    std::atomic<bool> replayBufferActive = false;
    std::atomic<bool> virtualCamActive = false;
    IOutputHost *main = nullptr;
    VEXOutputHandler *owner = nullptr;
    size_t index = 0;
    bool vertical = false;
    std::atomic<bool> multitrackVideoActive = false;
    // Shared with a preparation still running on a worker when the handler goes.
    std::shared_ptr<MultitrackVideoOutput> multitrackVideo;
    // Work queued for the main thread finds out through it whether the handler still exists.
    std::shared_ptr<int> lifetime = std::make_shared<int>(0);
    std::unique_ptr<QTimer> keyframeTimer;

    rir_view_t *virtualCamView = nullptr;
    video_t *virtualCamVideo = nullptr;
    rir_scene_t *vCamSourceScene = nullptr;
    rir_sceneitem_t *vCamSourceSceneItem = nullptr;

    std::string outputType;
    std::string lastError;
    std::string lastRecordingPath;

    RIRSignal startRecording;
    RIRSignal stopRecording;
    RIRSignal startReplayBuffer;
    RIRSignal stopReplayBuffer;
    RIRSignal startStreaming;
    RIRSignal stopStreaming;
    RIRSignal startVirtualCam;
    RIRSignal stopVirtualCam;
    RIRSignal deactivateVirtualCam;
    RIRSignal streamDelayStarting;
    RIRSignal streamStopping;
    RIRSignal recordStopping;
    RIRSignal recordFileChanged;
    RIRSignal replayBufferStopping;
    RIRSignal replayBufferSaved;

    OutputSnapshot streamSnapshot;
    OutputSnapshot recordSnapshot;

    BasicOutputHandler(IOutputHost *main, VEXOutputHandler *owner, size_t index);
    virtual ~BasicOutputHandler();

    virtual std::shared_future<void> SetupStreaming(rir_service_t *service, std::function<void(bool)> continuation) = 0;
    virtual bool StartStreaming(rir_service_t *service) = 0;
    virtual bool StartRecording() = 0;
    virtual bool StartReplayBuffer() { return false; }
    virtual bool StartVirtualCam();
    virtual void StopStreaming(bool force = false) = 0;
    virtual void StopRecording(bool force = false) = 0;
    virtual void StopReplayBuffer(bool force = false) { (void)force; }
    virtual void StopVirtualCam();
    virtual bool StreamingActive() const = 0;
    virtual bool RecordingActive() const = 0;
    virtual bool ReplayBufferActive() const { return false; }
    virtual bool VirtualCamActive() const;
    virtual void Update() = 0;
    virtual void SetupOutputs() = 0;
    virtual void UpdateVirtualCamOutputSource();
    virtual void DestroyVirtualCamView();
    virtual void DestroyVirtualCameraScene();

    // No output active and no multitrack stream: the encoders may be reset up.
    bool Active() const
    {
        return streamingActive || recordingActive || delayActive || replayBufferActive || virtualCamActive ||
               multitrackVideoActive;
    }

    config_t *Config() const { return main->OutputProfileConfig(); }
    RIROutputSet &OutputSet() const { return vertical ? rirOutputSet_v : rirOutputSet; }
    // Takes over a newly created output into a field and registers it in its slot.
    void AdoptOutput(OutputRef &field, RIROutputSet::Slot slot, rir_output_t *output);
    // The stream output that the current stream goes through: the multitrack one while it is in use.
    // Not a new reference: slots of the multitrack output are released on the main thread only.
    rir_output_t *CurrentStreamOutput() const;

    std::string GetRecordingFilename(const char *path, const char *container, bool noSpace, bool overwrite,
                                     const char *format, bool ffmpeg);
    void SetupAutoRemux(const char *&container);

    // Stream set-up services shared by both modes.
    std::shared_future<void> SetupMultitrackVideo(rir_service_t *service, std::string audioEncoderId,
                                                  size_t mainAudioMixer, std::optional<size_t> vodTrackMixer,
                                                  std::function<void(std::optional<bool>)> continuation);
    RIRDataAutoRelease GenerateMultitrackVideoStreamDumpConfig();
    void CheckStreamingSettings(bool reuse);
    // The stream goes to a Twitch channel over WHIP (never with dual output).
    bool IsTwitchWHIP() const;
    void OptimizeStreamingVideoSettings(rir_encoder_t *encoder, rir_data_t *settings);
    static const char *GetEncoderBFrameSettingName(rir_encoder_t *encoder);
    // The platform manager's answer when one is installed, else the service's (IsTwitchWHIP).
    bool IsWhip() const;
    void vex_log_output_info(rir_output_t *output, rir_service_t *service, const char *label);
    // Connects the stream signals of the given output to this handler's callbacks.
    void ConnectStreamSignals(rir_output_t *output);
    void DisconnectStreamSignals();
    // Stream start steps common to both modes: settings, delay, reconnect.
    rir_output_t *PrepareStreamStart(rir_service_t *service, bool reuse);
    // The failure record of a stream start that did not happen.
    void StreamStartFailed(rir_output_t *output);
    // A start alert over the main window.
    void ShowOutputAlert(const char *titleKey, const QString &message, bool queued);
};

std::string make_output_name(const char *name, size_t index);
// Gives the replay buffer's save hotkey the studio's translated description.
void NameReplaySaveHotkey(rir_output_t *replayBuffer);
rir_data_t *GetDataFromJsonFile(IOutputHost *main, const char *file);
void LogBasicProfile(const char *path, const char *label);
// The stream output type a service's protocol needs, or null.
const char *GetStreamOutputType(const rir_service_t *service);
size_t vex_generate_hash(const std::string &text);
struct VEXStreamChannel;
// One log line per platform going live on a stream (nothing for none).
void vex_log_stream_platform(const QList<VEXStreamChannel> &platforms);
// What a log line may show of a server address: scheme, host and port.
std::string vex_loggable_server(const char *url);

// Signal callbacks (any thread); the private data is the handler.
void RIRStreamStarting(void *data, calldata_t *params);
void RIRStreamStopping(void *data, calldata_t *params);
void RIRStartStreaming(void *data, calldata_t *params);
void RIRStopStreaming(void *data, calldata_t *params);
void RIRStartRecording(void *data, calldata_t *params);
void RIRRecordStopping(void *data, calldata_t *params);
void RIRStopRecording(void *data, calldata_t *params);
void RIRRecordFileChanged(void *data, calldata_t *params);
void RIRStartReplayBuffer(void *data, calldata_t *params);
void RIRReplayBufferStopping(void *data, calldata_t *params);
void RIRStopReplayBuffer(void *data, calldata_t *params);
void RIRReplayBufferSaved(void *data, calldata_t *params);
void RIRStartVirtualCam(void *data, calldata_t *params);
void RIRStopVirtualCam(void *data, calldata_t *params);
void RIRDeactivateVirtualCam(void *data, calldata_t *params);

// The stop code's name, valid for the life of the process.
const char *StopCodeString(int code);
bool return_first_id(void *param, const char *id);
void sendCodecAnalog(rir_encoder_t *encoder);
// The codec-usage record: "codec", "encodeDecode", "hw".
QVariantMap CodecAnalogRecord(const char *codec, const char *encoderId);
// The log line of a virtual camera configuration.
void log_vcam_changed(const VCamConfig &config, bool starting);

// Handlers of the two modes, created by the dual-output wrapper.
BasicOutputHandler *CreateSimpleOutputHandler(IOutputHost *main, VEXOutputHandler *owner, bool vertical);
BasicOutputHandler *CreateAdvancedOutputHandler(IOutputHost *main, VEXOutputHandler *owner, bool vertical);
