/*
 * Shows the signed-in account and turns its buttons into result codes for the surrounding settings
 * dialog; the log-out and deletion themselves are not done here. Account data is taken as a
 * snapshot and written into widgets that the constructor creates once, so initUi can be run again
 * for another account. The login type decides which widgets, avatar and badge are shown. Log-out
 * and delete share one confirm-and-close path, while a successful password change ends the dialog
 * with the log-out code directly. The change-password runner is shared by all instances.
 */
#include "VEXSettingGeneralView.h"

#include "VEXComplexHeaderIcon.h"
#include "app-dialogs-log.h"
#include "app-dialogs-resources.h"

#include <main-window-text.h>
#include <VEXChangePasswordView.h>
#include <VEXLoginUserInfo.h>
#include <channel-images.h>

#include <VEXAlertView.h>
#include <VEXCopyLabel.h>
#include <liblog.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <QDialog>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
// Empty by default, in which case the account's own change-password dialog is opened.
VEXSettingGeneralView::ChangePasswordRunner g_changePassword;

// The settings dialog the block sits in: the dialog at the top of its window.
QDialog *settingsDialog(QWidget *block)
{
    // The cast gives null when the top-level view is not a QDialog, so callers have to test the
    // result before closing anything.
    return qobject_cast<QDialog *>(vex_get_toplevel_view(block, vex_get_main_view()));
}

} // namespace

VEXSettingGeneralView::Account VEXSettingGeneralView::Account::current()
{
    const VEXLoginUserInfo *info = VEXLoginUserInfo::getInstance();
    // The values are copied once. Later changes to the login information do not reach the block
    // until initUi() runs again.
    Account account;
    account.authType = info->getAuthType();
    account.userCode = info->getUserCode();
    account.email = info->getEmail();
    account.nickname = info->getNickname();
    account.loginPlatformName = info->getLoginPlatformName();
    account.businessServiceName = info->getOCPPlatformServiceName();
    account.thumbnailPath = vex_vexil_user_thumbnail_path();
    return account;
}

VEXSettingGeneralView::VEXSettingGeneralView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VEXSettingGeneralView"));
    vex_init_app_dialogs_resources();
    vex_add_css(this, {QStringLiteral("VEXSettingGeneralView")});
    auto *columns = new QHBoxLayout(this);
    columns->setObjectName(QStringLiteral("horizontalLayout_3"));
    columns->setSpacing(0);
    columns->setContentsMargins(0, 0, 0, 0);
    auto *iconColumn = new QVBoxLayout;
    iconColumn->setObjectName(QStringLiteral("verticalLayout"));
    m_userIcon = new VEXComplexHeaderIcon(this);
    m_userIcon->setObjectName(QStringLiteral("userIconLabel"));
    m_userIcon->setScaledContents(false);
    iconColumn->addWidget(m_userIcon);
    columns->addLayout(iconColumn);

    auto *text = new QVBoxLayout;
    text->setObjectName(QStringLiteral("verticalLayout_3"));
    text->setSpacing(0);
    text->setContentsMargins(27, 0, 0, 0);
    text->addStretch(1);
    auto *nickRow = new QHBoxLayout;
    nickRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    nickRow->setSpacing(6);
    m_nickName = new QLabel(this);
    m_nickName->setObjectName(QStringLiteral("nickName"));
    nickRow->addWidget(m_nickName);
    text->addLayout(nickRow);
    auto *codeRow = new QHBoxLayout;
    codeRow->setObjectName(QStringLiteral("horizontalLayout"));
    codeRow->setSpacing(4);
    m_codePrefix = new QLabel(this);
    m_codePrefix->setObjectName(QStringLiteral("label_3"));
    m_userCode = new VEXCopyLabel(this);
    m_userCode->setObjectName(QStringLiteral("userCode"));
    codeRow->addWidget(m_codePrefix);
    codeRow->addWidget(m_userCode);
    codeRow->addStretch(1);
    text->addLayout(codeRow);
    // The text is a placeholder: initUi replaces it for an e-mail login and hides the label for
    // the others.
    m_email = new QLabel(QStringLiteral("email"), this);
    m_email->setObjectName(QStringLiteral("email"));
    text->addWidget(m_email);
    // The row is kept as a member because initUi adds or removes a trailing stretch in it,
    // depending on the login type.
    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_buttonRow->setSpacing(0);
    m_buttonRow->setContentsMargins(0, 15, 0, 0);
    m_logout = new QPushButton(QTStr("Basic.MainMenu.File.Logout"), this);
    m_logout->setObjectName(QStringLiteral("pushButton_logout"));
    m_deleteAccount = new QPushButton(QTStr("setting.account.button.signout"), this);
    m_deleteAccount->setObjectName(QStringLiteral("pushButton_del_account"));
    m_changePassword = new QPushButton(QTStr("login.change.password"), this);
    m_changePassword->setObjectName(QStringLiteral("pushButton_change_pwd"));
    // Each button is 27 px high and 116 px wide, with 6 px after it (the settings dialog's look); a
    // text wider than that in this system's font widens its button, which at a fixed 116 px showed
    // "Change Password" as "hange Passwor".
    for (QPushButton *button : {m_logout, m_deleteAccount, m_changePassword}) {
        // The Fixed policy holds a button at its size hint, but not below the minimum: a hint of
        // 90 px gives 116, a hint of 130 gives 130.
        button->setFixedHeight(27);
        button->setMinimumWidth(116);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_buttonRow->addWidget(button);
        m_buttonRow->addSpacing(6);
    }
    text->addLayout(m_buttonRow);
    text->addStretch(1);
    columns->addLayout(text, 1);
    setWindowTitle(QTStr("VEXSettingGeneralView"));
    connect(m_logout, &QPushButton::clicked, this, &VEXSettingGeneralView::on_pushButton_logout_clicked);
    connect(m_deleteAccount, &QPushButton::clicked, this, &VEXSettingGeneralView::on_pushButton_del_account_clicked);
    connect(m_changePassword, &QPushButton::clicked, this, &VEXSettingGeneralView::on_pushButton_change_pwd_clicked);
    // Filling in the account comes last, since it writes to the labels, icon and button row
    // created above.
    initUi();
}

