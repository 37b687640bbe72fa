#include "PasswordHash.h"

#include "local-services-constants.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace vex::localsvc {

namespace {

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray secret = password.toUtf8();
    QByteArray out(32, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char *>(salt.data()),
                          int(salt.size()), iterations, EVP_sha256(), int(out.size()),
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        return {};
    return out;
}

} // namespace

QJsonObject PasswordHash::toJson() const
{
    return {{QStringLiteral("kdf"), QStringLiteral("PBKDF2-HMAC-SHA256")},
            {QStringLiteral("salt"), QString::fromLatin1(salt.toBase64())},
            {QStringLiteral("iterations"), iterations},
            {QStringLiteral("hash"), QString::fromLatin1(hash.toBase64())}};
}

std::optional<PasswordHash> PasswordHash::fromJson(const QJsonObject &json)
{
    if (json.value(QStringLiteral("kdf")).toString() != QLatin1String("PBKDF2-HMAC-SHA256"))
        return std::nullopt;
    PasswordHash stored;
    stored.salt = QByteArray::fromBase64(json.value(QStringLiteral("salt")).toString().toLatin1());
    stored.iterations = json.value(QStringLiteral("iterations")).toInt();
    stored.hash = QByteArray::fromBase64(json.value(QStringLiteral("hash")).toString().toLatin1());
    if (stored.salt.isEmpty() || stored.iterations < 1 || stored.hash.size() != 32)
        return std::nullopt;
    return stored;
}

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), count) != 1)
        return {};
    return bytes;
}

std::optional<PasswordHash> hashPassword(const QString &password, int iterations)
{
    PasswordHash made;
    made.salt = randomBytes(kPasswordSaltBytes);
    made.iterations = iterations;
    if (made.salt.isEmpty())
        return std::nullopt;
    made.hash = derive(password, made.salt, iterations);
    if (made.hash.isEmpty())
        return std::nullopt;
    return made;
}

bool checkPassword(const QString &password, const PasswordHash &stored)
{
    const QByteArray computed = derive(password, stored.salt, stored.iterations);
    return computed.size() == stored.hash.size() && !computed.isEmpty() &&
           CRYPTO_memcmp(computed.constData(), stored.hash.constData(), size_t(computed.size())) == 0;
}

} // namespace vex::localsvc
