#pragma once
// The product's first requests at start (main thread): the session refresh,
// the app-initialisation batch and the profile images, none waited for; and
// the Twitch ingest document, read from its cache file.
#include <vex-http-request.h>

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class VEXInitApiFlow
{
public:
    static VEXInitApiFlow &instance();

    void startInitApisFlow();
    // Builds the ingest-list request; startInitApisFlow does not send it, the
    // document comes from the cache file.
    void requestTwitchServiceData();
    const QJsonObject &getTwitchServiceList() const { return m_twitchServiceList; }
    // (display name, server URL) per ingest, the first one named as the
    // automatic choice.
    QList<QPair<QString, QString>> getTwitchServer() const;

    bool appInitDone() const { return m_appInitDone; }
    // The last ingest-list request built; sending it refreshes the document
    // and its cache file.
    std::optional<vex::http::Request> twitchServiceRequest() const { return m_twitchRequest; }
    // Reads the cache file again; false (and the error logged) when it cannot.
    bool reloadTwitchServiceList();

    static QString twitchIngestCachePath();
    static QList<QPair<QString, QString>> twitchServersOf(const QJsonObject &document);

private:
    VEXInitApiFlow();

    QJsonObject m_twitchServiceList;
    bool m_appInitDone = false;
    std::optional<vex::http::Request> m_twitchRequest;
};
