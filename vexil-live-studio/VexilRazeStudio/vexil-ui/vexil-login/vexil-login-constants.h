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

} // namespace vexil_login
