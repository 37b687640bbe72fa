/*
 * Builds the program's main frame and runs its life as a window. The constructor calls setupForm
 * to create the widget tree, then adds style, side bar, help menu and toast popup; the layout
 * setters need those widgets, so the order matters. A close travels from close() to closeEvent, on
 * to the replaceable close callback, and by default into callBaseCloseEvent, which saves the
 * geometry and asks whether the frame may go. The closing flag, kept outside the class, and
 * m_firstShow steer these steps. Window events pass through event, nativeEvent and eventFilter,
 * which add their own work to Qt's handling.
 */
#include "VEXMainView.h"

#include "VEXApp.h"
#include "VEXBasic.h"
#include <scroll-areas.h>
#include "main-log.h"
#include "main-constants.h"

#include <VEXBasicStatusBar.h>
#include <VEXLivingMsgView.h>
#include <VEXLogo.h>
#include <VEXToastMsgPopup.h>
#include <VEXUpdateView.h>
#include <main-frame-resources.h>
#include <vex-browser-view-runner.h>
#include <main-frame-log.h>

#include <RIRApp.h>
#include <platform.h>
#include <VEXBlockDump.h>
#include <VEXKdalData.h>
#include <VEXLoginUserInfo.h>
#include <global-vars.h>
#include <RIRStudioAPI.h>

#include <VEXAlertView.h>
#include <VEXCustomMacWindow.h>
#include <vex-app-info.h>
#include <vex-async.h>
#include <vex-net-url-values.h>
#include <vex-path.h>
#include <vex-performance.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <rir/config-file.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace cfg = vex::config::main;

namespace {
// A QPointer turns null by itself when the frame is destroyed, so instance() cannot hand out a
// dangling pointer.
QPointer<VEXMainView> g_mainView;

// Returns the pointer with its concrete type, so a widget can be created, named and assigned in
// one expression. The name is read as Latin-1.
template <typename T> T *named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Constructing the layout with an owner installs it on that owner, so the owner must not have a
// layout yet: Qt refuses a second one.
QHBoxLayout *flatRow(QWidget *owner)
{
    auto *layout = new QHBoxLayout(owner);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

QVBoxLayout *flatColumn(QWidget *owner)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

} // namespace

// The base gets nullptr instead of the parent, so the frame is a top-level window whatever the
// caller passes.
VEXMainView::VEXMainView(QWidget *parent) : VEXToplevelView<QFrame>(nullptr)
{
    Q_UNUSED(parent);
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "VEXMainView", __FILE__, __LINE__, "");
    vex_init_main_frame_resources();
    vex_install_browser_view();
    // The callback ties an update view to the frame only when its parent widget is a VEXMainView;
    // for another parent, or none, qobject_cast gives null and that connection is left out.
    vex_install_update_view([](VEXUpdateView &view) {
        if (auto *frame = qobject_cast<VEXMainView *>(view.parentWidget()))
            connect(frame, &VEXMainView::isshowSignal, &view, &VEXUpdateView::isShowMainView);
        if (VEXBasic *basic = VEXBasic::instance())
            connect(basic, &VEXBasic::sigUpdateUrlChanged, &view, &VEXUpdateView::updateBrowserUrl);
    });
    // From here instance() returns this frame although its widgets do not exist yet: code reached
    // before setupForm has run must not use content(), menuButton() and the like, which are still
    // null.
    g_mainView = this;
    vex_set_main_view(this);
    // The block monitor waits as long as the policy says before it calls the main thread blocked.
    VEXBlockDump::instance()->setTimeoutSource([] { return VEXKdalData::instance()->getUIBlockingTimeS(); });
    setWindowIcon(QIcon(QStringLiteral(":/resource/images/logo/VexilRazeStudio.ico")));
    // The member pointers are null until this returns. The style, the layout setters and the
    // connections below all rely on the widgets it makes.
    setupForm();
    vex_set_css(this, {QStringLiteral("VEXMainView"), QStringLiteral("HelpMenu")});

    // Gives the logo a native window handle of its own; Qt by default makes its ancestors native
    // as well.
    m_logo->setAttribute(Qt::WA_NativeWindow);
    // A hidden widget takes no room in its layout, so the body moves up to the top while the title
    // bar is hidden.
    m_titleBar->hide();
    if (VEXCustomMacWindow *window = customMacWindow()) {
        window->setMaxButtonHidden(false);
        window->setMinButtonHidden(false);
        window->setCloseButtonHidden(false);
    }

