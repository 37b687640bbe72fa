#pragma once
// The terms page: the terms of use and the privacy policy from the bundle's documents
// (Korean or English), a box for each of the terms and the age condition, and an agree
// button enabled only with both ticked. Result 1 after agreeing, 0 after going back or
// closing. The type "revavevuve" adds a second stage with the space's own terms.
#include <VEXDialogView.h>

#include <QString>

class QLabel;
class QPushButton;
class QSpacerItem;
class QTextBrowser;
class QToolButton;
class QVBoxLayout;
class VEXCheckBox;

class VEXTermsOfAgreeView : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXTermsOfAgreeView(QWidget *parent = nullptr);
    ~VEXTermsOfAgreeView() override;

    // type: "revavevuve" or empty. Called once, before the dialog runs.
    void initUi(const QString &type);
    QString variant() const { return m_type; }
    bool isSecondStage() const { return m_secondStage; }
    QString locale() const { return m_locale; }
    QString agreementText() const { return m_agreementText; }
    QString privacyText() const { return m_privacyText; }

    VEXCheckBox *termsBox() const { return m_termsBox; }
    VEXCheckBox *ageBox() const { return m_ageBox; }
    QPushButton *agreeButton() const { return m_agree; }
    QPushButton *backButton() const { return m_back; }

    // Every "1pt" becomes "15px".
    static QString getInfoByDpiChange(const QString &html);

public slots:
    void agreeButtonStateChanged(bool isChecked);
    void onAgreeButtonClicked();
    void onBackButtonClicked();
    void openOtherLink();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void initContent(const QString &locale);
    static QString getFileContent(const QString &path);

    QString m_agreementText;
    QString m_privacyText;
    QString m_type;
    bool m_secondStage = false;
    QString m_locale;
    QString m_privacyUrl;

    QVBoxLayout *m_items = nullptr;
    VEXCheckBox *m_termsBox = nullptr;
    QTextBrowser *m_agreeText = nullptr;
    QLabel *m_policyLabel = nullptr;
    QToolButton *m_toolButton = nullptr;
    QTextBrowser *m_privacyBrowser = nullptr;
    VEXCheckBox *m_ageBox = nullptr;
    QPushButton *m_agree = nullptr;
    QPushButton *m_back = nullptr;
    QSpacerItem *m_spacer5 = nullptr;
    QSpacerItem *m_spacer7 = nullptr;
    QSpacerItem *m_spacer9 = nullptr;
};
