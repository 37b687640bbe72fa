#include "VEXChannelsArea.h"

#include "ChannelCapsule.h"
#include "ChannelCommandFunctions.h"
#include "ChannelErrorAlerts.h"
#include "ChannelFoldCapsule.h"
#include "ChannelsAddWin.h"
#include "DefaultPlatformsAddList.h"
#include "VEXAddingFrame.h"
#include "channels-log.h"
#include "channels-resources.h"

#include <VEXAlertView.h>
#include <RIRBasic.h>
#include <VEXChannelDataAPI.h>
#include <YouTubeAppDock.h>
#include <liblog.h>
#include <log-bridge.h>
#include <main-window-text.h>
#include <vex-async.h>
#include <vex-ui-css.h>
#include <vex_channel_const.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

// Whether the browser module is there (the YouTube dock needs it).
extern bool cef_js_avail;

using namespace channel_data;

namespace {
constexpr const char *kModule = "VEXChannelsArea";

std::function<void(int)> &areaHeightHook()
{
    static std::function<void(int)> hook;
    return hook;
}

std::function<void(int)> &outputCountHook()
{
    static std::function<void(int)> hook;
    return hook;
}

template <typename Widget> void deleteChannelWidget(Widget *widget)
{
    widget->setParent(nullptr);
    widget->deleteLater();
}

template <typename Layout> Layout *layoutOn(QWidget *widget, const char *name, int spacing)
{
    auto *layout = new Layout(widget);
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(spacing);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

QFrame *namedFrame(QWidget *parent, const char *name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    return frame;
}

int inclusiveWidth(const QRect &rect)
{
    return rect.right() - rect.left() + 1;
}

bool isYoutubeRecord(const QVariantMap &record)
{
    return getInfo(record, g_data_type, 0) == ChannelType &&
           getInfo(record, g_channelName, QString()).contains(QLatin1String("YouTube"), Qt::CaseInsensitive);
}

void uiStep(const char *module, const QString &control, const char *action)
{
    const QByteArray text = control.toUtf8();
    VEX_UI_STEP(module, text.constData(), action);
}
} // namespace

void VEXChannelsArea::setMainFrameHooks(std::function<void(int)> areaHeight, std::function<void(int)> outputCount)
{
    areaHeightHook() = std::move(areaHeight);
    outputCountHook() = std::move(outputCount);
}

VEXChannelsArea::VEXChannelsArea(QWidget *parent) : QFrame(parent)
{
    vex_channels_init_resources();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ChannelsArea"));
    auto *row = layoutOn<QHBoxLayout>(this, "horizontalLayout_4", 0);
    headerFrame = namedFrame(this, "HeaderFrame");
    headerLayout = layoutOn<QHBoxLayout>(headerFrame, "HeaderLayout", 0);
    row->addWidget(headerFrame);
    midFrame = namedFrame(this, "MidFrame");
    midFrameLayout = layoutOn<QHBoxLayout>(midFrame, "MidFrameLayout", 0);
    channelScroll = new QScrollArea(midFrame);
    channelScroll->setObjectName(QStringLiteral("ChannelScrollArea"));
    channelScroll->setFrameShape(QFrame::NoFrame);
    channelScroll->setFocusPolicy(Qt::NoFocus);
    channelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    channelScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    channelScroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    channelScroll->setWidgetResizable(true);
    channelScroll->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    scrollContents = new QWidget;
    scrollContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *contentsRow = layoutOn<QHBoxLayout>(scrollContents, "horizontalLayout_5", 0);
    foldDisplay = namedFrame(scrollContents, "FoldDisPlay");
    foldLayout = layoutOn<QVBoxLayout>(foldDisplay, "FoldLayout", 0);
    foldLayout->setContentsMargins(10, 0, 0, 0);
    foldError = new QLabel(foldDisplay);
    foldError->setObjectName(QStringLiteral("ErrorText"));
    foldLayout->addWidget(foldError, 0, Qt::AlignLeft | Qt::AlignTop);
    foldCapsulesFrame = namedFrame(foldDisplay, "FoldCapslesFrame");
    foldCapsulesLayout = layoutOn<QHBoxLayout>(foldCapsulesFrame, "FoldCapslesFrameLayout", 10);
    foldLayout->addWidget(foldCapsulesFrame, 0, Qt::AlignTop);
    contentsRow->addWidget(foldDisplay);
    addFrame = namedFrame(scrollContents, "AddFrame");
    layoutOn<QHBoxLayout>(addFrame, "horizontalLayout", 0);
    contentsRow->addWidget(addFrame);
    normalFrame = namedFrame(scrollContents, "NormalDisFrame");
    normalLayout = layoutOn<QHBoxLayout>(normalFrame, "NormalDisFrameLayout", 10);
    capsulesFrame = namedFrame(normalFrame, "CapsulesFrame");
    capsuleLayout = layoutOn<QHBoxLayout>(capsulesFrame, "CapusuleLayout", 0);
    normalLayout->addWidget(capsulesFrame);
    contentsRow->addWidget(normalFrame);
    addFrameInvisible = namedFrame(scrollContents, "AddFrameInvisible");
    auto *gotoRow = layoutOn<QHBoxLayout>(addFrameInvisible, "horizontalLayout_2", 10);
    gotoRow->addStretch(1);
    gotoAddWinButton = new QRadioButton(addFrameInvisible);
    gotoAddWinButton->setObjectName(QStringLiteral("GotoAddWinButton"));
    gotoRow->addWidget(gotoAddWinButton, 0, Qt::AlignCenter);
    gotoRow->addStretch(1);
    contentsRow->addWidget(addFrameInvisible);
    channelScroll->setWidget(scrollContents);
    midFrameLayout->addWidget(channelScroll);
    row->addWidget(midFrame, 1);
    tailFrame = namedFrame(this, "TailFrame");
    tailLayout = layoutOn<QVBoxLayout>(tailFrame, "TailLayout", 0);
    row->addWidget(tailFrame);
    retranslate();
    initializeMychannels();
    vex_add_css(this, {QStringLiteral("VEXChannelsArea")});

    auto *platforms = new DefaultPlatformsAddList(nullptr);
    addFrame->layout()->addWidget(platforms);
    addFrame->hide();
    foldDisplay->hide();
    createFoldButton();
    initScollButtons();
    midFrame->setAttribute(Qt::WA_Hover);
    midFrame->installEventFilter(this);
    midFrame->setProperty("showRightBorder", QStringLiteral("false"));
    addFrameInvisible->hide();
    connect(
        gotoAddWinButton, &QRadioButton::clicked, this, [] { showChannelsSetting(0); }, Qt::QueuedConnection);

    loading = new VEXAddingFrame(midFrame);
    loading->setObjectName(QStringLiteral("LoadingFrame"));
    loading->setContent(QTStr("Channels.Loading"));
    loading->setSourceFirstFile(g_loadingPixPath);
    loading->hide();
    loading->installEventFilter(this);

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    connect(store, &VEXChannelDataAPI::channelAdded, this, qOverload<const QString &>(&VEXChannelsArea::addChannel),
            Qt::QueuedConnection);
    connect(
        store, &VEXChannelDataAPI::channelRemoved, this,
        [this](const QString &id, const QVariantMap &) { removeChannel(id); }, Qt::QueuedConnection);
    connect(store, &VEXChannelDataAPI::channelModified, this, &VEXChannelsArea::updateChannelUi, Qt::QueuedConnection);
    connect(store, &VEXChannelDataAPI::addChannelForDashBord, this, &VEXChannelsArea::displayChange,
            Qt::QueuedConnection);
    connect(
        store, &VEXChannelDataAPI::holdOnChannelArea, this,
        [this, store](bool hold) {
            if (hold) {
                // A channel a sign-in is adding says so; any other hold shows only the picture.
                const bool adding = store->isLoginAdding();
                loading->setContent(adding ? QTStr("Channels.Adding") : QString());
                loading->resize(adding ? 200 : 48, 48);
            }
            holdOnChannelArea(hold);
        },
        Qt::QueuedConnection);
    connect(
        store, &VEXChannelDataAPI::addingHold, this,
        [this](bool hold) {
            if (hold) {
                loading->setContent(QTStr("Channels.Adding"));
                loading->resize(200, 48);
            }
            holdOnChannelArea(hold);
        },
        Qt::QueuedConnection);
    connect(store, &VEXChannelDataAPI::sigAllClear, this, &VEXChannelsArea::clearAll, Qt::QueuedConnection);
    connect(store, &VEXChannelDataAPI::razeStateChanged, this, &VEXChannelsArea::delayUpdateUi, Qt::QueuedConnection);
    connect(store, &VEXChannelDataAPI::razeTypeChanged, this, &VEXChannelsArea::delayUpdateUi, Qt::QueuedConnection);
    connect(store, &VEXChannelDataAPI::toDoinitialize, this, &VEXChannelsArea::beginInitChannels, Qt::QueuedConnection);
    connect(this, &VEXChannelsArea::sigNextInitialize, this, &VEXChannelsArea::initializeNextStep,
            Qt::QueuedConnection);
    connect(
        store, &VEXChannelDataAPI::networkInvalidOcurred, this,
        [] {
            if (!vex_get_app_exiting())
                showNetworkErrorAlert();
        },
        Qt::QueuedConnection);
    setEnabled(false);
}

VEXChannelsArea::~VEXChannelsArea() = default;

void VEXChannelsArea::retranslate()
{
    setWindowTitle(QCoreApplication::translate("ChannelsArea", "Frame"));
    foldError->setText(QString());
    gotoAddWinButton->setText(QTStr("Channels.GotoAddWin"));
}

void VEXChannelsArea::initializeMychannels()
{
    myChannelsIconBtn = new QToolButton(headerFrame);
    myChannelsIconBtn->setObjectName(QStringLiteral("MyChannelsIconBtn"));
    myChannelsTxtBtn = new QPushButton(QTStr("Channels.MyChannel"), headerFrame);
    myChannelsTxtBtn->setObjectName(QStringLiteral("MyChannelsTxtBtn"));
    myChannelsTxtBtn->setProperty("notShowHandCursor", true);
    myChannelsTxtBtn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    headerLayout->addWidget(myChannelsTxtBtn, 25);
    headerLayout->addWidget(myChannelsIconBtn, 1);
    myChannelsMenu = new QMenu(myChannelsIconBtn);
    myChannelsMenu->setObjectName(QStringLiteral("MyChannelsMenu"));
    myChannelsMenu->setWindowFlags(myChannelsMenu->windowFlags() | Qt::NoDropShadowWindowHint);
    QAction *settings = myChannelsMenu->addAction(QTStr("Channels.SettingChannels"));
    connect(settings, &QAction::triggered, this, [] {
        uiStep(CHANNELS_MODULE, QStringLiteral("My Channels Setting [menu] "), "Clicked");
        showChannelsSetting(0);
    });
    connect(myChannelsMenu->addAction(QTStr("Channels.AddChannels")), &QAction::triggered, this,
            &VEXChannelsArea::showChannelsAdd);
    connect(myChannelsMenu->addAction(QTStr("Channels.RefreshChannels")), &QAction::triggered, this,
            &VEXChannelsArea::refreshChannels);
    connect(
        myChannelsIconBtn, &QToolButton::clicked, this,
        [this, settings] {
            if (vex_get_app_exiting())
                return;
            settings->setEnabled(!VEXChannelDataAPI::getInstance()->isEmpty());
            const QPoint at =
                myChannelsIconBtn->mapToGlobal(QPoint(myChannelsIconBtn->width() / 2, myChannelsIconBtn->height()));
            myChannelsMenu->exec(at);
        },
        Qt::QueuedConnection);
}

void VEXChannelsArea::delayTask(void (VEXChannelsArea::*fn)(), int ms)
{
    for (const auto &[known, timer] : std::as_const(delayTimers)) {
        if (known == fn) {
            timer->start(ms);
            return;
        }
    }
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, fn);
    delayTimers.append({fn, timer});
    timer->start(ms);
}

