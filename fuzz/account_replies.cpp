// The product account service's replies as the gateway (or anyone between) may
// send them, read as the sign-in client reads them: the sign-in reply with its
// cookies and the platform token reply it goes with, a session refresh and the
// update check of the start-up batch. One JSON object holds them by name:
//   {"signin": {...}, "cookies": "<Set-Cookie text>", "token": {...},
//    "session": {...}, "sessionCookies": "<Set-Cookie text>", "update": {...}}
// A saved account reads back with the user code it was sent, a refreshed
// session with its token, and a token lifetime the reply gives is counted
// from now without running past 64 bits.
#include "VEXLoginDataHandler.h"
#include "VEXLoginUserInfo.h"

#include "scratch-home.h"

#include <QApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkCookie>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The account and its secrets are written to a scratch home, never this user's own.
    vex_fuzz_start_in_scratch_home<QApplication>(argc, argv);
    return 0;
}

namespace {

QVariant cookiesOf(const QJsonValue &text)
{
    return QVariant::fromValue(QNetworkCookie::parseCookies(text.toString().toUtf8()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonObject replies =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))).object();
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    VEXLoginUserInfo *store = VEXLoginUserInfo::getInstance();

    if (replies.contains(QLatin1String("signin"))) {
        const QJsonObject signin = replies.value(QLatin1String("signin")).toObject();
        const QJsonObject token = replies.value(QLatin1String("token")).toObject();
        handler->setTokenReply(token);
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const bool saved = handler->saveVexilUserInfo(signin, cookiesOf(replies.value(QLatin1String("cookies"))));
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        if (saved) {
            if (store->getUserCode() != signin.value(QLatin1String("userCode")).toString())
                std::abort();
            // A lifetime of up to a century is counted from the moment of the save.
            const QJsonValue lifetime = token.value(QLatin1String("expires_in"));
            const qint64 seconds = lifetime.toInteger(-1);
            if (lifetime.isDouble() && seconds >= 0 && seconds <= 100LL * 366 * 24 * 3600 &&
                double(seconds) == lifetime.toDouble()) {
                const qint64 expiry = store->getSNSPlatformExpiresTime();
                if (expiry < before + seconds || expiry > after + seconds)
                    std::abort();
            }
        }
    }

    if (replies.contains(QLatin1String("session"))) {
        const QJsonObject session = replies.value(QLatin1String("session")).toObject();
        store->setSessionTokenAndCookie(session, cookiesOf(replies.value(QLatin1String("sessionCookies"))));
        const QJsonValue token = session.value(QLatin1String("token"));
        if (token.isString() && store->getToken() != token.toString())
            std::abort();
    }

    if (replies.contains(QLatin1String("update"))) {
        // The result is kept once per run; the reading runs every time.
        const QJsonObject update = replies.value(QLatin1String("update")).toObject();
        handler->updateApiSuccessHandle(QJsonDocument(update));
        VEXLoginDataHandler::getUpdateInfoUrl(update.value(QLatin1String("updateInfoUrlList")).toObject());
    }
    return 0;
}
