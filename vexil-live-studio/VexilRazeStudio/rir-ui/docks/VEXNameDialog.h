#pragma once
// The product's modal question for a name (main thread): a prompt, a line editor and, in the
// option form, one check box under it.
#include <VEXDialogView.h>

#include <memory>
#include <string>

class QLineEdit;
class Ui_VEXNameDialog;

class VEXNameDialog : public VEXDialogView
{
    Q_OBJECT
public:
    VEXNameDialog(QWidget *parent, bool withOption = false);
    ~VEXNameDialog() override;

    // On OK stores the text (spaces and tabs at both ends removed) as UTF-8 in userTextInput and
    // returns true; on cancel returns false and leaves it alone. maxSize is held to 1..100.
    static bool AskForName(QWidget *parent, const QString &title, const QString &text, std::string &userTextInput,
                           const QString &placeHolder = QString(), int maxSize = 170);
    // As AskForName (at most 170 characters) with a check box labelled optionLabel that starts
    // as optionChecked; on OK optionChecked takes the box's state.
    static bool AskForNameWithOption(QWidget *parent, const QString &title, const QString &text,
                                     std::string &userTextInput, const QString &optionLabel, bool &optionChecked,
                                     const QString &placeHolder = QString());

    // The name field (the form's "userText").
    QLineEdit *userText = nullptr;

public slots:
    void OnTextEditd(const QString &text);
    void OnTextEditingFinished();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui_VEXNameDialog> ui;

    void setStatus(const char *status);
};
