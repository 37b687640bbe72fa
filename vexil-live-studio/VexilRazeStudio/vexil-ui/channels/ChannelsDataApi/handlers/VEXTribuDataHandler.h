#pragma once
// The channel handler of TRIBU: one sign-in is several channel records, one
// per community. A refresh hands the record to the channel's Tribu platform,
// which exchanges the sign-in code for tokens (first sign-in) or refreshes
// the token, and lists the communities; the store gets the records back
// exactly once, an error record when there is no platform or it goes first.
#include "ChannelDataBaseHandler.h"

class VEXTribuDataHandler : public ChannelDataBaseHandler
{
    Q_OBJECT
public:
    ~VEXTribuDataHandler() override;

    QString getPlatformName() const override;
    bool isMultiChildren() const override { return true; }
    bool tryToUpdate(const QVariantMap &record, const UpdateCallback &callback) override;
};
