// The offered update accepted in the update dialog, against the stand-in's release and its
// checksum: the restarted program downloads the package, checks it and has the bundle replaced
// once it has gone; the installed program starts, and at that start the downloaded package is
// removed. All of it runs on a copy of the bundle in a scratch folder.
#include <vex-product-stand-in.h>
#include <vex-studio-run.h>

#include <vex-mac-wrappers.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

using vex::test::ProductStandIn;
using vex::test::readReport;
using vex::test::StudioRun;
using vex::test::waitForReport;

namespace {

const QString kNewVersion = QStringLiteral("9.0.1.900");
const QString kPackage = QStringLiteral("VexilRazeStudio_9.0.1.900.zip");

bool isElf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(4) == QByteArray("\x7f"
                                                                        "ELF",
                                                                        4);
}

// A copy of the bundle; programs and libraries lose their debug sections on the way (a smaller
// package, the same code).
bool copyBundle(const QString &from, const QString &to, QString *error)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (isElf(source)) {
            QProcess strip;
            strip.start(QStringLiteral("strip"),
                        {QStringLiteral("--strip-debug"), QStringLiteral("-o"), target, source});
            if (!strip.waitForFinished(120000) || strip.exitCode() != 0) {
                *error = QStringLiteral("strip %1: %2").arg(source, QString::fromUtf8(strip.readAllStandardError()));
                return false;
            }
            QFile::setPermissions(target, QFileInfo(source).permissions());
        } else if (!QFile::copy(source, target)) {
            *error = QStringLiteral("copy %1").arg(source);
            return false;
        }
    }
    return true;
}

QString bundleVersion(const QString &bundle)
{
    QFile file(bundle + QStringLiteral("/data/bundle-info.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value("CFBundleShortVersionString").toString();
}

bool setBundleVersion(const QString &bundle, const QString &version)
{
    QFile file(bundle + QStringLiteral("/data/bundle-info.json"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QJsonObject info = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    info.insert("CFBundleShortVersionString", version);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(QJsonDocument(info).toJson()) > 0;
}

// The folder under the test's home (the scratch folder apart) that holds an entry of that name.
QString folderHolding(const QString &name, const QString &scratch)
{
    QDirIterator it(QDir::homePath(), {name}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.startsWith(scratch + '/'))
            return QFileInfo(path).absolutePath();
    }
    return {};
}

// Programs whose executable lies in the folder.
QList<qint64> programsIn(const QString &folder)
{
    QList<qint64> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid && QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(entry)).startsWith(folder + '/'))
            found.append(pid);
    }
    return found;
}

// Ends every program of the scratch bundle (the restarted and the installed runs, the
// relauncher, the updater) if the test stops before they do.
struct ScratchPrograms
{
    QString folder;
    ~ScratchPrograms()
    {
        for (qint64 pid : programsIn(folder))
            ::kill(pid_t(pid), SIGKILL);
    }
};

} // namespace

