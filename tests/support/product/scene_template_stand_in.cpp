#include "vex-scene-template-stand-in.h"

#include <vex-rsm-paths.h>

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

// Returns false so that a caller can report and leave in one statement; functions that return
// bytes use it with the comma operator and give back an empty array.
bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// 0xAABBGGRR, as the colour source reads it.
qint64 abgr(const QColor &c)
{
    // Alpha is forced to opaque. Red 255, green 128, blue 0 gives 0xFF0080FF, which is 4278223103;
    // the 64-bit type keeps it positive, where a 32-bit int would turn negative.
    return qint64(0xFF000000u | uint32_t(c.blue()) << 16 | uint32_t(c.green()) << 8 | uint32_t(c.red()));
}

// Builds a scene with one colour item. Width and height must not be zero, since the scales divide
// by them. The id comes from the name, "My Scene" becoming "my-scene", so names that differ only
// in case share an id.
QJsonObject colourScene(const QString &name, const QColor &colour, int width, int height)
{
    // Scaling by 1 / size brings the source to one unit each way, whatever its pixel size: 1920 *
    // (1 / 1920) = 1.
    const QJsonObject back{
        {"sceneNodeType", "item"},
        {"id", "back"},
        {"name", name + " back"},
        {"x", 0},
        {"y", 0},
        {"scaleX", 1.0 / width},
        {"scaleY", 1.0 / height},
        {"rotation", 0},
        {"visible", true},
        {"content",
         QJsonObject{{"nodeType", "ColorNode"},
                     {"settings", QJsonObject{{"color", abgr(colour)}, {"width", width}, {"height", height}}}}}};
    return QJsonObject{{"name", name},
                       {"sceneId", name.toLower().replace(' ', '-')},
                       {"slots", QJsonObject{{"nodeType", "SlotsNode"}, {"items", QJsonArray{back}}}}};
}

// The format is given explicitly, so the file is a PNG whatever its name ends in.
bool savePicture(const QString &path, const QColor &colour, const QSize &size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture.save(path, "PNG");
}

} // namespace

