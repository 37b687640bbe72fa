// The lists of the YouTube platform: video categories, the dialog's and the
// schedule view's upcoming broadcasts, their order, and the thumbnails.
#include "VEXAPIYoutube.h"
#include "VEXPlatformYoutube.h"

#include "youtube-constants.h"
#include "youtube-log.h"
#include <VEXAPICommon.h>
#include <VEXDateFormate.h>

#include <vex_channel_const.h>

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <algorithm>

using namespace youtube_constants;

namespace {

// Number of the newest thumbnail download. It is one counter for all objects of the class, and a
// callback compares its own number with it to learn whether it has been overtaken.
qint64 g_thumbnailContext = 0;

// Digest of a file's bytes, used to tell whether two downloads brought the same picture. A file
// that cannot be opened yields the MD5 of no data, not an empty string.
QString fileHash(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (file.open(QIODevice::ReadOnly))
        hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

bool isDefaultBroadcast(const QJsonObject &item)
{
    // Absent keys turn into empty objects and finally into false, so an item without the flag
    // counts as an ordinary broadcast.
    return item.value(QStringLiteral("snippet")).toObject().value(QStringLiteral("isDefaultBroadcast")).toBool();
}

} // namespace

// Fills categoryDatas once and answers from it afterwards. The result passed to done says whether
// the list has entries, so a reply without usable categories counts as a failure and the next call
// asks again.
void VEXPlatformYoutube::requestCategoryList(const Done &done, const QObject *receiver)
{
    // With a filled list done runs before this function returns, while otherwise it runs from the
    // network reply. Callers must cope with both.
    if (!categoryDatas.isEmpty()) {
        done(true);
        return;
    }
    const QPointer<VEXPlatformYoutube> self(this);
    VEXAPIYoutube::requestCategoryList(
        receiver,
        [self, done](const QByteArray &body) {
            if (!self)
                return;
            YOUTUBE_INFO("VEXPlatformYoutube::requestCategoryList succeed");
            // Two calls made before the first reply both get past the test above. Without this
            // clear the second reply would append each category again.
            self->categoryDatas.clear();
            self->dealCategoriesSucceed(body);
            done(!self->categoryDatas.isEmpty());
        },
        [self, done](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            if (self)
                self->failWithAlert(YT_API_GetCategoryList, VEXErrCustomKey_LoadRazeInfoFailed, status, body, error,
                                    done);
        },
        VEXAPIYoutube::RefreshIfExpired);
}

// Appends to categoryDatas without clearing it, which is the caller's task. Failure is not
// returned; it shows only as a list that stays empty.
void VEXPlatformYoutube::dealCategoriesSucceed(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) {
        YOUTUBE_ERROR("VEXPlatformYoutube::dealCategoriesSucceed failed, doc is not object");
        showAlertByCustName(VEXErrCustomKey_LoadRazeInfoFailed, YT_API_GetCategoryList,
                            QStringLiteral("body not json"));
        return;
    }
    for (const QJsonValue &value : document.object().value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = value.toObject();
        const QJsonObject snippet = item.value(QStringLiteral("snippet")).toObject();
        // YouTube also lists categories that cannot be set on a video. Only the assignable ones
        // may be offered, as a save sends the chosen id back.
        if (snippet.value(QStringLiteral("assignable")).toBool())
            categoryDatas.append(
                {item.value(QStringLiteral("id")).toString(), snippet.value(QStringLiteral("title")).toString()});
    }
    if (categoryDatas.isEmpty())
        YOUTUBE_ERROR("VEXPlatformYoutube::dealCategoriesSucceed failed, item count is zero");
}

// Asks for the video data of id and hands the reply to dealCategoriesRequestDatas. With
// isShowAlert false a failure reaches the caller only through done(false).
void VEXPlatformYoutube::requestCategoryID(const Done &done, const QString &id, const QObject *receiver,
                                           bool isShowAlert)
{
    const QPointer<VEXPlatformYoutube> self(this);
    VEXAPIYoutube::requestCategoryID(
        receiver,
        [self, done, id, isShowAlert](const QByteArray &body) {
            if (!self)
                return;
            YOUTUBE_INFO("VEXPlatformYoutube::requestCategoryID succeed");
            self->dealCategoriesRequestDatas(done, id, body, isShowAlert);
        },
        [self, done, isShowAlert](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            if (!self)
                return;
            if (isShowAlert)
                self->showAlert(VEXErrorHandler::NetworkData{status, int(error), body},
                                VEXErrCustomKey_LoadRazeInfoFailed, YT_API_GetVideo, QString());
            done(false);
        },
        VEXAPIYoutube::RefreshIfExpired, id);
}

