#pragma once
// The channel handler of AfreecaTV: a refresh hands the record to the
// channel's AfreecaTV platform, which reads who the login cookie belongs to,
// the picture and the station's nickname; the store gets exactly one record
// back, an error record when there is no platform or it goes first.
#include "ChannelDataBaseHandler.h"

class VEXAfreecaTVDataHandler : public ChannelDataBaseHandler
{
    Q_OBJECT
public:
    QString getPlatformName() const override;
    bool tryToUpdate(const QVariantMap &record, const UpdateCallback &callback) override;
};
