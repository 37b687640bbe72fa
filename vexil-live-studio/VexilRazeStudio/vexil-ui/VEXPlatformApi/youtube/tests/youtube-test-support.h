/*
 * Lets a YouTube platform object run in a test without the real manager. youtubeChannel builds the
 * record to put in the channel store, and a StatusOnlyHost is the platforms' host for as long as
 * it lives. A test steers that host by writing status and active; the callbacks do nothing, so
 * what a platform reports to its manager ends here without effect.
 */
#pragma once
// What the YouTube platform's tests share: the channel record of a signed-in
// YouTube account, a platform manager that only answers its live status, and
// the log lines (the shared collector).
#include <IVEXPlatformHost.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformBase.h>

#include <vex-test-log-lines.h>
#include <vex_channel_const.h>

#include <QDateTime>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace vex::test {

// The token's life runs from grantedAt for expiresIn seconds, 3420 being 57 minutes. A test gets
// an expired grant by passing an older time, such as two days ago.
inline QVariantMap youtubeChannel(const QString &uuid, const QString &accessToken, const QString &refreshToken,
                                  const QDateTime &grantedAt = QDateTime::currentDateTime(), int expiresIn = 3420)
{
    return QVariantMap{{channel_data::g_channelUUID, uuid},
                       {channel_data::g_data_type, 1},
                       {channel_data::g_fixPlatformName, QStringLiteral("YouTube")},
                       {channel_data::g_channelName, QStringLiteral("YouTube")},
                       {channel_data::g_nickName, QStringLiteral("Vexil Tube")},
                       {channel_data::g_displayOrder, 1},
                       {channel_data::g_channelStatus, 7},
                       {channel_data::g_channelUserStatus, 1},
                       {channel_data::g_channelToken, accessToken},
                       {channel_data::g_refreshToken, refreshToken},
                       {channel_data::g_createTime, grantedAt},
                       {channel_data::g_expires_in, expiresIn},
                       {channel_data::g_shareUrl, QStringLiteral("https://youtube.test/channel/UCvexil")}};
}

// A manager that answers its live status and the platforms it was given.
struct StatusOnlyHost : IVEXPlatformHost
{
    // The host pointer is shared by the platforms, and the destructor sets it to null, not back to
    // an earlier host, so the lives of two such objects must not overlap.
    StatusOnlyHost() { VEXPlatformBase::setHost(this); }
    ~StatusOnlyHost() override { VEXPlatformBase::setHost(nullptr); }

    int getRazeStatus() const override { return status; }
    // The same list serves as the horizontal one, while the vertical list stays empty.
    std::list<VEXPlatformBase *> getActivePlatforms() const override { return active; }
    std::list<VEXPlatformBase *> getHorizontalPlatforms() const override { return active; }
    std::list<VEXPlatformBase *> getVerticalPlatforms() const override { return {}; }
    void activateCallback(VEXPlatformBase *, bool) override {}
    void deactivateCallback(VEXPlatformBase *, bool) override {}
    void prepareRazeCallback(bool) override {}
    void checkAllPlatformRazeStarted() override {}
    void prepareFinishCallback() override {}
    void razeStoppedCallback() override {}
    void razeEndedCallback() override {}
    void notifyRazeLeftMinutes(VEXPlatformBase *, int, int) override {}
    void saveStreamSettings(std::string, std::string, std::string_view, bool, const QString &, const QString &) override
    {
    }
    void setPlatformUrl() override {}
    void changeOutputCount(int) override {}
    bool isExclusiveChannel(const QString &) const override { return false; }
    void ownServicePrepareRaze(bool) override {}
    void ownServicePrepareFinish() override {}
    void ownServiceRazeStopped() override {}
    void ownServiceRazeEnded() override {}
    void ownServiceInactive(VEXPlatformBase *, bool) override {}
    int ownServiceVideoSeq(bool) const override { return 0; }

    // VEXPlatformYoutube takes 1 as preparing and 4 as live.
    int status = 0;
    // Plain pointers, not owned: a platform listed here must stay alive until it is taken out.
    std::list<VEXPlatformBase *> active;
};

} // namespace vex::test
