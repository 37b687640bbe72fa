#include "ShowcaseContent.h"

#include <vex-reaction-stand-in.h>
#include <vex-rsm-paths.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QRadialGradient>
#include <QTemporaryDir>
#include <QUrl>

#include <cmath>
#include <memory>

namespace vex::localsvc {

namespace {

// Every address of the showcase starts so; the catalogues name them relative until they are served.
const QString kPrefix = QStringLiteral("/showcase/");

struct ServedFile
{
    QByteArray path;
    QByteArray bytes;
    QByteArray type;
};

struct Gif
{
    QString id;
    QString title;
    QStringList words; // what a search finds it by, besides its title
    QByteArray path;   // the served GIF
};

struct Made
{
    QList<ServedFile> files;
    QMap<QString, QJsonObject> catalogues; // category id -> catalogue with relative addresses
    QList<Gif> gifs;
    QString error;
};

bool fail(QString *error, const QString &why)
{
    if (error && error->isEmpty())
        *error = why;
    return false;
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool ffmpeg(const QStringList &arguments, QString *error)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral("ffmpeg"),
               QStringList{QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error")} + arguments);
    if (!tool.waitForStarted(10000))
        return fail(error, QStringLiteral("the ffmpeg program does not start: %1").arg(tool.errorString()));
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return fail(error, QStringLiteral("ffmpeg failed: %1").arg(QString::fromUtf8(tool.readAll()).trimmed()));
    return true;
}

// A diagonal gradient with soft circles and a band of light: the look of every picture here.
QImage paintedBackdrop(const QSize &size, const QColor &from, const QColor &to, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(image.rect(), gradient);
    const int unit = size.height();
    for (int i = 0; i < 6; ++i) {
        const double x = std::fmod(0.17 * (seed + 1) * (i + 3) * 7.3, 1.0) * size.width();
        const double y = std::fmod(0.29 * (seed + 2) * (i + 1) * 3.1, 1.0) * size.height();
        const double r = unit * (0.12 + 0.06 * (i % 3));
        QRadialGradient glow(x, y, r);
        glow.setColorAt(0, QColor(255, 255, 255, 70));
        glow.setColorAt(1, QColor(255, 255, 255, 0));
        painter.setBrush(glow);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(x, y), r, r);
    }
    painter.setBrush(QColor(255, 255, 255, 28));
    QPainterPath band;
    band.moveTo(0, size.height() * 0.78);
    band.cubicTo(size.width() * 0.3, size.height() * 0.62, size.width() * 0.7, size.height() * 0.95, size.width(),
                 size.height() * 0.74);
    band.lineTo(size.width(), size.height());
    band.lineTo(0, size.height());
    band.closeSubpath();
    painter.drawPath(band);
    return image;
}

QImage withCaption(QImage image, const QString &caption)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(qMax(10, image.height() / 7));
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0, 110));
    const QRect area = image.rect().adjusted(image.width() / 16 + 2, 0, 0, -image.height() / 10 + 2);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignBottom, caption);
    painter.setPen(Qt::white);
    painter.drawText(area.translated(-2, -2), Qt::AlignLeft | Qt::AlignBottom, caption);
    return image;
}

// 0xAABBGGRR, as the colour source reads it.
qint64 abgr(const QColor &c)
{
    return qint64(0xFF000000u | uint32_t(c.blue()) << 16 | uint32_t(c.green()) << 8 | uint32_t(c.red()));
}

// ---- Scene templates: a package of config.json, its pictures and the cover and preview pictures.

struct TemplateScene
{
    QString name;
    QColor from;
    QColor to;
};

struct TemplateOffer
{
    QString itemId;
    QString title;
    QStringList groups;
    QList<TemplateScene> scenes;
};

QJsonObject templateItem(const QString &id, const QString &name, double x, double y, double scale,
                         const QJsonObject &content)
{
    return QJsonObject{{"sceneNodeType", "item"},
                       {"id", id},
                       {"name", name},
                       {"x", x},
                       {"y", y},
                       {"scaleX", scale / 1920.0},
                       {"scaleY", scale / 1080.0},
                       {"rotation", 0},
                       {"visible", true},
                       {"content", content}};
}

