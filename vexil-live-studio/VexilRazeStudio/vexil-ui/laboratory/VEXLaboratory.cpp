/*
 * Shows the labs as a list with a detail page beside it, and lets the user switch the selected lab
 * on or off. A row click or a show event leads to refreshCurrentItemSelected, which sets the
 * button and loads the lab's page into the embedded browser. A click on the open button goes to
 * openLab or closeLab, which may install, load plugins or ask for a restart. Most outcomes meet in
 * changeCheckedState, which restyles the button, informs the page and stores the state. The
 * button's "selected" property is the on/off state the rest of the class reads back.
 */
#include "VEXLaboratory.h"

#include "VEXLaboratoryInstallView.h"
#include "VEXLaboratoryItem.h"
#include "VEXLaboratoryManage.h"
#include "laboratory-resources.h"
#include "laboratory-log.h"

#include <VEXAlertView.h>
#include <VEXMessageBox.h>
#include <main-window-text.h>

#include <liblog.h>
#include <vex-browser.h>
#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>
#include <vex-async.h>
#include <vex-qobject-id.h>
#include <vex-ui-css.h>
#include <vex-ui-modal.h>

#include <QButtonGroup>
#include <QKeySequence>
#include <QShortcut>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

using namespace laboratory_data;

namespace {

VEXLaboratoryManage *manager()
{
    return VEXLaboratoryManage::instance();
}

QString checkedText(bool checked)
{
    return checked ? QStringLiteral("checked") : QStringLiteral("unchecked");
}

// The text ends up in the "selected" property. QVariant converts the string "false" to false, so
// isOpenButtonChecked can read it back as a bool.
QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void showErrorAlert()
{
    vex_alert_error_message(nullptr, QTStr("Alert.Title"), QTStr("laboratory.item.open.other.reason.failed.text"),
                            QDialogButtonBox::Ok, QDialogButtonBox::Ok);
}

} // namespace

VEXLaboratory::VEXLaboratory(QWidget *parent) : VEXDialogView(parent)
{
    m_group = new QButtonGroup(this);
    // Exclusive means at most one row is checked, which lets currentLabId take the selection
    // straight from the group.
    m_group->setExclusive(true);
    VEXLaboratoryManage::printLog(QStringLiteral("laboratory view init"));
    vex_laboratory_resources_init();
    vex_add_css(this, {QStringLiteral("VEXLaboratory")});
    // The form has to exist before setupListWidgetItems, which fills m_listLayout, and before the
    // default description is set below.
    buildForm();
    setFixedSize(820, 560);
    initSize(QSize(820, 560));
    setWindowTitle(QTStr("Basic.MainMenu.File.laboratory"));
    // Escape closes the window as its "Close" button does, also while the detail page has the keyboard:
    // the page keeps the keys it gets.
    setEscapeCloseEnabled(true);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // The first dialog of a process brings the laboratory's files in line with the
    // catalogue; every dialog refreshes the catalogue.
    manager()->checkLabUpdatesOnce();
    setupListWidgetItems();

    // The browser callbacks hold a raw this pointer and can be called at a later time, so each one
    // asks the guard whether the dialog still exists before touching it.
    const vex::QObjectPtr<QObject> alive(this);
    // The view starts on a blank page in the dialog's dark colour; setDetailInfo gives it the real
    // address once a lab is selected. Each finished load sends the switch state again, because a
    // message sent before the load went to the page shown until then.
    m_browser = vex::browser::newBrowserWidget(
        vex::browser::Params()
            .url(QStringLiteral("about:blank"))
            .initBkgColor(QColor(0x27, 0x27, 0x27))
            .css(QStringLiteral("html, body{ background-color: #272727; }"))
            .showAtLoadEnded(true)
            .loadEnded([this, alive](vex::browser::Browser *) {
                if (alive.isValid())
                    sendSwitchState();
            })
            .msgReceived([this, alive](vex::browser::Browser *, const QString &, const QJsonObject &message) {
                if (alive.isValid())
                    receiveWebViewJsMessage(message);
            }));
    // The widget may be null, so the uses of m_browser test it first and the dialog still works
    // without a detail page.
    if (m_browser)
        m_browser->setObjectName(QStringLiteral("detailPageView"));

    // buttonClicked reports clicks only. Code that checks a row with setChecked has to refresh the
    // detail side itself.
    connect(m_group, &QButtonGroup::buttonClicked, this, &VEXLaboratory::labItemChanged);
    m_defaultDescLabel->setPlainText(QTStr("laboratory.default.desc"));
    // textCursor() returns a copy, but setBlockFormat edits the document through it, so the cursor
    // need not be set back. The margin applies to the block the cursor is in.
    QTextCursor cursor = m_defaultDescLabel->textCursor();
    QTextBlockFormat format = cursor.blockFormat();
    format.setBottomMargin(10);
    cursor.setBlockFormat(format);
    // Closing the dialog also destroys it, so a caller must not keep using a plain pointer to it
    // after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setResizeEnabled(false);
    const bool scrolling = m_scrollArea->verticalScrollBar()->isVisible();
    m_listLayout->setContentsMargins(12, 12, scrolling ? 0 : 12, 10);
    manager()->requestLabJsonData();
    // Runs on the close event, while the dialog and its browser still exist: the window is hidden
    // first, then the browser is closed, ahead of the deletion that WA_DeleteOnClose brings.
    setCloseEventCallback([this](QCloseEvent *) {
        hide();
        if (m_browser)
            m_browser->closeBrowser();
        return true;
    });
}

