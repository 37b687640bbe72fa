/*
 * Takes HLS uploads over HTTP and keeps their bodies in memory, so a test can ask what arrived or
 * join a stream's segments into one file. POST and PUT share one handler, which reads the stream
 * from cid and the name from file, then stores the body in State under its lock. On the reading
 * side, playlist() finds the latest playlist, playlistSegments() parses it, and joinSegments()
 * writes the listed bodies in playlist order.
 */
#include "vex-hls-receiver.h"

#include <QFile>
#include <QMap>
#include <QMutex>
#include <QSet>

namespace vex::test {

struct HlsReceiver::State
{
    mutable QMutex lock;
    QStringList streams;
    QMap<QString, QStringList> order;               // file names per stream, first arrival
    QMap<QString, QMap<QString, QByteArray>> files; // newest body per stream and name
    // Holds the name, not the body, of the .m3u8 that arrived last; playlist() looks the body up
    // in files.
    QMap<QString, QString> lastPlaylist;
    QSet<QString> kinds;
    int uploads = 0;
};

namespace {

const QByteArray kPath = "/http_upload_hls";

} // namespace

HlsReceiver::HlsReceiver() : m_state(std::make_shared<State>()) {}

HlsReceiver::~HlsReceiver()
{
    m_server.stop();
}

bool HlsReceiver::start(QString *error)
{
    // Routes are added only once the server has started, so a failed start leaves none behind.
    if (!m_server.start(0, error))
        return false;
    const std::shared_ptr<State> state = m_state;
    const auto take = [state](const RecordedRequest &request) {
        const QString stream = request.queryValue(QStringLiteral("cid"));
        const QString name = request.queryValue(QStringLiteral("file"));
        // Checked before anything is stored, so a refused upload does not change the count, the
        // kinds or the stream list.
        if (stream.isEmpty() || name.isEmpty())
            return Reply::withStatus(400, "cid and file are needed");
        QMutexLocker locker(&state->lock);
        ++state->uploads;
        // Method and content type form one entry, such as "PUT video/mp2t"; the set folds repeats
        // together.
        state->kinds.insert(QString::fromUtf8(request.method + ' ' + request.header("Content-Type")));
        if (!state->streams.contains(stream))
            state->streams << stream;
        QStringList &names = state->order[stream];
        // A repeated name keeps its first position while its body is replaced below. A playlist
        // sent ten times is listed once, holds its tenth body, and adds ten to uploads.
        if (!names.contains(name))
            names << name;
        state->files[stream].insert(name, request.body);
        if (name.endsWith(QLatin1String(".m3u8")))
            state->lastPlaylist.insert(stream, name);
        return Reply::withStatus(200);
    };
    m_server.route("POST", kPath, take);
    m_server.route("PUT", kPath, take);
    return true;
}

QString HlsReceiver::uploadUrl() const
{
    return m_server.baseUrl() + QString::fromLatin1(kPath);
}

// {stream_key} stays in the text as a literal placeholder for the client to fill in.
QString HlsReceiver::serverTemplate() const
{
    return uploadUrl() + QStringLiteral("?cid={stream_key}&copy=0&file=out.m3u8");
}

// Ends in "file=" so that a file name can be appended directly. The stream name is
// percent-encoded, because a raw "&" in it would end the cid value early.
QString HlsReceiver::ingestionAddress(const QString &streamName) const
{
    return uploadUrl() +
           QStringLiteral("?cid=%1&copy=0&file=").arg(QString::fromLatin1(QUrl::toPercentEncoding(streamName)));
}

QStringList HlsReceiver::streams() const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->streams;
}

QStringList HlsReceiver::files(const QString &streamName) const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->order.value(streamName);
}

// An unknown stream or name gives an empty array, the same as an uploaded file with no content.
QByteArray HlsReceiver::file(const QString &streamName, const QString &name) const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->files.value(streamName).value(name);
}

QByteArray HlsReceiver::playlist(const QString &streamName) const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->files.value(streamName).value(m_state->lastPlaylist.value(streamName));
}

QStringList HlsReceiver::playlistSegments(const QString &streamName) const
{
    QStringList segments;
    const QList<QByteArray> lines = playlist(streamName).split('\n');
    for (QByteArray line : lines) {
        // Trimming also removes the "\r" of CRLF playlists. "#EXTINF:2,\r\nseg0.ts\r\n" yields
        // just "seg0.ts", since tags, comments and blank lines are dropped.
        line = line.trimmed();
        if (!line.isEmpty() && !line.startsWith('#'))
            segments << QString::fromUtf8(line);
    }
    return segments;
}

bool HlsReceiver::joinSegments(const QString &streamName, const QString &path, QString *error) const
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // Must run before the lock below is taken: playlist() locks the same non-recursive mutex, and
    // calling it later would deadlock.
    const QStringList segments = playlistSegments(streamName);
    if (segments.isEmpty())
        return fail(QStringLiteral("no playlist with segments for %1").arg(streamName));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(out.errorString());
    QMutexLocker locker(&m_state->lock);
    const QMap<QString, QByteArray> files = m_state->files.value(streamName);
    for (const QString &segment : segments) {
        // Segment names must match the uploaded file names exactly. When one is missing, the
        // output file already exists and holds the segments written before it.
        if (!files.contains(segment))
            return fail(QStringLiteral("segment %1 is listed but never arrived").arg(segment));
        out.write(files.value(segment));
    }
    return true;
}

int HlsReceiver::uploads() const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->uploads;
}

QStringList HlsReceiver::kinds() const
{
    QMutexLocker locker(&m_state->lock);
    QStringList list(m_state->kinds.begin(), m_state->kinds.end());
    // QSet has no fixed order, so sorting makes the result comparable in a test.
    list.sort();
    return list;
}

} // namespace vex::test
