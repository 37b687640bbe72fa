#include "vex-virtual-background-stand-in.h"

#include <vex-rsm-paths.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

namespace vex::test {

namespace {

// Lets a caller store the message and return false in one statement. A null error drops the
// message.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// The suffix alone decides the content: ".mp4" gives a one-second video made by ffmpeg, any other
// name gets PNG data. The folder of the path must exist already.
bool makeFile(const QString &path, const QColor &colour, QString *error)
{
    if (path.endsWith(QLatin1String(".mp4"))) {
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
        // name() gives "#rrggbb" and mid(1) cuts the "#", so pure red becomes color=c=0xff0000.
        ffmpeg.start("ffmpeg", {"-loglevel", "error", "-f", "lavfi", "-i",
                                QStringLiteral("color=c=0x%1:s=160x90:r=15:d=1").arg(colour.name().mid(1)), "-pix_fmt",
                                "yuv420p", "-c:v", "libx264", "-y", path});
        // False after 60 s as well as when ffmpeg cannot start. The merged channels let readAll()
        // return its error text.
        if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
            return fail(error, QString::fromUtf8(ffmpeg.readAll()));
        return true;
    }
    QImage picture(160, 90, QImage::Format_RGB32);
    picture.fill(colour);
    return picture.save(path, "PNG") || fail(error, "cannot write " + path);
}

QByteArray pngBytes(const QColor &colour)
{
    QImage picture(96, 54, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// The item id fills both %1 places: version 2 of item "sky" gives /res/virtual_bg/sky/2/sky.zip.
QByteArray virtualBackgroundArchivePath(const VirtualBackground &background)
{
    return QStringLiteral("/res/virtual_bg/%1/%2/%1.zip").arg(background.itemId).arg(background.version).toUtf8();
}

bool offerVirtualBackgrounds(ProductStandIn &services, const QList<VirtualBackground> &backgrounds, QString *error)
{
    StandInServer &server = services.server();
    // The catalogue holds absolute addresses made from this base, so the server must have its
    // final address before this call.
    const QString base = server.baseUrl();
    // QMap sorts by key; this list keeps the order of first appearance. Groups seen as b, a, b are
    // listed as b, a.
    QStringList groupOrder;
    QMap<QString, QJsonArray> groups;
    for (const VirtualBackground &background : backgrounds) {
        // Removed with its contents at the end of each pass, so the archive has to be read into
        // its reply before then.
        QTemporaryDir folder;
        const QString root = folder.filePath(background.itemId);
        QDir().mkpath(root);
        for (const QString &name : background.files)
            if (!makeFile(root + '/' + name, background.colour, error))
                return false;
        // Beside the zipped folder, not inside it, so the archive cannot take in itself.
        const QString zipPath = folder.filePath("archive.zip");
        if (!vex::rsm::zip(root, zipPath, error))
            return false;
        QFile zip(zipPath);
        if (!zip.open(QIODevice::ReadOnly))
            return fail(error, "cannot read the archive");
        const QByteArray archivePath = virtualBackgroundArchivePath(background);
        const QByteArray thumbPath = QStringLiteral("/res/virtual_bg/%1/%2/%1_thumbnail.png")
                                         .arg(background.itemId)
                                         .arg(background.version)
                                         .toUtf8();
        // Two failed downloads give 500, 500 and then the archive reply. A negative count is taken
        // as none.
        QList<Reply> archiveReplies(qMax(background.failedDownloads, 0), Reply::withStatus(500));
        // An archive status other than 200 goes out with an empty body.
        archiveReplies.append(
            Reply::withStatus(background.archiveStatus, background.archiveStatus == 200 ? zip.readAll() : "")
                .header("Content-Type", "application/zip"));
        server.routeSequence("GET", archivePath, archiveReplies);
        server.route(
            "GET", thumbPath,
            Reply::withStatus(200, pngBytes(background.colour.darker(150))).header("Content-Type", "image/png"));
        // Must come before groups[...] below, which creates the entry and would make the group
        // look known.
        if (!groups.contains(background.groupId))
            groupOrder.append(background.groupId);
        groups[background.groupId].append(QJsonObject{{"itemId", background.itemId},
                                                      {"title", "Background " + background.itemId},
                                                      {"version", background.version},
                                                      {"type", background.type},
                                                      {"resourceUrl", base + QString::fromUtf8(archivePath)},
                                                      {"thumbnailUrl", base + QString::fromUtf8(thumbPath)}});
    }
    QJsonArray groupArray;
    for (const QString &id : groupOrder)
        groupArray.append(QJsonObject{{"groupId", id}, {"items", groups.value(id)}});
    const QJsonObject catalogue{{"categoryId", "virtual_bg"}, {"version", 1}, {"group", groupArray}};
    server.route("GET", "/res/virtual_bg/virtual_bg.json", Reply::json(QJsonDocument(catalogue).toJson()));
    services.offerCategory(QJsonObject{{"categoryId", "virtual_bg"},
                                       {"version", 1},
                                       {"categoryUniqueKey", "virtual_bg"},
                                       {"resourceUrl", base + QStringLiteral("/res/virtual_bg/virtual_bg.json")},
                                       {"fallbackUrl", QString()}});
    return true;
}

} // namespace vex::test
