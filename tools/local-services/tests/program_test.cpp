// ./scripts/run as a newcomer starts it on a fresh home folder (the install and build
// steps left out): the local services, the ingest and the broker come up with the studio
// and go with it, whether it quits or Ctrl+C ends the lot; a deployment file of other
// hosts starts the studio alone against them.
#include <vex-media-servers.h>
#include <vex-product-stand-in.h>
#include <vex-studio-run.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <signal.h>
#include <unistd.h>

namespace {

// Starts the run script in a process group and judges it from outside: by the group's processes in
// /proc, the script's output, the studio's log files and the report the probe module writes.
// RunScript owns the group, and started() has to be called before its other group methods, as it
// records the group id they use. Each studio start gets its own session name, which keeps its log
// apart from earlier ones. Waiting is done by polling against deadlines, since no Qt event loop
// runs in the tests. The sign-up test starts the script twice on the same home folder.
struct Member
{
    qint64 pid = 0;
    QString exe;
    QByteArray command;
};

// Every process of a process group.
QList<Member> groupMembers(qint64 group)
{
    QList<Member> members;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        // Besides the numbered process folders, /proc holds others, such as sys.
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        // A process can end between the listing and this read; it is then skipped.
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid pgrp ...": the name may hold blanks, so count after the last ')'.
        const QByteArray text = stat.readAll();
        // For "4242 (my prog) S 1 4200 ..." the part after ") " splits into S, 1 and 4200: state,
        // parent and group.
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        // A zombie (Z) has ended and only awaits its parent, so it doesn't count as left running.
        if (fields.size() < 3 || fields.at(2).toLongLong() != group || fields.at(0) == "Z")
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        cmdline.open(QIODevice::ReadOnly);
        // The arguments in cmdline are separated by null bytes; blanks make them readable in
        // failure messages.
        members.append({pid, QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(entry)),
                        cmdline.readAll().replace('\0', ' ')});
    }
    return members;
}

QString describe(const QList<Member> &members)
{
    QString text;
    for (const Member &member : members)
        text += QStringLiteral("%1 %2\n").arg(member.pid).arg(QString::fromLocal8Bit(member.command));
    return text;
}

// Compares the end of the program's path, so the install folder doesn't matter. The leading slash
// in "/nginx" keeps a program such as "/usr/bin/my-nginx" from matching.
bool hasMember(const QList<Member> &members, const QString &exeEnd)
{
    return std::any_of(members.cbegin(), members.cend(), [&](const Member &m) { return m.exe.endsWith(exeEnd); });
}

// scripts/run in a process group of its own, as a terminal starts a command.
class RunScript
{
public:
    explicit RunScript(const QStringList &arguments, const QProcessEnvironment &extra = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("VEX_RUN_NO_BUILD", "1");
        // The build folder is the one that holds the bundle: /b/bundle gives /b.
        environment.insert("VEX_BUILD_DIR", QFileInfo(QStringLiteral(VEX_BUNDLE_DIR)).absolutePath());
        environment.insert("QT_QPA_PLATFORM", vex::test::StudioRun::haveDisplay() ? "xcb" : "offscreen");
        // Settings of the test's own environment must not leak in: an inherited deployment file
        // would send the studio to other hosts.
        environment.remove("VEX_BUNDLE_DIR");
        environment.remove("VEXIL_DEPLOYMENT_FILE");
        // Applied last, so a test can set again what was just removed, as the other-hosts test
        // does with VEXIL_DEPLOYMENT_FILE.
        for (const QString &key : extra.keys())
            environment.insert(key, extra.value(key));
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        // Runs in the child before the script starts: the child leads a new group whose id equals
        // its process id. Without it, a signal meant for the script's group would have no group of
        // its own to go to.
        m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
        m_process.start(QStringLiteral(VEX_RUN_SCRIPT), arguments);
        m_process.waitForStarted(10000);
    }
    ~RunScript()
    {
        // Ends what a failed test left behind. The check for a positive id matters: kill() with 0
        // would signal the test program's own group.
        if (group() > 0 && !groupMembers(group()).isEmpty())
            ::kill(-pid_t(group()), SIGKILL);
        m_process.waitForFinished(10000);
    }

