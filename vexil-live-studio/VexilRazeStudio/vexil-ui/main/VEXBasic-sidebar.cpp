// The side bar, its feature windows and the settings view: what a side-bar
// button opens, the windows restored at start-up, the status panel beside the
// status bar and the preview/program title of studio mode.
#include "VEXBasic.h"

#include "VEXMainView.h"
#include <VEXBgmHost.h>
#include "main-log.h"

#include "vex-studio-app.h"
#include "main-constants.h"

#include <RIRApp.h>
#include <RIRBasicPreview.h>
#include <VEXBasicStatusBar.h>
#include <VEXBasicStatusPanel.h>
#include <VEXLoginUserInfo.h>
#include <VEXPreviewProgramTitle.h>
#include <VEXChannelDataAPI.h>
#include <RIRStudioAPI.h>
#include <ui_RIRBasic.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-performance.h>
#include <vex-frontend-paths.h>

#include <QMetaEnum>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace cfg = vex::config::main;

namespace {
// Takes a widget out of whichever layout below this one holds it.
bool takeFromLayout(QLayout *layout, QWidget *widget)
{
    // Searches depth first and stops at the first match, so the shift of indexes after takeAt does
    // not matter. Deleting the taken item frees the layout's entry, not the widget, which keeps
    // its parent and can be added elsewhere.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget) {
            delete layout->takeAt(i);
            return true;
        }
        if (item->layout() && takeFromLayout(item->layout(), widget))
            return true;
    }
    return false;
}

bool featureShown(WindowConfigEnum::FeatureId id)
{
    // Without a global config a feature counts as hidden.
    config_t *global = GetGlobalConfig();
    return global && vex_config_get_bool(global, id, "showMode");
}
} // namespace

void VEXBasic::initSideBarWindowVisible()
{
    InitGiphyStickerViewVisible();
    InitVexilStickerViewVisible();
    initOcb2bBrowserSettingsVisible();
    // m_bgmHost is used without a test, here and in OnSideBarButtonClicked, so it has to exist
    // before start-up reaches this method. m_mainView may be null, and its windows are then
    // skipped.
    m_bgmHost->OnSetBgmViewVisible(featureShown(WindowConfigEnum::BgmConfig));
    if (m_mainView) {
        m_mainView->setToastMsgViewVisible(featureShown(WindowConfigEnum::LivingMsgView));
        m_mainView->showChatView(false, true);
        m_mainView->initRemoteControlView(featureShown(WindowConfigEnum::RemoteControlConfig));
    }
    createCheckCamThread();
    InitDualOutputEnabled();
}

void VEXBasic::OnSideBarButtonClicked(int id)
{
    // valueToKey gives null for a number that has no enumerator, so an unknown id is dropped
    // before the cast to FeatureId below.
    const QMetaEnum features = QMetaEnum::fromType<WindowConfigEnum::FeatureId>();
    if (id == WindowConfigEnum::None || !features.valueToKey(id))
        return;
    auto step = [](const char *control) { VEX_UI_STEP(MAIN_FRAME_MODULE, control, "Click"); };
    switch (WindowConfigEnum::FeatureId(id)) {
    case WindowConfigEnum::BeautyConfig:
        step("VEXMainView SideBar Beauty Button");
        break;
    case WindowConfigEnum::GiphyStickersConfig:
        step("VEXMainView SideBar Stickers Button");
        OnStickerClicked();
        break;
    case WindowConfigEnum::BgmConfig:
        step("VEXMainView SideBar Music Playlist Button");
        m_bgmHost->OnBgmClicked();
        break;
    case WindowConfigEnum::LivingMsgView:
        if (m_mainView)
            m_mainView->on_alert_clicked();
        break;
    case WindowConfigEnum::ChatConfig:
        if (m_mainView)
            m_mainView->on_chat_clicked();
        break;
    case WindowConfigEnum::VirtualbackgroundConfig:
        step("VEXMainView sidebar virtualbackground button");
        break;
    case WindowConfigEnum::VexilStickerConfig:
        step("VEXMainView sidebar vexil sticker button");
        OnVexilStickerClicked();
        break;
    case WindowConfigEnum::VirtualCameraConfig:
        step("VEXMainView SideBar VirtualCamera Button");
        VirtualCamActionTriggered();
        break;
    case WindowConfigEnum::DrawPenConfig: {
        const vex_log_fields_t fields{{"X-DP-USE-COUNT", "DrawPenUse"}};
        VEX_LOGEX(VEX_LOG_LEVEL_INFO, MAIN_DRAWPEN_MODULE, fields, "Draw Pen Side Bar Clicked");
        step("VEXMainView sidebar Drawpen button");
        OnDrawPenClicked();
        break;
    }
    case WindowConfigEnum::RemoteControlConfig:
        step("VEXMainView sidebar remote control button");
        if (m_mainView)
            m_mainView->remoteControlClicked();
        break;
    case WindowConfigEnum::KamvioConfig:
        OnKamvioClicked({QStringLiteral("--display_control=top")}, this, false);
        break;
    case WindowConfigEnum::SceneTemplateConfig:
        OnSceneTemplateClicked(2);
        break;
    case WindowConfigEnum::Ocb2bBrowserSettings:
        onBrowserSettingsClicked();
        break;
    case WindowConfigEnum::DualOutputConfig:
        onDualOutputClicked();
        break;
    default:
        // Wi-Fi and the laboratory have no action of their own here.
        break;
    }
}

