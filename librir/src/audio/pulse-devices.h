#pragma once

// PulseAudio's device lists, for monitoring and the audio capture sources. Nothing starts a server.

#include "rir/rir-defs.h"

#include <string>
#include <utility>
#include <vector>

namespace vex::audio {

enum class PulseDevices {
    Sinks,        // where sound plays
    Inputs,       // sources that are not monitors of sinks
    SinkMonitors, // what the sinks play
};

// Shown name (the description, else the name) and id (the name).
using DeviceList = std::vector<std::pair<std::string, std::string>>;

// False when no server answers. `devices` (null: the check alone) gets the devices of `kind`;
// `client` is the name the server shows for the connection.
EXPORT bool pulse_list_devices(PulseDevices kind, DeviceList *devices, const char *client);

} // namespace vex::audio
