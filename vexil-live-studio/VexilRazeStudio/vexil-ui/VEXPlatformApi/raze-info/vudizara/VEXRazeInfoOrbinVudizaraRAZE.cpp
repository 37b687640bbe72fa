#include "VEXRazeInfoOrbinVudizaraRAZE.h"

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
#include <VEXVudizaraHostChannel.h>
#include <vex-raze-info-runner.h>
#include <log-bridge.h>
#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>
#include <vex-net-url-values.h>
#include <vex-qobject-id.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <liblog.h>
#include <rir/rir-vertical.h>

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using API = VEXOrbinVudizaraLIVEAPI;

namespace {

constexpr const char *kModule = "VEXRazeInfoOrbinVudizaraRAZE";
constexpr int kStatusPreparing = 1;
constexpr int kStatusAllLive = 4;
constexpr qint64 kFourteenDays = 14 * 24 * 3600;
const QString kNewEntryId = QStringLiteral("-1");
const QString kLiveInfoKind = QStringLiteral("LIVEINFO_GET_SCHEDULE_LIST");

// The locale's text, or the key itself where the locale has none.
QString tr_(const char *key)
{
    const QString text = vex_translate_qstr(key);
    return text.isEmpty() ? QString::fromUtf8(key) : text;
}

int razeStatus()
{
    IVEXPlatformHost *host = VEXPlatformBase::host();
    return host ? host->getRazeStatus() : 0;
}

QString requiredLabel(const QString &text)
{
    return QStringLiteral("<html><head/><body><p style='white-space: pre-wrap;'>%1<span "
                          "style='color:#c34151;font-weight:normal;'> *</span></p></body></html>")
        .arg(text.toHtmlEscaped());
}

QLabel *fieldLabel(QWidget *parent, const char *name, const char *key)
{
    auto *label = new QLabel(requiredLabel(tr_(key)), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    return label;
}

QPushButton *dateButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    return button;
}

void openServicePage()
{
    const QUrl url(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_LOGIN_ACT);
    if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        QDesktopServices::openUrl(url);
}

void flowLog(const char *text)
{
    vex_flow2_ui(false, kModule, "RazeStatus", VEXPlatformVexil::instance()->getCharVideoSeq().toUtf8().constData(),
                 text, "Click", __FILE__, __LINE__);
}

} // namespace

VEXRazeInfoOrbinVudizaraRAZE::VEXRazeInfoOrbinVudizaraRAZE(VEXPlatformBase *platform, const QVariantMap &record,
                                                           QWidget *parent)
    : VEXRazeInfoBase(platform, parent), m_platform(qobject_cast<VEXPlatformOrbinVudizaraRAZE *>(platform)),
      m_channelData(record)
{
    setObjectName(QStringLiteral("VEXRazeInfoOrbinVudizaraRAZE"));
    m_imageScaleThread = std::make_unique<VEXVEXOrbinVudizaraRAZEImageScaleThread>();
    m_imageScaleThread->start();
    vex_add_css(this, {QStringLiteral("VEXRazeInfoOrbinVudizaraRAZE")});
    VEX_LOG_INFO(kModule, "Orbin Vudizara RAZE liveinfo Will show");
    setWindowTitle(tr_("RazeInfo.liveinformation"));
    buildForm();
    m_toastTimer = new QTimer(this);
    m_toastTimer->setSingleShot(true);
    connect(m_toastTimer, &QTimer::timeout, this, [this] {
        if (m_toastLabel)
            m_toastLabel->deleteLater();
    });
    setupData();
    setupLineEdit();
    connect(m_thumbnailButton, &VEXSelectImageButton::imageSelected, this,
            [this](const QString &) { doUpdateOkState(); });
    setupScheduleComboBox();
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
    m_productWidget->setIsLiving(VEXChannelDataAPI::getInstance()->isLiving());
    connect(m_productWidget, &VEXRazeInfoOrbinVudizaraRAZEProductList::productChangedOrUpdated, this,
            [this](bool) { doUpdateOkState(); });
    setupEventFilter();
    initSetupUI(false);
    m_rehearsalButton->setVisible(razeStatus() == kStatusPreparing);
    updateStepTitle(m_okButton);
    if (vex_get_network_state()) {
        updateRequest();
    } else {
        m_productWidget->setAllProducts(m_prepareInfo.vudizaraProducts, false);
        doUpdateOkState();
    }
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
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
    if (m_productWidget)
        m_productWidget->cancelSearchRequest();
    m_imageScaleThread.reset();
}

