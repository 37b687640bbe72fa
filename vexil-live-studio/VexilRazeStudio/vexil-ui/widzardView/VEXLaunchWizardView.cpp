/*
 * Builds the launch wizard window and governs when it appears, what it saves on hiding and how it
 * stacks with other windows. instance() keeps a single window; firstShow() and singletonWakeup()
 * bring it up, and the close event, the hide button and the closing main window all end in
 * hideView(). The page in the browser widget lives only around a showing: it is made when missing
 * and released on hiding. Today's date in the global config means the user hid the wizard for the
 * day. The constructor needs its order: the carousel must exist before it is filled, and the
 * download signals must be connected before the first request.
 */
#include "VEXLaunchWizardView.h"

#include "VEXWizardInfoView.h"
#include "ui_VEXLaunchWizardView.h"
#include "widzard-constants.h"
#include "widzard-log.h"

#include <RIRApp.h>
#include <main-window-calls.h>
#include <VEXChannelDataAPI.h>
#include <VEXLoginFunc.h>
#include <VEXSyncServerManager.h>
#include <main-window-text.h>
#include <platform.h>
#include <show-folder.h>
#include <vex-lens.h>

#include <VEXCheckBox.h>
#include <vex-browser.h>
#include <vex-deployment.h>
#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>
#include <vex-performance.h>
#include <vex-ui-css.h>
#include <vex-ui-geometry.h>
#include <vex-ui-modal.h>
#include <vex-ui-pixmap.h>
#include <vex_channel_const.h>

#include <rir-frontend-api.h>
#include <vex-async.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

using namespace vex::widzard;

// The wizard's pictures and style sheet live in this static library (outside any namespace).
static void initResources()
{
    // The linker may drop resources of a static library that nothing refers to; this call refers
    // to them, so the pictures and the style sheet can be found at run time.
    Q_INIT_RESOURCE(widzard);
}

namespace {

// The guarded pointer turns null when the window is destroyed, so instance() then builds a new one
// instead of returning a dead address.
QPointer<VEXLaunchWizardView> &theWizard()
{
    static QPointer<VEXLaunchWizardView> wizard;
    return wizard;
}

// hideView() stores this text and the later checks compare it as a string, so both sides must use
// the same format.
QString today()
{
    return QDate::currentDate().toString(QLatin1String(kLastHideDateFormat));
}

// Gives an empty text when there is no config or no entry. That never equals today(), so the
// wizard counts as not hidden.
QString lastHideDate()
{
    config_t *global = GetGlobalConfig();
    const char *date = global ? config_get_string(global, kLauncherSection, kLastHideDateKey) : nullptr;
    return date ? QString::fromUtf8(date) : QString();
}

} // namespace