void VEXChannelsArea::delayTask(void (VEXChannelsArea::*fn)() const, int ms)
{
    for (const auto &[known, timer] : std::as_const(constDelayTimers)) {
        if (known == fn) {
            timer->start(ms);
            return;
        }
    }
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [this, fn] { (this->*fn)(); });
    constDelayTimers.append({fn, timer});
    timer->start(ms);
}

// ---- initialisation

void VEXChannelsArea::beginInitChannels()
{
    initialized = false;
    checkIsEmptyUi();
    holdOnChannelArea(true);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    pendingInfos = store->sortAllChannels();
    store->release();
    emit sigNextInitialize();
}

void VEXChannelsArea::initializeNextStep()
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (store->isExiting()) {
        store->acquire();
        return;
    }
    if (!pendingInfos.isEmpty()) {
        const QString id = getInfo(pendingInfos.takeFirst(), g_channelUUID, QString());
        const QVariantMap record = store->getChannelInfo(id);
        if (record.isEmpty()) {
            VEX_LOG_WARN(kModule, "initialize channel,channelInfo is empty");
        } else if (getInfo(record, g_displayState, true) || isYoutubeRecord(record)) {
            addChannel(record, true);
            addFoldChannel(record);
        }
        if (!pendingInfos.isEmpty()) {
            emit sigNextInitialize();
            return;
        }
    }
    store->acquire();
    endInitialize();
}

