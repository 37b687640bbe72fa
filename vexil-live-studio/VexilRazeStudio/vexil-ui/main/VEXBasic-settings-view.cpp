// The settings dialog opened on a page, one at a time, and what the window
// does with its result: log out, sign out, restart now or after a question.
#include "VEXApp.h"
#include "VEXBasic.h"
#include "VEXMainView.h"
#include "main-log.h"

#include <ISettingsHost.h>
#include <VEXCompleter.h>
#include <VEXPlatformApi.h>
#include <VEXLoginUserInfo.h>
#include <VEXSettingGeneralView.h>
#include <RIRBasicSettings.h>
#include <ResolutionGuidePage.h>
#include <VEXMessageBox.h>
#include <VEXPropertiesView.h>
#include <qt-wrappers.h>

#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-performance.h>

#include <rir/rir-encoder.h>

#include <QApplication>
#include <QTimer>

namespace {
// A request made inside a blocking call is tried again after this delay, and again for as long as
// the call runs: if it is asked at the start of a 2.5 s call, the tries come at about 1, 2 and 3 s
// and the third one opens the dialog.
constexpr int kBlockedRetryMs = 1000;
// Set while showSettingView runs its dialog. exec keeps delivering events, so a second request can
// arrive in the meantime; it gets -1 instead of a second dialog.
bool settingsShowing = false;

// Hands an encoder form's refreshes to the settings dialog; owned by the form.
class EncoderViewRefreshes final : public QObject, public IVEXEncoderPropsSizeReceiver
{
public:
    explicit EncoderViewRefreshes(std::function<void(RIRPropertiesView *)> refreshed) : refreshed(std::move(refreshed))
    {
    }
    void updateStreamEncoderPropsSize(VEXPropertiesView *view) override
    {
        // An empty function means nobody wants the refresh; calling it would throw
        // std::bad_function_call.
        if (refreshed)
            refreshed(view);
    }

private:
    std::function<void(RIRPropertiesView *)> refreshed;
};

// What the open settings dialog asks of the product window: which output
// runs and when outputs start or stop.
class ProductSettingsHost final : public ISettingsHost
{
public:
    explicit ProductSettingsHost(VEXBasic *window) : window(window) {}

    // The same check and sentence as the resolution guide's tip.
    bool settingsCanChange() override { return cannotTip.checkIsCanChange(); }

    QString outputActivityText() override
    {
        // An empty text means that the settings can change or that the window is gone. Otherwise
        // the sentence is renewed by updateText before it is read.
        if (!window || settingsCanChange())
            return {};
        cannotTip.updateText();
        return cannotTip.text;
    }

    QMetaObject::Connection connectOutputStateChanged(QObject *context, std::function<void()> changed) override
    {
        if (!window)
            return {};
        // Queued, so the callback runs from the event loop after the emitter has returned, not in
        // the middle of an output's start or stop. The connection ends with the context object or
        // the window, whichever goes first.
        return QObject::connect(window, &VEXBasic::outputStateChanged, context, std::move(changed),
                                Qt::QueuedConnection);
    }

    QWidget *createAccountView(QWidget *parent) override { return new VEXSettingGeneralView(parent); }

    void setAccountViewWidth(QWidget *view, int width) override
    {
        // A view of any other type fails the cast and keeps its width.
        if (auto *account = qobject_cast<VEXSettingGeneralView *>(view))
            account->setNickNameWidth(width);
    }

    QString businessServiceName() override { return VEXLoginUserInfo::getInstance()->getOCPPlatformServiceName(); }

    void setSceneDisplayMethod(int method) override
    {
        if (window)
            window->SetSceneDisplayMethod(VEXSceneDisplay::DisplayMethod(method));
    }

    bool attachCompleter(QWidget *parent, QLineEdit *edit, const QStringList &items,
                         std::function<void()> activated) override
    {
        VEXCompleter *completer = VEXCompleter::attachLineEdit(parent, edit, items);
        if (!completer)
            return false;
        // The parent is the context, so the callback is dropped once the parent is destroyed. The
        // chosen text is not passed on: the caller learns that a choice was made and reads the
        // edit itself.
        QObject::connect(completer, &VEXCompleter::activated, parent, [activated](const QString &) { activated(); });
        return true;
    }

    bool setDualOutputEnabled(bool enabled) override { return window && window->setDualOutputEnabled(enabled, true); }

    RIRPropertiesView *createEncoderView(rir_data_t *settings, const char *encoderId, bool streamEncoder,
                                         std::function<void(RIRPropertiesView *)> refreshed) override
    {
        // The view's constructor needs the receiver, so it is made first without a parent.
        // setParent then hands it to the view, which deletes it at its own end; without that step
        // it would leak with each form.
        auto *receiver = new EncoderViewRefreshes(std::move(refreshed));
        auto *view = new VEXPropertiesView(
            receiver, RIRData(settings), encoderId,
            [](void *type) { return rir_get_encoder_properties(static_cast<const char *>(type)); }, 0, -1, false, true,
            false, true, false, streamEncoder, true);
        receiver->setParent(view);
        return view;
    }

