// Scene, source and indicator helpers of the window: how the scene list shows
// scenes and when it falls back from live thumbnails, the icons of the
// product's source types, multiview flags, transition events and the live,
// record and studio-mode indicators.
#include "VEXBasic.h"

#include "VEXMainView.h"
#include "main-log.h"
#include "main-constants.h"

#include <RIRApp.h>
#include <VEXAlertView.h>
#include <VEXBasicStatusBar.h>
#include <VEXPreviewProgramTitle.h>
#include <VEXTimerDisplay.h>
#include <VEXSceneDataMgr.h>
#include <VEXSceneListView.h>
#include <ui_RIRBasic.h>

#include <vex-frontend-api.h>
#include <vex-frontend-lookup.h>
#include <vex-performance.h>
#include <vex-ui-css.h>

#include <QActionGroup>
#include <QDateTime>
#include <QMetaEnum>

namespace cfg = vex::config::main;

namespace {
// Inclusive limit: with 10 scenes live thumbnails are still offered, with 11 they are not.
constexpr int kRealtimeSceneLimit = 10;
constexpr int kProductIconBase = 0x38AF0000;

using DisplayMethod = VEXSceneDisplay::DisplayMethod;

// Translates between enum values and their names. The names are what the configuration stores, so
// renaming an enumerator makes an already stored choice unknown.
QMetaEnum displayMethods()
{
    return QMetaEnum::fromType<VEXSceneDisplay::DisplayMethod>();
}

int sceneCount()
{
    return VEXSceneDataMgr::Instance()->GetSceneSize();
}

// Gives null both without a frame and when its status bar is of another type, so callers need just
// one check.
VEXBasicStatusBar *frameStatusBar(VEXMainView *frame)
{
    return frame ? qobject_cast<VEXBasicStatusBar *>(frame->statusBar()) : nullptr;
}
} // namespace

// Reads the stored choice in steps: no configuration, no user value, an empty text or an unknown
// name all end in ThumbnailView. Numbers are tried before names, so "0" becomes
// DynamicRealtimeView and "TextView" goes on to the name lookup.
VEXSceneDisplay::DisplayMethod VEXBasic::GetSceneDisplayMethod()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "GetSceneDisplayMethod", __FILE__,
                                              __LINE__, "");
    config_t *global = GetGlobalConfig();
    if (!global)
        return VEXSceneDisplay::ThumbnailView;
    if (!config_has_user_value(global, cfg::kSectionBasicWindow, cfg::kSceneDisplayMethod)) {
        // Sets the default without saving; config_save is called in SetSceneDisplayMethod.
        config_set_string(global, cfg::kSectionBasicWindow, cfg::kSceneDisplayMethod, "ThumbnailView");
        return VEXSceneDisplay::ThumbnailView;
    }
    const QString stored =
        QString::fromUtf8(config_get_string(global, cfg::kSectionBasicWindow, cfg::kSceneDisplayMethod));
    if (stored.isEmpty())
        return VEXSceneDisplay::ThumbnailView;
    bool number = false;
    const int value = stored.toInt(&number);
    if (number) {
        // The old numeric form: 0 was live thumbnails, 1 plain thumbnails.
        if (value == 0)
            return VEXSceneDisplay::DynamicRealtimeView;
        if (value == 1)
            return VEXSceneDisplay::ThumbnailView;
        return DisplayMethod(value);
    }
    bool known = false;
    const int named = displayMethods().keyToValue(stored.toUtf8().constData(), &known);
    // The range check relies on ThumbnailView being the lowest and TextView the highest value. A
    // new enumerator outside that span would be read back as ThumbnailView.
    if (known && named >= VEXSceneDisplay::ThumbnailView && named <= VEXSceneDisplay::TextView)
        return DisplayMethod(named);
    return VEXSceneDisplay::ThumbnailView;
}

