#pragma once

// Fixed values of the local services program.

#include <QByteArray>

namespace vex::localsvc {

// PBKDF2-HMAC-SHA256 work factor of a new password hash (a stored hash keeps its own).
constexpr int kPasswordIterations = 600000;
constexpr int kPasswordSaltBytes = 16;
constexpr int kSessionTokenBytes = 32;

// The ports a user may write down, RTMP's and MQTT's own; a free port when taken. (The broker
// cannot take a privileged port: mosquitto started as root gives root up before it listens.)
constexpr quint16 kDefaultIngestPort = 1935;
constexpr quint16 kDefaultBrokerPort = 1883;

// Requests the services keep in memory (the stand-in server records them).
constexpr int kRecordedRequests = 200;

// The session cookie of the product's account and its check cookie.
inline const QByteArray kSessionCookie = "ZEO_SES";
inline const QByteArray kCheckCookie = "ZEO_CHK";

// Path bases of the API gateway (production, then development).
inline const QByteArray kAuthBases[] = {"/vexil_pc/vexil-auth-api", "/vexil_pc/auth-api"};
inline const QByteArray kOwnServiceBase = "/vexil_pc/vexil-api/raze/";

// A direct broadcast without a heartbeat for this long has ended (six missed heartbeats).
constexpr int kDirectExpiryMs = 60000;

// The ingest's application that the own live service publishes to.
inline const QString kRelayKeyPrefix = QStringLiteral("raze-");

// The state folder's files.
inline const QString kAccountFileName = QStringLiteral("accounts.json");
inline const QString kChannelFileName = QStringLiteral("channels.json");
inline const QString kIngestStateFileName = QStringLiteral("ingest.json");
inline const QString kIngestFolderName = QStringLiteral("ingest");
inline const QString kMailFolderName = QStringLiteral("mail");
inline const QString kCrashUploadFolderName = QStringLiteral("crash-uploads");

} // namespace vex::localsvc
