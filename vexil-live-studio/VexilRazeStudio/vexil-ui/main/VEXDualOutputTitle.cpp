#include "VEXDualOutputTitle.h"

#include <main-window-text.h>

#include <QHBoxLayout>
#include <QLabel>

VEXDualOutputTitle::VEXDualOutputTitle(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("dualOutputTitle"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    m_horizontal = new QLabel(QTStr("DualOutput.Horizontal"), this);
    m_horizontal->setObjectName(QStringLiteral("horizontalTitle"));
    m_vertical = new QLabel(QTStr("DualOutput.Vertical"), this);
    m_vertical->setObjectName(QStringLiteral("verticalTitle"));
    layout->addWidget(m_horizontal, 1);
    layout->addWidget(m_vertical, 0);
    setFixedHeight(30);
}

void VEXDualOutputTitle::showHorizontalDisplay(bool show)
{
    m_horizontalShown = show;
    m_horizontal->setEnabled(show);
}

void VEXDualOutputTitle::showVerticalDisplay(bool show)
{
    m_verticalShown = show;
    m_vertical->setEnabled(show);
}
