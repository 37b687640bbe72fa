// The camera-effects application's start, quit and announcements.
#include "vex-lens.h"

#include "RIRApp.h"
#include "RIRMainWindow.h"
#include "VEXOnBoardingDlg.h"
#include "frontend-host.h"

#include <VEXAlertView.h>

#include <liblog.h>
#include <vex-app-info.h>
#include <vex-async.h>
#include <vex-cross-process-notification.h>
#include <vex-mac-api.h>
#include <vex-mac-wrappers.h>
#include <vex-process.h>
#include <vex-ui-modal.h>
#include <vex-version.h>

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <QThread>

#include <optional>

#define LENS_MODULE "main/kamVio"

namespace {

const char kProcessName[] = "VexilLens";
const char kStartCloseVersion[] = "2.0.1";

std::optional<bool> &onBoardingDecision()
{
    static std::optional<bool> decision;
    return decision;
}

// The translated text of a key, or the key itself.
QString text(const char *key)
{
    RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
    const char *translated = nullptr;
    if (app && app->TranslateString(key, &translated) && translated)
        return QString::fromUtf8(translated);
    return QString::fromUtf8(key);
}

bool lensSetting(const char *key)
{
    return vex_get_lens_qsetting_value(QString::fromLatin1(key), true).toBool();
}

bool ownSetting(const char *key)
{
    return vex_vexil_get_qsetting_value(QString::fromLatin1(key), false).toBool();
}

int restartType()
{
    return FrontendProductHost()->RestartAppType();
}

bool lensRunning()
{
    int pid = 0;
    const bool running = vex_is_process_running(kProcessName, pid);
    VEX_LOG_INFO(LENS_MODULE, "vexil lens together to get lens is running:%s", running ? "true" : "false");
    return running;
}

bool keepsLensType()
{
    const int type = restartType();
    VEX_LOG_INFO(LENS_MODULE, "vexil lens together to get restart type:%i.", type);
    return type == 1 || type == 2 || type == 3;
}

// The product window's installation check, else the installed-application list.
bool installedPath(QString &path)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && InstalledFrontendProductHost()) {
        bool installed = false;
        vex_sync_call(app, [&installed, &path] {
            if (IFrontendProductHost *product = InstalledFrontendProductHost())
                installed = product->CheckKamvioInstalled(path);
        });
        return installed;
    }
    return vex_libutil_api_mac::vex_is_install_app(vex_libutil_api_mac::vex_lens_bundle_identifier(), path);
}

void showStartFailure()
{
    const auto alert = [](QWidget *parent) {
        VEXAlertView::warning(parent, text("Alert.Title"), text("Main.Start.Vexil.Lens.Failed"), QDialogButtonBox::Ok,
                              QDialogButtonBox::Ok);
    };
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    vex_async_call(app, [alert] {
        if (IFrontendProductHost *product = InstalledFrontendProductHost())
            product->WithAlertParent(alert);
        else
            alert(vex_get_main_view());
    });
}

} // namespace