VEXBasicStatusPanel *VEXBasic::statusPanel() const
{
    return m_statusPanel;
}

void VEXBasic::initializeStatusPanelValues()
{
    VEXBasicStatusPanel::InitializeValues();
}

void VEXBasic::showEncodingInStatusBar()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "showEncodingInStatusBar", __FILE__,
                                              __LINE__, "");
    // Both a missing frame and a status bar of another type end up as null here, and nothing is
    // shown.
    auto *bar = m_mainView ? qobject_cast<VEXBasicStatusBar *>(m_mainView->statusBar()) : nullptr;
    if (!bar || !Config)
        return;
    bar->setEncoding(int(config_get_uint(Config, "Video", "OutputCX")),
                     int(config_get_uint(Config, "Video", "OutputCY")));
    uint32_t num = 0;
    uint32_t den = 0;
    GetConfigFPS(num, den);
    // Whole-number division drops the fraction: 60/1 shows 60fps, while 30000/1001 (29.97) shows
    // 29fps. A zero denominator shows 0fps instead of dividing by zero.
    bar->setFps(QStringLiteral("%1fps").arg(den ? num / den : 0));
}

// 1 shows the panel, -1 flips it and any other value hides it. Returns whether the panel is
// visible afterwards. The panel is made or taken over on the first call, even when that call hides
// it.
bool VEXBasic::toggleStatusPanel(int iSwitch)
{
    if (!m_statusPanel) {
        // The frame's status bar feeds the panel it made; without one the window makes its own.
        VEXBasicStatusPanel *panel = m_mainView ? m_mainView->statusPanel() : nullptr;
        adoptStatusPanel(panel ? panel
                               : new VEXBasicStatusPanel(m_mainView ? static_cast<QWidget *>(m_mainView) : this));
    }
    const bool show = iSwitch == 1 || (iSwitch == -1 && !m_statusPanel->isVisible());
    if (show) {
        m_statusPanel->show();
        // Has to come before moveStatusPanel, which counts up from the bottom edge by the panel's
        // height; a stale height would put the panel too high or too low.
        m_statusPanel->adjustSize();
    } else {
        m_statusPanel->hide();
    }
    // Asked again rather than taken from show, since a widget whose parent is hidden stays
    // invisible after show(). In that case it is neither placed nor given a mouse hook.
    if (!m_statusPanel->isVisible())
        return false;
    moveStatusPanel();
    if (RIRApp *app = vex_studio_app()) {
        // The hook is held by the application object and may be called after this window is gone,
        // so it keeps a QPointer instead of a plain this.
        QPointer<VEXBasic> self(this);
        // Watches presses across the application to close the panel on a press outside it. Hiding
        // through toggleStatusPanel leaves the hook in place; statusPanelPressed then returns at
        // once because the panel is hidden.
        app->SetMousePressHook([self](QObject *, QEvent *event) {
            if (!self || !self->m_statusPanel || event->type() != QEvent::MouseButtonPress)
                return;
            self->statusPanelPressed(static_cast<QMouseEvent *>(event)->points().first().globalPosition().toPoint());
        });
    }
    return true;
}

// Returns true if this press closed the panel. Takes global coordinates, since the press may land
// on any widget.
bool VEXBasic::statusPanelPressed(const QPoint &global)
{
    if (!m_statusPanel || !m_statusPanel->isVisible())
        return false;
    if (m_statusPanel->frameGeometry().contains(global))
        return false;
    QWidget *bar = m_mainView ? m_mainView->statusBar() : nullptr;
    QWidget *button = bar ? bar->findChild<QWidget *>(QStringLiteral("statsFrame")) : nullptr;
    // A press on the statsFrame button is left to the button. If the panel were hidden here, a
    // toggle from that same click would find it hidden and show it again.
    if (button && QRect(button->mapToGlobal(QPoint(0, 0)), button->size()).contains(global))
        return false;
    m_statusPanel->hide();
    if (RIRApp *app = vex_studio_app())
        app->SetMousePressHook({});
    return true;
}

