/*
 * Builds the dialog, fills it from the platform's working live and sends the user's choice back.
 * If the working live is a scheduled one and nothing is on air, the list is fetched first to see
 * whether it still exists. m_selectedId carries the choice, negative for the new live, and
 * scheduleItemClick and showNewLive switch the fields to match it. OK, Rehearsal and the channel
 * store's start signals meet in onOk, which has a scheduled live checked by the service before
 * applyChoice saves it. Service answers arrive later, so their callbacks hold the dialog through a
 * QPointer.
 */
#include "VEXRazeInfoOrbinTV.h"

#include "VEXRazeInfoDualWidget.h"
#include "VEXScheRazeNotice.h"
#include "VEXScheduleCombox.h"
#include "VEXScheduleComboxMenu.h"
#include "VEXSelectImageButton.h"
#include "vex-raze-info.h"

#include <IVEXPlatformHost.h>
#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXDateFormate.h>
#include <vex-raze-info-runner.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <liblog.h>
#include <vex-frontend-api.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr const char *kModule = "VEXRazeInfoOrbinTV";
constexpr int kTitleLimit = 75;
// Compared with the host's getRazeStatus(). Without a host razeStatus() gives 0, which matches
// none of these, so the dialog then counts as neither preparing nor live.
constexpr int kStatusPreparing = 1;
constexpr int kStatusStarted = 3;
constexpr int kStatusAllLive = 4;

// A key without a translation is shown as it stands rather than as an empty label.
QString tr_(const char *key)
{
    const QString text = vex_translate_qstr(key);
    return text.isEmpty() ? QString::fromUtf8(key) : text;
}

void uiStep(const char *control)
{
    vex_ui_step(false, kModule, control, "Click", __FILE__, __LINE__);
}

using EntryPoint = int (*)(const QString &, const QVariantMap &, QWidget *);

// The platform's preparation step opens the dialog over the main view, and
// its activation shows the scheduled-live notice there.
[[maybe_unused]] const bool kRunnersInstalled = [] {
    // This registration runs during static initialisation, when no window can exist yet, so the
    // lambdas ask for the main view only when they are called.
    VEXPlatformOrbinTV::setRazeInfoRunner(
        [](VEXPlatformOrbinTV *platform) { return vex_exec_raze_Info_orbintv(platform, vex_get_main_view()); });
    VEXPlatformOrbinTV::setScheRazeNoticeRunner(
        [](VEXPlatformOrbinTV *platform, const QString &title, const QString &time) {
            VEXScheRazeNotice notice(platform, title, time, vex_get_main_view());
            notice.exec();
        });
    vex_register_default_raze_info_runner(VEXServiceType::OrbinTV,
                                          static_cast<EntryPoint>(&vex_exec_raze_Info_orbintv));
    return true;
}();

constexpr QSize kDialogSize{618, 518};

} // namespace

