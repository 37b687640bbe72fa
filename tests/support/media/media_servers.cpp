// nginx RTMP ingest, ffmpeg SRT listener and ffprobe, all on loopback.
#include "vex-media-servers.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace vex::test {

// Listening on port 0 makes the kernel choose an unused port. The server closes on return, so the
// caller's program can bind the number, but nothing reserves it in between: RtmpIngest::start()
// therefore picks again when another program was faster. 0 means no port could be had.
quint16 free_tcp_port()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

// Holds a loopback port that is bound but never put into listening, so connections to it are
// refused for as long as the object lives. An early return leaves m_port unset by this
// constructor.
RefusedTcpPort::RefusedTcpPort()
{
    // Close-on-exec keeps child programs from inheriting the descriptor; a child that held it
    // would keep the port occupied after the destructor.
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return;
    // No SO_REUSEADDR: another socket may then not bind the port, with or without it.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed address asks for port 0. getsockname() then overwrites the same struct with the
    // port the kernel chose, so it has to follow the bind.
    if (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
}

RefusedTcpPort::~RefusedTcpPort()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The UDP counterpart of free_tcp_port(): the socket is closed on return, which frees the port for
// the receiver to bind. 0 means failure.
quint16 free_udp_port()
{
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::LocalHost, 0))
        return 0;
    return socket.localPort();
}

namespace {

// The inode of the socket in LISTEN state on the loopback address and port, from the kernel's table, or 0.
quint64 loopback_listener_inode(const QHostAddress &address, quint16 port)
{
    const bool six = address.protocol() == QAbstractSocket::IPv6Protocol;
    QFile table(six ? QStringLiteral("/proc/net/tcp6") : QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return 0;
    // /proc tables have no size: read to the end, never by atEnd().
    const QList<QByteArray> lines = table.readAll().split('\n');
    const QByteArray local =
        (six ? QByteArrayLiteral("00000000000000000000000001000000:") : QByteArrayLiteral("0100007F:")) +
        QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray &line : lines) {
        // Columns are padded with spaces, which simplified() reduces to one each. Field 1 is the
        // local address, field 3 the state (0A is LISTEN) and field 9 the inode. The size check
        // skips the empty last line, and the heading fails the address comparison.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 9 && fields[1] == local && fields[3] == "0A")
            return fields[9].toULongLong();
    }
    return 0;
}

// Each entry of /proc/<pid>/fd is a link, and a socket's link reads "socket:[<inode>]", so finding
// that text proves the process has the socket open. A process that is gone, or whose folder cannot
// be read, lists no entries and gives false.
bool process_holds_socket(qint64 pid, quint64 inode)
{
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    const QByteArray wanted = "socket:[" + QByteArray::number(inode) + "]";
    // QDir::System is needed: the target of a socket link is no real path, and Qt lists such
    // broken links only with this flag.
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[PATH_MAX];
        // readlink() adds no terminating zero, so the comparison below takes exactly the returned
        // length.
        const ssize_t length = ::readlink(fds.filePath(fd).toLocal8Bit().constData(), target, sizeof target);
        if (length > 0 && QByteArray(target, int(length)) == wanted)
            return true;
    }
    return false;
}

} // namespace

// Joins the two lookups: the port's listener gives an inode, and the process must hold that inode.
// QProcess reports pid 0 when nothing runs and the first lookup gives 0 for no listener; both end
// in false.
bool loopback_listener_belongs_to(qint64 pid, const QHostAddress &address, quint16 port)
{
    const quint64 inode = loopback_listener_inode(address, port);
    return pid > 0 && inode && process_holds_socket(pid, inode);
}

// Tries to connect until the given process itself is the listener, the process ends, or the probes
// run out. A refused connection fails at once, so a round then costs about the 50 ms wait: 200
// probes are roughly ten seconds.
bool wait_for_own_listener(QProcess *process, const QHostAddress &address, quint16 port, int probes)
{
    for (int i = 0; i < probes; ++i) {
        QTcpSocket probe;
        probe.connectToHost(address, port);
        // Another program's listener on the port is not ours: the server fails to bind it and ends.
        if (probe.waitForConnected(100) && loopback_listener_belongs_to(process->processId(), address, port))
            return true;
        // Waiting on the process (not sleeping) sees it end without an event loop.
        if (process->state() != QProcess::Running || process->waitForFinished(50))
            break;
    }
    return false;
}

// ---- RTMP ingest ----------------------------------------------------------------------

RtmpIngest::RtmpIngest() : m_dir(std::make_unique<QTemporaryDir>()) {}

