/*
 * Edits one broadcast in a modal form and turns it into platform requests. The form shows
 * m_prepareInfo: isNowLiving true means a new, editable broadcast, false a stored schedule whose
 * texts and start are read-only; m_loadedPrepareInfo is the baseline for isModified. The
 * constructor builds the widgets, draws the stored data, then asks for fresh data. A button sets
 * m_prepareLivingType, prepareLiving checks and uploads, startLiving picks the request, and
 * saveRazeInfo copies the form into the platform before it is sent. Replies arrive later, so they
 * first test a QPointer to the dialog.
 */
#include "VEXRazeInfoOrbinVudizaraRAZE.h"

#include "GuideButton.h"
#include "PressRestoreButton.h"
#include "VEXRazeInfoDualWidget.h"
#include "VEXRazeInfoOrbinVudizaraRAZEProductList.h"
#include "VEXScheduleCombox.h"
#include "VEXScheduleComboxMenu.h"
#include "VEXScheRazeNotice.h"
#include "VEXSelectImageButton.h"
#include "vex-raze-info.h"

#include <IVEXPlatformHost.h>
#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXDateFormate.h>
#include <VEXEdits.h>
#include <VEXLabels.h>
#include <VEXPlatformOrbinVudizaraRAZE.h>
#include <VEXPlatformVexil.h>
#include <VEXRadioButton.h>
#include <ResolutionGuidePage.h>
#include <VEXOrbinVudizaraNotice.h>
#include <VEXOrbinVudizaraUseTerm.h>
#include <VEXPlatformApi.h>
#include <VEXServerStreamHandler.h>
#include <VEXSyncServerManager.h>
#include <VEXVEXOrbinVudizaraRAZEImageScaleThread.h>
#include <VEXVudizaraCalenderCombox.h>
#include <VEXVudizaraHostChannel.h>
#include <vex-raze-info-runner.h>
#include <log-bridge.h>
#include <vex-frontend-api.h>
#include <VEXCopyLabel.h>
#include <scroll-areas.h>
#include <vex-frontend-paths.h>
#include <vex-net-url-values.h>
#include <vex-qobject-id.h>
#include <vex-ui-css.h>
#include <vex-ui-geometry.h>
#include <vex-ui-modal.h>

#include <liblog.h>
#include <rir/rir-vertical.h>

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QTextDocument>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using API = VEXOrbinVudizaraLIVEAPI;

namespace {

constexpr const char *kModule = "VEXRazeInfoOrbinVudizaraRAZE";
// Compared with razeStatus(). In this state the rehearsal button is shown and OK means going live;
// in other states OK stores or updates the broadcast.
constexpr int kStatusPreparing = 1;
// In this state the schedule drop-down and the notification choice are locked.
constexpr int kStatusAllLive = 4;
// In seconds: 14 * 24 * 3600 = 1,209,600. Schedules that started longer ago than this are left out
// of the drop-down, and prepareLiving refuses such a start.
constexpr qint64 kFourteenDays = 14 * 24 * 3600;
// Both schedule requests of this dialog, the one at opening and the one from the drop-down, carry
// this kind.
const QString kLiveInfoKind = QStringLiteral("LIVEINFO_GET_SCHEDULE_LIST");

// The locale's text, or the key itself where the locale has none.
QString tr_(const char *key)
{
    const QString text = vex_translate_qstr(key);
    return text.isEmpty() ? QString::fromUtf8(key) : text;
}

int razeStatus()
{
    // Without a host the status is 0, which equals neither status constant, so the dialog behaves
    // as outside a go-live.
    IVEXPlatformHost *host = VEXPlatformBase::host();
    return host ? host->getRazeStatus() : 0;
}

QString requiredLabel(const QString &text)
{
    // The text is escaped before it enters the markup, so a "<" or "&" in a translation is shown
    // as typed. The red star that marks a required field is part of the same label.
    return QStringLiteral("<html><head/><body><p style='white-space: pre-wrap;'>%1<span "
                          "style='color:#c34151;font-weight:normal;'> *</span></p></body></html>")
        .arg(text.toHtmlEscaped());
}

QLabel *fieldLabel(QWidget *parent, const char *name, const char *key)
{
    auto *label = new QLabel(requiredLabel(tr_(key)), parent);
    label->setObjectName(QString::fromLatin1(name));
    // updateHelpLayout strips this markup again before it measures how many lines the text takes,
    // so a change of format here has to suit that code too.
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return label;
}

VEXVudizaraCalenderCombox *dateButton(QWidget *parent, const char *name)
{
    auto *button = new VEXVudizaraCalenderCombox(parent);
    button->setObjectName(QString::fromLatin1(name));
    // Checkable because the pickers open from the toggled signal when the button becomes checked
    // (setupDateComboBox).
    button->setCheckable(true);
    return button;
}

void openServicePage()
{
    const QUrl url(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_LOGIN_ACT);
    // An address with another scheme, or an empty one, is not handed to the system and the click
    // does nothing.
    if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        QDesktopServices::openUrl(url);
}

bool isDialogValid(const QObject *receiver)
{
    // Passed with the platform requests together with the dialog as receiver, so the request layer
    // can ask whether the receiver still exists. The callbacks test their own QPointer as well.
    return vex_object_is_valid(receiver);
}

void livingInfoFailedLog(VEXAPIOrbinVudizaraType type)
{
    vex_flow2_log(false, VEX_LOG_LEVEL_ERROR, "Platform/OrbinVudizaraRAZE", "RazeStatus",
                  VEXPlatformVexil::instance()->getCharVideoSeq().toUtf8().constData(), __FILE__, __LINE__, 1,
                  "Orbin Vudizara Raze call living info failed, apiType: %d", int(type));
}

void flowLog(const char *text)
{
    // The UTF-8 array is a temporary that lives until the end of this full expression, so its
    // pointer is valid for the duration of the call but must not be stored in a variable first.
    vex_flow2_ui(false, kModule, "RazeStatus", VEXPlatformVexil::instance()->getCharVideoSeq().toUtf8().constData(),
                 text, "Click", __FILE__, __LINE__);
}

} // namespace

// The order of the steps matters. buildForm creates the widgets that the later steps use,
// setupData fills m_prepareInfo before setupLineEdit reads it, and the toast timer exists before
// initSetupUI because drawing a test schedule can already show a toast. The first drawing uses
// stored data; updateRequest then fetches fresh data and redraws when the reply comes.
VEXRazeInfoOrbinVudizaraRAZE::VEXRazeInfoOrbinVudizaraRAZE(VEXPlatformBase *platform, const QVariantMap &record,
                                                           QWidget *parent)
    : VEXRazeInfoBase(platform, parent), m_platform(qobject_cast<VEXPlatformOrbinVudizaraRAZE *>(platform)),
      m_channelData(record)
{
    // Registers the compiled-in resources by name, which Qt requires when they are linked from a
    // static library; otherwise the pictures they hold could not be found.
    Q_INIT_RESOURCE(vudizara);
    setObjectName(QStringLiteral("VEXRazeInfoOrbinVudizaraRAZE"));
    m_imageScaleThread = std::make_unique<VEXVEXOrbinVudizaraRAZEImageScaleThread>();
    m_imageScaleThread->start();
    // Polished first, so that the longer sheet replaces the base's already parsed one: Qt keeps
    // the parsed sheet of a widget none of whose children is polished yet.
    ensurePolished();
    vex_add_css(this, {QStringLiteral("VEXRazeInfoOrbinVudizaraRAZE")});
    VEX_LOG_INFO(kModule, "Orbin Vudizara RAZE liveinfo Will show");
    if (m_platform)
        m_platform->setLiveInfoDialog(this);
    setWindowTitle(tr_("RazeInfo.liveinformation"));
    buildForm();
    m_toastTimer = new QTimer(this);
    m_toastTimer->setSingleShot(true);
    // The label may already be gone, because its own clear button deletes it too; hence the test
    // before the timer removes it.
    connect(m_toastTimer, &QTimer::timeout, this, [this] {
        if (m_toastLabel)
            m_toastLabel->deleteLater();
    });
    setupData();
    setupGuideButton();
    setupLineEdit();
    // The picture is one of the fields OK depends on, so choosing one has to re-evaluate the
    // buttons just as typing does.
    connect(m_thumbnailButton, &VEXSelectImageButton::imageSelected, this,
            [this](const QString &) { doUpdateOkState(); });
    setupScheduleComboBox();
    setupDateComboBox();
    connect(m_radioAllow, &VEXRadioButton::clicked, this, [this] {
        vex_ui_step(false, kModule, "OrbinVudizara radioButton allow click", "Click", __FILE__, __LINE__);
        doUpdateOkState();
    });
    connect(m_radioDisallow, &VEXRadioButton::clicked, this, [this] {
        vex_ui_step(false, kModule, "OrbinVudizara radioButton disallow click", "Click", __FILE__, __LINE__);
        doUpdateOkState();
    });
    m_productWidget->setOwnerScrollArea(m_scrollArea);
    m_productWidget->setPlatform(m_platform);
    // The product list gets its scroll area, platform and live state before initSetupUI hands it
    // the first products.
    m_productWidget->setIsLiving(VEXChannelDataAPI::getInstance()->isLiving());
    connect(m_productWidget, &VEXRazeInfoOrbinVudizaraRAZEProductList::productChangedOrUpdated, this,
            [this](bool) { doUpdateOkState(); });
    setupEventFilter();
    // False says that the products have not been fetched yet: for a stored schedule the list then
    // shows its loading state instead of possibly outdated products.
    initSetupUI(false);
    // Decided once, when the dialog opens; a later change of the status does not show or hide the
    // button.
    m_rehearsalButton->setVisible(razeStatus() == kStatusPreparing);
    updateStepTitle(m_okButton);
    if (vex_get_network_state()) {
        // For a new broadcast outside a live one this returns without a request, as initSetupUI
        // has already drawn everything.
        updateRequest();
    } else {
        // Offline no reply will come to fill the list, so the stored products are handed over
        // directly.
        m_productWidget->setAllProducts(m_prepareInfo.vudizaraProducts, false);
        doUpdateOkState();
    }
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // Start and stop signals from the channel store run the same slots as the buttons, so a
    // broadcast started from elsewhere passes through the same checks, upload and requests as a
    // click.
    connect(store, &VEXChannelDataAPI::toStartBroadcastInInfoView, this,
            &VEXRazeInfoOrbinVudizaraRAZE::on_okButton_clicked);
    connect(store, &VEXChannelDataAPI::toStartRehearsal, this,
            &VEXRazeInfoOrbinVudizaraRAZE::on_rehearsalButton_clicked);
    connect(store, &VEXChannelDataAPI::toStopRehearsal, this, &VEXRazeInfoOrbinVudizaraRAZE::on_cancelButton_clicked);
    connect(m_scheduleGuideLabel, &QLabel::linkActivated, this, [] { openServicePage(); });
    m_dualWidget->setText(tr_("orbinshopping.liveinfo.title"));
    if (m_platform)
        m_dualWidget->setUUID(m_platform->getChannelUUID());
}

VEXRazeInfoOrbinVudizaraRAZE::~VEXRazeInfoOrbinVudizaraRAZE()
{
    // A running product search is cancelled while the list still exists, before the child widgets
    // are destroyed by the base class.
    if (m_productWidget)
        m_productWidget->cancelSearchRequest();
    m_imageScaleThread.reset();
}

