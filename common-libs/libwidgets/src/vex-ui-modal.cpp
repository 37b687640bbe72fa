/*
 * Keeps track of the main view, of open modal dialogs and menus, and of the hot key lock count,
 * all in file-level variables. Dialogs and menus are pushed and popped as they come and go, and
 * the last entry is the newest. The two close passes first close modal dialogs that were not
 * pushed, then the pushed dialogs from newest to oldest, then release the menus. HotKeyLocker is
 * separate from this and calls its callbacks only for the outermost lock.
 */
#include "vex-ui-modal.h"

#include "VEXToplevelView.h"
#include "widgets-log.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>

#include <atomic>

namespace {

QPointer<QWidget> g_main_view;
// These flags and the lock count are atomic and can be used across threads; the view lists and
// callbacks have no such protection.
std::atomic<bool> g_main_window_closing{false};
std::atomic<bool> g_main_window_destroyed{false};
// A QPointer turns null when its widget is deleted, but the entry stays, so readers of these lists
// must expect null entries.
QList<QPointer<QDialog>> g_dialog_views;
QList<QPointer<QMenu>> g_menu_views;
std::atomic<int> g_hotKeyLockerCount{0};
std::function<void()> g_disableHotKeyCb;
std::function<void()> g_enableHotKeyCb;

template <typename W> void pushView(QList<QPointer<W>> &list, W *widget)
{
    if (!widget)
        return;
    for (const QPointer<W> &entry : std::as_const(list)) {
        // Pushing a widget again does not move it to the end; it keeps its first position.
        if (entry == widget)
            return;
    }
    list.append(widget);
}

template <typename W> void popView(QList<QPointer<W>> &list, W *widget)
{
    list.removeIf([widget](const QPointer<W> &entry) { return entry.data() == widget; });
}

bool isUnder(const QObject *object, const QWidget *parent)
{
    // The walk starts at the parent, so an object does not count as being under itself.
    for (const QObject *p = object->parent(); p; p = p->parent()) {
        if (p == parent)
            return true;
    }
    return false;
}

void closeManagedDialog(QDialog *dialog)
{
    if (auto *closer = dynamic_cast<vex::ICloseDialog *>(dialog)) {
        closer->closeNoButton();
        return;
    }
    // Set before reject(), so that code run by the rejection can already read it.
    dialog->setProperty("exit", true);
    dialog->reject();
}

void logView(const char *fmt, QObject *object)
{
    const QByteArray className = object->metaObject()->className();
    const QByteArray objectName = object->objectName().toUtf8();
    VEXW_INFO("libwidget", fmt, className.constData(), objectName.constData());
}

// Steps 1 and 2 of both close passes: modal Qt dialogs that nobody pushed.
void closeUnmanagedDialogs(const QWidget *parent)
{
    // Dialogs are collected first and closed afterwards, because closing one can delete others.
    // The QPointers then show which are gone.
    QList<QPointer<QDialog>> selected;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(w);
        if (!dialog || dialog->windowModality() == Qt::NonModal)
            continue;
        bool managed = false;
        for (const QPointer<QDialog> &entry : std::as_const(g_dialog_views)) {
            if (entry == dialog) {
                managed = true;
                break;
            }
        }
        // Without a parent, each unmanaged modal dialog qualifies.
        if (managed || (parent && !isUnder(dialog, parent)))
            continue;
        logView("close unmanaged Qt modal window, className: %s, objectName: %s", dialog);
        // Once detached, the dialog is no longer deleted together with its former parent.
        dialog->setParent(nullptr);
        selected.append(dialog);
    }
    for (qsizetype i = selected.size() - 1; i >= 0; --i) {
        QDialog *dialog = selected.at(i);
        if (!dialog)
            continue;
        if (auto *closer = dynamic_cast<vex::ICloseDialog *>(dialog))
            closer->closeNoButton();
        else
            dialog->close();
    }
}

} // namespace

QPointer<QWidget> vex_get_main_view()
{
    return g_main_view;
}

void vex_set_main_view(const QPointer<QWidget> &view)
{
    g_main_view = view;
}

bool vex_is_main_window_closing()
{
    return g_main_window_closing.load();
}

void vex_set_main_window_closing(bool closing)
{
    g_main_window_closing.store(closing);
}

bool vex_is_main_window_destroyed()
{
    return g_main_window_destroyed.load();
}

void vex_set_main_window_destroyed(bool destroyed)
{
    g_main_window_destroyed.store(destroyed);
}

