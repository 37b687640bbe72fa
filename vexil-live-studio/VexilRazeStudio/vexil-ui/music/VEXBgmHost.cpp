/*
 * Links the main window, its source tree and the core's signals to the music dock. Changes of
 * scene items are filtered for music sources, reduced to a name and an item address, and passed on
 * to the dock, mostly through vex_async_call. The dock is created on first demand, and until then
 * the notifications have no effect. One host registers itself on construction, and the static
 * functions reach the main window through it.
 */
#include "VEXBgmHost.h"
#include "VEXBackgroundMusicView-ui.h"
#include "VEXBgmControlsView.h"
#include "music-constants.h"
#include "music-log.h"

#include <RIRBasic.h>
#include <SourceTree.h>
#include <VEXSceneDataMgr.h>
#include <VEXSceneItemView.h>
#include <ui_RIRBasic.h>

#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-frontend-lookup.h>

#include <rir/rir-scene.h>
#include <rir/rir-source-info.h>

#include <cstring>

namespace cfg = vex::config::music;

namespace {
// Set by the constructor and cleared by the destructor; the static functions return null or do
// nothing while it is null.
VEXBgmHost *g_host = nullptr;

// Walks the scene bottom first, putting every music item at the front: the list is top-first.
void collect(rir_scene_t *scene, BgmSourceVecType &out)
{
    rir_scene_enum_items(
        scene,
        [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
            auto *list = static_cast<BgmSourceVecType *>(param);
            // A group is not listed itself; its items are put into the same list in its place.
            // Items A, B and C from bottom to top come out as C, B, A.
            if (rir_sceneitem_is_group(item)) {
                collect(rir_sceneitem_group_get_scene(item), *list);
            } else if (VEXBgmHost::isBgmSourceBySourceId(item)) {
                const char *name = rir_source_get_name(rir_sceneitem_get_source(item));
                // The address is a plain number and holds no reference, so it does not keep the
                // item alive.
                list->insert(list->begin(), {QString::fromUtf8(name ? name : ""), quint64(quintptr(item))});
            }
            // True tells the enumeration to go on to the next item.
            return true;
        },
        &out);
}

bool isBgmSource(rir_source_t *source)
{
    const char *id = source ? rir_source_get_id(source) : nullptr;
    return id && strcmp(id, cfg::kSourceId) == 0;
}

QString sourceName(rir_sceneitem_t *item)
{
    const char *name = rir_source_get_name(rir_sceneitem_get_source(item));
    return QString::fromUtf8(name ? name : "");
}
} // namespace

VEXBgmHost::VEXBgmHost(RIRBasic *main) : QObject(main), m_main(main)
{
    g_host = this;
    qRegisterMetaType<BgmSourceVecType>("BgmSourceVecType");
    vex_frontend_add_event_callback(&VEXBgmHost::productEvent, this);
    m_renamed.Connect(rir_get_signal_handler(), "source_rename", &VEXBgmHost::sourceRenamed, this);
    connectSourceList();
}

VEXBgmHost::~VEXBgmHost()
{
    // Both registrations carry this object as their data, so they must end before it is gone.
    m_renamed.Disconnect();
    vex_frontend_remove_event_callback(&VEXBgmHost::productEvent, this);
    // The dock is created without a parent, so no other widget deletes it.
    delete m_dock.data();
    // A newer host may have taken the place already; its registration must stay.
    if (g_host == this)
        g_host = nullptr;
}

VEXBgmHost *VEXBgmHost::instance()
{
    return g_host;
}

RIRBasic *VEXBgmHost::mainWindow()
{
    return g_host ? g_host->m_main : nullptr;
}

rir_source_t *VEXBgmHost::mainCurrentScene()
{
    RIRBasic *main = mainWindow();
    return main ? main->GetCurrentScene() : nullptr;
}

void VEXBgmHost::mainAddSource(const char *id)
{
    if (RIRBasic *main = mainWindow())
        main->AddSource(id);
}

void VEXBgmHost::mainSaveProject()
{
    if (RIRBasic *main = mainWindow())
        main->SaveProject();
}

