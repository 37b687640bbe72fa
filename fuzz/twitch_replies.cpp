// Twitch's replies as the API (or anyone between) may send them: the stream
// key, the category, a token refresh and the stored video. A token's expiry
// is now plus its lifetime, held within 64 bits.
#include "twitch-replies.h"

#include <QDateTime>

#include <climits>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    QString key;
    vex_twitch_stream_key(body, &key);
    const QVariant category = vex_twitch_category(body);
    if (category.isValid() && category.metaType() != QMetaType::fromType<QString>())
        std::abort();
    for (const qint64 now : {QDateTime::currentSecsSinceEpoch(), LLONG_MAX, LLONG_MIN})
        vex_twitch_tokens(body, now);
    std::optional<QString> url;
    if (!vex_twitch_video_url(body, &url) && url)
        std::abort();
    return 0;
}
