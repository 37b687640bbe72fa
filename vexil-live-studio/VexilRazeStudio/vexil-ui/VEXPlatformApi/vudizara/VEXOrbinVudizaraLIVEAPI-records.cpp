// The shopping live records, the tolerant JSON readers and the date helpers.
#include "VEXOrbinVudizaraLIVEAPI.h"
#include "VEXOrbinVudizaraRAZEDataManager.h"
#include "vudizara-numbers.h"

#include <VEXDateFormate.h>
#include <vex-frontend-paths.h>

#include <QDateTime>
#include <QLocale>
#include <QMutex>

#include <cmath>
#include <limits>

const QString CHANNEL_CONNECTION_AGREE = QStringLiteral("AGREED");
const QString CHANNEL_CONNECTION_NOAGREE = QStringLiteral("NOT_AGREED");
const QString CHANNEL_CONNECTION_NONE = QStringLiteral("NONE");

using API = VEXOrbinVudizaraLIVEAPI;

namespace {

// A JSON number truncated toward zero to 32 bits (out of range: the nearest end).
int truncateToInt(double value)
{
    const qint64 wide = vudizara::truncatedInt64(value);
    if (wide > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (wide < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(wide);
}

QList<API::ProductInfo> readProducts(const QJsonValue &value)
{
    QList<API::ProductInfo> products;
    for (const QJsonValue &element : value.toArray())
        products.append(API::ProductInfo(element.toObject()));
    return products;
}

QString idText(const QJsonObject &object, const QString &key)
{
    return QString::number(API::json_getInt64(object, key, 0));
}

QMutex g_providerLock;
std::function<QJsonArray()> g_categoryProvider;

} // namespace

bool API::json_toBool(const QJsonValue &value, bool defaultValue)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double:
        return truncateToInt(value.toDouble()) != 0;
    case QJsonValue::String: {
        bool ok = false;
        const int number = value.toString().toInt(&ok, 10);
        return ok && number != 0;
    }
    default:
        return defaultValue;
    }
}

int API::json_toInt(const QJsonValue &value, int defaultValue)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::Double:
        return truncateToInt(value.toDouble());
    case QJsonValue::String: {
        bool ok = false;
        const int number = value.toString().toInt(&ok, 10);
        return ok ? number : 0;
    }
    default:
        return defaultValue;
    }
}

qint64 API::json_toInt64(const QJsonValue &value, qint64 defaultValue)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::Double:
        return vudizara::truncatedInt64(value.toDouble());
    case QJsonValue::String: {
        bool ok = false;
        const qint64 number = value.toString().toLongLong(&ok, 10);
        return ok ? number : 0;
    }
    default:
        return defaultValue;
    }
}

double API::json_toDouble(const QJsonValue &value, double defaultValue)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QJsonValue::Double:
        return value.toDouble();
    case QJsonValue::String: {
        bool ok = false;
        const double number = QLocale::c().toDouble(value.toString(), &ok);
        return ok ? number : 0;
    }
    default:
        return defaultValue;
    }
}

QString API::json_toString(const QJsonValue &value, const QString &defaultValue)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', 6);
    case QJsonValue::String:
        return value.toString();
    default:
        return defaultValue;
    }
}

bool API::json_getBool(const QJsonObject &object, const QString &key, bool defaultValue)
{
    return json_toBool(object.value(key), defaultValue);
}

int API::json_getInt(const QJsonObject &object, const QString &key, int defaultValue)
{
    return json_toInt(object.value(key), defaultValue);
}

qint64 API::json_getInt64(const QJsonObject &object, const QString &key, qint64 defaultValue)
{
    return json_toInt64(object.value(key), defaultValue);
}

double API::json_getDouble(const QJsonObject &object, const QString &key, double defaultValue)
{
    return json_toDouble(object.value(key), defaultValue);
}

QString API::json_getString(const QJsonObject &object, const QString &key, const QString &defaultValue)
{
    return json_toString(object.value(key), defaultValue);
}

bool API::json_hasKey(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return !value.isNull() && !value.isUndefined();
}

