#pragma once
// Asks the user to agree to the broadcast's host-channel connection (main
// thread): Accepted is consent, anything else refusal.
#include <VEXDialogView.h>

class QLabel;
class QPushButton;

class VEXVudizaraHostChannel : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXVudizaraHostChannel(QWidget *parent = nullptr);
    ~VEXVudizaraHostChannel() override;

    // "<p style="line-height:Npx">text<p>" with each newline a line break.
    QString setLineHeight(const QString &text, unsigned int lineHeight) const;
    QPushButton *agreeButton() const { return m_agree; }
    QPushButton *declineButton() const { return m_decline; }

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_agreeButton_clicked();
    void on_declineButton_clicked();

private:
    QLabel *m_title = nullptr;
    QLabel *m_content = nullptr;
    QPushButton *m_agree = nullptr;
    QPushButton *m_decline = nullptr;
};
