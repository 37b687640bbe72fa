#pragma once
// What the channel store asks of the account server's custom channel service:
// uploading a new or changed custom server channel, deleting one there (the
// store drops the record only when the server confirms), uploading one to the
// service's current interface, and bringing the store in line with the
// account's list. The channels module
// installs one implementation; without it custom channels stay local.
#include <QString>

class ICustomChannelServer
{
public:
    virtual ~ICustomChannelServer() = default;
    virtual bool RTMPAddToVexil(const QString &uuid) = 0;
    virtual bool RTMPUpdateToVexil(const QString &uuid) = 0;
    virtual bool RTMPDeleteToVexil(const QString &uuid) = 0;
    virtual bool AddOrgDataToNewApi(const QString &uuid, bool isFlag) = 0;
    virtual void updateAllRtmps() = 0;
};