void VEXChannelsArea::endInitialize()
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    setEnabled(true);
    emit store->sigChannelAreaInialized();
    if (store->hasError())
        emit store->networkInvalidOcurred();
    holding = false;
    if (store->isEmptyToAcquire()) {
        VEX_LOG_INFO(kModule, "loding frame delay hide");
        delayTask(&VEXChannelsArea::updateUi, 200);
        delayTask(&VEXChannelsArea::hideLoading, 300);
    }
    initialized = true;
    store->clearOldVersionImages();
}

// ---- loading frame

void VEXChannelsArea::centreLoading()
{
    const QRect frameArea = loading->contentsRect();
    const QRect midArea = midFrame->contentsRect();
    const QPoint frameCentre((frameArea.left() + frameArea.right()) / 2, (frameArea.top() + frameArea.bottom()) / 2);
    const QPoint midCentre((midArea.left() + midArea.right()) / 2, (midArea.top() + midArea.bottom()) / 2);
    loading->move(midCentre - frameCentre);
}

void VEXChannelsArea::holdOnChannelArea(bool hold)
{
    holding = hold;
    if (hold) {
        if (loading->isVisible())
            return;
        if (!loadingShown) {
            centreLoading();
            loading->start(200);
            loading->show();
            loading->raise();
            if (outputCountHook())
                outputCountHook()(1);
            VEX_LOG_INFO(kModule, "loding frame show");
            updateUi();
            loadingShown = true;
            return;
        }
    }
    if (VEXChannelDataAPI::getInstance()->isEmptyToAcquire()) {
        VEX_LOG_INFO(kModule, "loding frame delay hide");
        delayTask(&VEXChannelsArea::updateUi, 200);
        delayTask(&VEXChannelsArea::hideLoading, 300);
    }
}

