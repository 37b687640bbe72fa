/*
 * Builds the Tavik live-information form in code, fills it from the platform's selectData and
 * hands the edited values to saveSettings(). A static initializer registers a runner with
 * VEXPlatformTavik, through which the platform opens the dialog. The constructor works in a fixed
 * order: buildForm() creates the widgets, setupFirstUI() adds the chat group and the signal
 * connections, and refreshUI() copies the record into the fields. Showing the dialog requests the
 * live again, and the fields are filled a second time from the answer. Where m_platform is null,
 * the filling, loading and saving steps are skipped.
 */
#include "VEXRazeInfoTavik.h"

#include "VEXRazeInfoDualWidget.h"
#include "GuideButton.h"
#include "VEXRazeInfoSearchListWidget.h"
#include "VEXSearchCombobox.h"
#include "VEXSelectImageButton.h"
#include "vex-raze-info.h"

#include <VEXAPICommon.h>
#include <VEXAlertView.h>
#include <VEXCheckBox.h>
#include <VEXEdits.h>
#include <VEXLabels.h>
#include <VEXPlatformTavik.h>
#include <VEXRadioButton.h>
#include <vex-ui-modal.h>

#include <partner-gateway.h>
#include <tavik-log.h>

#include <liblog.h>
#include <vex-ui-css.h>
#include <vex-frontend-api.h>
#include <vex-net-url-values.h>

#include <QDesktopServices>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Handed to setTitleEdit() for the title field. doUpdateOkState() does not look at the length,
// only at whether the title is blank.
constexpr int kTitleLimit = 100;
// Names the dialog both to the base class and in the steps reported for the thumbnail buttons, so
// the two stay the same.
constexpr const char *kDialogModule = "VEXRazeInfoTavik";

// The platform's preparation step opens the dialog over the main view.
[[maybe_unused]] const bool kRunnerInstalled = [] {
    // The lambda captures nothing and takes the channel and its init data from the platform it is
    // given, so one runner serves every Tavik channel. The main view is asked for when the runner
    // is called; at static initialization no window exists yet.
    VEXPlatformTavik::setRazeInfoRunner([](VEXPlatformTavik *platform) {
        return vex_exec_raze_Info_tavik(platform->getChannelUUID(), platform->getInitData(), vex_get_main_view());
    });
    // The registration above is the purpose of the initializer. The flag only gives it a variable
    // to run for, hence maybe_unused.
    return true;
}();

} // namespace

// m_platform becomes null when the given platform is not a VEXPlatformTavik, because qobject_cast
// returns null on a mismatch.
VEXRazeInfoTavik::VEXRazeInfoTavik(VEXPlatformBase *platform, QWidget *parent)
    : VEXRazeInfoPartnerBase(platform, parent, QStringLiteral("Tavik"), kDialogModule, TAVIK_MODULE, "TAVIK"),
      m_platform(qobject_cast<VEXPlatformTavik *>(platform))
{
    setObjectName(QStringLiteral("VEXRazeInfoTavik"));
    setWindowTitle(text("RazeInfo.liveinformation"));
    // On the content: the dialog's own sheet does not reach the form's widgets.
    vex_add_css(content(), {QStringLiteral("VEXRazeInfoTavik")});
    // Has to come before the calls below: the tool tips can be rewritten only once the help icons
    // exist, and setupFirstUI() uses the form's members without testing them.
    buildForm();
    replaceHtmlTooltipByRecursive(content());
    updateStepTitle(m_ok);
    // Called before setupFirstUI() reads selectData, so the first fill shows what the platform
    // holds after this call.
    if (m_platform)
        m_platform->razeInfoIsShowing();
    // Leads to doUpdateOkState() while the constructor is still running. A virtual call made from
    // here reaches this class's version, not one of a class derived from it.
    setupFirstUI();
}

VEXRazeInfoTavik::~VEXRazeInfoTavik() = default;

