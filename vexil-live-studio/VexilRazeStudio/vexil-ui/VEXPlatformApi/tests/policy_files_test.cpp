// The server's policy: the built-in files answer until a newer policy library
// is downloaded from the product's resource server, an older or damaged
// download changes nothing, policy-named files stay inside the library
// folder, and the outputs are checked against each platform's limits.
#include "platform-test-support.h"

#include <VEXPlatformApi.h>
#include <VEXServerStreamHandler.h>
#include <VEXSyncServerManager.h>

#include <vex-deployment.h>
#include <vex-http-client.h>
#include <vex-frontend-api.h>
#include <vex-json.h>
#include <vex-policy-library-stand-in.h>
#include <vex-product-stand-in.h>
#include <vex-rsm-manager.h>
#include <vex-rsm-paths.h>
#include <vex-test-log-lines.h>

#include <channel-data.h>
#include <rir/rir-vertical.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

using namespace vex::test;

namespace {

// Answers translation lookups for the suite: one key yields a text with a %1 placeholder, so a tip
// can be compared whole ("YouTube refuses the output"), and any other key comes back unchanged.
const char *translate(const char *key)
{
    return qstrcmp(key, "Platform.resolution.fps.failed") == 0 ? "%1 refuses the output" : key;
}

// The smallest publish policy that the version rule can be tried on. The built-in bitrate is
// 10000, so a different number passed here shows which of the two copies answered a query.
QJsonObject publishWithBitrate(int version, int bitrate)
{
    return QJsonObject{{"version", version}, {"multiplePlatformMaxBitrate", bitrate}};
}

// The fixture runs one set of product services for the whole suite, while each test starts with an
// empty download folder and no parsed values. The sync manager is a single shared instance, so
// whatever a test leaves in it would answer the next test's queries.
class PolicyFiles : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "policy");
        services = new ProductStandIn;
        ASSERT_TRUE(services->start());
        // The variable has to be set before the reload, which then picks up the services'
        // deployment file. The teardown removes the variable and reloads in the same order.
        qputenv("VEXIL_DEPLOYMENT_FILE", services->deploymentFile().toUtf8());
        vex_deployment_reload();
        vex_set_translate_cb(translate);
        vex::http::Initializer::startup();
    }
    static void TearDownTestSuite()
    {
        // Taken down in reverse: the resource manager before the HTTP client, and both before the
        // server they talk to. The manager is started by one test only but is cleaned up here for
        // the whole suite.
        vex::rsm::cleanup();
        vex::http::Initializer::cleanup();
        delete services;
        services = nullptr;
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        vex_log_cleanup();
    }

    void SetUp() override
    {
        // The files and the values parsed from them are cleared together. With the folder alone
        // removed, numbers read from an earlier test's download could still be answered from
        // memory.
        QDir(VEXSyncServerManager::userPolicyFolder()).removeRecursively();
        sync->resetParsedValues();
    }
    void TearDown() override
    {
        VEXPlatformApi::instance()->onClearChannel();
        VEXChannelDataAPI::getInstance()->clearAll();
        // The account functions given by a test stay with the shared manager until they are
        // replaced, so an empty set is put back here.
        sync->setAccountSource({});
        vex_set_dual_output_on(false);
        QDir(VEXSyncServerManager::userPolicyFolder()).removeRecursively();
        sync->resetParsedValues();
    }

    // A policy file as the unpacked library holds it.
    static void writeDownloaded(const QString &name, const QByteArray &bytes)
    {
        // The name may hold subfolders, as in "chat/icons/youtube.svg", so the folder is created
        // from the full path and not from the policy folder alone.
        const QString path = VEXSyncServerManager::userPolicyFolder() + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // Truncating keeps the tail of a longer earlier file from surviving behind a shorter one.
        // A failed assertion leaves only this helper; the calling test runs on with the failure
        // recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    static ProductStandIn *services;
    VEXSyncServerManager *sync = VEXSyncServerManager::instance();
};

ProductStandIn *PolicyFiles::services = nullptr;

