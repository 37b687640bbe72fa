// Service notices and update offers around the main frame's first show, and
// the notice polling that follows the outputs' state.
#include "VEXBasic.h"

#include "VEXMainView.h"
#include "main-log.h"

#include "vex-studio-app.h"

#include <RIRApp.h>
#include <VEXAlertView.h>
#include <VEXLoginDataHandler.h>
#include <VEXNoticeHandler.h>
#include <VEXNoticeView.h>
#include <global-vars.h>
#include <vex-lens.h>
#include <ui_RIRBasic.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-mac-api.h>
#include <vex-mac-wrappers.h>
#include <vex-performance.h>
#include <vex-ui-modal.h>

#include <QCoreApplication>
#include <QPointer>

namespace {
void requestNoticeLog()
{
    APP_FLOW_INFO("start request vexil notice info.%s", "");
}

bool anyOutputLive()
{
    return vex_is_without_third_output_actived();
}
} // namespace

void VEXBasic::initNoticeReactions()
{
    // Polling runs only while nothing is live: a start stops it, the last
    // stop asks at once and starts a full interval again.
    connect(
        this, &VEXBasic::outputStateChanged, &m_noticeContext, [this] { onOutputStateForNotices(); },
        Qt::QueuedConnection);
}

void VEXBasic::onOutputStateForNotices()
{
    const bool active = vex_is_output_actived();
    Ui()->actionCheckForUpdates->setEnabled(!active);
    if (m_mainView)
        m_mainView->updateTipsEnableChanged(!active);
    if (!anyOutputLive()) {
        QMetaObject::invokeMethod(
            &m_noticeContext,
            [this] {
                checkNoticeAndForceUpdate();
                if (m_noticeTimer.isActive())
                    m_noticeTimer.stop();
                m_noticeTimer.start();
                MAIN_LOG_INFO("restart notice timer");
            },
            Qt::QueuedConnection);
        return;
    }
    if (m_noticeTimer.isActive()) {
        MAIN_LOG_INFO("stop notice timer");
        m_noticeTimer.stop();
    }
}

void VEXBasic::showMainViewAfter(QWidget *parent)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "showMainViewAfter", __FILE__,
                                              __LINE__, "");
    if (vex_get_app_exiting())
        return;
    vex_libutil_api_mac::vex_activate_vexil_as_active_app();
    if (m_mainView)
        vex_bring_mac_window_to_front(static_cast<unsigned long long>(m_mainView->winId()));
    QPointer<QWidget> guardedParent(parent);
    QPointer<VEXBasic> self(this);
    if (GlobalVars::isLogined) {
        // Signed in, the start-up requests fetch the list: the newest notice is taken from it, waiting
        // (events running, for a bounded time) while it is still on its way.
        const VEXNoticeHandler::Notice notice = VEXNoticeHandler::getInstance()->getNewNotice();
        if (!self)
            return;
        firstShowNoticeAndUpdate(notice, guardedParent);
    } else {
        requestNoticeLog();
        vex_get_new_notice_Info([self, guardedParent](const QVariantMap &notice) {
            if (self)
                self->firstShowNoticeAndUpdate(notice, guardedParent);
        });
    }
    if (!self)
        return;
    vex::lens::showOnBoardingDialogIfNeed(this);
}

void VEXBasic::firstShowNoticeAndUpdate(const QVariantMap &notice, QWidget *parent)
{
    QPointer<VEXBasic> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, notice] {
            if (!self || notice.isEmpty() || vex_is_main_window_closing())
                return;
            MAIN_LOG_INFO("show notice");
            VEXNoticeView view(notice.value(QStringLiteral("content")).toString(),
                               notice.value(QStringLiteral("title")).toString(),
                               notice.value(QStringLiteral("detailLink")).toString(),
                               self->m_mainView ? static_cast<QWidget *>(self->m_mainView) : nullptr);
            view.setWindowTitle(QTStr("Mac.Title.Notice"));
            view.exec();
        },
        Qt::QueuedConnection);

    // Decided now, with the update state as it stands when the notice has come: a check run meanwhile
    // has replaced the version and addresses the dialog shows, so the start-up answer no longer fits them.
    const bool offerUpdate =
        m_checkUpdateResult == UpdateAvailable && (m_updateVersion != skippedUpdateVersion() || m_updateForceUpdate);
    bool accepted = false;
    if (offerUpdate) {
        VEX_LOG_INFO(MAIN_UPDATE_MODULE, "show update window.");
        accepted = ShowUpdateView(parent);
        if (!self)
            return;
        if (accepted && QCoreApplication::instance()) {
            vex_async_invoke(QCoreApplication::instance(), [self] {
                // The download needs the start-up reply's package address.
                VEXLoginDataHandler::instance()->isForceVexilAppUpdate();
                if (self)
                    self->startDownloading(false);
            });
        }
    }
    // Unless the update is being installed: a declined offer still brings the business-service notice.
    if (!accepted && VEXLoginDataHandler::instance()->isNeedShowB2BServiceAlert() && QCoreApplication::instance()) {
        vex_async_invoke(QCoreApplication::instance(), [] {
            VEXAlertView::warning(nullptr, QTStr("Alert.Title"), QTStr("Ocb2b.Living.Service.Disable"),
                                  QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        });
    }
    // From here on the main view counts as shown: alerts held back until now come.
    mainViewIsShown();
}
