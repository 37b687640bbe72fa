// The dock's covers and validity checks: pictures shown and stored, extraction
// and re-tests on the two worker threads.
#include "CheckValidThread.h"
#include "GetCoverThread.h"
#include "VEXBackgroundMusicView-ui.h"
#include "VEXBackgroundMusicView.h"
#include "bgm-messages.h"
#include "music-constants.h"

#include <vex-async.h>

#include <rir/rir-media-info.h>

#include <QFileInfo>

namespace cfg = vex::config::music;

// Takes the first cover at hand: an existing file is shown at once, an embedded picture is
// requested from the cover worker and arrives later in OnPreviewImage, and otherwise the default
// is shown.
void VEXBackgroundMusicView::ShowCoverImage(const VEXBgmItemData &entry)
{
    if (entry.title.isEmpty())
        return;
    const bool library = !entry.isLocalFile;
    if (!entry.coverPath.isEmpty() && QFileInfo::exists(entry.coverPath)) {
        m_ui->coverLabel->SetCoverPath(entry.coverPath, library);
    } else if (entry.hasCover) {
        SetCoverImage(entry);
    } else {
        m_ui->coverLabel->SetCoverPath(QString::fromLatin1(cfg::kDefaultCover), library);
        // An entry that already carries the default path is not stored again, which spares the
        // list and the source a repeated update.
        if (entry.coverPath != QLatin1String(cfg::kDefaultCover)) {
            VEXBgmItemData copy = entry;
            copy.coverPath = QString::fromLatin1(cfg::kDefaultCover);
            UpdateBgmCoverPath(copy);
        }
    }
}

void VEXBackgroundMusicView::SetCoverImage(const VEXBgmItemData &entry)
{
    if (!m_coverWorker)
        return;
    // The worker's task list has no lock, so it must be touched on the worker's own thread only.
    // The entry is captured by value because the call may run after this function has returned.
    vex_async_call(m_coverWorker, [worker = m_coverWorker, entry] { worker->GetCoverImage(entry); });
}

// Reached directly with the default cover and through the worker's Finished signal with a saved
// one. Without a source for the current item, neither the list nor the stored play list changes.
void VEXBackgroundMusicView::UpdateBgmCoverPath(const VEXBgmItemData &entry)
{
    rir_source_t *source = GetSource(m_currentItem);
    if (!source)
        return;
    const int row = list()->GetRow(entry);
    if (row >= 0)
        list()->UpdataData(row, entry.coverPath, CoverPathRole);
    RIRData reply = vex::bgm::queryCurrent(source);
    for (const VEXBgmItemData &stored : vex::bgm::playList(reply)) {
        // A song is recognised by its cut and that cut's URL together, as the same song can be
        // listed with another cut.
        if (stored.durationType != entry.durationType ||
            stored.GetUrl(stored.durationType) != entry.GetUrl(entry.durationType))
            continue;
        // A stored path that still names an existing file stays.
        if (stored.coverPath.isEmpty() || !QFileInfo::exists(stored.coverPath))
            vex::bgm::sendCoverPath(source, entry);
        // Only the first match counts, whether or not a path was sent for it.
        break;
    }
}

void VEXBackgroundMusicView::OnPreviewImage(const QImage &image, const VEXBgmItemData &entry)
{
    // The picture arrives after a delay in which another song may have become current; a late one
    // must not replace that song's cover.
    const VEXBgmItemData current = list()->GetCurrent();
    if (current.durationType != entry.durationType ||
        current.GetUrl(current.durationType) != entry.GetUrl(entry.durationType))
        return;
    if (image.isNull()) {
        // For a file that cannot be opened the worker sends no Finished signal, so the default
        // path has to be stored from here.
        VEXBgmItemData copy = entry;
        copy.coverPath = QString::fromLatin1(cfg::kDefaultCover);
        m_ui->coverLabel->SetCoverPath(copy.coverPath, !entry.isLocalFile);
        UpdateBgmCoverPath(copy);
    } else {
        m_ui->coverLabel->SetImage(image);
    }
}

// Reads the file in the caller's thread and returns the picture directly, without the worker's
// size bound or a saved file. A null image means no picture or a failed open.
QImage VEXBackgroundMusicView::GetCoverImage(const QString &path)
{
    media_info_t info{};
    if (!mi_open(&info, path.toUtf8().constData(), MI_OPEN_TAGS_AND_PICTURES))
        return {};
    QImage image;
    if (mi_obj *cover = mi_get_obj(&info, "cover_obj"))
        image = GetCoverThread::CaptureImage(unsigned(cover->width), unsigned(cover->height),
                                             reinterpret_cast<const char *>(cover->data), int(cover->size));
    // CaptureImage made a deep copy, so the image outlives the cover data released here.
    mi_free(&info);
    return image;
}

bool VEXBackgroundMusicView::CheckValidLocalAudioFile(const QString &path)
{
    media_info_t info{};
    const bool opened = mi_open(&info, path.toUtf8().constData(), MI_OPEN_TEST_ONLY);
    mi_free(&info);
    return opened;
}

void VEXBackgroundMusicView::CreateCheckValidThread()
{
    if (m_checker)
        return;
    // Created without a parent, because Qt refuses to move an object that has one to another
    // thread.
    m_checker = new CheckValidThread;
    // The queued connection makes the slot run in the dock's thread, where the list and widgets
    // may be changed.
    connect(m_checker, &CheckValidThread::checkFinished, this, &VEXBackgroundMusicView::OnCheckFinished,
            Qt::QueuedConnection);
    m_checker->moveToThread(&m_checkThread);
    m_checkThread.start(QThread::InheritPriority);
}

void VEXBackgroundMusicView::CreateCoverThread()
{
    // A second call returns here, so there is one worker and its signals are not connected twice.
    if (m_coverWorker)
        return;
    m_coverWorker = new GetCoverThread;
    connect(m_coverWorker, &GetCoverThread::Finished, this, &VEXBackgroundMusicView::UpdateBgmCoverPath,
            Qt::QueuedConnection);
    connect(m_coverWorker, &GetCoverThread::GetPreviewImage, this, &VEXBackgroundMusicView::OnPreviewImage,
            Qt::QueuedConnection);
    m_coverWorker->moveToThread(&m_coverThread);
    m_coverThread.start(QThread::InheritPriority);
}

void VEXBackgroundMusicView::OnCheckFinished(const VEXBgmItemData &entry, bool valid)
{
    // A song that still fails keeps its present status.
    if (!valid)
        return;
    // The song may have left the list during the test; a negative row skips the status change, but
    // the refresh below still runs.
    const int row = list()->GetRow(entry);
    if (row >= 0)
        list()->SetMediaStatus(row, MediaNone);
    RefreshMulicEnabledPlayList(m_currentItem, {entry});
}
