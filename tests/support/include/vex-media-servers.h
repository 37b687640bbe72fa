#pragma once

// Real media peers on 127.0.0.1 for tests: an nginx RTMP ingest that records what it receives,
// an ffmpeg SRT listener that writes what it receives, and ffprobe readings of media files.

#include <QDir>
#include <QHostAddress>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace vex::test {

// A port that was free a moment ago (TCP or UDP on 127.0.0.1).
quint16 free_tcp_port();
quint16 free_udp_port();

// A TCP port on 127.0.0.1 that refuses every connection while this lives: it is bound without listening,
// so no other program can take it and listen there (as one can on a port picked free a moment ago).
class RefusedTcpPort
{
public:
    RefusedTcpPort();
    ~RefusedTcpPort();
    RefusedTcpPort(const RefusedTcpPort &) = delete;
    RefusedTcpPort &operator=(const RefusedTcpPort &) = delete;
    quint16 port() const { return m_port; } // 0 when no port could be bound

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

// Whether the socket listening on `address`:`port` (127.0.0.1 or ::1) is held by process `pid`: a port picked free a
// moment ago can be taken by another program (another test suite on this machine) before the server binds it, and a
// connection to it then reaches that program instead.
bool loopback_listener_belongs_to(qint64 pid, const QHostAddress &address, quint16 port);
// Waits until the started server `process` holds the listener on `address`:`port` (probing every 150 ms,
// `probes` times at most); false once it ended or the probes ran out.
bool wait_for_own_listener(QProcess *process, const QHostAddress &address, quint16 port, int probes);

// An ffmpeg receiver of MPEG-TS over UDP (SRT, RIST): `ffmpeg <input> -c copy -f mpegts <file>`, started
// and waited for until it holds `port`; false with the reason (`what` names it in the text).
std::unique_ptr<QProcess> start_udp_receiver(const QStringList &input, quint16 port, const QString &file,
                                             const QString &what, QString *error);
// Waits for a receiver to end by itself, else stops it after `timeout_ms`; true when it ended by itself.
bool finish_udp_receiver(QProcess *process, int timeout_ms);
// Kills a receiver still running.
void kill_udp_receiver(QProcess *process);

class RtmpIngest
{
public:
    RtmpIngest();
    ~RtmpIngest();
    // Starts nginx on a free port (the same port again after stop()); false with the reason.
    bool start(QString *error);
    void stop();
    bool running() const;
    quint16 port() const { return m_port; }
    // The nginx master process while running, else 0.
    qint64 process_id() const { return running() ? m_process->processId() : 0; }
    // "rtmp://127.0.0.1:PORT/live"
    QString server_url() const;
    // Recordings of finished streams, "<key>.flv" in the record folder (of another
    // application: in its own sub-folder).
    QString recording(const QString &key) const;
    QString recording(const QString &key, const QString &application) const;
    // Before start(): the port to listen on (0, the default: a free one) and the folder the
    // recordings go to (empty, the default: inside the ingest's temporary folder).
    void set_port(quint16 port) { m_port = port; }
    void set_record_folder(const QString &folder) { m_record_folder = folder; }
    QString record_folder() const;
    // Before start(): one more application beside "live", recording into its own sub-folder.
    void add_application(const QString &name) { m_applications << name; }
    // "rtmp://127.0.0.1:PORT/NAME"
    QString application_url(const QString &name) const;

    // Before start(): listen on [::1] too, on the same port.
    void set_ipv6(bool on) { m_ipv6 = on; }
    // "rtmp://[::1]:PORT/live"
    QString ipv6_url() const;
    // Before start(): a TLS front (nginx's stream module) on a port of its own that hands the stream on to
    // the ingest, on 127.0.0.1 and 127.0.0.2. Its certificate, for "localhost" and 127.0.0.1 only, is signed by a
    // throw-away CA made at start.
    void set_tls_front(bool on) { m_tls = on; }
    quint16 tls_port() const { return m_tls_port; }
    // "rtmps://HOST:TLS_PORT/live", HOST 127.0.0.1 by default.
    QString tls_url(const QString &host = QStringLiteral("127.0.0.1")) const;
    // The PEM file of the CA that signed the front's certificate.
    QString ca_file() const;

private:
    bool make_certificates(QString *error);
    bool launch(QString *error, bool *port_taken);
    bool wait_listening(const QHostAddress &address, quint16 port, QString *error);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    quint16 m_tls_port = 0;
    QStringList m_applications;
    QString m_record_folder;
    bool m_ipv6 = false;
    bool m_tls = false;
};

class SrtListener
{
public:
    ~SrtListener();
    // Listens on a free UDP port and writes the received MPEG-TS into `file`.
    bool start(const QString &file, QString *error);
    // Waits until the sender has gone (the listener ends by itself) or kills it after `timeout_ms`.
    bool wait_finished(int timeout_ms);
    quint16 port() const { return m_port; }
    QString url() const;

private:
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};

struct ProbeResult
{
    bool ok = false;
    QString error;
    QString format;
    QString video_codec;
    QString audio_codec;
    int video_frames = -1;        // with count_frames, else -1
    double duration = 0.0;        // seconds
    QList<double> keyframe_times; // with key_frames: seconds of every video key frame
};

ProbeResult probe_media(const QString &path, bool count_frames, bool key_frames = false);

} // namespace vex::test
