#pragma once
// Names, limits and the token rule of the Tribu platform.
#include <QDateTime>
#include <QVariantMap>

namespace tribu_constants {

inline constexpr const char *kRequestId = "TRIBU";
inline constexpr const char *kPlatformName = "TRIBU";
// The stored lifetime is the server's minus this, so that a token is renewed early.
inline constexpr int kLifetimeReserveSeconds = 1800;
inline constexpr int kDefaultLifetimeSeconds = 3500;
inline constexpr int kTokenMarginSeconds = 180;
inline constexpr int kResultCreated = 1;
inline constexpr int kToastMs = 5000;

} // namespace tribu_constants