void VEXRazeInfoOrbinVudizaraRAZE::buildForm()
{
    QWidget *body = content();
    auto *root = new QVBoxLayout(body);
    root->setObjectName(QStringLiteral("verticalLayout_3"));
    root->setSpacing(0);
    root->setContentsMargins(0, 0, 0, 0);

    auto *titleWidget = new QWidget(body);
    titleWidget->setObjectName(QStringLiteral("ovtTitleWidget"));
    auto *titleColumn = new QVBoxLayout(titleWidget);
    titleColumn->setContentsMargins(0, 30, 0, 0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    titleRow->addSpacing(25);
    m_dualWidget = new VEXRazeInfoDualWidget(titleWidget);
    m_dualWidget->setObjectName(QStringLiteral("dualWidget"));
    titleRow->addWidget(m_dualWidget, 0, Qt::AlignLeft | Qt::AlignVCenter);
    titleRow->addStretch();
    auto *manage = new QPushButton(tr_("OrbinVudizaraRaze.RazeInfo.ScheNoProductGoToOST"), titleWidget);
    manage->setObjectName(QStringLiteral("manageButton"));
    connect(manage, &QPushButton::clicked, this, [] { openServicePage(); });
    titleRow->addWidget(manage);
    titleRow->addWidget(createResolutionButtonsFrame(false));
    titleRow->addSpacing(25);
    titleColumn->addLayout(titleRow);
    titleColumn->addSpacing(18);
    root->addWidget(titleWidget);

    m_scrollArea = new QScrollArea(body);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    thumbRow->addStretch();
    m_thumbnailButton = new VEXSelectImageButton(contents);
    m_thumbnailButton->setObjectName(QStringLiteral("thumbnailButton"));
    m_thumbnailButton->setProperty("platform", tr_("Orbin Vudizara RAZE"));
    m_thumbnailButton->setImageSize(QSize(170, 226));
    thumbRow->addWidget(m_thumbnailButton);
    auto *star = new QLabel(QStringLiteral("*"), contents);
    star->setObjectName(QStringLiteral("starLabel"));
    thumbRow->addWidget(star, 0, Qt::AlignRight | Qt::AlignTop);
    thumbRow->addStretch();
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
    m_linkButton = new QPushButton(contents);
    m_linkButton->setObjectName(QStringLiteral("linkButton"));
    m_linkButton->setFixedSize(20, 20);
    m_linkButton->setToolTip(tr_("orbinshopping.copy.url.tip"));
    scheduleRow->addWidget(m_linkButton);
    scheduleRow->addStretch();
    m_scheCombox = new VEXScheduleCombox(contents);
    m_scheCombox->setObjectName(QStringLiteral("scheCombox"));
    m_scheCombox->setProperty("platform", tr_("OrbinVudizara"));
    scheduleRow->addWidget(m_scheCombox);
    column->addLayout(scheduleRow);
    column->addSpacing(10);
    m_scheduleGuideLabel = new QLabel(tr_("OrbinVudizaraRaze.RazeInfo.Schedule.Raze.Guide"), contents);
    m_scheduleGuideLabel->setObjectName(QStringLiteral("scheduleGuideLabel"));
    m_scheduleGuideLabel->setTextFormat(Qt::RichText);
    m_scheduleGuideLabel->setWordWrap(true);
    column->addWidget(m_scheduleGuideLabel);
    column->addSpacing(10);

    auto addRow = [&](QLabel *label, QWidget *field, const char *name) {
        auto *row = new QHBoxLayout;
        row->setObjectName(QString::fromLatin1(name));
        row->addWidget(label);
        row->addStretch();
        row->addWidget(field);
        column->addLayout(row);
        column->addSpacing(10);
    };
    m_lineEditTitle = new VEXLineEdit(contents);
    m_lineEditTitle->setObjectName(QStringLiteral("lineEditTitle"));
    m_lineEditTitle->setPlaceholderText(tr_("orbinshopping.liveinfo.title.placeholder"));
    m_lineEditTitle->setFixedWidth(544);
    addRow(fieldLabel(contents, "razeTitleLabel", "RazeInfo.base.Title"), m_lineEditTitle, "horizontalLayout_4");
    m_summaryLineEdit = new VEXLineEdit(contents);
    m_summaryLineEdit->setObjectName(QStringLiteral("summaryLineEdit"));
    m_summaryLineEdit->setPlaceholderText(tr_("orbinshopping.liveinfo.summary.placeholder"));
    m_summaryLineEdit->setFixedWidth(544);
    addRow(fieldLabel(contents, "summaryLabel", "orbinshopping.liveinfo.summary.title"), m_summaryLineEdit,
           "horizontalLayout_10");

    m_dateItemWidget = new QWidget(contents);
    m_dateItemWidget->setObjectName(QStringLiteral("dateItemWidget"));
    auto *dateRow = new QHBoxLayout(m_dateItemWidget);
    dateRow->setObjectName(QStringLiteral("horizontalLayout_9"));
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
    m_yearButton = dateButton(dateBg, "yearButton");
    m_apButton = dateButton(dateBg, "apButton");
    m_hourButton = dateButton(dateBg, "hourButton");
    m_minuteButton = dateButton(dateBg, "minuteButton");
    auto *colon = new QLabel(QStringLiteral(":"), dateBg);
    colon->setObjectName(QStringLiteral("colonLabel"));
    const bool korean = vex_is_match_current_language(QLocale::Korean);
    m_yearButton->setProperty("lang", korean ? vex_get_current_language() : QStringLiteral("en-US"));
    dates->addWidget(m_yearButton);
    if (korean)
        dates->addWidget(m_apButton);
    dates->addWidget(m_hourButton);
    dates->addWidget(colon);
    dates->addWidget(m_minuteButton);
    if (!korean)
        dates->addWidget(m_apButton);
    dates->addStretch();
    dateRow->addWidget(dateBg, 0, Qt::AlignLeft);
    m_dateItemWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    QSizePolicy keepNoSpace = m_dateItemWidget->sizePolicy();
    keepNoSpace.setRetainSizeWhenHidden(false);
    m_dateItemWidget->setSizePolicy(keepNoSpace);
    column->addWidget(m_dateItemWidget);

    auto radioRow = [&](const char *widgetName, const char *labelName, const char *labelKey, const char *first,
                        const char *firstKey, const char *second, const char *secondKey, VEXRadioButton *&a,
                        VEXRadioButton *&b) {
        auto *row = new QWidget(contents);
        row->setObjectName(QString::fromLatin1(widgetName));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 10, 0, 0);
        layout->setSpacing(15);
        layout->addWidget(fieldLabel(row, labelName, labelKey));
        layout->addStretch();
        auto *radios = new QWidget(row);
        radios->setObjectName(QString::fromLatin1(widgetName) + QStringLiteral("Radios"));
        auto *radioLayout = new QHBoxLayout(radios);
        radioLayout->setContentsMargins(0, 3, 0, 0);
        radioLayout->setSpacing(10);
        a = new VEXRadioButton(tr_(firstKey), radios);
        a->setObjectName(QString::fromLatin1(first));
        b = new VEXRadioButton(tr_(secondKey), radios);
        b->setObjectName(QString::fromLatin1(second));
        radioLayout->addWidget(a);
        radioLayout->addWidget(b);
        radioLayout->addStretch();
        radios->setFixedWidth(554);
        layout->addWidget(radios);
        column->addWidget(row);
        return radios;
    };
    radioRow("searchSettingWidget", "searchTitleLabel", "orbinshopping.liveinfo.search.title", "radioButton_allow",
             "orbinshopping.liveinfo.search.allow", "radioButton_disallow", "orbinshopping.liveinfo.search.disallow",
             m_radioAllow, m_radioDisallow);
    m_notifyRadioWidget = radioRow("notifyWidget", "notifyLabel", "orbinshopping.liveinfo.notify.title",
                                   "sendRadioButton", "orbinshopping.liveinfo.notify.send", "notSendRadioButton",
                                   "orbinshopping.liveinfo.notify.not.send", m_sendRadio, m_notSendRadio);
    m_notifyRadioWidget->setObjectName(QStringLiteral("notifyRadioButtonWidget"));

    m_productWidget = new VEXRazeInfoOrbinVudizaraRAZEProductList(contents);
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
    if (m_platform)
        m_prepareInfo = m_platform->getPrepareRazeInfo();
    m_isNewRazeAtOpen = !VEXChannelDataAPI::getInstance()->isLiving() && m_prepareInfo.isNowLiving;
}