VEXLaboratory::~VEXLaboratory()
{
    VEXLaboratoryManage::printLog(QStringLiteral("laboratory view release"));
}

// Builds the widget tree by hand: the list, a one pixel line and the detail column side by side,
// with a second line and the Close button below. Style sheets can select widgets by object name,
// so renaming one would detach any rule that uses the name.
void VEXLaboratory::buildForm()
{
    QWidget *root = content();
    root->setObjectName(QStringLiteral("VEXLaboratory"));
    auto *rootLayout = new QVBoxLayout(root);
    rootLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    rootLayout->setSpacing(0);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    auto *columns = new QHBoxLayout();
    columns->setObjectName(QStringLiteral("horizontalLayout_3"));
    columns->setSpacing(0);
    rootLayout->addLayout(columns, 1);

    auto *listFrame = new QFrame(root);
    listFrame->setObjectName(QStringLiteral("frame_labList"));
    listFrame->setLineWidth(0);
    auto *listFrameLayout = new QVBoxLayout(listFrame);
    listFrameLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    listFrameLayout->setSpacing(0);
    listFrameLayout->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new QScrollArea(listFrame);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows widget follows the width of the viewport, which matters because the horizontal
    // scroll bar is switched off and could not reveal anything cut off.
    m_scrollArea->setWidgetResizable(true);
    auto *rows = new QWidget(m_scrollArea);
    rows->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_listLayout = new QVBoxLayout(rows);
    m_listLayout->setObjectName(QStringLiteral("verticalLayout_6"));
    m_listLayout->setSpacing(0);
    m_scrollArea->setWidget(rows);
    listFrameLayout->addWidget(m_scrollArea);
    columns->addWidget(listFrame);

    auto *line = new QLabel(root);
    line->setObjectName(QStringLiteral("lineView"));
    line->setFixedWidth(1);
    columns->addWidget(line);

    auto *detail = new QVBoxLayout();
    detail->setObjectName(QStringLiteral("verticalLayout_2"));
    detail->setSpacing(18);
    detail->setContentsMargins(30, 30, 30, 10);
    auto *header = new QHBoxLayout();
    header->setObjectName(QStringLiteral("horizontalLayout_2"));
    header->setSpacing(0);
    m_labTitleLabel = new QLabel(root);
    m_labTitleLabel->setObjectName(QStringLiteral("labTitleLabel"));
    m_labTitleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    header->addWidget(m_labTitleLabel, 0, Qt::AlignVCenter);
    header->addStretch(1);
    m_openLabel = new QLabel(root);
    m_openLabel->setObjectName(QStringLiteral("openLabel"));
    m_openLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    header->addWidget(m_openLabel, 0, Qt::AlignVCenter);
    header->addSpacing(6);
    m_openButton = new QPushButton(root);
    m_openButton->setObjectName(QStringLiteral("openButton"));
    m_openButton->setFlat(true);
    // Both start as "false", so isOpenButtonChecked has a defined answer before the first lab is
    // shown.
    m_openButton->setProperty("selected", QStringLiteral("false"));
    m_openLabel->setProperty("selected", QStringLiteral("false"));
    header->addWidget(m_openButton, 0, Qt::AlignVCenter);
    detail->addLayout(header);

    m_stackedWidget = new QStackedWidget(root);
    m_stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    auto *page = new QWidget(m_stackedWidget);
    page->setObjectName(QStringLiteral("page"));
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setObjectName(QStringLiteral("verticalLayout"));
    pageLayout->setContentsMargins(0, 0, 0, 0);
    m_defaultDescLabel = new QTextEdit(page);
    m_defaultDescLabel->setObjectName(QStringLiteral("defaultDescLabel"));
    m_defaultDescLabel->setReadOnly(true);
    m_defaultDescLabel->setAcceptRichText(false);
    m_defaultDescLabel->setTextInteractionFlags(Qt::NoTextInteraction);
    m_defaultDescLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    pageLayout->addWidget(m_defaultDescLabel);
    pageLayout->addSpacerItem(new QSpacerItem(20, 115, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // This page gets index 0 and the empty page below gets index 1. refreshCurrentItemSelected
    // relies on these two numbers, so new pages must not be inserted before them.
    m_stackedWidget->addWidget(page);
    auto *page2 = new QWidget(m_stackedWidget);
    page2->setObjectName(QStringLiteral("page_2"));
    auto *page2Layout = new QVBoxLayout(page2);
    page2Layout->setObjectName(QStringLiteral("verticalLayout_4"));
    page2Layout->setContentsMargins(30, 0, 30, 10);
    // Stays empty. It is what the user sees for a selected lab when there is no browser widget;
    // otherwise setDetailInfo at once puts the browser in front.
    m_stackedWidget->addWidget(page2);
    detail->addWidget(m_stackedWidget, 1);
    columns->addLayout(detail, 1);

    auto *line1 = new QLabel(root);
    line1->setObjectName(QStringLiteral("lineView1"));
    line1->setFixedHeight(1);
    rootLayout->addWidget(line1);
    auto *buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout_4"));
    buttons->setContentsMargins(0, 19, 0, 19);
    buttons->addStretch(1);
    m_closeButton = new QPushButton(QTStr("Close"), root);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setFixedSize(128, 40);
    buttons->addWidget(m_closeButton);
    buttons->addSpacing(30);
    rootLayout->addLayout(buttons);

    // The slots follow Qt's on_object_signal naming but are connected by hand here. Calling
    // connectSlotsByName as well could run them twice for one click.
    connect(m_closeButton, &QPushButton::clicked, this, &VEXLaboratory::on_closeButton_clicked);
    connect(m_openButton, &QPushButton::clicked, this, &VEXLaboratory::on_openButton_clicked);
}

void VEXLaboratory::setupListWidgetItems()
{
    for (const QString &labId : manager()->getLabIdList()) {
        // The item is created without a parent. Adding it to m_listLayout below makes it a child
        // of the rows widget, which then owns it.
        auto *item = new VEXLaboratoryItem(labId, manager()->getStringInfo(labId, g_laboratoryTitle));
        m_group->addButton(item);
    }
    for (QAbstractButton *button : m_group->buttons()) {
        m_listLayout->addWidget(button);
        static_cast<VEXLaboratoryItem *>(button)->setScrollArea(m_scrollArea);
    }
    // Takes up the spare height, so that a short list stays at the top instead of being spread
    // over the column.
    m_listLayout->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::MinimumExpanding));
}

