#pragma once
// The update offer before login: the release notes as a web page, "later" and "update now"
// (a mandatory update has only the second). One modal run; the buttons pick the login
// window's page.
#include <VEXDialogView.h>

class QFrame;
class QLabel;
class QPushButton;

namespace vex::browser {
class BrowserWidget;
}

class VEXUpdateTipView : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXUpdateTipView(QWidget *parent = nullptr);
    ~VEXUpdateTipView() override;

    void updateView(bool force, const QString &updateInfoUrl, const QString &version);
    vex::browser::BrowserWidget *notesBrowser() const { return m_browser; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *nowButton() const { return m_now; }

public slots:
    void on_nextUpdateBtn_clicked();
    void on_nowUpdateBtn_clicked();

private:
    bool m_force = false;
    QString m_version;
    QString m_updateInfoUrl;
    vex::browser::BrowserWidget *m_browser = nullptr;
    QLabel *m_description = nullptr;
    QFrame *m_middle = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_now = nullptr;
    class QHBoxLayout *m_bottom = nullptr;
};
