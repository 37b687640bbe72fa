// The save of the live-information dialog's values: the modified test, the
// paths for a new broadcast, a scheduled one and a change while live, and
// the adoption of the saved record.
#include "VEXPlatformYoutube.h"

#include "youtube-log.h"

#include <QPointer>
#include <QTimer>

namespace {

// Both lists are fixed by the dialog; an index outside one means no choice.
bool validIndex(int index, qsizetype size)
{
    // With three entries 0 to 2 pass, while -1 and 3 fail. With an empty list nothing passes.
    return index >= 0 && index < size;
}

} // namespace

// Compares the dialog's values with the record they started from. On a change, *record becomes
// that starting record with the edits laid over it, so fields the dialog does not edit keep their
// values; otherwise *record stays as it was.
bool VEXPlatformYoutube::isModifiedWithNewData(int categoryIndex, int privacyIndex, bool kidsChecked,
                                               bool notKidsChecked, VEXYoutubeLiveinfoData *record)
{
    VEXYoutubeLiveinfoData base = getTempSelectData();
    if (base.isNormalRaze)
        base = normalRazeData;
    // The same false stands for "nothing changed" and "cannot tell". While categoryDatas is empty
    // every index fails, so no change is reported.
    if (!record || !validIndex(privacyIndex, privacyEnglishDatas.size()) ||
        !validIndex(categoryIndex, categoryDatas.size()))
        return false;
    const QString privacy = privacyEnglishDatas.at(privacyIndex);
    const QString category = categoryDatas.at(categoryIndex).id;
    bool modified = record->title != base.title || record->description != base.description ||
                    privacy.compare(base.privacyStatus, Qt::CaseInsensitive) != 0 || category != base.categoryId ||
                    base.latency != record->latency;
    // Once a choice for kids exists, only a different one counts. Without an earlier choice,
    // ticking either box is a change, even if madeForKids would keep its value.
    if (!modified)
        modified = base.isKidsChosen ? base.madeForKids != kidsChecked : (kidsChecked || notKidsChecked);
    if (modified) {
        base.title = record->title;
        base.description = record->description;
        base.latency = record->latency;
        base.thumbnailPixmap = record->thumbnailPixmap;
        base.categoryId = category;
        base.privacyStatus = privacy;
        base.madeForKids = kidsChecked;
        base.isKidsChosen = true;
        *record = base;
    }
    return modified;
}

// Works on trySaveData and lets selectData follow only after success. The steps are the requests
// for the broadcast, then completion, which may upload a thumbnail, then adopt, which takes over
// the record and reports to callback.
void VEXPlatformYoutube::saveSettings(const Done &callback, bool modified, const VEXYoutubeLiveinfoData &record,
                                      const QObject *receiver)
{
    isThumbnailUploaded = false;
    failedUpdateFlags = {};
    trySaveData = record;
    if (isPreparing()) {
        isTestingStarted = false;
        isSwitchedToRaze = false;
        // Must come before the rehearsal override below: saveTheScheduleSetting compares these
        // original flags with the rehearsal ones to see whether an update is due.
        savedStartFlags = trySaveData.startData;
        if (isRehearsal) {
            trySaveData.startData.enableAutoStart = false;
            trySaveData.startData.enableAutoStop = false;
            trySaveData.startData.enableMonitorStream = true;
        }
    }
    YOUTUBE_INFO("Youtube call saveSettings");
    if (isPreparing()) {
        updateSettingIngestionType();
        YOUTUBE_INFO("youtube set ingestionType:%s", settingIngestionType == IngestionType::Hls ? "Hls" : "Rtmps");
    }
    const QPointer<VEXPlatformYoutube> self(this);
    QPointer<const QObject> guard(receiver);
    auto adopt = [self, callback](bool ok) {
        if (!self)
            return;
        if (ok) {
            // Comes first because the signal and the thumbnail steps below read selectData. When
            // ok is false the old selection stays.
            self->setSelectData(self->trySaveData);
            self->createdBroadcastId.clear();
            self->createdBroadcastJson = {};
            emit self->receiveVideoId(self->selectData.isNormalRaze, self->selectData.id);
            if (self->isThumbnailUploaded) {
                // The uploaded pixmap is cached as it is, and the following download only records
                // the digest of the server's copy. A later download of those same bytes is then
                // known and does not replace the picture.
                self->thumbnailCache[self->selectData.id].pixmap = self->selectData.thumbnailPixmap;
                self->downloadThumImage({}, self->selectData.thumbnailUrl, self, true);
            } else if (self->isPreparing() && self->isRehearsal && self->trySaveData.isNormalRaze) {
                self->downloadThumImage({}, self->selectData.thumbnailUrl, self, false);
            }
        }
        callback(ok);
    };
    auto completion = [self, callback, adopt, receiver](bool ok) {
        if (!self)
            return;
        if (!ok) {
            callback(false);
            return;
        }
        const VEXYoutubeLiveinfoData &saving = self->trySaveData;
        // An upload needs an id and a picture. A normal raze in preparation uploads even an
        // unchanged picture; otherwise the pixels must differ from the selection's. QPixmap cannot
        // be compared directly, hence toImage.
        const bool upload = !saving.id.isEmpty() && !saving.thumbnailPixmap.isNull() &&
                            ((saving.isNormalRaze && self->isPreparing()) ||
                             saving.thumbnailPixmap.toImage() != self->getTempSelectData().thumbnailPixmap.toImage());
        if (upload) {
            // Set before the request because adopt reads it to choose its thumbnail step.
            self->isThumbnailUploaded = true;
            self->requestUploadImage(saving.thumbnailPixmap, adopt, receiver);
        } else {
            adopt(true);
        }
    };
    // A scheduled broadcast, or a normal one already live with an id, is updated. A normal one in
    // preparation is inserted. What is left, such as a normal raze edited while idle, is adopted
    // without a broadcast request.
    if (!trySaveData.isNormalRaze || (isLiving() && !trySaveData.id.isEmpty()))
        saveTheScheduleSetting(completion, modified, receiver);
    else if (isPreparing())
        requestStartToInsertRazeBroadcasts(completion, receiver);
    else
        completion(true);
}