    setMinimumSize(975, 633);
    initSize(QSize(1600, 964));
    resize(1600, 964);
    // Default close path. setCloseEventCallback replaces it, and a replacement has to call
    // callBaseCloseEvent itself if the geometry is to be saved and the close check run.
    m_closeCallback = [this](QCloseEvent *event) { callBaseCloseEvent(event); };
    connect(m_studioMode, &QPushButton::clicked, this, [this] { emit studioModeChanged(); });

    m_channelsArea->setMouseTracking(true);
    // One eventFilter serves the three watched objects and tells them apart by pointer. The frame
    // also filters itself, so its moves are seen there before event() gets them.
    m_channelsArea->installEventFilter(this);
    m_content->installEventFilter(this);
    installEventFilter(this);

    initSideBarButtons();
    initHelpMenu();
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setObjectName(QStringLiteral("sidebarMenuScrollarea"));
    m_separatorBottom->hide();
    connect(m_logo, &QPushButton::clicked, this, &VEXMainView::updateAppView);

    // The filters above are already active before this line, which is why eventFilter tests
    // m_toastPopup for null.
    m_toastPopup = new VEXToastMsgPopup(this);
    m_toastPopup->hide();

    if (vex_vexil_is_dev())
        m_devLabel->setText(QStringLiteral(" (Dev)"));
    else
        m_devLabel->hide();
    // Appends to the title set in setupForm, so it has to come after that call.
    if (vex_is_dev_server())
        setWindowTitle(windowTitle() + QStringLiteral(" (Dev)"));

    initToastMsgView(false);
    // The signal's bool goes straight into setDisabled: true locks the settings and user buttons,
    // false frees them again.
    connect(this, &VEXMainView::onGolivePending, m_settings, &QWidget::setDisabled);
    connect(this, &VEXMainView::onGolivePending, m_user, &QWidget::setDisabled);

    // Writes the members' present values into the widgets. With the header's defaults that is a
    // title bar 40 high, a right area 30 wide, a bottom area 30 high and a channels area 70 high.
    setCaptionHeight(m_captionHeight);
    setRightAreaWidth(m_rightAreaWidth);
    setBottomAreaHeight(m_bottomAreaHeight);
    setChannelsAreaHeight(m_channelsAreaHeight);
}

// Tears down in a fixed order: flag first, then the content's children, then the message list, and
// last the global pointer, all while the members are still alive. Left to ~QWidget, the children
// would go after the VEXMainView part was already destroyed.
VEXMainView::~VEXMainView()
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "~VEXMainView", __FILE__, __LINE__,
                                              "");
    // Set before anything is deleted, so code that runs during the teardown can see that the
    // window is going.
    vex_set_main_window_destroyed(true);
    // The main window runs pending events while it goes: it must go while the frame is whole.
    qDeleteAll(m_content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    // The QPointer is null if the list has already been deleted elsewhere, which rules out a
    // double delete.
    if (m_livingMsgView)
        delete m_livingMsgView.data();
    // Cleared only if it still points here, so destroying one frame does not wipe the pointer to
    // another created later.
    if (g_mainView == this)
        g_mainView = nullptr;
}