bool API::json_hasPriceOrRateKey(const QJsonObject &object, const QString &key)
{
    if (!object.contains(key))
        return false;
    const QJsonValue value = object.value(key);
    double number = 0;
    if (value.isDouble()) {
        number = value.toDouble();
    } else if (value.isString()) {
        bool ok = false;
        number = QLocale::c().toDouble(value.toString(), &ok);
        if (!ok)
            number = 0;
    } else {
        return false;
    }
    return VEXOrbinVudizaraRAZEDataManager::priceOrRateToInteger(number) > 0;
}

API::RazeCategory::RazeCategory(const QJsonObject &object)
    : id(json_getString(object, QStringLiteral("id"))),
      displayName(json_getString(object, QStringLiteral("displayName"))),
      parentId(json_getString(object, QStringLiteral("parentId")))
{
    for (const QJsonValue &child : object.value(QStringLiteral("children")).toArray())
        children.append(RazeCategory(child.toObject()));
}

API::ProductInfo::ProductInfo(const QJsonObject &object)
    : ProductInfo(json_getInt64(object, QStringLiteral("productNo"), 0), object)
{
}

API::ProductInfo::ProductInfo(qint64 number, const QJsonObject &object)
    : productNo(number), represent(json_getBool(object, QStringLiteral("represent"), false)),
      hasDiscountRate(json_hasPriceOrRateKey(object, QStringLiteral("discountRate"))),
      hasSpecialPrice(json_hasPriceOrRateKey(object, QStringLiteral("specialPrice"))),
      isMinorPurchasable(json_getBool(object, QStringLiteral("isMinorPurchasable"), false)),
      hasRazeDiscount(json_hasPriceOrRateKey(object, QStringLiteral("razeDiscountRate")) ||
                      json_hasPriceOrRateKey(object, QStringLiteral("razeDiscountPrice"))),
      activeRazeDiscount(json_getBool(object, QStringLiteral("activeRazeDiscount"), false)),
      introducing(json_getBool(object, QStringLiteral("introducing"), false)),
      attachable(json_getBool(object, QStringLiteral("attachable"), true)),
      accountNo(idText(object, QStringLiteral("accountNo"))), channelNo(idText(object, QStringLiteral("channelNo"))),
      key(json_getString(object, QStringLiteral("key"))),
      productName(json_getString(object, QStringLiteral("productName"))),
      image(json_getString(object, QStringLiteral("image"))),
      mallName(json_getString(object, QStringLiteral("mallName"))),
      productStatus(json_getString(object, QStringLiteral("productStatus"))),
      productEndUrl(json_getString(object, QStringLiteral("productEndUrl"))),
      discountedSalePrice(json_getDouble(object, QStringLiteral("discountedSalePrice"))),
      discountRate(json_getDouble(object, QStringLiteral("discountRate"))),
      specialPrice(json_getDouble(object, QStringLiteral("specialPrice"))),
      razeDiscountPrice(json_getDouble(object, QStringLiteral("razeDiscountPrice"))),
      razeDiscountRate(json_getDouble(object, QStringLiteral("razeDiscountRate"))),
      salePrice(json_getDouble(object, QStringLiteral("salePrice"))),
      wholeCategoryId(json_getString(object, QStringLiteral("wholeCategoryId"))),
      wholeCategoryName(json_getString(object, QStringLiteral("wholeCategoryName"))),
      attachmentType(json_getString(object, QStringLiteral("attachmentType")))
{
    setProductType();
}

void API::ProductInfo::setProductType()
{
    if (attachmentType == QLatin1String("MAIN"))
        productType = VEXProductMain;
    else if (attachmentType == QLatin1String("SUB"))
        productType = VEXProductSub;
}

void API::ProductInfo::setAttachmentType(VEXProductType type)
{
    productType = type;
    if (type == VEXProductSub)
        attachmentType = QStringLiteral("SUB");
    else if (type == VEXProductMain)
        attachmentType = QStringLiteral("MAIN");
}

bool API::ProductInfo::discountRateIsValid() const
{
    return productStatus == VEXOrbinVudizaraRAZEDataManager::PRODUCT_STATUS_SALE && hasDiscountRate;
}