// Creates the tree from top to bottom: title row, scroll area with thumbnail and fields, then the
// bottom buttons. The widgets are given parents, so Qt deletes them with the content widget.
// Object names are more than labels: the help icon loop near the end finds captions by them.
void VEXRazeInfoTavik::buildForm()
{
    QWidget *form = content();
    auto *root = new QVBoxLayout(form);
    root->setObjectName(QStringLiteral("verticalLayout"));
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *titleWidget = new QWidget(form);
    titleWidget->setObjectName(QStringLiteral("titleWidget"));
    auto *titleRow = new QHBoxLayout(titleWidget);
    titleRow->setContentsMargins(24, 18, 24, 6);
    titleRow->setSpacing(0);
    auto *dual = new VEXRazeInfoDualWidget(titleWidget);
    dual->setObjectName(QStringLiteral("dualWidget"));
    dual->setText(text("tavik.liveinfo.title"));
    dual->setUUID(channelUuid());
    titleRow->addWidget(dual);
    titleRow->addStretch();
    // The guide group: the studio link and the resolution guide.
    auto *guide = new QWidget(titleWidget);
    guide->setObjectName(QStringLiteral("guideBackView"));
    auto *guideRow = new QHBoxLayout(guide);
    guideRow->setContentsMargins(0, 0, 25, 0);
    guideRow->setSpacing(10);
    // The host is read at the click, not when the button is built.
    auto *studio = new GuideButton(text("tavik.goto.studio"), false, guide,
                                   [] { QDesktopServices::openUrl(QUrl(g_vexTavikStudioHost)); });
    studio->setObjectName(QStringLiteral("manageButton"));
    studio->setProperty("showHandCursor", true);
    studio->setCursor(Qt::PointingHandCursor);
    guideRow->addWidget(studio, 0, Qt::AlignRight | Qt::AlignVCenter);
    auto *separator = new QWidget(guide);
    separator->setObjectName(QStringLiteral("lineView"));
    guideRow->addWidget(separator, 0, Qt::AlignCenter);
    // Reparented to guide, which then owns the frame and deletes it with the rest of the group.
    QWidget *resolution = createResolutionButtonsFrame(false);
    resolution->setParent(guide);
    guideRow->addWidget(resolution);
    titleRow->addWidget(guide);
    root->addWidget(titleWidget);

    auto *scroll = new QScrollArea(form);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    // Lets the contents follow the viewport's width, so the fields stretch with the dialog instead
    // of keeping their hinted size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *contents = new QWidget(scroll);
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents_2"));
    auto *contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    contentsLayout->setSpacing(0);

    // Thumbnail block.
    auto *thumb = new QWidget(contents);
    thumb->setObjectName(QStringLiteral("thumWidget"));
    auto *thumbLayout = new QVBoxLayout(thumb);
    thumbLayout->setSpacing(6);
    thumbLayout->setContentsMargins(0, 0, 0, 0);
    m_thumbnail = new VEXSelectImageButton(thumb);
    m_thumbnail->setObjectName(QStringLiteral("thumbnailButton"));
    // Nearly the 16:9 shape of the size named in the tip: 214 * 9 / 16 is about 120.
    m_thumbnail->setFixedSize(214, 120);
    m_thumbnail->setTipLabelString(QStringLiteral("(1280x720)"));
    m_thumbnail->showClearButton = true;
    thumbLayout->addWidget(m_thumbnail, 0, Qt::AlignHCenter);
    auto *thumbTip = new QLabel(text("tavik.thum.tip"), thumb);
    thumbTip->setObjectName(QStringLiteral("thumDetailLabel"));
    thumbLayout->addWidget(thumbTip, 0, Qt::AlignHCenter | Qt::AlignTop);
    thumbLayout->addStretch();
    contentsLayout->addWidget(thumb, 0, Qt::AlignTop);

    auto *mid = new QWidget(contents);
    mid->setObjectName(QStringLiteral("midwidget"));
    auto *formLayout = new QFormLayout(mid);
    formLayout->setObjectName(QStringLiteral("formLayout"));
    // Fields without a fixed size policy take the width left beside the captions.
    formLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    formLayout->setRowWrapPolicy(QFormLayout::DontWrapRows);
    formLayout->setLabelAlignment(Qt::AlignLeft | Qt::AlignTop);
    formLayout->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    formLayout->setHorizontalSpacing(10);
    formLayout->setVerticalSpacing(10);
    formLayout->setContentsMargins(27, 0, 14, 20);
    // Makes a row's caption as a child of mid. The object name must stay in step with the lookup
    // at the end for the category, age and money rows, which get a help icon that way.
    auto label = [mid](const char *name, const char *key) {
        auto *row = new QLabel(text(key), mid);
        row->setObjectName(QString::fromLatin1(name));
        return row;
    };

    // Kept as a member because setupFirstUI() sets this caption again through
    // setRequiredCaption().
    m_titleLabel = label("razeTitleLabel", "RazeInfo.base.Title");
    m_title = new VEXLineEdit(mid);
    m_title->setObjectName(QStringLiteral("lineEditTitle"));
    m_title->setPlaceholderText(text("tavik.title.placeholder"));
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    formLayout->addRow(m_titleLabel, m_title);

    m_category = new VEXSearchCombobox(mid);
    m_category->setObjectName(QStringLiteral("lineEditCategory"));
    m_category->setPlaceholderText(text("RazeInfo.Twitch.Category.Placeholder"));
    formLayout->addRow(label("leftTitle_category", "RazeInfo.Base.Category"), m_category);

    auto *ageRow = new QWidget(mid);
    ageRow->setObjectName(QStringLiteral("widget_2"));
    auto *ageLayout = new QHBoxLayout(ageRow);
    ageLayout->setContentsMargins(0, 0, 0, 0);
    ageLayout->setSpacing(5);
    m_age = new VEXCheckBox(text("tavik.age.limit.content"), ageRow);
    m_age->setObjectName(QStringLiteral("age_checkbox"));
    ageLayout->addWidget(m_age);
    auto *learn = new QPushButton(text("Notice.Bottom.Learn.Button.Text"), ageRow);
    learn->setObjectName(QStringLiteral("pushButton_age"));
    learn->setFlat(true);
    // The path brings its own slash, so a host constant that ended in one would give a double
    // slash.
    connect(learn, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(QStringLiteral("%1/content-guidelines").arg(g_vexTavikStudioHost))); });
    ageLayout->addWidget(learn, 0, Qt::AlignLeft);
    ageLayout->addStretch();
    formLayout->addRow(label("leftTitle_age", "tavik.age.limit"), ageRow);

    m_money = new VEXCheckBox(text("tavik.need.money.content"), mid);
    m_money->setObjectName(QStringLiteral("money_checkbox"));
    formLayout->addRow(label("leftTitle_money", "tavik.need.money"), m_money);

    // Despite its object name this row holds the chat permission choices; the age check box sits
    // in the row named widget_2.
    auto *chatRow = new QWidget(mid);
    chatRow->setObjectName(QStringLiteral("ageRadioWidget"));
    auto *chatLayout = new QHBoxLayout(chatRow);
    chatLayout->setContentsMargins(0, 0, 0, 0);
    chatLayout->setSpacing(2);
    m_chatAll = new VEXRadioButton(text("tavik.chat.limit.all"), chatRow);
    m_chatAll->setObjectName(QStringLiteral("radioButton_chat_all"));
    m_chatFollow = new VEXRadioButton(text("tavik.chat.limit.followers"), chatRow);
    m_chatFollow->setObjectName(QStringLiteral("radioButton_chat_follow"));
    m_chatManager = new VEXRadioButton(text("tavik.chat.limit.admin"), chatRow);
    m_chatManager->setObjectName(QStringLiteral("radioButton_chat_manager"));
    // A tip that starts with "*" is not final here: the constructor turns it into a bullet list
    // once the form is complete.
    auto helpIcon = [chatRow](const char *name, const char *tipKey) {
        auto *icon = new VEXHelpIcon(chatRow);
        icon->setObjectName(QLatin1String(name));
        icon->setToolTip(text(tipKey));
        return icon;
    };
    chatLayout->addWidget(m_chatAll);
    // The layout's own spacing is only 2, which keeps a help icon close to its button. The extra
    // 18 set the choices apart.
    chatLayout->addSpacing(18);
    chatLayout->addWidget(m_chatFollow);
    chatLayout->addWidget(helpIcon("label", "tavik.chat.limit.followers.tooltip"));
    chatLayout->addSpacing(18);
    chatLayout->addWidget(m_chatManager);
    chatLayout->addWidget(helpIcon("label_2", "tavik.chat.limit.admin.tooltip"));
    chatLayout->addStretch();
    formLayout->addRow(label("leftTitle_chat", "tavik.chat.limit"), chatRow);

    auto *clipRow = new QWidget(mid);
    clipRow->setObjectName(QStringLiteral("widget"));
    auto *clipLayout = new QHBoxLayout(clipRow);
    clipLayout->setContentsMargins(0, 0, 0, 0);
    clipLayout->setSpacing(18);
    m_clipAllow = new VEXRadioButton(text("tavik.clip.allow"), clipRow);
    m_clipAllow->setObjectName(QStringLiteral("radioButton_clip_allow"));
    m_clipNotAllow = new VEXRadioButton(text("tavik.clip.not.allow"), clipRow);
    m_clipNotAllow->setObjectName(QStringLiteral("radioButton_clip_not_allow"));
    // The group makes the two buttons exclude each other. Its ids are not read on saving:
    // okButtonClicked() asks m_clipAllow whether it is checked.
    auto *clipGroup = new VEXRadioButtonGroup(clipRow);
    clipGroup->addButton(m_clipAllow, 0);
    clipGroup->addButton(m_clipNotAllow, 1);
    clipLayout->addWidget(m_clipAllow);
    clipLayout->addWidget(m_clipNotAllow);
    clipLayout->addStretch();
    formLayout->addRow(label("label_clip", "tavik.clip.title"), clipRow);
    // The last row's spacer takes the height below the fields.
    formLayout->setItem(formLayout->rowCount(), QFormLayout::LabelRole,
                        new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Runs after the rows were added, since findChild() returns null for a caption that does not
    // exist yet or whose name differs from the one given to label().
    for (auto [name, tip] : {std::pair{"leftTitle_category", "tavik.category.tooltip"},
                             {"leftTitle_age", "tavik.age.limit.tooltip"},
                             {"leftTitle_money", "tavik.need.money.tooltip"}})
        VEXAPICommon::createHelpIconWidget(mid->findChild<QLabel *>(QLatin1String(name)), text(tip), formLayout, this);

    contentsLayout->addWidget(mid);
    scroll->setWidget(contents);
    // The stretch of 1 gives the scroll area the spare height, so the title row and the buttons
    // keep theirs.
    root->addWidget(scroll, 1);

    QWidget *bottom = createBottomButtons(form, QMargins(0, 0, 0, 0), QMargins(0, 0, 30, 0), 0);
    root->addWidget(bottom);
}

