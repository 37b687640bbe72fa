/*
 * Builds the resolution guide dialog, runs it modally and applies the format the user picks.
 * setVisibleOfGuide closes an open page, has createInstance build and fill a new one, hands it the
 * accept and completion functions and blocks in exec. A row's signal brings a colon-separated
 * selection to onUserSelectedResolution, which asks first, writes the video format and then the
 * bitrate, and calls the completion function only when both went through. updateItemsState keeps
 * the rows, the tip label and the space below the form in step with the outputs. buildForm has to
 * run before initialize, which relies on the order of the stacked pages and of the rows layout.
 */
#include "ResolutionGuidePage.h"
#include "ResolutionGuideItem.h"
#include "resolution-tips-log.h"

#include <ComplexHeaderIcon.h>
#include <VEXAlertView.h>
#include <RIRApp.h>
#include <VEXChannelDataAPI.h>
#include <VEXCustomMacWindow.h>
#include <VEXLoginUserInfo.h>
#include <VEXPlatformApi.h>
#include <channel-names.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <rir/config-file.h>
#include <rir/rir-vertical.h>
#include <rir/rir-video.h>

#include <QButtonGroup>
#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <atomic>

namespace {
constexpr int kPlatformOutputGuideAnalog = 8;
constexpr char kShoppingLive[] = "Orbin Vudizara RAZE";
constexpr int kShoppingLiveBitrate = 2500;
constexpr int kSpaceCheckDelayMs = 500;

std::atomic<int> g_shown{0};
// A QPointer turns null by itself when the page is destroyed, so currentPage and createInstance
// cannot meet a dangling pointer after the dialog deletes itself on close.
QPointer<ResolutionGuidePage> g_page;
std::function<void(bool)> g_buttonMarker;

QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

// The object name is more than a hook for the style sheet: retranslate and alignHeaderToRows find
// labels by it, so a renamed label has to be renamed there too. Plain text format keeps characters
// such as < in a translation or service name from being read as markup.
QLabel *plainLabel(const char *name, const QString &content, QWidget *parent)
{
    auto *label = new QLabel(content, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Auto-exclusive buttons exclude each other only among siblings of the same parent, so both tabs
// have to be created on the same frame.
QPushButton *tabButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setFlat(true);
    return button;
}

// Does nothing until a marker is installed, so the guide also runs without a main window that has
// such a button.
void markResolutionButton(bool checked)
{
    if (g_buttonMarker)
        g_buttonMarker(checked);
}
} // namespace

// The guide's style sheet lives in this folder's resource file.
static void initResolutionTipsResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this function has to stay outside the
    // anonymous one above. It has to run before the style sheet is requested.
    Q_INIT_RESOURCE(resolution_tips);
}

// The form is built first because the business part below writes into its labels and tabs.
// m_business is settled here, once, from a non-empty service name; initialize, retranslate and the
// handling of a selection all depend on it.
ResolutionGuidePage::ResolutionGuidePage(QWidget *parent) : VEXDialogView(parent)
{
    initResolutionTipsResources();
    vex_add_css(this, {QStringLiteral("ResolutionGuidePage")});
    setObjectName(QString::fromLatin1(resolution_constants::kPageObjectName));
    setWindowTitle(text("ResolutionGuide.MainTitle"));
    // The title bar has no buttons: the page closes through its own close button.
    if (VEXCustomMacWindow *window = customMacWindow()) {
        window->setCloseButtonHidden(true);
        window->setMinButtonHidden(true);
        window->setMaxButtonHidden(true);
    }
    // It has a Close of its own: Escape closes it the same way.
    setEscapeCloseEnabled(true);
    // The width is fixed and only the height can change, between 488 and 2250.
    setFixedWidth(720);
    setMinimumHeight(488);
    setMaximumHeight(2250);
    resize(720, 488);
    buildForm();
    const QString service = VEXLoginUserInfo::getInstance()->getOCPPlatformServiceName();
    if (!service.isEmpty()) {
        m_serverName->setText(service);
        // Room for the name in bold, as the current tab shows it.
        QFont bold = m_serverName->font();
        bold.setBold(true);
        // The width is measured with the bold font, plus 4 pixels to spare. Measured with the
        // normal font, the name would be cut off as soon as its tab becomes current.
        m_serverName->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(service) + 4);
        // A push button works out its size from its own text and icon and ignores a layout placed
        // inside it. Without this minimum the tab would not grow to hold the service name and the
        // update button.
        m_b2bTab->setMinimumSize(m_b2bTab->layout()->sizeHint());
        m_business = true;
        m_mainTitle->setText(text("ResolutionGuide.OCP.MainTitle"));
    }
    // Queued, so the alert and the close run after onUserSelectedResolution has returned, not in
    // the middle of it. The alert comes first because close ends the dialog.
    connect(
        this, &ResolutionGuidePage::sigSetResolutionFailed, this,
        [this] {
            showAlertOnSetResolutionFailed();
            close();
        },
        Qt::QueuedConnection);
}

