#include "dock-close.h"

#include "RIRApp.h"
#include "app-constants.h"
#include "rir-app-text.h"

#include <VEXAlertView.h>
#include <vex-async.h>
#include <vex-ui-modal.h>

#include <rir/config-file.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMetaObject>

namespace {

QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

// The main window, or the product frame that holds it, is up and not closing.
bool mainWindowOpen()
{
    auto *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
    const bool present = (app && app->GetMainWindow()) || vex_get_main_view();
    return present && !vex_is_main_window_closing() && !vex_is_main_window_destroyed();
}

void showCloseWarning()
{
    if (vex_get_app_exiting())
        return;
    const VEXAlertView::Result answer = VEXAlertView::information(
        vex_get_main_view().data(), text("DockCloseWarning.Title"), text("DockCloseWarning.Text"),
        text("DoNotShowAgain"), QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    if (!answer.isChecked)
        return;
    config_t *global = GetGlobalConfig();
    if (!global)
        return;
    config_set_bool(global, vex::config::kSectionGeneral, vex::config::kWarnedAboutClosingDocks, true);
    config_save_safe(global, "tmp", nullptr);
}

} // namespace

void vex_dock_queue_close_warning()
{
    config_t *global = GetGlobalConfig();
    const bool warned =
        global && config_get_bool(global, vex::config::kSectionGeneral, vex::config::kWarnedAboutClosingDocks);
    if (warned || !mainWindowOpen())
        return;
    QCoreApplication *app = QCoreApplication::instance();
    if (auto *studio = qobject_cast<RIRApp *>(app))
        QMetaObject::invokeMethod(
            studio, [studio] { studio->Exec(showCloseWarning); }, Qt::QueuedConnection);
    else if (app)
        QMetaObject::invokeMethod(app, showCloseWarning, Qt::QueuedConnection);
}

void vex_dock_hand_close_to_content(QWidget *content, const QCloseEvent *event)
{
    if (!content || !event->isAccepted())
        return;
    QEvent userClose(kDockUserCloseEvent);
    QCoreApplication::sendEvent(content, &userClose);
}