// The casts here, in currentLabId and in labItemChanged are unchecked. They hold because
// setupListWidgetItems puts VEXLaboratoryItem objects into the group, so no other kind of button
// may be added to it.
QList<VEXLaboratoryItem *> VEXLaboratory::items() const
{
    QList<VEXLaboratoryItem *> list;
    for (QAbstractButton *button : m_group->buttons())
        list.append(static_cast<VEXLaboratoryItem *>(button));
    return list;
}

// Can return null when no browser widget was created.
QWidget *VEXLaboratory::browserView() const
{
    return m_browser;
}

// An empty string means that no row is selected. The callers depend on this, for example to show
// the default page or to ignore a click on the open button.
QString VEXLaboratory::currentLabId() const
{
    const auto *item = static_cast<VEXLaboratoryItem *>(m_group->checkedButton());
    return item ? item->itemId() : QString();
}

// Refreshes before the base class handles the event, so the right page is chosen first. It runs
// again at a later show event, which also reloads the detail page.
void VEXLaboratory::showEvent(QShowEvent *event)
{
    refreshCurrentItemSelected();
    VEXDialogView::showEvent(event);
}

// The group has already moved its check mark when the click is reported, so
// refreshCurrentItemSelected finds the clicked row through currentLabId. The row is scrolled into
// view with a margin of 50 pixels.
void VEXLaboratory::labItemChanged(QAbstractButton *button)
{
    auto *item = static_cast<VEXLaboratoryItem *>(button);
    m_scrollArea->ensureWidgetVisible(item, 50, 50);
    VEXLaboratoryManage::printLog(QStringLiteral("user click lab title is %1").arg(item->itemName()));
    refreshCurrentItemSelected();
}

