// Streamlabs hotkey lists as librir hotkey bindings: an action name becomes
// the name librir or the main window registers the hotkey under, a web key
// code becomes a librir key name.
#include "importer-steps.h"

namespace {

struct Pair
{
    const char *from;
    const char *to;
};

// Compared exactly and case-sensitively. The two visibility actions are absent because their names
// need the shown source's name as an ending.
const Pair kActions[] = {
    {"TOGGLE_MUTE", "librir.mute"},
    {"TOGGLE_UNMUTE", "librir.unmute"},
    {"PUSH_TO_MUTE", "librir.push-to-mute"},
    {"PUSH_TO_TALK", "librir.push-to-talk"},
    {"GAME_CAPTURE_HOTKEY_START", "hotkey_start"},
    {"GAME_CAPTURE_HOTKEY_STOP", "hotkey_stop"},
    {"SWITCH_TO_SCENE", "RIRBasic.SelectScene"},
};

const Pair kKeys[] = {
    {"Backquote", "RIR_KEY_ASCIITILDE"},
    {"Backspace", "RIR_KEY_BACKSPACE"},
    {"Tab", "RIR_KEY_TAB"},
    {"Space", "RIR_KEY_SPACE"},
    {"Period", "RIR_KEY_PERIOD"},
    {"Slash", "RIR_KEY_SLASH"},
    {"Backslash", "RIR_KEY_BACKSLASH"},
    {"Minus", "RIR_KEY_MINUS"},
    {"Comma", "RIR_KEY_COMMA"},
    {"Plus", "RIR_KEY_PLUS"},
    {"Quote", "RIR_KEY_APOSTROPHE"},
    {"Semicolon", "RIR_KEY_SEMICOLON"},
    {"NumpadSubtract", "RIR_KEY_NUMMINUS"},
    {"NumpadAdd", "RIR_KEY_NUMPLUS"},
    {"NumpadDecimal", "RIR_KEY_NUMPERIOD"},
    {"NumpadDivide", "RIR_KEY_NUMSLASH"},
    {"NumpadMultiply", "RIR_KEY_NUMASTERISK"},
    {"Enter", "RIR_KEY_RETURN"},
    {"CapsLock", "RIR_KEY_CAPSLOCK"},
    {"NumLock", "RIR_KEY_NUMLOCK"},
    {"ScrollLock", "RIR_KEY_SCROLLLOCK"},
    {"Pause", "RIR_KEY_PAUSE"},
    {"Insert", "RIR_KEY_INSERT"},
    {"Home", "RIR_KEY_HOME"},
    {"End", "RIR_KEY_END"},
    {"Escape", "RIR_KEY_ESCAPE"},
    {"Delete", "RIR_KEY_DELETE"},
    {"ArrowUp", "RIR_KEY_UP"},
    {"ArrowDown", "RIR_KEY_DOWN"},
    {"ArrowLeft", "RIR_KEY_LEFT"},
    {"ArrowRight", "RIR_KEY_RIGHT"},
    {"PageUp", "RIR_KEY_PAGEUP"},
    {"PageDown", "RIR_KEY_PAGEDOWN"},
    {"BracketLeft", "RIR_KEY_BRACKETLEFT"},
    {"BracketRight", "RIR_KEY_BRACKETRIGHT"},
};

// With the name "Cam", the show action gives "librir.show_scene_item.Cam"; the table's actions
// ignore name.
QString hotkeyName(const QString &action, const QString &name)
{
    if (action == QLatin1String("TOGGLE_SOURCE_VISIBILITY_SHOW"))
        return QStringLiteral("librir.show_scene_item.") + name;
    if (action == QLatin1String("TOGGLE_SOURCE_VISIBILITY_HIDE"))
        return QStringLiteral("librir.hide_scene_item.") + name;
    for (const Pair &pair : kActions)
        if (action == QLatin1String(pair.from))
            return QString::fromLatin1(pair.to);
    // An unknown action keeps its bindings, under the empty name.
    return {};
}

// The librir key name; empty for a key it has no name for.
QString keyName(const QString &key)
{
    // Exactly one character after "Numpad": "Numpad7" gives RIR_KEY_NUM7, while longer codes such
    // as "NumpadAdd" fall through to the table.
    if (key.size() == 7 && key.startsWith(QLatin1String("Numpad")))
        return QStringLiteral("RIR_KEY_NUM") + key.back();
    // The rest of the code is the key's name: "KeyA" gives RIR_KEY_A, and below "Digit5" gives
    // RIR_KEY_5.
    if (key.startsWith(QLatin1String("Key")))
        return QStringLiteral("RIR_KEY_") + key.mid(3);
    if (key.startsWith(QLatin1String("Digit")))
        return QStringLiteral("RIR_KEY_") + key.mid(5);
    // The length limit admits "F5" and "F12" and lets longer words that start with F go on to the
    // table.
    if (key.startsWith(QLatin1Char('F')) && key.size() <= 3)
        return QStringLiteral("RIR_KEY_") + key;
    for (const Pair &pair : kKeys)
        if (key == QLatin1String(pair.from))
            return QString::fromLatin1(pair.to);
    return {};
}

// Turns a missing member into null. Qt's object insert removes a key when given an undefined
// value, so without this the member would be absent from the result.
QJsonValue copied(const QJsonValue &value)
{
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

} // namespace

void get_hotkey_bindings(QJsonObject &hotkeys, const QJsonValue &entries, const QString &name)
{
    // A missing list arrives as an undefined value and ends here, leaving hotkeys as it was.
    if (!entries.isArray())
        return;
    for (const QJsonValue &value : entries.toArray()) {
        const QJsonObject entry = value.toObject();
        QJsonArray combinations;
        for (const QJsonValue &bindingValue : entry.value(QLatin1String("bindings")).toArray()) {
            const QJsonObject binding = bindingValue.toObject();
            const QString key = binding.value(QLatin1String("key")).toString();
            // Only a binding without a key text is dropped. One whose key has no librir name is
            // kept, with an empty "key" beside its modifiers.
            if (key.isEmpty())
                continue;
            const QJsonObject modifiers = binding.value(QLatin1String("modifiers")).toObject();
            combinations.append(QJsonObject{
                {"key", keyName(key)},
                {"control", copied(modifiers.value(QLatin1String("ctrl")))},
                {"shift", copied(modifiers.value(QLatin1String("shift")))},
                {"command", copied(modifiers.value(QLatin1String("meta")))},
                {"alt", copied(modifiers.value(QLatin1String("alt")))},
            });
        }
        // An entry without usable bindings still adds its name, with an empty array. Insert
        // replaces, so if two entries map to the same hotkey name, within one list or across calls
        // on the same object, the later combinations stand.
        hotkeys.insert(hotkeyName(entry.value(QLatin1String("actionName")).toString(), name), combinations);
    }
}
