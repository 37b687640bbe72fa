/*
 * Forwards events to a filter object that the application creates for it. The constructor obtains
 * that object, eventFilter calls it directly, and the destructor deletes it.
 */
#include "SettingsEventFilter.h"

#include <RIRApp.h>

#include <QKeyEvent>

SettingsEventFilter::SettingsEventFilter(QObject *parent) : QObject(parent)
{
    if (auto *app = qobject_cast<RIRApp *>(QCoreApplication::instance()))
        shortcutFilter = app->CreateShortcutFilter(this);
}

SettingsEventFilter::~SettingsEventFilter()
{
    // Deleting a QObject also detaches it from a parent, so it isn't deleted twice.
    delete shortcutFilter;
}

bool SettingsEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
        return false;
    return shortcutFilter ? shortcutFilter->eventFilter(watched, event) : false;
}