// The order matters: buildForm creates the widgets that the connections need, and setupFields
// fills them before the title's change signal is connected. The cast gives null for another kind
// of platform, so the methods that can run without one test m_platform first.
VEXRazeInfoOrbinTV::VEXRazeInfoOrbinTV(VEXPlatformBase *platform, const QVariantMap &record, QWidget *parent)
    : VEXRazeInfoBase(platform, parent), m_platform(qobject_cast<VEXPlatformOrbinTV *>(platform)), m_record(record)
{
    setObjectName(QStringLiteral("VEXRazeInfoOrbinTV"));
    // The base's sheet is already parsed for the children it built; on an
    // unpolished dialog a changed sheet is only stored, so the form's own
    // rules would never apply. Polished first, the change repolishes.
    ensurePolished();
    vex_add_css(this, {QStringLiteral("VEXLiveinfoOrbinTV")});
    // The platform's open live-information dialog, weakly held.
    if (m_platform)
        m_platform->data().alertParent = this;
    setWindowTitle(tr_("RazeInfo.liveinformation"));
    // Over the base's own size: resize alone would be clamped to it.
    setFixedSize(kDialogSize);
    initSize(kDialogSize);
    setResizeEnabled(false);
    setHasCloseButton(false);
    buildForm();
    connect(m_ok, &QPushButton::clicked, this, &VEXRazeInfoOrbinTV::okButtonClicked);
    connect(m_cancel, &QPushButton::clicked, this, &VEXRazeInfoOrbinTV::cancelButtonClicked);
    connect(m_rehearsal, &QPushButton::clicked, this, &VEXRazeInfoOrbinTV::rehearsalButtonClicked);
    connect(m_thumbnail, &VEXSelectImageButton::takeButtonClicked, this,
            [] { uiStep("Orbin TV RazeInfo's Thumbnail Take Button"); });
    connect(m_thumbnail, &VEXSelectImageButton::selectButtonClicked, this,
            [] { uiStep("Orbin TV RazeInfo's Thumbnail Select Button"); });
    connect(m_thumbnail, &VEXSelectImageButton::imageSelected, this, &VEXRazeInfoOrbinTV::onImageSelected);
    connect(m_scheduleBox, &QPushButton::pressed, this, &VEXRazeInfoOrbinTV::scheduleButtonClicked);
    connect(m_scheduleBox, &VEXScheduleCombox::menuItemClicked, this, &VEXRazeInfoOrbinTV::scheduleItemClick);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // The channel store can start or stop from outside the dialog. Its signals use the same slots
    // as the buttons, so they pass the same checks in onOk.
    connect(store, &VEXChannelDataAPI::toStartBroadcastInInfoView, this, &VEXRazeInfoOrbinTV::okButtonClicked);
    connect(store, &VEXChannelDataAPI::toStartRehearsal, this, &VEXRazeInfoOrbinTV::rehearsalButtonClicked);
    connect(store, &VEXChannelDataAPI::toStopRehearsal, this, &VEXRazeInfoOrbinTV::cancelButtonClicked);
    if (m_platform) {
        // Direct connections run the slot inside the emit, so the overlay is up, or the dialog
        // rejected, before the platform carries on. The slots touch widgets, so these signals must
        // be emitted on the main thread.
        connect(m_platform, &VEXPlatformOrbinTV::apiRequestFailed, this, &VEXRazeInfoOrbinTV::onApiRequestFailed,
                Qt::DirectConnection);
        connect(m_platform, &VEXPlatformOrbinTV::closeDialogByExpired, this, &QDialog::reject, Qt::DirectConnection);
    }
    updateStepTitle(m_ok);
    setupFields();
    // After the opening title is in: only the user's edits are cut and warned about.
    connect(m_titleEdit, &QLineEdit::textChanged, this, &VEXRazeInfoOrbinTV::titleEdited, Qt::QueuedConnection);
}

VEXRazeInfoOrbinTV::~VEXRazeInfoOrbinTV() = default;

int VEXRazeInfoOrbinTV::razeStatus() const
{
    IVEXPlatformHost *host = VEXPlatformBase::host();
    return host ? host->getRazeStatus() : 0;
}

