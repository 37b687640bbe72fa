#pragma once
// Config sections and keys of the GIF stickers.

namespace vex::config::giphy {

inline constexpr char kSectionGiphyStickersConfig[] = "GiphyStickersConfig";

inline constexpr char kTabIndex[] = "tabIndex";

} // namespace vex::config::giphy
