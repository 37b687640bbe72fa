#pragma once
// The channel handler of ORBIN Cloud B2B, as far as the channel store needs it: the
// platform's name. Not yet: its login refresh, several channels per account
// and its live-end counts; a refresh of its channels starts nothing.
#include "ChannelDataBaseHandler.h"

class VEXOCB2BDataHandler : public ChannelDataBaseHandler
{
    Q_OBJECT
public:
    QString getPlatformName() const override;
};
