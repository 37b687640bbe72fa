#pragma once
// The main window's one output handler (main thread): the horizontal
// canvas's handler and, with dual output, the vertical one. It starts and
// stops both streams and merges their stream events into one sequence for the
// main window; recording, replay buffer and virtual camera are horizontal only.
#include "window-basic-main-outputs.h"

#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>
#include <future>
#include <memory>
#include <utility>

Q_DECLARE_METATYPE(BasicOutputHandler *)

class VEXOutputHandler : public QObject
{
    Q_OBJECT
public:
    enum StreamingType { Horizontal = 0, Vertical = 1, Both = 2 };

    VEXOutputHandler();
    ~VEXOutputHandler() override;

    void reset(IOutputHost *main);
    // Throws the handler constructors' message when one cannot be made.
    void reset(bool advanced, IOutputHost *main);
    void resetState();

    explicit operator bool() const;
    bool operator==(std::nullptr_t) const { return !bool(*this); }
    BasicOutputHandler *operator->() { return horizontal.get(); }
    const BasicOutputHandler *operator->() const { return horizontal.get(); }
    BasicOutputHandler *verticalHandler() const { return vertical.get(); }
    // New references to the current outputs, safe from any thread: read under the
    // canvas's output-set lock, under which the handlers are replaced too. The
    // stream is the multitrack one while it has its outputs; the vertical stream
    // exists only with dual output on.
    RIROutput StreamOutputRef(StreamingType side = Horizontal) const;
    RIROutput OutputRef(RIROutputSet::Slot slot) const;
    // Whether the handler is one of the two current ones (work queued by a
    // handler's callbacks may arrive after it was replaced).
    bool Owns(const BasicOutputHandler *handler) const
    {
        return handler && (handler == horizontal.get() || handler == vertical.get());
    }

    std::pair<std::shared_future<void>, std::shared_future<void>>
    SetupStreaming(rir_service_t *horizontalService, std::function<void(bool)> horizontalDone,
                   rir_service_t *verticalService, std::function<void(bool)> verticalDone);
    bool StartStreaming(rir_service_t *horizontalService, rir_service_t *verticalService);
    void StopStreaming(bool force, StreamingType type);
    bool StreamingActive() const;
    bool streamingActive() const;
    bool streamingActive(StreamingType type) const;
    bool Active() const;

    bool StartRecording() { return horizontal->StartRecording(); }
    bool StartReplayBuffer() { return horizontal->StartReplayBuffer(); }
    bool StartVirtualCam() { return horizontal->StartVirtualCam(); }
    void StopRecording(bool force) { horizontal->StopRecording(force); }
    void StopReplayBuffer(bool force) { horizontal->StopReplayBuffer(force); }
    void StopVirtualCam() { horizontal->StopVirtualCam(); }
    bool RecordingActive() const { return horizontal->RecordingActive(); }
    bool ReplayBufferActive() const { return horizontal->ReplayBufferActive(); }
    bool VirtualCamActive() const { return horizontal->VirtualCamActive(); }
    bool replayBufferActive() const { return horizontal->replayBufferActive; }
    bool virtualCamActive() const { return horizontal->virtualCamActive; }
    void Update() { horizontal->Update(); }
    void UpdateVirtualCamOutputSource() { horizontal->UpdateVirtualCamOutputSource(); }

public slots:
    void StreamDelayStarting(BasicOutputHandler *handler, int seconds);
    void StreamDelayStopping(BasicOutputHandler *handler, int seconds);
    void StreamingStart(BasicOutputHandler *handler);
    void StreamStopping(BasicOutputHandler *handler);
    void StreamingStop(BasicOutputHandler *handler, int code, QString error);
    void RecordingStart(BasicOutputHandler *handler);
    void RecordStopping(BasicOutputHandler *handler);
    void RecordingStop(BasicOutputHandler *handler, int code, QString error);
    void RecordingFileChanged(BasicOutputHandler *handler, QString previousPath);
    void ReplayBufferStart(BasicOutputHandler *handler);
    void ReplayBufferSaved(BasicOutputHandler *handler);
    void ReplayBufferStopping(BasicOutputHandler *handler);
    void ReplayBufferStop(BasicOutputHandler *handler, int code);
    void OnVirtualCamStart(BasicOutputHandler *handler);
    void OnVirtualCamStop(BasicOutputHandler *handler, int code);
    // The virtual camera's view, destroyed on this (its owner's) thread.
    void DestroyVirtualCamView(BasicOutputHandler *handler);

private:
    int sideOf(BasicOutputHandler *handler) const { return handler == horizontal.get() ? 0 : 1; }
    // Every side that started has made this report.
    bool allStartedReported(const bool (&reported)[2]) const;
    void reportFailedSide(int side, int code, const QString &error);
    void reportFailedStart(int side);
    // Runs the event with the main window on its thread.
    void forward(const std::function<void(IOutputHost &)> &event);

    std::unique_ptr<BasicOutputHandler> horizontal;
    std::unique_ptr<BasicOutputHandler> vertical;
    bool startResult[2] = {};
    bool delayStarting[2] = {};
    bool delayStopping[2] = {};
    bool streamingStarted[2] = {};
    bool startNotified = false;
    bool streamStopping[2] = {};
    bool streamStopped[2] = {};
    int delayStartSeconds[2] = {};
    int delayStopSeconds[2] = {};
    int stopCode[2] = {};
    QString lastError[2];
    IOutputHost *main = nullptr;
};
