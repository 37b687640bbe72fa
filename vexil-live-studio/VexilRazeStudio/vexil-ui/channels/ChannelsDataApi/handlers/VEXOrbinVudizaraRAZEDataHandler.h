#pragma once
// The channel handler of the shopping live service: a refresh hands the
// channel record to the channel's platform object, which reads the account
// again and answers the store's callback with the updated record. Everything
// else is the base handler's.
#include "ChannelDataBaseHandler.h"

class VEXOrbinVudizaraRAZEDataHandler : public ChannelDataBaseHandler
{
    Q_OBJECT
public:
    QString getPlatformName() const override;
    bool isMultiChildren() const override { return false; }
    // False when the callback was already called with an error copy of the record.
    bool tryToUpdate(const QVariantMap &record, const UpdateCallback &callback) override;
};
