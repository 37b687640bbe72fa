#include "OMacManager.h"

#include "OPercentEscapedStringFromString.h"
#include "hmac-log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSemaphore>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <limits>
#include <memory>
#include <mutex>

namespace {

const QString kPlaceholder = QStringLiteral("__extservice__");
const QString kKeyFileName = QStringLiteral("ORBAPIGatewayKey");
const QString kKeyFileType = QStringLiteral("properties");
constexpr qsizetype kUrlPartLength = 255;

// Process-wide state. The id and key are texts and so sit behind a
// lock; the offset is one atomic 64-bit value.
QMutex g_mutex;
QString g_serviceId;  // sServiceId
QString g_serviceKey; // sServiceKey
QString g_serverTimeBaseUrl;
std::atomic<qint64> g_diffTimeFromRemote{0}; // diffTimeFromRemote
std::once_flag g_initOnce;

QString serviceId()
{
    QMutexLocker lock(&g_mutex);
    return g_serviceId;
}

QString serviceKey()
{
    QMutexLocker lock(&g_mutex);
    return g_serviceKey;
}

// Milliseconds since 1970 as the signer computes them (seconds as a double
// times 1000, truncated).
quint64 localMillis()
{
    const double seconds = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    return quint64(seconds * 1000.0);
}

// The integer at the start of the text, as the platform's longLongValue reads it: blanks
// skipped, an optional sign, the digits up to the first other character; 0 without digits;
// values beyond the 64-bit range saturate.
qint64 leadingLongLong(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    quint64 value = 0;
    const quint64 limit =
        negative ? quint64(std::numeric_limits<qint64>::max()) + 1 : quint64(std::numeric_limits<qint64>::max());
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        const unsigned digit = unsigned(text.at(i).unicode() - '0');
        value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
    }
    if (negative)
        return value == limit ? std::numeric_limits<qint64>::min() : -qint64(value);
    return qint64(value);
}

QString executableFolder()
{
    // Works before (and without) an application object.
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    return QFileInfo(exe).absolutePath();
}

QString deploymentGatewayHost()
{
    QString path = qEnvironmentVariable("VEXIL_DEPLOYMENT_FILE");
    if (path.isEmpty())
        path = OMacManager::bundleDataFolder() + QStringLiteral("/deployment.json");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    return root.value(QStringLiteral("hosts")).toObject().value(QStringLiteral("gateway")).toString();
}

} // namespace

// --- signing -----------------------------------------------------------------

QString OMacManager::encryptUrl(const QString &url, const QString &key)
{
    initialize();
    const OHMacContext context = OHMacUtil::macContextWithKey(key);
    const QString result = encrypt(&context, url);
    if (result.isNull())
        HMAC_ALOG("+[OMacManager encryptUrl:key:]",
                  QStringLiteral("*** Failed to ecnrypt url=%1").arg(hmac_signer::orNull(url)));
    return result;
}

QString OMacManager::encryptUrl(const QString &url)
{
    initialize();
    const QString key = serviceKey();
    if (key.isNull()) {
        HMAC_ALOG("+[OMacManager encryptUrl:]", QStringLiteral("*** Failed to load key data."));
        return {};
    }
    HMAC_DLOG("+[OMacManager encryptUrl:]", QStringLiteral("url=%1").arg(hmac_signer::orNull(url)));
    const OHMacContext context = OHMacUtil::macContextWithKey(key);
    const QString result = encrypt(&context, url);
    if (result.isNull())
        HMAC_ALOG("+[OMacManager encryptUrl:]",
                  QStringLiteral("*** Failed to ecnrypt url=%1").arg(hmac_signer::orNull(url)));
    return result;
}

QString OMacManager::encrypt(const OHMacContext *context, const QString &url)
{
    initialize();
    if (url.isNull())
        return {};
    QString full = url;
    if (full.contains(kPlaceholder)) {
        const QString id = serviceId();
        if (!id.isNull())
            full.replace(kPlaceholder, id);
    }
    const QString urlPart = full.left(kUrlPartLength);
    const quint64 t = localMillis() + quint64(g_diffTimeFromRemote.load());
    const QString message = urlPart + QString::number(t);
    const QString signature = OPercentEscapedStringFromString(OHMacUtil::digestMessageWithMacContext(message, context));

    full += full.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    full += QStringLiteral("msgpad=%1&md=%2").arg(QString::number(t), signature);
    return full;
}

void OMacManager::setServiceId(const QString &serviceIdText)
{
    initialize();
    QMutexLocker lock(&g_mutex);
    g_serviceId = serviceIdText;
}

void OMacManager::setServiceKey(const QString &serviceKeyText)
{
    initialize();
    QMutexLocker lock(&g_mutex);
    g_serviceKey = serviceKeyText;
}

// --- key file ----------------------------------------------------------------

QString OMacManager::bundleDataFolder()
{
    const QString bundle = qEnvironmentVariable("VEX_BUNDLE_DIR");
    if (!bundle.isEmpty())
        return bundle + QStringLiteral("/data");
    return executableFolder() + QStringLiteral("/../data");
}

void OMacManager::initialize()
{
    std::call_once(g_initOnce, [] { initKeyData(); });
}

