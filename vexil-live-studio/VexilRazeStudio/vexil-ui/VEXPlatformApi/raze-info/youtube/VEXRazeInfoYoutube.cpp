/*
 * Builds the YouTube live-information form, fills it from the platform's temporarily selected
 * broadcast and saves the user's edits back through the platform. The constructor lays out and
 * fills the form before connecting the edit signals; the first show then requests the categories,
 * and the selected broadcast if one is saved, and fills the form again. Edits pass through small
 * handlers that correct the text and decide whether OK and Rehearsal are enabled. Both buttons end
 * in one save path, which copies the form into a record and closes the dialog only on success. A
 * loading overlay blocks a second save meanwhile.
 */
#include "VEXRazeInfoYoutube.h"
#include "VEXRazeInfoYoutubeHost.h"

#include "../VEXRazeInfoDualWidget.h"
#include "../VEXScheduleCombox.h"
#include "../VEXScheduleComboxMenu.h"
#include "../VEXSelectImageButton.h"
#include "../raze-info-log.h"

#include <VEXAPICommon.h>
#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXComboBox.h>
#include <VEXEdits.h>
#include <VEXLabels.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformYoutube.h>
#include <liblog.h>
#include <rir-app-text.h>
#include <vex-ui-css.h>
#include <vex_channel_const.h>

#include <QButtonGroup>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The host is installed while this file's static data is initialised, before a dialog can be
// constructed in normal running. The constructor's cast to void only marks the constant as used.
const bool kHostInstalled = [] {
    vex_install_youtube_host();
    return true;
}();

// Both limits are compared with QString::size(), which counts UTF-16 units, so an emoji outside
// the basic plane uses two of the 100.
constexpr int kTitleLimit = 100;
constexpr int kDescriptionLimit = 5000;

QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

// The label is inserted into HTML as it is, so it is read as rich text. The pre-wrap style keeps
// the space before the red star.
QString requiredField(const QString &label)
{
    return QStringLiteral("<html><head/><body><p style='white-space: pre-wrap;'>%1<span "
                          "style='color:#c34151;font-weight:normal;'> *</span></p></body></html>")
        .arg(label);
}

vex_log_fields_t startFields(const QList<QPair<QByteArray, QByteArray>> &fields)
{
    return vex_to_fields(fields);
}

void step(const char *action)
{
    VEX_UI_STEP("VEXRazeInfoYoutube", action, "Click");
}

} // namespace

// Cuts first and removes angle brackets second, so the result can be shorter than the limit: 101
// characters starting with "<" become 100, then 99, with both flags set. Both pointers must be
// valid, as they are written on each call.
QString VEXRazeInfoYoutube::limitedTitle(const QString &value, bool *cut, bool *bracketsRemoved)
{
    QString result = value;
    *cut = false;
    if (result.size() > kTitleLimit) {
        *cut = true;
        // If a pair sits at indexes 99 and 100, the character at 99 is a high surrogate, so the
        // cut moves to 99 and the whole pair goes.
        qsizetype end = kTitleLimit;
        // A surrogate pair is kept whole or dropped whole.
        if (result.at(end - 1).isHighSurrogate())
            --end;
        result.truncate(end);
    }
    *bracketsRemoved = result.contains(QLatin1Char('<')) || result.contains(QLatin1Char('>'));
    result.remove(QLatin1Char('<'));
    result.remove(QLatin1Char('>'));
    return result;
}

