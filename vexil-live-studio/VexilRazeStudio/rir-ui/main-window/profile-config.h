#pragma once
// basic.ini of a profile: migrations of older values and the defaults of
// every key the main window, the outputs and the settings read. Free
// functions on an open configuration, so the main window and tests share them.
#include <rir/config-file.h>

#include <functional>
#include <string>

struct VEXSize
{
    int cx = 0;
    int cy = 0;
    bool operator==(const VEXSize &) const = default;
};

// The canvas default from the primary screen's pixels: 1920x1080 when the
// screen is larger, unless the profile predates version 19's defaults.
VEXSize vex_default_base_size(VEXSize screenPixels, bool pre19Defaults);
// The output default: the base divided by the first common factor that
// brings it to 1280x720 pixels or fewer (the last factor when none does).
VEXSize vex_default_output_size(VEXSize base);

struct VEXProfileDefaultsInput
{
    VEXSize screenPixels;
    bool pre19Defaults = false;
    bool pre24_1Defaults = false;
    std::string videoSavePath;
    std::string monitoringDeviceName = "Default";
};

// The migrations (saved once when any wrote) and the default layer.
void vex_profile_config_defaults(config_t *config, const VEXProfileDefaultsInput &input);
// Sets [General] "Name" when missing and saves; true when it wrote.
bool vex_profile_config_ensure_name(config_t *config, const char *profileName);

// Whether librir lists an encoder type with an id.
using VEXEncoderAvailable = std::function<bool(const char *id)>;
bool EncoderAvailable(const char *id);

// Encoder defaults that depend on the encoders the loaded modules provide.
void vex_profile_encoder_defaults(config_t *config, bool pre23Defaults, const VEXEncoderAvailable &available);
// A simple-mode stream or recording encoder whose hardware encoder is
// missing becomes "x264" (saved safely); true when anything changed.
bool vex_profile_x264_fallback(config_t *config, const VEXEncoderAvailable &available);
