#pragma once
// The base of the program's main window; the application object holds one.
// Main thread only.
#include <rir/rir-source.h>

#include <QByteArray>
#include <QMainWindow>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QThread>

#include <memory>

class VEXOutputHandler;

class RIRMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;
    ~RIRMainWindow() override;
    // Configuration, audio and video, modules, outputs, the collection, docks.
    virtual bool RIRInit() = 0;
    virtual void SysTrayNotify(const QString &text, QSystemTrayIcon::MessageIcon icon) = 0;
    // The current scene (a strong reference the caller releases), or null.
    virtual rir_source_t *GetCurrentScene() = 0;
    // A quit asked by a signal (Ctrl+C, a log-out, kill): the close a user asks
    // for, without a question to answer.
    virtual void CloseForSignal() { close(); }
    // The window's output handler (streams with their delay, multitrack and vertical
    // sides, recording, replay buffer, virtual camera), or null.
    virtual VEXOutputHandler *MainOutputHandler() { return nullptr; }
    // A source the add-source dialog just made (null when that failed), before it is placed.
    virtual void SourceCreatedByDialog(const char * /*id*/, rir_source_t * /*source*/) {}

    // The about dialog's patron list, fetched at most once per run: the
    // window owns the fetch thread from its start on.
    QByteArray PatronJson() const { return patronJson; }
    QThread *PatronJsonThread() const { return patronJsonThread.get(); }
    void SetPatronJsonThread(QThread *thread);

public slots:
    void UpdatePatronJson(const QString &text, const QString &error);

private:
    QByteArray patronJson;
    std::unique_ptr<QThread> patronJsonThread;
};