    qint64 group() const { return m_group; }
    // The script's process id is also its group id. It is kept because processId() goes back to 0
    // after the script has ended, while the group may still have members to wait for.
    bool started()
    {
        m_group = m_process.processId();
        return m_group > 0;
    }
    QList<Member> members() const { return groupMembers(m_group); }
    // Waits until a process of the group runs this program.
    bool waitForMember(const QString &exeEnd, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!hasMember(members(), exeEnd)) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(100);
        }
        return true;
    }
    // Gives 0 when no member runs the program, so check the result before sending a signal to it.
    qint64 memberPid(const QString &exeEnd) const
    {
        for (const Member &member : members()) {
            if (member.exe.endsWith(exeEnd))
                return member.pid;
        }
        return 0;
    }
    // Ctrl+C in the terminal: SIGINT to the whole group.
    void controlC() { ::kill(-pid_t(m_group), SIGINT); }
    bool waitForExit(int timeoutMs) { return m_process.waitForFinished(timeoutMs); }
    // Waits until no process of the group is left.
    bool waitGroupGone(int timeoutMs)
    {
        // The script's own exit is not enough: programs it started can outlive it in the group.
        const QDeadlineTimer deadline(timeoutMs);
        while (!members().isEmpty()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(100);
        }
        return true;
    }
    // Collects over the whole run: each call adds what has arrived and returns everything since
    // the start. While the script runs, 100 ms without new text ends the reading.
    QString output()
    {
        // No event loop runs here: take what the pipe holds.
        while (m_process.state() == QProcess::Running && m_process.waitForReadyRead(100))
            m_output += QString::fromLocal8Bit(m_process.readAll());
        // Takes the rest, which after the script's end is the only reading done.
        m_output += QString::fromLocal8Bit(m_process.readAll());
        return m_output;
    }
    int exitCode() const { return m_process.exitCode(); }

private:
    QProcess m_process;
    qint64 m_group = 0;
    QString m_output;
};

// Joins the .txt files of one session, found anywhere below the home folder by a path such as
// .../VexilRazeStudio/log/run-12ab/x.txt. The result is empty while no log exists yet.
QString studioLog(const QString &session)
{
    QString text;
    // Without the Hidden filter the search would not enter folders such as .config.
    QDirIterator it(QDir::homePath(), {QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.contains(QStringLiteral("/VexilRazeStudio/log/") + session + QLatin1Char('/')))
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

// Reads the log files afresh at each turn, so text in files that appear later is found too.
bool waitForStudioLog(const QString &session, const QString &text, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!studioLog(session).contains(text)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(200);
    }
    return true;
}

// Id128 gives 32 hex digits without braces or hyphens, fit for a folder name.
QString newSession()
{
    return QStringLiteral("run-") + QUuid::createUuid().toString(QUuid::Id128);
}

QString configHome()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
}

// Ends of program paths, in the form hasMember() and memberPid() compare.
const QString kStudio = QStringLiteral("/bin/VexilRazeStudio");
const QString kServices = QStringLiteral("/bin/vexil-local-services");
// The log line taken as the sign that the studio has come up.
const QString kStarted = QStringLiteral("VexilRazeStudio launch duration");

} // namespace

TEST(ScriptsRun, HelpSaysWhatIsStartedAndHowToUseOtherHosts)
{
    RunScript run({QStringLiteral("--help")});
    ASSERT_TRUE(run.waitForExit(30000));
    EXPECT_EQ(run.exitCode(), 0);
    // The script has exited by now, so this is the full help text.
    const QString help = run.output();
    for (const char *told : {"vexil-local-services", "RTMP ingest", "rtmp://127.0.0.1:1935/live", "mosquitto",
                             "--deployment FILE", "VEXIL_DEPLOYMENT_FILE", "starts nothing local", "Ctrl+C"})
        EXPECT_TRUE(help.contains(QLatin1String(told))) << told << "\n" << help.toStdString();
}

