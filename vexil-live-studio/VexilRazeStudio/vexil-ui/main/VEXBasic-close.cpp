// Showing and closing the product main window: the first show, the parent
// of alerts asked for before it, the exit question and the close steps.
#include "VEXBasic.h"

#include <VEXFileDownloader.h>

#include "VEXApp.h"
#include "VEXMainView.h"
#include "main-log.h"
#include "main-constants.h"

#include <RIRApp.h>
#include <RIRStudioAPI.h>
#include <VEXAlertView.h>
#include <VEXBgmHost.h>
#include <VEXChatDialog.h>
#include <VEXGetPropertiesThread.h>
#include <VEXMotionItemView.h>
#include <VEXOrbinVudizaraRAZEProductItemView.h>
#include <VEXOrbinVudizaraRAZESearchKeywordItemView.h>
#include <VEXRazeInfoOrbinVudizaraRAZEProductItemView.h>
#include <ui_RIRBasic.h>
#include <VEXSceneitemTwinHooks.h>
#include <VEXBasicStatusPanel.h>
#include <VEXOCB2bBrowserSettings.h>
#include <VEXVexilShareMemory.h>
#include <vex-performance.h>
#include <VEXSceneCollectionView.h>
#include <VEXSceneCollections.h>

#include <vex-frontend-api.h>
#include <vex-http-client.h>
#include <vex-ui-modal.h>

#include <QApplication>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QThread>

namespace cfg = vex::config::main;

namespace {
// Longest wait for the product's worker thread at close.
constexpr unsigned long kWorkerWaitMs = 5000;
// How often the collection view's "last changed" times are written anew.
constexpr int kCollectionTimeRefreshMs = 10000;
} // namespace

void VEXBasic::OnMainViewShow(bool isShow)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "OnMainViewShow", __FILE__, __LINE__,
                                              "");
    if (vex_get_app_exiting())
        return;
    if (m_firstShowPending && !m_noticeTimer.isActive()) {
        MAIN_LOG_INFO("start notice timer");
        m_noticeTimer.start();
    }
    if (!isShow) {
        statusPanelFollowsFrameShown(false);
        return;
    }
    if (m_firstShowPending) {
        m_firstShowPending = false;
        VEX_LOG_INFO(MAIN_UPDATE_MODULE, "enter OnMainViewShow(%d)", 1);
        getLocalUpdateResult();
        if (vex_get_app_exiting())
            return;
        // What the start could not show before the frame was up.
        VEX_LOG_INFO(MAIN_UPDATE_MODULE, "enter ShowLoadSceneCollectionError");
        if (auto *collections = dynamic_cast<VEXSceneCollections *>(SceneCollections()))
            collections->ShowLoadSceneCollectionError();
        VEX_LOG_INFO(MAIN_UPDATE_MODULE, "enter showChangeSceneDisplayAlert");
        showChangeSceneDisplayAlert();
        VEX_LOG_INFO(MAIN_UPDATE_MODULE, "enter StartUpdateSceneCollectionTimeTimer");
        StartUpdateSceneCollectionTimeTimer();
        VEX_LOG_INFO(MAIN_UPDATE_MODULE,
                     "enter QApplication::postEvent(ui->scenesDock->titleWidget(), new QEvent(QEvent::Resize))");
        // A real resize event: the title's handler reads the sizes it carries.
        if (QWidget *title = Ui()->scenesDock->titleWidget())
            QApplication::postEvent(title, new QResizeEvent(title->size(), title->size()));
        VEXVexilShareMemory::instance();
        UpdateContextBarVisibility();
        if (auto *settings = qobject_cast<VEXOCB2bBrowserSettings *>(m_ocb2bSettings.data()))
            settings->refreshUI();
        VEXSceneitemTwinHooks::MainViewShown();
        if (pendingBanner()) {
            // The notices and the update offer wait for the wizard and take it as parent.
            QPointer<VEXBasic> self(this);
            setAlertParentWithBanner([self](QWidget *parent) {
                if (self)
                    self->showMainViewAfter(parent);
            });
        } else {
            showMainViewAfter(this);
        }
        VEXBasicStatusPanel::InitializeValues();
    }
    statusPanelFollowsFrameShown(true);
}

void VEXBasic::setAlertParentWithBanner(std::function<void(QWidget *)> fn)
{
    if (QThread::currentThread() != thread()) {
        QPointer<VEXBasic> self(this);
        QMetaObject::invokeMethod(
            qApp,
            [self, fn] {
                if (self)
                    self->setAlertParentWithBanner(fn);
            },
            Qt::QueuedConnection);
        return;
    }
    if (alertParentFromBanner(fn))
        return;
    if (m_mainViewShown)
        fn(m_mainView ? static_cast<QWidget *>(m_mainView) : this);
    else
        m_pendingAlerts.append(std::move(fn));
}

