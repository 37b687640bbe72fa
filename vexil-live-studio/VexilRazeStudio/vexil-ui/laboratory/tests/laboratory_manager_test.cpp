// The laboratory manager against the product stand-in's lab services: the
// catalogue seeded from the bundle and downloaded for the next start, a lab
// package downloaded, checked, unpacked and recorded, its use state kept over
// a restart, the update and clean-up passes, and the refusals: packages that
// fail their checksum, names that are not plain, archives that climb out,
// records that point outside the laboratory and plug-ins that do not match.
#include <VEXCancel.h>
#include <VEXLaboratoryManage.h>

#include <RIRApp.h>

#include <rir/rir-source-info.h>
#include <rir/rir.h>

#include <vex-deployment.h>
#include <vex-frontend-paths.h>
#include <vex-http-client.h>
#include <vex-json.h>
#include <vex-laboratory-stand-in.h>
#include <vex-product-stand-in.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <optional>

using namespace laboratory_data;
using vex::test::LabOffer;
using vex::test::LaboratoryStandIn;

namespace {

// Removes a folder of this test's own home; never the working folder that an empty path names.
void removeFolder(const QString &path)
{
    // The slash after the home path matters: with the home "/home/u", a sibling such as
    // "/home/u2/x" would pass a bare prefix test. A failed ASSERT leaves this helper before
    // anything is removed, but the calling test goes on.
    ASSERT_TRUE(QDir::isAbsolutePath(path) && path.startsWith(QDir::homePath() + QLatin1Char('/')))
        << path.toStdString();
    QDir(path).removeRecursively();
}

// Holds the two arguments of a LabDownloadCallback, so a test can look at them after the callback
// has returned.
struct Outcome
{
    bool ok = false;
    DownloadZipErrorType error = DownloadZipErrorType::None;
};

class LaboratoryManager : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs once for the whole suite. SetUp renews the manager but not librir, so a plug-in
        // loaded by one test is still in librir for the tests that follow.
        vex_set_config_path(GetAppConfigPath);
        vex::http::Initializer::startup();
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
    }
    static void TearDownTestSuite()
    {
        rir_shutdown();
        vex::http::Initializer::cleanup();
    }

    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        // The manager takes the resource host from the deployment values, so the variable must be
        // set and the values reloaded before a manager reads its catalogue.
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        // Has to come before the folders are removed, because the destructor writes
        // downloadLab.json and would put a file back into the emptied folder.
        VEXLaboratoryManage::resetInstance();
        // Every case starts from a machine that never ran the laboratory.
        removeFolder(vex_get_user_path(g_laboratoryUserFolder));
        // value(0) gives an empty string when the list has no entry, and removeFolder refuses
        // that.
        removeFolder(QStandardPaths::standardLocations(QStandardPaths::AppLocalDataLocation).value(0));
    }

    void TearDown() override
    {
        // The manager goes first, while the deployment values and the test server it was started
        // with are still in place. The fixture's members are destroyed after TearDown.
        VEXLaboratoryManage::resetInstance();
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
    }

    static VEXLaboratoryManage *manager() { return VEXLaboratoryManage::instance(); }
    static QString labFolder() { return vex_get_user_path(g_laboratoryUserFolder); }

    // The catalogue of the stand-in, as the last start downloaded it; then a new start.
    void startWith(const QList<LabOffer> &labs)
    {
        // Offering the labs to the server as well matters, because restart() requests the
        // catalogue again and the reply replaces the file written here.
        lab.offer(labs);
        const QString path = manager()->getFilePath(g_catalogueFileName);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lab.catalogue());
        // Closing flushes the bytes to disk before the new manager reads them.
        file.close();
        // The manager that supplied the path may already hold another catalogue and would not read
        // the file again. Download records and unpacked labs stay on disk, so a second startWith
        // in one test acts as an update of the first.
        restart();
    }

    // A new start of the program: nothing kept in memory, the passes run.
    void restart()
    {
        // The old manager saves its records while it is destroyed, and the new one reads them back
        // in the pass below.
        VEXLaboratoryManage::resetInstance();
        manager()->checkLabDllUpdate();
    }

    Outcome install(const QString &labId)
    {
        // The optional tells "not called yet" from "called with a failure", which a plain Outcome
        // could not.
        std::optional<Outcome> outcome;
        QObject receiver;
        manager()->downloadLabZipFile(cancel, &receiver, labId, [&](bool ok, DownloadZipErrorType error) {
            outcome = Outcome{ok, error};
        });
        // The callback writes to a local by reference and the receiver lives on this stack frame,
        // so the function has to wait here for the answer. After 20 seconds the test is marked as
        // failed.
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000));
        // The record reaches the file once the unzip pool is idle.
        QTest::qWait(50);
        // On a timeout the caller gets a failure instead of reading an empty optional.
        return outcome.value_or(Outcome{false, DownloadZipErrorType::InvalidLabId});
    }

    static LabOffer chat()
    {
        LabOffer offer{QStringLiteral("1096"), QStringLiteral("Remote Message")};
        // The top folder in the package carries the package's name without its suffix. The refusal
        // cases show that a package without such a folder ends in UnzipFailed. One file sits a
        // level deeper, so the recorded file list has to cover subfolders.
        offer.packageName = QStringLiteral("remoteChat.zip");
        offer.files = {{QStringLiteral("remoteChat/index.html"), "<html>chat</html>"},
                       {QStringLiteral("remoteChat/guidePage.html"), "<html>guide</html>"},
                       {QStringLiteral("remoteChat/js/app.js"), "console.log(1);"}};
        return offer;
    }

    static QJsonArray savedRecords()
    {
        // Reads the file and not the manager's memory, so a test sees what the next start would
        // find.
        QJsonArray records;
        vex_read_json(records, vex_get_user_path(g_laboratoryUserFolder) + g_downloadCacheFileName);
        return records;
    }

    // Declared before lab, which is built from it; members are constructed in this order and
    // destroyed in reverse.
    vex::test::ProductStandIn services;
    LaboratoryStandIn lab{services};
    VEXCancel cancel;
};

