#pragma once
// The per-platform channel handler as the store holds it: its name, whether
// one account keeps several channels, and the reset after a broadcast. The
// handlers' web steps are not built yet.
#include <QString>

class ChannelDataBaseHandler
{
public:
    // Why a handler is reset; 1: only the live data after a broadcast.
    enum ResetReason { ResetAll = 0, ResetRazeEnd = 1 };

    virtual ~ChannelDataBaseHandler() = default;
    virtual void initialization() {}
    virtual QString getPlatformName() const = 0;
    virtual bool isMultiChildren() const { return false; }
    virtual bool hasCountsForRazeEnd() const { return false; }
    virtual void resetData(ResetReason) {}
    // The live information of one of its channels; none by default.
    virtual void showRazeInfo(const QString &) {}
};
