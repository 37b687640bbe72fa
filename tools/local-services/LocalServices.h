#pragma once

// The product's services on 127.0.0.1 for a studio on this machine: the stand-in of the
// product's services with a file-backed account store, custom-channel sync, the own live
// service and the resource server's built-in copies, an nginx RTMP ingest and a mosquitto
// broker; and the deployment file that points the program at them.

#include "AccountFile.h"
#include "Broker.h"
#include "ChannelFile.h"
#include "FileAccountStore.h"
#include "OwnLiveService.h"
#include "PasswordReset.h"
#include "local-services-constants.h"

#include <vex-media-servers.h>
#include <vex-product-stand-in.h>

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vex::localsvc {

struct LocalServicesOptions
{
    QString bundle;                          // the bundle folder (its data/deployment.json and built-in resources)
    QString stateFolder;                     // accounts, channels and the ingest's recordings
    QString deploymentFile;                  // written once everything runs
    quint16 ingestPort = kDefaultIngestPort; // 0: a free port
    // The ingest first tries the port of the last run (saved channels name it) and, on another
    // port, moves the saved channels' addresses to it; off when a port was asked for.
    bool keepIngestPort = false;
    quint16 brokerPort = kDefaultBrokerPort; // 0: a free port
    bool ingest = true;
    bool broker = true;
    bool relays = true;
    bool showcase = true; // the made templates, backgrounds, stickers, GIFs and songs
    int passwordIterations = kPasswordIterations;
};

class LocalServices
{
public:
    explicit LocalServices(const LocalServicesOptions &options);
    ~LocalServices(); // stops

    bool start(QString *error);
    void stop();

    QString servicesUrl() const { return m_servicesUrl; }
    QString ingestUrl() const;
    quint16 brokerPort() const { return m_broker.port(); }
    QString ingestRecordings() const;
    // What runs where, for the person who started it.
    QString summary() const;

    AccountFile &accounts() { return m_accounts; }
    ChannelFile &channels() { return m_channels; }
    OwnLiveService *ownLiveService() { return m_ownLive.get(); }
    // Where the reset mails go.
    QString mailFolder() const;
    // The crash reports the studio's logger uploaded, one JSON file each.
    QString crashUploadFolder() const;
    test::ProductStandIn &services() { return m_services; }

private:
    bool startIngest(QString *error);
    void installSessionRoutes();
    void installCrashUploadRoute();

    const LocalServicesOptions m_options;
    AccountFile m_accounts;
    std::shared_ptr<FileAccountStore> m_accountStore;
    ChannelFile m_channels;
    QTemporaryDir m_runFolder; // configuration and logs of this run
    test::ProductStandIn m_services;
    test::RtmpIngest m_ingest;
    Broker m_broker;
    std::unique_ptr<OwnLiveService> m_ownLive;
    std::unique_ptr<PasswordReset> m_reset;
    QString m_servicesUrl;
};

} // namespace vex::localsvc
