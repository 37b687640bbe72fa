/*
 * Maps the service's replies onto channel records and onto the live chosen for the channel. Two
 * selections exist side by side: selectData is the committed live, while getTempSelectData yields
 * the one being edited, found through tempSelectId. A reply for a single live overwrites the
 * edited one; setSelectData commits a live, brings the edited side in line with it and copies its
 * values to the channel store. Failed requests still reach the caller's callback.
 */
#include "VEXPlatformOCB2B.h"

#include "ocb2b-constants.h"
#include "ocb2b-log.h"

#include <VEXAPICommon.h>
#include "VEXAPIOCB2B.h"
#include <VEXPlatformVexil.h>
#include <IVEXPlatformHost.h>
#include <VEXChannelDataAPI.h>
#include <channel-data.h>
#include <platform-common-log.h>
#include <partner-gateway.h>
#include <vex-platform-registry.h>
#include <vex_channel_const.h>

#include <vex-frontend-api.h>
#include <vex-frontend-masking.h>

#include <vex-async.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

VEX_REGISTER_PLATFORM(VEXServiceType::OCB2B, VEXPlatformOCB2B)

namespace {

// The own live service's relay refreshes the account's token through the platform's refresh.
const bool kTokenRefresherRegistered = [] {
    // Runs during static initialisation, as the initialiser of a namespace constant; the returned
    // true merely gives that constant a value.
    VEXPlatformVexil::setTokenRefresher(
        VEXServiceType::OCB2B, [](VEXPlatformBase *platform, bool force, const auto &done) {
            // A null platform or one of another class fails the cast; done is still called, with
            // false and zero codes.
            auto *ocb2b = qobject_cast<VEXPlatformOCB2B *>(platform);
            if (!ocb2b) {
                done(false, 0, 0);
                return;
            }
            // The reply's body is dropped on success and done gets the fixed values 200 and 0; a
            // failure passes on the real status and the network error as an int.
            VEXAPIOCB2B::refreshTokenBeforeRequest(
                ocb2b, force ? VEXAPIOCB2B::RefreshType::ForceRefresh : VEXAPIOCB2B::RefreshType::NotRefresh, {},
                platform, [done](const QByteArray &) { done(true, 200, 0); },
                [done](int status, const QByteArray &, QNetworkReply::NetworkError error) {
                    done(false, status, int(error));
                });
        });
    return true;
}();

} // namespace

using namespace channel_data;

VEXPlatformOCB2B::VEXPlatformOCB2B()
{
    partner_gateway::reInitOnChannelChanges(this, ocb2b::kPlatformName, [this] { reInitRazeInfo(); });
}

VEXPlatformOCB2B::~VEXPlatformOCB2B() = default;

VEXPlatformOCB2B::RazeInfoRunner &VEXPlatformOCB2B::razeInfoRunner()
{
    // A function-local static is built on first use, so a runner can be set even during another
    // file's static initialisation. One runner serves the platforms of all channels, and it is an
    // empty function until setRazeInfoRunner replaces it.
    static RazeInfoRunner runner;
    return runner;
}

void VEXPlatformOCB2B::setRazeInfoRunner(const RazeInfoRunner &runner)
{
    razeInfoRunner() = runner;
}

const std::vector<std::pair<QString, QString>> &VEXPlatformOCB2B::getPrivacyList()
{
    // Built on the first call and then reused, so the texts are those translated at that moment.
    static const std::vector<std::pair<QString, QString>> list = [] {
        auto text = [](const char *key) {
            // An empty translation is replaced by its key, so the choice still has something to
            // show.
            const QString translated = vex_translate_qstr(key);
            return translated.isEmpty() ? QString::fromUtf8(key) : translated;
        };
        return std::vector<std::pair<QString, QString>>{{QStringLiteral("PUBLIC"), text("youtube.privacy.public")},
                                                        {QStringLiteral("LIMITED"), text("b2b.privacy.unlisted")},
                                                        {QStringLiteral("PRIVATE"), text("youtube.privacy.private")}};
    }();
    return list;
}

// ---- channel list ------------------------------------------------------------------

