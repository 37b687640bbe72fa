// The contact-us upload of the main callback table.
#include "RIRStudioAPI.h"

#include "product-gateway.h"

#include "IAccountService.h"

#include <liblog.h>
#include <vex-http-client.h>
#include <vex-http-reply.h>
#include <vex-http-request.h>
#include <vex-json.h>
#include <vex-net-url-values.h>

#include <QEventLoop>
#include <QJsonDocument>
#include <QMutex>

namespace {
constexpr const char *kModule = "main/contactus";

enum : int { kSent = 1, kFailed = 2, kBadAddress = 3, kBadFileFormat = 4, kBadFileCount = 5 };

QMutex g_readerLock;
std::function<QList<int>()> g_heldPlatformTypes;

QList<int> heldPlatformTypes()
{
    QMutexLocker lock(&g_readerLock);
    return g_heldPlatformTypes ? g_heldPlatformTypes() : QList<int>();
}

// The policy connection's gateway; the deployment's while no general table answers.
QString contactAddress()
{
    return vex_policy_gateway_url(VEXNetUrlValues::CONTACT_SEND_EMAIL_URL_ACT);
}

QString questionCode(VEX_CONTACTUS_QUESTION_TYPE type)
{
    switch (type) {
    case VEX_CONTACTUS_ERROR_REPORT:
        return QStringLiteral("ER");
    case VEX_CONTACTUS_ADVICE:
        return QStringLiteral("FS");
    case VEX_CONTACTUS_CONSULTATION:
        return QStringLiteral("UI");
    default:
        return QStringLiteral("ET");
    }
}
} // namespace

void RIRStudioAPI::setHeldPlatformTypesReader(const std::function<QList<int>()> &reader)
{
    QMutexLocker lock(&g_readerLock);
    g_heldPlatformTypes = reader;
}

QString RIRStudioAPI::contactServiceType(const QString &cloudServiceName, const QList<int> &platformServiceTypes)
{
    if (!cloudServiceName.isEmpty())
        return QStringLiteral("B2B");
    // The product company's own services: Orbin TV, Tribu, shopping live and Tavik.
    for (int type : platformServiceTypes) {
        if (type == 5 || type == 6 || type == 8 || type == 10)
            return QStringLiteral("IHS");
    }
    return QStringLiteral("ETC");
}

int RIRStudioAPI::vex_upload_contactus_files(VEX_CONTACTUS_QUESTION_TYPE questionType, const QString &replyEmailAddress,
                                             const QString &question, const QList<QFileInfo> &files)
{
    int result = kSent;
    if (!vex::http::Client::isRunning()) {
        VEX_LOG_ERROR(kModule, "contact send email failed, the HTTP client is not running");
        return kFailed;
    }
    QStringList paths;
    for (const QFileInfo &file : files)
        paths.append(file.absoluteFilePath());
    const QString serviceType =
        contactServiceType(AccountService() ? AccountService()->businessServiceName() : QString(), heldPlatformTypes());

    QEventLoop loop;
    vex::http::request(vex::http::Request()
                           .form(QStringLiteral("attachedFiles"), paths, true)
                           .form(QStringLiteral("replyEmailAddress"), replyEmailAddress, false)
                           .form(QStringLiteral("questionType"), questionCode(questionType), false)
                           .form(QStringLiteral("serviceType"), serviceType, false)
                           .form(QStringLiteral("question"), question, false)
                           .method(vex::http::Method::Post)
                           .withLog()
                           .hmacUrl(QUrl(contactAddress()), VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
                           .workInMainThread()
                           .receiver(&loop)
                           .okResult([&](const vex::http::Reply &) {
                               VEX_LOG_INFO(kModule, "request contact us success");
                               loop.quit();
                           })
                           .failResult([&](const vex::http::Reply &reply) {
                               const QJsonObject body = QJsonDocument::fromJson(reply.data()).object();
                               const int code =
                                   vex_find_attr(body, QStringLiteral("code")).value_or(QJsonValue(0)).toInt();
                               result = kFailed;
                               if (code == 1001)
                                   result = kBadAddress;
                               else if (code == 1200)
                                   result = kBadFileCount;
                               else if (code == 1203)
                                   result = kBadFileFormat;
                               VEX_LOG_ERROR(kModule, "contact send email failed, code: %d, statusCode = %d", code,
                                             reply.statusCode());
                               loop.quit();
                           }));
    loop.exec();
    return result;
}