QByteArray templatePackage(const TemplateOffer &offer, const QString &work, QString *error)
{
    const QString root = QDir(work).filePath(offer.itemId + QStringLiteral("/Template"));
    QDir(root).removeRecursively();
    if (!QDir().mkpath(root))
        return fail(error, QStringLiteral("cannot make %1").arg(root)), QByteArray();
    QJsonArray scenes;
    QList<QImage> pictures; // each scene's look, with its name
    QImage firstBackdrop;
    for (int i = 0; i < offer.scenes.size(); ++i) {
        const TemplateScene &scene = offer.scenes.at(i);
        const QImage backdrop = paintedBackdrop({960, 540}, scene.from, scene.to, i + offer.itemId.size());
        pictures.append(withCaption(backdrop, scene.name));
        if (i == 0)
            firstBackdrop = backdrop;
        const QString file = QStringLiteral("scene_%1_background.png").arg(i + 1);
        if (!backdrop.save(root + QLatin1Char('/') + file, "PNG"))
            return fail(error, QStringLiteral("cannot write %1").arg(file)), QByteArray();
        const QJsonArray items{
            templateItem(QStringLiteral("back-%1").arg(i), scene.name + QStringLiteral(" Background"), 0, 0, 2.0,
                         QJsonObject{{"nodeType", "ImageNode"}, {"filename", file}}),
            templateItem(
                QStringLiteral("bar-%1").arg(i), scene.name + QStringLiteral(" Bar"), 0.06, 0.8, 1.0,
                QJsonObject{
                    {"nodeType", "ColorNode"},
                    {"settings", QJsonObject{{"color", abgr(scene.to.lighter(160))}, {"width", 420}, {"height", 10}}}}),
            templateItem(
                QStringLiteral("title-%1").arg(i), scene.name + QStringLiteral(" Title"), 0.06, 0.66, 1.0,
                QJsonObject{
                    {"nodeType", "TextNode"},
                    {"settings",
                     QJsonObject{
                         {"text", scene.name},
                         {"font", QJsonObject{{"face", "DejaVu Sans"}, {"size", 96}, {"style", "Bold"}, {"flags", 1}}},
                         {"color1", 4294967295LL},
                         {"color2", 4294967295LL}}}})};
        scenes.append(QJsonObject{{"name", scene.name},
                                  {"sceneId", QStringLiteral("%1-scene-%2").arg(offer.itemId.toLower()).arg(i + 1)},
                                  {"slots", QJsonObject{{"nodeType", "SlotsNode"}, {"items", items}}}});
    }
    const QJsonObject config{{"nodeType", "RootNode"},
                             {"schemaVersion", "1"},
                             {"scenes", QJsonObject{{"nodeType", "ScenesNode"}, {"items", scenes}}},
                             {"transition", QJsonObject{{"nodeType", "TransitionNode"},
                                                        {"name", "Fade"},
                                                        {"type", "fade_transition"},
                                                        {"duration", 300}}}};
    if (!writeAll(root + QStringLiteral("/config.json"), QJsonDocument(config).toJson()))
        return fail(error, QStringLiteral("cannot write config.json")), QByteArray();
    const QImage cover =
        withCaption(firstBackdrop.scaled(480, 270, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), offer.title);
    const QString coverPath = root + QStringLiteral("/MainSceneImage.png");
    if (!cover.save(coverPath, "PNG") ||
        !pictures.value(0)
             .scaled(230, 130, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
             .save(root + QStringLiteral("/MainSceneThumbnail_1.png"), "PNG") ||
        !pictures.value(1 % pictures.size())
             .scaled(230, 130, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
             .save(root + QStringLiteral("/MainSceneThumbnail_2.png"), "PNG"))
        return fail(error, QStringLiteral("cannot write the cover pictures")), QByteArray();
    for (int i = 0; i < pictures.size(); ++i)
        if (!pictures.at(i)
                 .scaled(320, 180, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                 .save(root + QStringLiteral("/DetailSceneThumbnail_%1.png").arg(i + 1), "PNG"))
            return fail(error, QStringLiteral("cannot write a scene preview")), QByteArray();
    // The cover video: the cover picture slowly zoomed.
    if (!ffmpeg({"-loop", "1", "-i", coverPath, "-vf", "zoompan=z='min(zoom+0.004,1.3)':d=45:s=480x270:fps=15", "-t",
                 "3", "-pix_fmt", "yuv420p", "-c:v", "libx264", root + QStringLiteral("/MainSceneVideo.mp4")},
                error))
        return {};
    const QString zipPath = QDir(work).filePath(offer.itemId + QStringLiteral(".zip"));
    if (!vex::rsm::zip(root, zipPath, error))
        return {};
    return readAll(zipPath);
}

bool makeTemplates(Made &made, const QString &work, QString *error)
{
    const QList<TemplateOffer> offers{
        {QStringLiteral("ST_TALK_SHOW"),
         QStringLiteral("Talk Show"),
         {QStringLiteral("Popular"), QStringLiteral("Talk")},
         {{QStringLiteral("Starting Soon"), QColor(0x1b, 0x2a, 0x6b), QColor(0x6a, 0x2c, 0x91)},
          {QStringLiteral("Live Talk"), QColor(0x0f, 0x4c, 0x5c), QColor(0x1f, 0xa2, 0x8a)},
          {QStringLiteral("Be Right Back"), QColor(0x5c, 0x1a, 0x3a), QColor(0xd9, 0x6a, 0x3b)}}},
        {QStringLiteral("ST_GAME_NIGHT"),
         QStringLiteral("Game Night"),
         {QStringLiteral("Popular"), QStringLiteral("Gaming")},
         {{QStringLiteral("Gameplay"), QColor(0x10, 0x10, 0x2a), QColor(0x3a, 0x86, 0xff)},
          {QStringLiteral("Intermission"), QColor(0x2b, 0x0f, 0x3f), QColor(0xff, 0x3d, 0x7f)}}}};
    QMap<QString, QJsonArray> groups;
    QStringList groupOrder;
    for (int n = 0; n < offers.size(); ++n) {
        const TemplateOffer &offer = offers.at(n);
        const QByteArray package = templatePackage(offer, work, error);
        if (package.isEmpty())
            return fail(error, QStringLiteral("no package for %1").arg(offer.itemId));
        const QString packagePath = kPrefix + QStringLiteral("scene_templates/%1/%1.zip").arg(offer.itemId);
        const QString thumbPath = kPrefix + QStringLiteral("scene_templates/%1/thumbnail.png").arg(offer.itemId);
        made.files.append({packagePath.toUtf8(), package, "application/zip"});
        const QImage thumbnail = paintedBackdrop({230, 130}, offer.scenes.first().from, offer.scenes.first().to, n);
        made.files.append({thumbPath.toUtf8(), png(withCaption(thumbnail, offer.title)), "image/png"});
        for (const QString &group : offer.groups) {
            if (!groups.contains(group))
                groupOrder.append(group);
            groups[group].append(QJsonObject{{"itemId", offer.itemId},
                                             {"version", 1},
                                             {"resourceUrl", packagePath},
                                             {"thumbnailUrl", thumbPath},
                                             {"properties", QJsonObject{{"itemNo", n + 1},
                                                                        {"title", offer.title},
                                                                        {"versionLimit", QJsonValue::Null},
                                                                        {"width", 1920},
                                                                        {"height", 1080},
                                                                        {"scenesNumber", int(offer.scenes.size())},
                                                                        {"ai", false}}}});
        }
    }
    QJsonArray groupArray;
    for (const QString &id : groupOrder)
        groupArray.append(QJsonObject{{"groupId", id}, {"items", groups.value(id)}});
    made.catalogues.insert(
        QStringLiteral("scene_templates"),
        QJsonObject{{"categoryId", "scene_templates"}, {"version", kShowcaseCatalogueVersion}, {"group", groupArray}});
    return true;
}

// ---- Virtual backgrounds: an archive of "<id>_background_static.png" (and
// "<id>_background_motion.mp4" for a video of the same size) and a thumbnail whose name holds "thumbnail".

bool makeBackgrounds(Made &made, const QString &work, QString *error)
{
    struct Background
    {
        QString itemId;
        QString title;
        QString groupId;
        QColor from;
        QColor to;
        bool motion;
    };
    const QList<Background> backgrounds{
        {QStringLiteral("VBG_AURORA"), QStringLiteral("Aurora"), QStringLiteral("VEXIL"), QColor(0x0b, 0x3d, 0x5c),
         QColor(0x2e, 0xc4, 0x8f), true},
        {QStringLiteral("VBG_STUDIO"), QStringLiteral("Studio"), QStringLiteral("VEXIL"), QColor(0x2a, 0x2a, 0x33),
         QColor(0x8a, 0x6f, 0x4e), false},
        {QStringLiteral("VBG_SUNSET"), QStringLiteral("Sunset"), QStringLiteral("FREE"), QColor(0x5b, 0x1d, 0x52),
         QColor(0xff, 0x9a, 0x3c), false},
        {QStringLiteral("VBG_OCEAN"), QStringLiteral("Ocean"), QStringLiteral("FREE"), QColor(0x06, 0x2a, 0x63),
         QColor(0x4f, 0xc3, 0xf7), false}};
    QMap<QString, QJsonArray> groups;
    for (int n = 0; n < backgrounds.size(); ++n) {
        const Background &b = backgrounds.at(n);
        const QString root = QDir(work).filePath(QStringLiteral("backgrounds/") + b.itemId);
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        const QImage still = paintedBackdrop({1280, 720}, b.from, b.to, n + 11);
        const QString lower = b.itemId.toLower();
        if (!still.save(root + QStringLiteral("/%1_background_static.png").arg(lower), "PNG"))
            return fail(error, QStringLiteral("cannot write the picture of %1").arg(b.itemId));
        if (b.motion && !ffmpeg({"-f", "lavfi", "-i",
                                 QStringLiteral("gradients=s=1280x720:c0=0x%1:c1=0x%2:c2=0x%3:n=3:speed=0.03:d=4:r=15")
                                     .arg(b.from.name().mid(1), b.to.name().mid(1), b.to.lighter(150).name().mid(1)),
                                 "-pix_fmt", "yuv420p", "-c:v", "libx264",
                                 root + QStringLiteral("/%1_background_motion.mp4").arg(lower)},
                                error))
            return false;
        const QString zipPath = QDir(work).filePath(QStringLiteral("backgrounds/%1.zip").arg(b.itemId));
        if (!vex::rsm::zip(root, zipPath, error))
            return false;
        const QString archive = kPrefix + QStringLiteral("virtual_bg/%1/1/%1.zip").arg(b.itemId);
        const QString thumb = kPrefix + QStringLiteral("virtual_bg/%1/1/%2_thumbnail.png").arg(b.itemId, lower);
        made.files.append({archive.toUtf8(), readAll(zipPath), "application/zip"});
        made.files.append({thumb.toUtf8(), png(still.scaled(192, 108, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)),
                           "image/png"});
        groups[b.groupId].append(QJsonObject{{"itemId", b.itemId},
                                             {"title", b.title},
                                             {"version", 1},
                                             {"type", b.motion ? "motion" : "static"},
                                             {"resourceUrl", archive},
                                             {"thumbnailUrl", thumb}});
    }
    made.catalogues.insert(
        QStringLiteral("virtual_bg"),
        QJsonObject{{"categoryId", "virtual_bg"},
                    {"version", kShowcaseCatalogueVersion},
                    {"group", QJsonArray{QJsonObject{{"groupId", "VEXIL"}, {"items", groups.value("VEXIL")}},
                                         QJsonObject{{"groupId", "FREE"}, {"items", groups.value("FREE")}}}}});
    return true;
}

// ---- Reaction stickers: frames of a shape that swells and turns, transparent around it.

QPainterPath heartShape(double s)
{
    QPainterPath path;
    path.moveTo(0, 0.35 * s);
    path.cubicTo(-0.05 * s, 0.3 * s, -0.5 * s, 0.05 * s, -0.5 * s, -0.15 * s);
    path.cubicTo(-0.5 * s, -0.45 * s, -0.1 * s, -0.5 * s, 0, -0.25 * s);
    path.cubicTo(0.1 * s, -0.5 * s, 0.5 * s, -0.45 * s, 0.5 * s, -0.15 * s);
    path.cubicTo(0.5 * s, 0.05 * s, 0.05 * s, 0.3 * s, 0, 0.35 * s);
    return path;
}

QPainterPath starShape(double s)
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2 ? 0.22 : 0.5) * s;
        const double a = M_PI / 5 * i - M_PI / 2;
        const QPointF p(r * std::cos(a), r * std::sin(a));
        i ? path.lineTo(p) : path.moveTo(p);
    }
    path.closeSubpath();
    return path;
}

