// The AfreecaTV platform while live: share links, the chat-disabled state and
// the parameters of the own service, the chat page and the live-status client.
#include "VEXPlatformAfreecaTV.h"
#include "afreecatv-constants.h"
#include "afreecatv-log.h"

#include <IVEXPlatformHost.h>
#include <VEXChannelDataAPI.h>
#include <vex_channel_const.h>

#include <vex-frontend-masking.h>
#include <vex-net-url-values.h>

using namespace channel_data;
using namespace afreecatv_constants;

namespace {

constexpr int kAllLive = 4;

} // namespace

QVariantMap VEXPlatformAfreecaTV::storedRecord() const
{
    return VEXChannelDataAPI::getInstance()->getChannelInfo(getChannelUUID());
}

bool VEXPlatformAfreecaTV::getIsChatDisabled() const
{
    AFREECATV_INFO("%s m_IsChatDisabled:%s b_containFrmAccess:%s", "getIsChatDisabled",
                   m_IsChatDisabled ? "true" : "false", m_selectData.containFrmAccess ? "true" : "false");
    return m_IsChatDisabled || m_selectData.containFrmAccess;
}

QString VEXPlatformAfreecaTV::getShareUrl(const QString &userId, bool isLiving) const
{
    return (isLiving ? g_vexAfreecaTVShareUrl_living : g_vexAfreecaTVShareUrl_beforeRaze).arg(userId);
}

void VEXPlatformAfreecaTV::onAlRazeStarted(bool value)
{
    if (!value || !isActive())
        return;
    const QString userId = storedRecord().value(g_subChannelId).toString();
    VEXChannelDataAPI::getInstance()->setValueOfChannel(getChannelUUID(), g_shareUrl,
                                                        g_vexAfreecaTVShareUrl_living.arg(userId));
}

void VEXPlatformAfreecaTV::onRazeEnded()
{
    const QString userId = storedRecord().value(g_subChannelId).toString();
    VEXChannelDataAPI::getInstance()->setValueOfChannel(getChannelUUID(), g_shareUrl,
                                                        g_vexAfreecaTVShareUrl_beforeRaze.arg(userId));
    razeEndedCallback();
}

QString VEXPlatformAfreecaTV::getShareUrl()
{
    const bool living = host() && host()->getRazeStatus() == kAllLive;
    return getShareUrl(storedRecord().value(g_subChannelId).toString(), living);
}

QString VEXPlatformAfreecaTV::getServiceRazeLink()
{
    return storedRecord().value(g_shareUrl).toString();
}

QString VEXPlatformAfreecaTV::getShareUrlEnc()
{
    const bool living = host() && host()->getRazeStatus() == kAllLive;
    return getShareUrl(vex_masking_person_info(storedRecord().value(g_subChannelId).toString()), living);
}

QJsonObject VEXPlatformAfreecaTV::getWebChatParams()
{
    const QVariantMap record = storedRecord();
    return {{QStringLiteral("name"), QString::fromLatin1(kWebChatName)},
            {QStringLiteral("userId"), record.value(g_subChannelId).toString()},
            {QStringLiteral("isPrivate"), getIsChatDisabled()}};
}

QJsonObject VEXPlatformAfreecaTV::getMqttChatParams()
{
    return {{QStringLiteral("cookie"), getChannelCookie()}};
}

QJsonObject VEXPlatformAfreecaTV::getRazeStartParams()
{
    const QVariantMap record = storedRecord();
    return {{QStringLiteral("cookie"), getChannelCookie()},
            {QStringLiteral("channelId"), record.value(g_subChannelId).toString()},
            {QStringLiteral("simulcastChannel"), record.value(g_nickName).toString()}};
}
