#pragma once
// Fixed texts of the shopping live client.
#include <QString>

namespace vudizara {

// The platform name in error lookups and the HTTP request id.
inline const QString kPlatformName = QStringLiteral("Orbin Vudizara RAZE");
inline const QString kAuthHeader = QStringLiteral("X-RAZE-COMMERCE-AUTH");
inline const QString kDeviceHeader = QStringLiteral("X-RAZE-COMMERCE-DEVICE-ID");
inline const QString kRoutingHeader = QStringLiteral("apigw-routing-key");
// Sent as written: the three version words are part of the text.
inline const QString kUserAgent = QStringLiteral(
    "Mozilla/5.0 (Windows NT 6.2; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/75.0.3770.100 "
    "Safari/537.36 ORBIN(pc; vexil; vexil-pc; "
    "VEX_RELEASE_CANDIDATE_MAJOR.VEX_RELEASE_CANDIDATE_MINOR.VEX_RELEASE_CANDIDATE_PATCH;)");
inline const QString kShowAlertProperty = QStringLiteral("ApiPropertyShowAlert");
inline const QString kHandleTokenExpireProperty = QStringLiteral("ApiPropertyHandleTokenExpire");
// Downloaded pictures in the cache folder start with this.
inline const QString kImagePrefix = QStringLiteral("OrbinVudizaraRAZE-");
constexpr qint64 kNoLiveRightCode = 1031;
constexpr int kSchedulePageSize = 20;
constexpr int kMaxSearchKeywords = 15;
constexpr int kMaxRecentProducts = 30;

} // namespace vudizara
