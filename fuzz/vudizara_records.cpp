// The shopping-live service's replies: lives, scheduled lives, products,
// users, stores and the category tree. The tolerant readers take a value of
// any JSON type; a number reads within the range it is kept in, a product's
// type follows its attachment type and a scheduled live shows a start time
// exactly when it has one.
#include "VEXOrbinVudizaraLIVEAPI.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdlib>

using API = VEXOrbinVudizaraLIVEAPI;

namespace {

int countCategories(const API::RazeCategory &category, int depth)
{
    if (depth > 2000)
        std::abort(); // deeper than any JSON document can nest
    int count = 1;
    for (const API::RazeCategory &child : category.children)
        count += countCategories(child, depth + 1);
    return count;
}

void checkObject(const QJsonObject &object)
{
    const API::ProductInfo product(object);
    if (product.attachmentType == QLatin1String("SUB") && product.productType != VEXProductSub)
        std::abort();
    if (product.attachmentType == QLatin1String("MAIN") && product.productType != VEXProductMain)
        std::abort();
    product.discountRateIsValid();
    product.specialPriceIsValid();
    product.razeDiscountRateIsValid();

    const API::ScheduleInfo schedule(object);
    if (schedule.timeStamp == 0 ? !schedule.startTimeUtcText.isEmpty() : schedule.startTimeUtcText.isEmpty())
        std::abort();
    countCategories(schedule.displayCategory, 0);
    schedule.checkStartTime(600, 600);

    const API::OrbinVudizaraLivingInfo living(object);
    for (const API::ProductInfo &item : living.vudizaraProducts)
        item.discountRateIsValid();
    API::OrbinVudizaraUserInfo user(object);
    API::GetSelectiveAccountStore store(object);
    countCategories(API::RazeCategory(object), 0);

    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonValue value = it.value();
        API::json_toBool(value, false);
        API::json_toInt(value, 0);
        API::json_toInt64(value, 0);
        API::json_toDouble(value, 0);
        API::json_toString(value, QString());
        API::json_hasPriceOrRateKey(object, it.key());
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (document.isArray()) {
        for (const QJsonValue &value : document.array())
            checkObject(value.toObject());
        return 0;
    }
    const QJsonObject reply = document.object();
    checkObject(reply);
    // List replies carry their records in "list" or "content".
    for (const char *key : {"list", "content", "data"}) {
        for (const QJsonValue &value : reply.value(QLatin1String(key)).toArray())
            checkObject(value.toObject());
    }
    return 0;
}
