/*
 * Paints a number on a rounded badge, and hides itself when there is nothing to count, the caller
 * does not want it or the network is down.
 */
#include "VEXRazeInfoOrbinVudizaraRAZEProductCountBadge.h"

#include <vex-frontend-api.h>
#include <vex-ui-css.h>

#include <QPainter>

VEXRazeInfoOrbinVudizaraRAZEProductCountBadge::VEXRazeInfoOrbinVudizaraRAZEProductCountBadge(QWidget *parent)
    : QWidget(parent)
{
}

void VEXRazeInfoOrbinVudizaraRAZEProductCountBadge::setProductCount(int count, bool visible)
{
    m_text = QString::number(count);
    // Exposes the number of digits to the style sheet, so 7 gives 1 and 12 gives 2, and the badge
    // can be sized by it.
    vex_flush_style(this, "textLength", qint64(m_text.size()));
    setVisible(count >= 1 && visible && vex_get_network_state());
    update();
}

void VEXRazeInfoOrbinVudizaraRAZEProductCountBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), Qt::transparent);
    painter.setPen(Qt::NoPen);
    // Stays visible in the corners that the rounded shape leaves uncovered.
    painter.fillRect(rect(), QColor(39, 39, 39));
    painter.setBrush(QColor(239, 252, 53));
    painter.drawRoundedRect(rect(), 10, 10);
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
