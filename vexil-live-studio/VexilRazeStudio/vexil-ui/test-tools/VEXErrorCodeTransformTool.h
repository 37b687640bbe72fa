#pragma once
// The error-code transform window (main thread): runs the outside converter
// script on a spreadsheet of error codes and reads its output into the log
// until it ends (waiting at most 30 s for each output; a script silent that
// long is ended as a failed run), remembers the paths of the last successful
// run and has the error-code handler reload its table when the output is the
// handler's downloaded copy.
#include "VEXToolView.h"

#include <QString>

class Ui_VEXErrorCodeTransformTool;

class VEXErrorCodeTransformTool : public VEXToolView<VEXErrorCodeTransformTool, VEXCloseWay::Hide>
{
    Q_OBJECT
public:
    explicit VEXErrorCodeTransformTool(QWidget *parent = nullptr);
    ~VEXErrorCodeTransformTool() override;

    // Runs the script to its end on this thread.
    void startTransform();
    bool isRunning() const { return m_running; }
    QString defaultOutputPath() const { return m_defaultOutputPath; }
    // How long the script may stay silent before the run ends (30000 ms).
    void setSilenceTimeout(int ms) { m_silenceMs = ms; }

signals:
    // A run ended: its exit code (-1 when it did not start or was ended) and whether it succeeded.
    void transformFinished(int exitCode, bool succeeded);

private:
    void on_pushButton_clicked();
    void on_pushButton_file_clicked();
    void on_pushButton_default_clicked();
    void on_pushButton_clear_clicked();

    void chooseFile(bool input);
    void appendLog(const QString &text);
    void finishRun(int exitCode, bool succeeded);

    Ui_VEXErrorCodeTransformTool *ui = nullptr;
    QString m_defaultOutputPath;
    bool m_running = false;
    int m_silenceMs = 30000;
    QString m_runInput;
    QString m_runOutput;
};