void VEXBgmHost::connectSourceList()
{
    SourceTree *sources = m_main && m_main->Ui() ? m_main->Ui()->sources : nullptr;
    if (!sources)
        return;
    // The three connections are queued: the handlers run from the event loop, not in the middle of
    // the tree's own change.
    connect(
        sources, &SourceTree::SelectItemChanged, this,
        [this](RIRSceneItem item, bool selected) { SetBgmItemSelected(item, selected); }, Qt::QueuedConnection);
    connect(
        sources, &SourceTree::VisibleItemChanged, this,
        [this](RIRSceneItem item, bool visible) { SetBgmItemVisible(item, visible); }, Qt::QueuedConnection);
    connect(
        sources, &SourceTree::itemsRemove, this,
        [this](QList<RIRSceneItem> items) {
            for (const RIRSceneItem &item : items)
                RemoveBgmItem(item);
        },
        Qt::QueuedConnection);
}

bool VEXBgmHost::isBgmSourceBySourceId(const rir_sceneitem_t *item)
{
    if (!item)
        return false;
    RIRSource source(rir_sceneitem_get_source(item));
    return source && isBgmSource(source);
}

BgmSourceVecType VEXBgmHost::sceneBgmSourceList(rir_scene_t *scene)
{
    BgmSourceVecType list;
    if (scene)
        collect(scene, list);
    return list;
}

BgmSourceVecType VEXBgmHost::GetCurrentSceneBgmSourceList() const
{
    if (!m_main)
        return {};
    // The wrapper releases the scene when the function returns; the list holds just names and
    // addresses by then.
    RIRSourceAutoRelease scene(m_main->GetCurrentScene());
    return sceneBgmSourceList(rir_scene_from_source(scene));
}

rir_sceneitem_t *VEXBgmHost::GetCurrentSceneItemBySourceName(const QString &name) const
{
    // Names are compared exactly and the topmost match wins.
    for (const auto &[source, address] : GetCurrentSceneBgmSourceList())
        if (source == name)
            return reinterpret_cast<rir_sceneitem_t *>(address);
    return nullptr;
}

rir_sceneitem_t *VEXBgmHost::GetSceneItemBySourceName(const QString &name) const
{
    // Looks through the displayed scenes in their order and stops at the first scene that has the
    // name, which need not be the current one.
    for (const auto &[sceneName, view] : VEXSceneDataMgr::Instance()->GetDisplayVector()) {
        if (!view)
            continue;
        for (const auto &[source, address] : sceneBgmSourceList(view->GetData()))
            if (source == name)
                return reinterpret_cast<rir_sceneitem_t *>(address);
    }
    return nullptr;
}

bool VEXBgmHost::GetSelectBgmSourceName(QString &name, quint64 &item) const
{
    SourceTree *sources = m_main && m_main->Ui() ? m_main->Ui()->sources : nullptr;
    if (!sources)
        return false;
    for (int row = 0; row < sources->Count(); ++row) {
        RIRSceneItem entry = sources->GetStm()->Get(row);
        rir_source_t *source = entry ? rir_sceneitem_get_source(entry) : nullptr;
        if (!source || !isBgmSource(source))
            continue;
        // The item must be both selected and visible. The first such row of the tree is taken, and
        // the two outputs stay untouched when there is none.
        if (rir_sceneitem_selected(entry) && rir_sceneitem_visible(entry)) {
            name = sourceName(entry);
            item = quint64(quintptr(entry.Get()));
            return true;
        }
    }
    return false;
}

BgmSourceVecType VEXBgmHost::EnumAllBgmSource() const
{
    BgmSourceVecType all;
    // Each scene is put in front of the ones before it: a first scene with A and a second with B
    // give B, A. A source used in two scenes is listed twice, with different item addresses.
    for (const auto &[sceneName, view] : VEXSceneDataMgr::Instance()->GetDisplayVector())
        if (view)
            if (RIRScene scene = view->GetData())
                collect(scene, all);
    return all;
}

void VEXBgmHost::OnBgmClicked()
{
    // An existing dock is toggled. Its source selection is refreshed only when it appears, since
    // hiding needs no update.
    if (m_dock) {
        const bool shown = m_dock->isVisible();
        m_dock->setVisible(!shown);
        if (!shown) {
            m_dock->UpdateSourceSelectUI();
            m_dock->raise();
        }
        return;
    }
    createBackgroundMusicView();
    vex_async_call(this, [this] {
        if (m_dock)
            m_dock->show();
    });
}

