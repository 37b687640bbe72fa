/*
 * Lets the user record key combinations for a hotkey and hands them to the core. An edit turns key
 * and mouse events into a combination, and HandleNewKey stores it, marks it changed and emits
 * KeyChanged, which the row widget uses to update its buttons and then forwards. Save collects the
 * non-empty combinations, makes them the new applied state and loads them into the core. In the
 * other direction, core signals are moved to the object's thread, where they redraw the text or
 * rebuild the rows. The vectors edits, removeButtons and revertButtons and the layout share one
 * row index, so they must change together.
 */
#include "hotkey-edit.hpp"

#include "qt-wrappers.h"
#include "rir-app-text.h"

#include <rir/calldata.h>
#include <rir/dstr.h>
#include <rir/signal.h>

#include <QAction>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <object-thread-call.h>

// X11 keysym of Caps Lock: the virtual key code of this platform.
static constexpr int kCapsLockVirtualKey = 0xffe5;

static QString T(const char *key)
{
    return QString::fromUtf8(Str(key));
}

// The icon theme's "rir" entry wins; the bundled picture is only the fallback. The settings
// argument is not used.
QIcon vex_hotkey_conflict_icon(RIRBasicSettings *)
{
    return QIcon::fromTheme("rir", QIcon(":/res/images/warning.svg"));
}

// Queued signals and slots can carry these types only after they are registered by name. The
// static initialiser runs once, so both constructors can call this freely.
static void registerMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<rir_key_combination_t>("rir_key_combination_t");
        qRegisterMetaType<rir_hotkey_id>("rir_hotkey_id");
        return true;
    }();
    (void)registered;
}

RIRHotkeyEdit::RIRHotkeyEdit(QWidget *parent) : QLineEdit(parent)
{
    init();
}

// Only appliedKey is set here; ResetKey, called from init, copies it into key and draws it.
RIRHotkeyEdit::RIRHotkeyEdit(QWidget *parent, rir_key_combination_t combination, RIRBasicSettings *settings_)
    : QLineEdit(parent), appliedKey(combination), settings(settings_)
{
    init();
}

// Read-only mode stops QLineEdit from inserting typed text, and switching the input method off
// keeps composition away from the raw key events. ResetKey emits KeyChanged while the object is
// still being constructed, so no outside listener sees that first signal.
void RIRHotkeyEdit::init()
{
    registerMetaTypes();
    setReadOnly(true);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setAttribute(Qt::WA_MacShowFocusRect, true);
    InitSignalHandler();
    ResetKey();
}

// Each press replaces the combination recorded so far. Holding Ctrl and then pressing A gives two
// calls: first RIR_KEY_NONE with the modifiers, then the key of A with the modifiers.
void RIRHotkeyEdit::keyPressEvent(QKeyEvent *event)
{
    // A held key would otherwise report the same press over and over.
    if (event->isAutoRepeat())
        return;
    rir_key_combination_t combination{};
    switch (event->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
        combination.key = RIR_KEY_NONE;
        break;
    case Qt::Key_CapsLock:
        // The fixed key code makes press and release of Caps Lock resolve to the same key.
        combination.key = rir_key_from_virtual_key(kCapsLockVirtualKey);
        break;
    default:
        // The X11 platform gives every key press its key symbol; no native key is no key.
        combination.key = rir_key_from_virtual_key(int(event->nativeVirtualKey()));
        break;
    }
    combination.modifiers = TranslateQtKeyboardEventModifiers(event->modifiers());
    HandleNewKey(combination);
}

// Only Caps Lock is also recorded on release. If the press already stored the same combination,
// HandleNewKey drops this one.
void RIRHotkeyEdit::keyReleaseEvent(QKeyEvent *event)
{
    if (event->isAutoRepeat() || event->key() != Qt::Key_CapsLock)
        return;
    rir_key_combination_t combination{};
    combination.key = rir_key_from_virtual_key(kCapsLockVirtualKey);
    combination.modifiers = TranslateQtKeyboardEventModifiers(event->modifiers());
    HandleNewKey(combination);
}