// Brings the whole right side in line with the selected row. It not only displays: through
// changeCheckedState it also stores the state it shows.
void VEXLaboratory::refreshCurrentItemSelected()
{
    const QString labId = currentLabId();
    const bool current = !labId.isEmpty();
    VEXLaboratoryManage::printLog(QStringLiteral("laboratory view show page index is %1").arg(current ? 1 : 0));
    m_stackedWidget->setCurrentIndex(current ? 1 : 0);
    if (!current) {
        VEXLaboratoryManage::printLog(QStringLiteral("laboratory show default page no selected item"));
        m_labTitleLabel->setText(QTStr("laboratory.default.title"));
        m_openLabel->hide();
        m_openButton->hide();
        return;
    }
    const QString title = manager()->getStringInfo(labId, g_laboratoryTitle);
    m_labTitleLabel->setText(title);
    const bool tooOld = manager()->isVexilLowVersion(labId);
    const bool used = manager()->getLaboratoryUseState(labId);
    // A lab that needs a newer application counts as off whatever was stored: used true and tooOld
    // true give checked false, the button is disabled below, and changeCheckedState stores false.
    const bool checked = used && !tooOld;
    VEXLaboratoryManage::printLog(
        (manager()->isDllType(labId)
             ? QStringLiteral("currently showing plugin type objects, lab id is %1 , lab name is %2 , checked is %3")
             : QStringLiteral("currently showing other type object, lab id is %1 , lab name is %2 , checked is %3"))
            .arg(labId, title, checkedText(checked)));
    m_openLabel->show();
    m_openButton->show();
    m_openButton->setDisabled(tooOld);
    // Sets the button before the page is loaded, because the loadEnded callback derives its
    // message for the new page from the button.
    changeCheckedState(labId, checked);
    setDetailInfo(labId);
}

// Prefers the lab's own detail page if that file exists and otherwise takes the application's page
// for the lab. The full path is passed to printKRLog only; the ordinary log just says whether the
// file was found.
void VEXLaboratory::setDetailInfo(const QString &labId)
{
    QString path = manager()->getLabDetailPageFilePathByLabId(labId);
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        VEXLaboratoryManage::printLog(QStringLiteral("currently detail page file path is existed"));
        VEXLaboratoryManage::printKRLog(
            QStringLiteral("currently detail page lab id is %1 , file path is ").arg(labId) + path);
    } else {
        VEXLaboratoryManage::printLog(QStringLiteral("currently detail page file path is not existed"));
        path = manager()->getAppDetailPageFilePathByLabId(labId);
        VEXLaboratoryManage::printKRLog(
            QStringLiteral("currently detail app page lab id is %1 , file path is ").arg(labId) + path);
    }
    if (!m_browser)
        return;
    m_detailPagePath = path;
    const QString address =
        QStringLiteral("%1?lang=%2").arg(QUrl::fromLocalFile(path).toString(), vex_get_current_language_short_str());
    m_browser->url(address);
    // The browser is taken out and appended again, so it stays behind the two fixed pages and
    // their indexes 0 and 1 do not move. removeWidget does not delete it.
    if (m_stackedWidget->indexOf(m_browser) >= 0)
        m_stackedWidget->removeWidget(m_browser);
    m_stackedWidget->addWidget(m_browser);
    m_stackedWidget->setCurrentWidget(m_browser);
}

