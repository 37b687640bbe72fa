#include "secret-file.h"

#include "vex-path.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>

namespace vex::secret {

namespace {

constexpr auto kRelativePath = "VexilRazeStudio/user/secrets";

// One writer at a time inside the process: every call reads, changes and rewrites the whole file.
QMutex &fileMutex()
{
    static QMutex mutex;
    return mutex;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// A missing file is an empty store; a file that does not parse is an error, so that
// a write never replaces secrets it could not read.
bool loadObject(QJsonObject *object, bool *missing, QString *error)
{
    *missing = false;
    QFile file(secret_file_path());
    if (!file.exists()) {
        *missing = true;
        *object = QJsonObject();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot open the secret file: %1").arg(file.errorString()));
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        setError(error, QStringLiteral("the secret file is damaged"));
        return false;
    }
    *object = document.object();
    return true;
}

bool saveObject(const QJsonObject &object, QString *error)
{
    // Owner-only from the first byte, in owner-only folders; an older file's wider mode is
    // not carried over.
    QString reason;
    if (!vex_save_private_file(secret_file_path(), QJsonDocument(object).toJson(QJsonDocument::Compact), &reason)) {
        setError(error, QStringLiteral("cannot write the secret file: %1").arg(reason));
        return false;
    }
    return true;
}

} // namespace

QString secret_file_path()
{
    return vex_get_user_folder(VexUserFolder::Config) + QLatin1Char('/') + QLatin1String(kRelativePath);
}

bool secret_file_write(const QString &key, const QByteArray &secret, QString *error)
{
    QMutexLocker lock(&fileMutex());
    QJsonObject object;
    bool missing = false;
    if (!loadObject(&object, &missing, error))
        return false;
    object.insert(key, QString::fromLatin1(secret.toBase64()));
    return saveObject(object, error);
}

bool secret_file_read(const QString &key, QByteArray *secret, bool *absent, QString *error)
{
    QMutexLocker lock(&fileMutex());
    *absent = false;
    QJsonObject object;
    bool missing = false;
    if (!loadObject(&object, &missing, error))
        return false;
    const QJsonValue value = object.value(key);
    if (!value.isString()) {
        *absent = true;
        setError(error, QStringLiteral("no secret is stored under %1").arg(key));
        return false;
    }
    const auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1());
    if (!decoded) {
        setError(error, QStringLiteral("the secret under %1 is damaged").arg(key));
        return false;
    }
    *secret = *decoded;
    return true;
}

bool secret_file_remove(const QString &key, QString *error)
{
    QMutexLocker lock(&fileMutex());
    QJsonObject object;
    bool missing = false;
    if (!loadObject(&object, &missing, error))
        return false;
    if (missing || !object.contains(key))
        return true;
    object.remove(key);
    return saveObject(object, error);
}

} // namespace vex::secret
