/*
 * Plays the product's web services for tests on one local HTTP server. start() registers default
 * replies, starts the server and writes a deployment file whose hosts point back at it, which is
 * how a client is led here. The set and offer methods register other replies for single endpoints,
 * often on the same path as a default, so those meant to differ from the defaults belong after
 * start(); notices are the exception, as they are stored and registered again. What the client
 * sent is read back from the server's recorded requests by statusRecords(), crashUploads() and
 * waitForStatus().
 */
#include "vex-product-stand-in.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QThread>

namespace vex::test {

namespace {

// An unreadable fixture becomes an empty JSON object, so the endpoint still answers with something
// that parses.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(VEX_PRODUCT_FIXTURES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("{}");
}

// Every host of the bundle's deployment settings points at the stand-in;
// plain host names (brokers, ingest) become 127.0.0.1.
QByteArray deploymentFor(const QString &base)
{
    QFile source(QStringLiteral(VEX_SOURCE_DEPLOYMENT));
    QJsonObject deployment;
    if (source.open(QIODevice::ReadOnly))
        deployment = QJsonDocument::fromJson(source.readAll()).object();
    // toObject() returns a copy, so the changed hosts have to be inserted into the deployment
    // again below. Other settings pass through unchanged, and if the source file cannot be read
    // the result holds just an empty hosts object.
    QJsonObject hosts = deployment.value(QStringLiteral("hosts")).toObject();
    for (auto it = hosts.begin(); it != hosts.end(); ++it) {
        const QString value = it.value().toString();
        it.value() = value.contains(QLatin1String("://")) ? base : QStringLiteral("127.0.0.1");
    }
    deployment.insert(QStringLiteral("hosts"), hosts);
    return QJsonDocument(deployment).toJson();
}

} // namespace

// Both helpers are given m_server while they are built, so the server has to be constructed before
// them.
ProductStandIn::ProductStandIn()
    : m_customData(std::make_unique<CustomDataStandIn>(m_server)), m_wizard(std::make_unique<WizardStandIn>(m_server))
{
    routeAccounts();
}

ProductStandIn::~ProductStandIn()
{
    stop();
}

QByteArray ProductStandIn::appInitPath()
{
    return "/vexil_pc/vexil-sync-api/appInit";
}

QByteArray ProductStandIn::noticePath()
{
    return "/vexil_pc/vexil-sidekick-api/notice";
}

QByteArray ProductStandIn::crashUploadPath()
{
    return "/_store";
}

QByteArray ProductStandIn::sessionPath()
{
    return "/vexil_pc/vexil-auth-api/auth/session";
}

QByteArray ProductStandIn::statusPrefix()
{
    return "/analogG/analog";
}

QByteArray ProductStandIn::appUpdatePath()
{
    return "/vexil_pc/vexil-sync-api/update/appversion";
}

QByteArray ProductStandIn::latestUpdatePath()
{
    return "/vexil_pc/vexil-sync-api/latest/appversion";
}

QByteArray ProductStandIn::contactPath()
{
    return "/vexil_pc/vexil-sidekick-api/email/send";
}

QByteArray ProductStandIn::policyPath()
{
    return "/kdal/v1/connections.json";
}

QByteArray ProductStandIn::actionLogPath()
{
    return "/vexil_pc/vexil-log-api/log/action";
}

QByteArray ProductStandIn::joinLoginPath()
{
    return "/vexil_pc/vexil-auth-api/auth/sns/v2/joinLogin";
}

// Answers with the token only if the request carries a ZEO_SES cookie, whatever its value, and
// with 401 otherwise. The reply of joinLogin sets that cookie, so a client that has joined and
// sends it back gets a session. The body is captured by value because the handler runs long after
// this call has returned.
void ProductStandIn::setSessionToken(const QString &token)
{
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("token"), token}}).toJson();
    m_server.route("GET", sessionPath(), [body](const RecordedRequest &request) {
        if (!request.header("Cookie").contains("ZEO_SES="))
            return Reply::json(R"({"code":401,"message":"no session"})", 401);
        return Reply::json(body).header("Set-Cookie", "ZEO_CHK=stand-in-check; Path=/; HttpOnly");
    });
}

// Uses the same method and path as setSessionToken(), but with a fixed reply that does not look at
// the cookie.
void ProductStandIn::setSessionReply(const Reply &reply)
{
    m_server.route("GET", sessionPath(), reply);
}