TEST_F(PolicyFiles, WithOnlyTheBuiltInPolicyTheQueriesAnswerItsValues)
{
    // SetUp has emptied the download folder, so the values below can only come from the built-in
    // files.
    EXPECT_EQ(sync->getMultiplePlatformMaxBitrate(), 10000);
    const PlatformRazeTime youtube = sync->getPlatformRazeTime(false, "YouTube");
    EXPECT_EQ(youtube.countdownReminderMinutesList, QStringList({"10", "1", "0"}));
    EXPECT_EQ(youtube.maxRazeMinutes, 2880);
    const PlatformRazeTime business = sync->getPlatformRazeTime(true, "ORBIN Cloud B2B");
    EXPECT_TRUE(business.countdownReminderMinutesList.isEmpty());
    EXPECT_LT(business.maxRazeMinutes, 0) << "no entry for the group: no limit";
    // The same platform answers differently by the first argument: 2880 minutes with false, and
    // -1, meaning no limit, with true.
    EXPECT_EQ(sync->getPlatformRazeTime(true, "YouTube").maxRazeMinutes, -1);
    EXPECT_EQ(sync->getRemoteControlMobilePlatform("ORBIN TV"), "orbinTV");
    EXPECT_EQ(sync->getRemoteControlMobilePlatform("Nowhere"), "");

    const QVariantMap limits = sync->getSupportedResolutionFPSMap();
    EXPECT_TRUE(limits.contains("afreecatv"));
    EXPECT_FALSE(limits.contains("youtube")) << "a platform without a limit is not kept";
    const QMap<int, RtmpDestination> destinations = sync->getRtmpDestination();
    // An assertion and not an expectation, because first() on the next line must not be called on
    // an empty map.
    ASSERT_EQ(destinations.size(), 15);
    EXPECT_EQ(destinations.first().streamName, "Twitch");
    EXPECT_TRUE(sync->getRtmpPlatformFPSMap().contains("tribu"));
    EXPECT_TRUE(sync->isPresetRTMP("RTMP://RTMP.VUDIZARA.EXAMPLE/live")) << "preset patterns ignore case";
    EXPECT_FALSE(sync->isPresetRTMP("rtmp://127.0.0.1/live"));
    EXPECT_EQ(sync->getStreamService().value("YouTube").toMap().value("name").toStringList(),
              QStringList({"YouTube - RTMPS", "YouTube - HLS"}));
    EXPECT_TRUE(sync->getLoginObject().contains("ORBIN Cloud B2B"));
    EXPECT_EQ(sync->getSupportedPlatformsList().first(), "Twitch");
    EXPECT_FALSE(sync->getResolutionsList().isEmpty());
    EXPECT_FALSE(sync->getTwitchWhipServer().isEmpty());
    EXPECT_FALSE(sync->getGPUBlacklist("GpuModels.json").empty());
    EXPECT_EQ(sync->getWaterMarkConfigObject().value("version").toInt(), 1);
    EXPECT_EQ(sync->getDiscordUrl(), vex_deployment_value("hosts.community"));
}

// The graphics-card blacklist follows the version rule on every call, and says nothing in the log.
TEST_F(PolicyFiles, TheGpuBlacklistFollowsTheVersionRuleOnEveryCallWithoutALogLine)
{
    // Read before any download is written, this list is the expected answer for the two refused
    // downloads. It must not be empty, or falling back to it would look the same as the empty
    // answer of a download without a list.
    const std::vector<std::string> builtin = sync->getGPUBlacklist("GpuModels.json");
    ASSERT_FALSE(builtin.empty());
    const QByteArray newer = R"({"version": 7, "blacklist": {"gpuModels": ["Card A", "Card B"]}})";
    const QByteArray same = R"({"version": 1, "blacklist": {"gpuModels": ["Card C"]}})";
    const QByteArray older = R"({"version": 0, "blacklist": {"gpuModels": ["Card D"]}})";
    // Version 9 wins the comparison although its list is a string and not an array. The expected
    // answer is therefore empty: the choice between the copies is made by version, and unusable
    // content does not bring the built-in list back.
    const QByteArray noList = R"({"version": 9, "blacklist": {"gpuModels": "Card E"}})";
    const struct
    {
        const char *name;
        QByteArray downloaded;
        std::vector<std::string> models;
    } cases[] = {
        {"a newer download", newer, {"Card A", "Card B"}},
        {"a download of the built-in version", same, {"Card C"}},
        {"an older download", older, builtin},
        {"a download without a list", noList, {}},
        {"a damaged download", "{not json", builtin},
    };
    LogLines::install();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The parsed values are not reset and no update is signalled between the cases, so a list
        // remembered from the case before would fail the comparison. Each call has to look at the
        // file again.
        writeDownloaded("GpuModels.json", c.downloaded);
        LogLines::clear();
        EXPECT_EQ(sync->getGPUBlacklist("GpuModels.json"), c.models);
        // Silence can be judged only when the log has settled; a line still under way would
        // otherwise be missed and the check would pass wrongly.
        ASSERT_TRUE(LogLines::settle());
        // Only the policy files' own module: objects made by deferred calls while the test waits
        // (the platform API's construction) log lines of their own.
        EXPECT_EQ(LogLines::matchingIn(QStringLiteral("SyncServer"), QString()), QStringList())
            << "the blacklist logged";
    }
}