// The middle and extra buttons can be bound. Left, right and other buttons return early, so
// clicking into the field never records a key.
void RIRHotkeyEdit::mousePressEvent(QMouseEvent *event)
{
    rir_key_combination_t combination{};
    const Qt::MouseButton button = event->button();
    if (button == Qt::MiddleButton) {
        combination.key = RIR_KEY_MOUSE3;
    } else if (button >= Qt::ExtraButton1 && button <= Qt::ExtraButton24) {
        // Counts the position of the extra button by shifting a bit up to it. ExtraButton1 gives n
        // = 1, so RIR_KEY_MOUSE3 + 1; ExtraButton2 takes one shift and gives n = 2. This relies on
        // the mouse key constants being consecutive.
        int n = 1;
        for (unsigned b = Qt::ExtraButton1; b < unsigned(button); b <<= 1)
            ++n;
        combination.key = rir_key_t(RIR_KEY_MOUSE3 + n);
    } else {
        return;
    }
    combination.modifiers = TranslateQtKeyboardEventModifiers(event->modifiers());
    HandleNewKey(combination);
}

// Answers the platform's query the same way as the attribute cleared in init; other queries go to
// the base class.
QVariant RIRHotkeyEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
        return false;
    return QLineEdit::inputMethodQuery(query);
}

// Repeated and empty combinations are ignored, so a key becomes empty only through ClearKey or
// ResetKey. The changed flag means "recorded since the last reset or apply": entering the applied
// combination again after another one leaves it true.
void RIRHotkeyEdit::HandleNewKey(rir_key_combination_t new_key)
{
    if (new_key == key || rir_key_combination_is_empty(new_key))
        return;
    // State is stored before the signal, so slots that read key and changed see the new values.
    key = new_key;
    changed = true;
    emit KeyChanged(key);
    RenderKey();
}

// The core allocates the text, which must be freed here; fromUtf8 has copied it by then. The array
// can be null when nothing was written, hence the fallback to an empty text.
void RIRHotkeyEdit::RenderKey()
{
    struct dstr text = {};
    rir_key_combination_to_str(key, &text);
    setText(QString::fromUtf8(text.array ? text.array : ""));
    dstr_free(&text);
}

// Goes back to the last applied combination, which may itself be empty.
void RIRHotkeyEdit::ResetKey()
{
    key = appliedKey;
    changed = false;
    emit KeyChanged(key);
    RenderKey();
}

// Leaves appliedKey alone, so ResetKey can still bring the old combination back.
void RIRHotkeyEdit::ClearKey()
{
    key = {};
    changed = true;
    emit KeyChanged(key);
    RenderKey();
}

// The combination stays the same; only its text is produced again for the new layout.
void RIRHotkeyEdit::ReloadKeyLayout()
{
    RenderKey();
}

// Call after setting hasDuplicate. The icon is created at the first duplicate and afterwards only
// shown or hidden, so edits that never conflict never get one.
void RIRHotkeyEdit::UpdateDuplicationState()
{
    if (!dupeIcon && !hasDuplicate)
        return;
    if (!dupeIcon)
        CreateDupeIcon();
    if (dupeIcon->isVisible() != hasDuplicate) {
        dupeIcon->setVisible(hasDuplicate);
        update();
    }
}

void RIRHotkeyEdit::CreateDupeIcon()
{
    // The line edit owns the action. It starts hidden, and UpdateDuplicationState makes it
    // visible. A click sends the key held at that moment, not the one at creation.
    dupeIcon = addAction(vex_hotkey_conflict_icon(settings), QLineEdit::TrailingPosition);
    dupeIcon->setToolTip(T("Basic.Settings.Hotkeys.DuplicateWarning"));
    connect(dupeIcon, &QAction::triggered, this, [this]() { emit SearchKey(key); });
    dupeIcon->setVisible(false);
}

void RIRHotkeyEdit::InitSignalHandler()
{
    // The callback can arrive on another thread, so it touches no widget itself and only forwards
    // the redraw to the view's thread.
    layoutSignal.Connect(
        rir_get_signal_handler(), "hotkey_layout_change",
        [](void *data, calldata_t *) {
            auto *view = static_cast<RIRHotkeyEdit *>(data);
            RunOnObjectThread(view, [view] { view->ReloadKeyLayout(); });
        },
        this);
}