TEST_F(LaboratoryManager, TheFirstStartSeedsTheShippedCatalogueAndTheNextReadsTheDownloadedOne)
{
    // Two labs are offered while the shipped catalogue has one, so the length of the id list tells
    // which of the two was read.
    lab.offer({chat(), LabOffer{QStringLiteral("1100"), QStringLiteral("Scene Notes")}});
    const QString userCatalogue = manager()->getFilePath(g_catalogueFileName);
    // Asking for the path must not create the catalogue; the seeding happens at the first read
    // below.
    EXPECT_FALSE(QFileInfo::exists(userCatalogue));

    // No user catalogue: the shipped one is copied and read, its addresses on the resource host.
    EXPECT_EQ(manager()->getLabIdList(), QStringList{QStringLiteral("1096")});
    EXPECT_EQ(manager()->getStringInfo(QStringLiteral("1096"), g_laboratoryTitle), QStringLiteral("Remote Message"));
    const QString resource = vex_deployment_value(QStringLiteral("hosts.resource"));
    // The address lies inside the settings map, so this also checks that the host is filled in
    // below the top level.
    EXPECT_EQ(manager()->getSettingStringInfo(QStringLiteral("1096"), g_settingsDownloadUrl),
              resource + QStringLiteral("/202206161538/remoteChat.zip"));
    // Only the last element of the address becomes the file name, without the numbered folder
    // before it. The unzip folder is the same name without ".zip".
    EXPECT_EQ(manager()->getLabZipFilePath(QStringLiteral("1096")), labFolder() + QStringLiteral("remoteChat.zip"));
    EXPECT_EQ(manager()->getLabZipUnzipFolderPath(QStringLiteral("1096")), labFolder() + QStringLiteral("remoteChat"));
    EXPECT_TRUE(QFileInfo::exists(userCatalogue));

    // The download replaces the file only; this process keeps its catalogue.
    manager()->requestLabJsonData();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager()->isCatalogueRequestRunning(); }, 10000));
    EXPECT_EQ(vex_read_data(userCatalogue), lab.catalogue());
    // Still one lab although the file now lists two, because initLaboratoryData returns early once
    // the catalogue is loaded.
    EXPECT_EQ(manager()->getLabIdList().size(), 1);

    restart();
    EXPECT_EQ(manager()->getLabIdList(), (QStringList{QStringLiteral("1096"), QStringLiteral("1100")}));
    EXPECT_EQ(manager()->getStringInfo(QStringLiteral("1100"), g_laboratoryTitle), QStringLiteral("Scene Notes"));
}

