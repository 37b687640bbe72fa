/*
 * Shows the terms and privacy documents in a modal form and accepts only when the terms box and
 * the age box are both ticked. The constructor prepares just the window; initUi builds the form,
 * connects it and loads the texts, so it has to run before the dialog is shown. For the space
 * type, the first Agree does not close the dialog but rearranges the same widgets into a second
 * stage, and Back reverses that. m_secondStage tells both button handlers which stage they are in.
 */
#include "VEXTermsOfAgreeView.h"

#include "vexil-login-resources.h"

#include "VEXLoginFunc.h"
#include "vexil-login-constants.h"
#include "vexil-login-log.h"

#include <VEXAlertView.h>
#include <VEXCheckBox.h>
#include <vex-app-info.h>
#include <vex-frontend-api.h>
#include <vex-net-url-values.h>
#include <vex-path.h>
#include <vex-ui-css.h>

#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The three parts are joined as they are, with no separator added between them.
QString documentPath(const QString &name)
{
    return vex_get_app_resource_dir() + QLatin1String(vexil_login::kWebpageFolder) + name;
}

// The height is kept exactly, so spare height goes to the text browsers rather than to these gaps.
QSpacerItem *fixedSpacer(int width, int height)
{
    return new QSpacerItem(width, height, QSizePolicy::Minimum, QSizePolicy::Fixed);
}

} // namespace

VEXTermsOfAgreeView::VEXTermsOfAgreeView(QWidget *parent) : VEXDialogView(parent)
{
    vex_login_resources_init();
    setObjectName(QStringLiteral("VEXTermsOfAgreeView"));
    vex_set_css(this, {QStringLiteral("vexilTermOfAgreeView")});
    const QSize size = calcSize(QSize(730, 544));
    setFixedSize(size);
    initSize(size);
    activateWindow();
    addMacTopMargin();
    // Replaces only the width set by setFixedSize above, so it has to come after it.
    setFixedWidth(718);
}

VEXTermsOfAgreeView::~VEXTermsOfAgreeView()
{
    // The spacers taken out of the layout for the short form belong to no layout.
    for (QSpacerItem *spacer : {m_spacer5, m_spacer7, m_spacer9}) {
        // A spacer still in the layout is deleted by the layout, and deleting it here too would
        // free it twice. If initUi never ran, m_items and the spacers are all null and nothing
        // happens. The layout can still be asked here, because child objects are destroyed after
        // this body.
        if (spacer && (!m_items || m_items->indexOf(spacer) < 0))
            delete spacer;
    }
}

void VEXTermsOfAgreeView::buildForm()
{
    QWidget *page = content();
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("TermsOfAgreeView"));
    page->resize(616, 539);
    auto *layout = new QVBoxLayout(page);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QWidget(page);
    top->setObjectName(QStringLiteral("topWidget"));
    top->setMinimumHeight(100);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    topLayout->setSpacing(0);
    topLayout->setContentsMargins(50, 0, 50, 20);
    auto *title = new QLabel(tr("login.agreement.title"), top);
    title->setObjectName(QStringLiteral("termTitleLabel"));
    title->setAlignment(Qt::AlignCenter);
    topLayout->addWidget(title);
    layout->addWidget(top);

    // The numbers behind the lines below are item positions in this layout; adding or removing an
    // item shifts those after it, which matters to code that inserts by index.
    m_items = new QVBoxLayout;
    m_items->setObjectName(QStringLiteral("verticalLayout_1"));
    m_items->setSpacing(0);
    m_items->setContentsMargins(50, 0, 50, 0);
    m_termsBox = new VEXCheckBox(page);
    m_termsBox->setObjectName(QStringLiteral("termOfUserCheckBox"));
    m_termsBox->setText(tr("login.agree.user.terms"));
    m_items->addWidget(m_termsBox);              // 0
    m_items->addSpacerItem(fixedSpacer(20, 10)); // 1
    m_agreeText = new QTextBrowser(page);
    m_agreeText->setObjectName(QStringLiteral("textEdit_agree_en"));
    m_agreeText->setFocusPolicy(Qt::NoFocus);
    // Both browsers have stretch 1 and share the free height equally; when the privacy browser is
    // hidden, this one takes its share too.
    m_items->addWidget(m_agreeText, 1);          // 2
    m_items->addSpacerItem(fixedSpacer(20, 21)); // 3
    auto *policyRow = new QHBoxLayout;
    policyRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    policyRow->setSpacing(0);
    m_policyLabel = new QLabel(tr("login.agree.privacy.policy"), page);
    m_policyLabel->setObjectName(QStringLiteral("policyLabel"));
    m_toolButton = new QToolButton(page);
    m_toolButton->setObjectName(QStringLiteral("toolButton"));
    m_toolButton->setText(tr("login.agree.14.tips"));
    QFont font = m_toolButton->font();
    font.setUnderline(false);
    m_toolButton->setFont(font);
    policyRow->addWidget(m_policyLabel);
    policyRow->addWidget(m_toolButton, 0, Qt::AlignBottom);
    policyRow->addSpacerItem(new QSpacerItem(40, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_items->addLayout(policyRow); // 4
    // Items 5, 7 and 9 are kept in members because the second stage takes them out of the layout.
    m_spacer5 = fixedSpacer(20, 10);
    m_items->addSpacerItem(m_spacer5); // 5
    m_privacyBrowser = new QTextBrowser(page);
    m_privacyBrowser->setObjectName(QStringLiteral("textEdit_privacy_en"));
    m_items->addWidget(m_privacyBrowser, 1); // 6
    m_spacer7 = fixedSpacer(20, 21);
    m_items->addSpacerItem(m_spacer7); // 7
    m_ageBox = new VEXCheckBox(page);
    m_ageBox->setObjectName(QStringLiteral("checkBox_14"));
    m_ageBox->setText(tr("login.agree.check.box.14"));
    m_items->addWidget(m_ageBox); // 8
    m_spacer9 = fixedSpacer(20, 30);
    m_items->addSpacerItem(m_spacer9); // 9
    m_agree = new QPushButton(tr("login.agree"), page);
    m_agree->setObjectName(QStringLiteral("agreeButton"));
    m_items->addWidget(m_agree);                 // 10
    m_items->addSpacerItem(fixedSpacer(20, 19)); // 11
    auto *backRow = new QHBoxLayout;
    backRow->setObjectName(QStringLiteral("horizontalLayout"));
    backRow->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_back = new QPushButton(tr("login.back"), page);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setFlat(true);
    // Push buttons in a dialog are auto-default, so without this Enter could press Back while it
    // has the focus.
    m_back->setAutoDefault(false);
    backRow->addWidget(m_back);
    backRow->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_items->addLayout(backRow);                                                                  // 12
    m_items->addSpacerItem(fixedSpacer(20, 40));                                                  // 13
    m_items->addSpacerItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding)); // 14
    layout->addLayout(m_items);
    for (QTextBrowser *browser : {m_agreeText, m_privacyBrowser}) {
        // setReadOnly resets the interaction flags, so the flags are set after it.
        browser->setReadOnly(true);
        browser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        browser->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::TextBrowserInteraction);
        // Links open in the system's browser instead of replacing the document shown here.
        browser->setOpenExternalLinks(true);
    }
}

