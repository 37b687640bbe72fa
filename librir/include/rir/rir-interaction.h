/* Mouse and key events sent to interactive sources. */
#pragma once

#include "rir-defs.h"

/* Defines the event records and the modifier bits they carry; hotkey combinations use the same
   bits. */
RIR_C_BEGIN

enum rir_interaction_flags {
    INTERACT_NONE = 0,
    INTERACT_CAPS_KEY = 1,
    INTERACT_SHIFT_KEY = 1 << 1,
    INTERACT_CONTROL_KEY = 1 << 2,
    INTERACT_ALT_KEY = 1 << 3,
    INTERACT_MOUSE_LEFT = 1 << 4,
    INTERACT_MOUSE_MIDDLE = 1 << 5,
    INTERACT_MOUSE_RIGHT = 1 << 6,
    INTERACT_COMMAND_KEY = 1 << 7,
    INTERACT_NUMLOCK_KEY = 1 << 8,
    INTERACT_IS_KEY_PAD = 1 << 9,
    INTERACT_IS_LEFT = 1 << 10,
    INTERACT_IS_RIGHT = 1 << 11,
};

/* Same order as the mouse flags: INTERACT_MOUSE_LEFT shifted left by the button gives its flag, so
   MOUSE_RIGHT (2) gives 1 << 6. */
enum rir_mouse_button_type {
    MOUSE_LEFT = 0,
    MOUSE_MIDDLE = 1,
    MOUSE_RIGHT = 2,
};

struct rir_mouse_event
{
    uint32_t modifiers;
    int32_t x;
    int32_t y;
};

struct rir_key_event
{
    uint32_t modifiers;
    char *text;
    uint32_t native_modifiers;
    uint32_t native_scancode;
    uint32_t native_vkey;
};

RIR_C_END
