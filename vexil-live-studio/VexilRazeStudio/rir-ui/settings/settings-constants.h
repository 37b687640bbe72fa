#pragma once
// Fixed values of the settings dialog.
#include <cstdint>

namespace vex::settings {

// The size the dialog opens with, before the frame's own sizing.
constexpr int kInitialWidth = 940;
constexpr int kInitialHeight = 720;

// Form labels of one page share the widest label's width, at most this.
constexpr int kMaxLabelWidth = 180;
// The General page's labels take this width whatever they measure.
constexpr int kGeneralLabelWidth = 133;

// The alert area: its tallest height, the gap between lines, its frame and
// what a line adds to its text's height.
constexpr int kAlertMaxHeight = 300;
constexpr int kAlertLineGap = 5;
constexpr int kAlertFrameExtra = 2;
constexpr int kAlertLinePadding = 24;
constexpr int kAlertTextInset = 80;

// "ColorPreset" values of the global configuration's "Accessibility" section.
constexpr int kPresetDefault = 0;
constexpr int kPresetColorBlind = 1;
constexpr int kPresetCustom = 99;

// Packed colours (red in the lowest byte) of the two presets, in the
// dialog's colour order.
constexpr int kA11yColorCount = 10;
constexpr uint32_t kDefaultPalette[kA11yColorCount] = {0x35FCEC, 0x5141C3, 0xFF9100, 0xEE00FF, 0x2E4821,
                                                       0x275E63, 0x222255, 0x4CFF4C, 0x4CFFFF, 0x4C4CFF};
constexpr uint32_t kColorBlindPalette[kA11yColorCount] = {0x3349F9, 0xFF56C9, 0xB09B44, 0xEE00FF, 0x4A1A60,
                                                          0x1F2C97, 0x675B28, 0x742E94, 0x3349F9, 0xBEAC63};
// The configuration keys of the colours, in the same order.
constexpr const char *kA11yColorKeys[kA11yColorCount] = {
    "SelectRed",   "SelectGreen", "SelectBlue",       "SelectPurple",      "MixerGreen",
    "MixerYellow", "MixerRed",    "MixerGreenActive", "MixerYellowActive", "MixerRedActive"};
// The number of each colour's swatch, button and label in the page form.
constexpr int kA11yColorWidgetNumbers[kA11yColorCount] = {1, 2, 3, 10, 4, 5, 6, 7, 8, 9};

// General page: more scenes than this and the scene dock cannot show them
// all live.
constexpr int kRealtimeSceneLimit = 10;

} // namespace vex::settings
