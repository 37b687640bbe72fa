#pragma once
// The shopping live service's terms of use and operation policy (main
// thread): two pages under their own check boxes and an agree-to-all box;
// confirm is enabled only while everything is ticked and ends the run with
// Accepted; cancel or any other close rejects it.
#include <VEXDialogView.h>

class QPushButton;
class VEXCheckBox;
namespace vex::browser {
class BrowserWidget;
}

class VEXOrbinVudizaraUseTerm : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXOrbinVudizaraUseTerm(QWidget *parent = nullptr);
    ~VEXOrbinVudizaraUseTerm() override;

    // Creates both pages; called once before exec().
    void setLoadingURL(const QString &termsUrl, const QString &policyUrl);
    void doUpdateOkButtonState();
    // The page style script of the bundle (not injected by these pages).
    QString getPolicyJavaScript() const;

    VEXCheckBox *allSelectedCheckBox() const { return m_all; }
    VEXCheckBox *termOfUserCheckBox() const { return m_terms; }
    VEXCheckBox *operationPolicyCheckBox() const { return m_policy; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *closeButton() const { return m_close; }

private slots:
    void on_closeButton_clicked();
    void on_confirmButton_clicked();
    void allAgreeButtonStateChanged(int);
    void checkBoxButtonStateChanged(int);

private:
    VEXCheckBox *m_all = nullptr;
    VEXCheckBox *m_terms = nullptr;
    VEXCheckBox *m_policy = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_confirm = nullptr;
    QWidget *m_termsArea = nullptr;
    QWidget *m_policyArea = nullptr;
    vex::browser::BrowserWidget *m_termsPage = nullptr;
    vex::browser::BrowserWidget *m_policyPage = nullptr;
};
