// Forwarders of the frontend interface to the installed callback table.
#include "rir-frontend-api.h"

#include <rir/base.h>
#include <rir/bmem.h>
#include <rir/rir-source.h>

#include <atomic>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Shared state behind every forwarder in this namespace's users: null means no table is installed.
// It is atomic because one thread may install or remove the table while another makes a call.
std::atomic<rir_frontend_callbacks *> installed_callbacks{nullptr};

// Loads the table once, so the null check and the later call through the returned pointer see the
// same table even if another is installed in between. The table is not owned and nothing here
// keeps it alive, so whoever installed it must keep it valid until calls already in progress have
// returned.
rir_frontend_callbacks *callbacks_for(const char *function)
{
    // Acquire pairs with the release store in the setter: a thread that sees the pointer also sees
    // the table's fully written contents.
    rir_frontend_callbacks *callbacks = installed_callbacks.load(std::memory_order_acquire);
    if (!callbacks)
        blog(LOG_WARNING, "Tried to call %s with no callbacks!", function);
    return callbacks;
}

// What a forwarder answers without a table: value initialisation gives null for pointers, 0 for
// int and false for bool.
template <typename T> T neutral_value()
{
    // The test is made at compile time because T{} cannot be returned from a void function; for
    // void the body is empty. That lets one macro serve rows with and without a result.
    if constexpr (!std::is_void_v<T>)
        return T{};
}

// One allocation: the pointer array (null-terminated) followed by the texts.
char **string_list(const std::vector<std::string> &strings)
{
    // Sized first, since the block is allocated once and never grown. Each text counts one extra
    // byte for its terminator. With {"ab", "c"} and 8-byte pointers the texts take 3 + 2 = 5
    // bytes, the pointers 3 * 8 = 24, and the block 29.
    size_t text_size = 0;
    for (const std::string &s : strings)
        text_size += s.size() + 1;
    // The extra slot holds the closing null, so an empty vector still gives a valid list with just
    // that null. A caller can therefore tell "no entries" from the null pointer returned when no
    // table is installed.
    const size_t pointers_size = (strings.size() + 1) * sizeof(char *);
    char **list = static_cast<char **>(bmalloc(pointers_size + text_size));
    // The texts start right behind the pointer array. Pointers come first because they need
    // alignment and chars do not. In the example above the texts begin at offsets 24 and 27.
    char *text = reinterpret_cast<char *>(list) + pointers_size;
    for (size_t i = 0; i < strings.size(); ++i) {
        // size() + 1 copies the terminator that c_str() guarantees; the step forward below must
        // use the same length or the texts would overlap.
        std::memcpy(text, strings[i].c_str(), strings[i].size() + 1);
        list[i] = text;
        text += strings[i].size() + 1;
    }
    list[strings.size()] = nullptr;
    // The entries point into this same block, so a single bfree of the list frees everything and
    // an entry must never be freed by itself.
    return list;
}

} // namespace

// Defined here rather than inline: it is the only virtual of the table that is not pure, so on
// ABIs with key functions this places the table's vtable and type information in this library.
rir_frontend_callbacks::~rir_frontend_callbacks() = default;

// Replaces whatever was installed and does not delete the former table; passing null returns the
// forwarders to their neutral answers.
void rir_frontend_set_callbacks_internal(rir_frontend_callbacks *callbacks)
{
    // Release makes the writes that built the table visible to any thread that loads the pointer
    // with acquire.
    installed_callbacks.store(callbacks, std::memory_order_release);
}

// Builds one C function whose signature equals the slot's. #name turns the function's name into
// the text for the log. Returning a void expression is legal in C++, so both return statements
// also work for void rows.
#define RIR_FRONTEND_FORWARDER_plain(result, name, parameters, arguments)                                              \
    result name parameters                                                                                             \
    {                                                                                                                  \
        if (rir_frontend_callbacks *callbacks = callbacks_for(#name))                                                  \
            return callbacks->name arguments;                                                                          \
        return neutral_value<result>();                                                                                \
    }
// Expands to nothing: these rows either have a handwritten function below, because the slot fills
// a std::vector that C callers cannot use, or are notifications such as on_event that get no
// forwarder.
#define RIR_FRONTEND_FORWARDER_custom(result, name, parameters, arguments)
// Chooses the variant by pasting the row's kind onto the macro name, so a kind other than plain or
// custom fails to compile.
#define RIR_FRONTEND_FORWARDER(kind, result, name, parameters, arguments)                                              \
    RIR_FRONTEND_FORWARDER_##kind(result, name, parameters, arguments)

// Defines a forwarder for each plain row. A new plain row in the list gets its function here
// without further code, while a new custom row that needs a C function must have one written by
// hand.
RIR_FRONTEND_CALLBACK_LIST(RIR_FRONTEND_FORWARDER)

#undef RIR_FRONTEND_FORWARDER
#undef RIR_FRONTEND_FORWARDER_custom
#undef RIR_FRONTEND_FORWARDER_plain

char **rir_frontend_get_scene_collections(void)
{
    // The plain macro cannot serve here, as the slot fills a C++ vector while C callers need a
    // char array list. __func__ supplies the name for the warning.
    rir_frontend_callbacks *callbacks = callbacks_for(__func__);
    if (!callbacks)
        return nullptr;
    std::vector<std::string> names;
    callbacks->rir_frontend_get_scene_collections(names);
    return string_list(names);
}

// Same conversion as for the scene collections: null without a table, otherwise one block to free
// with bfree.
char **rir_frontend_get_profiles(void)
{
    rir_frontend_callbacks *callbacks = callbacks_for(__func__);
    if (!callbacks)
        return nullptr;
    std::vector<std::string> names;
    callbacks->rir_frontend_get_profiles(names);
    return string_list(names);
}

// Has no slot of its own: it asks the table for the scene sources and keeps just their names, in
// the same order.
char **rir_frontend_get_scene_names(void)
{
    rir_frontend_callbacks *callbacks = callbacks_for(__func__);
    if (!callbacks)
        return nullptr;
    // Must start zeroed, because the list functions read its array, count and capacity to decide
    // how to grow.
    rir_frontend_source_list scenes = {};
    // The call goes straight to the slot, so the table checked above also answers this request. It
    // hands over new references, which this function must release.
    callbacks->rir_frontend_get_scenes(&scenes);
    std::vector<std::string> names;
    names.reserve(scenes.num);
    for (size_t i = 0; i < scenes.num; ++i) {
        const char *name = rir_source_get_name(scenes.array[i]);
        // Constructing a std::string from a null pointer is undefined, so a source without a name
        // becomes an empty text and still holds its place in the list.
        names.emplace_back(name ? name : "");
    }
    // Releases the sources and the array. This has to come after the loop, because a name pointer
    // belongs to its source; by now the names are copied into the strings.
    rir_frontend_source_list_free(&scenes);
    return string_list(names);
}