void VEXRazeInfoOrbinVudizaraRAZE::buildForm()
{
    // Builds the whole form in code. Widgets that later methods need are kept in members, others
    // are reached by object name. No data is shown yet: texts, visibility and enabled states come
    // from the update methods, which may run many times on the same widgets.
    QWidget *body = content();
    auto *root = new QVBoxLayout(body);
    root->setObjectName(QStringLiteral("verticalLayout_3"));
    root->setSpacing(0);
    root->setContentsMargins(0, 0, 0, 0);

    auto *titleWidget = new QWidget(body);
    titleWidget->setObjectName(QStringLiteral("ovtTitleWidget"));
    auto *titleColumn = new QVBoxLayout(titleWidget);
    titleColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    titleColumn->setSpacing(0);
    titleColumn->setContentsMargins(0, 30, 0, 0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    titleRow->setSpacing(0);
    titleRow->addSpacing(25);
    m_dualWidget = new VEXRazeInfoDualWidget(titleWidget);
    m_dualWidget->setObjectName(QStringLiteral("dualWidget"));
    titleRow->addWidget(m_dualWidget, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // Kept because setupGuideButton later appends the stretch and the guide buttons to this same
    // row.
    m_titleRow = titleRow;
    titleColumn->addLayout(titleRow);
    titleColumn->addSpacing(18);
    root->addWidget(titleWidget);

    m_scrollArea = new VScrollArea(body);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setVerticalScrollBar(new VEXCommonScrollBar(m_scrollArea));
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vex_scroll_area_clips_to_bounds(m_scrollArea, true);
    // The contents follow the width of the viewport, which is why the horizontal bar can stay off;
    // only the height scrolls.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    auto *contents = new QWidget(m_scrollArea);
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *column = new QVBoxLayout(contents);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(25, 0, 25, 0);
    column->setSizeConstraint(QLayout::SetMinimumSize);

    auto *thumbRow = new QHBoxLayout;
    thumbRow->setObjectName(QStringLiteral("horizontalLayout_6"));
    // The picture's band; the style sheet gives it its height of 173.
    auto *thumbBand = new QWidget(contents);
    thumbBand->setObjectName(QStringLiteral("thumbnaiBg"));
    auto *thumbBandRow = new QHBoxLayout(thumbBand);
    thumbBandRow->setObjectName(QStringLiteral("horizontalLayout_7"));
    thumbBandRow->setSpacing(5);
    thumbBandRow->setContentsMargins(0, 0, 0, 0);
    thumbBandRow->addStretch();
    m_thumbnailButton = new VEXSelectImageButton(thumbBand);
    m_thumbnailButton->setObjectName(QStringLiteral("thumbnailButton"));
    m_thumbnailButton->setProperty("platform", tr_("Orbin Vudizara RAZE"));
    // Pictures are cropped to 170 x 226 and shown at 130 x 173.
    m_thumbnailButton->setImageSize(QSize(170, 226));
    m_thumbnailButton->setFixedSize(130, 173);
    thumbBandRow->addWidget(m_thumbnailButton);
    auto *star = new QLabel(QStringLiteral("*"), thumbBand);
    star->setObjectName(QStringLiteral("starLabel"));
    thumbBandRow->addWidget(star, 0, Qt::AlignRight | Qt::AlignTop);
    thumbBandRow->addStretch();
    thumbRow->addWidget(thumbBand);
    column->addLayout(thumbRow);
    column->addSpacing(3);
    m_guideLabel = new QLabel(tr_("orbinshopping.liveinfo.choose.test.schedule.guide"), contents);
    m_guideLabel->setObjectName(QStringLiteral("guideLabel"));
    m_guideLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(m_guideLabel);
    column->addSpacing(14);

    auto *scheduleRow = new QHBoxLayout;
    scheduleRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *scheduleLabel = new QLabel(tr_("RazeInfo.Youtube.scheduled.title"), contents);
    scheduleLabel->setObjectName(QStringLiteral("scheduleLabel"));
    scheduleRow->addWidget(scheduleLabel);
    scheduleRow->addSpacing(5);
    m_linkButton = new PressRestoreButton<QPushButton>(contents);
    m_linkButton->setObjectName(QStringLiteral("linkButton"));
    m_linkButton->setFixedSize(20, 20);
    m_linkButton->setToolTip(tr_("orbinshopping.copy.url.tip"));
    scheduleRow->addWidget(m_linkButton);
    scheduleRow->addStretch();
    m_scheCombox = new VEXScheduleCombox(contents);
    m_scheCombox->setObjectName(QStringLiteral("scheCombox"));
    // The drop-down gets the platform's translated name as a property, and its entries arrive
    // later from the schedule list.
    m_scheCombox->setProperty("platform", tr_("OrbinVudizara"));
    scheduleRow->addWidget(m_scheCombox);
    column->addLayout(scheduleRow);
    column->addSpacing(10);
    m_scheduleGuideLabel = new QLabel(tr_("OrbinVudizaraRaze.RazeInfo.Schedule.Raze.Guide"), contents);
    m_scheduleGuideLabel->setObjectName(QStringLiteral("scheduleGuideLabel"));
    m_scheduleGuideLabel->setTextFormat(Qt::RichText);
    m_scheduleGuideLabel->setWordWrap(true);
    m_scheduleGuideLabel->setFocusPolicy(Qt::StrongFocus);
    auto *guideRow = new QHBoxLayout;
    guideRow->setObjectName(QStringLiteral("horizontalLayout_18"));
    guideRow->setContentsMargins(0, 0, 0, 0);
    guideRow->addStretch();
    // The stretch before it keeps the guide on the right, under the drop-down it belongs to.
    guideRow->addWidget(m_scheduleGuideLabel);
    column->addLayout(guideRow);
    // 20 px under the guide for a schedule, none for a new broadcast (updateScheduleGuideUI).
    m_scheduleGuideGap = new QSpacerItem(0, 20, QSizePolicy::Minimum, QSizePolicy::Minimum);
    column->addSpacerItem(m_scheduleGuideGap);

    // A 10 px gap follows the title row only.
    auto addRow = [&](QLabel *label, QWidget *field, const char *name, bool gapBelow) {
        auto *row = new QHBoxLayout;
        row->setObjectName(QString::fromLatin1(name));
        row->addWidget(label);
        row->addStretch();
        row->addWidget(field);
        column->addLayout(row);
        if (gapBelow)
            column->addSpacing(10);
    };
    m_lineEditTitle = new VEXLineEdit(contents);
    m_lineEditTitle->setObjectName(QStringLiteral("lineEditTitle"));
    m_lineEditTitle->setPlaceholderText(tr_("orbinshopping.liveinfo.title.placeholder"));
    m_lineEditTitle->setFixedWidth(544);
    addRow(fieldLabel(contents, "razeTitleLabel", "RazeInfo.base.Title"), m_lineEditTitle, "horizontalLayout_4", true);
    m_summaryLineEdit = new VEXLineEdit(contents);
    m_summaryLineEdit->setObjectName(QStringLiteral("summaryLineEdit"));
    m_summaryLineEdit->setPlaceholderText(tr_("orbinshopping.liveinfo.summary.placeholder"));
    m_summaryLineEdit->setFixedWidth(544);
    addRow(fieldLabel(contents, "summaryLabel", "orbinshopping.liveinfo.summary.title"), m_summaryLineEdit,
           "horizontalLayout_10", false);
    // The style sheet derives the placeholder from the text colour: the grey is
    // put back after each palette it applies.
    for (QLineEdit *edit : {static_cast<QLineEdit *>(m_lineEditTitle), static_cast<QLineEdit *>(m_summaryLineEdit)}) {
        // Applied once now, because the event filter installed next reacts to later palette
        // changes only.
        applyPlaceholderColor(edit);
        edit->installEventFilter(this);
    }

    m_dateItemWidget = new QWidget(contents);
    m_dateItemWidget->setObjectName(QStringLiteral("dateItemWidget"));
    auto *dateRow = new QHBoxLayout(m_dateItemWidget);
    dateRow->setObjectName(QStringLiteral("horizontalLayout_9"));
    dateRow->setSpacing(10);
    dateRow->setContentsMargins(0, 10, 0, 0);
    dateRow->addWidget(fieldLabel(m_dateItemWidget, "dateLabel", "orbinshopping.liveinfo.date.title"));
    dateRow->addStretch();
    auto *dateBg = new QWidget(m_dateItemWidget);
    dateBg->setObjectName(QStringLiteral("dateBgWidget"));
    dateBg->setFixedSize(555, 40);
    auto *dates = new QHBoxLayout(dateBg);
    dates->setObjectName(QStringLiteral("horizontalLayout_8"));
    dates->setContentsMargins(0, 0, 0, 0);
    dates->setSpacing(10);
    dates->setAlignment(Qt::AlignLeft);
    m_yearButton = dateButton(dateBg, "yearButton");
    m_apButton = dateButton(dateBg, "apButton");
    m_hourButton = dateButton(dateBg, "hourButton");
    m_minuteButton = dateButton(dateBg, "minuteButton");
    auto *colon = new QLabel(QStringLiteral(":"), dateBg);
    colon->setObjectName(QStringLiteral("colonLabel"));
    colon->setAlignment(Qt::AlignCenter);
    auto *time = new QHBoxLayout;
    time->setObjectName(QStringLiteral("horizontalLayout_12"));
    time->setSpacing(4);
    time->addWidget(m_hourButton);
    time->addWidget(colon);
    time->addWidget(m_minuteButton);
    // Korean puts the AM/PM button before the hour, other languages after the minute: date, AM/PM,
    // 07:30 against date, 07:30, AM/PM. The button is created either way, so the methods that read
    // its text need no language test.
    const bool korean = vex_is_match_current_language(QLocale::Korean);
    m_yearButton->setProperty("lang", korean ? vex_get_current_language() : QStringLiteral("en-US"));
    dates->addWidget(m_yearButton);
    if (korean)
        dates->addWidget(m_apButton);
    dates->addLayout(time);
    if (!korean)
        dates->addWidget(m_apButton);
    dates->addStretch();
    dateRow->addWidget(dateBg, 0, Qt::AlignLeft);
    m_dateItemWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // sizePolicy() returns a copy, so the change has to be written back. With this policy the
    // hidden date row of a new broadcast leaves no empty band in the form.
    QSizePolicy keepNoSpace = m_dateItemWidget->sizePolicy();
    keepNoSpace.setRetainSizeWhenHidden(false);
    m_dateItemWidget->setSizePolicy(keepNoSpace);
    column->addWidget(m_dateItemWidget);

    // A title with its help icon, and the two choices; both columns keep
    // springs above and below so a one-line title centres them.
    auto radioRow = [&](const RadioRowNames &names, VEXRadioButton *&a, VEXRadioButton *&b) {
        // Builds one row and returns the parts that updateHelpLayout adjusts. The two radio
        // buttons go out through the reference parameters straight into members, so the member
        // pointers are valid once the call returns.
        auto *row = new QWidget(contents);
        row->setObjectName(QString::fromLatin1(names.widget));
        auto *layout = new QHBoxLayout(row);
        layout->setObjectName(QString::fromLatin1(names.rowLayout));
        layout->setContentsMargins(0, 10, 0, 0);
        layout->setSpacing(15);
        auto *titleWidget = new QWidget(row);
        titleWidget->setObjectName(QString::fromLatin1(names.titleWidget));
        auto *title = new QHBoxLayout(titleWidget);
        title->setObjectName(QString::fromLatin1(names.titleLayout));
        title->setContentsMargins(0, 0, 0, 0);
        title->setSpacing(5);
        title->addWidget(fieldLabel(titleWidget, names.label, names.labelKey));
        auto *iconFrame = new QFrame(titleWidget);
        iconFrame->setObjectName(QString::fromLatin1(names.iconFrame));
        iconFrame->setFrameShape(QFrame::NoFrame);
        auto *iconColumn = new QVBoxLayout(iconFrame);
        iconColumn->setObjectName(QString::fromLatin1(names.iconLayout));
        iconColumn->setContentsMargins(0, 0, 0, 0);
        iconColumn->setSpacing(0);
        // This spacer, the icon and the spacer below are items 0, 1 and 2 of the column.
        // updateHelpLayout addresses the lower spacer by index 2, so inserting an item here would
        // shift the wrong one.
        iconColumn->addSpacerItem(new QSpacerItem(0, 4, QSizePolicy::Minimum, QSizePolicy::Expanding));
        auto *icon = new VEXHelpIcon(iconFrame);
        icon->setObjectName(QString::fromLatin1(names.icon));
        iconColumn->addWidget(icon);
        iconColumn->addSpacerItem(new QSpacerItem(0, 4, QSizePolicy::Minimum, QSizePolicy::Expanding));
        title->addWidget(iconFrame);
        title->addStretch();
        layout->addWidget(titleWidget);
        auto *radioFrame = new QFrame(row);
        radioFrame->setObjectName(QString::fromLatin1(names.radioFrame));
        radioFrame->setFrameShape(QFrame::NoFrame);
        auto *radioColumn = new QVBoxLayout(radioFrame);
        radioColumn->setObjectName(QString::fromLatin1(names.radioFrameLayout));
        radioColumn->setContentsMargins(0, 0, 0, 0);
        radioColumn->setSpacing(0);
        // The same arrangement as in the icon column: stretch, choices, stretch, with the lower
        // stretch at index 2.
        radioColumn->addStretch();
        auto *radios = new QWidget(radioFrame);
        radios->setObjectName(QString::fromLatin1(names.radios));
        auto *radioLayout = new QHBoxLayout(radios);
        radioLayout->setObjectName(QString::fromLatin1(names.radiosLayout));
        radioLayout->setContentsMargins(0, 3, 0, 0);
        radioLayout->setSpacing(10);
        a = new VEXRadioButton(tr_(names.firstKey), radios);
        a->setObjectName(QString::fromLatin1(names.first));
        b = new VEXRadioButton(tr_(names.secondKey), radios);
        b->setObjectName(QString::fromLatin1(names.second));
        radioLayout->addWidget(a, 0, Qt::AlignLeft | Qt::AlignVCenter);
        radioLayout->addWidget(b, 0, Qt::AlignLeft | Qt::AlignVCenter);
        radioLayout->addStretch();
        radioColumn->addWidget(radios);
        radioColumn->addStretch();
        radioFrame->setFixedWidth(554);
        layout->addWidget(radioFrame);
        column->addWidget(row);
        // The label was created inline above and not kept, so it is looked up by its object name
        // within the row; a label name that differs from names.label would leave the pointer null.
        return HelpRow{row->findChild<QLabel *>(QString::fromLatin1(names.label)),
                       icon,
                       iconColumn,
                       radioColumn,
                       radioLayout,
                       radios};
    };
    m_searchRow = radioRow(
        {"searchSettingWidget", "horizontalLayout_15", "searchTitleWidget", "horizontalLayout_14", "searchTitleLabel",
         "orbinshopping.liveinfo.search.title", "searchIconFrame", "verticalLayout_6", "searchIcon", "searchRadioFrame",
         "verticalLayout_7", "searchRadioWidget", "horizontalLayout_13", "radioButton_allow",
         "orbinshopping.liveinfo.search.allow", "radioButton_disallow", "orbinshopping.liveinfo.search.disallow"},
        m_radioAllow, m_radioDisallow);
    m_notifyRow = radioRow({"notifyWidget", "horizontalLayout_17", "notifyTitleWidget", "horizontalLayout_16",
                            "notifyLabel", "orbinshopping.liveinfo.notify.title", "helpFrame", "verticalLayout_4",
                            "helpLabel", "notifyRadioFrame", "verticalLayout_5", "notifyRadioButtonWidget",
                            "horizontalLayout_11", "sendRadioButton", "orbinshopping.liveinfo.notify.send",
                            "notSendRadioButton", "orbinshopping.liveinfo.notify.not.send"},
                           m_sendRadio, m_notSendRadio);
    // The notification choices are enabled and disabled through this container rather than one by
    // one (updateNotifyUI).
    m_notifyRadioWidget = m_notifyRow.radios;

    m_productWidget = new VEXRazeInfoOrbinVudizaraRAZEProductList(contents);
    // The product list alone has a stretch factor, so spare height in the column goes to it and
    // not between the fields.
    column->addWidget(m_productWidget, 1);
    m_scrollArea->setWidget(contents);
    root->addWidget(m_scrollArea, 1);

    auto *bottom = new QFrame(body);
    bottom->setObjectName(QStringLiteral("bottomFrame"));
    auto *buttons = new QHBoxLayout(bottom);
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(10);
    buttons->setContentsMargins(0, 0, 30, 0);
    buttons->addStretch();
    m_cancelButton = new QPushButton(tr_("Cancel"), bottom);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setProperty("useFor", QStringLiteral("Cancel"));
    m_rehearsalButton = new QPushButton(tr_("Rehearsal"), bottom);
    m_rehearsalButton->setObjectName(QStringLiteral("rehearsalButton"));
    m_rehearsalButton->setProperty("useFor", QStringLiteral("Rehearsal"));
    m_okButton = new QPushButton(tr_("OK"), bottom);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setProperty("useFor", QStringLiteral("Ok"));
    for (QPushButton *button : {m_cancelButton, m_rehearsalButton, m_okButton}) {
        button->setFixedSize(128, 40);
        buttons->addWidget(button);
    }
    root->addWidget(bottom);

    connect(m_cancelButton, &QPushButton::clicked, this, &VEXRazeInfoOrbinVudizaraRAZE::on_cancelButton_clicked);
    connect(m_okButton, &QPushButton::clicked, this, &VEXRazeInfoOrbinVudizaraRAZE::on_okButton_clicked);
    connect(m_rehearsalButton, &QPushButton::clicked, this, &VEXRazeInfoOrbinVudizaraRAZE::on_rehearsalButton_clicked);
    connect(m_linkButton, &QPushButton::clicked, this, &VEXRazeInfoOrbinVudizaraRAZE::on_linkButton_clicked);
}

void VEXRazeInfoOrbinVudizaraRAZE::setupData()
{
    // Without a platform m_prepareInfo keeps its defaults and the dialog still opens.
    if (m_platform)
        m_prepareInfo = m_platform->getPrepareRazeInfo();
    // True when the dialog opens on a new broadcast while nothing is live. In that case
    // initSetupUI fills the product list at once, as no reply has to be awaited.
    m_isNewRazeAtOpen = !VEXChannelDataAPI::getInstance()->isLiving() && m_prepareInfo.isNowLiving;
}

void VEXRazeInfoOrbinVudizaraRAZE::setupLineEdit()
{
    // Queued so that the handler runs after the line edit has finished its own change: it may
    // replace the text and open a modal warning, neither of which should happen inside
    // textChanged.
    connect(m_lineEditTitle, &QLineEdit::textChanged, this, &VEXRazeInfoOrbinVudizaraRAZE::titleEdited,
            Qt::QueuedConnection);
    connect(m_summaryLineEdit, &QLineEdit::textChanged, this, &VEXRazeInfoOrbinVudizaraRAZE::summaryEdited,
            Qt::QueuedConnection);
    // The qt tag makes Qt treat the tip as rich text, which wraps long lines; a plain tip would
    // stay on a single line.
    m_searchRow.icon->setToolTip(QStringLiteral("<qt>%1</qt>").arg(tr_("orbinshopping.liveinfo.search.hover.tip")));
    m_notifyRow.icon->setToolTip(tr_("orbinshopping.liveinfo.notify.tooltip"));
    // The help icons belong to choices the user can make, so they appear for a new broadcast and
    // are hidden for a schedule. The layout is adjusted afterwards, once the visibility is known.
    m_searchRow.icon->setVisible(m_prepareInfo.isNowLiving);
    m_notifyRow.icon->setVisible(m_prepareInfo.isNowLiving);
    updateHelpLayout();
}

void VEXRazeInfoOrbinVudizaraRAZE::setupGuideButton()
{
    QHBoxLayout *titleRow = m_titleRow;
    // The stretch separates the caption on the left from the guide buttons, which end up at the
    // right edge.
    titleRow->addStretch();
    auto *guideBackView = new QWidget(m_dualWidget->parentWidget());
    guideBackView->setObjectName(QStringLiteral("guideBackView"));
    auto *row = new QHBoxLayout(guideBackView);
    row->setContentsMargins(0, 0, 25, 0);
    row->setSpacing(10);
    // Opens the service page in the system browser; the second link in the schedule guide's text
    // does the same through linkActivated.
    auto *manage = new GuideButton(tr_("OrbinVudizaraRaze.RazeInfo.ScheNoProductGoToOST"), false, nullptr,
                                   [] { openServicePage(); });
    manage->setObjectName(QStringLiteral("manageButton"));
    manage->setProperty("showHandCursor", true);
    row->addWidget(manage);
    auto *line = new QWidget(guideBackView);
    line->setObjectName(QStringLiteral("lineView"));
    line->setFixedSize(1, 12);
    row->addWidget(line);
    row->addWidget(createResolutionButtonsFrame(false));
    titleRow->addWidget(guideBackView);
}

// One line of title text keeps the icon and the choices centred beside it;
// a wrapped title puts both at its top.
void VEXRazeInfoOrbinVudizaraRAZE::updateHelpLayout()
{
    for (const HelpRow *row : {&m_notifyRow, &m_searchRow}) {
        int lines = 1;
        // For a schedule the icons are hidden, so the text is not measured and the row takes the
        // centred form of a single line.
        if (m_prepareInfo.isNowLiving && row->label) {
            QString text = row->label->text();
            // The labels hold HTML from requiredLabel. Measured as it stands, the markup itself
            // would count as text and give far too many lines, so it is reduced to its plain text
            // first.
            if (Qt::mightBeRichText(text)) {
                QTextDocument document;
                document.setHtml(text);
                text = document.toPlainText();
            }
            row->label->ensurePolished();
            // Before the first layout the label's width may not be usable yet; the maximum width
            // then stands in for it.
            int width = row->label->width();
            if (width <= 0 || width > row->label->maximumWidth())
                width = row->label->maximumWidth();
            const QFontMetrics metrics(row->label->font());
            // The text is wrapped at the label's width in a rectangle of practically unlimited
            // height. Half the integer maximum leaves room for additions inside Qt without
            // overflow.
            const int height =
                metrics.boundingRect(QRect(0, 0, width, std::numeric_limits<int>::max() / 2), Qt::TextWordWrap, text)
                    .height();
            // Lines are the height divided by the line spacing: 36 over 18 gives 2. A spacing of
            // zero would divide by zero, so it counts as one line.
            lines = metrics.lineSpacing() > 0 ? height / metrics.lineSpacing() : 1;
        }
        const bool wrapped = lines > 1;
        // With stretch 1 on the lower item, the spare height collects below and the icon moves to
        // the top; with 0 both spacers share it and the icon stays centred. The next lines do the
        // same for the choices and add 3 px above them when wrapped.
        row->iconLayout->setStretch(2, wrapped ? 1 : 0);
        row->radioFrameLayout->setStretch(2, wrapped ? 1 : 0);
        row->radioLayout->setContentsMargins(0, wrapped ? 3 : 0, 0, 0);
    }
}

void VEXRazeInfoOrbinVudizaraRAZE::setupScheduleComboBox()
{
    // While the broadcast is fully live it cannot be exchanged for another schedule.
    m_scheCombox->setButtonEnable(razeStatus() != kStatusAllLive);
    connect(m_scheCombox, &QPushButton::pressed, this, &VEXRazeInfoOrbinVudizaraRAZE::scheduleButtonClicked);
    connect(m_scheCombox, &VEXScheduleCombox::menuItemClicked, this, &VEXRazeInfoOrbinVudizaraRAZE::scheduleItemClick);
    QSizePolicy policy = m_guideLabel->sizePolicy();
    // The guide line keeps its height even when hidden, so the fields below it do not move when it
    // disappears.
    policy.setRetainSizeWhenHidden(true);
    m_guideLabel->setSizePolicy(policy);
}

void VEXRazeInfoOrbinVudizaraRAZE::setupDateComboBox()
{
    for (VEXVudizaraCalenderCombox *button : {m_yearButton, m_hourButton, m_minuteButton, m_apButton})
        button->setEnabled(razeStatus() != kStatusAllLive);
    // The picker opens when the button becomes checked; the change back to unchecked is ignored.
    // The three handlers below follow the same pattern and start their picker at the value the
    // button shows.
    connect(m_yearButton, &QPushButton::toggled, this, [this](bool checked) {
        if (checked)
            m_yearButton->showDateCalender();
    });
    connect(m_hourButton, &QPushButton::toggled, this, [this](bool checked) {
        if (checked)
            m_hourButton->showHour(m_hourButton->text());
    });
    connect(m_minuteButton, &QPushButton::toggled, this, [this](bool checked) {
        if (checked)
            m_minuteButton->showMinute(m_minuteButton->text());
    });
    connect(m_apButton, &QPushButton::toggled, this, [this](bool checked) {
        if (checked)
            m_apButton->showAp(m_apButton->text());
    });
    // A pick is written to both m_prepareInfo and the button, because saveRazeInfo, isModified and
    // prepareLiving read the start back from the buttons and not from m_prepareInfo. Midnight is
    // used merely to format the day; the hour and minute have buttons of their own.
    connect(m_yearButton, &VEXVudizaraCalenderCombox::clickDate, this, [this](const QDate &date) {
        m_prepareInfo.startDate = date;
        QString text;
        API::getOrbinVudizaraDateFormat(QDateTime(date, QTime(0, 0)).toSecsSinceEpoch(), text);
        m_yearButton->setText(text);
        m_yearButton->setDate(date);
        doUpdateOkState();
    });
    connect(m_hourButton, &VEXVudizaraCalenderCombox::clickTime, this, [this](const QString &text) {
        m_prepareInfo.startHour = text;
        m_hourButton->setText(text);
        doUpdateOkState();
    });
    connect(m_minuteButton, &VEXVudizaraCalenderCombox::clickTime, this, [this](const QString &text) {
        m_prepareInfo.startMinute = text;
        m_minuteButton->setText(text);
        doUpdateOkState();
    });
    connect(m_apButton, &VEXVudizaraCalenderCombox::clickTime, this, [this](const QString &text) {
        const int index = apIndexForString(text);
        // A text that is not in the button's list gives -1; the pick is then ignored and the
        // former half of the day stays in place.
        if (index < 0)
            return;
        m_prepareInfo.apIndex = index;
        m_apButton->setText(text);
        doUpdateOkState();
    });
}

void VEXRazeInfoOrbinVudizaraRAZE::setupEventFilter()
{
    // The bar is watched so that eventFilter can adapt the margin of the contents when it appears
    // or disappears.
    m_verticalScrollBar = m_scrollArea->verticalScrollBar();
    m_verticalScrollBar->installEventFilter(this);
    if (!m_platform)
        return;
    // The platform shows and hides the loading view by signal. With the dialog as context the
    // connections end when it is destroyed, even if the platform lives on; queued delivery runs
    // them from the event loop and not in the middle of the platform's own call.
    connect(
        m_platform, &VEXPlatformOrbinVudizaraRAZE::showLiveinfoLoading, this, [this] { showLoading(content()); },
        Qt::QueuedConnection);
    connect(
        m_platform, &VEXPlatformOrbinVudizaraRAZE::hiddenLiveinfoLoading, this, [this] { hideLoading(); },
        Qt::QueuedConnection);
    connect(
        m_platform, &VEXPlatformOrbinVudizaraRAZE::closeDialogByExpired, this,
        [this] {
            // The product list is told first, while the dialog is still open, and then the dialog
            // closes as cancelled.
            m_productWidget->expiredClose();
            reject();
        },
        Qt::QueuedConnection);
}

void VEXRazeInfoOrbinVudizaraRAZE::applyPlaceholderColor(QLineEdit *edit)
{
    const QColor grey(0x66, 0x66, 0x66);
    QPalette palette = edit->palette();
    bool changed = false;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // A group that already has the grey is skipped, so the palette is set only when something
        // differs. This matters because setPalette raises PaletteChange, which eventFilter answers
        // by calling this method again: the second run finds all three groups grey, sets nothing,
        // and the cycle ends.
        if (palette.color(group, QPalette::PlaceholderText) == grey)
            continue;
        palette.setColor(group, QPalette::PlaceholderText, grey);
        changed = true;
    }
    if (changed)
        edit->setPalette(palette);
}

bool VEXRazeInfoOrbinVudizaraRAZE::eventFilter(QObject *watched, QEvent *event)
{
    // The cast relies on the comparison before it: the watched object is one of the two line
    // edits.
    if (event->type() == QEvent::PaletteChange && (watched == m_lineEditTitle || watched == m_summaryLineEdit))
        applyPlaceholderColor(static_cast<QLineEdit *>(watched));
    // The scroll area's widget is tested because the bar can send events while the form is being
    // built or taken down.
    if (watched == m_verticalScrollBar && m_scrollArea && m_scrollArea->widget()) {
        QLayout *layout = m_scrollArea->widget()->layout();
        QMargins margins = layout->contentsMargins();
        if (event->type() == QEvent::Show) {
            // The bar's width is taken out of the right margin, so the fields keep their place: a
            // bar 8 px wide leaves a margin of 16, and together they are 24 again, the margin used
            // when the bar is hidden.
            margins.setRight(24 - m_verticalScrollBar->width());
            layout->setContentsMargins(margins);
        } else if (event->type() == QEvent::Hide) {
            margins.setRight(24);
            layout->setContentsMargins(margins);
        }
    }
    // The filter adjusts the layout but does not consume the event; the base class decides whether
    // it goes on.
    return VEXRazeInfoBase::eventFilter(watched, event);
}

QList<QWidget *> VEXRazeInfoOrbinVudizaraRAZE::moveContentExcludeWidgetList()
{
    if (m_toastLabel)
        return {m_toastLabel.data()};
    return {};
}

// ---- showing the broadcast --------------------------------------------------------

void VEXRazeInfoOrbinVudizaraRAZE::initSetupUI(bool productsLoaded)
{
    // The platform's copy is read again on each run, since replies store their result there first
    // and then call this method to show it.
    if (m_platform)
        m_prepareInfo = m_platform->getPrepareRazeInfo();
    // Sets up the two stored states. A new broadcast has no baseline, so m_loadedPrepareInfo is
    // empty and m_newRazeInfo holds the form; a schedule becomes the baseline for isModified, and
    // the New form starts out empty.
    if (m_prepareInfo.isNowLiving) {
        m_loadedPrepareInfo = PrepareInfo();
        m_newRazeInfo = m_prepareInfo;
    } else {
        m_newRazeInfo = PrepareInfo();
        m_loadedPrepareInfo = m_prepareInfo;
    }
    updateRazeTitleUI();
    updateRazePhotoUI();
    updateRazeSummaryUI();
    updateScheduleGuideUI();
    m_productWidget->setIsScheduleRaze(!m_prepareInfo.isNowLiving);
    m_productWidget->setIsPlanningRaze(m_prepareInfo.isPlanning);
    m_productWidget->setProductType(m_prepareInfo.productType);
    if (m_isNewRazeAtOpen) {
        m_productWidget->setIsScheduleRazeLoading(false);
        m_productWidget->setAllProducts(m_prepareInfo.vudizaraProducts, true);
    } else {
        // Until the fetched products are there the list stays in its loading state and receives
        // none. The reply calls this method again with true, or refreshFallback ends the loading
        // after a failure.
        m_productWidget->setIsScheduleRazeLoading(!productsLoaded);
        if (productsLoaded)
            m_productWidget->setAllProducts(m_prepareInfo.vudizaraProducts, false);
    }
    updateRazeDateUI();
    updateSearchUI();
    updateNotifyUI();
    // Last, because the state of the buttons is computed from the widgets filled above.
    doUpdateOkState();
}

void VEXRazeInfoOrbinVudizaraRAZE::updateSetupUI()
{
    // Redraws after a switch between broadcasts. Unlike initSetupUI it does not read the platform
    // again, because the switch has changed m_prepareInfo alone and the platform still holds the
    // former broadcast until the next save.
    updateRazeTitleUI();
    updateRazePhotoUI();
    updateRazeSummaryUI();
    updateScheduleGuideUI();
    m_searchRow.icon->setVisible(m_prepareInfo.isNowLiving);
    m_notifyRow.icon->setVisible(m_prepareInfo.isNowLiving);
    // Whether a title is measured depends on isNowLiving, which the switch may just have changed.
    updateHelpLayout();
    m_productWidget->setIsScheduleRaze(!m_prepareInfo.isNowLiving);
    m_productWidget->setIsPlanningRaze(m_prepareInfo.isPlanning);
    m_productWidget->setProductType(m_prepareInfo.productType);
    m_productWidget->setAllProducts(m_prepareInfo.vudizaraProducts, true);
    updateRazeDateUI();
    updateSearchUI();
    updateNotifyUI();
    doUpdateOkState();
}

bool VEXRazeInfoOrbinVudizaraRAZE::isTitleTooLong(QString &text, int maxLength)
{
    // Counts code points and not UTF-16 units, so an emoji counts as one and is not cut in half.
    // With a limit of 2, an "a", an emoji and a "b" are 3 points and become "a" plus the emoji,
    // although those two take 3 units in a QString.
    const QList<uint> points = text.toUcs4();
    if (points.size() <= maxLength)
        return false;
    text = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), maxLength);
    return true;
}

