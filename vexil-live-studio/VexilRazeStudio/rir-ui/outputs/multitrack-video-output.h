#pragma once
// The multitrack video stream ("enhanced broadcasting"): a go-live
// configuration turned into one RTMP output carrying several video tracks of
// one encoder group, an optional local copy of the same tracks (the stream
// dump), the service with server and key, and the librir signals that release
// it all once the outputs have ended.
#include "goliveapi-records.h"
#include "multitrack-video-error.h"

#include <rir/calldata.h>
#include <rir/config-file.h>
#include <rir/rir-audio.h>
#include <rir/rir.hpp>

#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class QWidget;

bool MultitrackVideoDeveloperModeEnabled();

using RIREncoderGroupShared = std::shared_ptr<rir_encoder_group_t>;

class MultitrackVideoOutput
{
public:
    struct RIROutputObjects
    {
        RIROutputObjects() = default;
        RIROutputObjects(RIROutputObjects &&) = default;
        RIROutputObjects &operator=(RIROutputObjects &&other) noexcept;
        ~RIROutputObjects();

        RIROutputAutoRelease output;
        RIREncoderGroupShared video_encoder_group;
        std::vector<RIREncoderAutoRelease> audio_encoders;
        RIRServiceAutoRelease service;
        RIRSignal start_signal;
        RIRSignal stop_signal;
        RIRSignal deactivate_signal;

    private:
        void release();
    };

    void PrepareStreaming(QWidget *parent, const char *service_name, rir_service_t *service,
                          const std::optional<std::string> &rtmp_url, const QString &stream_key,
                          const char *audio_encoder_id, std::optional<uint32_t> maximum_aggregate_bitrate,
                          std::optional<uint32_t> maximum_video_tracks, std::optional<std::string> custom_config,
                          rir_data_t *dump_stream_to_file_config, size_t main_audio_mixer,
                          std::optional<size_t> vod_track_mixer, std::optional<bool> use_rtmps);

    // Resolves stream delay and dynamic bitrate, which multitrack video does not take; false: do not start.
    bool HandleIncompatibleSettings(QWidget *parent, config_t *config, rir_service_t *service, bool &useDelay,
                                    bool &enableNewSocketLoop, bool &enableDynBitrate);

    void StartedStreaming();
    void StopStreaming();
    signal_handler_t *StreamingSignalHandler();
    RIROutputAutoRelease CurrentStreamOutput();

    std::optional<RIROutputObjects> take_current();
    std::optional<RIROutputObjects> take_current_stream_dump();

    static void ReleaseOnMainThread(std::optional<RIROutputObjects> objects);

private:
    static void StreamStopHandler(void *arg, calldata_t *data);
    static void StreamDeactivateHandler(void *arg, calldata_t *data);
    static void RecordingStartHandler(void *arg, calldata_t *data);
    static void RecordingStopHandler(void *arg, calldata_t *data);
    static void RecordingDeactivateHandler(void *arg, calldata_t *data);

    std::mutex current_mutex;
    std::optional<RIROutputObjects> current;
    std::mutex current_stream_dump_mutex;
    std::optional<RIROutputObjects> current_stream_dump;

public:
    // Destroyed in this order: the dump, then the stream.
    ~MultitrackVideoOutput();
};

// The encoders of a configuration (one group of video tracks, the live and VOD audio tracks).
std::optional<RIREncoderGroupShared> create_video_encoders(const GoRazeApi::Config &config, rir_output_t *output,
                                                           rir_output_t *recording_output);
void create_audio_encoders(const GoRazeApi::Config &config, std::vector<RIREncoderAutoRelease> &audio_encoders,
                           rir_output_t *output, rir_output_t *recording_output, const char *audio_encoder_id,
                           size_t main_audio_mixer, std::optional<size_t> vod_track_mixer,
                           std::vector<speaker_layout> &requested_speaker_layouts, speaker_layout &current_layout);
[[noreturn]] void handle_speaker_layout_issues(QWidget *parent, const QString &multitrack_video_name,
                                               const std::vector<speaker_layout> &requested_layouts,
                                               speaker_layout layout);
