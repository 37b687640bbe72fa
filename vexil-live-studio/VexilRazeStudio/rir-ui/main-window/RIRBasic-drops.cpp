// Drops from other applications onto the main window: a file becomes a source of
// its kind (text, local page, image, media), a web address a browser source once
// the user confirms it, plain text a text source; each with its undo entry. Only
// regular files of a known kind and http or https addresses are taken.
#include "RIRBasic.h"
#include "main-window-log.h"
#include "ui_RIRBasic.h"

#include <VEXAlertView.h>
#include <source-list-host.h>

#include <liblog.h>

#include <rir/rir-scene.h>
#include <rir/rir-source-info.h>
#include <rir/rir-vertical.h>
#include <rir/rir-video.h>
#include <rir/dstr.h>

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

#include <cstring>

namespace {

const char *const textExtensions[] = {"txt", "log", nullptr};
const char *const htmlExtensions[] = {"htm", "html", nullptr};
const char *const imageExtensions[] = {"bmp", "gif", "jpeg", "jpg", "png", "tga", "webp", nullptr};
const char *const mediaExtensions[] = {
    "3ga",  "669",  "a52",  "aac",   "ac3",   "adt",   "adts", "aif",  "aifc", "aiff", "amb",  "amr",  "aob",  "ape",
    "au",   "awb",  "caf",  "dts",   "flac",  "it",    "kar",  "m4a",  "m4b",  "m4p",  "m5p",  "mid",  "mka",  "mlp",
    "mod",  "mpa",  "mp1",  "mp2",   "mp3",   "mpc",   "mpga", "mus",  "oga",  "ogg",  "oma",  "opus", "qcp",  "ra",
    "rmi",  "s3m",  "sid",  "spx",   "tak",   "thd",   "tta",  "voc",  "vqf",  "w64",  "wav",  "wma",  "wv",   "xa",
    "xm",   "3g2",  "3gp",  "3gp2",  "3gpp",  "amv",   "asf",  "avi",  "bik",  "crf",  "divx", "drc",  "dv",   "evo",
    "f4v",  "flv",  "gvi",  "gxf",   "iso",   "m1v",   "m2v",  "m2t",  "m2ts", "m4v",  "mkv",  "mov",  "mp2v", "mp4",
    "mp4v", "mpe",  "mpeg", "mpeg1", "mpeg2", "mpeg4", "mpg",  "mpv2", "mts",  "mtv",  "mxf",  "mxg",  "nsv",  "nuv",
    "ogm",  "ogv",  "ogx",  "ps",    "rec",   "rm",    "rmvb", "rpl",  "thp",  "tod",  "ts",   "tts",  "txd",  "vob",
    "vro",  "webm", "wm",   "wmv",   "wtv",   nullptr};

bool listed(const char *const *table, const QByteArray &extension)
{
    for (; *table; ++table)
        if (astrcmpi(*table, extension.constData()) == 0)
            return true;
    return false;
}

} // namespace

bool RIRBasic::DropTypeOfFile(const QString &path, DropType &type)
{
    const QFileInfo info(path);
    const QByteArray extension = info.suffix().toUtf8();
    if (listed(textExtensions, extension))
        type = DropTextFile;
    else if (listed(htmlExtensions, extension))
        type = DropHtmlFile;
    else if (listed(imageExtensions, extension))
        type = DropImage;
    else if (listed(mediaExtensions, extension))
        type = DropMedia;
    else
        return false;
    return true;
}

void RIRBasic::dragEnterEvent(QDragEnterEvent *event)
{
    // Drags from this program's own widgets (a source row, a scene tile) are not drops.
    if (event->source()) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void RIRBasic::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void RIRBasic::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
}

