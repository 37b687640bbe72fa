// Starts that cannot go on: each ends with its failure code and logs the
// alert text; a second start hands its collection file to the first, which
// takes it in as a collection of its own, and ends; a plug-in that kept
// crashing is left out and named once.
#include <vex-browser-test-env.h>
#include <vex-product-stand-in.h>
#include <vex-studio-run.h>
#include <vex-test-files.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

using vex::test::ProductStandIn;
using vex::test::StudioRun;

namespace {

// The tests below share this folder, and what one leaves there is what the next one starts with.
// That is why several of them clear parts of it first or clean up at their end.
QString configHome()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME");
}

// A bundle that is the build's one without the named entry of its data folder:
// folders on the way are real, everything else links to the build's bundle.
QString bundleWithout(const QTemporaryDir &folder, const QString &dataEntry)
{
    // The bundle's root is taken as the parent of the folder that holds the program.
    const QString real = QFileInfo(StudioRun::program()).absolutePath() + QStringLiteral("/..");
    const QString bundle = folder.filePath(QStringLiteral("bundle"));
    // For "data/vexil-studio/locale" the parts are "data", "data", "vexil-studio" and "locale":
    // the first is the bundle's own folder, the rest is the entry inside it.
    const QStringList parts = (QStringLiteral("data/") + dataEntry).split(QLatin1Char('/'));
    QString relative;
    // Each round makes one real folder and links all its entries but the next one on the way.
    // Round 0 links everything in the root except "data"; round 3 links everything in
    // "data/data/vexil-studio/" except "locale". The loop ends there, so "locale" is neither
    // linked nor created. Linking a whole parent folder instead would bring the entry back.
    for (int depth = 0; depth < parts.size(); ++depth) {
        QDir().mkpath(bundle + QLatin1Char('/') + relative);
        const QDir source(real + QLatin1Char('/') + relative);
        for (const QString &entry : source.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (entry == parts[depth])
                continue;
            // The link's target is the full path, because the new bundle lies in a temporary
            // folder from which a relative path would not lead to the build.
            QFile::link(source.absoluteFilePath(entry), bundle + QLatin1Char('/') + relative + entry);
        }
        relative += parts[depth] + QLatin1Char('/');
    }
    // The path lies inside the caller's temporary folder, so that object has to live until the
    // program using the bundle has ended.
    return bundle;
}

// One row of the table of failing starts. The name only labels the test's output, the code is the
// expected exit code and also picks how the failure is set up, and the alert is the text looked
// for in the log.
struct FailedStart
{
    const char *name;
    int code;
    const char *alert;
};

} // namespace

TEST(StudioFailures, AFailingStepEndsWithItsCode)
{
    ProductStandIn services;
    ASSERT_TRUE(services.start());
    StudioRun::enableLocalLog();

    const FailedStart cases[] = {
        {"user folder", 112, "Failed to initialize, failed create user directory."},
        {"locale", 110, "Failed to initialize, failed load locale."},
    };
    for (const FailedStart &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the run, so it is destroyed after it: the bundle made in this folder
        // stays in place for as long as the program may use it.
        QTemporaryDir scratch;
        StudioRun run;
        run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
        const QString basic = configHome() + QStringLiteral("/VexilRazeStudio/basic");
        if (c.code == 112) {
            // The folder has to go first, since a file cannot be written where a folder stands.
            // With a file of that name in place, the program cannot create its folder there.
            QDir(basic).removeRecursively();
            vex::test::writeFile(basic); // a file where the folder belongs
        } else {
            // Clears away a plain file of that name, which would make the start fail at the user
            // folder before it came to the locale. If a real folder stands there, remove() fails
            // and leaves it alone.
            QFile::remove(basic);
            run.environment().insert(QStringLiteral("VEX_BUNDLE_DIR"),
                                     bundleWithout(scratch, QStringLiteral("data/vexil-studio/locale")));
        }
        ASSERT_TRUE(run.start({QStringLiteral("--from-type=2")}));
        ASSERT_TRUE(run.waitForExit());
        // Done before the checks, so the file does not block the next case or a later test.
        QFile::remove(basic);
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), c.code);
        // The alert text has its own opening, so the line looked for reads "failed to initialize,
        // Failed to initialize, failed load locale." in the second case.
        EXPECT_TRUE(run.log().contains(QStringLiteral("failed to initialize, ") + QString::fromUtf8(c.alert)))
            << run.log().toStdString();
        EXPECT_TRUE(run.log().contains(QStringLiteral("report analog fields")));
        EXPECT_FALSE(QFile::exists(configHome() + QStringLiteral("/VexilRazeStudio/safe_mode")));
    }
}

