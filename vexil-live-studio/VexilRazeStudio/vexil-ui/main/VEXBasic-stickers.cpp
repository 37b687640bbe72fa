// Stickers in the main window: the GIF and the reaction sticker views, an
// applied sticker as a new source of the current scene (free name, settings,
// placement, undo entry), the GIF file of a loaded sticker source fetched
// again, and the GIF cache cleaned of files no source uses.
#include "VEXBasic.h"
#include <platform.h>

#include "main-log.h"

#include <GiphyDownloader.h>
#include <RIRApp.h>
#include <SourceTree.h>
#include <VEXAction.h>
#include <VEXGiphyStickerView.h>
#include "VEXMainView.h"
#include <VEXVexilSticker.h>
#include <qt-wrappers.h>
#include <source-list-host.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>

#include <rir/rir-graphics-lock.h>
#include <rir/rir-scene.h>
#include <rir/rir-source-info.h>
#include <rir/rir-video.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cstring>
#include <functional>

namespace {
constexpr const char *kGiphyId = "vexil_sticker_source";
constexpr const char *kReactionId = "vexil_sticker_reaction";
// The analytics kind of the source record.
constexpr int kSourceAnalogType = 4;
constexpr uint32_t kMonitorByDefault = 0x800;

bool isId(const char *id, const char *wanted)
{
    return id && std::strcmp(id, wanted) == 0;
}

void setMonitoringByDefault(rir_source_t *source)
{
    if (rir_source_get_output_flags(source) & kMonitorByDefault)
        rir_source_set_monitoring_type(source, RIR_MONITORING_TYPE_MONITOR_ONLY);
}

struct AddedSource
{
    rir_source_t *source;
    bool visible;
};

// Adds the captured source to the scene with the captured visibility.
void addSourceToScene(void *data, rir_scene_t *scene)
{
    auto *add = static_cast<AddedSource *>(data);
    if (rir_sceneitem_t *item = rir_scene_add(scene, add->source))
        rir_sceneitem_set_visible(item, add->visible);
}

// Adds a reaction sticker centred and fitted into the canvas, keeping its aspect ratio.
void addStickerSourceFunc(void *data, rir_scene_t *scene)
{
    auto *source = static_cast<rir_source_t *>(data);
    rir_sceneitem_t *item = rir_scene_add(scene, source);
    if (!item)
        return;
    rir_sceneitem_set_visible(item, true);
    rir_video_info ovi{};
    if (!rir_get_video_info(&ovi))
        return;
    const uint32_t width = rir_source_get_width(source);
    const uint32_t height = rir_source_get_height(source);
    if (!ovi.base_width || !ovi.base_height || !width || !height)
        return;
    const float baseWidth = float(ovi.base_width);
    const float baseHeight = float(ovi.base_height);
    const float scale =
        baseWidth / baseHeight < float(width) / float(height) ? baseWidth / float(width) : baseHeight / float(height);
    rir_transform_info info{};
    info.pos.x = baseWidth / 2.0f;
    info.pos.y = baseHeight / 2.0f;
    info.rot = 0.0f;
    info.scale.x = scale;
    info.scale.y = scale;
    info.alignment = RIR_ALIGN_CENTER;
    info.bounds_type = RIR_BOUNDS_NONE;
    info.bounds_alignment = RIR_ALIGN_CENTER;
    rir_sceneitem_set_info2(item, &info);
}

// The undo record of an applied sticker.
std::string stickerRecord(const char *id, rir_scene_t *scene, rir_source_t *source)
{
    rir_sceneitem_t *item = scene ? rir_scene_find_source(scene, rir_source_get_name(source)) : nullptr;
    QJsonObject record{{QStringLiteral("id"), QString::fromUtf8(id)},
                       {QStringLiteral("item_id"), item ? double(rir_sceneitem_get_id(item)) : 0.0},
                       {QStringLiteral("name"), QString::fromUtf8(rir_source_get_name(source))},
                       {QStringLiteral("visible"), true}};
    return QJsonDocument(record).toJson(QJsonDocument::Compact).toStdString();
}

GiphyData giphyDataFromSettings(rir_data_t *settings)
{
    GiphyData data;
    data.id = QString::fromUtf8(rir_data_get_string(settings, "id"));
    data.type = QString::fromUtf8(rir_data_get_string(settings, "type"));
    data.title = QString::fromUtf8(rir_data_get_string(settings, "title"));
    data.rating = QString::fromUtf8(rir_data_get_string(settings, "rating"));
    data.previewSize =
        QSize(int(rir_data_get_int(settings, "preview_width")), int(rir_data_get_int(settings, "preview_height")));
    data.originalSize =
        QSize(int(rir_data_get_int(settings, "original_width")), int(rir_data_get_int(settings, "original_height")));
    data.previewUrl = QString::fromUtf8(rir_data_get_string(settings, "preview_url"));
    data.originalUrl = QString::fromUtf8(rir_data_get_string(settings, "original_url"));
    return data;
}

// The undo entry of a sticker just added to the current scene: undo removes it and goes back to
// that scene; redo goes back to the scene, adds the sticker again through `addAgain` and gives
// the new item the first one's id.
void addStickerUndo(VEXBasic *window, const char *typeId, rir_source_t *source,
                    std::function<RIRSource(VEXBasic *)> addAgain)
{
    const RIRSource scene = window->GetCurrentSceneSource();
    const char *sceneText = scene ? rir_source_get_name(scene) : nullptr;
    const std::string sceneName = sceneText ? sceneText : "";
    rir_scene_t *current = rir_scene_from_source(scene);
    const std::string name = rir_source_get_name(source);
    QPointer<VEXBasic> self(window);
    auto undo = [self, sceneName](const std::string &data) {
        if (!self)
            return;
        RIRSourceAutoRelease added = rir_get_source_by_name(data.c_str());
        if (added)
            rir_source_remove(added);
        RIRSourceAutoRelease owner = rir_get_source_by_name(sceneName.c_str());
        if (owner)
            self->SetCurrentScene(RIRSource(owner.Get()), true);
    };
    auto redo = [self, sceneName, addAgain](const std::string &data) {
        if (!self)
            return;
        RIRSourceAutoRelease owner = rir_get_source_by_name(sceneName.c_str());
        if (owner)
            self->SetCurrentScene(RIRSource(owner.Get()), true);
        const QJsonObject record = QJsonDocument::fromJson(QByteArray::fromStdString(data)).object();
        const RIRSource again = addAgain(self.data());
        if (!again)
            return;
        RIRSourceAutoRelease sceneSource = self->GetCurrentScene();
        rir_scene_t *scene = rir_scene_from_source(sceneSource);
        if (rir_sceneitem_t *item = scene ? rir_scene_find_source(scene, rir_source_get_name(again)) : nullptr)
            rir_sceneitem_set_id(item, qint64(record.value(QStringLiteral("item_id")).toDouble()));
    };
    window->UndoStack().add_action(QTStr("Undo.Add").arg(QString::fromStdString(name)), undo, redo, name,
                                   stickerRecord(typeId, current, source), false);
}
} // namespace

