#include "VEXRazeInfoOCB2B.h"

#include "VEXRazeInfoDualWidget.h"
#include "vex-raze-info.h"

#include <VEXAlertView.h>
#include <VEXComboBox.h>
#include <VEXEdits.h>
#include <VEXPlatformOCB2B.h>
#include <partner-gateway.h>
#include <vex-ui-modal.h>
#include <vex_channel_const.h>

#include <ocb2b-log.h>

#include <liblog.h>
#include <vex-frontend-api.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kTitleLimit = 100;
constexpr int kDescriptionLimit = 5000;
constexpr int kStatusPreparing = 1;
constexpr int kStatusAllLive = 4;

QString tr_(const char *key)
{
    const QString text = vex_translate_qstr(key);
    return text.isEmpty() ? QString::fromUtf8(key) : text;
}

QString displayOfScope(const QString &scope)
{
    for (const auto &[value, text] : VEXPlatformOCB2B::getPrivacyList()) {
        if (value.compare(scope, Qt::CaseInsensitive) == 0)
            return text;
    }
    return {};
}

// The platform's preparation step opens the dialog over the main view.
[[maybe_unused]] const bool kRunnerInstalled = [] {
    VEXPlatformOCB2B::setRazeInfoRunner([](VEXPlatformOCB2B *platform) {
        return vex_exec_raze_Info_ocb2b(platform->getChannelUUID(), platform->getInitData(), vex_get_main_view());
    });
    return true;
}();

} // namespace

VEXRazeInfoOCB2B::VEXRazeInfoOCB2B(VEXPlatformBase *platform, QWidget *parent)
    : VEXRazeInfoBase(platform, parent), m_platform(qobject_cast<VEXPlatformOCB2B *>(platform))
{
    setObjectName(QStringLiteral("VEXRazeInfoOCB2B"));
    OCB2B_INFO("OCB2B liveinfo Will show");
    buildForm();
    setWindowTitle(tr_("RazeInfo.liveinformation"));
    if (m_platform)
        m_platform->razeInfoIsShowing();
    setupFirstUI();
    connect(m_ok, &QPushButton::clicked, this, &VEXRazeInfoOCB2B::okButtonClicked);
    connect(m_cancel, &QPushButton::clicked, this, &VEXRazeInfoOCB2B::cancelButtonClicked);
    updateStepTitle(m_ok);
    const bool allLive = partner_gateway::razeStatus() == kStatusAllLive;
    m_privacy->setEnabled(!allLive);
    m_schedule->setButtonEnable(!allLive);
    doUpdateOkState();
}

VEXRazeInfoOCB2B::~VEXRazeInfoOCB2B() = default;