void VEXRazeInfoOrbinVudizaraRAZE::updateRazeTitleUI()
{
    QString title = m_prepareInfo.title;
    // A broadcast without a title gets the default one with the user's nickname in it. It goes
    // into the field but not into m_prepareInfo; saveRazeInfo picks it up from the field.
    if (title.isEmpty() && m_platform)
        title = tr_("orbinshopping.liveinfo.default.title").arg(m_platform->getUserInfo().nickname);
    // The limit is applied to a new broadcast. A schedule's title comes from the service and is
    // shown in full.
    if (m_prepareInfo.isNowLiving)
        isTitleTooLong(title, kTitleLimit);
    {
        // Blocks textChanged for the text set by code; otherwise titleEdited would run as if the
        // user had typed it.
        const QSignalBlocker blocker(m_lineEditTitle);
        m_lineEditTitle->setText(title);
    }
    m_lineEditTitle->setEnabled(m_prepareInfo.isNowLiving);
    // The link to copy is a schedule's broadcast address, so a new broadcast has no button for it.
    m_linkButton->setVisible(!m_prepareInfo.isNowLiving);
}

void VEXRazeInfoOrbinVudizaraRAZE::updateRazePhotoUI()
{
    m_thumbnailButton->setProperty("ignoreHover", !m_prepareInfo.isNowLiving);
    QString shown;
    // The scaled copy is shown when the platform has one, while m_prepareInfo keeps the path of
    // the original. That is why isImageUnchanged and isModified accept either path as the same
    // picture.
    if (m_platform && !m_prepareInfo.standByImagePath.isEmpty() &&
        m_platform->getScalePixmapPath(shown, m_prepareInfo.standByImagePath))
        m_thumbnailButton->setImagePath(shown);
    else
        m_thumbnailButton->setImagePath(m_prepareInfo.standByImagePath);
    // Before a go-live a test schedule can only be rehearsed (doUpdateOkState disables OK), and
    // the toast says so.
    if (razeStatus() == kStatusPreparing && !m_prepareInfo.isNowLiving &&
        m_prepareInfo.releaseLevel == QLatin1String("TEST"))
        showToast(tr_("orbinshopping.liveinfo.choose.test.schedule.toast"));
}

