// Application updates, server notices and restarts: the update check and its
// dialog, the polling step, the skipped version, the relauncher's arguments
// and the clean-up of user configuration.
#include "VEXBasic.h"

#include "VEXMainView.h"
#include "main-log.h"

#include "vex-studio-app.h"

#include <RIRApp.h>
#include <ChannelErrorAlerts.h>
#include <VEXAlertView.h>
#include <VEXLoginDataHandler.h>
#include <VEXNoticeView.h>
#include <window-basic-main-outputs.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-mac-wrappers.h>
#include <vex-path.h>
#include <vex-performance.h>
#include <vex-ui-modal.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>

namespace {
const char *yesNo(bool value)
{
    return value ? "true" : "false";
}

QString updateIniPath()
{
    return QString::fromStdString(GetAppConfigPathString("VexilRazeStudio/updates/update.ini"));
}

// The answers of the update check as the window keeps them.
int resultOfAnswer(vex_check_update_result_t answer)
{
    switch (answer) {
    case 1:
        return VEXBasic::UpdateCheckFailed;
    case 2:
        return VEXBasic::UpdateOtherAnswer;
    case 3:
        return VEXBasic::UpdateAvailable;
    case 4:
        return VEXBasic::UpdateNewest;
    default:
        return VEXBasic::UpdateCheckFailed;
    }
}
} // namespace

QString VEXBasic::skippedUpdateVersion()
{
    const QString path = updateIniPath();
    if (path.isEmpty())
        return {};
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(QStringLiteral("UpdateMessageInfo/UpdateNextVersionInfo")).toString();
}

void VEXBasic::saveSkippedUpdateVersion(const QString &version)
{
    const QString path = updateIniPath();
    if (path.isEmpty())
        return;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(QStringLiteral("UpdateMessageInfo/UpdateNextVersionInfo"), version);
}

void VEXBasic::CheckAppUpdate(bool showAlert, bool latest)
{
    if (m_updateCheckRunning)
        return;
    m_checkUpdateResult = UpdateCheckFailed;
    m_updateCheckRunning = true;
    m_updateForceUpdate = false;
    m_updateVersion.clear();
    m_updateFileUrl.clear();
    m_updateInfoUrl.clear();
    VEXErrorHandler::RetData error;
    const vex_check_update_result_t answer =
        vex_check_app_update(m_updateForceUpdate, m_updateVersion, m_updateFileUrl, m_updateInfoUrl, error, latest);
    if (vex_get_app_exiting())
        return;
    m_checkUpdateResult = resultOfAnswer(answer);
    VEX_LOG_INFO(MAIN_UPDATE_MODULE,
                 "main view get check update result, m_updateForceUpdate is %s , m_updateVersion is %s , "
                 "m_updateFileUrl is %s , m_updateInfoUrl is %s , m_checkUpdateResult is %d",
                 yesNo(m_updateForceUpdate), m_updateVersion.toUtf8().constData(), m_updateFileUrl.toUtf8().constData(),
                 m_updateInfoUrl.toUtf8().constData(), m_checkUpdateResult);
    CheckAppUpdateFinished(showAlert, error);
    m_updateCheckRunning = false;
}

void VEXBasic::getLocalUpdateResult()
{
    vex::performance::VEXFunctionStats stats(vex::performance::VEXStats::top(), "getLocalUpdateResult", __FILE__,
                                             __LINE__, "");
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    m_checkUpdateResult = handler->getUpdateResult();
    m_updateForceUpdate = handler->isForceVexilAppUpdate();
    m_updateVersion = handler->getUpdateVersion();
    m_updateFileUrl = handler->getInstallFileUrl();
    m_updateInfoUrl = handler->getUpdateInfoUrl();
    VEX_LOG_INFO(MAIN_UPDATE_MODULE,
                 "Get the update data of the launcher, m_updateForceUpdate is %s , m_updateVersion is %s , "
                 "m_updateFileUrl is %s , m_updateInfoUrl is %s , updateResult is %d",
                 yesNo(m_updateForceUpdate), m_updateVersion.toUtf8().constData(), m_updateFileUrl.toUtf8().constData(),
                 m_updateInfoUrl.toUtf8().constData(), m_checkUpdateResult);
    if (!vex_get_app_exiting() && m_mainView)
        m_mainView->setUpdateTipsStatus(m_checkUpdateResult == UpdateAvailable);
}

