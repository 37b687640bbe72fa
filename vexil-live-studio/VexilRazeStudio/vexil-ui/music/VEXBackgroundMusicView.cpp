// The dock's sources and play lists: which music item is current, the list of
// its source, songs added from the library or from files, removed and moved.
#include "VEXBackgroundMusicView.h"
#include "music-resources.h"
#include "CheckValidThread.h"
#include "GetCoverThread.h"
#include "VEXBackgroundMusicView-ui.h"
#include "VEXBgmDataViewManager.h"
#include "VEXBgmHost.h"
#include "VEXBgmLibraryView.h"
#include "bgm-messages.h"
#include "music-constants.h"
#include "music-log.h"

#include <VEXLoadingEvent.h>
#include <VEXToastMsgFrame.h>
#include <main-window-text.h>

#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-frontend-lookup.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <platform.h>
#include <rir/platform.h>
#include <rir/rir-media-info.h>
#include <rir/rir-scene.h>

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

namespace cfg = vex::config::music;

// Builds the form first and wires it afterwards. The two timers only get their interval and slot
// here; nothing in this constructor starts them.
VEXBackgroundMusicView::VEXBackgroundMusicView(DialogInfo info, QWidget *parent)
    : VEXSideBarDialogView(info, parent), m_ui(std::make_unique<Ui_VEXBackgroundMusicView>())
{
    vex_music_init_resources();
    vex_bgm_register_meta_types();
    // Qt has to know this type by name before a queued signal can carry it as an argument.
    qRegisterMetaType<rir_media_state>("rir_media_state");
    vex_add_css(this, {QStringLiteral("VEXBackgroundMusicView"), QStringLiteral("VEXToastMsgFrame")});
    m_spinner = new VEXLoadingEvent(this);
    m_toast = new VEXToastMsgFrame(this);
    // The ui pointers used by the connects below are null until this call. The page signal is
    // connected later still, so the page that initUI picks does not run OnCurrentPageChanged, and
    // initUI sets the visibility of the buttons itself.
    initUI();
    m_sliderTimer.setInterval(1000);
    connect(&m_sliderTimer, &QTimer::timeout, this, &VEXBackgroundMusicView::SetSliderPos, Qt::QueuedConnection);
    m_seekTimer.setInterval(100);
    connect(&m_seekTimer, &QTimer::timeout, this, &VEXBackgroundMusicView::SeekTimerCallback);

    Ui_VEXBackgroundMusicView &ui = *m_ui;
    connect(ui.playBtn, &QPushButton::clicked, this, &VEXBackgroundMusicView::OnPlayButtonClicked);
    connect(ui.preBtn, &VEXDelayResponseButton::buttonClicked, this, &VEXBackgroundMusicView::OnPreButtonClicked);
    connect(ui.nextBtn, &VEXDelayResponseButton::buttonClicked, this, &VEXBackgroundMusicView::OnNextButtonClicked);
    connect(ui.refreshBtn, &QPushButton::clicked, this, &VEXBackgroundMusicView::OnRefreshButtonClicked);
    // The lambda reads m_currentItem at the click, so the call gets the item that is current then,
    // not the one at construction.
    connect(ui.loopBtn, &QRadioButton::clicked, this, [this] { OnLoopBtnClicked(m_currentItem); });
    connect(ui.playingSlider, &QSlider::sliderPressed, this, &VEXBackgroundMusicView::SliderClicked);
    connect(ui.playingSlider, &QSlider::sliderReleased, this, &VEXBackgroundMusicView::SliderReleased);
    connect(ui.playingSlider, &QSlider::sliderMoved, this, &VEXBackgroundMusicView::SliderMoved);
    VEXBgmDragView *view = ui.playListWidget;
    connect(view, &VEXBgmDragView::MousePressedSignal, this, &VEXBackgroundMusicView::OnPlayListItemPressed);
    connect(view, &VEXBgmDragView::RowChanged, this, &VEXBackgroundMusicView::OnPlayListItemRowChanged);
    connect(view, &VEXBgmDragView::AudioFileDraggedIn, this, &VEXBackgroundMusicView::OnAudioFileDraggedIn);
    connect(view, &VEXBgmDragView::DelButtonClickedSignal, this,
            [this](const VEXBgmItemData &data, bool) { OnDelButtonClicked(data); });
    connect(view, &VEXBgmDragView::LoadingFailed, this, &VEXBackgroundMusicView::OnLoadFailed);
    connect(ui.noPlayListFrame, &DragInFrame::AudioFileDraggedIn, this, &VEXBackgroundMusicView::OnAudioFileDraggedIn);
    connect(ui.stackedWidget, &QStackedWidget::currentChanged, this, &VEXBackgroundMusicView::OnCurrentPageChanged);
    connect(ui.addSourceBtn, &QPushButton::clicked, this, &VEXBackgroundMusicView::OnAddSourceBtnClicked);
    connect(ui.addMusicBtn, &QPushButton::clicked, this, &VEXBackgroundMusicView::OnAddMusicBtnClicked);
    // Lets the two cover labels serve as handles for the window: the offset they report is added
    // to the frame's present corner. A window at (100, 50) with an offset of (5, -3) goes to (105,
    // 47).
    auto moveBy = [this](const QPoint &offset) { move(frameGeometry().topLeft() + offset); };
    connect(ui.noSongLabel, &DragLabel::CoverPressed, this, moveBy);
    connect(ui.coverLabel, &VEXBgmItemCoverView::CoverPressed, this, moveBy);
    // The screen-change relayout connects once the native window exists (the first show).
    rir_frontend_add_event_callback(&VEXBackgroundMusicView::frontendEvent, this);
    // The monitor's callback can outlive the view, so it holds a QPointer instead of this. Once
    // the view is destroyed the pointer is null and the callback does nothing.
    QPointer<VEXBackgroundMusicView> self(this);
    vex_network_state_monitor([self](bool reachable) {
        if (self)
            self->m_network = reachable;
    });
}

