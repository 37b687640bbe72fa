#pragma once
// The password-reset dialog: one e-mail field; OK asks the account service to mail a reset
// link (Accepted after success), Cancel closes (Rejected). A failure shows the error and stays.
#include <VEXDialogView.h>

class QPushButton;
class VEXLineEdit;

class VEXResetPasswordEmailView : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXResetPasswordEmailView(QWidget *parent = nullptr);
    ~VEXResetPasswordEmailView() override;

    VEXLineEdit *emailEdit() const { return m_email; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    void emailEditTextChange(const QString &text);
    void on_okBtn_clicked();
    void on_cancelBtn_clicked();

private:
    void loginRequest();

    VEXLineEdit *m_email = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