// Nests the widgets as follows: the border frame fills the window and stacks title bar, line and
// body; the body sets a centre column (channels, content, bottom) beside the right area. Parents
// own their children, so nothing here needs deleting by hand.
void VEXMainView::setupForm()
{
    setObjectName(QStringLiteral("VEXMainView"));
    setWindowTitle(QTStr("VEXIL Raze Studio"));
    QVBoxLayout *outer = flatColumn(this);
    outer->setObjectName(QStringLiteral("verticalLayout_4"));
    m_borderFrame = named(new VEXTransparentForMouseEvents<QFrame>(this), "vexMainViewBorderFrame");
    m_borderFrame->setFrameShape(QFrame::NoFrame);
    outer->addWidget(m_borderFrame);
    QVBoxLayout *mainLayout = flatColumn(m_borderFrame);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));

    m_titleBar = named(new VEXTransparentForMouseEvents<QFrame>(m_borderFrame), "titleBar");
    // These strings are the object names given below to the three window buttons, the menu button
    // and the logo. Renaming one of those widgets means changing its entry here too.
    m_titleBar->setProperty("excludeSpecChildren", QStringList{"min", "maxres", "close", "menu", "logo_update"});
    m_titleBarLayout = flatRow(m_titleBar);
    m_titleBarLayout->setObjectName(QStringLiteral("titleBarLayout"));
    m_menu = named(new QPushButton(m_titleBar), "menu");
    m_menu->setProperty("ui-step.controls", QStringLiteral("Main Frame Title Bar's Main Menu Button"));
    m_titleBarLayout->addWidget(m_menu);
    m_titleBarLayout->addSpacing(13);
    m_logo = new VEXLogo(m_titleBar);
    m_logo->setObjectName(QStringLiteral("logo_update"));
    m_titleBarLayout->addWidget(m_logo);
    m_devLabel = named(new VEXTransparentForMouseEvents<QLabel>(m_titleBar), "devLabel");
    m_devLabel->setProperty("excludeChildren", QStringLiteral("All"));
    m_titleBarLayout->addWidget(m_devLabel);
    m_titleBarLayout->addStretch(1);
    // Created without a parent; addLayout further down hands it to the title bar's layout.
    m_titleButtonLayout = new QHBoxLayout;
    m_titleButtonLayout->setObjectName(QStringLiteral("titleButtonLayout"));
    m_titleButtonLayout->setSpacing(0);
    m_min = named(new QToolButton(m_titleBar), "min");
    m_maxres = named(new QToolButton(m_titleBar), "maxres");
    m_close = named(new QToolButton(m_titleBar), "close");
    m_min->setProperty("ui-step.controls", QStringLiteral("Main Frame Title Bar's Minimized Button"));
    m_maxres->setProperty("ui-step.controls", QStringLiteral("Main Frame Title Bar's Maximized Button"));
    m_close->setProperty("ui-step.controls", QStringLiteral("Main Frame Title Bar's Close Button"));
    for (QToolButton *button : {m_min, m_maxres, m_close})
        m_titleButtonLayout->addWidget(button);
    m_titleBarLayout->addLayout(m_titleButtonLayout);
    connect(m_min, &QToolButton::clicked, this, &QWidget::showMinimized);
    connect(m_maxres, &QToolButton::clicked, this, [this] { getMaxState() ? showNormal() : showMaximized(); });
    // Connects to this class's own close(), which hides QWidget::close and sets the closing flag
    // first.
    connect(m_close, &QToolButton::clicked, this, &VEXMainView::close);
    mainLayout->addWidget(m_titleBar);

    auto *hline = named(new QWidget(m_borderFrame), "hline");
    mainLayout->addWidget(hline);

    auto *body = named(new VEXTransparentForMouseEvents<QFrame>(m_borderFrame), "body");
    // Stretch 1 gives the body the height that the title bar and the line leave over.
    mainLayout->addWidget(body, 1);
    QHBoxLayout *bodyLayout = flatRow(body);
    bodyLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *centre = new QVBoxLayout;
    centre->setObjectName(QStringLiteral("verticalLayout_3"));
    centre->setSpacing(0);
    bodyLayout->addLayout(centre, 1);
    m_channelsArea = named(new QFrame(body), "channelsArea");
    m_content = named(new VEXTransparentForMouseEvents<QFrame>(body), "content");
    m_bottomArea = named(new QFrame(body), "bottomArea");
    flatRow(m_bottomArea)->setObjectName(QStringLiteral("bottomAreaLayout"));
    centre->addWidget(m_channelsArea);
    // The content is the one stretching item between two areas of fixed height, so a taller window
    // gives it the extra pixels.
    centre->addWidget(m_content, 1);
    centre->addWidget(m_bottomArea);

    m_rightArea = named(new VEXTransparentForMouseEvents<QFrame>(body), "rightArea");
    m_rightArea->setFrameShadow(QFrame::Plain);
    bodyLayout->addWidget(m_rightArea);
    auto *column = new QVBoxLayout(m_rightArea);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    // One pixel stays free on each side: a right area 30 wide leaves 28 for the buttons.
    column->setContentsMargins(1, 0, 1, 0);
    const auto fixedSpace = [column](int height) {
        column->addSpacerItem(new QSpacerItem(20, height, QSizePolicy::Minimum, QSizePolicy::Fixed));
    };
    fixedSpace(16);
    m_user = named(new QPushButton(m_rightArea), "user");
    m_user->setIconSize(QSize(34, 34));
    m_user->setProperty("useFor", QStringLiteral("QToolButton"));
    column->addWidget(m_user, 0, Qt::AlignHCenter);
    fixedSpace(16);
    m_studioMode = named(new QPushButton(m_rightArea), "studioMode");
    m_studioMode->setCheckable(true);
    m_studioMode->setProperty("useFor", QStringLiteral("QToolButton"));
    m_studioMode->setToolTip(QTStr("main.rightbar.studiomode.tooltip"));
    column->addWidget(m_studioMode, 0, Qt::AlignHCenter);
    fixedSpace(18);
    m_fixedColumn = new QVBoxLayout;
    m_fixedColumn->setObjectName(QStringLiteral("verticalLayout_fixed"));
    m_fixedColumn->setSpacing(12);
    column->addLayout(m_fixedColumn);

    m_scrollArea = named(new VScrollArea(m_rightArea), "scrollArea");
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Has no parent yet; setWidget makes the scroll area its owner. As the area is
    // widget-resizable, the 68 by 330 geometry is just a starting size.
    auto *menus = named(new QWidget, "side_bar_menus");
    menus->setGeometry(0, 0, 68, 330);
    menus->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_scrollColumn = new QVBoxLayout(menus);
    m_scrollColumn->setObjectName(QStringLiteral("verticalLayout_side_bar"));
    m_scrollColumn->setSpacing(20);
    m_scrollColumn->setContentsMargins(0, 20, 0, 20);
    // Comes after the layout is installed on the widget: Qt asks for that order, and a layout
    // added later can leave the contents invisible.
    m_scrollArea->setWidget(menus);
    column->addWidget(m_scrollArea);

    m_separatorBottom = named(new QLabel(m_rightArea), "label_separator_bottom");
    column->addWidget(m_separatorBottom, 0, Qt::AlignHCenter);
    column->addWidget(named(new QLabel(m_rightArea), "label_space"));
    fixedSpace(17);
    m_discordBtn = named(new QPushButton(m_rightArea), "discordBtn");
    m_discordBtn->setFlat(true);
    m_discordBtn->setAutoDefault(false);
    m_discordBtn->setDefault(false);
    m_discordBtn->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_discordBtn->setToolTip(QTStr("WizardView.Discord"));
    column->addWidget(m_discordBtn, 0, Qt::AlignHCenter);
    fixedSpace(17);
    m_resolutionBtn = named(new QPushButton(m_rightArea), "ResolutionBtn");
    m_resolutionBtn->setCheckable(true);
    m_resolutionBtn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_resolutionBtn->setToolTip(QTStr("ResolutionGuide.MainTitle"));
    column->addWidget(m_resolutionBtn, 0, Qt::AlignBottom | Qt::AlignHCenter);
    fixedSpace(17);
    m_help = named(new QPushButton(m_rightArea), "help");
    m_help->setCheckable(true);
    m_help->setProperty("useFor", QStringLiteral("QToolButton"));
    m_help->setToolTip(QTStr("RightArea.Help.TooTip"));
    column->addWidget(m_help, 0, Qt::AlignBottom | Qt::AlignHCenter);
    fixedSpace(17);
    m_settings = named(new QPushButton(m_rightArea), "settings");
    m_settings->setCheckable(true);
    m_settings->setProperty("useFor", QStringLiteral("QToolButton"));
    m_settings->setToolTip(QTStr("RightArea.Settings.TooTip"));
    column->addWidget(m_settings, 0, Qt::AlignBottom | Qt::AlignHCenter);
    fixedSpace(20);

    // The slots are connected by hand although their names follow Qt's on_name_clicked pattern.
    // Calling connectSlotsByName as well would run each of them twice per click.
    connect(m_help, &QPushButton::clicked, this, &VEXMainView::on_help_clicked);
    connect(m_user, &QPushButton::clicked, this, &VEXMainView::on_user_clicked);
    connect(m_settings, &QPushButton::clicked, this, &VEXMainView::on_settings_clicked);
    connect(m_resolutionBtn, &QPushButton::clicked, this, &VEXMainView::on_ResolutionBtn_clicked);
    connect(m_discordBtn, &QPushButton::clicked, this, &VEXMainView::on_discordBtn_clicked);
}