bool vex_is_toplevel_view(QWidget *widget)
{
    return widget && widget->isWindow() && dynamic_cast<VEXToplevelWidget *>(widget) != nullptr;
}

// Starts with the widget itself and climbs its parents; fallback is returned when none qualifies
// or widget is null.
QWidget *vex_get_toplevel_view(QWidget *widget, QWidget *fallback)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (vex_is_toplevel_view(w))
            return w;
    }
    return fallback;
}

void vex_push_modal_view(QDialog *dialog)
{
    pushView(g_dialog_views, dialog);
}

void vex_push_modal_view(QMenu *menu)
{
    pushView(g_menu_views, menu);
}

void vex_pop_modal_view(QDialog *dialog)
{
    popView(g_dialog_views, dialog);
}

void vex_pop_modal_view(QMenu *menu)
{
    popView(g_menu_views, menu);
}

bool vex_has_modal_view()
{
    return !g_dialog_views.isEmpty();
}

QPointer<QDialog> vex_get_last_modal_view()
{
    if (g_dialog_views.isEmpty())
        return {};
    // The result can be null even when the list is not empty, if that dialog was deleted without
    // being popped.
    return g_dialog_views.last();
}

void vex_notify_close_modal_views()
{
    closeUnmanagedDialogs(nullptr);

    while (!g_dialog_views.isEmpty()) {
        // The entry leaves the list before its dialog is closed, so a pop during closing finds
        // nothing to remove. Dialogs pushed meanwhile are picked up by a later round, as the loop
        // runs until the list is empty.
        QPointer<QDialog> dialog = g_dialog_views.takeLast();
        if (!dialog)
            continue;
        logView("close managed Qt modal window, className: %s, objectName: %s", dialog);
        dialog->setParent(nullptr);
        closeManagedDialog(dialog);
    }

    while (!g_menu_views.isEmpty()) {
        QPointer<QMenu> menu = g_menu_views.takeLast();
        if (!menu)
            continue;
        logView("close managed Qt menu, className: %s, objectName: %s", menu);
        menu->setParent(nullptr);
    }
}

void vex_notify_close_modal_views_with_parent(QWidget *parent)
{
    if (!parent)
        return;
    closeUnmanagedDialogs(parent);

    for (qsizetype i = g_dialog_views.size() - 1; i >= 0; --i) {
        // Closing can remove more than one entry. If the list had 3, closing index 2 and a pop
        // inside it leave 1, so index 1 no longer exists and must be skipped.
        if (i >= g_dialog_views.size())
            continue;
        QPointer<QDialog> dialog = g_dialog_views.at(i);
        // Must be tested before setParent(nullptr), which cuts the parent chain that isUnder()
        // follows.
        if (!dialog || !isUnder(dialog, parent))
            continue;
        logView("close managed Qt modal window, className: %s, objectName: %s", dialog);
        dialog->setParent(nullptr);
        // Remove this entry before closing: closing may pop or push entries.
        g_dialog_views.removeAt(i);
        closeManagedDialog(dialog);
    }

    for (qsizetype i = g_menu_views.size() - 1; i >= 0; --i) {
        if (i >= g_menu_views.size())
            continue;
        QPointer<QMenu> menu = g_menu_views.at(i);
        if (!menu || !isUnder(menu, parent))
            continue;
        logView("close managed Qt menu, className: %s, objectName: %s", menu);
        // Menus are detached and dropped from the list without a close call.
        menu->setParent(nullptr);
        g_menu_views.removeAt(i);
    }
}

namespace vex {

HotKeyLocker::HotKeyLocker()
{
    // fetch_add returns the old count, so only the step from 0 to 1 disables the hot keys. With
    // two nested lockers the second does nothing, and the destructor that finds an old count of 1
    // enables them again.
    if (g_hotKeyLockerCount.fetch_add(1) == 0 && g_disableHotKeyCb)
        g_disableHotKeyCb();
}

HotKeyLocker::~HotKeyLocker()
{
    if (g_hotKeyLockerCount.fetch_sub(1) == 1 && g_enableHotKeyCb)
        g_enableHotKeyCb();
}

// Only stores the callbacks. If a lock is already held, the new disable callback is not run for
// it, but the enable callback will be when the last lock goes.
void HotKeyLocker::setHotKeyCb(const std::function<void()> &enableCb, const std::function<void()> &disableCb)
{
    g_enableHotKeyCb = enableCb;
    g_disableHotKeyCb = disableCb;
}

int HotKeyLocker::lockCount()
{
    return g_hotKeyLockerCount.load();
}

} // namespace vex