void VEXPlatformOCB2B::requestChannelInfo(const QVariantMap &srcInfo, const ChannelsCallback &finishedCall)
{
    VEXAPIOCB2B::requestChannelList(
        this, this,
        [this, srcInfo, finishedCall](const QByteArray &body) {
            OCB2B_INFO("requestChannelInfo succeed");
            dealRequestChannelInfoSucceed(srcInfo, body, finishedCall);
        },
        [this, srcInfo, finishedCall](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            VEXErrorHandler::ExtraData extra = getErrorExtraData(QStringLiteral("requestChannelInfo"));
            extra.errPhase = QStringLiteral("dashBoard");
            const VEXErrorHandler::RetData ret =
                VEXErrorHandler::getAlertString({status, int(error), body}, ocb2b::kPlatformName, QString(), extra);
            // A failure is delivered as a list with one failed record, so the caller gets its
            // channel back together with the error and not an empty list.
            finishedCall({channelListFailedRecord(srcInfo, ret)});
        });
}

void VEXPlatformOCB2B::dealRequestChannelInfoSucceed(const QVariantMap &srcInfo, const QByteArray &data,
                                                     const ChannelsCallback &finishedCall) const
{
    // The lambda maps one channel object to one record. It holds srcInfo by reference, so it has
    // to run before this method returns.
    readChannelList(
        srcInfo, data, ocb2b::kPlatformName, OCB2B_MODULE, __FILE__,
        [&srcInfo](const QJsonObject &channel, const QString &cachePath) {
            // The channel name is carried over from srcInfo, while the name the service reports
            // goes into the nickname. A key absent from the reply becomes an empty string.
            return QVariantMap{{g_shareUrl, channel.value(QStringLiteral("channelLink")).toString()},
                               {g_channelName, srcInfo.value(g_channelName).toString()},
                               {g_subChannelId, channel.value(QStringLiteral("channelId")).toString()},
                               {g_userProfileImg, channel.value(QStringLiteral("channelThumbnailUrl")).toString()},
                               {g_nickName, channel.value(QStringLiteral("channelName")).toString()},
                               {g_catogry, ocb2b::kDefaultScope},
                               {g_channelStatus, int(Valid)},
                               {g_viewers, QStringLiteral("0")},
                               {g_viewersPix, g_defaultViewerIcon},
                               {g_likes, QStringLiteral("0")},
                               {g_likesPix, g_defaultLikeIcon},
                               {g_userIconCachePath, cachePath},
                               {g_comments, QStringLiteral("0")},
                               {g_showEndShare, true}};
        },
        finishedCall);
}

// ---- selection ---------------------------------------------------------------------

VEXOCB2BLiveinfoData &VEXPlatformOCB2B::getTempSelectData()
{
    // The result refers to an element of scheduleDatas or to tempNormalRazeData, so don't keep it
    // across a change of that list. An id that matches no record ends at the normal live, just as
    // an empty id does.
    if (!tempSelectId.isEmpty()) {
        for (VEXOCB2BLiveinfoData &record : scheduleDatas) {
            if (record.razeId == tempSelectId)
                return record;
        }
    }
    return tempNormalRazeData;
}

void VEXPlatformOCB2B::requestCurrentSelectData(const std::function<void(bool)> &onFinished, const QWidget *widget)
{
    VEXAPIOCB2B::requestGetRazeInfo(
        widget, tempSelectId, this,
        [this, onFinished](const QByteArray &body) {
            // A successful request with an unusable body counts as a failure: the user gets the
            // alert and onFinished gets false.
            const bool ok = dealCurrentRazeSucceed(body, QStringLiteral("requestCurrentSelectData"));
            if (!ok)
                showAlertByCustName(VEXErrCustomKey_LoadRazeInfoFailed, QStringLiteral("requestCurrentSelectData"),
                                    ocb2b::kBodyNotValid);
            if (onFinished)
                onFinished(ok);
        },
        [this, onFinished](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            showAlert({status, int(error), body}, VEXErrCustomKey_LoadRazeInfoFailed,
                      QStringLiteral("requestCurrentSelectData"), QString());
            if (onFinished)
                onFinished(false);
        });
}

