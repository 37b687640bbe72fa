// The Help, File and Tools menus' small actions: the log folders and the log
// upload, help pages, the settings and recordings folders, the mixer
// toolbar's menu and the context bar's buttons.
#include "RIRBasic.h"
#include "main-window-constants.h"
#include "main-window-log.h"
#include "show-folder.h"
#include "ui_RIRBasic.h"

#include <RIRAbout.h>
#include <RIRApp.h>
#include <RIRLogReply.h>
#include <RemoteTextThread.h>
#include <VEXChannelDataAPI.h>
#include <log-masking.h>
#include <qt-message-hook.h>
#include <qt-wrappers.h>

#include <liblog.h>
#include <vex-deployment.h>
#include <vex-ui-modal.h>

#include <rir/rir-core.h>
#include <rir/rir-data.h>

#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

namespace {

// How long a new upload waits for the previous one before it lets it finish
// on its own.
constexpr unsigned long kPreviousUploadWaitMs = 2000;
// Counted in seconds, while the wait above is in milliseconds, the unit QThread::wait takes.
constexpr int kUploadTimeoutSec = 30;

// Turns a path relative to the configuration root into a full one. An empty string means the path
// could not be had; openFolder and UploadLog both stop on it.
QString configFolder(const char *relative)
{
    char path[512];
    if (GetAppConfigPath(path, sizeof(path), relative) <= 0)
        return {};
    return QString::fromUtf8(path);
}

// fromLocalFile builds a proper file URL, so characters such as a space or "#" in the path are not
// taken for URL syntax. An empty path opens nothing.
void openFolder(const QString &path)
{
    if (!path.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// The host argument is a key, not an address: "rirDiscord" is looked up as "hosts.rirDiscord" in
// the deployment values. The suffix is appended as it stands, so a caller that needs a slash must
// bring it along.
void openPage(const char *host, const QString &suffix = QString())
{
    const QString address = vex_deployment_value(QStringLiteral("hosts.") + QLatin1String(host));
    // A deployment may leave a page out. The menu item then has no effect for the user beyond this
    // warning in the log.
    if (address.isEmpty()) {
        VEX_LOG_WARN(MAIN_FRAME_MODULE, "no address for the %s page", host);
        return;
    }
    QDesktopServices::openUrl(QUrl(address + suffix));
}

// Gives an empty string both for a null config and for a key without a value, so callers can
// compare the result directly.
QString profileString(config_t *config, const char *section, const char *name)
{
    const char *value = config ? config_get_string(config, section, name) : nullptr;
    return QString::fromUtf8(value ? value : "");
}

} // namespace

void RIRBasic::on_actionShowLogs_triggered()
{
    openFolder(configFolder("VexilRazeStudio/logs"));
}

void RIRBasic::on_actionShowCrashLogs_triggered()
{
    openFolder(configFolder("VexilRazeStudio/crashes"));
}

void RIRBasic::on_actionUploadCurrentLog_triggered()
{
    UploadLog("VexilRazeStudio/logs", RIRApp::GetCurrentLog(), false);
}

void RIRBasic::on_actionUploadLastLog_triggered()
{
    UploadLog("VexilRazeStudio/logs", RIRApp::GetLastLog(), false);
}

void RIRBasic::on_actionUploadLastCrashLog_triggered()
{
    UploadLog("VexilRazeStudio/crashes", RIRApp::GetLastCrashLog(), true);
}

// Sends one log file to the upload host on a worker thread. The answer comes back later through
// logUploadFinished or crashUploadFinished, as the crash flag chooses. The early returns all come
// before the menu is disabled, so a missing, unreadable or empty file leaves it usable.
void RIRBasic::UploadLog(const char *folder, const char *file, bool crash)
{
    const QString folderPath = configFolder(folder);
    if (folderPath.isEmpty())
        return;
    const QString path = folderPath + QLatin1Char('/') + QString::fromUtf8(file ? file : "");
    QFile logFile(path);
    // A null or empty file name leaves just the folder with a trailing slash, such as ".../logs/".
    // The directory test catches that case, where there is no log to send.
    if (QFileInfo(path).isDir() || !logFile.open(QIODevice::ReadOnly)) {
        VEX_LOG_WARN(MAIN_FRAME_MODULE, "Failed to read log file %s", qUtf8Printable(path));
        return;
    }
    const QString text = QString::fromUtf8(logFile.readAll());
    if (text.isEmpty())
        return;

    // The menu stays off while the upload runs; uploadFinished turns it back on for an answer and
    // for an error alike.
    ui->menuLogFiles->setEnabled(false);
    // Credentials that reached the log stay on this machine.
    const QString body = QStringLiteral("RIR ") + QString::fromStdString(RIRApp::GetVersionString(false)) +
                         QStringLiteral(" log file uploaded at ") + QString::fromStdString(CurrentDateTimeString()) +
                         QStringLiteral("\n\n") + vex_mask_log_line(text);

    // The pointer stays set after an upload has ended, so this branch also runs for a thread that
    // finished long ago. The wait then returns at once.
    if (logUploadThread) {
        // Waiting without a limit would freeze the window behind a hung upload: a running upload
        // gets a short while and still shows its answer when it ends in it; after that it
        // finishes unattended.
        if (!logUploadThread->wait(kPreviousUploadWaitMs)) {
            // A late answer of the old upload must not open a dialog or enable the menu while the
            // new one is running.
            logUploadThread->disconnect(this);
            // The thread is still running and destroying a running QThread aborts the program, so
            // ownership is taken from the smart pointer and the thread deletes itself once it has
            // finished.
            RemoteTextThread *previous = logUploadThread.release();
            connect(previous, &QThread::finished, previous, &QObject::deleteLater);
        }
        // Destroys a thread that ended within the wait. After the release above the pointer is
        // already null and nothing happens here.
        logUploadThread.reset();
    }

    const QString address = vex_deployment_value(QStringLiteral("hosts.rirLogUpload"));
    logUploadThread =
        std::make_unique<RemoteTextThread>(address.toStdString(), "text/plain", body.toStdString(), kUploadTimeoutSec);
    if (crash)
        connect(logUploadThread.get(), &RemoteTextThread::Result, this, &RIRBasic::crashUploadFinished);
    else
        connect(logUploadThread.get(), &RemoteTextThread::Result, this, &RIRBasic::logUploadFinished);
    // Started only after Result is connected, so even a very quick answer finds its slot.
    logUploadThread->start(QThread::InheritPriority);
}

void RIRBasic::logUploadFinished(const QString &text, const QString &error)
{
    uploadFinished(text, error, false);
}

void RIRBasic::crashUploadFinished(const QString &text, const QString &error)
{
    uploadFinished(text, error, true);
}

// Any non-empty text counts as success, whatever the error holds. The error is shown only when the
// text is empty.
void RIRBasic::uploadFinished(const QString &text, const QString &error, bool crash)
{
    ui->menuLogFiles->setEnabled(true);
    if (!text.isEmpty()) {
        openLogDialog(text, crash);
        return;
    }
    RIRMessageBox::critical(this, QTStr("LogReturnDialog.ErrorUploadingLog"), error);
}

// The reply is read as JSON with a "url" entry. One that does not parse leaves url empty, and the
// dialog opens all the same.
void RIRBasic::openLogDialog(const QString &text, bool crash)
{
    QString url;
    if (rir_data_t *reply = rir_data_create_from_json(text.toUtf8().constData())) {
        url = QString::fromUtf8(rir_data_get_string(reply, "url"));
        // fromUtf8 has copied the text, so url does not depend on the reply after this release.
        rir_data_release(reply);
    }
    RIRLogReply dialog(this, url, crash);
    // exec runs its own event loop until the user closes the dialog, so the object can live on the
    // stack.
    dialog.exec();
}

void RIRBasic::on_actionHelpPortal_triggered()
{
    openPage("rirHelpPortal");
}

void RIRBasic::on_actionWebsite_triggered()
{
    openPage("rirWebsite");
}

void RIRBasic::on_actionDiscord_triggered()
{
    openPage("rirDiscord");
}

void RIRBasic::on_actionReleaseNotes_triggered()
{
    // The version becomes the last part of the address: a version string of "1.2.3" would add
    // "/1.2.3".
    openPage("rirReleases", QStringLiteral("/%1").arg(QString::fromUtf8(rir_get_version_string())));
}

// Update checks and notices belong to the product main window.
void RIRBasic::CheckForUpdates(bool) {}
void RIRBasic::MacBranchesFetched(const QString &, bool) {}
void RIRBasic::updateCheckFinished() {}
void RIRBasic::on_actionCheckForUpdates_triggered() {}
void RIRBasic::on_actionRepair_triggered() {}
void RIRBasic::on_actionRestartSafe_triggered() {}
void RIRBasic::on_actionShowWhatsNew_triggered() {}
void RIRBasic::on_autoConfigure_triggered() {}
void RIRBasic::on_stats_triggered() {}
void RIRBasic::addRIRThirdPlugins() {}

void RIRBasic::on_actionShowSettingsFolder_triggered()
{
    // Without the studio's application object (a test), the user's configuration folder.
    const RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
    const QString folder =
        app ? QString::fromStdString(app->ConfigLocation().string()) + QStringLiteral("/VexilRazeStudio")
            : configFolder("VexilRazeStudio");
    vex_show_folder(this, folder);
}

// In Advanced mode the folder is RecFilePath, except when followRecordType is set and RecType is
// not "Standard"; then it is FFFilePath. With Mode "Advanced" and some other RecType, true gives
// FFFilePath and false gives RecFilePath. Any other Mode, an unset one included, uses the
// SimpleOutput path.
QString RIRBasic::RecordingFolder(bool followRecordType) const
{
    if (profileString(Config, "Output", "Mode") == QLatin1String("Advanced")) {
        if (!followRecordType || profileString(Config, "AdvOut", "RecType") == QLatin1String("Standard"))
            return profileString(Config, "AdvOut", "RecFilePath");
        return profileString(Config, "AdvOut", "FFFilePath");
    }
    return profileString(Config, "SimpleOutput", "FilePath");
}

void RIRBasic::on_actionShow_Recordings_triggered()
{
    // An unset folder comes back as an empty string, and openFolder then opens nothing.
    openFolder(RecordingFolder(true));
}

void RIRBasic::on_actionMixerToolbarAdvAudio_triggered()
{
    on_actionAdvAudioProperties_triggered();
}

void RIRBasic::on_actionMixerToolbarMenu_triggered()
{
    // A child of the window, as the context menus are: closing the modal views closes it.
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("mixerToolbarMenu"));
    QAction *unhide = menu.addAction(QTStr("UnhideAll"));
    connect(unhide, &QAction::triggered, this, &RIRBasic::UnhideAllAudioControls);
    menu.addSeparator();
    QAction *vertical = menu.addAction(QTStr("VerticalLayout"));
    vertical->setCheckable(true);
    config_t *global = GetGlobalConfig();
    vertical->setChecked(global && config_get_bool(global, config::kSectionBasicWindow, config::kVerticalVolControl));
    // Connected after setCheckable and setChecked, since both can emit changed.
    // ToggleVolControlLayout flips the stored setting each time it runs, so connecting earlier
    // would switch the layout just by opening the menu.
    connect(vertical, &QAction::changed, this, &RIRBasic::ToggleVolControlLayout);
    // Push and pop must stay paired around exec: the menu lives on the stack, and a pointer left
    // registered would dangle once this function returns.
    vex_push_modal_view(&menu);
    menu.exec(QCursor::pos());
    vex_pop_modal_view(&menu);
}

void RIRBasic::on_sourceInteractButton_clicked()
{
    OnSourceInteractButtonClick(RIRSource());
}

void RIRBasic::OnSourceInteractButtonClick(RIRSource)
{
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "the interaction window belongs to the product main window");
}

void RIRBasic::on_actionShowAbout_triggered()
{
    // An open window is closed and a new one built, rather than raised. The old one frees itself
    // through the WA_DeleteOnClose attribute set below.
    if (aboutWindow)
        aboutWindow->close();
    aboutWindow = new RIRAbout(this);
    aboutWindow->setAttribute(Qt::WA_DeleteOnClose, true);
    aboutWindow->show();
}

void RIRBasic::InitPlumbingActions()
{
    // The store's start and stop commands are the go-live controls' to
    // handle: they go through the store's states, not straight to the outputs.
}