// The scene list changes first, so the new view applies even when it can't be stored. A value
// without an enum name, or a missing configuration, ends the method before anything is written.
void VEXBasic::SetSceneDisplayMethod(VEXSceneDisplay::DisplayMethod method)
{
    if (VEXSceneListView *dock = SceneDock())
        dock->SetSceneDisplayMethod(method);
    const char *name = displayMethods().valueToKey(method);
    config_t *global = GetGlobalConfig();
    if (!name || !global)
        return;
    config_set_string(global, cfg::kSectionBasicWindow, cfg::kSceneDisplayMethod, name);
    config_save(global);
    VEX_LOG_INFO(MAIN_SCENE_MODULE, "current scene display method : %s", name);
}

QMenu *VEXBasic::CreateSceneDisplayMenu()
{
    auto *menu = new QMenu(QTStr("Setting.Scene.Display.Method"), this);
    menu->setObjectName(QStringLiteral("displayMethodMenu"));
    struct Entry
    {
        const char *text;
        DisplayMethod method;
    };
    const Entry entries[] = {{"Setting.Scene.Display.Thumbnail.View", VEXSceneDisplay::ThumbnailView},
                             {"Setting.Scene.Display.Realtime.View", VEXSceneDisplay::DynamicRealtimeView},
                             {"Setting.Scene.Display.Text.View", VEXSceneDisplay::TextView}};
    for (const Entry &entry : entries) {
        QAction *action = menu->addAction(QTStr(entry.text));
        action->setCheckable(true);
        action->setData(int(entry.method));
        // The lambda keeps its own copy of the method, because the entries array is gone once this
        // function returns.
        const DisplayMethod method = entry.method;
        connect(action, &QAction::triggered, this, [this, method] { SetSceneDisplayMethod(method); });
    }
    // Check marks are set at each opening instead of on a click, since checkSceneDisplayMethod can
    // change the method behind the menu's back. The live entry is also enabled or disabled here by
    // the current number of scenes.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        const DisplayMethod current = GetSceneDisplayMethod();
        for (QAction *action : menu->actions()) {
            const auto method = DisplayMethod(action->data().toInt());
            action->setChecked(method == current);
            if (method == VEXSceneDisplay::DynamicRealtimeView)
                action->setEnabled(sceneCount() <= kRealtimeSceneLimit);
        }
    });
    return menu;
}

// Drops from live thumbnails to plain ones when the scenes pass the limit. The 11th scene switches
// and sets the flag, a 12th returns early because of it, and going back to 10 clears it, so a
// later 11th can switch again. The live view is not restored on the way down.
void VEXBasic::checkSceneDisplayMethod()
{
    if (sceneCount() <= kRealtimeSceneLimit) {
        m_displayMethodAutoSwitched = false;
        return;
    }
    if (m_displayMethodAutoSwitched || GetSceneDisplayMethod() != VEXSceneDisplay::DynamicRealtimeView)
        return;
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "Scene display mode automatically switches from real-time mode to thumbnail mode.");
    SetSceneDisplayMethod(VEXSceneDisplay::ThumbnailView);
    // Set before the alert, so that a check arriving while the alert is open returns at once
    // instead of raising a second one.
    m_displayMethodAutoSwitched = true;
    // While a collection loads the alert waits for its end (showChangeSceneDisplayAlert).
    if (IsLoadingCollection())
        m_displayMethodAlertPending = true;
    else
        VEXAlertView::information(this, QTStr("Alert.Title"), QTStr("Scene.Realtime.Limit.Tips"));
}

void VEXBasic::SetDpi(float ratio)
{
    if (VEXSceneListView *list = SceneDock())
        list->SetDpi(ratio);
}

void VEXBasic::showChangeSceneDisplayAlert()
{
    if (!m_displayMethodAlertPending)
        return;
    // Cleared before the alert opens, so a call made meanwhile does not show it twice.
    m_displayMethodAlertPending = false;
    VEXAlertView::information(this, QTStr("Alert.Title"), QTStr("Scene.Realtime.Limit.Tips"));
}

