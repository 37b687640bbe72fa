/*
 * Queues the close warning before the base class handles the close, then passes the same event on,
 * so the content sees what the base decided.
 */
#include "RIRDock.h"

#include <dock-close.h>

#include <QCloseEvent>

RIRDock::RIRDock(QWidget *parent) : VEXDock(parent) {}

RIRDock::RIRDock(const QString &title, QWidget *parent) : VEXDock(parent)
{
    setWindowTitle(title);
}

void RIRDock::closeEvent(QCloseEvent *event)
{
    vex_dock_queue_close_warning();
    VEXDock::closeEvent(event);
    vex_dock_hand_close_to_content(widget(), event);
}

void RIRDock::showEvent(QShowEvent *event)
{
    setProperty("vis", true);
    QWidget::showEvent(event);
}