namespace vex::lens {

QString executableOf(const QString &installPath)
{
    if (installPath.endsWith(QStringLiteral(".app")))
        return installPath + QStringLiteral("/Contents/MacOS/VexilLens");
    if (!installPath.endsWith(QStringLiteral(".desktop")))
        return installPath;
    QFile file(installPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec=")))
            return line.mid(5).section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    }
    return {};
}

QString getLensVersion()
{
    return vex_libutil_api_mac::vex_get_app_version_by_identifier(
        vex_libutil_api_mac::vex_lens_bundle_identifier().toUtf8().constData());
}

bool isLensVersionLessThanStartCloseVersion()
{
    return vex_compare_version(getLensVersion(), QString::fromLatin1(kStartCloseVersion)) == -1;
}

bool isNeedStartLensWhenStartVexil()
{
    return !isLensVersionLessThanStartCloseVersion() && lensSetting("startByVexil");
}

bool getIsLensRunning()
{
    return lensRunning();
}

bool isNotCloseLensType()
{
    return keepsLensType();
}

void printBaseLog()
{
    const auto text = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    const QString message = QStringLiteral("vexil lens together to print lens auto start base log.") +
                            QStringLiteral("\nlensVersion: ") + getLensVersion() + QStringLiteral("\ncloseByVexil: ") +
                            text(lensSetting("closeByVexil")) + QStringLiteral("\nstartByVexil: ") +
                            text(lensSetting("startByVexil")) + QStringLiteral("\nisDisplayedLensQuit: ") +
                            text(ownSetting("isDisplayedLensQuit")) + QStringLiteral("\nisDisplayedOnBoard: ") +
                            text(ownSetting("isDisplayedOnBoard"));
    VEX_LOG_INFO(LENS_MODULE, "%s", qUtf8Printable(message));
}

void startLens()
{
    QString path;
    if (!installedPath(path)) {
        VEX_LOG_INFO(LENS_MODULE, "vexil lens together to start lens falid, not install lens.");
        return;
    }
    const QString program = executableOf(path);
    vex_process_t *process =
        program.isEmpty() ? nullptr : vex_process_create(program, {QStringLiteral("--display_control=top")}, true);
    if (process) {
        vex_process_destroy(process);
        VEX_LOG_INFO(LENS_MODULE, "auto start call open kam vio success.");
        return;
    }
    showStartFailure();
    VEX_LOG_ERROR(LENS_MODULE, "auto start create cam process failed, error: %d.", int(vex_last_error()));
}

void startLensIfNeed()
{
    printBaseLog();
    if (!isNeedStartLensWhenStartVexil())
        return;
    VEX_LOG_INFO(LENS_MODULE, "vexil lens together to start lens.");
    vex_async_invoke([] { startLens(); });
}

bool isNeedShowQuitAlert()
{
    if (ownSetting("isDisplayedLensQuit"))
        return false;
    if (isLensVersionLessThanStartCloseVersion())
        return false;
    if (keepsLensType())
        return false;
    if (!lensRunning())
        return false;
    return lensSetting("closeByVexil");
}

void showLensQuitAlert(QWidget *parent)
{
    if (!isNeedShowQuitAlert())
        return;
    VEX_LOG_INFO(LENS_MODULE, "vexil lens together to show quit alert.");
    vex_vexil_set_qsetting_value(QStringLiteral("isDisplayedLensQuit"), true);
    VEXAlertView alert(parent, VEXAlertView::Information, text("Alert.Title"), text("main.lens.quit.together.alert"),
                       QString(), QDialogButtonBox::Ok, QDialogButtonBox::Ok,
                       {{QStringLiteral("disableExtralLink"), true}});
    QObject *context = vex_get_main_view() ? static_cast<QObject *>(vex_get_main_view().data()) : &alert;
    QObject::connect(&alert, &VEXAlertView::contentlinkActivated, context,
                     [](const QString &) { vex_request_lens_show_settings(); });
    alert.exec();
}

void closeLensIfNeed()
{
    const char *reason = nullptr;
    if (!lensSetting("closeByVexil"))
        reason = "closeByVexil";
    else if (isLensVersionLessThanStartCloseVersion())
        reason = "version check";
    else if (!lensRunning())
        reason = "lens running";
    else if (keepsLensType())
        reason = "stop type";
    if (reason) {
        VEX_LOG_INFO(LENS_MODULE, "vexil lens together to request lens exit failed. reason:%s.", reason);
        return;
    }
    VEX_LOG_INFO(LENS_MODULE, "vexil lens together to request lens exit.");
    vex_request_lens_exit();
}

bool isNeedShowOnBoardingDialog()
{
    if (ownSetting("isDisplayedOnBoard"))
        return false;
    return isNeedStartLensWhenStartVexil();
}

bool getThisShowOnBoardingDialog()
{
    if (!onBoardingDecision())
        onBoardingDecision() = isNeedShowOnBoardingDialog();
    return *onBoardingDecision();
}

void showOnBoardingDialogIfNeed(QWidget *parent)
{
    if (!getThisShowOnBoardingDialog())
        return;
    VEX_LOG_INFO(LENS_MODULE, "vexil lens together to show onboarding dialog.");
    vex_vexil_set_qsetting_value(QStringLiteral("isDisplayedOnBoard"), true);
    auto *dialog = new VEXOnBoardingDlg(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

} // namespace vex::lens
