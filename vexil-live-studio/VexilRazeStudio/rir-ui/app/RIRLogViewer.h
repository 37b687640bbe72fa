#pragma once
// The window that shows the current log file as it was when it opened
// (main thread). Secret values are shown masked.
#include <QDialog>

#include <memory>

namespace Ui {
class RIRLogViewer;
}

class RIRLogViewer : public QDialog
{
    Q_OBJECT
public:
    explicit RIRLogViewer(QWidget *parent = nullptr);
    // The same over another file (tests, other logs).
    RIRLogViewer(QWidget *parent, const QString &logPath);
    ~RIRLogViewer() override;

    // The logs folder, a slash and the current log's name; empty when the
    // configuration folder is unknown.
    static QString CurrentLogPath();

private slots:
    void on_openButton_clicked();
    void on_showStartup_clicked(bool checked);

private:
    void InitLog();

    std::unique_ptr<Ui::RIRLogViewer> ui;
    QString logPath;
};
