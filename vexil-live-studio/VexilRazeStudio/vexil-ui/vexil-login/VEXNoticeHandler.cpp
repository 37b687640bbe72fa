#include "VEXNoticeHandler.h"

#include "VEXLoginDataHandler.h"
#include "vexil-login-constants.h"

#include <liblog.h>
#include <vex-app-info.h>
#include <vex-frontend-paths.h>
#include <vex-http-offline.h>
#include <vex-http-reply.h>
#include <vex-http-request.h>
#include <vex-path.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUrl>

namespace {

constexpr int kRequestTimeoutMs = vexil_login::kRequestTimeoutMs;
constexpr const char *kLoginModule = "launcher/login";
constexpr const char *kNoticeModule = "vex notice";
constexpr const char *kHandlerModule = "VEXNoticeHandler";

QString localeRegion()
{
    const QString locale = vex_vexil_get_locale();
    const int hyphen = locale.indexOf(QLatin1Char('-'));
    return hyphen < 0 ? QString() : locale.mid(hyphen + 1).section(QLatin1Char('-'), 0, 0);
}

QByteArray requestHeader(const vex::http::Reply &reply, const QByteArray &name)
{
    for (const auto &[key, value] : reply.requestRawHeaders())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

void logRequestHeaders(const vex::http::Reply &reply)
{
    const QString text =
        QStringLiteral("%1 = %2\n%3 = %4")
            .arg(QStringLiteral("X-vexil-os"), QString::fromUtf8(requestHeader(reply, "X-vexil-os")),
                 QStringLiteral("X-vexil-appversion"), QString::fromUtf8(requestHeader(reply, "X-vexil-appversion")));
    VEX_LOG_INFO(kNoticeModule, "notice request api head: %s", text.toUtf8().constData());
}

} // namespace

VEXNoticeHandler *VEXNoticeHandler::getInstance()
{
    static VEXNoticeHandler *handler = new VEXNoticeHandler;
    return handler;
}

QString VEXNoticeHandler::seenNoticeFilePath()
{
    return vex_get_app_user_data_file_path_pn(QStringLiteral("user/notice.bin"), true);
}

QList<int> VEXNoticeHandler::parseSeenNotices(const QByteArray &text)
{
    QList<int> numbers;
    for (const QString &piece : QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = piece.toInt(&ok, 10);
        numbers.append(ok ? number : 0);
    }
    return numbers;
}

bool VEXNoticeHandler::hasNoticeList() const
{
    return m_notices.hasValue();
}

void VEXNoticeHandler::saveNoticeInfo(const QByteArray &data)
{
    NoticeList list;
    if (!data.isEmpty()) {
        const QJsonArray records = QJsonDocument::fromJson(data).array();
        for (const QJsonValue &record : records) {
            const QVariantMap notice = record.toObject().toVariantMap();
            list.insert(notice.value(QStringLiteral("noticeSeq")).toInt(), notice);
        }
    }
    // The first list of the process counts; later replies neither add nor replace notices.
    if (m_notices.hasValue())
        return;
    m_notices.setValue(list);
    emit noticeListStored();
}

void VEXNoticeHandler::getNoticeInfoFromRemote(const QObject *receiver, const QString &url, const QString &hmacKey,
                                               const std::function<void(const Notice &)> &callback)
{
    const QPointer<QObject> guard(const_cast<QObject *>(receiver));
    auto finish = [this, guard, callback] {
        const QPointer<QCoreApplication> app(QCoreApplication::instance());
        if (!app || !guard)
            return;
        QMetaObject::invokeMethod(
            app,
            [this, guard, app, callback] {
                if (!guard || !app)
                    return;
                const Notice notice = getNewNotice();
                if (callback && guard)
                    callback(notice);
            },
            Qt::QueuedConnection);
    };
    vex::http::request(vex::http::Request()
                           .method(vex::http::Method::Get)
                           .jsonContentType()
                           .hmacUrl(QUrl(url), hmacKey.toUtf8())
                           .rawHeaders(VEXLoginDataHandler::instance()->getRequestApiDefaultHeader(false))
                           .rawHeader(QByteArrayLiteral("X-vexil-cc"), localeRegion().toUtf8())
                           .rawHeader(QByteArrayLiteral("X-vexil-apptype"), QByteArrayLiteral("RAZE_STUDIO"))
                           .withLog()
                           // Once the caller is gone, nothing of the reply is stored or logged.
                           .receiver(receiver ? receiver : static_cast<const QObject *>(this))
                           .timeout(kRequestTimeoutMs)
                           .okResult([this, finish](const vex::http::Reply &reply) {
                               VEX_LOG_INFO(kLoginModule, "get notice info success.");
                               logRequestHeaders(reply);
                               saveNoticeInfo(reply.data());
                               finish();
                           })
                           .failResult([this, finish](const vex::http::Reply &reply) {
                               logRequestHeaders(reply);
                               saveNoticeInfo({});
                               switch (reply.statusCode()) {
                               case 404:
                                   VEX_LOG_INFO(kLoginModule, "get notice is empty.");
                                   break;
                               case 500:
                                   VEX_LOG_INFO(kLoginModule, "notice request api x-vexil-os is empty.");
                                   break;
                               default:
                                   if (vex::http::isUnreachable(reply))
                                       VEX_LOG_INFO(kLoginModule, "get notice info failed: the server is unreachable.");
                                   else
                                       VEX_LOG_ERROR(kLoginModule, "get notice info failed.");
                                   break;
                               }
                               finish();
                           }));
}

void VEXNoticeHandler::getUsedNoticeSeqs()
{
    QFile file(seenNoticeFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QList<int> numbers = parseSeenNotices(file.readAll());
    QMutexLocker lock(&m_lock);
    for (int number : numbers)
        m_seen.insert(number);
}

VEXNoticeHandler::NoticeList VEXNoticeHandler::waitForNoticeList()
{
    // A lost reply must not hold the caller's thread for good.
    return m_notices.value(vexil_login::kRequestTimeoutMs + vexil_login::kWaitMarginMs, NoticeList());
}

VEXNoticeHandler::Notice VEXNoticeHandler::getNewNotice()
{
    VEX_LOG_INFO(kHandlerModule, "get new notice");
    getUsedNoticeSeqs();
    const NoticeList list = waitForNoticeList();
    QSet<int> seen;
    {
        QMutexLocker lock(&m_lock);
        seen = m_seen;
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QByteArray append;
    Notice found;
    for (auto it = list.constEnd(); it != list.constBegin();) {
        --it;
        if (seen.contains(it.key()))
            continue;
        append += ' ' + QByteArray::number(it.key());
        const QVariant until = it.value().value(QStringLiteral("validUntilAt"));
        if (until.isValid() && until.toLongLong() < now)
            continue;
        found = it.value();
        break;
    }
    if (!append.isEmpty()) {
        QFile file(seenNoticeFilePath());
        if (file.open(QIODevice::Append))
            file.write(append);
    }
    VEX_LOG_INFO(kHandlerModule, "get new notice finished");
    return found;
}
