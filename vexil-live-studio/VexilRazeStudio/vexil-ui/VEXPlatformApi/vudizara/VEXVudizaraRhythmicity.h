#pragma once
// Tells the user that some chosen products are subject to voluntary review
// (main thread): the policy page listing them, and agree or decline; anything
// but Accepted removes those products from the choice.
#include <VEXDialogView.h>

class QLabel;
class QPushButton;
namespace vex::browser {
class BrowserWidget;
}

class VEXVudizaraRhythmicity : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXVudizaraRhythmicity(QWidget *parent = nullptr);
    ~VEXVudizaraRhythmicity() override;

    // Creates the page; called once before exec().
    void setURL(const QString &url);
    QString setLineHeight(const QString &text, unsigned int lineHeight) const;
    // A two-line face for the button: the first text above the second.
    void createTwoLineButton(QPushButton *button, const QString &first, const QString &second) const;
    QPushButton *agreeButton() const { return m_agree; }
    QPushButton *declineButton() const { return m_decline; }

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_agreeButton_clicked();
    void on_declineButton_clicked();

private:
    QPushButton *m_agree = nullptr;
    QPushButton *m_decline = nullptr;
    QWidget *m_pageArea = nullptr;
    vex::browser::BrowserWidget *m_page = nullptr;
};