// Null before a frame is constructed and after it is destroyed, so callers have to check.
VEXMainView *VEXMainView::instance()
{
    return g_mainView.data();
}

// Takes ownership of the bar and deletes the previous one; null just removes it. The member is a
// raw pointer, so a bar must be replaced through this method and not deleted elsewhere.
void VEXMainView::setStatusBar(QWidget *statusBar)
{
    // Without this test, setting the same bar again would delete it and then add the dead pointer
    // to the layout.
    if (m_statusBar == statusBar)
        return;
    delete m_statusBar;
    m_statusBar = statusBar;
    // Adding it to the layout reparents the bar to the bottom area, which from then on destroys it
    // with the frame.
    if (statusBar)
        m_bottomArea->layout()->addWidget(statusBar);
}

// Writable as a Qt property, like the setters below. The stored value is also what
// titleBarHeight() reports, so member and widget must change together.
void VEXMainView::setCaptionHeight(int value)
{
    m_captionHeight = value;
    m_titleBar->setFixedHeight(value);
}

void VEXMainView::setCaptionButtonSize(int value)
{
    m_captionButtonSize = value;
    for (QToolButton *button : {m_min, m_maxres, m_close})
        button->setFixedSize(value, value);
}

void VEXMainView::setCaptionButtonMargin(int value)
{
    m_captionButtonMargin = value;
    m_titleButtonLayout->setSpacing(value);
}

