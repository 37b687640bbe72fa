#pragma once
// Names of the reaction stickers: the category, its used-items list, the user
// files and the object names that style sheets and tests look up.

namespace vex::config::sticker {

inline constexpr char kCategoryId[] = "reaction";
inline constexpr char kRandomTouchGroup[] = "RandomTouch";
inline constexpr char kRecentUsedKey[] = "recentUsedGroup";
inline constexpr int kRecentMaxCount = 21;

inline constexpr char kDownloadCacheFile[] = "VexilRazeStudio/vexil_sticker/download_cache.json";
inline constexpr char kThumbnailCacheDir[] = "VexilRazeStudio/vexil_sticker/cache/";

inline constexpr char kReactionSourceId[] = "vexil_sticker_reaction";

inline constexpr char kTabAll[] = "All";
inline constexpr char kTabRecent[] = "Recent";

inline constexpr char kTileName[] = "vexilStickerLabel";
inline constexpr char kTabButtonName[] = "vexilStickerCategoryBtn";
inline constexpr char kMoreButtonName[] = "vexilStickerMore";
inline constexpr char kScrollAreaName[] = "stickerScrollArea";
inline constexpr char kContainerName[] = "vexilStickerContainer";
inline constexpr char kNetworkPageName[] = "iconNetworkErrorPage";

} // namespace vex::config::sticker