// Undoes the registration first, so that no further frontend event reaches a view that is half
// taken down, and then ends the two worker threads.
VEXBackgroundMusicView::~VEXBackgroundMusicView()
{
    rir_frontend_remove_event_callback(&VEXBackgroundMusicView::frontendEvent, this);
    VEXBgmDataViewManager::Instance()->DeleteGroupButton();
    VEXBgmDataViewManager::Instance()->ClearCachePlayList();
    if (m_coverWorker)
        m_coverWorker->deleteLater();
    // The worker's deleteLater is posted before the thread is told to quit, so its deletion can
    // still be carried out there. The wait is needed because destroying a QThread that is still
    // running aborts the program.
    m_coverThread.quit();
    m_coverThread.wait();
    if (m_checker)
        m_checker->deleteLater();
    m_checkThread.quit();
    m_checkThread.wait();
}

// Puts the form into its state for "no source": both times at 00:00, the noSourcePage in front,
// the add-source button shown, and the add-music button, list and tab hidden.
void VEXBackgroundMusicView::initUI()
{
    m_ui->setupUi(content());
    Ui_VEXBackgroundMusicView &ui = *m_ui;
    ui.currentTimeLabel->setText(QStringLiteral("00:00"));
    ui.durationLabel->setText(QStringLiteral("00:00"));
    ui.stackedWidget->setCurrentWidget(ui.noSourcePage);
    ui.addSourceBtn->show();
    ui.addMusicBtn->hide();
    ui.playListFrame->hide();
    ui.tabWidget->hide();
    ui.loadingBtn->hide();
    ui.infoframe->setCursor(Qt::ArrowCursor);
    ui.preBtn->setToolTip(QTStr("Bgm.Previous"));
    ui.nextBtn->setToolTip(QTStr("Bgm.Next"));
    SetCurrentPlayMode(InOrderMode);
    ResetControlView();
    InitToast();
    vex_flush_style(ui.playBtn, "state", QStringLiteral("play"));
    ui.playBtn->setToolTip(QTStr("Bgm.Play"));
    ui.preBtn->setDelayRespInterval(GetDelayResponseIntervalMs());
    ui.nextBtn->setDelayRespInterval(GetDelayResponseIntervalMs());
    setHasMaxResButton(true);
    setWindowTitle(QTStr("Bgm.Title"));
    setMinimumWidth(298);
    connect(&m_rowTimer, &QTimer::timeout, this, &VEXBackgroundMusicView::OnRowAnimationTick);
    // This is the starting value; the monitor callback set in the constructor overwrites it later.
    m_network = vex_get_network_state();
}

VEXBgmDragView *VEXBackgroundMusicView::list() const
{
    return m_ui->playListWidget;
}

// A static callback, so the view comes in through data, the pointer given at registration. The
// four scene events share one path, and the work is handed to vex_async_call instead of being done
// inside the callback.
void VEXBackgroundMusicView::frontendEvent(enum rir_frontend_event event, void *data)
{
    switch (event) {
    case RIR_FRONTEND_EVENT_SCENE_CHANGED:
    case RIR_FRONTEND_EVENT_SCENE_LIST_CHANGED:
    case RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGED:
    case RIR_FRONTEND_EVENT_PREVIEW_SCENE_CHANGED: {
        auto *dock = static_cast<VEXBackgroundMusicView *>(data);
        vex_async_call(dock, [dock] { dock->OnSceneChanged(); });
        break;
    }
    default:
        break;
    }
}

// Resolves a scene item address to its source through the main window's current scene. The result
// is null without a main window, for address 0, without a current scene, or when the item is not
// found, so callers test it before use. They use the raw pointer without releasing it.
rir_source_t *VEXBackgroundMusicView::GetSource(const quint64 &itemAddress) const
{
    if (!VEXBgmHost::mainWindow() || !itemAddress)
        return nullptr;
    RIRSourceAutoRelease sceneSource(VEXBgmHost::mainCurrentScene());
    RIRScene scene(rir_scene_from_source(sceneSource));
    if (!scene)
        return nullptr;
    RIRSceneItem item = vex_get_sceneitem_by_pointer_address(scene, reinterpret_cast<void *>(itemAddress));
    return item ? rir_sceneitem_get_source(item) : nullptr;
}

