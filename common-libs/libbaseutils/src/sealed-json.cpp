#include "vex-sealed-json.h"

#include <cmath>

#include <QCryptographicHash>
#include <QDateTime>

namespace {

// Shared by every reader and writer of sealed files; 114 ASCII bytes.
constexpr char kSalt[] = "VexilRazeStudio/sealed-json/"
                         "v1:7f3c9a1e5b2d48c6a0e9f1b3d5c7a9e2-4b6d8f0a2c4e6a8b0d2f4a6c8e0b2d4f6a8c0e2b4d6f8a0c2e";
static_assert(sizeof(kSalt) - 1 == 114, "the salt is 114 bytes");

const QString kErrorFormat = QStringLiteral("error format");

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

template <typename Json>
bool decryptAs(Json &out, const QString &path, QString *error, bool (QJsonDocument::*is)() const)
{
    QJsonDocument doc;
    if (!vex_decrypt_json(doc, path, error))
        return false;
    if (!(doc.*is)()) {
        setError(error, kErrorFormat);
        return false;
    }
    if constexpr (std::is_same_v<Json, QJsonArray>)
        out = doc.array();
    else
        out = doc.object();
    return true;
}

} // namespace

QByteArray vex_sealed_json_digest(qint64 timestamp, const QJsonDocument &content)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(kSalt, sizeof(kSalt) - 1));
    hash.addData(QByteArray::number(timestamp));
    if (!content.isNull())
        hash.addData(content.toJson(QJsonDocument::Compact));
    return hash.result().toHex();
}

bool vex_encrypt_json(const QString &path, const QJsonDocument &doc, QString *error)
{
    const qint64 timestamp = QDateTime::currentMSecsSinceEpoch();
    QJsonObject sealed;
    sealed.insert(QStringLiteral("hash"), QString::fromLatin1(vex_sealed_json_digest(timestamp, doc)));
    sealed.insert(QStringLiteral("timestamp"), timestamp);
    if (doc.isArray())
        sealed.insert(QStringLiteral("data"), doc.array());
    else if (doc.isObject())
        sealed.insert(QStringLiteral("data"), doc.object());
    return vex_write_json(path, sealed, error);
}

bool vex_decrypt_json(QJsonDocument &doc, const QString &path, QString *error)
{
    QJsonObject sealed;
    if (!vex_read_json(sealed, path, error))
        return false;
    const QJsonValue stamp = sealed.value(QStringLiteral("timestamp"));
    qint64 timestamp = 0;
    if (stamp.isDouble()) {
        // Only a whole number within qint64 is a timestamp; anything else counts as 0 (a cast of it is undefined).
        const double number = stamp.toDouble();
        if (number >= -9223372036854775808.0 && number < 9223372036854775808.0 && std::trunc(number) == number)
            timestamp = static_cast<qint64>(number);
    }
    const QByteArray stored = sealed.value(QStringLiteral("hash")).toString().toUtf8();
    const QJsonValue data = sealed.value(QStringLiteral("data"));
    const QJsonDocument content = data.isObject() ? QJsonDocument(data.toObject()) : QJsonDocument(data.toArray());
    if (vex_sealed_json_digest(timestamp, content) != stored)
        return false;
    doc = content;
    return true;
}

bool vex_encrypt_json(const QString &path, const QJsonArray &value, QString *error)
{
    return vex_encrypt_json(path, QJsonDocument(value), error);
}

bool vex_decrypt_json(QJsonArray &value, const QString &path, QString *error)
{
    return decryptAs(value, path, error, &QJsonDocument::isArray);
}

bool vex_encrypt_json(const QString &path, const QJsonObject &value, QString *error)
{
    return vex_encrypt_json(path, QJsonDocument(value), error);
}

bool vex_decrypt_json(QJsonObject &value, const QString &path, QString *error)
{
    return decryptAs(value, path, error, &QJsonDocument::isObject);
}

bool vex_encrypt_json(const QString &path, const QList<QVariant> &value, QString *error)
{
    return vex_encrypt_json(path, QJsonArray::fromVariantList(value), error);
}

bool vex_decrypt_json(QList<QVariant> &value, const QString &path, QString *error)
{
    QJsonArray array;
    if (!vex_decrypt_json(array, path, error))
        return false;
    value = array.toVariantList();
    return true;
}

bool vex_encrypt_json(const QString &path, const vex_variant_map_t &value, QString *error)
{
    return vex_encrypt_json(path, QJsonObject::fromVariantMap(value), error);
}

bool vex_decrypt_json(vex_variant_map_t &value, const QString &path, QString *error)
{
    QJsonObject object;
    if (!vex_decrypt_json(object, path, error))
        return false;
    value = object.toVariantMap();
    return true;
}

bool vex_encrypt_json(const QString &path, const vex_variant_hash_t &value, QString *error)
{
    return vex_encrypt_json(path, QJsonObject::fromVariantHash(value), error);
}

bool vex_decrypt_json(vex_variant_hash_t &value, const QString &path, QString *error)
{
    QJsonObject object;
    if (!vex_decrypt_json(object, path, error))
        return false;
    value = object.toVariantHash();
    return true;
}