// A profile whose stream encoder cannot be made: the outputs cannot be built, so the start ends
// with the code of a failed initialisation instead of opening a window that cannot go live.
TEST(StudioFailures, OutputsThatCannotBeBuiltEndTheStart)
{
    ProductStandIn services;
    ASSERT_TRUE(services.start());
    StudioRun::enableLocalLog();

    const QString user = configHome() + QStringLiteral("/VexilRazeStudio");
    // Profiles and settings left by other tests are removed, so that the start depends on just the
    // two files written below.
    QDir(user + QStringLiteral("/basic")).removeRecursively();
    QFile::remove(user + QStringLiteral("/global.ini"));
    vex::test::writeFile(user + QStringLiteral("/global.ini"),
                         "[General]\nLanguage=en-US\n\n[Basic]\nProfile=Untitled\nProfileDir=Untitled\n");
    // Mode=Advanced makes the [AdvOut] section count, and the encoder named there does not exist.
    // In simple mode this entry would not be used and the start would not fail.
    vex::test::writeFile(user + QStringLiteral("/basic/profiles/Untitled/basic.ini"),
                         "[General]\nName=Untitled\n\n[Output]\nMode=Advanced\n\n[AdvOut]\nEncoder=no_such_encoder\n");

    StudioRun run;
    run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
    ASSERT_TRUE(run.start({QStringLiteral("--from-type=2")}));
    ASSERT_TRUE(run.waitForExit());
    // The broken profile is removed before the results are checked, so that the tests after this
    // one do not start on it.
    QDir(user + QStringLiteral("/basic")).removeRecursively();
    QFile::remove(user + QStringLiteral("/global.ini"));
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 113) << run.log().toStdString();
    EXPECT_TRUE(run.log().contains(QStringLiteral("Failed to create the output handlers"))) << run.log().toStdString();
    // The other tests wait for this line as the sign that the program is up. Its absence here
    // shows that the start ended before that point.
    EXPECT_FALSE(run.log().contains(QStringLiteral("VexilRazeStudio launch duration")));
}

TEST(StudioFailures, ASecondStartHandsItsCollectionToTheFirst)
{
    ProductStandIn services;
    ASSERT_TRUE(services.start());
    StudioRun::enableLocalLog();

    StudioRun first;
    first.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
    ASSERT_TRUE(first.start({QStringLiteral("--from-type=2")}));
    // The first program must be fully up before the second starts; otherwise the two would race,
    // and it would be open which of them hands its file over.
    ASSERT_TRUE(first.waitForLog(QStringLiteral("VexilRazeStudio launch duration"))) << first.log().toStdString();

    // A collection file of its own, outside the first's scenes folder.
    QTemporaryDir shows;
    // The file name and the name inside the file differ on purpose. The import is expected as
    // "Late_talk.json", which comes from the inner "Late talk" with the space replaced, not from
    // "Talk.vsc".
    const QString talk = shows.filePath(QStringLiteral("Talk.vsc"));
    vex::test::writeFile(talk, R"({"name": "Late talk", "current_scene": "Talk scene", "sources": [
        {"id": "scene", "versioned_id": "scene", "name": "Talk scene", "settings": {"id_counter": 0, "items": []}}]})");

    StudioRun second;
    second.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
    ASSERT_TRUE(second.start({QStringLiteral("--from-type=2"), talk}));
    ASSERT_TRUE(second.waitForExit());
    // The second start ends with its own code, not 0, although the handover worked: whoever
    // started it can tell that no new window belongs to this process.
    EXPECT_EQ(second.exitCode(), 116);
    EXPECT_TRUE(second.log().contains(QStringLiteral("failed to initialize, vexil is already running.")));
    EXPECT_FALSE(second.log().contains(QStringLiteral("Current Date/Time:"))) << "the second start left librir alone";

    // The second process has already ended here, but the first handles the file in its own time,
    // so its log is waited for and not just read once.
    EXPECT_TRUE(first.waitForLog(QStringLiteral("collection file handed over: Talk.vsc"), 10000))
        << first.log().toStdString();
    // The first imports it as a collection of its own and switches to it.
    EXPECT_TRUE(first.waitForLog(QStringLiteral("Switched to scene collection 'Late_talk' (Late_talk.json)"), 10000))
        << first.log().toStdString();
    EXPECT_TRUE(first.waitForLog(QStringLiteral("VEXIL set showing by remote notification"), 10000));
    const QString imported = configHome() + QStringLiteral("/VexilRazeStudio/basic/scenes/Late_talk.json");
    EXPECT_TRUE(QFile::exists(imported));
    EXPECT_TRUE(QFile::exists(talk)) << "the handed-over file is only read";

    // The first program must have come through the handover unharmed: it still reacts to the
    // interrupt and ends with 0.
    first.interrupt();
    ASSERT_TRUE(first.waitForExit());
    EXPECT_EQ(first.exitCode(), 0);
}