TEST_F(LaboratoryManager, AFailedCatalogueDownloadKeepsTheCatalogueInPlace)
{
    // With status 500 for the catalogue the request does not end in the Ok state, so the file in
    // place must not be touched.
    lab.offer({chat()}, 500);
    // Called for its side effect: the first read copies the shipped catalogue into the user's
    // folder.
    manager()->getLabIdList();
    const QByteArray seeded = vex_read_data(manager()->getFilePath(g_catalogueFileName));
    // Without this check, two failed reads would compare as equal and the test would prove
    // nothing.
    ASSERT_FALSE(seeded.isEmpty());
    manager()->requestLabJsonData();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager()->isCatalogueRequestRunning(); }, 10000));
    EXPECT_EQ(vex_read_data(manager()->getFilePath(g_catalogueFileName)), seeded);
    restart();
    EXPECT_EQ(manager()->getLabIdList(), QStringList{QStringLiteral("1096")});
}

TEST_F(LaboratoryManager, AnInstalledLabIsRecordedUsableAndKeepsItsUseStateOverARestart)
{
    // An ASSERT inside startWith leaves only that function. The macro stops the test here too,
    // instead of letting it run on with a wrong catalogue.
    ASSERT_NO_FATAL_FAILURE(startWith({chat()}));
    const QString id = QStringLiteral("1096");
    EXPECT_FALSE(manager()->isValidForLabFunc(id));
    const Outcome outcome = install(id);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.error, DownloadZipErrorType::None);

    const LabRecord record = manager()->downloadRecord(id);
    EXPECT_EQ(record.value(g_labDownloadName).toString(), QStringLiteral("Remote Message"));
    EXPECT_EQ(record.value(g_labDownloadVersion).toString(), QStringLiteral("1.0.0"));
    EXPECT_EQ(record.value(g_labDownloadType).toString(), g_laboratoryZipType);
    const QString unzipFolder = labFolder() + QStringLiteral("remoteChat");
    EXPECT_EQ(record.value(g_labDownloadUnzipFolderPath).toString(), unzipFolder);
    QStringList files = record.value(g_labDownloadFileListPath).toStringList();
    // Sorted because the order in which the files were listed is not part of what is tested.
    files.sort();
    EXPECT_EQ(files,
              (QStringList{unzipFolder + "/guidePage.html", unzipFolder + "/index.html", unzipFolder + "/js/app.js"}));
    EXPECT_EQ(vex_read_data(unzipFolder + "/index.html"), QByteArray("<html>chat</html>"));
    // The package is removed once it is unpacked; the lab then lives in its folder alone.
    EXPECT_FALSE(QFileInfo::exists(labFolder() + QStringLiteral("remoteChat.zip")));
    EXPECT_TRUE(manager()->isValidForLabFunc(id));
    EXPECT_TRUE(manager()->isDownloadSuccess(id));

    // Saved with the record once the unpacking ended; switched on, then a new start.
    const QJsonArray saved = savedRecords();
    // Looks at the file, since a record that was only in memory would be lost if the program ended
    // here.
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].toObject().value(g_labDownloadId).toString(), id);
    EXPECT_EQ(saved[0].toObject().value(g_labDownloadFileListPath).toArray().size(), 3);
    manager()->saveLaboratoryUseState(id, true);
    restart();
    EXPECT_TRUE(manager()->getLaboratoryUseState(id));
    EXPECT_TRUE(manager()->isValidForLabFunc(id));

    // A start that never reads the records (a plug-in only asked for a state) keeps them.
    VEXLaboratoryManage::resetInstance();
    // False although true is stored, because this manager has not loaded the records and the query
    // does not load them.
    EXPECT_FALSE(manager()->getLaboratoryUseState(id));
    // The destructor saves here without having read the file. It has to merge the stored record
    // first, or an empty array would replace it.
    VEXLaboratoryManage::resetInstance();
    ASSERT_EQ(savedRecords().size(), 1);
    restart();
    EXPECT_TRUE(manager()->getLaboratoryUseState(id));

    // A missing file makes the lab unusable.
    ASSERT_TRUE(QFile::remove(unzipFolder + "/js/app.js"));
    // The record in memory has not changed, so the answer must come from looking at the files on
    // disk.
    EXPECT_FALSE(manager()->isValidForLabFunc(id));
    EXPECT_FALSE(manager()->isDownloadSuccess(id));
}