void VEXRazeInfoOrbinTV::buildForm()
{
    QWidget *form = content();
    auto *root = new QVBoxLayout(form);
    root->setObjectName(QStringLiteral("verticalLayout"));
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_titleWidget = new QWidget(form);
    m_titleWidget->setObjectName(QStringLiteral("otvTitleWidget"));
    m_titleWidget->setFixedHeight(195);
    m_titleWidget->installEventFilter(this);
    auto *dual = new VEXRazeInfoDualWidget(m_titleWidget);
    dual->setObjectName(QStringLiteral("dualWidget"));
    // Placed by hand and not added to titleLayout, so it overlaps the area the layout manages. The
    // raise() below keeps it above the thumbnail column.
    dual->setGeometry(25, 30, 181, 81);
    dual->setText(tr_("ORBIN TV"));
    dual->setUUID(channelUuid());
    m_thumbnail = new VEXSelectImageButton(m_titleWidget);
    m_thumbnail->setObjectName(QStringLiteral("thumbnailButton"));
    m_thumbnail->setFixedSize(214, 120);
    m_guideLabel = new QLabel(m_titleWidget);
    m_guideLabel->setObjectName(QStringLiteral("otvGuidelabel"));
    m_guideLabel->setAlignment(Qt::AlignCenter);
    auto *titleLayout = new QVBoxLayout(m_titleWidget);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    auto *topRow = new QHBoxLayout;
    topRow->setContentsMargins(0, 35, 24, 0);
    topRow->setSpacing(0);
    topRow->addStretch();
    topRow->addWidget(createResolutionButtonsFrame(false));
    titleLayout->addLayout(topRow);
    titleLayout->addSpacing(23);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_thumbnail, 0, Qt::AlignHCenter);
    column->addSpacing(7);
    column->addWidget(m_guideLabel);
    titleLayout->addLayout(column);
    titleLayout->addStretch();
    dual->raise();
    root->addWidget(m_titleWidget);

    auto *middle = new QWidget(form);
    middle->setObjectName(QStringLiteral("midwidget"));
    auto *fields = new QFormLayout(middle);
    fields->setObjectName(QStringLiteral("formLayout"));
    fields->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    fields->setHorizontalSpacing(20);
    fields->setVerticalSpacing(10);
    fields->setContentsMargins(24, 0, 24, 0);
    auto *scheduleLabel = new QLabel(tr_("RazeInfo.Youtube.scheduled.title"), middle);
    scheduleLabel->setObjectName(QStringLiteral("scheduleLabel"));
    scheduleLabel->setFixedWidth(96);
    m_scheduleBox = new VEXScheduleCombox(middle);
    m_scheduleBox->setObjectName(QStringLiteral("scheCombox"));
    m_scheduleBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_scheduleBox->setFocusPolicy(Qt::NoFocus);
    fields->addRow(scheduleLabel, m_scheduleBox);
    auto *titleLabel = new QLabel(tr_("RazeInfo.base.Title"), middle);
    titleLabel->setObjectName(QStringLiteral("razeTitleLabel"));
    titleLabel->setFixedWidth(96);
    m_titleEdit = new QLineEdit(middle);
    m_titleEdit->setObjectName(QStringLiteral("lineEditTitle"));
    m_titleEdit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fields->addRow(titleLabel, m_titleEdit);
    root->addWidget(middle);
    // Takes up the spare height, which keeps the button bar at the bottom edge.
    root->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *bottom = new QFrame(form);
    bottom->setObjectName(QStringLiteral("bottomFrame"));
    bottom->setFrameShape(QFrame::StyledPanel);
    bottom->setFrameShadow(QFrame::Raised);
    auto *buttons = new QHBoxLayout(bottom);
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(10);
    buttons->setContentsMargins(0, 0, 30, 0);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_cancel = new QPushButton(tr_("Cancel"), bottom);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setFocusPolicy(Qt::NoFocus);
    m_cancel->setProperty("useFor", QStringLiteral("Cancel"));
    m_rehearsal = new QPushButton(tr_("Rehearsal"), bottom);
    m_rehearsal->setObjectName(QStringLiteral("rehearsalButton"));
    m_rehearsal->setProperty("useFor", QStringLiteral("Rehearsal"));
    m_ok = new QPushButton(tr_("OK"), bottom);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setFocusPolicy(Qt::NoFocus);
    m_ok->setProperty("useFor", QStringLiteral("Ok"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_rehearsal);
    buttons->addWidget(m_ok);
    root->addWidget(bottom);
    // Lets a click on an empty part of the form take the focus away from the title field.
    form->setFocusPolicy(Qt::StrongFocus);
}

