#pragma once
// The Tribu live-information dialog (main thread): the broadcast's
// description. Outside a go-live OK keeps it as the platform's title; while a
// go-live is prepared OK also creates the live in the channel's community and
// closes the dialog once it exists. While streaming the text is read-only.
#include <VEXRazeInfoBase.h>

#include <QString>

class QLabel;
class QPushButton;
class VEXPlatformTribu;
class VEXTextEdit;

class VEXRazeInfoTribu : public VEXRazeInfoBase
{
    Q_OBJECT
public:
    VEXRazeInfoTribu(VEXPlatformBase *platform, QWidget *parent = nullptr);
    ~VEXRazeInfoTribu() override;

    QString getDescription() const { return m_description; }
    VEXTextEdit *editor() const { return m_editor; }

    void textChangeHandler();
    void okButtonClicked();
    void cancelButtonClicked();

private:
    VEXPlatformTribu *m_tribu = nullptr;
    VEXTextEdit *m_editor = nullptr;
    QLabel *m_describeLabel = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QString m_channelUuid;
    QString m_description;
};

// The first units of a text, never splitting a surrogate pair.
QString vex_cut_on_character(const QString &text, int units);