// The layout must be installed before SetKeyCombinations, because AddEdit inserts its rows into
// it.
RIRHotkeyWidget::RIRHotkeyWidget(QWidget *parent, rir_hotkey_id id_, std::string name_, RIRBasicSettings *settings_,
                                 const std::vector<rir_key_combination_t> &combinations)
    : QWidget(parent), id(id_), name(std::move(name_)), settings(settings_)
{
    registerMetaTypes();
    bindingsSignal.Connect(rir_get_signal_handler(), "hotkey_bindings_changed", &RIRHotkeyWidget::BindingsChanged,
                           this);
    auto *layout = new QVBoxLayout;
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    setLayout(layout);
    SetKeyCombinations(combinations);
}

// Appends rows without removing the present ones, so a caller that wants to replace them must
// empty the list first. An empty list still gives one blank row to type into.
void RIRHotkeyWidget::SetKeyCombinations(const std::vector<rir_key_combination_t> &combinations)
{
    if (combinations.empty())
        AddEdit({}, -1);
    for (const rir_key_combination_t &combination : combinations)
        AddEdit(combination, -1);
}

// A removed row no longer has an edit to ask, so its removal is remembered in the widget's own
// flag; the other changes are found in the edits.
bool RIRHotkeyWidget::Changed() const
{
    if (changed)
        return true;
    for (const QPointer<RIRHotkeyEdit> &edit : edits)
        if (edit && edit->changed)
            return true;
    return false;
}

// Empties the keys but keeps the rows; each edit emits KeyChanged.
void RIRHotkeyWidget::Clear()
{
    for (const QPointer<RIRHotkeyEdit> &edit : edits)
        if (edit)
            edit->ClearKey();
}

// Makes the current keys the state that revert returns to. Nothing goes to the core here; Save
// does that.
void RIRHotkeyWidget::Apply()
{
    for (const QPointer<RIRHotkeyEdit> &edit : edits) {
        if (!edit)
            continue;
        edit->appliedKey = edit->key;
        edit->changed = false;
    }
    changed = false;
    for (const QPointer<QPushButton> &button : revertButtons)
        if (button)
            button->setEnabled(false);
}

// Replaces the content of out and skips blank rows: rows holding F1, nothing and F3 give two
// entries.
void RIRHotkeyWidget::GetCombinations(std::vector<rir_key_combination_t> &out) const
{
    out.clear();
    for (const QPointer<RIRHotkeyEdit> &edit : edits)
        if (edit && !rir_key_combination_is_empty(edit->key))
            out.push_back(edit->key);
}

void RIRHotkeyWidget::Save()
{
    std::vector<rir_key_combination_t> combinations;
    Save(combinations);
}

// The caller gets the saved combinations back in the vector. The load object and the vector are
// passed by pointer into the callback, so both must stay alive until the update call has returned.
void RIRHotkeyWidget::Save(std::vector<rir_key_combination_t> &combinations)
{
    GetCombinations(combinations);
    Apply();
    struct Load
    {
        RIRHotkeyWidget *widget;
        std::vector<rir_key_combination_t> *combinations;
    } load{this, &combinations};
    rir_hotkey_update_atomic(
        [](void *data) {
            auto *l = static_cast<Load *>(data);
            // While the flag is set, HandleChangedBindings returns early, so loading this widget's
            // own bindings does not rebuild its rows.
            l->widget->ignoreChangedBindings = true;
            vex_rir_hotkey_load_bindings(l->widget->id, l->combinations->data(), l->combinations->size());
            l->widget->ignoreChangedBindings = false;
        },
        &load);
}

