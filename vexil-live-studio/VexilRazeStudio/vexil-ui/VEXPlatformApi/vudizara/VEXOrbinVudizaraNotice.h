#pragma once
// The shopping live service's notes (main thread): one page under a title and
// a single button that closes the dialog; however it is closed, it counts as seen.
#include <VEXDialogView.h>

class QPushButton;
namespace vex::browser {
class BrowserWidget;
}

class VEXOrbinVudizaraNotice : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXOrbinVudizaraNotice(QWidget *parent = nullptr);
    ~VEXOrbinVudizaraNotice() override;

    // Creates the page; called once before exec().
    void setURL(const QString &url);
    QPushButton *closeButton() const { return m_close; }

private slots:
    void on_closeButton_clicked();

private:
    QPushButton *m_close = nullptr;
    QWidget *m_pageArea = nullptr;
    vex::browser::BrowserWidget *m_page = nullptr;
};