void RIRBasic::dropEvent(QDropEvent *event)
{
    const QMimeData *mime = event->mimeData();
    if (!mime || event->source()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (mime->hasUrls()) {
        for (const QUrl &url : mime->urls()) {
            const QString path = url.toLocalFile();
            const QFileInfo info(path);
            if (path.isEmpty() || !info.exists()) {
                ConfirmDropUrl(url.url());
                continue;
            }
            DropType type = DropRawText;
            if (DropTypeOfFile(path, type))
                AddDropSource(path.toUtf8().constData(), type);
        }
    } else if (mime->hasText()) {
        AddDropSource(mime->text().toUtf8().constData(), DropRawText);
    }
}

void RIRBasic::ConfirmDropUrl(const QString &url)
{
    const bool web = url.left(7).compare(QLatin1String("http://"), Qt::CaseInsensitive) == 0 ||
                     url.left(8).compare(QLatin1String("https://"), Qt::CaseInsensitive) == 0;
    if (!web)
        return;
    activateWindow();
    const QString message = QTStr("AddUrl.Text") + QStringLiteral("\n\n") + QTStr("AddUrl.Text.Url").arg(url);
    const VEXAlertView::NamedButtons buttons = {{QDialogButtonBox::Yes, tr("Yes")}, {QDialogButtonBox::No, tr("No")}};
    if (VEXAlertView::warning(nullptr, QTStr("Alert.Title"), message, buttons) == QDialogButtonBox::Yes)
        AddDropSource(url.toUtf8().constData(), DropUrl);
}

void RIRBasic::AddDropURL(const char *url, QString &name, rir_data_t *settings, const rir_video_info &videoInfo)
{
    QUrl address(QString::fromUtf8(url), QUrl::TolerantMode);
    QUrlQuery query(address.query(QUrl::FullyEncoded));

    const auto dimension = [&query](const char *key, uint32_t fallback) -> int64_t {
        const QString wanted = QString::fromLatin1(key);
        if (!query.hasQueryItem(wanted))
            return fallback;
        bool ok = false;
        const int value = query.queryItemValue(wanted).toInt(&ok, 10);
        return ok ? value : 0;
    };
    const int64_t width = dimension("layer-width", videoInfo.base_width);
    const int64_t height = dimension("layer-height", videoInfo.base_height);

    if (query.hasQueryItem(QStringLiteral("layer-css"))) {
        QString css = query.queryItemValue(QStringLiteral("layer-css"), QUrl::FullyEncoded);
        css.replace(QStringLiteral("+"), QStringLiteral("%20"));
        rir_data_set_string(settings, "css", QUrl::fromPercentEncoding(css.toUtf8()).toUtf8().constData());
    }
    rir_data_set_int(settings, "width", width);
    rir_data_set_int(settings, "height", height);

    name = query.hasQueryItem(QStringLiteral("layer-name"))
               ? query.queryItemValue(QStringLiteral("layer-name"), QUrl::FullyDecoded)
               : address.host(QUrl::FullyDecoded);

    for (const char *key : {"layer-width", "layer-height", "layer-name", "layer-css"})
        query.removeQueryItem(QString::fromLatin1(key));
    address.setQuery(query);
    rir_data_set_string(settings, "url", address.url().toUtf8().constData());
}

void RIRBasic::AddDropSource(const char *data, DropType type)
{
    if (!data)
        return;
    RIRDataAutoRelease settings(rir_data_create());
    QString name;
    rir_video_info ovi{};
    rir_get_video_info(&ovi);
    const char *typeId = nullptr;
    const auto fileName = [data] { return QUrl::fromLocalFile(QString::fromUtf8(data)).fileName(QUrl::FullyDecoded); };

    switch (type) {
    case DropRawText:
        typeId = "text_ft2_source";
        rir_data_set_string(settings.Get(), "text", data);
        break;
    case DropTextFile:
        typeId = "text_ft2_source";
        rir_data_set_bool(settings.Get(), "from_file", true);
        rir_data_set_string(settings.Get(), "text_file", data);
        break;
    case DropImage:
        typeId = "image_source";
        rir_data_set_string(settings.Get(), "file", data);
        name = fileName();
        break;
    case DropMedia:
        typeId = "ffmpeg_source";
        rir_data_set_string(settings.Get(), "local_file", data);
        name = fileName();
        break;
    case DropHtmlFile:
        typeId = "browser_source";
        rir_data_set_bool(settings.Get(), "is_local_file", true);
        rir_data_set_string(settings.Get(), "local_file", data);
        rir_data_set_int(settings.Get(), "width", ovi.base_width);
        rir_data_set_int(settings.Get(), "height", ovi.base_height);
        name = fileName();
        break;
    case DropUrl:
        typeId = "browser_source";
        AddDropURL(data, name, settings.Get(), ovi);
        break;
    default:
        return;
    }

    const char *resolved = rir_get_latest_input_type_id(typeId);
    const char *display = resolved ? rir_source_get_display_name(resolved) : nullptr;
    if (!display)
        return;
    if (name.isEmpty())
        name = QString::fromUtf8(display);
    QString unique = name;
    for (int i = 2;; ++i) {
        RIRSourceAutoRelease taken(rir_get_source_by_name(unique.toUtf8().constData()));
        if (!taken.Get())
            break;
        unique = QStringLiteral("%1 (%2)").arg(name).arg(i);
    }

    RIRSourceAutoRelease source(rir_source_create(resolved, unique.toUtf8().constData(), settings.Get(), nullptr));
    if (!source.Get())
        return;
    RIRDataAutoRelease saved(vex_save_source_smart(source.Get(), true));
    RIRSourceAutoRelease sceneSource(GetCurrentScene());
    rir_scene_t *scene = sceneSource.Get() ? rir_scene_from_source(sceneSource.Get()) : nullptr;
    if (!scene)
        return;
    const std::string sceneUuid = rir_source_get_uuid(sceneSource.Get()) ? rir_source_get_uuid(sceneSource.Get()) : "";
    const std::string sourceUuid = rir_source_get_uuid(source.Get()) ? rir_source_get_uuid(source.Get()) : "";

    // The window owns the undo stack, so the entries can hold it.
    const QPointer<RIRBasic> self(this);
    auto undo = [self, sceneUuid, sourceUuid](const std::string &) {
        RIRSourceAutoRelease dropped(rir_get_source_by_uuid(sourceUuid.c_str()));
        if (dropped.Get())
            rir_source_remove(dropped.Get());
        RIRSourceAutoRelease owner(rir_get_source_by_uuid(sceneUuid.c_str()));
        if (self && owner.Get())
            self->SetCurrentScene(RIRSource(owner.Get()), true);
    };
    auto redo = [self, sceneUuid](const std::string &json) {
        RIRSourceAutoRelease owner(rir_get_source_by_uuid(sceneUuid.c_str()));
        if (!owner.Get() || !self)
            return;
        self->SetCurrentScene(RIRSource(owner.Get()), true);
        RIRDataAutoRelease parsed(rir_data_create_from_json(json.c_str()));
        RIRSourceAutoRelease again(parsed.Get() ? rir_load_source(parsed.Get()) : nullptr);
        if (again.Get())
            rir_scene_add(rir_scene_from_source(owner.Get()), again.Get());
        if (ISceneItemTwinMap *map = vex::sourcelist::TwinMap())
            map->switchToDualOutputMode();
    };
    const char *json = saved.Get() ? rir_data_get_json(saved.Get()) : nullptr;
    undo_s.add_action(QTStr("Undo.Add").arg(unique), undo, redo, "", json ? json : "", false);

    rir_scene_add(scene, source.Get());
    droppedSourceCreated(RIRSource(source.Get()));
}