// Fills the form from the platform's working live and decides what may be edited. A scheduled
// live's title and thumbnail are read only, and while on air the schedule choice is locked as
// well.
void VEXRazeInfoOrbinTV::setupFields()
{
    if (!m_platform)
        return;
    // A copy, because the callback below needs these values later and processGetScheLives
    // overwrites the platform's own object.
    const VEXPlatformOrbinTV::RazeInfo current = *m_platform->getRazeInfo();
    m_selectedId = current.oliveId;
    m_titleEdit->setText(current.title);
    const int status = razeStatus();
    m_rehearsal->setVisible(status == kStatusPreparing &&
                            VEXChannelDataAPI::getInstance()->currentSelectedCount() == 1);
    m_guideLabel->setText(current.isScheRaze ? tr_("RazeInfo.thum.schedule.diabale.edit") : QString());
    m_scheduleBox->setupButton(current.isScheRaze ? current.title : tr_("New"),
                               VEXDateFormate::timeStampToShortString(current.startDate / 1000));
    m_thumbnail->setImagePath(current.localThumbnailPath);
    const bool live = status == kStatusStarted || status == kStatusAllLive;
    m_thumbnail->setButtonEnabled(!live && !current.isScheRaze);
    m_scheduleBox->setButtonEnable(!live);
    m_titleEdit->setEnabled(!live && !current.isScheRaze);
    m_titleEdit->setCursorPosition(0);
    m_ok->setEnabled(true);
    // A new live needs no check with the service. Its title and image are kept as the draft that
    // showNewLive puts back after a look at a scheduled live.
    if (!current.isScheRaze) {
        m_savedTitle = current.title;
        m_savedImagePath = current.localThumbnailPath;
        return;
    }
    // On air the choice is locked, so the list is not fetched and m_lives stays empty; onOk allows
    // for that.
    if (live)
        return;
    // Set before the request, so that an answer arriving before the dialog is shown can clear it
    // again.
    m_loading = true;
    const QPointer<VEXRazeInfoOrbinTV> self(this);
    m_platform->getScheLives(VEXPlatformOrbinTV::CodedLivesCallback(
                                 [self, current](bool ok, int, const QList<VEXPlatformOrbinTV::RazeInfo> &lives) {
                                     if (self)
                                         self->processGetScheLives(ok, lives, current);
                                 }),
                             this, true, false, true);
}

void VEXRazeInfoOrbinTV::showEvent(QShowEvent *event)
{
    VEXRazeInfoBase::showEvent(event);
    // setupFields runs in the constructor, before there is a visible form to cover, so the overlay
    // for its request is put up here, and only if the answer is still awaited.
    if (m_loading)
        showLoading(content());
}

// Handles the answer to the opening check of a scheduled live. A failed request closes the dialog
// as rejected, a live still in the list refreshes the form and the platform's working copy, and a
// live that has gone is reported and replaced by the new live.
void VEXRazeInfoOrbinTV::processGetScheLives(bool ok, const QList<VEXPlatformOrbinTV::RazeInfo> &lives,
                                             const VEXPlatformOrbinTV::RazeInfo &current)
{
    m_loading = false;
    if (!ok) {
        hideLoading();
        reject();
        return;
    }
    // Stored before the search, since getScheRazeInfo looks in m_lives and returns a pointer into
    // it.
    m_lives = lives;
    if (const VEXPlatformOrbinTV::RazeInfo *found = getScheRazeInfo(current.oliveId)) {
        *m_platform->getRazeInfo() = *found;
        m_scheduleBox->setupButton(found->title, VEXDateFormate::timeStampToShortString(found->startDate / 1000));
        m_thumbnail->setImagePath(found->localThumbnailPath);
        m_titleEdit->setText(found->title);
        hideLoading();
        return;
    }
    // The alert over the overlay, which goes once it was answered.
    showInvalidSchedule();
    hideLoading();
    showNewLive();
}