// Copies category, status and snippet data from the reply into the two places that may hold the
// broadcast: the current selection and the entries of scheduleDatas. An id found in neither
// changes nothing and still ends in done(true).
void VEXPlatformYoutube::dealCategoriesRequestDatas(const Done &done, const QString &id, const QByteArray &body,
                                                    bool isShowAlert)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) {
        YOUTUBE_ERROR("VEXPlatformYoutube::dealCategoriesRequestDatas failed, doc is not object");
        if (isShowAlert)
            showAlertByCustName(VEXErrCustomKey_LoadRazeInfoFailed, YT_API_GetVideo, QStringLiteral("body not json"));
        done(false);
        return;
    }
    const QJsonArray items = document.object().value(QStringLiteral("items")).toArray();
    if (items.isEmpty()) {
        YOUTUBE_ERROR("VEXPlatformYoutube::dealCategoriesRequestDatas failed, item count is zero");
        done(false);
        return;
    }
    // The test for an empty id matters because a selection without an id would otherwise equal it
    // and take over the data of an unrelated item.
    if (!id.isEmpty() && id == selectData.id) {
        const QJsonObject first = items.first().toObject();
        selectData.categoryId =
            first.value(QStringLiteral("snippet")).toObject().value(QStringLiteral("categoryId")).toString();
        selectData.setStatusAndSnippetData(first);
        setSelectData(selectData);
    }
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        // The reference is not const because the entries are changed in place. The list is not
        // sorted again here.
        for (VEXYoutubeLiveinfoData &record : scheduleDatas) {
            if (record.id != item.value(QStringLiteral("id")).toString())
                continue;
            record.categoryId =
                item.value(QStringLiteral("snippet")).toObject().value(QStringLiteral("categoryId")).toString();
            record.setStatusAndSnippetData(item);
        }
    }
    done(true);
}

void VEXPlatformYoutube::requestScheduleList(const Done &done, const QObject *receiver, bool isShowAlert)
{
    // Each call takes the next number, and a reply counts only while its number is still the
    // newest. If calls 1 and 2 are pending and the reply to 1 comes last, 1 differs from 2, so the
    // reply is dropped and its done is not run.
    const qint64 serial = ++scheduleRequestSerial;
    const QPointer<VEXPlatformYoutube> self(this);
    VEXAPIYoutube::requestScheduleList(
        receiver,
        [self, done, isShowAlert, serial](const QByteArray &body) {
            if (self && serial == self->scheduleRequestSerial)
                self->dealScheduleListSucceed(body, done, isShowAlert);
        },
        [self, done, isShowAlert, serial](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            if (!self || serial != self->scheduleRequestSerial)
                return;
            if (isShowAlert)
                self->showAlert(VEXErrorHandler::NetworkData{status, int(error), body},
                                VEXErrCustomKey_LoadRazeInfoFailed, YT_API_RequestScheduleList, QString());
            done(false);
        },
        VEXAPIYoutube::RefreshIfExpired);
}

// Rebuilds scheduleDatas from the reply, puts the current selection back if the reply lacks it,
// and sorts. A body that is not a JSON object leaves the old list untouched, because the clear
// comes after that test.
void VEXPlatformYoutube::dealScheduleListSucceed(const QByteArray &body, const Done &done, bool isShowAlert)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) {
        YOUTUBE_ERROR("dealScheduleListSucceed failed, doc is not object");
        if (isShowAlert)
            showAlertByCustName(VEXErrCustomKey_LoadRazeInfoFailed, YT_API_RequestScheduleList,
                                QStringLiteral("body not json"));
        done(false);
        return;
    }
    // A copy, so the thumbnail set on it below does not alter the selection itself.
    VEXYoutubeLiveinfoData shown = getTempSelectData();
    scheduleDatas.clear();
    const QJsonArray items = document.object().value(QStringLiteral("items")).toArray();
    YOUTUBE_INFO("dealScheduleListSucceed succeed with itemCount:%i", int(items.size()));
    QString ignored;
    bool found = false;
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        if (isDefaultBroadcast(item))
            continue;
        const VEXYoutubeLiveinfoData record(item);
        // Broadcasts without a bound stream are left out. Their titles are gathered so that a
        // single log line names them all.
        if (record.boundStreamId.isEmpty()) {
            ignored += record.title + QStringLiteral(",   ");
            continue;
        }
        scheduleDatas.append(record);
        if (record.id == shown.id)
            found = true;
    }
    if (thumbnailCache.contains(shown.id))
        shown.thumbnailPixmap = thumbnailCache.value(shown.id).pixmap;
    if (!ignored.isEmpty())
        YOUTUBE_INFO("dealScheduleListSucceed succeed with ignore titles:%s", ignored.toUtf8().constData());
    // Keeps the selected broadcast in the list when the reply no longer has it. If A and B arrive
    // while C is selected, the list becomes A, B and C. A normal raze is no scheduled broadcast
    // and is not added.
    if (!found && !shown.isNormalRaze)
        scheduleDatas.append(shown);
    // Must follow the append above, which puts the selection at the end whatever its time.
    sortScheduleListsByCustom(scheduleDatas, VEXDateFormate::getNowTimeStamp());
    done(true);
}

