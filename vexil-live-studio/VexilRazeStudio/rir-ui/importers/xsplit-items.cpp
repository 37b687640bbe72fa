// XSplit items as sources and scene items: a source per XSplit source id met
// for the first time, and per item a scene item placed on the canvas.
#include "importer-steps.h"

#include <rir/rir-video.h>

#include <QDomDocument>
#include <QDomElement>

namespace {

// When librir has no video settings yet the items are placed on 1920x1080,
// so that none of them ends up with no size.
constexpr uint32_t kFallbackWidth = 1920;
constexpr uint32_t kFallbackHeight = 1080;

// Both numbers come from the same place: a reported 2560x0 gives 1920x1080, not 2560x1080.
void canvasSize(double &width, double &height)
{
    rir_video_info info{};
    // The call comes first in the chain, so the sizes are tested only once it has reported
    // success.
    const bool known = rir_get_video_info(&info) && info.base_width > 0 && info.base_height > 0;
    width = known ? info.base_width : kFallbackWidth;
    height = known ? info.base_height : kFallbackHeight;
}

// Compares exactly, case included, so "Cam" and "cam" can both exist.
bool nameTaken(const QJsonArray &sources, const QString &name)
{
    for (const QJsonValue &source : sources)
        if (source.toObject().value(QLatin1String("name")).toString() == name)
            return true;
    return false;
}

// base, else "base 0", "base 1" ... whichever is free first.
QString uniqueName(const QJsonArray &sources, const QString &base)
{
    QString candidate = base;
    // The number is put after the base each time, not after the last try: with "Cam" and "Cam 0"
    // taken the result is "Cam 1". An empty base is accepted as it is while no source has an empty
    // name.
    for (int n = 0; nameTaken(sources, candidate); ++n)
        candidate = base + QLatin1Char(' ') + QString::number(n);
    return candidate;
}

// Entries cut at "|", each path the text before its first "*".
QJsonArray playlist(QString list)
{
    QJsonArray entries;
    // "a.mp4*0|b.mp4*1" gives "a.mp4", then the list shrinks to "b.mp4*1" and gives that path. The
    // entry is added before the bar is looked for, so the last one, which has no bar after it, is
    // kept too.
    for (;;) {
        const qsizetype star = list.indexOf(QLatin1Char('*'));
        entries.append(QJsonObject{{"value", star < 0 ? list : list.left(star)}});
        const qsizetype bar = list.indexOf(QLatin1Char('|'));
        if (bar < 0)
            break;
        list = list.mid(bar + 1);
    }
    return entries;
}

// A text that yields no root element gives a null one, whose attributes all read as empty, so
// callers need no separate error path.
QDomElement embeddedRoot(const QString &text)
{
    QDomDocument document;
    document.setContent(text);
    return document.documentElement();
}

// A playlist wins over the single file in "item"; without one, the presence and name of a scheme
// before "://" decide the kind.
void mediaSource(const QDomElement &item, QString &kind, QJsonObject &settings)
{
    const QString list = item.attribute(QStringLiteral("FilePlaylist"));
    const QString file = item.attribute(QStringLiteral("item"));
    const qsizetype scheme = file.indexOf(QLatin1String("://"));
    if (!list.isEmpty()) {
        kind = QStringLiteral("vlc_source");
        settings.insert(QLatin1String("playlist"), playlist(list));
        // The key is left out for other values, not set to false.
        if (item.attribute(QStringLiteral("OpWhenFinished")) == QLatin1String("2"))
            settings.insert(QLatin1String("loop"), true);
    } else if (scheme < 0) {
        kind = QStringLiteral("ffmpeg_source");
        // The replacement works in place, hence the copy of the const string: C:\clips\a.mp4
        // becomes C:/clips/a.mp4.
        settings.insert(QLatin1String("local_file"), QString(file).replace(QLatin1Char('\\'), QLatin1Char('/')));
        settings.insert(QLatin1String("is_local_file"), true);
    } else if (file.left(scheme) != QLatin1String("smlndi")) {
        kind = QStringLiteral("ffmpeg_source");
        // Whatever follows the first backslash is not part of the stream address and is dropped.
        const qsizetype backslash = file.indexOf(QLatin1Char('\\'));
        settings.insert(QLatin1String("input"), backslash < 0 ? file : file.left(backslash));
        settings.insert(QLatin1String("is_local_file"), false);
    } else {
        kind = QStringLiteral("ndi_source");
    }
}

void audioSource(const QDomElement &item, QString &kind, QJsonObject &settings)
{
    const QString audio = item.attribute(QStringLiteral("itemaudio"));
    // No audio device named means a video capture device, which gets a kind but no settings.
    if (audio.isEmpty()) {
        kind = QStringLiteral("dshow_input");
        return;
    }
    kind = QStringLiteral("wasapi_input_capture");
    const qsizetype wave = audio.indexOf(QLatin1String("\\wave:"));
    // The marker is six characters long, its backslash being escaped in the literal. Without it
    // the first five characters are dropped instead. Text ending in "\wave:{AB12}" gives
    // "{0.0.1.00000000}.{ab12}", as prefix and device are lowered together.
    const QString device = wave < 0 ? audio.mid(5) : audio.mid(wave + 6);
    settings.insert(QLatin1String("device_id"), (QStringLiteral("{0.0.1.00000000}.") + device).toLower());
}

void screenSource(const QDomElement &item, QString &kind, QJsonObject &settings)
{
    const QDomElement screen = embeddedRoot(item.attribute(QStringLiteral("item")));
    // Any non-empty "desktop" selects the whole monitor; otherwise the embedded element is read as
    // a window.
    if (!screen.attribute(QStringLiteral("desktop")).isEmpty()) {
        kind = QStringLiteral("monitor_capture");
        settings.insert(QLatin1String("capture_cursor"),
                        item.attribute(QStringLiteral("ScrCapShowMouse")).toInt() == 1);
        return;
    }
    kind = QStringLiteral("window_capture");
    const QString module = screen.attribute(QStringLiteral("module"));
    QString windowClass = screen.attribute(QStringLiteral("class"));
    // Keeps the middle field of the window string below from being empty.
    if (windowClass.isEmpty())
        windowClass = QStringLiteral("class");
    // With no backslash lastIndexOf gives -1, so the cut starts at 0 and the whole module name is
    // kept.
    const QString executable = module.mid(module.lastIndexOf(QLatin1Char('\\')) + 1);
    // Title, class and executable are joined by colons, in that order: "Notes:class:notes.exe" for
    // a window with no class given.
    settings.insert(QLatin1String("window"), screen.attribute(QStringLiteral("window")) + QLatin1Char(':') +
                                                 windowClass + QLatin1Char(':') + executable);
    settings.insert(QLatin1String("priority"), 2);
}

void gameSource(const QDomElement &item, QString &kind, QJsonObject &settings)
{
    kind = QStringLiteral("game_capture");
    // The embedded document arrives escaped twice.
    QString text = item.attribute(QStringLiteral("item"));
    // Reading the attribute has undone one level of escaping, so "&amp;lt;" in the file is "&lt;"
    // here. This undoes the second; without it the parser would find no tags.
    text.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""));
    const QDomElement game = embeddedRoot(text);
    // The two leading colons leave title and class empty, so only the executable name is filled
    // in.
    settings.insert(QLatin1String("window"), QStringLiteral("::") + game.attribute(QStringLiteral("imagename")));
    settings.insert(QLatin1String("capture_mode"), QStringLiteral("window"));
}

} // namespace