QPainterPath burstShape(double s)
{
    QPainterPath path;
    for (int i = 0; i < 24; ++i) {
        const double r = (i % 2 ? 0.34 : 0.5) * s;
        const double a = M_PI / 12 * i;
        const QPointF p(r * std::cos(a), r * std::sin(a));
        i ? path.lineTo(p) : path.moveTo(p);
    }
    path.closeSubpath();
    return path;
}

QList<QImage> stickerFrames(QPainterPath (*shape)(double), const QColor &colour, const QString &word)
{
    QList<QImage> frames;
    constexpr int kFrames = 12;
    for (int i = 0; i < kFrames; ++i) {
        QImage frame(160, 160, QImage::Format_ARGB32);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        const double phase = 2 * M_PI * i / kFrames;
        painter.translate(80, 80);
        painter.rotate(8 * std::sin(phase));
        const double size = 120 * (0.85 + 0.15 * std::sin(phase));
        QRadialGradient fill(0, -size * 0.2, size * 0.7);
        fill.setColorAt(0, colour.lighter(150));
        fill.setColorAt(1, colour);
        painter.setPen(QPen(Qt::white, 5));
        painter.setBrush(fill);
        painter.drawPath(shape(size));
        if (!word.isEmpty()) {
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setBold(true);
            font.setPixelSize(int(size / 4));
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(QRectF(-size / 2, -size / 2, size, size), Qt::AlignCenter, word);
        }
        frames.append(frame);
    }
    return frames;
}

