// The feature windows behind the side bar that the product window owns: the
// business platform's browser-dock settings, the scene-template gallery, the
// laboratory and the drawing-pen tool area with its preview lock.
#include "VEXBasic.h"

#include "VEXDrawPenView.h"
#include "VEXMainView.h"
#include "main-log.h"

#include <RIRApp.h>
#include <RIRBasicPreview.h>
#include <VEXLaboratory.h>
#include <VEXLoginUserInfo.h>
#include <VEXOCB2bBrowserSettings.h>
#include <VEXPreviewProgramTitle.h>
#include <VEXSceneTemplateContainer.h>
#include <platform.h>
#include <ui_RIRBasic.h>

#include <liblog.h>
#include <rir/rir-vertical.h>
#include <vex-async.h>
#include <vex-frontend-paths.h>
#include <vex-performance.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLayout>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {
QPointer<VEXLaboratory> laboratory;

bool featureShown(WindowConfigEnum::FeatureId id)
{
    config_t *global = GetGlobalConfig();
    return global && vex_config_get_bool(global, id, "showMode");
}

void showAndRaise(QWidget *window)
{
    window->show();
    window->raise();
}

using TreeReply = std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)>;

TreeReply queryTree(xcb_connection_t *connection, xcb_window_t window)
{
    return TreeReply(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
}

// The child of the root that holds a top-level window: the window itself on a bare X server, the window
// manager's frame around it otherwise; 0 when the server does not answer.
xcb_window_t rootChildOf(xcb_connection_t *connection, xcb_window_t window, xcb_window_t &root)
{
    for (int depth = 0; depth < 16 && window != XCB_WINDOW_NONE; ++depth) {
        TreeReply tree = queryTree(connection, window);
        if (!tree)
            return XCB_WINDOW_NONE;
        root = tree->root;
        if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE)
            return window;
        window = tree->parent;
    }
    return XCB_WINDOW_NONE;
}

// True when another shown window of the program lies over part of this one in the X server's stacking.
// False where the stacking cannot be read (not on X).
bool coveredByOwnWindow(QWidget *window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection) || !window->internalWinId())
        return false;
    xcb_window_t root = XCB_WINDOW_NONE;
    const xcb_window_t own = rootChildOf(connection, xcb_window_t(window->internalWinId()), root);
    TreeReply stack = own != XCB_WINDOW_NONE ? queryTree(connection, root) : TreeReply(nullptr, &std::free);
    if (!stack)
        return false;
    // Bottom to top.
    const xcb_window_t *children = xcb_query_tree_children(stack.get());
    const int count = xcb_query_tree_children_length(stack.get());
    const auto place = [&](xcb_window_t child) {
        for (int i = 0; i < count; ++i)
            if (children[i] == child)
                return i;
        return -1;
    };
    const int ownPlace = place(own);
    for (QWidget *other : QApplication::topLevelWidgets()) {
        // A window kept on top stays over the gallery whatever a click does: it does not count, or the
        // button could never close the gallery.
        if (other == window || !other->isVisible() || other->isMinimized() || !other->internalWinId() ||
            other->windowType() == Qt::ToolTip || other->windowType() == Qt::Popup ||
            other->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ||
            !other->frameGeometry().intersects(window->frameGeometry()))
            continue;
        xcb_window_t otherRoot = XCB_WINDOW_NONE;
        if (place(rootChildOf(connection, xcb_window_t(other->internalWinId()), otherRoot)) > ownPlace)
            return true;
    }
    return false;
}
} // namespace

void VEXBasic::initOcb2bBrowserSettingsVisible()
{
    const QString service = VEXLoginUserInfo::getInstance()->getOCPPlatformServiceName();
    if (service.isEmpty() || !m_mainView)
        return;
    m_mainView->setSidebarButtonVisible(WindowConfigEnum::Ocb2bBrowserSettings, true);
    m_mainView->updateSidebarButtonTips(WindowConfigEnum::Ocb2bBrowserSettings,
                                        QTStr("Ocpb2b.Browser.Settings.Tooltip").replace(QLatin1String("%1"), service));
    createOcb2bBrowserSettings();
    // The pages are fetched and the docks brought in step, shown or not.
    if (auto *settings = qobject_cast<VEXOCB2bBrowserSettings *>(m_ocb2bSettings.data()))
        settings->refreshUI();
    if (featureShown(WindowConfigEnum::Ocb2bBrowserSettings))
        showAndRaise(m_ocb2bSettings);
}

