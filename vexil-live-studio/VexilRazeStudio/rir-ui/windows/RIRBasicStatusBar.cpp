#include "RIRBasicStatusBar.h"

#include <QLabel>

RIRBasicStatusBar::RIRBasicStatusBar(QWidget *parent) : QStatusBar(parent)
{
    cpuUsageLabel = new QLabel(this);
    cpuUsageLabel->setObjectName(QStringLiteral("cpuUsage"));
    addPermanentWidget(cpuUsageLabel);
}

void RIRBasicStatusBar::UpdateCPUUsage()
{
    if (!cpuUsageSource)
        return;
    cpuUsage = cpuUsageSource();
    cpuUsageLabel->setText(QStringLiteral("CPU: %1%").arg(cpuUsage, 0, 'f', 1));
}