bool makeReactions(Made &made, QString *error)
{
    struct Sticker
    {
        QString itemId;
        QString title;
        QPainterPath (*shape)(double);
        QColor colour;
        QString word;
    };
    const QList<Sticker> stickers{
        {QStringLiteral("TOUCH_9001"), QStringLiteral("Heart"), heartShape, QColor(0xe8, 0x2a, 0x5c), QString()},
        {QStringLiteral("TOUCH_9002"), QStringLiteral("Star"), starShape, QColor(0xf5, 0xb3, 0x00), QString()},
        {QStringLiteral("TOUCH_9003"), QStringLiteral("Wow"), burstShape, QColor(0x3a, 0x86, 0xff),
         QStringLiteral("WOW")}};
    QJsonArray items;
    for (const Sticker &s : stickers) {
        const QString name = s.itemId.toLower();
        const QList<QImage> frames = stickerFrames(s.shape, s.colour, s.word);
        const QString folder = name + QStringLiteral("_frames");
        const QByteArray package = vex::test::reactionPackage(
            name, vex::test::touchConfig(name, {{folder, QStringLiteral("LANDSCAPE"), 12}, {folder, "PORTRAIT", 12}}),
            {{folder, frames}}, error);
        if (package.isEmpty())
            return fail(error, QStringLiteral("no package for %1").arg(s.itemId));
        const QString packagePath = kPrefix + QStringLiteral("reaction/%1/1/%2.zip").arg(s.itemId, name);
        const QString thumbPath = kPrefix + QStringLiteral("reaction/%1/1/thumbnail.png").arg(s.itemId);
        made.files.append({packagePath.toUtf8(), package, "application/zip"});
        made.files.append({thumbPath.toUtf8(),
                           png(frames.first().scaled(60, 60, Qt::KeepAspectRatio, Qt::SmoothTransformation)),
                           "image/png"});
        items.append(QJsonObject{{"itemId", s.itemId},
                                 {"version", 1},
                                 {"title", s.title},
                                 {"thumbnailUrl", thumbPath},
                                 {"resourceUrl", packagePath}});
    }
    made.catalogues.insert(QStringLiteral("reaction"),
                           QJsonObject{{"categoryId", "reaction"},
                                       {"version", kShowcaseCatalogueVersion},
                                       {"group", QJsonArray{QJsonObject{{"groupId", "TOUCH"}, {"items", items}}}}});
    return true;
}

