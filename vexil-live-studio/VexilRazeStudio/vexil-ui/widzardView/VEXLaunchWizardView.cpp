#include "VEXLaunchWizardView.h"

#include "widzard-constants.h"
#include "widzard-log.h"

#include <RIRApp.h>
#include <vex-lens.h>

#include <rir-frontend-api.h>
#include <vex-async.h>

#include <QDate>
#include <QPointer>
#include <QTimer>

namespace {

QPointer<VEXLaunchWizardView> &theWizard()
{
    static QPointer<VEXLaunchWizardView> wizard;
    return wizard;
}

QString lastHideDate()
{
    config_t *global = GetGlobalConfig();
    const char *date =
        global ? config_get_string(global, vex::widzard::kLauncherSection, vex::widzard::kLastHideDateKey) : nullptr;
    return date ? QString::fromUtf8(date) : QString();
}

} // namespace

VEXLaunchWizardView::VEXLaunchWizardView(QWidget *parent) : VEXWindow(parent, Qt::Window)
{
    setObjectName(QLatin1String(vex::widzard::kWizardObjectName));
    resize(720, 480);
    if (!theWizard())
        theWizard() = this;
}

VEXLaunchWizardView::~VEXLaunchWizardView() = default;

VEXLaunchWizardView *VEXLaunchWizardView::instance()
{
    if (!theWizard())
        new VEXLaunchWizardView(static_cast<QWidget *>(rir_frontend_get_main_window()));
    return theWizard();
}

bool VEXLaunchWizardView::isNeedShow() const
{
    if (m_shown || vex::lens::getThisShowOnBoardingDialog())
        return false;
    const QString today = QDate::currentDate().toString(QLatin1String(vex::widzard::kLastHideDateFormat));
    if (lastHideDate() == today) {
        WIDZARD_LOG_INFO("get dont show config is true");
        return false;
    }
    return true;
}

void VEXLaunchWizardView::firstShow(QWidget *)
{
    QPointer<VEXLaunchWizardView> self(this);
    QTimer::singleShot(1000, this, [self] {
        if (self && !vex_get_app_exiting())
            self->show();
    });
}

void VEXLaunchWizardView::singletonWakeup()
{
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen));
    show();
    raise();
    activateWindow();
}

void VEXLaunchWizardView::onVexilMessageCome(const QHash<QString, QVariant> &message)
{
    WIDZARD_LOG_INFO("launch wizard message of type %d", message.value(QStringLiteral("type")).toInt());
}

void VEXLaunchWizardView::showEvent(QShowEvent *event)
{
    m_shown = true;
    VEXWindow::showEvent(event);
}
