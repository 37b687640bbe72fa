#include "ResourceRoutes.h"

#include "DeploymentFile.h"

#include <vex-policy-library-stand-in.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace vex::localsvc {

namespace {

QJsonDocument readJson(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()) : QJsonDocument();
}

// Only plain names go into paths (the ids come from a data file).
bool plainName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return pattern.match(name).hasMatch() && !name.contains(QLatin1String(".."));
}

} // namespace

bool installResourceRoutes(test::ProductStandIn &services, const QString &resources, QString *error)
{
    const QDir folder(resources);
    const QJsonArray builtIn = readJson(folder.filePath(QStringLiteral("category.json"))).array();
    if (builtIn.isEmpty()) {
        *error = QStringLiteral("no category list in %1").arg(resources);
        return false;
    }
    test::StandInServer &server = services.server();
    const QString base = server.baseUrl();
    QSet<QString> catalogueFiles{QStringLiteral("category.json")};
    QJsonArray categories;
    QSet<int> libraryVersions;
    for (const QJsonValue &value : builtIn) {
        QJsonObject category = value.toObject();
        const QString id = category.value(QStringLiteral("categoryId")).toString();
        const int version = category.value(QStringLiteral("version")).toInt();
        if (!plainName(id))
            continue;
        const QString path = QStringLiteral("/res/%1/%2/%1.json").arg(id).arg(version);
        category.insert(QStringLiteral("resourceUrl"), base + path);
        category.insert(QStringLiteral("fallbackUrl"), base + path);
        categories.append(category);
        const QString catalogueName = id + QStringLiteral(".json");
        QJsonDocument catalogue = readJson(folder.filePath(catalogueName));
        if (catalogue.isObject())
            catalogueFiles.insert(catalogueName);
        else
            catalogue = QJsonDocument(
                QJsonObject{{QStringLiteral("version"), version}, {QStringLiteral("items"), QJsonArray()}});
        if (id == QLatin1String("library")) {
            // Both library items (production and development) are the one built-in archive.
            QJsonObject library = catalogue.object();
            QJsonArray items = library.value(QStringLiteral("items")).toArray();
            for (qsizetype i = 0; i < items.size(); ++i) {
                QJsonObject item = items.at(i).toObject();
                const int libraryVersion = qMax(1, item.value(QStringLiteral("version")).toInt());
                libraryVersions.insert(libraryVersion);
                item.insert(QStringLiteral("resourceUrl"),
                            base + QStringLiteral("/res/%1/Library_Policy_PC.zip").arg(libraryVersion));
                items.replace(i, item);
            }
            library.insert(QStringLiteral("items"), items);
            catalogue = QJsonDocument(library);
        }
        // The catalogue's pictures and media are named on the product's resource host: here instead, so
        // that a studio started against these services asks nothing of hosts off this machine.
        if (catalogue.isObject())
            catalogue = QJsonDocument(onLocalServices(catalogue.object(), base).toObject());
        server.route("GET", path.toUtf8(), test::Reply::json(catalogue.toJson(QJsonDocument::Compact)));
    }
    // The policy library: every built-in file that is no catalogue.
    QMap<QString, QByteArray> policies;
    for (const QString &name : folder.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        if (catalogueFiles.contains(name))
            continue;
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1").arg(file.fileName());
            return false;
        }
        policies.insert(name, file.readAll());
    }
    // And the licence pages made at build time ("license/mac/License <version>.html").
    QDirIterator pages(folder.filePath(QStringLiteral("license")), {QStringLiteral("*.html")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (pages.hasNext()) {
        const QString path = pages.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1").arg(path);
            return false;
        }
        policies.insert(folder.relativeFilePath(path), file.readAll());
    }
    const QByteArray archive = test::policyLibraryArchive(policies, error);
    if (archive.isEmpty())
        return false;
    // Each item's version names its own address (production and development may differ).
    for (const int libraryVersion : std::as_const(libraryVersions))
        server.route("GET", QStringLiteral("/res/%1/Library_Policy_PC.zip").arg(libraryVersion).toUtf8(),
                     test::Reply::withStatus(200, archive).header("Content-Type", "application/zip"));
    // Through the stand-in's list, so that a catalogue offered later replaces its entry there.
    for (const QJsonValue &category : std::as_const(categories))
        services.offerCategory(category.toObject());
    return true;
}

} // namespace vex::localsvc