// Every failure leaves no package, no unzip folder and no record behind.
TEST_F(LaboratoryManager, RefusedAndFailedPackagesLeaveNothingBehind)
{
    struct Case
    {
        // The name goes to SCOPED_TRACE, and change edits a fresh chat() offer, so one case does
        // not carry over into the next.
        const char *name;
        std::function<void(LabOffer &)> change;
        DownloadZipErrorType error;
    };
    const QList<Case> cases{
        {"checksum differs", [](LabOffer &o) { o.checksum = LabOffer::Checksum::Wrong; },
         DownloadZipErrorType::PackageRefused},
        {"no checksum", [](LabOffer &o) { o.checksum = LabOffer::Checksum::Missing; },
         DownloadZipErrorType::PackageRefused},
        {"package missing", [](LabOffer &o) { o.packageStatus = 404; }, DownloadZipErrorType::DownloadFailed},
        {"entry climbs out",
         [](LabOffer &o) {
             // Where this entry would land depends on the folder it is resolved against: from the
             // unzip folder it is the laboratory folder, from the laboratory folder it is the one
             // above. Both places are checked below.
             o.files.append({QStringLiteral("../escaped.txt"), QByteArray("out")});
         },
         DownloadZipErrorType::UnzipFailed},
        {"no folder named like the package",
         [](LabOffer &o) {
             // Replaces the whole file list, so the package is a readable archive that has no
             // "remoteChat" folder.
             o.files = {{QStringLiteral("other/index.html"), QByteArray("x")}};
         },
         DownloadZipErrorType::UnzipFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LabOffer offer = chat();
        c.change(offer);
        // Each case starts again in the same home folder, so leftovers of an earlier case would
        // show up in the checks of a later one.
        ASSERT_NO_FATAL_FAILURE(startWith({offer}));
        const Outcome outcome = install(offer.id);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_FALSE(manager()->hasDownloadRecord(offer.id));
        EXPECT_FALSE(QFileInfo::exists(labFolder() + QStringLiteral("remoteChat.zip")));
        EXPECT_FALSE(QFileInfo::exists(labFolder() + QStringLiteral("remoteChat")));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(labFolder() + QStringLiteral("../escaped.txt")).absoluteFilePath()));
        EXPECT_FALSE(QFileInfo::exists(labFolder() + QStringLiteral("escaped.txt")));
    }
}

// A package unpacks into its own folder: its files never replace the laboratory's own.
TEST_F(LaboratoryManager, APackageCannotOverwriteTheLaboratorysFiles)
{
    LabOffer offer = chat();
    // These two entries lie at the top of the archive beside "remoteChat/". If the package were
    // unpacked straight into the laboratory folder, they would replace the files of the same
    // names.
    offer.files.append({QStringLiteral("Laboratory.json"), QByteArray("[]")});
    offer.files.append({QStringLiteral("downloadLab.json"), QByteArray("[{\"id\":\"9\"}]")});
    ASSERT_NO_FATAL_FAILURE(startWith({offer}));
    // Taken before the installation, as the content that must still be there afterwards.
    const QByteArray catalogue = vex_read_data(manager()->getFilePath(g_catalogueFileName));
    EXPECT_TRUE(install(offer.id).ok);
    EXPECT_EQ(vex_read_data(manager()->getFilePath(g_catalogueFileName)), catalogue);
    const QJsonArray saved = savedRecords();
    // One record with the lab's own id: the planted list with id "9" has not taken the place of
    // the real one.
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].toObject().value(g_labDownloadId).toString(), offer.id);
    const QStringList entries = QDir(labFolder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    // DetailPage is subtracted because the folder may or may not exist at this point. The sets
    // make the order of the listing irrelevant and still reveal any extra file.
    EXPECT_EQ(QSet<QString>(entries.begin(), entries.end()) - QSet<QString>{QStringLiteral("DetailPage")},
              (QSet<QString>{g_catalogueFileName, g_downloadCacheFileName, QStringLiteral("remoteChat")}));
}

