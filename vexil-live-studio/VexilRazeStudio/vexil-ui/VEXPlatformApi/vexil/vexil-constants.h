#pragma once
// Paths and fixed values of the own live service's client.
#include <QString>

namespace vexil_constants {

inline const QString kStartPath = QStringLiteral("/raze/start");
inline const QString kDirectStartPath = QStringLiteral("/raze/direct/v2/start");
inline const QString kHeartbeatPath = QStringLiteral("/raze/direct/v2/%1/heartbeat");
inline const QString kSimulcastStopPath = QStringLiteral("/raze/%1/simulcast");
inline const QString kEndPath = QStringLiteral("/raze/%1/end");
inline const QString kDirectEndPath = QStringLiteral("/raze/direct/v2/%1/end");

constexpr int kHeartbeatMs = 10000;
constexpr int kRequestTimeoutMs = 15000;
constexpr int kToastMs = 5000;

// The service's start failures, as operation codes of the abort record.
constexpr int kRelayedNotJson = 9000;
constexpr int kRelayedTimeout = 9001;
constexpr int kDirectNotJson = 9002;
constexpr int kDirectRefused = 9003;
constexpr int kRelayedRefused = 9008;
constexpr int kDirectTimeout = 9025;

inline const QString kServiceName = QStringLiteral("VEXIL");
inline const QString kOcb2bName = QStringLiteral("ORBIN Cloud B2B");
inline const QString kDefaultTitle = QStringLiteral("VEXIL Raze");

} // namespace vexil_constants
