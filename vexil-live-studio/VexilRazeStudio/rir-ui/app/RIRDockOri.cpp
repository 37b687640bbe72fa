#include "RIRDockOri.h"

#include "dock-close.h"

#include <QCloseEvent>

RIRDockOri::RIRDockOri(QWidget *parent) : QDockWidget(parent) {}

void RIRDockOri::closeEvent(QCloseEvent *event)
{
    vex_dock_queue_close_warning();
    QDockWidget::closeEvent(event);
    vex_dock_hand_close_to_content(widget(), event);
}

void RIRDockOri::showEvent(QShowEvent *event)
{
    setProperty("vis", true);
    QWidget::showEvent(event);
}
