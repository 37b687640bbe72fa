/*
 * Pure virtual calls through which a module reads and changes channel records without depending on
 * the class that stores them. Records come back by value, so an edit to one reaches the store only
 * when it is passed to a writing call.
 */
#pragma once
// The channel store's record interface as other modules hold it.
#include <QMap>
#include <QString>
#include <QVariantMap>

class VEXChannelPublicAPI
{
public:
    virtual ~VEXChannelPublicAPI() = default;
    virtual void setChannelInfos(const QVariantMap &record, bool notify, bool refreshImage) = 0;
    virtual void addChannelInfo(const QVariantMap &record, bool notify) = 0;
    virtual bool isChannelInfoExists(const QString &uuid) const = 0;
    virtual bool isEmpty() const = 0;
    virtual QVariantMap getChannelInfo(const QString &uuid) const = 0;
    virtual int getChannelStatus(const QString &uuid) const = 0;
    virtual QMap<QString, QVariantMap> getAllChannelInfo() const = 0;
    virtual void removeChannelInfo(const QString &uuid, bool notify, bool syncServer) = 0;
    virtual void clearAll() = 0;
};