void VEXBgmHost::createBackgroundMusicView()
{
    // A second call must not replace the dock, whose state and connections would be lost.
    if (m_dock)
        return;
    VEXDialogView::DialogInfo info;
    info.width = cfg::kDockWidth;
    info.height = cfg::kDockHeight;
    info.offset = cfg::kDockSpacing;
    info.featureId = WindowConfigEnum::BgmConfig;
    m_dock = new VEXBackgroundMusicView(info, nullptr);
    // Queued, so the properties window is reloaded after the dock's code that emitted the signal
    // has returned.
    connect(
        m_dock, &VEXBackgroundMusicView::RefreshSourceProperty, this,
        [](const QString &name, bool) {
            BGM_LOG_INFO("play list of %s changed", name.toUtf8().constData());
            // An open properties window of that source shows the new play list.
            if (RIRBasic *main = mainWindow())
                main->ReloadPropertiesWindowOf(name);
        },
        Qt::QueuedConnection);
}

void VEXBgmHost::SetBgmViewVisible(bool visible)
{
    // This function never creates the dock; OnSetBgmViewVisible does so when it is to be shown.
    if (!m_dock)
        return;
    m_dock->setVisible(visible);
    if (visible) {
        m_dock->UpdateSourceSelectUI();
        m_dock->raise();
    }
}

void VEXBgmHost::OnSetBgmViewVisible(bool visible)
{
    if (!m_dock && visible) {
        OnBgmClicked();
        // OnBgmClicked leaves the showing to a callback, so the new dock is shown and refreshed
        // here directly. A request to hide a dock that does not exist falls through and has no
        // effect.
        if (m_dock) {
            m_dock->show();
            m_dock->UpdateSourceSelectUI();
            m_dock->raise();
        }
        return;
    }
    SetBgmViewVisible(visible);
}

bool VEXBgmHost::GetBgmViewVisible() const
{
    return m_dock && m_dock->isVisible();
}

void VEXBgmHost::ReorderBgmSourceList()
{
    if (m_dock)
        m_dock->OnSceneChanged();
}

void VEXBgmHost::AddBgmItem(rir_sceneitem_t *item)
{
    if (!m_dock || !item)
        return;
    if (rir_sceneitem_is_group(item)) {
        // A group may bring several music items at once, so the dock rereads the scene instead of
        // adding one name.
        vex_async_call(m_dock.data(), [dock = m_dock.data()] { dock->OnSceneChanged(); });
        return;
    }
    if (!isBgmSourceBySourceId(item))
        return;
    // Name and address are read now and captured by value, so the callback does not have to touch
    // an item that may be gone by then. The address serves the dock as a key.
    const QString name = sourceName(item);
    const quint64 address = quint64(quintptr(item));
    vex_async_call(m_dock.data(), [dock = m_dock.data(), name, address] { dock->AddSourceAndRefresh(name, address); });
}

void VEXBgmHost::RemoveBgmItem(rir_sceneitem_t *item)
{
    if (!m_dock || !item)
        return;
    if (!rir_sceneitem_is_group(item)) {
        if (!isBgmSourceBySourceId(item))
            return;
        const QString name = sourceName(item);
        const quint64 address = quint64(quintptr(item));
        vex_async_call(m_dock.data(),
                       [dock = m_dock.data(), name, address] { dock->RemoveSourceAndRefresh(name, address); });
        return;
    }
    // The items of a group are reported one by one, and they are collected here while the group
    // can still be read.
    for (const auto &[name, address] : sceneBgmSourceList(rir_sceneitem_group_get_scene(item)))
        vex_async_call(m_dock.data(), [dock = m_dock.data(), name = name, address = address] {
            dock->RemoveSourceAndRefresh(name, address);
        });
}

void VEXBgmHost::RemoveBgmList(rir_scene_t *scene)
{
    if (!scene || !m_dock)
        return;
    // The list is built before the call is handed over, so the callback does not need the scene.
    const BgmSourceVecType list = sceneBgmSourceList(scene);
    vex_async_call(m_dock.data(), [dock = m_dock.data(), list] { dock->RemoveBgmSourceList(list); });
}

void VEXBgmHost::SetBgmItemSelected(rir_sceneitem_t *item, bool selected)
{
    if (!item || !m_dock || !isBgmSourceBySourceId(item))
        return;
    const BgmSourceVecType items = GetCurrentSceneBgmSourceList();
    // The list is top-first, so this finds the topmost selected music item of the current scene.
    const auto top = std::find_if(items.begin(), items.end(), [](const auto &pair) {
        return rir_sceneitem_selected(reinterpret_cast<rir_sceneitem_t *>(pair.second));
    });
    // When the last selected music item is deselected the dock is told nothing.
    if (!selected && top == items.end())
        return;
    QString name = sourceName(item);
    quint64 address = quint64(quintptr(item));
    // The topmost selected item takes precedence: with A above B and both selected, selecting B
    // reports A. Sources are compared rather than items, so a second item of the same source keeps
    // its own address.
    if (top != items.end() &&
        rir_sceneitem_get_source(reinterpret_cast<rir_sceneitem_t *>(top->second)) != rir_sceneitem_get_source(item)) {
        name = top->first;
        address = top->second;
    }
    vex_async_call(m_dock.data(),
                   [dock = m_dock.data(), name, address, selected] { dock->SetSourceSelect(name, address, selected); });
}

