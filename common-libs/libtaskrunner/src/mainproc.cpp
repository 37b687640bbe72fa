// The controlling side of the task runner.

#include "vex-task-mainproc.h"

#include "task-log.h"

#include <vex-async.h>
#include <vex-debug.h>
#include <vex-json.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QSettings>
#include <QTimer>

#include <optional>

namespace vex::task::mainproc {

using vex::ipc::mainproc::CloseWay;
using vex::ipc::mainproc::Subproc;

class TaskImpl
{
public:
    State state = State::NotStarted;
    QString name;
    bool parallel = true;
    int timeout = -1;
    bool must = true;
    bool silent = true;
    CloseWay closeWay = CloseWay::Kill;
    int closeTimeout = 1000;
    int closeExitCode = 0;
    QStringList dependencies;
    QString exe;
    QStringList params;
    QHash<QString, QVariant> attrs;
    QMap<QByteArray, QString> translations;
    bool resultReported = false;
    Subproc subproc;
    bool normal = false;
    std::optional<int> exitCode;
    std::optional<QHash<QString, QVariant>> exitAttrs;
    QString msg;
    // Set when the program path leaves the application folder.
    QString pathError;
    // Counts the starts, so that a time-out of an earlier start does nothing.
    int generation = 0;

    bool isFinished() const
    {
        return state == State::Ok || state == State::Failed || state == State::FailedWithDeps ||
               state == State::Timeout;
    }

    QHash<QString, QVariant> result() const
    {
        QHash<QString, QVariant> map{{QStringLiteral("name"), name}, {QStringLiteral("normal"), normal}};
        if (exitCode)
            map.insert(QStringLiteral("exitCode"), *exitCode);
        if (exitAttrs)
            map.insert(QStringLiteral("exitAttrs"), *exitAttrs);
        map.insert(QStringLiteral("msg"), msg);
        return map;
    }

    void closeByWay()
    {
        if (closeWay == CloseWay::Kill)
            subproc.kill(closeExitCode);
        else
            subproc.close();
    }
};

namespace {

class Runner
{
public:
    QList<std::shared_ptr<TaskImpl>> tasks;
    Listener listener;
    QStringList runArgs;
    QHash<QString, QVariant> runAttrs;
    QList<std::shared_ptr<TaskImpl>> runList;
    bool inPass = false;
    bool continuePending = false;

    std::shared_ptr<TaskImpl> find(const QString &name) const
    {
        for (const auto &task : tasks) {
            if (task->name == name)
                return task;
        }
        return nullptr;
    }

    void deliver(const std::shared_ptr<TaskImpl> &task, Event event, const QHash<QString, QVariant> &params)
    {
        if (listener)
            listener(Task(task), event, params);
    }

    bool checkDependencies(const std::shared_ptr<TaskImpl> &task, QList<std::shared_ptr<TaskImpl>> &accepted)
    {
        for (const QString &name : task->dependencies) {
            const auto dependency = find(name);
            if (!dependency)
                return false;
            if (dependency->must && dependency->state != State::Ok)
                return false;
            accepted.append(dependency);
        }
        return true;
    }

    bool openProgram(const std::shared_ptr<TaskImpl> &task, const QList<std::shared_ptr<TaskImpl>> &accepted,
                     const QStringList &args, const QHash<QString, QVariant> &attrs)
    {
        if (task->state == State::Running)
            return true;
        const Subproc &sub = task->subproc;
        sub.resetArgs();
        sub.params().args(sub.params().args() + args);
        sub.resetAttrs();
        QHash<QString, QVariant> merged = sub.params().attrs();
        const auto mergeIn = [&merged](const QHash<QString, QVariant> &more) {
            for (auto it = more.cbegin(); it != more.cend(); ++it)
                merged.insert(it.key(), it.value());
        };
        mergeIn(task->attrs);
        mergeIn(attrs);
        for (const auto &dependency : accepted) {
            if (dependency->state == State::Ok && dependency->exitAttrs)
                mergeIn(*dependency->exitAttrs);
        }
        sub.params().attrs(merged);
        return sub.open();
    }

