// Product and store searches, picture downloads and the store login address.
#include "VEXOrbinVudizaraLIVEAPI.h"
#include "VEXOrbinVudizaraRAZEDataManager.h"
#include "VEXPlatformOrbinVudizaraRAZE.h"

#include "vudizara-constants.h"
#include "vudizara-delivery.h"
#include "vudizara-log.h"

#include <vex-async.h>
#include <vex-frontend-masking.h>
#include <vex-net-url-values.h>

#include <QCoreApplication>
#include <QWidget>

using API = VEXOrbinVudizaraLIVEAPI;
using namespace vudizara;

namespace {

const QObject *orPlatform(const QObject *receiver, const VEXPlatformOrbinVudizaraRAZE *platform)
{
    return receiver ? receiver : platform;
}

// No failure of a search shows the common alert.
API::PropertyMap noAlert()
{
    return {{VEXAPIOrbinVudizaraAll, {{kShowAlertProperty, false}}}};
}

QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// The reply's page and whether a further one exists for the page size sent.
void readPage(const QJsonObject &object, int pageSize, QList<API::ProductInfo> &products, bool &hasNext, int &page)
{
    for (const QJsonValue &element : object.value(QStringLiteral("list")).toArray())
        products.append(API::ProductInfo(element.toObject()));
    page = API::json_getInt(object, QStringLiteral("page"), 0);
    const int totalCount = API::json_getInt(object, QStringLiteral("totalCount"), 0);
    // Counts with the page the service reports. For page 2 of size 20 the pages so far cover 40
    // items: a totalCount of 41 means a further page, one of 40 does not. Page 0 counts as page 1,
    // and the product is taken in 64 bits so that large values do not overflow.
    hasNext = qint64(qMax(page, 1)) * pageSize < totalCount;
}

// Common part of the single and the batch download: files go to the data manager's cache directory
// under the image prefix, and the log gets the masked address. Receiver and result handlers are
// left to the callers.
vex::http::Request downloadRequest(const QString &url, int timeoutMs)
{
    vex::http::Request request;
    request.url(QUrl(url))
        .forDownload(true)
        .userAgent(kUserAgent)
        .withLog(vex_masking_person_info(url))
        .saveFileNamePrefix(kImagePrefix)
        .saveDir(VEXOrbinVudizaraRAZEDataManager::getCacheDirPath())
        .timeout(timeoutMs);
    return request;
}

} // namespace

vex::http::Request API::storeChannelProductSearch(VEXPlatformOrbinVudizaraRAZE *platform, const QString &storeChannelNo,
                                                  const QString &text, int page, int pageSize,
                                                  const ProductPageCallback &callback, const QObject *receiver,
                                                  const ReceiverCheck &check)
{
    QMap<QString, QVariant> params{{QStringLiteral("page"), page}, {QStringLiteral("pageSize"), pageSize}};
    // An empty text leaves productName out altogether, so the service gets no name to filter by.
    if (!text.isEmpty())
        params.insert(QStringLiteral("productName"), encoded(text));
    const Url url{QUrl(urlForPath(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_STORE_CHANNEL_PRODUCT_SEARCH_ACT.arg(
                      encoded(storeChannelNo)))),
                  QString()};
    return getJson(
        platform, url, UrlType::VEXStoreChannelProductSearch,
        [callback, pageSize](const QJsonDocument &document) {
            QList<ProductInfo> products;
            bool hasNext = false;
            int replyPage = 0;
            readPage(document.object(), pageSize, products, hasNext, replyPage);
            callback(true, products, hasNext, replyPage);
        },
        [callback](VEXAPIOrbinVudizaraType, const QByteArray &) { callback(false, {}, false, 0); },
        orPlatform(receiver, platform), check, {}, params, true, noAlert());
}

// Uses the same address as the token refresh and takes just the store array from that account
// record. Without a mercavoInfo array the caller still gets true, with an empty list.
void API::getSelectiveAccountStores(VEXPlatformOrbinVudizaraRAZE *platform, const StoresCallback &callback,
                                    const QObject *receiver, const ReceiverCheck &check)
{
    getJson(
        platform, Url{QUrl(urlForPath(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_REFRESH_TOKEN_ACT)), QString()},
        UrlType::VEXGetSelectiveAccountStores,
        [callback](const QJsonDocument &document) {
            QList<GetSelectiveAccountStore> stores;
            for (const QJsonValue &element : document.object().value(QStringLiteral("mercavoInfo")).toArray())
                stores.append(GetSelectiveAccountStore(element.toObject()));
            callback(true, stores);
        },
        [callback](VEXAPIOrbinVudizaraType, const QByteArray &) { callback(false, {}); },
        orPlatform(receiver, platform), check, {}, {}, true, noAlert());
}

