// The values of "Policy_Publish.json" and the resolution guide.
#include "VEXPlatformApi.h"
#include "VEXPlatformLookups.h"
#include "VEXSyncServerManager.h"

#include <channel-data.h>
#include "sync-server-lazy.h"

#include <vex-deployment.h>
#include <vex-json.h>
#include <vex_channel_const.h>

#include <QJsonArray>
#include <QRegularExpression>

#include <map>

namespace {

// A missing key or a value of another type gives an empty object, so callers can go on reading
// without a check.
QJsonObject objectAt(const QJsonObject &json, const char *key)
{
    return json.value(QLatin1String(key)).toObject();
}

// A map section: replaced when it is an object, kept otherwise.
bool replaceMapSection(const QJsonObject &publish, const char *key, QVariantMap &member, const char *countLog,
                       const char *failLog)
{
    // A missing key reads as undefined, which is not an object, so the member is kept. An empty
    // object does count as an object and empties the member.
    const QJsonValue value = publish.value(QLatin1String(key));
    if (!value.isObject()) {
        SYNC_INFO("%s", failLog);
        return false;
    }
    member = value.toObject().toVariantMap();
    // countLog is itself the format string, so the text passed in must hold exactly one %d for the
    // entry count.
    SYNC_INFO(countLog, int(member.size()));
    return true;
}

} // namespace

// Builds the map from platform key to its "resolutionFps" object, the form that
// checkChannelResolutionFpsValid reads: resolution first, then the accepted rate or rates.
bool VEXSyncServerManager::initSupportedResolutionFPS(const QJsonObject &publish)
{
    const QJsonValue value = publish.value(QStringLiteral("supportedResolutionFPS"));
    if (!value.isObject()) {
        SYNC_INFO("sync server status: init supported resolution fps info failed ,because the supportedResolutionFPS "
                  "value is not json object");
        return false;
    }
    // Cleared only after the type check above, so a malformed section leaves the former limits in
    // force.
    m_platformFPSMap.clear();
    const QJsonObject platforms = value.toObject();
    for (auto it = platforms.begin(); it != platforms.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        // Only platforms flagged as limited are stored, and a missing flag counts as false. The
        // output check relies on this: a platform absent from the map accepts any format.
        if (entry.value(QStringLiteral("hasResolutionLimit")).toBool(false))
            m_platformFPSMap.insert(it.key(), entry.value(QStringLiteral("resolutionFps")).toObject().toVariantMap());
    }
    SYNC_INFO("sync server status: init supported resolution fps info success ,m_platformFPSMap count() is %d",
              int(m_platformFPSMap.size()));
    return true;
}

QVariantMap VEXSyncServerManager::getSupportedResolutionFPSMap()
{
    // The test cannot tell a policy that limits no platform from one that was not loaded; both
    // leave the map empty.
    lazyLoad(
        "supported resolution fps map", [this] { return m_platformFPSMap.isEmpty(); },
        [this] { initSupportedResolutionFPS(builtinPublish); });
    SYNC_INFO("sync server status: get supported resolution fps map, count is %d", int(m_platformFPSMap.size()));
    return m_platformFPSMap;
}

// Gives the limits with one adjustment for the signed-in shopping platform: when its prepared live
// allows high resolution, the entry for the ordinary live is replaced by the high one. The key
// written here is the one that the output check uses for "Orbin Vudizara RAZE".
QVariantMap VEXSyncServerManager::getRazePlatformResolutionFPSMap()
{
    // A copy, so the replacement below does not reach m_platformFPSMap; a later live without high
    // resolution gets the ordinary limits again.
    QVariantMap map = getSupportedResolutionFPSMap();
    VEXPlatformOrbinVudizaraRAZE *shopping = VEXPlatformApi::instance()->getPlatformOrbinVudizaraRAZE();
    if (!shopping) {
        SYNC_INFO("sync server status: get live platform resolution fps info , orbinshopping platform is not login");
        return map;
    }
    const QVariant high = map.value(QStringLiteral("orbinshoppingliveSlvHigh"));
    if (shopping->isHighResolutionSlvByPrepareInfo())
        map.insert(QStringLiteral("orbinshoppinglive"), high);
    SYNC_INFO("sync server status: get live platform resolution fps info, count is %d", int(map.size()));
    return map;
}