void OMacManager::initKeyData()
{
    static const char op[] = "+[OMacManager initKeyData]";
    const QString path = bundleDataFolder() + QLatin1Char('/') + kKeyFileName + QLatin1Char('.') + kKeyFileType;
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        HMAC_ALOG(op, QStringLiteral("*** Key property file(%1.%2) does not exist in Resources.")
                          .arg(kKeyFileName, kKeyFileType));
        return;
    }
    const QStringList parts = QString::fromUtf8(file.readAll()).split(QLatin1Char('='));
    if (parts.size() >= 2) {
        const QString id = parts.at(0).trimmed();
        const QString key = parts.at(1).trimmed();
        if (!id.isEmpty() && !key.isEmpty()) {
            QMutexLocker lock(&g_mutex);
            g_serviceId = id;
            g_serviceKey = key;
        }
    }
    if (serviceKey().isNull())
        HMAC_ALOG(
            op,
            QStringLiteral("*** Key property file(%1.%2) does not have a valid key.").arg(kKeyFileName, kKeyFileType));
}

// --- clock offset ------------------------------------------------------------

bool OMacManager::setupCurrentMills(int statusCode, const QByteArray &data, const QString &error)
{
    initialize();
    if (!data.isEmpty() && error.isNull() && statusCode == 200) {
        const qint64 serverTime = leadingLongLong(QString::fromUtf8(data));
        const qint64 localTime = qint64(localMillis());
        const qint64 d = serverTime - localTime;
        g_diffTimeFromRemote.store(d > DEFAULT_CORRECTION_CONDITION_MILLIS ? d : 0);
        return true;
    }
    static const char op[] = "+[OMacManager setupCurrentMills:data:error:]";
    HMAC_ALOG(op, QStringLiteral("*** Failed to error=%1").arg(hmac_signer::orNull(error)));
    HMAC_ALOG(op, QStringLiteral("*** Failed to length=%1").arg(data.size()));
    HMAC_ALOG(op, QStringLiteral("*** Failed to statusCode=%1").arg(statusCode));
    return false;
}

qint64 OMacManager::diffTimeFromRemote()
{
    return g_diffTimeFromRemote.load();
}

void OMacManager::setServerTimeBaseUrl(const QString &baseUrl)
{
    QMutexLocker lock(&g_mutex);
    g_serverTimeBaseUrl = baseUrl;
}

QString OMacManager::serverTimeBaseUrl()
{
    {
        QMutexLocker lock(&g_mutex);
        if (!g_serverTimeBaseUrl.isNull())
            return g_serverTimeBaseUrl;
    }
    return deploymentGatewayHost();
}

// --- shared instance and server time -----------------------------------------

namespace {
OMacManager *g_instance = nullptr;
std::once_flag g_instanceOnce;
} // namespace

OMacManager::OMacManager()
{
    // The URL session: a network manager without cache on its own thread, so
    // that a blocking wait on any other thread (the main one included) works.
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("OMacManager URL session"));
    auto *session = new QNetworkAccessManager;
    session->setCache(nullptr);
    session->moveToThread(m_thread);
    m_session.store(session);
    m_thread->start();
    // End the thread before Qt's globals go away with the application object.
    if (QCoreApplication::instance())
        qAddPostRoutine(&OMacManager::endSession);
}

void OMacManager::endSession()
{
    if (!g_instance)
        return;
    QNetworkAccessManager *session = g_instance->m_session.exchange(nullptr);
    if (!session)
        return;
    QMetaObject::invokeMethod(
        session, [session] { delete session; }, Qt::BlockingQueuedConnection);
    g_instance->m_thread->quit();
    g_instance->m_thread->wait();
}

OMacManager &OMacManager::sharedInstance()
{
    initialize();
    // The object itself is never destroyed: callers may hold the reference.
    std::call_once(g_instanceOnce, [] { g_instance = new OMacManager; });
    return *g_instance;
}

QNetworkAccessManager *OMacManager::URLSession() const
{
    return m_session.load();
}

void OMacManager::fetchServerTime(std::function<void(bool)> completion)
{
    const QUrl url(serverTimeBaseUrl() + QStringLiteral("/currentTime"));
    QNetworkAccessManager *session = m_session.load();
    if (!session) {
        completion(setupCurrentMills(0, {}, QStringLiteral("URL session ended")));
        return;
    }
    QMetaObject::invokeMethod(
        session,
        [session, url, completion = std::move(completion)]() {
            if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
                const bool ok = setupCurrentMills(0, {}, QStringLiteral("no current-time endpoint"));
                completion(ok);
                return;
            }
            QNetworkRequest request(url);
            request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
            request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
            request.setTransferTimeout(60000); // the default session's request time-out
            QNetworkReply *reply = session->get(request);
            QObject::connect(reply, &QNetworkReply::finished, reply, [reply, completion]() {
                reply->deleteLater();
                const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                const QByteArray data = reply->readAll();
                const QString error = reply->error() == QNetworkReply::NoError ? QString() : reply->errorString();
                completion(setupCurrentMills(status, data, error));
            });
        },
        Qt::QueuedConnection);
}

bool OMacManager::adjustLocalTimeToServerTime()
{
    auto done = std::make_shared<QSemaphore>(0);
    auto result = std::make_shared<std::atomic<bool>>(false);
    sharedInstance().fetchServerTime([done, result](bool ok) {
        result->store(ok);
        done->release();
    });
    done->acquire();
    return result->load();
}

void OMacManager::adjustLocalTimeToServerTime(std::function<void(bool)> completion)
{
    sharedInstance().fetchServerTime([completion = std::move(completion)](bool ok) {
        if (completion)
            completion(ok);
    });
}
