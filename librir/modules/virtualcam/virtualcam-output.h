#pragma once

// "virtualcam_output": the frames of its video, uncompressed. Without a loopback camera device it
// can only write them to the file of its "path" setting; otherwise it reports that it is not available.

namespace vex::virtualcam {

inline constexpr const char *kFrameCopyEncoderId = "virtualcam_frame_copy";
inline constexpr const char *kNotAvailable = "The virtual camera is not available: no loopback camera device.";

// An internal video encoder whose packets are the I420 frames themselves, tightly packed.
void register_frame_copy_encoder();
void register_virtualcam_output();

// True when a loopback camera device (v4l2loopback) is present.
bool loopback_device_present();

} // namespace vex::virtualcam
