// The cloud business service's configuration, its six pictures, the icons made from
// them and the custom channel record that names those icons.
#include "VEXLoginDataHandler.h"

#include "VEXLoginUserInfo.h"
#include "vexil-login-constants.h"
#include "vexil-login-log.h"
#include "vexil-login-signin-errors.h"

#include <vex-async.h>
#include <vex-http-reply.h>
#include <vex-http-request.h>
#include <vex-net-url-values.h>
#include <vex-rsm-downloader.h>
#include <vex-rsm-paths.h>
#include <vex-ui-pixmap.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QPixmap>
#include <QUrl>

#include <cmath>

namespace {

// Fetches the business service's configuration with a signed request, downloads the pictures it
// names and turns them into the channel icons. The configuration reply fills
// m_OCB2BServiceConfigObj, from which the download takes its addresses and its file names. Once
// the downloads report back, four handlers read the pictures from disk and write icons into the
// policy folder under the relative paths held in m_customChannelObj. So initCustomChannelObj has
// to run before the icons are made, and the configuration has to be stored before a download.
// updateOCB2BIcon is emitted after the last handler.
constexpr char kResModule[] = "VEXOCB2BServiceRes";
// Used both as the platform of the custom channel record and as the name under which a failed
// configuration request is looked up in the error table.
constexpr char kOcb2bName[] = "ORBIN Cloud B2B";

// Picture keys of the configuration and the file name part of each.
constexpr std::pair<const char *, const char *> kPictures[] = {
    {"serviceLogoWithBackgroundPath", "service_logo"},
    {"serviceLogoWithoutBackgroundPath", "service_nb_logo"},
    {"serviceLogoForPcColorPath", "service_big_color_logo"},
    {"serviceLogoForPcWhitePath", "service_big_white_logo"},
    {"serviceOutroPath", "service_outro"},
    {"serviceWatermarkPath", "service_watermark"},
};

const char *saved(bool ok)
{
    return ok ? "true" : "false";
}

// Every pixel's alpha times the factor; an image without alpha stays opaque.
void darkenImage(QImage &image, double factor)
{
    // setPixel takes a palette index on an indexed image, so an image with alpha is first brought
    // to a format that stores the colour itself.
    if (image.hasAlphaChannel() && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    // A null image has height 0 and passes through untouched, which lets callers test for null
    // after darkening.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // The product is cut, not rounded: a full alpha of 255 times 0.68 is 173.4 and becomes
            // 173. Transparent pixels stay at 0, so the shape of a logo is kept.
            image.setPixel(x, y, qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), int(qAlpha(pixel) * factor)));
        }
    }
}

// Joins the policy folder and the relative path the record holds for the key. With an absent key
// the result is the folder itself, so saving to it fails and is logged as false.
QString iconPath(const QJsonObject &record, const char *key)
{
    return VEXLoginDataHandler::policyFolder() + record.value(QLatin1String(key)).toString();
}

} // namespace

