#pragma once
// Names, fixed values and patterns of the AfreecaTV platform.

namespace afreecatv_constants {

inline constexpr const char *kPlatformName = "afreecaTV";
// The name the service shows its users, passed to every alert.
inline constexpr const char *kServiceName = "SOOP";
inline constexpr const char *kRequestId = "afreecaTV";
inline constexpr const char *kFixedAcceptLanguage = "ko;q=0.9,en;q=0.8,zh;q=0.7,ja;q=0.6";
inline constexpr const char *kEnglishLocale = "en_US";
inline constexpr const char *kKoreanLocale = "ko_KR";
inline constexpr const char *kCategoryJoin = " > ";
inline constexpr const char *kLoginRedirectPrefix = "<script>location.href='";
inline constexpr const char *kLoginPagePath = "/afreeca/login.php";
inline constexpr const char *kWebChatName = "AFREECATV";
inline constexpr int kResultOk = 1;
inline constexpr int kServiceType = 7;

} // namespace afreecatv_constants
