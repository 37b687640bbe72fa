#pragma once
// librir's video and audio settings from a profile's basic.ini.
#include <rir/config-file.h>
#include <rir/rir-audio.h>
#include <rir/rir-video.h>

enum video_format vex_video_format_from_name(const char *name);
enum video_colorspace vex_video_colorspace_from_name(const char *name);
enum rir_scale_type vex_scale_type_from_name(const char *name);
enum speaker_layout vex_speakers_from_name(const char *name);
// A "FPSCommon" text ("24 NTSC", "29.97", ...) as a rate; 30/1 for an unknown one.
void vex_common_fps(const char *text, uint32_t &num, uint32_t &den);
void vex_profile_fps(config_t *config, uint32_t &num, uint32_t &den);

// Fills info from [Video]; a base or output side below 32 is replaced (the
// base by 1920x1080, the output by the base) and written, not saved.
void vex_video_info_from_profile(config_t *config, const char *graphicsModule, uint32_t adapter,
                                 struct rir_video_info &info);
void vex_audio_info_from_profile(config_t *config, bool lowLatency, struct rir_audio_info2 &info);