// Must run once only: a second call would build another set of widgets and connect them as well.
void VEXTermsOfAgreeView::initUi(const QString &type)
{
    m_type = type;
    buildForm();
    setWindowTitle(QString());
    setResizeEnabled(false);
    // Starts in the same state that agreeButtonStateChanged gives with a box unticked; the
    // property and the enabled flag always change together.
    m_agree->setProperty("status", "disable");
    m_agree->setEnabled(false);
    // clicked reports user clicks only. A setChecked from code does not emit it, which is why the
    // stage changes call agreeButtonStateChanged themselves.
    connect(m_termsBox, &VEXCheckBox::clicked, this, &VEXTermsOfAgreeView::agreeButtonStateChanged);
    connect(m_ageBox, &VEXCheckBox::clicked, this, &VEXTermsOfAgreeView::agreeButtonStateChanged);
    connect(m_agree, &QPushButton::clicked, this, &VEXTermsOfAgreeView::onAgreeButtonClicked);
    connect(m_back, &QPushButton::clicked, this, &VEXTermsOfAgreeView::onBackButtonClicked);
    connect(m_toolButton, &QToolButton::clicked, this, &VEXTermsOfAgreeView::openOtherLink);
    QString locale = vex_vexil_get_locale();
    // Every locale but Korean falls back to English: "ja-JP" becomes "en-US".
    if (locale != QLatin1String("ko-KR"))
        locale = QStringLiteral("en-US");
    // The language of this link comes from getSupportLanguage, not from the reduced locale, so it
    // can differ from that of the bundled documents.
    m_privacyUrl =
        VEXNetUrlValues::VEX_PRIVACY_URL_ACT.arg(VEXLoginFunc::getSupportLanguage()) + QStringLiteral("?app=pcapp");
    // Kept so that Back can load the first-stage documents again.
    m_locale = locale;
    initContent(locale);
}

QString VEXTermsOfAgreeView::getInfoByDpiChange(const QString &html)
{
    QString text = html;
    return text.replace(QStringLiteral("1pt"), QStringLiteral("15px"));
}

// When the file cannot be opened, the error text is returned in place of the content and is shown
// in the browser like a document.
QString VEXTermsOfAgreeView::getFileContent(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return file.errorString();
    return QString::fromUtf8(file.readAll());
}

