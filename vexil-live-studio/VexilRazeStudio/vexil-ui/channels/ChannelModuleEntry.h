#pragma once
// The channel module's entry: the channel data loaded at each sign-in, the
// product's sign-in and sign-out events, the launcher's channel messages and
// the messages posted to the launch wizard.
#include <vex-frontend-api.h>

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class IChannelHandler;
class QWidget;
class VEXChannelDataAPI;

// Loads the stored channels, registers the platform handlers, adds the
// sign-in platform's channel after a sign-in through the login window and
// starts the first refresh (the store's data thread).
void initChannelsData();
// 5 (signed in): initChannelsData on the store's thread; 1 (signed out): the
// store is emptied and saved.
void onUserLoginStateChanged(vex_frontend_event event, const QList<QVariant> &params, void *data);
// Type 4 selects a channel with a schedule (not while live, shifting or
// under a modal window); type 3 refetches the schedule lists.
void handleLauncherMsg(int type, const QJsonObject &msg);
void selectChannel(const QJsonObject &msg);
bool hasModalityWindow();
// The parent of every window and alert the module opens: the application's main window (the
// main view's when the application has none), so that they open over it and centred on it.
// Null without either. Main thread.
QWidget *getMainWindow();
void sendInfoToWidzard(const QVariantMap &info, int type);
void sendChannelData(const QVariantMap &info);
void sendLoadingState(bool loading);

// What registers one handler per platform with the store at each sign-in.
using PlatformRegistration = std::function<void(VEXChannelDataAPI *)>;
void setPlatformRegistration(PlatformRegistration registration);

// The platform whose channel a sign-in through the login window adds (the
// account signed in with it and it supports that), empty when none, and what
// makes that channel from the account data with the platform's handler.
using SignInChannelPlatform = std::function<QString()>;
using SignInChannelMaker = std::function<void(IChannelHandler *, const QString &)>;
void setSignInChannel(SignInChannelPlatform platform, SignInChannelMaker maker);
