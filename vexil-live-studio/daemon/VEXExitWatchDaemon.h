#pragma once
// Watches one studio process and starts it again when its exit code asks for it,
// up to the retry limit; never after a normal end ("over"), a start-up failure or a
// time-out, or when the studio runs under a debugger. Lives on the main thread.
//
// On Linux the exit code of a process that is not our child cannot be read: the
// studio writes it into its exit stage before it ends with it, and a missing exit
// stage is the sign of a crash.
#include "VEXProcessEndWatch.h"
#include "daemon-options.h"
#include "exit-stage.h"

#include <QObject>
#include <QString>
#include <QStringList>

class VEXExitWatchDaemon : public QObject
{
    Q_OBJECT
public:
    // How the daemon ends (its exit code).
    enum Outcome {
        NormalEnd = 0,
        CannotWatch = 1,
        LimitReached = 2,
        RestartFailed = 3,
        UnderDebugger = 4,
        NotRestarted = 5,
    };
    Q_ENUM(Outcome)

    explicit VEXExitWatchDaemon(const DaemonOptions &options, QObject *parent = nullptr);
    ~VEXExitWatchDaemon() override;

    // Creates the exit-stage segment of the studio and starts watching it.
    bool start(QString *error);
    int restarts() const { return m_restarts; }
    uint32_t watchedPid() const { return m_watch.processId(); }

    // The arguments of a restart with that many restarts left.
    static QStringList restartArguments(const DaemonOptions &options, int remaining, const QString &subSession);

signals:
    void finished(int outcome);

private:
    void onEnded(uint32_t pid);
    void restart();
    void onRestarted(bool success, int pid);
    void finish(Outcome outcome);

    DaemonOptions m_options;
    VEXProcessEndWatch m_watch;
    ExitStage m_stage;
    QString m_program;
    int m_restarts = 0;
    bool m_finished = false;
};