void VEXRazeInfoTavik::setupFirstUI()
{
    setRequiredCaption(m_titleLabel, text("RazeInfo.base.Title"));
    m_title->clear();
    // The ids 0, 1 and 2 are the indexes that getIndexOfChatPermission() and
    // getChatPermissionByIndex() translate. Changing the order here without changing those two
    // would save a different permission than the one shown.
    m_chatGroup = new VEXRadioButtonGroup(m_chatAll->parentWidget());
    m_chatGroup->addButton(m_chatAll, 0);
    m_chatGroup->addButton(m_chatFollow, 1);
    m_chatGroup->addButton(m_chatManager, 2);
    setTitleEdit(m_title, kTitleLimit);
    connect(m_chatGroup, &VEXRadioButtonGroup::idClicked, this, [this](int) { doUpdateOkState(); });
    // Only reports the click as a user step. okButtonClicked() reads the resulting picture from
    // the button through imagePath().
    connect(m_thumbnail, &VEXSelectImageButton::takeButtonClicked, this, [] {
        vex_ui_step(false, kDialogModule, "Tavik RazeInfo's Thumbnail Take Button", "Click", __FILE__, __LINE__);
    });
    connect(m_thumbnail, &VEXSelectImageButton::selectButtonClicked, this, [] {
        vex_ui_step(false, kDialogModule, "Tavik RazeInfo's Thumbnail Select Button", "Click", __FILE__, __LINE__);
    });
    // Only remembers the deletion. It reaches the platform as an argument of saveSettings(), so
    // leaving the dialog without OK does not pass it on.
    connect(m_thumbnail, &VEXSelectImageButton::deleteButtonClicked, this, [this] { m_imageDeleted = true; });
    closeWhenSignInExpired();
    if (m_platform) {
        // The search runs through signals in both directions: the box sends the keyword and the
        // platform answers with onGetCategory. Qt drops both connections when the box or the
        // platform is destroyed.
        connect(m_category, &VEXSearchCombobox::startSearchText, m_platform, &VEXPlatformTavik::requestSearchCategory);
        connect(m_platform, &VEXPlatformTavik::onGetCategory, m_category, &VEXSearchCombobox::receiveSearchData);
    }
    // Shows the record the platform already holds; the request made in showEvent() brings the
    // newer one later.
    refreshUI();
}