void VEXChannelsArea::hideLoading()
{
    if (!loadingShown)
        return;
    loading->hide();
    loading->stop();
    VEX_LOG_INFO(kModule, "loding frame already hidden");
    if (outputCountHook())
        outputCountHook()(-1);
    loadingShown = false;
}

// ---- channels

void VEXChannelsArea::addChannel(const QString &channelUUID)
{
    const QVariantMap record = VEXChannelDataAPI::getInstance()->getChannelInfo(channelUUID);
    if (record.isEmpty())
        return;
    if (!getInfo(record, g_displayState, true))
        return;
    const QSharedPointer<ChannelCapsule> shown = addChannel(record, false);
    addFoldChannel(record);
    if (initialized && shown->isVisible() && getInfo(record, g_isLeader, true)) {
        checkScrollButtonsState(RightCorner);
        channelScroll->ensureWidgetVisible(shown.data(), 10, 10);
    }
}

QSharedPointer<ChannelCapsule> VEXChannelsArea::addChannel(const QVariantMap &record, bool initialising)
{
    const QString id = getInfo(record, g_channelUUID, QString());
    QSharedPointer<ChannelCapsule> shown(new ChannelCapsule(this), &deleteChannelWidget<ChannelCapsule>);
    shown->setChannelID(id);
    shown->setViewBoundary(channelScroll);
    capsuleLayout->insertWidget(getLayoutOrder(false, capsuleLayout, getInfo(record, g_displayOrder, -1)),
                                shown.data());
    channelWidgets.insert(id, shown);
    const bool displayed = getInfo(record, g_displayState, true);
    if (displayed)
        shown->updateUi(false);
    shown->setVisible(displayed);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (initialized && store->currentTransactionCMDType() == channel_transactions_keys::AddChannelCmd) {
        const QByteArray text = QStringLiteral("Channel UI Added, ID:%1, sub ID:%2, order: %3, platform :%4 ")
                                    .arg(id, getInfo(record, g_subChannelId, QString()))
                                    .arg(getInfo(record, g_displayOrder, -1))
                                    .arg(getInfo(record, g_channelName, QString()))
                                    .toUtf8();
        vex_flow_log(false, VEX_LOG_LEVEL_INFO, "Channels", "Add Channel", __FILE__, __LINE__, 1, "%s",
                     text.constData());
    }
    // The YouTube dock hears of every YouTube account channel, a hidden one too.
    RIRBasic *main = RIRBasic::Get();
    if (cef_js_avail && main && isYoutubeRecord(record)) {
        if (!main->GetYouTubeAppDock())
            main->NewYouTubeAppDock();
        if (YouTubeAppDock *dock = main->GetYouTubeAppDock()) {
            dock->AccountConnected();
            if (!initialising)
                dock->SettingsUpdated(false);
        }
    }
    return shown;
}