void VEXRazeInfoOrbinVudizaraRAZE::setupLineEdit()
{
    connect(m_lineEditTitle, &QLineEdit::textChanged, this, &VEXRazeInfoOrbinVudizaraRAZE::titleEdited,
            Qt::QueuedConnection);
    connect(m_summaryLineEdit, &QLineEdit::textChanged, this, &VEXRazeInfoOrbinVudizaraRAZE::summaryEdited,
            Qt::QueuedConnection);
}

void VEXRazeInfoOrbinVudizaraRAZE::setupScheduleComboBox()
{
    m_scheCombox->setButtonEnable(razeStatus() != kStatusAllLive);
    connect(m_scheCombox, &QPushButton::pressed, this, &VEXRazeInfoOrbinVudizaraRAZE::scheduleButtonClicked);
    connect(m_scheCombox, &VEXScheduleCombox::menuItemClicked, this, &VEXRazeInfoOrbinVudizaraRAZE::scheduleItemClick);
    QSizePolicy policy = m_guideLabel->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_guideLabel->setSizePolicy(policy);
}

void VEXRazeInfoOrbinVudizaraRAZE::setupEventFilter()
{
    m_verticalScrollBar = m_scrollArea->verticalScrollBar();
    m_verticalScrollBar->installEventFilter(this);
    if (!m_platform)
        return;
    connect(
        m_platform, &VEXPlatformOrbinVudizaraRAZE::showLiveinfoLoading, this, [this] { showLoading(content()); },
        Qt::QueuedConnection);
    connect(
        m_platform, &VEXPlatformOrbinVudizaraRAZE::hiddenLiveinfoLoading, this, [this] { hideLoading(); },
        Qt::QueuedConnection);
    connect(
        m_platform, &VEXPlatformOrbinVudizaraRAZE::closeDialogByExpired, this,
        [this] {
            m_productWidget->expiredClose();
            reject();
        },
        Qt::QueuedConnection);
}

bool VEXRazeInfoOrbinVudizaraRAZE::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_verticalScrollBar && m_scrollArea && m_scrollArea->widget()) {
        QLayout *layout = m_scrollArea->widget()->layout();
        QMargins margins = layout->contentsMargins();
        if (event->type() == QEvent::Show) {
            margins.setRight(24 - m_verticalScrollBar->width());
            layout->setContentsMargins(margins);
        } else if (event->type() == QEvent::Hide) {
            margins.setRight(24);
            layout->setContentsMargins(margins);
        }
    }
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
    if (m_platform)
        m_prepareInfo = m_platform->getPrepareRazeInfo();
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
        m_productWidget->setIsScheduleRazeLoading(!productsLoaded);
        if (productsLoaded)
            m_productWidget->setAllProducts(m_prepareInfo.vudizaraProducts, false);
    }
    updateRazeDateUI();
    updateSearchUI();
    updateNotifyUI();
    doUpdateOkState();
}