// Switches the form to the new live: restores the draft, clears the schedule hint and unlocks the
// fields. The draft itself is only read here.
void VEXRazeInfoOrbinTV::showNewLive()
{
    m_selectedId = -1;
    m_guideLabel->clear();
    m_scheduleBox->setupButton(tr_("New"), QString());
    m_thumbnail->setImagePath(m_savedImagePath);
    // The draft title is empty if the dialog opened on a scheduled live, where setupFields saves
    // none, or if the user cleared it. Both cases take the title of the platform's immediate live.
    m_titleEdit->setText(m_savedTitle.isEmpty() && m_platform ? m_platform->getImmediateRazeInfo()->title
                                                              : m_savedTitle);
    m_thumbnail->setButtonEnabled(true);
    m_scheduleBox->setButtonEnable(true);
    m_titleEdit->setEnabled(true);
    m_ok->setEnabled(true);
}

// Returns null when the id is not in the last fetched list. The pointer leads into m_lives, so it
// must not be kept across a new assignment of that list.
const VEXPlatformOrbinTV::RazeInfo *VEXRazeInfoOrbinTV::getScheRazeInfo(int oliveId) const
{
    for (const VEXPlatformOrbinTV::RazeInfo &info : m_lives) {
        if (info.oliveId == oliveId)
            return &info;
    }
    return nullptr;
}

void VEXRazeInfoOrbinTV::scheduleButtonClicked()
{
    uiStep("Orbin TV liveinfo schedule pop button click");
    // A press while the list is already open starts no second request.
    if (!m_platform || (!m_scheduleBox->isMenuNULL() && !m_scheduleBox->getMenuHide()))
        return;
    VEXScheComboxItemData loading;
    loading.title = tr_("RazeInfo.raze.loading.scheduled");
    loading.type = VEXScheItemLoading;
    m_entries = {loading};
    const QPointer<VEXRazeInfoOrbinTV> self(this);
    m_platform->getScheLives(
        VEXPlatformOrbinTV::LivesCallback([self](bool ok, const QList<VEXPlatformOrbinTV::RazeInfo> &lives) {
            if (self)
                self->processRefreshScheLives(ok, lives);
        }),
        this, true, true, true);
    // Opens at once with the single loading row; processRefreshScheLives fills in the real entries
    // when the answer comes.
    m_scheduleBox->showScheduleMenu(m_entries);
}

// Replaces the loading row with the entries to choose from. After a failed request the old m_lives
// is kept and no scheduled lives are offered, but the list still gets its new-live or hint row.
void VEXRazeInfoOrbinTV::processRefreshScheLives(bool ok, const QList<VEXPlatformOrbinTV::RazeInfo> &lives)
{
    if (ok)
        m_lives = lives;
    // If the user has closed the list meanwhile, the fresh lives are kept but the list is not
    // opened again.
    if (m_scheduleBox->isMenuNULL() || m_scheduleBox->getMenuHide())
        return;
    m_entries.clear();
    if (ok) {
        for (const VEXPlatformOrbinTV::RazeInfo &info : lives) {
            // The live already chosen is left out, as picking it would change nothing.
            if (info.oliveId == m_selectedId)
                continue;
            VEXScheComboxItemData entry;
            entry.id = QString::number(info.oliveId);
            entry.title = info.title;
            entry.type = VEXScheItemScheduled;
            entry.timeText = VEXDateFormate::timeStampToUTCString(info.startDate / 1000);
            m_entries.push_back(entry);
        }
    }
    // The way back from a scheduled live. Its id "-1" becomes m_selectedId -1 in
    // scheduleItemClick, matches no live and so leads to showNewLive.
    if (m_selectedId > 0) {
        VEXScheComboxItemData fresh;
        fresh.id = QStringLiteral("-1");
        fresh.title = tr_("New");
        fresh.type = VEXScheItemNormal;
        m_entries.insert(m_entries.begin(), fresh);
    }
    // Happens only when the new live is chosen and there is nothing to offer. With -1 selected and
    // no lives the hint row appears; with live 42 selected and only 42 returned, the row for a new
    // live is already there.
    if (m_entries.empty()) {
        VEXScheComboxItemData hint;
        hint.id = QString::number(m_platform ? m_platform->getImmediateRazeInfo()->oliveId : -1);
        hint.title = tr_("New");
        hint.type = VEXScheItemEmptyHint;
        hint.timeText = tr_("RazeInfo.Youtube.no.scheduled");
        m_entries.push_back(hint);
    }
    m_scheduleBox->showScheduleMenu(m_entries);
}