TEST_F(PolicyFiles, TheDownloadedCopyIsUsedUnlessItsVersionIsLower)
{
    struct Case
    {
        const char *name;
        QByteArray file;
        int bitrate;
    };
    // The built-in publish policy is version 11 with a bitrate of 10000. Version 12 gives 8000,
    // and an equal 11 still prefers the download and gives 7000. Version 10, a missing version and
    // text that does not parse all lose, so 10000 answers.
    const Case cases[] = {
        {"newer", policyFile(publishWithBitrate(12, 8000)), 8000},
        {"same version", policyFile(publishWithBitrate(11, 7000)), 7000},
        {"older", policyFile(publishWithBitrate(10, 6000)), 10000},
        {"no version", policyFile(QJsonObject{{"multiplePlatformMaxBitrate", 5000}}), 10000},
        {"malformed alone", QByteArray("{\"version\": 12, \"multiplePlatformMaxBitrate\": 4"), 10000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without the reset a case could pass on the number left by the one before it, for
        // instance when the refused download changes nothing at all.
        sync->resetParsedValues();
        writeDownloaded("Policy_Publish.json", c.file);
        QSignalSpy done(sync, &VEXSyncServerManager::libraryUpdateDone);
        // The signal is emitted by hand in place of a real download. The count is checked straight
        // afterwards with no event loop in between, so the handler must have run, and announced
        // the end, before emit returns.
        emit sync->libraryNeedUpdate(true);
        EXPECT_EQ(done.count(), 1);
        EXPECT_EQ(sync->getMultiplePlatformMaxBitrate(), c.bitrate);
    }
}

TEST_F(PolicyFiles, ADamagedDownloadCountsAsEmptyAndTheBuiltInCopyServes)
{
    // A good download is taken in first. The 10000 expected after the damaged one then proves that
    // the built-in file was read again, since a manager that merely kept its values would still
    // say 8000.
    writeDownloaded("Policy_Publish.json", policyFile(publishWithBitrate(12, 8000)));
    emit sync->libraryNeedUpdate(true);
    ASSERT_EQ(sync->getMultiplePlatformMaxBitrate(), 8000);

    {
        // The inner block ends this collector's life before the second one is made further down,
        // so that one counts only its own lines.
        LogLines log;
        writeDownloaded("Policy_Publish.json", "{\"version\": 13, \"multiplePlatformMaxBitrate\"");
        emit sync->libraryNeedUpdate(true);
        EXPECT_EQ(sync->getMultiplePlatformMaxBitrate(), 10000) << "an unreadable copy is of version 0";
        EXPECT_GE(log.count(QStringLiteral("Library_Policy_PC/Policy_Publish.json json failed, ")), 1);
    }

    // A readable file whose section has the wrong type keeps the section too.
    writeDownloaded("Policy_Publish.json",
                    policyFile(QJsonObject{{"version", 14}, {"platformRazeTimeLimit", QJsonArray{1}}}));
    // Taken before the update is signalled, as the value that must survive. The new file holds an
    // array where an object belongs, so there is nothing in it to replace the time limits with.
    const int before = sync->getPlatformRazeTime(false, "YouTube").maxRazeMinutes;
    emit sync->libraryNeedUpdate(true);
    EXPECT_EQ(sync->getPlatformRazeTime(false, "YouTube").maxRazeMinutes, before);

    LogLines log;
    QSignalSpy done(sync, &VEXSyncServerManager::libraryUpdateDone);
    // A failed download still leads to the files being read. Version 14 is on disk and beats the
    // built-in 11, and a number it lacks reads as 0 and is not filled in from the built-in copy.
    emit sync->libraryNeedUpdate(false);
    EXPECT_EQ(done.count(), 1) << "a failed download is announced as done too";
    const QString failed = QStringLiteral("sync server status: library request fail, maybe use qrc json");
    EXPECT_GE(log.count(failed), 1);
    EXPECT_FALSE(log.matchingAt(VEX_LOG_LEVEL_WARN, failed).isEmpty());
    EXPECT_EQ(sync->getMultiplePlatformMaxBitrate(), 0) << "the readable version 14 has no bitrate section";
}

TEST_F(PolicyFiles, TheServersNewerPolicyLibraryIsDownloadedAndAnnouncedOnce)
{
    // Asking first gets the built-in value parsed. The 8000 expected later then shows that the
    // announced update refreshed values already in use, not just that a first read found the new
    // file.
    ASSERT_EQ(sync->getMultiplePlatformMaxBitrate(), 10000);
    // This "general" entry is what a query for YouTube gets below, as the section has no entry for
    // YouTube itself. Its numbers 1 and 0 come back as the strings "1" and "0".
    const QJsonObject general{{"countdownReminderMinutesList", QJsonArray{1, 0}}, {"maxRazeMinutes", 2}};
    QJsonObject publish = publishWithBitrate(12, 8000);
    publish.insert("platformRazeTimeLimit", QJsonObject{{"inDirectRaze", QJsonObject{{"general", general}}}});
    const QJsonObject platform{{"version", 4}, {"twitch", QJsonObject{{"whipServer", "https://127.0.0.1/whip"}}}};
    QString error;
    // The files are offered as version 12, which is also the folder in the archive's address
    // checked below, "/res/12/".
    ASSERT_TRUE(offerPolicyFiles(
        *services, {{"Policy_Publish.json", policyFile(publish)}, {"Policy_Platform.json", policyFile(platform)}}, 12,
        &error))
        << error.toStdString();
    vex::rsm::startup();
    QSignalSpy done(sync, &VEXSyncServerManager::libraryUpdateDone);
    vex::rsm::downloadAll({});
    // The download ends in the event loop, so the test waits up to 30 seconds for the first
    // announcement. The further 200 ms give a mistaken second one time to arrive before the count
    // is checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() >= 1; }, 30000));
    QTest::qWait(200);
    EXPECT_EQ(done.count(), 1) << "the update is announced once";
    EXPECT_EQ(sync->getMultiplePlatformMaxBitrate(), 8000);
    const PlatformRazeTime limit = sync->getPlatformRazeTime(false, "YouTube");
    EXPECT_EQ(limit.countdownReminderMinutesList, QStringList({"1", "0"}));
    EXPECT_EQ(limit.maxRazeMinutes, 2);
    EXPECT_EQ(sync->getTwitchWhipServer(), "https://127.0.0.1/whip");
    EXPECT_TRUE(QFile::exists(VEXSyncServerManager::userPolicyFolder() + "Policy_Publish.json"));
    // Only the item of the production server is fetched (the developer server's is in the
    // catalogue too), and its archive stays beside the folder it unpacked into.
    QStringList archives;
    for (const vex::test::RecordedRequest &request : services->server().requests()) {
        if (request.path.endsWith("Library_Policy_PC.zip"))
            archives << QString::fromUtf8(request.path);
    }
    EXPECT_TRUE(archives.contains("/res/12/Library_Policy_PC.zip")) << archives.join(' ').toStdString();
    EXPECT_FALSE(archives.contains("/res/dev/Library_Policy_PC.zip")) << archives.join(' ').toStdString();
    EXPECT_TRUE(QFile::exists(vex::rsm::getAppDataPath("library") + "/Library_Policy_PC.zip"));

    // The same catalogue again: the item on disk never passes the check, so it is fetched
    // and announced once more.
    const auto archiveRequests = [&] {
        int count = 0;
        for (const vex::test::RecordedRequest &request : services->server().requests())
            count += request.path == "/res/12/Library_Policy_PC.zip" ? 1 : 0;
        return count;
    };
    // The count so far is kept and the second round is checked as one more than it, so the check
    // does not depend on how often the archive was fetched before.
    const int fetched = archiveRequests();
    vex::rsm::downloadAll({});
    // The spy keeps counting from the first round, so a total of two stands for the second
    // announcement.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() >= 2; }, 30000));
    EXPECT_EQ(archiveRequests(), fetched + 1);
    EXPECT_EQ(sync->getMultiplePlatformMaxBitrate(), 8000);
}

TEST_F(PolicyFiles, ChatIconsAreCopiedOnlyWithinTheLibraryFolder)
{
    LogLines log;
    const QString folder = VEXSyncServerManager::userPolicyFolder();
    writeDownloaded("chat/icons/youtube.svg", "<svg id='youtube'/>");
    // Beside the library folder: what a path leaving it would reach.
    const QString outside = QDir(folder + "../..").absoluteFilePath("x.svg");
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<svg id='outside'/>");
    }
    // Three steps up from chat/platform_img end beside the policy folder. That is where a target
    // built from the platform name "../../../evil" would land; a leftover is removed first so that
    // it cannot fail the check.
    const QString escaped = QDir::cleanPath(folder + "chat/platform_img/../../../evil.svg");
    QFile::remove(escaped);

    sync->setAccountSource({[] {
                                return QStringList{"YouTube", "Twitch", "../../../evil"};
                            },
                            {},
                            [] { return QString(); },
                            [] { return QString(); },
                            {}});
    auto descriptor = [](const char *icon) { return QJsonObject{{"chatIcon", QJsonObject{{"webIcon", icon}}}}; };
    // Three cases in one policy: YouTube has a good source and a good name, Twitch has a source
    // outside the folder, and the third has a good source but a name that takes the target
    // outside. Source and target therefore each have to be checked.
    sync->initSupportedPlatforms(
        QJsonObject{{"supportedPlatforms",
                     QJsonObject{{"login", QJsonObject{}},
                                 {"channel", QJsonObject{{"YouTube", descriptor("chat/icons/youtube.svg")},
                                                         {"Twitch", descriptor("../../x.svg")},
                                                         {"../../../evil", descriptor("chat/icons/youtube.svg")}}},
                                 {"resolutionGuide", QJsonArray{}}}}});
    // All three names must be in the list before the copy. Otherwise an icon could be missing
    // because its platform was filtered out earlier, and the path checks would never have been
    // reached.
    ASSERT_EQ(sync->getSupportedPlatformsList().size(), 3);
    sync->updateChatTagIcon();

    QFile copied(folder + "chat/platform_img/YouTube.svg");
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), "<svg id='youtube'/>");
    EXPECT_FALSE(QFile::exists(folder + "chat/platform_img/Twitch.svg")) << "the icon outside the folder is not read";
    EXPECT_FALSE(QFile::exists(escaped)) << "no icon is written outside the folder";
    // One refusal is for the Twitch source and one for the target of the third name.
    EXPECT_EQ(log.count("refused: its path leaves the policy folder", 2), 2);
    // The line naming the icon's paths is the region's only.
    EXPECT_EQ(log.count(QStringLiteral("copy tag icon path: srcPath = ")), 1);
    EXPECT_TRUE(log.matching(QStringLiteral("copy tag icon path"), LogLines::Scope::GeneralOnly).isEmpty());
    // This file lies above the folder that TearDown removes, so the test deletes it itself.
    QFile::remove(outside);
}