// Names from the catalogue become path elements only when they are plain file names.
TEST_F(LaboratoryManager, CatalogueNamesThatAreNotPlainMakeALabUndownloadable)
{
    // The laboratory folder is two levels deep, "VexilRazeStudio/laboratory/", so "../.." leads to
    // the folder that holds both.
    const QString outside = QFileInfo(labFolder() + QStringLiteral("../../outside")).absoluteFilePath();
    QDir().mkpath(outside);
    const QString keep = outside + QStringLiteral("/keep.txt");
    QFile file(keep);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mine");
    file.close();
    // The three addresses end in an empty name, in "..", and in "%2E%2E", which is ".." once
    // percent-decoded.
    for (const QString &url :
         {QStringLiteral("/lab/1096/"), QStringLiteral("/lab/1096/.."), QStringLiteral("/lab/1096/%2E%2E")}) {
        SCOPED_TRACE(url.toStdString());
        LabOffer offer = chat();
        // startWith is not used because it would write the catalogue exactly as the server offers
        // it. Here the entry is edited first and then saved by hand.
        lab.offer({offer});
        QJsonArray catalogue = QJsonDocument::fromJson(lab.catalogue()).array();
        QJsonObject entry = catalogue[0].toObject();
        QJsonObject settings = entry.value(g_laboratorySettings).toObject();
        settings.insert(g_settingsDownloadUrl, services.server().baseUrl() + url);
        entry.insert(g_laboratorySettings, settings);
        entry.insert(g_laboratoryDetailPage, services.server().baseUrl() + QStringLiteral("/page/.."));
        catalogue[0] = entry;
        ASSERT_TRUE(vex_write_json(manager()->getFilePath(g_catalogueFileName), catalogue));
        // The catalogue is read once per manager, so the edited file counts only from a new start.
        restart();
        EXPECT_TRUE(manager()->getLabZipFilePath(offer.id).isEmpty());
        EXPECT_TRUE(manager()->getLabZipUnzipFolderPath(offer.id).isEmpty());
        EXPECT_TRUE(manager()->getLabDetailPageFilePathByLabId(offer.id).isEmpty());
        const Outcome outcome = install(offer.id);
        EXPECT_FALSE(outcome.ok);
        // PackageRefused and not DownloadFailed: the name itself is the reason for the refusal.
        EXPECT_EQ(outcome.error, DownloadZipErrorType::PackageRefused);
        // The lab's package and unzip paths are empty here, and removing them must not reach any
        // other folder.
        manager()->deleteZipFilesAndUnzipFolder(offer.id);
        EXPECT_EQ(vex_read_data(keep), QByteArray("mine"));
    }
}

