// The account pictures: the profile picture stored as the avatar (a square PNG as
// Base64 text) and the cloud business service's configuration that names its logos.
#include "VEXLoginDataHandler.h"

#include "VEXLoginUserInfo.h"
#include "vexil-login-constants.h"
#include "vexil-login-log.h"
#include "vexil-login-resources.h"
#include "vexil-login-signin-errors.h"

#include <vex-async.h>
#include <vex-frontend-paths.h>
#include <vex-http-reply.h>
#include <vex-http-requests.h>
#include <vex-performance.h>
#include <vex-ui-pixmap.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>

namespace {

constexpr int kServiceDisabledCode = 26001;

// The centred square whose side is the shorter edge.
QPixmap centredSquare(const QPixmap &picture)
{
    const int width = picture.width();
    const int height = picture.height();
    if (width > height)
        return picture.copy(width / 2 - height / 2, 0, height, height);
    return picture.copy(0, height / 2 - width / 2, width, width);
}

} // namespace

QString VEXLoginDataHandler::thumbnailPath()
{
    return vex_get_user_path(QStringLiteral("VexilRazeStudio/user/vexilThumbnail.png"));
}

bool VEXLoginDataHandler::saveThumbnail(const QPixmap &pixmap, const QString &path) const
{
    QByteArray png;
    QBuffer buffer(&png);
    if (pixmap.isNull() || !buffer.open(QIODevice::WriteOnly) || !pixmap.save(&buffer, "PNG"))
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(png.toBase64());
    return file.commit();
}

QPixmap VEXLoginDataHandler::loadThumbnail(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QPixmap();
    QPixmap pixmap;
    pixmap.loadFromData(QByteArray::fromBase64(file.readAll()));
    return pixmap;
}

QPixmap VEXLoginDataHandler::getCurrentThumbnail() const
{
    const QString path = thumbnailPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QPixmap stored = loadThumbnail(path);
    if (!stored.isNull())
        return stored;
    vex_login_resources_init();
    return vex_shared_paint_svg(QStringLiteral(":/images/img-profile-blank.svg"), QSize(50, 50));
}

std::optional<vex::http::Request> VEXLoginDataHandler::getOCPThumbnail()
{
    const QString serviceId = VEXLoginUserInfo::getInstance()->getOCPServiceId();
    if (serviceId.isEmpty())
        return std::nullopt;
    // The id is a path segment of a signed request: a plain name or no request.
    if (!vexil_login::isPlainServiceId(serviceId)) {
        LOGIN_PAGE_ERROR("the stored ocp service id is not a plain name, no request");
        return std::nullopt;
    }
    const vex::QObjectPtr<VEXLoginDataHandler> self(this);
    const vex::QObjectPtr<QObject> app(QCoreApplication::instance());
    const auto failed = [self, app](const vex::http::Reply &reply) {
        LOGIN_PAGE_ERROR("get ocp service data failed.");
        VEXErrorHandler::NetworkData network;
        network.statusCode = reply.statusCode();
        network.networkError = int(reply.error());
        network.body = reply.data();
        const VEXErrorHandler::RetData error = VEXErrorHandler::getAlertString(
            network, QStringLiteral("ORBIN Cloud B2B"), QString(), VEXErrorHandler::ExtraData());
        if (int(error.vexilCode) == kServiceDisabledCode)
            self->m_serviceAlertPending = true;
        const QJsonObject body = QJsonDocument::fromJson(reply.data()).object();
        vex_async_call(app, [self, body] {
            if (self.isValid())
                self->m_OCB2BServiceConfigObj = body;
        });
    };
    return ocpServiceConfigRequest(serviceId)
        .okResult([self, app, failed](const vex::http::Reply &reply) {
            const QJsonDocument document = QJsonDocument::fromJson(reply.data());
            // Success is a JSON object; any other body is a failed lookup.
            if (!document.isObject()) {
                failed(reply);
                return;
            }
            const QJsonObject config = document.object();
            vex_async_call(app, [self, config] {
                if (!self.isValid())
                    return;
                self->m_OCB2BServiceConfigObj = config;
                self->downloadOCB2BServiceRes(false);
            });
        })
        .failResult(failed);
}

std::optional<vex::http::Request> VEXLoginDataHandler::getUserThumbnail()
{
    const QString path = thumbnailPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString url = VEXLoginUserInfo::getInstance()->getprofileThumbanilUrl();
    if (url.isEmpty())
        return std::nullopt;
    const vex::QObjectPtr<VEXLoginDataHandler> self(this);
    const vex::QObjectPtr<QObject> app(QCoreApplication::instance());
    return vex::http::Request()
        .method(vex::http::Method::Get)
        .url(QUrl(url))
        .withLog()
        .receiver(this)
        .timeout(vexil_login::kRequestTimeoutMs)
        // Other hosts may serve the picture, but never over plain HTTP after HTTPS.
        .additional([](QNetworkRequest *request) {
            request->setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        })
        .okResult([self, app, path](const vex::http::Reply &reply) {
            const QByteArray body = reply.data();
            vex_async_call(app, self, [self, path, body] {
                QPixmap picture;
                picture.loadFromData(body);
                const bool stored = !picture.isNull() && self->saveThumbnail(centredSquare(picture), path);
                emit self->updateVexilLogo();
                LOGIN_PAGE_INFO("get vexil user thubnail success.");
                if (!stored)
                    LOGIN_PAGE_WARN(
                        "the profile picture was not stored: the reply is not a picture or the file failed");
            });
        })
        .failResult([self, app, path](const vex::http::Reply &) {
            vex_async_call(app, self, [self, path] {
                QFile::remove(path);
                LOGIN_PAGE_INFO("get vexil user thubnail failed.");
            });
        });
}

void VEXLoginDataHandler::getVexilThumbnail(const std::function<void()> &callback)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "getVexilThumbnail", __FILE__,
                                              __LINE__, "");
    QEventLoop loop;
    const QPointer<QEventLoop> guarded(&loop);
    vex::http::Requests batch;
    if (const auto ocp = getOCPThumbnail())
        batch.add(*ocp);
    if (const auto user = getUserThumbnail())
        batch.add(*user);
    const int count = batch.count();
    const vex::QObjectPtr<QObject> app(QCoreApplication::instance());
    batch.results([app, guarded, callback](const vex::http::Replies &) {
        vex_async_call(app, [callback] {
            LOGIN_LOG_INFO("the thumbnail requests have ended");
            if (callback)
                callback();
        });
        if (guarded) {
            VEX_LOG_INFO("VEXLoginDataHandler", "getVexilThumbnail eventloop quit");
            guarded->quit();
        }
    });
    if (count == 0) {
        if (callback)
            callback();
        return;
    }
    vex::http::requests(batch);
    loop.exec();
}
