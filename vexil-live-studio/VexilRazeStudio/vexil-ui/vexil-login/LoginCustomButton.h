#pragma once
// The large platform button of the login pages: a picture at its left and the platform's name.
#include <QPushButton>

class QLabel;

class LoginCustomButton : public QPushButton
{
    Q_OBJECT
public:
    explicit LoginCustomButton(QWidget *parent = nullptr);
    ~LoginCustomButton() override;

    void setButtonPicture(const QString &path);
    QLabel *pictureLabel() const { return m_picture; }

private:
    QLabel *m_picture = nullptr;
};