ResolutionGuidePage::~ResolutionGuidePage()
{
    // Sent even if the page was never shown, and again after the one from hideEvent, so receivers
    // must cope with a repeated false.
    emit visibilityChanged(false);
}

// Stacks title, subtitle, tabs, the two pages and the close button from top to bottom. The pages
// take the spare height through their stretch of 1; everything else keeps its natural height.
void ResolutionGuidePage::buildForm()
{
    auto *outer = new QVBoxLayout(content());
    outer->setContentsMargins(0, 0, 0, 0);
    auto *contentFrame = new QFrame(content());
    contentFrame->setObjectName(QStringLiteral("ContentFrame"));
    m_contentLayout = new QVBoxLayout(contentFrame);
    m_contentLayout->setObjectName(QStringLiteral("ContentFrameLayout"));
    outer->addWidget(contentFrame);

    m_mainTitle = plainLabel("MainTitleLabel", text("ResolutionGuide.MainTitle"), contentFrame);
    m_contentLayout->addWidget(m_mainTitle);
    m_contentLayout->addWidget(plainLabel("SubtitleLabel", text("ResolutionGuide.NewSubTitle"), contentFrame));
    m_tabFrame = new QFrame(contentFrame);
    m_tabFrame->setObjectName(QStringLiteral("TabFrame"));
    buildTabs(m_tabFrame);
    m_contentLayout->addWidget(m_tabFrame);

    m_stack = new QStackedWidget(contentFrame);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    auto *b2bPage = new QWidget(m_stack);
    b2bPage->setObjectName(QStringLiteral("B2BPage"));
    auto *commonPage = new QWidget(m_stack);
    commonPage->setObjectName(QStringLiteral("commonPage"));
    // The order of these two calls sets the indexes: presets are page 0 and the platform list is
    // page 1. initialize selects page 1 by number and gives the tab buttons the same ids.
    m_stack->addWidget(b2bPage);
    m_stack->addWidget(commonPage);
    m_contentLayout->addWidget(m_stack, 1);
    buildPresetPage(b2bPage);

    auto *commonLayout = new QVBoxLayout(commonPage);
    commonLayout->setContentsMargins(0, 0, 0, 0);
    auto *header = new QFrame(commonPage);
    header->setObjectName(QStringLiteral("HeaderFrame"));
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(plainLabel("IconCaption", text("ResolutionGuide.Icon"), header));
    headerLayout->addWidget(plainLabel("ApplyCaption", text("ResolutionGuide.ApplyCol"), header));
    headerLayout->addWidget(plainLabel("DescriptionCaption", text("ResolutionGuide.DescriptionCol"), header), 1);
    // A caption is one line over its column.
    for (QLabel *caption : header->findChildren<QLabel *>())
        caption->setWordWrap(false);
    commonLayout->addWidget(header);

    auto *scroll = new QScrollArea(commonPage);
    scroll->setObjectName(QStringLiteral("ContentScrollArea"));
    scroll->setWidgetResizable(true);
    auto *scrollWidget = new QWidget(scroll);
    m_rowsLayout = new QVBoxLayout(scrollWidget);
    m_rowsLayout->setObjectName(QStringLiteral("ScrollWidgetLayOut"));
    m_rowsLayout->setSpacing(2);
    auto *other = new QFrame(scrollWidget);
    other->setObjectName(QStringLiteral("OtherInforFrame"));
    auto *otherLayout = new QVBoxLayout(other);
    otherLayout->addWidget(plainLabel("OtherLabel", text("ResolutionGuide.Other"), other));
    otherLayout->addWidget(plainLabel("ResolutionOtherTipsLabel", text("ResolutionGuide.Tip"), other));
    // This frame has to remain the last item of the rows layout, since initialize inserts each
    // platform row just before the last item.
    m_rowsLayout->addWidget(other);
    scroll->setWidget(scrollWidget);
    commonLayout->addWidget(scroll, 1);

    auto *closeButton = new QPushButton(text("Close"), contentFrame);
    closeButton->setObjectName(QStringLiteral("CloseBtn"));
    m_contentLayout->addWidget(closeButton, 0, Qt::AlignRight);
    connect(closeButton, &QPushButton::clicked, this, &ResolutionGuidePage::on_CloseBtn_clicked);
}

