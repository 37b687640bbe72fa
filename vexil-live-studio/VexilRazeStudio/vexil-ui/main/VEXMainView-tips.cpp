// Tips beside the side bar's resolution, virtual-camera and studio-mode buttons.
#include "VEXMainView.h"

#include "vex-basic-calls.h"

#include <ResolutionTipFrame.h>
#include <channel-names.h>
#include <main-frame-log.h>
#include <main-window-text.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QMetaMethod>
#include <QPushButton>
#include <QTimer>

namespace {
// At most one tip of each kind is tracked for the whole program. The tips delete themselves on
// close, and QPointer then turns null instead of dangling.
QPointer<ResolutionTipFrame> g_resolutionTip;
QPointer<ResolutionTipFrame> g_virtualCameraTip;
QPointer<ResolutionTipFrame> g_studioModeTip;
QPointer<QAbstractButton> g_virtualCameraButton;

// With WA_DeleteOnClose the frame is deleted later, from the event loop, so the pointer is cleared
// by hand to stop anyone using a closed tip meanwhile.
void closeTip(QPointer<ResolutionTipFrame> &tip)
{
    if (tip)
        tip->close();
    tip = nullptr;
}

} // namespace

ResolutionTipFrame *VEXMainView::createSidebarTipFrame(const QString &text, QWidget *alignWidget, bool autoClose,
                                                       const QString &objectName)
{
    QPointer<ResolutionTipFrame> tip = new ResolutionTipFrame(this);
    tip->setObjectName(objectName);
    tip->setWindowOpacity(0.95);
    tip->setAttribute(Qt::WA_TranslucentBackground);
    tip->setAttribute(Qt::WA_DeleteOnClose);
    tip->setAttribute(Qt::WA_NativeWindow);
    tip->setAttribute(Qt::WA_DontCreateNativeAncestors);
    // Changing window flags hides a widget, so this has to come before the tip is shown.
    tip->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // The tip is the connection's context: once it is destroyed the slot no longer runs, so the
    // lambda needs no null test.
    connect(
        this, &VEXMainView::isshowSignal, tip,
        [tip](bool shown) {
            tip->updateUI();
            tip->setVisible(shown);
        },
        Qt::DirectConnection);
    tip->setAliginWidget(alignWidget);
    connect(this, &VEXMainView::mainViewUIChanged, tip, &ResolutionTipFrame::updateUI, Qt::DirectConnection);
    if (QObject *basic = vex_basic_object()) {
        connect(this, &VEXMainView::mainViewUIChanged, basic,
                [this] { vex_basic_set_dpi(float(devicePixelRatioF())); });
    }
    tip->setText(text);
    // While the frame is hidden or minimized the tip stays hidden too; isshowSignal brings it up
    // later.
    if (isVisible() && !isMinimized())
        tip->show();
    tip->updateUI();
    if (autoClose) {
        // The timer belongs to the main view and may outlive the tip, which the user can close
        // within the five seconds, hence the test inside.
        QTimer::singleShot(5000, Qt::CoarseTimer, this, [tip] {
            VEX_LOG_INFO(MAIN_FRAME_MODULE, "ResolutionHoldingTime");
            if (tip)
                tip->on_CloseBtn_clicked();
        });
    }
    return tip.data();
}

void VEXMainView::showResolutionTips(const QString &platform)
{
    // The old tip goes first, so a second call replaces it and does not stack another.
    closeTip(g_resolutionTip);
    const QString text = platform.contains(QStringLiteral("Custom RTMP"))
                             ? tr("Resolution.CustomRTMPTips")
                             : tr("Resolution.ButtonTips").arg(translatePlatformName(platform));
    g_resolutionTip = createSidebarTipFrame(text, m_resolutionBtn, true, QStringLiteral("ResolutionTipsLabel"));
}

// Text means the camera is running: the button's tooltip offers to stop it and the tip stays
// without a timeout. Empty text closes the tip and offers to start it.
void VEXMainView::showVirtualCameraTips(const QString &tips)
{
    closeTip(g_virtualCameraTip);
    if (!g_virtualCameraButton && m_buttonGroup)
        g_virtualCameraButton = m_buttonGroup->button(WindowConfigEnum::VirtualCameraConfig);
    if (!tips.isEmpty()) {
        if (g_virtualCameraButton)
            g_virtualCameraButton->setToolTip(QTStr("Basic.Main.StopVirtualCam"));
        g_virtualCameraTip =
            createSidebarTipFrame(tips, g_virtualCameraButton, false, QStringLiteral("VirtualCameraTipsLabel"));
        return;
    }
    if (g_virtualCameraButton)
        g_virtualCameraButton->setToolTip(QTStr("Basic.Main.StartVirtualCam"));
}

// Empty text just closes the current tip.
void VEXMainView::showStudioModeTips(const QString &tips)
{
    closeTip(g_studioModeTip);
    if (!tips.isEmpty())
        g_studioModeTip = createSidebarTipFrame(tips, m_studioMode, true, QStringLiteral("StudioModeTipsLabel"));
}
