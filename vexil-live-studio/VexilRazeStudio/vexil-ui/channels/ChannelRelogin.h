#pragma once
// Channels after a broadcast and after a login expired: every channel's state
// is reset when a broadcast ends; an expired channel is only marked while a
// broadcast runs, else removed and logged in again with the user's consent;
// the cloud business platform and the product's own account go back to the
// login view instead.
#include <VEXErrorHandler.h>

#include <QString>

void resetChannel(const QString &uuid);
void resetAllChannels();
void resetExpiredChannel(const QString &uuid, bool showAlert);
void reloginChannel(const QString &platformName, bool showAlert, const VEXErrorHandler::RetData &result);
void reloginVexilExpired(const VEXErrorHandler::RetData &result);
// A business channel whose login expired by the end of a live: the 26005
// alert, then the login view (main thread).
void endLivingBusinessExpired(const QString &channelName);