TEST(ScriptsRun, OtherHostsStartTheStudioAloneAgainstThem)
{
    vex::test::StudioRun::enableLocalLog();
    struct Case
    {
        const char *name;
        bool byOption;
    };
    // The option and the environment variable must lead to the same result, so both go through the
    // same checks.
    for (const Case &c : {Case{"--deployment FILE", true}, Case{"the caller's VEXIL_DEPLOYMENT_FILE", false}}) {
        SCOPED_TRACE(c.name);
        vex::test::ProductStandIn hosts;
        QString error;
        ASSERT_TRUE(hosts.start(&error)) << error.toStdString();
        // Signed in before: the login window stays closed.
        ASSERT_TRUE(vex::test::StudioRun::writeSignedInUser(configHome()));
        // A new name per turn, or the launch line of the first case would satisfy the wait of the
        // second.
        const QString session = newSession();
        QStringList arguments;
        QProcessEnvironment extra;
        if (c.byOption)
            arguments << QStringLiteral("--deployment") << hosts.deploymentFile();
        else
            extra.insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), hosts.deploymentFile());
        arguments << QStringLiteral("--log-vexil-session=") + session;
        RunScript run(arguments, extra);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitForMember(kStudio, 60000)) << run.output().toStdString();
        ASSERT_TRUE(waitForStudioLog(session, kStarted, 120000)) << studioLog(session).toStdString();
        bool appInit = false;
        for (const auto &request : hosts.server().requests())
            appInit = appInit || request.path == vex::test::ProductStandIn::appInitPath();
        EXPECT_TRUE(appInit) << "the studio asked the hosts of the file";
        const QList<Member> members = run.members();
        // Checked only after the launch line has been logged; right after the start, missing
        // programs would prove little.
        EXPECT_FALSE(hasMember(members, kServices)) << describe(members).toStdString();
        EXPECT_FALSE(hasMember(members, QStringLiteral("/nginx"))) << describe(members).toStdString();
        EXPECT_FALSE(hasMember(members, QStringLiteral("/mosquitto"))) << describe(members).toStdString();
        run.controlC();
        EXPECT_TRUE(run.waitForExit(60000));
        EXPECT_TRUE(run.waitGroupGone(30000)) << describe(run.members()).toStdString();
    }
}

// The probe module in the studio drives the login window as the newcomer.
QProcessEnvironment probeEnvironment(const QString &action, const QString &password, const QString &report)
{
    // Starts empty and holds just the additions; RunScript lays them over the system environment.
    QProcessEnvironment environment;
    environment.insert("RIR_PLUGINS_PATH", VEX_LOCAL_PROBE_PLUGINS);
    environment.insert("RIR_PLUGINS_DATA_PATH", VEX_LOCAL_PROBE_PLUGINS);
    environment.insert("VEX_LOCAL_PROBE_ACTION", action);
    environment.insert("VEX_LOCAL_PROBE_EMAIL", "newcomer@example.org");
    environment.insert("VEX_LOCAL_PROBE_PASSWORD", password);
    environment.insert("VEX_LOCAL_PROBE_REPORT", report);
    // Saving the picture doesn't create folders, so this one must be there first.
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    // For "signin" the picture is local-services-signin.png, which the probe takes of the alert.
    environment.insert("VEX_LOCAL_PROBE_SHOT", QStringLiteral(VEX_SCREENSHOT_DIR "/local-services-%1.png").arg(action));
    return environment;
}

