#include "RtmpRun.h"

#include "channel-handlers-constants.h"
#include "channel-handlers-log.h"
#include "custom-channel-sync.h"

#include <VEXChannelDataAPI.h>
#include <channel-data.h>
#include <vex-frontend-masking.h>
#include <vex-json.h>
#include <vex_channel_const.h>

#include <QJsonArray>
#include <QJsonDocument>

using namespace channel_data;

namespace {

const char *const kRunModule = "RTMPUpdate";

// Keys of a custom channel record that only this machine keeps.
const QStringList &localOnlyKeys()
{
    static const QStringList keys{g_channelUserStatus, g_displayOrder,      g_displayState,
                                  g_channelDualOutput, g_userIconCachePath, g_isUpdated};
    return keys;
}

QVariantMap mapped(const QMap<QString, QVariant> &mapping, const QVariantMap &source)
{
    QVariantMap record;
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        const auto key = mapping.constFind(it.key());
        if (key != mapping.constEnd())
            record.insert(key->toString(), it.value());
    }
    return record;
}

} // namespace

RtmpRun::RtmpRun(const QByteArray &data, bool isNewApi, const QSet<QString> &asked, quint64 uploadsMark)
    : data(data), isNewApi(isNewApi), asked(asked), uploadsMark(uploadsMark)
{
}

RtmpRun::~RtmpRun()
{
    VEX_LOG_INFO(HANDLERS_MODULE, "Channels :%s ", "\"End RTMP update...\"");
    emit VEXChannelDataAPI::getInstance()->sigEndRefreshRtmp();
    endRefresh();
}

void RtmpRun::run()
{
    const QVariantList list = QJsonDocument::fromJson(data).array().toVariantList();
    Snapshot snapshot = VEXChannelDataAPI::getInstance()->getAllChannelInfo();
    QSet<QString> matched;
    if (isNewApi) {
        VEX_LOG_INFO(kRunModule, "New API Data processing");
        for (auto it = list.crbegin(); it != list.crend(); ++it)
            searchMatchedV2(snapshot, matched, *it);
    } else {
        VEX_LOG_INFO(kRunModule, "Old API Data processing");
        QMap<QString, QVariant> mapping;
        vex_read_json(mapping, channel_handlers::kRtmpMapperResource);
        for (auto it = list.crbegin(); it != list.crend(); ++it)
            searchMatched(mapping, snapshot, matched, *it);
    }
    removeExpiredData(snapshot, matched);
}

QVariantMap RtmpRun::sanitisedServerRecord(const QVariantMap &customData, const Snapshot &snapshot,
                                           const QSet<QString> &matched)
{
    QVariantMap record = customData;
    for (const QString &key : localOnlyKeys())
        record.remove(key);
    const int type = getInfo(record, g_data_type, 0);
    if (type != RTMPType && type != SRTType && type != RISTType)
        record.insert(g_data_type, int(RTMPType));
    const QString uuid = getInfo(record, g_channelUUID, QString());
    if (uuid.isEmpty() || snapshot.contains(uuid) || matched.contains(uuid) ||
        VEXChannelDataAPI::getInstance()->isChannelInfoExists(uuid))
        record.insert(g_channelUUID, createUUID());
    return record;
}

void RtmpRun::searchMatchedV2(Snapshot &snapshot, QSet<QString> &matched, const QVariant &element) const
{
    const QVariantMap object = element.toMap();
    QVariantMap customData = object.value(g_customData).toMap();
    const QString sequence = object.value(g_customUserDataSeq).toString();
    if (customData.contains(g_isUseNewAPI))
        return;
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // Our own upload, listed before its answer came back: that answer brings the sequence.
    const QString named = customData.value(g_channelUUID).toString();
    if (!named.isEmpty() && snapshot.contains(named) && getInfo(snapshot[named], g_data_type, 1) > 2 &&
        isChannelAddOnItsWay(named)) {
        matched.insert(named);
        return;
    }
    for (auto it = snapshot.begin(); it != snapshot.end(); ++it) {
        if (getInfo(*it, g_data_type, 1) <= 2 || getInfo(*it, g_customUserDataSeq, QString()) != sequence)
            continue;
        // The server's values over the stored ones, but the id and type stay ours.
        for (const QString &key : localOnlyKeys())
            customData.remove(key);
        customData.remove(g_channelUUID);
        customData.remove(g_data_type);
        for (auto value = customData.cbegin(); value != customData.cend(); ++value)
            it->insert(value.key(), value.value());
        it->insert(g_isUpdated, true);
        const QString uuid = getInfo(*it, g_channelUUID, QString());
        matched.insert(uuid);
        store->setChannelInfos(*it, true, false);
        return;
    }
    QVariantMap record = sanitisedServerRecord(customData, snapshot, matched);
    record.insert(g_isUpdated, true);
    record.insert(g_customUserDataSeq, sequence);
    const QString uuid = getInfo(record, g_channelUUID, QString());
    matched.insert(uuid);
    store->addChannelInfo(record, false);
    store->sortAllChannels();
    emit store->channelAdded(uuid);
}