QSharedPointer<ChannelFoldCapsule> VEXChannelsArea::addFoldChannel(const QVariantMap &record)
{
    const QString id = getInfo(record, g_channelUUID, QString());
    QSharedPointer<ChannelFoldCapsule> fold(new ChannelFoldCapsule(this), &deleteChannelWidget<ChannelFoldCapsule>);
    fold->setChannelID(id);
    foldCapsulesLayout->insertWidget(getLayoutOrder(true, foldCapsulesLayout, getInfo(record, g_displayOrder, -1)),
                                     fold.data());
    foldChannelWidgets.insert(id, fold);
    fold->updateUi();
    fold->hide();
    return fold;
}

int VEXChannelsArea::getLayoutOrder(bool fold, QBoxLayout *layout, int order) const
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    for (int i = 0; i < layout->count(); ++i) {
        QWidget *widget = layout->itemAt(i)->widget();
        QString id;
        if (fold) {
            if (auto *shown = qobject_cast<ChannelFoldCapsule *>(widget))
                id = shown->channelID();
        } else if (auto *shown = qobject_cast<ChannelCapsule *>(widget)) {
            id = shown->channelID();
        }
        if (getInfo(store->getChannelInfo(id), g_displayOrder, -1) > order)
            return i;
    }
    return -1;
}

void VEXChannelsArea::removeChannel(const QString &channelUUID)
{
    const auto shown = channelWidgets.value(channelUUID);
    const bool youtube = shown && shown->isYoutube();
    if (shown) {
        shown->hide();
        channelWidgets.remove(channelUUID);
        delayTask(&VEXChannelsArea::refreshOrder, 200);
    }
    // The YouTube dock says goodbye to the account of a YouTube capsule that goes.
    RIRBasic *main = RIRBasic::Get();
    if (youtube && cef_js_avail && main) {
        if (!main->GetYouTubeAppDock())
            main->NewYouTubeAppDock();
        if (YouTubeAppDock *dock = main->GetYouTubeAppDock()) {
            dock->AccountDisconnected();
            dock->Update();
        }
        main->DeleteYouTubeAppDock();
    }
    removeChannelWithoutYoutubeDock(channelUUID);
}

void VEXChannelsArea::removeChannelWithoutYoutubeDock(const QString &channelUUID)
{
    if (const auto shown = channelWidgets.value(channelUUID)) {
        shown->hide();
        channelWidgets.remove(channelUUID);
        delayTask(&VEXChannelsArea::refreshOrder, 200);
    }
    if (const auto fold = foldChannelWidgets.value(channelUUID)) {
        fold->hide();
        foldChannelWidgets.remove(channelUUID);
    }
}

void VEXChannelsArea::refreshOrder() const
{
    VEXChannelDataAPI::getInstance()->sortAllChannels();
}

void VEXChannelsArea::clearAll()
{
    foldChannelWidgets.clear();
}

void VEXChannelsArea::clearAllRTMP()
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    for (const QString &id : channelWidgets.keys()) {
        if (!store->isChannelInfoExists(id))
            channelWidgets.remove(id);
    }
    for (const QString &id : foldChannelWidgets.keys()) {
        if (!store->isChannelInfoExists(id))
            foldChannelWidgets.remove(id);
    }
}

void VEXChannelsArea::displayChange(const QString &channelUUID)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const QVariantMap record = store->getChannelInfo(channelUUID);
    if (record.isEmpty())
        return;
    if (getInfo(record, g_displayState, true)) {
        addChannel(channelUUID);
        return;
    }
    emit store->sigSetChannelDualOutput(channelUUID, NoSet);
    removeChannelWithoutYoutubeDock(channelUUID);
}

// ---- redrawing

void VEXChannelsArea::updateChannelUi(const QString &channelUUID)
{
    if (VEXChannelDataAPI::getInstance()->isLiving()) {
        delayUpdateAllChannelsUi();
        return;
    }
    ChannelCapsule *shown = capsule(channelUUID);
    if (!shown)
        return;
    if (shown->isSelectedDisplay()) {
        shown->show();
        shown->updateUi(false);
    } else {
        shown->hide();
    }
}

void VEXChannelsArea::delayUpdateUi()
{
    delayTask(&VEXChannelsArea::updateUi, 200);
}

void VEXChannelsArea::updateUi()
{
    switch (VEXChannelDataAPI::getInstance()->currentBroadcastState()) {
    case ReadyState:
        toReadyState();
        break;
    case BroadcastGo:
        myChannelsIconBtn->setEnabled(false);
        midFrame->setEnabled(false);
        break;
    case StreamStarted:
        myChannelsIconBtn->setEnabled(false);
        delayUpdateAllChannelsUi();
        midFrame->setEnabled(true);
        break;
    case StopBroadcastGo:
        midFrame->setEnabled(false);
        break;
    default:
        break;
    }
}

