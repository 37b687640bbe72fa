#pragma once
// The laboratory dialog: the list of lab features on the left; the chosen
// feature's title, its on/off switch and its detail page (a local page in an
// embedded browser that exchanges messages with the dialog) on the right.
// Switching a feature on installs its package first when it needs one.
#include <VEXDialogView.h>

#include <QJsonObject>

#include <functional>

class QButtonGroup;
class QAbstractButton;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTextEdit;
class QVBoxLayout;
class VEXLaboratoryItem;

namespace vex::browser {
class Browser;
class BrowserWidget;
} // namespace vex::browser

class VEXLaboratory : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXLaboratory(QWidget *parent = nullptr);
    ~VEXLaboratory() override;

    // How the dialog asks the program to restart when a feature needs it.
    void setRestartRequest(const std::function<void()> &restart) { m_restart = restart; }

    void changeCheckedState(const QString &labId, bool checked);
    void refreshCurrentItemSelected();
    void setDetailInfo(const QString &labId);
    void setupListWidgetItems();
    void openLab(const QString &labId);
    void closeLab(const QString &labId);
    void checkInstallFinished(const QString &labId, bool installPageEnter);
    bool checkInstallFinishedRestart(const QString &labId, bool installPageEnter);
    void setupSendJsonObject(QJsonObject &object) const;
    void receiveWebViewJsMessage(const QJsonObject &message) const;

    QJsonObject getDetailPageButtonEnabledJsEvent(const QString &labId) const;
    bool getCheckedState(const QString &labId) const;
    bool isOpenButtonChecked() const;

    // The widgets a user sees.
    QList<VEXLaboratoryItem *> items() const;
    QPushButton *openButton() const { return m_openButton; }
    QLabel *openLabel() const { return m_openLabel; }
    QLabel *titleLabel() const { return m_labTitleLabel; }
    QStackedWidget *stackedWidget() const { return m_stackedWidget; }
    QPushButton *closeButton() const { return m_closeButton; }
    QWidget *browserView() const;

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void on_closeButton_clicked();
    void on_openButton_clicked();
    void labItemChanged(QAbstractButton *button);

private:
    void buildForm();
    QString currentLabId() const;
    void sendSwitchState() const;

    QButtonGroup *m_group = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QLabel *m_labTitleLabel = nullptr;
    QLabel *m_openLabel = nullptr;
    QPushButton *m_openButton = nullptr;
    QStackedWidget *m_stackedWidget = nullptr;
    QTextEdit *m_defaultDescLabel = nullptr;
    QPushButton *m_closeButton = nullptr;
    vex::browser::BrowserWidget *m_browser = nullptr;
    // The detail page file the browser was last given.
    QString m_detailPagePath;
    std::function<void()> m_restart;
};