void VEXBasic::StickerViews::release()
{
    delete giphy.data();
    delete vexil.data();
}

VEXGiphyStickerView *VEXBasic::giphyStickerView() const
{
    return m_stickerViews.giphy;
}

VEXVexilSticker *VEXBasic::vexilStickerView() const
{
    return m_stickerViews.vexil;
}

void SetStickerSourceSetting(RIRSource source, const QString &file, const GiphyData &data)
{
    if (!source || file.isEmpty())
        return;
    RIRDataAutoRelease settings = rir_source_get_settings(source);
    rir_data_set_string(settings, "file", file.toUtf8().constData());
    rir_data_set_string(settings, "id", data.id.toUtf8().constData());
    rir_data_set_string(settings, "type", data.type.toUtf8().constData());
    rir_data_set_string(settings, "title", data.title.toUtf8().constData());
    rir_data_set_string(settings, "rating", data.rating.toUtf8().constData());
    rir_data_set_int(settings, "preview_width", data.previewSize.width());
    rir_data_set_int(settings, "preview_height", data.previewSize.height());
    rir_data_set_int(settings, "original_width", data.originalSize.width());
    rir_data_set_int(settings, "original_height", data.originalSize.height());
    rir_data_set_string(settings, "preview_url", data.previewUrl.toUtf8().constData());
    rir_data_set_string(settings, "original_url", data.originalUrl.toUtf8().constData());
    rir_source_update(source, settings);
}

void VEXBasic::OnStickerClicked()
{
    if (m_stickerViews.giphy) {
        const bool show = !m_stickerViews.giphy->isVisible();
        m_stickerViews.giphy->setVisible(show);
        if (show)
            bringWindowToTop(m_stickerViews.giphy);
        return;
    }
    CreateGiphyStickerView();
    m_stickerViews.giphy->show();
    bringWindowToTop(m_stickerViews.giphy);
}