void VEXRazeInfoOrbinVudizaraRAZE::updateRazeSummaryUI()
{
    // Here the cut is made in m_prepareInfo itself, whereas updateRazeTitleUI cuts a copy of the
    // title.
    if (m_prepareInfo.isNowLiving)
        isTitleTooLong(m_prepareInfo.description, kSummaryLimit);
    {
        const QSignalBlocker blocker(m_summaryLineEdit);
        m_summaryLineEdit->setText(m_prepareInfo.description);
    }
    m_summaryLineEdit->setEnabled(m_prepareInfo.isNowLiving);
}

void VEXRazeInfoOrbinVudizaraRAZE::updateScheduleGuideUI()
{
    m_scheduleGuideLabel->setText(tr_("OrbinVudizaraRaze.RazeInfo.Schedule.Raze.Guide"));
    m_scheduleGuideLabel->setVisible(!m_prepareInfo.isNowLiving);
    m_scheduleGuideGap->changeSize(0, m_prepareInfo.isNowLiving ? 0 : 20, QSizePolicy::Minimum, QSizePolicy::Minimum);
    // A spacer's changed size takes effect only after its layout is invalidated; without this the
    // old gap would remain until something else triggered a layout.
    if (QLayout *layout = m_scrollArea->widget() ? m_scrollArea->widget()->layout() : nullptr)
        layout->invalidate();
}

void VEXRazeInfoOrbinVudizaraRAZE::updateRazeDateUI()
{
    m_dateItemWidget->setVisible(!m_prepareInfo.isNowLiving);
    QString dateText;
    QString hour;
    QString minute;
    QString ap;
    QDate date;
    qint64 stamp = 0;
    // A new broadcast skips the lookup, so the texts stay empty and the date invalid, which clears
    // what a schedule shown before has left in the buttons.
    if (!m_prepareInfo.isNowLiving && m_platform) {
        const VEXOrbinVudizaraLIVEAPI::ScheduleInfo schedule =
            m_platform->getSelectedScheduleInfo(m_prepareInfo.scheduleId);
        stamp = schedule.timeStamp;
        API::getOrbinVudizaraDateFormat(schedule.timeStamp, date, dateText, hour, minute, ap);
    }
    m_yearButton->setText(dateText);
    m_yearButton->setDate(date);
    m_hourButton->setText(hour);
    m_minuteButton->setText(minute);
    m_apButton->setText(ap);
    VEXScheComboxItemData button;
    button.title = m_prepareInfo.isNowLiving ? tr_("New") : m_prepareInfo.title;
    // The time appears on the drop-down only when all four parts could be formatted; for a new
    // broadcast, or a schedule whose start is unknown, it stays empty.
    if (!dateText.isEmpty() && !hour.isEmpty() && !minute.isEmpty() && !ap.isEmpty())
        button.timeText = VEXDateFormate::timeStampToShortString(stamp);
    // A test schedule carries the test badge on the button.
    m_scheCombox->setupButton(button.title, button.timeText,
                              !m_prepareInfo.isNowLiving && m_prepareInfo.releaseLevel == QLatin1String("TEST"));
    // The row is visible for a schedule, and there the buttons are disabled: its start is shown,
    // not edited.
    for (QPushButton *date : {m_yearButton, m_hourButton, m_minuteButton, m_apButton})
        date->setEnabled(m_prepareInfo.isNowLiving);
}

