#include "VEXPermissionHelper.h"

#include "RIRApp.h"

#include <VEXAlertView.h>
#include <liblog.h>
#include <platform.h>

#include <QDir>
#include <QFileInfo>
#include <QMutex>

#include <unistd.h>

namespace {

// The application object when it is the program's own (tests run others).
RIRApp *studioApp()
{
    return qobject_cast<RIRApp *>(QCoreApplication::instance());
}
constexpr const char *kModule = "mac/permission";

QMutex g_folderLock;
QString g_deviceFolder = QStringLiteral("/dev");

QString deviceFolder()
{
    QMutexLocker lock(&g_folderLock);
    return g_deviceFolder;
}

// Device nodes of a prefix: none, some but none the user may open, or usable.
enum class Nodes { Absent, Refused, Usable };

Nodes nodes(const QString &folder, const QString &prefix)
{
    const QFileInfoList entries =
        QDir(folder).entryInfoList({prefix + QLatin1Char('*')}, QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    if (entries.isEmpty())
        return Nodes::Absent;
    for (const QFileInfo &entry : entries) {
        if (::access(entry.filePath().toLocal8Bit().constData(), R_OK | W_OK) == 0)
            return Nodes::Usable;
    }
    return Nodes::Refused;
}

const char *statusText(VEXPermissionHelper::AVStatus status)
{
    switch (status) {
    case VEXPermissionHelper::Allowed:
        return "Authorized";
    case VEXPermissionHelper::Denied:
        return "Denied";
    case VEXPermissionHelper::Restricted:
        return "Restricted";
    default:
        return "NotDetermined";
    }
}

VEXPermissionHelper::AVStatus logged(const char *what, VEXPermissionHelper::AVStatus status)
{
    VEX_LOG_INFO(kModule, "mac permission check %s: %s", what, statusText(status));
    return status;
}

QString translated(const char *key)
{
    const char *text = nullptr;
    if (studioApp() && studioApp()->TranslateString(key, &text) && text)
        return QString::fromUtf8(text);
    return QString::fromUtf8(key);
}

// The platform layer's privacy page of each type.
const char *privacyPane(VEXPermissionHelper::AVType type)
{
    switch (type) {
    case VEXPermissionHelper::Audio:
        return "Privacy_Microphone";
    case VEXPermissionHelper::Screen:
    case VEXPermissionHelper::ScreenAudio:
        return "Privacy_ScreenCapture";
    default:
        return "Privacy_Camera";
    }
}
} // namespace

void VEXPermissionHelper::setDeviceFolder(const QString &folder)
{
    QMutexLocker lock(&g_folderLock);
    g_deviceFolder = folder;
}

VEXPermissionHelper::AVType VEXPermissionHelper::typeOfSourceId(const QString &id)
{
    // Longer prefixes first: "vexil_lens_mobile" also starts with "vexil_lens".
    if (id.startsWith(QLatin1String("av_capture_input")))
        return Video;
    if (id.startsWith(QLatin1String("vexil_lens_mobile")))
        return LensMobile;
    if (id.startsWith(QLatin1String("vexil_lens")))
        return Lens;
    for (const char *audio : {"coreaudio_input_capture", "coreaudio_output_capture", "sck_audio_capture"}) {
        if (id.startsWith(QLatin1String(audio)))
            return Audio;
    }
    for (const char *screen : {"display_capture", "window_capture", "screen_capture"}) {
        if (id.startsWith(QLatin1String(screen)))
            return Screen;
    }
    return None;
}

const char *VEXPermissionHelper::alertKey(AVType type)
{
    switch (type) {
    case Audio:
        return "Mac.Permission.Failed.Audio";
    case Video:
        return "Mac.Permission.Failed.Video";
    case Lens:
        return "Mac.Permission.Failed.Lens";
    case LensMobile:
        return "Mac.Permission.Failed.Mobile";
    case Screen:
        return "Mac.Permission.Failed.Screen";
    case ScreenAudio:
        return "Mac.Permission.Failed.ScreenAudio";
    default:
        return "";
    }
}

VEXPermissionHelper::AVStatus VEXPermissionHelper::checkPermissionWithSource(rir_source_t *source, AVType &type)
{
    const char *id = source ? rir_source_get_id(source) : nullptr;
    return checkPermissionWithSource(QString::fromUtf8(id ? id : ""), type);
}

VEXPermissionHelper::AVStatus VEXPermissionHelper::checkPermissionWithSource(const QString &id, AVType &type)
{
    type = typeOfSourceId(id);
    switch (type) {
    case Audio:
        return getAudioPermissonStatus(nullptr, nullptr);
    case Video:
    case Lens:
    case LensMobile:
        return getVideoPermissonStatus(nullptr, nullptr);
    case Screen:
        return getScreenRecordPermissonStatus();
    default:
        return Allowed;
    }
}

VEXPermissionHelper::AVStatus VEXPermissionHelper::getVideoPermissonStatus(const QObject *, void (*)(void *, bool))
{
    switch (nodes(deviceFolder(), QStringLiteral("video"))) {
    case Nodes::Usable:
        return logged("video", Allowed); // a camera device may be opened
    case Nodes::Refused:
        return logged("video", Denied); // the camera devices are not open to this user
    default:
        return logged("video", Allowed); // no camera device, nothing to allow
    }
}

VEXPermissionHelper::AVStatus VEXPermissionHelper::getAudioPermissonStatus(const QObject *, void (*)(void *, bool))
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString socket = runtime + QStringLiteral("/pulse/native");
    if (!qEnvironmentVariable("PULSE_SERVER").isEmpty() ||
        (!runtime.isEmpty() && ::access(socket.toLocal8Bit().constData(), R_OK | W_OK) == 0))
        return logged("audio", Allowed); // the sound server may be reached
    switch (nodes(deviceFolder() + QStringLiteral("/snd"), QStringLiteral("pcm"))) {
    case Nodes::Usable:
        return logged("audio", Allowed); // a sound device may be opened
    case Nodes::Refused:
        return logged("audio", Denied); // the sound devices are not open to this user
    default:
        return logged("audio", Allowed); // no sound device, nothing to allow
    }
}