void VEXRazeInfoOrbinVudizaraRAZE::updateSetupUI()
{
    updateRazeTitleUI();
    updateRazePhotoUI();
    updateRazeSummaryUI();
    updateScheduleGuideUI();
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
    const QList<uint> points = text.toUcs4();
    if (points.size() <= maxLength)
        return false;
    text = QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), maxLength);
    return true;
}

void VEXRazeInfoOrbinVudizaraRAZE::updateRazeTitleUI()
{
    QString title = m_prepareInfo.title;
    if (title.isEmpty() && m_platform)
        title = tr_("orbinshopping.liveinfo.default.title").arg(m_platform->getUserInfo().nickname);
    if (m_prepareInfo.isNowLiving)
        isTitleTooLong(title, kTitleLimit);
    {
        const QSignalBlocker blocker(m_lineEditTitle);
        m_lineEditTitle->setText(title);
    }
    m_lineEditTitle->setEnabled(m_prepareInfo.isNowLiving);
    m_linkButton->setVisible(!m_prepareInfo.isNowLiving);
}

void VEXRazeInfoOrbinVudizaraRAZE::updateRazePhotoUI()
{
    m_thumbnailButton->setProperty("ignoreHover", !m_prepareInfo.isNowLiving);
    m_thumbnailButton->setButtonEnabled(m_prepareInfo.isNowLiving);
    QString shown;
    if (m_platform && !m_prepareInfo.standByImagePath.isEmpty() &&
        m_platform->getScalePixmapPath(shown, m_prepareInfo.standByImagePath))
        m_thumbnailButton->setImagePath(shown);
    else
        m_thumbnailButton->setImagePath(m_prepareInfo.standByImagePath);
    if (razeStatus() == kStatusPreparing && !m_prepareInfo.isNowLiving &&
        m_prepareInfo.releaseLevel == QLatin1String("TEST"))
        showToast(tr_("orbinshopping.liveinfo.choose.test.schedule.toast"));
}

void VEXRazeInfoOrbinVudizaraRAZE::updateRazeSummaryUI()
{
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
    m_scheduleGuideLabel->setVisible(!m_prepareInfo.isNowLiving);
}

void VEXRazeInfoOrbinVudizaraRAZE::updateRazeDateUI()
{
    m_dateItemWidget->setVisible(!m_prepareInfo.isNowLiving);
    QString dateText;
    QString hour;
    QString minute;
    QString ap;
    qint64 stamp = 0;
    if (!m_prepareInfo.isNowLiving && m_platform) {
        const VEXOrbinVudizaraLIVEAPI::ScheduleInfo schedule =
            m_platform->getSelectedScheduleInfo(m_prepareInfo.scheduleId);
        stamp = schedule.timeStamp;
        QDate date;
        API::getOrbinVudizaraDateFormat(schedule.timeStamp, date, dateText, hour, minute, ap);
        m_prepareInfo.startDate = date;
    }
    m_yearButton->setText(dateText);
    m_hourButton->setText(hour);
    m_minuteButton->setText(minute);
    m_apButton->setText(ap);
    VEXScheComboxItemData button;
    button.title = m_prepareInfo.isNowLiving ? tr_("New") : m_prepareInfo.title;
    if (!dateText.isEmpty() && !hour.isEmpty() && !minute.isEmpty() && !ap.isEmpty())
        button.timeText = VEXDateFormate::timeStampToShortString(stamp);
    m_scheCombox->setupButton(button);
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
        m_notifyRadioWidget->setEnabled(razeStatus() != kStatusAllLive);
        return;
    }
    m_notifyRadioWidget->setEnabled(false);
    if (m_prepareInfo.releaseLevel == QLatin1String("TEST"))
        m_sendRadio->setChecked(true);
}

