/*
 * Runs the crash child as a separate process and prepares the folders, plug-in bundle and settings
 * files around it. A test usually clears the user folders, installs the plug-in, passes the
 * returned path to run_child and then reads what the child left behind. The name and pid text
 * given to crash_info must equal those given to the child, because they decide which folder
 * report_files lists. Log lines from a description are gathered in a LogCapture, guarded by its
 * mutex.
 */
#include "crash-test-support.h"

#include <vex-deployment.h>
#include <vex-path.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace crashtest {

ChildResult run_child(const QStringList &arguments)
{
    ChildResult result;
    QProcess process;
    // In sanitizer builds the child's own crash handlers must see the signals.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", "handle_segv=0:handle_abort=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:"
                                       "allow_user_segv_handler=1:detect_leaks=0");
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(CRASHSCAN_CHILD), arguments);
    if (!process.waitForStarted(30000))
        return result;
    result.finished = process.waitForFinished(60000);
    if (!result.finished) {
        // A killed child also counts as a crash exit below, so crashed means something only when
        // finished is true.
        process.kill();
        process.waitForFinished(5000);
    }
    result.exitCode = process.exitCode();
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QString plugin_file_name()
{
    return QFileInfo(QStringLiteral(CRASHSCAN_PLUGIN)).fileName();
}

QString install_plugin(const QString &version)
{
    const QString bundle =
        vex_get_user_folder(VexUserFolder::Config) + QStringLiteral("/rir-studio/plugins/TestPlug.plugin");
    // Laid out as the module loader finds plug-ins: the binary in Contents/MacOS.
    QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS"));
    QDir().mkpath(bundle + QStringLiteral("/data"));
    const QString binary = bundle + QStringLiteral("/Contents/MacOS/") + plugin_file_name();
    // QFile::copy refuses to overwrite, so an older copy has to go first.
    QFile::remove(binary);
    QFile::copy(QStringLiteral(CRASHSCAN_PLUGIN), binary);
    QFile info(bundle + QStringLiteral("/data/bundle-info.json"));
    if (info.open(QIODevice::WriteOnly | QIODevice::Truncate))
        info.write(QJsonDocument(QJsonObject{{"CFBundleVersion", version}}).toJson());
    return binary;
}

// Deletes everything below these four folders, reports and installed plug-ins included, so it has
// to run before install_plugin and write_blacklist.
void reset_user_folders()
{
    for (VexUserFolder kind :
         {VexUserFolder::Config, VexUserFolder::Cache, VexUserFolder::Data, VexUserFolder::State}) {
        const QString folder = vex_get_user_folder(kind);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
}

void write_blacklist(const QByteArray &json, const QString &folder)
{
    const QString path = vex_get_user_folder(VexUserFolder::Config) +
                         QStringLiteral("/VexilRazeStudio/resources/library/") + folder +
                         QStringLiteral("/BlackList.json");
    // Opening a file for writing does not create its parent folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(json);
}

void use_upload_host(const QString &baseUrl)
{
    const QString path =
        QDir::temp().filePath(QStringLiteral("crashscan-deployment-%1.json").arg(QCoreApplication::applicationPid()));
    // The process id in the file name keeps test programs running side by side from overwriting
    // each other's file.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(QJsonObject{{"hosts", QJsonObject{{"crashUpload", baseUrl}}}}).toJson());
    // The file must be closed, and the variable set, before the reload, so that the complete text
    // is on disk when it is read.
    file.close();
    qputenv("VEXIL_DEPLOYMENT_FILE", path.toUtf8());
    vex_deployment_reload();
}

bool LogCapture::contains(const std::string &text)
{
    std::lock_guard<std::mutex> guard(lock);
    for (const std::string &line : lines) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

vex::ProcessInfo crash_info(const std::string &name, const std::string &pid, const std::shared_ptr<LogCapture> &log,
                            const std::string &session)
{
    vex::ProcessInfo info(
        name, pid, "user-7", "2.0.2.271", session, "", "logger", "mac", "vexil-project", "", "", nullptr,
        [log](const std::map<std::string, std::string> &line) {
            // The callback holds its own shared pointer, so the capture outlives the test's
            // variable. The lock is the one contains takes, which allows lines to arrive from
            // another thread. A line without "ctx" makes at() throw.
            std::lock_guard<std::mutex> guard(log->lock);
            log->lines.push_back(line.at("ctx"));
        },
        nullptr, 0);
    info.dump_type = 2;
    return info;
}

// A folder that does not exist gives an empty list, the same as one without files. Subfolders are
// not searched, so BlockDump has to be asked for by name.
QStringList report_files(const vex::ProcessInfo &info, const QString &sub)
{
    const QString folder = QString::fromStdString(vex::report_folder(info)) + QLatin1Char('/') + sub;
    QStringList files;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        files << folder + QLatin1Char('/') + name;
    return files;
}

} // namespace crashtest