void VEXBasic::connectStatusPanel(VEXBasicStatusPanel *panel)
{
    // Unique connections make a repeated call for the same panel harmless: each slot still runs
    // once per signal. The second one places the panel anew after dual output changes its size, as
    // its bottom edge would otherwise drift.
    connect(this, &VEXBasic::sigOpenDualOutput, panel, &VEXBasicStatusPanel::onDualOutputChanged, Qt::UniqueConnection);
    connect(panel, &VEXBasicStatusPanel::resizedForDualOutput, this, &VEXBasic::moveStatusPanel, Qt::UniqueConnection);
}

void VEXBasic::adoptStatusPanel(VEXBasicStatusPanel *panel)
{
    connectStatusPanel(panel);
    m_statusPanel = panel;
    // From here on the panel's events pass through this window's eventFilter first.
    m_statusPanel->installEventFilter(this);
}

// Keeps the panel in the frame's lower left corner, 5 pixels in from the left and 5 above the
// bottom area. It reads the panel's current size, so call it again after a resize.
void VEXBasic::moveStatusPanel()
{
    if (!m_statusPanel)
        return;
    QWidget *frame = m_mainView ? static_cast<QWidget *>(m_mainView) : window();
    const QPoint topLeft = frame->mapToGlobal(QPoint(0, 0));
    const int bottomArea = m_mainView ? m_mainView->getBottomAreaHeight() : 0;
    // With the frame at (100, 50) and 800 high, a panel 200 high and a bottom area of 30, the
    // panel goes to x = 105 and y = 50 + 800 - 200 - 30 - 5 = 615.
    m_statusPanel->move(topLeft.x() + 5, topLeft.y() + frame->height() - m_statusPanel->height() - bottomArea - 5);
}

void VEXBasic::on_stats_triggered()
{
    toggleStatusPanel(-1);
}

void VEXBasic::CreatePreviewTitle()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "CreatePreviewTitle", __FILE__,
                                              __LINE__, "");
    // The live titles (here and in the status bar) ask the channel store and the outputs what is on air.
    QPointer<VEXBasic> self(this);
    // Set on each call, ahead of the early return below, so the queries are in place even when the
    // title already exists. The last one goes through self and answers false once the window is
    // gone.
    vex_set_broadcast_state_queries({[] { return VEXChannelDataAPI::getInstance()->isRehearsal(); },
                                     [] { return VEXChannelDataAPI::getInstance()->isRecording(); },
                                     [] { return VEXChannelDataAPI::getInstance()->isLiving(); },
                                     [self] {
                                         RIRStudioAPI *api = self ? self->GetApi() : nullptr;
                                         return api && api->vex_get_output_stream_dealy_active();
                                     }});
    if (m_previewTitle)
        return;
    config_t *global = GetGlobalConfig();
    const bool portrait = global && config_get_bool(global, cfg::kSectionBasicWindow, cfg::kStudioPortraitLayout);
    // Made once, as a child of the preview container, and hidden until
    // UpdateStudioPortraitLayoutUI shows it. The portrait value from the config is just a start;
    // that method sets the layout again from its own argument.
    m_previewTitle = new VEXPreviewProgramTitle(portrait, Ui()->previewContainer);
    m_previewTitle->toggleShowHide(false);
    // The transition is applied by the studio-mode code of the base window.
    for (QPushButton *apply : {m_previewTitle->horApplyButton(), m_previewTitle->porApplyButton()})
        connect(apply, &QPushButton::clicked, this, &RIRBasic::TransitionClicked);
}

