// The channel record keys, platform lists and state texts, read back by name.
#include "vex_channel_const.h"

#include <gtest/gtest.h>

#include <QVariantMap>

TEST(ChannelKeys, OddSpellingsAreKeptAsStored)
{
    const struct
    {
        const QString &key;
        const char *stored;
    } cases[] = {
        {channel_data::g_handlerUUID, "hanlder_uuid"},
        {channel_data::g_authType, "authu_type"},
        {channel_data::g_broadcastStatus, "broadcast_staus"},
        {channel_data::g_userIconThumbnailUrl, "usr_icon_thumbnail_url"},
        {channel_data::g_isTwitchRtmpServerAuto, "isTwitchRtmp_ServerAuto"},
        {channel_data::reply_data, "replay_data"},
        {channel_data::g_catogry, "catogry"},
        {channel_data::g_razeInfoPrefix, "raze status:"},
        {channel_data::g_shareUrl, "share_url"},
        {channel_data::g_tavikExtraData, "contentDetails"},
        {channel_data::g_userID, "user_id"},
        {channel_data::g_rtmpUserID, "user_id"},
        {channel_data::g_channelCacheFile, "channel_cache.dat"},
        {channel_data::g_viewersHtml, R"(<p"><img border="0" src =":/resource/images/ic-liveend-view.svg"/> %L1</p>)"},
        {channel_data::g_likesHtml, R"(<p>< img src =":/resource/images/ic-liveend-like.svg"/> %L1</p>)"},
        {channel_transactions_keys::g_CMDType, "cmd_type"},
        {channel_transactions_keys::g_taskParameters, "parameters"},
    };
    QVariantMap record;
    for (const auto &c : cases) {
        EXPECT_EQ(c.key, QString::fromUtf8(c.stored));
        record.insert(QString::fromUtf8(c.stored), c.stored);
    }
    // A record written by the store under its stored names reads back through the constants.
    EXPECT_EQ(record.value(channel_data::g_handlerUUID).toString(), QStringLiteral("hanlder_uuid"));
    EXPECT_EQ(channel_data::g_defaultExpiresSeconds, 3500);
    EXPECT_STREQ(channel_data::SHARE_URL_KEY, "share_url");
}

TEST(ChannelKeys, PlatformListsAndStateTexts)
{
    ASSERT_EQ(channel_data::gDefaultPlatform.size(), 9);
    ASSERT_EQ(channel_data::g_allPlatforms.size(), 11);
    EXPECT_EQ(channel_data::g_allPlatforms.mid(0, 9), channel_data::gDefaultPlatform);
    EXPECT_EQ(channel_data::g_allPlatforms.mid(9), QStringList({"drava space", "TEMBA"}));
    EXPECT_EQ(channel_data::g_exclusivePlatform.last(), QStringLiteral("Custom RIST"));
    EXPECT_EQ(channel_data::g_platformsToClearData.size(), 7);

    EXPECT_EQ(channel_data::RazeStatesMap.size(), 10);
    EXPECT_EQ(channel_data::RecordStatesMap.size(), 7);
    EXPECT_EQ(channel_data::RazeStatesMap.value(4), QStringLiteral("StreamStarted ( stream started successfull )"));
    EXPECT_EQ(channel_data::RecordStatesMap.value(6), QStringLiteral("RecordStopped( record stopped successfull )"));
    for (int outside : {-1, 10, 99})
        EXPECT_TRUE(channel_data::RazeStatesMap.value(outside).isEmpty()) << outside;
    for (int outside : {-1, 7})
        EXPECT_TRUE(channel_data::RecordStatesMap.value(outside).isEmpty()) << outside;
}
