#pragma once
// Whether a custom server channel's address belongs to its platform: the
// address is compared with the policy's preset address of the platform, the
// Twitch ingest list of the start-up requests and librir's server lists of
// its common streaming services.
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

namespace vex::channels {

// (server name, server URL) of a service of librir's "rtmp_common" type, in
// its order; empty for a service it does not know.
QList<QPair<QString, QString>> getRirServer(const QString &service);

// The policy's exposed RTMP destinations: preset URL by stream name (a later
// order key wins for a repeated name).
QMap<QString, QString> presetRtmpUrls();

// True when the address is acceptable for the platform. A trailing slash is
// removed from the address itself.
bool checkRtmpUrlIsValid(const QString &platform, QString &url);

} // namespace vex::channels