RtmpIngest::~RtmpIngest()
{
    stop();
}

// Does nothing when nginx already runs. A port that is already set is kept, and stop() does not
// clear it, so a restart comes back under the same URLs. The error pointer must not be null, as
// failures write through it.
bool RtmpIngest::start(QString *error)
{
    if (running())
        return true;
    if (!m_dir->isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    // A free port picked here that another program takes first is picked again.
    const bool pick = !m_port;
    const bool pick_tls = m_tls && !m_tls_port;
    for (int attempt = 1;; ++attempt) {
        if (pick)
            m_port = free_tcp_port();
        if (pick_tls)
            m_tls_port = free_tcp_port();
        bool taken = false;
        if (launch(error, &taken))
            return true;
        // Another round is worthwhile only if an address was in use and at least one port was
        // picked here; a caller's fixed ports would fail the same way again. The third attempt is
        // the last.
        if (!taken || !(pick || pick_tls) || attempt == 3)
            return false;
    }
}

// One attempt with the current ports: prepares the folders, writes nginx.conf, starts nginx and
// waits for each listener. port_taken is written only when that last wait fails, so other failures
// leave the caller's false and are not retried.
bool RtmpIngest::launch(QString *error, bool *port_taken)
{
    const QString dir = m_dir->path();
    const QString rec = record_folder();
    QDir().mkpath(rec);
    QDir().mkpath(dir + QStringLiteral("/logs"));
    // The worker runs as www-data when nginx starts as root.
    ::chmod(dir.toLocal8Bit().constData(), 0777);
    // Only the folder made here is opened to everyone. A caller's own folder keeps its
    // permissions, and the "user root" line below gives the worker access instead.
    if (m_record_folder.isEmpty())
        ::chmod(rec.toLocal8Bit().constData(), 0777);
    // The certificates name hosts, not ports, so later launches reuse them even when the ports
    // were picked again.
    if (m_tls && !QFileInfo::exists(ca_file()) && !make_certificates(error))
        return false;
    // nginx accepts load_module only ahead of the blocks that follow, so these lines must stay at
    // the top. The stream module is needed just for the TLS block.
    QString conf = QStringLiteral("load_module /usr/lib/nginx/modules/ngx_rtmp_module.so;\n");
    if (m_tls)
        conf += QStringLiteral("load_module /usr/lib/nginx/modules/ngx_stream_module.so;\n");
    // Started as root, the worker is another user that cannot reach into a caller's folder.
    if (!m_record_folder.isEmpty() && ::geteuid() == 0)
        conf += QStringLiteral("user root;\n");
    // With "daemon off" the nginx master stays the very process QProcess started. The ownership
    // check on the listening socket and terminate() in stop() both depend on that pid.
    conf += QStringLiteral("daemon off;\n"
                           "master_process on;\n"
                           "worker_processes 1;\n"
                           "pid %1/nginx.pid;\n"
                           "error_log %1/logs/error.log info;\n"
                           "events { worker_connections 64; }\n"
                           "rtmp {\n"
                           "  server {\n"
                           "    listen 127.0.0.1:%2;\n")
                .arg(dir)
                .arg(m_port);
    if (m_ipv6)
        conf += QStringLiteral("    listen [::1]:%1;\n").arg(m_port);
    // With record_unique off a recording is named after the stream key alone, which is the path
    // recording() builds. A unique suffix would break that lookup.
    conf += QStringLiteral("    application live {\n"
                           "      live on;\n"
                           "      record all;\n"
                           "      record_path %1;\n"
                           "      record_unique off;\n"
                           "    }\n")
                .arg(rec);
    // Each further application records into a subfolder of its own name, so the same key published
    // to two applications gives two files. recording(key, application) follows this layout.
    for (const QString &name : m_applications) {
        const QString folder = rec + QStringLiteral("/") + name;
        QDir().mkpath(folder);
        ::chmod(folder.toLocal8Bit().constData(), 0777);
        conf += QStringLiteral("    application %1 {\n"
                               "      live on;\n"
                               "      record all;\n"
                               "      record_path %2;\n"
                               "      record_unique off;\n"
                               "    }\n")
                    .arg(name, folder);
    }
    conf += QStringLiteral("  }\n"
                           "}\n");
    if (m_tls) {
        // TLS ends here and the plain stream goes on to the ingest.
        conf += QStringLiteral("stream {\n"
                               "  server {\n"
                               "    listen 127.0.0.1:%1 ssl;\n"
                               "    listen 127.0.0.2:%1 ssl;\n"
                               "    ssl_certificate %2/server.pem;\n"
                               "    ssl_certificate_key %2/server.key;\n"
                               "    proxy_pass 127.0.0.1:%3;\n"
                               "  }\n"
                               "}\n")
                    .arg(m_tls_port)
                    .arg(dir)
                    .arg(m_port);
    }
    QFile file(dir + QStringLiteral("/nginx.conf"));
    if (!file.open(QIODevice::WriteOnly) || file.write(conf.toUtf8()) < 0) {
        *error = QStringLiteral("cannot write the nginx configuration");
        return false;
    }
    // Closing flushes the buffered text; nginx must not be started before the whole configuration
    // is on disk.
    file.close();
    m_process = std::make_unique<QProcess>();
    // Merging the channels lets wait_listening() quote nginx's standard error with a single
    // readAll().
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(QStringLiteral("/usr/sbin/nginx"),
                     {QStringLiteral("-c"), dir + QStringLiteral("/nginx.conf"), QStringLiteral("-p"), dir});
    if (!m_process->waitForStarted(10000)) {
        *error = QStringLiteral("nginx did not start: ") + m_process->errorString();
        m_process.reset();
        return false;
    }
    // The reason for a failure travels in the error text: wait_listening() copies nginx's output
    // and log into it, and the words searched for here decide whether start() tries other ports.
    // Keep both in that message.
    if (!wait_listening(QHostAddress::LocalHost, m_port, error) ||
        (m_ipv6 && !wait_listening(QHostAddress::LocalHostIPv6, m_port, error)) ||
        (m_tls && !wait_listening(QHostAddress::LocalHost, m_tls_port, error))) {
        *port_taken = error->contains(QLatin1String("Address already in use"));
        // Has to come after the output was read, since it discards the process. With m_process
        // empty, the next attempt starts afresh.
        stop();
        return false;
    }
    return true;
}

// Ready once the port accepts connections.
bool RtmpIngest::wait_listening(const QHostAddress &address, quint16 port, QString *error)
{
    if (wait_for_own_listener(m_process.get(), address, port, 200))
        return true;
    // Only the last 2000 bytes of the log are quoted, to keep the message short; a log that cannot
    // be opened adds nothing. Both texts are inserted by one two-string arg() call, so a percent
    // sign in nginx's output is not taken for a placeholder.
    QFile log(m_dir->path() + QStringLiteral("/logs/error.log"));
    const QString logged =
        log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll().right(2000)) : QString();
    *error = QStringLiteral("nginx is not listening on %1 port %2: %3 %4")
                 .arg(address.toString())
                 .arg(port)
                 .arg(QString::fromLocal8Bit(m_process->readAll()), logged);
    return false;
}

