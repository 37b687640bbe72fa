#pragma once
// Truncation of the service's numbers toward zero, saturating at the ends.
#include <QtGlobal>

#include <cmath>
#include <limits>

namespace vudizara {

inline qint64 truncatedInt64(double value)
{
    if (!std::isfinite(value))
        return 0;
    if (value >= double(std::numeric_limits<qint64>::max()))
        return std::numeric_limits<qint64>::max();
    if (value <= double(std::numeric_limits<qint64>::min()))
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

} // namespace vudizara