    QMetaObject::Connection connectDualOutputSwitched(QObject *context, std::function<void(bool)> switched) override
    {
        if (!window)
            return {};
        // Not queued, unlike connectOutputStateChanged: in the same thread the callback runs
        // within the emit.
        return QObject::connect(window, &VEXBasic::sigOpenDualOutput, context, std::move(switched));
    }

private:
    // Becomes null when the window is destroyed, so the methods that use it test it first.
    QPointer<VEXBasic> window;
    ResolutionGuidePage::CannotTipObject cannotTip;
};
} // namespace

int VEXBasic::showSettingView(const QString &tab, const QString &group)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "showSettingView", __FILE__, __LINE__,
                                              "");
    // A modal dialog inside a blocking call would run its loop inside that call.
    if (insideEventLoop.load() > 0) {
        MAIN_LOG_INFO("settings view asked inside a blocking call: opened later");
        // The retry goes through onPopupSettingView, so the result of the later dialog is handled
        // like that of a direct request. With this as context, it is dropped if the window is
        // destroyed first.
        QTimer::singleShot(kBlockedRetryMs, this, [this, tab, group] { onPopupSettingView(tab, group); });
        return -1;
    }
    if (settingsShowing)
        return -1;
    settingsShowing = true;

    vex::performance::VEXRangeStats toShow(&timing, "SettingsFromInitToShow", __func__, __FILE__, __LINE__, "");
    // Lives on the stack while the dialog keeps a pointer to it, so the dialog has to be deleted
    // before this function returns.
    ProductSettingsHost host(this);
    vex_install_stream_service_host([this](const QString &name) { setServiceName(name); },
                                    [this] { return getServiceName(); });
    QPointer<RIRBasicSettings> dialog = new RIRBasicSettings(this, &host);
    // toShow is a local captured by reference; the single shot completes the measurement at the
    // first showing and then disconnects.
    connect(
        dialog, &VEXDialogView::shown, this, [&toShow] { toShow.complete(); }, Qt::SingleShotConnection);
    // Closing the main window cancels the dialog, which lets exec return; otherwise the modal loop
    // would keep running under a closing window.
    connect(this, &RIRBasic::mainClosing, dialog, &RIRBasicSettings::cancel);
    dialog->switchToDualOutputMode(tab, group);
    const int result = dialog->exec();
    // The QPointer is null if the dialog was already destroyed during exec, and deleting null does
    // nothing.
    delete dialog;
    // On exit the window is left alone from here on. settingsShowing stays set too, so no further
    // dialog opens during the shutdown.
    if (vex_get_app_exiting())
        return -1;
    SystemTray(false);
    settingsShowing = false;
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
    return result;
}

void VEXBasic::onPopupSettingView(const QString &page, const QString &item)
{
    if (m_mainView && !m_mainView->isSettingEnabled())
        return;
    if (m_mainView)
        m_mainView->setSettingIconCheck(true);
    const int result = showSettingView(page, item);
    // The dialog may have run for a long time and the application may be on its way out, so this
    // comes before any further use of the window.
    if (vex_get_app_exiting())
        return;
    if (m_mainView)
        m_mainView->setSettingIconCheck(false);
    auto backUpGlobalConfig = [] {
        if (auto *app = qobject_cast<VEXApp *>(qApp))
            app->backupGolbalConfig();
    };
    switch (result) {
    case RIRBasicSettings::LogOut:
        // The flag and the backup come before the logout call, so that whatever the call sets off
        // finds both done.
        m_logoutRequested = true;
        backUpGlobalConfig();
        vex_vexil_logout();
        break;
    case RIRBasicSettings::SignOut:
        m_logoutRequested = true;
        backUpGlobalConfig();
        vex_vexil_signout();
        break;
    case RIRBasicSettings::RestartNow:
        m_restartRequested = true;
        restartVexilApp(RestartBySettings, {}, false);
        break;
    case RIRBasicSettings::RestartNeeded:
        // Any answer but Yes leaves the application running, and the restart is then up to the
        // user.
        if (VEXMessageBox::question(this, QTStr("Confirm"), QTStr("Basic.Settings.NeedRestart"),
                                    QDialogButtonBox::Yes | QDialogButtonBox::No,
                                    QDialogButtonBox::NoButton) == QDialogButtonBox::Yes)
            restartVexilApp(RestartPlain, {}, false);
        break;
    default:
        emit goRazeCheckTooltip();
        break;
    }
}
