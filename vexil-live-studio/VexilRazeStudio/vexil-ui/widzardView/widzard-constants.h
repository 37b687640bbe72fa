#pragma once
// Settings, files, sizes and texts of the launch wizard.

namespace vex::widzard {

// Global configuration: the day ("yyyy-MM-dd") on which the user last chose to hide the wizard.
inline constexpr char kLauncherSection[] = "LauncherConfig";
inline constexpr char kLastHideDateKey[] = "LastHideDate";
inline constexpr char kLastHideDateFormat[] = "yyyy-MM-dd";

inline constexpr char kWizardObjectName[] = "VEXLaunchWizardView";

// Window sizes: fixed width, and the shown size without and with the crash notice.
inline constexpr int kFixedWidth = 648;
inline constexpr int kMinimumHeight = 510;
inline constexpr int kShowWidth = 650;
inline constexpr int kNormalHeight = 660;
inline constexpr int kAlertHeight = 774;

inline constexpr int kShowDelayMs = 1000;
inline constexpr int kBannerRetryMs = 10000;
inline constexpr int kHoverPollMs = 200;
inline constexpr int kLoadingTimeoutMs = 15000;
// The least time a refresh the user asked for shows its loading state.
inline constexpr int kRefreshShownMs = 700;
// The promotional page's card: its two lines with the card's padding.
inline constexpr int kAdPageHeight = 64;
// How long the crash notice stays.
inline constexpr int kCrashNoticeMs = 60000;
inline constexpr int kSlideMs = 500;
inline constexpr int kTitleWidth = 436;
// The info grid between its side margins.
inline constexpr int kInfoWidth = 570;
inline constexpr int kUserPictureSize = 200;

// Banners: the document below the gateway's sync path, the image cache and the built-in picture.
inline constexpr char kBannerCacheFolder[] = "Cache/Banner";
inline constexpr char kDefaultBanner[] = ":/resource/images/wizard/img-banner-default.svg";
inline constexpr char kBannerRoot[] = "launcherBanner";
inline constexpr char kBannerList[] = "bannerList";
inline constexpr char kBannerUrl[] = "bannerUrl";
inline constexpr char kBannerLink[] = "bannerClickLinkUrl";
inline constexpr char kFallbackCountry[] = "US";

// Crash records of the logger program in the per-user data folder.
inline constexpr char kCrashFolder[] = "/crashDump";
inline constexpr char kCrashFilePattern[] = "dumpInfo*";

// The promotional page: the policy library's copy, else the bundle's.
inline constexpr char kAdUserPage[] = "VexilRazeStudio/resources/library/Library_Policy_PC/AD/index.html";
inline constexpr char kAdBundlePage[] = "AD/index.html";

// Message types of onVexilMessageCome.
inline constexpr int kScheduleMessage = 1;
inline constexpr int kLoadingMessage = 5;
inline constexpr int kCrashMessage = 6;

inline constexpr char kCurrentDayHtml[] = "<p style=\"color:#EFFC35;\">%1</p>";
inline constexpr char kOtherDayHtml[] = "<p style=\"color:#BABABA;\">%1</p>";

} // namespace vex::widzard
