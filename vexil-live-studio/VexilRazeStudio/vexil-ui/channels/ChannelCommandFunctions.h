#pragma once
// The channel commands that the channel widgets call. Every command is
// logged as it runs ("runCMD Twitch", "showChannelInfo {id}", ...).
#include <QPointer>
#include <QString>
#include <QStringList>

// Starts adding a channel of the platform or a custom server (the editor);
// a call while one runs is dropped.
void runCMD(const QString &cmd);
// Adds a custom server channel through the editor, on the preset when given.
void addRTMP(const QString &presetName);
// Edits a stored custom server channel; the store then fetches it again.
void editRTMP(const QString &uuid);
// The live-information dialog or the custom-server editor of the channel.
void showChannelInfo(const QString &uuid);
// The live-information dialog of a platform account channel.
void showRazeInfo(const QString &uuid);
// The share window; an error box when the channel has no address to share.
void showShareView(const QString &uuid);
// Deselects the other selected channels of a platform that streams one child channel at a time.
void childExclusive(const QString &uuid);
void disableAll(bool immediately);
// The channel settings window, its filter on that entry, run modally.
void showChannelsSetting(int index);
void showChannelsSetting(const QString &platformName);
bool isExclusiveChannel(const QString &uuid);
QString findExistEnabledExclusiveChannel();
// Whether a selected channel streams alone.
bool isEnabledExclusiveChannelExist();

class LoadingFrame;
class QWidget;
// Builds the channels bar into the main frame's channels container and lets
// the store wire its own signals; false without a container.
bool initChannelUI(QWidget *channelsContainer);
// The busy indicator: a turning picture centred on the parent, or at the
// pointer when there is none. Null once the frame is deleted.
QPointer<LoadingFrame> createBusyFrame(QWidget *parent);