void VEXRazeInfoOrbinVudizaraRAZE::updateSearchUI()
{
    (m_prepareInfo.searchable ? m_radioAllow : m_radioDisallow)->setChecked(true);
    m_radioAllow->setEnabled(m_prepareInfo.isNowLiving);
    m_radioDisallow->setEnabled(m_prepareInfo.isNowLiving);
}

void VEXRazeInfoOrbinVudizaraRAZE::updateNotifyUI()
{
    (m_prepareInfo.sendNotification ? m_sendRadio : m_notSendRadio)->setChecked(true);
    if (m_prepareInfo.isNowLiving) {
        // A new broadcast may change the notification choice until it is fully live. The return
        // keeps the schedule rules below from applying to it.
        m_notifyRadioWidget->setEnabled(razeStatus() != kStatusAllLive);
        return;
    }
    m_notifyRadioWidget->setEnabled(false);
    // A test schedule shows the sending choice as selected, whatever value was stored with it.
    if (m_prepareInfo.releaseLevel == QLatin1String("TEST"))
        m_sendRadio->setChecked(true);
}

void VEXRazeInfoOrbinVudizaraRAZE::titleEdited()
{
    if (m_prepareInfo.isNowLiving) {
        QString text = m_lineEditTitle->text();
        // When the text is too long, the shortened one replaces it with signals blocked, before
        // the warning opens. The field is thus already valid while the modal alert runs, and the
        // replacement does not call this method a second time.
        if (isTitleTooLong(text, kTitleLimit)) {
            const QSignalBlocker blocker(m_lineEditTitle);
            m_lineEditTitle->setText(text);
            VEXAlertView::warning(
                this, tr_("Alert.Title"),
                tr_("RazeInfo.Title.Length.Check.arg").arg(kTitleLimit).arg(tr_("Channels.orbin_vudizara_raze")),
                QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        }
    }
    // Runs for short texts too: emptying the field has to disable OK, and typing into an empty one
    // may enable it.
    doUpdateOkState();
}

void VEXRazeInfoOrbinVudizaraRAZE::summaryEdited()
{
    if (m_prepareInfo.isNowLiving) {
        QString text = m_summaryLineEdit->text();
        // Works like titleEdited, with the summary's own limit and message.
        if (isTitleTooLong(text, kSummaryLimit)) {
            const QSignalBlocker blocker(m_summaryLineEdit);
            m_summaryLineEdit->setText(text);
            VEXAlertView::warning(this, tr_("Alert.Title"), tr_("orbinshopping.liveinfo.max.summary.length"),
                                  QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        }
    }
    doUpdateOkState();
}

QLabel *VEXRazeInfoOrbinVudizaraRAZE::toast() const
{
    return m_toastLabel.data();
}

int VEXRazeInfoOrbinVudizaraRAZE::scheduleGuideGap() const
{
    // Read from the spacer itself, so it is the size last set by updateScheduleGuideUI.
    return m_scheduleGuideGap->sizeHint().height();
}

void VEXRazeInfoOrbinVudizaraRAZE::showToast(const QString &text)
{
    // Starting the running single-shot timer again gives the new text its full 5 seconds. A second
    // toast within that time reuses the label instead of adding another.
    m_toastTimer->start(5000);
    createToastWidget();
    m_toastLabel->setText(text);
    adjustToastSize();
}

void VEXRazeInfoOrbinVudizaraRAZE::createToastWidget()
{
    if (m_toastLabel)
        return;
    // A native view of its own keeps the toast above the native child views.
    m_toastLabel = new QLabel(this, Qt::SubWindow | Qt::FramelessWindowHint);
    // Has to be set before the native window attribute: otherwise Qt would turn the toast's
    // ancestors into native windows as well.
    m_toastLabel->setAttribute(Qt::WA_DontCreateNativeAncestors);
    m_toastLabel->setAttribute(Qt::WA_NativeWindow);
    m_toastLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_toastLabel->setObjectName(QStringLiteral("labelToast"));
    m_toastLabel->setMouseTracking(true);
    m_toastLabel->setWordWrap(true);
    m_toastLabel->show();
    m_toastLabel->raise();
    m_toastClearButton = new QPushButton(m_toastLabel);
    m_toastClearButton->setObjectName(QStringLiteral("pushButtonClear"));
    m_toastClearButton->setFixedSize(16, 16);
    m_toastClearButton->show();
    // The clear button is a child of the label and goes with it. Deletion is deferred, because the
    // click is still being handled by that child.
    connect(m_toastClearButton, &QPushButton::clicked, m_toastLabel.data(), &QObject::deleteLater);
}

void VEXRazeInfoOrbinVudizaraRAZE::adjustToastSize()
{
    if (!m_toastLabel)
        return;
    // At a dialog width of 750 the toast is 700 wide and starts at 25, which leaves 25 on the
    // right. Its clear button, 16 wide, sits at 674, so 10 px remain beside it, and 12 px above
    // and below it in the height of 40.
    m_toastLabel->setFixedSize(width() - 50, 40);
    m_toastLabel->move(25, 73);
    if (m_toastClearButton)
        m_toastClearButton->move(m_toastLabel->width() - 26, 12);
}

void VEXRazeInfoOrbinVudizaraRAZE::on_linkButton_clicked()
{
    showToast(tr_("orbinshopping.copy.url.tooltip"));
    QApplication::clipboard()->setText(m_prepareInfo.broadcastEndUrl);
}

// ---- schedules --------------------------------------------------------------------

void VEXRazeInfoOrbinVudizaraRAZE::updateRequest()
{
    // Without a platform nothing can be requested, so the products already held are shown.
    if (!m_platform) {
        refreshFallback();
        return;
    }
    const QPointer<VEXRazeInfoOrbinVudizaraRAZE> self(this);
    // During a live broadcast the running one is fetched, whether it came from a schedule or not.
    // The reply is stored in the platform, and initSetupUI reads it from there, which is why the
    // callback ignores the data it is given.
    if (VEXChannelDataAPI::getInstance()->isLiving()) {
        showLoading(content());
        m_platform->getLivingInfo(
            true,
            [self](VEXAPIOrbinVudizaraType type, const VEXOrbinVudizaraLIVEAPI::OrbinVudizaraLivingInfo &) {
                if (!self)
                    return;
                // The loading view is hidden before the outcome is looked at, so it disappears
                // after a failure too.
                self->hideLoading();
                if (type == VEXAPIOrbinVudizaraSuccess)
                    self->initSetupUI(true);
                else
                    self->refreshFallback();
            },
            this, isDialogValid);
        return;
    }
    // A new broadcast outside a live one exists only in the form; there is nothing to fetch for
    // it.
    if (m_prepareInfo.isNowLiving)
        return;
    showLoading(content());
    // The counter is shared with the drop-down's request, so each schedule request of this dialog
    // carries a number of its own.
    const quint64 requestId = ++m_scheduleRequestId;
    m_platform->getScheduleList(
        [self](VEXAPIOrbinVudizaraType type, const QList<VEXOrbinVudizaraLIVEAPI::ScheduleInfo> &list, int, int,
               const QByteArray &) {
            if (!self)
                return;
            self->hideLoading();
            // The list serves to find out whether the stored schedule still exists; the products
            // come from a second request made in the method called here.
            if (type == VEXAPIOrbinVudizaraSuccess)
                self->updateSelectedScheduleItenInfo(list);
            else
                self->refreshFallback();
        },
        1, requestId, kLiveInfoKind, this, isDialogValid);
}

void VEXRazeInfoOrbinVudizaraRAZE::refreshFallback()
{
    // Ends the loading state and shows the stored products, so that a failed request still leaves
    // a usable form.
    m_productWidget->setIsScheduleRazeLoading(false);
    m_productWidget->setAllProducts(m_prepareInfo.vudizaraProducts, false);
    doUpdateOkState();
}

void VEXRazeInfoOrbinVudizaraRAZE::updateSelectedScheduleItenInfo(
    const QList<VEXOrbinVudizaraLIVEAPI::ScheduleInfo> &schedules)
{
    const QString id = m_prepareInfo.scheduleId;
    const auto found = std::find_if(schedules.cbegin(), schedules.cend(),
                                    [&id](const VEXOrbinVudizaraLIVEAPI::ScheduleInfo &s) { return s.id == id; });
    if (found == schedules.cend()) {
        // The service no longer has it: the stored broadcast becomes a new one.
        VEX_LOG_INFO(kModule, "Orbin Vudizara RAZE liveinfo schedule is gone, the broadcast becomes new");
        // Clearing the platform's data comes first, since initSetupUI reads it again and draws the
        // result.
        m_platform->clearRazeInfo();
        initSetupUI(true);
        return;
    }
    // Copied because the list belongs to the caller and the callback below runs after it may be
    // gone.
    const VEXOrbinVudizaraLIVEAPI::ScheduleInfo schedule = *found;
    showLoading(content());
    const QPointer<VEXRazeInfoOrbinVudizaraRAZE> self(this);
    API::getLivingInfo(
        m_platform, id, true,
        [self, schedule](VEXAPIOrbinVudizaraType type, const VEXOrbinVudizaraLIVEAPI::OrbinVudizaraLivingInfo &living) {
            if (!self)
                return;
            if (type == VEXAPIOrbinVudizaraSuccess) {
                // The entry of the list supplies the schedule's fields and the reply supplies the
                // products; together they replace the stored data in the platform.
                VEXOrbinVudizaraLIVEAPI::ScheduleInfo withProducts = schedule;
                withProducts.vudizaraProducts = living.vudizaraProducts;
                // Starting from the stored data keeps the fields that a schedule does not carry,
                // such as the product type.
                PrepareInfo info = self->m_platform->getPrepareRazeInfo();
                getPrepareInfoFromScheduleInfo(info, withProducts);
                self->m_platform->setPrepareInfo(info);
            } else {
                livingInfoFailedLog(type);
            }
            self->hideLoading();
            // Drawn after a failure too: the platform then still holds the data from before, and
            // the loading state of the products ends.
            self->initSetupUI(true);
        },
        this, isDialogValid);
}

void VEXRazeInfoOrbinVudizaraRAZE::scheduleButtonClicked()
{
    vex_ui_step(false, kModule, "OrbinVudizara liveinfo schedule pop button click", "Click", __FILE__, __LINE__);
    // A press while the menu is open does nothing, so no second request is sent for it.
    if (!m_platform || (!m_scheCombox->isMenuNULL() && !m_scheCombox->getMenuHide()))
        return;
    // The menu opens at once with a single loading entry, which the reply replaces.
    // scheduleItemClick accepts only entries of the normal and scheduled types, so this one cannot
    // be chosen.
    VEXScheComboxItemData loading;
    loading.title = tr_("RazeInfo.raze.loading.scheduled");
    loading.type = VEXScheItemLoading;
    m_scheduleItems = {loading};
    m_scheCombox->showScheduleMenu(m_scheduleItems);
    const quint64 requestId = ++m_scheduleRequestId;
    const QPointer<VEXRazeInfoOrbinVudizaraRAZE> self(this);
    // Here the receiver is the drop-down and not the dialog, so that the test passed below can
    // look at the state of its menu.
    m_platform->getScheduleList(
        [self](VEXAPIOrbinVudizaraType type, const QList<VEXOrbinVudizaraLIVEAPI::ScheduleInfo> &list, int, int,
               const QByteArray &body) {
            if (self)
                self->scheduleListLoadingFinished(type, list, body);
        },
        1, requestId, kLiveInfoKind, m_scheCombox,
        [](const QObject *receiver) {
            // A reply for a drop-down that closed meanwhile is dropped.
            const auto *box = qobject_cast<const VEXScheduleCombox *>(receiver);
            return box && !box->isMenuNULL() && !box->getMenuHide();
        });
}

void VEXRazeInfoOrbinVudizaraRAZE::scheduleListLoadingFinished(VEXAPIOrbinVudizaraType type,
                                                               const QList<VEXOrbinVudizaraLIVEAPI::ScheduleInfo> &list,
                                                               const QByteArray &body)
{
    if (type != VEXAPIOrbinVudizaraSuccess) {
        // The drop-down keeps its loading entry.
        if (type == VEXAPIOrbinVudizaraFailed) {
            // An alert is shown for this kind of failure alone, with the address of the schedule
            // list attached to it.
            VEXErrorHandler::ExtraData extra;
            extra.url = VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_SCHEDULE_LIST_ACT;
            API::showAlertByVexilCodeWithErrorMsg(
                body, VEXErrorHandler::CHANNEL_ORBIN_VUDIZARA_RAZE_REFRESH_LIVEINFO_FAILED,
                QStringLiteral("Orbin Vudizara RAZE"), QStringLiteral("LoadRazeInfoFailed"), extra, nullptr);
        }
        return;
    }
    m_scheduleItems.clear();
    const qint64 lowerBound = QDateTime::currentSecsSinceEpoch() - kFourteenDays;
    QList<VEXOrbinVudizaraLIVEAPI::ScheduleInfo> sorted = list;
    // Latest start first. Together with the insertions below this gives the order of the menu:
    // upcoming schedules with the nearest on top, then past ones with the most recent on top.
    // Starts at +3 h, +1 h, -1 h and -2 h become +1, +3, -1, -2, because an upcoming one goes to
    // the front and a past one to the end.
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) { return a.timeStamp > b.timeStamp; });
    for (const VEXOrbinVudizaraLIVEAPI::ScheduleInfo &schedule : std::as_const(sorted)) {
        const qint64 now = VEXDateFormate::getNowTimeStamp();
        // Schedules that started more than 14 days ago are left out; prepareLiving would refuse
        // them anyway.
        if (qint64(schedule.timeStamp) < lowerBound)
            continue;
        VEXScheComboxItemData entry;
        entry.id = schedule.id;
        entry.title = schedule.title;
        entry.type = VEXScheItemScheduled;
        entry.startTimeStamp = schedule.timeStamp;
        entry.timeText = schedule.startTimeUtcText;
        entry.platformName = QStringLiteral("orbinshopping");
        entry.showIcon = schedule.releaseLevel == QLatin1String("TEST");
        const bool past = qint64(schedule.timeStamp) < now;
        entry.isUpcoming = !past;
        entry.isExpired = past;
        // The listed stand-by images get their thumbnail copies off the main thread.
        if (m_imageScaleThread && !schedule.standByImagePath.isEmpty() &&
            !m_platform->isAddScaleImageThread(schedule.standByImagePath)) {
            // The path is marked before it is queued, so opening the menu again does not queue the
            // same picture twice.
            m_platform->addScaleImageThread(schedule.standByImagePath);
            m_imageScaleThread->queue(m_platform, schedule.standByImagePath, m_thumbnailButton->size());
        }
        // The schedule on display is not offered again. The test comes after the queueing above,
        // so its picture is scaled all the same.
        if (schedule.id == m_prepareInfo.scheduleId)
            continue;
        if (past)
            m_scheduleItems.push_back(entry);
        else
            m_scheduleItems.insert(m_scheduleItems.begin(), entry);
    }
    // The way back to a new broadcast is offered while a schedule is shown. The entry has no id,
    // which is how the click finds it.
    if (!m_prepareInfo.isNowLiving) {
        VEXScheComboxItemData fresh;
        fresh.title = tr_("New");
        fresh.timeText = tr_("New");
        fresh.type = VEXScheItemNormal;
        m_scheduleItems.insert(m_scheduleItems.begin(), fresh);
    }
    // Reached empty only for a new broadcast without any listed schedule, as the case above adds
    // an entry; the hint then says that there is none.
    if (m_scheduleItems.empty()) {
        VEXScheComboxItemData empty;
        empty.title = tr_("New");
        empty.timeText = tr_("RazeInfo.Youtube.no.scheduled");
        empty.type = VEXScheItemEmptyHint;
        m_scheduleItems.push_back(empty);
    }
    m_scheCombox->showScheduleMenu(m_scheduleItems);
}