// Studio mode's titles over the two previews: the edit title with the preview's scene, the
// live title with the program's, and the apply button between them.
void VEXBasic::UpdateStudioPortraitLayoutUI(bool studioMode, bool portrait)
{
    Ui_RIRBasic *form = Ui();
    // The program display leaves the column of the layout before.
    if (m_programLayout) {
        // Taken out of the parent layout first, then deleted. Deleting a layout frees its items
        // but not the widgets, so the program display survives and can be placed again below. This
        // happens before the studio mode test, so leaving studio mode clears the column too.
        form->perviewLayoutHrz->removeItem(m_programLayout);
        delete m_programLayout.data();
    }
    if (!studioMode) {
        if (m_previewTitle)
            m_previewTitle->toggleShowHide(false);
        return;
    }
    // Has to come before the first use of m_previewTitle below, which is not tested for null in
    // the rest of the method.
    CreatePreviewTitle();
    m_previewTitle->SetStudioPortraitLayout(portrait);
    QVBoxLayout *column = form->verticalLayout_3;
    // All three areas leave the column whatever the last layout was, so switching between portrait
    // and landscape cannot keep an area of the other one. Removing a widget that is not in the
    // layout does nothing.
    for (QWidget *area :
         {static_cast<QWidget *>(m_previewTitle->GetTotalArea()), static_cast<QWidget *>(m_previewTitle->GetEditArea()),
          static_cast<QWidget *>(m_previewTitle->GetRazeArea())})
        column->removeWidget(area);
    // The program display, or the mask that hosts it, as it stands in the preview's column.
    QWidget *programDisplay = ProgramDisplay();
    // Climbs to the ancestor that is a direct child of previewContainer. With display inside mask
    // inside previewContainer, it stops at the mask, so the mask moves together with its display.
    while (programDisplay && programDisplay->parentWidget() && programDisplay->parentWidget() != form->previewContainer)
        programDisplay = programDisplay->parentWidget();
    // The climb can also end at a widget without a parent; such a display is not in the preview's
    // container and is left where it is.
    if (programDisplay && programDisplay->parentWidget() != form->previewContainer)
        programDisplay = nullptr;
    if (programDisplay)
        takeFromLayout(form->verticalLayout_3, programDisplay);
    if (portrait) {
        // Index 0 puts the edit title above what the column already holds, the preview among it;
        // the live title and the program display are appended, giving edit title, preview, live
        // title, program from top to bottom.
        column->insertWidget(0, m_previewTitle->GetEditArea());
        column->addWidget(m_previewTitle->GetRazeArea());
        if (programDisplay)
            column->addWidget(programDisplay);
    } else {
        column->insertWidget(0, m_previewTitle->GetTotalArea());
        // Has no parent until addLayout below hands it to the horizontal layout. It is assigned
        // before the margin call, which returns early while m_programLayout is null.
        m_programLayout = new QVBoxLayout();
        updateProgramLayoutMargin();
        if (programDisplay)
            m_programLayout->addWidget(programDisplay);
        form->perviewLayoutHrz->addLayout(m_programLayout);
    }
    m_previewTitle->toggleShowHide(true);
    m_previewTitle->SetStudioPortraitLayout(portrait);
    m_previewTitle->OnStudioModeStatus(true);
    RIRSourceAutoRelease current(GetCurrentScene());
    // Without a current scene the title is set to an empty text, so that no name from an earlier
    // call stays on screen; the live title does the same for the program.
    m_previewTitle->setEditTitle(QString::fromUtf8(current.Get() ? rir_source_get_name(current.Get()) : ""));
    RIRSource program = GetProgramSource();
    m_previewTitle->setRazeTitle(QString::fromUtf8(program ? rir_source_get_name(program) : ""));
    m_previewTitle->CustomResizeAsync();
}

// Level with the preview, whose zoom row sits under it while zooming is on.
void VEXBasic::updateProgramLayoutMargin()
{
    // In portrait and outside studio mode there is no program column, so there is nothing to
    // level.
    if (!m_programLayout)
        return;
    Ui_RIRBasic *form = Ui();
    // With a zoom row 24 high and a grid spacing of 6, the program column gets a bottom margin of
    // 30 and ends level with the preview; with zooming off it is 0.
    const int bottom =
        PreviewZoomEnabled() ? form->previewXContainer->height() + form->gridLayout->verticalSpacing() : 0;
    m_programLayout->setContentsMargins(0, 0, 0, bottom);
}

void VEXBasic::studioTitleProgramScene(const QString &name)
{
    // A name that arrives before the title exists is dropped. Nothing is lost, as
    // UpdateStudioPortraitLayoutUI reads the program's name itself when it sets up the titles.
    if (m_previewTitle)
        m_previewTitle->setRazeTitle(name);
}

void VEXBasic::studioTitleApplyEnabled(bool enabled)
{
    // Not remembered while there is no title, so the state has to be sent after CreatePreviewTitle
    // has run.
    if (m_previewTitle)
        m_previewTitle->setApplyEnabled(enabled);
}

void VEXBasic::studioTitleShowSceneNames(bool shown)
{
    if (m_previewTitle)
        m_previewTitle->ShowSceneNameLabel(shown);
}
