#pragma once
// What the platform objects need of the platform manager and the own live
// service (main thread). The manager implements it and installs itself, so
// the platform folders never link the manager.
#include "vex-platform-types.h"

#include <QString>
#include <QStringList>

#include <list>
#include <string>
#include <string_view>

class VEXPlatformBase;

class IVEXPlatformHost
{
public:
    virtual ~IVEXPlatformHost() = default;

    // The manager's live status: 0 idle, 1 preparing, 3 output started,
    // 4 all live, 5 stop requested, 7 output stopped, 8 ended.
    virtual int getRazeStatus() const = 0;
    virtual std::list<VEXPlatformBase *> getActivePlatforms() const = 0;
    virtual std::list<VEXPlatformBase *> getHorizontalPlatforms() const = 0;
    virtual std::list<VEXPlatformBase *> getVerticalPlatforms() const = 0;

    // Step results of the platforms.
    virtual void activateCallback(VEXPlatformBase *platform, bool ok) = 0;
    virtual void deactivateCallback(VEXPlatformBase *platform, bool ok) = 0;
    virtual void prepareRazeCallback(bool ok) = 0;
    virtual void checkAllPlatformRazeStarted() = 0;
    virtual void prepareFinishCallback() = 0;
    virtual void razeStoppedCallback() = 0;
    virtual void razeEndedCallback() = 0;
    virtual void notifyRazeLeftMinutes(VEXPlatformBase *platform, int maxMinutes, int leftMinutes) = 0;

    // The stream service of one output (a platform that streams it alone).
    virtual void saveStreamSettings(std::string name, std::string streamUrl, std::string_view streamKey, bool vertical,
                                    const QString &user, const QString &password) = 0;
    virtual void setPlatformUrl() = 0;

    // The main window's count of outputs and the channel commands' test of a
    // channel that must be the only one of a broadcast.
    virtual void changeOutputCount(int step) = 0;
    virtual bool isExclusiveChannel(const QString &uuid) const = 0;

    // The own live service: the last step of each chain, and its video
    // sequence of one output (0 when that output does not go through it).
    virtual void ownServicePrepareRaze(bool ok) = 0;
    virtual void ownServicePrepareFinish() = 0;
    virtual void ownServiceRazeStopped() = 0;
    virtual void ownServiceRazeEnded() = 0;
    virtual void ownServiceInactive(VEXPlatformBase *platform, bool ok) = 0;
    virtual int ownServiceVideoSeq(bool vertical) const = 0;
    // True when the platform's output goes through the own live service's relay.
    virtual bool isVexilRaze(const VEXPlatformBase *) const { return false; }
    // The channels the manager recorded for the broadcast while preparing it.
    virtual QStringList broadcastChannelUuids() const { return {}; }
    // The platform of a channel whose stored record changed takes the new record.
    virtual void onUpdateChannel(const QString &) {}
    // The name of a platform as the user reads it in notices.
    virtual QString platformDisplayName(const QString &channelName) const { return channelName; }

    // A platform that sees its live ended by the service ends the broadcast
    // (the manager's end type and outputs) and writes the live record.
    virtual void stopStreaming(const QString &, int, DualOutputType) {}
    virtual void sendRazeAnalog(bool, const QString &, int) const {}
};