bool API::ProductInfo::specialPriceIsValid() const
{
    return productStatus == VEXOrbinVudizaraRAZEDataManager::PRODUCT_STATUS_SALE && hasSpecialPrice;
}

bool API::ProductInfo::razeDiscountRateIsValid() const
{
    return productStatus == VEXOrbinVudizaraRAZEDataManager::PRODUCT_STATUS_SALE && hasRazeDiscount;
}

API::OrbinVudizaraUserInfo::OrbinVudizaraUserInfo(const QJsonObject &object)
    : broadcastOwnerId(json_getString(object, QStringLiteral("broadcastOwnerId"))),
      serviceId(json_getString(object, QStringLiteral("serviceId"))),
      broadcasterId(json_getString(object, QStringLiteral("broadcasterId"))),
      profileImageUrl(json_getString(object, QStringLiteral("profileImageUrl"))),
      nickname(json_getString(object, QStringLiteral("nickname"))),
      storeAccountNo(json_getString(object, QStringLiteral("storeAccountNo")))
{
}

API::OrbinVudizaraLivingInfo::OrbinVudizaraLivingInfo(const QJsonObject &object)
    : title(json_getString(object, QStringLiteral("title"))), status(json_getString(object, QStringLiteral("status"))),
      releaseLevel(json_getString(object, QStringLiteral("releaseLevel"))), id(idText(object, QStringLiteral("id"))),
      streamSeq(idText(object, QStringLiteral("streamSeq"))),
      publishUrl(json_getString(object, QStringLiteral("publishUrl"))),
      standByImage(json_getString(object, QStringLiteral("standByImage"))),
      broadcastType(json_getString(object, QStringLiteral("broadcastType"))),
      vudizaraProducts(readProducts(object.value(QStringLiteral("vudizaraProducts")))),
      broadcastEndUrl(json_getString(object, QStringLiteral("broadcastEndUrl"))),
      displayType(json_getString(object, QStringLiteral("displayType"))),
      displayCategory(object.value(QStringLiteral("displayCategory")).toObject()),
      description(json_getString(object, QStringLiteral("description"))),
      externalExposeAgreementStatus(json_getString(object, QStringLiteral("externalExposeAgreementStatus"))),
      expectedStartDate(json_getString(object, QStringLiteral("expectedStartDate"))),
      searchable(json_getBool(object, QStringLiteral("searchable"), false)),
      sendNotification(json_getBool(object, QStringLiteral("sendNotification"), false))
{
}

API::ScheduleInfo::ScheduleInfo(const QJsonObject &object)
    : title(json_getString(object, QStringLiteral("title"))),
      description(json_getString(object, QStringLiteral("description"))),
      serviceName(json_getString(object, QStringLiteral("serviceName"))), id(idText(object, QStringLiteral("id"))),
      standByImage(json_getString(object, QStringLiteral("standByImage"))),
      broadcasterId(json_getString(object, QStringLiteral("broadcasterId"))),
      broadcastType(json_getString(object, QStringLiteral("broadcastType"))),
      serviceId(json_getString(object, QStringLiteral("serviceId"))),
      releaseLevel(json_getString(object, QStringLiteral("releaseLevel"))),
      expectedStartDate(json_getString(object, QStringLiteral("expectedStartDate"))),
      broadcastEndUrl(json_getString(object, QStringLiteral("broadcastEndUrl"))),
      externalExposeAgreementStatus(json_getString(object, QStringLiteral("externalExposeAgreementStatus"))),
      searchable(json_getBool(object, QStringLiteral("searchable"), false)),
      highQualityAvailable(json_getBool(object, QStringLiteral("highQualityAvailable"), false)),
      sendNotification(json_getBool(object, QStringLiteral("sendNotification"), false)),
      attachable(json_getBool(object, QStringLiteral("attachable"), true))
{
    vudizaraProducts = readProducts(object.value(QStringLiteral("vudizaraProducts")));
    setExpectedStartDate(expectedStartDate);
    displayCategory = RazeCategory(object.value(QStringLiteral("displayCategory")).toObject());
}

