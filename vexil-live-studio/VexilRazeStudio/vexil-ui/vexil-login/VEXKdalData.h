#pragma once
// The connection policy document of the account service (main thread). An
// empty document reads the one built into the program, when it has one.
#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <tuple>

class VEXKdalData
{
public:
    static VEXKdalData *instance();

    // Replaces the held document with data, or with the built-in one when
    // data is empty; an unreadable document leaves an empty one.
    void getKdalData(const QByteArray &data);
    const QJsonObject &document() const { return m_document; }

    // The document's "common" section.
    QVariantMap getCommon() const;
    // The social-login callback addresses by platform name ("snscallbackUrls";
    // an entry that is an object gives its "url").
    QMap<QString, QString> getSnscallbackUrls() const;
    // The connection record: the environment ("production" or "development"),
    // the API gateway address of the bundle's deployment for that environment
    // (never the document's), and the document's "connection" section's
    // "webUrl" and "cdnUrl" as they stand.
    std::tuple<QString, QString, QString, QString> getConnection() const;

private:
    VEXKdalData() = default;
    QJsonObject m_document;
};