// Unlike GetSource, this looks the item up without naming a scene. An address that finds no item
// counts as not visible.
bool VEXBackgroundMusicView::itemVisible(quint64 address) const
{
    RIRSceneItem item = vex_get_sceneitem_by_pointer_address(reinterpret_cast<void *>(address));
    return item && rir_sceneitem_visible(item);
}

// Compares the sources behind the two items, not the addresses, so two items showing one source
// count as the same. Two addresses that both resolve to nothing also compare equal, which
// RemoveSource meets when the items are already gone.
bool VEXBackgroundMusicView::SameWithCurrentSource(const quint64 &itemAddress) const
{
    return GetSource(itemAddress) == GetSource(m_currentItem);
}

// Compares the sources found under the names rather than the strings. If neither name finds a
// source, both sides are null and the answer is true; that is why SetSourceSelect also tests for
// an empty current name.
bool VEXBackgroundMusicView::SameWithCurrentSource(const QString &name) const
{
    RIRSource named = vex_get_source_by_name(name.toUtf8().constData());
    RIRSource current = vex_get_source_by_name(m_currentName.toUtf8().constData());
    return named.Get() == current.Get();
}

bool VEXBackgroundMusicView::IsSourceAvailable(const QString &name, quint64 itemAddress) const
{
    return vex_get_source_by_name(name.toUtf8().constData()) && itemVisible(itemAddress);
}

// Joins two parts with a hyphen, "a" and "b" giving "a-b". If either part is empty the whole
// result is empty, so no half-filled key comes out.
QString VEXBackgroundMusicView::StrcatString(const QString &a, const QString &b)
{
    return a.isEmpty() || b.isEmpty() ? QString() : a + QStringLiteral("-") + b;
}

// The key is the title with the duration written straight after it: title "Rain" with duration 180
// has the key "Rain180". The first matching row wins, and -1 means that no row matches.
int VEXBackgroundMusicView::GetPlayListItemIndexByKey(const QString &key) const
{
    const QList<VEXBgmItemData> datas = list()->GetData();
    for (int row = 0; row < datas.size(); ++row)
        if (datas.at(row).title + QString::number(datas.at(row).GetDuration(datas.at(row).durationType)) == key)
            return row;
    return -1;
}

// Passing true makes the new source current at once and gives it the loop-all mode.
// UpdateSourceSelectUI then decides what is shown, and may move on to the source the host reports
// as selected.
void VEXBackgroundMusicView::AddSourceAndRefresh(const QString &name, quint64 sceneItem)
{
    InitSourceSettingsData(name, sceneItem, true);
    UpdateSourceSelectUI();
}

// The removed source is cleared from the view first, so that the new choice starts without it.
void VEXBackgroundMusicView::RemoveSourceAndRefresh(const QString &name, quint64 sceneItem)
{
    RemoveSource(name, sceneItem);
    UpdateSourceSelectUI();
}

// Clears the sources one after another without choosing a new one; a caller that wants another
// source shown has to run UpdateSourceSelectUI afterwards.
void VEXBackgroundMusicView::RemoveBgmSourceList(const BgmSourceVecType &sourceList)
{
    for (const auto &[name, address] : sourceList)
        RemoveSource(name, address);
}

// The arguments are not used: the selection is worked out afresh from the visibility the items
// have now.
void VEXBackgroundMusicView::SetSourceVisible(const QString &, quint64, bool)
{
    UpdateSourceSelectUI();
}

// Picks the source to show in a fixed order: the host's selected one if it is in the current scene
// and visible, else the first visible one in the scene's list, else none. With items A (hidden)
// and B (visible) and A selected, B is taken.
void VEXBackgroundMusicView::UpdateSourceSelectUI()
{
    VEXBgmHost *host = VEXBgmHost::instance();
    if (!host || !VEXBgmHost::mainWindow())
        return;
    QString selectedName;
    quint64 selected = 0;
    const bool found = host->GetSelectBgmSourceName(selectedName, selected);
    const BgmSourceVecType items = host->GetCurrentSceneBgmSourceList();
    auto inScene = [&](quint64 address) {
        return std::any_of(items.begin(), items.end(), [&](const auto &pair) { return pair.second == address; });
    };
    if (!items.empty()) {
        if (found && inScene(selected) && itemVisible(selected)) {
            SetSourceSelect(selectedName, selected);
            return;
        }
        for (const auto &[name, address] : items)
            if (itemVisible(address)) {
                SetSourceSelect(name, address);
                return;
            }
    }
    // The current item is cleared before the page changes, because the change runs
    // OnCurrentPageChanged, which empties the list and the controls.
    m_currentItem = 0;
    m_currentName.clear();
    m_ui->stackedWidget->setCurrentWidget(m_ui->noSourcePage);
}