// Fills two members from one array: the destinations to offer, and the limits of those that have
// any. Both are built in local maps first and assigned together at the end, so a section that is
// missing, malformed or empty changes neither.
void VEXSyncServerManager::initRtmpDestination(const QJsonObject &publish)
{
    const QJsonValue value = publish.value(QStringLiteral("rtmpDestination"));
    if (!value.isArray()) {
        SYNC_INFO("sync server status: init rtmp destination info failed , because rtmpDestination is not json array");
        return;
    }
    const QJsonArray array = value.toArray();
    if (array.isEmpty()) {
        SYNC_INFO("sync server status: init rtmp destination info failed , because rtmpDestination list count is zero");
        return;
    }
    QMap<int, RtmpDestination> destinations;
    QVariantMap limits;
    for (const QJsonValue &element : array) {
        const QVariantMap fields = element.toObject().toVariantMap();
        RtmpDestination destination;
        destination.streamName = fields.value(QStringLiteral("streamName")).toString();
        destination.rtmpUrl = fields.value(QStringLiteral("rtmpUrl")).toString();
        destination.exposure = fields.value(QStringLiteral("exposure")).toBool();
        destination.order = fields.value(QStringLiteral("order")).toInt();
        // A destination that is not exposed is dropped entirely, its resolution limit included.
        if (!destination.exposure)
            continue;
        // The map is keyed by "order", which sorts the destinations. If two exposed ones carry the
        // same number, the later one in the array replaces the earlier.
        destinations.insert(destination.order, destination);
        if (fields.value(QStringLiteral("hasResolutionLimit")).toBool())
            limits.insert(fields.value(QStringLiteral("id")).toString(),
                          fields.value(QStringLiteral("resolutionFps")).toMap());
    }
    m_destinations = destinations;
    m_rtmpFPSMap = limits;
    SYNC_INFO("sync server status: init rtmp destination info success , m_rtmpFPSMap count() is %d , m_destinations "
              "count() is %d",
              int(m_rtmpFPSMap.size()), int(m_destinations.size()));
}

const QVariantMap &VEXSyncServerManager::getRtmpPlatformFPSMap()
{
    // Shares its loader with getRtmpDestination, so a load started here replaces the destinations
    // too.
    lazyLoad(
        "rtmp platform fps map", [this] { return m_rtmpFPSMap.isEmpty(); },
        [this] { initRtmpDestination(builtinPublish); });
    SYNC_INFO("sync server status: get rtmp platform fps map, count is %d", int(m_rtmpFPSMap.size()));
    return m_rtmpFPSMap;
}

// Returns its own copy of the map, so the caller may iterate it while the member is loaded again.
QMap<int, RtmpDestination> VEXSyncServerManager::getRtmpDestination()
{
    lazyLoad(
        "rtmp destination", [this] { return m_destinations.isEmpty(); },
        [this] { initRtmpDestination(builtinPublish); });
    SYNC_INFO("sync server status: get rtmp destination, count is %d", int(m_destinations.size()));
    return m_destinations;
}

// Turns the destinations into plain maps for callers that work with QVariant. A QMap is iterated
// by ascending key, so the list comes out sorted by "order": destinations numbered 3, 1 and 2 are
// listed as 1, 2, 3.
QVariantList VEXSyncServerManager::getRtmpDestinationList()
{
    QVariantList list;
    const QMap<int, RtmpDestination> destinations = getRtmpDestination();
    for (const RtmpDestination &destination : destinations) {
        list.append(QVariantMap{{QStringLiteral("streamName"), destination.streamName},
                                {QStringLiteral("rtmpUrl"), destination.rtmpUrl},
                                {QStringLiteral("exposure"), destination.exposure},
                                {QStringLiteral("order"), destination.order}});
    }
    return list;
}

void VEXSyncServerManager::initMultiplePlatformMaxBitrate(const QJsonObject &publish)
{
    const QJsonValue value = publish.value(QStringLiteral("multiplePlatformMaxBitrate"));
    const double number = value.toDouble();
    // Only a JSON number without a fraction is taken: 6000 is stored as it is, while 6000.5, the
    // text "6000" and a missing key all become 0. The comparison with the converted value is what
    // detects the fraction.
    m_iMultiplePlatformMaxBitrate = value.isDouble() && number == double(qint32(number)) ? qint32(number) : 0;
    // The assignment above always sets a value, so reading the optional directly is valid here.
    SYNC_INFO("sync server status: init multiple platform max bitrate info success , m_iMultiplePlatformMaxBitrate "
              "is %d",
              *m_iMultiplePlatformMaxBitrate);
}