VEXLaunchWizardView::VEXLaunchWizardView(QWidget *parent)
    : VEXWindow(parent, Qt::Window), ui(new Ui_VEXLaunchWizardView)
{
    WIDZARD_STATS("VEXLaunchWizardView");
    initResources();
    // Registered before anything else is built, so a call to instance() during construction gets
    // this window and does not start a second one.
    theWizard() = this;
    setObjectName(QLatin1String(kWizardObjectName));
    setProperty("type", QStringLiteral("normal"));

    // setupUi() gives a root widget without a name the name of the form, so the content's former
    // name is put back for whatever looks it up.
    const QString contentName = content()->objectName();
    ui->setupUi(content());
    content()->setObjectName(contentName);
    ui->banerPointLayout->setAlignment(Qt::AlignCenter);
    ui->InfosFrame->setFixedWidth(kInfoWidth);
    setHasMinButton(true);
    vex_add_css(this, {QLatin1String(kWizardObjectName)});

    createBannerScrollView();
    createInfoViews();
    // The page starts the browser engine: a window the user hid for today waits for its first show.
    if (lastHideDate() != today())
        createAdView();

    connect(ui->leftButton, &QPushButton::clicked, this, &VEXLaunchWizardView::changeBannerView);
    connect(ui->rightButton, &QPushButton::clicked, this, &VEXLaunchWizardView::changeBannerView);
    ui->wizardScrollArea->verticalScrollBar()->setObjectName(QStringLiteral("wizardVetialBar"));
    connect(ui->hideButton, &QPushButton::clicked, this, &VEXLaunchWizardView::hideView);
    // Queued, so that the link is opened after the mouse press has been fully handled and not from
    // inside the event filter.
    connect(this, &VEXLaunchWizardView::mouseClicked, this, &VEXLaunchWizardView::onWidgetClicked,
            Qt::QueuedConnection);
    connect(ui->wizardScrollArea->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &VEXLaunchWizardView::adjustMargins);

    // No banner is known yet, so this puts up the built-in picture, which stays until the first
    // round of downloads is finished.
    updateBannerView();
    connect(this, &VEXLaunchWizardView::bannerJsonDownloaded, this, &VEXLaunchWizardView::loadBannerSources,
            Qt::QueuedConnection);
    connect(this, &VEXLaunchWizardView::bannerImageLoadFinished, this, &VEXLaunchWizardView::finishedDownloadBanner,
            Qt::QueuedConnection);
    startUpdateBanner();

    // Mouse tracking makes these widgets report movement without a pressed button, which
    // eventFilter() needs to notice the pointer over the banner.
    for (QWidget *watched : {static_cast<QWidget *>(ui->bannerFrame), static_cast<QWidget *>(ui->stackedWidget)}) {
        watched->setMouseTracking(true);
        watched->installEventFilter(this);
    }
    installEventFilter(this);

    ui->tipsLabel->setText(
        QStringLiteral("<p style=\"line-height:1.2;\">%1</p>").arg(QTStr("WizardView.Restart.Mac.OnError")));

    // A new page button starts out enabled; this leaves just the current one so.
    setCurrentIndex(currentIndex(), false);
    setFixedWidth(kFixedWidth);
    setMinimumHeight(kMinimumHeight);
    setWidthResizeEnabled(false);
    addMacTopMargin();

    setWindowTitle(QTStr("Basic.Main.Wizard"));
    vex_scroll_area_clips_to_bounds(ui->wizardScrollArea, true);

    const bool hiddenToday = lastHideDate() == today();
    if (hiddenToday)
        WIDZARD_LOG_INFO("get dont show config is true");
    // The box has to repeat the stored choice because hideView() writes it back: left unticked,
    // opening and closing the window would erase today's date.
    ui->checkBox->setChecked(hiddenToday);
}

VEXLaunchWizardView::~VEXLaunchWizardView()
{
    // Crash files written while the wizard existed are removed with it, so the next start does not
    // report them.
    clearDumpInfos();
    delete ui;
}

// Creates the window on first use. The schedule signal is connected here and not in the
// constructor; without a store, a click on refresh reaches nobody.
VEXLaunchWizardView *VEXLaunchWizardView::instance()
{
    WIDZARD_STATS("instance");
    if (theWizard())
        return theWizard();
    auto *wizard = new VEXLaunchWizardView(nullptr);
    if (VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance())
        connect(wizard, &VEXLaunchWizardView::sigTryGetScheduleList, store, &VEXChannelDataAPI::startUpdateScheduleList,
                Qt::QueuedConnection);
    // The main window's closing goes through hideView(), which also shuts the browser page down.
    vex_main_window_connect_closing(wizard, [wizard] { wizard->hideView(); });
    return wizard;
}

// False once the wizard has been on screen in this run, while the onboarding dialog exists, or
// when the user hid it for today.
bool VEXLaunchWizardView::isNeedShow() const
{
    if (m_shown || vex::lens::getThisShowOnBoardingDialog())
        return false;
    if (lastHideDate() == today()) {
        WIDZARD_LOG_INFO("get dont show config is true");
        return false;
    }
    return true;
}

void VEXLaunchWizardView::firstShow(QWidget *)
{
    updateUserInfo();
    delayShow();
}

