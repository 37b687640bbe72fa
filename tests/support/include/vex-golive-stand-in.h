#pragma once

// A stand-in go-live configuration service on 127.0.0.1 (on the stand-in HTTP server): it answers the
// configuration POST with a configuration of the video tracks asked for, or with an error status, an
// HTTP error, a page that is no configuration, or too late.
//
//     vex::test::GoLiveStandIn service;
//     ASSERT_TRUE(service.start());
//     service.answer_tracks({{1920, 1080, 6000}, {1280, 720, 3000}}, "rtmp://127.0.0.1:PORT/app/{stream_key}");
//     ... point "multitrack_video_configuration_url" at service.url() ...

#include "vex-stand-in-server.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <mutex>

namespace vex::test {

struct GoLiveTrack
{
    int width = 0;
    int height = 0;
    int bitrate_kbps = 0;
};

class GoLiveStandIn
{
public:
    bool start(QString *error = nullptr);
    void stop() { m_server.stop(); }
    // The configuration address.
    QString url() const;

    // A "success" configuration: one x264 track per entry (CBR, key frames every second, `fps`), one
    // AAC audio track, one RTMP ingest endpoint with the URL template and the configuration id.
    void answer_tracks(const QList<GoLiveTrack> &tracks, const QString &url_template, int fps = 30,
                       const QByteArray &config_id = "stand-in-config");
    // A configuration with a status of its own ("error", "warning", ...) and its HTML text (null: none).
    void answer_status(const QByteArray &result, const QByteArray &html = {});
    // Any other answer (an HTTP error, a page that is no configuration).
    void answer(const Reply &reply);
    // The current answer, sent only after `delay_ms`.
    void answer_late(int delay_ms);

    // The configuration JSON the last answer_tracks built.
    QByteArray configuration() const { return m_configuration; }
    QList<RecordedRequest> requests() const { return m_server.requests(); }
    StandInServer &server() { return m_server; }

private:
    void set_reply(const Reply &reply);

    StandInServer m_server;
    mutable std::mutex m_mutex; // the answer is read on the server's thread
    Reply m_reply;
    QByteArray m_configuration;
};

} // namespace vex::test