// The business tab is a button that contains a label and a second button. Clicks on the update
// button are handled by that button and do not switch the tab.
void ResolutionGuidePage::buildTabs(QWidget *tabFrame)
{
    auto *layout = new QHBoxLayout(tabFrame);
    layout->setContentsMargins(0, 0, 0, 0);
    m_b2bTab = tabButton("B2BTab", tabFrame);
    auto *b2bLayout = new QHBoxLayout(m_b2bTab);
    b2bLayout->setContentsMargins(8, 0, 8, 0);
    m_serverName = plainLabel("B2BServerName", QString(), m_b2bTab);
    m_serverName->setWordWrap(false);
    // Lets clicks on the name pass through to the tab button underneath; otherwise the label would
    // cover most of the tab and swallow them.
    m_serverName->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_updateButton = new QPushButton(m_b2bTab);
    m_updateButton->setObjectName(QStringLiteral("updateButton"));
    m_updateButton->setFlat(true);
    m_updateButton->setToolTip(text("updat.B2B.Resolution"));
    m_updateButton->setText(QStringLiteral("\u21bb"));
    b2bLayout->addWidget(m_serverName);
    b2bLayout->addWidget(m_updateButton);
    m_otherTab = tabButton("otherTab", tabFrame);
    m_otherTab->setText(text("ResolutionGuide.commonPage"));
    layout->addWidget(m_b2bTab);
    layout->addWidget(m_otherTab);
    layout->addStretch();
    connect(m_b2bTab, &QPushButton::clicked, this, &ResolutionGuidePage::on_B2BTab_clicked);
    connect(m_otherTab, &QPushButton::clicked, this, &ResolutionGuidePage::on_otherTab_clicked);
    connect(m_updateButton, &QPushButton::clicked, this, &ResolutionGuidePage::on_updateButton_clicked);
}

// Only the frame of the presets page is made here: the header, a scroll area and an empty message
// label. The template caption starts empty and is not among the texts retranslate sets.
void ResolutionGuidePage::buildPresetPage(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_b2bHeader = new QFrame(page);
    m_b2bHeader->setObjectName(QStringLiteral("B2BHeaderFrame"));
    auto *headerLayout = new QHBoxLayout(m_b2bHeader);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->addWidget(plainLabel("B2BIcon", text("ResolutionGuide.B2BIcon"), m_b2bHeader));
    headerLayout->addWidget(plainLabel("B2BTemplateName", QString(), m_b2bHeader));
    headerLayout->addWidget(plainLabel("B2BFPS", text("ResolutionGuide.B2BFPS"), m_b2bHeader), 1);
    headerLayout->addWidget(plainLabel("B2BBitrate", text("ResolutionGuide.B2BBitrate"), m_b2bHeader), 1);
    headerLayout->addWidget(plainLabel("B2BKeyFrameInterval", text("ResolutionGuide.B2BKeyFrameInterval"), m_b2bHeader),
                            1);
    layout->addWidget(m_b2bHeader);

    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("B2BScrollArea"));
    scroll->setWidgetResizable(true);
    auto *scrollWidget = new QWidget(scroll);
    m_b2bLayout = new QVBoxLayout(scrollWidget);
    m_b2bLayout->setObjectName(QStringLiteral("B2BScrollLayout"));
    m_b2bLayout->setSpacing(2);
    m_errorLabel = plainLabel("errorLabel", QString(), scrollWidget);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_b2bLayout->addWidget(m_errorLabel);
    scroll->setWidget(scrollWidget);
    layout->addWidget(scroll, 1);
}

