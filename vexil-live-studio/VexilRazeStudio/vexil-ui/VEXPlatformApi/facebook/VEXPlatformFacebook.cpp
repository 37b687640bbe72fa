#include "VEXPlatformFacebook.h"

#include <rir-app-text.h>
#include <vex-platform-registry.h>
#include <vex_channel_const.h>

#include <QList>

VEX_REGISTER_PLATFORM(VEXServiceType::Facebook, VEXPlatformFacebook)

namespace {

// Existing Facebook platforms in the order they were built.
QList<VEXPlatformFacebook *> &livePlatforms()
{
    static QList<VEXPlatformFacebook *> list;
    return list;
}

IVEXFacebookHost *g_facebookHost = nullptr;
bool g_facebookHostChosen = false; // set by name: the default host gives way

} // namespace

QString vex_facebook_text(const char *key)
{
    const char *text = Str(key);
    return QString::fromUtf8(text && *text ? text : key);
}

VEXPlatformFacebook::VEXPlatformFacebook()
{
    shareObjectList = {vex_facebook_text("facebook.channel.type.timeline"),
                       vex_facebook_text("facebook.channel.type.group"),
                       vex_facebook_text("facebook.channel.type.page")};
    if (g_facebookHost)
        g_facebookHost->watchRazeEnded(this);
    privacyItemList = {{TimelinePublicId, vex_facebook_text("facebook.privacy.type.all")},
                       {TimelineFriendId, vex_facebook_text("facebook.privacy.type.all.friends")},
                       {TimelineOnlymeId, vex_facebook_text("facebook.privacy.type.self")}};
    livePlatforms().append(this);
}

VEXPlatformFacebook::~VEXPlatformFacebook()
{
    livePlatforms().removeAll(this);
}

VEXPlatformFacebook *VEXPlatformFacebook::first()
{
    return livePlatforms().isEmpty() ? nullptr : livePlatforms().first();
}

void VEXPlatformFacebook::setHost(IVEXFacebookHost *host)
{
    g_facebookHost = host;
    g_facebookHostChosen = true;
}

void VEXPlatformFacebook::setDefaultHost(IVEXFacebookHost *host)
{
    if (!g_facebookHostChosen)
        g_facebookHost = host;
}

IVEXFacebookHost *VEXPlatformFacebook::facebookHost()
{
    return g_facebookHost;
}

bool VEXPlatformFacebook::isTimelineTarget() const
{
    return prepareInfo.firstName == vex_facebook_text("facebook.channel.type.timeline");
}

bool VEXPlatformFacebook::isGroupTarget() const
{
    return prepareInfo.firstName == vex_facebook_text("facebook.channel.type.group");
}

bool VEXPlatformFacebook::isPageTarget() const
{
    return prepareInfo.firstName == vex_facebook_text("facebook.channel.type.page");
}

void VEXPlatformFacebook::setSrcInfo(const QMap<QString, QVariant> &record)
{
    srcInfo = record;
    clearInfoData();
}

void VEXPlatformFacebook::clearInfoData()
{
    groupItemList.clear();
    pageItemList.clear();
    gameItemList.clear();
    prepareInfo = {};
    createdTarget.clear();
}

QString VEXPlatformFacebook::getAccessToken() const
{
    return srcInfo.value(channel_data::g_channelToken).toString();
}

QString VEXPlatformFacebook::getRazeAccessToken() const
{
    if (!isPageTarget())
        return getAccessToken();
    bool matched = false;
    QString token;
    for (const FacebookPageInfo &page : pageItemList) {
        if (page.id == prepareInfo.secondId) {
            matched = true;
            token = page.accessToken;
        }
    }
    return matched ? token : getAccessToken();
}

QString VEXPlatformFacebook::getTimelinePrivacy() const
{
    return isTimelineTarget() ? prepareInfo.secondId : QString();
}

QString VEXPlatformFacebook::getGameId(const QString &gameName) const
{
    for (const FacebookGameInfo &game : gameItemList)
        if (game.name == gameName)
            return game.id;
    return {};
}

namespace {

template <typename List, typename Field> QStringList column(const List &list, Field field)
{
    QStringList out;
    for (const auto &entry : list)
        out << entry.*field;
    return out;
}

} // namespace

QStringList VEXPlatformFacebook::getItemNameList(const QString &itemType) const
{
    if (itemType == FacebookPrivacyItemType)
        return column(privacyItemList, &FacebookPrivacyInfo::privacyName);
    if (itemType == FacebookGroupItemType)
        return column(groupItemList, &FacebookGroupInfo::name);
    if (itemType == FacebookPageItemType)
        return column(pageItemList, &FacebookPageInfo::name);
    if (itemType == FacebookGameItemType)
        return column(gameItemList, &FacebookGameInfo::name);
    return {};
}

QStringList VEXPlatformFacebook::getItemIdList(const QString &itemType) const
{
    if (itemType == FacebookPrivacyItemType)
        return column(privacyItemList, &FacebookPrivacyInfo::privacyId);
    if (itemType == FacebookGroupItemType)
        return column(groupItemList, &FacebookGroupInfo::id);
    if (itemType == FacebookPageItemType)
        return column(pageItemList, &FacebookPageInfo::id);
    if (itemType == FacebookGameItemType)
        return column(gameItemList, &FacebookGameInfo::id);
    return {};
}

void VEXPlatformFacebook::getItemInfo(const QString &itemType, const int &index, QString &name, QString &id) const
{
    const QStringList names = getItemNameList(itemType);
    const QStringList ids = getItemIdList(itemType);
    // An index outside the list leaves both untouched.
    if (index < 0 || index >= names.size() || index >= ids.size())
        return;
    name = names.at(index);
    id = ids.at(index);
}

QString VEXPlatformFacebook::getItemName(const QString &id, const QString &itemType) const
{
    const QStringList ids = getItemIdList(itemType);
    const int index = ids.indexOf(id);
    return index < 0 ? QString() : getItemNameList(itemType).value(index);
}