TEST(StudioFailures, HelpAndVersionPrintAndEnd)
{
    const std::pair<QString, QByteArray> cases[] = {
        {QStringLiteral("--version"), QByteArray("RIR Studio - ")},
        {QStringLiteral("-V"), QByteArray("RIR Studio - ")},
        {QStringLiteral("--help"), QByteArray("--help, -h: Get list of available commands.\n\n")},
        {QStringLiteral("-h"), QByteArray("--help, -h: Get list of available commands.\n\n")},
    };
    // No services are started and no deployment file is set: these options have to print and end
    // without them.
    for (const auto &[option, start] : cases) {
        SCOPED_TRACE(option.toStdString());
        StudioRun run;
        ASSERT_TRUE(run.start({option}));
        ASSERT_TRUE(run.waitForExit());
        EXPECT_EQ(run.exitCode(), 0);
        // Standard output is checked instead of the log, since a user or a script reads the answer
        // there. Any log line mixed into it would break the checks on its start, its end or its
        // line count.
        const QByteArray out = run.standardOutput();
        EXPECT_TRUE(out.startsWith(start)) << out.constData();
        if (start.startsWith("RIR"))
            EXPECT_EQ(out.count('\n'), 1) << out.constData();
        else
            EXPECT_TRUE(out.endsWith("--version, -V: Get current version.\n")) << out.constData();
        EXPECT_FALSE(QFile::exists(configHome() + QStringLiteral("/VexilRazeStudio/safe_mode")));
    }
}

// A global.ini cut inside [Basic] and a garbled basic.ini: the program opens the collection the
// user saved last, keeps both damaged files aside, tells the user once and starts clean next time.
TEST(StudioFailures, DamagedSettingsFilesAreKeptAsideToldOnceAndTheLastCollectionOpens)
{
    ProductStandIn services;
    ASSERT_TRUE(services.start());
    StudioRun::enableLocalLog();

    const QString user = configHome() + QStringLiteral("/VexilRazeStudio");
    // With the old folder gone, weekly_show.json is the one collection there, and so also the one
    // saved last.
    QDir(user + QStringLiteral("/basic")).removeRecursively();
    const QString collection = user + QStringLiteral("/basic/scenes/weekly_show.json");
    vex::test::writeFile(collection, R"({"name": "Weekly show", "current_scene": "Studio scene", "sources": [
        {"id": "scene", "versioned_id": "scene", "name": "Studio scene", "settings": {"id_counter": 0, "items": []}}]})");
    // The text stops in the middle of a key, so the file no longer says which collection was open.
    // The program has to find it from the scenes folder.
    const QByteArray global = "[General]\nLanguage=en-US\n\n[Basic]\nProfile=Untitled\nProfileDir=Untitled\nSceneColl";
    // The garbage stands before [Video], so the BaseCX=640 looked for at the end shows that
    // reading went on past the damaged line.
    const QByteArray basic = "[General]\nName=Untitled\n\x1b\x7f\xff garbage\n[Video]\nBaseCX=640\nBaseCY=360\n";
    vex::test::writeFile(user + QStringLiteral("/global.ini"), global);
    vex::test::writeFile(user + QStringLiteral("/basic/profiles/Untitled/basic.ini"), basic);

    // The files are damaged once, before the loop. The second start gets what the first one left,
    // which is how the test sees that the repair lasts.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        StudioRun run;
        run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
        ASSERT_TRUE(run.start({QStringLiteral("--from-type=2")}));
        ASSERT_TRUE(run.waitForLog(QStringLiteral("VexilRazeStudio launch duration"))) << run.log().toStdString();
        run.interrupt();
        ASSERT_TRUE(run.waitForExit());
        EXPECT_EQ(run.exitCode(), 0);
        const QString log = run.log();
        // Two files are damaged, so the first start logs two notices and the second none. The log
        // is taken after the exit, so it covers the whole run.
        EXPECT_EQ(log.count(QStringLiteral("Told the user of the damaged settings file")), start == 1 ? 2 : 0)
            << log.toStdString();
    }
    // Compared byte for byte and after both starts, so this also shows that the second start did
    // not replace the copies with the repaired files.
    EXPECT_EQ(vex::test::readFile(user + QStringLiteral("/global.ini.damaged")), global);
    EXPECT_EQ(vex::test::readFile(user + QStringLiteral("/basic/profiles/Untitled/basic.ini.damaged")), basic);
    // This key was not in the damaged file, so the program must have added it after it chose the
    // collection.
    EXPECT_TRUE(vex::test::readFile(user + QStringLiteral("/global.ini")).contains("SceneCollectionFile=weekly_show"));
    EXPECT_TRUE(vex::test::readFile(user + QStringLiteral("/basic/profiles/Untitled/basic.ini")).contains("BaseCX=640"))
        << "what could be read is kept";
    EXPECT_TRUE(vex::test::readFile(collection).contains("Studio scene")) << "the user's collection, saved back";
    EXPECT_FALSE(QFile::exists(user + QStringLiteral("/basic/scenes/Untitled.json"))) << "no empty default opened";
}