void VEXBasic::OnVexilStickerClicked()
{
    if (m_stickerViews.vexil) {
        const bool show = !m_stickerViews.vexil->isVisible();
        m_stickerViews.vexil->setVisible(show);
        if (show)
            bringWindowToTop(m_stickerViews.vexil);
        return;
    }
    CreateVexilStickerView();
    m_stickerViews.vexil->show();
    bringWindowToTop(m_stickerViews.vexil);
}

void VEXBasic::CreateGiphyStickerView()
{
    if (m_stickerViews.giphy)
        return;
    VEXDialogView::DialogInfo info;
    info.width = 298;
    info.height = 817;
    info.offset = 5;
    info.featureId = WindowConfigEnum::GiphyStickersConfig;
    auto *view = new VEXGiphyStickerView(info, nullptr);
    m_stickerViews.giphy = view;
    connect(view, &VEXGiphyStickerView::StickerApply, this, &VEXBasic::OnStickerApply);
    connect(this, &RIRBasic::mainClosing, view, &VEXGiphyStickerView::OnAppExit, Qt::DirectConnection);
    connect(view, &VEXGiphyStickerView::sideBarButtonStyle, this, [this](bool shown) {
        if (m_mainView)
            m_mainView->updateSideBarButtonStyle(WindowConfigEnum::GiphyStickersConfig, shown);
    });
}

void VEXBasic::CreateVexilStickerView()
{
    if (m_stickerViews.vexil)
        return;
    auto *view = new VEXVexilSticker(nullptr);
    m_stickerViews.vexil = view;
    connect(view, &VEXVexilSticker::StickerApplied, this, &VEXBasic::OnVEXILStickerApplied);
    connect(view, &VEXVexilSticker::sideBarButtonStyle, this, [this](bool shown) {
        if (m_mainView)
            m_mainView->updateSideBarButtonStyle(WindowConfigEnum::VexilStickerConfig, shown);
    });
}

void VEXBasic::InitGiphyStickerViewVisible()
{
    config_t *global = GetGlobalConfig();
    if (!global || !vex_config_get_bool(global, WindowConfigEnum::GiphyStickersConfig, "showMode"))
        return;
    CreateGiphyStickerView();
    m_stickerViews.giphy->show();
}

void VEXBasic::InitVexilStickerViewVisible()
{
    config_t *global = GetGlobalConfig();
    if (!global || !vex_config_get_bool(global, WindowConfigEnum::VexilStickerConfig, "showMode"))
        return;
    CreateVexilStickerView();
    m_stickerViews.vexil->show();
    m_stickerViews.vexil->raise();
}

bool VEXBasic::ShowStickerView(const char *id)
{
    QWidget *view = nullptr;
    if (isId(id, kGiphyId)) {
        CreateGiphyStickerView();
        view = m_stickerViews.giphy;
    } else if (isId(id, kReactionId)) {
        CreateVexilStickerView();
        view = m_stickerViews.vexil;
    }
    if (!view)
        return false;
    view->hide();
    view->show();
    bringWindowToTop(view);
    return true;
}

bool VEXBasic::CreateSource(const char *id, RIRSource &newSource, rir_data_t *settings)
{
    const char *displayName = rir_source_get_display_name(id);
    const QString base = QString::fromUtf8(displayName ? displayName : id);
    QString name = base;
    auto exists = [](const QString &candidate) {
        RIRSourceAutoRelease existing = rir_get_source_by_name(candidate.toUtf8().constData());
        return existing.Get() != nullptr;
    };
    for (int i = 2; exists(name); ++i)
        name = QStringLiteral("%1 %2").arg(base).arg(i);
    if (exists(name)) {
        RIRMessageBox::information(this, QTStr("Alert.Title"), QTStr("NameExists.Text"));
        return false;
    }
    RIRSourceAutoRelease source = rir_source_create(id, name.toUtf8().constData(), settings, nullptr);
    if (!source)
        return false;
    newSource = source.Get();
    return true;
}

void VEXBasic::OnSourceCreated(const char *id)
{
    if (!id)
        return;
    vex_async_call(this, [this] {
        if (ISceneItemTwinMap *map = vex::sourcelist::TwinMap())
            map->switchToDualOutputMode();
        if (auto *sources = findChild<SourceTree *>(QStringLiteral("sources")))
            sources->updateVisIconVisibleWhenDualoutput();
    });
    const vex_log_fields_t fields{{"addSource", id}};
    VEX_LOGEX(VEX_LOG_LEVEL_INFO, MAIN_FRAME_MODULE, fields, "User add source: %s", id);
}