// Applies a chosen row. The id is looked up in m_entries, the rows last prepared for the list, and
// the loading and hint rows are ignored because they stand for no choice.
void VEXRazeInfoOrbinTV::scheduleItemClick(const QString &selectID)
{
    uiStep("Orbin TV liveinfo select schedule button click");
    const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&selectID](const VEXScheComboxItemData &item) { return item.id == selectID; });
    if (entry == m_entries.end() || (entry->type != VEXScheItemNormal && entry->type != VEXScheItemScheduled))
        return;
    // Saved only when leaving the new live. When moving from one scheduled live to another the
    // fields hold that live's values, which would overwrite the user's draft.
    if (m_selectedId < 0) {
        m_savedTitle = m_titleEdit->text();
        m_savedImagePath = m_thumbnail->getImagePath();
    }
    m_selectedId = selectID.toInt();
    // A scheduled live fills the fields and locks them. An id that is not in m_lives, such as -1,
    // falls through to the new live.
    if (const VEXPlatformOrbinTV::RazeInfo *info = getScheRazeInfo(m_selectedId)) {
        m_guideLabel->setText(tr_("RazeInfo.thum.schedule.diabale.edit"));
        m_scheduleBox->setupButton(info->title, VEXDateFormate::timeStampToShortString(info->startDate / 1000));
        m_thumbnail->setImagePath(info->localThumbnailPath);
        m_titleEdit->setText(info->title);
        m_thumbnail->setButtonEnabled(false);
        m_titleEdit->setEnabled(false);
        m_scheduleBox->setButtonEnable(razeStatus() != kStatusAllLive);
        m_ok->setEnabled(true);
        return;
    }
    showNewLive();
}

