#pragma once
// The channel handler of Facebook: a refresh hands the record to the channel's
// Facebook platform, which exchanges the token for a long-lived one and reads
// the user; the platform's working record goes back to the store. Not yet:
// several channels per account and its live-end counts.
#include "ChannelDataBaseHandler.h"

class VEXFacebookDataHandler : public ChannelDataBaseHandler
{
    Q_OBJECT
public:
    QString getPlatformName() const override;
    bool tryToUpdate(const QVariantMap &record, const UpdateCallback &callback) override;
};