// Fills the built form, so it runs once per page, right after construction. The state of the rows
// is set last because updateItemsState only reaches rows that already exist.
void ResolutionGuidePage::initialize()
{
    for (const QVariant &entry : getResolutionsList()) {
        auto *row = new ResolutionGuideItem(this);
        // With only the notes frame present, count is 1 and the first row goes to index 0; the
        // next finds a count of 2 and goes to index 1. The rows keep the order of the list and the
        // notes stay below them.
        m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row);
        row->initialize(entry.toMap());
        connect(row, &ResolutionGuideItem::sigResolutionSelected, this, &ResolutionGuidePage::onUserSelectedResolution);
    }
    if (VEXPlatformApi *platforms = VEXPlatformApi::instance())
        connect(platforms, &VEXPlatformApi::outputStateChanged, this, &ResolutionGuidePage::updateItemsState);
    if (m_business) {
        auto *tabs = new QButtonGroup(this);
        tabs->setExclusive(true);
        tabs->addButton(m_b2bTab, 0);
        tabs->addButton(m_otherTab, 1);
        initializeB2BItem();
    } else {
        m_tabFrame->hide();
        // Without a business service there are no tabs to switch with, so the platform list has to
        // be selected here; the stack would otherwise start on the empty presets page.
        m_stack->setCurrentIndex(1);
    }
    updateItemsState();
}

ResolutionGuidePage *ResolutionGuidePage::createInstance(QWidget *parent)
{
    // Closing the old page ends its modal run as accepted, but does not call its completion
    // function: that happens only after a resolution was applied.
    if (g_page)
        g_page->close();
    auto *page = new ResolutionGuidePage(parent ? parent : vex_get_main_view().data());
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->initialize();
    // Stored only after initialize, so currentPage does not return a page that is still being
    // filled.
    g_page = page;
    return page;
}

ResolutionGuidePage *ResolutionGuidePage::currentPage()
{
    return g_page.data();
}

// Blocks until the guide is closed when show is true. The button is marked before the page is
// built and unmarked on both ways out.
void ResolutionGuidePage::setVisibleOfGuide(QWidget *parent, Completion completion, AcceptTest acceptTest, bool show)
{
    // Counts requests, so a call without show counts as well.
    ++g_shown;
    markResolutionButton(true);
    ResolutionGuidePage *page = createInstance(parent);
    if (!show) {
        page->reject();
        // No guide runs: the button is not left checked with nothing open.
        markResolutionButton(false);
        return;
    }
    page->setCloseCallback(std::move(completion));
    page->setAcceptCallback(std::move(acceptTest));
    // The page deletes itself on close and may be gone when exec returns, so it must not be used
    // after this line.
    page->exec();
    markResolutionButton(false);
}

void ResolutionGuidePage::setResolutionButtonMarker(std::function<void(bool checked)> marker)
{
    g_buttonMarker = std::move(marker);
}

bool ResolutionGuidePage::isAcceptToChangeResolution(const QString &platformName, const QString &resolution)
{
    const QString message =
        text("ResolutionGuide.QuestionContent").arg(translatePlatformName(platformName), resolution);
    const VEXAlertView::NamedButtons buttons{{QDialogButtonBox::Yes, text("ResolutionGuide.ApplyNowBtn")},
                                             {QDialogButtonBox::Cancel, text("Cancel")}};
    // Anything but Yes counts as a refusal, including an alert that is dismissed in another way.
    return VEXAlertView::question(vex_get_main_view().data(), text("Confirm"), message, buttons) ==
           QDialogButtonBox::Yes;
}

int ResolutionGuidePage::shownCount()
{
    return g_shown.load();
}

