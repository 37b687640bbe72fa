// The bundle's program started for real against the stand-in services: the
// first start of a version shows the bundle's guide tips at their widgets and
// records the version, a click on the cover closes them, and the next start
// shows none; a definition file that is missing or not an object shows none,
// records nothing and the start goes on. A plug-in module loaded by the
// program reports the tips, clicks the cover and quits.
#include <vex-product-stand-in.h>
#include <vex-studio-run.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

using vex::test::ProductStandIn;
using vex::test::readReport;
using vex::test::StudioRun;
using vex::test::waitForReport;

namespace {

constexpr char kDefinitions[] = "data/data/vexil-studio/newInfo.json";

QString globalConfigFile()
{
    QDirIterator it(QDir::homePath(), {QStringLiteral("global.ini")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QStringLiteral("/VexilRazeStudio/")))
            return path;
    }
    return {};
}

// The version the tips were last loaded for ("" when none is stored).
QString storedVersion()
{
    QFile file(globalConfigFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    bool inSection = false;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('['))
            inSection = line == "[NewFunctionTipConfig]";
        else if (inSection && line.startsWith("DisplayVerison="))
            return QString::fromUtf8(line.mid(int(qstrlen("DisplayVerison="))));
    }
    return {};
}

// Forgets the stored version, as on a machine where this version never ran.
void forgetStoredVersion()
{
    QFile file(globalConfigFile());
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray kept;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.trimmed().startsWith("DisplayVerison="))
            kept += line + '\n';
    }
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(kept.chopped(1));
}

// A bundle of links to the build's bundle, whose definition file alone is its
// own: the given text, or none when it is null.
QString bundleWithDefinitions(const QTemporaryDir &folder, const char *text)
{
    const QString real = QFileInfo(StudioRun::program()).dir().absoluteFilePath(QStringLiteral(".."));
    const QStringList own = QString::fromLatin1(kDefinitions).split(QLatin1Char('/'));
    QString from = QDir::cleanPath(real);
    QString to = folder.filePath(QStringLiteral("bundle"));
    for (int depth = 0; depth <= own.size(); ++depth) {
        QDir().mkpath(to);
        const QStringList entries = QDir(from).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &entry : entries) {
            if (depth < own.size() && entry == own.at(depth))
                continue;
            QFile::link(from + QLatin1Char('/') + entry, to + QLatin1Char('/') + entry);
        }
        if (depth == own.size() - 1)
            break;
        from += QLatin1Char('/') + own.at(depth);
        to += QLatin1Char('/') + own.at(depth);
    }
    if (text) {
        QFile file(folder.filePath(QStringLiteral("bundle/") + QLatin1String(kDefinitions)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    return folder.filePath(QStringLiteral("bundle"));
}

struct Start
{
    QString report;
    int expectedTips = 0;
    int waitMs = 0;
    QString bundle; // empty: the build's bundle
    QString shot;
};

// Starts the program with the probe, waits for its report and for the
// program to end after the probe's click on the close button; returns the log.
QString runOnce(const ProductStandIn &services, const Start &start)
{
    StudioRun run;
    run.environment().insert("VEXIL_DEPLOYMENT_FILE", services.deploymentFile());
    run.environment().insert("RIR_PLUGINS_PATH", VEX_GUIDE_PROBE_PLUGINS);
    run.environment().insert("RIR_PLUGINS_DATA_PATH", VEX_GUIDE_PROBE_PLUGINS);
    run.environment().insert("VEX_GUIDE_PROBE_REPORT", start.report);
    run.environment().insert("VEX_GUIDE_PROBE_EXPECT", QString::number(start.expectedTips));
    run.environment().insert("VEX_GUIDE_PROBE_WAIT_MS", QString::number(start.waitMs));
    if (!start.bundle.isEmpty())
        run.environment().insert("VEX_BUNDLE_DIR", start.bundle);
    if (!start.shot.isEmpty())
        run.environment().insert("VEX_GUIDE_PROBE_SHOT", start.shot);
    EXPECT_TRUE(run.start({}));
    EXPECT_TRUE(waitForReport(start.report, "closeButton")) << run.log().toStdString();
    EXPECT_TRUE(run.waitForExit(120000)) << "the close button ends the program";
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0);
    return run.log();
}

QStringList widgetsOf(const QJsonArray &tips)
{
    QStringList names;
    for (const QJsonValue &tip : tips)
        names.append(tip.toObject().value("widget").toString());
    names.sort();
    return names;
}

} // namespace

