#pragma once
// The application's one top-level window (main thread): the main window sits in
// its content area between the channels area above, the bottom area below
// (where the status bar goes) and the side bar on the right. It carries the
// help menu, the side-bar tips, the toast popup and the raze-message list.
#include <VEXLivingMsgView.h>
#include <VEXToplevelView.h>

#include <vex-frontend-paths.h>

#include <QColor>
#include <QFrame>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSize>

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;
class ResolutionTipFrame;
class RIRBasic;
class VEXBasicStatusPanel;
class VEXAlertView;
class VEXLoadingView;
class VEXLogo;
class VEXToastMsgPopup;

struct SideWindowInfo
{
    QString windowName;
    int id = 0;
    bool visible = false;
};

class VEXMainView : public VEXToplevelView<QFrame>
{
    Q_OBJECT
    Q_PROPERTY(int captionHeight READ getCaptionHeight WRITE setCaptionHeight)
    Q_PROPERTY(int captionButtonSize READ getCaptionButtonSize WRITE setCaptionButtonSize)
    Q_PROPERTY(int captionButtonMargin READ getCaptionButtonMargin WRITE setCaptionButtonMargin)
    Q_PROPERTY(int logoMarginLeft READ getLogoMarginLeft WRITE setLogoMarginLeft)
    Q_PROPERTY(int menuButtonMarginLeft READ getMenuButtonMarginLeft WRITE setMenuButtonMarginLeft)
    Q_PROPERTY(QSize menuButtonSize READ getMenuButtonSize WRITE setMenuButtonSize)
    Q_PROPERTY(int closeButtonMarginRight READ getCloseButtonMarginRight WRITE setCloseButtonMarginRight)
    Q_PROPERTY(int rightAreaWidth READ getRightAreaWidth WRITE setRightAreaWidth)
    Q_PROPERTY(int bottomAreaHeight READ getBottomAreaHeight WRITE setBottomAreaHeight)
    Q_PROPERTY(int channelsAreaHeight READ getChannelsAreaHeight WRITE setChannelsAreaHeight)
    Q_PROPERTY(bool maxState READ getMaxState)
    Q_PROPERTY(bool fullScreenState READ getFullScreenState)
    Q_PROPERTY(QColor titleBarBkgColor READ getTitleBarBkgColor WRITE setTitleBarBkgColor)
    Q_PROPERTY(bool isFirstShow READ isFirstShow)

public:
    struct IconData
    {
        QString offNormal, offHover, offPressed, offDisabled;
        QString onNormal, onHover, onPressed, onDisabled;
        QString toolTip;
        QSize minSize;
        QSize maxSize;
    };

    explicit VEXMainView(QWidget *parent = nullptr);
    ~VEXMainView() override;

    static VEXMainView *instance();

    QWidget *content() const { return m_content; }
    QWidget *channelsArea() const { return m_channelsArea; }
    QPushButton *menuButton() const { return m_menu; }
    // The bottom area holds the status bar; setStatusBar puts one there (the frame owns it).
    QWidget *bottomArea() const { return m_bottomArea; }
    QWidget *statusBar() const { return m_statusBar; }
    void setStatusBar(QWidget *statusBar);
    // Puts the status bar and its panel in place; the window's CPU timer and
    // output starts and stops drive them (null: the bar alone).
    void attachStatusBar(RIRBasic *window);
    VEXBasicStatusPanel *statusPanel() const;

    int getCaptionHeight() const { return m_captionHeight; }
    void setCaptionHeight(int value);
    int getCaptionButtonSize() const { return m_captionButtonSize; }
    void setCaptionButtonSize(int value);
    int getCaptionButtonMargin() const { return m_captionButtonMargin; }
    void setCaptionButtonMargin(int value);
    int getLogoMarginLeft() const { return m_logoMarginLeft; }
    void setLogoMarginLeft(int value) { m_logoMarginLeft = value; }
    int getMenuButtonMarginLeft() const { return m_menuButtonMarginLeft; }
    void setMenuButtonMarginLeft(int value);
    QSize getMenuButtonSize() const { return m_menuButtonSize; }
    void setMenuButtonSize(const QSize &value);
    int getCloseButtonMarginRight() const { return m_closeButtonMarginRight; }
    void setCloseButtonMarginRight(int value);
    int getRightAreaWidth() const { return m_rightAreaWidth; }
    void setRightAreaWidth(int value);
    int getBottomAreaHeight() const { return m_bottomAreaHeight; }
    void setBottomAreaHeight(int value);
    int getChannelsAreaHeight() const { return m_channelsAreaHeight; }
    void setChannelsAreaHeight(int value);
    bool getMaxState() const;
    bool getFullScreenState() const;
    QColor getTitleBarBkgColor() const { return m_titleBarBkgColor; }
    void setTitleBarBkgColor(const QColor &color) { m_titleBarBkgColor = color; }