void VEXTermsOfAgreeView::initContent(const QString &locale)
{
    // "ko-KR" gives "ko", and so agreement_ko_version1.html and privacy_ko.html.
    const QString language = locale.section(QLatin1Char('-'), 0, 0);
    const QString terms = documentPath(QStringLiteral("agreement_%1_version1.html").arg(language));
    const QString privacy = documentPath(QStringLiteral("privacy_%1.html").arg(language));
    // The existence checks only log; loading goes on either way.
    if (!QFile::exists(terms))
        LOGIN_PAGE_WARN("agreement html path find error");
    if (!QFile::exists(privacy))
        LOGIN_PAGE_WARN("privacyPath html path find error");
    m_agreementText = getFileContent(terms);
    m_privacyText = getFileContent(privacy);
    // Only the displayed copy is converted; agreementText() and privacyText() return the text as
    // read.
    m_agreeText->setHtml(getInfoByDpiChange(m_agreementText));
    m_privacyBrowser->setHtml(getInfoByDpiChange(m_privacyText));
}

void VEXTermsOfAgreeView::showEvent(QShowEvent *event)
{
    VEXDialogView::showEvent(event);
    // Each showing of the dialog starts at the top of both documents. The browsers exist only
    // after initUi.
    m_agreeText->verticalScrollBar()->setValue(0);
    m_privacyBrowser->verticalScrollBar()->setValue(0);
    setWindowTitle(tr("login.agreement.title"));
}

// The argument is ignored and both boxes are read afresh, so one slot serves either box and direct
// calls too.
void VEXTermsOfAgreeView::agreeButtonStateChanged(bool)
{
    const bool both = m_termsBox->isChecked() && m_ageBox->isChecked();
    m_agree->setProperty("status", both ? "enable" : "disable");
    m_agree->setEnabled(both);
    // Qt does not re-evaluate style sheet rules on a property by itself, so the new status needs
    // this refresh to become visible.
    vex_flush_style(m_agree);
}

void VEXTermsOfAgreeView::onAgreeButtonClicked()
{
    // Without a network the dialog stays open with its ticks and its stage unchanged.
    if (!vex_get_network_state()) {
        VEXAlertView::warning(nullptr, vex_translate_qstr("Alert.Title"),
                              vex_translate_qstr("login.check.note.network"), QDialogButtonBox::Ok,
                              QDialogButtonBox::Ok);
        return;
    }
    LOGIN_PAGE_STEP(" argree terms Button");
    // The stage flag makes this branch run on the first Agree only; the next one falls through to
    // accept().
    if (m_type == QLatin1String(vexil_login::kSpaceTermsType) && !m_secondStage) {
        m_secondStage = true;
        m_termsBox->setText(tr("login.agree.user.terms.revavevuve"));
        // The new text needs its own consent, so the box is cleared and Agree is disabled until it
        // is ticked again.
        m_termsBox->setChecked(false);
        m_toolButton->hide();
        m_privacyBrowser->hide();
        // A spacer cannot be hidden like a widget, so it is removed to close its gap. removeItem
        // does not delete it; the member then holds the only pointer.
        m_items->removeItem(m_spacer5);
        m_items->removeItem(m_spacer7);
        // Agree needs both boxes, so the hidden age box is ticked and the terms box alone decides
        // in this stage.
        m_ageBox->setChecked(true);
        m_ageBox->hide();
        m_items->removeItem(m_spacer9);
        m_agreementText = getFileContent(documentPath(QStringLiteral("revavevuve.html")));
        m_agreeText->setHtml(getInfoByDpiChange(m_agreementText));
        agreeButtonStateChanged(false);
        return;
    }
    // Tested again because this is a public slot that can be called without the button being
    // enabled.
    if (m_termsBox->isChecked() && m_ageBox->isChecked())
        accept();
}

// In the second stage Back returns to the first stage; otherwise it closes the dialog as rejected.
void VEXTermsOfAgreeView::onBackButtonClicked()
{
    LOGIN_PAGE_STEP(" disagree terms button");
    if (m_secondStage && m_type == QLatin1String(vexil_login::kSpaceTermsType)) {
        LOGIN_PAGE_INFO("back to vexil rules");
        // The second stage replaced the agreement text, so both documents are read from disk
        // again.
        initContent(m_locale);
        m_termsBox->setText(tr("login.agree.user.terms"));
        m_secondStage = false;
        // Both boxes were ticked to get past the first stage, so they come back ticked and Agree
        // is enabled at once. With the flag cleared, that Agree leads into the second stage again.
        m_termsBox->setChecked(true);
        m_ageBox->setChecked(true);
        m_toolButton->show();
        m_privacyBrowser->show();
        m_ageBox->show();
        // The three spacers go back at 7, 9 and 11, each counted in the layout as it is then.
        m_items->insertSpacerItem(7, m_spacer5);
        m_items->insertSpacerItem(9, m_spacer7);
        m_items->insertSpacerItem(11, m_spacer9);
        agreeButtonStateChanged(true);
        return;
    }
    reject();
}

// Opens the address composed in initUi outside the dialog, which stays open.
void VEXTermsOfAgreeView::openOtherLink()
{
    QDesktopServices::openUrl(QUrl(m_privacyUrl));
}
