/*
 * Edits one live record at a time, either a new live or a scheduled one. The platform's
 * tempSelectId names the record being edited, and the refresh methods read it through
 * getTempSelectData. Picking a schedule entry changes that id and refills the form, after text
 * typed for a new live has been set aside in tempNormalRazeData. OK puts the widgets' values into
 * a copy of the record and passes it to saveSettings, whose result comes back through a callback.
 * The schedule list and the record's current data are also loaded by request, with callbacks that
 * refresh the view.
 */
#include "VEXRazeInfoOCB2B.h"

#include "VEXRazeInfoDualWidget.h"
#include "vex-raze-info.h"

#include <VEXAlertView.h>
#include <VEXComboBox.h>
#include <VEXEdits.h>
#include <VEXPlatformOCB2B.h>
#include <VEXScheduleCombox.h>
#include <VEXScheduleComboxMenu.h>
#include <partner-gateway.h>
#include <vex-platform-names.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>
#include <vex_channel_const.h>

#include <ocb2b-log.h>

#include <liblog.h>
#include <vex-frontend-api.h>

#include <QFormLayout>
#include <QSpacerItem>
#include <QListWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kTitleLimit = 100;
// Compared with QString::size, which counts UTF-16 units: an emoji outside the basic plane counts
// as two.
constexpr int kDescriptionLimit = 5000;
constexpr int kStatusAllLive = 4;

// Case is ignored in the match. An unknown scope gives an empty text, which refreshUI takes as a
// sign to leave the privacy box unchanged.
QString displayOfScope(const QString &scope)
{
    for (const auto &[value, text] : VEXPlatformOCB2B::getPrivacyList()) {
        if (value.compare(scope, Qt::CaseInsensitive) == 0)
            return text;
    }
    return {};
}

