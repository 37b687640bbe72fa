#pragma once
// The small modal question for one name (main thread): a prompt over a line editor,
// optionally a check box with an option, and OK and Cancel. The entered name comes
// back with blanks and tabs trimmed from both ends; judging it is the caller's job.
#include <QDialog>

#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;

class NameDialog : public QDialog
{
    Q_OBJECT

public:
    explicit NameDialog(QWidget *parent);

    // On OK writes the trimmed name (UTF-8) and returns true; otherwise leaves it alone.
    // maxSize outside 1..32767 limits the name to 170 characters.
    static bool AskForName(QWidget *parent, const QString &title, const QString &text, std::string &userTextInput,
                           const QString &placeHolder = QString(), int maxSize = 170);
    // The same with the option shown; on OK optionChecked takes the box's state too.
    static bool AskForNameWithOption(QWidget *parent, const QString &title, const QString &text,
                                     std::string &userTextInput, const QString &optionLabel, bool &optionChecked,
                                     const QString &placeHolder = QString());

    QLabel *label = nullptr;
    QLineEdit *userText = nullptr;
    QCheckBox *checkbox = nullptr;
};