// ---- GIF stickers: small animations of ffmpeg's pattern generators.

bool makeGifs(Made &made, const QString &work, QString *error)
{
    struct Pattern
    {
        QString id;
        QString title;
        QStringList words;
        QString source;
    };
    const QList<Pattern> patterns{
        {QStringLiteral("vexgif01"),
         QStringLiteral("Pink life"),
         {"life", "cells", "pink", "party"},
         QStringLiteral("life=s=120x120:r=8:mold=10:ratio=0.3:life_color=#FF5AA0:death_color=#1E1E3C")},
        {QStringLiteral("vexgif02"),
         QStringLiteral("Fractal zoom"),
         {"fractal", "zoom", "party", "wow"},
         QStringLiteral("mandelbrot=s=120x120:r=8")},
        {QStringLiteral("vexgif03"),
         QStringLiteral("Rainbow wave"),
         {"rainbow", "wave", "happy", "colors"},
         QStringLiteral("gradients=s=120x120:c0=0xff3d7f:c1=0x3a86ff:c2=0xffbe0b:n=3:speed=0.08:r=8")},
        {QStringLiteral("vexgif04"),
         QStringLiteral("Pixel rain"),
         {"pixel", "rain", "retro", "code"},
         QStringLiteral("cellauto=s=120x120:r=8:rule=110:random_fill_ratio=0.5")}};
    for (const Pattern &p : patterns) {
        const QString path = QDir(work).filePath(p.id + QStringLiteral(".gif"));
        if (!ffmpeg({"-f", "lavfi", "-i", p.source, "-t", "2", path}, error))
            return false;
        const QString served = kPrefix + QStringLiteral("giphy/%1.gif").arg(p.id);
        made.files.append({served.toUtf8(), readAll(path), "image/gif"});
        made.gifs.append({p.id, p.title, p.words, served.toUtf8()});
    }
    return true;
}

