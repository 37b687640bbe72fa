#pragma once
// The chat platforms that the chat template's display section offers (main thread). The
// channel store, which lies above the properties view, installs the lister; without one
// the section lists no platform.
#include <QList>
#include <QString>

#include <functional>

struct VEXChatPlatform
{
    QString name;    // the platform's name as the chat channels know it
    QString text;    // what the user reads
    QString picture; // the platform's picture file, or empty
};

namespace vex::properties {

using ChatPlatformLister = std::function<QList<VEXChatPlatform>()>;
void SetChatPlatformLister(ChatPlatformLister lister);
QList<VEXChatPlatform> ChatPlatforms();

} // namespace vex::properties