// Makes a visible source the current one and brings the page, list, controls and cover in line
// with it. An item without a source or one that is hidden leaves everything as it was.
void VEXBackgroundMusicView::SetSourceSelect(const QString &name, quint64 sceneItem, bool)
{
    if (!VEXBgmHost::mainWindow() || !GetSource(sceneItem) || !itemVisible(sceneItem))
        return;
    if (!SameWithCurrentSource(name) || m_currentName.isEmpty()) {
        // A song still loading with the network down is closed as failed under the old name. This
        // has to come before m_currentName changes, or the error would be put on the new source.
        if (m_loading && !m_network) {
            UpdateLoadingEndState(m_currentName);
            UpdateErrorUIState(m_currentName, true);
        }
        // Both members are set before InitSourceSettingsData, since UpdateUIBySourceSettings
        // returns early for an item that is not the current one.
        m_currentItem = sceneItem;
        m_currentName = name;
        m_loading = false;
        InitSourceSettingsData(m_currentName, m_currentItem, false);
    }
    // Set here as well, because the same source may be shown by another scene item, in which case
    // the block above was skipped.
    m_currentItem = sceneItem;
    m_ui->sourceNameLabel->SetText(m_currentName);
    m_ui->stackedWidget->setCurrentWidget(m_ui->playListPage);
    UpdatePlayListUI(sceneItem);
    SetPlayerControllerStatus(sceneItem, false);
    ShowCoverImage(vex::bgm::currentSong(vex_get_source_by_name(name.toUtf8().constData())));
    SetPlayListStatus();
}

// Reads the stored settings of the source and applies them to the controls. An unknown name does
// nothing. The last parameter is not used.
void VEXBackgroundMusicView::InitSourceSettingsData(const QString &name, const quint64 &sceneItem, bool createNew, bool)
{
    RIRSource source = vex_get_source_by_name(name.toUtf8().constData());
    if (!source)
        return;
    RIRData reply = vex::bgm::queryCurrent(source);
    // A new source becomes current before the update below, whose check against the current source
    // would otherwise turn it away.
    if (createNew) {
        m_currentItem = sceneItem;
        m_currentName = name;
    }
    UpdateUIBySourceSettings(reply, source, sceneItem, createNew);
}

// Applies play mode, loop mode and play list, but only for the source being shown. OnSceneChanged
// relies on this check: it passes in every visible source, and the others change nothing here.
void VEXBackgroundMusicView::UpdateUIBySourceSettings(rir_data_t *reply, rir_source_t *, quint64 address,
                                                      bool createNew)
{
    if (!SameWithCurrentSource(address))
        return;
    const bool inOrder = rir_data_get_bool(reply, "play in order");
    const bool random = rir_data_get_bool(reply, "random play");
    // When both flags are set, random wins. Starting from InOrderMode, the first test does nothing
    // and the second switches to RandomMode. With neither flag set the mode falls back to in
    // order.
    if (inOrder) {
        if (m_playMode != InOrderMode)
            SetCurrentPlayMode(InOrderMode);
        if (random && m_playMode != RandomMode)
            SetCurrentPlayMode(RandomMode);
    } else if (random) {
        if (m_playMode != RandomMode)
            SetCurrentPlayMode(RandomMode);
    } else {
        SetCurrentPlayMode(InOrderMode);
    }
    // A new source starts with LoopAll whatever the reply holds. For an existing one a false
    // "is_loop" gives NoLoop, and a loop key that loopFromKey answers with a negative number gives
    // LoopAll again.
    LoopMode loop = LoopAll;
    if (!createNew) {
        if (!rir_data_get_bool(reply, "is_loop")) {
            loop = NoLoop;
        } else {
            const char *key = rir_data_get_string(reply, "loopMode");
            const int mode = vex::bgm::loopFromKey(QString::fromUtf8(key ? key : ""));
            loop = mode < 0 ? LoopAll : LoopMode(mode);
        }
    }
    SetLoop(address, loop);
    AddPlayListUI(address);
}

// Rebuilds the visible list from the list stored in the source, then matches the row animation and
// the controls to the media state. An empty stored list clears the rows and resets the controls.
void VEXBackgroundMusicView::AddPlayListUI(quint64 address)
{
    rir_source_t *source = GetSource(address);
    if (!source)
        return;
    RIRData reply = vex::bgm::queryCurrent(source);
    const QList<VEXBgmItemData> stored = vex::bgm::playList(reply);
    if (stored.isEmpty()) {
        list()->Clear();
        ResetControlView();
        return;
    }
    const rir_media_state state = rir_source_media_get_state(source);
    QList<VEXBgmItemData> entries;
    QList<VEXBgmItemData> reenable;
    bool foundCurrent = false;
    for (VEXBgmItemData entry : stored) {
        // The stored mark for the current song counts only while the source has a media state;
        // with RIR_MEDIA_STATE_NONE no row is shown as current.
        entry.isCurrent = entry.isCurrent && state != RIR_MEDIA_STATE_NONE;
        foundCurrent = foundCurrent || entry.isCurrent;
        if (entry.isDisable) {
            if (entry.isLocalFile) {
                // The thread is set up before m_checker is read for the call. Local files stay
                // disabled in the list while the checker looks at them.
                CreateCheckValidThread();
                vex_async_call(m_checker, [checker = m_checker, entry] { checker->CheckUrlAvailable(entry); });
            } else if (m_network) {
                // Entries that are not local files are enabled again as soon as the network is up.
                // The copy put in reenable is taken before the flag is cleared, so it still
                // carries isDisable.
                reenable.append(entry);
                entry.isDisable = false;
            }
        }
        entries.append(entry);
    }
    if (!reenable.isEmpty())
        RefreshMulicEnabledPlayList(address, reenable);
    list()->UpdateWidget(entries);
    SetPlayListStatus();
    // Read only after UpdateWidget, since the row number belongs to the new set of rows.
    const int row = list()->GetCurrentRow();
    if (foundCurrent && row >= 0) {
        if (isVisible())
            list()->scrollTo(list()->GetModelIndex(row), QAbstractItemView::EnsureVisible);
        m_animatedRow = row;
        m_loading = false;
        if (state == RIR_MEDIA_STATE_PLAYING || state == RIR_MEDIA_STATE_OPENING)
            startRowAnimation(row, 21, MediaPlaying, 200);
        else
            stopRowAnimation();
        SetPlayerControllerStatus(address, true);
    } else {
        m_loading = false;
        stopRowAnimation();
        setCurrentRow(source);
    }
}

