#pragma once
// The stream key of an ingest path ("rtmp://host/app/key") is its last part and
// the server everything before the "/" in front of it; a path without a key
// (empty, or ending in "/") stays the server whole.
#include <QString>

#include <cstdlib>

inline void vex_fuzz_check_ingest(const QString &path, const QString &key, const QString &server)
{
    if (key != path.section(QLatin1Char('/'), -1))
        std::abort();
    const bool cut = !key.isEmpty() && path.contains(QLatin1Char('/'));
    if (cut ? server + QLatin1Char('/') + key != path : server != path)
        std::abort();
}