void RtmpRun::searchMatched(const QMap<QString, QVariant> &mapping, Snapshot &snapshot, QSet<QString> &matched,
                            const QVariant &element) const
{
    QVariantMap fragment = mapped(mapping, element.toMap());
    const QString url = getInfo(fragment, g_channelRtmpUrl, QString());
    const QString key = getInfo(fragment, g_streamKey, QString());
    const QString service = getInfo(fragment, g_channelName, QString());
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QString platform = store->guessPlatformFromRTMP(url);
    QString channelName = service.isEmpty() ? QStringLiteral("Custom RTMP") : toPlatformCodeID(service, false);
    static const QStringList kOwnNames{QStringLiteral("TRIBU"), QStringLiteral("TEMBA"), QStringLiteral("TAVIK"),
                                       QStringLiteral("Orbin Vudizara RAZE")};
    if (channelName != platform && !kOwnNames.contains(platform))
        channelName = platform;
    VEX_LOG_INFO(HANDLERS_MODULE, "Channels :%s ",
                 (QStringLiteral("platform :") + channelName + QStringLiteral(" rtmp:") + url +
                  QStringLiteral("->stream key: ") + vex_masking_person_info(key))
                     .toUtf8()
                     .constData());
    fragment.insert(g_channelName, channelName);
    fragment.insert(g_displayLine1, fragment.value(channel_handlers::kDisplayName));
    fragment.insert(g_isUpdated, true);
    const QString sequence = getInfo(fragment, g_rtmpSeq, QString());

    QString uuid;
    bool found = false;
    for (auto it = snapshot.begin(); it != snapshot.end(); ++it) {
        if (getInfo(*it, g_data_type, 1) != RTMPType || getInfo(*it, g_rtmpSeq, QString()) != sequence)
            continue;
        for (auto value = fragment.cbegin(); value != fragment.cend(); ++value)
            it->insert(value.key(), value.value());
        it->insert(g_channelStatus, int(Valid));
        uuid = getInfo(*it, g_channelUUID, QString());
        matched.insert(uuid);
        store->setChannelInfos(*it, true, false);
        found = true;
        break;
    }
    if (!found) {
        QVariantMap record = createDefaultChannelInfoMap(channelName, RTMPType, QString());
        for (auto value = fragment.cbegin(); value != fragment.cend(); ++value)
            record.insert(value.key(), value.value());
        record.insert(g_channelStatus, int(Valid));
        uuid = getInfo(record, g_channelUUID, QString());
        matched.insert(uuid);
        store->addChannelInfo(record, false);
        store->sortAllChannels();
        emit store->channelAdded(uuid);
    }
    AddOrgDataToNewApi(uuid, false);
}

void RtmpRun::removeExpiredData(const Snapshot &snapshot, const QSet<QString> &matched) const
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
        const int type = getInfo(*it, g_data_type, 3);
        const bool stale = isNewApi ? type > 2 : type == RTMPType;
        // A channel added while the list was on its way, or whose upload is, cannot be in it. Nor can
        // one whose upload was sent or answered after the list was asked for: the server may have
        // made the list before it took the upload, and the list then removed a channel it holds.
        const bool judged = asked.contains(it.key()) && !isChannelAddOnItsWay(it.key()) &&
                            !isChannelUploadedSince(it.key(), uploadsMark);
        if (stale && judged && !matched.contains(it.key()))
            store->removeChannelInfo(it.key(), true, false);
    }
}