// Runs up to three steps in order: the video update, the broadcast update and, in preparation
// only, the check for a duplicate stream key. A step without changes is skipped, and a failure
// ends the chain with callback(false).
void VEXPlatformYoutube::saveTheScheduleSetting(const Done &callback, bool, const QObject *receiver)
{
    const QPointer<VEXPlatformYoutube> self(this);
    QPointer<const QObject> guard(receiver);
    auto last = [self, callback, receiver](bool ok) {
        if (!self)
            return;
        if (!ok) {
            callback(false);
            return;
        }
        if (self->isPreparing())
            self->checkDuplicateStreamKey(callback, receiver);
        else
            callback(true);
    };
    auto next = [self, callback, last, guard](bool ok) {
        if (!self)
            return;
        if (!ok) {
            callback(false);
            return;
        }
        const VEXYoutubeStart rehearsalFlags{false, false, true};
        // The broadcast checks do not compare start flags, so a rehearsal is tested apart. Flags
        // that already equal the rehearsal set need no request.
        const bool rehearsalChanged =
            self->isRehearsal && self->isPreparing() && !(self->savedStartFlags == rehearsalFlags);
        if (!rehearsalChanged && !self->isNeedCallUpdateBroadcastAPIWhenSchedule(self->trySaveData)) {
            last(true);
            return;
        }
        // The timer is tied to the receiver if it still exists, else to the platform object. If
        // that object is destroyed within the second, the update is not sent.
        QTimer::singleShot(1000, guard ? guard.data() : self.data(), [self, last] {
            if (!self)
                return;
            YOUTUBE_INFO("VEXPlatformYoutube::saveTheScheduleSetting singleShot to request live update");
            self->requestRazeBroadcastsUpdate(self->trySaveData.startData, last);
        });
    };
    UpdateValue flags;
    if (isNeedCallUpdateVideoAPIWhenSchedule(trySaveData, flags))
        requestUpdateVideoData(next, trySaveData, receiver, flags);
    else
        next(true);
}

// Covers category and the kids setting, and flags tells the request which of them differ. If only
// the category changed, flags holds UpdateCategory alone. A record without a reference gives
// false.
bool VEXPlatformYoutube::isNeedCallUpdateVideoAPIWhenSchedule(const VEXYoutubeLiveinfoData &record,
                                                              UpdateValue &flags) const
{
    flags = {};
    const VEXYoutubeLiveinfoData *reference = referenceOf(record);
    if (!reference)
        return false;
    if (record.categoryId != reference->categoryId)
        flags |= UpdateCategory;
    if (record.madeForKids != reference->madeForKids)
        flags |= UpdateKids;
    return flags.toInt() != 0;
}

// Counterpart for title, privacy, description and latency. Case is ignored for privacy, so
// "Public" against "public" causes no request.
bool VEXPlatformYoutube::isNeedCallUpdateBroadcastAPIWhenSchedule(const VEXYoutubeLiveinfoData &record) const
{
    const VEXYoutubeLiveinfoData *reference = referenceOf(record);
    if (!reference)
        return false;
    return record.title != reference->title ||
           record.privacyStatus.compare(reference->privacyStatus, Qt::CaseInsensitive) != 0 ||
           record.description != reference->description || record.latency != reference->latency;
}

// Finds the stored state to compare a record with: the selection for a normal raze, else the
// schedule entry with its id, or null. The pointer refers to a member, so use it before selectData
// or scheduleDatas changes.
const VEXYoutubeLiveinfoData *VEXPlatformYoutube::referenceOf(const VEXYoutubeLiveinfoData &record) const
{
    if (record.isNormalRaze)
        return &selectData;
    for (const VEXYoutubeLiveinfoData &entry : scheduleDatas) {
        if (entry.id == record.id)
            return &entry;
    }
    return nullptr;
}