void VEXRazeInfoOrbinVudizaraRAZE::titleEdited()
{
    if (m_prepareInfo.isNowLiving) {
        QString text = m_lineEditTitle->text();
        if (isTitleTooLong(text, kTitleLimit)) {
            const QSignalBlocker blocker(m_lineEditTitle);
            m_lineEditTitle->setText(text);
            VEXAlertView::warning(
                this, tr_("Alert.Title"),
                tr_("RazeInfo.Title.Length.Check.arg").arg(kTitleLimit).arg(tr_("Channels.orbin_vudizara_raze")),
                QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        }
    }
    doUpdateOkState();
}

void VEXRazeInfoOrbinVudizaraRAZE::summaryEdited()
{
    if (m_prepareInfo.isNowLiving) {
        QString text = m_summaryLineEdit->text();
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

void VEXRazeInfoOrbinVudizaraRAZE::showToast(const QString &text)
{
    m_toastTimer->start(5000);
    createToastWidget();
    m_toastLabel->setText(text);
    adjustToastSize();
}

void VEXRazeInfoOrbinVudizaraRAZE::createToastWidget()
{
    if (m_toastLabel)
        return;
    m_toastLabel = new QLabel(this);
    m_toastLabel->setObjectName(QStringLiteral("labelToast"));
    m_toastLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_toastLabel->setWordWrap(true);
    auto *clear = new QPushButton(m_toastLabel);
    clear->setObjectName(QStringLiteral("pushButtonClear"));
    clear->setFixedSize(16, 16);
    connect(clear, &QPushButton::clicked, m_toastLabel.data(), &QObject::deleteLater);
    m_toastLabel->show();
    m_toastLabel->raise();
}

void VEXRazeInfoOrbinVudizaraRAZE::adjustToastSize()
{
    if (!m_toastLabel)
        return;
    m_toastLabel->setFixedSize(width() - 50, 40);
    m_toastLabel->move(25, 73);
    if (auto *clear = m_toastLabel->findChild<QPushButton *>(QStringLiteral("pushButtonClear")))
        clear->move(m_toastLabel->width() - 26, 12);
}

void VEXRazeInfoOrbinVudizaraRAZE::on_linkButton_clicked()
{
    showToast(tr_("orbinshopping.copy.url.tooltip"));
    QApplication::clipboard()->setText(m_prepareInfo.broadcastEndUrl);
}

// ---- schedules --------------------------------------------------------------------

void VEXRazeInfoOrbinVudizaraRAZE::updateRequest()
{
    if (m_prepareInfo.isNowLiving) {
        m_productWidget->setAllProducts(m_prepareInfo.vudizaraProducts, true);
        doUpdateOkState();
        return;
    }
    loadScheduleProducts();
}

void VEXRazeInfoOrbinVudizaraRAZE::loadScheduleProducts()
{
    m_productWidget->setIsScheduleRazeLoading(false);
    m_productWidget->setAllProducts(m_prepareInfo.vudizaraProducts, true);
    doUpdateOkState();
}

void VEXRazeInfoOrbinVudizaraRAZE::scheduleButtonClicked()
{
    vex_ui_step(false, kModule, "OrbinVudizara liveinfo schedule button", "Click", __FILE__, __LINE__);
    if (!m_platform || (!m_scheCombox->isMenuNULL() && !m_scheCombox->getMenuHide()))
        return;
    VEXScheComboxItemData loading;
    loading.title = tr_("RazeInfo.raze.loading.scheduled");
    loading.type = VEXScheItemLoading;
    m_scheduleItems = {loading};
    const quint64 requestId = ++m_scheduleRequestId;
    const QPointer<VEXRazeInfoOrbinVudizaraRAZE> self(this);
    m_platform->getScheduleList(
        [self](VEXAPIOrbinVudizaraType type, const QList<VEXOrbinVudizaraLIVEAPI::ScheduleInfo> &list, int, int,
               const QByteArray &) {
            if (self)
                self->onScheduleList(type, list);
        },
        1, requestId, kLiveInfoKind, this, [](const QObject *receiver) { return receiver != nullptr; });
    m_scheCombox->showScheduleMenu(m_scheduleItems);
}

void VEXRazeInfoOrbinVudizaraRAZE::onScheduleList(VEXAPIOrbinVudizaraType type,
                                                  const QList<VEXOrbinVudizaraLIVEAPI::ScheduleInfo> &list)
{
    m_scheduleListLoaded = type == VEXAPIOrbinVudizaraSuccess;
    // The listed stand-by images get their thumbnail copies off the main thread.
    if (m_platform && m_imageScaleThread) {
        for (const VEXOrbinVudizaraLIVEAPI::ScheduleInfo &schedule : list) {
            if (schedule.standByImagePath.isEmpty() || m_platform->isAddScaleImageThread(schedule.standByImagePath))
                continue;
            m_platform->addScaleImageThread(schedule.standByImagePath);
            m_imageScaleThread->queue(m_platform, schedule.standByImagePath, m_thumbnailButton->size());
        }
    }
    if (m_scheCombox->isMenuNULL() || m_scheCombox->getMenuHide())
        return;
    m_scheduleItems.clear();
    if (!m_prepareInfo.isNowLiving) {
        VEXScheComboxItemData fresh;
        fresh.id = kNewEntryId;
        fresh.title = tr_("New");
        m_scheduleItems.push_back(fresh);
    }
    if (type != VEXAPIOrbinVudizaraSuccess) {
        // Every failure replaces the loading entry; the request layer already
        // alerted for the kinds it handles.
        VEXScheComboxItemData failed;
        failed.title = tr_("RazeInfo.raze.scheduled.failed");
        failed.type = VEXScheItemEmptyHint;
        m_scheduleItems.push_back(failed);
        m_scheCombox->showScheduleMenu(m_scheduleItems);
        return;
    }
    // Schedules from 14 days ago on; those still to come first, each part by start.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QList<VEXOrbinVudizaraLIVEAPI::ScheduleInfo> shown;
    for (const VEXOrbinVudizaraLIVEAPI::ScheduleInfo &schedule : list)
        if (schedule.timeStamp == 0 || qint64(schedule.timeStamp) >= now - kFourteenDays)
            shown.append(schedule);
    std::stable_sort(shown.begin(), shown.end(), [now](const auto &a, const auto &b) {
        const bool aFuture = qint64(a.timeStamp) >= now;
        const bool bFuture = qint64(b.timeStamp) >= now;
        if (aFuture != bFuture)
            return aFuture;
        return aFuture ? a.timeStamp < b.timeStamp : a.timeStamp > b.timeStamp;
    });
    for (const VEXOrbinVudizaraLIVEAPI::ScheduleInfo &schedule : std::as_const(shown)) {
        if (!m_prepareInfo.isNowLiving && schedule.id == m_prepareInfo.scheduleId)
            continue;
        VEXScheComboxItemData entry;
        entry.id = schedule.id;
        entry.title = schedule.title;
        entry.type = VEXScheItemScheduled;
        entry.startTimeStamp = schedule.timeStamp;
        entry.timeText = VEXDateFormate::timeStampToShortString(schedule.timeStamp);
        m_scheduleItems.push_back(entry);
    }
    if (m_scheduleItems.empty()) {
        VEXScheComboxItemData empty;
        empty.title = tr_("RazeInfo.Schedule.Empty");
        empty.type = VEXScheItemEmptyHint;
        m_scheduleItems.push_back(empty);
    }
    m_scheCombox->showScheduleMenu(m_scheduleItems);
}

void VEXRazeInfoOrbinVudizaraRAZE::scheduleItemClick(const QString &id)
{
    if (id.isEmpty())
        return;
    if (id == kNewEntryId)
        switchToNew();
    else
        switchToSchedule(id);
}

void VEXRazeInfoOrbinVudizaraRAZE::switchToNew()
{
    if (m_prepareInfo.isNowLiving)
        return;
    m_prepareInfo = m_newRazeInfo;
    m_prepareInfo.isNowLiving = true;
    m_loadedPrepareInfo = PrepareInfo();
    updateSetupUI();
}

void VEXRazeInfoOrbinVudizaraRAZE::switchToSchedule(const QString &id)
{
    if (!m_platform)
        return;
    const VEXOrbinVudizaraLIVEAPI::ScheduleInfo schedule = m_platform->getSelectedScheduleInfo(id);
    if (schedule.id.isEmpty())
        return;
    if (m_prepareInfo.isNowLiving) {
        // The New form as typed, restored when the user comes back to it.
        m_newRazeInfo = m_prepareInfo;
        m_newRazeInfo.title = m_lineEditTitle->text();
        m_newRazeInfo.description = m_summaryLineEdit->text();
        m_newRazeInfo.standByImagePath = m_thumbnailButton->getImagePath();
        m_newRazeInfo.searchable = m_radioAllow->isChecked();
        m_newRazeInfo.sendNotification = m_sendRadio->isChecked();
        m_newRazeInfo.vudizaraProducts = m_productWidget->getAllProducts();
        m_newRazeInfo.productType = m_productWidget->getProductType();
    }
    PrepareInfo info;
    info.isNowLiving = false;
    info.scheduleId = schedule.id;
    info.title = schedule.title;
    info.description = schedule.description;
    info.standByImage = schedule.standByImage;
    info.standByImagePath = schedule.standByImagePath;
    info.searchable = schedule.searchable;
    info.sendNotification = schedule.sendNotification;
    info.releaseLevel = schedule.releaseLevel;
    info.broadcastEndUrl = schedule.broadcastEndUrl;
    info.externalExposeAgreementStatus = schedule.externalExposeAgreementStatus;
    info.isPlanning = schedule.broadcastType == QLatin1String("PLANNING");
    info.vudizaraProducts = schedule.vudizaraProducts;
    m_prepareInfo = info;
    m_loadedPrepareInfo = info;
    updateSetupUI();
}

// ---- the preparation ------------------------------------------------------------

void VEXRazeInfoOrbinVudizaraRAZE::on_okButton_clicked()
{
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
        if (!self->m_prepareInfo.isNowLiving && self->m_platform)
            self->m_platform->saveCurrentScheduleRehearsalPrepareInfo();
        self->accept();
    });
}

void VEXRazeInfoOrbinVudizaraRAZE::on_cancelButton_clicked()
{
    vex_ui_step(false, kModule, "OrbinVudizara liveinfo cancel button", "Click", __FILE__, __LINE__);
    reject();
}

int VEXRazeInfoOrbinVudizaraRAZE::apIndexForString(const QString &text) const
{
    // The picker's texts: the AM and PM of the interface language.
    const QLocale locale(vex_is_match_current_language(QLocale::Korean) ? QLocale::Korean : QLocale::English);
    const QStringList list{locale.amText(), locale.pmText()};
    return int(list.indexOf(text));
}

bool VEXRazeInfoOrbinVudizaraRAZE::isImageUnchanged() const
{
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
    if (type == VEXAPIOrbinVudizaraFailed) {
        API::showAlertByVexilCodeWithErrorMsg(body, code, QStringLiteral("Orbin Vudizara RAZE"), customKey, extra,
                                              nullptr);
        return;
    }
    // The request layer alerted for the kinds the error table knew; the others
    // still get a message so no failure passes in silence.
    if (type == VEXAPIOrbinVudizaraCommonHandled)
        return;
    const VEXErrorHandler::ErrCode fallback =
        type == VEXAPIOrbinVudizaraNetworkError ? VEXErrorHandler::COMMON_NETWORK_ERROR : code;
    VEXErrorHandler::showAlertByVexilCode(fallback, QStringLiteral("Orbin Vudizara RAZE"), customKey, extra, nullptr);
}

void VEXRazeInfoOrbinVudizaraRAZE::prepareLiving(const Done &done)
{
    const int action = m_prepareLivingType;
    if (action == UpdateLivingPrepareRequest) {
        if (m_productWidget->getProduct(VEXProductMain).isEmpty()) {
            done(true, {});
            return;
        }
    } else if (!m_prepareInfo.isNowLiving) {
        const qint64 start = API::getLocalTimeStamp(m_prepareInfo.startDate, m_hourButton->text(),
                                                    m_minuteButton->text(), apIndexForString(m_apButton->text()));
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
        if (m_prepareInfo.externalExposeAgreementStatus == CHANNEL_CONNECTION_NONE) {
            VEXVudizaraHostChannel consent(this);
            m_prepareInfo.externalExposeAgreementStatus =
                consent.exec() == QDialog::Accepted ? CHANNEL_CONNECTION_AGREE : CHANNEL_CONNECTION_NOAGREE;
        }
    }
    if (action == RehearsalPrepareRequest && m_platform && !m_platform->checkGoRazeVudizaraResolution(m_prepareInfo))
        return;
    if (action == OkPrepareRequest && m_prepareInfo.isNowLiving) {
        startLiving(done);
        return;
    }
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
            if (type == VEXAPIOrbinVudizaraSuccess) {
                self->m_prepareInfo.standByImage = url;
                self->m_prepareInfo.standByImagePath = path;
                self->startLiving(done);
                return;
            }
            // A failed upload keeps the address the image had; the form is
            // stored with it so nothing typed is lost.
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
        this, [](const QObject *receiver) { return receiver != nullptr; });
}

