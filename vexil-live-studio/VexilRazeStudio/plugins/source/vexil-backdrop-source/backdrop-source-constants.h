#pragma once
// Names and numbers of the background-template source.
namespace vex::backdrop {

constexpr const char *kSourceId = "vexil_background_template_source";
constexpr const char *kModuleName = "VEXIL background template source";
constexpr const char *kImageChildName = "vexil_virtual_background_image_source";
constexpr const char *kVideoChildName = "vexil_virtual_background_video_source";

constexpr int kNotifyVideoError = 5;

// Display modes.
enum Mode { kImageItem = 0, kMotionItem = 1, kNothing = 2 };

} // namespace vex::backdrop