// Shows the window after a short delay. The state is checked when the timer fires, not when it is
// set, since the program may have begun to exit in between.
void VEXLaunchWizardView::delayShow()
{
    QTimer::singleShot(kShowDelayMs, this, [this] {
        if (vex_get_app_exiting())
            return;
        m_shown = true;
        // The constructor leaves the page out for a window hidden today, and hideView() releases
        // it, so it may have to be made now.
        if (!m_adBrowser)
            createAdView();
        WIDZARD_LOG_INFO("launch show");
        if (m_bannerScrollArea)
            m_bannerScrollArea->horizontalScrollBar()->setValue(0);
        show();
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        // A visible crash notice has set the type to alert, and the window then opens with the
        // height meant for it.
        const bool normal = property("type").toString() == QLatin1String("normal");
        resize(kShowWidth, normal ? kNormalHeight : kAlertHeight);
        activateWindow();
        raise();
        const QPointer<QWidget> mainView = vex_get_main_view();
        // Centred only after the resize, because the position depends on the final size.
        if (mainView)
            vex_aligin_to_widget_center(this, mainView.data());
        checkStackOrder();
    });
}

// Brings the wizard up on request without asking isNeedShow(). The first time takes the delayed
// path of firstShow(); later the existing window is shown again and restored if minimised.
void VEXLaunchWizardView::singletonWakeup()
{
    if (!m_shown) {
        firstShow();
        return;
    }
    if (!m_adBrowser)
        createAdView();
    WIDZARD_LOG_INFO("launch singletonWakeup");
    show();
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
    vex_scroll_area_clips_to_bounds(ui->wizardScrollArea, true);
    setWindowState(windowState() & ~Qt::WindowFullScreen);
}

// Common end of each way to close the wizard. It releases the page at once, and when the program
// is exiting it stops there, so neither a download nor a config write is started.
void VEXLaunchWizardView::hideView()
{
    hide();
    releaseAdView();
    if (vex_get_app_exiting())
        return;
    if (!m_allBannersLoaded) {
        // Resetting the counter allows two more passes through startUpdateBanner(), so banners
        // that failed can arrive while the window is hidden.
        m_updateCount = 0;
        startUpdateBanner();
    }
    const bool ticked = ui->checkBox->isChecked();
    WIDZARD_LOG_INFO("set dont show config is %d", int(ticked));
    config_t *global = GetGlobalConfig();
    if (ticked) {
        // The date is stored, not a plain yes: tomorrow it no longer equals today() and the wizard
        // shows again without any reset.
        const QByteArray date = today().toUtf8();
        if (global)
            config_set_string(global, kLauncherSection, kLastHideDateKey, date.constData());
        WIDZARD_LOG_INFO("set last show date is %s", date.constData());
    } else {
        // An empty text takes back an earlier choice, so unticking the box works on the same day.
        if (global)
            config_set_string(global, kLauncherSection, kLastHideDateKey, "");
        WIDZARD_LOG_INFO("set last show date is empty");
    }
    // Writes to a temporary file with this extension first and then replaces the config, so an
    // interrupted write does not damage it; no backup is kept.
    if (global)
        config_save_safe(global, "tmp", nullptr);
}

void VEXLaunchWizardView::closeEvent(QCloseEvent *event)
{
    hideView();
    VEXWindow::closeEvent(event);
}

void VEXLaunchWizardView::showEvent(QShowEvent *event)
{
    // However it comes on screen, it has been shown in this run.
    m_shown = true;
    VEXWindow::showEvent(event);
}

void VEXLaunchWizardView::updateUserInfo()
{
    setUserInfo({{channel_data::g_nickName, vex_get_vexil_nickname()}});
}

void VEXLaunchWizardView::setUserInfo(const QVariantMap &info)
{
    const QSize size(kUserPictureSize, kUserPictureSize);
    QPixmap picture;
    vex_get_vexil_user_thumbnail(picture);
    // Without a user picture the default icon is painted. If that fails too, the pixmap stays
    // null, is neither scaled nor masked, and clears the label.
    if (picture.isNull())
        picture = vex_shared_paint_svg(channel_data::g_defaultHeaderIcon, size);
    if (!picture.isNull()) {
        // Scaled before the round mask is applied, so the edge of the circle is cut at the final
        // size.
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        vex_shared_circle_mask_image(picture);
    }
    ui->userThumbnailLabel->setPixmap(picture);
    ui->nickNameLabel->setText(QTStr("WizardView.Hello").arg(info.value(channel_data::g_nickName).toString()));
}