// ---- Songs: chord progressions with a pulse, as MP3 files.

bool makeMusic(Made &made, const QString &work, QString *error)
{
    struct Song
    {
        QString itemId;
        QString groupId;
        QString title;
        bool recommended;
        QList<QList<double>> chords; // each held for two seconds, in turn
        double beat;                 // seconds between pulses
    };
    const QList<Song> songs{
        {QStringLiteral("VEXMUSIC_01"),
         QStringLiteral("Calm"),
         QStringLiteral("First Light"),
         true,
         {{261.63, 329.63, 392.0}, {196.0, 246.94, 293.66}, {220.0, 261.63, 329.63}, {174.61, 220.0, 261.63}},
         1.0},
        {QStringLiteral("VEXMUSIC_02"),
         QStringLiteral("Calm"),
         QStringLiteral("Slow Tide"),
         false,
         {{220.0, 261.63, 329.63}, {174.61, 220.0, 261.63}, {261.63, 329.63, 392.0}, {196.0, 246.94, 293.66}},
         2.0},
        {QStringLiteral("VEXMUSIC_03"),
         QStringLiteral("Upbeat"),
         QStringLiteral("Bright Steps"),
         true,
         {{293.66, 369.99, 440.0}, {246.94, 293.66, 369.99}, {196.0, 246.94, 293.66}, {220.0, 277.18, 329.63}},
         0.5}};
    QMap<QString, QJsonArray> groups;
    QStringList groupOrder;
    for (const Song &song : songs) {
        // if(lt(mod(t,8),2), chord 1, if(lt(mod(t,8),4), chord 2, ...)) times a decaying pulse.
        QString expression;
        for (int i = 0; i < song.chords.size(); ++i) {
            QString chord;
            for (double f : song.chords.at(i))
                chord += QStringLiteral("%1sin(2*PI*%2*t)").arg(chord.isEmpty() ? "" : "+").arg(f);
            expression += i + 1 < song.chords.size()
                              ? QStringLiteral("if(lt(mod(t\\,8)\\,%1)\\,%2\\,").arg(2 * (i + 1)).arg(chord)
                              : chord;
        }
        expression += QString(song.chords.size() - 1, QLatin1Char(')'));
        const QString signal =
            QStringLiteral("0.18*(%1)*(0.45+0.55*exp(-5*mod(t\\,%2)))").arg(expression).arg(song.beat);
        QJsonObject properties;
        for (const auto &[type, key, seconds] :
             {std::tuple{0, "duration15SecondsMusicInfo", 15}, std::tuple{3, "durationFullMusicInfo", 24}}) {
            const QString file = QDir(work).filePath(QStringLiteral("%1_%2.mp3").arg(song.itemId).arg(type));
            if (!ffmpeg({"-f", "lavfi", "-i", QStringLiteral("aevalsrc=%1:s=44100:d=%2").arg(signal).arg(seconds),
                         "-af", QStringLiteral("afade=t=out:st=%1:d=1").arg(seconds - 1), "-ac", "2", "-c:a",
                         "libmp3lame", "-b:a", "96k", "-id3v2_version", "3", "-metadata",
                         QStringLiteral("title=%1").arg(song.title), "-metadata", "artist=Vexil Studio", file},
                        error))
                return false;
            const QString served =
                kPrefix + QStringLiteral("music/%1/%2_%3.mp3").arg(song.itemId).arg(type).arg(seconds);
            made.files.append({served.toUtf8(), readAll(file), "audio/mpeg"});
            properties.insert(QLatin1String(key), QJsonObject{{"url", served}, {"duration", seconds}});
        }
        if (!groups.contains(song.groupId))
            groupOrder.append(song.groupId);
        groups[song.groupId].append(QJsonObject{{"itemId", song.itemId},
                                                {"version", 1},
                                                {"title", song.title},
                                                {"producer", "Vexil Studio"},
                                                {"recommendFlag", song.recommended},
                                                {"properties", properties}});
    }
    QJsonArray groupArray;
    for (const QString &id : groupOrder)
        groupArray.append(QJsonObject{{"groupId", id}, {"items", groups.value(id)}});
    made.catalogues.insert(QStringLiteral("music"), QJsonObject{{"categoryId", "music"},
                                                                {"version", kShowcaseCatalogueVersion},
                                                                {"group", groupArray},
                                                                {"items", QJsonValue::Null}});
    return true;
}

