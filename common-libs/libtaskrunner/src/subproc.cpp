// The side of a task program.

#include "vex-task-subproc.h"

#include <vex-async.h>
#include <vex-ipc-subproc.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>

namespace vex::task::subproc {

struct ParamsImpl
{
    Listener listener;
};

class TaskImpl
{
public:
    std::shared_ptr<ParamsImpl> params;
    vex::ipc::subproc::Subproc subproc;
    Translator translator;
    bool translatorInstalled = false;
};

namespace {

std::shared_ptr<TaskImpl> g_task;
bool g_closePending = false;

void notifyClose()
{
    if (g_task && g_task->params->listener)
        g_task->params->listener(Task(g_task), vex::task::Event::RequireClose, {});
}

struct Registration
{
    Registration()
    {
        vex_qapp_deconstruct_add_cb([] {
            if (g_task && g_task->translatorInstalled)
                QCoreApplication::removeTranslator(&g_task->translator);
            g_task.reset();
        });
    }
};
const Registration g_registration;

void loadLocale(TaskImpl &task)
{
    const QString file = task.subproc.attr(QStringLiteral("localeDir")).toString() + QLatin1Char('/') +
                         task.subproc.attr(QStringLiteral("locale")).toString() + QStringLiteral(".ini");
    if (!QFileInfo(file).isFile())
        return;
    QSettings settings(file, QSettings::IniFormat);
    QMap<QByteArray, QString> texts;
    for (const QString &key : settings.allKeys()) {
        const QVariant value = settings.value(key);
        // The INI reader splits an unquoted text at its commas into a list, whose plain string form
        // is empty: such a text would be lost. Joined back, it reads as written.
        const QString text = value.typeId() == QMetaType::QStringList ? value.toStringList().join(QStringLiteral(", "))
                                                                      : value.toString();
        texts.insert(key.toUtf8(), text);
    }
    task.translator.setTexts(texts);
    task.translatorInstalled = QCoreApplication::installTranslator(&task.translator);
}

} // namespace

// ---- Params, Translator ------------------------------------------------------------------

Params::Params() : d(std::make_shared<ParamsImpl>()) {}

const Params &Params::listen(const Listener &listener) const
{
    d->listener = listener;
    return *this;
}

Translator::Translator() : m_texts(std::make_shared<QMap<QByteArray, QString>>()) {}

QString Translator::translate(const char *context, const char *sourceText, const char *disambiguation, int n) const
{
    return text(QByteArray(sourceText));
}

bool Translator::isEmpty() const
{
    return !m_texts || m_texts->isEmpty();
}

void Translator::setTexts(const QMap<QByteArray, QString> &texts)
{
    m_texts = std::make_shared<QMap<QByteArray, QString>>(texts);
}

QString Translator::text(const QByteArray &key) const
{
    return m_texts ? m_texts->value(key) : QString();
}

// ---- Task ------------------------------------------------------------------------------------

QStringList Task::args() const
{
    return d ? d->subproc.args() : QStringList();
}

QString Task::env(const char *name, const QString &defaultValue) const
{
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name) : defaultValue;
}

QHash<QString, QVariant> Task::attrs() const
{
    return d ? d->subproc.attrs() : QHash<QString, QVariant>();
}

QVariant Task::attr(const QString &key, const QVariant &defaultValue) const
{
    return d ? d->subproc.attr(key, defaultValue) : defaultValue;
}

QString Task::tr(const char *key) const
{
    return d ? d->translator.text(QByteArray(key)) : QString();
}

QString Task::tr(const QString &key) const
{
    return d ? d->translator.text(key.toUtf8()) : QString();
}

bool Task::progress(int percent, const QString &msg) const
{
    return d && d->subproc.progress(0, percent, msg);
}

void Task::exit(int exitCode, const QHash<QString, QVariant> &exitAttrs, const QString &exitMsg) const
{
    if (d)
        d->subproc.exit(exitCode, exitAttrs, exitMsg);
}

bool Task::hasTranslator() const
{
    return d && d->translatorInstalled;
}

// ---- init --------------------------------------------------------------------------------------

Task init(const Params &params)
{
    if (!vex_current_is_main_thread())
        return {};
    QMutexLocker locker(&vex_global_mutex());
    if (g_task)
        return Task(g_task);

    vex::ipc::subproc::Params channel;
    channel.listen(QCoreApplication::instance(),
                   [](vex::ipc::subproc::Subproc sub, vex::ipc::Event event, const QHash<QString, QVariant> &) {
                       if (event == vex::ipc::Event::RequireClose) {
                           sub.allowClose(true);
                           // During the join the task does not exist yet: tell it once init has made it.
                           if (!g_task)
                               g_closePending = true;
                           else
                               notifyClose();
                       } else if (event == vex::ipc::Event::MainprocExited) {
                           QCoreApplication::quit();
                       }
                   });
    auto task = std::make_shared<TaskImpl>();
    task->params = params.impl();
    task->subproc = vex::ipc::subproc::init(channel);
    g_task = task;
    loadLocale(*task);
    if (g_closePending) {
        g_closePending = false;
        vex_async_call(vex::QObjectPtr<QObject>(QCoreApplication::instance()), [] { notifyClose(); });
    }
    return Task(task);
}

} // namespace vex::task::subproc