VEXPermissionHelper::AVStatus VEXPermissionHelper::getScreenRecordPermissonStatus()
{
    // X11 lets every client of the display capture it; a Wayland session
    // without an X11 display cannot be captured by this program.
    const AVStatus status = qEnvironmentVariable("DISPLAY").isEmpty() ? Denied : Allowed;
    VEX_LOG_INFO(kModule, "mac permission check screen record: %s", statusText(status));
    return status;
}

void VEXPermissionHelper::showPermissionAlertIfNeeded(AVType type, AVStatus status, QWidget *parent,
                                                      const std::function<void()> &done)
{
    if (type == None || status < Denied)
        return;
    VEX_LOG_INFO(kModule, "mac permission show alert with type: %d", int(type));
    // The Open button only where the desktop has a settings window for the device;
    // otherwise the alert's text says what to change.
    const bool settings = !DesktopPrivacySettingsCommand(privacyPane(type)).isEmpty();
    VEXAlertView::NamedButtons buttons{{QDialogButtonBox::Ok, translated("Ok")}};
    if (settings)
        buttons.insert(QDialogButtonBox::Open, translated("Mac.Permission.Open.System.Btn"));
    const QDialogButtonBox::StandardButton chosen = VEXAlertView::warning(
        parent, translated("Alert.Title"), translated(alertKey(type)), buttons,
        settings ? QDialogButtonBox::Open : QDialogButtonBox::Ok, {}, {{QStringLiteral("minBtnWidth"), 180}});
    if (chosen == QDialogButtonBox::Open) {
        VEX_LOG_INFO(kModule, "mac permission show alert and click open button");
        OpenMacOSPrivacyPreferences(privacyPane(type));
    }
    if (done)
        done();
}
