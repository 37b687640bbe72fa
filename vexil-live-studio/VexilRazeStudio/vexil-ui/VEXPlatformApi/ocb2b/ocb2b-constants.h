#pragma once
// Names and values of the cloud business platform.
#include <QString>

namespace ocb2b {

// The platform's name in channel records and the error-code table.
inline const QString kPlatformName = QStringLiteral("ORBIN Cloud B2B");
inline const QString kDefaultScope = QStringLiteral("PUBLIC");
inline const QString kBodyNotValid = QStringLiteral("body not valid");
// A refresh reply that holds no usable token.
inline constexpr int kRefreshNotObjectCode = 1999;
// A new live is reserved this many seconds ahead.
inline constexpr qint64 kReserveAheadSeconds = 20;

} // namespace ocb2b