// Acts on the selected lab only. For another id it returns at once, and then neither the button
// nor the stored state changes, so a caller that needs the state saved regardless must go to the
// manager.
void VEXLaboratory::changeCheckedState(const QString &labId, bool checked)
{
    if (labId != currentLabId())
        return;
    VEXLaboratoryManage::printLog(
        QStringLiteral("change current lab open button check state, lab id is %1, lab title is %2 , check state is %3 ")
            .arg(labId, manager()->getStringInfo(labId, g_laboratoryTitle), checkedText(checked)));
    // The property has to change before sendSwitchState, which builds its message by reading it
    // back. In the other order the page would be told the old state.
    vex_flush_style(m_openButton, "selected", boolText(checked));
    vex_flush_style(m_openLabel, "selected", boolText(checked));
    m_openLabel->setText(checked ? QTStr("laboratory.item.open.using") : QTStr("laboratory.item.open.unused"));
    sendSwitchState();
    manager()->saveLaboratoryUseState(labId, checked);
}

// Called on a state change and after each page load. With the button on, the page receives
// {"data":{"action":"enableButton"}} under the name "vexilLab"; with it off, or with no lab
// selected yet, the action is "disableButton".
void VEXLaboratory::sendSwitchState() const
{
    if (!m_browser)
        return;
    const QJsonObject message = getDetailPageButtonEnabledJsEvent(currentLabId());
    VEXLaboratoryManage::printLog(QStringLiteral("send detail page button js event is %1")
                                      .arg(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Indented))));
    m_browser->send(QStringLiteral("vexilLab"), message);
}

void VEXLaboratory::setupSendJsonObject(QJsonObject &object) const
{
    object.insert(QStringLiteral("data"),
                  QJsonObject{{QStringLiteral("action"), isOpenButtonChecked() ? QStringLiteral("enableButton")
                                                                               : QStringLiteral("disableButton")}});
}

QJsonObject VEXLaboratory::getDetailPageButtonEnabledJsEvent(const QString &) const
{
    QJsonObject object;
    setupSendJsonObject(object);
    return object;
}

// Reads the manager's record, not the button, so it can be asked about a lab that is not selected.
bool VEXLaboratory::getCheckedState(const QString &labId) const
{
    return manager()->getLaboratoryUseState(labId);
}

// Tells what the button shows for the selected lab. The value is text, which QVariant reads as
// false when it is "false", "0" or empty.
bool VEXLaboratory::isOpenButtonChecked() const
{
    return m_openButton->property("selected").toBool();
}

// A key that is absent from the message, or not a string, arrives as an empty string, so the
// handler called at the end has to cope with empty arguments.
void VEXLaboratory::receiveWebViewJsMessage(const QJsonObject &message) const
{
    const QString page = message.value(QStringLiteral("page")).toString();
    const QString action = message.value(QStringLiteral("action")).toString();
    const QString info = message.value(QStringLiteral("info")).toString();
    VEXLaboratoryManage::printLog(
        QStringLiteral("receive detail page js event , lab id is %1 , page is %2 , action is %3 , info is %4 ")
            .arg(currentLabId(), page, action, info));
    vex_laboratory_detail_page_js_event(page, action, info);
}

void VEXLaboratory::on_closeButton_clicked()
{
    close();
}

