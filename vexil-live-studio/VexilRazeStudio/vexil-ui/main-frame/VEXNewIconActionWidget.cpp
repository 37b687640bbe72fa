#include "main-frame-resources.h"
#include "VEXNewIconActionWidget.h"

#include <vex-ui-css.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {
const QString kEnabledColour = QStringLiteral("color:#ffffff");
const QString kDisabledColour = QStringLiteral("color:#666666");
} // namespace

VEXNewIconActionWidget::VEXNewIconActionWidget(const QString &title, QWidget *parent) : QWidget(parent)
{
    vex_init_main_frame_resources();
    setObjectName(QStringLiteral("VEXNewIconActionWidget"));
    m_layout = new QHBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("horizontalLayout"));
    m_layout->setSpacing(0);
    m_layout->setContentsMargins(12, 0, 0, 0);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_title->setTextInteractionFlags(Qt::NoTextInteraction);
    m_layout->addWidget(m_title);
    m_layout->addSpacing(6);
    auto *badgeColumn = new QVBoxLayout;
    badgeColumn->setSpacing(0);
    badgeColumn->addSpacing(3);
    m_badge = new QLabel(this);
    m_badge->setObjectName(QStringLiteral("badgeNew"));
    badgeColumn->addWidget(m_badge);
    m_layout->addLayout(badgeColumn);
    m_layout->addStretch(1);

    m_title->setText(title);
    m_badge->hide();
    vex_set_css(this, {QStringLiteral("VEXNewIconActionWidget")});
    m_title->setStyleSheet(kEnabledColour);
}

void VEXNewIconActionWidget::setText(const QString &text)
{
    m_title->setText(text);
}

void VEXNewIconActionWidget::setBadgeVisible(bool visible)
{
    m_badge->setVisible(visible);
}

void VEXNewIconActionWidget::setItemDisabled(bool disabled)
{
    m_disabled = disabled;
    m_title->setStyleSheet(disabled ? kDisabledColour : kEnabledColour);
}

void VEXNewIconActionWidget::setTextMarginLeft(int margin)
{
    m_textMargin = margin;
    QMargins margins = m_layout->contentsMargins();
    margins.setLeft(margin);
    m_layout->setContentsMargins(margins);
}

void VEXNewIconActionWidget::enterEvent(QEnterEvent *event)
{
    if (m_disabled)
        return;
    m_title->setStyleSheet(kEnabledColour);
    QWidget::enterEvent(event);
}

void VEXNewIconActionWidget::leaveEvent(QEvent *event)
{
    if (m_disabled)
        return;
    m_title->setStyleSheet(kEnabledColour);
    QWidget::leaveEvent(event);
}

void VEXNewIconActionWidget::mousePressEvent(QMouseEvent *event)
{
    if (!m_disabled)
        QWidget::mousePressEvent(event);
}

void VEXNewIconActionWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_disabled)
        QWidget::mouseReleaseEvent(event);
}

void VEXNewIconActionWidget::paintEvent(QPaintEvent *event)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