// The address serves only for the check at the top; what is shown comes from m_currentItem. With
// no current item the check is skipped, GetSource(0) is null, and the tab and list are hidden.
void VEXBackgroundMusicView::UpdatePlayListUI(quint64 address)
{
    Ui_VEXBackgroundMusicView &ui = *m_ui;
    if (m_currentItem && !SameWithCurrentSource(address))
        return;
    rir_source_t *source = GetSource(m_currentItem);
    if (source) {
        RIRData reply = vex::bgm::queryCurrent(source);
        const bool empty = vex::bgm::playList(reply).isEmpty();
        if (empty)
            ResetControlView();
        // The two frames take turns: an empty list shows noPlayListFrame, which also accepts
        // dropped files, and a filled one shows playListFrame.
        ui.noPlayListFrame->setVisible(empty);
        ui.playListFrame->setVisible(!empty);
        ui.tabWidget->show();
    } else {
        ui.tabWidget->hide();
        ui.noPlayListFrame->show();
        ui.playListFrame->hide();
        ResetControlView();
    }
}

// Keeps the bottom buttons, the tab and the list in step with the page in front. It runs when the
// index changes, so setting the page that is already shown does not bring it here.
void VEXBackgroundMusicView::OnCurrentPageChanged(int index)
{
    Ui_VEXBackgroundMusicView &ui = *m_ui;
    if (ui.stackedWidget->widget(index) == ui.playListPage) {
        UpdatePlayListUI(m_currentItem);
        // The list was cleared when the page was last left, so it is filled again here unless rows
        // have been put in meanwhile.
        if (list()->Count() == 0)
            AddPlayListUI(m_currentItem);
        ui.addSourceBtn->hide();
        ui.addMusicBtn->show();
        ui.tabWidget->show();
        const int row = list()->GetCurrentRow();
        if (row >= 0 && isVisible())
            list()->scrollTo(list()->GetModelIndex(row), QAbstractItemView::EnsureVisible);
    } else {
        ResetControlView();
        list()->Clear();
        ui.sourceNameLabel->SetText(QString());
        ui.addSourceBtn->show();
        ui.addMusicBtn->hide();
        ui.tabWidget->hide();
    }
}

// The controls and frames are updated while m_currentItem still names the old source, because
// UpdatePlayListUI and the comparison below depend on it. The current item and name are dropped
// last, and only if the removed source was the current one.
void VEXBackgroundMusicView::RemoveSource(const QString &, quint64 address)
{
    SetPlayerControllerStatus(address, false);
    SetCurrentPlayMode(InOrderMode);
    UpdatePlayListUI(address);
    m_ui->loadingBtn->hide();
    m_spinner->stopLoadingTimer();
    if (SameWithCurrentSource(address)) {
        list()->Clear();
        m_currentItem = 0;
        m_currentName.clear();
    }
}

// Resets the same controls as RemoveSource, but keeps the rows and the current item, so the source
// stays selected.
void VEXBackgroundMusicView::clearUI(quint64 itemAddress)
{
    SetPlayerControllerStatus(itemAddress, false);
    SetCurrentPlayMode(InOrderMode);
    UpdatePlayListUI(itemAddress);
    m_ui->loadingBtn->hide();
    m_spinner->stopLoadingTimer();
}

// Refreshes the settings from the new scene's visible sources and then chooses the source again.
// The choice comes last because it can replace the current item and name.
void VEXBackgroundMusicView::OnSceneChanged()
{
    VEXBgmHost *host = VEXBgmHost::instance();
    if (!host || !VEXBgmHost::mainWindow())
        return;
    QString selectedName;
    quint64 selected = 0;
    host->GetSelectBgmSourceName(selectedName, selected);
    for (const auto &[name, address] : host->GetCurrentSceneBgmSourceList())
        if (itemVisible(address))
            InitSourceSettingsData(name, address, false);
    // With nothing selected and the old item no longer found in the scene, the controls and list
    // are reset before the new choice is made.
    if (selectedName.isEmpty() && !GetSource(m_currentItem)) {
        SetPlayerControllerStatus(selected, false);
        UpdatePlayListUI(selected);
    }
    m_ui->sourceNameLabel->SetText(m_currentName);
    UpdateSourceSelectUI();
}

