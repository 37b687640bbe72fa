#pragma once
// The output handler of the simple output mode (main thread): one stream
// encoder kind and bitrate, a recording that shares the stream's encoders or
// has its own at a quality derived from the output size, or is lossless.
#include "window-basic-main-outputs.h"

// The librir video encoder id of a simple-mode encoder kind.
const char *get_simple_output_encoder(const char *kind);
// The preset key of a simple-mode stream encoder kind.
const char *simple_output_preset_key(const char *kind);

struct SimpleOutput : BasicOutputHandler
{
    EncoderRef audioStreaming;
    EncoderRef videoStreaming;
    EncoderRef audioRecording;
    EncoderRef audioArchive;
    EncoderRef videoRecording;
    EncoderRef audioTrack[MAX_AUDIO_MIXES];

    std::string videoEncoder;
    std::string videoQuality;
    bool usingRecordingPreset = false;
    bool ffmpegOutput = false;
    bool lowCPUx264 = false;

    SimpleOutput(IOutputHost *main, VEXOutputHandler *owner, size_t index);
    ~SimpleOutput() override;

    int CalcCRF(int crf);
    void UpdateRecordingSettings_x264_crf(int crf);
    void UpdateRecordingSettings_qsv11(int crf, bool av1);
    void UpdateRecordingSettings_nvenc(int cqp);
    void UpdateRecordingSettings_nvenc_hevc_av1(int cqp);
    void UpdateRecordingSettings_amd_cqp(int cqp);
    void UpdateRecordingSettings_apple(int quality);
    void UpdateRecordingSettings_apple_hevc(int quality);
    void UpdateRecordingSettings();
    void UpdateRecordingAudioSettings();
    void Update() override;

    void LoadRecordingPreset_Lossless();
    void LoadRecordingPreset_Lossy(const char *encoder);
    void LoadRecordingPreset();
    void LoadStreamingPreset_Lossy(const char *encoder);

    void UpdateRecording();
    bool ConfigureRecording(bool replayBuffer);
    bool IsVodTrackEnabled(rir_service_t *service);
    void SetupVodTrack(rir_service_t *service);
    int GetAudioBitrate() const;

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
    void SetupOutputs() override;

private:
    // Creates the stream output of the given type unless it has that type already.
    bool MakeStreamOutput(const char *type, const char *name);
};

bool CreateSimpleAACEncoder(EncoderRef &ref, int bitrate, const char *name, size_t idx);
bool CreateSimpleOpusEncoder(EncoderRef &ref, int bitrate, const char *name, size_t idx);
// The first registered encoder type of that codec, else null.
const char *FindAudioEncoderFromCodec(const char *codec);
