// Windows the side bar's own buttons open: the main window's chat dock, the
// remote-control window and the resolution guide.
#include "VEXMainView.h"
#include <platform.h>
#include "VEXBasic.h"

#include "vex-basic-calls.h"
#include "main-constants.h"
#include "main-log.h"

#include <main-frame-log.h>

#include <RIRApp.h>

#include <vex-performance.h>

#include <rir/config-file.h>

#include <QDockWidget>
#include <QPushButton>

namespace cfg = vex::config::main;

namespace {
std::function<void(QWidget *)> g_resolutionGuideOpener;

} // namespace

void VEXMainView::showChatView(bool isOnlyShow, bool isOnlyInit) const
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "showChatView", __FILE__, __LINE__,
                                              "");
    QMainWindow *basic = vex_basic_main_window();
    QDockWidget *dock = vex_basic_chat_dock();
    config_t *global = GetGlobalConfig();
    if (!dock || !global)
        return;
    const bool initialized = config_get_bool(global, cfg::kSectionChatConfig, cfg::kInitializedGeometry);
    const bool reset = config_get_bool(global, cfg::kSectionChatConfig, cfg::kIsResetDockClicked);
    if (!initialized || (reset && !isOnlyInit)) {
        // Its first place: floating beside the frame's right edge, kept on the screen.
        dock->setFloating(true);
        if (VEXBasic *product = VEXBasic::instance())
            product->InitChatDockGeometry();
        dock->show();
        // It overlaps the frame's side bar: in front of the frame, also with no window manager to keep it so.
        dock->raise();
        config_set_bool(global, cfg::kSectionChatConfig, cfg::kInitializedGeometry, true);
        config_set_bool(global, cfg::kSectionChatConfig, cfg::kIsResetDockClicked, false);
        config_set_string(global, cfg::kSectionBasicWindow, cfg::kDockState, basic->saveState().toBase64().constData());
        config_save(global);
        return;
    }
    VEX_LOG_INFO(VEXCHAT_MODULE, "Show chat with parameter \n\tisOnlyShow:%s, \n\tisOnlyInit:%s, \n\tisHiddenNow:%s",
                 isOnlyShow ? "true" : "false", isOnlyInit ? "true" : "false", dock->isHidden() ? "true" : "false");
    if (isOnlyInit)
        return;
    if (dock->isHidden()) {
        dock->setProperty("vis", true);
        dock->show();
        dock->raise();
    } else {
        dock->hide();
    }
}

void VEXMainView::hiddenWidget(QWidget *widget)
{
    if (!widget)
        return;
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(false);
    widget->setSizePolicy(policy);
    widget->hide();
}

void VEXMainView::setRemoteControlView(QWidget *view)
{
    m_remoteControlView = view;
}

void VEXMainView::initRemoteControlView(bool visible)
{
    if (!m_remoteControlView) {
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "remote control window asked to be %s: none in this program",
                     visible ? "shown" : "hidden");
        return;
    }
    m_remoteControlView->setVisible(visible);
}

void VEXMainView::remoteControlClicked()
{
    if (!m_remoteControlView) {
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "remote control window: none in this program");
        return;
    }
    const bool show = m_remoteControlView->isHidden();
    m_remoteControlView->setVisible(show);
    // Opened, it takes the keyboard: with no window manager to focus it, its Escape (the window has no
    // button of its own to close it) reached the main window instead.
    if (show)
        bringWindowToTop(m_remoteControlView);
}

void VEXMainView::setResolutionGuideOpener(const std::function<void(QWidget *parent)> &opener)
{
    g_resolutionGuideOpener = opener;
}

void VEXMainView::on_ResolutionBtn_clicked()
{
    if (g_resolutionGuideOpener)
        g_resolutionGuideOpener(this);
    else
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "resolution guide: none in this program");
    m_resolutionBtn->setChecked(false);
}
