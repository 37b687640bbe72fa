// The diagnostic file of a contact request: what the running studio holds
// (version, sessions, scenes with their items, the default audio sources, the
// monitoring device, the video and audio settings). No account data.
#include "VEXContactView.h"
#include "app-dialogs-log.h"

#include <RIRApp.h>
#include <RIRMainWindow.h>
#include <global-vars.h>

#include <liblog.h>
#include <vex-app-info.h>
#include <vex-version.h>

#include <rir-frontend-api.h>
#include <rir/rir.h>

#include <QDir>
#include <QTemporaryDir>

#include <cerrno>
#include <sstream>
#include <cstring>

namespace {
// Items of a group get two more blanks; groups do not nest.
bool insideGroup = false;

void line(std::ofstream &out, const std::string &text)
{
    out << text << "\n";
    out.flush();
}

std::string db(float volume)
{
    std::ostringstream text;
    text << rir_mul_to_db(volume);
    return text.str();
}

std::string monitoringName(rir_monitoring_type type)
{
    switch (type) {
    case RIR_MONITORING_TYPE_NONE:
        return "None";
    case RIR_MONITORING_TYPE_MONITOR_ONLY:
        return "Monitor Only";
    default:
        return "Monitor and Output";
    }
}

bool logSceneItem(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto &out = *static_cast<std::ofstream *>(param);
    rir_source_t *source = rir_sceneitem_get_source(item);
    const std::string lead = insideGroup ? "  " : "";
    const char *name = rir_source_get_name(source);
    const char *id = rir_source_get_id(source);
    line(out, lead + "    source: " + (name ? name : "") + "(" + (id ? id : "") + ")");
    const rir_monitoring_type type = rir_source_get_monitoring_type(source);
    if (type != RIR_MONITORING_TYPE_NONE)
        line(out, lead + "    Audio Monitoring: " + monitoringName(type) +
                      ", Volume: " + db(rir_source_get_volume(source)) + " db");
    if (rir_sceneitem_is_group(item)) {
        insideGroup = true;
        rir_sceneitem_group_enum_items(item, logSceneItem, param);
        insideGroup = false;
    }
    return true;
}

const char *formatName(int format)
{
    static const char *const names[] = {"I420", "NV12", "YVYU", "YUY2", "UYVY", "RGBA", "BGRA", "BGRX", "Y800",
                                        "I444", "BGR3", "I422", "I40A", "I42A", "YUVA", "AYUV", "I010", "P010",
                                        "I210", "I412", "YA2L", "P216", "P416", "v210", "R10l"};
    return format >= 1 && format <= 25 ? names[format - 1] : "None";
}

bool isYuv(int format)
{
    return (format >= 1 && format <= 5) || format == 10 || (format >= 12 && format <= 24);
}

const char *colorSpaceName(int space)
{
    switch (space) {
    case 0:
    case 2:
        return "Rec. 709";
    case 1:
        return "Rec. 601";
    case 3:
        return "sRGB";
    case 4:
        return "Rec. 2100 (PQ)";
    case 5:
        return "Rec. 2100 (HLG)";
    default:
        return "Unknown";
    }
}

const char *scaleName(int scale)
{
    static const char *const names[] = {"Disabled", "Point", "Bicubic", "Bilinear", "Lanczos", "Area"};
    return scale >= 0 && scale <= 5 ? names[scale] : "";
}

} // namespace

QString VEXContactView::WriteUserDetailInfo() const
{
    // A folder of its own for every send: the file name stays "userInfo.txt"
    // as the service expects, and no other program's file of that name in
    // the shared temporary folder is read, replaced or removed.
    infoFolder = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("vexil-contact-XXXXXX")));
    const QString path = infoFolder->isValid() ? infoFolder->filePath(QStringLiteral("userInfo.txt")) : QString();
    std::ofstream out;
    if (!path.isEmpty())
        out.open(QFile::encodeName(path).constData(), std::ios::out | std::ios::trunc);
    if (path.isEmpty() || !out) {
        const int error = errno;
        VEX_LOG_ERROR(MAIN_CONTACTUS_MODULE, "write userinfo open failed, errno=%d (%s), path=%s", error,
                      std::strerror(error), qUtf8Printable(path));
        infoFolder.reset();
        return {};
    }
    writeVexilVersionInfo(out);
    line(out, "");
    writeCurrentSceneInfo(out);
    line(out, "");
    writeDefaultAudioMixerInfo(out);
    line(out, "");
    writeAudioMonitorDeviceInfo(out);
    out.close();
    return path;
}