// Builds one row of edit, revert, clear, add and remove. A negative index, or one at or past the
// end, appends; otherwise the row is inserted before that index.
void RIRHotkeyWidget::AddEdit(rir_key_combination_t combination, int index)
{
    // Inserting the row into the layout later moves the edit under this widget.
    auto *edit = new RIRHotkeyEdit(parentWidget(), combination, settings);
    edit->setToolTip(toolTip);

    auto *revert = new QPushButton;
    revert->setProperty("themeID", "revertIcon");
    revert->setToolTip(T("Revert"));
    revert->setEnabled(false);

    auto *clear = new QPushButton;
    clear->setProperty("themeID", "clearIconSmall");
    clear->setToolTip(T("Clear"));
    clear->setEnabled(!rir_key_combination_is_empty(combination));

    QPointer<QPushButton> revertGuard(revert), clearGuard(clear);
    // Clear is enabled for a non-empty key and revert for a key that differs from the applied one.
    // With F1 applied, pressing F2 enables both, and clearing then leaves only revert enabled. The
    // direct connection updates them within the emit.
    connect(
        edit, &RIRHotkeyEdit::KeyChanged, this,
        [edit, revertGuard, clearGuard](rir_key_combination_t newKey) {
            if (clearGuard)
                clearGuard->setEnabled(!rir_key_combination_is_empty(newKey));
            if (revertGuard)
                revertGuard->setEnabled(newKey != edit->appliedKey);
        },
        Qt::DirectConnection);

    auto *add = new QPushButton;
    add->setProperty("themeID", "newAddIconSmall");
    add->setToolTip(T("Add"));

    auto *remove = new QPushButton;
    remove->setProperty("themeID", "newRemoveIconSmall");
    remove->setToolTip(T("Remove"));
    // The first row cannot be removed; it becomes removable when a second row is added below.
    remove->setEnabled(!removeButtons.empty());

    // Row numbers shift when rows come and go, so the row is looked up at click time by its remove
    // button instead of being captured.
    const auto rowOf = [this, remove]() {
        for (size_t i = 0; i < removeButtons.size(); ++i)
            if (removeButtons[i] == remove)
                return int(i);
        return -1;
    };
    // The new row goes right below the clicked one. With three rows, a click on the first gives
    // index 1, and a click on the last gives 3, which appends.
    connect(add, &QPushButton::clicked, this, [this, rowOf]() { AddEdit({}, rowOf() + 1); });
    connect(remove, &QPushButton::clicked, this, [this, rowOf]() {
        const int row = rowOf();
        if (row >= 0)
            RemoveEdit(size_t(row), true);
    });

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(edit);
    row->addWidget(revert);
    row->addWidget(clear);
    row->addWidget(add);
    row->addWidget(remove);

    // Must run before the new button is stored: a size of 1 here means that a second row is being
    // added.
    if (removeButtons.size() == 1 && removeButtons.front())
        removeButtons.front()->setEnabled(true);

    if (index < 0 || size_t(index) >= edits.size()) {
        revertButtons.emplace_back(revert);
        removeButtons.emplace_back(remove);
        edits.emplace_back(edit);
        // The layout also treats -1 as "append", so vectors and layout stay in step.
        index = -1;
    } else {
        revertButtons.emplace(revertButtons.begin() + index, revert);
        removeButtons.emplace(removeButtons.begin() + index, remove);
        edits.emplace(edits.begin() + index, edit);
    }

    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->setSpacing(10);
    layout->insertLayout(index, row);

    connect(revert, &QPushButton::clicked, edit, &RIRHotkeyEdit::ResetKey);
    connect(clear, &QPushButton::clicked, edit, &RIRHotkeyEdit::ClearKey);
    connect(edit, &RIRHotkeyEdit::KeyChanged, this, [this](rir_key_combination_t) { emit KeyChanged(); });
    connect(edit, &RIRHotkeyEdit::SearchKey, this,
            [this](rir_key_combination_t combination) { emit SearchKey(combination); });
}

// With signal set, removing a row whose applied key is not empty counts as a change; removing a
// never-applied row does not. KeyChanged is emitted in both cases.
void RIRHotkeyWidget::RemoveEdit(size_t index, bool signal)
{
    if (index >= edits.size())
        return;
    RIRHotkeyEdit *edit = edits[index];
    if (edit && !rir_key_combination_is_empty(edit->appliedKey) && signal)
        changed = true;

    revertButtons.erase(revertButtons.begin() + long(index));
    removeButtons.erase(removeButtons.begin() + long(index));
    edits.erase(edits.begin() + long(index));

    // takeAt passes ownership to the caller. Deleting a layout does not delete the widgets in it,
    // so the row's widgets and items are deleted one by one before the row itself.
    QLayoutItem *item = layout()->takeAt(int(index));
    if (QLayout *row = item ? item->layout() : nullptr) {
        while (QLayoutItem *child = row->takeAt(0)) {
            delete child->widget();
            delete child;
        }
    }
    delete item;

    // Keeps the user from removing the last remaining row.
    if (removeButtons.size() == 1 && removeButtons.front())
        removeButtons.front()->setEnabled(false);
    emit KeyChanged();
}

