#pragma once
// The account block at the top of the settings dialog's general page: avatar
// with the sign-in platform's badge, nickname, user code and e-mail, and the
// log-out, delete-account and change-password buttons. After the user
// confirms, the block ends the settings dialog with a result code (3 log out,
// 4 delete the account) that the dialog's opener carries out.
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class VEXComplexHeaderIcon;
class VEXCopyLabel;

class VEXSettingGeneralView : public QWidget
{
    Q_OBJECT
public:
    enum ResultCode { LogoutResult = 3, DeleteAccountResult = 4 };

    // What the block shows of the signed-in account.
    struct Account
    {
        QString authType;
        QString userCode;
        QString email;
        QString nickname;
        QString loginPlatformName;
        QString businessServiceName;
        QString thumbnailPath;
        static Account current();
    };

    explicit VEXSettingGeneralView(QWidget *parent);
    ~VEXSettingGeneralView() override;

    void initUi();
    void initUi(const Account &account);
    void setEnable(bool enabled);
    void setNickNameWidth(int width);

    // Another change-password dialog in place of the account's own (tests): its
    // result, 1 when the password was changed.
    using ChangePasswordRunner = std::function<int(QWidget *parent)>;
    static void setChangePasswordRunner(const ChangePasswordRunner &runner);

    QLabel *nickNameLabel() const { return m_nickName; }
    VEXComplexHeaderIcon *userIcon() const { return m_userIcon; }

private slots:
    void on_pushButton_logout_clicked();
    void on_pushButton_del_account_clicked();
    void on_pushButton_change_pwd_clicked();

private:
    void confirmAndClose(const char *control, const char *textKey, int result);

    VEXComplexHeaderIcon *m_userIcon = nullptr;
    QLabel *m_nickName = nullptr;
    QLabel *m_codePrefix = nullptr;
    VEXCopyLabel *m_userCode = nullptr;
    QLabel *m_email = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
    // A platform login packs its two buttons to the left with this stretch; none for an e-mail login.
    QSpacerItem *m_buttonRowStretch = nullptr;
    QPushButton *m_logout = nullptr;
    QPushButton *m_deleteAccount = nullptr;
    QPushButton *m_changePassword = nullptr;
    QString m_nickNameText;
};