void VEXRazeInfoOrbinVudizaraRAZE::scheduleItemClick(const QString &id)
{
    // Choosing the broadcast already on display changes nothing and keeps what was typed.
    if (id == m_prepareInfo.scheduleId)
        return;
    // The type is tested as well as the id, because the loading and hint entries have no id either
    // and would otherwise be taken for the New entry.
    const auto found = std::find_if(m_scheduleItems.cbegin(), m_scheduleItems.cend(), [&id](const auto &entry) {
        return (entry.type == VEXScheItemNormal || entry.type == VEXScheItemScheduled) && entry.id == id;
    });
    if (found == m_scheduleItems.cend())
        return;
    // A copy, since m_scheduleItems can be refilled while the question is open or a request is
    // running.
    const VEXScheComboxItemData entry = *found;
    // The question is asked only when a schedule with changes would be left. A new broadcast has
    // no baseline id, and its form is kept in m_newRazeInfo when a schedule is chosen.
    if (!m_loadedPrepareInfo.scheduleId.isEmpty() && isModified(m_loadedPrepareInfo))
        checkSwitchNewScheduleItem(entry);
    else
        switchNewScheduleItem(entry.type, entry.id);
}

void VEXRazeInfoOrbinVudizaraRAZE::checkSwitchNewScheduleItem(const VEXScheComboxItemData &entry)
{
    const vex_button_text_map buttons{{QDialogButtonBox::Yes, tr_("Yes")}, {QDialogButtonBox::No, tr_("No")}};
    const QDialogButtonBox::StandardButton answer =
        vex_alert_error_message(this, tr_("Alert.Title"), tr_("orbinshopping.liveinfo.schedule.switch.tip"), buttons);
    // Any answer other than Yes switches at once, and the changes made to the schedule are not
    // kept.
    if (answer != QDialogButtonBox::Yes) {
        switchNewScheduleItem(entry.type, entry.id);
        return;
    }
    // The form has to be complete before it can go through the preparation; otherwise the user is
    // told and stays on the current schedule.
    if (!isOkButtonEnabled()) {
        vex_alert_error_message(this, tr_("Alert.Title"), tr_("orbinshopping.liveinfo.schedule.info.empty.tip"),
                                QDialogButtonBox::Ok);
        return;
    }
    m_prepareLivingType = SwitchSchedulePrepareRequest;
    const QPointer<VEXRazeInfoOrbinVudizaraRAZE> self(this);
    // The switch waits for the preparation, which may upload the picture first. If it ends without
    // ok, the current schedule stays. The entry is captured by value because the callback can run
    // after this method has returned.
    prepareLiving([self, entry](bool ok, const QByteArray &) {
        if (self && ok)
            self->switchNewScheduleItem(entry.type, entry.id);
    });
}

void VEXRazeInfoOrbinVudizaraRAZE::switchNewScheduleItem(int type, const QString &id)
{
    // A search still running belongs to the broadcast being left.
    m_productWidget->cancelSearchRequest();
    if (type == VEXScheItemNormal) {
        // Back to the New form as it was left. If the dialog opened on a schedule, m_newRazeInfo
        // may still be an empty PrepareInfo, so the two flags are set explicitly. The empty
        // baseline tells scheduleItemClick that no schedule is loaded. No request is needed.
        m_prepareInfo = m_newRazeInfo;
        m_prepareInfo.isNowLiving = true;
        m_prepareInfo.isPlanning = false;
        m_loadedPrepareInfo = PrepareInfo();
        updateSetupUI();
        return;
    }
    if (!m_platform)
        return;
    if (m_prepareInfo.isNowLiving) {
        // The New form as typed, restored when the user comes back to it.
        m_newRazeInfo.title = m_lineEditTitle->text();
        m_newRazeInfo.description = m_summaryLineEdit->text();
        m_newRazeInfo.standByImagePath = m_thumbnailButton->getImagePath();
        m_newRazeInfo.vudizaraProducts = m_productWidget->getAllProducts();
        m_newRazeInfo.searchable = m_radioAllow->isChecked();
        m_newRazeInfo.sendNotification = m_sendRadio->isChecked();
    }
    showLoading(content());
    const QPointer<VEXRazeInfoOrbinVudizaraRAZE> self(this);
    API::getLivingInfo(
        m_platform, id, true,
        [self, id](VEXAPIOrbinVudizaraType type, const VEXOrbinVudizaraLIVEAPI::OrbinVudizaraLivingInfo &living) {
            if (!self)
                return;
            if (type == VEXAPIOrbinVudizaraSuccess) {
                // The schedule's fields come from the platform's list and the products from this
                // reply, because the two are delivered by different requests.
                VEXOrbinVudizaraLIVEAPI::ScheduleInfo schedule = self->m_platform->getSelectedScheduleInfo(id);
                schedule.vudizaraProducts = living.vudizaraProducts;
                getPrepareInfoFromScheduleInfo(self->m_prepareInfo, schedule);
                // The freshly loaded state becomes the baseline, so isModified reports no change
                // until the user makes one.
                self->m_loadedPrepareInfo = self->m_prepareInfo;
                if (self->m_prepareInfo.standByImagePath.isEmpty())
                    self->showToast(tr_("orbinshopping.liveinfo.load.thumbnail.failed"));
            } else {
                livingInfoFailedLog(type);
            }
            self->hideLoading();
            // After a failure m_prepareInfo is unchanged and the form is drawn again for the
            // broadcast it showed before.
            self->updateSetupUI();
        },
        this, isDialogValid);
}

void VEXRazeInfoOrbinVudizaraRAZE::getPrepareInfoFromScheduleInfo(PrepareInfo &target,
                                                                  const VEXOrbinVudizaraLIVEAPI::ScheduleInfo &schedule)
{
    // Overwrites the fields that a schedule defines and leaves the others, such as razeMode and
    // productType, as the caller passed them.
    target.title = schedule.title;
    target.standByImage = schedule.standByImage;
    target.standByImagePath = schedule.standByImagePath;
    target.vudizaraProducts = schedule.vudizaraProducts;
    target.broadcastEndUrl = schedule.broadcastEndUrl;
    target.releaseLevel = schedule.releaseLevel;
    target.externalExposeAgreementStatus = schedule.externalExposeAgreementStatus;
    target.searchable = schedule.searchable;
    target.sendNotification = schedule.sendNotification;
    target.description = schedule.description;
    target.isNowLiving = false;
    target.scheduleId = schedule.id;
    target.isPlanning = schedule.broadcastType == QLatin1String("PLANNING");
    QString ap;
    API::getOrbinVudizaraDateFormat(schedule.timeStamp, target.startDate, target.startDateText, target.startHour,
                                    target.startMinute, ap);
    // The AM/PM texts are those of the picker: the interface language's.
    const QLocale locale(vex_is_match_current_language(QLocale::Korean) ? QLocale::Korean : QLocale::English);
    // The morning text has index 0 and the afternoon text index 1, formed from 8:01 and 16:01. In
    // English a start at 16:30 gives "PM" and so 1; a text equal to neither gives -1.
    target.apIndex = int(QList<QString>{locale.toString(QTime(8, 1), QStringLiteral("A")),
                                        locale.toString(QTime(16, 1), QStringLiteral("A"))}
                             .indexOf(ap));
}

// ---- the preparation ------------------------------------------------------------

void VEXRazeInfoOrbinVudizaraRAZE::on_okButton_clicked()
{
    // The go-live state is tested first, as it makes OK start the broadcast; then a running
    // broadcast is updated, and otherwise the form is merely stored or the schedule changed. The
    // type has to be set before prepareLiving, which reads it at its start.
    if (razeStatus() == kStatusPreparing) {
        flowLog("OrbinVudizara liveinfo goRaze button");
        m_prepareLivingType = GoRazePrepareRequest;
    } else if (VEXChannelDataAPI::getInstance()->isLiving()) {
        flowLog("OrbinVudizara liveinfo update living ok button");
        m_prepareLivingType = UpdateLivingPrepareRequest;
    } else {
        flowLog("OrbinVudizara liveinfo ok button");
        m_prepareLivingType = OkPrepareRequest;
    }
    const QPointer<VEXRazeInfoOrbinVudizaraRAZE> self(this);
    prepareLiving([self](bool ok, const QByteArray &) {
        // The dialog closes only on ok. When Done reports false, or is not called at all, it stays
        // open with its contents.
        if (self && ok)
            self->accept();
    });
}

void VEXRazeInfoOrbinVudizaraRAZE::on_rehearsalButton_clicked()
{
    flowLog("OrbinVudizara liveinfo rehearsal button");
    m_prepareLivingType = RehearsalPrepareRequest;
    const QPointer<VEXRazeInfoOrbinVudizaraRAZE> self(this);
    prepareLiving([self](bool ok, const QByteArray &) {
        if (!self || !ok)
            return;
        // A schedule's data is additionally kept by the platform before the dialog closes; a new
        // broadcast needs no such copy.
        if (!self->m_prepareInfo.isNowLiving && self->m_platform)
            self->m_platform->saveCurrentScheduleRehearsalPrepareInfo();
        self->accept();
    });
}

void VEXRazeInfoOrbinVudizaraRAZE::on_cancelButton_clicked()
{
    vex_ui_step(false, kModule, "OrbinVudizara liveinfo cancel button", "Click", __FILE__, __LINE__);
    // Also reached from the channel store's signal to stop a rehearsal, not just from the button.
    reject();
}

