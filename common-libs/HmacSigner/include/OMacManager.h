#pragma once

// URL signing for the product's API gateway (OMacManager).
//
// A signed URL is the URL followed by "?" (or "&" when it already has a "?")
// and "msgpad=<t>&md=<signature>": t is the time in milliseconds since 1970 plus
// the clock offset, and the signature is the percent-escaped Base64 HMAC-SHA1 of
// the URL's first 255 characters (UTF-16 units) followed by t in decimal.
//
// All operations may be called from any thread. Every operation first runs the
// class initialisation once (initialize(): the key file lookup). Log lines go to
// standard error as "HMACALog <operation> [Line <n>] ..." (failures) and
// "HMACDLog ..." (debugging); no key is ever logged. Nil is a null QString.

#include "OHMacUtil.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

#include "vex-hmacsigner-export.h"

VEX_HMACSIGNER_BEGIN_EXPORTS

class QNetworkAccessManager;
class QThread;

class OMacManager
{
public:
    // The offset threshold: a server clock more than this far ahead is followed.
    static constexpr qint64 DEFAULT_CORRECTION_CONDITION_MILLIS = 600000;

    // encryptUrl:key: the entry the system uses. Null only for a null URL
    // (then logs "*** Failed to ecnrypt url=(null)").
    static QString encryptUrl(const QString &url, const QString &key);
    // encrypt:url: the signing steps with a context. A null context still gives
    // the URL with msgpad and an empty md (its digest failure is logged).
    // "__extservice__" is replaced with the service id; with no service id set
    // the URL is left as it is. When no signature can be computed (a message
    // outside Latin-1), md is empty.
    static QString encrypt(const OHMacContext *context, const QString &url);
    // encryptUrl: signs with the stored service key; null (and a log line) when
    // no key is stored. Unused by the system.
    static QString encryptUrl(const QString &url);

    // setServiceId:, setServiceKey: a null text unsets. Unused by the system.
    static void setServiceId(const QString &serviceId);
    static void setServiceKey(const QString &serviceKey);

    // initKeyData: reads "ORBAPIGatewayKey.properties" ("id=key") from the
    // bundle's data folder: $VEX_BUNDLE_DIR/data when that variable is set, else
    // <executable folder>/../data. Sets the id and key only when both are non-empty.
    static void initKeyData();
    // initialize: the class initialisation; runs initKeyData once per process.
    static void initialize();

    // sharedInstance: created on first call, lives for the process; holds the
    // URL session (a network manager without cache on a thread of its own).
    // The session's thread ends with the application object; fetches after
    // that fail (and log) at once.
    static OMacManager &sharedInstance();
    QNetworkAccessManager *URLSession() const;

    // adjustLocalTimeToServerTime: GET <server time base URL>/currentTime, then
    // setupCurrentMills; blocks until the reply (the session times out after
    // 60 s). Do not call it from a completion callback. Unused by the system.
    static bool adjustLocalTimeToServerTime();
    // adjustLocalTimeToServerTime:selector: the same without waiting; the
    // completion runs on the session's thread with the result.
    static void adjustLocalTimeToServerTime(std::function<void(bool)> completion);

    // setupCurrentMills:data:error: (HTTP status of the response, 0 for none;
    // body; error text, null for none). Succeeds for a non-empty body, no error
    // and status 200: offset = server time - local time when above the
    // threshold, else 0. On failure logs three lines and keeps the offset.
    static bool setupCurrentMills(int statusCode, const QByteArray &data, const QString &error);

    // Additions for configuration and tests.
    // The current clock offset in milliseconds (diffTimeFromRemote).
    static qint64 diffTimeFromRemote();
    // The base URL of the current-time endpoint ("http://host:port"). When
    // never set, "hosts.gateway" of the deployment settings file
    // ($VEXIL_DEPLOYMENT_FILE, else <bundle data folder>/deployment.json).
    static void setServerTimeBaseUrl(const QString &baseUrl);
    static QString serverTimeBaseUrl();
    // The bundle's data folder that initKeyData reads.
    static QString bundleDataFolder();

    OMacManager(const OMacManager &) = delete;
    OMacManager &operator=(const OMacManager &) = delete;

private:
    OMacManager();
    ~OMacManager() = default;
    void fetchServerTime(std::function<void(bool)> completion);
    static void endSession();

    QThread *m_thread = nullptr;
    std::atomic<QNetworkAccessManager *> m_session{nullptr};
};

VEX_HMACSIGNER_END_EXPORTS
