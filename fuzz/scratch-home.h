#pragma once
// The start of a target whose code reads or writes the user's own files (its
// settings, the channel store, the secret file): Qt's messages go nowhere,
// HOME and the XDG folders point into a scratch folder of the run's own and no
// session bus is named, so nothing reaches this user's files or keyring. The
// folder is on /dev/shm when there: the safe saves' syncs cost nothing in
// memory, and they are most of a saving target's time on a disk.
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

inline QString vex_fuzz_scratch_template()
{
    const QString shm = QStringLiteral("/dev/shm");
    const QString parent = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
    return parent + QStringLiteral("/vex-fuzz-XXXXXX");
}

// Called once from LLVMFuzzerInitialize; App is the application object the code needs.
template <class App> QTemporaryDir &vex_fuzz_start_in_scratch_home(int *argc, char ***argv)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    static QTemporaryDir home(vex_fuzz_scratch_template());
    if (!home.isValid())
        std::abort();
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    static App app(*argc, *argv);
    return home;
}