    int titleBarHeight() const override { return m_captionHeight; }
    void setCloseEventCallback(const std::function<void(QCloseEvent *)> &callback);
    void callBaseCloseEvent(QCloseEvent *event);
    void close();
    bool isFirstShow() const { return m_firstShow; }
    void onSaveGeometry() const;
    void onRestoreGeometry() override;
    static bool isMatchRIRSupportPluginVersion(const QString &);
    // Whether an installed RIR Studio of that version carries the plug-ins the built-in core supports.
    static bool rirPluginVersionMatches(const QString &version, bool *installed);

    // Side bar.
    void registerSideBarButton(WindowConfigEnum::FeatureId id, const IconData &icons, bool fixedArea,
                               bool loadingOnClick);
    void addSideBarSeparator(bool fixedArea);
    void addSideBarStretch();
    void updateSidebarButtonTips(WindowConfigEnum::FeatureId id, const QString &tips) const;
    void blockSidebarButton(WindowConfigEnum::FeatureId id, bool block) const;
    bool setSidebarWindowVisible(int id, bool visible);
    bool setSidebarButtonVisible(int id, bool visible);
    bool setSidebarButtonEnabled(int id, bool enabled);
    QList<SideWindowInfo> getSideWindowInfo() const { return m_sideWindows; }
    QWidget *getSiderBarButton(const QString &objectName);
    QAbstractButton *sideBarButton(int id) const;
    bool isSidebarButtonInScroll(WindowConfigEnum::FeatureId id) const;
    bool hasLoadingOverlay(WindowConfigEnum::FeatureId id) const { return m_loadingViews.contains(id); }
    VEXLoadingView *loadingOverlay(WindowConfigEnum::FeatureId id) const { return m_loadingViews.value(id); }
    bool isSettingEnabled() const;
    void setSettingIconCheck(bool checked);
    void setResolutionBtnCheck(bool checked);
    void setUserButtonIcon(const QIcon &icon);
    void setStudioMode(bool checked);
    void setStudioModeEnabled(bool enabled);
    void setStudioModeDimmed(bool dimmed);
    void initRemoteControlView(bool visible);
    void remoteControlClicked();
    // The remote-control window the side bar shows and hides (the frame does not own it).
    void setRemoteControlView(QWidget *view);
    QWidget *remoteControlView() const { return m_remoteControlView; }
    // What the resolution button opens, over the frame.
    static void setResolutionGuideOpener(const std::function<void(QWidget *parent)> &opener);
    QScrollArea *sideBarScrollArea() const { return m_scrollArea; }
    QLabel *separatorBottom() const { return m_separatorBottom; }

    // Help menu and logo.
    QMenu *helpMenu() const { return m_helpMenu; }
    QListWidget *helpList() const { return m_helpList; }
    VEXLogo *logo() const { return m_logo; }
    void setUpdateTipsStatus(bool visible);

    // Tips beside the side-bar buttons.
    ResolutionTipFrame *createSidebarTipFrame(const QString &text, QWidget *alignWidget, bool autoClose,
                                              const QString &objectName);