void VEXRazeInfoOCB2B::buildForm()
{
    QWidget *form = content();
    auto *root = new QVBoxLayout(form);
    root->setObjectName(QStringLiteral("verticalLayout"));
    root->setSpacing(0);
    root->setContentsMargins(0, 13, 0, 0);

    m_titleWidget = new QWidget(form);
    m_titleWidget->setObjectName(QStringLiteral("titleWidget"));
    auto *titleRow = new QHBoxLayout(m_titleWidget);
    titleRow->setSpacing(0);
    titleRow->setContentsMargins(19, 0, 25, 0);
    auto *dual = new VEXRazeInfoDualWidget(m_titleWidget);
    dual->setObjectName(QStringLiteral("dualWidget"));
    titleRow->addWidget(dual);
    titleRow->addStretch();
    root->addWidget(m_titleWidget);

    auto *mid = new QWidget(form);
    mid->setObjectName(QStringLiteral("midwidget"));
    auto *formLayout = new QFormLayout(mid);
    formLayout->setObjectName(QStringLiteral("formLayout"));
    formLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    formLayout->setLabelAlignment(Qt::AlignLeft | Qt::AlignTop);
    formLayout->setHorizontalSpacing(10);
    formLayout->setVerticalSpacing(10);
    formLayout->setContentsMargins(23, 0, 25, 11);
    auto label = [mid](const char *name, const char *key) {
        auto *row = new QLabel(tr_(key), mid);
        row->setObjectName(QString::fromLatin1(name));
        return row;
    };
    m_schedule = new VEXRazeInfoOCB2BScheduleButton(mid);
    m_schedule->setObjectName(QStringLiteral("sPushButton"));
    m_schedule->setFocusPolicy(Qt::NoFocus);
    formLayout->addRow(label("label_2", "RazeInfo.Youtube.scheduled.title"), m_schedule);
    m_titleLabel = label("titleLabel_2", "RazeInfo.base.Title");
    m_title = new VEXLineEdit(mid);
    m_title->setObjectName(QStringLiteral("lineEditTitle"));
    formLayout->addRow(m_titleLabel, m_title);
    m_privacy = new VEXComboBox(mid);
    m_privacy->setObjectName(QStringLiteral("comboBoxPrivacy"));
    formLayout->addRow(label("label", "RazeInfo.Youtube.privacy"), m_privacy);
    m_description = new VEXTextEdit(mid);
    m_description->setObjectName(QStringLiteral("textEditDescribe"));
    m_description->setAcceptRichText(false);
    formLayout->addRow(label("describeLabel", "RazeInfo.Base.Description"), m_description);
    root->addWidget(mid, 1);

    auto *bottom = new QWidget(form);
    bottom->setObjectName(QStringLiteral("bottomWidget"));
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 11);
    auto *line = new QWidget(bottom);
    line->setObjectName(QStringLiteral("lineView"));
    line->setFixedHeight(1);
    bottomLayout->addWidget(line);
    auto *buttons = new QWidget(bottom);
    buttons->setObjectName(QStringLiteral("bottomButtonWidget"));
    auto *buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setSpacing(10);
    buttonsLayout->setContentsMargins(-1, 0, 30, 0);
    buttonsLayout->addStretch();
    m_cancel = new QPushButton(tr_("Cancel"), buttons);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setProperty("useFor", QStringLiteral("Cancel"));
    m_ok = new QPushButton(tr_("OK"), buttons);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setProperty("useFor", QStringLiteral("Ok"));
    for (QPushButton *button : {m_cancel, m_ok}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        buttonsLayout->addWidget(button);
    }
    bottomLayout->addWidget(buttons);
    root->addWidget(bottom);
    form->setFocusPolicy(Qt::StrongFocus);
}

void VEXRazeInfoOCB2B::setupFirstUI()
{
    if (auto *dual = findChild<VEXRazeInfoDualWidget *>(QStringLiteral("dualWidget"))) {
        dual->setText(m_platform ? m_platform->getChannelName() : QString());
        dual->setUUID(channelUuid());
    }
    m_titleLabel->setText(QStringLiteral("<html><head/><body><p style='white-space: pre-wrap;'>%1<span "
                                         "style='color:#c34151;font-weight:normal;'> *</span></p></body></html>")
                              .arg(tr_("RazeInfo.base.Title")));
    QWidget *resolution = createResolutionButtonsFrame(true);
    resolution->setParent(m_titleWidget);
    m_titleWidget->layout()->addWidget(resolution);
    m_title->clear();
    m_description->clear();
    m_description->setPlaceholderText(tr_("Raze.info.Description"));
    m_privacy->clear();
    for (const auto &[value, text] : VEXPlatformOCB2B::getPrivacyList())
        m_privacy->addItem(text);
    refreshUI();
    connect(m_schedule, &QPushButton::pressed, this, &VEXRazeInfoOCB2B::scheduleButtonClicked);
    connect(m_schedule, &VEXRazeInfoOCB2BScheduleButton::menuItemClicked, this, &VEXRazeInfoOCB2B::scheduleItemClick);
    connect(m_title, &QLineEdit::textChanged, this, &VEXRazeInfoOCB2B::titleEdited, Qt::QueuedConnection);
    connect(m_description, &QTextEdit::textChanged, this, &VEXRazeInfoOCB2B::descriptionEdited, Qt::QueuedConnection);
    if (m_platform)
        connect(
            m_platform, &VEXPlatformOCB2B::closeDialogByExpired, this,
            [this] {
                hideLoading();
                reject();
            },
            Qt::DirectConnection);
}