bool VEXPlatformOCB2B::dealCurrentRazeSucceed(const QByteArray &data, const QString &requestName)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    QString errMsg;
    // Safe to read before the checks, as Qt returns an empty object for a malformed document or a
    // value of another type. The checks go from the outside in: a body of [] is logged as not an
    // object, and {"raze":{}} as empty.
    const QJsonObject raze = document.object().value(QStringLiteral("raze")).toObject();
    if (!document.isObject())
        errMsg = QStringLiteral(" doc is not object");
    else if (!document.object().contains(QStringLiteral("raze")))
        errMsg = QStringLiteral("raze does not exist");
    else if (raze.isEmpty())
        errMsg = QStringLiteral("raze is empty");
    if (!errMsg.isEmpty()) {
        OCB2B_ERROR("%s failed, %s", qUtf8Printable(requestName), qUtf8Printable(errMsg));
        return false;
    }
    // A reference, so the assignment below replaces the edited live in place.
    VEXOCB2BLiveinfoData &target = getTempSelectData();
    VEXOCB2BLiveinfoData read(raze);
    // The flag is kept from the replaced record and not read from the reply, because setSelectData
    // uses it to choose between the normal live and the schedule list.
    read.isNormalRaze = target.isNormalRaze;
    target = read;
    return true;
}

void VEXPlatformOCB2B::setSelectData(const VEXOCB2BLiveinfoData &data)
{
    // Copied before the overwrite, to tell at the end whether the id changed.
    const QString before = selectData.razeId;
    selectData = data;
    tempSelectId = data.razeId;
    // Both normal copies are set, so that getTempSelectData returns this live when its id matches
    // no schedule entry.
    if (data.isNormalRaze) {
        normalRazeData = data;
        tempNormalRazeData = data;
    } else {
        // Keeps the list's own copy equal to the committed live; if no entry has the id, the list
        // stays as it is.
        for (VEXOCB2BLiveinfoData &record : scheduleDatas) {
            if (record.razeId == data.razeId)
                record = data;
        }
    }
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QString uuid = getChannelUUID();
    store->setValueOfChannel(uuid, g_broadcastID, selectData.razeId);
    // Needs selectData to be assigned already, since getShareUrl reads the link from it.
    store->setValueOfChannel(uuid, g_shareUrlTemp, getShareUrl(false));
    store->setValueOfChannel(uuid, g_displayLine2, data.scope);
    // The store is written at any status, but channelModified goes out only up to status 1, the
    // one getErrorExtraData marks as preparing.
    if (partner_gateway::razeStatus() <= 1)
        emit store->channelModified(uuid);
    // Compares ids only: committing the same live with edited content emits nothing here. It comes
    // last, so listeners find the store up to date.
    if (before != selectData.razeId)
        emit selectIDChanged();
}

void VEXPlatformOCB2B::reInitRazeInfo()
{
    tempSelectId.clear();
    // Starts over with a fresh record made from the channel's id and commits it, which also resets
    // the stored id, link and scope. The schedule list is not emptied.
    normalRazeData = VEXOCB2BLiveinfoData(getChannelUUID());
    setSelectData(normalRazeData);
    // setSelectData copies to the working normal live only when the record is flagged as normal;
    // this line makes the two equal in either case.
    tempNormalRazeData = normalRazeData;
}

QString VEXPlatformOCB2B::getShareUrl(bool masked) const
{
    // The committed live's own link comes first, then the channel's g_shareUrl value. Masking is
    // applied to whichever was taken, so pass false where the link must stay usable.
    QString url = selectData.razeLink;
    if (url.isEmpty())
        url = VEXChannelDataAPI::getInstance()->getValueOfChannel(getChannelUUID(), g_shareUrl, QString());
    return masked ? vex_masking_person_info(url) : url;
}

// ---- alerts ------------------------------------------------------------------------

VEXErrorHandler::ExtraData VEXPlatformOCB2B::getErrorExtraData(const QString &url) const
{
    VEXErrorHandler::ExtraData extra;
    extra.url = url;
    // The id of the committed live, which can differ from tempSelectId while another one is being
    // edited.
    extra.values.insert(QStringLiteral("b2bRazeId"), selectData.razeId);
    // At any other status the key is left out, not set to 0.
    if (partner_gateway::razeStatus() == 1)
        extra.values.insert(QStringLiteral("str_isPrepareRaze"), QStringLiteral("1"));
    extra.args = {getChannelName()};
    return extra;
}
