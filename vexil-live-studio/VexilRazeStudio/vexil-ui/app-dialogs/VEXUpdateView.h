#pragma once
// The update offer: a notice, the new version's release notes in an embedded
// page and the buttons "update next time" and "update now" (only the latter,
// as "Confirm", for a forced update). Accepted means update now; the caller
// acts on it. The dialog hides while the main frame is hidden.
#include <VEXDialogView.h>

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace vex::browser {
class BrowserWidget;
}

class VEXUpdateView : public VEXDialogView
{
    Q_OBJECT
public:
    VEXUpdateView(bool manual, bool force, const QString &version, const QString &fileUrl, const QString &updateInfoUrl,
                  QWidget *parent);
    ~VEXUpdateView() override;

    bool isForce() const { return m_force; }
    QString version() const { return m_version; }
    QString fileUrl() const { return m_fileUrl; }
    bool hasPage() const { return m_page != nullptr; }
    // The address the page was last sent to (empty: none).
    QString pageUrl() const { return m_pageUrl; }

public slots:
    void isShowMainView(bool isShow);
    void updateBrowserUrl(const QString &url);

private slots:
    void on_nextUpdateBtn_clicked();
    void on_nowUpdateBtn_clicked();

public:
    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void initUI();

    bool m_manual = false;
    bool m_force = false;
    QString m_version;
    QString m_fileUrl;
    QString m_updateInfoUrl;
    QString m_pageUrl;
    vex::browser::BrowserWidget *m_page = nullptr;
    QLabel *m_description = nullptr;
    QWidget *m_middleWidget = nullptr;
    QHBoxLayout *m_bottomLayout = nullptr;
    QPushButton *m_nextUpdateBtn = nullptr;
    QPushButton *m_nowUpdateBtn = nullptr;
};

// Connects a new dialog to the windows it follows (the main frame's showing,
// the main window's release-notes address) before its modal run.
using VEXUpdateViewPreparer = std::function<void(VEXUpdateView &view)>;

// Runs the dialog modally for the frontend's update call: true for "update now".
bool vex_run_update_view(bool force, const QString &version, const QString &fileUrl, const QString &updateInfoUrl,
                         bool manual, QWidget *parent, const VEXUpdateViewPreparer &prepare = {});
// Makes the frontend's update call run vex_run_update_view with the preparer.
void vex_install_update_view(const VEXUpdateViewPreparer &prepare = {});