// Gives the policy endpoint a real document in place of the 500 that start() registers. An empty
// login list is sent as an empty array, so the key is still there.
void ProductStandIn::offerPolicy(int version, const QStringList &logins)
{
    const QJsonObject document{
        {QStringLiteral("optional"),
         QJsonObject{{QStringLiteral("common"), QJsonObject{{QStringLiteral("deviceType"), QStringLiteral("mac")},
                                                            {QStringLiteral("stage"), QStringLiteral("real")},
                                                            {QStringLiteral("version"), version},
                                                            {QStringLiteral("uiBlockingTimeS"), 7},
                                                            {QStringLiteral("duplicateCrashLimit"), 3}}},
                     {QStringLiteral("supportedPlatforms"),
                      QJsonObject{{QStringLiteral("login"), QJsonArray::fromStringList(logins)}}}}}};
    m_server.route("GET", policyPath(), Reply::json(QJsonDocument(document).toJson()));
}

void ProductStandIn::setPolicyReply(const Reply &reply)
{
    m_server.route("GET", policyPath(), reply);
}

QByteArray ProductStandIn::packagePrefix()
{
    return "/downloads/";
}

QByteArray ProductStandIn::categoriesPath()
{
    return "/vexil_pc/vexil-sync-api/resource/v3/latest/categories";
}

// The id is percent-encoded so that it stays one path segment: "a/b" becomes "a%2Fb".
QByteArray ProductStandIn::businessServicePath(const QString &serviceId)
{
    return "/vexil_pc/vexil-api/partner/ocp/service/" + QUrl::toPercentEncoding(serviceId);
}

// Publishes the library in three steps a client follows in turn: the category entry leads to
// library.json, which leads to the archive. Version 3, for example, is served from
// /res/3/Library_Policy_PC.zip, while the address of library.json stays the same. The second item,
// LIBRARY_1452, is only listed, and no route is registered here for its link.
void ProductStandIn::offerPolicyLibrary(const QByteArray &archive, int itemVersion)
{
    const QString base = m_server.baseUrl();
    // Each version of the archive has an address of its own, as a new upload would.
    const QString archivePath = QStringLiteral("/res/%1/Library_Policy_PC.zip").arg(itemVersion);
    offerCategory(QJsonObject{{QStringLiteral("categoryId"), QStringLiteral("library")},
                              {QStringLiteral("version"), itemVersion},
                              {QStringLiteral("categoryUniqueKey"), QStringLiteral("library")},
                              {QStringLiteral("resourceUrl"), base + QStringLiteral("/res/library.json")},
                              {QStringLiteral("fallbackUrl"), QString()}});
    const QJsonObject catalogue{
        {QStringLiteral("version"), itemVersion},
        {QStringLiteral("items"),
         QJsonArray{
             QJsonObject{{QStringLiteral("itemId"), QStringLiteral("LIBRARY_1225")},
                         {QStringLiteral("title"), QStringLiteral("Library_Policy_PC")},
                         {QStringLiteral("version"), itemVersion},
                         {QStringLiteral("resourceUrl"), base + archivePath}},
             QJsonObject{{QStringLiteral("itemId"), QStringLiteral("LIBRARY_1452")},
                         {QStringLiteral("title"), QStringLiteral("Library_Policy_PC_dev")},
                         {QStringLiteral("version"), itemVersion},
                         {QStringLiteral("resourceUrl"), base + QStringLiteral("/res/dev/Library_Policy_PC.zip")}}}}};
    m_server.route("GET", "/res/library.json", Reply::json(QJsonDocument(catalogue).toJson()));
    m_server.route("GET", archivePath.toUtf8(),
                   Reply::withStatus(200, archive).header("Content-Type", "application/zip"));
}

// Keeps one entry per categoryId. A newer entry replaces the old one and moves to the end: music,
// library plus a new music gives library, music. The route is then registered again with the whole
// list, so categories offered earlier remain visible.
void ProductStandIn::offerCategory(const QJsonObject &entry)
{
    const QString id = entry.value(QStringLiteral("categoryId")).toString();
    for (qsizetype i = 0; i < m_categories.size(); ++i) {
        if (m_categories.at(i).toObject().value(QStringLiteral("categoryId")).toString() == id) {
            m_categories.removeAt(i);
            // One removal is enough because an id is never held twice, and going on would skip the
            // element that moved into the freed place.
            break;
        }
    }
    m_categories.append(entry);
    m_server.route("GET", categoriesPath(), Reply::json(QJsonDocument(m_categories).toJson()));
}

