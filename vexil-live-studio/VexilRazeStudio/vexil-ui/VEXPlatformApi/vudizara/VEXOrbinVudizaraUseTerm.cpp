/*
 * Lays out a fixed-size consent dialog and keeps its three check boxes in step. The constructor
 * builds the boxes, the buttons and two empty areas, and setLoadingURL fills those areas with web
 * pages, so it has to run before the dialog is shown. A change to one box goes through a slot that
 * sets the others with their signals blocked and then refreshes the confirm button, which follows
 * the agree-to-all box alone. Closing hides the window and shuts whatever pages were created.
 */
#include "VEXOrbinVudizaraUseTerm.h"

#include "vudizara-log.h"
#include "vudizara-pages.h"

#include <VEXCheckBox.h>
#include <vex-browser.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>

#include <liblog.h>

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

constexpr const char *kModule = "VEXOrbinVudizaraUseTerm";

// Handed to both service pages. Each rule for the text is marked !important so that it wins over
// the page's own ordinary declarations; without that the dark colours would depend on how the page
// was written.
const QString kPageCss = QStringLiteral(
    "body * {font-family: system-ui, Malgun Gothic, Dotum, Gulim, sans-serif, -apple-system, BlinkMacSystemFont "
    "!important; font-size: 14px !important; background-color: #1e1e1e !important; font-weight: 400 !important; "
    "color: #bababa !important; line-height: 20px !important; -webkit-font-smoothing: antialiased !important;} "
    "::-webkit-scrollbar-track-piece {border-radius: 0} ::-webkit-scrollbar {width: 10px;height: 6px;"
    "background-color: #272727} ::-webkit-scrollbar-thumb:vertical {width: 6px;height: 50px;border: 2px solid "
    "#272727;background-color: #444;border-radius: 5px}");

// The object name is what a style sheet selector can match, so renaming a label can silently drop
// its look. The parent owns the label.
QLabel *label(QWidget *parent, const char *name, const char *key)
{
    auto *result = new QLabel(vex_translate_qstr(key), parent);
    result->setObjectName(QString::fromLatin1(name));
    result->setAlignment(Qt::AlignCenter);
    return result;
}

// With bothSides the widget is held 25 pixels from each edge, as the lines and pages are;
// otherwise the stretch takes the spare width and a check box stays at the left. The row has no
// owner until the caller adds it to a layout.
QHBoxLayout *indented(QWidget *widget, bool bothSides, const char *name)
{
    auto *row = new QHBoxLayout;
    row->setObjectName(QString::fromLatin1(name));
    row->setSpacing(0);
    row->addSpacing(25);
    row->addWidget(widget);
    if (bothSides)
        row->addSpacing(25);
    else
        row->addStretch();
    return row;
}

} // namespace

VEXOrbinVudizaraUseTerm::VEXOrbinVudizaraUseTerm(QWidget *parent) : VEXDialogView(parent)
{
    // Resources linked in from a static library may not register themselves, so this comes before
    // the style sheet is requested.
    Q_INIT_RESOURCE(vudizara);
    vex_add_css(this, {QStringLiteral("VEXOrbinVudizaraUseTerm")});
    QWidget *body = content();
    body->setObjectName(QStringLiteral("VEXOrbinVudizaraUseTerm"));
    auto *column = new QVBoxLayout(body);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 40, 0, 20);
    QLabel *title = label(body, "topTitleLabel", "orbinshopping.use.term.title");
    title->setFixedHeight(30);
    column->addWidget(title);
    column->addSpacing(8);
    QLabel *subTitle = label(body, "topSubTitleLabel", "orbinshopping.use.term.sub.title");
    subTitle->setWordWrap(true);
    auto *subRow = new QHBoxLayout;
    subRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    subRow->setSpacing(0);
    // In a body 720 wide, margins of 78 and 77 leave 565 for the wrapped text.
    subRow->addSpacing(78);
    subRow->addWidget(subTitle);
    subRow->addSpacing(77);
    column->addLayout(subRow);
    column->addSpacing(34);

    m_all = new VEXCheckBox(vex_translate_qstr("orbinshopping.use.term.checkbox.all.agree"), body);
    m_all->setObjectName(QStringLiteral("allSelectedCheckBox"));
    column->addLayout(indented(m_all, false, "horizontalLayout"));
    column->addSpacing(17);
    auto *topLine = new QLabel(body);
    topLine->setObjectName(QStringLiteral("topLine"));
    topLine->setFixedHeight(1);
    column->addLayout(indented(topLine, true, "horizontalLayout_8"));
    column->addSpacing(25);

    m_terms = new VEXCheckBox(vex_translate_qstr("orbinshopping.use.term.checkbox.term.of.use"), body);
    m_terms->setObjectName(QStringLiteral("termOfUserCheckBox"));
    column->addLayout(indented(m_terms, false, "horizontalLayout_6"));
    column->addSpacing(11);
    m_termsArea = vudizara::pageArea(body, "cefBackView", "verticalLayout_2");
    column->addLayout(indented(m_termsArea, true, "horizontalLayout_4"));
    column->addSpacing(25);

    m_policy = new VEXCheckBox(vex_translate_qstr("orbinshopping.use.term.checkbox.operation.policy"), body);
    m_policy->setObjectName(QStringLiteral("operationPolicyCheckBox"));
    column->addLayout(indented(m_policy, false, "horizontalLayout_7"));
    column->addSpacing(11);
    m_policyArea = vudizara::pageArea(body, "cefPolicyView", "verticalLayout_3");
    column->addLayout(indented(m_policyArea, true, "horizontalLayout_5"));
    column->addStretch();

    auto *line = new QLabel(body);
    line->setObjectName(QStringLiteral("lineView"));
    line->setFixedHeight(1);
    column->addWidget(line);
    column->addSpacing(19);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->setSpacing(10);
    buttons->addStretch();
    m_close = new QPushButton(vex_translate_qstr("Cancel"), body);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_confirm = new QPushButton(vex_translate_qstr("orbinshopping.use.term.agree.title"), body);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    // Two buttons of 175 and the spacing of 10 make a block 360 wide, which the equal stretches on
    // either side keep centred.
    for (QPushButton *button : {m_close, m_confirm}) {
        button->setFlat(true);
        button->setFixedSize(175, 40);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    column->addLayout(buttons);

    const QSize size = calcSize(QSize(720, 598));
    initSize(size);
    resize(size);
    setResizeEnabled(false);
    setHasCaption(true);
    setHasHLine(false);
    setWindowTitle(vex_translate_qstr("login.agreement.title"));

    // A check box's own sheet styles its label; the dialog's rules for the labels join it there.
    for (VEXCheckBox *box : {m_all, m_terms, m_policy})
        vex_add_css(box, {QStringLiteral("VEXOrbinVudizaraUseTerm")});

    connect(m_all, &VEXCheckBox::stateChanged, this, &VEXOrbinVudizaraUseTerm::allAgreeButtonStateChanged);
    connect(m_terms, &VEXCheckBox::stateChanged, this, &VEXOrbinVudizaraUseTerm::checkBoxButtonStateChanged);
    connect(m_policy, &VEXCheckBox::stateChanged, this, &VEXOrbinVudizaraUseTerm::checkBoxButtonStateChanged);
    connect(m_close, &QPushButton::clicked, this, &VEXOrbinVudizaraUseTerm::on_closeButton_clicked);
    connect(m_confirm, &QPushButton::clicked, this, &VEXOrbinVudizaraUseTerm::on_confirmButton_clicked);
    // No stateChanged has fired yet, and a new push button is enabled, so the starting state has
    // to be set by hand.
    doUpdateOkButtonState();

    // Both page pointers stay null until setLoadingURL has run, hence the tests.
    setCloseEventCallback([this](QCloseEvent *) {
        hide();
        if (m_termsPage)
            m_termsPage->closeBrowser();
        if (m_policyPage)
            m_policyPage->closeBrowser();
        return true;
    });
}

