/*
 * Opens the song's URL in test-only mode and signals the outcome together with the song.
 */
#include "CheckValidThread.h"

#include <rir/rir-media-info.h>

void CheckValidThread::CheckUrlAvailable(const VEXBgmItemData &data)
{
    media_info_t info{};
    const bool opened = mi_open(&info, data.GetUrl(data.durationType).toUtf8().constData(), MI_OPEN_TEST_ONLY);
    mi_free(&info);
    emit checkFinished(data, opened);
}
