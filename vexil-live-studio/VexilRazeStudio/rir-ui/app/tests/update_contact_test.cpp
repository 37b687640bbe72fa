// The update check and the contact-us upload against the product services'
// stand-in: what the gateway is asked, what the caller gets back, and the
// package that is kept only when it matches the release's checksum.
#include <RIRStudioAPI.h>
#include <update-package.h>

#include <libnetclient.h>
#include <vex-deployment.h>
#include <vex-product-stand-in.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// A general table whose policy connection names its own gateway.
struct NeutralGeneralTable : vex_frontend_general_callbacks
{
// The list macro expands this once for each callback slot, giving an override that returns a
// value-initialised result: zero, null or an empty object, and nothing for void. A derived table
// then overrides just the slots it cares about.
#define UPDATE_CONTACT_GENERAL_SLOT(kind, result, name, forwarder, parameters, arguments)                              \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return result();                                                                                               \
    }
    VEX_FRONTEND_GENERAL_CALLBACK_LIST(UPDATE_CONTACT_GENERAL_SLOT)
#undef UPDATE_CONTACT_GENERAL_SLOT
};

struct PolicyGatewayTable : NeutralGeneralTable
{
    explicit PolicyGatewayTable(const QString &gateway) : gateway(gateway) {}
    // The fields are filled by position, the gateway being the second of four. An empty gateway is
    // a valid input here: it makes the update check fall back to the deployment's gateway.
    Connection vex_get_connection() override { return {QString(), gateway, QString(), QString()}; }
    QString gateway;
};

class UpdateContact : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        vex::http::Initializer::startup();
        api = new RIRStudioAPI(nullptr);
        vex_frontend_set_callbacks_internal(api);
    }
    // The callbacks are unregistered before the object behind them is deleted, so no pointer to it
    // is left registered. The variable is cleared before the reload, so that the reload no longer
    // finds this test's deployment file.
    void TearDown() override
    {
        vex_frontend_set_callbacks_internal(nullptr);
        delete api;
        vex::http::Initializer::cleanup();
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
    }

    // Gathers the output parameters of one update check. In the tests below, result 3 means an
    // update is offered, 4 that there is none, and 1 that the check failed.
    struct Check
    {
        int result = 0;
        bool force = false;
        QString version, fileUrl, infoUrl;
        VEXErrorHandler::RetData error;
    };
    Check check(bool latestOnNoUpdate = false)
    {
        Check c;
        c.result = vex_check_app_update(c.force, c.version, c.fileUrl, c.infoUrl, c.error, latestOnNoUpdate);
        return c;
    }
    // Compares the whole path. The query is not part of it: a check that sends parameters is still
    // found by its bare path.
    QList<vex::test::RecordedRequest> requestsTo(const QByteArray &path)
    {
        QList<vex::test::RecordedRequest> found;
        for (const auto &request : services.server().requests()) {
            if (request.path == path)
                found.append(request);
        }
        return found;
    }

    vex::test::ProductStandIn services;
    RIRStudioAPI *api = nullptr;
};

} // namespace

TEST_F(UpdateContact, ANewerReleaseIsOfferedAndOnlyItsOwnPackageIsKept)
{
    const QByteArray package = "release package bytes";
    services.offerRelease("2.0.3", "VexilRazeStudio_2.0.3.280.dmg", package);
    // The check has to come before the download. The download is given just the URL, and it
    // compares the package with the checksum the check learned for that URL.
    const Check c = check();
    EXPECT_EQ(c.result, 3);
    EXPECT_FALSE(c.force);
    EXPECT_EQ(c.version, "2.0.3");
    EXPECT_EQ(c.fileUrl, services.packageUrl("VexilRazeStudio_2.0.3.280.dmg"));
    EXPECT_TRUE(c.infoUrl.endsWith("/notes/en")) << c.infoUrl.toStdString();

    const auto asked = requestsTo(vex::test::ProductStandIn::appUpdatePath());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().queryValue("platformType"), "MAC");
    EXPECT_EQ(asked.first().queryValue("appType"), "RAZE_STUDIO");
    // The running version is sent with its build number as the fourth part, while the release
    // names three parts, as in "2.0.3".
    EXPECT_EQ(asked.first().queryValue("version"), "2.0.2.271");

    QTemporaryDir folder;
    QString path, error;
    ASSERT_TRUE(vex_update_package_download(c.fileUrl, folder.path(), path, error)) << error.toStdString();
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), package);
}