// Returns the first match, or null. Callers can test isObject(), or go straight through
// toObject(), where null becomes an empty object and its name an empty string.
QJsonValue get_source_with_id(const QString &id, const QJsonArray &sources)
{
    for (const QJsonValue &source : sources)
        if (source.toObject().value(QLatin1String("src_id")).toString() == id)
            return source;
    return QJsonValue(QJsonValue::Null);
}

// Walks from node through its following siblings and leaves the caller's node null. The sources
// array is both output and memory: it tells which ids were met and which names are taken, so it
// must be passed on between calls whose items share sources.
void parse_items(QDomNode &node, QJsonArray &items, QJsonArray &sources)
{
    for (; !node.isNull(); node = node.nextSibling()) {
        const QDomElement item = node.toElement();
        const QString srcid = item.attribute(QStringLiteral("srcid"));
        const QJsonValue known = get_source_with_id(srcid, sources);
        QString shown;
        if (known.isObject()) {
            // A repeated id takes only the name from the earlier source; this item's own type,
            // volume and settings are not read.
            shown = known.toObject().value(QLatin1String("name")).toString();
        } else {
            QString base = item.attribute(QStringLiteral("cname"));
            if (base.isEmpty())
                base = item.attribute(QStringLiteral("name"));
            // Scene items refer to their source by name alone, so two sources must not share one.
            const QString name = uniqueName(sources, base);
            QJsonObject source{
                {"name", name}, {"src_id", srcid}, {"volume", item.attribute(QStringLiteral("volume")).toDouble()}};
            QString kind;
            QJsonObject settings;
            // A missing or non-numeric type becomes 0 and falls to the default, leaving kind
            // empty.
            const int type = item.attribute(QStringLiteral("type")).toInt();
            switch (type) {
            case 1:
                mediaSource(item, kind, settings);
                break;
            case 2:
                audioSource(item, kind, settings);
                break;
            case 4:
                kind = QStringLiteral("image_source");
                settings.insert(QLatin1String("file"),
                                item.attribute(QStringLiteral("item")).replace(QLatin1Char('\\'), QLatin1Char('/')));
                break;
            case 5:
                screenSource(item, kind, settings);
                break;
            case 7:
                gameSource(item, kind, settings);
                break;
            case 8: {
                const XSplitPlugin plugin = translate_plugin(item.attribute(QStringLiteral("item")));
                kind = plugin.kind;
                settings = plugin.settings;
                break;
            }
            default:
                break;
            }
            // The target is looked up among the sources gathered so far; if it is not there, the
            // name stays empty. Nothing is stored under this item's own id, so a later item with
            // the same id is resolved afresh.
            if (type == 11) {
                // A reference to another source or a scene: no source of its own.
                shown = get_source_with_id(item.attribute(QStringLiteral("item")), sources)
                            .toObject()
                            .value(QLatin1String("name"))
                            .toString();
            } else {
                // A source of unknown kind is still appended, only without "id", so that later
                // items with its srcid find it.
                if (!kind.isEmpty())
                    source.insert(QLatin1String("id"), kind);
                source.insert(QLatin1String("settings"), settings);
                sources.append(source);
                shown = name;
            }
        }

        // Edges are fractions of the canvas: left 0.25 and right 0.75 on a width of 1920 give x
        // 480 and a bounds width of 960.
        const double left = item.attribute(QStringLiteral("pos_left")).toDouble();
        const double top = item.attribute(QStringLiteral("pos_top")).toDouble();
        const double right = item.attribute(QStringLiteral("pos_right")).toDouble();
        const double bottom = item.attribute(QStringLiteral("pos_bottom")).toDouble();
        double width = 0;
        double height = 0;
        canvasSize(width, height);
        items.append(QJsonObject{
            {"bounds_type", 2},
            {"pos", QJsonObject{{"x", left * width}, {"y", top * height}}},
            {"bounds", QJsonObject{{"x", (right - left) * width}, {"y", (bottom - top) * height}}},
            {"name", shown},
            {"visible", item.attribute(QStringLiteral("visible")) == QLatin1String("1")},
        });
    }
}
