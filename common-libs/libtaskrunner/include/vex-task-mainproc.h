#pragma once

// The controlling side of the task runner: loads "tasks.json" from a folder
// and runs its tasks as channel sub-processes, with dependencies, parallel or
// one-at-a-time scheduling, time-outs and collected results. Main thread only.
//
// A task's program must lie inside the application folder (after resolving
// links); one that points elsewhere fails with exit code 20000.

#include "vex-task.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

#include "vex-taskrunner-export.h"

VEX_TASKRUNNER_BEGIN_EXPORTS

namespace vex::task::mainproc {

enum class State {
    NotStarted = 0,
    Running = 1,
    Ok = 2,
    Failed = 3,
    FailedWithDeps = 4,
    Timeout = 5,
};

class TaskImpl;

class Task
{
public:
    Task() = default;
    explicit Task(std::shared_ptr<TaskImpl> impl) : d(std::move(impl)) {}

    // The first loaded task of that name, or a null handle.
    static Task from(const QString &name);

    explicit operator bool() const { return d != nullptr; }
    QString name() const;
    bool parallel() const;
    int timeout() const;
    bool must() const;
    bool silent() const;
    QStringList dependencies() const;
    QString exe() const;
    QStringList params() const;
    State state() const;
    QString tr(const char *key) const;
    QString tr(const QString &key) const;

    bool isRunning() const;
    bool isFinished() const;
    bool isOk() const;
    bool isFailed() const;
    bool isFailedWithDeps() const;
    bool isTimeout() const;

    // The result map of the last run: name, normal, exitCode and exitAttrs once set, msg.
    QHash<QString, QVariant> result() const;

    bool open(const QStringList &args, const QHash<QString, QVariant> &attrs) const;
    void close() const;
    void wait(int timeoutMs) const;

    std::shared_ptr<TaskImpl> impl() const { return d; }

private:
    std::shared_ptr<TaskImpl> d;
};

using Listener = std::function<void(Task, vex::task::Event, const QHash<QString, QVariant> &)>;

// The number of tasks added, -1 when the list cannot be read.
int load(const QString &folder, const QString &locale);
int load(const QString &folder, const QString &appFolder, const QString &locale);
void listen(const Listener &listener);
int run(const QStringList &args, const QHash<QString, QVariant> &attrs, bool onlyUnfinished);
int run(const QStringList &names, const QStringList &args, const QHash<QString, QVariant> &attrs, bool onlyUnfinished);
// -2 while a run is in progress, 0 when nothing was queued, else the first pass's count.
int runTasks(const QStringList &names, const QStringList &args, const QHash<QString, QVariant> &attrs,
             bool onlyUnfinished);
// One scheduling pass; -1 when no run is in progress.
int continueRunTasks();
void close();
void wait(int timeoutMs);
// The application teardown step, also callable directly.
void shutdown();

} // namespace vex::task::mainproc

VEX_TASKRUNNER_END_EXPORTS