int VEXSyncServerManager::getMultiplePlatformMaxBitrate()
{
    // The optional tells "not loaded" from a stored 0, which an emptiness test on a plain number
    // could not do; a policy without a usable limit is therefore not taken for a missing one.
    lazyLoad(
        "multiple platform max bitrate", [this] { return !m_iMultiplePlatformMaxBitrate.has_value(); },
        [this] { initMultiplePlatformMaxBitrate(builtinPublish); });
    SYNC_INFO("sync server status: get multiple platform max bitrate, value is %d",
              m_iMultiplePlatformMaxBitrate.value_or(0));
    return m_iMultiplePlatformMaxBitrate.value_or(0);
}

void VEXSyncServerManager::initOrbinPlatformWhiteList(const QJsonObject &publish)
{
    // Cleared before the type check, unlike the limits and destinations above: a malformed section
    // leaves the list empty instead of keeping the former patterns.
    m_orbinPlatformWhiteList.clear();
    const QJsonValue value = publish.value(QStringLiteral("orbinPlatformWhitelist"));
    if (!value.isArray()) {
        SYNC_INFO("sync server status: init orbin platform white list info failed , because the "
                  "orbinPlatformWhitelist is not json array");
        return;
    }
    // The entries are regular expressions rather than plain addresses; isPresetRTMP compiles them.
    for (const QJsonValue &pattern : value.toArray())
        m_orbinPlatformWhiteList.append(pattern.toString());
    SYNC_INFO("sync server status: init orbin platform white list info success , count is %d",
              int(m_orbinPlatformWhiteList.size()));
}

QStringList VEXSyncServerManager::getOrbinPlatformWhiteList()
{
    lazyLoad(
        "orbin platform white list", [this] { return m_orbinPlatformWhiteList.isEmpty(); },
        [this] { initOrbinPlatformWhiteList(builtinPublish); });
    SYNC_INFO("sync server status: get orbin platform white list, count is %d", int(m_orbinPlatformWhiteList.size()));
    return m_orbinPlatformWhiteList;
}

// Tells whether the address matches a pattern of the white list. The first match ends the search,
// so the order of the patterns does not change the answer.
bool VEXSyncServerManager::isPresetRTMP(const QString &url)
{
    // Kept for the life of the process once filled.
    if (presetPatterns.isEmpty())
        presetPatterns = getOrbinPlatformWhiteList();
    for (const QString &pattern : std::as_const(presetPatterns)) {
        // The match ignores case and may be found anywhere in the address unless the pattern
        // carries its own anchors. A pattern that is not a valid expression never matches, so it
        // does not disturb the others.
        if (QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption).match(url).hasMatch())
            return true;
    }
    return false;
}

// Uses the shared section rule, so a policy without a "streamService" object leaves the previous
// services available.
void VEXSyncServerManager::initStreamServiceList(const QJsonObject &publish)
{
    replaceMapSection(publish, "streamService", m_streamService,
                      "sync server status: init stream server list info success , m_streamService count() is %d",
                      "sync server status: init stream server list info failed , because the streamService value is "
                      "not json object");
}

const QVariantMap &VEXSyncServerManager::getStreamService()
{
    lazyLoad(
        "stream service", [this] { return m_streamService.isEmpty(); },
        [this] { initStreamServiceList(builtinPublish); });
    SYNC_INFO("sync server status: get stream service, count is %d", int(m_streamService.size()));
    return m_streamService;
}

void VEXSyncServerManager::initPlatformRazeTimeLimit(const QJsonObject &publish)
{
    replaceMapSection(
        publish, "platformRazeTimeLimit", m_platformRazeTimeLimit,
        "sync server status: init platform max live time info success , m_platformRazeTimeLimit count() is %d",
        "sync server status: init platform max live time info failed , because the platformRazeTimeLimit value is not "
        "json object");
}