// The picture paths do not contain the service id, so offering a second service registers the same
// picture addresses again with its own images.
void ProductStandIn::offerBusinessService(const QString &serviceId, const QString &outroText,
                                          const QByteArray &outroPng, const QByteArray &watermarkPng,
                                          const QJsonObject &supportPages)
{
    const QString pictures = m_server.baseUrl() + QStringLiteral("/ocp-res/");
    QJsonObject config{
        {QStringLiteral("serviceId"), serviceId},
        {QStringLiteral("serviceName"), QStringLiteral("Stand-in business")},
        {QStringLiteral("serviceLogoWithBackgroundPath"), pictures + QStringLiteral("logo-bg.png")},
        {QStringLiteral("serviceLogoWithoutBackgroundPath"), pictures + QStringLiteral("logo-nbg.png")},
        {QStringLiteral("serviceLogoForPcColorPath"), pictures + QStringLiteral("logo-color.png")},
        {QStringLiteral("serviceLogoForPcWhitePath"), pictures + QStringLiteral("logo-white.png")},
        {QStringLiteral("serviceOutroPath"), pictures + QStringLiteral("outro.png")},
        {QStringLiteral("serviceWatermarkPath"), pictures + QStringLiteral("watermark.png")},
        {QStringLiteral("serviceOutroText"), outroText},
    };
    // With no support pages the key is absent, not an empty object.
    if (!supportPages.isEmpty())
        config.insert(QStringLiteral("serviceSupportUrlPc"), supportPages);
    m_server.route("GET", businessServicePath(serviceId), Reply::json(QJsonDocument(config).toJson()));
    // The four logos and the watermark all share the watermark's bytes, and only the outro has a
    // picture of its own.
    for (const char *logo : {"logo-bg.png", "logo-nbg.png", "logo-color.png", "logo-white.png", "watermark.png"})
        m_server.route("GET", QByteArray("/ocp-res/") + logo,
                       Reply::withStatus(200, watermarkPng).header("Content-Type", "image/png"));
    m_server.route("GET", "/ocp-res/outro.png", Reply::withStatus(200, outroPng).header("Content-Type", "image/png"));
}

QString ProductStandIn::packageUrl(const QString &fileName) const
{
    return m_server.baseUrl() + QString::fromUtf8(packagePrefix()) + fileName;
}

// An empty checksum publishes the true SHA-256 of the bytes, "none" leaves the field out, and any
// other value is published as given, which allows a release whose checksum does not match.
void ProductStandIn::offerRelease(const QString &version, const QString &fileName, const QByteArray &bytes,
                                  const QByteArray &checksum, const QString &updateType)
{
    QJsonObject release{
        {QStringLiteral("version"), version},
        {QStringLiteral("fileUrl"), packageUrl(fileName)},
        {QStringLiteral("updateType"), updateType},
        {QStringLiteral("updateInfoUrlList"),
         QJsonObject{{QStringLiteral("en"), m_server.baseUrl() + QStringLiteral("/notes/en")},
                     {QStringLiteral("kr"), m_server.baseUrl() + QStringLiteral("/notes/kr")}}},
    };
    if (checksum != "none") {
        const QByteArray sum =
            checksum.isEmpty() ? QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() : checksum;
        release.insert(QStringLiteral("fileSha256"), QString::fromLatin1(sum));
    }
    m_server.route("GET", appUpdatePath(), Reply::json(QJsonDocument(release).toJson()));
    m_server.route("GET", packagePrefix() + fileName.toUtf8(),
                   Reply::withStatus(200, bytes).header("Content-Type", "application/octet-stream"));
}

// Registered on the same path as offerRelease(), so the call made last decides whether an update
// is on offer.
void ProductStandIn::offerNoUpdate()
{
    m_server.route("GET", appUpdatePath(), Reply::json(R"({"errorCode":"2005","message":"no update"})", 400));
}

void ProductStandIn::setLatestRelease(const QByteArray &platformType, const QString &enPage, const QString &krPage)
{
    const QJsonObject latest{
        {QStringLiteral("platformType"), QString::fromLatin1(platformType)},
        {QStringLiteral("updateInfoUrlList"),
         QJsonObject{{QStringLiteral("en"), enPage}, {QStringLiteral("kr"), krPage}}},
    };
    m_server.route("GET", latestUpdatePath(), Reply::json(QJsonDocument(latest).toJson()));
}