std::shared_ptr<const Made> makeOnce(const QString &workFolder)
{
    static QMutex lock;
    static std::shared_ptr<const Made> made;
    QMutexLocker locker(&lock);
    if (made && made->error.isEmpty())
        return made;
    auto fresh = std::make_shared<Made>();
    const QString work = QDir(workFolder).filePath(QStringLiteral("showcase"));
    if (!QDir().mkpath(work))
        fresh->error = QStringLiteral("cannot make %1").arg(work);
    else if (makeTemplates(*fresh, work, &fresh->error) && makeBackgrounds(*fresh, work, &fresh->error) &&
             makeReactions(*fresh, &fresh->error) && makeGifs(*fresh, work, &fresh->error))
        makeMusic(*fresh, work, &fresh->error);
    // What was made is in memory now; the files are not needed any more.
    QDir(work).removeRecursively();
    made = fresh;
    return made;
}

// Relative showcase addresses -> addresses on the server.
QJsonValue served(const QJsonValue &value, const QString &base)
{
    if (value.isString() && value.toString().startsWith(kPrefix))
        return base + value.toString();
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i)
            array.replace(i, served(array.at(i), base));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value() = served(it.value(), base);
        return object;
    }
    return value;
}

QString formValue(const test::RecordedRequest &request, const QByteArray &name)
{
    for (const QByteArray &item : request.query.split('&')) {
        const qsizetype equals = item.indexOf('=');
        if (equals > 0 && item.left(equals) == name)
            return QUrl::fromPercentEncoding(QByteArray(item.mid(equals + 1)).replace('+', ' '));
    }
    return {};
}