// A CA and a server certificate it signs, for "localhost" and 127.0.0.1.
bool RtmpIngest::make_certificates(QString *error)
{
    const QString dir = m_dir->path();
    // The host names go into a file because "openssl x509 -req" does not by default take
    // extensions over from the request; they have to be supplied when signing.
    QFile ext(dir + QStringLiteral("/server.ext"));
    if (!ext.open(QIODevice::WriteOnly) ||
        ext.write("basicConstraints=CA:FALSE\nsubjectAltName=DNS:localhost,IP:127.0.0.1\n") < 0) {
        *error = QStringLiteral("cannot write the certificate extensions");
        return false;
    }
    ext.close();
    // "-nodes" leaves the private keys unencrypted, so neither the signing step nor nginx stops to
    // ask for a passphrase.
    const QStringList ec{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // The order matters: the first step makes the CA's key and certificate, the second the
    // server's key and request, and the third signs that request with the CA. Two days of validity
    // are enough, as the files live in the temporary folder.
    const QList<QStringList> steps{
        QStringList{QStringLiteral("req"), QStringLiteral("-x509")}
            << ec
            << QStringList{QStringLiteral("-keyout"), dir + QStringLiteral("/ca.key"), QStringLiteral("-out"),
                           ca_file(), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                           QStringLiteral("/CN=Throw-away test CA")},
        QStringList{QStringLiteral("req")}
            << ec
            << QStringList{QStringLiteral("-keyout"), dir + QStringLiteral("/server.key"), QStringLiteral("-out"),
                           dir + QStringLiteral("/server.csr"), QStringLiteral("-subj"),
                           QStringLiteral("/CN=localhost")},
        QStringList{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                    dir + QStringLiteral("/server.csr"), QStringLiteral("-CA"), ca_file(), QStringLiteral("-CAkey"),
                    dir + QStringLiteral("/ca.key"), QStringLiteral("-CAcreateserial"), QStringLiteral("-days"),
                    QStringLiteral("2"), QStringLiteral("-extfile"), dir + QStringLiteral("/server.ext"),
                    QStringLiteral("-out"), dir + QStringLiteral("/server.pem")},
    };
    for (const QStringList &args : steps) {
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        openssl.start(QStringLiteral("openssl"), args);
        // There is no separate wait for the start: if openssl cannot be run, waitForFinished()
        // fails too, and errorString() gives the reason while the output is empty.
        if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
            openssl.exitCode() != 0) {
            *error = QStringLiteral("openssl %1 failed: %2")
                         .arg(args.front(), QString::fromLocal8Bit(openssl.readAll()) + openssl.errorString());
            return false;
        }
    }
    return true;
}

