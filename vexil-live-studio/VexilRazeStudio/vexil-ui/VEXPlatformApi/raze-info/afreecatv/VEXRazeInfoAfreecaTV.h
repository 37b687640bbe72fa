#pragma once
// The AfreecaTV live-information dialog (main thread): the broadcast title,
// which the user edits, and the category path from AfreecaTV's dashboard,
// shown read-only. Every showing loads the dashboard again; OK saves through
// the platform, which reads the stream key and writes a changed title back,
// and the dialog closes once that succeeded.
#include <VEXRazeInfoBase.h>

class QLabel;
class QPushButton;
class VEXLineEdit;
class VEXPlatformAfreecaTV;

class VEXRazeInfoAfreecaTV : public VEXRazeInfoBase
{
    Q_OBJECT
public:
    VEXRazeInfoAfreecaTV(VEXPlatformBase *platform, QWidget *parent = nullptr);
    ~VEXRazeInfoAfreecaTV() override;

    VEXLineEdit *titleEdit() const { return m_title; }
    VEXLineEdit *categoryEdit() const { return m_category; }
    QPushButton *okButton() const { return m_okButton; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupFirstUI();
    void doUpdateOkState();
    void refreshUI();
    void titleEdited();
    void okButtonClicked();
    void cancelButtonClicked();
    void saveDateWhenClickButton();

    VEXPlatformAfreecaTV *m_afreeca = nullptr;
    QLabel *m_titleLabel = nullptr;
    VEXLineEdit *m_title = nullptr;
    VEXLineEdit *m_category = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