// A page of the Giphy API's answer: the GIFs a search finds (every word of the query is
// looked for in the title and the words), or all of them for the trending list.
test::Reply giphyPage(const QList<Gif> &gifs, const QString &base, const test::RecordedRequest &request, bool search)
{
    QList<Gif> found;
    const QStringList words = formValue(request, "q").toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const Gif &gif : gifs) {
        const QString haystack = (gif.title + QLatin1Char(' ') + gif.words.join(QLatin1Char(' '))).toLower();
        bool match = !search || !words.isEmpty();
        for (const QString &word : words)
            match = match && haystack.contains(word);
        if (match)
            found.append(gif);
    }
    const int offset = qMax(0, formValue(request, "offset").toInt());
    const int limit = qBound(0, formValue(request, "limit").isEmpty() ? 25 : formValue(request, "limit").toInt(), 50);
    QJsonArray data;
    for (int i = offset; i < qMin(int(found.size()), offset + limit); ++i) {
        const Gif &gif = found.at(i);
        const QJsonObject rendition{{"url", base + QString::fromUtf8(gif.path)}, {"width", "120"}, {"height", "120"}};
        data.append(
            QJsonObject{{"id", gif.id},
                        {"type", "sticker"},
                        {"title", gif.title},
                        {"rating", "g"},
                        {"images", QJsonObject{{"fixed_width_downsampled", rendition}, {"original", rendition}}}});
    }
    const QJsonObject answer{
        {"data", data},
        {"pagination",
         QJsonObject{{"total_count", int(found.size())}, {"count", int(data.size())}, {"offset", offset}}},
        {"meta", QJsonObject{{"status", 200}, {"msg", "OK"}, {"response_id", "local-services"}}}};
    return test::Reply::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

} // namespace

bool installShowcase(test::ProductStandIn &services, const QString &workFolder, QString *error)
{
    const std::shared_ptr<const Made> made = makeOnce(workFolder);
    if (!made->error.isEmpty()) {
        *error = QStringLiteral("the showcase content could not be made: %1").arg(made->error);
        return false;
    }
    test::StandInServer &server = services.server();
    const QString base = server.baseUrl();
    for (const ServedFile &file : made->files)
        server.route("GET", file.path, test::Reply::withStatus(200, file.bytes).header("Content-Type", file.type));
    for (auto it = made->catalogues.begin(); it != made->catalogues.end(); ++it) {
        const QString path = kPrefix + QStringLiteral("%1/%2/%1.json").arg(it.key()).arg(kShowcaseCatalogueVersion);
        const QJsonObject catalogue = served(it.value(), base).toObject();
        server.route("GET", path.toUtf8(), test::Reply::json(QJsonDocument(catalogue).toJson(QJsonDocument::Compact)));
        services.offerCategory(QJsonObject{{"categoryId", it.key()},
                                           {"version", kShowcaseCatalogueVersion},
                                           {"categoryUniqueKey", it.key()},
                                           {"resourceUrl", base + path},
                                           {"fallbackUrl", base + path}});
    }
    const QList<Gif> gifs = made->gifs;
    server.route("GET", kGiphyTrendingPath,
                 [gifs, base](const test::RecordedRequest &request) { return giphyPage(gifs, base, request, false); });
    server.route("GET", kGiphySearchPath,
                 [gifs, base](const test::RecordedRequest &request) { return giphyPage(gifs, base, request, true); });
    return true;
}

} // namespace vex::localsvc
