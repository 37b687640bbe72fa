#pragma once
// A modal question for a name (main thread): a prompt and a line editor. Not the product's
// full dialog yet: a plain Qt dialog without its title bar and style.
#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;

class VEXNameDialog : public QDialog
{
    Q_OBJECT
public:
    explicit VEXNameDialog(QWidget *parent = nullptr);

    // On OK stores the text (blanks and tabs at both ends removed) as UTF-8 in name and returns
    // true; on cancel returns false and leaves name alone. maxSize is held to 1..100.
    static bool AskForName(QWidget *parent, const QString &title, const QString &text, std::string &name,
                           const QString &initialText = QString(), int maxSize = 170);

    QLineEdit *userText = nullptr;
    QLabel *label = nullptr;
};
