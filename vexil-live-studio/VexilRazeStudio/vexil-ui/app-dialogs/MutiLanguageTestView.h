#pragma once
// A tool window for checking the translations of alert boxes: typed keys of a
// title, a message and up to three buttons are translated when the alert is
// shown in the real alert box.
#include <VEXDialogView.h>

#include <QDialogButtonBox>
#include <QMap>

class QComboBox;
class QLineEdit;
class QPushButton;

class MutiLanguageTestView : public VEXDialogView
{
    Q_OBJECT
public:
    // The standard dialog buttons, by name and value.
    enum class ButtonRole {
        NoButton = 0,
        Ok = 1 << 10,
        Save = 1 << 11,
        SaveAll = 1 << 12,
        Open = 1 << 13,
        Yes = 1 << 14,
        YesToAll = 1 << 15,
        No = 1 << 16,
        NoToAll = 1 << 17,
        Abort = 1 << 18,
        Retry = 1 << 19,
        Ignore = 1 << 20,
        Close = 1 << 21,
        Cancel = 1 << 22,
        Discard = 1 << 23,
        Help = 1 << 24,
        Apply = 1 << 25,
        Reset = 1 << 26,
        RestoreDefaults = 1 << 27,
    };
    Q_ENUM(ButtonRole)

    explicit MutiLanguageTestView(QWidget *parent = nullptr);
    ~MutiLanguageTestView() override;

    // The buttons the next alert gets, in the form's current state.
    QMap<QDialogButtonBox::StandardButton, QString> buttonMap() const;

private slots:
    void on_button_show_message_clicked();

private:
    void initUi();

    QComboBox *m_messageType = nullptr;
    QComboBox *m_titleKey = nullptr;
    QLineEdit *m_messageKey = nullptr;
    QComboBox *m_buttons[3] = {};
    QLineEdit *m_buttonKeys[3] = {};
};