void VEXBasic::mainViewIsShown()
{
    m_mainViewShown = true;
    while (!m_pendingAlerts.isEmpty()) {
        const std::function<void(QWidget *)> fn = m_pendingAlerts.takeFirst();
        fn(m_mainView ? static_cast<QWidget *>(m_mainView) : this);
    }
}

bool VEXBasic::checkMainViewClose(QCloseEvent *)
{
    // A quit signal (a log-out, a shut-down, kill, Ctrl+C) closes without asking: the modal
    // question kept the outputs running until someone answered, and a shut-down then killed
    // the studio in the middle of its recording.
    if (IsClosingForSignal()) {
        MAIN_LOG_INFO("the main window closes for a quit signal: no exit question");
        return true;
    }
    config_t *global = GetGlobalConfig();
    const bool confirm = global && config_get_bool(global, cfg::kSectionGeneral, cfg::kConfirmOnExit);
    // Live or recording as the platform manager tells it: a broadcast still being prepared
    // counts, before its stream output runs. The outputs' own state is asked besides, so that
    // a recording the manager was not told of still asks.
    RIRStudioAPI *api = getApi();
    const bool livingOrRecording =
        (api && api->vex_is_living_or_recording()) || IsStreamingActive() || IsRecordingActive();
    const bool virtualCam = OutputHandler() && OutputHandler().virtualCamActive();
    if (!confirm || !(livingOrRecording || virtualCam) || m_logoutRequested || m_restartRequested)
        return true;
    SetShowing(true, true);
    const auto answer = VEXAlertView::question(
        m_mainView ? static_cast<QWidget *>(m_mainView) : this, QTStr("Confirm"),
        QTStr(livingOrRecording ? "main.message.exit_broadcasting_alert" : "main.message.exit_virtual_camera_on_alert"),
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    return answer == QDialogButtonBox::Ok;
}

void VEXBasic::closeMainBegin()
{
    vex::http::abortAll(true);
    // A window never shown has no layout of its own to keep.
    if (!m_firstShowPending)
        RIRBasic::closeMainBegin();
    // The interaction windows go with the main window; their size is kept for the next run.
    HideAllInteraction(nullptr);
    SaveInteractData();
    // The dialogs open now are hidden with the window.
    EnumDialogs();
    SetShowing(false, true);
    vex_notify_close_modal_views();
    if (QWidget *properties = GetPropertiesWindow(); properties && properties->isVisible()) {
        properties->close();
        properties->deleteLater();
    }
    VEXFileDownloader::instance().Stop();
    m_noticeTimer.stop();
    stopCheckCamThread();
    if (auto *chat = qobject_cast<VEXChatDialog *>(Ui()->chatWidget))
        chat->quitAppToReleaseCefData();
    // Bounded, so that a hung worker cannot keep the program from closing.
    if (m_worker.isRunning()) {
        m_worker.quit();
        if (!m_worker.wait(kWorkerWaitMs))
            MAIN_LOG_WARN("worker thread did not end within %lu ms", kWorkerWaitMs);
    }
}

bool VEXBasic::frameCloseHandling(QCloseEvent *event)
{
    // The frame keeps its geometry and may still refuse through its close hook.
    if (m_mainView)
        m_mainView->callBaseCloseEvent(event);
    return event->isAccepted();
}

void VEXBasic::waitForWorkerThreads()
{
    RIRBasic::waitForWorkerThreads();
    VEXGetPropertiesThread::Instance()->WaitForFinished();
}

void VEXBasic::StartUpdateSceneCollectionTimeTimer()
{
    m_collectionTimeTimer.setInterval(kCollectionTimeRefreshMs);
    connect(&m_collectionTimeTimer, &QTimer::timeout, this, &VEXBasic::OnUpdateSceneCollectionTimeTimerTriggered,
            Qt::UniqueConnection);
    m_collectionTimeTimer.start();
}

void VEXBasic::OnUpdateSceneCollectionTimeTimerTriggered()
{
    if (auto *collections = dynamic_cast<VEXSceneCollections *>(SceneCollections()))
        if (VEXSceneCollectionView *view = collections->View())
            view->UpdateTimeStampLabel();
}

void VEXBasic::closeMainFinished()
{
    MAIN_LOG_INFO("main window closed");
    m_bgmHost->ClearMusicResource();
    VEXMotionItemView::cleaupCache();
    // The shopping live rows' pools go with the application's teardown.
    VEXRazeInfoOrbinVudizaraRAZEProductItemView::cleaupCache();
    VEXOrbinVudizaraRAZEProductItemView::cleaupCache();
    VEXOrbinVudizaraRAZESearchKeywordItemView::cleaupCache();
}

void VEXBasic::VexilLogout() const
{
    if (auto *app = qobject_cast<VEXApp *>(qApp))
        app->backupGolbalConfig();
    // The logout itself clears the user's own backgrounds.
    vex_vexil_logout();
}
