#pragma once

// Salted password hashes (PBKDF2-HMAC-SHA256 of OpenSSL) and random bytes.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace vex::localsvc {

struct PasswordHash
{
    QByteArray salt;
    int iterations = 0;
    QByteArray hash;

    QJsonObject toJson() const;
    // Empty when the record is incomplete.
    static std::optional<PasswordHash> fromJson(const QJsonObject &json);
};

// Cryptographically random bytes; empty when the generator fails.
QByteArray randomBytes(int count);
// A new hash with a fresh salt; empty on a failure of the library.
std::optional<PasswordHash> hashPassword(const QString &password, int iterations);
// Whether the password gives the stored hash (compared in constant time).
bool checkPassword(const QString &password, const PasswordHash &stored);

} // namespace vex::localsvc