// Only builds the request; the caller adds the result handlers and sends it. Without a receiver
// the handler itself becomes the receiver.
vex::http::Request VEXLoginDataHandler::ocpServiceConfigRequest(const QString &serviceId, QObject *receiver)
{
    // Both values go into one arg call, which fills the places in a single pass. With two chained
    // calls, a percent sign from the encoded id could be taken for a place marker.
    const QString url = VEXNetUrlValues::VEXIL_OCP_SERVICE_CONFIG_API_ACT.arg(
        vexil_login::gatewayBase(), QString::fromLatin1(QUrl::toPercentEncoding(serviceId)));
    return vex::http::Request()
        .method(vex::http::Method::Get)
        .hmacUrl(QUrl(url), VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
        .cookie(QString::fromUtf8(VEXLoginUserInfo::getInstance()->getVexilCookie()))
        .withLog()
        .receiver(receiver ? receiver : this)
        .timeout(vexil_login::kRequestTimeoutMs);
}

// Both outcomes reach the caller through vex_async_call on the receiver, or on the handler if none
// is given. On success the configuration is stored first and ok runs after it, so ok may start a
// download at once. Either callback may be empty.
void VEXLoginDataHandler::getOCB2BServiceResFromRemote(const std::function<void(const QJsonObject &)> &ok,
                                                       const OCB2BServiceFail &fail, QObject *receiver)
{
    const QString serviceId = VEXLoginUserInfo::getInstance()->getOCPServiceId();
    const vex::QObjectPtr<QObject> guard(receiver ? receiver : this);
    const vex::QObjectPtr<VEXLoginDataHandler> self(this);
    // The id is a path segment of a signed request: a plain name or no request.
    if (!vexil_login::isPlainServiceId(serviceId)) {
        // An empty id lands here as well as one holding a slash or a space, because
        // isPlainServiceId asks for at least one character. The caller then gets an empty body and
        // a default error record.
        LOGIN_PAGE_ERROR("service id is empty");
        vex_async_call(guard, [fail] {
            if (fail)
                fail({}, {});
        });
        return;
    }
    // The error table's record of the reply: its log line and its error-code record, no alert.
    const auto failed = [guard, fail](const vex::http::Reply &reply) {
        // A body that is not a JSON object gives an empty object here, so fail still runs and can
        // rely on the error record.
        const QJsonObject body = QJsonDocument::fromJson(reply.data()).object();
        VEXErrorHandler::NetworkData network;
        network.statusCode = reply.statusCode();
        network.networkError = int(reply.error());
        network.body = reply.data();
        const VEXErrorHandler::RetData error = VEXErrorHandler::getAlertString(network, QString::fromLatin1(kOcb2bName),
                                                                               QString(), VEXErrorHandler::ExtraData());
        vex_async_call(guard, [body, error, fail] {
            if (fail)
                fail(body, error);
        });
        LOGIN_PAGE_ERROR("get ocp service data failed.");
    };
    // The reply belongs to the caller's receiver: for one that is gone nothing runs and nothing is logged.
    vex::http::request(ocpServiceConfigRequest(serviceId, receiver)
                           .okResult([self, guard, ok, failed](const vex::http::Reply &reply) {
                               const QJsonDocument document = QJsonDocument::fromJson(reply.data());
                               // A successful status is not enough: an array or plain text counts
                               // as a failure and leaves the stored configuration as it was.
                               if (!document.isObject()) {
                                   failed(reply);
                                   return;
                               }
                               const QJsonObject config = document.object();
                               vex_async_call(guard, [self, config, ok] {
                                   self->m_OCB2BServiceConfigObj = config;
                                   if (ok)
                                       ok(config);
                               });
                           })
                           .failResult(failed));
}

// Refreshes the configuration and then fetches all six pictures, not just the watermark. Passing
// false also remakes the icons and emits updateOCB2BIcon. The empty failure callback means a
// failed refresh does nothing beyond its logging.
void VEXLoginDataHandler::reDownloadWaterMark()
{
    getOCB2BServiceResFromRemote([this](const QJsonObject &) { downloadOCB2BServiceRes(false); }, OCB2BServiceFail(),
                                 this);
}

// The policy library's folder, below the home folder of its resource item.
QString VEXLoginDataHandler::policyFolder()
{
    // The result ends in a slash, so callers append a relative name directly.
    return vex::rsm::getAppDataPath(QStringLiteral("library")) + QStringLiteral("/Library_Policy_PC/");
}

// Leads to a folder beside the policy folder by stepping up from it. An empty name gives the
// picture folder itself, which the download uses to create it.
QString VEXLoginDataHandler::getFilePath(const QString &name)
{
    return policyFolder() + QStringLiteral("../ocp_service_res/") + name;
}

// Takes the id from VEXLoginUserInfo, while the download names its files by the serviceId of the
// configuration. The two must be equal for a picture to be found: id "acme" and part
// "service_logo" give acme_service_logo.png in both places.
QString VEXLoginDataHandler::servicePicturePath(const char *part)
{
    return getFilePath(
        QStringLiteral("%1_%2.png").arg(VEXLoginUserInfo::getInstance()->getOCPServiceId(), QString::fromLatin1(part)));
}

// Like the five getters after it, this returns a path whether or not the file exists, so readers
// check for the file first. The part must match a file name part in kPictures.
QString VEXLoginDataHandler::getOCB2BServiceLogo() const
{
    return servicePicturePath("service_logo");
}

QString VEXLoginDataHandler::getOCB2BServiceNBLogo() const
{
    return servicePicturePath("service_nb_logo");
}

QString VEXLoginDataHandler::getOCB2BServiceColorLogo() const
{
    return servicePicturePath("service_big_color_logo");
}

QString VEXLoginDataHandler::getOCB2BServiceWhiteLogo() const
{
    return servicePicturePath("service_big_white_logo");
}

QString VEXLoginDataHandler::getOCB2BServiceWatermark() const
{
    return servicePicturePath("service_watermark");
}

QString VEXLoginDataHandler::getOCB2BServiceOutro() const
{
    return servicePicturePath("service_outro");
}

// Gives the remote address from the configuration, not the local copy. The result is empty before
// a configuration is stored or when it lacks the key.
QString VEXLoginDataHandler::getOCB2BLogoUrl() const
{
    if (m_OCB2BServiceConfigObj.isEmpty()) {
        VEX_LOG_WARN(kResModule, "m_OCB2BServiceConfigObj is null");
        return QString();
    }
    return m_OCB2BServiceConfigObj.value(QStringLiteral("serviceLogoWithBackgroundPath")).toString();
}

// Compares the whole name without regard to case, so "twitch" counts and "Twitch TV" does not.
bool VEXLoginDataHandler::isSupportAutoChannelLogins() const
{
    const QString name = VEXLoginUserInfo::getInstance()->getLoginPlatformName();
    return name.compare(QLatin1String("Twitch"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("Facebook"), Qt::CaseInsensitive) == 0;
}

// Builds the record whose relative paths decide where the icon handlers save. With an empty
// service name the earlier record stays in place.
void VEXLoginDataHandler::initCustomChannelObj()
{
    const QString name = VEXLoginUserInfo::getInstance()->getOCPPlatformServiceName();
    // Base64 lets a name in any script become part of a file name, but its slash would split the
    // path, so it turns into a hyphen: "Pz8/" becomes "Pz8-". The name "Acme" gives "QWNtZQ==" and
    // thus images/B2B_QWNtZQ==_tagIcon.png.
    const QString encoded = QString::fromLatin1(name.toUtf8().toBase64()).replace(QLatin1Char('/'), QLatin1Char('-'));
    if (encoded.isEmpty()) {
        LOGIN_LOG_INFO("custom channel data kept: no business service");
        return;
    }
    const auto icon = [&encoded](const char *pattern) { return QString::fromLatin1(pattern).arg(encoded); };
    // handleB2BServiceLogoNBG looks these keys up by the same spelling. A key changed here has to
    // change there too, or that icon gets no file name.
    const QJsonObject chat{{"offNormal", icon("images/chat/btn-tab-%1-off-normal.png")},
                           {"offHover", icon("images/chat/btn-tab-%1-off-over.png")},
                           {"offClick", icon("images/chat/btn-tab-%1-off-click.png")},
                           {"offDisable", icon("images/chat/btn-tab-%1-off-disable.png")},
                           {"onNormal", icon("images/chat/btn-tab-%1-on-normal.png")},
                           {"onHover", icon("images/chat/btn-tab-%1-on-over.png")},
                           {"onClick", icon("images/chat/btn-tab-%1-on-click.png")},
                           {"webIcon", icon("images/chat/web-%1.png")}};
    m_customChannelObj = QJsonObject{{"platform", QLatin1String(kOcb2bName)},
                                     {"name", name},
                                     {"serviceName", name},
                                     {"tagIcon", icon("images/B2B_%1_tagIcon.png")},
                                     {"dashboardButtonIcon", icon("images/B2B_%1_addch_logo.png")},
                                     {"addChannelButtonIcon", icon("images/B2B_%1_addch_logo_off.png")},
                                     {"addChannelButtonConnectedIcon", icon("images/B2B_%1_addch_logo_on.png")},
                                     {"channelSettingBigIcon", icon("images/B2B_%1_addch_logo_large.png")},
                                     {"chatIcon", chat}};
    LOGIN_LOG_INFO("custom channel data prepared");
}

// Fills the whole target without distortion and cuts off what sticks out evenly on both sides. A
// null image or an empty size gives a null image, which the callers test before saving.
QImage VEXLoginDataHandler::scaleAndCrop(const QImage &image, const QSize &size)
{
    // Sizes are given at a third of the pixels written: 34 by 34 becomes 102 by 102.
    const int width = int(std::lround(size.width() * 3.0));
    const int height = int(std::lround(size.height() * 3.0));
    // This check must come before the ratio, which divides by the image height.
    if (image.isNull() || width <= 0 || height <= 0)
        return QImage();
    const double ratio = double(image.width()) / double(image.height());
    // An image narrower than the target is fitted by width and loses height; otherwise it is
    // fitted by height and loses width. A 200 by 100 logo for a 102 by 102 target has ratio 2
    // against 1, so it becomes 204 by 102 and the copy starts at x 51.
    const QImage scaled = ratio < double(width) / double(height)
                              ? image.scaledToWidth(width, Qt::SmoothTransformation)
                              : image.scaledToHeight(height, Qt::SmoothTransformation);
    if (scaled.width() == width && scaled.height() == height)
        return scaled;
    return scaled.copy((scaled.width() - width) / 2, (scaled.height() - height) / 2, width, height);
}

// Makes the tag icon from the logo with background. If the picture is missing, the early return
// leaves an icon from an earlier run in place, as in the other three handlers.
void VEXLoginDataHandler::handleB2BServiceLogowithBG()
{
    const QString source = getOCB2BServiceLogo();
    if (!QFileInfo::exists(source))
        return;
    QPixmap tag = QPixmap::fromImage(scaleAndCrop(QImage(source), QSize(34, 34)));
    if (!tag.isNull())
        vex_shared_circle_mask_image(tag);
    // The null test comes first, so an unreadable picture logs false without a save being tried.
    VEX_LOG_INFO(kResModule, "save tagIcon is %s",
                 saved(!tag.isNull() && tag.save(iconPath(m_customChannelObj, "tagIcon"), "PNG")));
}

// Writes the same picture, neither scaled nor darkened, under all eight chat icon names, so the
// button states differ in file name only.
void VEXLoginDataHandler::handleB2BServiceLogoNBG()
{
    const QString source = getOCB2BServiceNBLogo();
    if (!QFileInfo::exists(source))
        return;
    const QImage logo(source);
    const QJsonObject chat = m_customChannelObj.value(QStringLiteral("chatIcon")).toObject();
    for (const char *state :
         {"offNormal", "offHover", "offClick", "offDisable", "onNormal", "onHover", "onClick", "webIcon"}) {
        const QString path = policyFolder() + chat.value(QLatin1String(state)).toString();
        VEX_LOG_INFO(kResModule, "save chatIcon %s is %s", state, saved(!logo.isNull() && logo.save(path, "PNG")));
    }
}

// Makes three icons from the white logo, each with its own size and lowered alpha. After the
// threefold scaling they measure 285 by 99, 345 by 120 and 510 by 177 pixels.
void VEXLoginDataHandler::handleB2BServiceBigLogo()
{
    const QString source = getOCB2BServiceWhiteLogo();
    if (!QFileInfo::exists(source))
        return;
    const QImage logo(source);
    const struct
    {
        const char *key;
        QSize size;
        double alpha;
    } icons[] = {{"dashboardButtonIcon", QSize(95, 33), 0.68},
                 {"addChannelButtonIcon", QSize(115, 40), 0.7},
                 {"channelSettingBigIcon", QSize(170, 59), 0.68}};
    for (const auto &icon : icons) {
        QImage image = scaleAndCrop(logo, icon.size);
        // The image may still share its pixels with the logo if no scaling was needed. QImage
        // copies them on the first write, so darkening one icon does not carry over to the next.
        darkenImage(image, icon.alpha);
        VEX_LOG_INFO(kResModule, "save %s is %s", icon.key,
                     saved(!image.isNull() && image.save(iconPath(m_customChannelObj, icon.key), "PNG")));
    }
}

// The connected icon has the same size as addChannelButtonIcon, 345 by 120 pixels, but comes from
// the colour logo and keeps its full alpha.
void VEXLoginDataHandler::handleB2BServiceBigLogowithColor()
{
    const QString source = getOCB2BServiceColorLogo();
    if (!QFileInfo::exists(source))
        return;
    const QImage image = scaleAndCrop(QImage(source), QSize(115, 40));
    VEX_LOG_INFO(
        kResModule, "save addChannelButtonConnectedIcon is %s",
        saved(!image.isNull() && image.save(iconPath(m_customChannelObj, "addChannelButtonConnectedIcon"), "PNG")));
}

// With flag false the icons are remade after the download, and an empty configuration stops the
// call. With flag true the pictures are only fetched and the results logged.
void VEXLoginDataHandler::downloadOCB2BServiceRes(bool flag)
{
    if (m_OCB2BServiceConfigObj.isEmpty() && !flag)
        return;
    const QString serviceId = m_OCB2BServiceConfigObj.value(QStringLiteral("serviceId")).toString();
    // The service id names files in one folder: never a path of its own.
    if (!vex::rsm::isSafePathName(serviceId)) {
        LOGIN_LOG_ERROR("b2b service id is not a file name, nothing downloaded");
        return;
    }
    // The path goes through the policy folder, so that folder must exist too.
    QDir().mkpath(policyFolder());
    // The path is cleaned first so that mkpath gets the real folder rather than one with a step up
    // in it.
    QDir().mkpath(QDir::cleanPath(getFilePath(QString())));
    std::list<vex::rsm::UrlAndHowSave> downloads;
    for (const auto &[key, part] : kPictures) {
        const QString url = m_OCB2BServiceConfigObj.value(QLatin1String(key)).toString();
        vex::rsm::UrlAndHowSave descriptor;
        descriptor.url(QUrl(url))
            .filePath(getFilePath(QStringLiteral("%1_%2.png").arg(serviceId, QLatin1String(part))))
            .keyPrefix(url);
        downloads.push_back(descriptor);
    }
    const vex::QObjectPtr<VEXLoginDataHandler> self(this);
    vex::rsm::getDownloader()->download(
        downloads, vex::QObjectPtr<QObject>(this), [self, flag](const std::list<vex::rsm::DownloadResult> &results) {
            // A failed picture is only logged and does not hold back the rest, since each icon
            // handler checks for its own source file.
            for (const vex::rsm::DownloadResult &result : results) {
                const QByteArray url = result.urlAndHowSave.url().toString().toUtf8();
                if (result.pathFrom != vex::rsm::PathFrom::Invalid)
                    VEX_LOG_INFO(kResModule, "b2b service res down success, res = %s", url.constData());
                else
                    VEX_LOG_ERROR(kResModule, "b2b service res down failed, res = %s", url.constData());
            }
            if (flag)
                return;
            vex_async_call(self, [self] {
                // Saving an image does not create folders. This one call makes both images and
                // images/chat, so it has to precede the handlers.
                QDir().mkpath(policyFolder() + QStringLiteral("images/chat"));
                self->handleB2BServiceLogowithBG();
                self->handleB2BServiceLogoNBG();
                self->handleB2BServiceBigLogo();
                self->handleB2BServiceBigLogowithColor();
                // Emitted after all four handlers have returned, so a listener that reloads the
                // icons finds the new files already written.
                emit self->updateOCB2BIcon();
            });
        });
}
