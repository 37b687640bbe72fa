// Which canvas feeds each selected channel while dual output is on.
#include "VEXChannelDataAPI.h"

#include <vex_channel_const.h>

#include <rir/rir-vertical.h>

using namespace channel_data;

namespace {
// Assigns enabled channels to the horizontal or the vertical canvas and keeps the choice in each
// record as g_channelDualOutput, where a missing value reads NoSet. Both assigning methods first
// see that each canvas has one channel and send further ones to the horizontal canvas; an
// exclusive channel is switched off instead. Changes of side are announced through
// sigSetChannelDualOutput. An installed probe replaces the program's own answer on whether dual
// output is on.
std::function<bool()> &dualOutputProbe()
{
    static std::function<bool()> probe;
    return probe;
}
} // namespace

bool VEXChannelDataAPI::isDualOutputOn() const
{
    const std::function<bool()> probe = dualOutputProbe();
    return probe ? probe() : vex_is_dual_output_on();
}

void VEXChannelDataAPI::setDualOutputProbe(std::function<bool()> probe)
{
    dualOutputProbe() = std::move(probe);
}

// Appends to the two lists without clearing them, so callers pass empty ones. A channel with no
// side goes into neither.
void VEXChannelDataAPI::getChannelCountOfOutputDirection(QList<QString> &horizontal, QList<QString> &vertical) const
{
    QReadLocker locker(&channelLock);
    for (auto it = channels.cbegin(); it != channels.cend(); ++it) {
        const int side = getInfo(*it, g_channelDualOutput, int(NoSet));
        if (side == HorizontalOutput)
            horizontal.append(it.key());
        else if (side == VerticalOutput)
            vertical.append(it.key());
    }
}

void VEXChannelDataAPI::setChannelDefaultOutputDirection()
{
    QList<QString> horizontal, vertical;
    getChannelCountOfOutputDirection(horizontal, vertical);
    qsizetype h = horizontal.size(), v = vertical.size();
    IChannelCommands *installed = commands.load();
    for (const QString &uuid : getCurrentSortedChannelsUUID()) {
        // A side already chosen is kept, and a channel that is not enabled gets none.
        if (getValueOfChannel(uuid, g_channelDualOutput, NoSet) != NoSet ||
            getValueOfChannel(uuid, g_channelUserStatus, -1) != Enabled)
            continue;
        if (installed && installed->isExclusiveChannel(uuid)) {
            setValueOfChannel(uuid, g_channelUserStatus, int(Disabled));
            emit channelActiveChanged(uuid, false);
            continue;
        }
        ChannelDualOutput side = HorizontalOutput;
        // h and v matter only as zero or not, so setting them to 1 is enough. With no sides set,
        // channels A, B and C in display order get horizontal, vertical and horizontal.
        if (h == 0) {
            h = 1;
        } else if (v == 0) {
            side = VerticalOutput;
            v = 1;
        }
        setValueOfChannel(uuid, g_channelDualOutput, side);
        emit sigSetChannelDualOutput(uuid, side);
    }
}

void VEXChannelDataAPI::setOutputDirectionWhenAddChannel(const QString &uuid)
{
    QList<QString> horizontal, vertical;
    getChannelCountOfOutputDirection(horizontal, vertical);
    IChannelCommands *installed = commands.load();
    if (installed && installed->isExclusiveChannel(uuid)) {
        setChannelUserStatus(uuid, Disabled, true, false);
        return;
    }
    // Queued, so the side below is stored before the status changes; enabling does not touch the
    // side.
    setChannelUserStatus(uuid, Enabled, true, false);
    // Vertical needs a horizontal channel and no vertical one: counts of 0 and 0 give horizontal,
    // 2 and 0 vertical, 1 and 1 horizontal.
    const ChannelDualOutput side = !horizontal.isEmpty() && vertical.isEmpty() ? VerticalOutput : HorizontalOutput;
    setValueOfChannel(uuid, g_channelDualOutput, side);
    emit sigSetChannelDualOutput(uuid, side);
}

bool VEXChannelDataAPI::isCanSetDualOutput(const QString &uuid) const
{
    return getValueOfChannel(uuid, g_channelUserStatus, -1) == Enabled;
}

void VEXChannelDataAPI::clearDualOutput()
{
    // The signals go out after the lock is let go, so a receiver on this
    // thread may read the store.
    QList<QString> cleared;
    {
        QWriteLocker locker(&channelLock);
        // Every record loses the key, so each reads NoSet; only those that had
        // a side are announced.
        for (auto it = channels.begin(); it != channels.end(); ++it) {
            const bool hadSide = getInfo(*it, g_channelDualOutput, int(NoSet)) != NoSet;
            it->remove(g_channelDualOutput);
            if (hadSide)
                cleared.append(it.key());
        }
    }
    for (const QString &uuid : std::as_const(cleared))
        emit sigSetChannelDualOutput(uuid, NoSet);
}