void VEXRazeInfoOrbinVudizaraRAZE::startLiving(const Done &done)
{
    const int action = m_prepareLivingType;
    const bool scheduled = !m_prepareInfo.isNowLiving;
    switch (action) {
    case GoRazePrepareRequest:
    case RehearsalPrepareRequest:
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
        [[fallthrough]];
    case OkPrepareRequest:
        if (!scheduled) {
            if (m_platform)
                m_platform->setShareLink(QString());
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
    saveRazeInfo();
    const bool scheduled = !m_prepareInfo.isNowLiving;
    const QPointer<VEXRazeInfoOrbinVudizaraRAZE> self(this);
    m_platform->createLiving(
        [self, done, scheduled](VEXAPIOrbinVudizaraType type, const VEXOrbinVudizaraLIVEAPI::OrbinVudizaraLivingInfo &,
                                const QByteArray &body) {
            if (!self)
                return;
            if (type == VEXAPIOrbinVudizaraSuccess) {
                self->m_platform->checkPushNotification([self, done] {
                    VEX_LOG_INFO(kModule, "orbinshopping start live success");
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
            const VEXErrorHandler::ErrCode code =
                self->m_productWidget->hasUnattachableProduct()
                    ? VEXErrorHandler::CHANNEL_ORBIN_VUDIZARA_RAZE_ADD_UNATTACHABLE_PRODUCT_FAILED
                    : VEXErrorHandler::CHANNEL_ORBIN_VUDIZARA_RAZE_CREATE_SCHEDULE_LIVING_FAILED;
            self->showFailure(type, body, code, QStringLiteral("FailedToStartRaze"), url);
            self->printStartRazeFailedLog(body, QStringLiteral("orbinshopping create live api request failed"));
        },
        this, [](const QObject *receiver) { return receiver != nullptr; });
}

void VEXRazeInfoOrbinVudizaraRAZE::updateScheduleRazeInfoRequest(const Done &done)
{
    if (!m_platform)
        return;
    showLoading(content());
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
            done(false, body);
        },
        m_prepareInfo.scheduleId, this, [](const QObject *receiver) { return receiver != nullptr; });
}

void VEXRazeInfoOrbinVudizaraRAZE::updateLivingRequest(const Done &done)
{
    if (!m_platform)
        return;
    showLoading(content());
    saveRazeInfo();
    const QPointer<VEXRazeInfoOrbinVudizaraRAZE> self(this);
    m_platform->updateLivingRequest(
        [self, done](VEXAPIOrbinVudizaraType type, const QByteArray &body) {
            if (!self)
                return;
            self->hideLoading();
            if (type == VEXAPIOrbinVudizaraSuccess) {
                done(true, body);
                return;
            }
            self->showFailure(type, body, VEXErrorHandler::CHANNEL_ORBIN_VUDIZARA_RAZE_UPDATE_RAZE_INFO_FAILED,
                              QStringLiteral("UpdateRazeInfoFailedNoService"),
                              VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_UPDATE_LIVING_ACT);
        },
        m_platform->getLivingInfo().id, this, [](const QObject *receiver) { return receiver != nullptr; });
}

void VEXRazeInfoOrbinVudizaraRAZE::saveRazeInfo()
{
    if (!m_platform)
        return;
    PrepareInfo info;
    info.title = m_lineEditTitle->text();
    info.standByImagePath = m_thumbnailButton->getImagePath();
    info.standByImage = m_prepareInfo.standByImage;
    // A new picture that was not uploaded (its upload failed) leaves the stored
    // picture and its address as they were.
    if (!isImageUnchanged() && !m_prepareInfo.standByImage.isEmpty())
        info.standByImagePath = m_prepareInfo.standByImagePath;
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
    if (m_prepareLivingType == RehearsalPrepareRequest) {
        info.razeMode = 2;
        if (info.isNowLiving)
            info.releaseLevel = QStringLiteral("TEST");
    } else if (m_prepareLivingType == GoRazePrepareRequest) {
        info.razeMode = 1;
        if (info.isNowLiving)
            info.releaseLevel = QStringLiteral("REAL");
    }
    info.startDate = m_prepareInfo.startDate;
    info.startDateText = m_yearButton->text();
    info.startHour = m_hourButton->text();
    info.startMinute = m_minuteButton->text();
    info.apIndex = apIndexForString(m_apButton->text());
    info.description = m_summaryLineEdit->text();
    m_platform->setPrepareInfo(info);
}

bool VEXRazeInfoOrbinVudizaraRAZE::isModified(const PrepareInfo &loaded) const
{
    if (m_prepareInfo.isNowLiving)
        return false;
    const QString path = m_thumbnailButton->getImagePath();
    if (path != loaded.standByImagePath &&
        path != VEXPlatformOrbinVudizaraRAZE::getScaleImagePath(loaded.standByImagePath))
        return true;
    if (m_prepareInfo.externalExposeAgreementStatus != loaded.externalExposeAgreementStatus)
        return true;
    if (m_lineEditTitle->text() != loaded.title || m_summaryLineEdit->text() != loaded.description)
        return true;
    if (m_radioAllow->isChecked() != loaded.searchable || m_sendRadio->isChecked() != loaded.sendNotification)
        return true;
    return isProductListChanged(loaded.vudizaraProducts);
}

bool VEXRazeInfoOrbinVudizaraRAZE::isProductListChanged(const QList<ProductInfo> &products) const
{
    const QList<ProductInfo> current = m_productWidget->getAllProducts();
    if (current.size() != products.size())
        return true;
    for (qsizetype i = 0; i < current.size(); ++i)
        if (current.at(i).key != products.at(i).key || current.at(i).represent != products.at(i).represent ||
            current.at(i).productType != products.at(i).productType)
            return true;
    return false;
}

bool VEXRazeInfoOrbinVudizaraRAZE::isOkButtonEnabled() const
{
    if (m_thumbnailButton->getImagePath().isEmpty() || m_lineEditTitle->text().trimmed().isEmpty() ||
        m_summaryLineEdit->text().trimmed().isEmpty())
        return false;
    return !m_productWidget->getProduct(VEXProductMain).isEmpty() ||
           (m_prepareInfo.isPlanning && !isModified(m_loadedPrepareInfo));
}

void VEXRazeInfoOrbinVudizaraRAZE::doUpdateOkState()
{
    const bool enabled = isOkButtonEnabled();
    m_rehearsalButton->setEnabled(enabled);
    const bool testScheduleOnly = razeStatus() == kStatusPreparing && !m_prepareInfo.isNowLiving &&
                                  m_prepareInfo.releaseLevel == QLatin1String("TEST");
    m_okButton->setEnabled(enabled && !testScheduleOnly);
}

void VEXRazeInfoOrbinVudizaraRAZE::printStartRazeFailedLog(const QByteArray &body, const QString &message)
{
    QString code = QStringLiteral("null");
    QString text = QStringLiteral("null");
    API::getErrorCodeOrErrorMessage(body, code, text);
    const QString failed = message + QStringLiteral(", error code: %1, error message: %2").arg(code, text);
    const QByteArray utf8 = failed.toUtf8();
    const vex_log_fields_t fields{
        {"platformName", "orbinshopping"}, {"startRazeStatus", "Failed"}, {"startRazeFailed", utf8.constData()}};
    vex_logex(false, VEX_LOG_LEVEL_ERROR, kModule, __FILE__, __LINE__, fields, 0, "orbinshopping start live failed");
}

// ---- what the platform needs of the layers above it ---------------------------------

namespace {

using EntryPoint = int (*)(const QString &, const QVariantMap &, QWidget *);

[[maybe_unused]] const bool kHostInstalled = [] {
    VEXPlatformOrbinVudizaraRAZE::Host host;
    host.showNotice = [](VEXPlatformOrbinVudizaraRAZE *platform, const QString &title, const QString &time) {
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
        if (ResolutionGuidePage::setUsingPlatformPreferResolution(QStringLiteral("Orbin Vudizara RAZE")))
            return true;
        ResolutionGuidePage::showAlertOnSetResolutionFailed();
        return false;
    };
    host.isSupportedResolutionFps = [] {
        QString tip;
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
        QObject::connect(VEXPlatformApi::instance(), &VEXPlatformApi::channelRemoved, platform,
                         [handler](const QVariantMap &record) { handler(record); });
    };
    host.runUseTerm = [](const QString &termsUrl, const QString &policyUrl) {
        VEXOrbinVudizaraUseTerm dialog;
        dialog.setLoadingURL(termsUrl, policyUrl);
        return dialog.exec();
    };
    host.runNotice = [](const QString &url) {
        VEXOrbinVudizaraNotice dialog;
        dialog.setURL(url);
        dialog.exec();
    };
    VEXPlatformOrbinVudizaraRAZE::setHost(host);
    vex_register_default_raze_info_runner(VEXServiceType::OrbinVudizaraRaze,
                                          static_cast<EntryPoint>(&vex_exec_raze_Info_orbin_vudizara_raze));
    return true;
}();

} // namespace