// Runs at construction and again from the callback given to loadFinished(). It overwrites the
// fields, so a value entered before the second run is replaced.
void VEXRazeInfoTavik::refreshUI()
{
    if (!m_platform)
        return;
    refreshThumButton();
    // Working on a copy keeps the values the same throughout the fill, even if a setter's signal
    // leads to a change of selectData.
    const VEXTavikLiveinfoData record = m_platform->selectData;
    m_title->setText(record.title);
    // setText() leaves the cursor at the end, which would show only the tail of a title longer
    // than the field.
    m_title->setCursorPosition(0);
    m_category->setSelectData(record.categoryData);
    m_age->setChecked(record.adult);
    m_money->setChecked(record.paidPromotion);
    // An index without a button gives null and leaves the choice as it was. On the first fill that
    // means nothing is checked, and doUpdateOkState() keeps OK disabled.
    if (VEXRadioButton *chat =
            m_chatGroup->button(VEXPlatformTavik::getIndexOfChatPermission(record.chatAvailableGroup)))
        chat->setChecked(true);
    (record.clipActive ? m_clipAllow : m_clipNotAllow)->setChecked(true);
    doUpdateOkState();
}

// Needs a non-null m_platform, which refreshUI() has tested. A picture already in the cache is
// shown at once, another is downloaded to that same cache path, and an empty URL leaves the
// thumbnail as it is.
void VEXRazeInfoTavik::refreshThumButton()
{
    const QString url = m_platform->selectData.thumbnailUrl;
    if (url.isEmpty())
        return;
    // The path is derived from the URL, and the callback below relies on that. If the URL changes
    // from A to B during a download, the callback gets the path of A, compares it with that of B
    // and drops the picture.
    const QString cache = VEXAPICommon::getMd5ImagePath(url);
    if (QFileInfo::exists(cache)) {
        setImagePath(cache);
        return;
    }
    VEXAPICommon::downloadImageAsync(
        this, url,
        [this](bool ok, const QString &path) {
            // A failed download leaves the thumbnail as it was.
            if (!ok) {
                TAVIK_INFO("download user icon failed");
                return;
            }
            // A download older than the current thumbnail is not shown.
            if (path == VEXAPICommon::getMd5ImagePath(m_platform->selectData.thumbnailUrl))
                setImagePath(path);
        },
        false, cache);
}

