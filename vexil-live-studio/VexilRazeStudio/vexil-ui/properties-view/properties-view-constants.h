#pragma once
// Config sections and keys of the product's properties forms and dialog.

namespace vex::config::properties {

inline constexpr char kSectionChatWidgetConfig[] = "ChatWidgetConfig";
inline constexpr char kSectionPropertiesWindow[] = "PropertiesWindow";

inline constexpr char kChatWidgetNewBadge[] = "ChatWidgetNewBadge";
inline constexpr char kCx[] = "cx";
inline constexpr char kCy[] = "cy";

} // namespace vex::config::properties
