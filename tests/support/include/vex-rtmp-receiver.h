#pragma once

// An RTMP ingest of our own on 127.0.0.1 that takes one enhanced multitrack publish at a time (the
// packaged ingest drops multitrack tags): it answers connect, createStream and publish, keeps the
// stream's metadata and every video tag by track (the classic AVC tags are track 0, the one-track
// multitrack tags carry their own track id), and writes each track out as an H.264 Annex-B file.

#include <QString>
#include <QVariantMap>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace vex::test {

struct ReceivedVideoFrame
{
    uint32_t timestamp_ms = 0;
    bool keyframe = false;
    std::vector<uint8_t> data; // 4-byte length-prefixed NAL units
};

struct ReceivedVideoTrack
{
    int id = 0;
    QString codec;                      // "avc1"
    std::vector<uint8_t> configuration; // the decoder configuration record of the sequence start
    std::vector<ReceivedVideoFrame> frames;
    bool ended = false; // a sequence end came
    uint64_t frame_bytes() const;
    std::vector<uint32_t> keyframe_times() const;
};

class RtmpReceiver
{
public:
    RtmpReceiver();
    ~RtmpReceiver();
    RtmpReceiver(const RtmpReceiver &) = delete;
    RtmpReceiver &operator=(const RtmpReceiver &) = delete;

    // Listens on a free port; false with the reason.
    bool start(QString *error);
    void stop();
    quint16 port() const { return m_port; }
    // "rtmp://127.0.0.1:PORT/app"
    QString url() const;

    // What the last publish sent (copies, taken under the receiver's lock).
    QString stream_name() const;
    QString app() const;
    QVariantMap metadata() const;
    std::map<int, ReceivedVideoTrack> video_tracks() const;
    int audio_tags() const;
    bool publishing() const { return m_publishing.load(); }
    // True once a publisher connected, published and went away.
    bool finished() const { return m_finished.load(); }
    // Each track as "<folder>/track-<id>.h264" (configuration, then every frame, with start codes).
    bool write_tracks(const QString &folder, QString *error) const;

private:
    void serve();
    void session(int fd);

    int m_listen_fd = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_publishing{false};
    std::atomic<bool> m_finished{false};

    mutable std::mutex m_mutex;
    QString m_stream;
    QString m_app;
    QVariantMap m_metadata;
    std::map<int, ReceivedVideoTrack> m_tracks;
    int m_audio_tags = 0;
};

} // namespace vex::test
