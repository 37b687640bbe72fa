#include "undo_stack.h"

#include "rir-app-text.h"

#include <QAction>

namespace {

QString menuText(const char *key, const QString &name = {})
{
    QString text = QString::fromUtf8(Str(key));
    if (!name.isNull())
        text.replace(QStringLiteral("%1"), name);
    return text;
}

} // namespace

undo_stack::undo_stack(actions_fn actionsFn, QObject *parent) : QObject(parent), actions(std::move(actionsFn))
{
    connect(&repeat_reset_timer, &QTimer::timeout, this, &undo_stack::reset_repeatable_state);
    repeat_reset_timer.setSingleShot(true);
    repeat_reset_timer.setInterval(REPEAT_RESET_MS);
}

void undo_stack::set_undo_text(const QString &name, bool enable)
{
    QAction *action = actions ? actions().undo : nullptr;
    if (!action)
        return;
    action->setText(name.isNull() ? menuText("Undo.Undo") : menuText("Undo.Item.Undo", name));
    action->setEnabled(enable);
}

void undo_stack::set_redo_text(const QString &name, bool enable)
{
    QAction *action = actions ? actions().redo : nullptr;
    if (!action)
        return;
    action->setText(name.isNull() ? menuText("Undo.Redo") : menuText("Undo.Item.Redo", name));
    action->setEnabled(enable);
}

void undo_stack::add_action(const QString &name, const undo_redo_cb &undoCb, const undo_redo_cb &redoCb,
                            const std::string &undoData, const std::string &redoData, bool repeatable)
{
    if (!is_active())
        return;

    while (undo_items.size() >= MAX_STACK_SIZE)
        undo_items.pop_back();

    if (repeatable) {
        repeat_reset_timer.start();
        if (last_is_repeatable && !undo_items.empty() && undo_items.front().name == name) {
            undo_items.front().redo = redoCb;
            undo_items.front().redo_data = redoData;
            return;
        }
    }

    last_is_repeatable = repeatable;
    undo_items.push_front({name, undoData, redoData, undoCb, redoCb});
    clear_redo();

    set_undo_text(name, true);
    set_redo_text(QString(), false);
}

void undo_stack::undo()
{
    if (undo_items.empty() || !is_active())
        return;

    last_is_repeatable = false;
    const undo_redo_t entry = undo_items.front();
    if (entry.undo)
        entry.undo(entry.undo_data);

    if (ignore_once) {
        ignore_once = false;
        return;
    }

    redo_items.push_front(entry);
    undo_items.pop_front();

    set_redo_text(entry.name, true);
    if (undo_items.empty())
        set_undo_text(QString(), false);
    else
        set_undo_text(undo_items.front().name, true);
}

void undo_stack::redo()
{
    if (redo_items.empty() || !is_active())
        return;

    last_is_repeatable = false;
    const undo_redo_t entry = redo_items.front();
    if (entry.redo)
        entry.redo(entry.redo_data);

    undo_items.push_front(entry);
    redo_items.pop_front();

    set_undo_text(entry.name, true);
    if (redo_items.empty())
        set_redo_text(QString(), false);
    else
        set_redo_text(redo_items.front().name, true);
}

void undo_stack::clear()
{
    undo_items.clear();
    redo_items.clear();
    last_is_repeatable = false;
    set_undo_text(QString(), false);
    set_redo_text(QString(), false);
}

void undo_stack::enable()
{
    enabled = true;
    if (disable_refs == 0)
        enable_internal();
}

void undo_stack::disable()
{
    if (is_active())
        disable_internal();
    enabled = false;
}

void undo_stack::push_disabled()
{
    if (is_active())
        disable_internal();
    ++disable_refs;
}

void undo_stack::pop_disabled()
{
    --disable_refs;
    if (disable_refs == 0 && enabled)
        enable_internal();
}

void undo_stack::enable_internal()
{
    last_is_repeatable = false;
    if (QAction *action = actions ? actions().undo : nullptr)
        action->setEnabled(true);
    if (QAction *action = actions ? actions().redo : nullptr)
        action->setEnabled(!redo_items.empty());
}

void undo_stack::disable_internal()
{
    last_is_repeatable = false;
    if (QAction *action = actions ? actions().undo : nullptr)
        action->setEnabled(false);
    if (QAction *action = actions ? actions().redo : nullptr)
        action->setEnabled(false);
}