QString VEXRazeInfoTavik::imagePath() const
{
    return m_thumbnail->getImagePath();
}

void VEXRazeInfoTavik::setImagePath(const QString &path)
{
    m_thumbnail->setImagePath(path);
}

// A title of spaces only trims to nothing and keeps OK disabled, as does a negative checkedId(),
// which means no chat choice. The clip choice needs no test because refreshUI() checks one of its
// two buttons.
void VEXRazeInfoTavik::doUpdateOkState()
{
    m_ok->setEnabled(!m_title->text().trimmed().isEmpty() && m_chatGroup->checkedId() >= 0);
}

void VEXRazeInfoTavik::okButtonClicked()
{
    // The order of the tests matters: beginSave() is not called without a platform, so no save is
    // begun that nothing would finish.
    if (!m_platform || !beginSave())
        return;
    // Starts from the whole record, so that values without a field here, such as thumbnailUrl, are
    // passed on unchanged.
    VEXTavikLiveinfoData record = m_platform->selectData;
    record.title = m_title->text();
    record.adult = m_age->isChecked();
    record.paidPromotion = m_money->isChecked();
    // OK is enabled only with a checked chat button, so a click on it arrives here with 0, 1 or 2.
    record.chatAvailableGroup = VEXPlatformTavik::getChatPermissionByIndex(m_chatGroup->checkedId());
    record.categoryData = m_category->getSelectData();
    record.clipActive = m_clipAllow->isChecked();
    // The dialog is not closed here, because the result comes through the callback and
    // saveFinished() acts on it. The image path and the deletion flag travel beside the record,
    // which knows the thumbnail only by its URL.
    m_platform->saveSettings([this](bool ok) { saveFinished(ok); }, record, imagePath(), this, m_imageDeleted);
}