    // 1 when the dependencies allowed the attempt, 0 when not.
    int open(const std::shared_ptr<TaskImpl> &task, const QStringList &args, const QHash<QString, QVariant> &attrs)
    {
        QList<std::shared_ptr<TaskImpl>> accepted;
        if (!checkDependencies(task, accepted))
            return 0;
        if (!task->pathError.isEmpty()) {
            TASK_WARN("task program outside the application folder, name: %s", TASK_STR(task->name));
            report(task, false, kOpenFailedCode, {}, task->pathError);
            return 1;
        }
        if (!openProgram(task, accepted, args, attrs)) {
            report(task, false, kOpenFailedCode, {}, QStringLiteral("open failed"));
            return 1;
        }
        task->state = State::Running;
        const int generation = ++task->generation;
        if (task->timeout >= 0) {
            const std::weak_ptr<TaskImpl> weak = task;
            QTimer::singleShot(task->timeout, QCoreApplication::instance(), [this, weak, generation] {
                const auto current = weak.lock();
                if (!current || current->generation != generation || current->state != State::Running)
                    return;
                TASK_DEBUG("%s task timeout and will be killed", TASK_STR(current->name));
                current->state = State::Timeout;
                // A close request that cannot reach the program (not joined yet) must not leave it running.
                if (current->closeWay == CloseWay::Close && !current->subproc.close())
                    current->subproc.kill(current->closeExitCode);
                else if (current->closeWay == CloseWay::Kill)
                    current->subproc.kill(current->closeExitCode);
            });
        }
        return 1;
    }

    int pass()
    {
        int counter = 0;
        inPass = true;
        const auto list = runList;
        for (const auto &task : list) {
            // A timed-out task whose program has not ended yet still holds the run.
            if (task->state == State::Timeout && !task->resultReported) {
                ++counter;
                continue;
            }
            if (task->isFinished())
                continue;
            if (task->state == State::Running) {
                ++counter;
                continue;
            }
            if (task->parallel) {
                counter += open(task, runArgs, runAttrs);
                continue;
            }
            if (counter != 0)
                continue;
            counter = open(task, runArgs, runAttrs);
            break;
        }
        inPass = false;
        return counter;
    }

    void afterPass()
    {
        while (continuePending) {
            continuePending = false;
            continueRun();
        }
    }

    void report(const std::shared_ptr<TaskImpl> &task, bool normal, int exitCode,
                const QHash<QString, QVariant> &exitAttrs, const QString &msg, bool endOfRun = false)
    {
        if (task->resultReported)
            return;
        task->resultReported = true;
        if (task->state != State::FailedWithDeps && task->state != State::Timeout)
            task->state = normal && exitCode == 0 ? State::Ok : State::Failed;
        task->normal = normal;
        task->exitCode = exitCode;
        task->exitAttrs = exitAttrs;
        task->msg = msg;
        QHash<QString, QVariant> params = task->result();
        deliver(task, Event::TaskFinished, params);
        if (endOfRun)
            return;
        if (inPass) {
            continuePending = true;
            return;
        }
        continueRun();
    }

    void continueRun()
    {
        if (runList.isEmpty())
            return;
        const int counted = pass();
        if (counted > 0) {
            afterPass();
            return;
        }
        const auto list = runList;
        for (const auto &task : list) {
            if (task->isFinished())
                continue;
            task->state = State::FailedWithDeps;
            TASK_DEBUG("task failed with dependencies, name: %s", TASK_STR(task->name));
            report(task, false, kFailedWithDepsCode, {}, QStringLiteral("failed with dependencies"), true);
        }
        QVariantList results;
        bool ok = true;
        for (const auto &task : list) {
            results.append(task->result());
            ok = ok && task->state == State::Ok;
        }
        runArgs.clear();
        runAttrs.clear();
        runList.clear();
        deliver(nullptr, Event::AllTasksFinished, {{QStringLiteral("ok"), ok}, {QStringLiteral("tasks"), results}});
    }

