/*
 * Shows a store name as a label that reports a mouse release as the choice of that store, shortens
 * its text on each resize and restyles itself on hover, all from one event handler that still
 * passes events on to QLabel.
 */
#include "VEXOrbinVudizaraRAZEMercavoLabel.h"

#include <vex-ui-css.h>

#include <QEvent>
#include <QResizeEvent>

VEXOrbinVudizaraRAZEMercavoLabel::VEXOrbinVudizaraRAZEMercavoLabel(double scale, const QString &storeId,
                                                                   const QString &storeName, bool selected,
                                                                   QWidget *parent)
    : QLabel(storeName, parent), m_storeId(storeId), m_storeName(storeName), m_scale(scale)
{
    setAttribute(Qt::WA_Hover);
    setAttribute(Qt::WA_MouseTracking);
    setObjectName(QStringLiteral("mercavoLabel"));
    setProperty("selected", selected);
}

bool VEXOrbinVudizaraRAZEMercavoLabel::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        emit storeSelected(m_storeId, m_storeName);
        break;
    case QEvent::Resize:
        // Elides the stored full name, since the shown text may already be shortened; a width of
        // 200 leaves 168 for it.
        setText(fontMetrics().elidedText(m_storeName, Qt::ElideRight,
                                         static_cast<QResizeEvent *>(event)->size().width() - 32));
        break;
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
        vex_flush_style(this, "hovered", event->type() == QEvent::HoverEnter);
        break;
    default:
        break;
    }
    return QLabel::event(event);
}
