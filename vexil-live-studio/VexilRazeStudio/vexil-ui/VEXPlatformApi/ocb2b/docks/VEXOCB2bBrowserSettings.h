#pragma once
// The business service's support pages as browser docks (main thread): a
// side-bar dialog that fetches the service's page list, shows one row per page
// with a check button, keeps the main window's business docks in step with the
// list (created, renamed, re-pointed, removed) and shows or hides them when the
// user applies the check buttons. Only http and https pages are taken.
#include "VEXOCB2bBrowserSettingData.h"

#include <VEXErrorHandler.h>
#include <VEXSideBarDialogView.h>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class RIRBasic;
class VEXDialogButtonBox;

class VEXOCB2bBrowserSettings : public VEXSideBarDialogView
{
    Q_OBJECT
public:
    VEXOCB2bBrowserSettings(DialogInfo info, QWidget *parent = nullptr);
    ~VEXOCB2bBrowserSettings() override;

    // Fetches the page list and brings the docks in step, shown or not.
    void refreshUI() { onRefreshButtonClicked(); }
    // Told whether the dialog shows, for the side bar's button.
    void setSideBarButtonHook(std::function<void(bool)> hook) { sideBarButtonHook = std::move(hook); }
    // The window whose business docks follow the list; the application's
    // main window when none is given.
    void setMainWindow(RIRBasic *window);

    QList<VEXOCB2bBrowserSettingData> parseSupportUrls(const QJsonObject &object) const;
    QString getDisplayTitle(const QString &key) const { return serviceName + QLatin1Char('_') + key; }
    bool getDockChecked(const QString &name) const;
    bool requesting() const { return isRequesting; }

public slots:
    void onRefreshButtonClicked();
    void onOkButtonClicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    RIRBasic *docksWindow() const;
    void buildForm();
    void onPagesReplied(const QJsonObject &config);
    void onPagesFailed(const VEXErrorHandler::RetData &error);
    void showNoNetwork(const char *textKey);
    void updateUI(const QList<VEXOCB2bBrowserSettingData> &pages);
    void updateDocks();
    void updateDock(const VEXOCB2bBrowserSettingData &page, int index, const QByteArray &geometry);
    void applyToDocks();
    void updateChecked();
    void updateSelected();
    void updateLogo();
    void createItems(const QList<VEXOCB2bBrowserSettingData> &pages);
    void createItem(const VEXOCB2bBrowserSettingData &page);
    void removeAll();
    void onItemSelected(const VEXOCB2bBrowserSettingData &built, bool state);

    QString serviceName;
    QList<VEXOCB2bBrowserSettingData> pendingSelection;
    int selectedCount = 0;
    bool isRequesting = false;
    std::function<void(bool)> sideBarButtonHook;
    QPointer<QObject> mainWindow;

    QWidget *logoWidget = nullptr;
    QLabel *logo = nullptr;
    QLabel *descriptionLabel = nullptr;
    QPushButton *refreshBtn = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QWidget *listPage = nullptr;
    QListWidget *listWidget = nullptr;
    QLabel *noNetworkLabel = nullptr;
    QWidget *noNetworkPage = nullptr;
    QWidget *noContentPage = nullptr;
    QLabel *selectLabel = nullptr;
    VEXDialogButtonBox *buttonBox = nullptr;
};
