#pragma once
// What the Facebook platform needs of the layers above it (main thread): its
// live-information dialog, the chat page's privacy message and the manager's
// end of a broadcast. The live-information layer implements it and installs
// it; without one the platform prepares as the base does and skips the rest.
#include <QtGlobal>

class QWidget;
class VEXPlatformBase;
class VEXPlatformFacebook;

class IVEXFacebookHost
{
public:
    virtual ~IVEXFacebookHost() = default;
    // Runs the platform's live-information dialog modally: 1 accepted, 0 not.
    virtual int execRazeInfo(VEXPlatformFacebook *platform) = 0;
    // Tells the chat page whether the platform's chat is private.
    virtual void forwardPrivateChanged(const VEXPlatformBase *platform, bool isPrivate) = 0;
    // Makes the manager's end of a broadcast reset the platform's live data.
    virtual void watchRazeEnded(VEXPlatformFacebook *platform) = 0;
};