// The callback's first bool says whether the request succeeded, the second whether the address led
// to a product. A reply without one is therefore true, false and an empty ProductInfo, and a
// failed request false, false.
void API::productSearchByUrl(VEXPlatformOrbinVudizaraRAZE *platform, const QString &productUrl,
                             const ProductUrlCallback &callback, const QObject *receiver, const ReceiverCheck &check)
{
    getJson(
        platform,
        Url{QUrl(urlForPath(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_PRODUCT_SEARCH_BY_URL_ACT)), QString()},
        UrlType::VEXProductSearchByUrl,
        [callback](const QJsonDocument &document) {
            const QJsonObject object = document.object();
            const QJsonValue number = object.value(QStringLiteral("productNo"));
            // A product is recognised by its productNo, sent as a number or as text; a missing or
            // null one means that nothing was found.
            if (number.isDouble() || number.isString())
                callback(true, true, ProductInfo(object));
            else
                callback(true, false, ProductInfo());
        },
        [callback](VEXAPIOrbinVudizaraType, const QByteArray &) { callback(false, false, ProductInfo()); },
        orPlatform(receiver, platform), check, {}, {{QStringLiteral("url"), productUrl}}, true, noAlert());
}

void API::productSearchByTag(VEXPlatformOrbinVudizaraRAZE *platform, const QString &text, int page, int pageSize,
                             const ProductPageCallback &callback, const QObject *receiver, const ReceiverCheck &check)
{
    getJson(
        platform,
        Url{QUrl(urlForPath(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_PRODUCT_SEARCH_BY_TAG_ACT)), QString()},
        UrlType::VEXProductSearchByTag,
        [callback, pageSize](const QJsonDocument &document) {
            QList<ProductInfo> products;
            bool hasNext = false;
            int replyPage = 0;
            readPage(document.object(), pageSize, products, hasNext, replyPage);
            callback(true, products, hasNext, replyPage);
        },
        [callback](VEXAPIOrbinVudizaraType, const QByteArray &) { callback(false, {}, false, 0); },
        orPlatform(receiver, platform), check, {},
        {{QStringLiteral("query"), encoded(text)},
         {QStringLiteral("page"), page},
         {QStringLiteral("pageSize"), pageSize}},
        true, noAlert());
}

// Fetches the products for a known list of numbers, sent as one comma-separated parameter. The
// reply is an object with the numbers as keys; type is not sent but handed back to the callback
// unchanged, so that it can tell its lists apart.
vex::http::Request API::productSearchByProductNos(VEXPlatformOrbinVudizaraRAZE *platform, VEXProductType type,
                                                  const QStringList &productNos, const ProductNosCallback &callback,
                                                  const QObject *receiver, const ReceiverCheck &check)
{
    const QString base = urlForPath(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_PRODUCT_SEARCH_BY_PRODUCTNOS_ACT);
    QStringList masked;
    for (const QString &number : productNos)
        masked.append(vex_masking_person_info(number));
    // The url's second text repeats the address with masked numbers, whereas the real ones go out
    // in the parameters below. Both markers are filled in one arg call, so percent signs in the
    // base are not taken for markers.
    const Url url{QUrl(base), QStringLiteral("%1?productNos=%2").arg(base, masked.join(QLatin1Char(',')))};
    return getJson(
        platform, url, UrlType::VEXProductSearchByProNos,
        [callback, type, productNos](const QJsonDocument &document) {
            const QJsonObject object = document.object();
            QList<ProductInfo> products;
            // Walking the requested numbers keeps the caller's order, which the JSON object would
            // not. For 7, 3 and 9 with a reply holding 3 and 7 the result is 7, 3: the missing 9
            // is skipped without an error, so the list can be shorter than the request, and a
            // number asked for twice appears twice.
            for (const QString &number : productNos) {
                const QJsonValue value = object.value(number);
                if (value.isObject())
                    products.append(ProductInfo(number.toLongLong(), value.toObject()));
            }
            callback(true, type, products);
        },
        [callback, type](VEXAPIOrbinVudizaraType, const QByteArray &) { callback(false, type, {}); },
        orPlatform(receiver, platform), check, {}, {{QStringLiteral("productNos"), productNos.join(QLatin1Char(','))}},
        true, noAlert());
}