// Paths and names read back from downloadLab.json delete nothing outside the laboratory.
TEST_F(LaboratoryManager, RecordsThatPointOutsideTheLaboratoryDeleteNothingThere)
{
    const QString outside = QFileInfo(labFolder() + QStringLiteral("../../outside")).absoluteFilePath();
    QDir().mkpath(outside + QStringLiteral("/tree"));
    // The file lies in a subfolder, so removing either the file or the tree around it would be
    // noticed.
    const QString keep = outside + QStringLiteral("/tree/keep.txt");
    QFile file(keep);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("mine");
    file.close();
    ASSERT_NO_FATAL_FAILURE(startWith({chat()}));

    // A lab that left the catalogue, a plug-in whose name climbs out, and the laboratory folder itself.
    const QJsonArray records{
        QJsonObject{{"id", "2000"},
                    {"name", "Gone"},
                    {"type", "ZIPType"},
                    {"zipFilePath", keep},
                    {"unzipFolderPath", outside + QStringLiteral("/tree")}},
        QJsonObject{{"id", "2001"},
                    {"name", "../../../outside/tree"},
                    {"type", "DLLType"},
                    {"zipFilePath", labFolder() + QStringLiteral("../../outside/tree/keep.txt")},
                    {"unzipFolderPath", labFolder()}},
        QJsonObject{{"id", "2002"}, {"name", "Empty"}, {"type", "ZIPType"}, {"unzipFolderPath", QStringLiteral("/")}},
    };
    ASSERT_TRUE(vex_write_json(manager()->getFilePath(g_downloadCacheFileName), records));
    restart();
    manager()->checkLabZipUpdate();
    for (const QString &id : {QStringLiteral("2000"), QStringLiteral("2001"), QStringLiteral("2002")})
        EXPECT_FALSE(manager()->hasDownloadRecord(id)) << id.toStdString();
    EXPECT_EQ(vex_read_data(keep), QByteArray("mine"));
    EXPECT_TRUE(QFileInfo::exists(manager()->getFilePath(g_catalogueFileName)));
    // Calls the removal directly with a file and a folder outside, the laboratory folder itself,
    // the root and an empty path. The file is read again after each call, so the trace names the
    // path that did harm.
    for (const QString &path : {keep, outside, labFolder(), QStringLiteral("/"), QString()}) {
        manager()->deleteFileOrFolder(path);
        EXPECT_EQ(vex_read_data(keep), QByteArray("mine")) << path.toStdString();
    }
}

TEST_F(LaboratoryManager, TheUpdatePassReplacesAStalePackageAndTheCleanUpRemovesADroppedLab)
{
    LabOffer offer = chat();
    LabOffer notes{QStringLiteral("1100"), QStringLiteral("Scene Notes")};
    notes.packageName = QStringLiteral("notes.zip");
    notes.files = {{QStringLiteral("notes/notes.html"), "<p>1</p>"}};
    ASSERT_NO_FATAL_FAILURE(startWith({offer, notes}));
    ASSERT_TRUE(install(offer.id).ok);
    ASSERT_TRUE(install(notes.id).ok);
    manager()->saveLaboratoryUseState(offer.id, true);

    // An unchanged catalogue downloads nothing again, only the detail pages.
    const int before = lab.requestsFor(LaboratoryStandIn::packagePath(offer));
    manager()->checkLabZipUpdate();
    // The arrival of the detail page shows that the pass has done network work. The short wait
    // after it gives an unwanted package request time to reach the counter.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(manager()->getLabDetailPageFilePathByLabId(offer.id)); },
                                10000));
    QTest::qWait(200);
    EXPECT_EQ(lab.requestsFor(LaboratoryStandIn::packagePath(offer)), before);

    // The next catalogue has a new version of the first lab and no second lab.
    offer.version = QStringLiteral("1.1.0");
    offer.files[0].second = "<html>chat 1.1</html>";
    // The second lab is left out on purpose; its record and folder are still on disk from the
    // first part.
    ASSERT_NO_FATAL_FAILURE(startWith({offer}));
    manager()->checkLabZipUpdate();
    // Checked without waiting, so the removal has to be finished when the pass returns. The new
    // package arrives later and is polled for.
    EXPECT_FALSE(manager()->hasDownloadRecord(notes.id));
    EXPECT_FALSE(QFileInfo::exists(labFolder() + QStringLiteral("notes")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return manager()->downloadRecord(offer.id).value(g_labDownloadVersion).toString() ==
                   QStringLiteral("1.1.0");
        },
        20000));
    // Exactly one more request: the start and the pass together must not fetch the package twice.
    EXPECT_EQ(lab.requestsFor(LaboratoryStandIn::packagePath(offer)), before + 1);
    EXPECT_EQ(vex_read_data(labFolder() + QStringLiteral("remoteChat/index.html")),
              QByteArray("<html>chat 1.1</html>"));
    // The new record takes the use state saved before.
    EXPECT_TRUE(manager()->getLaboratoryUseState(offer.id));
    EXPECT_TRUE(manager()->isValidForLabFunc(offer.id));
}

