// Windows the side bar's own buttons open: the main window's chat dock, the
// remote-control window and the resolution guide.
#include "VEXMainView.h"

#include "VEXBasic.h"

#include <main-frame-log.h>
#include <vex-invoke.h>

#include <RIRApp.h>
#include <ui_RIRBasic.h>

#include <vex-performance.h>

#include <rir/config-file.h>

#include <QDockWidget>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace {

std::function<void(QWidget *)> g_resolutionGuideOpener;

// Beside the frame's right edge when it fits on the screen, else inside it.
void placeChatDock(QDockWidget *dock, const QWidget *frame)
{
    const QSize size(360, qMax(400, frame->height() * 2 / 3));
    QPoint at = frame->mapToGlobal(QPoint(frame->width(), 0));
    const QScreen *screen = frame->screen() ? frame->screen() : QGuiApplication::primaryScreen();
    if (screen && at.x() + size.width() > screen->availableGeometry().right())
        at.setX(frame->mapToGlobal(QPoint(frame->width() - size.width() - 40, 0)).x());
    dock->resize(size);
    dock->move(at);
}

} // namespace

void VEXMainView::showChatView(bool isOnlyShow, bool isOnlyInit) const
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "showChatView", __FILE__, __LINE__,
                                              "");
    VEXBasic *basic = VEXBasic::instance();
    QDockWidget *dock = basic && basic->Ui() ? basic->Ui()->chatDock : nullptr;
    config_t *global = GetGlobalConfig();
    if (!dock || !global)
        return;
    const bool initialized = config_get_bool(global, "ChatConfig", "initializedGeometry");
    const bool reset = config_get_bool(global, "ChatConfig", "isResetDockClicked");
    if (!initialized || (reset && !isOnlyInit)) {
        dock->setFloating(true);
        if (!vex_invoke_if_present(basic, "InitChatDockGeometry"))
            placeChatDock(dock, this);
        dock->show();
        config_set_bool(global, "ChatConfig", "initializedGeometry", true);
        config_set_bool(global, "ChatConfig", "isResetDockClicked", false);
        config_set_string(global, "BasicWindow", "DockState", basic->saveState().toBase64().constData());
        config_save(global);
        return;
    }
    VEX_LOG_INFO("VEXChat", "Show chat with parameter \n\tisOnlyShow:%s, \n\tisOnlyInit:%s, \n\tisHiddenNow:%s",
                 isOnlyShow ? "true" : "false", isOnlyInit ? "true" : "false", dock->isHidden() ? "true" : "false");
    if (isOnlyInit)
        return;
    if (dock->isHidden()) {
        dock->setProperty("vis", true);
        dock->show();
    } else {
        dock->hide();
    }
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
    m_remoteControlView->setVisible(m_remoteControlView->isHidden());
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