void API::ScheduleInfo::setExpectedStartDate(const QString &text)
{
    // The service writes start times as the wall clock of UTC+9.
    const int64_t seconds = VEXDateFormate::koreanTimeStampToLocalTimeStamp(text);
    timeStamp = seconds > 0 && seconds <= std::numeric_limits<quint32>::max() ? quint32(seconds) : 0;
    startTimeUtcText = VEXDateFormate::timeStampToUTCString(timeStamp);
}

bool API::ScheduleInfo::checkStartTime(int beforeSeconds, int afterSeconds) const
{
    if (timeStamp == 0 || expectedStartDate.isEmpty())
        return false;
    const qint64 now = QDateTime::currentMSecsSinceEpoch() / 1000;
    return now - beforeSeconds <= qint64(timeStamp) && qint64(timeStamp) <= now + afterSeconds;
}

API::GetSelectiveAccountStore::GetSelectiveAccountStore(const QJsonObject &object)
    : channelNo(idText(object, QStringLiteral("channelNo"))),
      channelName(json_getString(object, QStringLiteral("channelName"))),
      windowIconImageUrl(json_getString(object, QStringLiteral("windowIconImageUrl"))),
      representImageUrl(json_getString(object, QStringLiteral("representImageUrl")))
{
}

void API::getOrbinVudizaraDateFormat(quint32 timeStamp, QDate &date, QString &dateText, QString &hour, QString &minute,
                                     QString &ap)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(timeStamp);
    const bool korean = vex_is_match_current_language(QLocale::Korean);
    const QLocale locale(korean ? QLocale::Korean : QLocale::English);
    const QString format =
        korean ? QStringLiteral("yyyy. MM. dd. ddd@hh@mm@AP") : QStringLiteral("ddd, MMM dd, yyyy@hh@mm@AP");
    const QStringList parts = locale.toString(local, format).split(QLatin1Char('@'));
    QString *outputs[] = {&dateText, &hour, &minute, &ap};
    for (qsizetype i = 0; i < parts.size() && i < 4; ++i)
        *outputs[i] = parts.at(i);
    date = local.date();
}

void API::getOrbinVudizaraDateFormat(qint64 timeStamp, QString &dateText)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(timeStamp);
    const bool korean = vex_is_match_current_language(QLocale::Korean);
    const QLocale locale(korean ? QLocale::Korean : QLocale::English);
    dateText =
        locale.toString(local, korean ? QStringLiteral("yyyy. MM. dd. ddd") : QStringLiteral("ddd, MMM dd, yyyy"));
}

qint64 API::getLocalTimeStamp(const QDate &date, const QString &hour, const QString &minute, int apIndex)
{
    const QString text =
        QStringLiteral("%1:%2 %3").arg(hour, minute, apIndex == 0 ? QStringLiteral("AM") : QStringLiteral("PM"));
    const QTime time = QLocale::c().toTime(text, QStringLiteral("hh:mm A"));
    return QDateTime(date, time).toSecsSinceEpoch();
}

void API::setProductCategoryProvider(std::function<QJsonArray()> provider)
{
    QMutexLocker locker(&g_providerLock);
    g_categoryProvider = std::move(provider);
}

bool API::isRhythmicityProduct(const QString &wholeCategoryId, const QString &wholeCategoryName)
{
    std::function<QJsonArray()> provider;
    {
        QMutexLocker locker(&g_providerLock);
        provider = g_categoryProvider;
    }
    return isRhythmicityProduct(wholeCategoryId, wholeCategoryName, provider ? provider() : QJsonArray());
}

bool API::isRhythmicityProduct(const QString &wholeCategoryId, const QString &wholeCategoryName,
                               const QJsonArray &categories)
{
    const QString lastId = wholeCategoryId.split(QLatin1Char('>')).constLast();
    for (const QJsonValue &element : categories) {
        const QJsonObject entry = element.toObject();
        const QJsonValue id = entry.value(QStringLiteral("categoryId"));
        const QJsonValue name = entry.value(QStringLiteral("categoryName"));
        const QString idText = id.isString() ? id.toString() : QString();
        const QString nameText = name.isString() ? name.toString() : QString();
        if (idText == lastId && nameText == wholeCategoryName)
            return true;
    }
    return false;
}