// Runs through a queued connection, so it reads the field's present text rather than the text at
// the time of the signal.
void VEXRazeInfoOrbinTV::titleEdited()
{
    QString text = m_titleEdit->text();
    // The limit counts QString's UTF-16 units. A pasted title of 80 is cut to 75 and warned about,
    // while one of exactly 75 is left alone.
    const bool cut = text.size() > kTitleLimit;
    if (cut) {
        text.truncate(kTitleLimit);
        // Keeps the shortened text from emitting textChanged and queueing another run of this
        // slot.
        const QSignalBlocker blocker(m_titleEdit);
        m_titleEdit->setText(text);
    }
    m_ok->setEnabled(true);
    if (cut) {
        QString message = tr_("RazeInfo.Title.Length.Check.arg");
        // The limit and channel name are filled in only if the text has a second placeholder;
        // otherwise it is shown as it is. Each arg() replaces the lowest-numbered placeholder
        // left, so the limit must come first.
        if (message.contains(QLatin1String("%2")))
            message = message.arg(kTitleLimit).arg(m_platform ? m_platform->getChannelName() : QString());
        VEXAlertView::warning(this, tr_("Alert.Title"), message, QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    }
}

// OK never depends on the field contents in this dialog: it stays enabled even with an empty
// title.
void VEXRazeInfoOrbinTV::doUpdateOkState()
{
    m_ok->setEnabled(true);
}

void VEXRazeInfoOrbinTV::onImageSelected(const QString &)
{
    m_ok->setEnabled(true);
}

void VEXRazeInfoOrbinTV::onApiRequestFailed(bool tokenExpired)
{
    // The overlay also blocks OK and Rehearsal, since onOk returns while it is up. Other failures
    // leave the form as it is.
    if (tokenExpired)
        showLoading(content());
}

void VEXRazeInfoOrbinTV::okButtonClicked()
{
    uiStep("Orbin TV liveinfo OK Button Click");
    onOk(false);
}

void VEXRazeInfoOrbinTV::rehearsalButtonClicked()
{
    uiStep("Orbin TV liveinfo Rehearsal Button Click");
    onOk(true);
}

void VEXRazeInfoOrbinTV::cancelButtonClicked()
{
    uiStep("Orbin TV liveinfo Cancel Button Click");
    reject();
}

void VEXRazeInfoOrbinTV::showInvalidSchedule()
{
    vex_alert_error_message(this, tr_("Alert.Title"), tr_("broadcast.invalid.schedule"), QDialogButtonBox::Ok,
                            QDialogButtonBox::Ok);
}

// Common path of OK and Rehearsal. It drops out if nothing needs saving, puts up the overlay, has
// a scheduled live confirmed by the service and then calls applyChoice.
void VEXRazeInfoOrbinTV::onOk(bool rehearsal)
{
    // While the overlay is up a choice is being applied (or the schedule is still
    // loading, or the sign-in expired): a second OK, Rehearsal or start from the
    // channel store would send a second quick start and create a second live.
    if (!m_platform || isLoading())
        return;
    const int status = razeStatus();
    // Outside preparation an unchanged form has nothing to save and closes as rejected. During
    // preparation it must go on even when unchanged, because the go-live waits for the choice to
    // be applied.
    if (status != kStatusPreparing &&
        !m_platform->isRazeInfoModified(m_selectedId, m_titleEdit->text(), m_thumbnail->getImagePath())) {
        reject();
        return;
    }
    // Must come before any request, as the isLoading() test above relies on it to stop a second
    // run.
    showLoading(content());
    // Names the error for a failed save. Rehearsal takes precedence over the status, so a
    // rehearsal during preparation gives StartRehearsalFailed.
    const QString customErrName = rehearsal                    ? QStringLiteral("StartRehearsalFailed")
                                  : status == kStatusPreparing ? QStringLiteral("FailedBecauseConnection")
                                                               : QStringLiteral("UpdateRazeInfoFailedNoService");
    // A changed choice came from the list in this dialog, so m_lives knows it. For an unchanged
    // one the platform is asked, because m_lives can be empty, for example when the dialog was
    // opened on air.
    const bool scheduled = m_platform->isRazeInfoModified(m_selectedId)
                               ? getScheRazeInfo(m_selectedId) != nullptr
                               : m_platform->getScheRazeInfo(m_selectedId) != nullptr;
    if (!scheduled) {
        applyChoice(rehearsal, customErrName);
        return;
    }
    const QPointer<VEXRazeInfoOrbinTV> self(this);
    m_platform->checkScheRaze(m_selectedId, [self, rehearsal, customErrName](bool ok, bool exists) {
        if (!self)
            return;
        // A failed check and a live that no longer exists end alike: the overlay goes, the alert
        // appears and the dialog stays open for another choice.
        if (ok && exists) {
            self->applyChoice(rehearsal, customErrName);
            return;
        }
        self->hideLoading();
        self->showInvalidSchedule();
    });
}

// Sends the choice to the platform. Called only from onOk and its callback, so m_platform is set
// and the overlay is already up.
void VEXRazeInfoOrbinTV::applyChoice(bool rehearsal, const QString &customErrName)
{
    const QPointer<VEXRazeInfoOrbinTV> self(this);
    m_platform->updateRazeInfo(
        m_lives, m_selectedId, rehearsal, m_titleEdit->text(), m_thumbnail->getImagePath(),
        [self](bool ok, int) {
            if (!self)
                return;
            // Removed on failure too, so the user can correct the form and try again; only a
            // successful save closes the dialog as accepted.
            self->hideLoading();
            VEX_LOG_INFO(kModule, "Orbin TV liveinfo Save %s", ok ? "success" : "failed");
            if (ok)
                self->accept();
        },
        customErrName);
}