TEST(GuideTipsStart, TheFirstStartOfAVersionShowsTheTipsAtTheirWidgetsOnce)
{
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    StudioRun::enableLocalLog();
    QTemporaryDir folder;
    forgetStoredVersion();

    // The bundle's own definitions name three widgets of the main frame.
    QFile bundled(QFileInfo(StudioRun::program()).dir().absoluteFilePath(QStringLiteral("../")) +
                  QLatin1String(kDefinitions));
    ASSERT_TRUE(bundled.open(QIODevice::ReadOnly));
    const QJsonArray defined = QJsonDocument::fromJson(bundled.readAll()).object().value("tipsContent").toArray();
    ASSERT_EQ(defined.size(), 3);

    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    const Start first{folder.filePath("first.json"), int(defined.size()), 60000, QString(),
                      QStringLiteral(VEX_SCREENSHOT_DIR "/guide-tips-first-start.png")};
    const QString log = runOnce(services, first);
    if (HasFailure())
        return;
    const QJsonObject report = readReport(first.report);
    const QJsonArray tips = report.value("tips").toArray();
    EXPECT_EQ(widgetsOf(tips), (QStringList{"DualOutputConfig", "ResolutionBtn", "scenesDock"}))
        << QJsonDocument(report).toJson().toStdString();
    for (const QJsonValue &value : tips) {
        const QJsonObject tip = value.toObject();
        EXPECT_TRUE(tip.value("widgetVisible").toBool()) << tip.value("widget").toString().toStdString();
        EXPECT_LE(tip.value("gap").toInt(99), 12)
            << "the tip stands at " << tip.value("widget").toString().toStdString();
        EXPECT_FALSE(tip.value("text").toString().startsWith(QLatin1String("GuideTip.")))
            << "the tip shows its translated text, not the key";
    }
    EXPECT_TRUE(report.value("cover").toBool());
    EXPECT_TRUE(report.value("shotSaved").toBool());
    EXPECT_EQ(report.value("tipsAfterClicks").toInt(-1), 0) << "a click on the cover closes every tip";
    // The first click only brings the cover forward while the launch wizard stands in front.
    EXPECT_EQ(report.value("coverClicks").toInt(), log.contains(QLatin1String("is holding")) ? 2 : 1);
    const QString version = storedVersion();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(version).hasMatch())
        << version.toStdString();
    EXPECT_TRUE(log.contains(QLatin1String("singleShot create tip")));

    // The next start of the same version shows none.
    const Start next{folder.filePath("next.json"), 0, 5000, QString(), QString()};
    const QString nextLog = runOnce(services, next);
    const QJsonObject nextReport = readReport(next.report);
    EXPECT_EQ(nextReport.value("created").toInt(-1), 0) << QJsonDocument(nextReport).toJson().toStdString();
    EXPECT_FALSE(nextReport.value("cover").toBool());
    EXPECT_TRUE(nextLog.contains(QLatin1String("the guide tips of this version were shown already")));
    EXPECT_EQ(storedVersion(), version);
}

TEST(GuideTipsStart, AMissingOrBrokenDefinitionFileShowsNoneAndTheStartGoesOn)
{
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    StudioRun::enableLocalLog();
    const struct
    {
        const char *name;
        const char *text;
    } cases[] = {{"missing", nullptr}, {"not an object", "[{\"tipsContent\": "}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        forgetStoredVersion();
        const Start start{folder.filePath("report.json"), 0, 5000, bundleWithDefinitions(folder, c.text), QString()};
        const QString log = runOnce(services, start);
        const QJsonObject report = readReport(start.report);
        EXPECT_EQ(report.value("created").toInt(-1), 0) << QJsonDocument(report).toJson().toStdString();
        EXPECT_FALSE(report.value("cover").toBool());
        EXPECT_TRUE(log.contains(QLatin1String("no guide tips: the definition file is missing or unreadable")))
            << log.toStdString();
        EXPECT_TRUE(log.contains(QLatin1String("main window shown"))) << "the start goes on";
        EXPECT_TRUE(storedVersion().isEmpty()) << "no version is recorded, so the next start tries again";
    }
}
