#pragma once
// Shows the address of an uploaded log (or crash report) with a copy button and, for a
// log, a button that opens it in the online log analyzer (main thread, run modally).
#include <QDialog>

#include <memory>

class Ui_RIRLogReply;

class RIRLogReply : public QDialog
{
    Q_OBJECT
public:
    RIRLogReply(QWidget *parent, const QString &url, bool crash);
    ~RIRLogReply() override;

    QString Url() const;
    bool IsCrash() const { return crash; }
    // The analyzer's address for a log address: one "log_url" value, whatever it holds.
    static QUrl AnalyzerUrl(const QString &logUrl);

    Ui_RIRLogReply *Form() const { return ui.get(); }

private slots:
    void on_copyURL_clicked();
    void on_analyzeURL_clicked();

private:
    std::unique_ptr<Ui_RIRLogReply> ui;
    bool crash = false;
};
