#pragma once
// The main window's undo and redo history (main thread only). Each entry has
// a name, two callbacks and the two states they are called with; bursts of
// repeatable changes of one name, each within 3 s of the last, stay one entry.
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

class QAction;

class undo_stack : public QObject
{
    Q_OBJECT
public:
    using undo_redo_cb = std::function<void(const std::string &data)>;

    struct undo_redo_t
    {
        QString name;
        std::string undo_data;
        std::string redo_data;
        undo_redo_cb undo;
        undo_redo_cb redo;
    };

    // The Edit menu's two actions, read from the main window's form each
    // time they change (the form may be built after the stack); null ones
    // are skipped.
    struct menu_actions
    {
        QAction *undo = nullptr;
        QAction *redo = nullptr;
    };
    using actions_fn = std::function<menu_actions()>;

    static constexpr size_t MAX_STACK_SIZE = 5000;
    static constexpr int REPEAT_RESET_MS = 3000;

    explicit undo_stack(actions_fn actions, QObject *parent = nullptr);

    void add_action(const QString &name, const undo_redo_cb &undo, const undo_redo_cb &redo,
                    const std::string &undo_data, const std::string &redo_data, bool repeatable = false);
    void undo();
    void redo();
    void clear();
    void enable();
    void disable();
    void push_disabled();
    void pop_disabled();
    // Set by an undo callback that could not restore its state: the entry stays.
    void setIgnoreOneTime(bool ignore) { ignore_once = ignore; }

    bool is_active() const { return disable_refs == 0 && enabled; }
    const std::deque<undo_redo_t> &undo_entries() const { return undo_items; }
    const std::deque<undo_redo_t> &redo_entries() const { return redo_items; }

private slots:
    void reset_repeatable_state() { last_is_repeatable = false; }

private:
    void clear_redo() { redo_items.clear(); }
    void enable_internal();
    void disable_internal();
    void set_undo_text(const QString &name, bool enable);
    void set_redo_text(const QString &name, bool enable);

    actions_fn actions;
    std::deque<undo_redo_t> undo_items;
    std::deque<undo_redo_t> redo_items;
    int32_t disable_refs = 0;
    bool enabled = true;
    bool last_is_repeatable = false;
    bool ignore_once = false;
    QTimer repeat_reset_timer;
};
