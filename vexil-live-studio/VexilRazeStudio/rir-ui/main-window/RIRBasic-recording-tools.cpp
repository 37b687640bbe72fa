// The main window's openers of the recording tools: the virtual camera's choice, the
// remux window (from the menu and after a recording), the missing-files window after a
// collection loads, and the permissions overview.
#include "recording-tools.h"

#include "RIRBasic.h"
#include "main-window-constants.h"
#include "main-window-log.h"
#include "ui_RIRBasic.h"

#include <RIRBasicVCamConfig.h>
#include <RIRMissingFiles.h>
#include <RIRPermissions.h>
#include <RIRRemux.h>
#include <frontend-host.h>
#include <global-vars.h>
#include <vex-async.h>
#include <platform.h>
#include <qt-wrappers.h>

#include <rir/rir-encoder.h>
#include <rir/rir-missing-files.h>
#include <rir/rir-output.h>
#include <rir/rir-source.h>

#include <QFileInfo>
#include <QPointer>

#include <vex-async.h>

#include <memory>
#include <utility>

namespace {

QString profileText(config_t *config, const char *section, const char *name)
{
    const char *value = config ? config_get_string(config, section, name) : nullptr;
    return QString::fromUtf8(value ? value : "");
}

bool collectMissingFiles(void *data, rir_source_t *source)
{
    auto *all = static_cast<rir_missing_files_t *>(data);
    if (rir_missing_files_t *own = rir_source_get_missing_files(source)) {
        rir_missing_files_append(all, own);
        rir_missing_files_destroy(own);
    }
    return true;
}

} // namespace

void RIRBasic::OpenVirtualCamConfig()
{
    RIRBasicVCamConfig dialog(vcamConfig, VirtualCamActive(), this);
    connect(&dialog, &RIRBasicVCamConfig::Accepted, this, &RIRBasic::UpdateVirtualCamConfig);
    connect(&dialog, &RIRBasicVCamConfig::AcceptedAndRestart, this, &RIRBasic::RestartVirtualCam);
    dialog.exec();
}

RIRRemux *vex_remux_window(RIRBasic *window)
{
    for (RIRRemux *remux : window->findChildren<RIRRemux *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!remux->IsAutoRemux())
            return remux;
    }
    return nullptr;
}

void RIRBasic::on_actionRemux_triggered()
{
    // The window is kept in remuxWindow, which the close of the main window and
    // CloseDialogs reach.
    if (remuxWindow) {
        bringWindowToTop(remuxWindow);
        return;
    }
    const QByteArray folder = RecordingFolder(false).toUtf8();
    auto *remux = new RIRRemux(folder.constData(), this, false);
    connect(remux, &RIRRemux::StatusBarMessage, this, &RIRBasic::ShowStatusBarMessage);
    remuxWindow = remux;
    // It takes the keyboard at once, so that its first Escape closes it.
    bringWindowToTop(remux);
}

void RIRBasic::AutoRemux(QString input, bool noDialog)
{
    if (!config_get_bool(Config, config::kSectionVideo, config::kAutoRemux) || input.isEmpty())
        return;
    const QFileInfo recording(input);
    const QString suffix = recording.suffix();
    if (suffix.compare(QLatin1String("avi"), Qt::CaseInsensitive) == 0)
        return;
    // Any mode but a missing or exact "Simple" one reads the advanced recording settings.
    const char *mode = config_get_string(Config, "Output", "Mode");
    const bool simple = !mode || strcmp(mode, "Simple") == 0;
    if (!simple && profileText(Config, "AdvOut", "RecType").compare(QLatin1String("FFmpeg"), Qt::CaseInsensitive) == 0)
        return;

    const char *section = simple ? "SimpleOutput" : "AdvOut";
    QString ending;
    if (profileText(Config, section, "RecFormat2").startsWith(QLatin1String("fragmented"))) {
        ending = QStringLiteral("remuxed.") + suffix;
    } else {
        rir_encoder_t *encoder = outputHandler && outputHandler->fileOutput.Get()
                                     ? rir_output_get_video_encoder(outputHandler->fileOutput)
                                     : nullptr;
        const char *codec = encoder ? rir_encoder_get_codec(encoder) : nullptr;
        ending = codec && strcmp(codec, "prores") == 0 ? QStringLiteral("mov") : QStringLiteral("mp4");
    }
    const QString wanted = input.left(input.lastIndexOf(QLatin1Char('.')) + 1) + ending;
    // A file of that name stays: the copy takes the next free name beside it.
    const QString output = RIRRemux::FreeTarget(wanted);
    if (output != wanted)
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "automatic remux: a file of the target's name exists, writing a new one");

    const QByteArray folder = recording.absolutePath().toUtf8();
    auto *window = new RIRRemux(folder.constData(), this, true);
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(window, &RIRRemux::StatusBarMessage, this, &RIRBasic::ShowStatusBarMessage);
    if (!noDialog)
        window->show();
    window->AutoRemux(input, output);
}

