#pragma once
// The output handler of the advanced output mode (main thread): any stream
// encoder with the settings of streamEncoder.json, a recording that shares it
// or has its own (recordEncoder.json), six audio tracks for the stream and the
// recording, and a standard file or a free FFmpeg output.
#include "window-basic-main-outputs.h"

struct AdvancedOutput : BasicOutputHandler
{
    EncoderRef streamAudioEnc;
    EncoderRef streamArchiveEnc;
    EncoderRef streamTrack[MAX_AUDIO_MIXES];
    EncoderRef recordTrack[MAX_AUDIO_MIXES];
    EncoderRef videoStreaming;
    EncoderRef videoRecording;

    bool ffmpegOutput = false;
    bool ffmpegRecording = false;
    bool useStreamEncoder = false;
    bool useStreamAudioEncoder = false;
    bool usesBitrate = false;

    AdvancedOutput(IOutputHost *main, VEXOutputHandler *owner, size_t index);
    ~AdvancedOutput() override;

    void UpdateStreamSettings();
    void UpdateAudioSettings();
    void Update() override;
    void SetupOutputs() override;
    int GetAudioBitrate(size_t track, const char *encoderId) const;
    std::optional<size_t> VodTrackMixerIdx(rir_service_t *service);
    void SetupVodTrack(rir_service_t *service);

    std::shared_future<void> SetupStreaming(rir_service_t *service, std::function<void(bool)> continuation) override;
    bool StartStreaming(rir_service_t *service) override;
    bool StartRecording() override;
    bool StartReplayBuffer() override;
    void StopStreaming(bool force) override;
    void StopRecording(bool force) override;
    void StopReplayBuffer(bool force) override;
    bool StreamingActive() const override;
    bool RecordingActive() const override;
    bool ReplayBufferActive() const override;

private:
    void SetupStreaming();
    void SetupRecording();
    void SetupFFmpeg();
    bool MultiTrackProtocol() const;
    size_t StreamTrackIndex() const;
};
