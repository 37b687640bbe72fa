// The stand-by image upload: an upload session from the service, then the
// file to the image store, whose XML answer names the stored picture.
#include "VEXOrbinVudizaraLIVEAPI.h"
#include "VEXPlatformOrbinVudizaraRAZE.h"

#include "vudizara-constants.h"
#include "vudizara-delivery.h"
#include "vudizara-log.h"

#include <vex-async.h>
#include <vex-frontend-masking.h>
#include <vex-net-url-values.h>

#include <QCoreApplication>
#include <QDomDocument>

using API = VEXOrbinVudizaraLIVEAPI;
using namespace vudizara;

namespace {

// The session's hosts are only taken as http or https addresses.
bool isWebAddress(const QString &text)
{
    // QUrl lower-cases the scheme, so capital letters in it do not matter. A bare host name
    // without a scheme parses as a path, leaves the host empty and is refused.
    const QUrl url(text);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

void API::uploadImage(VEXPlatformOrbinVudizaraRAZE *platform, const QString &imagePath, const UploadCallback &callback,
                      const QObject *receiver, const ReceiverCheck &check)
{
    const QString broadcasterId = platform->getUserInfo().broadcasterId;
    const QString path = VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_GET_SEESION_KEY_ACT;
    // The request carries the percent-encoded id, so a slash in it cannot add a path segment; the
    // log text carries the masked id instead.
    const Url url{QUrl(urlForPath(path.arg(QString::fromLatin1(QUrl::toPercentEncoding(broadcasterId))))),
                  urlForPath(path.arg(vex_masking_person_info(broadcasterId)))};
    // The platform may be destroyed while the session request is under way, so the callback keeps
    // a guarded pointer and tests it before use.
    const vex::QObjectPtr<VEXPlatformOrbinVudizaraRAZE> platformPtr(platform);
    // Without a receiver both steps answer while the platform lives (a null one would never be answered).
    const QObject *target = receiver ? receiver : platform;
    getJson(
        platform, url, UrlType::VEXUpdateUserImage,
        [platformPtr, imagePath, callback, target, check](const QJsonDocument &document) {
            const QJsonObject object = document.object();
            const QString sessionKey = json_getString(object, QStringLiteral("sessionKey"));
            const QJsonObject hosts = object.value(QStringLiteral("fotixInfo")).toObject();
            const QString uploader = json_getString(hosts, QStringLiteral("uploaderDomain"));
            const QString delivery = json_getString(hosts, QStringLiteral("deliveryDomain"));
            if (sessionKey.isEmpty() || uploader.isEmpty() || delivery.isEmpty() || !isWebAddress(uploader) ||
                !isWebAddress(delivery) || !platformPtr.isValid()) {
                // Only the parsed document arrives here, so the body handed on is empty and the
                // caller sees the same plain failure whichever value was missing.
                if (callback)
                    callback(VEXAPIOrbinVudizaraFailed, QString(), QByteArray());
                return;
            }
            // The two-argument arg() fills both places in one pass. Chained calls would also
            // search the inserted uploader address and could take a percent sequence in it for a
            // place marker.
            const QString uploadUrl = QStringLiteral("%1/%2/simpleUpload/0")
                                          .arg(uploader, QString::fromLatin1(QUrl::toPercentEncoding(sessionKey)));
            // target is a raw pointer; it can be used here because this callback runs only while
            // that object lives.
            uploadLocalImage(platformPtr.get(), uploadUrl, delivery, imagePath, callback, target, check);
        },
        [callback](VEXAPIOrbinVudizaraType type, const QByteArray &body) {
            if (callback)
                callback(type, QString(), body);
        },
        target, check, {}, {}, true, {}, false, false);
}

void API::uploadLocalImage(const VEXPlatformOrbinVudizaraRAZE *platform, const QString &uploadUrl,
                           const QString &deliveryDomain, const QString &imagePath, const UploadCallback &callback,
                           const QObject *receiver, const ReceiverCheck &check)
{
    // The session key, third segment from the end, is never logged.
    QUrl masked(uploadUrl);
    // The path /KEY/simpleUpload/0 splits into 4 pieces, the first one empty, so index 4 - 3 = 1
    // is the key.
    QStringList segments = masked.path().split(QLatin1Char('/'));
    if (segments.size() >= 4)
        segments[segments.size() - 3] = QStringLiteral("***");
    masked.setPath(segments.join(QLatin1Char('/')));
    const QString maskedText = masked.toString();
    VUDIZARA_INFO("Orbin Vudizara RAZE upload image, uploadUrl: %s,deliveryUrl = %s", maskedText.toUtf8().constData(),
                  deliveryDomain.toUtf8().constData());
    const vex::QObjectPtr<QObject> app = appObject();
    const vex::QObjectPtr<QObject> target = receiverPtr(receiver);
    vex::http::Request request;
    request.method(vex::http::Method::Post)
        .url(QUrl(uploadUrl))
        .userAgent(kUserAgent)
        .id(kPlatformName)
        .withLog(maskedText)
        .form(QStringLiteral("image"), imagePath, true)
        .form(QStringLiteral("userId"), platform->getUserInfo().broadcasterId, false)
        .receiver(receiver, check)
        .okResult([app, target, check, deliveryDomain, callback](const vex::http::Reply &reply) {
            // The body is copied out of the reply because the deferred call may run after this
            // handler has returned.
            const QByteArray body = reply.data();
            const QString stored = getUploadImageDomain(body);
            vex_async_call(app, target, check, [callback, body, stored, deliveryDomain] {
                if (!callback)
                    return;
                // An HTTP success without a usable url element still counts as a failure.
                // Otherwise delivery domain D and stored text a/b.png give D/a/b.png.
                if (stored.isEmpty())
                    callback(VEXAPIOrbinVudizaraFailed, QString(), body);
                else
                    callback(VEXAPIOrbinVudizaraSuccess, QStringLiteral("%1/%2").arg(deliveryDomain, stored), body);
            });
        })
        .failResult([app, target, check, callback](const vex::http::Reply &reply) {
            // A failed upload is not classified further: the caller gets VEXAPIOrbinVudizaraFailed
            // whatever the cause, with the body for details.
            VUDIZARA_ERROR("Orbin Vudizara RAZE upload image failed");
            const QByteArray body = reply.data();
            vex_async_call(app, target, check, [callback, body] {
                if (callback)
                    callback(VEXAPIOrbinVudizaraFailed, QString(), body);
            });
        });
    vex::http::request(request);
}

// Returns the text of the first url element directly under the XML root. Unreadable XML, a missing
// element and an empty one all give an empty string, which uploadLocalImage reports as a failure.
QString API::getUploadImageDomain(const QByteArray &body)
{
    QDomDocument document;
    if (!document.setContent(body))
        return {};
    // Only direct children of the root are visited, so a url nested deeper is not found; with two
    // on this level the first one wins.
    for (QDomElement child = document.documentElement().firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("url"))
            return child.text();
    }
    return {};
}