// The body is stored with its {base} placeholders still in it, because the server's address may
// not be known yet. start() calls this again with the stored text once the server is up.
void ProductStandIn::setNotices(const QByteArray &body)
{
    m_notices = body;
    // replace() changes the array in place, so it works on a copy and leaves the stored text as it
    // was.
    m_server.route("GET", noticePath(), Reply::json(QByteArray(body).replace("{base}", m_server.baseUrl().toUtf8())));
}

void ProductStandIn::setContactReply(int status, const QByteArray &body)
{
    m_server.route("POST", contactPath(), Reply::json(body, status));
}

// Returns false if the temporary folder, the server or the deployment file fails, with a reason in
// error for the folder and the file if the pointer is set. Running it again registers the defaults
// again over the replies set since.
bool ProductStandIn::start(QString *error)
{
    if (!m_folder.isValid()) {
        if (error)
            *error = QStringLiteral("no temporary folder");
        return false;
    }
    // The defaults are registered before the server starts, so a client's first request already
    // finds them.
    m_server.route("GET", appInitPath(), Reply::json(fixture("appInit.json")));
    m_server.route("GET", noticePath(), Reply::json(fixture("notice.json")));
    m_server.route("POST", sessionPath(), Reply::json(fixture("session.json")));
    setSessionToken(QStringLiteral("stand-in-session-token"));
    m_server.route("POST", actionLogPath(), Reply::json(R"({"code":0})"));
    m_server.route("POST", joinLoginPath(),
                   Reply::json(R"({"token":"joined-token","userCode":"U-joined","hashedUserCode":"H-joined"})")
                       .header("Set-Cookie", "ZEO_SES=joined-session; Path=/; HttpOnly"));
    // Until offerPolicy() or setPolicyReply() is called, the policy endpoint reports a server
    // error.
    m_server.route("GET", policyPath(), Reply::json(R"({"code":500})", 500));
    // A prefix route, because status records arrive on different paths below it and
    // statusRecords() tells them apart later.
    m_server.routePrefix("POST", statusPrefix(), Reply::json(fixture("status.json")));
    offerNoUpdate();
    setLatestRelease("MAC", QString(), QString());
    setContactReply(200, R"({"code":0})");
    m_server.route("POST", crashUploadPath(), Reply::text("Success"));
    if (!m_server.start(0, error))
        return false;
    // Puts back notices set before the start, which the fixture above would otherwise hide, now
    // with the running server's address filled in.
    if (!m_notices.isEmpty())
        setNotices(m_notices);
    // Written only after the server has started, because the contents depend on its base URL.
    QFile file(deploymentFile());
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(deploymentFor(m_server.baseUrl()));
    return true;
}

void ProductStandIn::stop()
{
    m_server.stop();
}

QString ProductStandIn::deploymentFile() const
{
    return m_folder.filePath(QStringLiteral("deployment.json"));
}

// The path is appended to the status prefix as it stands and must match in full, so it needs its
// leading slash: "/x" finds posts to /analogG/analog/x. A body that is not a JSON object yields an
// empty object, so the number of records still equals the number of posts.
QList<QJsonObject> ProductStandIn::statusRecords(const QString &path) const
{
    QList<QJsonObject> records;
    const QByteArray wanted = statusPrefix() + path.toUtf8();
    for (const RecordedRequest &request : m_server.requests()) {
        if (request.method == "POST" && request.path == wanted)
            records.append(QJsonDocument::fromJson(request.body).object());
    }
    return records;
}

// Lists the posted crash reports in the order in which the server recorded them, with an empty
// object for a body that does not parse.
QList<QJsonObject> ProductStandIn::crashUploads() const
{
    QList<QJsonObject> uploads;
    for (const RecordedRequest &request : m_server.requests()) {
        if (request.method == "POST" && request.path == crashUploadPath())
            uploads.append(QJsonDocument::fromJson(request.body).object());
    }
    return uploads;
}

// Waits until at least count records have arrived on the path, looking about every 20 ms. The
// records are checked before the deadline, so a count already reached succeeds even with a timeout
// of 0. The calling thread sleeps in between and runs no event loop. A timeout of -1 never
// expires.
bool ProductStandIn::waitForStatus(const QString &path, int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (statusRecords(path).size() < count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace vex::test
