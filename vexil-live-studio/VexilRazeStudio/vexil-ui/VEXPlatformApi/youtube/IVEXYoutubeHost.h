#pragma once
// What the YouTube platform needs of the layers above it (main thread): the
// platform manager's signals, go-live facts and requests. The live-information library
// implements it and installs it, so this folder links neither.
#include <vex-platform-types.h>

#include <QStringList>

class VEXPlatformBase;
class VEXPlatformYoutube;

class IVEXYoutubeHost
{
public:
    virtual ~IVEXYoutubeHost() = default;

    // Connects the manager's channel-removed and live-ended signals to the platform.
    virtual void attach(VEXPlatformYoutube *platform) = 0;
    // The channel ids of the current go-live.
    virtual QStringList razeChannelUuids() const = 0;
    // Ends this platform's broadcast as a live-status end request would.
    virtual void requestBroadcastEnd(VEXPlatformBase *platform, DualOutputType output) = 0;
    // The output's size as "WxH".
    virtual QString outputResolution(bool vertical) const = 0;
    // The frontend event of a rehearsal that YouTube turned into a live.
    virtual void raiseRehearsalSwitchedToRaze() = 0;
};