VEXRazeInfoYoutube::VEXRazeInfoYoutube(VEXPlatformBase *platform, QWidget *parent) : VEXRazeInfoBase(platform, parent)
{
    (void)kHostInstalled;
    youtube = qobject_cast<VEXPlatformYoutube *>(platform);
    setObjectName(QStringLiteral("VEXRazeInfoYoutube"));
    // The base's sheet is already parsed for the children it built; on an
    // unpolished dialog a changed sheet is only stored, so the form's own
    // rules would never apply. Polished first, the change repolishes.
    ensurePolished();
    vex_add_css(this, {QStringLiteral("VEXRazeInfoYoutube")});
    RAZE_INFO_LOG_INFO("Youtube liveinfo Will show");
    setWindowTitle(text("RazeInfo.liveinformation"));
    if (youtube)
        youtube->razeInfoIsShowing();
    // Takes the stop state as it is at opening; the receiveRazeStop connection made in
    // setupFirstUI updates it while the dialog is open.
    isRazeStopped = youtube && youtube->isRazeStopped;
    setupFirstUI();
    // Status 4 counts as living here, while status 1 is the preparing state tested for the
    // rehearsal button, the load result and the save.
    const bool living = VEXPlatformApi::instance()->getRazeStatus() == 4;
    // Neither the latency nor the broadcast changes during a live.
    form->findChild<QWidget *>(QStringLiteral("latencyRadioWidget"))->setEnabled(!living);
    scheduleButton->setEnabled(!living);
    connect(okButton, &QPushButton::clicked, this, &VEXRazeInfoYoutube::okButtonClicked);
    connect(cancelButton, &QPushButton::clicked, this, &VEXRazeInfoYoutube::cancelButtonClicked);
    connect(rehearsalButton, &QPushButton::clicked, this, &VEXRazeInfoYoutube::rehearsalButtonClicked);
    updateStepTitle(okButton);
    // A rehearsal is offered only while preparing and with exactly one channel selected; with two
    // channels the button stays hidden.
    rehearsalButton->setVisible(VEXPlatformApi::instance()->getRazeStatus() == 1 &&
                                VEXChannelDataAPI::getInstance()->currentSelectedCount() == 1);
    // The form was filled before its signals were connected, so no handler has set the buttons yet
    // and it must be done here.
    doUpdateOkState();
    // refreshUI leaves the thumbnail out, so it has to be requested separately, here and after
    // each switch of broadcast.
    if (youtube)
        refreshThumbnailButton();
}

VEXRazeInfoYoutube::~VEXRazeInfoYoutube() = default;

