// Live-status messages from the broker: a statistics message maps platform
// keys to counter objects, a chat message is an array of lines. Every counter
// reads as the whole number it holds, or 0 when it holds none an int (or
// 64 bits) can take, and the reactions add up within an int.
#include "mqtt-counters.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

void checkCounter(const QJsonObject &counters, const QString &key)
{
    // The program asks for its keys by Latin-1 name.
    const QByteArray name = key.toLatin1();
    if (QString::fromLatin1(name) != key || name.contains('\0'))
        return;
    const QJsonValue value = counters.value(key);
    const int number = vex_mqtt_counter(counters, name.constData());
    const qint64 wide = vex_mqtt_wide_counter(counters, name.constData());
    if (!value.isDouble()) {
        if (number != 0 || wide != 0)
            std::abort();
        return;
    }
    const double held = value.toDouble();
    if (number != 0 && double(number) != held)
        std::abort();
    if (number == 0 && held == std::floor(held) && std::fabs(held) <= std::numeric_limits<int>::max() && held != 0)
        std::abort();
    if (wide != 0 && std::fabs(double(wide) - std::trunc(held)) > std::fabs(held) * 1e-15)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QJsonObject message = document.object();
    for (auto it = message.begin(); it != message.end(); ++it) {
        const QJsonObject counters = it.value().toObject();
        for (const QString &key : counters.keys())
            checkCounter(counters, key);
        vex_mqtt_facebook_reactions(counters);
    }
    // A chat message: each line is an object naming its platform.
    for (const QJsonValue &line : document.array()) {
        const QJsonObject object = line.toObject();
        for (const QString &key : object.keys())
            checkCounter(object, key);
    }
    return 0;
}