// Checks what runs beside the studio and what the studio was pointed at; returns the deployment file.
QString checkLocalServices(RunScript &run)
{
    const QList<Member> members = run.members();
    for (const QString &program : {kServices, QStringLiteral("/nginx"), QStringLiteral("/mosquitto")})
        EXPECT_TRUE(hasMember(members, program)) << program.toStdString() << "\n" << describe(members).toStdString();
    // Needs a running studio: the deployment file is read from the studio's own environment, which
    // shows what really reached it. If that can't be read, the result is empty.
    QFile environ(QStringLiteral("/proc/%1/environ").arg(run.memberPid(kStudio)));
    if (!environ.open(QIODevice::ReadOnly))
        return {};
    QString deploymentFile;
    for (const QByteArray &item : environ.readAll().split('\0')) {
        // The name with its equals sign is 22 characters long, so mid(22) leaves just the path.
        if (item.startsWith("VEXIL_DEPLOYMENT_FILE="))
            deploymentFile = QString::fromLocal8Bit(item.mid(22));
    }
    QFile deployment(deploymentFile);
    EXPECT_TRUE(deployment.open(QIODevice::ReadOnly)) << deploymentFile.toStdString();
    const QJsonObject settings = QJsonDocument::fromJson(deployment.readAll()).object();
    const QString gateway = settings.value("hosts").toObject().value("gateway").toString();
    // The loopback address shows that the studio uses the services on this machine; any port will
    // do.
    EXPECT_TRUE(gateway.startsWith("http://127.0.0.1:")) << gateway.toStdString();
    return deploymentFile;
}