// Brings scheduleDatas in line with selectData without a request: the entry with the same id is
// replaced, or added if there was none, and the order is made anew since its time may differ.
void VEXPlatformYoutube::updateScheduleListAndSort()
{
    if (selectData.isNormalRaze || selectData.id.isEmpty())
        return;
    for (qsizetype i = 0; i < scheduleDatas.size(); ++i) {
        if (scheduleDatas.at(i).id == selectData.id) {
            scheduleDatas.removeAt(i);
            // Leaving the loop at once also avoids going on with an index that the removal has
            // shifted.
            break;
        }
    }
    scheduleDatas.append(selectData);
    sortScheduleListsByCustom(scheduleDatas, VEXDateFormate::getNowTimeStamp());
}

// Puts upcoming broadcasts first, the soonest on top, then the past ones, the latest on top. A
// time equal to now counts as upcoming.
void VEXPlatformYoutube::sortScheduleListsByCustom(QList<VEXYoutubeLiveinfoData> &list, qint64 now)
{
    std::stable_sort(list.begin(), list.end(), [](const VEXYoutubeLiveinfoData &a, const VEXYoutubeLiveinfoData &b) {
        return a.timeStamp > b.timeStamp;
    });
    QList<VEXYoutubeLiveinfoData> ordered;
    // The list runs from late to early here, so prepending turns the upcoming part round while
    // appending keeps the past part. With now 100, the times 150, 120, 90, 80 become 120, 150, 90,
    // 80.
    for (const VEXYoutubeLiveinfoData &record : std::as_const(list)) {
        if (record.timeStamp < now)
            ordered.append(record);
        else
            ordered.prepend(record);
    }
    list = ordered;
}

// Separate from requestScheduleList: it fills guideScheduleDatas under guideListMutex, has no
// serial number, and stores a network error in lastError instead of showing an alert.
void VEXPlatformYoutube::requestScheduleListByGuidePage(const Done &done, const QObject *receiver)
{
    YOUTUBE_ERROR("start to request schedule list by guide page");
    const QPointer<VEXPlatformYoutube> self(this);
    VEXAPIYoutube::requestScheduleList(
        receiver,
        [self, done](const QByteArray &body) {
            if (!self)
                return;
            {
                // The braces release the lock before dealScheduleListGuidePageSucceed, which locks
                // the same mutex. Holding a plain QMutex across that call would deadlock.
                QMutexLocker locker(&self->guideListMutex);
                self->guideScheduleDatas.clear();
            }
            self->dealScheduleListGuidePageSucceed(body, done);
        },
        [self, done](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            if (!self)
                return;
            {
                // Entries of an earlier request must not remain after a failure, so the list is
                // emptied here too.
                QMutexLocker locker(&self->guideListMutex);
                self->guideScheduleDatas.clear();
            }
            const VEXErrorHandler::RetData result = VEXErrorHandler::getAlertString(
                VEXErrorHandler::NetworkData{status, int(error), body}, self->getChannelName(),
                VEXErrCustomKey_LoadRazeInfoFailed,
                self->getErrorExtraData(YT_API_RequestScheduleList + QStringLiteral(" by guide page")));
            self->data().lastError = QVariantMap{{QStringLiteral("error_ret_data"), QVariant::fromValue(result)},
                                                 {QStringLiteral("error_string"), result.alertMsg},
                                                 {QStringLiteral("channel_name"), self->getChannelName()}};
            done(false);
        },
        VEXAPIYoutube::RefreshIfExpired);
}