// Creates the widgets, fills them, and connects the edit signals last. The constructor relies on
// the buttons, the schedule combo and the latency row made here, so it must run before they are
// used.
void VEXRazeInfoYoutube::setupFirstUI()
{
    QWidget *root = content();
    if (root->objectName().isEmpty())
        root->setObjectName(QStringLiteral("VEXRazeInfoYoutube"));
    root->setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(root);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *titleWidget = new QWidget(root);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    auto *titleRow = new QHBoxLayout(titleWidget);
    titleRow->setSpacing(0);
    titleRow->setContentsMargins(24, 18, 24, 6);
    auto *dual = new VEXRazeInfoDualWidget(titleWidget);
    dual->setObjectName(QStringLiteral("dualWidget"));
    dual->setText(youtube ? youtube->getChannelName() : QStringLiteral("YouTube"));
    dual->setUUID(channelUuid());
    titleRow->addWidget(dual);
    titleRow->addStretch();
    QWidget *resolution = createResolutionButtonsFrame(false);
    resolution->setParent(titleWidget);
    titleRow->addWidget(resolution);
    layout->addWidget(titleWidget);

    auto *scroll = new QScrollArea(root);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setWidgetResizable(true);
    form = new QWidget(scroll);
    form->setObjectName(QStringLiteral("midwidget"));
    auto *rows = new QFormLayout(form);
    rows->setObjectName(QStringLiteral("formLayout"));
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    rows->setRowWrapPolicy(QFormLayout::DontWrapRows);
    rows->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    rows->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    rows->setHorizontalSpacing(10);
    rows->setVerticalSpacing(10);
    rows->setContentsMargins(24, 0, 14, 20);

    auto label = [this](const char *name, const QString &value) {
        auto *widget = new QLabel(value, form);
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    scheduleButton = new VEXScheduleCombox(form);
    scheduleButton->setObjectName(QStringLiteral("sPushButton"));
    scheduleButton->setFocusPolicy(Qt::NoFocus);
    rows->addRow(label("scheduleLabel", text("RazeInfo.Youtube.scheduled.title")), scheduleButton);
    connect(scheduleButton, &QPushButton::pressed, this, &VEXRazeInfoYoutube::scheduleButtonClicked);
    connect(scheduleButton, &VEXScheduleCombox::menuItemClicked, this, &VEXRazeInfoYoutube::scheduleItemClick);
    // Queued, so the check runs from the event loop after the code that emitted the signal has
    // returned, and its refill comes after the one done at the end of loading.
    connect(this, &VEXRazeInfoBase::loadingFinished, this, &VEXRazeInfoYoutube::selectScheduleCheck,
            Qt::QueuedConnection);
    titleEdit = new VEXLineEdit(form);
    titleEdit->setObjectName(QStringLiteral("lineEditTitle"));
    rows->addRow(label("razeTitleLabel", requiredField(text("RazeInfo.base.Title"))), titleEdit);
    privacyCombo = new VEXComboBox(form);
    privacyCombo->setObjectName(QStringLiteral("comboBoxPublic"));
    rows->addRow(label("publicLabel", text("RazeInfo.Youtube.privacy")), privacyCombo);
    categoryCombo = new VEXComboBox(form);
    categoryCombo->setObjectName(QStringLiteral("comboBoxCategory"));
    rows->addRow(label("categoryLabel", text("RazeInfo.Base.Category")), categoryCombo);
    descriptionEdit = new VEXTextEdit(form);
    descriptionEdit->setObjectName(QStringLiteral("textEditDescribe"));
    // Formatted text is pasted as plain text, which matches the save: it reads the description
    // with toPlainText.
    descriptionEdit->setAcceptRichText(false);
    descriptionEdit->setPlaceholderText(text("Raze.info.Description"));
    rows->addRow(label("describeLabel", text("RazeInfo.Base.Description")), descriptionEdit);

    auto *latency = new QWidget(form);
    latency->setObjectName(QStringLiteral("latencyRadioWidget"));
    auto *latencyRow = new QHBoxLayout(latency);
    latencyRow->setSpacing(15);
    latencyRow->setContentsMargins(0, 0, 0, 0);
    // Radio buttons with the same parent exclude one another by default. The latency and audience
    // buttons therefore need separate parent widgets, or choosing a latency would clear the
    // audience answer.
    normalButton = new QRadioButton(text("RazeInfo.latency.normal"), latency);
    normalButton->setObjectName(QStringLiteral("radioButton_normal"));
    lowButton = new QRadioButton(text("RazeInfo.latency.low"), latency);
    lowButton->setObjectName(QStringLiteral("radioButton_low"));
    ultraLowButton = new QRadioButton(text("RazeInfo.latency.ultra.low"), latency);
    ultraLowButton->setObjectName(QStringLiteral("radioButton_ultraLow"));
    ultraLowTip = new QLabel(text("RazeInfo.latency.ultra.low.tip"), latency);
    ultraLowTip->setObjectName(QStringLiteral("ultraLowTipLabel"));
    ultraLowTip->setWordWrap(true);
    for (QWidget *widget : {static_cast<QWidget *>(normalButton), static_cast<QWidget *>(lowButton),
                            static_cast<QWidget *>(ultraLowButton), static_cast<QWidget *>(ultraLowTip)})
        latencyRow->addWidget(widget);
    latencyRow->addStretch();
    QLabel *latencyTitle = label("latencyTitle", text("RazeInfo.latency.Title"));
    rows->addRow(latencyTitle, latency);
    // Must follow addRow, because the helper looks the label up in the form layout and does
    // nothing if it has no row.
    createHelpIconWidget(latencyTitle, QStringLiteral("<qt>%1</qt>").arg(text("RazeInfo.latency.title.tip")), rows);

    auto *kids = new QWidget(form);
    kids->setObjectName(QStringLiteral("kidsRadioWidget"));
    auto *kidsRow = new QHBoxLayout(kids);
    kidsRow->setSpacing(20);
    kidsRow->setContentsMargins(0, 0, 0, 0);
    kidsButton = new QRadioButton(text("RazeInfo.Kids.ForKids"), kids);
    kidsButton->setObjectName(QStringLiteral("kidsRadioButton"));
    notKidsButton = new QRadioButton(text("RazeInfo.Kids.Not.ForKids"), kids);
    notKidsButton->setObjectName(QStringLiteral("notKidsRadioButton"));
    // Stands for "not answered yet". Exclusive radio buttons cannot all be cleared by unchecking
    // the current one, so checking this invisible button is how the two visible ones are cleared.
    hiddenButton = new QRadioButton(kids);
    hiddenButton->setObjectName(QStringLiteral("hiddenRadioButton"));
    hiddenButton->hide();
    kidsRow->addWidget(kidsButton);
    kidsRow->addWidget(notKidsButton);
    kidsRow->addWidget(hiddenButton);
    kidsRow->addStretch();
    QLabel *kidsLabel = label("kidsLabel", requiredField(text("RazeInfo.Kids.Title")));
    kidsLabel->setWordWrap(true);
    rows->addRow(kidsLabel, kids);
    auto *contents = new QWidget(scroll);
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents_2"));
    auto *stack = new QVBoxLayout(contents);
    stack->setObjectName(QStringLiteral("verticalLayout_3"));
    stack->setSpacing(0);
    stack->setContentsMargins(0, 0, 0, 0);
    auto *thumbs = new QWidget(contents);
    thumbs->setObjectName(QStringLiteral("thumWidget"));
    auto *thumbRows = new QVBoxLayout(thumbs);
    thumbRows->setSpacing(6);
    thumbRows->setContentsMargins(6, 0, 0, 0);
    thumbnailButton = new VEXSelectImageButton(thumbs);
    thumbnailButton->setObjectName(QStringLiteral("thumbnailButton"));
    thumbnailButton->setFixedSize(214, 120);
    // The limit is in kilobytes: 2048 KB is the 2 MB that the label below the button speaks of.
    thumbnailButton->maxFileSizeKB = 2048;
    thumbnailButton->checkLargeImage = true;
    thumbnailButton->ignoreMinimumSize = true;
    thumbRows->addWidget(thumbnailButton, 0, Qt::AlignHCenter);
    thumbnailDetail = new QLabel(text("2MB text only"), thumbs);
    thumbnailDetail->setObjectName(QStringLiteral("thumDetailLabel"));
    thumbnailDetail->setAlignment(Qt::AlignCenter);
    thumbRows->addWidget(thumbnailDetail);
    thumbRows->addStretch();
    stack->addWidget(thumbs, 0, Qt::AlignTop);
    // A scroll area holds a single widget, so the form moves from the scroll area into the
    // contents widget, where it scrolls together with the thumbnail and the HLS tip.
    form->setParent(contents);
    stack->addWidget(form);
    auto *hlsRow = new QHBoxLayout;
    hlsRow->setObjectName(QStringLiteral("horizontalLayout_6"));
    hlsRow->setContentsMargins(24, -1, 14, 39);
    auto *hlsTip = new QLabel(text("youtube.liveinfo.hls.tip"), contents);
    hlsTip->setObjectName(QStringLiteral("hlsTipLabel"));
    hlsTip->setWordWrap(true);
    hlsRow->addWidget(hlsTip);
    stack->addLayout(hlsRow);
    // Set only after the contents widget has its layout; Qt requires that order for the widget to
    // show properly.
    scroll->setWidget(contents);
    layout->addWidget(scroll, 1);
    connect(thumbnailButton, &VEXSelectImageButton::takeButtonClicked, this,
            [] { step("Youtube RazeInfo's Thumbnail Take Button"); });
    connect(thumbnailButton, &VEXSelectImageButton::selectButtonClicked, this,
            [] { step("Youtube RazeInfo's Thumbnail Select Button"); });
    connect(thumbnailButton, &VEXSelectImageButton::imageSelected, this, &VEXRazeInfoYoutube::onImageSelected);

    // A separator line above the right-aligned button row.
    auto *bottomWidget = new QWidget(root);
    bottomWidget->setObjectName(QStringLiteral("bottomWidget"));
    auto *bottomColumn = new QVBoxLayout(bottomWidget);
    bottomColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    bottomColumn->setSpacing(0);
    bottomColumn->setContentsMargins(0, 0, 0, 0);
    auto *line = new QFrame(bottomWidget);
    line->setObjectName(QStringLiteral("lineView"));
    line->setFrameShape(QFrame::HLine);
    bottomColumn->addWidget(line);
    auto *bottom = new QWidget(bottomWidget);
    bottom->setObjectName(QStringLiteral("bottomButtonWidget"));
    bottomColumn->addWidget(bottom, 0, Qt::AlignRight);
    auto *buttons = new QHBoxLayout(bottom);
    buttons->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttons->setSpacing(10);
    buttons->setContentsMargins(0, 0, 30, 0);
    buttons->addStretch();
    cancelButton = new QPushButton(text("Cancel"), bottom);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setProperty("useFor", QStringLiteral("Cancel"));
    cancelButton->setFocusPolicy(Qt::NoFocus);
    rehearsalButton = new QPushButton(text("Rehearsal"), bottom);
    rehearsalButton->setObjectName(QStringLiteral("rehearsalButton"));
    rehearsalButton->setProperty("useFor", QStringLiteral("Rehearsal"));
    okButton = new QPushButton(text("OK"), bottom);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setProperty("useFor", QStringLiteral("Ok"));
    okButton->setFocusPolicy(Qt::NoFocus);
    for (QPushButton *button : {cancelButton, rehearsalButton, okButton}) {
        // Push buttons in a dialog are auto-default, so without this Enter in the title field
        // could press one of them.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addWidget(bottomWidget);
    resize(720, 600);

    // Filled before the connections below, so the first values do not run the edit handlers or
    // raise a warning while the dialog is still being constructed.
    refreshUI();

    // The clicked signal comes from the user and not from setChecked, so filling the form does not
    // log a step. The buttons' state after a refill is updated through the title and combo signals
    // instead.
    connect(kidsButton, &QRadioButton::clicked, this, [this] {
        step("setKidsRadioButtonClick");
        doUpdateOkState();
    });
    connect(notKidsButton, &QRadioButton::clicked, this, [this] {
        step("setNotKidsRadioButtonClick");
        doUpdateOkState();
    });
    const std::pair<QRadioButton *, const char *> latencySteps[] = {
        {normalButton, "Youtube radioButton normal click"},
        {lowButton, "Youtube radioButton low click"},
        {ultraLowButton, "Youtube radioButton ultraLow click"}};
    for (const auto &[button, name] : latencySteps) {
        connect(button, &QRadioButton::clicked, this, [this, name = name] {
            step(name);
            refreshUltraTipLabelVisible();
        });
    }
    // Queued, so the handler may replace the text and open a warning after the edit itself has
    // finished. It reads the field anew, so a second queued call finds the corrected text and does
    // not warn twice.
    connect(titleEdit, &QLineEdit::textChanged, this, &VEXRazeInfoYoutube::titleEdited, Qt::QueuedConnection);
    connect(descriptionEdit, &QTextEdit::textChanged, this, &VEXRazeInfoYoutube::descriptionEdited,
            Qt::QueuedConnection);
    connect(privacyCombo, &QComboBox::currentIndexChanged, this, &VEXRazeInfoYoutube::doUpdateOkState);
    connect(categoryCombo, &QComboBox::currentIndexChanged, this, &VEXRazeInfoYoutube::doUpdateOkState);
    if (youtube) {
        // An expired login takes the overlay away and closes the dialog as cancelled, without
        // saving.
        connect(youtube, &VEXPlatformYoutube::closeDialogByExpired, this, [this] {
            hideLoading();
            reject();
        });
        // Only notes the stop and leaves the dialog open; the next OK or Rehearsal click then
        // closes it without saving.
        connect(youtube, &VEXPlatformYoutube::receiveRazeStop, this, [this] { isRazeStopped = true; });
    }
}

// Puts a title label and a help icon together in the label cell of the row the label already has.
// The label is renamed on the way, so it can no longer be found by its earlier object name.
void VEXRazeInfoYoutube::createHelpIconWidget(QLabel *label, const QString &tip, QFormLayout *rows)
{
    const int row = VEXAPICommon::findLabelPosition(label, rows);
    if (row < 0)
        return;
    // The cell must be emptied first, since a form layout does not accept a widget into an
    // occupied cell. The row and its field stay where they are.
    rows->removeWidget(label);
    auto *container = new QWidget(label->parentWidget());
    container->setObjectName(QStringLiteral("formLeftWidget"));
    auto *line = new QHBoxLayout(container);
    line->setSpacing(0);
    line->setContentsMargins(0, 0, 23, 0);
    label->setParent(container);
    label->setIndent(-1);
    label->setWordWrap(true);
    label->setObjectName(QStringLiteral("formLeftWidget_title"));
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    line->addWidget(label);
    auto *icon = new VEXHelpIcon(container);
    icon->setObjectName(QStringLiteral("formLeftWidget_icon"));
    icon->setToolTip(tip);
    line->addWidget(icon);
    rows->setWidget(row, QFormLayout::LabelRole, container);
    // Once laid out, the icon stands right after the title's text.
    const QPointer<QLabel> title(label);
    // The container needs no guard of its own: it is the parent of both, so these pointers are
    // null once it has been destroyed.
    const QPointer<VEXHelpIcon> help(icon);
    connect(
        this, &VEXDialogView::shown, this,
        [title, help, container] {
            if (!title || !help)
                return;
            // The icon goes 5 pixels after the text but stays inside the container. With the
            // container at x 0, 120 wide, and an icon 20 wide, a text of 80 puts it at 85, while a
            // text of 110 would give 115 and is held at 100.
            const int x = std::min(VEXAPICommon::calculateWrappedLabelWidth(title) + 5,
                                   container->width() + container->x() - help->width());
            help->move(x, (title->height() - help->height()) / 2);
        },
        Qt::SingleShotConnection);
}

void VEXRazeInfoYoutube::showEvent(QShowEvent *event)
{
    // Only the first show loads: a later one (the dialog restored from the task bar) would run
    // refreshUI over the form and throw away the title, description and choices typed since.
    if (!loadingStarted && youtube) {
        // Set before the request is sent, so another show during loading does not start a second
        // one.
        loadingStarted = true;
        showLoading(content());
        youtube->requestCategoryList([this](bool ok) { onCategoriesLoaded(ok); }, this);
    }
    VEXRazeInfoBase::showEvent(event);
}

// A failed load closes the dialog unless the status is preparing, in which case it stays open with
// what is there. Both routes, with or without the second request, end in the same finish step.
void VEXRazeInfoYoutube::onCategoriesLoaded(bool ok)
{
    const bool preparing = VEXPlatformApi::instance()->getRazeStatus() == 1;
    // The schedules are sorted and the form filled before the overlay goes, so the user does not
    // see the old values. Signalling or closing comes last, when the form is complete.
    auto finish = [this](bool done) {
        youtube->updateScheduleListAndSort();
        refreshUI();
        hideLoading();
        if (done)
            emit loadingFinished();
        else
            reject();
    };
    // The selected broadcast is requested anew only if the categories arrived, an id is saved and
    // the live has not stopped. An empty id is the new broadcast, which has nothing to fetch.
    if (ok && !youtube->getSelectData().id.isEmpty() && !isRazeStopped) {
        const QPointer<VEXRazeInfoYoutube> self(this);
        youtube->requestCurrentSelectData(
            [self, finish, preparing](bool refreshed) {
                if (self)
                    finish(refreshed || preparing);
            },
            this);
        return;
    }
    finish(ok || preparing);
}

// The order matters: clearing and filling the combos runs doUpdateOkState at once, and by then the
// audience radios and the title already hold the new record's values.
void VEXRazeInfoYoutube::refreshUI()
{
    refreshSchedulePopButton();
    refreshRadios();
    refreshTitleDescri();
    refreshPrivacy();
    refreshCategory();
    refreshLatency();
}

void VEXRazeInfoYoutube::refreshRadios()
{
    const VEXYoutubeLiveinfoData &record = youtube->getTempSelectData();
    if (record.isKidsChosen)
        (record.madeForKids ? kidsButton : notKidsButton)->setChecked(true);
    else
        hiddenButton->setChecked(true);
}

void VEXRazeInfoYoutube::refreshTitleDescri()
{
    const VEXYoutubeLiveinfoData &record = youtube->getTempSelectData();
    // This also queues titleEdited when the text changes, so a loaded title goes through the same
    // length and bracket checks as a typed one.
    titleEdit->setText(record.title);
    // setText leaves the cursor at the end; moving it back shows the beginning of a long title.
    titleEdit->setCursorPosition(0);
    descriptionEdit->setPlainText(record.description);
}

// The displayed names and the English values are matched by position. If no English value equals
// the record's status, the first entry stays current, as a combo selects the first item added to
// it.
void VEXRazeInfoYoutube::refreshPrivacy()
{
    const VEXYoutubeLiveinfoData &record = youtube->getTempSelectData();
    privacyCombo->clear();
    privacyCombo->addItems(youtube->getPrivacyDatas());
    const QStringList english = youtube->getPrivacyEnglishDatas();
    for (int i = 0; i < english.size(); ++i) {
        if (english.at(i).compare(record.privacyStatus, Qt::CaseInsensitive) == 0) {
            privacyCombo->setCurrentIndex(i);
            break;
        }
    }
}

void VEXRazeInfoYoutube::refreshCategory()
{
    const VEXYoutubeLiveinfoData &record = youtube->getTempSelectData();
    categoryCombo->clear();
    const QList<VEXYoutubeCategory> &categories = youtube->getCategoryDatas();
    // Items are added in the order of the category list, so a combo index is also an index into
    // that list; saving depends on this. If an id appears twice, the first one wins.
    int matched = -1;
    for (int i = 0; i < categories.size(); ++i) {
        categoryCombo->addItem(categories.at(i).title);
        if (matched < 0 && categories.at(i).id.compare(record.categoryId, Qt::CaseInsensitive) == 0)
            matched = i;
    }
    // The record's category, else the first one.
    categoryCombo->setCurrentIndex(matched >= 0 ? matched : (categories.isEmpty() ? -1 : 0));
}

void VEXRazeInfoYoutube::refreshLatency()
{
    const VEXYoutubeLiveinfoData &record = youtube->getTempSelectData();
    switch (record.latency) {
    case VEXYoutubeLiveinfoData::Latency::Low:
        lowButton->setChecked(true);
        break;
    case VEXYoutubeLiveinfoData::Latency::UltraLow:
        ultraLowButton->setChecked(true);
        break;
    case VEXYoutubeLiveinfoData::Latency::Normal:
        normalButton->setChecked(true);
        break;
    }
    // Ultra low cannot be picked while closed captions are enabled. Disabling the button does not
    // change its checked state.
    ultraLowButton->setEnabled(!record.closedCaptionsEnabled);
    // setChecked does not emit clicked, so the tip has to be updated here as well as in the click
    // handlers.
    refreshUltraTipLabelVisible();
}

void VEXRazeInfoYoutube::refreshUltraTipLabelVisible()
{
    ultraLowTip->setVisible(ultraLowButton->isChecked());
}

// refreshLatency checks one button of the exclusive group, so when neither normal nor low is
// checked, ultra low is what remains.
VEXYoutubeLiveinfoData::Latency VEXRazeInfoYoutube::getUILatency() const
{
    if (normalButton->isChecked())
        return VEXYoutubeLiveinfoData::Latency::Normal;
    if (lowButton->isChecked())
        return VEXYoutubeLiveinfoData::Latency::Low;
    return VEXYoutubeLiveinfoData::Latency::UltraLow;
}

// Needs a title with more than spaces, at least one loaded category and an answer about the
// audience. The hidden radio does not count as an answer, so a new record without one keeps both
// buttons disabled.
void VEXRazeInfoYoutube::doUpdateOkState()
{
    const bool enabled = !titleEdit->text().trimmed().isEmpty() && youtube && !youtube->getCategoryDatas().isEmpty() &&
                         (kidsButton->isChecked() || notKidsButton->isChecked());
    okButton->setEnabled(enabled);
    rehearsalButton->setEnabled(enabled);
}

void VEXRazeInfoYoutube::titleEdited()
{
    bool cut = false;
    bool brackets = false;
    const QString value = limitedTitle(titleEdit->text(), &cut, &brackets);
    // The field is rewritten only when something was removed, because setText would move the
    // cursor to the end during normal typing. The blocker keeps the correction from queuing this
    // handler again.
    if (value != titleEdit->text()) {
        const QSignalBlocker blocker(titleEdit);
        titleEdit->setText(value);
    }
    // Done before the warnings, which hold this method until the user closes them. A title that is
    // both too long and has brackets brings up two, one after the other.
    doUpdateOkState();
    if (cut)
        VEXAlertView::warning(this, text("Alert.Title"),
                              QString::fromUtf8(Str("RazeInfo.Title.Length.Check.arg"))
                                  .arg(kTitleLimit)
                                  .arg(youtube->getInitData().value(channel_data::g_channelName).toString()),
                              QDialogButtonBox::Ok);
    if (brackets)
        VEXAlertView::warning(this, text("Alert.Title"), text("RazeInfo.Youtube.Title.Contain.Special.Text"),
                              QDialogButtonBox::Ok);
}

void VEXRazeInfoYoutube::descriptionEdited()
{
    const QString value = descriptionEdit->toPlainText();
    // A pasted text of 5001 characters keeps the first 5000. Signals are blocked during the
    // replacement so that it does not queue another check.
    if (value.size() > kDescriptionLimit) {
        const QSignalBlocker blocker(descriptionEdit);
        descriptionEdit->setPlainText(value.left(kDescriptionLimit));
        VEXAlertView::warning(
            this, text("Alert.Title"),
            QString::fromUtf8(Str("RazeInfo.Youtube.Description.Length.Check.arg")).arg(youtube->getChannelName()),
            QDialogButtonBox::Ok);
    }
    doUpdateOkState();
}

void VEXRazeInfoYoutube::cancelButtonClicked()
{
    step("Youtube liveinfo Cancel Button Click");
    reject();
}

void VEXRazeInfoYoutube::okButtonClicked()
{
    step("Youtube liveinfo OK Button Click");
    // Clears the flag so that an earlier Rehearsal click whose save failed does not carry over to
    // this start. In other states the flag is left as it is.
    if (VEXPlatformApi::instance()->getRazeStatus() == 1)
        youtube->setIsRehearsal(false);
    saveDateWhenClickButton();
}

void VEXRazeInfoYoutube::rehearsalButtonClicked()
{
    step("Youtube liveinfo Rehearsal Button Click");
    if (VEXPlatformApi::instance()->getRazeStatus() == 1)
        youtube->setIsRehearsal(true);
    saveDateWhenClickButton();
}

// Shared by OK and Rehearsal, which differ only in the flag set before. A stopped live closes the
// dialog unsaved, and a click during loading is dropped; the overlay shown below is what makes a
// quick second click count as loading.
void VEXRazeInfoYoutube::saveDateWhenClickButton()
{
    if (isRazeStopped) {
        RAZE_INFO_LOG_INFO("Youtube live stopped, ignore OK Button Click");
        reject();
        return;
    }
    if (isLoading()) {
        RAZE_INFO_LOG_INFO("Youtube ignore OK Button Click, because is loading");
        return;
    }
    showLoading(content());
    // Works on a copy, so the assignments below do not touch the platform's temporary data if the
    // save fails.
    VEXYoutubeLiveinfoData record = youtube->getTempSelectData();
    record.title = titleEdit->text();
    record.description = descriptionEdit->toPlainText();
    record.latency = getUILatency();
    record.thumbnailPixmap = thumbnailButton->currentPixmap();
    // Category, privacy and audience are not copied above; they go to this call as indexes and
    // flags, together with a pointer to the record. It must therefore run before the record is
    // handed to saveSettings.
    const bool modified = youtube->isModifiedWithNewData(categoryCombo->currentIndex(), privacyCombo->currentIndex(),
                                                         kidsButton->isChecked(), notKidsButton->isChecked(), &record);
    // Cleared before the attempt, so that a reason logged in the callback belongs to this save and
    // not to an earlier one.
    youtube->clearStartFailedReason();
    const QPointer<VEXRazeInfoYoutube> self(this);
    youtube->saveSettings(
        [self](bool ok) {
            if (!self)
                return;
            // Removed on failure too: the dialog then stays open with the user's input, and OK can
            // be pressed again.
            self->hideLoading();
            RAZE_INFO_LOG_INFO("Youtube liveinfo Save %s", ok ? "succeed" : "failed");
            const bool preparing = VEXPlatformApi::instance()->getRazeStatus() == 1;
            // Only in the preparing state does the save count as starting a live, so only then is
            // a start result logged; at other times the plain save line above is the whole record.
            if (preparing && ok) {
                VEX_LOGEX(VEX_LOG_LEVEL_INFO, RAZE_INFO_MODULE,
                          startFields({{"platformName", "YouTube"}, {"startRazeStatus", "Success"}}),
                          "YouTube start live success");
            } else if (preparing) {
                VEX_LOGEX(VEX_LOG_LEVEL_ERROR, RAZE_INFO_MODULE,
                          startFields({{"platformName", "YouTube"},
                                       {"startRazeStatus", "Failed"},
                                       {"startRazeFailed", self->youtube->getStartFailedReason().toUtf8()}}),
                          "YouTube start live failed");
            }
            if (ok)
                self->accept();
        },
        modified, record, this);
}
