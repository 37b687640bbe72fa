#pragma once
// Names and values of the account state and its API client.

namespace vexil_login {

// Files below the user configuration folder.
inline constexpr char kUserCacheFile[] = "VexilRazeStudio/user/cache";
inline constexpr char kCompanionCacheFile[] = "VexilLens/user/cache";
inline constexpr char kOldUserFile[] = "VexilRazeStudio/user/config.ini";

// The members of the account whose values go to the secret store, and the
// cache member that lists the references of those stored.
inline constexpr const char *kSecretMembers[] = {"token", "ZEO_SES", "ZEO_CHK", "sns_access_token",
                                                 "sns_refresh_token"};
inline constexpr char kSecretRefsMember[] = "secretRefs";
inline constexpr char kSecretKeyPrefix[] = "user/";

// The one byte that scrambled the group and key names of the older user file.
inline constexpr char kOldFileNameKey = 0x5A;

// Request time-out of the account requests, and the margin a waiting reader adds.
inline constexpr int kRequestTimeoutMs = 15000;
inline constexpr int kWaitMarginMs = 5000;

// The login window: its window types and dialog results.
inline constexpr int kWindowTypeUpdate = 5;
inline constexpr int kWindowTypeLogin = 7;
inline constexpr int kLoginResultSignedIn = 1;
inline constexpr int kLoginResultNotSignedIn = 0;
inline constexpr int kLoginResultUpdateReady = 200;

// Pages of the login window and of its login stack, found by these names.
inline constexpr char kNoticePage[] = "noticeView";
inline constexpr char kLoginPage[] = "loginView";
inline constexpr char kProgressPage[] = "progressView";
inline constexpr char kBackgroundPage[] = "LoginBackgroundView";
inline constexpr char kEmailLoginPage[] = "LoginWithEmailView";
inline constexpr char kSignupPage[] = "SignupWithEmailView";
inline constexpr char kPlatformPage[] = "SelectLoginPlatformView";

// Documents and pages of the bundle, below its resource folder.
inline constexpr char kWebpageFolder[] = "/data/vexil-studio/webpage/";
inline constexpr char kSpaceTermsType[] = "revavevuve";

// The downloaded policy library folder below the user folder, where policy icons live.
inline constexpr char kPolicyIconFolder[] = "VexilRazeStudio/resources/library/Library_Policy_PC/";

// The system-browser sign-in's callback path on the loopback server.
inline constexpr char kGoogleCallbackPath[] = "/oauth2/callback/google";

} // namespace vexil_login