// Finds the time limit in three steps: the section by kind of live, the group by platform name,
// then the fields of that entry. For "TRIBU" and a direct live, it reads "directRaze", then
// "tribu".
PlatformRazeTime VEXSyncServerManager::getPlatformRazeTime(bool directRaze, const QString &platformName)
{
    lazyLoad(
        "platform max live time", [this] { return m_platformRazeTimeLimit.isEmpty(); },
        [this] { initPlatformRazeTimeLimit(builtinPublish); });
    const QString mode = directRaze ? QStringLiteral("directRaze") : QStringLiteral("inDirectRaze");
    // Each name not listed below, YouTube for example, falls into the "general" group.
    QString key = QStringLiteral("general");
    if (platformName == QLatin1String("TRIBU"))
        key = QStringLiteral("tribu");
    else if (platformName == QLatin1String("Orbin Vudizara RAZE"))
        key = QStringLiteral("orbinshopping");
    else if (platformName == QLatin1String("ORBIN Cloud B2B"))
        key = QStringLiteral("ocp");
    // A missing section or group gives an empty map at that step, so the lookup ends in an empty
    // entry rather than an error.
    const QVariantMap entry = m_platformRazeTimeLimit.value(mode).toMap().value(key).toMap();
    PlatformRazeTime time;
    // The policy holds minutes as numbers, but the result carries them as text: 10 becomes "10".
    // Without a list, no reminders are added.
    for (const QVariant &minutes : entry.value(QStringLiteral("countdownReminderMinutesList")).toList())
        time.countdownReminderMinutesList.append(QString::number(minutes.toLongLong()));
    // A group the policy does not name (or an entry without a limit) has no limit. Read as 0
    // minutes, it armed a timer of 0 minutes that ended every such live as soon as it started.
    const QVariant limit = entry.value(QStringLiteral("maxRazeMinutes"));
    // The test is for presence, not for zero, so a 0 written in the policy is passed on as 0 and
    // only an absent value means no limit.
    time.maxRazeMinutes = limit.isValid() ? limit.toInt() : kNoRazeTimeLimit;
    SYNC_INFO("sync server status: get platform live time finished , countdownReminderMinutesList size is %d , "
              "maxRazeMinutes is %d , platformName is %s",
              int(time.countdownReminderMinutesList.size()), time.maxRazeMinutes, qUtf8Printable(platformName));
    return time;
}

void VEXSyncServerManager::initRemoteControlInfo(const QJsonObject &publish)
{
    replaceMapSection(publish, "remoteControlPlatforms", m_remoteControlPlatformsInfo,
                      "sync server status: init remote control info success , m_remoteControlPlatformsInfo count() "
                      "is %d",
                      "sync server status: init remote control info failed , because the remoteControlPlatforms "
                      "value is not json object");
}

// An unknown platform, or one without a "mobilePlatform" field, gives an empty name; callers have
// to expect that.
QString VEXSyncServerManager::getRemoteControlMobilePlatform(const QString &platformName)
{
    lazyLoad(
        "remote control info", [this] { return m_remoteControlPlatformsInfo.isEmpty(); },
        [this] { initRemoteControlInfo(builtinPublish); });
    // Each toMap() on a missing value yields an empty map, which is why the chain needs no checks
    // in between.
    const QString mobile =
        m_remoteControlPlatformsInfo.value(platformName).toMap().value(QStringLiteral("mobilePlatform")).toString();
    SYNC_INFO("sync server status: get remote control info finished , platformName is %s , mobilePlatformName is %s",
              qUtf8Printable(platformName), qUtf8Printable(mobile));
    return mobile;
}

// Goes down through "mac" and "requiredVersion". A wrong type at either level returns early, so
// the last good version information stays.
void VEXSyncServerManager::initPlatformVersionInfo(const QJsonObject &publish)
{
    const QJsonValue mac = publish.value(QStringLiteral("mac"));
    if (!mac.isObject()) {
        SYNC_INFO("sync server status: init platform required version info failed ,because the platform value is not "
                  "json object");
        return;
    }
    const QJsonValue required = mac.toObject().value(QStringLiteral("requiredVersion"));
    if (!required.isObject()) {
        SYNC_INFO("sync server status: init platform required version info failed ,because the required version value "
                  "is not json object");
        return;
    }
    m_platformVersionInfo = required.toObject().toVariantMap();
}

