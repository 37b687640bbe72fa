#pragma once

// A loopback receiver of HLS uploads (target vex_hls_receiver), the way
// YouTube's HLS ingest takes them: each segment and each new playlist is sent
// by PUT or POST to "/http_upload_hls?cid=<stream name>&copy=0&file=<name>".
// Every upload is answered 200 (a missing "cid" or "file" 400); the newest
// body of each file is kept per stream name.
//
//     vex::test::HlsReceiver hls;
//     ASSERT_TRUE(hls.start());
//     service server: hls.serverTemplate()   (the catalogue's "{stream_key}" form)
//     ... stream ...
//     QString error;
//     ASSERT_TRUE(hls.joinSegments(key, folder.filePath("joined.ts"), &error)) << error.toStdString();

#include "vex-stand-in-server.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace vex::test {

class HlsReceiver
{
public:
    HlsReceiver();
    ~HlsReceiver();

    bool start(QString *error = nullptr);
    void stop() { m_server.stop(); }
    StandInServer &server() { return m_server; }

    // "http://127.0.0.1:PORT/http_upload_hls"
    QString uploadUrl() const;
    // The ingest address as a stream service holds it: "...?cid={stream_key}&copy=0&file=out.m3u8".
    QString serverTemplate() const;
    // The ingest address YouTube gives one stream: "...?cid=<name>&copy=0&file=".
    QString ingestionAddress(const QString &streamName) const;

    // The stream names that uploaded anything, in arrival order.
    QStringList streams() const;
    // The files of one stream, in the order they first arrived.
    QStringList files(const QString &streamName) const;
    QByteArray file(const QString &streamName, const QString &name) const;
    // The newest playlist of the stream (the last ".m3u8" upload) and the segments it lists.
    QByteArray playlist(const QString &streamName) const;
    QStringList playlistSegments(const QString &streamName) const;
    // The playlist's segments, each as received, written one after the other to path: false
    // (with the reason) without a playlist or when a listed segment never arrived.
    bool joinSegments(const QString &streamName, const QString &path, QString *error = nullptr) const;
    // Uploads answered, and the methods and content types they came with ("PUT video/MP2T").
    int uploads() const;
    QStringList kinds() const;

    struct State;

private:
    StandInServer m_server;
    std::shared_ptr<State> m_state;
};

} // namespace vex::test
