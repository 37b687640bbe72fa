// Key names, the text of key combinations, translations and X11 keysyms.
#include "hotkey/hotkey-internal.h"

#include "rir/dstr.h"
#include "rir/rir-interaction.h"

#include <cstring>
#include <utility>

namespace {

// Turns keys and key combinations into readable text, converts keys to and from their names and
// X11 keysyms, and composes the descriptions of the audio and item hotkeys. The texts live in one
// shared object behind a plain mutex: the translation setters overwrite them, and the description
// and combination functions read them. A key's text comes from the translations first, then from
// the built-in table, then from its name. Strings handed out are copies, so those built before a
// translation arrives keep the old wording. The name and keysym conversions use constant tables
// and take no lock.
#define RIR_KEY_NAME_ENTRY(name) "RIR_KEY_" #name,
// Indexed directly by the key's numeric value, so the list has to run in the order of the enum and
// without gaps up to RIR_KEY_LAST_VALUE.
const char *const key_names[] = {RIR_KEY_LIST(RIR_KEY_NAME_ENTRY)};
#undef RIR_KEY_NAME_ENTRY

struct Texts
{
    // Guards every text below. It is not recursive, so a function holding it must not call
    // key_text, which locks it again.
    std::mutex mutex;
    // Holds translated keys alone; a key without an entry falls back to default_texts. The
    // modifier texts below are separate from it, because a combination prints modifiers from its
    // flags and not from a key.
    std::map<rir_key_t, std::string> keys;
    std::string shift = "Shift", control = "Ctrl", alt = "Alt", meta = "Super";
    std::string mute = "Mute", unmute = "Unmute", push_to_mute = "Push-to-mute", push_to_talk = "Push-to-talk";
    std::string show = "Show '%1'", hide = "Hide '%1'";
};

Texts &texts()
{
    // Built on first use, so the texts are ready even when another static object's constructor
    // asks for them.
    static Texts t;
    return t;
}

void set_text(std::string &out, const char *text)
{
    // A null or empty translation keeps the current text, so a text can be replaced but not
    // blanked.
    if (text && *text)
        out = text;
}

// Default key texts for keys whose name is not what a person reads.
const std::pair<rir_key_t, const char *> default_texts[] = {
    {RIR_KEY_RETURN, "Return"},
    {RIR_KEY_ENTER, "Enter"},
    {RIR_KEY_ESCAPE, "Esc"},
    {RIR_KEY_TAB, "Tab"},
    {RIR_KEY_BACKSPACE, "Backspace"},
    {RIR_KEY_INSERT, "Insert"},
    {RIR_KEY_DELETE, "Del"},
    {RIR_KEY_PAUSE, "Pause"},
    {RIR_KEY_PRINT, "Print"},
    {RIR_KEY_HOME, "Home"},
    {RIR_KEY_END, "End"},
    {RIR_KEY_LEFT, "Left"},
    {RIR_KEY_UP, "Up"},
    {RIR_KEY_RIGHT, "Right"},
    {RIR_KEY_DOWN, "Down"},
    {RIR_KEY_PAGEUP, "Page Up"},
    {RIR_KEY_PAGEDOWN, "Page Down"},
    {RIR_KEY_SHIFT, "Shift"},
    {RIR_KEY_CONTROL, "Ctrl"},
    {RIR_KEY_ALT, "Alt"},
    {RIR_KEY_META, "Super"},
    {RIR_KEY_MENU, "Menu"},
    {RIR_KEY_CAPSLOCK, "Caps Lock"},
    {RIR_KEY_NUMLOCK, "Num Lock"},
    {RIR_KEY_SCROLLLOCK, "Scroll Lock"},
    {RIR_KEY_SPACE, "Space"},
};

// X11 keysyms (protocol values) of keys that are not plain characters.
const std::pair<int, rir_key_t> keysyms[] = {
    {0xff0d, RIR_KEY_RETURN},     {0xff8d, RIR_KEY_ENTER},      {0xff1b, RIR_KEY_ESCAPE},
    {0xff09, RIR_KEY_TAB},        {0xfe20, RIR_KEY_BACKTAB},    {0xff08, RIR_KEY_BACKSPACE},
    {0xff63, RIR_KEY_INSERT},     {0xffff, RIR_KEY_DELETE},     {0xff13, RIR_KEY_PAUSE},
    {0xff61, RIR_KEY_PRINT},      {0xff15, RIR_KEY_SYSREQ},     {0xff0b, RIR_KEY_CLEAR},
    {0xff50, RIR_KEY_HOME},       {0xff57, RIR_KEY_END},        {0xff51, RIR_KEY_LEFT},
    {0xff52, RIR_KEY_UP},         {0xff53, RIR_KEY_RIGHT},      {0xff54, RIR_KEY_DOWN},
    {0xff55, RIR_KEY_PAGEUP},     {0xff56, RIR_KEY_PAGEDOWN},   {0xffe1, RIR_KEY_SHIFT},
    {0xffe2, RIR_KEY_SHIFT},      {0xffe3, RIR_KEY_CONTROL},    {0xffe4, RIR_KEY_CONTROL},
    {0xffeb, RIR_KEY_META},       {0xffec, RIR_KEY_META},       {0xffe9, RIR_KEY_ALT},
    {0xffea, RIR_KEY_ALT},        {0xfe03, RIR_KEY_ALTGR},      {0xffe5, RIR_KEY_CAPSLOCK},
    {0xff7f, RIR_KEY_NUMLOCK},    {0xff14, RIR_KEY_SCROLLLOCK}, {0xff67, RIR_KEY_MENU},
    {0xff6a, RIR_KEY_HELP},       {0xffbd, RIR_KEY_NUMEQUAL},   {0xffaa, RIR_KEY_NUMASTERISK},
    {0xffab, RIR_KEY_NUMPLUS},    {0xffac, RIR_KEY_NUMCOMMA},   {0xffad, RIR_KEY_NUMMINUS},
    {0xffae, RIR_KEY_NUMPERIOD},  {0xffaf, RIR_KEY_NUMSLASH},   {0x20, RIR_KEY_SPACE},
    {0x21, RIR_KEY_EXCLAM},       {0x22, RIR_KEY_QUOTEDBL},     {0x23, RIR_KEY_NUMBERSIGN},
    {0x24, RIR_KEY_DOLLAR},       {0x25, RIR_KEY_PERCENT},      {0x26, RIR_KEY_AMPERSAND},
    {0x27, RIR_KEY_APOSTROPHE},   {0x28, RIR_KEY_PARENLEFT},    {0x29, RIR_KEY_PARENRIGHT},
    {0x2a, RIR_KEY_ASTERISK},     {0x2b, RIR_KEY_PLUS},         {0x2c, RIR_KEY_COMMA},
    {0x2d, RIR_KEY_MINUS},        {0x2e, RIR_KEY_PERIOD},       {0x2f, RIR_KEY_SLASH},
    {0x3a, RIR_KEY_COLON},        {0x3b, RIR_KEY_SEMICOLON},    {0x3c, RIR_KEY_LESS},
    {0x3d, RIR_KEY_EQUAL},        {0x3e, RIR_KEY_GREATER},      {0x3f, RIR_KEY_QUESTION},
    {0x40, RIR_KEY_AT},           {0x5b, RIR_KEY_BRACKETLEFT},  {0x5c, RIR_KEY_BACKSLASH},
    {0x5d, RIR_KEY_BRACKETRIGHT}, {0x5e, RIR_KEY_ASCIICIRCUM},  {0x5f, RIR_KEY_UNDERSCORE},
    {0x60, RIR_KEY_QUOTELEFT},    {0x7b, RIR_KEY_BRACELEFT},    {0x7c, RIR_KEY_BAR},
    {0x7d, RIR_KEY_BRACERIGHT},   {0x7e, RIR_KEY_ASCIITILDE},   {0xa0, RIR_KEY_NOBREAKSPACE},
    {0xa7, RIR_KEY_SECTION},
};

std::string key_text(rir_key_t key)
{
    Texts &t = texts();
    {
        // The lock covers the translation lookup alone; the tables used after it are constant.
        std::lock_guard lock(t.mutex);
        auto it = t.keys.find(key);
        if (it != t.keys.end())
            return it->second;
    }
    for (const auto &[k, text] : default_texts)
        if (k == key)
            return text;
    const char *name = rir_key_to_name(key);
    // Keys in neither table show their name without the 8-character prefix: "RIR_KEY_A" becomes
    // "A".
    return std::strncmp(name, "RIR_KEY_", 8) == 0 ? std::string(name + 8) : std::string(name);
}

} // namespace

