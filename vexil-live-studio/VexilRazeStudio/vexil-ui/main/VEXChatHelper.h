#pragma once
// The chat tab of a channel, as the chat window lays its tabs out: which tab
// a channel's chat goes to and whether that tab shows a web page.
#include <QMap>
#include <QString>
#include <QVariant>

class VEXChatHelper
{
public:
    static VEXChatHelper *instance();

    // 0 all chats, 1 custom RTMP channels (no chat), 2 Twitch, 3 YouTube,
    // 4 Facebook, 5 Tavik, 6 ORBIN TV, 7 KASTO, 8 afreecaTV, 9 the shopping
    // live, 10 the cloud business platform, 11 anything else (no chat).
    int getIndexFromInfo(const QMap<QString, QVariant> &channelRecord) const;
    bool isCefWidgetIndex(int index) const { return index != 1 && index != 11; }
};
