/*
 * Builds a notice dialog around an embedded policy page, with an agree and a decline button that
 * each carry two lines of text. The constructor lays out everything but the page, for which it
 * leaves an empty area; setURL fills that area and keeps the page pointer. The close callback uses
 * the same pointer to shut the browser down, while the two buttons end the dialog through accept
 * and reject.
 */
#include "VEXVudizaraRhythmicity.h"

#include "vudizara-pages.h"

#include <vex-browser.h>
#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>
#include <vex-ui-css.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

VEXVudizaraRhythmicity::VEXVudizaraRhythmicity(QWidget *parent) : VEXDialogView(parent)
{
    Q_INIT_RESOURCE(vudizara);
    vex_set_css(this, {QStringLiteral("VEXVudizaraRhythmicity")});
    QWidget *body = content();
    body->setObjectName(QStringLiteral("VEXVudizaraRhythmicity"));
    auto *column = new QVBoxLayout(body);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setContentsMargins(24, 22, 24, 25);
    column->setSpacing(0);
    auto *title = new QLabel(body);
    title->setObjectName(QStringLiteral("topTitleLabel"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    column->addSpacing(7);
    auto *subTitle = new QLabel(body);
    subTitle->setObjectName(QStringLiteral("subTitleLabel"));
    subTitle->setAlignment(Qt::AlignCenter);
    column->addWidget(subTitle);
    column->addSpacing(20);
    // Only the empty frame is made here; m_page stays null until setURL puts a page into it.
    m_pageArea = vudizara::pageArea(body, "cefBackView", "verticalLayout_2");
    auto *pageRow = new QHBoxLayout;
    pageRow->setObjectName(QStringLiteral("horizontalLayout"));
    pageRow->setContentsMargins(0, 0, 0, 0);
    pageRow->setSpacing(0);
    pageRow->addWidget(m_pageArea);
    column->addLayout(pageRow);
    column->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->setSpacing(10);
    m_agree = new QPushButton(body);
    m_agree->setObjectName(QStringLiteral("agreeButton"));
    m_agree->setFlat(true);
    m_decline = new QPushButton(body);
    m_decline->setObjectName(QStringLiteral("declineButton"));
    m_decline->setFlat(true);
    buttons->addWidget(m_agree);
    buttons->addWidget(m_decline);
    column->addLayout(buttons);

    // The height follows the length of the translated texts: 400 for Korean, 460 for Indonesian
    // and 434 for other languages, at one width of 410 before scaling.
    const QSize size = vex_is_match_current_language(QLocale::Korean)       ? QSize(410, 400)
                       : vex_is_match_current_language(QLocale::Indonesian) ? QSize(410, 460)
                                                                            : QSize(410, 434);
    setFixedSize(calcSize(size));
    initSize(calcSize(size));
    resize(calcSize(size));
    const QString lang = vex_get_current_language();
    // The language becomes a dynamic property on these four widgets, which lets style sheet rules
    // select on it.
    for (QWidget *widget : {static_cast<QWidget *>(title), static_cast<QWidget *>(subTitle),
                            static_cast<QWidget *>(m_agree), static_cast<QWidget *>(m_decline)})
        widget->setProperty("lang", lang);
    setWindowTitle(vex_translate_qstr("Alert.Title"));
    setResizeEnabled(false);
    title->setText(setLineHeight(vex_translate_qstr("orbinshopping.liveinfo.rhythmicit.title"), 26));
    subTitle->setText(setLineHeight(vex_translate_qstr("orbinshopping.liveinfo.rhythmicit.subtitle"), 18));
    createTwoLineButton(m_agree, vex_translate_qstr("orbinshopping.liveinfo.rhythmicit.accept.title"),
                        vex_translate_qstr("orbinshopping.liveinfo.rhythmicit.accept.subtitle"));
    createTwoLineButton(m_decline, vex_translate_qstr("orbinshopping.liveinfo.rhythmicit.decline.title"),
                        vex_translate_qstr("orbinshopping.liveinfo.rhythmicit.decline.subtitle"));
    connect(m_agree, &QPushButton::clicked, this, &VEXVudizaraRhythmicity::on_agreeButton_clicked);
    connect(m_decline, &QPushButton::clicked, this, &VEXVudizaraRhythmicity::on_declineButton_clicked);
    // The dialog is hidden before the browser is closed, so the page does not vanish in front of
    // the user. A close before setURL finds m_page null, hence the test.
    setCloseEventCallback([this](QCloseEvent *) {
        hide();
        if (m_page)
            m_page->closeBrowser();
        return true;
    });
}

VEXVudizaraRhythmicity::~VEXVudizaraRhythmicity() = default;

// Each call adds a page to the same area and overwrites m_page, and the close callback reaches
// only the page stored last; that is why one call per dialog is the rule.
void VEXVudizaraRhythmicity::setURL(const QString &url)
{
    m_page = vudizara::addServicePage(m_pageArea, url, QStringLiteral("html, body { background-color: #111111; }"));
}

QString VEXVudizaraRhythmicity::setLineHeight(const QString &text, unsigned int lineHeight) const
{
    QString body = text;
    body.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    // The number is filled in first and the text second, so percent markers within the text stay
    // as they are.
    return QStringLiteral("<p style=\"line-height:%1px\">%2<p>").arg(lineHeight).arg(body);
}

// The button's own text stays empty and two child labels form its face. A widget accepts one
// layout, so this is meant to run once for a button. The final stretch keeps both lines at the top
// when the button is taller than they are.
void VEXVudizaraRhythmicity::createTwoLineButton(QPushButton *button, const QString &first, const QString &second) const
{
    auto *line1 = new QLabel(first, button);
    line1->setObjectName(QStringLiteral("buttonLine1"));
    line1->setAlignment(Qt::AlignCenter);
    auto *line2 = new QLabel(second, button);
    line2->setObjectName(QStringLiteral("buttonLine2"));
    line2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto *layout = new QVBoxLayout(button);
    layout->setContentsMargins(8, 10, 8, 0);
    layout->setSpacing(3);
    layout->addWidget(line1);
    layout->addWidget(line2);
    layout->addStretch();
}

void VEXVudizaraRhythmicity::closeEvent(QCloseEvent *event)
{
    VEXDialogView::closeEvent(event);
}

void VEXVudizaraRhythmicity::on_agreeButton_clicked()
{
    // Accepted is the one result with which the product picker keeps the listed products.
    accept();
}

void VEXVudizaraRhythmicity::on_declineButton_clicked()
{
    reject();
}
