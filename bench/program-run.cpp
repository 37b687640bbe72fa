/*
 * Points the bench at a user folder, fills it with a generated scene collection, drives one run of
 * the program and reads CPU time, memory and load from /proc. The current user is process-wide
 * state: use_home puts it into the environment and user_path reads it back, so use_home has to
 * come before install_collection and start. Collections are plain text assembled from the inside
 * out: scene and mixed_sources give JSON objects, collection wraps them, and install_collection
 * writes the result beside the profile.
 */
#include "program-run.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

#include <cstdio>

using vex::test::ProductStandIn;
using vex::test::StudioRun;

namespace vex::bench {

// Creates missing parent folders first and replaces a file that exists. A failed open or a short
// write gives false.
bool write_file(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void use_home(const QString &root)
{
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + "/.config").toUtf8());
    qputenv("XDG_CACHE_HOME", (root + "/.cache").toUtf8());
    qputenv("XDG_DATA_HOME", (root + "/.local/share").toUtf8());
    qputenv("XDG_STATE_HOME", (root + "/.local/state").toUtf8());
    // A runtime folder of its own: the program's single-instance lock lies there, and another
    // program of the same user (a test, a run that did not end) does not keep this one from starting.
    qputenv("XDG_RUNTIME_DIR", (root + "/.runtime").toUtf8());
    QDir().mkpath(root + "/.runtime");
    // The XDG rules want the runtime folder open to its owner alone, hence mode 0700 whatever the
    // umask.
    QFile::setPermissions(root + "/.runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QDir().mkpath(root + "/.config");
}

// Relies on XDG_CONFIG_HOME being set; without it the path would start at the file system's root.
QString user_path(const QString &relative)
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/VexilRazeStudio/") + relative;
}

void install_collection(const QString &name, const QByteArray &json, const QByteArray &output)
{
    write_file(user_path("basic/scenes/" + name.toLower() + ".json"), json);
    // The output text lands right after the [Video] keys, so it must open with its own section
    // header or its keys would count as video settings.
    write_file(user_path("basic/profiles/Untitled/basic.ini"),
               "[General]\nName=Untitled\n[Video]\nBaseCX=1920\nBaseCY=1080\nOutputCX=1920\nOutputCY=1080\n"
               "FPSType=1\nFPSInt=30\n" +
                   output);
    // SceneCollectionFile has to match the lower-cased file name written above: "Bench" is stored
    // as bench.json and named here as "bench".
    write_file(user_path("global.ini"), QStringLiteral("[Basic]\nProfile=Untitled\nProfileDir=Untitled\n"
                                                       "SceneCollection=%1\nSceneCollectionFile=%2\n")
                                            .arg(name, name.toLower())
                                            .toUtf8());
}

// Scenes and sources share the one "sources" array. Both values go into a single arg call, so a
// percent sign followed by a digit inside the JSON is not taken for a placeholder. The name is
// inserted unescaped and must hold no quotes or backslashes.
QByteArray collection(const QString &name, const QStringList &scenes, const QStringList &sources)
{
    return QStringLiteral(R"({"current_scene": "Scene 1", "current_program_scene": "Scene 1", "name": "%1",
 "resolution": {"x": 1920, "y": 1080}, "version": 2, "sources": [%2]})")
        .arg(name, (scenes + sources).join(QStringLiteral(",\n")))
        .toUtf8();
}

QString scene(int number, const QStringList &items)
{
    QStringList entries;
    // Ids count from 1 and cells are 180 by 200 pixels: item index 13 gets id 14 at x 540, y 200.
    // From index 60 on, y is 1200, below a 1080-line canvas.
    for (int i = 0; i < items.size(); ++i)
        entries << QStringLiteral(R"({"name": "%1", "id": %2, "pos": {"x": %3, "y": %4}, "visible": true})")
                       .arg(items[i])
                       .arg(i + 1)
                       .arg((i % 10) * 180)
                       .arg((i / 10) * 200);
    // The counter equals the highest item id in use, or 0 for a scene without items.
    return QStringLiteral(R"({"id": "scene", "versioned_id": "scene", "name": "Scene %1",
 "settings": {"id_counter": %2, "items": [%3]}})")
        .arg(number)
        .arg(items.size())
        .arg(entries.join(QStringLiteral(",")));
}

QStringList names_of(const QString &prefix, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("%1 %2").arg(prefix).arg(i + 1);
    return names;
}