// Order matters here: check the outputs, ask, write the size, write the bitrate, then report. Each
// early return before setResolution leaves the profile untouched.
void ResolutionGuidePage::onUserSelectedResolution(const QString &selection)
{
    VEXChannelDataAPI *channels = VEXChannelDataAPI::getInstance();
    // The rows are disabled while an output runs, but an output can start between the last refresh
    // and the click, so the state is checked again here.
    if ((channels && channels->isLivingOrRecording()) || rir_video_active()) {
        RESOLUTION_LOG_INFO("a resolution was chosen while an output runs; ignored");
        return;
    }
    // Kept in a named variable because constData points into it and must stay valid during the
    // call below.
    const QByteArray step = (QStringLiteral("user select resolution ") + selection).toUtf8();
    VEX_UI_STEP("ResolutionGuidePage", "ResolutionGuidePage:", step.constData());
    // A selection is name:resolution, or name:resolution:bitrate:interval for a preset.
    // "News:1280x720 30fps:4000kbps:2" gives four parts. The name must not contain a colon, or the
    // later parts would shift; a missing part reads as an empty string.
    const QStringList parts = selection.split(QLatin1Char(':'));
    const QString name = parts.value(0);
    const QString resolutionText = parts.value(1);

    bool vertical = false;
    const QString question = text("ResolutionGuide.QuestionContent").arg(translatePlatformName(name), resolutionText);
    // In dual output this alert replaces the page's accept function, since it also has to settle
    // which of the two outputs changes. Outside dual output vertical stays false.
    if (vex_is_dual_output_on()) {
        const VEXAlertView::NamedButtons buttons{{QDialogButtonBox::Ok, text("ResolutionGuide.ApplyNowBtn")},
                                                 {QDialogButtonBox::Cancel, text("Cancel")}};
        if (VEXAlertView::dualOutputApplyResolutionWarn(
                vex_get_main_view().data(), text("Confirm"), question, buttons, text("ResolutionGuide.HorizontalApply"),
                text("ResolutionGuide.VerticalApply"), vertical) == QDialogButtonBox::Cancel)
            return;
    } else if (!m_accept || !m_accept(name, resolutionText)) {
        // Without a question to ask, nothing changes unasked.
        return;
    }

    // "1280x720 30fps" becomes width 1280, height 720 and frame rate 30. Bitrate stays 0 and the
    // interval -1, which leave those settings alone unless the steps below fill them in.
    Resolution resolution = parserStringOfResolution(resolutionText);
    if (name.contains(QLatin1String(kShoppingLive), Qt::CaseInsensitive))
        resolution.bitrate = kShoppingLiveBitrate;
    // Both conditions are needed: extra parts are ignored on a page without a business service,
    // and a two-part selection from the platform list is no preset even for a business account.
    const bool preset = m_business && parts.size() == 4;
    if (preset) {
        static const QRegularExpression leadingDigits(QStringLiteral("^(\\d+)"));
        // Takes the number from the start of the text and drops the unit, so "4000kbps" gives
        // 4000. Text without leading digits keeps the bitrate set so far.
        const QRegularExpressionMatch match = leadingDigits.match(parts.at(2));
        if (match.hasMatch())
            resolution.bitrate = match.captured(1).toInt();
        resolution.keyFrameInterval = parts.at(3).toInt();
    }

    bool applied = setResolution(resolution.width, resolution.height, resolution.fps, true, vertical);
    // A bitrate of 0 means the selection names none, so the encoder settings are not touched.
    // Otherwise both writes have to succeed, and a failure of either leads to the same alert.
    if (applied && resolution.bitrate >= 1)
        applied = setVideoBitrateAndKeyFrameInterval(resolution.bitrate, resolution.keyFrameInterval);
    if (!applied) {
        emit sigSetResolutionFailed();
        return;
    }
    // Listeners and the completion function run while the page is still open, so neither may
    // delete it directly; the statements below still use its members.
    emit resolutionUpdated();
    if (m_close)
        m_close();
    QVariantMap record{{QStringLiteral("platform"), name}};
    // For a preset the record names the service, and the first part of the selection goes in as
    // outputParam instead of as the platform.
    if (preset)
        record = {{QStringLiteral("platform"), QStringLiteral("OCP")},
                  {QStringLiteral("serviceName"), m_serverName->text()},
                  {QStringLiteral("outputParam"), name}};
    vex_send_analog(AnalogType(kPlatformOutputGuideAnalog), record);
    accept();
}

void ResolutionGuidePage::on_CloseBtn_clicked()
{
    VEX_UI_STEP("ResolutionGuide", " ResolutionGuide close button ", "Clicked");
    close();
}