    // Toasts.
    int getToastMessageCount() const { return int(m_toastMessages.size()); }
    // The toasts' texts, oldest first.
    QStringList toastTexts() const { return m_toastMessages.values(); }
    void initToastMsgView(bool);
    void setToastMsgViewVisible(bool visible);
    VEXToastMsgPopup *toastPopup() const { return m_toastPopup; }
    VEXLivingMsgView *livingMsgView() const { return m_livingMsgView; }
    // The clock that stamps toasts, in milliseconds since the epoch; replaceable for tests.
    void setToastClock(const std::function<qint64()> &clock);
    // A click on the button of a side-bar window that is open but lies under another of the program's
    // windows brings it to the front instead of closing it unseen; true when it did.
    bool raiseCoveredSideWindow(int id);

public slots:
    void closeMobileDialog() const;
    void onSideBarButtonClicked(int buttonId);
    void updateSideBarButtonStyle(int id, bool shown);
    void updateLoadingState(int id, bool loading);
    void AdjustSideBarMenu();
    // Hides the widget; it gives up its place in the layout.
    void hiddenWidget(QWidget *widget);
    void showChatView(bool isOnlyShow, bool isOnlyInit) const;
    void on_chat_clicked() const;
    void on_user_clicked();
    void on_settings_clicked();
    void on_discordBtn_clicked();
    void on_ResolutionBtn_clicked();
    void setStudioModeChecked(bool checked);
    void on_help_clicked();
    void on_listWidget_itemClicked(const QListWidgetItem *item);
    void helpMenuAboutToHide();
    void updateAppView();
    void updateTipsEnableChanged(bool enabled);
    void showResolutionTips(const QString &platform);
    void showVirtualCameraTips(const QString &tips = QString());
    void showStudioModeTips(const QString &tips = QString());
    void toastMessage(int type, const QString &message, int autoClose);
    void toastMessage(int type, const QString &message, const QString &url, const QString &replaceStr, int autoClose);
    void toastClear();
    void on_alert_clicked();
    bool alert_message_visible() const;
    int alert_message_count() const;

signals:
    void popupSettingView(const QString &tab, const QString &group);
    void sideBarButtonClicked(int id);
    void studioModeChanged();
    void isshowSignal(bool visible);
    void mainViewUIChanged();
    void onGolivePending(bool bPending);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;
    void windowStateChanged(QWindowStateChangeEvent *event) override;
    void winIdChanged(WId id) override;

private:
    void setupForm();
    void initSideBarButtons();
    void initHelpMenu();
    void placeToastPopup();
    // One toast: logged, counted and listed with text (the list with listText), the popup showing popupText.
    void recordToast(int type, const QString &text, const QString &listText, const QString &popupText);
    void raiseFrontendEvent(int event, const QList<QVariant> &params) const;

    // Form.
    QFrame *m_borderFrame = nullptr;
    QFrame *m_titleBar = nullptr;
    QHBoxLayout *m_titleBarLayout = nullptr;
    QHBoxLayout *m_titleButtonLayout = nullptr;
    QPushButton *m_menu = nullptr;
    VEXLogo *m_logo = nullptr;
    QLabel *m_devLabel = nullptr;
    QToolButton *m_min = nullptr;
    QToolButton *m_maxres = nullptr;
    QToolButton *m_close = nullptr;
    QFrame *m_channelsArea = nullptr;
    QFrame *m_content = nullptr;
    QFrame *m_bottomArea = nullptr;
    QWidget *m_statusBar = nullptr;
    QPointer<QWidget> m_statusPanel;
    QFrame *m_rightArea = nullptr;
    QPushButton *m_user = nullptr;
    QPushButton *m_studioMode = nullptr;
    QVBoxLayout *m_fixedColumn = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QVBoxLayout *m_scrollColumn = nullptr;
    QLabel *m_separatorBottom = nullptr;
    QPushButton *m_discordBtn = nullptr;
    QPushButton *m_resolutionBtn = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_settings = nullptr;

    // Layout values.
    int m_captionHeight = 40;
    int m_captionButtonSize = 0;
    int m_captionButtonMargin = 0;
    int m_logoMarginLeft = 8;
    int m_menuButtonMarginLeft = 16;
    QSize m_menuButtonSize{34, 26};
    int m_closeButtonMarginRight = 8;
    int m_rightAreaWidth = 30;
    int m_bottomAreaHeight = 30;
    int m_channelsAreaHeight = 70;

    std::function<void(QCloseEvent *)> m_closeCallback;
    QColor m_titleBarBkgColor;
    QPointer<VEXAlertView> m_alertDialogs[2];
    bool m_firstShow = true;

    // Side bar.
    QButtonGroup *m_buttonGroup = nullptr;
    QList<SideWindowInfo> m_sideWindows;
    QMap<WindowConfigEnum::FeatureId, VEXLoadingView *> m_loadingViews;
    QPointer<QWidget> m_remoteControlView;

    // Help menu and logo.
    QMenu *m_helpMenu = nullptr;
    QListWidget *m_helpList = nullptr;
    bool m_updateClickGuard = false;

    // Toasts by arrival time in ms: a second toast within one millisecond takes the first one's place.
    VEXToastMsgPopup *m_toastPopup = nullptr;
    QPointer<VEXLivingMsgView> m_livingMsgView;
    QMap<qint64, QString> m_toastMessages;
    std::function<qint64()> m_toastClock;
};