// Ends nginx and forgets the process, but keeps the ports and the folder, so recordings stay
// readable and start() may be called again. Without a process it does nothing.
void RtmpIngest::stop()
{
    if (!m_process)
        return;
    // SIGTERM lets the master shut down its worker. SIGKILL gives it no chance to do so and is
    // therefore only the fallback after ten seconds.
    m_process->terminate();
    if (!m_process->waitForFinished(10000)) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    m_process.reset();
}

// An nginx that ended by itself counts as not running although m_process is still set, so start()
// launches a new one.
bool RtmpIngest::running() const
{
    return m_process && m_process->state() == QProcess::Running;
}

// The port is known only after start(), unless it was set beforehand. "live" is the application
// that launch() always configures.
QString RtmpIngest::server_url() const
{
    return QStringLiteral("rtmp://127.0.0.1:%1/live").arg(m_port);
}

QString RtmpIngest::application_url(const QString &name) const
{
    return QStringLiteral("rtmp://127.0.0.1:%1/%2").arg(m_port).arg(name);
}

QString RtmpIngest::ipv6_url() const
{
    return QStringLiteral("rtmp://[::1]:%1/live").arg(m_port);
}

QString RtmpIngest::tls_url(const QString &host) const
{
    return QStringLiteral("rtmps://%1:%2/live").arg(host).arg(m_tls_port);
}

// The certificate a client must trust to accept tls_url(). launch() also takes its existence as
// the sign that the certificates were made.
QString RtmpIngest::ca_file() const
{
    return m_dir->path() + QStringLiteral("/ca.pem");
}

QString RtmpIngest::record_folder() const
{
    return m_record_folder.isEmpty() ? m_dir->path() + QStringLiteral("/rec") : m_record_folder;
}

QString RtmpIngest::recording(const QString &key) const
{
    return record_folder() + QStringLiteral("/") + key + QStringLiteral(".flv");
}

// "live" records straight into the record folder, other applications into their subfolder: key
// "k1" of application "shop" is shop/k1.flv, of "live" k1.flv.
QString RtmpIngest::recording(const QString &key, const QString &application) const
{
    if (application == QLatin1String("live"))
        return recording(key);
    return record_folder() + QStringLiteral("/") + application + QStringLiteral("/") + key + QStringLiteral(".flv");
}

// ---- SRT listener ---------------------------------------------------------------------

std::unique_ptr<QProcess> start_udp_receiver(const QStringList &input, quint16 port, const QString &file,
                                             const QString &what, QString *error)
{
    // Runs ffmpeg to store what arrives on the port as an MPEG-TS file and hands the running
    // process to the caller. The port must be the one named in the input arguments, because
    // readiness is judged by that port alone. On failure the result is null and the error is set.
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::MergedChannels);
    QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                          QStringLiteral("-y")};
    // "-c copy" stores the received streams without encoding them again, so a probe of the file
    // sees the sender's codecs.
    arguments << input
              << QStringList{QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-f"),
                             QStringLiteral("mpegts"), file};
    process->start(QStringLiteral("ffmpeg"), arguments);
    if (!process->waitForStarted(10000)) {
        *error = QStringLiteral("ffmpeg did not start: ") + process->errorString();
        return nullptr;
    }
    // Give the receiver a moment to bind its socket.
    for (int i = 0; i < 50; ++i) {
        QUdpSocket socket;
        // UDP has no connection to test, so the port is probed by trying to bind it: success means
        // ffmpeg does not have it yet. Fifty rounds of 100 ms allow about five seconds.
        if (!socket.bind(QHostAddress::LocalHost, port))
            return process; // taken: ffmpeg is listening
        // The probe must let go of the port before the pause, or it would itself keep ffmpeg from
        // binding it.
        socket.close();
        if (process->state() == QProcess::NotRunning)
            break;
        QThread::msleep(100);
    }
    *error = QStringLiteral("the %1 did not bind: ").arg(what) + QString::fromLocal8Bit(process->readAll());
    kill_udp_receiver(process.get());
    return nullptr;
}

