#pragma once
// What the channel store asks of a platform's channel handler: its name,
// whether one account keeps several channels, the resets after a broadcast
// and at a refresh, the live information and the live-end rows. The handlers
// themselves (logins, web refreshes) live above the store and implement this.
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QString>
#include <QVariantMap>

class IChannelHandler
{
public:
    // Which reset runs: 0 both, 1 the live data after a broadcast, 2 (and any
    // other value) the refresh reset.
    // A fixed type: a caller may pass any other value, which must stay a valid one.
    enum ResetReson : int { ResetAll = 0, ResetRazeEnd = 1, ResetRefresh = 2 };

    virtual ~IChannelHandler() = default;
    virtual void initialization() {}
    virtual QString getPlatformName() const = 0;
    virtual bool isMultiChildren() const { return false; }
    virtual bool hasCountsForRazeEnd() const { return false; }
    virtual void resetData(const ResetReson &) {}
    // The live information of one of its channels; none by default.
    virtual void showRazeInfo(const QString &) {}
    // The live-end statistics rows of a channel record (text, icon).
    virtual QList<QPair<QString, QPixmap>> getEndRazeViewList(const QVariantMap &) { return {}; }
    // How the store lets go of the handler; a handler living on another
    // thread is deleted there.
    virtual void dispose() { delete this; }
};