// Runs once from initialize and again whenever the platform API reports a changed output state.
// Without a main window there is no output state to ask for, so nothing is updated.
void ResolutionGuidePage::updateItemsState()
{
    if (!mainWindow())
        return;
    // Also disabled while the store starts or runs a broadcast before any
    // output is active: a choice then is ignored, so the button would do nothing.
    const bool enabled = getCurrentOutputState() == 0 && !rir_video_active();
    for (ResolutionGuideItem *row : findChildren<ResolutionGuideItem *>())
        row->setLinkEnanled(enabled);
    for (B2BResolutionGuideItem *row : findChildren<B2BResolutionGuideItem *>())
        row->setLinkEnanled(enabled);
    // The tip label is made on the first call and reused afterwards; a second one would lie on top
    // of the first.
    if (!m_cannotTip.created)
        m_cannotTip = createCannotTipForWidget(this, QSize(660, 0), QPoint(30, -90));
    m_cannotTip.updateUI(true);
    // Whether the tip shows is read half a second later, not right after the update. Because the
    // page is the timer's context object, the call is dropped if the page is destroyed before
    // then.
    QTimer::singleShot(kSpaceCheckDelayMs, this, [this] {
        RESOLUTION_LOG_INFO("singleShot updateItemsState");
        // isVisibleTo looks at the label relative to the page, so the answer is right even while
        // the page itself is hidden.
        updateSpace(m_cannotTip.label && m_cannotTip.label->isVisibleTo(this));
    });
}

// Safe to call repeatedly with the same value: an existing spacer is not added twice and a missing
// one is not removed.
void ResolutionGuidePage::updateSpace(bool add)
{
    if (add && !m_spacer && m_cannotTip.label) {
        // Takes the label's size at this moment plus 10 pixels of height, so a label of 660 by 40
        // reserves 660 by 50. A later change of the label does not resize a spacer already in
        // place.
        m_spacer = new QSpacerItem(m_cannotTip.label->width(), m_cannotTip.label->height() + 10, QSizePolicy::Fixed,
                                   QSizePolicy::Fixed);
        m_contentLayout->addSpacerItem(m_spacer);
    } else if (!add && m_spacer) {
        // removeItem only takes the spacer out and hands ownership back, so it has to be deleted
        // here, and in this order; the cleared pointer allows the next add.
        m_contentLayout->removeItem(m_spacer);
        delete m_spacer;
        m_spacer = nullptr;
    }
}

void ResolutionGuidePage::showEvent(QShowEvent *event)
{
    VEXDialogView::showEvent(event);
    alignHeaderToRows();
    emit visibilityChanged(true);
}

// Each caption of the header stands above its column of the rows: laid out on their own, "Description" stood
// far left of the descriptions.
void ResolutionGuidePage::alignHeaderToRows()
{
    auto *header = findChild<QWidget *>(QStringLiteral("HeaderFrame"));
    // One row is enough to measure by, as the captions are set from the column positions of the
    // first row found.
    ResolutionGuideItem *row = findChild<ResolutionGuideItem *>();
    if (!header || !row || !header->layout())
        return;
    // Pending layouts are applied now, outer before inner, because the columns inside a row depend
    // on the width the row is given. Without this the positions read below could be stale.
    if (QLayout *layout = row->parentWidget() ? row->parentWidget()->layout() : nullptr)
        layout->activate();
    row->layout()->activate();
    // The header and the rows sit in different parents, so positions go through global coordinates
    // to become comparable.
    auto left = [header](QWidget *widget) { return header->mapFromGlobal(widget->mapToGlobal(QPoint())).x(); };
    // The platform caption spans the row's start up to the resolution column, centred over the pictures.
    const int start = left(row);
    const int middle = left(row->middleColumn());
    const int description = left(row->descriptionColumn());
    // Before the first real layout the columns can all be at the same place; the captions then
    // keep their widths until the next show or resize event.
    if (start < 0 || middle <= start || description <= middle)
        return;
    QMargins margins = header->layout()->contentsMargins();
    // With a start of 10, a middle column at 130 and descriptions at 290, the left margin becomes
    // 10, the icon caption 120 wide and the apply caption 160. Spacing is set to 0 because any gap
    // would push the later captions off their columns.
    margins.setLeft(start);
    header->layout()->setContentsMargins(margins);
    header->layout()->setSpacing(0);
    auto *iconCaption = header->findChild<QLabel *>(QStringLiteral("IconCaption"));
    auto *applyCaption = header->findChild<QLabel *>(QStringLiteral("ApplyCaption"));
    if (iconCaption) {
        iconCaption->setFixedWidth(middle - start);
        iconCaption->setAlignment(Qt::AlignCenter);
    }
    if (applyCaption)
        applyCaption->setFixedWidth(description - middle);
}