VEXScheComboxItemData scheduleEntry(const QString &id, const QString &title, const QString &timeText, int type)
{
    VEXScheComboxItemData entry;
    entry.id = id;
    entry.title = title;
    entry.timeText = timeText;
    entry.type = type;
    return entry;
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
    : VEXRazeInfoPartnerBase(platform, parent, QStringLiteral("OCB2B"), OCB2B_MODULE, OCB2B_MODULE, "ORBIN Cloud B2B"),
      m_platform(qobject_cast<VEXPlatformOCB2B *>(platform))
{
    setObjectName(QStringLiteral("VEXRazeInfoOCB2B"));
    vex_add_css(content(), {QStringLiteral("VEXRazeInfoOCB2B")});
    OCB2B_INFO("OCB2B liveinfo Will show");
    buildForm();
    setWindowTitle(text("RazeInfo.liveinformation"));
    // Called before setupFirstUI, which is the first to read the platform's temporary record;
    // whatever this call does to that record must be done by then.
    if (m_platform)
        m_platform->razeInfoIsShowing();
    setupFirstUI();
    // The platform's open live-information dialog.
    if (m_platform)
        m_platform->data().alertParent = this;
    updateStepTitle(m_ok);
    // In this status the privacy and the schedule choice are locked, while title and description
    // stay editable.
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
    // setupFirstUI finds the widget by this name. If the two differ, the lookup returns null and
    // the channel name and UUID are silently not set.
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
    formLayout->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    formLayout->setHorizontalSpacing(10);
    formLayout->setVerticalSpacing(10);
    // A margin of -1 leaves the bottom margin to the style's default.
    formLayout->setContentsMargins(23, 0, 25, -1);
    auto label = [mid](const char *name, const char *key) {
        auto *row = new QLabel(text(key), mid);
        row->setObjectName(QString::fromLatin1(name));
        return row;
    };
    m_schedule = new VEXScheduleCombox(mid);
    m_schedule->setObjectName(QStringLiteral("sPushButton"));
    m_schedule->setFocusPolicy(Qt::NoFocus);
    formLayout->addRow(label("label_2", "RazeInfo.Youtube.scheduled.title"), m_schedule);
    m_titleLabel = label("titleLabel_2", "RazeInfo.base.Title");
    m_title = new VEXLineEdit(mid);
    m_title->setObjectName(QStringLiteral("lineEditTitle"));
    m_title->setSizePolicy(QSizePolicy::Expanding, m_title->sizePolicy().verticalPolicy());
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    formLayout->addRow(m_titleLabel, m_title);
    m_privacy = new VEXComboBox(mid);
    m_privacy->setObjectName(QStringLiteral("comboBoxPrivacy"));
    formLayout->addRow(label("label", "RazeInfo.Youtube.privacy"), m_privacy);
    m_description = new VEXTextEdit(mid);
    m_description->setObjectName(QStringLiteral("textEditDescribe"));
    m_description->setAcceptRichText(false);
    formLayout->addRow(label("describeLabel", "RazeInfo.Base.Description"), m_description);
    // rowCount() is one past the last row: with four rows, 0 to 3, the spacer goes into row 4,
    // where it can take spare height below the description.
    formLayout->setItem(formLayout->rowCount(), QFormLayout::LabelRole,
                        new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The middle part has the only stretch factor in this column, so extra height goes to it and
    // not to the title or button rows.
    root->addWidget(mid, 1);

    QWidget *bottom = createBottomButtons(form, QMargins(0, 0, 0, 11), QMargins(-1, 0, 30, 0), -1);
    root->addWidget(bottom);
    // Lets a click on an empty part of the form take the focus out of a text field.
    form->setFocusPolicy(Qt::StrongFocus);
}

void VEXRazeInfoOCB2B::setupFirstUI()
{
    if (auto *dual = findChild<VEXRazeInfoDualWidget *>(QStringLiteral("dualWidget"))) {
        dual->setText(m_platform ? channelNameConvertMultiLang(m_platform->getChannelName()) : QString());
        dual->setUUID(channelUuid());
    }
    setRequiredCaption(m_titleLabel, text("RazeInfo.base.Title"));
    QWidget *resolution = createResolutionButtonsFrame(true);
    resolution->setParent(m_titleWidget);
    m_titleWidget->layout()->addWidget(resolution);
    m_title->clear();
    m_description->clear();
    m_description->setPlaceholderText(text("Raze.info.Description"));
    m_privacy->clear();
    // Items are added in list order, so a combo index is also an index into getPrivacyList. Both
    // places that read the scope back depend on this; sorting or filtering the box would save the
    // wrong scope.
    for (const auto &[value, text] : VEXPlatformOCB2B::getPrivacyList())
        m_privacy->addItem(text);
    // The first fill comes before the connections below, so it runs none of these handlers. Later
    // refreshes do trigger them.
    refreshUI();
    connect(m_schedule, &QPushButton::pressed, this, &VEXRazeInfoOCB2B::scheduleButtonClicked);
    connect(m_schedule, &VEXScheduleCombox::menuItemClicked, this, &VEXRazeInfoOCB2B::scheduleItemClick);
    setTitleEdit(m_title, kTitleLimit);
    // Queued because the handler may replace the whole text and open an alert, which should wait
    // until the editor has finished its own change.
    connect(m_description, &QTextEdit::textChanged, this, &VEXRazeInfoOCB2B::descriptionEdited, Qt::QueuedConnection);
    closeWhenSignInExpired();
}

void VEXRazeInfoOCB2B::refreshUI()
{
    refreshTitleDescri();
    refreshSchedulePopButton();
    if (!m_platform)
        return;
    // The box is set by display text because the record stores the scope value. If no text
    // matches, the previous selection stays.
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
    // setText leaves the cursor at the end, which would scroll a long title so that its beginning
    // is hidden.
    m_title->setCursorPosition(0);
    // Set as plain text, so a description containing tags shows them literally and is saved
    // unchanged.
    m_description->setPlainText(record.description);
}

void VEXRazeInfoOCB2B::refreshSchedulePopButton()
{
    if (!m_platform)
        return;
    const VEXOCB2BLiveinfoData &record = m_platform->getTempSelectData();
    // A new live is labelled with the translated word for new instead of its title; a scheduled
    // one shows its own title.
    m_schedule->setupButton(record.isNormalRaze ? text("New") : record.title, record.startTimeShort);
}

void VEXRazeInfoOCB2B::doUpdateOkState()
{
    // A title of nothing but spaces counts as empty here. The trimming serves this test alone: the
    // save takes the title as typed.
    m_ok->setEnabled(!m_title->text().trimmed().isEmpty());
}

void VEXRazeInfoOCB2B::scheduleButtonClicked()
{
    vex_ui_step(false, OCB2B_MODULE, "OCB2B liveinfo schedule pop button click", "Click", __FILE__, __LINE__);
    // A press while the menu is already open starts no second request.
    if (!m_schedule->getMenuHide() || !m_platform)
        return;
    m_entries = {scheduleEntry(QString(), text("RazeInfo.raze.loading.scheduled"), QString(), VEXScheItemLoading)};
    // The reply may arrive after the user has closed the menu, so the list is rebuilt only if the
    // menu still exists and is open; otherwise a late reply would pop it up again. The result flag
    // is ignored, and the list then shows whatever schedules the platform holds.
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
    // Offers what is not currently selected. With schedules A and B: while A is edited the list is
    // New, B; while a new live is edited it is A, B. With no schedules and a new live, a single
    // hint row remains, which cannot be chosen.
    m_entries.clear();
    for (const VEXOCB2BLiveinfoData &record : m_platform->getScheduleDatas()) {
        if (record.razeId != m_platform->tempSelectId)
            m_entries.push_back(scheduleEntry(record.razeId, record.title, record.startTimeUTC, VEXScheItemScheduled));
    }
    if (!m_platform->getTempSelectData().isNormalRaze)
        m_entries.insert(m_entries.begin(), scheduleEntry(QString(), text("New"), text("New"), VEXScheItemNormal));
    if (m_entries.empty())
        m_entries.push_back(
            scheduleEntry(QString(), text("New"), text("RazeInfo.Youtube.no.scheduled"), VEXScheItemEmptyHint));
    m_schedule->showScheduleMenu(m_entries);
}

void VEXRazeInfoOCB2B::scheduleItemClick(const QString &selectID)
{
    const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&selectID](const VEXScheComboxItemData &item) { return item.id == selectID; });
    // The loading and hint rows have an empty id, just like the row for a new live, so the id
    // alone cannot tell them apart. The type check rejects rows that are not a real choice.
    if (entry == m_entries.end() || (entry->type != VEXScheItemNormal && entry->type != VEXScheItemScheduled))
        return;
    // Picking the current record again must not refresh the form, as that would discard unsaved
    // edits.
    if (m_platform->tempSelectId == selectID)
        return;
    // Must run before the id changes and refreshUI overwrites the widgets, or the typed text would
    // be lost. This covers leaving a new live; edits to a scheduled record are not kept when
    // switching away from it.
    if (m_platform->getTempSelectData().isNormalRaze && entry->type == VEXScheItemScheduled)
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
    // The index is -1 when nothing is selected; the scope stored before is then kept.
    if (index >= 0 && index < int(privacy.size()))
        normal.scope = privacy[size_t(index)].first;
}

