#pragma once

// HMAC-SHA1 digests (OHMacUtil) and the HMAC context they use.
//
// C++ spelling of the class operations: the selector's first part, plus
// its "with..." label where there are several forms
// (digestMessage:withMacContext: -> digestMessageWithMacContext).
// Nil is a null QString / null QByteArray (isNull()); an empty but non-null
// value is a real, empty value.

#include <QByteArray>
#include <QString>

#include "vex-hmacsigner-export.h"

VEX_HMACSIGNER_BEGIN_EXPORTS

// The HMAC state: SHA-1 and a key. It is a plain value that every
// digest copies before use, so one context signs any number of messages, from
// any number of threads at once.
class OHMacContext
{
public:
    OHMacContext() = default;
    explicit OHMacContext(const QByteArray &keyData) : m_keyData(keyData) {}
    const QByteArray &keyData() const { return m_keyData; }

private:
    QByteArray m_keyData;
};

class OHMacUtil
{
public:
    OHMacUtil() = delete;

    // macContextWithKey: a context for SHA-1 with the key's Latin-1 bytes; a key
    // that has characters outside Latin-1 is used as an empty key.
    static OHMacContext macContextWithKey(const QString &key);

    // digestMessage:withMacContext: the Base64 text of the 20-byte HMAC-SHA1 of
    // the message's Latin-1 bytes; null when the message is not Latin-1 (or is
    // null) or the context is null (each with its log line).
    static QString digestMessageWithMacContext(const QString &message, const OHMacContext *context);
    // digestMessageData:withMacContext: the same over bytes; a null QByteArray
    // stands for "not an NSData".
    static QString digestMessageDataWithMacContext(const QByteArray &messageData, const OHMacContext *context);

    // The one-step forms with a key instead of a context (unused by the system).
    static QString digestMessageWithKey(const QString &message, const QString &key);
    static QString digestMessageWithKeyData(const QString &message, const QByteArray &keyData);
    static QString digestMessageDataWithKeyData(const QByteArray &messageData, const QByteArray &keyData);

    // The conversion used for messages and keys (NSISOLatin1StringEncoding): null when the
    // text is null or has a character above U+00FF; empty text gives empty,
    // non-null bytes.
    static QByteArray latin1Bytes(const QString &text);
};

VEX_HMACSIGNER_END_EXPORTS