void VEXMainView::setMenuButtonMarginLeft(int value)
{
    m_menuButtonMarginLeft = value;
    // Reads the margins, changes the left one and writes them back, which keeps the right margin
    // that setCloseButtonMarginRight controls. With left 16 and right 8, setting 20 here gives 20
    // and 8.
    QMargins margins = m_titleBarLayout->contentsMargins();
    margins.setLeft(value);
    m_titleBarLayout->setContentsMargins(margins);
}

void VEXMainView::setMenuButtonSize(const QSize &value)
{
    m_menuButtonSize = value;
    m_menu->setFixedSize(value);
}

void VEXMainView::setCloseButtonMarginRight(int value)
{
    m_closeButtonMarginRight = value;
    QMargins margins = m_titleBarLayout->contentsMargins();
    margins.setRight(value);
    m_titleBarLayout->setContentsMargins(margins);
}

void VEXMainView::setRightAreaWidth(int value)
{
    m_rightAreaWidth = value;
    m_rightArea->setFixedWidth(value);
}

void VEXMainView::setBottomAreaHeight(int value)
{
    m_bottomAreaHeight = value;
    m_bottomArea->setFixedHeight(value);
}

void VEXMainView::setChannelsAreaHeight(int value)
{
    m_channelsAreaHeight = value;
    m_channelsArea->setFixedHeight(value);
}

bool VEXMainView::getMaxState() const
{
    // Window states are flags that can be combined, for instance minimized with maximized, so the
    // bit is tested instead of comparing the whole value.
    return windowState().testFlag(Qt::WindowMaximized);
}

bool VEXMainView::getFullScreenState() const
{
    return windowState().testFlag(Qt::WindowFullScreen);
}

// An empty function is allowed: closeEvent then calls callBaseCloseEvent directly and clears the
// closing flag itself on a refusal.
void VEXMainView::setCloseEventCallback(const std::function<void(QCloseEvent *)> &callback)
{
    m_closeCallback = callback;
}

void VEXMainView::callBaseCloseEvent(QCloseEvent *event)
{
    // A frame that was never shown has no placement chosen by the user, so saving it would
    // overwrite the stored one. The save happens before the check, hence also for a close that is
    // then refused.
    if (!m_firstShow)
        onSaveGeometry();
    // The event may arrive already ignored; the close check and the notification are then skipped.
    if (!event->isAccepted())
        return;
    if (canCloseCheck()) {
        notifyClose();
        QWidget::closeEvent(event);
    } else {
        event->ignore();
    }
}

void VEXMainView::close()
{
    // Stops a second request while a close is under way, for example a repeated click on the close
    // button.
    if (vex_is_main_window_closing())
        return;
    vex_set_main_window_closing(true);
    // winId() forces the native window into existence, so a frame that was never shown still has a
    // handle when the close goes through.
    if (m_firstShow)
        winId();
    QWidget::close();
}