void VEXRazeInfoOCB2B::descriptionEdited()
{
    const QString description = m_description->toPlainText();
    if (description.size() > kDescriptionLimit) {
        // With signals blocked, replacing the text does not queue this handler again. A text of
        // 5003 units is cut to its first 5000 before the alert opens, and the earlier blocking
        // state is restored afterwards.
        const bool blocked = m_description->blockSignals(true);
        m_description->setPlainText(description.left(kDescriptionLimit));
        VEXAlertView::warning(this, text("Alert.Title"),
                              text("RazeInfo.Youtube.Description.Length.Check.arg")
                                  .arg(m_platform ? m_platform->getChannelName() : QString()),
                              QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        m_description->blockSignals(blocked);
    }
    doUpdateOkState();
}

void VEXRazeInfoOCB2B::okButtonClicked()
{
    saveDateWhenClickButton();
}

void VEXRazeInfoOCB2B::saveDateWhenClickButton()
{
    // Nothing is saved when beginSave refuses or there is no platform.
    if (!m_platform || !beginSave())
        return;
    // Works on a copy, so the platform's temporary record stays untouched here, and fields without
    // a widget are passed on unchanged.
    VEXOCB2BLiveinfoData record = m_platform->getTempSelectData();
    record.title = m_title->text();
    record.description = m_description->toPlainText();
    const int index = m_privacy->currentIndex();
    const auto &privacy = VEXPlatformOCB2B::getPrivacyList();
    if (index >= 0 && index < int(privacy.size()))
        record.scope = privacy[size_t(index)].first;
    m_platform->saveSettings([this](bool ok) { saveFinished(ok); }, record, this);
}

void VEXRazeInfoOCB2B::showEvent(QShowEvent *event)
{
    showLoading(content());
    // A selected record without an id has nothing to fetch, so the loading view goes away at once
    // and the form keeps what the constructor filled in. The base handler must run on this path
    // too.
    if (!m_platform || m_platform->getSelectData().razeId.isEmpty()) {
        hideLoading();
        VEXRazeInfoBase::showEvent(event);
        return;
    }
    // The form is refilled by the refreshUI step handed to loadFinished, since the constructor
    // filled it from data held before this request. The loading view covers the form in the
    // meantime.
    m_platform->requestCurrentSelectData([this](bool ok) { loadFinished(ok, [this] { refreshUI(); }); }, this);
    VEXRazeInfoBase::showEvent(event);
}
