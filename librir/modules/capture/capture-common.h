#pragma once

// Shared pieces of the capture sources: device lists and the "not available" entry.

#include "rir/rir-properties.h"

#include <string>
#include <utility>
#include <vector>

namespace vex::capture {

// A device: shown name and id.
using Device = std::pair<std::string, std::string>;

// Fills a list property; an empty device list shows one disabled "not available" entry.
void fill_device_list(rir_property_t *list, const std::vector<Device> &devices);

// PulseAudio sources (inputs) or monitors of sinks (outputs); empty when no server answers.
std::vector<Device> pulse_devices(bool outputs);

// V4L2 video capture devices (/dev/video*).
std::vector<Device> camera_devices();

void register_audio_capture();
void register_camera_capture();
void register_screen_capture();
void register_unavailable_captures();

} // namespace vex::capture
