/*
 * Builds a small fixed-size consent dialog in code and turns its two buttons into the dialog's
 * result. The constructor lays out a title, one body text and the button pair, sets the translated
 * texts and connects the clicks. The slots then end the dialog with accept or reject, so the
 * caller reads the answer from the result code alone.
 */
#include "VEXVudizaraHostChannel.h"

#include <vex-frontend-api.h>
#include <vex-ui-css.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

VEXVudizaraHostChannel::VEXVudizaraHostChannel(QWidget *parent) : VEXDialogView(parent)
{
    Q_INIT_RESOURCE(vudizara);
    vex_set_css(this, {QStringLiteral("VEXVudizaraHostChannel")});
    QWidget *body = content();
    body->setObjectName(QStringLiteral("VEXVudizaraHostChannel"));
    auto *column = new QVBoxLayout(body);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setContentsMargins(25, 30, 25, 30);
    column->setSpacing(0);
    m_title = new QLabel(body);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);
    column->addSpacing(9);
    m_content = new QLabel(body);
    m_content->setObjectName(QStringLiteral("contentLabel"));
    m_content->setAlignment(Qt::AlignCenter);
    m_content->setWordWrap(false);
    column->addWidget(m_content);
    column->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->setSpacing(10);
    buttons->setContentsMargins(0, 10, 0, 0);
    buttons->addStretch();
    m_agree = new QPushButton(vex_translate_qstr("orbinshopping.liveinfo.rhythmicit.accept.title"), body);
    m_agree->setObjectName(QStringLiteral("agreeButton"));
    m_decline = new QPushButton(vex_translate_qstr("orbinshopping.liveinfo.rhythmicit.decline.title"), body);
    m_decline->setObjectName(QStringLiteral("declineButton"));
    buttons->addWidget(m_agree);
    buttons->addWidget(m_decline);
    buttons->addStretch();
    column->addLayout(buttons);

    setWindowTitle(vex_translate_qstr("Alert.Title"));
    // The scaled size serves as fixed, initial and current size, so all three agree.
    const QSize size = calcSize(QSize(410, 233));
    setFixedSize(size);
    initSize(size);
    resize(size);
    setResizeEnabled(false);
    // Both labels get rich text, because a plain label text cannot carry a line height.
    m_content->setText(setLineHeight(vex_translate_qstr("orbinshopping.liveinfo.host.channel.content"), 18));
    m_title->setText(setLineHeight(vex_translate_qstr("orbinshopping.liveinfo.host.channel.title"), 20));
    // These explicit connections are needed although the slot names follow Qt's naming pattern,
    // since nothing here calls connectSlotsByName; adding that call would run each slot twice.
    connect(m_agree, &QPushButton::clicked, this, &VEXVudizaraHostChannel::on_agreeButton_clicked);
    connect(m_decline, &QPushButton::clicked, this, &VEXVudizaraHostChannel::on_declineButton_clicked);
}

VEXVudizaraHostChannel::~VEXVudizaraHostChannel() = default;

// Newlines become break tags because rich text treats a raw newline as a space. The body is
// inserted last, so a percent marker inside a translation is not filled in.
QString VEXVudizaraHostChannel::setLineHeight(const QString &text, unsigned int lineHeight) const
{
    QString body = text;
    body.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
    return QStringLiteral("<p style=\"line-height:%1px\">%2<p>").arg(lineHeight).arg(body);
}

void VEXVudizaraHostChannel::closeEvent(QCloseEvent *event)
{
    VEXDialogView::closeEvent(event);
}

void VEXVudizaraHostChannel::on_agreeButton_clicked()
{
    accept();
}

void VEXVudizaraHostChannel::on_declineButton_clicked()
{
    reject();
}
