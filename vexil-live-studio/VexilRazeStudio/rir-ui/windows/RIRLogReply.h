#pragma once
// Shows the address of an uploaded log (or crash log) with a copy button.
#include <QDialog>

class QLineEdit;

class RIRLogReply : public QDialog
{
    Q_OBJECT
public:
    RIRLogReply(QWidget *parent, const QString &url, bool crash);

    QString Url() const;
    bool IsCrash() const { return crash; }

private:
    QLineEdit *urlEdit = nullptr;
    bool crash = false;
};