    void onChannelEvent(const std::weak_ptr<TaskImpl> &weak, vex::ipc::Event event,
                        const QHash<QString, QVariant> &params)
    {
        const auto task = weak.lock();
        if (!task)
            return;
        switch (event) {
        case vex::ipc::Event::SubprocProgressChanged:
            TASK_DEBUG("task process Event::SubprocProgressChanged, name: %s", TASK_STR(task->name));
            deliver(task, Event::ProgressChanged,
                    {{QStringLiteral("name"), task->name},
                     {QStringLiteral("percent"), params.value(QStringLiteral("percent")).toInt()},
                     {QStringLiteral("msg"), params.value(QStringLiteral("msg")).toString()}});
            break;
        case vex::ipc::Event::SubprocExiting:
            TASK_DEBUG("task process Event::SubprocExiting, name: %s", TASK_STR(task->name));
            report(task, true, params.value(QStringLiteral("exitCode")).toInt(),
                   params.value(QStringLiteral("exitAttrs")).toHash(),
                   params.value(QStringLiteral("exitMsg")).toString());
            break;
        case vex::ipc::Event::SubprocExited:
            TASK_DEBUG("task process Event::SubprocExited, name: %s", TASK_STR(task->name));
            report(task, params.value(QStringLiteral("normal")).toBool(), task->subproc.exitCode(),
                   task->subproc.exitAttrs(), task->subproc.exitMsg());
            break;
        default:
            break;
        }
    }
};

Runner &runner()
{
    static Runner instance;
    return instance;
}

struct Registration
{
    Registration()
    {
        vex_qapp_deconstruct_add_cb([] { shutdown(); });
    }
};
const Registration g_registration;

// The canonical form of a path that may not exist yet.
QString resolvedPath(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : folder + QLatin1Char('/') + info.fileName();
}

bool insideFolder(const QString &path, const QString &folder)
{
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return false;
    const QString resolved = resolvedPath(path);
    return resolved.startsWith(root + QLatin1Char('/'));
}

QMap<QByteArray, QString> readLocale(const QString &localeDir, const QString &locale, const QString &appFolder)
{
    QMap<QByteArray, QString> texts;
    const QString file = localeDir + QLatin1Char('/') + locale + QStringLiteral(".ini");
    if (!QFileInfo::exists(file) || !insideFolder(file, appFolder))
        return texts;
    QSettings settings(file, QSettings::IniFormat);
    for (const QString &key : settings.allKeys()) {
        const QVariant value = settings.value(key);
        // The INI reader splits an unquoted text at its commas into a list, whose plain string form
        // is empty: such a text would be lost. Joined back, it reads as written.
        texts.insert(key.toUtf8(), value.typeId() == QMetaType::QStringList
                                       ? value.toStringList().join(QStringLiteral(", "))
                                       : value.toString());
    }
    return texts;
}

QStringList stringList(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isArray() ? vex_to_string_list(value.toArray()) : QStringList();
}

} // namespace

// ---- Task --------------------------------------------------------------------------

Task Task::from(const QString &name)
{
    if (!vex_current_is_main_thread())
        return {};
    return Task(runner().find(name));
}

QString Task::name() const
{
    return d ? d->name : QString();
}
bool Task::parallel() const
{
    return d && d->parallel;
}
int Task::timeout() const
{
    return d ? d->timeout : -1;
}
bool Task::must() const
{
    return d && d->must;
}
bool Task::silent() const
{
    return d && d->silent;
}
QStringList Task::dependencies() const
{
    return d ? d->dependencies : QStringList();
}
QString Task::exe() const
{
    return d ? d->exe : QString();
}
QStringList Task::params() const
{
    return d ? d->params : QStringList();
}
State Task::state() const
{
    return d ? d->state : State::NotStarted;
}
QString Task::tr(const char *key) const
{
    return d ? d->translations.value(QByteArray(key)) : QString();
}
QString Task::tr(const QString &key) const
{
    return d ? d->translations.value(key.toUtf8()) : QString();
}
bool Task::isRunning() const
{
    return d && d->state == State::Running;
}
bool Task::isFinished() const
{
    return d && d->isFinished();
}
bool Task::isOk() const
{
    return d && d->state == State::Ok;
}
bool Task::isFailed() const
{
    return d && d->state == State::Failed;
}
bool Task::isFailedWithDeps() const
{
    return d && d->state == State::FailedWithDeps;
}
bool Task::isTimeout() const
{
    return d && d->state == State::Timeout;
}
QHash<QString, QVariant> Task::result() const
{
    return d ? d->result() : QHash<QString, QVariant>();
}

bool Task::open(const QStringList &args, const QHash<QString, QVariant> &attrs) const
{
    if (!d || !vex_current_is_main_thread())
        return false;
    if (d->state == State::Running)
        return true;
    return runTasks({d->name}, args, attrs, false) == 1;
}

void Task::close() const
{
    if (d && vex_current_is_main_thread() && d->state == State::Running)
        d->closeByWay();
}

void Task::wait(int timeoutMs) const
{
    if (d && vex_current_is_main_thread() && d->state == State::Running)
        d->subproc.wait(timeoutMs);
}

// ---- free functions -------------------------------------------------------------------

int load(const QString &folder, const QString &locale)
{
    return load(folder, folder, locale);
}

int load(const QString &folder, const QString &appFolder, const QString &locale)
{
    if (!vex_current_is_main_thread())
        return -1;
    QJsonDocument document;
    if (!vex_read_json(document, folder + QStringLiteral("/tasks.json")))
        return -1;
    vex_env_add_path(appFolder);
    Runner &r = runner();
    int added = 0;
    const QJsonArray entries = document.isArray() ? document.array() : QJsonArray();
    for (const QJsonValue &entry : entries) {
        const QJsonObject object = entry.toObject();
        const QString name = object.value(QStringLiteral("name")).toString();
        // A task without a name cannot become a sub-process of the channel.
        if (name.isEmpty() || r.find(name))
            continue;
        auto task = std::make_shared<TaskImpl>();
        task->name = name;
        task->parallel = getBool(object, QStringLiteral("parallel"), true);
        task->timeout = getInt(object, QStringLiteral("timeout"), -1);
        task->must = getBool(object, QStringLiteral("must"), true);
        task->silent = getBool(object, QStringLiteral("silent"), true);
        task->dependencies = stringList(object, QStringLiteral("dependencies"));
        task->exe = object.value(QStringLiteral("exe")).toString();
        task->params = stringList(object, QStringLiteral("params"));
        task->attrs = object.value(QStringLiteral("attrs")).toObject().toVariantHash();
        task->closeWay =
            getCloseWay(object, QStringList{QStringLiteral("close"), QStringLiteral("way")}, CloseWay::Kill);
        task->closeTimeout = getInt(object, QStringList{QStringLiteral("close"), QStringLiteral("timeout")}, 1000);
        task->closeExitCode = getInt(object, QStringList{QStringLiteral("close"), QStringLiteral("exitCode")}, 0);

        const QString program = appFolder + QLatin1Char('/') + task->exe;
        if (!insideFolder(program, appFolder))
            task->pathError = QStringLiteral("program outside the application folder");
        const QString localeDir = appFolder + QLatin1Char('/') + name + QStringLiteral("/locale");

        vex::ipc::mainproc::Params params;
        params.name(name).program(program).args(task->params);
        params.attr(QStringLiteral("parallel"), task->parallel)
            .attr(QStringLiteral("timeout"), task->timeout)
            .attr(QStringLiteral("must"), task->must)
            .attr(QStringLiteral("silent"), task->silent)
            .attr(QStringLiteral("dependencies"), task->dependencies)
            .attr(QStringLiteral("params"), task->params)
            .attr(QStringLiteral("localeDir"), localeDir)
            .attr(QStringLiteral("locale"), locale);
        params.autoClose(false, CloseWay::Kill, 1000, 0);
        const std::weak_ptr<TaskImpl> weak = task;
        params.listen(QCoreApplication::instance(),
                      [weak](Subproc, vex::ipc::Event event, const QHash<QString, QVariant> &values) {
                          runner().onChannelEvent(weak, event, values);
                      });
        task->subproc = vex::ipc::mainproc::create(params);
        if (!task->subproc)
            continue;
        task->subproc.saveDefaultProgram();
        task->subproc.saveDefaultArgs();
        task->subproc.saveDefaultAttrs();
        r.tasks.append(task);
        task->translations = readLocale(localeDir, locale, appFolder);
        ++added;
    }
    return added;
}

void listen(const Listener &listener)
{
    if (vex_current_is_main_thread())
        runner().listener = listener;
}

int run(const QStringList &args, const QHash<QString, QVariant> &attrs, bool onlyUnfinished)
{
    if (!vex_current_is_main_thread())
        return -1;
    QStringList names;
    for (const auto &task : runner().tasks)
        names.append(task->name);
    return runTasks(names, args, attrs, onlyUnfinished);
}

int run(const QStringList &names, const QStringList &args, const QHash<QString, QVariant> &attrs, bool onlyUnfinished)
{
    if (!vex_current_is_main_thread())
        return -1;
    if (names.isEmpty())
        return 0;
    return runTasks(names, args, attrs, onlyUnfinished);
}

int runTasks(const QStringList &names, const QStringList &args, const QHash<QString, QVariant> &attrs,
             bool onlyUnfinished)
{
    if (!vex_current_is_main_thread())
        return -1;
    Runner &r = runner();
    if (!r.runList.isEmpty())
        return -2;
    if (names.isEmpty())
        return 0;
    QStringList queued;
    for (const QString &name : names) {
        const auto task = r.find(name);
        if (!task || queued.contains(name))
            continue;
        if (onlyUnfinished && task->isFinished())
            continue;
        task->state = State::NotStarted;
        task->resultReported = false;
        task->normal = false;
        task->exitCode.reset();
        task->exitAttrs.reset();
        task->msg.clear();
        r.runList.append(task);
        queued.append(name);
    }
    if (r.runList.isEmpty())
        return 0;
    r.runArgs = args;
    r.runAttrs = attrs;
    const int counted = r.pass();
    r.afterPass();
    // A run in which nothing could start ends here: left queued, it would never finish and every
    // later run would be refused as in progress.
    if (counted == 0)
        r.continueRun();
    return counted;
}

int continueRunTasks()
{
    if (!vex_current_is_main_thread())
        return -1;
    Runner &r = runner();
    if (r.runList.isEmpty())
        return -1;
    const int counted = r.pass();
    r.afterPass();
    return counted;
}

void close()
{
    if (!vex_current_is_main_thread())
        return;
    for (const auto &task : runner().tasks) {
        if (task->state == State::Running)
            task->closeByWay();
    }
}

void wait(int timeoutMs)
{
    if (!vex_current_is_main_thread())
        return;
    QElapsedTimer timer;
    timer.start();
    for (const auto &task : runner().tasks) {
        if (task->state != State::Running)
            continue;
        if (timeoutMs < 0) {
            task->subproc.wait(-1);
            continue;
        }
        const qint64 left = timeoutMs - timer.elapsed();
        if (left < 1)
            break;
        task->subproc.wait(static_cast<int>(left));
    }
}

void shutdown()
{
    if (!vex_current_is_main_thread())
        return;
    Runner &r = runner();
    for (const auto &task : r.tasks) {
        if (task->subproc.status() != vex::ipc::Status::Stopped)
            task->closeByWay();
    }
    for (const auto &task : r.tasks) {
        if (task->subproc.status() != vex::ipc::Status::Stopped)
            task->subproc.wait(task->closeTimeout);
    }
    r.runList.clear();
    r.tasks.clear();
}

} // namespace vex::task::mainproc