VEXOrbinVudizaraUseTerm::~VEXOrbinVudizaraUseTerm() = default;

// A second call would overwrite both pointers, and the close callback would then reach only the
// latest pair of pages.
void VEXOrbinVudizaraUseTerm::setLoadingURL(const QString &termsUrl, const QString &policyUrl)
{
    m_termsPage = vudizara::addServicePage(m_termsArea, termsUrl, kPageCss);
    m_policyPage = vudizara::addServicePage(m_policyArea, policyUrl, kPageCss);
}

// Reading one box is enough, because checkBoxButtonStateChanged ticks it only when the other two
// are ticked. A partly checked state counts as not agreed.
void VEXOrbinVudizaraUseTerm::doUpdateOkButtonState()
{
    m_confirm->setEnabled(m_all->checkState() == Qt::Checked);
}

// Reads the script again on each call and returns an empty string when it cannot be opened.
QString VEXOrbinVudizaraUseTerm::getPolicyJavaScript() const
{
    QFile file(QStringLiteral(":/Configs/resource/DefaultResources/vex_orbinshopping_policy.js"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The constructor connects this slot explicitly. Its name also fits Qt's automatic connection by
// object name, so adding connectSlotsByName would run it twice for one click.
void VEXOrbinVudizaraUseTerm::on_closeButton_clicked()
{
    vex_ui_step(false, kModule, "Raze Term Status: VEXOrbinVudizaraUseTerm close button", "Click", __FILE__, __LINE__);
    reject();
}

void VEXOrbinVudizaraUseTerm::on_confirmButton_clicked()
{
    vex_ui_step(false, kModule, "Raze Term Status: VEXOrbinVudizaraUseTerm confirm button", "Click", __FILE__,
                __LINE__);
    accept();
}

void VEXOrbinVudizaraUseTerm::allAgreeButtonStateChanged(int)
{
    {
        // Without the blockers, ticking this box would tick the terms first, and
        // checkBoxButtonStateChanged would find the policy still unticked and clear the
        // agree-to-all box for a moment.
        const QSignalBlocker termsBlocker(m_terms);
        const QSignalBlocker policyBlocker(m_policy);
        const Qt::CheckState state = m_all->checkState() == Qt::Checked ? Qt::Checked : Qt::Unchecked;
        m_terms->setCheckState(state);
        m_policy->setCheckState(state);
    }
    doUpdateOkButtonState();
}

void VEXOrbinVudizaraUseTerm::checkBoxButtonStateChanged(int)
{
    {
        // The blocker keeps one box from clearing the other. With everything ticked, unticking the
        // policy clears the agree-to-all box; if that signal got through,
        // allAgreeButtonStateChanged would untick the terms as well.
        const QSignalBlocker allBlocker(m_all);
        const bool both = m_terms->checkState() == Qt::Checked && m_policy->checkState() == Qt::Checked;
        m_all->setCheckState(both ? Qt::Checked : Qt::Unchecked);
    }
    doUpdateOkButtonState();
}