// A plug-in the crash analysis listed after three crashes in a row is left out
// at the next start (its file is no module: opened, it would fail the load),
// and the user is told once which one it was.
TEST(StudioFailures, APlugInThatKeptCrashingIsLeftOutAndNamedOnce)
{
    ProductStandIn services;
    ASSERT_TRUE(services.start());
    StudioRun::enableLocalLog();

    QTemporaryDir plugins;
    // The module and its version file sit where a plug-in bundle has them. Name and version match
    // the entry in the crash list below, "Crashy.so" and "1.0", so that the entry applies to this
    // plug-in.
    const QString bundle = plugins.filePath(QStringLiteral("Crashy.plugin"));
    vex::test::writeFile(bundle + QStringLiteral("/Contents/MacOS/Crashy.so"), "not a module: never opened");
    vex::test::writeFile(bundle + QStringLiteral("/data/bundle-info.json"), R"({"CFBundleVersion": "1.0"})");
    const QString listed = configHome() + QStringLiteral("/VexilRazeStudio/crashDump/third_party_crash.json");
    // "confirmed" starts as false, meaning the user has not been told yet. The last check of the
    // test expects the program to have turned it to true.
    vex::test::writeFile(listed, R"([{"name": "Crashy.so", "version": "1.0", "confirmed": false}])");
    const QString notice =
        QStringLiteral("UI: [ALERT] ") + QStringLiteral("The following third-party plug-ins were turned off");

    // The plug-in and the list stay in place between the two starts, and the list is not written
    // again. What differs the second time is what the first start stored.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        StudioRun run;
        run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
        run.environment().insert(QStringLiteral("RIR_PLUGINS_PATH"), plugins.path());
        run.environment().insert(QStringLiteral("RIR_PLUGINS_DATA_PATH"), plugins.path());
        ASSERT_TRUE(run.start({QStringLiteral("--from-type=2")}));
        // Each start waits for the last thing it needs to see. The first is interrupted after the
        // notice has come; the second should give no notice, so it waits for the launch line
        // instead.
        const QString awaited = start == 1 ? notice : QStringLiteral("VexilRazeStudio launch duration");
        ASSERT_TRUE(run.waitForLog(awaited, 120000)) << run.log().toStdString();
        run.interrupt();
        ASSERT_TRUE(run.waitForExit());
        const QString log = run.log();
        EXPECT_EQ(log.count(notice), start == 1 ? 1 : 0) << "told once";
        // The plug-in's name must stand in the list of the first notice and be gone from the
        // second log, so the comparison with start == 1 covers both directions.
        EXPECT_EQ(log.contains(QStringLiteral("• Crashy")), start == 1) << log.toStdString();
    }
    EXPECT_TRUE(vex::test::readFile(listed).contains("\"confirmed\": true"));
}