// Appends to guideScheduleDatas, so the caller has to empty it first. The filter is that of
// dealScheduleListSucceed, but the order stays as received and the selection is not added.
void VEXPlatformYoutube::dealScheduleListGuidePageSucceed(const QByteArray &body, const Done &done)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) {
        YOUTUBE_ERROR("dealScheduleListGuidePageSucceed failed, doc is not object");
        done(false);
        return;
    }
    const QJsonArray items = document.object().value(QStringLiteral("items")).toArray();
    YOUTUBE_INFO("dealScheduleListGuidePageSucceed succeed with itemCount:%i", int(items.size()));
    QString ignored;
    {
        // One lock spans the whole loop, so no reader holding the mutex sees a half-filled list.
        // It ends before done, which may itself lead to a method that takes this mutex.
        QMutexLocker locker(&guideListMutex);
        for (const QJsonValue &value : items) {
            const QJsonObject item = value.toObject();
            if (isDefaultBroadcast(item))
                continue;
            const VEXYoutubeLiveinfoData record(item);
            if (record.boundStreamId.isEmpty())
                ignored += record.title + QStringLiteral(",   ");
            else
                guideScheduleDatas.append(record);
        }
    }
    if (!ignored.isEmpty())
        YOUTUBE_INFO("dealScheduleListGuidePageSucceed succeed with ignore titles:%s", ignored.toUtf8().constData());
    done(true);
}

void VEXPlatformYoutube::updateScheduleList()
{
    const QPointer<VEXPlatformYoutube> self(this);
    requestScheduleListByGuidePage(
        [self](bool) {
            // The result is ignored: the signal also follows a failure, when the list is empty, so
            // listeners must not take it as success.
            if (self)
                emit self->scheduleListUpdateFinished();
        },
        this);
}

void VEXPlatformYoutube::convertScheduleListToMapList()
{
    QVariantList maps;
    // Held until the function returns, so guideScheduleDatas cannot change under the loop, and
    // scheduleList is replaced before another update of the guide list can begin.
    QMutexLocker locker(&guideListMutex);
    for (const VEXYoutubeLiveinfoData &record : std::as_const(guideScheduleDatas))
        maps.append(QVariantMap{{channel_data::g_timeStamp, record.timeStamp},
                                {channel_data::g_nickName, record.title},
                                {channel_data::g_channelUUID, getChannelUUID()},
                                {channel_data::g_channelName, kYoutubeName}});
    data().scheduleList = maps;
}

// Fetches a thumbnail for the current selection and removes the downloaded file afterwards. With
// hashOnly the digest is recorded but the picture in use stays.
void VEXPlatformYoutube::downloadThumImage(const std::function<void()> &done, const QString &url,
                                           const QObject *receiver, bool hashOnly)
{
    // Nothing is started in these cases and done is not called, so no caller may depend on it.
    if (url.isEmpty() || getTempSelectData().id.isEmpty())
        return;
    const qint64 context = ++g_thumbnailContext;
    const QPointer<VEXPlatformYoutube> self(this);
    VEXAPICommon::downloadImageAsync(
        receiver, url,
        [self, done, context, hashOnly](bool ok, const QString &path) {
            // Only the newest download may touch the thumbnail. An older one that finishes late is
            // ignored, done included.
            if (self && context == g_thumbnailContext) {
                self->dealDownloadImageCallBack(ok, path, hashOnly);
                if (done)
                    done();
            }
            // Outside the test above, so the file also goes when the reply is stale or the
            // platform object no longer exists. The picture must have been read by then.
            if (!path.isEmpty())
                QFile::remove(path);
        },
        true);
}

// Decides by digest whether the downloaded picture is new for the selection. A known one leaves a
// present thumbnail alone, so a picture set locally survives a repeated download.
void VEXPlatformYoutube::dealDownloadImageCallBack(bool success, const QString &path, bool hashOnly)
{
    if (!success)
        return;
    VEXYoutubeLiveinfoData &shown = getTempSelectData();
    const QString key = shown.id;
    const QString digest = fileHash(path);
    const bool known =
        !key.isEmpty() && thumbnailCache.contains(key) && thumbnailCache[key].digestList.contains(digest);
    if (!known) {
        QPixmap pixmap(path);
        // The index operator creates the entry if the key is new.
        VEXYoutubeThum &entry = thumbnailCache[key];
        // All digests of a broadcast share one string: after two downloads it reads ", first,
        // second". A substring search suffices because every digest has the same length and the
        // separator keeps neighbours apart.
        entry.digestList += QStringLiteral(", ") + digest;
        if (!hashOnly) {
            entry.pixmap = pixmap;
            shown.thumbnailPixmap = pixmap;
        }
    } else if (shown.thumbnailPixmap.isNull()) {
        // A known picture needs no decoding; a selection that lost its pixmap gets it back from
        // the cache.
        shown.thumbnailPixmap = thumbnailCache.value(key).pixmap;
    }
}
