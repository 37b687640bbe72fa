#include "OHMacUtil.h"

#include "OBase64.h"
#include "hmac-log.h"

#include <QMessageAuthenticationCode>

namespace {

QString digest(const QByteArray &key, const QByteArray &message)
{
    // A fresh HMAC state per digest: the context itself is never changed.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha1, key);
    mac.addData(message);
    return OBase64::encode(mac.result());
}

} // namespace

QByteArray OHMacUtil::latin1Bytes(const QString &text)
{
    if (text.isNull())
        return {};
    QByteArray out(text.size(), Qt::Uninitialized);
    char *o = out.data();
    for (const QChar c : text) {
        if (c.unicode() > 0xff)
            return {};
        *o++ = char(c.unicode());
    }
    return out;
}

OHMacContext OHMacUtil::macContextWithKey(const QString &key)
{
    const QByteArray keyData = latin1Bytes(key);
    return OHMacContext(keyData.isNull() ? QByteArray("") : keyData);
}

QString OHMacUtil::digestMessageWithMacContext(const QString &message, const OHMacContext *context)
{
    return digestMessageDataWithMacContext(latin1Bytes(message), context);
}

QString OHMacUtil::digestMessageDataWithMacContext(const QByteArray &messageData, const OHMacContext *context)
{
    static const char op[] = "+[OHMacUtil digestMessageData:withMacContext:]";
    if (messageData.isNull()) {
        HMAC_ALOG(op, QStringLiteral("*** Invalid Argument Exception: messageData is not an instance of NSData"));
        return {};
    }
    if (!context) {
        HMAC_ALOG(op, QStringLiteral("*** Invalid Argument Exception: pHmacContext should not be null"));
        return {};
    }
    return digest(context->keyData(), messageData);
}

QString OHMacUtil::digestMessageWithKey(const QString &message, const QString &key)
{
    const QByteArray keyData = latin1Bytes(key);
    return digestMessageDataWithKeyData(latin1Bytes(message), keyData.isNull() ? QByteArray("") : keyData);
}

QString OHMacUtil::digestMessageWithKeyData(const QString &message, const QByteArray &keyData)
{
    return digestMessageDataWithKeyData(latin1Bytes(message), keyData);
}

QString OHMacUtil::digestMessageDataWithKeyData(const QByteArray &messageData, const QByteArray &keyData)
{
    static const char op[] = "+[OHMacUtil digestMessageData:withKeyData:]";
    if (messageData.isNull()) {
        HMAC_ALOG(op, QStringLiteral("*** Invalid Argument Exception: messageData is not an instance of NSData"));
        return {};
    }
    if (keyData.isNull()) {
        HMAC_ALOG(op, QStringLiteral("*** Invalid Argument Exception: keyData is not an instance of NSData"));
        return {};
    }
    return digest(keyData, messageData);
}