TEST_F(LaboratoryManager, ARequiredNewerProgramKeepsThePackageAndLabsWithoutPackageGetAState)
{
    LabOffer offer = chat();
    LabOffer switchOnly{QStringLiteral("1097"), QStringLiteral("Beauty")};
    // This lab is never passed to install(), so the record checked further down has to come from
    // the passes.
    switchOnly.needInstall = false;
    ASSERT_NO_FATAL_FAILURE(startWith({offer, switchOnly}));
    ASSERT_TRUE(install(offer.id).ok);
    EXPECT_FALSE(manager()->isVexilLowVersion(offer.id));

    offer.version = QStringLiteral("2.0.0");
    offer.vexilVersion = QStringLiteral("2.0.3");
    ASSERT_NO_FATAL_FAILURE(startWith({offer, switchOnly}));
    EXPECT_TRUE(manager()->isVexilLowVersion(offer.id));
    const int before = lab.requestsFor(LaboratoryStandIn::packagePath(offer));
    manager()->checkLabZipUpdate();
    // Nothing signals that a download did not happen, so the test gives a wrong one time to show
    // up in the count.
    QTest::qWait(300);
    EXPECT_EQ(lab.requestsFor(LaboratoryStandIn::packagePath(offer)), before);
    EXPECT_EQ(manager()->downloadRecord(offer.id).value(g_labDownloadVersion).toString(), QStringLiteral("1.0.0"));

    // The lab that needs no package gets a record that is off, and keeps a state saved later.
    EXPECT_TRUE(manager()->hasDownloadRecord(switchOnly.id));
    EXPECT_FALSE(manager()->getLaboratoryUseState(switchOnly.id));
    // Works only because the record exists by now; without one the state would be dropped. The
    // second pass then must not put the record back to off.
    manager()->saveLaboratoryUseState(switchOnly.id, true);
    manager()->checkLabZipUpdate();
    EXPECT_TRUE(manager()->getLaboratoryUseState(switchOnly.id));
}