// Fills the grid below the banner: the crash notice in row 1, the schedule in row 2, the two link
// buttons side by side in row 3. Row 0 is left to the page of createAdView().
void VEXLaunchWizardView::createInfoViews()
{
    // Each creation step is timed on its own.
    {
        WIDZARD_STATS("createAlertView");
        m_alertView = new VEXWizardInfoView(VEXWizardInfoView::Alert, this);
        m_alertView->setObjectName(QStringLiteral("alertView"));
        ui->infoLayout->addWidget(m_alertView, 1, 0, 1, 2);
        // Hidden before onDumpCreated(), which shows the notice again if a crash file is waiting;
        // in the reverse order the notice would be hidden at once.
        m_alertView->hide();
        onDumpCreated();
    }
    {
        WIDZARD_STATS("createRazeInfoView");
        m_razeInfoView = new VEXWizardInfoView(VEXWizardInfoView::Calendar, this);
        m_razeInfoView->installEventFilter(this);
        ui->infoLayout->addWidget(m_razeInfoView, 2, 0, 1, 2);
        auto *refresh = new QPushButton(m_razeInfoView);
        refresh->setObjectName(QStringLiteral("refreshBtn"));
        refresh->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        refresh->setToolTip(QTStr("WizardView.RefreshSchedule"));
        refresh->setAccessibleName(QTStr("WizardView.RefreshSchedule"));
        m_razeInfoView->layout()->addWidget(refresh);
        m_razeInfoView->layout()->setAlignment(refresh, Qt::AlignRight | Qt::AlignVCenter);
        connect(refresh, &QPushButton::clicked, this, &VEXLaunchWizardView::scheduleClicked, Qt::QueuedConnection);
        updateInfoView(QTStr("WizardView.NoSchedule"));
    }
    {
        WIDZARD_STATS("createUserGuideButton");
        auto *guide = new VEXWizardInfoView(VEXWizardInfoView::Blog, this);
        guide->setObjectName(QStringLiteral("buttonInfoView"));
        guide->setInfoText(QTStr("WizardView.UserGuide"));
        // The %1 stays in the property on purpose: onUrlButtonClicked() puts the language in at
        // the moment of the click.
        guide->setProperty("url", vex_deployment_value(QStringLiteral("hosts.userGuide")) + QStringLiteral("/%1"));
        connect(guide, &QPushButton::clicked, this, &VEXLaunchWizardView::onUrlButtonClicked);
        ui->infoLayout->addWidget(guide, 3, 0, 1, 1);
    }
    {
        WIDZARD_STATS("createCommunityButton");
        auto *community = new VEXWizardInfoView(VEXWizardInfoView::Que, this);
        community->setObjectName(QStringLiteral("buttonInfoView"));
        community->setInfoText(QTStr("WizardView.Discord"));
        community->setProperty("url", VEXSyncServerManager::instance()->getDiscordUrl());
        connect(community, &QPushButton::clicked, this, &VEXLaunchWizardView::onUrlButtonClicked);
        ui->infoLayout->addWidget(community, 3, 1, 1, 1);
    }
}

// Puts the page into row 0 of the grid, inside a container of its own. It does nothing while a
// browser exists, so callers may ask repeatedly.
void VEXLaunchWizardView::createAdView()
{
    WIDZARD_STATS("createAdView");
    if (m_adBrowser)
        return;
    // A page in the user's folder takes precedence; the bundled one is looked up only when that
    // file does not exist.
    QString page = vex_get_user_path(QLatin1String(kAdUserPage));
    if (!QFile::exists(page))
        GetDataFilePath(kAdBundlePage, page);
    QUrl url = QUrl::fromLocalFile(page);
    QUrlQuery query;
    // Encoded so that a reserved character stays inside the value: an ampersand goes as %26 and
    // does not begin another parameter.
    query.addQueryItem(QStringLiteral("country"), QString::fromLatin1(QUrl::toPercentEncoding(vex_get_gcc_data())));
    url.setQuery(query);
    vex::browser::BrowserWidget *browser = vex::browser::newBrowserWidget(vex::browser::Params()
                                                                              .url(url.toString())
                                                                              .initBkgColor(QColor(0x27, 0x27, 0x27))
                                                                              .allowPopups(false)
                                                                              .showAtLoadEnded(false)
                                                                              .parent(this));
    m_adContainer = new QWidget(this);
    m_adContainer->setObjectName(QStringLiteral("browserContainer"));
    ui->infoLayout->addWidget(m_adContainer, 0, 0, 1, 2);
    auto *layout = new QVBoxLayout(m_adContainer);
    layout->setContentsMargins(0, 10, 0, 10);
    if (browser) {
        // The page's card in full: a browser widget asks for little height and the grid gives it less.
        browser->setMinimumHeight(kAdPageHeight);
        layout->addWidget(browser);
        browser->setObjectName(QStringLiteral("browserWidget"));
        browser->show();
        // Set only on success. After a failure the pointer stays null, and the next showing tries
        // again.
        m_adBrowser = browser;
    } else {
        WIDZARD_LOG_ERROR("create ad browser failed");
    }
}