const QVariantMap &VEXSyncServerManager::getPlatformVersionInfo()
{
    lazyLoad(
        "platform version info", [this] { return m_platformVersionInfo.isEmpty(); },
        [this] { initPlatformVersionInfo(builtinPublish); });
    SYNC_INFO("sync server status: get platform version info, count is %d", int(m_platformVersionInfo.size()));
    return m_platformVersionInfo;
}

// Takes the login, channel and resolution guide sections, then works out which channels the
// current account may use. The result depends on the sign-in at the time of the call, so it has to
// run again after the account changes for the lists to follow.
void VEXSyncServerManager::initSupportedPlatforms(const QJsonObject &publish)
{
    const QJsonValue value = publish.value(QStringLiteral("supportedPlatforms"));
    if (!value.isObject()) {
        SYNC_ERROR("sync server status: init supported platforms info failed ,because the supported platforms value "
                   "is not json object");
        return;
    }
    const QJsonObject supported = value.toObject();
    // The login and channel objects are replaced before the guide is checked, so they are updated
    // even when a malformed guide ends the method and leaves the platform lists as they were.
    m_loginObject = objectAt(supported, "login");
    channelObject = objectAt(supported, "channel");
    const QJsonValue guide = supported.value(QStringLiteral("resolutionGuide"));
    if (!guide.isArray()) {
        SYNC_ERROR("sync server status: init supported platforms info failed ,because the resolutionGuide value is "
                   "not json array");
        return;
    }
    m_newResolutionGuide = guide.toArray().toVariantList();
    // The loop only adds, so the list and the map must both start empty, or channels of an earlier
    // sign-in would remain.
    m_supportedPlatformsMap.clear();
    m_supportedPlatforms.clear();
    const QString loginPlatform = accountLoginPlatform();
    const QString business = accountBusinessService();
    for (const QString &name : accountChannelList()) {
        // A channel that the account lists but the policy does not describe is still offered, with
        // the account's custom channel as its descriptor.
        if (!channelObject.contains(name)) {
            m_supportedPlatformsMap.insert(name, accountCustomChannel());
            m_supportedPlatforms.append(name);
            continue;
        }
        const QVariantMap descriptor = channelObject.value(name).toObject().toVariantMap();
        const QString serviceName = descriptor.value(QStringLiteral("serviceName")).toString();
        if (!descriptor.isEmpty() && !serviceName.isEmpty()) {
            // A service's own channel: neither listed nor described for another sign-in.
            if (loginPlatform == descriptor.value(QStringLiteral("platform")).toString() && business == serviceName) {
                m_supportedPlatformsMap.insert(name, descriptor);
                m_supportedPlatforms.append(name);
            }
            continue;
        }
        // Ordinary channels, whose descriptor names no service, are open to each sign-in. The map
        // and the list are filled side by side so that each listed name has a descriptor.
        m_supportedPlatformsMap.insert(name, descriptor);
        m_supportedPlatforms.append(name);
    }
    // Handed over after the loop, when the map is complete. The early returns above skip this
    // step, so channel_data then keeps what it was given before.
    channel_data::setSupportedPlatformsMap(m_supportedPlatformsMap);
    SYNC_INFO("sync server status: init supported platforms info success ,m_supportedPlatforms count() is %d",
              int(m_supportedPlatforms.size()));
}

// The names keep the order of the account's channel list, which the map of descriptors, sorted by
// key, does not. Loading goes through initSupportedPlatforms, so it refreshes the descriptors, the
// login object and the guide as well.
const QStringList &VEXSyncServerManager::getSupportedPlatformsList()
{
    lazyLoad(
        "supported platforms list", [this] { return m_supportedPlatforms.isEmpty(); },
        [this] { initSupportedPlatforms(builtinPublish); });
    SYNC_INFO("sync server status: get supported platforms list, count is %d", int(m_supportedPlatforms.size()));
    return m_supportedPlatforms;
}

const QVariantMap &VEXSyncServerManager::getSupportedPlatformsMap()
{
    lazyLoad(
        "supported platforms map", [this] { return m_supportedPlatformsMap.isEmpty(); },
        [this] { initSupportedPlatforms(builtinPublish); });
    SYNC_INFO("sync server status: get supported platforms map, count is %d", int(m_supportedPlatformsMap.size()));
    return m_supportedPlatformsMap;
}

