#pragma once

// The side of a task program: joins the runner's channel, gives the program
// its arguments, attributes and texts, reports progress and the exit.

#include "vex-task.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <QVariant>

#include <functional>
#include <memory>

#include "vex-taskrunner-export.h"

VEX_TASKRUNNER_BEGIN_EXPORTS

namespace vex::task::subproc {

class Task;
class TaskImpl;
struct ParamsImpl;

using Listener = std::function<void(Task, vex::task::Event, const QHash<QString, QVariant> &)>;

class Params
{
public:
    Params();
    const Params &listen(const Listener &listener) const;
    std::shared_ptr<ParamsImpl> impl() const { return d; }

private:
    std::shared_ptr<ParamsImpl> d;
};

// Texts by their UTF-8 key; an unknown key gives an empty text so that Qt shows the source.
class Translator : public QTranslator
{
    Q_OBJECT
public:
    Translator();
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override;

    void setTexts(const QMap<QByteArray, QString> &texts);
    QString text(const QByteArray &key) const;

private:
    std::shared_ptr<QMap<QByteArray, QString>> m_texts;
};

class Task
{
public:
    Task() = default;
    explicit Task(std::shared_ptr<TaskImpl> impl) : d(std::move(impl)) {}

    explicit operator bool() const { return d != nullptr; }
    QStringList args() const;
    QString env(const char *name, const QString &defaultValue = QString()) const;
    QHash<QString, QVariant> attrs() const;
    QVariant attr(const QString &key, const QVariant &defaultValue = QVariant()) const;
    QString tr(const char *key) const;
    QString tr(const QString &key) const;
    bool progress(int percent, const QString &msg) const;
    void exit(int exitCode, const QHash<QString, QVariant> &exitAttrs, const QString &exitMsg) const;
    // Whether this program's translator was installed.
    bool hasTranslator() const;

private:
    std::shared_ptr<TaskImpl> d;
};

// Main thread only (else a null handle); later calls return the same task.
Task init(const Params &params);

} // namespace vex::task::subproc

VEX_TASKRUNNER_END_EXPORTS