void VEXRazeInfoTavik::showEvent(QShowEvent *event)
{
    // Put up before the request starts, so that even an answer that comes at once finds the
    // loading state in place.
    showLoading(content());
    if (m_platform)
        m_platform->requestRazeInfo(this, [this](bool ok) { loadFinished(ok, [this] { refreshUI(); }); });
    VEXRazeInfoBase::showEvent(event);
}

// Goes through the direct children and descends into widgets that are not help icons; layouts and
// other plain objects are passed over. A second run changes nothing, since a rewritten tip starts
// with a line break and no longer with "*".
void VEXRazeInfoTavik::replaceHtmlTooltipByRecursive(QWidget *widget)
{
    if (!widget)
        return;
    for (QObject *child : widget->children()) {
        auto *childWidget = qobject_cast<QWidget *>(child);
        if (!childWidget)
            continue;
        auto *icon = qobject_cast<VEXHelpIcon *>(childWidget);
        if (!icon) {
            replaceHtmlTooltipByRecursive(childWidget);
            continue;
        }
        const QString tip = icon->toolTip();
        if (!tip.startsWith(QLatin1Char('*')))
            continue;
        QString items;
        // For "*one\n*two" the split gives an empty part, "one\n" and "two"; the empty part is
        // dropped and two items remain. Trimming comes before the replacement, so only line breaks
        // inside an item become <br>.
        for (const QString &part : tip.split(QLatin1Char('*'))) {
            const QString text = part.trimmed().replace(QLatin1Char('\n'), QLatin1String("<br>"));
            if (text.isEmpty())
                continue;
            items += QStringLiteral("\n<li style=\" margin-top:0px; margin-bottom:0px; margin-left:10px; "
                                    "margin-right:0px; -qt-block-indent:0; text-indent:0px;\">\n\t") +
                     text + QStringLiteral("\n</li>");
        }
        const QString html =
            QStringLiteral("\n<body style=\" font-family: .AppleSystemUIFont, Segoe UI, Malgun Gothic, Dotum, Gulim, "
                           "sans-serif, -apple-system, BlinkMacSystemFont !important; font-size:11px; "
                           "font-weight:400; font-style:normal;\">\n\t<ul style='margin-top: 0px; margin-bottom: "
                           "0px; margin-left: 0px; margin-right: 0px; -qt-list-indent: 0;'>\n\t\t") +
            items + QStringLiteral("\n\t</ul>\n</body>");
        icon->setToolTip(html);
        // Lays the HTML out with no width set, so its size gives the natural width of the text.
        QTextDocument document;
        document.setHtml(html);
        // In a window 1000 wide the cap is 700: a text of 300 keeps 300 and one of 900 gets 700.
        const int width = int(std::min(document.size().width(), 0.7 * icon->window()->width()));
        // Equal minimum and maximum pin the width, so the tool tip neither wraps earlier nor grows
        // past the cap.
        icon->setStyleSheet(QStringLiteral("QToolTip { min-width: %1px; max-width: %1px; }").arg(width));
    }
}
