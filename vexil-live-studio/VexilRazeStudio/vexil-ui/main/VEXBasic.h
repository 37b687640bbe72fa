#pragma once
// The product's main window inside the main frame (main thread): the product
// set-up of the base's initialisation, dual output with the vertical preview,
// the docks' detach actions, the product's menus and help actions, the
// output alerts, frontend events, and showing and closing. A collection file
// handed over by a second start or the system becomes the current collection.
#include "VEXDualOutputTitle.h"

#include <RIRBasic.h>
#include <RIRPreviewScaling.h>

#include <rir-frontend-api.h>
#include <vex-frontend-api.h>

#include <QAction>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

class QHBoxLayout;
class QMenuBar;
class QWidgetAction;
class VEXDock;
class VEXMainView;

class VEXBasic : public RIRBasic
{
    Q_OBJECT
public:
    explicit VEXBasic(VEXMainView *mainView);
    ~VEXBasic() override;

    static VEXBasic *instance();
    // Removes the user caches and configuration, then restores global.ini
    // from global.bak.
    static void clearVexilConfigInfo();

    VEXMainView *getMainView() const;
    RIRStudioAPI *getApi() const { return GetApi(); }
    void initSideBarWindowVisible();

    // Steps of the base's initialisation: the login gate (it lets the start
    // go on while no login window exists) and the product set-up.
    bool willshow() override;
    void VEXInit() override;
    void initConnect();

    // Dual output (VEXBasic-dual-output.cpp).
    void InitDualOutputEnabled();
    bool setDualOutputEnabled(bool enabled, bool invokeCore);
    void onDualOutputClicked();
    bool checkStudioMode();
    void showDualOutputTitle(bool show);
    void showHorizontalDisplay(bool show);
    void showVerticalDisplay(bool show) override;
    void changeOutputCount(int step) override;
    int activeOutputCountForSwitch() const { return m_activeOutputCount; }
    bool outputActive() const { return m_outputActive; }
    VEXDualOutputTitle *dualOutputTitle() const { return m_dualOutputTitle; }
    QWidget *verticalPreviewContainer() const { return m_verticalContainer; }

    // Docks (VEXBasic-docks.cpp).
    static void SetAttachWindowBtnText(QAction *action, bool floating);
    void changeDockState(VEXDock *dock, QAction *action);
    void SetDocksMovePolicy(VEXDock *dock);
    void docksMovePolicy(VEXDock *dock, const QPoint &point);
    void setDockDetachEnabled(bool locked);
    void setDockDisplayAsynchronously(VEXDock *dock, bool visible);
    QAction *sceneDetachAction() const { return m_sceneDetach; }
    QAction *sourceDetachAction() const { return m_sourceDetach; }
    QAction *mixerDetachAction() const { return m_mixerDetach; }
    QAction *chatDetachAction() const { return m_chatDetach; }

    // Menus (VEXBasic-menus.cpp).
    Q_INVOKABLE void adjustFileMenu();
    Q_INVOKABLE void initVirtualCamMenu();
    Q_INVOKABLE QList<QAction *> adjustedMenu();
    QMenu *virtualCamMenu() const { return m_camMenu; }
    // The folder the File menu's videos entry opens, from the profile.
    QString videosFolder() const;
    static QString getSupportLanguage();
    static void replaceMenuActionWithWidgetAction(QMenu *menu, QAction *action, QWidgetAction *widgetAction);
    static void replaceMenuActionWithWidgetAction(QMenuBar *bar, QAction *action, QWidgetAction *widgetAction);

    // The close steps of the base's close handling (VEXBasic-close.cpp).
    bool checkMainViewClose(QCloseEvent *event) override;
    void closeMainBegin() override;

    // Output answers (VEXBasic-alerts.cpp).
    static QString getStreamStateString(int state);
    static QString getRecordStateString(int state);
    void setServiceName(const QString &name);
    const QString &getServiceName() const { return m_serviceName; }
    // Whether recording uses the stream's encoder.
    bool checkRecEncoder();

    // Alerts asked for before the main view was first shown wait for it.
    void setAlertParentWithBanner(std::function<void(QWidget *)> fn);
    void mainViewIsShown();
    bool mainViewShown() const { return m_mainViewShown; }

