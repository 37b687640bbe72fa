#pragma once
// The terms-of-use dialog: result 1 when the user agrees. Not built yet: it shows
// a short text and the two buttons, without the localised terms page.
#include <QDialog>
#include <QString>

class QLabel;

class VEXTermsOfAgreeView : public QDialog
{
    Q_OBJECT
public:
    explicit VEXTermsOfAgreeView(QWidget *parent = nullptr);
    ~VEXTermsOfAgreeView() override;

    // variant: "revavevuve" or empty.
    void initUi(const QString &variant);
    QString variant() const { return m_variant; }

private:
    QString m_variant;
    QLabel *m_text = nullptr;
};