TEST_F(PolicyFiles, TheLicencePageIsTheNewestOneNotNewerThanTheProgram)
{
    VEXSyncServerManager::setAppVersionOverride("2.5.0.100");
    EXPECT_TRUE(sync->getOpenSourceLicense().isEmpty()) << "no page downloaded";
    for (const char *page : {"License 2.0.0.1.html", "License 2.4.9.0.html", "License 3.0.0.0.html", "License 2.9.txt",
                             "license 2.5.0.0.html"})
        writeDownloaded(QStringLiteral("license/mac/") + page, "<html/>");
    // The pages were written after the first query found none, so the folder has to be looked
    // through again before the next one.
    sync->initOpenSourceInfo();
    EXPECT_TRUE(sync->getOpenSourceLicense().endsWith("/license/mac/License 2.4.9.0.html"))
        << sync->getOpenSourceLicense().toStdString();
    // The override is static and would outlast this test. The checks above are expectations, which
    // do not leave the function, so this line is reached even when one of them fails.
    VEXSyncServerManager::setAppVersionOverride({});
}

TEST_F(PolicyFiles, ReactionStickersAndTheResolutionGuideComeFromTheDownloadedFiles)
{
    EXPECT_TRUE(sync->getStickerReaction().isEmpty()) << "there is no built-in sticker file";
    writeDownloaded(
        "Vexil_Sticker_Reaction.json",
        policyFile(QJsonObject{{"data", QJsonObject{{"reaction", QJsonObject{{"happy", 1}, {"sad", 1}}}}},
                               {"happy", QJsonArray{QJsonObject{{"id", "h1"}}, QJsonObject{{"id", "h2"}}}}}));
    // The same query as at the start, with no update signalled in between: the earlier empty
    // answer must not have been remembered.
    const QMap<QString, QVariantList> stickers = sync->getStickerReaction();
    EXPECT_EQ(stickers.value("happy").size(), 2);
    EXPECT_FALSE(stickers.contains("sad")) << "a category without an array anywhere is left out";

    // The third and fourth functions tell the platform and service of the sign-in. Here it is an
    // email sign-in without a service, so the guide's entry for "acme" belongs to someone else.
    sync->setAccountSource({[] {
                                return QStringList{"Twitch", "YouTube", "Nowhere"};
                            },
                            [] {
                                return QStringList{"Twitch", "YouTube", "Nowhere"};
                            },
                            [] { return QString("email"); },
                            [] { return QString(); },
                            {}});
    // Both entries are for Twitch and the business one comes first, so taking the first match by
    // channel name alone would give "business". The guide is a bare array with no version, and is
    // used all the same.
    const QJsonArray guide{
        QJsonObject{{"channel_name", "Twitch"},
                    {"PreferResolution", "business"},
                    {"platform", "ORBIN Cloud B2B"},
                    {"serviceName", "acme"}},
        QJsonObject{{"channel_name", "Twitch"}, {"PreferResolution", "downloaded"}},
    };
    writeDownloaded("ResolutionGuide.json", QJsonDocument(guide).toJson());
    const QVariantList entries = sync->getResolutionsList();
    ASSERT_EQ(entries.size(), 1) << "a downloaded guide replaces the built-in one; names without an entry add nothing";
    EXPECT_EQ(entries.at(0).toMap().value("PreferResolution").toString(), "downloaded")
        << "an entry for another account's business service is passed over";
}