void VEXBasic::createOcb2bBrowserSettings()
{
    if (m_ocb2bSettings)
        return;
    auto *view = new VEXOCB2bBrowserSettings({848, 542, 5, WindowConfigEnum::Ocb2bBrowserSettings});
    view->setMainWindow(this);
    view->setSideBarButtonHook([this](bool shown) {
        if (m_mainView)
            m_mainView->updateSideBarButtonStyle(WindowConfigEnum::Ocb2bBrowserSettings, shown);
    });
    view->hide();
    m_ocb2bSettings = view;
    // The settings window has no parent; it goes with the main window.
    connect(this, &QObject::destroyed, view, &QObject::deleteLater);
}

void VEXBasic::onBrowserSettingsClicked()
{
    if (!m_ocb2bSettings) {
        createOcb2bBrowserSettings();
        showAndRaise(m_ocb2bSettings);
        return;
    }
    m_ocb2bSettings->setVisible(!m_ocb2bSettings->isVisible());
    if (m_ocb2bSettings->isVisible())
        m_ocb2bSettings->raise();
}

void VEXBasic::OnSceneTemplateClicked(int show)
{
    if (vex_get_app_exiting())
        return;
    if (!m_sceneTemplateView) {
        auto gallery = std::make_unique<VEXSceneTemplateContainer>(
            VEXDialogView::DialogInfo{1145, 762, 5, WindowConfigEnum::SceneTemplateConfig});
        gallery->setSideBarButtonHook([this](bool shown) {
            if (m_mainView)
                m_mainView->updateSideBarButtonStyle(WindowConfigEnum::SceneTemplateConfig, shown);
        });
        m_sceneTemplateView = std::move(gallery);
    }
    QWidget *view = m_sceneTemplateView.get();
    if (show == 0)
        view->show();
    else if (show == 1)
        view->hide();
    else if (!view->isVisible() || !coveredByOwnWindow(view))
        view->setVisible(!view->isVisible());
    // Open but covered (an install brings the main window over it): the click brings the gallery back
    // to the front, as its lit button promised; only a click while it is in front closes it.
    if (view->isVisible()) {
        view->activateWindow();
        bringWindowToTop(view);
    }
}

QDialog *VEXBasic::laboratoryDialog()
{
    return laboratory;
}

void VEXBasic::actionLaboratory_triggered()
{
    if (laboratory) {
        laboratory->show();
        return;
    }
    laboratory = new VEXLaboratory(this);
    laboratory->setObjectName(QStringLiteral("VEXLaboratory"));
    laboratory->setRestartRequest([this]() { restartVexilApp(RestartPlain, {}, false); });
    laboratory->show();
}

void VEXBasic::CreateToolArea()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "CreateToolArea", __FILE__, __LINE__,
                                              "");
    if (m_drawPenView)
        return;
    QWidget *central = Ui()->centralwidget;
    auto *view = new VEXDrawPenView(central);
    m_drawPenView = view;
    if (central->layout())
        central->layout()->addWidget(view);
    view->hide();
}

void VEXBasic::OnDrawPenClicked() const
{
    if (!m_drawPenView)
        return;
    Ui_RIRBasic *form = Ui();
    form->contextContainer->hide();
    const bool shown = !m_drawPenView->isVisible();
    m_drawPenView->setVisible(shown);
    if (m_previewTitle)
        m_previewTitle->OnDrawPenModeStatus(shown, const_cast<VEXBasic *>(this)->IsPreviewProgramMode());

    // Drawing locks the previews; turning the pen off gives back the user's own lock.
    RIRBasicPreview *horizontal = form->preview;
    RIRBasicPreview *vertical = VerticalDisplay();
    for (RIRBasicPreview *preview : {horizontal, vertical})
        if (preview)
            preview->SetLocked(shown || preview->UserLocked());
    // The vertical display is made with every collection; it counts only while dual output shows it.
    const bool verticalShown = vertical && vex_is_dual_output_on();
    form->actionLockPreview->setChecked(shown || (verticalShown ? vertical->Locked() : horizontal->Locked()));
    const QByteArray step = QByteArray("Drawpen mode switched to ") + (shown ? "on" : "off");
    VEX_UI_STEP(MAIN_DRAWPEN_MODULE, step.constData(), "Click");
}

bool VEXBasic::DrawPenModeOn() const
{
    const auto *view = qobject_cast<const VEXDrawPenView *>(m_drawPenView.data());
    return view && view->IsDrawPenMode();
}

void VEXBasic::OnToolAreaVisible()
{
    Ui_RIRBasic *form = Ui();
    if (!form->toggleContextBar->isChecked())
        return;
    if (m_drawPenView && m_drawPenView->isVisible()) {
        form->contextContainer->hide();
        return;
    }
    form->contextContainer->show();
    UpdateContextBarDeferred(true);
}