void VEXBasic::AddGiphyStickerSource(const QString &file, const GiphyData &giphyData, RIRSource &sourceOut)
{
    RIRSourceAutoRelease sceneSource = GetCurrentScene();
    rir_scene_t *scene = sceneSource ? rir_scene_from_source(sceneSource) : nullptr;
    if (!scene || file.isEmpty())
        return;
    RIRSource source;
    if (!CreateSource(kGiphyId, source, nullptr))
        return;
    sourceOut = source;
    action::SendActionToSylo(kGiphyId, "addEvent", kGiphyId);
    action::SendActionLog(action::ActionInfo(QStringLiteral("button"), QStringLiteral("source"),
                                             QStringLiteral("confirmed"), action::GetActionSourceID(kGiphyId)));
    action::SendPropToSylo(kGiphyId, "stickerId", giphyData.originalUrl.toUtf8().constData());
    SetStickerSourceSetting(source, file, giphyData);

    AddedSource added{source.Get(), true};
    rir_enter_graphics();
    rir_scene_atomic_update(scene, addSourceToScene, &added);
    rir_leave_graphics();
    OnSourceCreated(kGiphyId);
    setMonitoringByDefault(source);
}

bool VEXBasic::AddVEXILStickerSource(const StickerHandleResult &data, RIRSource &sourceOut)
{
    RIRSourceAutoRelease sceneSource = GetCurrentScene();
    rir_scene_t *scene = sceneSource ? rir_scene_from_source(sceneSource) : nullptr;
    if (!scene)
        return false;
    RIRDataAutoRelease settings = rir_data_create();
    rir_data_set_bool(settings, "loop", true);
    RIRSource source;
    if (!CreateSource(kReactionId, source, settings))
        return false;
    sourceOut = source;

    RIRDataAutoRelease priv = rir_source_get_private_settings(source);
    rir_data_set_string(priv, "landscapeVideo", data.landscapeVideo.toUtf8().constData());
    rir_data_set_string(priv, "landscapeImage", data.landscapeImage.toUtf8().constData());
    rir_data_set_string(priv, "portraitVideo", data.portraitVideo.toUtf8().constData());
    rir_data_set_string(priv, "portraitImage", data.portraitImage.toUtf8().constData());
    rir_data_set_string(priv, "resourceId", data.stickerData.id.toUtf8().constData());
    rir_data_set_string(priv, "resourceUrl", data.stickerData.resourceUrl.toUtf8().constData());
    const QByteArray category = data.stickerData.groupId.toUtf8();
    const QByteArray resource = data.stickerData.id.toUtf8();
    rir_data_set_string(priv, "category", category.constData());
    rir_data_set_int(priv, "version", data.stickerData.version);
    vex_source_set_private_data(source, settings);

    const QString sourceType = action::GetActionSourceID(kReactionId);
    action::SendActionToSylo(kReactionId, "addEvent", kReactionId);
    action::SendActionLog(action::ActionInfo(QStringLiteral("button"), QStringLiteral("source"),
                                             QStringLiteral("confirmed"), sourceType));
    vex_send_analog(AnalogType(kSourceAnalogType),
                    {{QStringLiteral("sourceType"), sourceType},
                     {QStringLiteral("detail"), QVariantMap{{QStringLiteral("categoryId"), data.stickerData.groupId},
                                                            {QStringLiteral("stickerId"), data.stickerData.id}}}});
    OnSourceCreated(kReactionId);
    action::SendPropsToSylo(kReactionId, {{"stickerId", resource.toStdString()}, {"category", category.toStdString()}});
    rir_enter_graphics();
    rir_scene_atomic_update(scene, addStickerSourceFunc, source.Get());
    rir_leave_graphics();
    setMonitoringByDefault(source);
    action::SendActionLog(action::ActionInfo(QStringLiteral("button"), QStringLiteral("VEXIL Sticker"),
                                             QStringLiteral("confirmed"), data.stickerData.id));
    return true;
}

void VEXBasic::OnStickerApply(const QString &fileName, const GiphyData &taskData)
{
    RIRSource source;
    AddGiphyStickerSource(fileName, taskData, source);
    if (!source)
        return;
    addStickerUndo(this, kGiphyId, source, [fileName, taskData](VEXBasic *window) {
        RIRSource again;
        window->AddGiphyStickerSource(fileName, taskData, again);
        return again;
    });
}

void VEXBasic::OnVEXILStickerApplied(const StickerHandleResult &stickerData)
{
    const QString control = QStringLiteral("User apply vexil sticker: '%1/%2'")
                                .arg(stickerData.stickerData.groupId, stickerData.stickerData.id);
    VEX_UI_STEP(MAIN_VEXIL_STICKER_MODULE, control.toUtf8().constData(), "Click");
    RIRSource source;
    if (!AddVEXILStickerSource(stickerData, source) || !source)
        return;
    addStickerUndo(this, kReactionId, source, [stickerData](VEXBasic *window) {
        RIRSource again;
        if (!window->AddVEXILStickerSource(stickerData, again))
            return RIRSource();
        return again;
    });
}