// A business service's own channel is listed and described only for a sign-in with that platform
// and service; for any other sign-in the name is in neither the list nor the map.
TEST_F(PolicyFiles, AServicesOwnChannelIsListedAndDescribedOnlyForItsSignIn)
{
    // Only the first sign-in matches both platform and service. The others miss the service, the
    // platform, or both, so a check of just one of the two would let a wrong row through.
    const struct
    {
        const char *platform;
        const char *service;
        bool present;
    } cases[] = {{"ORBIN Cloud B2B", "acme", true},
                 {"ORBIN Cloud B2B", "other", false},
                 {"email", "acme", false},
                 {"email", "", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.platform) + "/" + c.service);
        const QString platform = QString::fromLatin1(c.platform);
        const QString service = QString::fromLatin1(c.service);
        // The strings are captured by value because the manager keeps these functions beyond the
        // loop body, until the next pass or TearDown replaces them.
        sync->setAccountSource({[] {
                                    return QStringList{"Twitch", "AcmeLive"};
                                },
                                [] { return QStringList(); },
                                [platform] { return platform; },
                                [service] { return service; },
                                {}});
        sync->initSupportedPlatforms(QJsonDocument::fromJson(R"({"supportedPlatforms": {"resolutionGuide": [],
            "login": {}, "channel": {"Twitch": {}, "AcmeLive": {"platform": "ORBIN Cloud B2B",
            "serviceName": "acme", "name": "Acme"}}}})")
                                         .object());
        EXPECT_EQ(sync->getSupportedPlatformsList().contains("AcmeLive"), c.present);
        EXPECT_EQ(sync->getSupportedPlatformsMap().contains("AcmeLive"), c.present);
        // Twitch names no platform or service, so it is listed for every sign-in. It also shows
        // that the list was filled, and that AcmeLive is not missing from an empty one.
        EXPECT_TRUE(sync->getSupportedPlatformsList().contains("Twitch"));
    }
}