// Has ffmpeg render a still colour for 2 seconds at 15 frames a second, 30 frames in all. Width
// and height must be even, because libx264 with yuv420p rejects odd sizes. An empty result means
// failure.
QByteArray sceneTemplateVideo(const QColor &colour, int width, int height, QString *error)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("clip.mp4");
    QProcess ffmpeg;
    // With both channels merged, the readAll() after a failure also returns what ffmpeg wrote to
    // standard error.
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    // colour.name() has the form #ff8000; mid(1) drops the # so that the filter gets 0xff8000.
    ffmpeg.start("ffmpeg",
                 {"-loglevel", "error", "-f", "lavfi", "-i",
                  QStringLiteral("color=c=0x%1:s=%2x%3:r=15:d=2").arg(colour.name().mid(1)).arg(width).arg(height),
                  "-pix_fmt", "yuv420p", "-c:v", "libx264", "-y", path});
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0) {
        fail(error, QString::fromUtf8(ffmpeg.readAll()));
        return {};
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray sceneTemplatePackage(const SceneTemplatePackage &package, QString *error)
{
    QTemporaryDir folder;
    const QString root = folder.filePath(package.folder);
    if (!folder.isValid() || !QDir().mkpath(root))
        return fail(error, "no temporary folder"), QByteArray();
    // Without the configuration the package still gets its pictures and previews, which gives a
    // test a package that lacks config.json.
    if (package.withConfig) {
        QJsonArray scenes;
        for (const auto &[name, colour] : package.scenes)
            scenes.append(colourScene(name, colour, package.width, package.height));
        const QJsonObject config{{"nodeType", "RootNode"},
                                 {"schemaVersion", "1"},
                                 {"scenes", QJsonObject{{"nodeType", "ScenesNode"}, {"items", scenes}}},
                                 {"transition", QJsonObject{{"nodeType", "TransitionNode"},
                                                            {"name", "Fade"},
                                                            {"type", "fade_transition"},
                                                            {"duration", 300}}}};
        if (!writeBytes(root + "/config.json", QJsonDocument(config).toJson()))
            return fail(error, "cannot write config.json"), QByteArray();
    }
    // value() yields an invalid colour past the end of the list. With no scenes both thumbnails
    // are gray; with a single red scene both are red.
    const QColor thumbnail1 = package.scenes.value(0).second.isValid() ? package.scenes.value(0).second : Qt::gray;
    const QColor thumbnail2 = package.scenes.value(1).second.isValid() ? package.scenes.value(1).second : thumbnail1;
    if (!savePicture(root + "/MainSceneImage.png", package.cover, {480, 270}) ||
        !savePicture(root + "/MainSceneThumbnail_1.png", thumbnail1, {230, 130}) ||
        !savePicture(root + "/MainSceneThumbnail_2.png", thumbnail2, {230, 130}))
        return fail(error, "cannot write the cover pictures"), QByteArray();
    if (package.withCoverVideo) {
        const QByteArray video = sceneTemplateVideo(package.cover.lighter(130), 160, 90, error);
        if (video.isEmpty() || !writeBytes(root + "/MainSceneVideo.mp4", video))
            return {};
    }
    // The first preview shows the cover and preview i shows scene i - 1; those beyond the scenes
    // fall back to the cover. With two scenes, four previews show cover, first scene, second
    // scene, cover. The ending .mp4, in lower case, selects a clip instead of a picture.
    for (int i = 0; i < package.previews.size(); ++i) {
        const QString &name = package.previews.at(i);
        const QColor colour = i == 0 ? package.cover : package.scenes.value(i - 1).second;
        const QColor shown = colour.isValid() ? colour : package.cover;
        if (name.endsWith(".mp4")) {
            const QByteArray video = sceneTemplateVideo(shown, 160, 90, error);
            if (video.isEmpty() || !writeBytes(root + '/' + name, video))
                return {};
        } else if (!savePicture(root + '/' + name, shown, {320, 180})) {
            return fail(error, "cannot write " + name), QByteArray();
        }
    }
    // The archive lies beside root, so it is not packed into itself.
    const QString zipPath = folder.filePath("package.zip");
    if (!vex::rsm::zip(root, zipPath, error))
        return {};
    QFile zip(zipPath);
    return zip.open(QIODevice::ReadOnly) ? zip.readAll() : QByteArray();
}

// Both places take the same argument: item t5 gives /res/scene_templates/t5/t5-package.zip.
QByteArray sceneTemplatePackagePath(const SceneTemplateOffer &offer)
{
    return QStringLiteral("/res/scene_templates/%1/%1-package.zip").arg(offer.itemId).toUtf8();
}

QByteArray sceneTemplateCataloguePath()
{
    return "/res/scene_templates/scene_templates.json";
}

void offerSceneTemplates(ProductStandIn &services, const QList<SceneTemplateOffer> &offers, int catalogueStatus,
                         int catalogueDelayMs)
{
    StandInServer &server = services.server();
    const QString base = server.baseUrl();
    QStringList groupOrder;
    QMap<QString, QJsonArray> groups;
    for (const SceneTemplateOffer &offer : offers) {
        const QByteArray packagePath = sceneTemplatePackagePath(offer);
        // An offer is listed once in each of its groups, with that group's own itemNo. One without
        // groups is absent from the catalogue, but its package is still routed below.
        for (const auto &[groupId, itemNo] : offer.groups) {
            if (!groups.contains(groupId))
                groupOrder.append(groupId);
            QJsonObject properties{
                {"title", offer.title},   {"versionLimit", QJsonValue::Null},   {"width", offer.width},
                {"height", offer.height}, {"scenesNumber", offer.scenesNumber}, {"ai", offer.ai}};
            // An undefined itemNo leaves the key out altogether, whereas a JSON null would be
            // written as a value.
            if (!itemNo.isUndefined())
                properties.insert("itemNo", itemNo);
            groups[groupId].append(QJsonObject{{"itemId", offer.itemId},
                                               {"version", 1},
                                               {"resourceUrl", base + QString::fromUtf8(packagePath)},
                                               {"properties", properties}});
        }
        // The body is sent only with status 200; any other status goes out with an empty one.
        server.route("GET", packagePath,
                     Reply::withStatus(offer.packageStatus, offer.packageStatus == 200 ? offer.package : QByteArray())
                         .header("Content-Type", "application/zip"));
    }
    QJsonArray groupArray;
    // Follows first appearance among the offers, not the sorted order of the map's keys.
    for (const QString &id : groupOrder)
        groupArray.append(QJsonObject{{"groupId", id}, {"items", groups.value(id)}});
    const QJsonObject catalogue{{"categoryId", "scene_templates"}, {"version", 1}, {"group", groupArray}};
    server.route("GET", sceneTemplateCataloguePath(),
                 (catalogueStatus == 200 ? Reply::json(QJsonDocument(catalogue).toJson())
                                         : Reply::withStatus(catalogueStatus, "{}"))
                     .delayed(catalogueDelayMs));
    services.offerCategory(QJsonObject{{"categoryId", "scene_templates"},
                                       {"version", 1},
                                       {"categoryUniqueKey", "scene_templates"},
                                       {"resourceUrl", base + QString::fromUtf8(sceneTemplateCataloguePath())},
                                       {"fallbackUrl", QString()}});
}

} // namespace vex::test
