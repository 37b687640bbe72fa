#pragma once
// The chat window in the main window's chat dock (main thread): one tab per
// platform with a chat page, an all-chats tab when two or more are selected,
// and a placeholder page with the add-chat-source button when none is. Pages
// are the browser module's widgets, created on a tab's first selection and
// destroyed when its tab goes or the program quits. It follows the channel
// store, the platform manager and the policy sync through queued connections;
// every address, script and name comes from the chat helper.
#include <QFrame>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class ChatSourceButton;
class QCefWidget;
class QSpacerItem;
namespace Ui {
class VEXChatDialog;
}

class VEXChatDialog : public QWidget
{
    Q_OBJECT
public:
    struct ChatDatas
    {
        QPointer<QWidget> widget;
        QPointer<QPushButton> btn;
        std::string url;
        bool isCefCreated = false;
    };

    explicit VEXChatDialog(QWidget *parent = nullptr);
    ~VEXChatDialog() override;

    // Puts a chat window in the place of the main window form's place holder
    // (then deleted), keeping its object name; the pointer then names the window.
    static VEXChatDialog *placeInDock(QWidget *&placeholder);

    // At the start of the shut-down: every page is closed and deleted.
    void quitAppToReleaseCefData();

    // For the window's tests and the main window: what the window shows.
    int selectedIndex() const { return selectIndex; }
    const std::vector<ChatDatas> &tabs() const { return chatDatas; }
    QPushButton *fontButton() const { return fontBtn; }
    QWidget *titleSourceButton() const { return titleSourceContainer; }
    QWidget *placeholderSourceButton() const { return placeholderSourceBtn; }
    QFrame *toastFrame() const { return toast; }
    QLabel *toastLabel() const { return toastText; }
    QWidget *pageArea() const;

signals:
    void chatShowOrHide(bool show);
    void fontBtnDisabled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void changedSelectIndex(int index, bool isClicked = false);
    void channelRemoveToDeleteCef(int index);
    void facebookPrivateChatChanged(bool oldPrivate, bool newPrivate);
    void chatSourceButtonClicked() const;
    void fontZoomButtonClicked();
    void updateFontBtnStatus();
    void urlDidChanged(const QString &url);
    void titleChanged(const QString &title);
    void loadEnded();
    void refreshUI();
    void youtubePrivateChange();
    void recvLocalChatWebMsg(const QString &type, const QString &msg);

private:
    void setupFirstUI();
    void setupFirstRtmpUI(QWidget *rtmpWidget);
    QWidget *createChatSourceButton(QWidget *parent, bool placeholder);
    QWidget *createANewCefWidget(const std::string &url, int index);
    void connectPage(QCefWidget *page, int index);
    void switchStackWidget(int index);
    void setupNewUrl(int index, const std::string &url, bool force);
    void updateNewUrlByIndex(int index, const QVariantMap &record, bool force);
    void updateYoutubeUrlIfNeeded(bool force);
    void setSelectIndex(int index);
    void refreshTabButtonCount();
    void hideOrShowTabButton();
    void updateTabBtnCss();
    int getShownBtnCount() const;
    int foundFirstShowedButton() const;
    void updateTabPolicy();
    void updateTopAddSourceText();
    void updateRtmpPlaceText();
    QCefWidget *getCefWidgetByWidget(const ChatDatas &entry) const;
    void forceResizeDialog();
    int rtmpChannelCount() const;
    // The page's current address: where a product page's requests come from.
    QUrl pageUrl(const QCefWidget *page, int index) const;
    void registerProductPage(QCefWidget *page, int index);

    // Toast, page menus (VEXChatDialog-pages.cpp).
    void showToastIfNeeded();
    void createToastWidget();
    void adjustToastSize(int width);
    void dismissToast();
    static std::wstring getSendWebData(const QJsonObject &data);
    void showPageMenu(QCefWidget *page, const QString &items);

    std::unique_ptr<Ui::VEXChatDialog> ui;
    std::vector<ChatDatas> chatDatas;
    QPointer<QLabel> rtmpPlaceTextLabel;
    QWidget *titleSourceContainer = nullptr;
    QWidget *placeholderSourceBtn = nullptr;
    QPointer<ChatSourceButton> titleSourceBtn;
    QPointer<QPushButton> fontBtn;
    bool firstRefreshPending = true;
    int selectIndex = 11;
    QSpacerItem *stripSpacer = nullptr;

    QPointer<QLabel> toastText;
    QPointer<QFrame> toast;
    bool toastPending = false;
    bool youtubeReloadArmed = false;
    bool menuItemChosen = false;
    QPointer<QFrame> menuOverlay;
    // The page whose message is being handled.
    QPointer<QCefWidget> messagePage;
};