// The name functions' copy of the platform map, when empty (not read yet, or cleared at sign-out),
// is read again from the policy: at once on the policy's thread; from another thread, which must
// not wait for it, through one load queued there, the name itself answering meanwhile.
TEST_F(PolicyFiles, AnEmptyCopyOfThePlatformMapIsReadAgainFromThePolicy)
{
    using channel_data::channleNameConvertFixPlatformName;
    sync->setAccountSource({[] {
                                return QStringList{"Twitch", "Kick"};
                            },
                            [] { return QStringList(); },
                            [] { return QString(); },
                            [] { return QString(); },
                            {}});
    sync->resetParsedValues();
    ASSERT_TRUE(channel_data::supportedPlatformsMap().isEmpty());
    // The copy was empty a line ago and the right answer comes from this very call, with no event
    // loop run in between: on this thread the load is made on the spot.
    EXPECT_EQ(channleNameConvertFixPlatformName("Kick"), "Custom RTMP") << "the built-in policy's preset";
    EXPECT_EQ(channleNameConvertFixPlatformName("Twitch"), "Twitch");

    sync->resetParsedValues();
    // Runs the lookup on another thread while this one blocks in wait(), so a load queued to this
    // thread cannot run meanwhile. A lookup that waited for that load would hang until the 10
    // seconds are over. The result is read only after the wait.
    auto onWorker = [](const QString &name) {
        QString fixed;
        std::unique_ptr<QThread> worker(
            QThread::create([&fixed, name] { fixed = channleNameConvertFixPlatformName(name); }));
        worker->start();
        EXPECT_TRUE(worker->wait(10000));
        return fixed;
    };
    // The first answer is the name unconverted, since the load is only queued. The wait that
    // follows runs the event loop and so lets it happen, after which the same lookup on a worker
    // converts the name.
    EXPECT_EQ(onWorker("Kick"), "Kick");
    ASSERT_TRUE(QTest::qWaitFor([] { return !channel_data::supportedPlatformsMap().isEmpty(); }, 5000));
    EXPECT_EQ(onWorker("Kick"), "Custom RTMP");
}