void RIRHotkeyWidget::BindingsChanged(void *data, calldata_t *params)
{
    auto *key = static_cast<rir_hotkey_t *>(calldata_ptr(params, "key"));
    if (!key)
        return;
    // Only the id is passed on to the other thread, so the hotkey pointer is not used after this
    // callback.
    const rir_hotkey_id changedId = rir_hotkey_get_id(key);
    auto *view = static_cast<RIRHotkeyWidget *>(data);
    RunOnObjectThread(view, [view, changedId] { view->HandleChangedBindings(changedId); });
}

// Rebuilds the rows from the bindings the core now holds; keys recorded but not saved are dropped.
void RIRHotkeyWidget::HandleChangedBindings(rir_hotkey_id changedId)
{
    if (ignoreChangedBindings || changedId != id)
        return;
    struct Collect
    {
        rir_hotkey_id id;
        std::vector<rir_key_combination_t> combinations;
    } collect{id, {}};
    const auto visit = [](void *data, size_t, rir_hotkey_binding_t *binding) {
        auto *c = static_cast<Collect *>(data);
        if (rir_hotkey_binding_get_hotkey_id(binding) == c->id)
            c->combinations.push_back(rir_hotkey_binding_get_key_combination(binding));
        return true;
    };
    if (vex_is_dual_output_on())
        vex_enum_hotkey_bindings_all(visit, &collect);
    else
        rir_enum_hotkey_bindings(visit, &collect);

    // Going from the last row to the first keeps the remaining indexes valid: three rows are
    // removed as 2, 1, 0. Passing false keeps the rebuild from counting as a user change.
    for (size_t i = edits.size(); i-- > 0;)
        RemoveEdit(i, false);
    SetKeyCombinations(collect.combinations);
}

// Hovering the row highlights its label together with the label's partner. Without a label the
// event is left as it is.
void RIRHotkeyWidget::enterEvent(QEnterEvent *event)
{
    if (!label)
        return;
    event->accept();
    label->highlightPair(true);
}

void RIRHotkeyWidget::leaveEvent(QEvent *event)
{
    if (!label)
        return;
    event->accept();
    label->highlightPair(false);
}

// Does nothing without a partner. Style sheet rules that depend on a property are evaluated again
// only when the widget is polished, so changing the property alone would not show.
void RIRHotkeyLabel::highlightPair(bool highlight)
{
    if (!pairPartner)
        return;
    for (QLabel *target : {static_cast<QLabel *>(pairPartner.data()), static_cast<QLabel *>(this)}) {
        target->setProperty("hotkeyPairHover", highlight);
        target->style()->unpolish(target);
        target->style()->polish(target);
        target->update();
    }
}

void RIRHotkeyLabel::enterEvent(QEnterEvent *event)
{
    if (!pairPartner)
        return;
    event->accept();
    highlightPair(true);
}

void RIRHotkeyLabel::leaveEvent(QEvent *event)
{
    if (!pairPartner)
        return;
    event->accept();
    highlightPair(false);
}

// Measures the wrapped text at the current size. Text that needs 60 pixels in a label 40 high is
// aligned to the top so that its beginning stays visible; text that fits is centred vertically.
void RIRHotkeyLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    const QRect measured = QFontMetrics(font()).boundingRect(QRect(QPoint(0, 0), size()),
                                                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
    setAlignment(measured.height() > height() ? (Qt::AlignLeft | Qt::AlignTop) : (Qt::AlignLeft | Qt::AlignVCenter));
}

// QWidget's setter is not virtual, so this one must be called through an RIRHotkeyLabel. The text
// is also stored in the widget, from where AddEdit gives it to rows created later.
void RIRHotkeyLabel::setToolTip(const QString &text)
{
    QLabel::setToolTip(text);
    if (!widget)
        return;
    widget->toolTip = text;
    for (const QPointer<RIRHotkeyEdit> &edit : widget->edits)
        if (edit)
            edit->setToolTip(text);
}