TEST(ScriptsRun, ANewcomerSignsUpOnTheLocalServicesWhichEndWithTheStudio)
{
    vex::test::StudioRun::enableLocalLog();
    // Holds the account file and the recordings; the recordings are read after the run that wrote
    // them has ended.
    const QString state = QDir::homePath() + QStringLiteral("/.local/share/vexil-local-services");
    QTemporaryDir folder;
    const QString password = QStringLiteral("First-stream1!");
    // A fresh home holds no stored sign-in (another test of this program may have left one).
    QFile::remove(configHome() + QStringLiteral("/VexilRazeStudio/user/cache"));

    // A fresh home: the login window; signing up signs in and opens the main window.
    {
        const QString session = newSession();
        const QString report = folder.filePath("signup.json");
        QProcessEnvironment environment = probeEnvironment("signup", password, report);
        // Makes the probe go on after the sign-up. The stream key set next also names the
        // recording checked at the end.
        environment.insert("VEX_LOCAL_PROBE_GOLIVE", "1");
        environment.insert("VEX_LOCAL_PROBE_STREAM_KEY", "newcomer-live");
        RunScript run({QStringLiteral("--log-vexil-session=") + session}, environment);
        ASSERT_TRUE(run.started());
        // The probe writes "acted" once the form is sent, which says nothing about the outcome;
        // the log lines below do.
        ASSERT_TRUE(vex::test::waitForReport(report, "acted"))
            << run.output().toStdString() << studioLog(session).toStdString();
        ASSERT_TRUE(waitForStudioLog(session, "main window shown", 120000)) << studioLog(session).toStdString();
        EXPECT_TRUE(studioLog(session).contains("login window finished, signed in: yes"));
        const QString deploymentFile = checkLocalServices(run);

        QFile accounts(state + "/accounts.json");
        ASSERT_TRUE(accounts.open(QIODevice::ReadOnly));
        const QByteArray stored = accounts.readAll();
        EXPECT_TRUE(stored.contains("newcomer@example.org"));
        EXPECT_FALSE(stored.contains(password.toUtf8())) << "the account file holds no password in clear";
        // Qt's permission flags use one hex digit per class: 0x0070 is the group and 0x0007 all
        // others. A file open to its owner alone gives 0 here.
        EXPECT_EQ(QFileInfo(accounts.fileName()).permissions() & 0x0077, 0);

        // What the script tells the newcomer: the ingest to stream to, which records what arrives.
        const QRegularExpressionMatch ingest =
            QRegularExpression(QStringLiteral("RTMP ingest: (rtmp://127\\.0\\.0\\.1:[0-9]+/live)")).match(run.output());
        ASSERT_TRUE(ingest.hasMatch()) << run.output().toStdString();
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
        // With -re the two seconds of test picture are sent in real time; at 15 frames a second
        // that makes 30 frames.
        ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel", "error", "-re", "-f", "lavfi", "-i",
                                "testsrc=size=320x240:rate=15:duration=2", "-c:v", "libx264", "-preset", "ultrafast",
                                "-f", "flv", ingest.captured(1) + "/first-stream"});
        ASSERT_TRUE(ffmpeg.waitForFinished(60000));
        EXPECT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAll().toStdString();

        // The newcomer adds a custom channel to that ingest in the channels bar, goes live and finishes.
        ASSERT_TRUE(vex::test::waitForReport(report, "liveFinished", 240000))
            << QJsonDocument(vex::test::readReport(report)).toJson().toStdString() << studioLog(session).toStdString();
        // The probe writes liveFinished as the last entry of a live, so the others are already in
        // the report.
        const QJsonObject live = vex::test::readReport(report);
        EXPECT_EQ(live.value("channelServer").toString(), ingest.captured(1));
        EXPECT_TRUE(live.value("wasLive").toBool());
        EXPECT_TRUE(live.value("endViewShown").toBool()) << "the end view follows the live";

        // The studio quits: the script ends the services, the broker and the ingest.
        const qint64 studio = run.memberPid(kStudio);
        // A pid of 0 would make the kill() below signal the test program's own group.
        ASSERT_GT(studio, 0);
        ::kill(pid_t(studio), SIGINT);
        // Only the studio got the signal, so the script itself has to end the rest.
        ASSERT_TRUE(run.waitForExit(90000)) << run.output().toStdString();
        EXPECT_TRUE(run.waitGroupGone(30000)) << "no process is left: " << describe(run.members()).toStdString();
        EXPECT_FALSE(QFileInfo::exists(deploymentFile)) << "the run's deployment file goes with it";
        const QString recording = state + "/ingest/first-stream.flv";
        // The recording may not be readable at once, so probing is repeated for up to 10 seconds.
        vex::test::ProbeResult probe = vex::test::probe_media(recording, true);
        for (QDeadlineTimer recorded(10000); !probe.ok && !recorded.hasExpired();
             probe = vex::test::probe_media(recording, true))
            QThread::msleep(200);
        ASSERT_TRUE(probe.ok) << probe.error.toStdString();
        // More than half of the 30 frames sent, which leaves room for some lost at either end.
        EXPECT_GT(probe.video_frames, 15);
        probe = vex::test::probe_media(state + "/ingest/newcomer-live.flv", true);
        ASSERT_TRUE(probe.ok) << "the studio's live reached the ingest: " << probe.error.toStdString();
        // The probe ends the live no sooner than 8 seconds after pressing go-live, so 30 frames is
        // a low bar.
        EXPECT_GT(probe.video_frames, 30);
    }

    // Signed out again, a wrong password gets the login's alert; Ctrl+C then ends everything.
    ASSERT_TRUE(QFile::remove(configHome() + QStringLiteral("/VexilRazeStudio/user/cache")));
    {
        const QString session = newSession();
        const QString report = folder.filePath("signin.json");
        // The same address as in the sign-up with another password, so the alert has to be about
        // the password.
        RunScript run({QStringLiteral("--log-vexil-session=") + session},
                      probeEnvironment("signin", QStringLiteral("Wrong-guess9!"), report));
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(vex::test::waitForReport(report, "alertShown"))
            << run.output().toStdString() << studioLog(session).toStdString();
        const QJsonObject answer = vex::test::readReport(report);
        // The probe also writes alertShown, as false, when its tries run out, so the value counts
        // and not just the entry.
        EXPECT_TRUE(answer.value("alertShown").toBool()) << QJsonDocument(answer).toJson().toStdString();
        EXPECT_TRUE(answer.value("alertText").toString().contains("password", Qt::CaseInsensitive))
            << QJsonDocument(answer).toJson().toStdString();
        // A refused sign-in must not open the main window.
        EXPECT_FALSE(studioLog(session).contains("main window shown"));
        checkLocalServices(run);
        // This time the signal reaches the whole group at once, not just the studio.
        run.controlC();
        ASSERT_TRUE(run.waitForExit(90000)) << run.output().toStdString();
        EXPECT_TRUE(run.waitGroupGone(30000)) << "no process is left: " << describe(run.members()).toStdString();
    }
}