// Outside any namespace: the resource's initialiser is declared where this runs.
static void initSourceIconResources()
{
    // The static's initialiser runs on the first call and is skipped afterwards. Naming the
    // resource explicitly matters when it is linked from a static library, where the linker could
    // otherwise leave it out.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(add_source_view);
        return true;
    }();
    (void)loaded;
}

void VEXBasic::loadSourceTypeIcons()
{
    // Registered before the style sheet is added, so that files in the resource can already be
    // found when the style is applied.
    initSourceIconResources();
    vex_add_css(this, {QStringLiteral("ProductSourceIcons")});
}

// The table index is the type minus the base, so 0x38AF0001 gives 1 and the m_bgmIcon entry. The
// order is thus tied to the type numbers: a new type goes at the index its number demands, and
// gaps such as 0 and 12 stay null. For a gap or a type outside 0 to 15 the result is false and the
// icon is left untouched.
bool VEXBasic::GetSourceIcon(QIcon &icon, int type) const
{
    const int n = type - kProductIconBase;
    const QIcon *const table[] = {nullptr,
                                  &m_bgmIcon,
                                  &m_ndiIcon,
                                  &m_textMotionIcon,
                                  &m_chatIcon,
                                  &m_regionIcon,
                                  &m_stickerIcon,
                                  &m_audiovIcon,
                                  &m_virtualBackgroundIcon,
                                  &m_vexilMobileIcon,
                                  &m_vexilStickerIcon,
                                  &m_timerIcon,
                                  nullptr,
                                  &m_appAudioIcon,
                                  &m_viewerCountIcon,
                                  &m_decklinkInputIcon};
    if (n < 0 || n >= int(std::size(table)) || !table[n])
        return false;
    icon = *table[n];
    return true;
}

void VEXBasic::OnMultiviewShowTriggered(bool show)
{
    setCurrentSceneMultiview(show, false);
}

void VEXBasic::OnMultiviewHideTriggered(bool show)
{
    setCurrentSceneMultiview(show, true);
}

// Changes the flag only when its present value equals onlyWhenShown. The show handler passes false
// and so acts on a scene that is not shown; the hide handler passes true and acts on one that is.
// In other cases it returns false and the projectors are not refreshed.
bool VEXBasic::setCurrentSceneMultiview(bool value, bool onlyWhenShown)
{
    RIRSource scene = GetCurrentSceneSource();
    if (!scene)
        return false;
    RIRData priv = vex_get_source_private_setting(scene);
    if (!priv || rir_data_get_bool(priv, "show_in_multiview") != onlyWhenShown)
        return false;
    rir_data_set_bool(priv, "show_in_multiview", value);
    UpdateMultiviewProjectors();
    return true;
}

// Modules hear of transitions only once the start-up collection has
// loaded: their first event stays "finished loading".
void VEXBasic::OnTransitionAdded()
{
    OnEvent(RIR_FRONTEND_EVENT_TRANSITION_LIST_CHANGED);
}

// The list change is announced before the removed transition's properties window is closed.
void VEXBasic::onTransitionRemoved(RIRSource transition)
{
    OnEvent(RIR_FRONTEND_EVENT_TRANSITION_LIST_CHANGED);
    DeletePropertiesWindow(transition);
}

void VEXBasic::OnTransitionRenamed()
{
    OnEvent(RIR_FRONTEND_EVENT_TRANSITION_LIST_CHANGED);
}

void VEXBasic::OnTransitionSet()
{
    OnEvent(RIR_FRONTEND_EVENT_TRANSITION_CHANGED);
}

void VEXBasic::OnTransitionDurationValueChanged(int milliseconds)
{
    vex_on_frontend_event(vex_frontend_event(0), {milliseconds});
}

void VEXBasic::mainViewStudioModeChecked(bool checked)
{
    if (m_mainView)
        m_mainView->setStudioModeChecked(checked);
}

void VEXBasic::mainViewStudioModeTips(const QString &tips)
{
    if (m_mainView)
        m_mainView->showStudioModeTips(tips);
}

