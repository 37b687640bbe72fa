/*
 * Picks the chat tab of a channel from the record's data type, looking up the platform name just
 * for type 1, through a function-local static object that holds no state.
 */
#include "VEXChatHelper.h"
#include "main-log.h"

#include <vex_channel_const.h>

#include <liblog.h>

#include <array>
#include <utility>

VEXChatHelper *VEXChatHelper::instance()
{
    static VEXChatHelper helper;
    return &helper;
}

int VEXChatHelper::getIndexFromInfo(const QMap<QString, QVariant> &channelRecord) const
{
    if (channelRecord.isEmpty())
        return 11;
    const QString platform = channelRecord.value(channel_data::g_fixPlatformName).toString();
    // A record without a data type counts as 3 and so lands on tab 1, whatever its platform. Type
    // 1 goes on to the name table; 2, 0 or a negative value gives 11.
    const int dataType = channelRecord.value(channel_data::g_data_type, 3).toInt();
    VEX_LOG_INFO(CHATHELPER_MODULE, "platformName = %s", platform.toUtf8().constData());
    if (dataType > 2)
        return 1;
    if (dataType != 1)
        return 11;
    static const std::array<std::pair<const char *, int>, 9> tabs{{{"Twitch", 2},
                                                                   {"YouTube", 3},
                                                                   {"ORBIN TV", 6},
                                                                   {"KASTO", 7},
                                                                   {"Facebook", 4},
                                                                   {"afreecaTV", 8},
                                                                   {"Orbin Vudizara RAZE", 9},
                                                                   {"ORBIN Cloud B2B", 10},
                                                                   {"TAVIK", 5}}};
    // The match is exact and case-sensitive: "Twitch" gives 2, while "twitch" falls through to 11.
    for (const auto &[name, index] : tabs) {
        if (platform == QLatin1String(name))
            return index;
    }
    return 11;
}