void VEXChannelsArea::toReadyState()
{
    if (holding) {
        myChannelsIconBtn->setEnabled(false);
        midFrame->setEnabled(false);
        tailFrame->setEnabled(false);
        return;
    }
    delayUpdateAllChannelsUi();
    midFrame->setEnabled(true);
    myChannelsIconBtn->setEnabled(true);
    tailFrame->setEnabled(true);
}

void VEXChannelsArea::delayUpdateAllChannelsUi()
{
    if (!fullRedrawTimer) {
        fullRedrawTimer = new QTimer(this);
        fullRedrawTimer->setSingleShot(true);
        connect(fullRedrawTimer, &QTimer::timeout, this, [this] {
            updateAllChannelsUi();
            checkIsEmptyUi();
            checkScrollButtonsState(initialized ? NoCorner : LeftCorner);
        });
    }
    fullRedrawTimer->start(200);
}

void VEXChannelsArea::updateAllChannelsUi()
{
    if (folded) {
        for (const auto &fold : std::as_const(foldChannelWidgets))
            fold->updateUi();
        return;
    }
    const bool live = VEXChannelDataAPI::getInstance()->isLiving();
    for (const auto &shown : std::as_const(channelWidgets)) {
        if (!shown->isSelectedDisplay() || (live && !shown->isOnLine())) {
            shown->hide();
            continue;
        }
        shown->show();
        shown->updateUi(false);
    }
}

void VEXChannelsArea::overflowStep()
{
    leftButton->hide();
    rightButton->hide();
    scrollContents->adjustSize();
    if (inclusiveWidth(channelScroll->contentsRect()) < inclusiveWidth(scrollContents->contentsRect())) {
        leftButton->show();
        rightButton->show();
    }
}

bool VEXChannelsArea::checkIsEmptyUi()
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (store->isEmpty()) {
        addFrameInvisible->hide();
        normalFrame->hide();
        foldDisplay->hide();
        overflowStep();
        addFrame->show();
        return true;
    }
    if (initialized && visibleCount() <= 0) {
        normalFrame->hide();
        overflowStep();
        addFrame->hide();
        foldDisplay->hide();
        addFrameInvisible->show();
        return false;
    }
    addFrame->hide();
    addFrameInvisible->hide();
    if (folded) {
        normalFrame->hide();
        foldDisplay->show();
    } else {
        foldDisplay->hide();
        normalFrame->show();
    }
    overflowStep();
    return false;
}

int VEXChannelsArea::visibleCount() const
{
    int count = 0;
    for (const auto &shown : std::as_const(channelWidgets)) {
        if (shown->isSelectedDisplay())
            ++count;
    }
    return count;
}

// ---- dual output

void VEXChannelsArea::updateAllChannelsByDualOutput(bool bOpen)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (bOpen) {
        if (isNeedClearDualOutput())
            store->clearDualOutput();
        store->setChannelDefaultOutputDirection();
    } else {
        store->disableChannelWhenDualOutputClose();
        dualOutputOffInfos = store->getAllChannelInfo();
    }
    for (const auto &shown : std::as_const(channelWidgets))
        shown->updateUi(true);
}

bool VEXChannelsArea::isNeedClearDualOutput() const
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    for (auto it = dualOutputOffInfos.cbegin(); it != dualOutputOffInfos.cend(); ++it) {
        if (!store->isChannelInfoExists(it.key()) ||
            store->getChannelUserStatus(it.key()) != getInfo(*it, g_channelUserStatus, -1))
            return true;
    }
    return false;
}

// ---- menu actions

void VEXChannelsArea::refreshChannels()
{
    uiStep(CHANNELS_MODULE, QStringLiteral("Refresh [menu] "), "Clicked");
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    bool clearsData = false;
    for (const QVariantMap &record : store->getAllChannelInfo()) {
        const QString fixed = getInfo(record, g_fixPlatformName, QString());
        if (getInfo(record, g_data_type, 0) != ChannelType)
            continue;
        for (const QString &name : g_platformsToClearData)
            clearsData = clearsData || name.compare(fixed, Qt::CaseInsensitive) == 0;
    }
    if (clearsData) {
        const auto answer = VEXAlertView::question(
            this, QTStr("Alert.Title"), QTStr("RefreshChannel.DeleteRazeInfo.Alert.Message"),
            VEXAlertView::NamedButtons{{QDialogButtonBox::Yes, QTStr("RefreshChannel.DeleteRazeInfo.Alert.Refresh")},
                                       {QDialogButtonBox::Cancel, QTStr("Cancel")}},
            QDialogButtonBox::Cancel);
        if (answer != QDialogButtonBox::Yes)
            return;
    }
    store->isUserRefresh = true;
    emit store->sigRefreshAllChannels();
}