// Undoes createAdView(). The browser is closed before its widget is deleted, and both pointers are
// cleared so that the next showing builds a new page.
void VEXLaunchWizardView::releaseAdView()
{
    if (auto *browser = dynamic_cast<vex::browser::BrowserWidget *>(m_adBrowser)) {
        browser->closeBrowser();
        // Deletion waits for the event loop, since hiding can start from an event or signal that
        // is still being handled.
        browser->deleteLater();
    }
    m_adBrowser = nullptr;
    if (m_adContainer) {
        ui->infoLayout->removeWidget(m_adContainer);
        m_adContainer->deleteLater();
    }
    m_adContainer = nullptr;
}

// Serves both link buttons, which carry their address in the url property. With the language en,
// an ending of /%1 becomes /en; an address without the placeholder is opened as it is.
void VEXLaunchWizardView::onUrlButtonClicked()
{
    const QObject *button = sender();
    if (!button)
        return;
    const QString url =
        button->property("url").toString().replace(QLatin1String("%1"), VEXLoginFunc::getSupportLanguage());
    vex_open_address(this, QUrl(url));
}

// Runs right after the wizard has raised itself, and gives the front back to modal windows that
// are waiting for the user.
void VEXLaunchWizardView::checkStackOrder()
{
    // Boxes the user must read, opened before the wizard (a damaged file told at start):
    // a bare X server stacks the later window on top, so they come to the front again.
    QList<QWidget *> boxes;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget != this && widget->isVisible() && qobject_cast<QDialog *>(widget) &&
            widget->windowModality() != Qt::NonModal)
            boxes.append(widget);
    }
    if (!vex_has_modal_view() && boxes.isEmpty())
        return;
    WIDZARD_LOG_INFO("check stack");
    const QPointer<QWidget> mainView = vex_get_main_view();
    // The main window is raised first and the boxes after it; the other way round it would cover
    // them.
    if (mainView) {
        mainView->raise();
        mainView->activateWindow();
    }
    for (QWidget *box : boxes)
        box->raise();
    // The box raised last lies on top, so it is the one that gets the keyboard.
    if (!boxes.isEmpty())
        boxes.last()->activateWindow();
}

// Lays a label over the whole widget, here the banner area, for the style sheet to address by the
// name overlay.
void VEXLaunchWizardView::maskWidget(QWidget *widget)
{
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *overlay = new QLabel(widget);
    overlay->setObjectName(QStringLiteral("overlay"));
    overlay->setScaledContents(true);
    overlay->setMouseTracking(true);
    overlay->installEventFilter(this);
    // Mouse events pass through the overlay to the banner below; otherwise it would swallow the
    // clicks and swipes.
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(overlay);
}

// Follows the range of the vertical scroll bar. A range of 0 to 0 means that everything fits; 0 to
// 120 means that there is something to scroll, and the right margin of the info grid shrinks from
// 39 to 26 to make room for the bar.
void VEXLaunchWizardView::adjustMargins(int minimum, int maximum)
{
    const bool barShown = minimum < maximum;
    ui->verticalLayout_5->setContentsMargins(0, 0, barShown ? 3 : 0, 0);
    ui->infoLayout->setContentsMargins(39, 0, barShown ? 26 : 39, 0);
    ui->horizontalLayout_2->setContentsMargins(barShown ? 11 : 1, 0, 1, 0);
    ui->banerPointLayout->setContentsMargins(barShown ? 10 : 0, 9, 0, 0);
}