// A plug-in lab installs into the plug-in folders with its labDll.ini; its binary is
// loaded only when it matches the catalogue's checksum.
TEST_F(LaboratoryManager, APluginLabInstallsAndIsLoadedOnlyWhenItsBinaryMatches)
{
    const QByteArray binary = vex_read_data(QStringLiteral(LAB_TEST_PLUGIN));
    // An empty binary would make the later comparisons of file contents pass without meaning
    // anything.
    ASSERT_FALSE(binary.isEmpty());
    LabOffer plugin{QStringLiteral("1200"), QStringLiteral("Effects")};
    plugin.type = g_laboratoryDllType;
    plugin.packageName = QStringLiteral("effects.zip");
    plugin.dllName = QStringLiteral("lab-effects.so");
    // Files directly in the package folder go to the plug-in folder. Those under "data/" go to the
    // plug-in's data folder without that prefix, so "effects/data/locale/en-US.ini" ends up as
    // "locale/en-US.ini" there.
    plugin.files = {{QStringLiteral("effects/lab-effects.so"), binary},
                    {QStringLiteral("effects/readme.txt"), QByteArray("r")},
                    {QStringLiteral("effects/data/locale/en-US.ini"), QByteArray("A=\"B\"")}};
    // The package is the one the catalogue describes; the binary's own checksum is not.
    plugin.dllSha256 = QStringLiteral("00");
    ASSERT_NO_FATAL_FAILURE(startWith({plugin}));
    // The installation succeeds even so, because the package's checksum matches; the binary's
    // checksum matters for loading.
    ASSERT_TRUE(install(plugin.id).ok);
    const QString pluginFolder = manager()->getVexilPluginFolderPath();
    const QString dataFolder = manager()->getAppDllDataDirPathByLabId(plugin.id);
    EXPECT_EQ(vex_read_data(pluginFolder + QStringLiteral("/lab-effects.so")), binary);
    EXPECT_TRUE(QFileInfo::exists(pluginFolder + QStringLiteral("/readme.txt")));
    EXPECT_EQ(vex_read_data(dataFolder + QStringLiteral("/locale/en-US.ini")), QByteArray("A=\"B\""));
    EXPECT_EQ(manager()->getDllInfoByLabId(plugin.id, g_labDllVersionKey), QStringLiteral("1.0.0"));
    EXPECT_EQ(manager()->getDllInfoByLabId(plugin.id, g_labDllNameKey), QStringLiteral("lab-effects"));
    EXPECT_TRUE(manager()->isExistedAppDll(QStringLiteral("lab-effects")));
    // The files are in place and the lab is still not reported as a success, because its plug-in
    // is not loaded.
    EXPECT_FALSE(manager()->isDownloadSuccess(plugin.id));
    EXPECT_FALSE(manager()->isDllLoadedByDllName(QStringLiteral("lab-effects")));
    // Zero stands for a source type that librir does not know. The same query gives a nonzero
    // value after the load further down.
    EXPECT_EQ(rir_get_source_output_flags("lab_effects_source"), 0u);

    // Installing again replaces every file the first installation put there.
    ASSERT_TRUE(install(plugin.id).ok);
    EXPECT_TRUE(QFileInfo::exists(pluginFolder + QStringLiteral("/readme.txt")));

    // A changed installed version is put back by the plug-in pass.
    {
        // The braces matter: QSettings writes its changes when it is destroyed, so the file is up
        // to date before the restart reads it.
        QSettings ini(dataFolder + QStringLiteral("/labDll.ini"), QSettings::IniFormat);
        ini.setValue(g_labDllGroup + QLatin1Char('/') + g_labDllVersionKey, QStringLiteral("0.9"));
    }
    restart();
    EXPECT_EQ(manager()->getDllInfoByLabId(plugin.id, g_labDllVersionKey), QStringLiteral("1.0.0"));

    // Dropped from the catalogue: the plug-in pass removes the installed files.
    ASSERT_NO_FATAL_FAILURE(startWith({chat()}));
    EXPECT_FALSE(QFileInfo::exists(pluginFolder + QStringLiteral("/lab-effects.so")));
    EXPECT_FALSE(QFileInfo::exists(pluginFolder + QStringLiteral("/readme.txt")));
    EXPECT_FALSE(QFileInfo::exists(dataFolder));

    // With the binary's checksum in the catalogue it loads and registers its source type.
    plugin.dllSha256.clear();
    ASSERT_NO_FATAL_FAILURE(startWith({plugin}));
    // Loading comes last because the steps above install over the binary and remove it, and a
    // loaded plug-in refuses to be replaced.
    ASSERT_TRUE(install(plugin.id).ok);
    EXPECT_TRUE(manager()->isDownloadSuccess(plugin.id));
    EXPECT_TRUE(manager()->isDllLoadedByDllName(QStringLiteral("lab-effects")));
    EXPECT_NE(rir_get_source_output_flags("lab_effects_source"), 0u);

    // A loaded plug-in is never replaced.
    const Outcome again = install(plugin.id);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.error, DownloadZipErrorType::PluginLoaded);
    // The refusal has to come before any file is copied or removed, so the installed binary still
    // has its old content.
    EXPECT_EQ(vex_read_data(pluginFolder + QStringLiteral("/lab-effects.so")), binary);
}

TEST_F(LaboratoryManager, AnUnknownLabAnswersAtOnceAndTouchesNoFile)
{
    ASSERT_NO_FATAL_FAILURE(startWith({chat()}));
    // Kept for comparison, so the test holds whether or not a records file exists yet.
    const QByteArray records = vex_read_data(manager()->getFilePath(g_downloadCacheFileName));
    std::optional<Outcome> outcome;
    // The receiver is null and nothing waits afterwards: for an unknown id the callback has to run
    // before the call returns.
    manager()->downloadLabZipFile(cancel, nullptr, QStringLiteral("404"), [&](bool ok, DownloadZipErrorType error) {
        outcome = Outcome{ok, error};
    });
    ASSERT_TRUE(outcome.has_value());
    EXPECT_FALSE(outcome->ok);
    EXPECT_EQ(outcome->error, DownloadZipErrorType::InvalidLabId);
    EXPECT_FALSE(manager()->hasDownloadRecord(QStringLiteral("404")));
    EXPECT_EQ(vex_read_data(manager()->getFilePath(g_downloadCacheFileName)), records);
    // No package was requested, so the id was turned down before any network work.
    EXPECT_EQ(lab.requestsFor(LaboratoryStandIn::packagePath(chat())), 0);
}

} // namespace