// Only the current name is kept here, so renaming another source needs no work. Later lookups go
// by m_currentName and would miss the source if it kept the old name.
void VEXBackgroundMusicView::RenameSourceName(const quint64 &, const QString &newName, const QString &oldName)
{
    if (oldName != m_currentName)
        return;
    m_currentName = newName;
    m_ui->sourceNameLabel->SetText(newName);
}

// Plays an empty entry on each source the host lists, which replaces the song it had. Addresses
// that resolve to no source are passed over.
void VEXBackgroundMusicView::ClearUrlInfo()
{
    VEXBgmHost *host = VEXBgmHost::instance();
    if (!host)
        return;
    for (const auto &[name, address] : host->EnumAllBgmSource())
        if (rir_source_t *source = GetSource(address))
            vex::bgm::play(source, VEXBgmItemData(), true);
}

// Returns the entry of the current row, not its number.
VEXBgmItemData VEXBackgroundMusicView::getCurrentRow() const
{
    return list()->GetCurrent();
}

QList<VEXBgmItemData> VEXBackgroundMusicView::GetPlayListDatas() const
{
    return list()->GetData();
}

bool VEXBackgroundMusicView::CurrentPlayListBgmDataExisted(const QString &url) const
{
    return list()->Existed(url);
}

int VEXBackgroundMusicView::GetCurrentPlayListDataSize() const
{
    return list()->Count();
}

// Counts the sources of the current scene only; without a host the count is 0.
int VEXBackgroundMusicView::GetCurrentBgmSourceSize() const
{
    VEXBgmHost *host = VEXBgmHost::instance();
    return host ? int(host->GetCurrentSceneBgmSourceList().size()) : 0;
}

// Adds songs to both the source and the visible list; library songs and local files both end here.
// The frames are updated after the insert, so the first song of an empty list swaps
// noPlayListFrame for playListFrame. Without a current source nothing is added.
void VEXBackgroundMusicView::OnAddCachePlayList(const QList<VEXBgmItemData> &datas)
{
    rir_source_t *source = GetSource(m_currentItem);
    if (!source)
        return;
    QList<VEXBgmItemData> songs = datas;
    // Only songs with a group get the group's cover path, built from the lower-case group name.
    // Local files have no group set and keep what they have.
    for (VEXBgmItemData &song : songs)
        if (!song.group.isEmpty())
            song.coverPath = QString::fromLatin1(cfg::kGroupCover).arg(song.group.toLower());
    vex::bgm::sendInsert(source, songs);
    list()->InsertWidget(songs);
    UpdateCurrentPlayStatus(m_currentName);
    UpdatePlayListUI(m_currentItem);
    Save();
    if (!m_currentName.isEmpty())
        emit RefreshSourceProperty(m_currentName, isVisible());
}

// Turns file paths into entries and hands them on as one batch. Empty paths and duplicates are
// left out, and several duplicates still bring up a single message.
void VEXBackgroundMusicView::OnAudioFileDraggedIn(const QList<QString> &paths)
{
    if (paths.isEmpty())
        return;
    BGM_LOG_INFO("Add %d Local Songs", int(paths.size()));
    QList<VEXBgmItemData> added;
    bool duplicate = false;
    for (const QString &path : paths) {
        if (path.isEmpty())
            continue;
        // A path given twice in one batch is a duplicate too: two rows with one URL and cut would be
        // one play-list element to every lookup, both marked current and removed as one.
        if (list()->Existed(path) ||
            std::any_of(added.begin(), added.end(), [&](const VEXBgmItemData &e) { return e.urlFull == path; })) {
            duplicate = true;
            continue;
        }
        VEXBgmItemData entry;
        entry.durationType = 0;
        entry.SetUrl(path, 0);
        media_info_t info{};
        // A file that cannot be opened is still added, with its file name as title and no
        // duration. That is why each later read of info, and the mi_free, depends on opened.
        const bool opened = mi_open(&info, path.toUtf8().constData(), MI_OPEN_TAGS_AND_PICTURES);
        // Tags are read only for names ending in mp3 in either case, so "Rain.MP3" counts. The
        // duration is divided by 1000 as a whole number: 185400 becomes 185.
        if (opened && path.right(3).toLower() == QLatin1String("mp3")) {
            entry.title = QString::fromUtf8(mi_get_string(&info, "title") ? mi_get_string(&info, "title") : "");
            entry.producer = QString::fromUtf8(mi_get_string(&info, "artist") ? mi_get_string(&info, "artist") : "");
            entry.SetDuration(0, int(mi_get_int(&info, "duration") / 1000));
            entry.hasCover = mi_get_bool(&info, "has_cover");
        }
        // Falls back to the part after the last slash: "C:/Music/rain.wav" gives "rain.wav".
        // Without a slash lastIndexOf is -1, the start becomes 0, and the whole path is the title.
        if (entry.title.isEmpty())
            entry.title = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        if (entry.producer.isEmpty())
            entry.producer = QStringLiteral("Unknown");
        // Gives files of the other formats their duration, since the block above skipped them.
        if (entry.GetDuration(0) == 0 && opened)
            entry.SetDuration(0, int(mi_get_int(&info, "duration") / 1000));
        entry.isLocalFile = true;
        added.append(entry);
        if (opened)
            mi_free(&info);
    }
    if (duplicate)
        ShowToastView(QTStr("Bgm.Existed.Same.Url.Tips"));
    OnAddCachePlayList(added);
}