// Names come from names_of, so a scene built from names_of with the same prefix and count refers
// to exactly these sources. The kind follows the index modulo 10: a count of 7 gives four
// pictures, three texts and no colour. Colours are opaque and repeatable, as the unsigned product
// wraps at 32 bits: index 7 gives 0xFF84542A.
QStringList mixed_sources(const QString &prefix, int count, const QString &picture)
{
    QStringList sources;
    const QStringList names = names_of(prefix, count);
    for (int i = 0; i < count; ++i) {
        const QString &name = names[i];
        if (i % 10 < 4)
            sources << QStringLiteral(R"({"id": "image_source", "versioned_id": "image_source", "name": "%1",
 "settings": {"file": "%2"}})")
                           .arg(name, picture);
        else if (i % 10 < 7)
            sources << QStringLiteral(R"({"id": "text_ft2_source", "versioned_id": "text_ft2_source_v2", "name": "%1",
 "settings": {"text": "%1", "font": {"face": "DejaVu Sans", "size": 32, "flags": 0}}})")
                           .arg(name);
        else
            sources << QStringLiteral(R"({"id": "color_source", "versioned_id": "color_source_v3", "name": "%1",
 "settings": {"color": %2, "width": 160, "height": 90}})")
                           .arg(name)
                           .arg(0xFF000000u | unsigned(i * 2654435761u % 0xFFFFFF));
    }
    return sources;
}

// False also covers a missing ffmpeg and a run longer than two minutes, which the QProcess
// destructor then kills. Its messages are captured and not printed.
bool run_ffmpeg(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ffmpeg"), QStringList{"-nostdin", "-loglevel", "error", "-y"} + args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The split starts at field 3, so utime and stime sit at indexes 11 and 12; at 100 ticks a second,
// 250 ticks make 2.5 s. On false the outputs are untouched, while an unreadable status file still
// gives true with 0 MiB.
bool process_times(qint64 pid, double *cpu_s, double *rss_mib)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // Fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return false;
    const double tick = double(sysconf(_SC_CLK_TCK));
    *cpu_s = (fields[11].toDouble() + fields[12].toDouble()) / tick;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    *rss_mib = 0;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray &l : status.readAll().split('\n'))
            if (l.startsWith("VmRSS:"))
                *rss_mib = l.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return true;
}

// Sums cover only the threads alive now, so a name's total can fall between two readings when a
// thread ends. The map is emptied even when the result is false.
bool thread_times(qint64 pid, std::map<QString, double> *cpu_s_by_name)
{
    cpu_s_by_name->clear();
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    const QStringList ids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (ids.isEmpty())
        return false;
    const double tick = double(sysconf(_SC_CLK_TCK));
    for (const QString &id : ids) {
        QFile stat(tasks.filePath(id + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue; // the thread ended meanwhile
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        if (fields.size() < 13)
            continue;
        // Threads of one kind (a pool's workers) share a name; numbered names are one kind too.
        QString name = QString::fromUtf8(line.mid(open + 1, close - open - 1)).trimmed();
        // "worker-12" and "worker-3" both end as "worker"; a name of digits alone becomes empty
        // and is counted as "(unnamed)".
        while (!name.isEmpty() &&
               (name.back().isDigit() || name.back() == QLatin1Char('-') || name.back() == QLatin1Char('.')))
            name.chop(1);
        // Threads nobody named carry the program's name; the main thread is told apart.
        if (id.toLongLong() == pid)
            name = QStringLiteral("main");
        (*cpu_s_by_name)[name.isEmpty() ? QStringLiteral("(unnamed)") : name] +=
            (fields[11].toDouble() + fields[12].toDouble()) / tick;
    }
    return true;
}

QString load_average()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() >= 3 ? QString::fromLatin1(fields[0] + ' ' + fields[1] + ' ' + fields[2])
                              : QStringLiteral("unknown");
}

Start start(StudioRun &run, const ProductStandIn &services)
{
    run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
    QElapsedTimer timer;
    // Started before the launch, so the time includes creating the process. When shown is false it
    // only tells how long the attempt lasted.
    timer.start();
    Start s;
    if (run.start({}))
        s.shown = run.waitForLog(QStringLiteral("main window shown"), 120000);
    s.ms = timer.elapsed();
    if (!s.shown)
        print_log_tail(run);
    return s;
}

// Returns after the wait either way, so the program may still be running.
void stop(StudioRun &run)
{
    run.interrupt();
    if (!run.waitForExit(30000))
        std::printf("  (the program did not end within 30 s of Ctrl+C)\n");
}

// Judges the log as it stands at the call, so an early call reports the collection as not loaded.
const char *loaded(const StudioRun &run)
{
    const QString log = run.log();
    return log.contains(QStringLiteral("finish load sources")) &&
                   !log.contains(QStringLiteral("creating default scene"))
               ? "collection loaded"
               : "COLLECTION NOT LOADED";
}

void print_log_tail(const StudioRun &run, int lines)
{
    if (const QString keep = qEnvironmentVariable("VEX_BENCH_KEEP_LOG"); !keep.isEmpty())
        write_file(keep, run.log().toUtf8());
    const QStringList all = run.log().split(QLatin1Char('\n'));
    std::printf("  the run's last log lines:\n");
    // With 200 entries and 30 lines, printing begins at index 170; a shorter log is printed whole.
    for (qsizetype i = std::max<qsizetype>(0, all.size() - lines); i < all.size(); ++i)
        std::printf("    %s\n", qPrintable(all[i]));
    std::fflush(stdout);
}

} // namespace vex::bench
