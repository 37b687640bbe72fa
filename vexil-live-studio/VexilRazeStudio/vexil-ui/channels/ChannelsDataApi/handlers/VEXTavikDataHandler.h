#pragma once
// The channel handler of TAVIK: one account holds several channels; a refresh
// goes to the channel's platform object, which reads the account's channel
// list; the live-end view shows each channel's viewer count.
#include "ChannelDataBaseHandler.h"

class VEXTavikDataHandler : public ChannelDataBaseHandler
{
    Q_OBJECT
public:
    ~VEXTavikDataHandler() override;

    QString getPlatformName() const override;
    bool isMultiChildren() const override { return true; }
    bool tryToUpdate(const QVariantMap &record, const UpdateCallback &callback) override;
    bool hasCountsForRazeEnd() const override { return true; }
    QList<QPair<QString, QPixmap>> getEndRazeViewList(const QVariantMap &record) override;
};