// Removes the entry from the visible list and the source, then saves. An entry without a title, or
// a missing current source, is ignored.
void VEXBackgroundMusicView::OnDelButtonClicked(const VEXBgmItemData &data)
{
    rir_source_t *source = GetSource(m_currentItem);
    if (data.title.isEmpty() || !source)
        return;
    list()->Remove(data);
    // After the removal another row may lie under the resting cursor without any mouse move to
    // report it, so its hover state is set by hand.
    const QModelIndex under = list()->indexAt(list()->viewport()->mapFromGlobal(QCursor::pos()));
    if (under.isValid()) {
        list()->UpdataData(under.row(), QVariant::fromValue(RowHovered), RowStatusRole);
        list()->update(under);
    }
    vex::bgm::sendRemove(source, data);
    UpdateCurrentPlayStatus(m_currentName);
    UpdatePlayListUI(m_currentItem);
    Save();
    if (!m_currentName.isEmpty())
        emit RefreshSourceProperty(m_currentName, isVisible());
}

// The source makes the move, and the rows are then read back from it, so the list shows the order
// the source really holds. Dropping a row on its own place does nothing.
void VEXBackgroundMusicView::OnPlayListItemRowChanged(const int &srcIndex, const int &destIndex)
{
    rir_source_t *source = GetSource(m_currentItem);
    if (srcIndex == destIndex || !source)
        return;
    vex::bgm::sendRowChanged(source, srcIndex, destIndex);
    RIRData reply = vex::bgm::queryCurrent(source);
    list()->UpdateWidget(vex::bgm::playList(reply));
    SetPlayListStatus();
    SetPlayerControllerStatus(m_currentItem, false);
    UpdateCurrentPlayStatus(m_currentName);
    Save();
    if (!m_currentName.isEmpty())
        emit RefreshSourceProperty(m_currentName, isVisible());
}

// Plays the pressed song on the current source; a disabled entry is logged as clicked but does not
// play.
void VEXBackgroundMusicView::OnPlayListItemPressed(const QModelIndex &index)
{
    BGM_LOG_INFO("music play list clicked.");
    const VEXBgmItemData entry = list()->GetData(index);
    rir_source_t *source = GetSource(m_currentItem);
    if (!source || entry.isDisable)
        return;
    BGM_LOG_INFO("switch to next music: %s", entry.title.toUtf8().constData());
    vex::bgm::play(source, entry, true);
    // A switch between two playing songs may bring no new state from the source: the pressed
    // row becomes the current one at once.
    list()->SetCurrentRow(entry);
    SetPlayListStatus();
    SetPlayerControllerStatus(m_currentItem, false);
}

void VEXBackgroundMusicView::OnAddSourceBtnClicked()
{
    VEXBgmHost::mainAddSource(cfg::kSourceId);
}