void VEXMainView::closeMobileDialog() const
{
    // The slots are QPointers: an unused one, or one whose dialog is already deleted, reads as
    // null and is passed over. The others end with result code 1024.
    for (const QPointer<VEXAlertView> &dialog : m_alertDialogs) {
        if (dialog)
            dialog->done(1024);
    }
}

void VEXMainView::onSaveGeometry() const
{
    config_t *config = GetGlobalConfig();
    if (!config)
        return;
    // The geometry is binary and can hold zero bytes, which would cut a C string short; Base64
    // makes it plain text for the config. onRestoreGeometry decodes it the same way.
    const QByteArray geometry = vex::ui::toplevelView_saveGeometry(this).toBase64();
    config_set_string(config, cfg::kSectionBasicWindow, cfg::kGeometry, geometry.constData());
    config_save(config);
}

void VEXMainView::onRestoreGeometry()
{
    config_t *config = GetGlobalConfig();
    const char *stored = config ? config_get_string(config, cfg::kSectionBasicWindow, cfg::kGeometry) : nullptr;
    // A missing config, a missing entry and an empty entry all fall back to the base class's
    // placement.
    if (!stored || !*stored) {
        VEXToplevelWidget::onRestoreGeometry();
        return;
    }
    vex::ui::toplevelView_restoreGeometry(this, QByteArray::fromBase64(QByteArray(stored)));
}

// Needs at least two dot-separated parts and compares only the first two. "31.0.3" is installed
// and matches; "31.1.0" is installed but does not match; "31" and an empty string count as not
// installed. The out parameter may be null.
bool VEXMainView::rirPluginVersionMatches(const QString &version, bool *installed)
{
    const QStringList parts = version.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    const bool found = !version.isEmpty() && parts.size() >= 2;
    if (installed)
        *installed = found;
    return found && parts.at(0).toInt() == 31 && parts.at(1).toInt() == 0;
}

// The argument is ignored: the version tested is the one vex_get_installed_rir_version reports.
bool VEXMainView::isMatchRIRSupportPluginVersion(const QString &)
{
    const QString version = vex_get_installed_rir_version();
    bool installed = false;
    const bool result = rirPluginVersionMatches(version, &installed);
    // Has to outlive the log call, since the fields hold bare pointers into its buffer.
    const QByteArray text = version.toUtf8();
    const vex_log_fields_t fields{{"rirPluginUsed", result ? "yes" : "no"},
                                  {"rirInstalled", installed ? "yes" : "no"},
                                  {"rirVersion", text.constData()}};
    VEX_LOGEX(VEX_LOG_LEVEL_INFO, MAIN_FRAME_MODULE, fields,
              "current RIR version = %d.%d.%d (VEXIL), RIR installed = %s, RIR version = %s, use 3rd-plugin from "
              "RIR: %s",
              31, 0, 3, installed ? "yes" : "no", text.constData(), result ? "yes" : "no");
    return result;
}

void VEXMainView::raiseFrontendEvent(int event, const QList<QVariant> &params) const
{
    VEXBasic *basic = VEXBasic::instance();
    // Without a VEXBasic or its API the event is dropped silently, as can happen early or late in
    // the program's life.
    if (basic && basic->getApi())
        basic->getApi()->on_event(vex_frontend_event(event), params);
}

bool VEXMainView::event(QEvent *event)
{
    // QObject::event deletes the object on this event, so nothing after it may touch the frame;
    // the code below would.
    if (event->type() == QEvent::DeferredDelete)
        return QFrame::event(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::Resize || type == QEvent::Show) {
        vex::QObjectPtr<QObject> app(qApp);
        vex::QObjectPtr<VEXMainView> self(this);
        // Frame and application may be gone by the time the lambda runs, so both are checked
        // through guarded pointers before the side bar is adjusted.
        vex_async_invoke(this, [app, self] {
            if (!app.isValid() || !self.isValid())
                return;
            VEX_LOG_INFO(MAIN_FRAME_MODULE, "AdjustSideBarMenu");
            self.get()->AdjustSideBarMenu();
        });
    }
    // Qt sends both events after the geometry has changed, so receivers already read the new
    // position and size.
    if (type == QEvent::Move || type == QEvent::Resize)
        emit mainViewUIChanged();
    // The return value is QFrame's alone; the top-level helper sees the event afterwards and does
    // not change it.
    const bool result = QFrame::event(event);
    vex::ui::toplevelView_event(this, event);
    return result;
}

