#pragma once
// The password field of the login pages: masked text with a show/hide button at its right end.
#include <VEXEdits.h>

class QPushButton;

class LoginPasswordLineEdit : public VEXLineEdit
{
    Q_OBJECT
public:
    explicit LoginPasswordLineEdit(QWidget *parent = nullptr);
    ~LoginPasswordLineEdit() override;

    bool isHidden() const { return m_hidden; }
    QPushButton *stateButton() const { return m_stateButton; }

public slots:
    void on_stateButton_clicked();

private:
    QPushButton *m_stateButton = nullptr;
    bool m_hidden = true;
};
