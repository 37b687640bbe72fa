/*
 * Starts and stops the set of local services as one unit. start() loads the account and channel
 * files, brings up the ingest, the broker and the HTTP services, installs the routes and writes
 * the deployment file last, so that file holds the ports really in use. Later steps depend on
 * earlier ones, as the live service does on the ingest's address. On failure start() fills *error
 * and returns false. Lasting data lives in the state folder, while m_runFolder belongs to one run.
 */
#include "LocalServices.h"

#include "CustomDataRoutes.h"
#include "DeploymentFile.h"
#include "HelpPages.h"
#include "ResourceRoutes.h"
#include "SessionCookie.h"
#include "ShowcaseContent.h"
#include "OwnerOnlyFile.h"
#include "local-services-log.h"

#include <vex-laboratory-stand-in.h>

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>

Q_LOGGING_CATEGORY(vexLocalServices, "vexil.local-services")

namespace vex::localsvc {

// QTemporaryDir replaces the trailing XXXXXX with random characters, so two runs at the same time
// get separate folders.
LocalServices::LocalServices(const LocalServicesOptions &options)
    : m_options(options), m_accounts(QDir(options.stateFolder).filePath(kAccountFileName), options.passwordIterations),
      m_channels(QDir(options.stateFolder).filePath(kChannelFileName)),
      m_runFolder(QDir::tempPath() + QStringLiteral("/vexil-local-services-XXXXXX"))
{
}

LocalServices::~LocalServices()
{
    stop();
}

QString LocalServices::ingestUrl() const
{
    return m_options.ingest ? m_ingest.server_url() : QString();
}

QString LocalServices::mailFolder() const
{
    return QDir(m_options.stateFolder).filePath(kMailFolderName);
}

QString LocalServices::crashUploadFolder() const
{
    return QDir(m_options.stateFolder).filePath(kCrashUploadFolderName);
}

QString LocalServices::ingestRecordings() const
{
    return QDir(m_options.stateFolder).filePath(kIngestFolderName);
}

bool LocalServices::start(QString *error)
{
    if (!m_runFolder.isValid()) {
        *error = QStringLiteral("no temporary folder for the services");
        return false;
    }
    if (!QDir().mkpath(m_options.stateFolder)) {
        *error = QStringLiteral("cannot make the state folder %1").arg(m_options.stateFolder);
        return false;
    }
    // The folder holds accounts and channel addresses, so other users of the machine get no
    // access. The execute bit is what lets the owner enter it.
    QFile::setPermissions(m_options.stateFolder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!m_accounts.load(error) || !m_channels.load(error))
        return false;

    // The ingest must be up before the live service is built: its port may be chosen only now, and
    // m_ingest.server_url() is handed over below.
    if (m_options.ingest && !startIngest(error))
        return false;
    if (m_options.broker && !m_broker.start(m_options.brokerPort, m_runFolder.path(), error)) {
        stop();
        return false;
    }
    // The e-mail sign-up, sign-in and reset routes answer from the account file.
    m_accountStore = std::make_shared<FileAccountStore>(m_accounts);
    m_services.setAccountStore(m_accountStore);
    if (!m_services.start(error)) {
        stop();
        return false;
    }
    test::StandInServer &server = m_services.server();
    m_servicesUrl = server.baseUrl();
    server.setRecordLimit(kRecordedRequests);
    server.setFallback(test::Reply::json(R"({"code":"404","message":"not served here"})", 404));
    installSessionRoutes();
    installCrashUploadRoute();
    installHelpPages(server);
    // The reset mail goes to this machine's mailbox, not nowhere.
    m_reset = std::make_unique<PasswordReset>(m_accounts, mailFolder());
    m_reset->install(server);
    installCustomDataRoutes(server, m_accounts, m_channels);
    m_ownLive = std::make_unique<OwnLiveService>(m_accounts, m_ingest.server_url(), m_runFolder.path());
    // Relays read from the ingest, so without one they stay off even when the option asks for
    // them.
    m_ownLive->setRelaysEnabled(m_options.relays && m_options.ingest);
    m_ownLive->install(server);
    const QString resources = m_options.bundle + QStringLiteral("/data/data/vexil-studio/resources/DefaultResources");
    if (!installResourceRoutes(m_services, resources, error) ||
        (m_options.showcase && !installShowcase(m_services, m_runFolder.path(), error))) {
        stop();
        return false;
    }
    // The laboratory's catalogue with Remote Message, its package and its detail page.
    test::LaboratoryStandIn(m_services).offerRemoteMessage();
    // Port 0 and an empty address stand for a service that is switched off.
    const LocalAddresses addresses{server.baseUrl(), m_options.broker ? m_broker.port() : quint16(0), ingestUrl()};
    if (!writeLocalDeployment(m_options.bundle + QStringLiteral("/data/deployment.json"), m_options.deploymentFile,
                              addresses, error)) {
        stop();
        return false;
    }
    return true;
}

// With keepIngestPort the state file links the runs: the last port is tried first and, if another
// one comes out, the saved channels are rewritten before the new port is stored. Without it the
// state file is neither read nor written.
bool LocalServices::startIngest(QString *error)
{
    QDir().mkpath(ingestRecordings());
    const QString statePath = QDir(m_options.stateFolder).filePath(kIngestStateFileName);
    quint16 lastPort = 0;
    if (m_options.keepIngestPort) {
        QJsonObject state;
        if (!readStateFile(statePath, state, error))
            return false;
        const int port = state.value(QStringLiteral("port")).toInt();
        // A missing port reads as 0. One out of range, such as 70000, also becomes 0 here, where a
        // bare cast would wrap it to 4464. 0 means no last port, so the configured one is used.
        lastPort = port > 0 && port <= 65535 ? quint16(port) : 0;
    }
    m_ingest.set_port(usablePort(lastPort ? lastPort : m_options.ingestPort));
    m_ingest.set_record_folder(ingestRecordings());
    if (!m_ingest.start(error))
        return false;
    if (!m_options.keepIngestPort)
        return true;
    // A channel saved in an earlier run names that run's port: on another port it would be refused.
    if (lastPort && lastPort != m_ingest.port()) {
        // The closing slash makes the prefix match one port exactly: without it, port 1935 would
        // also match an address on port 19350.
        const QString before = QStringLiteral("rtmp://127.0.0.1:%1/").arg(lastPort);
        const QString after = QStringLiteral("rtmp://127.0.0.1:%1/").arg(m_ingest.port());
        const int moved = m_channels.replaceAddressPrefix(before, after, error);
        // A negative count is a failure. Returning before the state file is written keeps the old
        // port on record, so the next run still knows which addresses to move.
        if (moved < 0)
            return false;
        if (moved)
            LOCALSVC_INFO("moved %d saved channel(s) from port %u to %u", moved, unsigned(lastPort),
                          unsigned(m_ingest.port()));
    }
    return writeStateFile(statePath, QJsonObject{{QStringLiteral("port"), int(m_ingest.port())}}, error);
}

void LocalServices::installSessionRoutes()
{
    // The session refresh holds only for a session this machine's account file knows.
    m_services.server().route("GET", test::ProductStandIn::sessionPath(), [this](const test::RecordedRequest &request) {
        const QString token = sessionToken(request);
        if (!m_accounts.sessionAccount(token))
            return test::Reply::json(R"({"code":401,"message":"no session"})", 401);
        // 16 random bytes become 32 hex characters, drawn anew for each refresh, while the session
        // token is answered unchanged.
        const QString check = QString::fromLatin1(randomBytes(16).toHex());
        return test::Reply::json(QJsonDocument(QJsonObject{{QStringLiteral("token"), token}}).toJson())
            .header("Set-Cookie", kCheckCookie + '=' + check.toLatin1() + "; Path=/; HttpOnly");
    });
}

void LocalServices::installCrashUploadRoute()
{
    // The crash collector: each report the logger uploads is kept as a file a user can read.
    const QString folder = crashUploadFolder();
    m_services.server().route(
        "POST", test::ProductStandIn::crashUploadPath(), [folder](const test::RecordedRequest &request) {
            QJsonParseError parsed;
            const QJsonDocument body = QJsonDocument::fromJson(request.body, &parsed);
            if (parsed.error != QJsonParseError::NoError || !body.isObject())
                return test::Reply::text("not a crash record", 400);
            // One counter serves the whole process, atomic in case uploads are handled at the same
            // time. It keeps names apart within a millisecond: two reports at 5000 become
            // crash-5000-1.json and crash-5000-2.json.
            static std::atomic<int> count{0};
            const QString name =
                QStringLiteral("crash-%1-%2.json").arg(QDateTime::currentMSecsSinceEpoch()).arg(++count);
            QString error;
            QDir().mkpath(folder);
            if (!writeStateFile(QDir(folder).filePath(name), body.object(), &error)) {
                qCWarning(vexLocalServices, "crash upload not kept: %s", qPrintable(error));
                return test::Reply::text("not kept", 500);
            }
            return test::Reply::text("Success");
        });
}

// The HTTP services go first because their routes call into m_ownLive. Its destructor then stops
// the relays before the ingest they read from goes down. start() also calls this after a partial
// start, when m_ownLive may still be null, which reset() accepts.
void LocalServices::stop()
{
    m_services.stop();
    m_ownLive.reset();
    m_broker.stop();
    m_ingest.stop();
}

QString LocalServices::summary() const
{
    QString text = QStringLiteral("The product's services: %1\n").arg(servicesUrl());
    if (m_options.ingest)
        text +=
            QStringLiteral("RTMP ingest: %1 (any stream key; recordings in %2)\n").arg(ingestUrl(), ingestRecordings());
    if (m_options.broker)
        text += QStringLiteral("MQTT broker: 127.0.0.1 port %1\n").arg(m_broker.port());
    // These counts are fixed text, not taken from what was installed, so they have to change
    // together with the showcase content.
    if (m_options.showcase)
        text += QStringLiteral("Catalogues: 2 scene templates, 4 virtual backgrounds, 3 reaction stickers, 4 GIFs, "
                               "3 songs\n");
    text += QStringLiteral("Accounts: %1 (password reset mails in %2)\nCrash reports: %3\nDeployment settings: %4")
                .arg(m_accounts.path(), mailFolder(), crashUploadFolder(), m_options.deploymentFile);
    return text;
}

} // namespace vex::localsvc
