#pragma once
// The change-password dialog of e-mail accounts: the current and the new password,
// the new one checked against the password rule before one signed PUT goes out.
// Result 1 after the change (or after a password reset from the forgot link), 0
// after Cancel; a failure shows the error alert and keeps the texts.
#include <VEXDialogView.h>

class LoginPasswordLineEdit;
class QLabel;
class QPushButton;

class VEXChangePasswordView : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXChangePasswordView(QWidget *parent = nullptr);
    ~VEXChangePasswordView() override;

    LoginPasswordLineEdit *currentPasswordEdit() const { return m_current; }
    LoginPasswordLineEdit *newPasswordEdit() const { return m_new; }
    QLabel *tipsLabel() const { return m_tips; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *forgotButton() const { return m_forgot; }

public slots:
    void editTextChange(const QString &text);
    void onOkButtonClicked();
    void onCancelButtonClicked();
    void on_forgotPasswordBtn_clicked();

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildForm();
    void setConnect();
    void translateLanguage();
    void requestFailed(int status, int networkError, const QByteArray &body, const QString &path);

    LoginPasswordLineEdit *m_current = nullptr;
    LoginPasswordLineEdit *m_new = nullptr;
    QLabel *m_heading = nullptr;
    QLabel *m_tips = nullptr;
    QPushButton *m_forgot = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