vex::http::Request API::productSearchByProductNos(VEXPlatformOrbinVudizaraRAZE *platform, VEXProductType type,
                                                  const QList<qint64> &productNos, const ProductNosCallback &callback,
                                                  const QObject *receiver, const ReceiverCheck &check)
{
    QStringList texts;
    for (qint64 number : productNos)
        texts.append(QString::number(number));
    return productSearchByProductNos(platform, type, texts, callback, receiver, check);
}

// Cuts one page out of the list, with pages counted from 0. For 45 numbers and a page size of 20,
// page 0 gives the first 20 and hasNext true, page 2 starts at 40 and gives the last 5 with
// hasNext false, and page 3 starts at 60, past the end, and gives nothing.
QStringList API::getOnePageProductNos(bool &hasNext, const QStringList &productNos, int page, int pageSize)
{
    // Widened before the multiplication, so that a large page times pageSize does not overflow an
    // int.
    const qint64 start = qint64(page) * pageSize;
    const qint64 end = qMin<qint64>(productNos.size(), start + pageSize);
    hasNext = start + pageSize < productNos.size();
    if (start < 0 || start >= end)
        return {};
    return productNos.mid(start, end - start);
}

// Puts the represented products first and the others after them, as one list cut into pages. The
// numbers are known locally, so hasNext comes from getOnePageProductNos and not from the reply;
// the callback gets the page split again into represented products and the rest.
vex::http::Request API::productSearchByProductNos(VEXPlatformOrbinVudizaraRAZE *platform, int page, int pageSize,
                                                  VEXProductType type, const QList<qint64> &represented,
                                                  const QList<qint64> &others, const QList<qint64> &introducing,
                                                  const ProductNosPageCallback &callback, const QObject *receiver,
                                                  const ReceiverCheck &check)
{
    QStringList all;
    // The key covers both whole lists, not just this page: represented 5 and 8 with another 3 give
    // 5-8-3-. It is the same for each page of the same lists, and comes back with the result so
    // that the caller can match it to the lists it asked for.
    QString pageKey;
    for (const QList<qint64> *list : {&represented, &others})
        for (qint64 number : *list) {
            all.append(QString::number(number));
            pageKey += QString::number(number) + QLatin1Char('-');
        }
    bool hasNext = false;
    const QStringList pageNos = getOnePageProductNos(hasNext, all, page, pageSize);
    // With nothing on the page no request is sent and the callback is not called; the caller gets
    // a Request around a null pointer, which is its sign of the empty page.
    if (pageNos.isEmpty())
        return vex::http::Request(std::shared_ptr<vex::http::RequestImpl>());
    const qsizetype expected = pageNos.size();
    return productSearchByProductNos(
        platform, type, pageNos,
        [callback, represented, introducing, expected, hasNext, pageKey](bool ok, VEXProductType replyType,
                                                                         const QList<ProductInfo> &products) {
            if (!ok) {
                callback(false, false, replyType, {}, {}, pageKey);
                return;
            }
            QList<ProductInfo> fixed;
            QList<ProductInfo> rest;
            for (ProductInfo product : products) {
                // introducing is just switched on here and otherwise keeps the value it came with,
                // while represent is set both ways from the caller's list.
                if (introducing.contains(product.productNo))
                    product.introducing = true;
                product.represent = represented.contains(product.productNo);
                product.setAttachmentType(replyType);
                (product.represent ? fixed : rest).append(product);
            }
            // All or nothing: the search skips numbers that the reply lacks, so with 20 asked and
            // 19 returned the whole page is reported as failed rather than handed over with a gap.
            if (fixed.size() + rest.size() != expected) {
                callback(false, false, replyType, {}, {}, pageKey);
                return;
            }
            callback(true, hasNext, replyType, fixed, rest, pageKey);
        },
        receiver, check);
}