void VEXRazeInfoOCB2B::refreshUI()
{
    refreshTitleDescri();
    refreshSchedulePopButton();
    if (!m_platform)
        return;
    const QString text = displayOfScope(m_platform->getTempSelectData().scope);
    if (!text.isEmpty())
        m_privacy->setCurrentText(text);
}

void VEXRazeInfoOCB2B::refreshTitleDescri()
{
    if (!m_platform)
        return;
    const VEXOCB2BLiveinfoData &record = m_platform->getTempSelectData();
    m_title->setText(record.title);
    m_title->setCursorPosition(0);
    m_description->setPlainText(record.description);
}

void VEXRazeInfoOCB2B::refreshSchedulePopButton()
{
    if (!m_platform)
        return;
    const VEXOCB2BLiveinfoData &record = m_platform->getTempSelectData();
    m_schedule->setupButton(record.isNormalRaze ? tr_("New") : record.title, record.startTimeShort);
}

void VEXRazeInfoOCB2B::doUpdateOkState()
{
    m_ok->setEnabled(!m_title->text().trimmed().isEmpty());
}

void VEXRazeInfoOCB2B::scheduleButtonClicked()
{
    vex_ui_step(false, OCB2B_MODULE, "OCB2B liveinfo schedule pop button click", "Click", __FILE__, __LINE__);
    if (!m_schedule->getMenuHide() || !m_platform)
        return;
    m_entries = {
        {QString(), tr_("RazeInfo.raze.loading.scheduled"), QString(), VEXRazeInfoOCB2BScheduleEntry::Loading}};
    m_platform->requestScheduleList(
        [this](bool) {
            if (!m_schedule->isMenuNULL() && !m_schedule->getMenuHide())
                reloadScheduleList();
        },
        m_schedule);
    m_schedule->showScheduleMenu(m_entries);
}

void VEXRazeInfoOCB2B::reloadScheduleList()
{
    m_entries.clear();
    for (const VEXOCB2BLiveinfoData &record : m_platform->getScheduleDatas()) {
        if (record.razeId != m_platform->tempSelectId)
            m_entries.append(
                {record.razeId, record.title, record.startTimeUTC, VEXRazeInfoOCB2BScheduleEntry::Reserved});
    }
    if (!m_platform->getTempSelectData().isNormalRaze)
        m_entries.prepend({QString(), tr_("New"), tr_("New"), VEXRazeInfoOCB2BScheduleEntry::NewLive});
    if (m_entries.isEmpty())
        m_entries.append({QString(), tr_("New"), tr_("RazeInfo.Youtube.no.scheduled"),
                          VEXRazeInfoOCB2BScheduleEntry::NothingReserved});
    m_schedule->showScheduleMenu(m_entries);
}

void VEXRazeInfoOCB2B::scheduleItemClick(const QString &selectID)
{
    const auto entry =
        std::find_if(m_entries.begin(), m_entries.end(),
                     [&selectID](const VEXRazeInfoOCB2BScheduleEntry &item) { return item.id == selectID; });
    if (entry == m_entries.end() || (entry->type != VEXRazeInfoOCB2BScheduleEntry::NewLive &&
                                     entry->type != VEXRazeInfoOCB2BScheduleEntry::Reserved))
        return;
    if (m_platform->tempSelectId == selectID)
        return;
    if (m_platform->getTempSelectData().isNormalRaze && entry->type == VEXRazeInfoOCB2BScheduleEntry::Reserved)
        saveTempNormalDataWhenSwitch();
    m_platform->tempSelectId = selectID;
    refreshUI();
}

void VEXRazeInfoOCB2B::saveTempNormalDataWhenSwitch()
{
    VEXOCB2BLiveinfoData &normal = m_platform->tempNormalRazeData;
    normal.title = m_title->text();
    normal.description = m_description->toPlainText();
    const int index = m_privacy->currentIndex();
    const auto &privacy = VEXPlatformOCB2B::getPrivacyList();
    if (index >= 0 && index < int(privacy.size()))
        normal.scope = privacy[size_t(index)].first;
}