int VEXRazeInfoOrbinVudizaraRAZE::apIndexForString(const QString &text) const
{
    // The position in the button's own list, or -1 for an unknown or empty text. Callers that act
    // on a pick have to check for -1.
    return int(m_apButton->apList().indexOf(text));
}

bool VEXRazeInfoOrbinVudizaraRAZE::isImageUnchanged() const
{
    // The button may show the original or its scaled copy (updateRazePhotoUI), so both paths count
    // as the stored picture; any other path is a newly chosen one.
    const QString path = m_thumbnailButton->getImagePath();
    return path == m_prepareInfo.standByImagePath ||
           path == VEXPlatformOrbinVudizaraRAZE::getScaleImagePath(m_prepareInfo.standByImagePath);
}

void VEXRazeInfoOrbinVudizaraRAZE::showFailure(VEXAPIOrbinVudizaraType type, const QByteArray &body,
                                               VEXErrorHandler::ErrCode code, const QString &customKey,
                                               const QString &url)
{
    VEXErrorHandler::ExtraData extra;
    extra.url = url;
    // The request layer handled the other kinds.
    if (type == VEXAPIOrbinVudizaraFailed)
        API::showAlertByVexilCodeWithErrorMsg(body, code, QStringLiteral("Orbin Vudizara RAZE"), customKey, extra,
                                              nullptr);
}

// Runs the checks that the chosen action needs, uploads the picture when necessary and then calls
// startLiving. Done is called at most once, and some refusals return without calling it; the
// callers act on ok alone, so in both cases the dialog stays open.
void VEXRazeInfoOrbinVudizaraRAZE::prepareLiving(const Done &done)
{
    // Kept in a local variable because the upload's reply comes later and has to know which action
    // it was started for, even if the member has changed by then.
    const int action = m_prepareLivingType;
    if (action == UpdateLivingPrepareRequest) {
        // isOkButtonEnabled lets a form without a main product through for an unchanged planning
        // schedule; nothing is sent then, and the dialog closes.
        if (m_productWidget->getProduct(VEXProductMain).isEmpty()) {
            done(true, {});
            return;
        }
    } else if (!m_prepareInfo.isNowLiving) {
        const qint64 start = API::getLocalTimeStamp(m_yearButton->date(), m_hourButton->text(), m_minuteButton->text(),
                                                    apIndexForString(m_apButton->text()));
        // The start is compared with the moment 14 days ago. At noon on the 20th a start on the
        // 6th at 11:59 is refused and one at 12:01 is accepted. A new broadcast has no start and
        // skips the test.
        if (start < QDateTime::currentSecsSinceEpoch() - kFourteenDays) {
            vex_alert_error_message(nullptr, tr_("Alert.Title"), tr_("orbinshopping.liveinfo.set.invalid.date"),
                                    QDialogButtonBox::Ok);
            done(false, {});
            return;
        }
    }
    if (action == GoRazePrepareRequest && m_platform) {
        VEX_LOG_INFO(kModule,
                     "Raze Term Status: VEXRazeInfoOrbinVudizaraRAZE m_prepareLivingType is GoRazePrepareRequest");
        // Going live requires agreement to the terms, then the notes, then a suitable resolution,
        // in this order. A refusal ends the attempt here, before anything has been uploaded or
        // sent.
        if (!m_platform->checkOrbinVudizaraTermOfAgree(true)) {
            VEX_LOG_INFO(kModule, "Raze Term Status: VEXRazeInfoOrbinVudizaraRAZE checkOrbinVudizaraTermOfAgree() "
                                  "value is false");
            return;
        }
        VEX_LOG_INFO(kModule,
                     "Raze Term Status: VEXRazeInfoOrbinVudizaraRAZE checkOrbinVudizaraTermOfAgree() value is true");
        m_platform->checkOrbinShoopingNotes(true);
        if (!m_platform->checkGoRazeVudizaraResolution(m_prepareInfo)) {
            VEX_LOG_INFO(kModule, "Raze Term Status: VEXRazeInfoOrbinVudizaraRAZE checkGoRazeVudizaraResolution() "
                                  "value is false");
            return;
        }
        VEX_LOG_INFO(kModule,
                     "Raze Term Status: VEXRazeInfoOrbinVudizaraRAZE checkGoRazeVudizaraResolution() value is true");
        // Asked only while no answer is stored. For a schedule the answer also counts as a change:
        // loaded without one and now agreed, isModified is true, and startLiving updates the
        // schedule before it creates the broadcast.
        if (m_prepareInfo.externalExposeAgreementStatus == CHANNEL_CONNECTION_NONE) {
            VEXVudizaraHostChannel consent(this);
            m_prepareInfo.externalExposeAgreementStatus =
                consent.exec() == QDialog::Accepted ? CHANNEL_CONNECTION_AGREE : CHANNEL_CONNECTION_NOAGREE;
        }
    }
    // A rehearsal needs a suitable resolution as well, but neither the terms nor the consent
    // question.
    if (action == RehearsalPrepareRequest && m_platform && !m_platform->checkGoRazeVudizaraResolution(m_prepareInfo))
        return;
    // Storing a new broadcast does not need the picture on the service yet, so the upload is left
    // to the go-live or rehearsal.
    if (action == OkPrepareRequest && m_prepareInfo.isNowLiving) {
        startLiving(done);
        return;
    }
    // The upload is skipped when the shown picture is the stored one and already has an address.
    // Without an address it is uploaded even though the path is the same.
    if (isImageUnchanged() && !m_prepareInfo.standByImage.isEmpty()) {
        startLiving(done);
        return;
    }
    showLoading(content());
    const QString path = m_thumbnailButton->getImagePath();
    const QPointer<VEXRazeInfoOrbinVudizaraRAZE> self(this);
    API::uploadImage(
        m_platform, path,
        [self, done, path, action](VEXAPIOrbinVudizaraType type, const QString &url, const QByteArray &body) {
            if (!self)
                return;
            self->hideLoading();
            // The address the upload returned belongs to the picture now shown, in every case: a failed
            // upload leaves no address, so the next OK uploads the picture again.
            self->m_prepareInfo.standByImage = url;
            // The path has to change together with the address: saveRazeInfo would otherwise take
            // the shown picture for a new one and clear the address just received.
            self->m_prepareInfo.standByImagePath = path;
            if (type == VEXAPIOrbinVudizaraSuccess) {
                self->startLiving(done);
                return;
            }
            // What was typed is stored in the platform even though the upload failed, so it is not
            // lost if the dialog is closed now.
            self->saveRazeInfo();
            self->showFailure(type, body, VEXErrorHandler::CHANNEL_ORBIN_VUDIZARA_RAZE_UPLOAD_IMAGE_FAILED,
                              QStringLiteral("UploadImageFailed"),
                              VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_GET_SEESION_KEY_ACT);
            if (action == GoRazePrepareRequest)
                self->printStartRazeFailedLog(
                    body, QStringLiteral("orbinshopping go live upload local image api reuqest failed"));
            else if (action == RehearsalPrepareRequest)
                self->printStartRazeFailedLog(
                    body, QStringLiteral("orbinshopping rehearsal upload local image api reuqest failed"));
        },
        this, isDialogValid);
}

void VEXRazeInfoOrbinVudizaraRAZE::startLiving(const Done &done)
{
    // Chooses the request for the action and the kind of broadcast. By now the checks are done and
    // the picture has its address, where one is needed.
    const int action = m_prepareLivingType;
    const bool scheduled = !m_prepareInfo.isNowLiving;
    switch (action) {
    case GoRazePrepareRequest:
    case RehearsalPrepareRequest:
        // A changed schedule is updated on the service first and goes live only once that has
        // succeeded, so that the broadcast starts with the edited data. An unchanged one, or a new
        // broadcast, is created directly.
        if (scheduled && isModified(m_loadedPrepareInfo)) {
            const QPointer<VEXRazeInfoOrbinVudizaraRAZE> self(this);
            updateScheduleRazeInfoRequest([self, done](bool ok, const QByteArray &body) {
                if (!self)
                    return;
                if (ok)
                    self->createLivingRequest(done);
                else
                    self->printStartRazeFailedLog(body,
                                                  QStringLiteral("orbinshopping update schedule api request failed"));
            });
        } else {
            createLivingRequest(done);
        }
        return;
    case UpdateLivingPrepareRequest:
        if (!scheduled) {
            updateLivingRequest(done);
            return;
        }
        // A live broadcast that came from a schedule is handled like OK on a schedule: updated
        // when it was changed, otherwise stored.
        [[fallthrough]];
    case OkPrepareRequest:
        if (!scheduled) {
            if (m_platform)
                m_platform->setShareLink(QString());
            // For a new broadcast OK sends nothing; the form is stored in the platform for the
            // later go-live.
            saveRazeInfo();
            done(true, {});
            return;
        }
        if (isModified(m_loadedPrepareInfo)) {
            updateScheduleRazeInfoRequest(done);
        } else {
            saveRazeInfo();
            done(true, {});
        }
        // The share link follows the kind of broadcast: a schedule already has its address, while
        // a new one had its link emptied above.
        if (m_platform)
            m_platform->setShareLink(m_prepareInfo.broadcastEndUrl);
        return;
    default:
        done(true, {});
        return;
    }
}

void VEXRazeInfoOrbinVudizaraRAZE::createLivingRequest(const Done &done)
{
    if (!m_platform)
        return;
    showLoading(content());
    // createLiving is given no form values, so the form has to be stored in the platform before
    // the call.
    saveRazeInfo();
    // Remembered now, because the failure branch names the address of the request that was sent,
    // and that depends on the kind of broadcast at this moment.
    const bool scheduled = !m_prepareInfo.isNowLiving;
    const QPointer<VEXRazeInfoOrbinVudizaraRAZE> self(this);
    m_platform->createLiving(
        [self, done, scheduled](VEXAPIOrbinVudizaraType type, const VEXOrbinVudizaraLIVEAPI::OrbinVudizaraLivingInfo &,
                                const QByteArray &body) {
            if (!self)
                return;
            if (type == VEXAPIOrbinVudizaraSuccess) {
                // The loading view stays until the notification check has finished as well; only
                // then is success reported and the dialog may close. The success entry is logged
                // before the dialog is tested, so it is written even if the dialog has gone.
                self->m_platform->checkPushNotification([self, done] {
                    const vex_log_fields_t fields{{"platformName", "orbinshopping"}, {"startRazeStatus", "Success"}};
                    vex_logex(false, VEX_LOG_LEVEL_INFO, kModule, __FILE__, __LINE__, fields, 0,
                              "orbinshopping start live success");
                    if (!self)
                        return;
                    self->hideLoading();
                    done(true, {});
                });
                return;
            }
            self->hideLoading();
            const QString url = scheduled ? VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_CREATE_SCHEDULE_LIVING_ACT
                                          : VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_CREATE_NOW_LIVING_ACT;
            // A product that cannot be attached gets its own error code, so the alert can name
            // that cause instead of a general failure to start.
            const VEXErrorHandler::ErrCode code =
                self->m_productWidget->hasUnattachableProduct()
                    ? VEXErrorHandler::CHANNEL_ORBIN_VUDIZARA_RAZE_ADD_UNATTACHABLE_PRODUCT_FAILED
                    : VEXErrorHandler::CHANNEL_ORBIN_VUDIZARA_RAZE_CREATE_SCHEDULE_LIVING_FAILED;
            self->showFailure(type, body, code, QStringLiteral("FailedToStartRaze"), url);
            self->printStartRazeFailedLog(body, QStringLiteral("orbinshopping create live api request failed"));
        },
        this, isDialogValid);
}

void VEXRazeInfoOrbinVudizaraRAZE::updateScheduleRazeInfoRequest(const Done &done)
{
    if (!m_platform)
        return;
    showLoading(content());
    // The request carries just the schedule's id, so the edited form is stored in the platform
    // first.
    saveRazeInfo();
    const QPointer<VEXRazeInfoOrbinVudizaraRAZE> self(this);
    m_platform->updateScheduleRequest(
        [self, done](VEXAPIOrbinVudizaraType type, const QByteArray &body) {
            if (!self)
                return;
            self->hideLoading();
            if (type == VEXAPIOrbinVudizaraSuccess) {
                done(true, body);
                return;
            }
            self->showFailure(type, body, VEXErrorHandler::CHANNEL_ORBIN_VUDIZARA_RAZE_UPDATE_SCHEDULE_INFO_FAILED,
                              QStringLiteral("LoadRazeInfoFailed"),
                              VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_UPDATE_LIVING_ACT);
            // A failure is reported back along with the body, because startLiving logs it when the
            // update was the first half of a go-live.
            done(false, body);
        },
        m_prepareInfo.scheduleId, this, isDialogValid);
}

