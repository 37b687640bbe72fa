/*
 * Builds a fixed-size, frameless-looking dialog body in code and shows one web page between a
 * title block and a single button. The constructor lays out the widgets and leaves an empty page
 * area. setURL then fills that area with a browser page and keeps its pointer. The button and the
 * window's close event take separate routes: the button reports the click and accepts the dialog,
 * while the close event hides the dialog and closes the browser. The close route copes with a
 * dialog whose page has not been created.
 */
#include "VEXOrbinVudizaraNotice.h"

#include "vudizara-pages.h"

#include <vex-browser.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>

#include <liblog.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Handed to the page together with its address in setURL. The text rules carry !important so that
// they win over ordinary rules in the page's own style sheets and keep it in the dialog's dark
// colours.
const QString kPageCss = QStringLiteral(
    "body * {font-family: system-ui, Malgun Gothic, Dotum, Gulim, sans-serif, -apple-system, BlinkMacSystemFont "
    "!important; font-size: 14px !important; background-color: #1e1e1e !important; font-weight: 400 !important; "
    "color: #bababa !important; line-height: 20px !important; -webkit-font-smoothing: antialiased !important;} "
    "::-webkit-scrollbar-track-piece {border-radius: 0} ::-webkit-scrollbar {width: 10px;height: 6px;"
    "background-color: #272727} ::-webkit-scrollbar-thumb:vertical {width: 6px;height: 50px;border: 2px solid "
    "#272727;background-color: #444;border-radius: 5px}");

} // namespace

VEXOrbinVudizaraNotice::VEXOrbinVudizaraNotice(QWidget *parent) : VEXDialogView(parent)
{
    // Resources compiled into a static library are not registered by themselves, so this must run
    // before anything here loads a picture from them.
    Q_INIT_RESOURCE(vudizara);
    vex_add_css(this, {QStringLiteral("VEXOrbinVudizaraNotice")});
    QWidget *body = content();
    body->setObjectName(QStringLiteral("VEXOrbinVudizaraNotice"));
    auto *column = new QVBoxLayout(body);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 40, 0, 0);
    auto *title = new QLabel(vex_translate_qstr("orbinshopping.use.term.title"), body);
    title->setObjectName(QStringLiteral("topTitleLabel"));
    title->setAlignment(Qt::AlignCenter);
    title->setFixedHeight(30);
    column->addWidget(title);
    column->addSpacing(8);
    auto *subTitle = new QLabel(vex_translate_qstr("orbinshopping.use.term.sub.title"), body);
    subTitle->setObjectName(QStringLiteral("topSubTitleLabel"));
    subTitle->setAlignment(Qt::AlignCenter);
    subTitle->setWordWrap(true);
    auto *subRow = new QHBoxLayout;
    subRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    subRow->setSpacing(0);
    subRow->addSpacing(78);
    subRow->addWidget(subTitle);
    subRow->addSpacing(77);
    column->addLayout(subRow);
    column->addSpacing(32);
    auto *more = new QLabel(vex_translate_qstr("orbinshopping.note.more.label"), body);
    more->setObjectName(QStringLiteral("moreTitleLabel"));
    auto *moreRow = new QHBoxLayout;
    moreRow->setObjectName(QStringLiteral("horizontalLayout"));
    moreRow->setSpacing(0);
    moreRow->addSpacing(25);
    moreRow->addWidget(more);
    moreRow->addStretch();
    column->addLayout(moreRow);
    column->addSpacing(15);
    // Stays empty until setURL puts the page in it, so the layout is complete before any address
    // is known.
    m_pageArea = vudizara::pageArea(body, "cefBackView", "verticalLayout_2");
    auto *pageRow = new QHBoxLayout;
    pageRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    pageRow->setSpacing(0);
    pageRow->addSpacing(25);
    pageRow->addWidget(m_pageArea);
    pageRow->addSpacing(25);
    column->addLayout(pageRow);
    column->addStretch();
    auto *line = new QLabel(body);
    line->setObjectName(QStringLiteral("lineView"));
    line->setFixedHeight(1);
    column->addWidget(line);
    column->addSpacing(19);
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->setSpacing(10);
    // This stretch and the one after the button share the spare width equally, which keeps the
    // button centred.
    buttons->addStretch();
    m_close = new QPushButton(vex_translate_qstr("Confirm"), body);
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setFlat(true);
    m_close->setFixedSize(175, 40);
    buttons->addWidget(m_close);
    buttons->addStretch();
    column->addLayout(buttons);
    column->addSpacing(20);

    const QSize size = calcSize(QSize(720, 488));
    initSize(size);
    resize(size);
    setResizeEnabled(false);
    setHasCaption(true);
    setHasHLine(false);
    setWindowTitle(vex_translate_qstr("OrbinVudizaraRaze.Service.Notice"));
    connect(m_close, &QPushButton::clicked, this, &VEXOrbinVudizaraNotice::on_closeButton_clicked);
    // The dialog is hidden first, so the user does not watch the page disappear while the browser
    // closes. m_page is null until setURL has run, hence the check.
    setCloseEventCallback([this](QCloseEvent *) {
        hide();
        if (m_page)
            m_page->closeBrowser();
        return true;
    });
}

VEXOrbinVudizaraNotice::~VEXOrbinVudizaraNotice() = default;

void VEXOrbinVudizaraNotice::setURL(const QString &url)
{
    // The pointer is kept because the close callback needs it to shut the browser down.
    m_page = vudizara::addServicePage(m_pageArea, url, kPageCss);
}

void VEXOrbinVudizaraNotice::on_closeButton_clicked()
{
    vex_ui_step(false, "VEXOrbinVudizaraNotice", "Raze Term Status: VEXOrbinVudizaraNotice close button", "Click",
                __FILE__, __LINE__);
    // Ends the dialog as accepted, after the click has been reported.
    accept();
}
