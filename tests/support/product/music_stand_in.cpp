/*
 * Offers a music catalogue to tests, backed by real MP3 files that ffmpeg generates as sine tones.
 * offerMusicLibrary() goes through the songs, has makeMp3() produce each cut that is not marked
 * missing, and registers the bytes under a path made of the category version, item and cut. It
 * then publishes a grouped music.json and announces it through the ProductStandIn as the "music"
 * category. The returned map gives the URL of each published cut.
 */
#include "vex-music-stand-in.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

namespace vex::test {

// Any type other than 0, 1 or 2, negative numbers included, gets the key of the full-length cut.
QString musicCutKey(int type)
{
    switch (type) {
    case 0:
        return QStringLiteral("duration15SecondsMusicInfo");
    case 1:
        return QStringLiteral("duration30SecondsMusicInfo");
    case 2:
        return QStringLiteral("duration60SecondsMusicInfo");
    default:
        return QStringLiteral("durationFullMusicInfo");
    }
}

// Returns the path of the written file, or an empty string if ffmpeg cannot be started, takes
// longer than 60 seconds or exits with an error. ffmpeg must be found through the search path. An
// existing file of the same name is overwritten because of -y.
QString makeMp3(const QString &folder, const QString &name, double seconds, const QString &title, const QString &artist,
                double frequency)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".mp3"));
    QStringList arguments{"-y",
                          "-v",
                          "error",
                          "-f",
                          "lavfi",
                          "-i",
                          QStringLiteral("sine=frequency=%1:sample_rate=44100:duration=%2").arg(frequency).arg(seconds),
                          "-af",
                          "volume=4",
                          "-ac",
                          "2",
                          "-c:a",
                          "libmp3lame",
                          "-b:a",
                          "96k",
                          "-id3v2_version",
                          "3"};
    // Empty tags are left out, so a song without title or artist gives a file that lacks those
    // fields.
    if (!title.isEmpty())
        arguments << "-metadata" << QStringLiteral("title=%1").arg(title);
    if (!artist.isEmpty())
        arguments << "-metadata" << QStringLiteral("artist=%1").arg(artist);
    // The output path must come last, since ffmpeg applies the options before a file name to that
    // file.
    arguments << path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    return path;
}

// The catalogue and the media go to the separate server if one is passed, but the category entry
// is registered on services in both cases. URLs are fixed at the time of the call.
QMap<QString, QString> offerMusicLibrary(ProductStandIn &services, const QString &folder, const QList<MusicSong> &songs,
                                         int categoryVersion, StandInServer *files)
{
    StandInServer &server = files ? *files : services.server();
    const QString base = server.baseUrl();
    QMap<QString, QString> urls;
    // QMap sorts its keys, so the order of first appearance is kept apart. Songs in groups b, a, b
    // give the groups b and a, with two items in b.
    QStringList groupOrder;
    QMap<QString, QJsonArray> groups;
    for (const MusicSong &song : songs) {
        QJsonObject properties;
        for (auto it = song.cuts.begin(); it != song.cuts.end(); ++it) {
            const QByteArray path =
                QStringLiteral("/res/music/%1/%2_%3.mp3").arg(categoryVersion).arg(song.itemId).arg(it.key()).toUtf8();
            // A missing cut answers 404 but is still listed in the catalogue and in the returned
            // map, so the client finds the gap only on download.
            if (song.missing.contains(it.key())) {
                server.route("GET", path, Reply::withStatus(404, "missing"));
            } else {
                // The pitch follows the cut type, 330 Hz for 0, 440 for 1 and 550 for 2, which
                // lets the cuts of a song be told apart by sound.
                const QString file = makeMp3(folder, QStringLiteral("%1_%2").arg(song.itemId).arg(it.key()), it.value(),
                                             song.title, song.producer, 330 + 110 * it.key());
                QFile mp3(file);
                // Also reached when makeMp3() returned an empty path. The cut is then left out of
                // the route, the catalogue and the returned map.
                if (!mp3.open(QIODevice::ReadOnly))
                    continue;
                server.route("GET", path, Reply::withStatus(200, mp3.readAll()).header("Content-Type", "audio/mpeg"));
            }
            const QString url = base + QString::fromUtf8(path);
            // The published duration is in whole seconds, so a cut of 14.6 seconds is listed as
            // 15.
            properties.insert(musicCutKey(it.key()), QJsonObject{{QStringLiteral("url"), url},
                                                                 {QStringLiteral("duration"), qRound(it.value())}});
            urls.insert(QStringLiteral("%1/%2").arg(song.itemId).arg(it.key()), url);
        }
        // Must be checked before the append below, because operator[] creates the group and
        // contains() would then be true.
        if (!groups.contains(song.groupId))
            groupOrder.append(song.groupId);
        groups[song.groupId].append(QJsonObject{{QStringLiteral("itemId"), song.itemId},
                                                {QStringLiteral("version"), 1},
                                                {QStringLiteral("title"), song.title},
                                                {QStringLiteral("producer"), song.producer},
                                                {QStringLiteral("recommendFlag"), song.recommended},
                                                {QStringLiteral("properties"), properties}});
    }
    QJsonArray groupArray;
    for (const QString &id : groupOrder)
        groupArray.append(QJsonObject{{QStringLiteral("groupId"), id}, {QStringLiteral("items"), groups.value(id)}});
    const QJsonObject catalogue{{QStringLiteral("categoryId"), QStringLiteral("music")},
                                {QStringLiteral("version"), categoryVersion},
                                {QStringLiteral("group"), groupArray},
                                {QStringLiteral("items"), QJsonValue()}};
    const QByteArray cataloguePath = QStringLiteral("/res/music/%1/music.json").arg(categoryVersion).toUtf8();
    server.route("GET", cataloguePath, Reply::json(QJsonDocument(catalogue).toJson()));
    services.offerCategory(QJsonObject{{QStringLiteral("categoryId"), QStringLiteral("music")},
                                       {QStringLiteral("version"), categoryVersion},
                                       {QStringLiteral("categoryUniqueKey"), QStringLiteral("music")},
                                       {QStringLiteral("resourceUrl"), base + QString::fromUtf8(cataloguePath)},
                                       {QStringLiteral("fallbackUrl"), QString()}});
    return urls;
}

} // namespace vex::test
