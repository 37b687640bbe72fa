#pragma once

// What the benches of the whole program share: a fresh user folder for each start, a collection
// made current on a 1080p30 canvas, the bundle's program started against the stand-in services,
// and readings of its process and of the machine.

#include <vex-product-stand-in.h>
#include <vex-studio-run.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>

namespace vex::bench {

bool write_file(const QString &path, const QByteArray &bytes);

// A fresh user: HOME and the XDG folders inside `root`, for the program started next.
void use_home(const QString &root);

// A path inside the program's folder of the current user.
QString user_path(const QString &relative);

// Makes the collection current for the program, on a 1080p30 canvas; `output` is appended to the
// profile (an "[Output]" block, say).
void install_collection(const QString &name, const QByteArray &json, const QByteArray &output = {});

// A collection file: the scenes and sources given as JSON objects, "Scene 1" current.
QByteArray collection(const QString &name, const QStringList &scenes, const QStringList &sources);

// A scene named "Scene <number>" with the items in a grid of ten columns.
QString scene(int number, const QStringList &items);

// `count` image, text and colour sources named "<prefix> 1" ... (four pictures, three texts, three
// colours in every ten).
QStringList mixed_sources(const QString &prefix, int count, const QString &picture);
QStringList names_of(const QString &prefix, int count);

bool run_ffmpeg(const QStringList &args);

// utime + stime of a process in seconds, and its resident memory in MiB.
bool process_times(qint64 pid, double *cpu_s, double *rss_mib);

// utime + stime in seconds of each thread of a process, summed by thread name (the main thread as
// "main"; threads nobody named carry the program's name).
bool thread_times(qint64 pid, std::map<QString, double> *cpu_s_by_name);

// "1.23 4.56 7.89", the machine's load averages.
QString load_average();

struct Start
{
    bool shown = false;
    qint64 ms = 0;
};

// Starts the program for the current user folder and waits for its main window.
Start start(vex::test::StudioRun &run, const vex::test::ProductStandIn &services);

// Ctrl+C, and a line when the program does not end.
void stop(vex::test::StudioRun &run);

// Whether the run loaded the collection written for it rather than a default one.
const char *loaded(const vex::test::StudioRun &run);

// The last lines of the run's log, for a run that went wrong (the whole log also goes to the
// file VEX_BENCH_KEEP_LOG names, when set).
void print_log_tail(const vex::test::StudioRun &run, int lines = 30);

} // namespace vex::bench
