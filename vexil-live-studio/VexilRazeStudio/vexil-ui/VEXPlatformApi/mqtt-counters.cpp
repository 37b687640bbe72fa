#include "mqtt-counters.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>

int vex_mqtt_counter(const QJsonObject &counters, const char *key)
{
    const QJsonValue value = counters.value(QLatin1String(key));
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    if (std::floor(number) != number || number < double(std::numeric_limits<int>::min()) ||
        number > double(std::numeric_limits<int>::max()))
        return 0;
    return int(number);
}

qint64 vex_mqtt_wide_counter(const QJsonObject &counters, const char *key)
{
    const QJsonValue value = counters.value(QLatin1String(key));
    if (!value.isDouble())
        return 0;
    const double number = std::trunc(value.toDouble());
    // 2^63 is the first double past the range; -2^63 is in it.
    if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0))
        return 0;
    return qint64(number);
}

int vex_mqtt_facebook_reactions(const QJsonObject &counters)
{
    qint64 sum = 0;
    for (const char *key : {"noneCount", "likeCount", "loveCount", "wowCount", "hahaCount", "sadCount", "angryCount",
                            "thankfulCount", "careCount", "prideCount"})
        sum += vex_mqtt_counter(counters, key);
    return int(std::clamp<qint64>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