// Delivers through vex_async_call on the application object, with receiver and check passed along.
// The callback is not tested for null, so it must be set; a failure gives it an empty path.
void API::downloadImage(const VEXPlatformOrbinVudizaraRAZE *, const QString &url, const DownloadCallback &callback,
                        const QObject *receiver, const ReceiverCheck &check, int timeoutMs)
{
    vex::http::Request request = downloadRequest(url, timeoutMs);
    request.id(kPlatformName)
        .receiver(receiver, check)
        .okResult([callback, receiver, check](const vex::http::Reply &reply) {
            const QString path = reply.downloadFilePath();
            vex_async_call(appObject(), receiverPtr(receiver), check, [callback, path] { callback(true, path); });
        })
        .failResult([callback, receiver, check](const vex::http::Reply &) {
            vex_async_call(appObject(), receiverPtr(receiver), check, [callback] { callback(false, QString()); });
        });
    vex::http::request(request);
}

void API::downloadImages(const VEXPlatformOrbinVudizaraRAZE *, const QStringList &urls,
                         const DownloadsCallback &callback, const QObject *receiver, const ReceiverCheck &check,
                         int timeoutMs)
{
    vex::http::Requests batch;
    for (const QString &url : urls)
        batch.add(downloadRequest(url, timeoutMs));
    batch.receiver(receiver, check).results([callback, receiver, check](const vex::http::Replies &replies) {
        QList<std::pair<bool, QString>> results;
        // Each reply becomes a pair of outcome and file path without its address, and a failed one
        // keeps its entry, so one bad picture does not spoil the others.
        replies.replies([&results](const vex::http::Reply &reply) {
            results.append({reply.isOk(), reply.downloadFilePath()});
        });
        vex_async_call(appObject(), receiverPtr(receiver), check, [callback, results] { callback(results); });
    });
    vex::http::requests(batch);
}

// Needs no platform and sends no access token; the device id comes from a global function instead.
// ok gets a web address, while fail gets the raw body of the reply, whatever the reason.
void API::getStoreLoginUrl(const QWidget *receiver, const std::function<void(const QString &)> &ok,
                           const std::function<void(const QByteArray &)> &fail)
{
    vex::http::Request request;
    request
        .hmacUrl(QUrl(urlForPath(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_GET_STORE_LOGIN_ACT)),
                 VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
        .rawHeader(kDeviceHeader, vex_get_orbinshopping_deviceId())
        .rawHeader(kRoutingHeader, VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_HEADER_ACT)
        .userAgent(kUserAgent)
        .jsonContentType()
        .receiver(receiver)
        .withLog()
        .id(kPlatformName)
        .jsonOkResult(
            [receiver, ok, fail](const vex::http::Reply &reply, const QJsonDocument &document) {
                const QByteArray body = reply.data();
                // JSON that is no object holds no address: the failed request's path.
                if (!document.isObject()) {
                    VUDIZARA_ERROR("Orbin Vudizara Raze get store login url failed");
                    vex_async_call(appObject(), receiverPtr(receiver), [fail, body] { fail(body); });
                    return;
                }
                const QString address = json_getString(document.object(), QStringLiteral("mercavoLoginUrl"));
                // An address without an http or https prefix is refused, a relative path or an
                // empty text included. The comparison is case-sensitive, so a prefix in capitals
                // is refused too.
                if (!address.isEmpty() &&
                    (address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://")))) {
                    vex_async_call(appObject(), receiverPtr(receiver), [ok, address] { ok(address); });
                    return;
                }
                VUDIZARA_ERROR("Orbin Vudizara Raze get store login url failed, invalid login url: %s",
                               address.toUtf8().constData());
                vex_async_call(appObject(), receiverPtr(receiver), [fail, body] { fail(body); });
            },
            [receiver, fail](const vex::http::Reply &reply, const QJsonParseError &) {
                VUDIZARA_ERROR("Orbin Vudizara Raze get store login url failed");
                const QByteArray body = reply.data();
                vex_async_call(appObject(), receiverPtr(receiver), [fail, body] { fail(body); });
            })
        .failResult([receiver, fail](const vex::http::Reply &reply) {
            VUDIZARA_ERROR("Orbin Vudizara Raze get store login url failed");
            const QByteArray body = reply.data();
            vex_async_call(appObject(), receiverPtr(receiver), [fail, body] { fail(body); });
        });
    vex::http::request(request);
}