// The button is not checkable, so a click does not change it. The property still holds the state
// before the click: on means the user wants to switch the lab off, and off means the user wants it
// on.
void VEXLaboratory::on_openButton_clicked()
{
    const QString labId = currentLabId();
    if (labId.isEmpty())
        return;
    if (isOpenButtonChecked()) {
        VEXLaboratoryManage::printLog(
            QStringLiteral("user click open checkbox button state is unchecked, lab id is %1 ").arg(labId));
        closeLab(labId);
        return;
    }
    VEXLaboratoryManage::printLog(
        QStringLiteral("user click open checkbox button state is checked , lab id is %1 ").arg(labId));
    // The bytes need a named variable because the log fields take a bare pointer into them, which
    // must stay valid during the call below.
    const QByteArray title = manager()->getStringInfo(labId, g_laboratoryTitle).toUtf8();
    VEX_LOGEX(VEX_LOG_LEVEL_INFO, LABORATORY_MODULE, vex_log_fields_t({{"labPluginId", title.constData()}}),
              "user click open checkbox button state is checked");
    openLab(labId);
}

// Takes one of three ways: a lab without installation is just reported as opened, one already
// downloaded goes straight to checkInstallFinished, and the rest pass through the install view
// first.
void VEXLaboratory::openLab(const QString &labId)
{
    if (!manager()->getBoolInfo(labId, g_laboratoryNeedInstall)) {
        VEXLaboratoryManage::printLog(QStringLiteral("user click is not need install, lab id is %1").arg(labId));
        // On this path the button, the page and the stored state are left alone here; only the
        // click handler is told.
        vex_laboratory_click_open_button(labId, true);
        return;
    }
    if (manager()->isDownloadSuccess(labId)) {
        VEXLaboratoryManage::printLog(
            QStringLiteral("The current lab is downloaded successfully, no installation is required, lab id is %1")
                .arg(labId));
        checkInstallFinished(labId, false);
        return;
    }
    VEXLaboratoryManage::printLog(QStringLiteral("show user install view"));
    int result = 0;
    {
        // The inner scope destroys the install view before any alert or restart question appears.
        // exec() runs its own event loop, so other events are handled while it is open.
        VEXLaboratoryInstallView view(labId, this);
        result = view.exec();
    }
    switch (result) {
    case laboratory_install::Installed:
        if (manager()->isDllType(labId)) {
            VEXLaboratoryManage::printLog(
                QStringLiteral("start loading the plugins in the plugin directory, lab id is %1").arg(labId));
            // Plugins are loaded before the lab is marked as on. If loading fails, the user gets
            // an alert and the lab keeps its former state.
            if (!manager()->loadLabPlugin(labId)) {
                VEXLaboratoryManage::printLog(
                    QStringLiteral("loading the plugins in the plugin directory failed, lab id is %1").arg(labId));
                VEXLaboratoryManage::printLog(QStringLiteral("install plugin type lab failed"));
                showErrorAlert();
                return;
            }
            VEXLaboratoryManage::printLog(
                QStringLiteral("loading the plugins in the plugin directory success, lab id is %1").arg(labId));
            VEXLaboratoryManage::printLog(QStringLiteral("install plugin type lab success"));
        } else {
            VEXLaboratoryManage::printLog(QStringLiteral("install non-plugin type lab success"));
        }
        checkInstallFinished(labId, true);
        break;
    case laboratory_install::NetworkFailed:
        VEXLaboratoryManage::printLog(QStringLiteral("install lab network error"));
        VEXAlertView::warning(nullptr, QTStr("Alert.Title"), QTStr("laboratory.item.open.network.failed.text"),
                              QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        break;
    case laboratory_install::OtherFailed:
        VEXLaboratoryManage::printLog(QStringLiteral("install lab unkown error"));
        showErrorAlert();
        break;
    // Any other result, such as the user leaving the view, changes nothing and shows no alert.
    default:
        break;
    }
}

// Without a restart the lab is switched on here, with the state stored before the click handler
// runs. With one, the decision is left to checkInstallFinishedRestart. installPageEnter tells
// whether the user has just come from the install view and only affects the wording of the
// question.
void VEXLaboratory::checkInstallFinished(const QString &labId, bool installPageEnter)
{
    VEXLaboratoryManage::printLog(
        QStringLiteral("check if a restart is required to open the lab, lab id is %1").arg(labId));
    if (manager()->getBoolInfo(labId, g_laboratoryOpenRestart)) {
        checkInstallFinishedRestart(labId, installPageEnter);
        return;
    }
    VEXLaboratoryManage::printLog(QStringLiteral("The current lab does not need to restart, lab id is %1").arg(labId));
    changeCheckedState(labId, true);
    vex_laboratory_click_open_button(labId, true);
}

// Returns true if the user agreed to restart, which does not mean that the application is in fact
// closing.
bool VEXLaboratory::checkInstallFinishedRestart(const QString &labId, bool installPageEnter)
{
    VEXLaboratoryManage::printLog(
        QStringLiteral("The current lab show restart alert view , lab id is %1 , installPageEnter is %2")
            .arg(labId)
            .arg(installPageEnter ? 1 : 0));
    const char *text =
        installPageEnter ? "laboratory.item.install.finished.restartapp.content" : "laboratory.item.open.restart.text";
    // Only Yes goes on. No, or closing the box, leaves the lab off, though its files stay
    // installed, so the next click skips the install view.
    if (VEXMessageBox::question(this, QTStr("Confirm"), QTStr(text), QDialogButtonBox::Yes | QDialogButtonBox::No,
                                QDialogButtonBox::NoButton) != QDialogButtonBox::Yes) {
        VEXLaboratoryManage::printLog(QStringLiteral("user clicked not restart button, lab id is %1").arg(labId));
        return false;
    }
    VEXLaboratoryManage::printLog(QStringLiteral("user clicked restart now, lab id is %1").arg(labId));
    if (m_restart)
        m_restart();
    // Must come after the restart callback. The new state is stored only if the main window is
    // really closing; if the restart did not go ahead, the lab stays as it was. The manager is
    // called directly, since the button and page need no update in a closing application.
    if (vex_is_main_window_closing()) {
        VEXLaboratoryManage::printLog(
            QStringLiteral("user open lab button clicked restart now, current app is closing, lab id is %1")
                .arg(labId));
        manager()->saveLaboratoryUseState(labId, true);
    }
    return true;
}

// The counterpart of openLab. It has a restart flag of its own, so a lab may open at once and
// still need a restart to close, or the reverse.
void VEXLaboratory::closeLab(const QString &labId)
{
    if (!manager()->getBoolInfo(labId, g_laboratoryNeedInstall)) {
        VEXLaboratoryManage::printLog(QStringLiteral("user close lab is not need install, lab id is %1 ").arg(labId));
        vex_laboratory_click_open_button(labId, false);
        return;
    }
    if (!manager()->getBoolInfo(labId, g_laboratoryCloseRestart)) {
        VEXLaboratoryManage::printLog(QStringLiteral("user close lab is not restart, lab id is %1 ").arg(labId));
        // Same order as on opening: the button, the page and the stored state change first, then
        // the click handler is told.
        changeCheckedState(labId, false);
        vex_laboratory_click_open_button(labId, false);
        return;
    }
    VEXLaboratoryManage::printLog(QStringLiteral("show close lab restart alert view"));
    // Until the user answers Yes nothing has been changed, so a refusal needs no undoing and the
    // button still shows the lab as on.
    if (VEXMessageBox::question(this, QTStr("Confirm"), QTStr("laboratory.item.close.restart.text"),
                                QDialogButtonBox::Yes | QDialogButtonBox::No,
                                QDialogButtonBox::NoButton) != QDialogButtonBox::Yes) {
        VEXLaboratoryManage::printLog(
            QStringLiteral("user close lab click not restart button, lab id is %1 ").arg(labId));
        return;
    }
    VEXLaboratoryManage::printLog(QStringLiteral("user close lab click restart button, lab id is %1 ").arg(labId));
    if (m_restart)
        m_restart();
    // As on opening, the state is written only once the shutdown is under way. Storing false
    // earlier would mark a lab as off while it is still running after a cancelled restart.
    if (vex_is_main_window_closing()) {
        VEXLaboratoryManage::printLog(
            QStringLiteral("user close lab button clicked restart now, current app is closing, lab id is %1")
                .arg(labId));
        manager()->saveLaboratoryUseState(labId, false);
    }
}