void VEXBgmHost::SetBgmItemVisible(rir_sceneitem_t *item, bool visible)
{
    if (!m_dock || !isBgmSourceBySourceId(item))
        return;
    const QString name = sourceName(item);
    const quint64 address = quint64(quintptr(item));
    vex_async_call(m_dock.data(),
                   [dock = m_dock.data(), name, address, visible] { dock->SetSourceVisible(name, address, visible); });
}

void VEXBgmHost::RenameBgmSourceName(rir_sceneitem_t *item, const QString &newName, const QString &prevName)
{
    // The dock is called directly here, because sourceRenamed already goes through vex_async_call.
    if (m_dock && item)
        m_dock->RenameSourceName(quint64(quintptr(item)), newName, prevName);
}

void VEXBgmHost::sourceRenamed(void *data, calldata_t *params)
{
    auto *host = static_cast<VEXBgmHost *>(data);
    // The strings belong to the signal's call data, so they are copied before the handler returns.
    const QString newName = QString::fromUtf8(calldata_string(params, "new_name"));
    const QString prevName = QString::fromUtf8(calldata_string(params, "prev_name"));
    vex_async_call(host, [host, newName, prevName] {
        // The signal comes for sources of any kind. The lookup by the new name is the filter: a
        // source that is no music source, or has no item in the current scene, is passed over.
        if (rir_sceneitem_t *item = host->GetCurrentSceneItemBySourceName(newName))
            host->RenameBgmSourceName(item, newName, prevName);
    });
}

void VEXBgmHost::ClearMusicResource()
{
    if (m_dock)
        m_dock->ClearUrlInfo();
}

VEXBgmItemData VEXBgmHost::getMusicPlaylistCurrentRow() const
{
    // Without a dock the result is a default entry, not an error.
    return m_dock ? m_dock->getCurrentRow() : VEXBgmItemData();
}

void VEXBgmHost::sourceNotified(const QString &sourceName, int message, int code)
{
    if (!m_dock)
        return;
    switch (message) {
    case cfg::kNotifyMediaState:
        // The code is read as a media state for this message alone; the other two pass on just the
        // source name. Unknown messages are ignored.
        m_dock->OnMediaStateChanged(sourceName, rir_media_state(code));
        break;
    case cfg::kNotifyLoopMode:
        m_dock->OnLoopStateChanged(sourceName);
        break;
    case cfg::kNotifyPlayMode:
        m_dock->OnModeStateChanged(sourceName);
        break;
    default:
        break;
    }
}

QWidget *VEXBgmHost::createToolbar(QWidget *parent, rir_source_t *source)
{
    // Null means that the source gets no music toolbar: it is missing, its media cannot be
    // controlled, or it is of another type.
    if (!source || !(rir_source_get_output_flags(source) & RIR_SOURCE_CONTROLLABLE_MEDIA))
        return nullptr;
    const char *id = rir_source_get_unversioned_id(source);
    if (!id || strcmp(id, cfg::kSourceId) != 0)
        return nullptr;
    auto *view = new VEXBgmControlsView(parent);
    // Remembered so that updateMusicToolbarUi can refresh it; a later toolbar takes its place
    // here, while the parent widget owns both.
    m_toolbar = view;
    view->SetSource(RIRSource(source));
    view->UpdateUI();
    return view;
}

void VEXBgmHost::updateMusicToolbarUi()
{
    if (m_toolbar)
        m_toolbar->UpdateUI();
}

void VEXBgmHost::productEvent(vex_frontend_event event, const QList<QVariant> &, void *data)
{
    // The data pointer is the host that the constructor registered. Other frontend events are
    // ignored.
    if (int(event) == cfg::kMusicToolbarEvent)
        static_cast<VEXBgmHost *>(data)->updateMusicToolbarUi();
}

void VEXBgmHost::sideBarButtonShown(bool shown)
{
    // The callback is optional, and it is left out during shutdown.
    if (m_sideBarButton && !vex_get_app_exiting())
        m_sideBarButton(shown);
}