void VEXBasic::mainViewVirtualCameraTips(const QString &tips)
{
    if (m_mainView)
        m_mainView->showVirtualCameraTips(tips);
}

void VEXBasic::UpdateStudioModeUI(bool studioMode)
{
    if (QLayout *layout = Ui()->horizontalLayout_2) {
        QMargins margins = layout->contentsMargins();
        // The margin moves relative to its present value: a top of 10 becomes 0 on entering and 10
        // again on leaving. Calls must therefore alternate, as entering twice in a row would shift
        // it twice.
        margins.setTop(margins.top() + (studioMode ? -10 : 10));
        layout->setContentsMargins(margins);
    }
    if (VEXSceneListView *dock = SceneDock())
        dock->OnStudioModeStatus(studioMode);
    if (m_previewTitle)
        m_previewTitle->OnStudioModeStatus(studioMode);
    // The form's own title stays hidden in both modes; m_previewTitle is the one told about the
    // mode.
    Ui()->previewTitle->hide();
}

QObject *VEXBasic::FrameStatusBar()
{
    return m_mainView ? m_mainView->statusBar() : nullptr;
}

// Passes the live state to whichever indicators exist at the moment; one created later is not told
// afterwards. The counter goes up once per call, whether or not anything was there to tell.
void VEXBasic::tellLiveIndicators(bool live)
{
    if (m_previewTitle)
        m_previewTitle->OnRazeStatus(live);
    if (VEXSceneListView *dock = SceneDock())
        dock->OnRazeStatus(live);
    if (VEXBasicStatusBar *bar = frameStatusBar(m_mainView))
        bar->OnRazeStatus(live);
    ++m_liveIndicatorUpdates;
}

// Repeated starts are dropped while the flag is on. It is set before the indicators are told, so
// getStartTimeStamp already counts as live if one of them asks during the update.
void VEXBasic::updateRazeStartUI()
{
    if (m_liveIndicatorsOn)
        return;
    m_liveIndicatorsOn = true;
    tellLiveIndicators(true);
}

// Has no such guard: each call tells the indicators again, even if no live came before.
void VEXBasic::updateRazeEndUI()
{
    m_liveIndicatorsOn = false;
    tellLiveIndicators(false);
}

// Recording keeps no flag of its own here, so each call goes straight to the indicators.
void VEXBasic::updateRecordStartUI()
{
    if (m_previewTitle)
        m_previewTitle->OnRecordStatus(true);
    if (VEXBasicStatusBar *bar = frameStatusBar(m_mainView))
        bar->OnRecordStatus(true);
    if (VEXSceneListView *dock = SceneDock())
        dock->OnRecordStatus(true);
}

void VEXBasic::updateRecordEndUI()
{
    if (m_previewTitle)
        m_previewTitle->OnRecordStatus(false);
    if (VEXBasicStatusBar *bar = frameStatusBar(m_mainView))
        bar->OnRecordStatus(false);
    if (VEXSceneListView *dock = SceneDock())
        dock->OnRecordStatus(false);
}

int VEXBasic::getRecordDuration() const
{
    const VEXBasicStatusBar *bar = frameStatusBar(m_mainView);
    return bar ? bar->getRecordDuration() : 0;
}

// Answers in seconds since the epoch, or 0 when not live or without a status bar and its title.
// Between the flag going on and the clock starting, the current second is returned in place of a
// start time not yet taken; after that the bar's stored start is used.
qint64 VEXBasic::getStartTimeStamp() const
{
    const VEXBasicStatusBar *bar = frameStatusBar(m_mainView);
    if (!bar || !bar->razeTitle() || !m_liveIndicatorsOn)
        return 0;
    // The bar's live clock keeps when it started; it starts on the next turn after the live.
    if (!bar->razeTitle()->liveDisplay()->status())
        return QDateTime::currentSecsSinceEpoch();
    return bar->getStartTime();
}
