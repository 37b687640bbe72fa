// The installed tables, translation and the forwarders with the slot's form.

#include "frontend-internal.h"

#include <type_traits>

namespace {
vex_frontend_callbacks *fc = nullptr;
vex_frontend_general_callbacks *fgc = nullptr;
vex_translate_cb s_translate_cb = nullptr;

template <typename R> R neutral()
{
    if constexpr (std::is_void_v<R>)
        return;
    else
        return R{};
}
} // namespace

vex_frontend_callbacks::~vex_frontend_callbacks() = default;
vex_frontend_general_callbacks::~vex_frontend_general_callbacks() = default;

namespace vex::frontend {
vex_frontend_callbacks *mainTable()
{
    return fc;
}

vex_frontend_general_callbacks *generalTable()
{
    return fgc;
}

void warnNoCallbacks(const char *name)
{
    vex_warn(false, kModule, __FILE__, __LINE__, 1, "Tried to call %s with no callbacks!", name);
}
} // namespace vex::frontend

void vex_frontend_set_callbacks_internal(vex_frontend_callbacks *callbacks)
{
    rir_frontend_set_callbacks_internal(callbacks);
    fc = callbacks;
}

void vex_frontend_set_general_callbacks_internal(vex_frontend_general_callbacks *callbacks)
{
    vex_frontend_general_callbacks *previous = fgc;
    fgc = callbacks;
    // Handing in the table already installed keeps it: deleting it would leave the stored
    // pointer naming a freed table.
    if (previous != callbacks)
        delete previous;
}

void vex_set_translate_cb(vex_translate_cb cb)
{
    s_translate_cb = cb;
}

const char *vex_translate(const char *key)
{
    return s_translate_cb ? s_translate_cb(key) : "";
}

QString vex_translate_qstr(const char *key)
{
    if (!s_translate_cb)
        return {};
    const char *text = s_translate_cb(key);
    return text ? QString::fromUtf8(text) : QString();
}

#define VEX_FRONTEND_DEFINE_FORWARDER(table, kind, result, name, forwarder, parameters, arguments)                     \
    VEX_FRONTEND_DEFINE_FORWARDER_##kind(table, result, name, forwarder, parameters, arguments)
#define VEX_FRONTEND_DEFINE_FORWARDER_custom(table, result, name, forwarder, parameters, arguments)
#define VEX_FRONTEND_DEFINE_FORWARDER_plain(table, result, name, forwarder, parameters, arguments)                     \
    result forwarder parameters                                                                                        \
    {                                                                                                                  \
        if (table)                                                                                                     \
            return table->name arguments;                                                                              \
        vex::frontend::warnNoCallbacks(#forwarder);                                                                    \
        return neutral<result>();                                                                                      \
    }
#define VEX_FRONTEND_MAIN_FORWARDER(...) VEX_FRONTEND_DEFINE_FORWARDER(fc, __VA_ARGS__)
#define VEX_FRONTEND_GENERAL_FORWARDER(...) VEX_FRONTEND_DEFINE_FORWARDER(fgc, __VA_ARGS__)
VEX_FRONTEND_CALLBACK_LIST(VEX_FRONTEND_MAIN_FORWARDER)
VEX_FRONTEND_GENERAL_CALLBACK_LIST(VEX_FRONTEND_GENERAL_FORWARDER)