void VEXBasic::CheckAppUpdateFinished(bool showAlert, const VEXErrorHandler::RetData &error)
{
    // One alert per error code at a time, over the banner or the main view.
    if (isVisible() && showAlert && m_checkUpdateResult == UpdateCheckFailed)
        showAlertOnlyOnce(error);
    if (!vex_get_app_exiting() && m_mainView)
        m_mainView->setUpdateTipsStatus(m_checkUpdateResult == UpdateAvailable);
}

bool VEXBasic::ShowUpdateView(QWidget *parent)
{
    if (m_updateViewShowing) {
        emit sigUpdateUrlChanged(m_updateInfoUrl);
        return false;
    }
    m_updateViewShowing = true;
    if (!parent || !parent->isVisible())
        parent = m_mainView;
    const bool ok =
        vex_show_update_info_view(m_updateForceUpdate, m_updateVersion, m_updateFileUrl, m_updateInfoUrl, true, parent);
    VEX_LOG_INFO(MAIN_UPDATE_MODULE, "UPDATE STATUS: save the updateResult value is %s", yesNo(ok));
    if (!ok)
        saveSkippedUpdateVersion(m_updateVersion);
    m_updateViewShowing = false;
    return ok;
}

void VEXBasic::startDownloading(bool)
{
    m_appUpdating = true;
    if (virtualcam_active.load()) {
        m_appUpdating = false;
        vex_alert_error_message(nullptr, QTStr("Alert.Title"), QTStr("update.force.tooltip.virtual.camera.active"),
                                QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        return;
    }
    const QList<QString> arguments{QStringLiteral("--update-file-url=") + m_updateFileUrl};
    QPointer<VEXBasic> self(this);
    vex_async_call(vex::QObjectPtr<QObject>(vex_studio_app() ? static_cast<QObject *>(vex_studio_app()) : this),
                   [self, arguments] {
                       if (self)
                           self->restartVexilApp(RestartUpdate, arguments, false);
                   });
}

void VEXBasic::on_checkUpdate_triggered()
{
    CheckAppUpdate(true, true);
    if (vex_get_app_exiting())
        return;
    QWidget *main = vex_studio_app() && vex_studio_app()->GetMainWindow()
                        ? static_cast<QWidget *>(vex_studio_app()->GetMainWindow())
                        : this;
    if (m_checkUpdateResult == UpdateAvailable || m_updateForceUpdate) {
        VEX_LOG_INFO(MAIN_MENU_MODULE, "on_actionCheckUpdate_triggered ShowUpdateView");
        if (ShowUpdateView(main))
            startDownloading(false);
        return;
    }
    if (m_checkUpdateResult != UpdateNewest)
        return;
    VEX_LOG_INFO(MAIN_MENU_MODULE, "on_actionCheckUpdate_triggered Show Lastest Version View");
    VEXNoticeView view(m_updateInfoUrl, QTStr("Update.Lastest.Version.Title"), QString(), main);
    view.setWindowTitle(QTStr("Mac.Title.Update"));
    view.exec();
    VEX_LOG_INFO(MAIN_MENU_MODULE, "on_actionCheckUpdate_triggered Finished Show Lastest Version View");
}

void VEXBasic::pollNoticeAndUpdate()
{
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "polling time, request update and notice api");
    if (vex_is_without_third_output_actived()) {
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "polling time, output actived, can not request notice and update api");
        return;
    }
    checkNoticeAndForceUpdate();
}

void VEXBasic::checkNoticeAndForceUpdate()
{
    if (m_appUpdating)
        return;
    APP_FLOW_INFO("start request vexil notice info.%s", "");
    QPointer<VEXBasic> self(this);
    vex_get_new_notice_Info([self](const QVariantMap &notice) {
        if (!self)
            return;
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "start request update api to check force update");
        self->CheckAppUpdate(false, false);
        if (vex_get_app_exiting() || !self)
            return;
        const bool showUpdate = skippedUpdateVersion() != self->m_updateVersion || self->m_updateForceUpdate;
        const bool outputActive = vex_is_without_third_output_actived();
        VEX_LOG_INFO(MAIN_MENU_MODULE,
                     "checkForceUpdateApp, isShowUpdate = %s, isOutputActived = %s, isForceUpdate = %s",
                     yesNo(showUpdate), yesNo(outputActive), yesNo(self->m_updateForceUpdate));
        QMetaObject::invokeMethod(
            self,
            [self, notice] {
                if (self && !notice.isEmpty() && !vex_is_main_window_closing())
                    self->showNotice(notice);
            },
            Qt::QueuedConnection);
        // The update offer does not wait for the notice to be closed.
        if (showUpdate && self->m_checkUpdateResult == UpdateAvailable && !outputActive) {
            VEX_LOG_INFO(MAIN_MENU_MODULE, "show update view ");
            QWidget *main = vex_studio_app() && vex_studio_app()->GetMainWindow()
                                ? static_cast<QWidget *>(vex_studio_app()->GetMainWindow())
                                : static_cast<QWidget *>(self.data());
            if (self->ShowUpdateView(main) && self)
                self->startDownloading(false);
        }
    });
}