// Adds to the policy fixture a settings host whose profile the tests write, and a small limit
// table with known entries. The output checks can then be driven by changing the profile and
// selecting channels.
class OutputChecks : public PolicyFiles
{
protected:
    void SetUp() override
    {
        // The base must go first: it resets the parsed values and would wipe out the limits put in
        // below.
        PolicyFiles::SetUp();
        config_t *config = host.profileConfig();
        config_set_uint(config, "Video", "OutputCX", 1920);
        config_set_uint(config, "Video", "OutputCY", 1080);
        config_set_uint(config, "Video", "OutputCXV", 720);
        config_set_uint(config, "Video", "OutputCYV", 1280);
        config_set_uint(config, "Video", "FPSType", 0);
        config_set_string(config, "Video", "FPSCommon", "30");
        // YouTube allows only 1920x1080, at 30 or 60. Twitch allows 1280x720 and 720x1280 at 30;
        // its portrait rate is a plain string and not an array, and the dual-output check below
        // relies on that form being accepted.
        sync->initSupportedResolutionFPS(QJsonObject{
            {"supportedResolutionFPS",
             QJsonObject{
                 {"youtube", QJsonObject{{"hasResolutionLimit", true},
                                         {"resolutionFps", QJsonObject{{"1920x1080", QJsonArray{"30", "60"}}}}}},
                 {"twitch",
                  QJsonObject{{"hasResolutionLimit", true},
                              {"resolutionFps", QJsonObject{{"1280x720", QJsonArray{"30"}}, {"720x1280", "30"}}}}}}}});
    }

    // Stores the record before activating it, because onActive is given nothing but the uuid. The
    // order decides the place in the tip, and a side of 0 leaves the dual-output key out of the
    // record.
    void select(const QString &uuid, const QString &platform, int dataType, int order, int side = 0,
                const QString &name = QString())
    {
        QVariantMap record = channelRecord(uuid, dataType, platform, order, true, name);
        if (side)
            record.insert(channel_data::g_channelDualOutput, side);
        VEXChannelDataAPI::getInstance()->setChannelData(uuid, record);
        VEXPlatformApi::instance()->onActive(uuid);
    }

    OutputSettingsHost host;
    VEXServerStreamHandler *checks = VEXServerStreamHandler::instance();
};

