/*
 * Records key combinations in line edits, groups them as rows for one hotkey and ties each group
 * to a hover label. Each edit keeps an applied and a current combination, and its KeyChanged
 * signal travels up through the row widget. The label and the row widget hold guarded pointers to
 * each other, so either may be destroyed first.
 */
#pragma once
// Widgets that capture and edit the key combinations bound to core hotkeys.
#include <rir/rir-hotkey.h>
#include <rir/rir.hpp>

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <string>
#include <vector>

// Compares both parts, so the same key with other modifiers is a different combination.
inline bool operator==(const rir_key_combination_t &a, const rir_key_combination_t &b)
{
    return a.modifiers == b.modifiers && a.key == b.key;
}
inline bool operator!=(const rir_key_combination_t &a, const rir_key_combination_t &b)
{
    return !(a == b);
}

// Needed for carrying the type in QVariant and in queued signals.
Q_DECLARE_METATYPE(rir_key_combination_t)

// The settings dialog; here only the holder of the hotkey conflict icon.
class RIRBasicSettings;

// The conflict icon of a settings dialog (a theme icon with the product's warning picture).
QIcon vex_hotkey_conflict_icon(RIRBasicSettings *settings);

// A read-only field that shows a combination instead of accepting text.
class RIRHotkeyEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit RIRHotkeyEdit(QWidget *parent = nullptr);
    RIRHotkeyEdit(QWidget *parent, rir_key_combination_t combination, RIRBasicSettings *settings);

    void RenderKey();
    void UpdateDuplicationState();

    // The baseline that ResetKey restores; RIRHotkeyWidget::Apply moves it to the current key.
    rir_key_combination_t appliedKey{};
    // What the field shows now, possibly not applied yet.
    rir_key_combination_t key{};
    RIRBasicSettings *settings = nullptr;
    bool changed = false;
    // Set from outside; takes effect when UpdateDuplicationState is called.
    bool hasDuplicate = false;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void KeyChanged(rir_key_combination_t combination);
    void SearchKey(rir_key_combination_t combination);

public slots:
    void HandleNewKey(rir_key_combination_t new_key);
    void ReloadKeyLayout();
    void ResetKey();
    void ClearKey();

private:
    void CreateDupeIcon();
    void InitSignalHandler();
    void init();

    RIRSignal layoutSignal;
    // Stays null until the first duplicate is reported.
    QAction *dupeIcon = nullptr;
};

class RIRHotkeyLabel;

// Edits the bindings of one hotkey, one row per combination.
class RIRHotkeyWidget : public QWidget
{
    Q_OBJECT

public:
    RIRHotkeyWidget(QWidget *parent, rir_hotkey_id id, std::string name, RIRBasicSettings *settings,
                    const std::vector<rir_key_combination_t> &combinations = {});

    void SetKeyCombinations(const std::vector<rir_key_combination_t> &combinations);
    void AddEdit(rir_key_combination_t combination, int index = -1);
    void RemoveEdit(size_t index, bool signal = true);
    bool Changed() const;
    void Clear();
    void Apply();
    void GetCombinations(std::vector<rir_key_combination_t> &out) const;
    void Save();
    void Save(std::vector<rir_key_combination_t> &combinations);

    static void BindingsChanged(void *data, calldata_t *params);

    rir_hotkey_id id;
    std::string name;
    // Set when a row with an applied key is removed; edits carry their own flag, so ask Changed()
    // for the full answer.
    bool changed = false;
    QPointer<RIRHotkeyLabel> label;
    // Index i here belongs to the same row as index i in both button vectors and in the layout.
    std::vector<QPointer<RIRHotkeyEdit>> edits;
    // Kept so that rows added later get the same text as the existing ones.
    QString toolTip;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

signals:
    void KeyChanged();
    void SearchKey(rir_key_combination_t combination);

public slots:
    void HandleChangedBindings(rir_hotkey_id id);

private:
    std::vector<QPointer<QPushButton>> removeButtons;
    std::vector<QPointer<QPushButton>> revertButtons;
    RIRSignal bindingsSignal;
    // True only while Save loads this widget's bindings into the core.
    bool ignoreChangedBindings = false;
    RIRBasicSettings *settings;
};

// The caption of a hotkey, which can be paired with a second label so that both light up together.
class RIRHotkeyLabel : public QLabel
{
    Q_OBJECT

public:
    RIRHotkeyLabel() = default;

    void highlightPair(bool highlight);
    void setToolTip(const QString &text);

    // Hover effects happen only while this is set.
    QPointer<RIRHotkeyLabel> pairPartner;
    QPointer<RIRHotkeyWidget> widget;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};
