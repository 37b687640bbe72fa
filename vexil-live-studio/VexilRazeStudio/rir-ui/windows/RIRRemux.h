#pragma once
// The remux window (main thread). Interactive: a modeless queue of recordings that are
// rewritten into another container one after another. Automatic: a small progress
// window for one finished recording that closes itself 3 s after the job. The jobs run
// in a RemuxWorker on the window's own worker thread.
#include "RemuxQueueModel.h"
#include "RemuxWorker.h"

#include <VEXDialogView.h>

#include <QPointer>
#include <QThread>

#include <memory>

class QPushButton;
class Ui_RIRRemux;

class RIRRemux : public VEXDialogView
{
    Q_OBJECT

public:
    RIRRemux(const char *path, QWidget *parent, bool autoRemux = false);
    ~RIRRemux() override;

    void AutoRemux(QString inFile, QString outFile);

    // A target beside `wanted` that no file holds yet: the name itself, else "name (2).ext", ...
    static QString FreeTarget(const QString &wanted);

    // How long destruction waits for a stopped job to return before leaving the thread to end alone.
    static constexpr int kStopWaitMs = 3000;

    Ui_RIRRemux *Form() const { return ui.get(); }
    RemuxQueueModel *Queue() const { return queue; }
    RemuxWorker *Worker() const { return worker; }
    QPushButton *Button(int standardButton) const;
    bool IsAutoRemux() const { return autoRemux; }

signals:
    void remux(const QString &source, const QString &target);
    // A text for the main window's status bar (the automatic target).
    void StatusBarMessage(const QString &text);

public slots:
    void rowCountChanged(const QModelIndex &parent, int first, int last);
    void updateProgress(float percent);
    void remuxFinished(bool success);
    void beginRemux();
    bool stopRemux();
    void clearFinished();
    void clearAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

public:
    // Dialog rejection asks before it stops a running job, as closing does.
    void reject() override;

private:
    void remuxNextEntry();
    void showProgressRoom(bool shown);
    void updateButtons();
    void showInfo(QPushButton *info);

    QPointer<RemuxQueueModel> queue;
    std::unique_ptr<QThread> remuxer;
    QPointer<RemuxWorker> worker;
    std::unique_ptr<Ui_RIRRemux> ui;
    const char *recPath = nullptr;
    bool autoRemux = false;
    QString autoRemuxFile;
};