void VEXContactView::writeVexilVersionInfo(std::ofstream &out) const
{
    vex_datetime_t now{};
    vex_get_current_datetime(now);
    line(out, "Base Info:");
    line(out, "  VexilRazeStudio Version: " + vex_get_vexil_version_string().toStdString());
    line(out, "  Current Date/Time: " + vex_datetime_to_string(now).toStdString());
    line(out, std::string("  Portable mode: ") + (RIRApp::IsPortableMode() ? "true" : "false"));
    line(out, "  VexilSession: " + GlobalVars::vexilSession);
    line(out, "  VexilSubSession: " + GlobalVars::vexilSubSession);
    rir_source_t *current = rir_frontend_get_current_scene();
    RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
    if (!current && app && app->GetMainWindow()) {
        current = app->GetMainWindow()->GetCurrentScene();
    }
    const char *name = current ? rir_source_get_name(current) : nullptr;
    line(out, std::string("  CurrentSceneName: ") + (name ? name : ""));
    rir_source_release(current);
}

void VEXContactView::writeCurrentSceneInfo(std::ofstream &out) const
{
    line(out, "Loaded Scenes:");
    rir_enum_scenes(
        [](void *param, rir_source_t *source) {
            auto &stream = *static_cast<std::ofstream *>(param);
            rir_scene_t *scene = rir_scene_from_source(source);
            if (!scene)
                return true;
            const char *name = rir_source_get_name(source);
            line(stream, std::string("  scene '") + (name ? name : "") + "':");
            rir_scene_enum_items(scene, logSceneItem, param);
            return true;
        },
        &out);
}

void VEXContactView::writeDefaultAudioMixerInfo(std::ofstream &out) const
{
    line(out, "Default Audio Mixer:");
    rir_enum_sources(
        [](void *param, rir_source_t *source) {
            if (!(rir_source_get_flags(source) & 8))
                return true;
            const char *name = rir_source_get_name(source);
            line(*static_cast<std::ofstream *>(param), std::string("  ") + (name ? name : "") + ": Audio Monitoring: " +
                                                           monitoringName(rir_source_get_monitoring_type(source)) +
                                                           ", Volume: " + db(rir_source_get_volume(source)) + " db");
            return true;
        },
        &out);
}

void VEXContactView::writeAudioMonitorDeviceInfo(std::ofstream &out) const
{
    const char *name = nullptr;
    const char *id = nullptr;
    rir_get_audio_monitoring_device(&name, &id);
    line(out, "Audio monitoring device:");
    line(out, std::string("  Name: ") + (name ? name : ""));
    line(out, std::string("  Id: ") + (id ? id : ""));
    rir_video_info video{};
    if (rir_get_video_info(&video)) {
        line(out, "");
        line(out, "Video Settings:");
        line(out, "  Base resolution: " + std::to_string(video.base_width) + "x" + std::to_string(video.base_height));
        line(out,
             "  Output resolution: " + std::to_string(video.output_width) + "x" + std::to_string(video.output_height));
        line(out, std::string("  Downscale filter: ") + scaleName(int(video.scale_type)));
        line(out, "  Fps: " + std::to_string(video.fps_num) + "/" + std::to_string(video.fps_den));
        const int format = int(video.output_format);
        line(out, std::string("  Format: ") + formatName(format));
        if (isYuv(format))
            line(out, std::string("  YUV Mode: ") + colorSpaceName(int(video.colorspace)) + "/" +
                          (video.range == VIDEO_RANGE_FULL ? "Full" : "Partial"));
        else
            line(out, "  YUV Mode: None");
    }
    rir_audio_info audio{};
    if (rir_get_audio_info(&audio)) {
        line(out, "");
        line(out, "Audio Settings:");
        line(out, "  Samples per sec: " + std::to_string(audio.samples_per_sec));
        line(out, "  Speakers: " + std::to_string(int(audio.speakers)));
    }
}