void ResolutionGuidePage::hideEvent(QHideEvent *event)
{
    VEXDialogView::hideEvent(event);
    emit visibilityChanged(false);
    setModal(false);
}

void ResolutionGuidePage::saveSettings()
{
    config_t *global = GetGlobalConfig();
    if (!global)
        return;
    // The geometry is binary and a configuration value is text, hence Base64.
    config_set_string(global, resolution_constants::kGeometrySection, resolution_constants::kGeometryKey,
                      saveGeometry().toBase64().constData());
    config_save(global);
}

void ResolutionGuidePage::loadSettings()
{
    config_t *global = GetGlobalConfig();
    const char *stored =
        global ? config_get_string(global, resolution_constants::kGeometrySection, resolution_constants::kGeometryKey)
               : nullptr;
    // With no configuration or no stored value the size from the constructor stays.
    if (stored && *stored)
        restoreGeometry(QByteArray::fromBase64(QByteArray(stored)));
}

void ResolutionGuidePage::closeEvent(QCloseEvent *event)
{
    // Closing ends a modal run as accepted.
    accept();
    event->accept();
}

void ResolutionGuidePage::resizeEvent(QResizeEvent *event)
{
    VEXDialogView::resizeEvent(event);
    // The new size can move the columns, so the captions are measured again, and the tip label is
    // placed anew because it is not part of the form's layout.
    alignHeaderToRows();
    m_cannotTip.updateGeometry();
}

void ResolutionGuidePage::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    VEXDialogView::changeEvent(event);
}

// The form's texts again; the service name and the business title stay.
void ResolutionGuidePage::retranslate()
{
    setWindowTitle(text("ResolutionGuide.MainTitle"));
    // The title depends on m_business just as in the constructor; both places have to use the same
    // keys.
    m_mainTitle->setText(text(m_business ? "ResolutionGuide.OCP.MainTitle" : "ResolutionGuide.MainTitle"));
    const std::pair<const char *, const char *> texts[] = {
        {"SubtitleLabel", "ResolutionGuide.NewSubTitle"},
        {"IconCaption", "ResolutionGuide.Icon"},
        {"ApplyCaption", "ResolutionGuide.ApplyCol"},
        {"DescriptionCaption", "ResolutionGuide.DescriptionCol"},
        {"OtherLabel", "ResolutionGuide.Other"},
        {"ResolutionOtherTipsLabel", "ResolutionGuide.Tip"},
        {"B2BIcon", "ResolutionGuide.B2BIcon"},
        {"B2BFPS", "ResolutionGuide.B2BFPS"},
        {"B2BBitrate", "ResolutionGuide.B2BBitrate"},
        {"B2BKeyFrameInterval", "ResolutionGuide.B2BKeyFrameInterval"},
    };
    // A name that finds no label is skipped silently, so a mistyped name shows up only as a text
    // that stays in the old language.
    for (const auto &[name, key] : texts)
        if (auto *label = findChild<QLabel *>(QString::fromLatin1(name)))
            label->setText(text(key));
    m_otherTab->setText(text("ResolutionGuide.commonPage"));
    m_updateButton->setToolTip(text("updat.B2B.Resolution"));
    if (auto *close = findChild<QPushButton *>(QStringLiteral("CloseBtn")))
        close->setText(text("Close"));
}

void ResolutionGuidePage::showResolutionGuideCloseAfterChange(QWidget *dialog)
{
    const QByteArray control =
        ((dialog ? dialog->objectName() : QString()) + QStringLiteral(" Resolution button ")).toUtf8();
    VEX_UI_STEP("ResolutionGuide", control.constData(), "Clicked");
    // The dialog can be destroyed while the guide runs its own event loop, so the completion
    // function holds a guarded pointer and does nothing once it is null.
    QPointer<QWidget> caller(dialog);
    setVisibleOfGuide(
        dialog,
        [caller] {
            if (!caller)
                return;
            caller->hide();
            // Deleted later, not at once: the guide was opened with this dialog as its parent and
            // is still executing when it calls the completion function.
            caller->deleteLater();
            if (QPointer<QWidget> view = vex_get_main_view())
                view->activateWindow();
        },
        &ResolutionGuidePage::isAcceptToChangeResolution, true);
}