void VEXBasic::showNotice(const QVariantMap &notice)
{
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "show notice view");
    VEXNoticeView view(notice.value(QStringLiteral("content")).toString(),
                       notice.value(QStringLiteral("title")).toString(),
                       notice.value(QStringLiteral("detailLink")).toString(),
                       m_mainView ? static_cast<QWidget *>(m_mainView) : nullptr);
    view.setWindowTitle(QTStr("Mac.Title.Notice"));
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "notice view instace create success");
    view.exec();
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "notice view instace delete");
}

void VEXBasic::restartVexilApp(RestartAppType type, const QList<QString> &args, bool)
{
    if (!m_mainView) {
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "mainview pointer is nullptr");
        return;
    }
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "vexil app start restart.");
    m_restartAppType = type;
    m_mainView->close();
    restartApp(type, args);
}

QList<QString> VEXBasic::restartArguments(RestartAppType type, const QList<QString> &args)
{
    QList<QString> list = args;
    if (type == RestartUpdate || type == RestartToLogin)
        list.append(QString::asprintf("%s%d", "--from-type=", int(type)));
    return list;
}

void VEXBasic::restartApp(const RestartAppType &type, const QList<QString> &args)
{
    if (VEXBasic *window = instance())
        window->m_restartAppType = type;
    const QList<QString> list = restartArguments(type, args);
    RIRApp *app = vex_studio_app();
    if (!app)
        return;
    // The relauncher starts once the application object is gone at the end of shut-down.
    QObject::connect(
        app, &QObject::destroyed, app,
        [list] {
            VEX_LOG_INFO(RESTARTAPP_MODULE, "restart app param = %s", list.join(QLatin1Char(' ')).toUtf8().constData());
            vex_restart_mac_app(list);
        },
        Qt::DirectConnection);
}

QStringList VEXBasic::getRestartParams(bool withUpdate) const
{
    if (!withUpdate)
        return {};
    return {QStringLiteral("--update-file-url=") + m_updateFileUrl,
            QStringLiteral("--update--version=") + m_updateVersion, QStringLiteral("--gcc=") + vex_get_gcc_data()};
}

bool VEXBasic::removeConfig(const char *name)
{
    char path[512];
    if (GetAppConfigPath(path, sizeof(path), name) <= 0) {
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "remove config[%s] failed, because get config path failed.", name);
        return false;
    }
    const QString target = QString::fromUtf8(path);
    const QFileInfo info(target);
    if (info.isDir() && !info.isSymLink()) {
        VEX_LOG_DEBUG(MAIN_FRAME_MODULE, "clear config directory.");
        const QDir dir(target);
        for (const QFileInfo &entry : dir.entryInfoList(
                 QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::DirsFirst | QDir::Name)) {
            if (entry.isDir() && !entry.isSymLink()) {
                VEX_LOG_DEBUG(MAIN_FRAME_MODULE, "remove config directory.");
                QDir(entry.absoluteFilePath()).removeRecursively();
            } else {
                VEX_LOG_DEBUG(MAIN_FRAME_MODULE, "remove config file %s.", entry.fileName().toUtf8().constData());
                QFile::remove(entry.absoluteFilePath());
            }
        }
    } else {
        VEX_LOG_DEBUG(MAIN_FRAME_MODULE, "remove config file %s.", info.fileName().toUtf8().constData());
        QFile::remove(target);
    }
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "remove config[%s] successed.", name);
    return true;
}

bool VEXBasic::backupSceneCollection(QString &collection, QString &file)
{
    const QString global = vex_get_app_user_data_file_path_pn(QStringLiteral("/global.ini"), false);
    if (global.isEmpty() || !QFileInfo::exists(global)) {
        VEX_LOG_INFO(LAUNCHER_LOGIN_MODULE, "Failed to backup scene collection file: 'global.ini' does not exsit.");
        return false;
    }
    QSettings settings(global, QSettings::IniFormat);
    collection = settings.value(QStringLiteral("Basic/SceneCollection")).toString();
    file = settings.value(QStringLiteral("Basic/SceneCollectionFile")).toString();
    return true;
}
