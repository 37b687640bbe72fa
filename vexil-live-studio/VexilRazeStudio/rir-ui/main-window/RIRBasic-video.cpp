// The main window's librir video and audio from the profile.
#include "RIRBasic.h"
#include "video-config.h"

#include <RIRApp.h>

#include <rir/rir.h>

int RIRBasic::ResetVideo()
{
    RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
    config_t *global = app ? app->GlobalConfig() : nullptr;
    rir_video_info info;
    vex_video_info_from_profile(Config, app ? app->GetRenderModule() : "librir-opengl.dylib",
                                global ? uint32_t(config_get_uint(global, "Video", "AdapterIdx")) : 0, info);
    const int result = rir_reset_video(&info);
    if (result == RIR_VIDEO_SUCCESS) {
        rir_set_video_levels(float(config_get_uint(Config, "Video", "SdrWhiteLevel")),
                             float(config_get_uint(Config, "Video", "HdrNominalPeakLevel")));
        emit CanvasResized(info.base_width, info.base_height);
        emit OutputResized(info.output_width, info.output_height);
    } else if (result == RIR_VIDEO_CURRENTLY_ACTIVE) {
        blog(LOG_WARNING, "Tried to reset when already active");
    }
    return result;
}

bool RIRBasic::ResetAudio()
{
    RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
    config_t *global = app ? app->GlobalConfig() : nullptr;
    rir_audio_info2 info;
    vex_audio_info_from_profile(Config, global && config_get_bool(global, "Audio", "LowLatencyAudioBuffering"), info);
    return rir_reset_audio2(&info);
}