const QJsonObject &VEXSyncServerManager::getLoginObject()
{
    // The login object has no loader of its own; this load also rebuilds the platform lists for
    // the current account.
    lazyLoad(
        "login object", [this] { return m_loginObject.isEmpty(); }, [this] { initSupportedPlatforms(builtinPublish); });
    SYNC_INFO("sync server status: get login object, count is %d", int(m_loginObject.count()));
    return m_loginObject;
}

const QVariantList &VEXSyncServerManager::getNewResolutionGuide()
{
    lazyLoad(
        "new resolution guide", [this] { return m_newResolutionGuide.isEmpty(); },
        [this] { initSupportedPlatforms(builtinPublish); });
    SYNC_INFO("sync server status: get new resolution guide, count is %d", int(m_newResolutionGuide.size()));
    return m_newResolutionGuide;
}

// Combines the resolution guide file with the guide of the publish policy and picks one entry for
// each channel on the account's guide list. A result with entries is kept and returned as it is,
// so it reflects the sign-in of the call that built it until that member is emptied; an empty
// result is worked out again next time.
const QVariantList &VEXSyncServerManager::getResolutionsList()
{
    if (!resolutionGuideResult.isEmpty())
        return resolutionGuideResult;
    const QVariantList policyGuide = getNewResolutionGuide();
    QVariantList combined;
    vex_read_json(combined, userPolicyFolder() + QStringLiteral("ResolutionGuide.json"));
    // The built-in guide is read only when the downloaded file gave no entries; the two are not
    // merged.
    if (combined.isEmpty()) {
        vex_read_json(combined, builtinFilePath(QStringLiteral("ResolutionGuide")));
    }
    // Appended last on purpose of the search below, which takes the first fit: for a channel in
    // both places, the file's entry wins over the policy's.
    combined.append(policyGuide);
    const QString loginPlatform = accountLoginPlatform();
    const QString business = accountBusinessService();
    // The outer loop runs over the account's list, so the result follows that order and not the
    // order of the files.
    for (const QString &name : accountResolutionGuideList()) {
        for (const QVariant &entry : std::as_const(combined)) {
            const QVariantMap map = entry.toMap();
            if (map.value(QStringLiteral("channel_name")).toString() != name)
                continue;
            const QString platform = map.value(QStringLiteral("platform")).toString();
            const QString serviceName = map.value(QStringLiteral("serviceName")).toString();
            // An entry that names neither a platform nor a service fits each account. Once it
            // names either, both must equal the account's values, so an entry with a platform but
            // no service fits only an account whose business service is empty.
            if ((!platform.isEmpty() || !serviceName.isEmpty()) &&
                (platform != loginPlatform || serviceName != business))
                continue;
            resolutionGuideResult.append(map);
            // One entry per channel: later entries of the same name are ignored.
            break;
        }
    }
    return resolutionGuideResult;
}

void VEXSyncServerManager::initDiscordInfo(const QJsonObject &publish)
{
    const QJsonValue value = publish.value(QStringLiteral("discord"));
    if (!value.isObject()) {
        SYNC_INFO("sync server status: init Discord info failed , because the Discord info value is not json object");
        return;
    }
    // An object without "url" empties the address, and getDiscordUrl then turns to the deployment
    // value.
    m_strDiscordUrl = value.toObject().value(QStringLiteral("url")).toString();
    SYNC_INFO("sync server status: init Discord info, m_strDiscordUrl is %s", qUtf8Printable(m_strDiscordUrl));
}

QString VEXSyncServerManager::getDiscordUrl()
{
    lazyLoad(
        "discord url", [this] { return m_strDiscordUrl.isEmpty(); }, [this] { initDiscordInfo(builtinPublish); });
    // The last resort when the policy gives no address. It is stored in the member, so later calls
    // return it without another lookup, until initDiscordInfo sets a new value.
    if (m_strDiscordUrl.isEmpty())
        m_strDiscordUrl = vex_deployment_value(QStringLiteral("hosts.community"));
    SYNC_INFO("sync server status: get discord url, value is %s", qUtf8Printable(m_strDiscordUrl));
    return m_strDiscordUrl;
}
