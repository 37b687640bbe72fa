#include "vex-reaction-stand-in.h"

#include <vex-rsm-paths.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <tuple>

namespace vex::test {

// Lays out name/name.json plus one folder per key of frames, zips that tree and reads the archive
// back before the temporary folder deletes itself. An empty result means failure.
QByteArray reactionPackage(const QString &name, const QJsonObject &config, const QMap<QString, QList<QImage>> &frames,
                           QString *error)
{
    QTemporaryDir folder;
    if (!folder.isValid()) {
        if (error)
            *error = QStringLiteral("no temporary folder");
        return {};
    }
    const QString root = folder.filePath(name);
    QDir().mkpath(root);
    QFile json(root + QLatin1Char('/') + name + QStringLiteral(".json"));
    if (!json.open(QIODevice::WriteOnly) || json.write(QJsonDocument(config).toJson()) <= 0) {
        if (error)
            *error = QStringLiteral("cannot write the configuration");
        return {};
    }
    // Closing flushes the buffered text; otherwise the archive could pick up an incomplete file.
    json.close();
    for (auto it = frames.begin(); it != frames.end(); ++it) {
        const QString dir = root + QLatin1Char('/') + it.key();
        QDir().mkpath(dir);
        // Numbers start at 0 and are padded to three digits: i = 7 gives frame_007.png.
        for (int i = 0; i < it->size(); ++i)
            if (!it->at(i).save(dir + QStringLiteral("/frame_%1.png").arg(i, 3, 10, QLatin1Char('0')))) {
                if (error)
                    *error = QStringLiteral("cannot write a frame");
                return {};
            }
    }
    const QString zipPath = folder.filePath(name + QStringLiteral(".zip"));
    if (!vex::rsm::zip(root, zipPath, error))
        return {};
    QFile zip(zipPath);
    return zip.open(QIODevice::ReadOnly) ? zip.readAll() : QByteArray();
}

// Each entry is folder, orientation, fps. The folder has to equal a key of the frames given to
// reactionPackage, or the configuration names a directory that the package lacks.
QJsonObject touchConfig(const QString &name, const QList<std::tuple<QString, QString, int>> &entries)
{
    QJsonArray items;
    for (const auto &[folder, orientation, fps] : entries)
        items.append(QJsonObject{{QStringLiteral("frameCount"), 0},
                                 {QStringLiteral("resourceDirectory"), folder},
                                 {QStringLiteral("fps"), fps},
                                 {QStringLiteral("orientation"), orientation}});
    return QJsonObject{
        {QStringLiteral("stickerId"), name}, {QStringLiteral("name"), name}, {QStringLiteral("items"), items}};
}

// Item r1, version 2 and package wave give /res/reaction/r1/2/wave.zip.
QByteArray reactionPackagePath(const ReactionSticker &sticker)
{
    return QStringLiteral("/res/reaction/%1/%2/%3.zip")
        .arg(sticker.itemId)
        .arg(sticker.version)
        .arg(sticker.packageName)
        .toUtf8();
}

QMap<QString, QByteArray> offerReactionStickers(ProductStandIn &services, const QList<ReactionSticker> &stickers,
                                                int categoryVersion, StandInServer *files)
{
    // The links are built from the server that gets the routes, so they stay right when files
    // replaces the product's own server. The category is announced through services either way.
    StandInServer &server = files ? *files : services.server();
    const QString base = server.baseUrl();
    QMap<QString, QByteArray> packages;
    // QMap iterates by sorted key, so this list keeps the order of first appearance: stickers of
    // groups b, a, b give b with two items, then a.
    QStringList groupOrder;
    QMap<QString, QJsonArray> groups;
    for (const ReactionSticker &sticker : stickers) {
        const QByteArray packagePath = reactionPackagePath(sticker);
        const QByteArray thumbPath =
            QStringLiteral("/res/reaction/%1/%2/thumb.png").arg(sticker.itemId).arg(sticker.version).toUtf8();
        if (!groups.contains(sticker.groupId))
            groupOrder.append(sticker.groupId);
        groups[sticker.groupId].append(
            QJsonObject{{QStringLiteral("itemId"), sticker.itemId},
                        {QStringLiteral("version"), sticker.version},
                        {QStringLiteral("title"), sticker.itemId},
                        {QStringLiteral("thumbnailUrl"), base + QString::fromUtf8(thumbPath)},
                        {QStringLiteral("resourceUrl"), base + QString::fromUtf8(packagePath)}});
        server.route("GET", packagePath,
                     Reply::withStatus(200, sticker.package).header("Content-Type", "application/zip"));
        server.route("GET", thumbPath, Reply::withStatus(200, sticker.thumbnail).header("Content-Type", "image/png"));
        // For a repeated itemId the map keeps the last path, while the catalogue lists both
        // stickers.
        packages.insert(sticker.itemId, packagePath);
    }
    QJsonArray groupArray;
    for (const QString &id : groupOrder)
        groupArray.append(QJsonObject{{QStringLiteral("groupId"), id}, {QStringLiteral("items"), groups.value(id)}});
    const QJsonObject catalogue{{QStringLiteral("categoryId"), QStringLiteral("reaction")},
                                {QStringLiteral("version"), categoryVersion},
                                {QStringLiteral("group"), groupArray}};
    const QByteArray cataloguePath = QStringLiteral("/res/reaction/%1/reaction.json").arg(categoryVersion).toUtf8();
    server.route("GET", cataloguePath, Reply::json(QJsonDocument(catalogue).toJson()));
    services.offerCategory(QJsonObject{{QStringLiteral("categoryId"), QStringLiteral("reaction")},
                                       {QStringLiteral("version"), categoryVersion},
                                       {QStringLiteral("categoryUniqueKey"), QStringLiteral("reaction")},
                                       {QStringLiteral("resourceUrl"), base + QString::fromUtf8(cataloguePath)},
                                       {QStringLiteral("fallbackUrl"), QString()}});
    return packages;
}

} // namespace vex::test