void VEXChannelsArea::showChannelsAdd()
{
    uiStep(CHANNELS_MODULE, QStringLiteral("add channels [Menu]"), "Clicked");
    ChannelsAddWin window(this);
    window.exec();
}

// ---- scrolling and the folded view

void VEXChannelsArea::initScollButtons()
{
    auto make = [this](const char *name, bool toLeft) {
        auto *button = new QPushButton(midFrame);
        button->setObjectName(QLatin1String(name));
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(500);
        button->setAutoRepeatInterval(500);
        connect(
            button, &QPushButton::clicked, button, [this, toLeft] { scrollNext(toLeft); }, Qt::DirectConnection);
        button->hide();
        return button;
    };
    leftButton = make("LeftButton", true);
    midFrameLayout->insertWidget(0, leftButton);
    rightButton = make("RightButton", false);
    midFrameLayout->addWidget(rightButton);
    channelScroll->verticalScrollBar()->setEnabled(false);
    normalLayout->addStretch(10);
    foldLayout->addStretch(10);
}

void VEXChannelsArea::createFoldButton()
{
    foldUpButton = new QPushButton(tailFrame);
    foldUpButton->setObjectName(QStringLiteral("FoldUpButton"));
    foldUpButton->setToolTip(QTStr("Channels.dashbrod.tooltip"));
    tailLayout->insertWidget(0, foldUpButton);
    connect(foldUpButton, &QPushButton::clicked, this, &VEXChannelsArea::onFoldUpButtonClick);
    connect(
        foldUpButton, &QPushButton::clicked, this,
        [] {
            if (areaHeightHook())
                areaHeightHook()(30);
        },
        Qt::QueuedConnection);
    foldDownButton = new QPushButton(tailFrame);
    foldDownButton->setObjectName(QStringLiteral("FoldDownButton"));
    tailLayout->insertWidget(1, foldDownButton);
    foldDownButton->setEnabled(false);
    foldDownButton->hide();
    connect(foldDownButton, &QPushButton::clicked, this, &VEXChannelsArea::onFoldDownButtonClick);
    connect(
        foldDownButton, &QPushButton::clicked, this,
        [this] {
            if (areaHeightHook())
                areaHeightHook()(60);
            repaint();
            vex_async_call(this, [this] { update(); });
        },
        Qt::QueuedConnection);
}

bool VEXChannelsArea::isScrollButtonsNeeded() const
{
    scrollContents->adjustSize();
    return inclusiveWidth(channelScroll->contentsRect()) < inclusiveWidth(scrollContents->contentsRect());
}

void VEXChannelsArea::enabledScrollButtons(bool enabled)
{
    leftButton->setEnabled(enabled);
    rightButton->setEnabled(enabled);
}

void VEXChannelsArea::displayScrollButtons(bool visible)
{
    leftButton->setVisible(visible);
    rightButton->setVisible(visible);
}

void VEXChannelsArea::buttonLimitCheck()
{
    const QScrollBar *bar = channelScroll->horizontalScrollBar();
    rightButton->setEnabled(bar->value() != bar->maximum());
    leftButton->setEnabled(bar->value() != bar->minimum());
}

void VEXChannelsArea::checkScrollButtonsState(ScrollDirection direction)
{
    const bool needed = isScrollButtonsNeeded();
    enabledScrollButtons(needed);
    displayScrollButtons(needed);
    if (needed) {
        if (direction == LeftCorner)
            ensureCornerChannelVisible(true);
        else if (direction == RightCorner)
            ensureCornerChannelVisible(false);
        vex_flush_style(midFrame, "showRightBorder", QStringLiteral("true"));
        buttonLimitCheck();
        if (!leftButton->isEnabled()) {
            normalLayout->setContentsMargins(0, 0, 0, 0);
            addFrame->layout()->setContentsMargins(0, 0, 0, 0);
        }
        return;
    }
    vex_flush_style(midFrame, "showRightBorder", QStringLiteral("false"));
    normalLayout->setContentsMargins(20, 0, 0, 0);
    addFrame->layout()->setContentsMargins(20, 0, 0, 0);
}

