#pragma once
// Names and values of the Orbin TV platform: its name in channel records and
// the error table, the language of its chat, the profile keys, the downloaded
// images' file-name prefix and the persisted token's group.
#include <QString>

namespace orbintv {

inline const QString kPlatformName = QStringLiteral("ORBIN TV");
inline constexpr const char *kRequestId = "OrbinTV";
inline const QString kLanguage = QStringLiteral("ko");
inline const QString kDefaultNickName = QStringLiteral("No Name");
inline const QString kKeyNickName = QStringLiteral("nick_name");
inline const QString kKeyImageUrl = QStringLiteral("image_url");
inline const QString kImageFilePrefix = QStringLiteral("orbintv-");
inline const QString kTokenGroup = QStringLiteral("OrbinTVToken");
// The credential store's key of the persisted token.
inline const QString kTokenSecretKey = QStringLiteral("orbintv/token");
inline const QString kClosedStatus = QStringLiteral("CLOSED");
// The service's wall clock is UTC+9.
inline constexpr int kServiceOffsetSeconds = 9 * 3600;
inline constexpr int kStandardBackSeconds = 1800;
inline constexpr int kStandardAheadSeconds = 259200;
inline constexpr int kNoticeAheadSeconds = 1800;
inline constexpr int kPublishingRetryMs = 1000;
// A check that still finds the stream idle after this many retries fails.
inline constexpr int kPublishingRetryLimit = 14;
inline constexpr int kLocalFailure = -10000;
inline constexpr int kTitleLimit = 75;
// The opened live's status is read this often while the broadcast runs.
inline constexpr int kStatusPollMs = 5000;
// The live record's failure code and the manager's end type of a live the
// service ended.
inline constexpr int kRemoteEndCode = 9021;
inline constexpr int kEndTypeOther = 4;

} // namespace orbintv