namespace vex::hotkey {

std::string audio_description(int which, const char *source_name)
{
    Texts &t = texts();
    std::lock_guard lock(t.mutex);
    // The order is the meaning of `which`: 0 mute, 1 unmute, 2 push-to-mute, 3 push-to-talk. It
    // has to match the order of the registered audio hotkey names, and `which` is not
    // range-checked, so callers must stay within 0 to 3. With the default texts, 0 and "Mic" give
    // "Mute (Mic)".
    const std::string *text[] = {&t.mute, &t.unmute, &t.push_to_mute, &t.push_to_talk};
    return *text[which] + " (" + (source_name ? source_name : "") + ")";
}

std::string item_description(bool show, const char *source_name)
{
    Texts &t = texts();
    std::string text;
    {
        std::lock_guard lock(t.mutex);
        // Copied under the lock so that the placeholder can be filled in after it is released.
        text = show ? t.show : t.hide;
    }
    // Replaces the first %1 only: "Show '%1'" with "Camera" gives "Show 'Camera'". A translation
    // without %1 is returned as it is, without the source's name.
    const size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, source_name ? source_name : "");
    return text;
}

} // namespace vex::hotkey

extern "C" {

const char *rir_key_to_name(rir_key_t key)
{
    // The range check keeps values outside the enum from indexing past the table; they get the
    // name of the empty key, so the result is never null.
    const int index = static_cast<int>(key);
    if (index < 0 || index >= static_cast<int>(RIR_KEY_LAST_VALUE))
        return "RIR_KEY_NONE";
    return key_names[index];
}

rir_key_t rir_key_from_name(const char *name)
{
    if (!name)
        return RIR_KEY_NONE;
    // An exact, case-sensitive search through the whole table; an unknown name ends as
    // RIR_KEY_NONE, the same result as for null.
    for (int i = 0; i < static_cast<int>(RIR_KEY_LAST_VALUE); ++i)
        if (std::strcmp(key_names[i], name) == 0)
            return static_cast<rir_key_t>(i);
    return RIR_KEY_NONE;
}

void rir_key_to_str(rir_key_t key, struct dstr *str)
{
    if (!str)
        return;
    // The empty key is handled here because key_text would return "NONE" for it.
    dstr_copy(str, key == RIR_KEY_NONE ? "" : key_text(key).c_str());
}

void rir_key_combination_to_str(rir_key_combination_t combination, struct dstr *str)
{
    if (!str)
        return;
    Texts &t = texts();
    std::string text;
    // Puts the separator before every part but the first, so no combination starts or ends with "
    // + ".
    auto add = [&text](const std::string &part) {
        if (!text.empty())
            text += " + ";
        text += part;
    };
    {
        // The block ends the lock before key_text is called below; holding it there would lock the
        // same non-recursive mutex twice. The order of the checks fixes the order of the text:
        // Shift and Control with A always read "Ctrl + Shift + A".
        std::lock_guard lock(t.mutex);
        if (combination.modifiers & INTERACT_CONTROL_KEY)
            add(t.control);
        if (combination.modifiers & INTERACT_ALT_KEY)
            add(t.alt);
        if (combination.modifiers & INTERACT_SHIFT_KEY)
            add(t.shift);
        if (combination.modifiers & INTERACT_COMMAND_KEY)
            add(t.meta);
    }
    // A combination of modifiers alone shows just those, and an entirely empty one gives an empty
    // string.
    if (combination.key != RIR_KEY_NONE)
        add(key_text(combination.key));
    dstr_copy(str, text.c_str());
}

rir_key_t rir_key_from_virtual_key(int code)
{
    // Both letter cases land on the same key: 'a' (0x61) and 'A' (0x41) give RIR_KEY_A. The ranges
    // rely on the letters, digits and function keys being consecutive in the enum.
    if (code >= 'a' && code <= 'z')
        return static_cast<rir_key_t>(RIR_KEY_A + (code - 'a'));
    if (code >= 'A' && code <= 'Z')
        return static_cast<rir_key_t>(RIR_KEY_A + (code - 'A'));
    if (code >= '0' && code <= '9')
        return static_cast<rir_key_t>(RIR_KEY_0 + (code - '0'));
    // Keypad digits are keys of their own: 0xffb5 gives RIR_KEY_NUM0 + 5, not the key of '5'.
    if (code >= 0xffb0 && code <= 0xffb9)
        return static_cast<rir_key_t>(RIR_KEY_NUM0 + (code - 0xffb0));
    // F1 to F35: 0xffbe + 34 is 0xffe0, the last code before Shift's 0xffe1 in the table.
    if (code >= 0xffbe && code <= 0xffe0)
        return static_cast<rir_key_t>(RIR_KEY_F1 + (code - 0xffbe));
    for (const auto &[sym, key] : keysyms)
        if (sym == code)
            return key;
    return RIR_KEY_NONE;
}

int rir_key_to_virtual_key(rir_key_t key)
{
    // Letters come back in lower case, so 'A' turned into a key and back yields 'a'.
    if (key >= RIR_KEY_A && key <= RIR_KEY_Z)
        return 'a' + (key - RIR_KEY_A);
    if (key >= RIR_KEY_0 && key <= RIR_KEY_9)
        return '0' + (key - RIR_KEY_0);
    if (key >= RIR_KEY_NUM0 && key <= RIR_KEY_NUM9)
        return 0xffb0 + (key - RIR_KEY_NUM0);
    if (key >= RIR_KEY_F1 && key <= RIR_KEY_F35)
        return 0xffbe + (key - RIR_KEY_F1);
    // Where several keysyms share a key, the first in the table wins: Shift gives 0xffe1, not
    // 0xffe2. A new pair for an existing key therefore belongs after the present one.
    for (const auto &[sym, k] : keysyms)
        if (k == key)
            return sym;
    return 0;
}

void rir_hotkeys_set_translations_s(struct rir_hotkeys_translations *translations, size_t size)
{
    if (!translations)
        return;
    // Only the fields the caller's structure holds.
    rir_hotkeys_translations tr{};
    // `tr` starts zeroed, so fields beyond the caller's `size` stay null and are skipped below as
    // untranslated; a larger structure than ours is cut to the part known here.
    std::memcpy(&tr, translations, std::min(size, sizeof(tr)));
    Texts &t = texts();
    std::lock_guard lock(t.mutex);
    const std::pair<rir_key_t, const char *> entries[] = {
        {RIR_KEY_INSERT, tr.insert},
        {RIR_KEY_DELETE, tr.del},
        {RIR_KEY_HOME, tr.home},
        {RIR_KEY_END, tr.end},
        {RIR_KEY_PAGEUP, tr.page_up},
        {RIR_KEY_PAGEDOWN, tr.page_down},
        {RIR_KEY_NUMLOCK, tr.num_lock},
        {RIR_KEY_SCROLLLOCK, tr.scroll_lock},
        {RIR_KEY_CAPSLOCK, tr.caps_lock},
        {RIR_KEY_BACKSPACE, tr.backspace},
        {RIR_KEY_TAB, tr.tab},
        {RIR_KEY_PRINT, tr.print},
        {RIR_KEY_PAUSE, tr.pause},
        {RIR_KEY_LEFT, tr.left},
        {RIR_KEY_RIGHT, tr.right},
        {RIR_KEY_UP, tr.up},
        {RIR_KEY_DOWN, tr.down},
        {RIR_KEY_SHIFT, tr.shift},
        {RIR_KEY_ALT, tr.alt},
        {RIR_KEY_CONTROL, tr.control},
        {RIR_KEY_META, tr.meta},
        {RIR_KEY_MENU, tr.menu},
        {RIR_KEY_SPACE, tr.space},
        {RIR_KEY_ESCAPE, tr.escape},
    };
    // Empty entries are skipped, so an earlier translation of that key survives a later call that
    // leaves it out.
    for (const auto &[key, text] : entries)
        if (text && *text)
            t.keys[key] = text;
    // Shift, Control, Alt and Meta are stored twice: above as keys pressed on their own, here as
    // modifiers within a combination.
    set_text(t.shift, tr.shift);
    set_text(t.control, tr.control);
    set_text(t.alt, tr.alt);
    set_text(t.meta, tr.meta);
}

void rir_hotkeys_set_audio_hotkeys_translations(const char *mute, const char *unmute, const char *push_to_mute,
                                                const char *push_to_talk)
{
    // Affects descriptions composed from now on; hotkeys already registered are not renamed here.
    Texts &t = texts();
    std::lock_guard lock(t.mutex);
    set_text(t.mute, mute);
    set_text(t.unmute, unmute);
    set_text(t.push_to_mute, push_to_mute);
    set_text(t.push_to_talk, push_to_talk);
}

void rir_hotkeys_set_sceneitem_hotkeys_translations(const char *show, const char *hide)
{
    Texts &t = texts();
    std::lock_guard lock(t.mutex);
    // The texts should contain %1 where the source's name belongs.
    set_text(t.show, show);
    set_text(t.hide, hide);
}

} // extern "C"