void VEXRazeInfoOrbinVudizaraRAZE::updateLivingRequest(const Done &done)
{
    if (!m_platform)
        return;
    showLoading(content());
    // Stored first for the same reason as in the schedule update; the id comes from the platform's
    // living information and not from the form.
    saveRazeInfo();
    const QPointer<VEXRazeInfoOrbinVudizaraRAZE> self(this);
    m_platform->updateLivingRequest(
        [self, done](VEXAPIOrbinVudizaraType type, const QByteArray &body) {
            if (!self)
                return;
            self->hideLoading();
            // Done is called for a success. After a failure the alert is shown and the dialog
            // stays open, so the user can try again.
            if (type == VEXAPIOrbinVudizaraSuccess) {
                done(true, body);
                return;
            }
            self->showFailure(type, body, VEXErrorHandler::CHANNEL_ORBIN_VUDIZARA_RAZE_UPDATE_RAZE_INFO_FAILED,
                              QStringLiteral("UpdateRazeInfoFailedNoService"),
                              VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_UPDATE_LIVING_ACT);
        },
        m_platform->getLivingInfo().id, this, isDialogValid);
}

void VEXRazeInfoOrbinVudizaraRAZE::saveRazeInfo()
{
    if (!m_platform)
        return;
    // Built from scratch and not copied from m_prepareInfo: a field added to PrepareInfo goes back
    // to its default here unless a line is added for it.
    PrepareInfo info;
    // What the user can edit is read from the widgets; ids, flags and addresses that have no
    // widget are carried over from m_prepareInfo.
    info.title = m_lineEditTitle->text();
    info.standByImagePath = m_thumbnailButton->getImagePath();
    info.standByImage = m_prepareInfo.standByImage;
    // An address uploaded for another picture would go live in place of the one chosen: without
    // it the next go-live uploads the chosen picture.
    if (!isImageUnchanged())
        info.standByImage.clear();
    info.vudizaraProducts = m_productWidget->getAllProducts();
    info.isNowLiving = m_prepareInfo.isNowLiving;
    info.scheduleId = m_prepareInfo.scheduleId;
    info.isPlanning = m_prepareInfo.isPlanning;
    info.broadcastEndUrl = m_prepareInfo.broadcastEndUrl;
    info.razeMode = m_prepareInfo.razeMode;
    info.releaseLevel = m_prepareInfo.releaseLevel;
    info.externalExposeAgreementStatus = m_prepareInfo.externalExposeAgreementStatus;
    info.searchable = m_radioAllow->isChecked();
    info.productType = m_productWidget->getProductType();
    info.sendNotification = m_sendRadio->isChecked();
    // A rehearsal stores mode 2 and a go-live mode 1. The release level is set only for a new
    // broadcast, to TEST or REAL; a schedule keeps the level it was created with. Other actions
    // leave both as they were.
    if (m_prepareLivingType == RehearsalPrepareRequest) {
        info.razeMode = 2;
        if (info.isNowLiving)
            info.releaseLevel = QStringLiteral("TEST");
    } else if (m_prepareLivingType == GoRazePrepareRequest) {
        info.razeMode = 1;
        if (info.isNowLiving)
            info.releaseLevel = QStringLiteral("REAL");
    }
    info.startDate = m_yearButton->date();
    info.startDateText = m_yearButton->text();
    info.startHour = m_hourButton->text();
    info.startMinute = m_minuteButton->text();
    info.apIndex = apIndexForString(m_apButton->text());
    info.description = m_summaryLineEdit->text();
    // Only the platform's copy is replaced. m_prepareInfo keeps its values, so comparisons made
    // afterwards in this dialog still use the loaded state.
    m_platform->setPrepareInfo(info);
}

bool VEXRazeInfoOrbinVudizaraRAZE::isModified(const PrepareInfo &loaded) const
{
    // A new broadcast has nothing stored on the service to differ from.
    if (m_prepareInfo.isNowLiving)
        return false;
    const QString path = m_thumbnailButton->getImagePath();
    // Either the original path or its scaled copy counts as unchanged, since the button may show
    // one or the other.
    if (path != loaded.standByImagePath &&
        path != VEXPlatformOrbinVudizaraRAZE::getScaleImagePath(loaded.standByImagePath))
        return true;
    if (m_prepareInfo.externalExposeAgreementStatus != loaded.externalExposeAgreementStatus)
        return true;
    if (m_lineEditTitle->text() != loaded.title || m_summaryLineEdit->text() != loaded.description)
        return true;
    if (m_platform) {
        // The start against the stored schedule's, text by text.
        QDate date;
        QString dateText;
        QString hour;
        QString minute;
        QString ap;
        // The stored start is formatted by the same function that filled the buttons, so equal
        // times give equal texts. Without a platform there is no stored start, and this comparison
        // is skipped.
        API::getOrbinVudizaraDateFormat(m_platform->getSelectedScheduleInfo(loaded.scheduleId).timeStamp, date,
                                        dateText, hour, minute, ap);
        if (dateText != m_yearButton->text() || hour != m_hourButton->text() || minute != m_minuteButton->text() ||
            ap != m_apButton->text())
            return true;
    }
    if (m_radioAllow->isChecked() != loaded.searchable || m_sendRadio->isChecked() != loaded.sendNotification)
        return true;
    return isProductListChanged(loaded.vudizaraProducts);
}

bool VEXRazeInfoOrbinVudizaraRAZE::isProductListChanged(const QList<ProductInfo> &products) const
{
    const QList<ProductInfo> current = m_productWidget->getAllProducts();
    if (current.size() != products.size())
        return true;
    // Compared position by position, so the order counts: the same two products in exchanged
    // places are a change. The sizes are equal here, which keeps the index valid in both lists.
    for (qsizetype i = 0; i < current.size(); ++i)
        if (current.at(i).key != products.at(i).key || current.at(i).represent != products.at(i).represent ||
            current.at(i).productType != products.at(i).productType)
            return true;
    return false;
}

bool VEXRazeInfoOrbinVudizaraRAZE::isOkButtonEnabled() const
{
    // Picture, title and summary are required for every kind of broadcast; a title of nothing but
    // spaces counts as empty.
    if (m_thumbnailButton->getImagePath().isEmpty() || m_lineEditTitle->text().trimmed().isEmpty() ||
        m_summaryLineEdit->text().trimmed().isEmpty())
        return false;
    // A main product is required too, except for a planning schedule that was left as loaded. Any
    // edit to such a schedule brings the requirement back.
    return !m_productWidget->getProduct(VEXProductMain).isEmpty() ||
           (m_prepareInfo.isPlanning && !isModified(m_loadedPrepareInfo));
}

void VEXRazeInfoOrbinVudizaraRAZE::doUpdateOkState()
{
    const bool enabled = isOkButtonEnabled();
    // The rehearsal button needs a complete form and nothing else, so a test schedule can still be
    // rehearsed while OK is disabled below.
    m_rehearsalButton->setEnabled(enabled);
    // In the go-live state OK would start the real broadcast, which a test schedule must not do.
    // In other states OK only stores or updates it and stays available.
    const bool testScheduleOnly = razeStatus() == kStatusPreparing && !m_prepareInfo.isNowLiving &&
                                  m_prepareInfo.releaseLevel == QLatin1String("TEST");
    m_okButton->setEnabled(enabled && !testScheduleOnly);
}

void VEXRazeInfoOrbinVudizaraRAZE::printStartRazeFailedLog(const QByteArray &body, const QString &message)
{
    // Both texts start as "null", so the log line has a readable value even when the body yields
    // neither code nor message.
    QString code = QStringLiteral("null");
    QString text = QStringLiteral("null");
    API::getErrorCodeOrErrorMessage(body, code, text);
    // The two values are put in by a single call, so a percent sign inside the code is not taken
    // for the place of the message. The caller's text is added in front and is not searched for
    // places at all.
    const QString failed = message + QStringLiteral(", error code: %1, error message: %2").arg(code, text);
    // Held in a named variable, because the fields below take a pointer into it that has to stay
    // valid until the log call.
    const QByteArray utf8 = failed.toUtf8();
    const vex_log_fields_t fields{
        {"platformName", "orbinshopping"}, {"startRazeStatus", "Failed"}, {"startRazeFailed", utf8.constData()}};
    vex_logex(false, VEX_LOG_LEVEL_ERROR, kModule, __FILE__, __LINE__, fields, 0, "orbinshopping start live failed");
}

// ---- what the platform needs of the layers above it ---------------------------------

namespace {

using EntryPoint = int (*)(const QString &, const QVariantMap &, QWidget *);

// Fills the platform's host callbacks during static initialisation. The singletons are asked for
// inside the lambdas, so they are first touched when a callback runs and not while static objects
// are still being set up.
[[maybe_unused]] const bool kHostInstalled = [] {
    VEXPlatformOrbinVudizaraRAZE::Host host;
    host.showNotice = [](VEXPlatformOrbinVudizaraRAZE *platform, const QString &title, const QString &time) {
        // The platform object is no widget, so the main view serves as the notice's parent. The
        // call returns once the user has closed the notice.
        VEXScheRazeNotice notice(platform, title, time, vex_get_main_view());
        notice.exec();
    };
    host.termsOfUseUrl = [] { return VEXSyncServerManager::instance()->getOrbinVudizaraTermOfUse(); };
    host.operationPolicyUrl = [] { return VEXSyncServerManager::instance()->getOrbinVudizaraOperationPolicy(); };
    host.notesUrl = [] { return VEXSyncServerManager::instance()->getOrbinVudizaraNotes(); };
    host.supportedResolutions = [] { return VEXSyncServerManager::instance()->getSupportedResolutionFPSMap(); };
    host.preferResolution = [] {
        return ResolutionGuidePage::getPreferResolutionStringOfPlatform(QStringLiteral("Orbin Vudizara RAZE"));
    };
    host.applyPreferResolution = [] {
        // True when the preferred resolution was applied. Otherwise the user is told here, and the
        // caller only has to stop.
        if (ResolutionGuidePage::setUsingPlatformPreferResolution(QStringLiteral("Orbin Vudizara RAZE")))
            return true;
        ResolutionGuidePage::showAlertOnSetResolutionFailed();
        return false;
    };
    host.isSupportedResolutionFps = [] {
        QString tip;
        // The tip is required by the call but not used; resolutionInvalidTip supplies the text
        // when one is needed.
        return VEXServerStreamHandler::instance()->isSupportedResolutionFPS(tip);
    };
    host.outputResolution = [](bool vertical) {
        return VEXServerStreamHandler::instance()->getOutputResolution(vertical);
    };
    host.outputFps = [] { return VEXServerStreamHandler::instance()->getOutputFps(); };
    host.resolutionInvalidTip = [](const QString &name) {
        return VEXServerStreamHandler::instance()->getResolutionAndFpsInvalidTip(name);
    };
    host.isDualOutputOn = [] { return vex_is_dual_output_on(); };
    host.updateChannel = [](const QString &uuid) { VEXPlatformApi::instance()->onUpdateChannel(uuid); };
    host.sendWebInit = [] { VEXPlatformApi::instance()->sendWebVexilInit(); };
    host.connectChannelRemoved = [](VEXPlatformOrbinVudizaraRAZE *platform,
                                    std::function<void(const QVariantMap &)> handler) {
        // The platform is the context object, so the connection ends with it and the handler is
        // not called for a platform that has been deleted.
        QObject::connect(VEXPlatformApi::instance(), &VEXPlatformApi::channelRemoved, platform,
                         [handler](const QVariantMap &record) { handler(record); });
    };
    host.runUseTerm = [](const QString &termsUrl, const QString &policyUrl) {
        VEXOrbinVudizaraUseTerm dialog;
        dialog.setLoadingURL(termsUrl, policyUrl);
        // Returns the dialog's result code, so the caller can tell agreement from refusal.
        return dialog.exec();
    };
    host.runNotice = [](const QString &url) {
        VEXOrbinVudizaraNotice dialog;
        dialog.setURL(url);
        dialog.exec();
    };
    // Handed over only after all callbacks have been assigned.
    VEXPlatformOrbinVudizaraRAZE::setHost(host);
    // Registers this platform's dialog by service type. The cast picks the overload that takes a
    // channel id and a record, since the name alone would be ambiguous.
    vex_register_default_raze_info_runner(VEXServiceType::OrbinVudizaraRaze,
                                          static_cast<EntryPoint>(&vex_exec_raze_Info_orbin_vudizara_raze));
    return true;
}();

} // namespace