VEXSettingGeneralView::~VEXSettingGeneralView() = default;

void VEXSettingGeneralView::initUi()
{
    initUi(Account::current());
}

void VEXSettingGeneralView::initUi(const Account &account)
{
    m_codePrefix->setText(QTStr("Contact.Email.Report.ID.Prefix") + QLatin1Char(' '));
    m_userCode->setText(account.userCode);
    QString avatar = QStringLiteral(":/resource/images/sns-profile/img-setting-profile-blank.svg");
    // The match is exact, including case. Any other type, an empty one too, is treated as a
    // platform login, without the e-mail line and the change-password button.
    const bool emailLogin = account.authType == QLatin1String("email");
    m_email->setVisible(emailLogin);
    m_changePassword->setVisible(emailLogin);
    // An e-mail login's three buttons share the row; a platform login's two stay at the left.
    if (!emailLogin && !m_buttonRowStretch) {
        // addStretch() returns nothing, so the spacer is fetched back as the row's last item. The
        // pointer also marks that the stretch is present, so a second platform account in a row
        // does not add another.
        m_buttonRow->addStretch(1);
        m_buttonRowStretch = m_buttonRow->itemAt(m_buttonRow->count() - 1)->spacerItem();
    } else if (emailLogin && m_buttonRowStretch) {
        // removeItem() only takes the spacer out of the layout and leaves ownership with the
        // caller, hence the delete. Clearing the pointer lets a later platform login add the
        // stretch again.
        m_buttonRow->removeItem(m_buttonRowStretch);
        delete m_buttonRowStretch;
        m_buttonRowStretch = nullptr;
    }
    // The badge is hidden before the branches because an e-mail login sets none; otherwise the
    // badge of an earlier account could stay visible.
    m_userIcon->platformLabel()->hide();
    if (emailLogin) {
        m_email->setText(account.email);
    } else {
        // The account's picture replaces the blank avatar only if the file is really there, so a
        // missing thumbnail falls back to the built-in image.
        if (!account.thumbnailPath.isEmpty() && QFile::exists(account.thumbnailPath))
            avatar = account.thumbnailPath;
        const QString platform = account.loginPlatformName.toLower();
        if (account.authType.toLower() == QLatin1String("drava")) {
            // The lower-cased platform name selects the resource: "abc" gives img-abc-profile.png.
            // If there is no such image the pixmap is null and is passed on unscaled, as scaling a
            // null pixmap makes Qt print a warning.
            const QPixmap badge(QStringLiteral(":/resource/images/sns-profile/img-%1-profile.png").arg(platform));
            m_userIcon->setPlatformPixmap(
                badge.isNull() ? badge : badge.scaled(136, 136, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        } else {
            const QString image = channel_data::getPlatformImageFromName(account.businessServiceName, 0, QString(),
                                                                         QStringLiteral(".*profile"));
            // The business service's own image is preferred when it is named and exists on disk.
            // Otherwise the badge is derived from the platform name, and with neither known the
            // icon goes without a badge.
            if (!account.businessServiceName.isEmpty() && !image.isEmpty() && QFile::exists(image))
                m_userIcon->setPlatformPixmap(QPixmap(image));
            else if (!platform.isEmpty())
                m_userIcon->setPlatformPixmap(
                    QStringLiteral(":/resource/images/sns-profile/img-%1-profile.svg").arg(platform), QSize(136, 136));
        }
    }
    m_userIcon->setPixmap(avatar, QSize(110, 110));
    // The full nickname is stored apart from the label, whose text may be shortened later. The
    // label gets the full text here, so setNickNameWidth() has to run again after a refresh for a
    // long name to be cut.
    m_nickNameText = account.nickname;
    m_nickName->setText(account.nickname);
    if (auto *nickRow = findChild<QHBoxLayout *>(QStringLiteral("horizontalLayout_4")))
        nickRow->setAlignment(Qt::AlignLeft);
}

void VEXSettingGeneralView::setEnable(bool enabled)
{
    // Only the buttons are switched; the account texts and the buttons' visibility stay as initUi
    // left them.
    m_changePassword->setEnabled(enabled);
    m_deleteAccount->setEnabled(enabled);
    m_logout->setEnabled(enabled);
}

void VEXSettingGeneralView::setNickNameWidth(int width)
{
    // Of the given width, 180 px are set aside for the rest of the row. At 500 px the name may
    // take 320, so a name 350 px wide is cut at the right with an ellipsis. Measuring the stored
    // full name, not the label's text, lets it grow back when the width increases.
    const int available = width - 180;
    const QFontMetrics metrics(m_nickName->font());
    if (metrics.horizontalAdvance(m_nickNameText) > available)
        m_nickName->setText(metrics.elidedText(m_nickNameText, Qt::ElideRight, available));
    else
        m_nickName->setText(m_nickNameText);
}

void VEXSettingGeneralView::setChangePasswordRunner(const ChangePasswordRunner &runner)
{
    // Passing an empty function restores the built-in dialog.
    g_changePassword = runner;
}

void VEXSettingGeneralView::confirmAndClose(const char *control, const char *textKey, int result)
{
    VEX_UI_STEP(MAIN_SETTING_MODULE, control, "Click");
    // The dialog is looked up before the question because it is also the parent of the alert. When
    // it is null the user is still asked, and a Yes then ends in the warning below.
    QDialog *dialog = settingsDialog(this);
    const auto answer = VEXAlertView::information(dialog, QTStr("Confirm"), QTStr(textKey),
                                                  QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::Yes);
    // Anything but Yes leaves the settings dialog open and unchanged.
    if (answer != QDialogButtonBox::Yes)
        return;
    if (!dialog) {
        VEX_LOG_WARN(MAIN_SETTING_MODULE, "account block outside a settings dialog: nothing to close");
        return;
    }
    dialog->setResult(result);
    // done() closes the dialog with this code, which is what its opener gets back: 3 for log-out
    // or 4 for deleting the account.
    dialog->done(result);
}

void VEXSettingGeneralView::on_pushButton_logout_clicked()
{
    confirmAndClose(" logout Button", "main.message.logout_alert", LogoutResult);
}

void VEXSettingGeneralView::on_pushButton_del_account_clicked()
{
    confirmAndClose(" del account Button", "setting.account.note.confirmSignout", DeleteAccountResult);
}

void VEXSettingGeneralView::on_pushButton_change_pwd_clicked()
{
    VEX_UI_STEP(MAIN_SETTING_MODULE, " change password  Button", "Click");
    QDialog *dialog = settingsDialog(this);
    int result = 0;
    if (g_changePassword) {
        // A runner that has been set takes precedence, and it receives the settings dialog as
        // parent, which may be null.
        result = g_changePassword(dialog);
    } else {
        VEXChangePasswordView view(dialog);
        result = view.exec();
    }
    // 1 is QDialog's accepted code. After a changed password the settings dialog ends as if
    // log-out had been confirmed, with no further question; any other result leaves it open.
    if (result == 1 && dialog) {
        dialog->setResult(LogoutResult);
        dialog->done(LogoutResult);
    }
}
