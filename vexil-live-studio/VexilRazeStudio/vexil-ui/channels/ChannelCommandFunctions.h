#pragma once
// The channel commands that the channel widgets call. Not yet: platform
// logins and the custom-server editor behind runCMD, the share window and
// the network alert; those calls are recorded (channelCommandCalls) and
// logged instead. showChannelsSetting also opens the settings window.
#include <QString>
#include <QStringList>

// Starts adding a channel of the platform (or a custom server).
void runCMD(const QString &cmd);
// The live-information dialog or the custom-server editor of the channel.
void showChannelInfo(const QString &uuid);
// The share window; an error box when the channel has no address to share.
void showShareView(const QString &uuid);
// Deselects the other selected channels of a platform that streams one child channel at a time.
void childExclusive(const QString &uuid);
void disableAll(bool immediately);
// The channel settings window, its filter on that entry, run modally.
void showChannelsSetting(int index);
// The alert for channels that could not be refreshed.
void showNetworkErrorAlert();
bool isExclusiveChannel(const QString &uuid);
QString findExistEnabledExclusiveChannel();

// The recorded calls ("runCMD Twitch", "showChannelInfo {id}", ...), oldest first.
QStringList &channelCommandCalls();