TEST(StudioUpdateInstall, TheAcceptedUpdateIsInstalledAndItsPackageRemovedAtTheNextStart)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString build = QDir::cleanPath(QFileInfo(StudioRun::program()).absolutePath() + QStringLiteral("/.."));
    const QString bundle = scratch.filePath(QStringLiteral("installed/VexilRazeStudio"));
    const QString staged = scratch.filePath(QStringLiteral("release/VexilRazeStudio.app"));
    QString error;
    ASSERT_TRUE(copyBundle(build, bundle, &error)) << error.toStdString();
    ASSERT_TRUE(copyBundle(bundle, staged, &error)) << error.toStdString();
    ASSERT_TRUE(setBundleVersion(staged, kNewVersion));
    const QString oldVersion = bundleVersion(bundle);
    ASSERT_FALSE(oldVersion.isEmpty());
    ASSERT_NE(oldVersion, kNewVersion);
    const QString archive = scratch.filePath(kPackage);
    ASSERT_TRUE(
        vex_zipFile(archive, QStringLiteral("VexilRazeStudio.app"), scratch.filePath(QStringLiteral("release"))));
    QDir(scratch.filePath(QStringLiteral("release"))).removeRecursively();
    QFile package(archive);
    ASSERT_TRUE(package.open(QIODevice::ReadOnly));

    ProductStandIn services;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    services.offerRelease(QStringLiteral("9.0.1"), kPackage, package.readAll());
    package.close();
    QFile::remove(archive);
    StudioRun::enableLocalLog();
    const QString report = scratch.filePath(QStringLiteral("report.json"));

    ScratchPrograms programs{scratch.path()};
    StudioRun run;
    run.setProgram(bundle + QStringLiteral("/bin/VexilRazeStudio"));
    run.environment().insert("VEXIL_DEPLOYMENT_FILE", services.deploymentFile());
    run.environment().insert("RIR_PLUGINS_PATH", VEX_UPDATE_PROBE_PLUGINS);
    run.environment().insert("RIR_PLUGINS_DATA_PATH", VEX_UPDATE_PROBE_PLUGINS);
    run.environment().insert("VEX_UPDATE_PROBE_REPORT", report);
    ASSERT_TRUE(run.start({}));
    ASSERT_TRUE(waitForReport(report, "accepted")) << run.log().right(8000).toStdString();
    EXPECT_EQ(readReport(report).value("accepted").toObject().value("bundle").toString(), bundle);
    EXPECT_TRUE(readReport(report).value("accepted").toObject().value("offer").toObject().value("atFirstShow").toBool())
        << "the start's update state is offered at the first show";
    ASSERT_TRUE(run.waitForExit(120000)) << run.log().right(8000).toStdString();

    // The update run downloads and checks the package into the user's updates folder, ends,
    // and the installed program starts.
    QString updates;
    QDeadlineTimer deadline(240000);
    while (!readReport(report).contains(QLatin1String("installedRun")) && !deadline.hasExpired()) {
        if (updates.isEmpty())
            updates = folderHolding(kPackage, scratch.path());
        QThread::msleep(200);
    }
    ASSERT_TRUE(readReport(report).contains(QLatin1String("installedRun"))) << run.log().right(12000).toStdString();
    ASSERT_FALSE(updates.isEmpty()) << "the package was downloaded";
    const QJsonObject installed = readReport(report).value("installedRun").toObject();
    EXPECT_EQ(installed.value("bundle").toString(), bundle) << "installed over the scratch copy";
    EXPECT_EQ(installed.value("version").toString(), kNewVersion);
    EXPECT_EQ(bundleVersion(bundle), kNewVersion) << "the bundle's version file changed";
    EXPECT_EQ(bundleVersion(build), oldVersion) << "the build's own bundle is untouched";
    EXPECT_FALSE(QFileInfo::exists(bundle + QStringLiteral(".previous")));
    EXPECT_FALSE(QFileInfo::exists(bundle + QStringLiteral(".incoming")));

    // At that start the downloaded bundle and its archive went from the updates folder (the
    // installed program logs in a session of its own).
    const QString log = StudioRun::everyLog();
    EXPECT_TRUE(log.contains("old update packages removed (installed version " + kNewVersion + ")"))
        << log.right(12000).toStdString();
    const QStringList left =
        QDir(updates).entryList({QStringLiteral("*.app"), QStringLiteral("*.zip"), QStringLiteral("*.sha256")},
                                QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.isEmpty()) << updates.toStdString() << ": " << left.join(' ').toStdString();
}

// A mandatory release at the stand-in is offered as one at the main window's first show, with
// no check asked for and before the polling interval.
TEST(StudioUpdateInstall, AMandatoryUpdateIsOfferedAtTheFirstShow)
{
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    services.offerRelease(QStringLiteral("9.0.1"), kPackage, QByteArray("package"), {}, QStringLiteral("FORCE"));
    StudioRun::enableLocalLog();
    QTemporaryDir scratch;
    const QString report = scratch.filePath(QStringLiteral("report.json"));
    StudioRun run;
    run.environment().insert("VEXIL_DEPLOYMENT_FILE", services.deploymentFile());
    run.environment().insert("RIR_PLUGINS_PATH", VEX_UPDATE_PROBE_PLUGINS);
    run.environment().insert("RIR_PLUGINS_DATA_PATH", VEX_UPDATE_PROBE_PLUGINS);
    run.environment().insert("VEX_UPDATE_PROBE_REPORT", report);
    run.environment().insert("VEX_UPDATE_PROBE_ONLY_OFFER", "1");
    ASSERT_TRUE(run.start({}));
    ASSERT_TRUE(waitForReport(report, "offered")) << run.log().right(8000).toStdString();
    const QJsonObject offer = readReport(report).value("offered").toObject();
    EXPECT_TRUE(offer.value("atFirstShow").toBool());
    EXPECT_TRUE(offer.value("mandatory").toBool());
    EXPECT_TRUE(run.log().contains("Get the update data of the launcher, m_updateForceUpdate is true"))
        << run.log().right(8000).toStdString();
    run.interrupt();
    EXPECT_TRUE(run.waitForExit(60000));
}
