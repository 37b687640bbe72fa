#pragma once
// The channel handler of ORBIN Cloud B2B: one account's service holds several
// channels; a refresh starts the channel's platform object afresh (its live
// information, then the service's channel list); the live-end view shows
// each channel's views, likes and comments.
#include "ChannelDataBaseHandler.h"

class VEXOCB2BDataHandler : public ChannelDataBaseHandler
{
    Q_OBJECT
public:
    QString getPlatformName() const override;
    bool isMultiChildren() const override { return true; }
    bool tryToUpdate(const QVariantMap &record, const UpdateCallback &callback) override;
    bool hasCountsForRazeEnd() const override { return true; }
    QList<QPair<QString, QPixmap>> getEndRazeViewList(const QVariantMap &record) override;
};
