// Facebook Graph list replies (groups, pages, games): every object of the
// "data" array becomes each kind of record. A value reads as its own text
// (strings unchanged, numbers with 6 significant digits, booleans by name)
// and anything else as empty, whatever the reply holds.
#include "facebook-records.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

void checkText(const QJsonObject &object, const QString &key, const QString &text)
{
    const QJsonValue value = object.value(key);
    if (value.isString()) {
        if (text != value.toString())
            std::abort();
    } else if (value.isDouble()) {
        bool ok = false;
        const double back = text.toDouble(&ok);
        const double number = value.toDouble();
        // Six significant digits: within a relative 5e-6 of the number (subnormals aside).
        if (!ok || std::fabs(back - number) > std::max(std::fabs(number) * 6e-6, 1e-300))
            std::abort();
    } else if (value.isBool()) {
        if (text != (value.toBool() ? QLatin1String("true") : QLatin1String("false")))
            std::abort();
    } else if (!text.isEmpty()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonObject reply =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))).object();
    for (const QJsonValue &entry : reply.value(QLatin1String("data")).toArray()) {
        const QJsonObject object = entry.toObject();
        const FacebookGroupInfo group(object);
        const FacebookPageInfo page(object);
        const FacebookGameInfo game(object);
        checkText(object, QStringLiteral("id"), group.id);
        checkText(object, QStringLiteral("name"), group.name);
        checkText(object, QStringLiteral("access_token"), page.accessToken);
        if (page.id != group.id || game.name != group.name)
            std::abort();
    }
    return 0;
}
