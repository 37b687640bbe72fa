#pragma once
// The error-code transform window (main thread): runs the outside converter
// script on a spreadsheet of error codes, streams its output into the log
// without blocking the window, remembers the paths of the last successful run
// and has the error-code handler reload its table when the output is the
// handler's downloaded copy. A run can be cancelled; a run silent for 30 s ends.
#include "VEXToolView.h"

#include <QProcess>
#include <QString>
#include <QTimer>

class Ui_VEXErrorCodeTransformTool;

class VEXErrorCodeTransformTool : public VEXToolView<VEXErrorCodeTransformTool, VEXCloseWay::Hide>
{
    Q_OBJECT
public:
    explicit VEXErrorCodeTransformTool(QWidget *parent = nullptr);
    ~VEXErrorCodeTransformTool() override;

    void startTransform();
    bool isRunning() const { return m_process != nullptr; }
    QString defaultOutputPath() const { return m_defaultOutputPath; }
    // How long the script may stay silent before the run ends (30000 ms).
    void setSilenceTimeout(int ms) { m_silence.setInterval(ms); }

signals:
    // A run ended: its exit code (-1 when it did not start or was ended) and whether it succeeded.
    void transformFinished(int exitCode, bool succeeded);

private:
    void on_pushButton_clicked();
    void on_pushButton_file_clicked();
    void on_pushButton_default_clicked();
    void on_pushButton_clear_clicked();
    void on_pushButton_cancel_clicked();

    void chooseFile(bool input);
    void appendLog(const QString &text);
    void readOutput();
    void finishRun(int exitCode, bool succeeded);

    Ui_VEXErrorCodeTransformTool *ui = nullptr;
    QString m_defaultOutputPath;
    QProcess *m_process = nullptr;
    QTimer m_silence;
    QString m_runInput;
    QString m_runOutput;
};
