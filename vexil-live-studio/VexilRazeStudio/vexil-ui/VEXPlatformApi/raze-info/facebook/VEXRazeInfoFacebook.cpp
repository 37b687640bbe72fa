/*
 * Builds the form in code, fills it from the platform's prepared record, and writes the widgets
 * back into that record when the choices are saved. In between, the two share boxes hold the
 * chosen target themselves. Their titles, compared with translated texts, decide what the second
 * box offers and whether OK is enabled, so a title must be set from the same text keys it is later
 * compared with. Page names come from a request whose callback refills the second box. Static
 * initialization also registers the host through which the platform opens this dialog.
 */
#include "VEXRazeInfoFacebook.h"

#include "VEXFacebookGameLineEdit.h"
#include "VEXLoadingCombox.h"
#include "VEXLoadingComboxItemData.h"
#include "vex-raze-info.h"

#include <VEXChannelDataAPI.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformFacebook.h>
#include <VEXRazeInfoDualWidget.h>
#include <vex-raze-info-runner.h>

#include <VEXAlertView.h>
#include <VEXEdits.h>
#include <liblog.h>
#include <rir-app-text.h>
#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr const char *kModule = "VEXRazeInfoFacebook";
// Counted in UTF-8 bytes, not characters: 250 ASCII letters fit, but no more than 83 three-byte
// characters (249 bytes).
constexpr int kTitleMaxBytes = 250;

QString text(const char *key)
{
    return vex_facebook_text(key);
}

// Where the platform runs its dialog and reaches the manager.
class FacebookHost : public IVEXFacebookHost
{
public:
    int execRazeInfo(VEXPlatformFacebook *platform) override
    {
        return vex_exec_raze_Info_facebook(platform->getChannelUUID(), platform->getInitData(),
                                           vex_raze_info_main_window());
    }
    void forwardPrivateChanged(const VEXPlatformBase *platform, bool isPrivate) override
    {
        VEXPlatformApi::instance()->forwardWebMessagePrivateChanged(platform, isPrivate);
    }
    void watchRazeEnded(VEXPlatformFacebook *platform) override
    {
        // A direct connection runs the reset in the emitting thread, before the emit returns. The
        // platform is the receiver, so the connection ends when it is destroyed. Nothing here
        // prevents duplicates: a second call for the same platform would make the reset run twice
        // per signal.
        QObject::connect(VEXPlatformApi::instance(), &VEXPlatformApi::razeEndedForUi, platform,
                         &VEXPlatformFacebook::resetRazeInfo, Qt::DirectConnection);
    }
};

FacebookHost g_host;
// Runs during static initialization. g_host is defined above it in the same file, so it is already
// constructed when its address is handed over, and it lives until the program ends.
const bool kHostInstalled = [] {
    VEXPlatformFacebook::setDefaultHost(&g_host);
    return true;
}();

