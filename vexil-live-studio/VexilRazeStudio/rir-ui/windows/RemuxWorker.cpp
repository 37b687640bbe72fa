/*
 * Runs a remux job synchronously inside remux() and turns the library's progress callbacks into
 * signals.
 */
#include "RemuxWorker.h"

#include <rir/media-remux.h>

#include <QMutexLocker>

#include <algorithm>
#include <cmath>

namespace {

bool progressCallback(void *data, float percent)
{
    auto *worker = static_cast<RemuxWorker *>(data);
    // Waits here while another thread holds the mutex, so `working` is read after that thread has
    // decided.
    QMutexLocker lock(&worker->progressMutex);
    worker->UpdateProgress(percent);
    return worker->working;
}

} // namespace

void RemuxWorker::UpdateProgress(float percent)
{
    percent = std::clamp(percent, 0.0f, 100.0f);
    // After a report of 10.0, 10.05 is dropped and 10.2 is emitted.
    if (std::fabs(percent - lastPercent) >= 0.1f) {
        emit updateProgress(percent);
        lastPercent = percent;
    }
}

void RemuxWorker::remux(const QString &source, const QString &target)
{
    working = true;
    media_remux_job_t *job = nullptr;
    bool success = false;
    if (media_remux_job_create(&job, source.toUtf8().constData(), target.toUtf8().constData())) {
        success = media_remux_job_process(job, &progressCallback, this);
        media_remux_job_destroy(job);
        // A job stopped through `working` counts as failed even if processing returned true.
        success = success && working;
    }
    working = false;
    emit remuxFinished(success);
}
