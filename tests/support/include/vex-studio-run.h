#pragma once

// Runs the bundle's VexilRazeStudio for a test (target vex_product_stand_in):
// the test's HOME and XDG folders, the stand-in services' deployment file, a
// local log, and a display of its own choice (xcb when DISPLAY is set, else
// offscreen).
//
// Every run records the host names its programs look up and the addresses they
// reach (the program and what it starts); at the end a name or address off this
// machine fails the test, and so does a sanitizer report of any of its programs
// in a sanitized build (a leak report at exit included).

#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace vex::test {

class StudioRun
{
public:
    StudioRun();
    ~StudioRun(); // ends the program if it still runs, its exit-watch daemon and what that daemon started

    static QString program();
    static bool haveDisplay();
    // Before start(): runs this program instead of the build's (a copy of the bundle, say).
    void setProgram(const QString &path) { m_program = path; }

    // The environment the program starts with; change it before start().
    QProcessEnvironment &environment() { return m_environment; }
    // Turns the local log file on (a user default of the bundle).
    static void enableLocalLog();
    // A start finds a stored sign-in (written before the program starts unless the
    // folder has one), so the login window stays closed; off, the login window shows.
    void setSignedIn(bool signedIn) { m_signedIn = signedIn; }
    // Writes a signed-in user's cache into the user folder of that configuration home.
    static bool writeSignedInUser(const QString &configHome);

    bool start(const QStringList &arguments);
    // Waits until a log line of this run holds the text.
    bool waitForLog(const QString &text, int timeoutMs = 30000);
    // The local log of this run (all its files, joined).
    QString log() const;
    // The local logs of every run under the test's home (a restarted program's among them),
    // joined; those of `exceptSession` left out when it is given.
    static QString everyLog(const QString &exceptSession = QString());
    // SIGINT, as a terminal's Ctrl+C.
    void interrupt();
    // Any signal to the program alone (SIGTERM as a log-out or kill sends it, SIGHUP).
    void sendSignal(int number);
    bool waitForExit(int timeoutMs = 30000);
    int exitCode() const;
    QProcess::ExitStatus exitStatus() const;
    QByteArray standardOutput();
    qint64 processId() const;
    QString session() const { return m_session; }

    // Programs of the bundle still running whose command line holds the text.
    static QList<qint64> bundleProcessesWith(const QString &text);

    // The host names looked up and the addresses reached so far that are not this machine's
    // loopback ("lookup NAME", "connect ADDRESS"), each once.
    QStringList addressesOffLoopback() const;
    // The sanitizer reports the run's programs wrote so far (empty when there are none; always
    // empty in a build without the sanitizers). The programs' standard error goes to a file of the run.
    QString sanitizerReports() const;
    // Whether a recorded line ("lookup NAME", "connect ADDRESS") stays on this machine.
    static bool staysOnLoopback(const QString &line);

private:
    QProcessEnvironment m_environment;
    std::unique_ptr<QProcess> m_process;
    QString m_session;
    QByteArray m_output;
    bool m_signedIn = true;
    QString m_program;
    QTemporaryDir m_records;
};

// The JSON report a test module of the program writes (empty while there is none).
QJsonObject readReport(const QString &path);
// Waits until the report holds the key: a whole program start can take most of a minute on a
// loaded machine.
bool waitForReport(const QString &path, const char *key, int timeoutMs = 120000);

} // namespace vex::test