void VEXChannelsArea::ensureCornerChannelVisible(bool left) const
{
    const QRect area = channelScroll->contentsRect();
    const QPoint point = left ? QPoint(area.left() + 10, area.top() + 10) : QPoint(area.right() - 10, area.top() + 10);
    QWidget *child = channelScroll->childAt(point);
    if (!child)
        return;
    for (QObject *object = child->parent(); object; object = object->parent()) {
        QWidget *found = folded ? static_cast<QWidget *>(qobject_cast<ChannelFoldCapsule *>(object))
                                : static_cast<QWidget *>(qobject_cast<ChannelCapsule *>(object));
        if (found) {
            channelScroll->ensureWidgetVisible(found, 1, 1);
            return;
        }
    }
}

void VEXChannelsArea::scrollNext(bool toLeft)
{
    ensureCornerChannelVisible(toLeft);
    const int step = checkIsEmptyUi() ? 90 : 200;
    QScrollBar *bar = channelScroll->horizontalScrollBar();
    int value = toLeft ? bar->value() - step : bar->value() + step;
    if (value <= 0)
        value = 0;
    bar->setValue(value);
    buttonLimitCheck();
    uiStep(kModule, QStringLiteral("Scroll"), QByteArray::number(value).constData());
}

void VEXChannelsArea::wheelEvent(QWheelEvent *event)
{
    const int steps = int(std::lround(event->angleDelta().y() / 50.0));
    if (steps == 0)
        return;
    scrollNext(steps > 0);
    event->accept();
}

bool VEXChannelsArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != midFrame && watched != loading)
        return QFrame::eventFilter(watched, event);
    if (event->type() == QEvent::Show) {
        if (initialized)
            checkScrollButtonsState(LeftCorner);
        return false;
    }
    if (event->type() == QEvent::Resize) {
        loading->move(int(std::lround((midFrame->width() - loading->width()) / 2.0)),
                      int(std::lround((midFrame->height() - loading->height()) / 2.0)));
        if (watched == midFrame && initialized)
            checkScrollButtonsState(LeftCorner);
        return true;
    }
    return false;
}

void VEXChannelsArea::onFoldUpButtonClick()
{
    folded = true;
    foldUpButton->hide();
    foldDownButton->setEnabled(true);
    foldDownButton->show();
    headerFrame->hide();
    normalFrame->hide();
    addFrame->hide();
    addFrameInvisible->hide();
    updateAllChannelsUi();
    foldDisplay->show();
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    int shown = 0;
    int withoutCounts = 0;
    for (auto it = foldChannelWidgets.cbegin(); it != foldChannelWidgets.cend(); ++it) {
        const QVariantMap record = store->getChannelInfo(it.key());
        ChannelFoldCapsule *fold = it->data();
        if (getInfo(record, g_channelUserStatus, -1) != Enabled) {
            fold->hide();
        } else if (getInfo(record, g_data_type, 0) < RTMPType) {
            if (getInfo(record, g_channelName, QString()) == QLatin1String("TRIBU")) {
                fold->hide();
                ++withoutCounts;
            } else {
                fold->show();
                ++shown;
            }
        } else {
            fold->hide();
            ++withoutCounts;
        }
    }
    if (shown > 0) {
        foldCapsulesFrame->show();
        foldError->hide();
        return;
    }
    foldCapsulesFrame->hide();
    foldError->setText(
        QTStr(withoutCounts > 0 ? "Channels.dashbrod.viewerCount.nosupport" : "Channels.dashbrod.noconnect"));
    foldError->show();
}

void VEXChannelsArea::onFoldDownButtonClick()
{
    folded = false;
    foldDownButton->hide();
    foldUpButton->setEnabled(true);
    foldUpButton->show();
    headerFrame->show();
    updateAllChannelsUi();
    checkIsEmptyUi();
}

void VEXChannelsArea::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    QTimer::singleShot(200, this, [this] {
        VEX_LOG_INFO(kModule, "singleShot showEvent");
        scrollContents->adjustSize();
    });
}

void VEXChannelsArea::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

ChannelCapsule *VEXChannelsArea::capsule(const QString &id) const
{
    return channelWidgets.value(id).data();
}

ChannelFoldCapsule *VEXChannelsArea::foldCapsule(const QString &id) const
{
    return foldChannelWidgets.value(id).data();
}

QFrame *VEXChannelsArea::frame(const char *name) const
{
    return findChild<QFrame *>(QLatin1String(name));
}

QStringList VEXChannelsArea::capsuleOrder() const
{
    QStringList ids;
    for (int i = 0; i < capsuleLayout->count(); ++i) {
        auto *shown = qobject_cast<ChannelCapsule *>(capsuleLayout->itemAt(i)->widget());
        if (shown && channelWidgets.value(shown->channelID()).data() == shown)
            ids << shown->channelID();
    }
    return ids;
}