bool VEXMainView::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    // The helper has first say: true means it has dealt with the message, and Qt's default
    // handling is skipped.
    if (vex::ui::toplevelView_nativeEvent(this, eventType, message, result))
        return true;
    return QWidget::nativeEvent(eventType, message, result);
}

void VEXMainView::windowStateChanged(QWindowStateChangeEvent *event)
{
    // Holds for a frame that was shown before and is hidden now; a state change before the first
    // show is left out.
    if (!isVisible() && !m_firstShow) {
        if (RIRBasic *basic = RIRBasic::Get())
            basic->SetShowing(true, false);
    }
    // Qt style sheets do not re-evaluate by themselves when a property such as maxState changes,
    // so the button's style is refreshed here.
    vex_flush_style(m_maxres);
    if (RIRBasic *basic = RIRBasic::Get())
        basic->mainViewChangeEvent(event);
}

void VEXMainView::winIdChanged(WId id)
{
    // A zero id means there is no native window to hand on.
    if (!id)
        return;
    if (VEXBasic *basic = VEXBasic::instance())
        basic->InitInteractData(id, font());
}

bool VEXMainView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_channelsArea && event->type() == QEvent::ChildAdded) {
        // ChildAdded also arrives for children that are not widgets, which the cast turns into
        // null. The explicit arrow keeps a child from inheriting the area's own cursor.
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            child->setCursor(Qt::ArrowCursor);
    } else if (watched == m_content && event->type() == QEvent::Resize && m_toastPopup && m_toastPopup->isVisible()) {
        // A hidden popup is not moved here; the visibility test above limits this to one on
        // screen.
        placeToastPopup();
    } else if (watched == this && event->type() == QEvent::Move && m_toastPopup && m_toastPopup->isVisible()) {
        placeToastPopup(); // the popup window follows the frame
    }
    // The filter only observes: events still go on to the base class, whose answer decides.
    return QFrame::eventFilter(watched, event);
}

void VEXMainView::closeEvent(QCloseEvent *event)
{
    // Set again here because a close from the system reaches this handler without passing through
    // close().
    vex_set_main_window_closing(true);
    if (m_closeCallback) {
        // The close sequence clears the flag itself where it refuses; a close postponed for a
        // stream set-up keeps it, since that close comes back by itself.
        m_closeCallback(event);
        if (!event->isAccepted())
            return;
    } else {
        callBaseCloseEvent(event);
        // A refused close leaves the frame open and not closing.
        if (!event->isAccepted()) {
            vex_set_main_window_closing(false);
            return;
        }
    }
    // The status reports go on until the status bar goes (while exiting each one is skipped).
    MAIN_LOG_INFO("main frame closed");
}

void VEXMainView::showEvent(QShowEvent *event)
{
    // Runs on later shows too, but this first change is what lets callBaseCloseEvent save the
    // geometry from now on.
    m_firstShow = false;
    // The bar may be null or a plain widget; qobject_cast then gives null and no monitoring
    // starts.
    if (auto *bar = qobject_cast<VEXBasicStatusBar *>(m_statusBar))
        bar->StartStatusMonitor();
    auto *app = qobject_cast<VEXApp *>(QCoreApplication::instance());
    // The loading app is dismissed only once a user is logged in; otherwise it is left alone.
    if (app && GlobalVars::isLogined)
        app->destoryLoadingApp();
    emit isshowSignal(true);
    QFrame::showEvent(event);
    // The frame is mapped after its show event: a chat dock shown before it stays in front.
    QTimer::singleShot(0, this, [this] { raiseFloatingDocks(this); });
    // The block monitor watches the program's own main thread only.
    if (app)
        VEXBlockDump::instance()->startMonitor();
    // Read afresh at each show, so a changed nickname appears the next time the frame is shown.
    m_user->setToolTip(VEXLoginUserInfo::getInstance()->getNickname());
    vex::performance::VEXGlobalStats::globalEnd("VEXILStartup");
}

void VEXMainView::hideEvent(QHideEvent *event)
{
    if (m_toastPopup)
        m_toastPopup->hide();
    // While closing, the hide is not announced, so listeners such as the update view are not told
    // of an ordinary hide during shutdown.
    if (!vex_is_main_window_closing())
        emit isshowSignal(false);
    QFrame::hideEvent(event);
}