    // Frontend events (VEXBasic-events.cpp).
    static void frontendEventHandler(rir_frontend_event event, void *data);
    static void LogoutCallback(vex_frontend_event event, const QList<QVariant> &args, void *data);
    // The chat pages' "setting" event of a starting broadcast (compact JSON).
    static QByteArray chatSettingEvent(bool singlePlatform, int sequence, int secondSequence);

public slots:
    void onPopupSettingView(const QString &page, const QString &item);
    void OnSideBarButtonClicked(int id);
    // Takes over the collection file the application object holds.
    void singletonWakeup();
    void VexilLogout() const;

    void OnSceneDockSeperatedBtnClicked();
    void OnSourceDockSeperatedBtnClicked();
    void OnMixerDockSeperateBtnClicked();
    void OnChatDockSeperatedBtnClicked();
    void OnSceneDockTopLevelChanged();
    void OnSourceDockTopLevelChanged();
    void OnMixerDockLocationChanged();
    void OnChatDockTopLevelChanged();

    void on_actionShowVideosFolder_triggered();
    void on_actionHelpPortal_triggered();
    void on_actionHelpOpenSource_triggered();
    void on_actionDiscord_triggered();
    void on_actionWebsite_triggered();
    void on_actionShowAbout_triggered();
    void on_actionUserGuide_triggered();
    void on_actionRepair_triggered();
    void on_actionVexilPolicy_triggered();
    void on_actionStudioMode_triggered();
    void on_actionContactUs_triggered(const QString &message = {}, const QString &additionalMessage = {});

private slots:
    void OnMainViewShow(bool isShow);

signals:
    void collectionFileHandedOver(const QString &path);
    void outputStateChanged();
    void sigOpenDualOutput(bool open);
    void sigOutputActiveChanged(bool active);

protected:
    bool IsProductWindowReady() const override { return instance() != nullptr; }
    bool LaunchFileHeld() const override;
    // The main window's new and duplicated collections join the product's list.
    void productCollectionAdded(const QString &name, const QString &path, bool current) override;
    QString productCollectionPath(const QString &name) override;
    // Sources are edited in the product's properties dialog.
    QWidget *createPropertiesDialog(rir_source_t *source, uint operationFlags) override;
    // Filters are listed and edited with the product's rows and forms.
    QDialog *createFiltersDialog(rir_source_t *source) override;
    void setDocksVisibleProperty() override;
    void setDocksVisible(bool visible) override;
    void closeMainFinished() override;

private:
    QAction *createDetachAction(VEXDock *dock, QWidget *parent);
    QList<VEXDock *> fixedDocks() const;
    void connectHelpActions();
    void buildVerticalPreview();
    void alignScalingRows();
    void repaintPreviewsLater();

    VEXMainView *m_mainView = nullptr;
    bool m_firstShowPending = true;
    bool m_mainViewShown = false;
    bool m_logoutRequested = false;
    bool m_restartRequested = false;
    QList<std::function<void(QWidget *)>> m_pendingAlerts;
    QTimer m_noticeTimer;
    QThread m_worker;

    int m_activeOutputCount = 0;
    bool m_outputActive = false;
    QPointer<VEXDualOutputTitle> m_dualOutputTitle;
    QPointer<QWidget> m_verticalContainer;
    QPointer<QWidget> m_verticalXBarArea;
    QPointer<QScrollBar> m_verticalXScroll;
    QPointer<QScrollBar> m_verticalYScroll;
    QHBoxLayout *m_verticalScaleRow = nullptr;
    QPointer<RIRPreviewScalingComboBox> m_verticalScaling;
    bool m_verticalFixedScaling = false;

    QPointer<QAction> m_sceneDetach;
    QPointer<QAction> m_sourceDetach;
    QPointer<QAction> m_mixerDetach;
    QPointer<QAction> m_chatDetach;

    QPointer<QMenu> m_camMenu;
    QPointer<QAction> m_camAction;
    QPointer<QAction> m_camConfigAction;
    QPointer<QAction> m_logoutAction;
    QPointer<QAction> m_exitAction;
    bool m_menuActionsAdded = false;
    bool m_fileMenuAdjusted = false;
    QString m_serviceName;
};