// The width is exact. The 20 is a minimum height, so a row holding this spacer is at least 20
// pixels high.
QSpacerItem *fixedWidth(int width)
{
    return new QSpacerItem(width, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
}

// The vertical counterpart: exact height, and a width of at least 20.
QSpacerItem *fixedHeight(int height)
{
    return new QSpacerItem(20, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
}

// The row is created without a parent. The caller must hand it to addLayout, which takes
// ownership; the widgets placed in it belong to the form.
QHBoxLayout *row(const char *name, int spacing = 0)
{
    auto *layout = new QHBoxLayout;
    layout->setObjectName(QString::fromLatin1(name));
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

// The cast gives null for a platform of another class. The form is still built then, but
// initComboBoxList returns before connecting the share boxes, which is why their handlers can use
// m_platform without a check.
VEXRazeInfoFacebook::VEXRazeInfoFacebook(VEXPlatformBase *platform, QWidget *parent)
    : VEXRazeInfoBase(platform, parent), m_platform(qobject_cast<VEXPlatformFacebook *>(platform))
{
    (void)kHostInstalled;
    VEX_LOG_INFO(kModule, "Facebook liveinfo Will show");
    vex_add_css(this, {QStringLiteral("VEXRazeInfoFacebook")});
    setupForm();
    // The dialog must be able to take the focus itself: picking a game moves it out of the line
    // edit and onto the dialog.
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
    if (m_platform)
        m_platform->insertParentPointer(this);
    initComboBoxList();

    m_gameList = new QListWidget(this);
    m_gameList->setObjectName(QStringLiteral("gameListWidget"));
    // As a window of its own the list can extend past the dialog's edges while the dialog still
    // owns it. Refusing focus and activation lets the user keep typing in the line edit while the
    // list is open.
    m_gameList->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    m_gameList->setAttribute(Qt::WA_ShowWithoutActivating);
    m_gameList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_gameList->hide();
    connect(m_gameLineEdit, &VEXFacebookGameLineEdit::searchKeyword, this, &VEXRazeInfoFacebook::searchGameKeyword);
    connect(m_gameLineEdit, &VEXFacebookGameLineEdit::clearText, this, [this] {
        m_gameList->clear();
        m_gameList->hide();
    });
    connect(m_gameList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // The row's data travels in UserRole. A row whose type is not a title is no choice, so a
        // click on it leaves both the text and the list as they are.
        const auto data = item->data(Qt::UserRole).value<VEXLoadingComboxItemData>();
        if (data.type != VEXLoadingComboxItemTitle)
            return;
        m_gameLineEdit->setText(data.title);
        m_gameList->hide();
        m_gameLineEdit->clearFocus();
        setFocus();
    });

    // Filled before the text handlers below are connected, so loading the stored values starts
    // neither the length check nor an alert.
    initLineEdit();
    // Queued because the check may replace the text and open an alert; it runs from the event
    // loop, after the line edit has finished handling the change that triggered it.
    connect(m_titleField, &QLineEdit::textChanged, this, &VEXRazeInfoFacebook::checkTitleLength, Qt::QueuedConnection);
    connect(m_description, &QTextEdit::textChanged, this, &VEXRazeInfoFacebook::doUpdateOkState);
    connect(m_gameLineEdit, &QLineEdit::textChanged, this, &VEXRazeInfoFacebook::doUpdateOkState);
    // The application object outlives the dialog. With the list as context, the connection ends
    // with the list and the lambda is not called after that.
    connect(qApp, &QApplication::focusChanged, m_gameList, [this](QWidget *, QWidget *now) { onFocusChanged(now); });
    updateStepTitle(m_okButton);
    // The game row is hidden but stays alive: initLineEdit fills it and saveRazeInfo reads it, so
    // the stored game name survives an OK without being shown.
    m_gameLabel->hide();
    m_gameLineEdit->hide();
    // Sets the button's first state from the second box, since the fields were filled before their
    // signals were connected.
    doUpdateOkState();
}

VEXRazeInfoFacebook::~VEXRazeInfoFacebook()
{
    vex_object_remove(this);
}

// Stacks the rows from top to bottom in one column. The widgets are made children of the form, and
// the constructor uses the member pointers set here right after this call, so a widget left out
// would be a null pointer there.
void VEXRazeInfoFacebook::setupForm()
{
    QWidget *form = content();
    // A name the content widget already carries is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("VEXRazeInfoFacebook"));
    auto *layout = new QVBoxLayout(form);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    layout->addItem(fixedHeight(30));
    QHBoxLayout *top = row("horizontalLayout_6");
    top->setContentsMargins(0, 0, 25, 0);
    top->addItem(fixedWidth(25));
    auto *dual = new VEXRazeInfoDualWidget(form);
    dual->setObjectName(QStringLiteral("dualWidget"));
    dual->setText(text("Facebook"));
    dual->setUUID(channelUuid());
    top->addWidget(dual);
    top->addStretch();
    QWidget *resolution = createResolutionButtonsFrame(false);
    resolution->setParent(form);
    top->addWidget(resolution);
    layout->addLayout(top);
    layout->addItem(fixedHeight(18));

    QHBoxLayout *share = row("horizontalLayout");
    share->addItem(fixedWidth(25));
    m_labelOpen = new QLabel(form);
    m_labelOpen->setObjectName(QStringLiteral("labelOpen"));
    // Rich text lets the asterisk have its own colour within one label. The pre-wrap style keeps
    // the blank in front of it, which HTML could otherwise collapse.
    m_labelOpen->setText(QStringLiteral("<html><head/><body><p style='white-space: pre-wrap;'>%1<span "
                                        "style='color:#c34151;font-weight:normal;'> *</span></p></body></html>")
                             .arg(text("facebook.liveinfo.Public.Title")));
    share->addWidget(m_labelOpen);
    m_shareFirst = new VEXLoadingCombox(form);
    m_shareFirst->setObjectName(QStringLiteral("shareFirstObject"));
    share->addWidget(m_shareFirst);
    share->addItem(fixedWidth(10));
    m_shareSecond = new VEXLoadingCombox(form);
    m_shareSecond->setObjectName(QStringLiteral("shareSecondObject"));
    share->addWidget(m_shareSecond);
    share->addItem(fixedWidth(25));
    layout->addLayout(share);
    layout->addItem(fixedHeight(10));

    QHBoxLayout *title = row("horizontalLayout_2");
    title->addItem(fixedWidth(25));
    auto *labelTitle = new QLabel(text("RazeInfo.base.Title"), form);
    labelTitle->setObjectName(QStringLiteral("labelTitle"));
    title->addWidget(labelTitle);
    m_titleField = new VEXLineEdit(form);
    m_titleField->setObjectName(QStringLiteral("titleField"));
    m_titleField->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_titleField->setPlaceholderText(text("liveinfo.title.placeholder"));
    title->addWidget(m_titleField);
    title->addItem(fixedWidth(25));
    layout->addLayout(title);
    layout->addItem(fixedHeight(10));

    QHBoxLayout *description = row("horizontalLayout_3");
    description->addItem(fixedWidth(25));
    auto *labelDescription = new QLabel(text("RazeInfo.Base.Description"), form);
    labelDescription->setObjectName(QStringLiteral("labelDescription"));
    labelDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description->addWidget(labelDescription);
    m_description = new VEXTextEdit(form);
    m_description->setObjectName(QStringLiteral("descriptionTitle"));
    m_description->setFrameShape(QFrame::NoFrame);
    // Pasted text loses its formatting on entry, which matches the plain text that saveRazeInfo
    // reads.
    m_description->setAcceptRichText(false);
    m_description->setPlaceholderText(text("Raze.info.Description"));
    description->addWidget(m_description);
    description->addItem(fixedWidth(25));
    layout->addLayout(description);
    layout->addItem(fixedHeight(8));

    QHBoxLayout *game = row("horizontalLayout_7");
    game->addItem(fixedWidth(25));
    m_gameLabel = new QLabel(text("facebook.liveinfo.game.title"), form);
    m_gameLabel->setObjectName(QStringLiteral("gameLabel"));
    game->addWidget(m_gameLabel);
    m_gameLineEdit = new VEXFacebookGameLineEdit(form);
    m_gameLineEdit->setObjectName(QStringLiteral("gameLineEdit"));
    m_gameLineEdit->setPlaceholderText(text("facebook.liveinfo.game.placeholder"));
    game->addWidget(m_gameLineEdit);
    game->addItem(fixedWidth(25));
    layout->addLayout(game);
    // The one vertical spacer that may grow. It takes up spare height, so the separator and
    // buttons stay at the bottom while the fixed gaps keep their size.
    layout->addItem(new QSpacerItem(20, 287, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *line = new QWidget(form);
    line->setObjectName(QStringLiteral("lineView"));
    line->setAutoFillBackground(true);
    layout->addWidget(line);
    layout->addItem(fixedHeight(19));

    QHBoxLayout *buttons = row("horizontalLayout_5", 10);
    buttons->setContentsMargins(0, 0, 30, 0);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_cancelButton = new QPushButton(text("Cancel"), form);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // A click on a button leaves the focus in the field being edited.
    m_cancelButton->setFocusPolicy(Qt::NoFocus);
    m_cancelButton->setProperty("useFor", QStringLiteral("Cancel"));
    buttons->addWidget(m_cancelButton);
    m_okButton = new QPushButton(text("OK"), form);
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_okButton->setFocusPolicy(Qt::NoFocus);
    m_okButton->setProperty("useFor", QStringLiteral("Ok"));
    buttons->addWidget(m_okButton);
    // In a QDialog, Enter typed in a line edit clicks an auto-default button. With both flags off
    // it triggers neither Cancel nor OK.
    for (QPushButton *button : {m_cancelButton, m_okButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    layout->addLayout(buttons);
    layout->addItem(fixedHeight(20));

    // Connected by hand. The slot names also fit Qt's on_<object>_<signal> pattern, so adding a
    // connectSlotsByName call would connect them a second time and run them twice per click.
    connect(m_cancelButton, &QPushButton::clicked, this, &VEXRazeInfoFacebook::on_cancelButton_clicked);
    connect(m_okButton, &QPushButton::clicked, this, &VEXRazeInfoFacebook::on_okButton_clicked);
    setWindowTitle(text("RazeInfo.liveinformation"));
}

void VEXRazeInfoFacebook::initComboBoxList()
{
    if (!m_platform)
        return;
    // While live the target itself is locked. On the timeline the privacy can still be changed, so
    // the second box stays enabled there; for any other target it is disabled at the end of this
    // method.
    const bool living = VEXChannelDataAPI::getInstance()->isLiving();
    m_shareFirst->setEnabled(!living);
    // A new record starts on the timeline, public.
    VEXAPIFacebook::FacebookPrepareRazeInfo info = m_platform->getPrepareInfo();
    if (info.firstName.isEmpty()) {
        // These defaults change the local copy alone. They reach the platform when saveRazeInfo
        // reads them back from the boxes.
        info.firstName = text("facebook.channel.type.timeline");
        info.secondName = text("facebook.privacy.type.all");
        info.secondId = TimelinePublicId;
    }
    // The first box has no id, so its title is what identifies the target. The second box carries
    // the id that is saved.
    m_shareFirst->setComboBoxTitleData(info.firstName, QString());
    m_shareSecond->setComboBoxTitleData(info.secondName, info.secondId);
    // The lists open as the box is pressed, as other drop-downs do.
    connect(m_shareFirst, &QPushButton::pressed, this,
            [this] { m_shareFirst->showTitlesView(m_platform->getShareObjectList()); });
    connect(m_shareFirst, &VEXLoadingCombox::clickItemIndex, this, &VEXRazeInfoFacebook::onFirstObjectChosen);
    connect(m_shareSecond, &QPushButton::pressed, this, &VEXRazeInfoFacebook::onSecondObjectPressed);
    connect(m_shareSecond, &VEXLoadingCombox::clickItemIndex, this, &VEXRazeInfoFacebook::onSecondObjectChosen);
    if (living && !m_platform->isTimelineTarget())
        m_shareSecond->setEnabled(false);
}

void VEXRazeInfoFacebook::onFirstObjectChosen(int index)
{
    // The index counts in the list the box was opened with. The list is fetched again here, so its
    // order must not change between opening and choosing.
    const QString name = m_platform->getShareObjectList().value(index);
    // Choosing the same target again must not reset the second box: with a page already picked,
    // another click on the page target keeps that page.
    if (name == m_shareFirst->getComboBoxTitle())
        return;
    m_shareFirst->setComboBoxTitleData(name, QString());
    // A new target makes the old second choice meaningless. The timeline gets a usable default at
    // once; group and page get a select text with an empty id, which keeps OK disabled until
    // something is picked.
    if (name == text("facebook.channel.type.timeline"))
        m_shareSecond->setComboBoxTitleData(text("facebook.privacy.type.all"), TimelinePublicId);
    else if (name == text("facebook.channel.type.group"))
        m_shareSecond->setComboBoxTitleData(text("facebook.liveinfo.Select.Group"), QString());
    else if (name == text("facebook.channel.type.page"))
        m_shareSecond->setComboBoxTitleData(text("facebook.liveinfo.Select.Page"), QString());
    // Passing both values to one arg call replaces them in a single pass, so a percent sign in a
    // name is not taken for a placeholder. The local array keeps constData() valid during the log
    // call.
    const QByteArray step = QStringLiteral("Facebook liveinfo shareFirstObject title is %1,update shareSecondObject "
                                           "title is %2")
                                .arg(name, m_shareSecond->getComboBoxTitle())
                                .toUtf8();
    VEX_UI_STEP(kModule, step.constData(), "Click");
    doUpdateOkState();
}

void VEXRazeInfoFacebook::onSecondObjectPressed()
{
    // Timeline privacy items are already at hand and are shown directly, pages are requested
    // first, and groups get a notice instead of a list.
    const QString target = m_shareFirst->getComboBoxTitle();
    if (target == text("facebook.channel.type.timeline"))
        m_shareSecond->showTitlesView(m_platform->getItemNameList(FacebookPrivacyItemType));
    else if (target == text("facebook.channel.type.group"))
        showGroupsNotice();
    else if (target == text("facebook.channel.type.page"))
        onClickPageComboBox();
    m_shareSecond->setChecked(false);
}

void VEXRazeInfoFacebook::onSecondObjectChosen(int index)
{
    const QString target = m_shareFirst->getComboBoxTitle();
    QString type;
    if (target == text("facebook.channel.type.timeline"))
        type = FacebookPrivacyItemType;
    else if (target == text("facebook.channel.type.group"))
        type = FacebookGroupItemType;
    else if (target == text("facebook.channel.type.page"))
        type = FacebookPageItemType;
    QString name;
    QString id;
    // The index is looked up in the items of the type that matches the first box, and the call
    // fills name and id. Both go into the box together, so the saved id belongs to the title on
    // screen.
    m_platform->getItemInfo(type, index, name, id);
    m_shareSecond->setComboBoxTitleData(name, id);
    const QByteArray step =
        QStringLiteral("Facebook liveinfo shareSecondObject type is %1 and title is %2").arg(type, name).toUtf8();
    VEX_UI_STEP(kModule, step.constData(), "Click");
    doUpdateOkState();
}

void VEXRazeInfoFacebook::showGroupsNotice()
{
    const QString link = vex_deployment_value(QStringLiteral("hosts.facebookDevelopers")) +
                         QStringLiteral("/blog/post/2024/01/23/introducing-facebook-graph-and-marketing-api-v19/");
    // The address is escaped because it sits inside a quoted attribute, where a quote or ampersand
    // would break the tag. The finished anchor then replaces the placeholder in the translated
    // notice.
    const QString anchor =
        QStringLiteral("<a href=\"%1\">%2</a>").arg(link.toHtmlEscaped(), text("Facebook.Group.Disabled.Link"));
    // The second box is left alone. After a switch to the group target it still shows the select
    // text, so OK stays disabled once the notice is closed.
    VEXAlertView::warning(this, text("Alert.Title"), text("Facebook.Group.Disabled.Text").arg(anchor),
                          QDialogButtonBox::Ok, QDialogButtonBox::Ok);
}

void VEXRazeInfoFacebook::onClickPageComboBox()
{
    VEX_UI_STEP(kModule, "Facebook page comboBox", "Click");
    // The request is started before the loading view is shown, so this relies on the callback
    // coming later: if it ran inside the call, the loading view would replace the finished list.
    m_platform->getMyPageListRequestAndCheckPermission(
        [this](const VEXErrorHandler::RetData &result) {
            if (result.vexilCode == VEXErrorHandler::SUCCESS) {
                getMyPageListRequestSuccess();
                doUpdateOkState();
            } else {
                // The menu is closed first, so no loading view is left open behind whatever the
                // error handling shows.
                m_shareSecond->hidenMenuView();
                handleRequestFunctionType(result);
            }
        },
        this);
    m_shareSecond->showLoadingView();
}

void VEXRazeInfoFacebook::getMyPageListRequestSuccess()
{
    const QStringList names = m_platform->getItemNameList(FacebookPageItemType);
    // Without pages the box falls back to the select text, and the open menu shows a hint in place
    // of a list.
    if (names.isEmpty()) {
        m_shareSecond->setComboBoxTitleData(text("facebook.liveinfo.Select.Page"), QString());
        m_shareSecond->refreshGuideView(text("facebook.empty.pagelist.tip"));
        return;
    }
    // Names and ids are parallel lists: entry i of one belongs to entry i of the other.
    const QStringList ids = m_platform->getItemIdList(FacebookPageItemType);
    const QString current = m_shareSecond->getComboBoxId();
    // A chosen page is kept by id, so a renamed page gets its new name. With current id 12, the
    // ids 7 and 12 keep it; if 7 alone comes back, the box returns to the select text and the
    // caller's doUpdateOkState disables OK.
    if (!current.isEmpty() && ids.contains(current))
        m_shareSecond->setComboBoxTitleData(m_platform->getItemName(current, FacebookPageItemType), current);
    else
        m_shareSecond->setComboBoxTitleData(text("facebook.liveinfo.Select.Page"), QString());
    m_shareSecond->updateTitleIdsView(names, ids);
}

void VEXRazeInfoFacebook::doUpdateOkState()
{
    // OK depends on the second box alone, which must not show either select text. An empty title
    // or description does not block it.
    const QString second = m_shareSecond->getComboBoxTitle();
    m_okButton->setEnabled(second != text("facebook.liveinfo.Select.Group") &&
                           second != text("facebook.liveinfo.Select.Page"));
    if (QWidget *parent = m_okButton->parentWidget())
        parent->update();
}

void VEXRazeInfoFacebook::initLineEdit()
{
    if (m_platform) {
        const auto &info = m_platform->getPrepareInfo();
        m_titleField->setText(info.title);
        // Plain text: setText would take a description that looks like markup
        // as rich text, and OK would then save it back without its tags.
        m_description->setPlainText(info.description);
        m_gameLineEdit->setText(info.gameName);
    }
    // The casts give the braced list a single element type; with three different pointer types the
    // loop would not compile.
    for (QWidget *widget : {static_cast<QWidget *>(m_titleField), static_cast<QWidget *>(m_description),
                            static_cast<QWidget *>(m_gameLineEdit)})
        initPlaceTextHorderColor(widget);
}

void VEXRazeInfoFacebook::initPlaceTextHorderColor(QWidget *widget)
{
    QPalette palette = widget->palette();
    // Each colour group is set, otherwise the placeholder would change colour when the window
    // loses activation or the field is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::PlaceholderText, Qt::white);
    widget->setPalette(palette);
}

void VEXRazeInfoFacebook::checkTitleLength()
{
    const QByteArray utf8 = m_titleField->text().toUtf8();
    if (utf8.size() <= kTitleMaxBytes) {
        doUpdateOkState();
        return;
    }
    // Back to the start of the character at the limit: no character is split.
    qsizetype cut = kTitleMaxBytes;
    // UTF-8 continuation bytes have the form 10xxxxxx. If a three-byte character starts at byte
    // 249, byte 250 is its second byte, so cut moves to 249 and the whole character is dropped. If
    // byte 250 starts a character, cut stays. Index 250 exists because the size is above the limit
    // here.
    while (cut > 0 && (uchar(utf8.at(cut)) & 0xC0) == 0x80)
        --cut;
    {
        // Stops setText from queuing another check. The scope ends before the alert opens, so
        // later edits are signalled again.
        const QSignalBlocker blocker(m_titleField);
        m_titleField->setText(QString::fromUtf8(utf8.left(cut)));
    }
    vex_alert_error_message(vex_get_main_view().data(), text("Alert.Title"), text("facebook.liveinfo.title.max.length"),
                            QDialogButtonBox::Ok, QDialogButtonBox::Ok);
}

void VEXRazeInfoFacebook::saveRazeInfo()
{
    // Starts from the stored record, so fields this form does not edit keep their values. Needs a
    // non-null platform.
    VEXAPIFacebook::FacebookPrepareRazeInfo info = m_platform->getPrepareInfo();
    info.title = m_titleField->text();
    info.description = m_description->toPlainText();
    info.firstName = m_shareFirst->getComboBoxTitle();
    info.secondName = m_shareSecond->getComboBoxTitle();
    info.secondId = m_shareSecond->getComboBoxId();
    info.gameName = m_gameLineEdit->text();
    // The id is looked up from the name at save time, so it follows the text in the field and not
    // an earlier selection.
    info.gameId = m_platform->getGameId(info.gameName);
    m_platform->setPrepareInfo(info);
}