void VEXRazeInfoOCB2B::titleEdited()
{
    QString text = m_title->text();
    const bool tooLong = text.size() > kTitleLimit;
    if (tooLong)
        text.truncate(kTitleLimit);
    if (text != m_title->text()) {
        const bool blocked = m_title->blockSignals(true);
        m_title->setText(text);
        m_title->blockSignals(blocked);
    }
    doUpdateOkState();
    if (tooLong)
        VEXAlertView::warning(
            this, tr_("Alert.Title"),
            tr_("RazeInfo.Title.Length.Check.arg")
                .arg(kTitleLimit)
                .arg(m_platform ? m_platform->getInitData().value(channel_data::g_channelName).toString() : QString()),
            QDialogButtonBox::Ok, QDialogButtonBox::Ok);
}

void VEXRazeInfoOCB2B::descriptionEdited()
{
    const QString text = m_description->toPlainText();
    if (text.size() > kDescriptionLimit) {
        const bool blocked = m_description->blockSignals(true);
        m_description->setPlainText(text.left(kDescriptionLimit));
        VEXAlertView::warning(this, tr_("Alert.Title"),
                              tr_("RazeInfo.Youtube.Description.Length.Check.arg")
                                  .arg(m_platform ? m_platform->getChannelName() : QString()),
                              QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        m_description->blockSignals(blocked);
    }
    doUpdateOkState();
}

void VEXRazeInfoOCB2B::okButtonClicked()
{
    vex_ui_step(false, OCB2B_MODULE, "OCB2B liveinfo OK Button Click", "Click", __FILE__, __LINE__);
    saveDateWhenClickButton();
}

void VEXRazeInfoOCB2B::saveDateWhenClickButton()
{
    if (isLoading()) {
        OCB2B_INFO("OCB2B ignore OK Button Click, because is loading");
        return;
    }
    if (!m_platform)
        return;
    showLoading(content());
    VEXOCB2BLiveinfoData record = m_platform->getTempSelectData();
    record.title = m_title->text();
    record.description = m_description->toPlainText();
    const int index = m_privacy->currentIndex();
    const auto &privacy = VEXPlatformOCB2B::getPrivacyList();
    if (index >= 0 && index < int(privacy.size()))
        record.scope = privacy[size_t(index)].first;
    m_platform->lastFailureText.clear();
    m_platform->saveSettings(
        [this](bool ok) {
            hideLoading();
            OCB2B_INFO("OCB2B liveinfo Save %s", ok ? "succeed" : "failed");
            if (partner_gateway::razeStatus() == kStatusPreparing) {
                const std::string channelId = m_platform->subChannelID().toStdString();
                const std::string failure = m_platform->lastFailureText.toStdString();
                vex_log_fields_t fields{{"platformName", "ORBIN Cloud B2B"},
                                        {"startRazeStatus", ok ? "Success" : "Failed"}};
                if (!ok)
                    fields.emplace_back("startRazeFailed", failure.c_str());
                fields.emplace_back("channelID", channelId.c_str());
                if (ok)
                    VEX_LOGEX(VEX_LOG_LEVEL_INFO, OCB2B_MODULE, fields, "OCB2B start live success");
                else
                    VEX_LOGEX(VEX_LOG_LEVEL_ERROR, OCB2B_MODULE, fields, "OCB2B start live failed");
            }
            if (ok)
                accept();
        },
        record, this);
}

void VEXRazeInfoOCB2B::cancelButtonClicked()
{
    vex_ui_step(false, OCB2B_MODULE, "OCB2B liveinfo Cancel Button Click", "Click", __FILE__, __LINE__);
    reject();
}

void VEXRazeInfoOCB2B::showEvent(QShowEvent *event)
{
    showLoading(content());
    if (!m_platform || m_platform->getSelectData().razeId.isEmpty()) {
        hideLoading();
        VEXRazeInfoBase::showEvent(event);
        return;
    }
    m_platform->requestCurrentSelectData(
        [this](bool ok) {
            refreshUI();
            hideLoading();
            if (!ok && partner_gateway::razeStatus() != kStatusPreparing)
                reject();
        },
        this);
    VEXRazeInfoBase::showEvent(event);
}
