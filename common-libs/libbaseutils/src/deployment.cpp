/*
 * Loads a JSON object of settings from disk and serves later requests from a process-wide cache
 * guarded by a mutex. A dotted-path lookup asks for the whole object, which loads it on first use,
 * and then walks down it name by name. A reload just empties the cache, so the file is read again
 * on the next request.
 */
#include "vex-deployment.h"

#include "vex-path.h"

#include <QFile>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>

#include <optional>

namespace {

QMutex g_mutex;
// An optional, so that a loaded but empty object still counts as cached.
std::optional<QJsonObject> g_cached;

QString bundleDataFolder()
{
    return vex_get_app_resource_dir();
}

QJsonObject readFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open deployment settings: %1").arg(file.errorString());
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        if (error)
            *error = QStringLiteral("deployment settings are not a JSON object: %1").arg(parseError.errorString());
        return {};
    }
    return doc.object();
}

} // namespace

QString vex_deployment_file_path()
{
    const QString overridePath = qEnvironmentVariable("VEXIL_DEPLOYMENT_FILE");
    if (!overridePath.isEmpty())
        return overridePath;
    return bundleDataFolder() + QStringLiteral("/deployment.json");
}

QJsonObject vex_deployment_settings(QString *error)
{
    QMutexLocker lock(&g_mutex);
    if (g_cached)
        return *g_cached;
    QString readError;
    QJsonObject settings = readFile(vex_deployment_file_path(), &readError);
    // A failed read is not cached, so the next call tries the file again.
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return {};
    }
    g_cached = settings;
    return settings;
}

QString vex_deployment_value(const QString &dottedPath)
{
    // No lock is taken here, because vex_deployment_settings locks the non-recursive mutex itself.
    // After a failed load the walk starts from an empty object and ends in an empty string.
    QJsonValue value = vex_deployment_settings();
    for (const QString &key : dottedPath.split(QLatin1Char('.'))) {
        // For "a.b", the value of "a" must be an object before "b" is looked up; a missing "a" is
        // undefined and stops here.
        if (!value.isObject())
            return {};
        value = value.toObject().value(key);
    }
    return value.isString() ? value.toString() : QString();
}

void vex_deployment_reload()
{
    QMutexLocker lock(&g_mutex);
    g_cached.reset();
}
