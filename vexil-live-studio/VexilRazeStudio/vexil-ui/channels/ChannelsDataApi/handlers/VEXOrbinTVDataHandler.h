#pragma once
// The channel handler of ORBIN TV: one account holds several broadcast
// channels; a refresh goes to the channel's platform object, which signs the
// account in from the login cookies and reads its channel list.
#include "ChannelDataBaseHandler.h"

class VEXOrbinTVDataHandler : public ChannelDataBaseHandler
{
    Q_OBJECT
public:
    QString getPlatformName() const override;
    bool isMultiChildren() const override { return true; }
    bool tryToUpdate(const QVariantMap &record, const UpdateCallback &callback) override;
};
