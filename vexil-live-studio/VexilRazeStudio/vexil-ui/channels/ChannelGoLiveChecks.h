#pragma once
// The channel checks before a broadcast: a channel is selected and this
// program's version supports every selected platform (else the update
// question); the main window's own checks follow in VEXChannelCommands.
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

bool checkChannelsState();
bool checkVersion();
bool isCurrentVersionCanDoNext(const QStringList &platformNames, QWidget *parent);
bool isCurrentVersionCanDoNext(const QString &platformName, QWidget *parent);

// Whether this version supports the platform by the policy's required
// versions, and when not, whether the update is required.
struct PlatformVersionSupport
{
    bool supported = true;
    bool forceUpdate = false;
};
PlatformVersionSupport platformVersionSupport(const QString &platformName);

// Starts the program's update (the product window installs it).
void setProgramUpdateStarter(std::function<void()> starter);