void vex_show_missing_files(RIRBasic *window, rir_missing_files_t *files)
{
    if (!files)
        return;
    if (rir_missing_files_count(files) == 0) {
        rir_missing_files_destroy(files);
        // Asked for by the user: say that nothing is missing. A collection's load asks while
        // saving is still blocked, and shows nothing then.
        if (window && window->SaveBlockCount() == 0)
            RIRMessageBox::information(window, QTStr("MissingFiles.NoMissing.Title"),
                                       QTStr("MissingFiles.NoMissing.Text"));
        return;
    }
    // The list goes to the window once it shows; a window gone first frees it.
    struct Held
    {
        rir_missing_files_t *files = nullptr;
        ~Held()
        {
            if (files)
                rir_missing_files_destroy(files);
        }
        rir_missing_files_t *take() { return std::exchange(files, nullptr); }
    };
    auto held = std::make_shared<Held>();
    held->files = files;
    // A later turn, so that the collection's load ends before the window runs.
    vex_async_call(window, [window, held] {
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "showMissingFilesDialog");
        const QPointer<RIRBasic> guard(window);
        window->ShowWithAlertParent([guard, held](QWidget *parent) {
            rir_missing_files_t *list = held->take();
            if (!list)
                return;
            if (!guard) {
                rir_missing_files_destroy(list);
                return;
            }
            auto *missing = new RIRMissingFiles(list, parent);
            missing->SetSourceIcons([guard](const char *id) { return guard ? guard->GetSourceIcon(id) : QIcon(); });
            guard->MissingFilesWindow() = missing;
            missing->setAttribute(Qt::WA_DeleteOnClose);
            missing->exec();
        });
    });
}

void vex_check_missing_files_after_load(RIRBasic *window)
{
    if (GlobalVars::opt_disable_missing_files_check)
        return;
    rir_missing_files_t *files = rir_missing_files_create();
    rir_enum_all_sources(&collectMissingFiles, files);
    vex_show_missing_files(window, files);
}

void RIRBasic::on_actionShowMissingFiles_triggered()
{
    rir_missing_files_t *files = rir_missing_files_create();
    rir_enum_all_sources(&collectMissingFiles, files);
    // An empty list is destroyed there and answered with a short notice.
    vex_show_missing_files(this, files);
}

void RIRBasic::on_actionShowMacPermissions_triggered()
{
    // One after the other: the order of a constructor's arguments is not fixed.
    const auto screen = CheckPermissionWithPrompt(kScreenCapture, false);
    const auto camera = CheckPermissionWithPrompt(kVideoDeviceAccess, false);
    const auto microphone = CheckPermissionWithPrompt(kAudioDeviceAccess, false);
    const auto accessibility = CheckPermissionWithPrompt(kAccessibility, false);
    RIRPermissions dialog(this, screen, camera, microphone, accessibility);
    dialog.exec();
}

void vex_connect_recording_tools(RIRBasic *window, Ui_RIRBasic *form)
{
    QObject::connect(form->actionShowMissingFiles, &QAction::triggered, window,
                     &RIRBasic::on_actionShowMissingFiles_triggered);
    QObject::connect(form->actionShowMacPermissions, &QAction::triggered, window,
                     &RIRBasic::on_actionShowMacPermissions_triggered);
}
