// Orbin TV's replies as the service (or anyone between) may send them: a
// sign-in's token and the scheduled lives of a list ("meta"). Times are the
// whole milliseconds a number holds, or none beyond 64 bits; the token's
// lifetime counts only as a decimal text.
#include "VEXPlatformOrbinTV.h"

#include <QJsonArray>

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonObject reply =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))).object();
    const VEXPlatformOrbinTV::Token token(reply);
    const QJsonValue lifetime = reply.value(QLatin1String("expires_in"));
    if (!lifetime.isString() && token.expiresIn != 0)
        std::abort();
    for (const QJsonValue &value : reply.value(QLatin1String("meta")).toArray()) {
        const QJsonObject object = value.toObject();
        const VEXPlatformOrbinTV::RazeInfo live(object);
        const double start = std::trunc(object.value(QLatin1String("startDate")).toDouble());
        if (live.startDate != 0 && double(live.startDate) != start)
            std::abort();
        if (!live.isScheRaze)
            std::abort();
    }
    return 0;
}