TEST_F(UpdateContact, APackageThatDoesNotMatchItsChecksumIsRefusedAndRemoved)
{
    struct Case
    {
        const char *name;
        // What the release states as the checksum of "tampered bytes". The first case is a
        // well-formed SHA-256 of other content; "abc123" has 6 hex digits where a SHA-256 has 64,
        // so it is refused for its form and not for a mismatch.
        QByteArray checksum;
        const char *reason;
    };
    const Case cases[] = {
        {"wrong checksum", QCryptographicHash::hash("other bytes", QCryptographicHash::Sha256).toHex(),
         "does not match"},
        {"no checksum in the release", "none", "gives no checksum"},
        {"checksum that is not SHA-256", "abc123", "no valid checksum"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        services.offerRelease("2.0.3", "VexilRazeStudio_2.0.3.280.dmg", "tampered bytes", c.checksum);
        const Check offered = check();
        // The check still offers the release: a bad checksum is found by the download, not here.
        EXPECT_EQ(offered.result, 3);
        // A new folder for each case, so a file found below could not come from an earlier one.
        QTemporaryDir folder;
        QString path, error;
        EXPECT_FALSE(vex_update_package_download(offered.fileUrl, folder.path(), path, error));
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        EXPECT_TRUE(path.isEmpty());
        EXPECT_FALSE(QFile::exists(folder.filePath("VexilRazeStudio_2.0.3.280.dmg")));
    }
    // A URL the update check never named has no checksum either.
    QTemporaryDir folder;
    QString path, error;
    EXPECT_FALSE(vex_update_package_download(services.packageUrl("other.dmg"), folder.path(), path, error));
}

TEST_F(UpdateContact, TheReleaseDecidesWhetherThereIsAnUpdate)
{
    struct Case
    {
        const char *version;
        // The version is also read from the file name, which carries a build number after it:
        // "2.0.3" agrees with a file of 2.0.3.280. When the two disagree, or one of them gives no
        // version, the result is 4, as if there were no update.
        const char *file;
        int result;
    };
    const Case cases[] = {
        {"2.0.3", "VexilRazeStudio_2.0.3.280.dmg", 3},
        {"2.0.4", "VexilRazeStudio_2.0.3.280.dmg", 4}, // release and file disagree
        {"2.0.2", "VexilRazeStudio_2.0.2.271.dmg", 4}, // the running version
        {"", "VexilRazeStudio_2.0.3.280.dmg", 4},
        {"2.0.3", "VexilRazeStudio.dmg", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.file);
        services.offerRelease(c.version, c.file, "bytes");
        EXPECT_EQ(check().result, c.result);
    }
}

TEST_F(UpdateContact, NoUpdateEndsAtOnceOrFetchesTheLatestReleasePage)
{
    services.offerNoUpdate();
    // Two language pages are on offer; the check below is expected to hand back the English one.
    services.setLatestRelease("MAC", "https://notes.example/en", "https://notes.example/kr");
    Check c = check(false);
    EXPECT_EQ(c.result, 4);
    EXPECT_EQ(c.error.vexilCode, VEXErrorHandler::VEXIL_API_NO_APP_UPDATE);
    EXPECT_TRUE(c.infoUrl.isEmpty());
    EXPECT_TRUE(requestsTo(vex::test::ProductStandIn::latestUpdatePath()).isEmpty());

    // With the flag set, a second request fetches the page of the latest release. The result stays
    // 4 and the version stays empty, so a caller must not take a filled infoUrl for an update.
    c = check(true);
    EXPECT_EQ(c.result, 4);
    EXPECT_EQ(c.infoUrl, "https://notes.example/en");
    EXPECT_TRUE(c.version.isEmpty());
    EXPECT_EQ(requestsTo(vex::test::ProductStandIn::latestUpdatePath()).size(), 1);

    services.setLatestRelease("WINDOWS", "https://notes.example/win", "");
    c = check(true);
    EXPECT_TRUE(c.infoUrl.isEmpty()) << "a page of another platform is not taken";
}

// The policy connection's gateway is asked; the bundle's only while no general table answers one.
TEST_F(UpdateContact, TheCheckAsksThePolicyConnectionsGateway)
{
    vex::test::ProductStandIn policy;
    ASSERT_TRUE(policy.start());
    // TearDown does not reset the general table, so the guard does, also when an assertion leaves
    // the test early. It is declared after the policy server and therefore runs before that server
    // is destroyed.
    const auto restore = qScopeGuard([] { vex_frontend_set_general_callbacks_internal(nullptr); });
    const auto asked = [](vex::test::ProductStandIn &server, const QByteArray &path) {
        int count = 0;
        for (const auto &request : server.server().requests())
            count += request.path == path ? 1 : 0;
        return count;
    };
    // The two servers give opposite answers, an update here and none from the policy server, so
    // the result alone shows which one was asked.
    services.offerRelease("2.0.3", "VexilRazeStudio_2.0.3.280.dmg", "bundle bytes");
    services.setLatestRelease("MAC", "https://notes.example/bundle", "");
    policy.offerNoUpdate();
    policy.setLatestRelease("MAC", "https://notes.example/policy", "");

    vex_frontend_set_general_callbacks_internal(new PolicyGatewayTable(policy.server().baseUrl()));
    Check c = check(true);
    EXPECT_EQ(c.result, 4);
    EXPECT_EQ(c.infoUrl, "https://notes.example/policy");
    EXPECT_EQ(asked(policy, vex::test::ProductStandIn::appUpdatePath()), 1);
    EXPECT_EQ(asked(policy, vex::test::ProductStandIn::latestUpdatePath()), 1);
    EXPECT_EQ(services.server().requestCount(), 0) << "the bundle's gateway is not asked";

    // The release the policy gateway offers is the one handed back.
    policy.offerRelease("2.0.3", "VexilRazeStudio_2.0.3.280.dmg", "policy bytes");
    c = check();
    EXPECT_EQ(c.result, 3);
    EXPECT_EQ(c.fileUrl, policy.packageUrl("VexilRazeStudio_2.0.3.280.dmg"));
    EXPECT_EQ(services.server().requestCount(), 0);

    // An empty gateway in the policy connection, then no general table: the bundle's gateway.
    for (vex_frontend_general_callbacks *table :
         std::initializer_list<vex_frontend_general_callbacks *>{new PolicyGatewayTable(QString()), nullptr}) {
        SCOPED_TRACE(table ? "empty gateway" : "no general table");
        vex_frontend_set_general_callbacks_internal(table);
        // The count grows from one pass to the next, so each pass checks for a rise of exactly
        // one.
        const int before = asked(services, vex::test::ProductStandIn::appUpdatePath());
        c = check();
        EXPECT_EQ(c.result, 3);
        EXPECT_EQ(c.fileUrl, services.packageUrl("VexilRazeStudio_2.0.3.280.dmg"));
        EXPECT_EQ(asked(services, vex::test::ProductStandIn::appUpdatePath()), before + 1);
    }
    // The two checks made while the policy table was set; the two fallback checks added none.
    EXPECT_EQ(asked(policy, vex::test::ProductStandIn::appUpdatePath()), 2);
}

TEST_F(UpdateContact, ServerErrorsAndBadRepliesFailTheCheck)
{
    // First a server error with a JSON body, then a reply that is not JSON. Both must give 1 and
    // not 4, so that a failure is not taken for "no update".
    services.server().route("GET", vex::test::ProductStandIn::appUpdatePath(),
                            vex::test::Reply::json(R"({"errorCode":"9999"})", 500));
    EXPECT_EQ(check().result, 1);
    services.server().route("GET", vex::test::ProductStandIn::appUpdatePath(), vex::test::Reply::text("<html>"));
    EXPECT_EQ(check().result, 1);
}

TEST_F(UpdateContact, AReleaseKeptInTheSettingsIsNotUsed)
{
    // These settings are stored outside the test and outlive it, which is why the key is removed
    // again right after the check. The server offers nothing, so if the stored 9.0.0 were used, it
    // would show up as a file URL in the result.
    QSettings settings(QStringLiteral("vexillive"), QStringLiteral("vexillivestudio"));
    settings.setValue("UpdateSpecifyApi",
                      R"({"version":"9.0.0","fileUrl":"http://127.0.0.1:1/VexilRazeStudio_9.0.0.1.dmg"})");
    settings.sync();
    services.offerNoUpdate();
    const Check c = check();
    settings.remove("UpdateSpecifyApi");
    EXPECT_EQ(c.result, 4);
    EXPECT_TRUE(c.fileUrl.isEmpty());
    EXPECT_EQ(requestsTo(vex::test::ProductStandIn::appUpdatePath()).size(), 1) << "the server is always asked";
}

TEST_F(UpdateContact, TheInquiryReachesTheServiceWithItsAttachments)
{
    QTemporaryDir folder;
    const QString first = folder.filePath("screen.png"), second = folder.filePath("log.txt");
    for (const auto &[path, bytes] : {std::pair{first, QByteArray("PNG-BYTES")}, {second, QByteArray("LOG-LINES")}}) {
        // The file object lives for one pass of the loop. Its destructor closes the file, so the
        // bytes are on disk before the upload reads them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const int result = vex_upload_contactus_files(VEX_CONTACTUS_ADVICE, "user@mail.example", "Why so dark?",
                                                  {QFileInfo(first), QFileInfo(second)});
    EXPECT_EQ(result, 1);
    const auto sent = requestsTo(vex::test::ProductStandIn::contactPath());
    ASSERT_EQ(sent.size(), 1);
    const QByteArray body = sent.first().body;
    EXPECT_EQ(sent.first().method, "POST");
    EXPECT_TRUE(sent.first().header("Content-Type").startsWith("multipart/form-data"));
    // The blank line, \r\n\r\n, separates the headers of a form part from its value, so these
    // matches prove that each value sits under its own field name. The advice type travels as FS.
    for (const char *part : {"name=\"attachedFiles\"; filename=\"screen.png\"", "PNG-BYTES",
                             "name=\"attachedFiles\"; filename=\"log.txt\"", "LOG-LINES",
                             "name=\"replyEmailAddress\"\r\n\r\nuser@mail.example", "name=\"questionType\"\r\n\r\nFS",
                             "name=\"serviceType\"\r\n\r\nETC", "name=\"question\"\r\n\r\nWhy so dark?"})
        EXPECT_TRUE(body.contains(part)) << part;
}

TEST_F(UpdateContact, TheAnswerCodeOfARefusalBecomesTheResult)
{
    // The answer code decides the result, not the HTTP status: 1001 gives 3, 1203 gives 4 and 1200
    // gives 5. The code may stand at the top level or nested under error and detail. An unknown
    // code such as 77, or a body that is not JSON, gives the general failure 2.
    struct Case
    {
        int status;
        QByteArray body;
        int result;
    };
    const Case cases[] = {
        {400, R"({"code":1001})", 3},         {400, R"({"error":{"detail":{"code":1203}}})", 4},
        {400, R"({"code":1200})", 5},         {400, R"({"code":77})", 2},
        {502, "<html>bad gateway</html>", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        services.setContactReply(c.status, c.body);
        EXPECT_EQ(vex_upload_contactus_files(VEX_CONTACTUS_OTHER, "a@b.example", "q", {}), c.result);
    }
    // No attachments: the upload still goes out as a form.
    EXPECT_TRUE(services.server().lastRequest().header("Content-Type").startsWith("multipart/form-data"));
}

// The account is looked at first: "ocp-service" gives B2B although platform 10 is held too.
// Without it, one of the platforms 5, 6, 8 or 10 is enough for IHS, whatever else is held, and the
// rest is ETC.
TEST(ContactServiceType, TheAccountAndTheHeldPlatformsDecide)
{
    EXPECT_EQ(RIRStudioAPI::contactServiceType("ocp-service", {2, 10}), "B2B");
    EXPECT_EQ(RIRStudioAPI::contactServiceType("", {2, 10}), "IHS");
    EXPECT_EQ(RIRStudioAPI::contactServiceType("", {2}), "ETC");
    EXPECT_EQ(RIRStudioAPI::contactServiceType("", {}), "ETC");
    for (int inHouse : {5, 6, 8, 10})
        EXPECT_EQ(RIRStudioAPI::contactServiceType("", {0, inHouse}), "IHS") << inHouse;
}
