#pragma once
// The channels bar of the main frame: one capsule per displayed channel in
// display order (and a hidden folded twin), the header menu (settings, add,
// refresh), the default platforms when the store is empty, the go-to-settings
// button when nothing is displayed, a loading frame while the store holds the
// bar, scroll buttons and the folded view. It follows the store's signals and
// builds its capsules one per event-loop turn. The main window follows the
// store's YouTube channels with its dock; the main frame's height and output
// count are reached through hooks the main frame installs.
#include <QFrame>
#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QVariantMap>

#include <functional>
#include <utility>

class ChannelCapsule;
class ChannelFoldCapsule;
class DefaultPlatformsAddList;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTimer;
class QToolButton;
class QVBoxLayout;
class VEXAddingFrame;

class VEXChannelsArea : public QFrame
{
    Q_OBJECT
public:
    enum ScrollDirection { NoCorner = 0, LeftCorner = 1, RightCorner = 2 };

    explicit VEXChannelsArea(QWidget *parent = nullptr);
    ~VEXChannelsArea() override;

    // The main frame's bar height (30 folded, 60 normal) and its count of active outputs.
    static void setMainFrameHooks(std::function<void(int)> areaHeight, std::function<void(int)> outputCount);

    QSharedPointer<ChannelCapsule> addChannel(const QVariantMap &record, bool initialising);
    QSharedPointer<ChannelFoldCapsule> addFoldChannel(const QVariantMap &record);
    void removeChannelWithoutYoutubeDock(const QString &channelUUID);
    void beginInitChannels();
    void holdOnChannelArea(bool hold);
    void hideLoading();
    void updateUi();
    void delayUpdateUi();
    void toReadyState();
    void updateAllChannelsUi();
    void delayUpdateAllChannelsUi();
    bool checkIsEmptyUi();
    int visibleCount() const;
    int getLayoutOrder(bool fold, QBoxLayout *layout, int order) const;
    void refreshOrder() const;
    bool isNeedClearDualOutput() const;

    // Scrolling and the folded view.
    bool isScrollButtonsNeeded() const;
    void enabledScrollButtons(bool enabled);
    void displayScrollButtons(bool visible);
    void buttonLimitCheck();
    void checkScrollButtonsState(ScrollDirection direction);
    void ensureCornerChannelVisible(bool left) const;
    void scrollNext(bool toLeft);

    ChannelCapsule *capsule(const QString &id) const;
    ChannelFoldCapsule *foldCapsule(const QString &id) const;
    QStringList capsuleOrder() const;
    QScrollArea *scrollArea() const { return channelScroll; }
    QFrame *frame(const char *name) const;
    QPushButton *scrollButton(bool left) const { return left ? leftButton : rightButton; }
    QPushButton *foldButton(bool up) const { return up ? foldUpButton : foldDownButton; }
    QToolButton *menuButton() const { return myChannelsIconBtn; }
    VEXAddingFrame *loadingFrame() const { return loading; }
    QLabel *errorText() const { return foldError; }
    bool isInitialized() const { return initialized; }
    bool isFolded() const { return folded; }

signals:
    void sigNextInitialize();

public slots:
    void addChannel(const QString &channelUUID);
    void removeChannel(const QString &channelUUID);
    void updateChannelUi(const QString &channelUUID);
    void refreshChannels();
    void showChannelsAdd();
    void clearAll();
    void clearAllRTMP();
    void initializeNextStep();
    void endInitialize();
    void onFoldUpButtonClick();
    void onFoldDownButtonClick();
    void updateAllChannelsByDualOutput(bool bOpen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void initializeMychannels();
    void initScollButtons();
    void createFoldButton();
    void retranslate();
    void overflowStep();
    void delayTask(void (VEXChannelsArea::*fn)(), int ms);
    void delayTask(void (VEXChannelsArea::*fn)() const, int ms);
    void displayChange(const QString &channelUUID);
    void centreLoading();

    QList<std::pair<void (VEXChannelsArea::*)(), QTimer *>> delayTimers;
    QList<std::pair<void (VEXChannelsArea::*)() const, QTimer *>> constDelayTimers;
    QMap<QString, QSharedPointer<ChannelCapsule>> channelWidgets;
    QMap<QString, QSharedPointer<ChannelFoldCapsule>> foldChannelWidgets;
    QPushButton *leftButton = nullptr;
    QPushButton *rightButton = nullptr;
    VEXAddingFrame *loading = nullptr;
    bool holding = false;
    bool initialized = false;
    QList<QVariantMap> pendingInfos;
    QToolButton *myChannelsIconBtn = nullptr;
    QPushButton *myChannelsTxtBtn = nullptr;
    QMenu *myChannelsMenu = nullptr;
    QPushButton *foldUpButton = nullptr;
    QPushButton *foldDownButton = nullptr;
    bool folded = false;
    QMap<QString, QVariantMap> dualOutputOffInfos;
    bool loadingShown = false;
    QTimer *fullRedrawTimer = nullptr;

    QFrame *headerFrame = nullptr;
    QHBoxLayout *headerLayout = nullptr;
    QFrame *midFrame = nullptr;
    QHBoxLayout *midFrameLayout = nullptr;
    QScrollArea *channelScroll = nullptr;
    QWidget *scrollContents = nullptr;
    QFrame *foldDisplay = nullptr;
    QVBoxLayout *foldLayout = nullptr;
    QLabel *foldError = nullptr;
    QFrame *foldCapsulesFrame = nullptr;
    QHBoxLayout *foldCapsulesLayout = nullptr;
    QFrame *addFrame = nullptr;
    QFrame *normalFrame = nullptr;
    QHBoxLayout *normalLayout = nullptr;
    QFrame *capsulesFrame = nullptr;
    QHBoxLayout *capsuleLayout = nullptr;
    QFrame *addFrameInvisible = nullptr;
    QRadioButton *gotoAddWinButton = nullptr;
    QFrame *tailFrame = nullptr;
    QVBoxLayout *tailLayout = nullptr;
};