void VEXBasic::productStickerSourceCreated(rir_source_t *source)
{
    if (!source || !isId(rir_source_get_id(source), kGiphyId))
        return;
    if (QThread::currentThread() == thread()) {
        CreateStickerDownloader(source);
        return;
    }
    // A core thread never waits for the main thread here.
    const RIRSource held(source);
    vex_async_call(this, [this, held] { CreateStickerDownloader(held.Get()); });
}

void VEXBasic::StickerSourceDestroyed(void *data, calldata_t *params)
{
    auto *window = static_cast<VEXBasic *>(data);
    auto *source = static_cast<rir_source_t *>(calldata_ptr(params, "source"));
    std::lock_guard lock(window->m_pendingLock);
    window->m_pendingGiphySources.remove(quintptr(source));
}

bool VEXBasic::stickerSourcePending(rir_source_t *source) const
{
    std::lock_guard lock(m_pendingLock);
    return m_pendingGiphySources.contains(quintptr(source));
}

void VEXBasic::CreateStickerDownloader(rir_source_t *source)
{
    {
        std::lock_guard lock(m_pendingLock);
        if (!source || m_pendingGiphySources.contains(quintptr(source)))
            return;
        m_pendingGiphySources.insert(quintptr(source), QString());
    }
    RIRDataAutoRelease settings = rir_source_get_settings(source);
    const GiphyData data = giphyDataFromSettings(settings);
    if (data.originalSize.width() <= 0 || data.originalSize.height() <= 0)
        return;
    DownloadTaskData task;
    task.itemId = data.id;
    task.url = data.originalUrl;
    task.fileType = Original;
    task.size = data.originalSize;
    task.requester = quint64(quintptr(source));
    task.needRetry = true;
    GiphyDownloader *downloader = GiphyDownloader::instance();
    connect(downloader, &GiphyDownloader::downloadResult, this, &VEXBasic::OnStickerDownloadCallback,
            Qt::UniqueConnection);
    if (!downloader->IsRunning())
        downloader->Start();
    downloader->Get(task);
}

void VEXBasic::OnStickerDownloadCallback(const TaskResponData &responData)
{
    const quintptr requester = quintptr(responData.taskData.requester);
    {
        std::lock_guard lock(m_pendingLock);
        if (!requester || !m_pendingGiphySources.remove(requester))
            return;
    }
    struct Arrival
    {
        quintptr requester;
        QString file;
    } arrival{requester, responData.filePath};
    // The enumeration makes sure the source still exists.
    rir_enum_sources(
        [](void *param, rir_source_t *source) {
            auto *a = static_cast<Arrival *>(param);
            if (quintptr(source) != a->requester)
                return true;
            if (!a->file.isEmpty()) {
                RIRDataAutoRelease settings = rir_source_get_settings(source);
                rir_data_set_string(settings, "file", a->file.toUtf8().constData());
                rir_source_update(source, settings);
            }
            return false;
        },
        &arrival);
}

void VEXBasic::CheckStickerSource() const
{
    VEXStickerDataHandler::CheckStickerSource();
}

void VEXBasic::ClearStickerCache() const
{
    QSet<QString> used;
    rir_enum_sources(
        [](void *param, rir_source_t *source) {
            if (!isId(rir_source_get_id(source), kGiphyId))
                return true;
            RIRDataAutoRelease settings = rir_source_get_settings(source);
            const QString file = QString::fromUtf8(rir_data_get_string(settings, "file"));
            if (file.isEmpty())
                return true;
            const QString name = file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
            auto *names = static_cast<QSet<QString> *>(param);
            names->insert(name);
            names->insert(QString(name).replace(QStringLiteral("original.gif"), QStringLiteral("thumbnail.gif")));
            return true;
        },
        &used);
    const QString cache = vex_get_user_path(QStringLiteral("VexilRazeStudio/sticker/cache"));
    // Without the user folder there is no cache: never the root or the working folder.
    if (cache.isEmpty())
        return;
    QDir dir(cache + QLatin1Char('/'));
    if (!dir.exists())
        return;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString name = entry.fileName();
        if (!name.contains(QStringLiteral(".gif"), Qt::CaseSensitive) || used.contains(name))
            continue;
        if (!QFile::remove(entry.filePath()))
            VEX_LOG_ERROR(MAIN_GIPHY_STICKER_MODULE, "Delete file %s failed", qUtf8Printable(name));
    }
}