// popup returns at once, so the menu has to live on after this method; WA_DeleteOnClose frees it
// when it closes.
void VEXBackgroundMusicView::OnAddMusicBtnClicked()
{
    auto *menu = new QMenu(m_ui->addMusicBtn);
    menu->setObjectName(QStringLiteral("addMusicMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(QTStr("Bgm.Add.Local.File")), &QAction::triggered, this,
            &VEXBackgroundMusicView::OnLocalFileBtnClicked);
    connect(menu->addAction(QTStr("Bgm.Add.Free.Music")), &QAction::triggered, this,
            &VEXBackgroundMusicView::OnLibraryBtnClicked);
    menu->popup(QCursor::pos());
}

void VEXBackgroundMusicView::OnLocalFileBtnClicked()
{
    // Each pattern is followed by a space and the last space is cut off again. Patterns "*.x" and
    // "*.y" would give "Audio Files (*.x *.y)", the form QFileDialog expects.
    QString filter = QStringLiteral("Audio Files (");
    for (const QString &pattern : musicFormat)
        filter += pattern + QLatin1Char(' ');
    filter.chop(1);
    filter += QLatin1Char(')');
    QString folder;
    // Only the first opening passes the music folder. Later ones pass an empty folder and leave
    // the starting place to the dialog.
    if (m_localFileFolder.isEmpty()) {
        m_localFileFolder = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
        folder = m_localFileFolder;
    }
    QStringList paths;
    {
        // The locker has a block of its own so that it ends with the dialog, before the files are
        // read. A cancelled dialog gives an empty list, which OnAudioFileDraggedIn ignores.
        vex::HotKeyLocker locker;
        paths = QFileDialog::getOpenFileNames(this, QTStr("Bgm.Free.Music.Local.File"), folder, filter);
    }
    OnAudioFileDraggedIn(paths);
}

// The library stands just left of the music window, its top on the music window's top, moved only as far
// as the screen needs. Lined up on the music window's right edge it covered the music window whole; the
// music window itself stands left of the side bar, so the library stays off the side bar too.
static void placeLibraryBesideDock(QWidget *library, const QWidget *dock, int gap)
{
    const QRect own = dock->frameGeometry();
    const QSize size = library->frameGeometry().size();
    // With the dock's left edge at 900, a gap of 10 and a library 720 wide, the library starts at
    // 170.
    QRect place(QPoint(own.left() - gap - size.width(), own.top()), size);
    if (const QScreen *screen = dock->screen()) {
        const QRect area = screen->availableGeometry();
        // qMin keeps the right edge on the screen and qMax, applied last, the left one. A dock at
        // 500 in the same example gives -230, which becomes 0 on a screen starting at 0. A library
        // wider than the screen keeps its left edge visible.
        place.moveLeft(qMax(area.left(), qMin(place.left(), area.left() + area.width() - place.width())));
        place.moveTop(qMax(area.top(), qMin(place.top(), area.top() + area.height() - place.height())));
    }
    if (library->frameGeometry().topLeft() != place.topLeft())
        library->move(place.topLeft());
}

// Makes a new library for each click and runs it modally. WA_DeleteOnClose destroys it on closing,
// so the pointer must not be used after exec.
void VEXBackgroundMusicView::OnLibraryBtnClicked()
{
    auto *library = new VEXBgmLibraryView(this);
    library->setAttribute(Qt::WA_DeleteOnClose);
    library->initSize(library->calcSize(QSize(720, 610)));
    const int gap = dialogInfo().offset;
    placeLibraryBesideDock(library, this, gap);
    // Placed again once shown, when its frame is known and the dialog's own placement has run; it takes the
    // keyboard then, so that Escape reaches it without a click.
    QTimer::singleShot(0, library, [library, gap, dock = QPointer<QWidget>(this)] {
        if (dock)
            placeLibraryBesideDock(library, dock, gap);
        bringWindowToTop(library);
    });
    // Connected before exec, because the songs are picked while exec is still running.
    connect(library, &VEXBgmLibraryView::AddCachePlayList, this, &VEXBackgroundMusicView::OnAddCachePlayList);
    library->exec();
}

VEXBgmLibraryView *VEXBackgroundMusicView::libraryView() const
{
    return m_libraryView;
}

// Makes the library kept in m_libraryView once; further calls leave it as it is. It is separate
// from the one OnLibraryBtnClicked opens for each click.
void VEXBackgroundMusicView::CreateLibraryView()
{
    if (m_libraryView)
        return;
    m_libraryView = new VEXBgmLibraryView(this);
    connect(m_libraryView, &VEXBgmLibraryView::AddCachePlayList, this, &VEXBackgroundMusicView::OnAddCachePlayList);
    m_libraryView->setModal(true);
}

void VEXBackgroundMusicView::Save()
{
    VEXBgmHost::mainSaveProject();
}

// Tells listeners to reload the current source's properties, passing whether the dock is visible.
// Without a current source there is nothing to report.
void VEXBackgroundMusicView::RefreshPropertyWindow()
{
    if (!m_currentName.isEmpty())
        emit RefreshSourceProperty(m_currentName, isVisible());
}

// Closing only hides the dock: the ignored event keeps the window, so its list and current source
// are still there at the next show.
void VEXBackgroundMusicView::closeEvent(QCloseEvent *event)
{
    hide();
    event->ignore();
}

// Runs at each show but connects once. windowHandle is null before the native window exists; the
// method then returns and a later show tries again.
void VEXBackgroundMusicView::ConnectScreenChange()
{
    QWindow *window = windowHandle();
    if (m_screenConnection || !window)
        return;
    // On another screen the dock is made one pixel smaller and back, so that it lays out again.
    m_screenConnection = connect(
        window, &QWindow::screenChanged, this,
        [this] {
            if (vex_get_app_exiting())
                return;
            // Reads the size before the first resize, so that the second one brings back exactly
            // this value.
            const QSize size = this->size();
            resize(size - QSize(1, 1));
            resize(size);
        },
        Qt::QueuedConnection);
}

// Catches up with what changed while the dock was hidden. The source is chosen before
// UpdateCurrentPlayStatus, since the choice can change the name passed to it.
void VEXBackgroundMusicView::showEvent(QShowEvent *event)
{
    VEXSideBarDialogView::showEvent(event);
    ConnectScreenChange();
    OnRetryNetwork();
    UpdateSourceSelectUI();
    UpdateCurrentPlayStatus(m_currentName);
    if (VEXBgmHost *host = VEXBgmHost::instance())
        host->sideBarButtonShown(true);
}

void VEXBackgroundMusicView::hideEvent(QHideEvent *event)
{
    VEXSideBarDialogView::hideEvent(event);
    if (VEXBgmHost *host = VEXBgmHost::instance())
        host->sideBarButtonShown(false);
}

void VEXBackgroundMusicView::resizeEvent(QResizeEvent *event)
{
    VEXSideBarDialogView::resizeEvent(event);
    // The toast is placed through vex_async_call rather than within the resize event itself. A
    // hidden toast is left alone.
    if (m_toast && m_toast->isVisible())
        vex_async_call(this, [this] { ResizeToastView(); });
}