// True when the receiver ends by itself within the time, whatever its exit code. Otherwise it is
// stopped, first by SIGTERM so that ffmpeg can finish its file, then by force, and the result is
// false.
bool finish_udp_receiver(QProcess *process, int timeout_ms)
{
    if (!process)
        return false;
    if (process->waitForFinished(timeout_ms))
        return true;
    process->terminate();
    if (!process->waitForFinished(5000))
        process->kill();
    process->waitForFinished(5000);
    return false;
}

// Ends a receiver at once, without letting it finish its file. Null and already ended processes
// are accepted, so the destructor can call it in any state.
void kill_udp_receiver(QProcess *process)
{
    if (process && process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(5000);
    }
}

SrtListener::~SrtListener()
{
    kill_udp_receiver(m_process.get());
}

bool SrtListener::start(const QString &file, QString *error)
{
    // The port has to be set before the next line, as url() builds the address from it. Only
    // ffmpeg gets "mode=listener"; the address from url() leaves the mode out, so a sender using
    // it connects as the caller.
    m_port = free_udp_port();
    m_process = start_udp_receiver({QStringLiteral("-i"), url() + QStringLiteral("?mode=listener")}, m_port, file,
                                   QStringLiteral("SRT listener"), error);
    return m_process != nullptr;
}

bool SrtListener::wait_finished(int timeout_ms)
{
    return finish_udp_receiver(m_process.get(), timeout_ms);
}

QString SrtListener::url() const
{
    return QStringLiteral("srt://127.0.0.1:%1").arg(m_port);
}

// ---- ffprobe --------------------------------------------------------------------------

ProbeResult probe_media(const QString &path, bool count_frames, bool key_frames)
{
    // Runs ffprobe once for format and streams and, with key_frames, a second time for the key
    // frame times. A failed first run returns with ffprobe's messages before ok is set; a second
    // run that does not finish just leaves keyframe_times empty.
    ProbeResult result;
    QStringList args{QStringLiteral("-v"),   QStringLiteral("error"),        QStringLiteral("-print_format"),
                     QStringLiteral("json"), QStringLiteral("-show_format"), QStringLiteral("-show_streams")};
    // Counting makes ffprobe decode the whole file, which takes time; without it the report has no
    // nb_read_frames and video_frames is not touched.
    if (count_frames)
        args << QStringLiteral("-count_frames");
    args << path;
    QProcess process;
    process.start(QStringLiteral("ffprobe"), args);
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        result.error = QString::fromLocal8Bit(process.readAllStandardError());
        return result;
    }
    const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    result.format = root.value(QStringLiteral("format")).toObject().value(QStringLiteral("format_name")).toString();
    result.duration =
        root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration")).toString().toDouble();
    for (const QJsonValue &value : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value(QStringLiteral("codec_type")).toString();
        // The empty-codec test makes the first stream of each type count; further video or audio
        // streams are passed over.
        if (type == QStringLiteral("video") && result.video_codec.isEmpty()) {
            result.video_codec = stream.value(QStringLiteral("codec_name")).toString();
            if (count_frames)
                result.video_frames = stream.value(QStringLiteral("nb_read_frames")).toString().toInt();
        } else if (type == QStringLiteral("audio") && result.audio_codec.isEmpty()) {
            result.audio_codec = stream.value(QStringLiteral("codec_name")).toString();
        }
    }
    if (key_frames) {
        QProcess frames;
        // The decoder skips all but key frames of the first video stream, and "csv=p=0" prints
        // bare times, one per line. A 30 fps recording with a key frame every 30 frames gives
        // times one second apart.
        frames.start(QStringLiteral("ffprobe"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                      QStringLiteral("v:0"), QStringLiteral("-skip_frame"), QStringLiteral("nokey"),
                      QStringLiteral("-show_entries"), QStringLiteral("frame=pts_time"), QStringLiteral("-of"),
                      QStringLiteral("csv=p=0"), path});
        if (frames.waitForFinished(120000)) {
            const QStringList lines =
                QString::fromLocal8Bit(frames.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // A frame with side data ends its line with a comma: the time is the first field.
            for (const QString &line : lines)
                result.keyframe_times << line.section(QLatin1Char(','), 0, 0).trimmed().toDouble();
        }
    }
    result.ok = true;
    return result;
}

} // namespace vex::test
