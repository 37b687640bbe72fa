#pragma once

// One running instance per program and user: a lock file plus a local server
// in the user's runtime folder. A second start sends its arguments over the
// server's socket and gives way; the first instance is told through signals.

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

class QLocalServer;
class QLockFile;

class VEXSingleInstance : public QObject
{
    Q_OBJECT
public:
    static VEXSingleInstance *instance();

    // True when another instance of the program holds the lock; that instance
    // is then woken with the given arguments. False when this process is (now)
    // the one instance. The name must be a plain file name.
    bool checkOtherInstance(const QString &programName, const QStringList &arguments);

    // Asks the instance that holds the lock to come to the front.
    bool activateOtherInstance();

    bool isPrimary() const;
    QString programName() const { return m_name; }
    // Where the lock and the socket of a program lie.
    static QString lockPath(const QString &programName);
    static QString socketPath(const QString &programName);
    static bool isValidProgramName(const QString &programName);

signals:
    // A second start handed over its arguments.
    void wakeUpRequested(const QStringList &arguments);
    // Another process asked this instance to come to the front.
    void activationRequested();

private:
    VEXSingleInstance();
    ~VEXSingleInstance() override;
    bool send(const QString &command, const QStringList &arguments);
    void acceptConnections();

    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

VEX_BASEUTILS_END_EXPORTS