TEST_F(OutputChecks, TheOutputIsCheckedAgainstEachPlatformsLimitsWithATipNamingTheRefusingOnes)
{
    config_t *config = host.profileConfig();
    select("yt", "YouTube", 1, 1);
    // The placeholder text shows that an accepted output leaves the caller's tip as it was and
    // does not clear it.
    QString tip = "untouched";
    EXPECT_TRUE(checks->isSupportedResolutionFPS(tip)) << "1920x1080 at 30 is listed for YouTube";
    EXPECT_EQ(tip, "untouched");

    struct Fps
    {
        int type;
        const char *common;
        int integer, num, den;
        const char *text;
        bool accepted;
    };
    // Each type reads its own fields: 0 the common text, 1 the integer, 2 the fraction cut to a
    // whole number. 60000/1001 is 59.94 and becomes "59", which YouTube does not list; a zero
    // denominator gives "0". Type 5 is unknown and gives an empty text although the other fields
    // all say 30.
    const Fps rates[] = {{0, "60", 0, 0, 0, "60", true},
                         {1, "", 30, 0, 0, "30", true},
                         {2, "", 0, 60000, 1001, "59", false},
                         {2, "", 0, 30, 0, "0", false},
                         {5, "30", 30, 30, 1, "", false}};
    for (const Fps &r : rates) {
        SCOPED_TRACE(r.text);
        config_set_uint(config, "Video", "FPSType", r.type);
        config_set_string(config, "Video", "FPSCommon", r.common);
        config_set_uint(config, "Video", "FPSInt", r.integer);
        config_set_uint(config, "Video", "FPSNum", r.num);
        config_set_uint(config, "Video", "FPSDen", r.den);
        EXPECT_EQ(checks->getOutputFps(), r.text);
        // An accepted rate does not touch the tip, so a refusal from the row before would still be
        // in it without this.
        tip.clear();
        EXPECT_EQ(checks->isSupportedResolutionFPS(tip), r.accepted);
        EXPECT_EQ(tip, r.accepted ? QString() : "YouTube refuses the output");
    }
    // The last row left an unknown rate type behind, with which the sizes below would be refused
    // whatever they were.
    config_set_uint(config, "Video", "FPSType", 0);
    config_set_string(config, "Video", "FPSCommon", "30");

    select("tw", "Twitch", 1, 2);
    select("mine", "Custom RTMP", 3, 3, 0, "My server");
    config_set_uint(config, "Video", "OutputCX", 1280);
    config_set_uint(config, "Video", "OutputCY", 720);
    EXPECT_FALSE(checks->isSupportedResolutionFPS(tip));
    EXPECT_EQ(tip, "YouTube refuses the output") << "Twitch lists 1280x720; the custom server is never checked";
    // Neither platform lists 3840x2160, so both are named; the custom server stays out of the tip
    // here too.
    config_set_uint(config, "Video", "OutputCX", 3840);
    config_set_uint(config, "Video", "OutputCY", 2160);
    EXPECT_FALSE(checks->isSupportedResolutionFPS(tip));
    EXPECT_EQ(tip, "YouTube,Twitch refuses the output") << "in the manager's order, joined by a comma";

    // Dual output: the vertical Twitch channel is checked against the vertical canvas.
    config_set_uint(config, "Video", "OutputCX", 1920);
    config_set_uint(config, "Video", "OutputCY", 1080);
    // The channels are dropped and selected anew because the side each one streams to is part of
    // its record.
    VEXPlatformApi::instance()->onClearChannel();
    VEXChannelDataAPI::getInstance()->clearAll();
    vex_set_dual_output_on(true);
    select("yt", "YouTube", 1, 1, 1);
    // Side 2 is the vertical canvas. Twitch does not list 1920x1080, so the output can be accepted
    // only if Twitch is measured by 720x1280 and YouTube by the horizontal size.
    select("tw", "Twitch", 1, 2, 2);
    tip.clear();
    EXPECT_TRUE(checks->isSupportedResolutionFPS(tip)) << tip.toStdString();
    EXPECT_EQ(checks->getOutputResolution(true), "720x1280");
}

TEST_F(OutputChecks, TheBusinessPlatformNeedsItsWatermarkAndOutro)
{
    LogLines log;
    // No watermark or outro is downloaded in this test, so there is no local file to find. Each
    // check has to answer false and leave a line in the log saying what was missing.
    EXPECT_FALSE(checks->isValidWatermark("ORBIN Cloud B2B"));
    EXPECT_GE(log.count("watermark path not exist"), 1);
    EXPECT_FALSE(checks->isValidOutro("Twitch"));
    EXPECT_GE(log.count("getOutroResLocalPathAndText not exist"), 1);
    EXPECT_TRUE(sync->getWaterMarkResLocalPath("Twitch").isEmpty());
}

} // namespace
