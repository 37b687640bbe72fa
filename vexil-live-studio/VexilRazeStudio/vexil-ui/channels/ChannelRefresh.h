#pragma once
// Fetching channels from their platforms (the store's data thread): a platform
// channel through its platform's handler, a custom channel through the account
// server's list. The handler's records are merged into the store, sub-channels
// added and removed, and each record's status decides what happens to its
// channel. A refresh pass ends when the store's hold count is back at 0; every
// platform update ends exactly once, with a network error when its handler has
// not answered in time.
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

bool updateChannelInfoFromNet(const QString &uuid);
void refreshChannel(const QString &uuid);
void refreshAllChannels();
bool updateChannelTypeFromNet(const QString &uuid, bool isRefresh);
bool updateRTMPTypeFromNet(const QString &uuid);
void handleUpdateRet(QList<QVariantMap> list);
bool updateSingleInfo(const QList<QVariantMap> &stored, const QString &platformName, int index,
                      QList<QVariantMap> &list, QList<QVariantMap> &result, int commandType, bool multiChildren);
void removeNotExist(const QList<QVariantMap> &stored, const QList<QVariantMap> &result);
void sortInfosByKey(QList<QVariantMap> &list, const QString &key);
void checkIfSettingNeedShow(int count, int commandType, const QString &platformName);
void setShowSettingTransation(const QString &platformName);
// False when the status ends the handling of the update's later records.
bool handleChannelStatus(const QVariantMap &record);
// Ends one platform update of the pass.
void endRefresh();

class IChannelHandler;
// The handler operations the refresh and the add command run; the product
// window installs them (the handlers live above this module).
struct ChannelHandlerCalls
{
    std::function<bool(IChannelHandler *, const QVariantMap &, const std::function<void(const QList<QVariantMap> &)> &)>
        tryToUpdate;
    std::function<void(IChannelHandler *, QList<QVariantMap> &)> updateDisplayInfo;
    std::function<void(IChannelHandler *, const QString &)> startLogin;
};
void setChannelHandlerCalls(ChannelHandlerCalls calls);
const ChannelHandlerCalls &channelHandlerCalls();

// How long a platform's handler may take to answer an update (30 s).
void setPlatformUpdateTimeout(int milliseconds);
