/*
 * Climbs from the widget itself through its parents to the nearest host; null when there is none.
 */
#include "IPropertiesHost.h"

#include <QWidget>

IPropertiesHost *propertiesHostOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *host = dynamic_cast<IPropertiesHost *>(w))
            return host;
    return nullptr;
}
