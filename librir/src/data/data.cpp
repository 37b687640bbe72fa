// Data objects: ordered items with user, default and autoselect layers.
#include "data-internal.h"
#include <rir/base.h>

#include <cstring>

using rir::data::Json;
using rir::data::Value;
using Kind = rir::data::Value::Kind;

namespace {

// Names which of an item's three values a helper works on. The C functions look an item up by name
// or take an item handle, pick a layer, and pass it to the shared set_* helpers for writing or
// read_layer and the value_* helpers for reading. Getters that name no layer go through effective
// instead, which tries user, then default, and does not fall back to autoselect.
enum class Layer { User, Default, Autoselect };

// Returns a reference into the item, so it stays usable only as long as the item itself. The item
// must not be null; read_layer does that check for its callers.
Value &layer_of(rir_data_item_t *item, Layer layer)
{
    switch (layer) {
    case Layer::Default:
        return item->def;
    case Layer::Autoselect:
        return item->autoselect;
    case Layer::User:
    default:
        return item->user;
    }
}

// Int and Double both map to the number type. This is why prepare_layer lets a default of 3
// survive when the user value becomes 2.5: the item's type does not change.
rir_data_type type_of(Kind kind)
{
    switch (kind) {
    case Kind::String:
        return RIR_DATA_STRING;
    case Kind::Int:
    case Kind::Double:
        return RIR_DATA_NUMBER;
    case Kind::Bool:
        return RIR_DATA_BOOLEAN;
    case Kind::Object:
        return RIR_DATA_OBJECT;
    case Kind::Array:
        return RIR_DATA_ARRAY;
    default:
        return RIR_DATA_NULL;
    }
}

// Deleting the item runs the destructors of its three values, which release any nested object or
// array they own.
void item_free(rir_data_item_t *item)
{
    delete item;
}

// Gives up the reference the owning object holds. The parent pointer is cleared first, so whoever
// still holds the item sees it as detached and later releases do not touch the former parent. The
// item is freed here if no handle is left.
void item_drop_owner_ref(rir_data_item_t *item)
{
    item->parent = nullptr;
    if (item->refs.fetch_sub(1) == 1)
        item_free(item);
}

// Null data or a null name counts as not found, and the getters and unset functions rely on that.
// The returned pointer is borrowed: no reference is added.
rir_data_item_t *find_item(rir_data_t *data, const char *name)
{
    if (!data || !name)
        return nullptr;
    const auto found = data->index.find(name);
    return found == data->index.end() ? nullptr : found->second;
}

// Both arguments must be non-null; callers check before they get here. A new item starts with one
// reference, the owner's, and is entered in both the ordered list and the index, which have to
// stay in step.
rir_data_item_t *get_or_create_item(rir_data_t *data, const char *name)
{
    if (rir_data_item_t *item = find_item(data, name))
        return item;
    auto *item = new rir_data_item;
    item->parent = data;
    item->name = name;
    // Taken before the push, so it equals the index the item is about to get: with two items
    // present the new one gets position 2.
    item->position = data->items.size();
    data->items.push_back(item);
    data->index.emplace(item->name, item);
    return item;
}

// Restores the rule that items[i]->position == i after a removal. Iteration and remove_item depend
// on it to find an item without searching.
void renumber_from(rir_data_t *data, size_t first)
{
    for (size_t i = first; i < data->items.size(); ++i)
        data->items[i]->position = i;
}

// Detaches the item from both containers and drops the owner's reference, which may free it. A
// caller that still needs the item afterwards must hold a reference of its own.
void remove_item(rir_data_t *data, rir_data_item_t *item)
{
    const size_t at = item->position;
    // The stored position is checked against the list, so an item that does not sit at that place
    // in this object is left alone.
    if (at >= data->items.size() || data->items[at] != item)
        return;
    data->items.erase(data->items.begin() + static_cast<std::ptrdiff_t>(at));
    // The key is read from the item itself, so this has to come before the owner's reference is
    // dropped.
    data->index.erase(item->name);
    // Items behind the gap move down by one: removing b from a, b, c leaves c at index 1, and its
    // position changes from 2 to 1.
    renumber_from(data, at);
    item_drop_owner_ref(item);
}

// An item with no layer left has no reason to exist.
void prune_if_empty(rir_data_item_t *item)
{
    // A null parent means the item is already detached, so there is no list to take it out of.
    if (item->parent && !item->user.isSet() && !item->def.isSet() && !item->autoselect.isSet())
        remove_item(item->parent, item);
}

// Switching an item to a new type drops the layers of the old type.
void prepare_layer(rir_data_item_t *item, Kind kind)
{
    const rir_data_type type = type_of(kind);
    // The reset looks at all three layers, not just the one about to be written. With user 5 and
    // default 3, setting the user value to "x" turns the number item into a string item and the
    // default 3 is dropped too.
    if (item->type != type) {
        const bool was_empty = !item->user.isSet() && !item->def.isSet() && !item->autoselect.isSet();
        // A null value is the exception: it changes the item's type but keeps the other layers. A
        // null user value thus hides a default from the plain getters without erasing it.
        if (!was_empty && kind != Kind::Null) {
            if (type_of(item->user.kind) != type)
                item->user.reset();
            if (type_of(item->def.kind) != type)
                item->def.reset();
            if (type_of(item->autoselect.kind) != type)
                item->autoselect.reset();
        }
        item->type = type;
    }
}

// A null pointer is stored as an empty string, which still counts as a set value: the layer then
// hides the default beneath it and the item is not pruned.
void set_string(rir_data_item_t *item, Layer layer, const char *val)
{
    prepare_layer(item, Kind::String);
    Value &value = layer_of(item, layer);
    value.reset();
    value.kind = Kind::String;
    value.text = val ? val : "";
}

void set_int(rir_data_item_t *item, Layer layer, long long val)
{
    prepare_layer(item, Kind::Int);
    Value &value = layer_of(item, layer);
    // reset leaves the number fields as they are, so the kind and the matching field have to be
    // written together after it.
    value.reset();
    value.kind = Kind::Int;
    value.integer = val;
}

void set_double(rir_data_item_t *item, Layer layer, double val)
{
    prepare_layer(item, Kind::Double);
    Value &value = layer_of(item, layer);
    value.reset();
    value.kind = Kind::Double;
    value.number = val;
}

void set_bool(rir_data_item_t *item, Layer layer, bool val)
{
    prepare_layer(item, Kind::Bool);
    Value &value = layer_of(item, layer);
    value.reset();
    value.kind = Kind::Bool;
    value.boolean = val;
}

// The layer takes its own reference and the caller keeps theirs. A null object is stored as a set
// value of object type, and reads back as null.
void set_obj(rir_data_item_t *item, Layer layer, rir_data_t *obj)
{
    prepare_layer(item, Kind::Object);
    // The new reference is taken before the old value is reset. If obj is the very object already
    // stored, resetting first could drop its last reference and leave a dead pointer to store.
    if (obj)
        rir_data_addref(obj);
    Value &value = layer_of(item, layer);
    value.reset();
    value.kind = Kind::Object;
    value.object = obj;
}

// Same ownership as set_obj: the layer adds a reference, taken before the reset so that storing
// the same array again keeps it alive, and null is accepted as a set value.
void set_array(rir_data_item_t *item, Layer layer, rir_data_array_t *array)
{
    prepare_layer(item, Kind::Array);
    if (array)
        rir_data_array_addref(array);
    Value &value = layer_of(item, layer);
    value.reset();
    value.kind = Kind::Array;
    value.array = array;
}

// Turns "no item" and "layer not set" into the same null result, which the value_* helpers read as
// the zero value of their type.
const Value *read_layer(rir_data_item_t *item, Layer layer)
{
    if (!item)
        return nullptr;
    const Value &value = layer_of(item, layer);
    return value.isSet() ? &value : nullptr;
}

// User value, else default.
const Value *effective(rir_data_item_t *item)
{
    if (!item)
        return nullptr;
    // Set is what counts, not the content: a user value of 0, "" or null still wins over the
    // default.
    if (item->user.isSet())
        return &item->user;
    if (item->def.isSet())
        return &item->def;
    return nullptr;
}

// The text is borrowed from the layer, so the pointer stops being usable once that layer is
// changed or its item is freed. A missing value or another type gives "" rather than null, and
// numbers are not turned into text.
const char *value_string(const Value *value)
{
    return value && value->kind == Kind::String ? value->text.c_str() : "";
}

long long value_int(const Value *value)
{
    if (!value)
        return 0;
    if (value->kind == Kind::Int)
        return value->integer;
    // The cast cuts towards zero: 3.9 reads as 3 and -3.9 as -3.
    if (value->kind == Kind::Double)
        return static_cast<long long>(value->number);
    // Strings are not parsed and booleans are not converted, so "5" and true both read as 0.
    return 0;
}

// Accepts both number kinds, so a value stored as the integer 30 reads as 30.0; other types give
// 0.0.
double value_double(const Value *value)
{
    if (!value)
        return 0.0;
    if (value->kind == Kind::Double)
        return value->number;
    if (value->kind == Kind::Int)
        return static_cast<double>(value->integer);
    return 0.0;
}

// Needs a value stored as a boolean. The integer 1 reads as false.
bool value_bool(const Value *value)
{
    return value && value->kind == Kind::Bool && value->boolean;
}

// Hands out a new reference that the caller must release. Null covers three cases: no value, a
// value of another type, and a stored null object.
rir_data_t *value_obj(const Value *value)
{
    if (!value || value->kind != Kind::Object || !value->object)
        return nullptr;
    rir_data_addref(value->object);
    return value->object;
}

// As with value_obj, the caller owns the returned reference and must release it.
rir_data_array_t *value_array(const Value *value)
{
    if (!value || value->kind != Kind::Array || !value->array)
        return nullptr;
    rir_data_array_addref(value->array);
    return value->array;
}

// Declared early because deep_copy and deep_copy_array call each other for nested data.
rir_data_t *deep_copy(rir_data_t *source);

rir_data_array_t *deep_copy_array(rir_data_array_t *source)
{
    rir_data_array_t *copy = rir_data_array_create();
    for (const rir_data_array_element &element : source->elements) {
        rir_data_array_element out;
        // deep_copy returns an object with one reference, and the element takes that one over, so
        // no further addref is needed.
        out.object = element.object ? deep_copy(element.object) : nullptr;
        // Elements without an object carry their content in raw, which is copied so that the new
        // array keeps the same count and order.
        if (!element.object)
            out.raw = element.raw;
        copy->elements.push_back(std::move(out));
    }
    return copy;
}

// Copies through rir_data_apply, so the copy holds the user values at each nesting level and not
// the defaults or autoselect values.
rir_data_t *deep_copy(rir_data_t *source)
{
    rir_data_t *copy = rir_data_create();
    rir_data_apply(copy, source);
    return copy;
}

// Writes the item's user layer to the item of the same name in target, creating it if needed.
// Nested objects and arrays are copied, so later changes to the source do not show in the target.
void copy_user_value(rir_data_t *target, rir_data_item_t *item)
{
    const Value &value = item->user;
    const char *name = item->name.c_str();
    switch (value.kind) {
    case Kind::String:
        rir_data_set_string(target, name, value.text.c_str());
        break;
    case Kind::Int:
        rir_data_set_int(target, name, value.integer);
        break;
    case Kind::Double:
        rir_data_set_double(target, name, value.number);
        break;
    case Kind::Bool:
        rir_data_set_bool(target, name, value.boolean);
        break;
    case Kind::Object: {
        rir_data_t *copy = value.object ? deep_copy(value.object) : nullptr;
        rir_data_set_obj(target, name, copy);
        // The setter has added its own reference, so the one from the copy is dropped here: the
        // count goes 1, 2, 1 and target is the sole owner. A null copy passes through both calls.
        rir_data_release(copy);
        break;
    }
    case Kind::Array: {
        rir_data_array_t *copy = value.array ? deep_copy_array(value.array) : nullptr;
        rir_data_set_array(target, name, copy);
        rir_data_array_release(copy);
        break;
    }
    // No public setter writes a null value, so the user layer is set by hand in the same steps the
    // set_* helpers use: prepare, reset, then kind.
    case Kind::Null: {
        rir_data_item_t *out = get_or_create_item(target, name);
        prepare_layer(out, Kind::Null);
        out->user.reset();
        out->user.kind = Kind::Null;
        break;
    }
    // An item with just a default or autoselect value adds nothing to the target, not even an
    // empty item.
    case Kind::None:
        break;
    }
}

// Stores the rate as a small nested object with "numerator" and "denominator", plus "option" when
// one is given. These are user values inside that object, whichever layer of the item holds it.
void store_fps(rir_data_item_t *item, Layer layer, struct media_frames_per_second fps, const char *option)
{
    rir_data_t *obj = rir_data_create();
    if (option) {
        rir_data_set_string(obj, "option", option);
        // An option with a rate of 0/0 is stored without numbers, and read_fps then reports the
        // option but returns false. If either number is non-zero, both are written.
        if (fps.numerator || fps.denominator) {
            rir_data_set_int(obj, "numerator", fps.numerator);
            rir_data_set_int(obj, "denominator", fps.denominator);
        }
    } else {
        rir_data_set_int(obj, "numerator", fps.numerator);
        rir_data_set_int(obj, "denominator", fps.denominator);
    }
    set_obj(item, layer, obj);
    // set_obj holds its own reference now, so the one from creation is given back.
    rir_data_release(obj);
}

// Returns true when both parts lie between 1 and UINT32_MAX. The outputs do not follow the result:
// option may be filled while the function returns false, and fps is written once both parts exist,
// so callers should check the return value before they use the rate. Both outputs may be null.
bool read_fps(const Value *value, struct media_frames_per_second *fps, const char **option)
{
    if (option)
        *option = nullptr;
    if (!value || value->kind != Kind::Object || !value->object)
        return false;
    rir_data_t *obj = value->object;
    rir_data_item_t *opt = find_item(obj, "option");
    // This pointer is borrowed from the nested object and stays usable only while that text is
    // unchanged and the object alive.
    if (option && opt && opt->user.kind == Kind::String)
        *option = opt->user.text.c_str();
    rir_data_item_t *num = find_item(obj, "numerator");
    rir_data_item_t *den = find_item(obj, "denominator");
    if (!num || !den)
        return false;
    const long long n = value_int(effective(num));
    const long long d = value_int(effective(den));
    if (fps) {
        fps->numerator = static_cast<uint32_t>(n);
        fps->denominator = static_cast<uint32_t>(d);
    }
    // Tested on the 64-bit values, not on the narrowed ones: 4294967297 would narrow to 1 and look
    // like a valid numerator, but it is rejected here.
    return n > 0 && d > 0 && n <= UINT32_MAX && d <= UINT32_MAX;
}

// A handle given to a caller counts on the item and on its parent, so the parent's list stays
// alive while somebody iterates. For an attached item, rir_data_item_release undoes both.
void item_addref(rir_data_item_t *item)
{
    item->refs.fetch_add(1);
    if (item->parent)
        rir_data_addref(item->parent);
}

} // namespace

// Drops the owned references and marks the layer as not set. The integer, number and boolean
// fields keep their old content, which does no harm because readers check kind first.
void rir::data::Value::reset()
{
    if (object)
        rir_data_release(object);
    if (array)
        rir_data_array_release(array);
    object = nullptr;
    array = nullptr;
    text.clear();
    kind = Kind::None;
}

extern "C" {

rir_data_t *rir_data_create(void)
{
    return new rir_data;
}

// Accepts null, which lets callers pass on optional objects without a check. The count is atomic,
// while the item list and the index have no lock in this file.
void rir_data_addref(rir_data_t *data)
{
    if (data)
        data->refs.fetch_add(1);
}

void rir_data_release(rir_data_t *data)
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    if (!data || data->refs.fetch_sub(1) != 1)
        return;
    std::vector<rir_data_item_t *> items;
    // The list is moved out and the index emptied before items are dropped, since freeing an item
    // can release nested objects in turn; by then this object no longer refers to its items.
    items.swap(data->items);
    data->index.clear();
    for (rir_data_item_t *item : items)
        item_drop_owner_ref(item);
    delete data;
}

// Copies the user values of apply_data over those of target; names missing from apply_data stay as
// they are. Nested objects are replaced, not merged: applying {a:{y:2}} to {a:{x:1}} gives
// {a:{y:2}}.
void rir_data_apply(rir_data_t *target, rir_data_t *apply_data)
{
    if (!target || !apply_data || target == apply_data)
        return;
    const std::vector<rir_data_item_t *> items = apply_data->items;
    for (rir_data_item_t *item : items)
        copy_user_value(target, item);
}

// Returns a new object, owned by the caller, whose user values are copies of the defaults in data.
// Null data gives an empty object, not null.
rir_data_t *rir_data_get_defaults(rir_data_t *data)
{
    rir_data_t *defaults = rir_data_create();
    if (!data)
        return defaults;
    for (rir_data_item_t *item : data->items) {
        if (!item->def.isSet())
            continue;
        // Reuse the user-value copy on a stand-in item that holds the default as its user value.
        rir_data_item stand_in;
        stand_in.name = item->name;
        stand_in.type = item->type;
        const Value &def = item->def;
        stand_in.user.kind = def.kind;
        stand_in.user.text = def.text;
        stand_in.user.integer = def.integer;
        stand_in.user.number = def.number;
        stand_in.user.boolean = def.boolean;
        stand_in.user.object = def.object;
        stand_in.user.array = def.array;
        rir_data_addref(def.object);
        rir_data_array_addref(def.array);
        copy_user_value(defaults, &stand_in);
    }
    return defaults;
}

// Removes the item with all its layers, default included, unlike rir_data_unset_user_value, which
// lets the other layers stand.
void rir_data_erase(rir_data_t *data, const char *name)
{
    if (rir_data_item_t *item = find_item(data, name))
        remove_item(data, item);
}

// Clears the user layer of each item. Items with a default or autoselect value remain and then
// read as that default, or as unset if they have just an autoselect value.
void rir_data_clear(rir_data_t *data)
{
    if (!data)
        return;
    // One pass keeps the items that still hold a layer, in their order.
    std::vector<rir_data_item_t *> kept;
    std::vector<rir_data_item_t *> emptied;
    for (rir_data_item_t *item : data->items) {
        item->user.reset();
        if (item->def.isSet() || item->autoselect.isSet()) {
            // Positions are renumbered as the kept list grows: if the first of three items is
            // emptied, the other two get 0 and 1.
            item->position = kept.size();
            kept.push_back(item);
        } else {
            emptied.push_back(item);
        }
    }
    data->items.swap(kept);
    for (rir_data_item_t *item : emptied) {
        // The name lives in the item, so the index entry goes before the reference that may free
        // the item.
        data->index.erase(item->name);
        item_drop_owner_ref(item);
    }
}

size_t rir_data_count(rir_data_t *data)
{
    return data ? data->items.size() : 0;
}

// Generates six setters for one layer by pasting the suffix into the name: "_" gives
// rir_data_set_string and "_default_" gives rir_data_set_default_string. The null check comes
// before get_or_create_item, so a call with null data or a null name creates nothing.
#define RIR_DATA_SETTERS(suffix, layer)                                                                                \
    void rir_data_set##suffix##string(rir_data_t *data, const char *name, const char *val)                             \
    {                                                                                                                  \
        if (data && name)                                                                                              \
            set_string(get_or_create_item(data, name), layer, val);                                                    \
    }                                                                                                                  \
    void rir_data_set##suffix##int(rir_data_t * data, const char *name, long long val)                                 \
    {                                                                                                                  \
        if (data && name)                                                                                              \
            set_int(get_or_create_item(data, name), layer, val);                                                       \
    }                                                                                                                  \
    void rir_data_set##suffix##double(rir_data_t * data, const char *name, double val)                                 \
    {                                                                                                                  \
        if (data && name)                                                                                              \
            set_double(get_or_create_item(data, name), layer, val);                                                    \
    }                                                                                                                  \
    void rir_data_set##suffix##bool(rir_data_t * data, const char *name, bool val)                                     \
    {                                                                                                                  \
        if (data && name)                                                                                              \
            set_bool(get_or_create_item(data, name), layer, val);                                                      \
    }                                                                                                                  \
    void rir_data_set##suffix##obj(rir_data_t *data, const char *name, rir_data_t *obj)                                \
    {                                                                                                                  \
        if (data && name)                                                                                              \
            set_obj(get_or_create_item(data, name), layer, obj);                                                       \
    }                                                                                                                  \
    void rir_data_set##suffix##array(rir_data_t *data, const char *name, rir_data_array_t *array)                      \
    {                                                                                                                  \
        if (data && name)                                                                                              \
            set_array(get_or_create_item(data, name), layer, array);                                                   \
    }

RIR_DATA_SETTERS(_, Layer::User)
RIR_DATA_SETTERS(_default_, Layer::Default)
RIR_DATA_SETTERS(_autoselect_, Layer::Autoselect)
#undef RIR_DATA_SETTERS

const char *rir_data_get_string(rir_data_t *data, const char *name)
{
    // The returned text belongs to the item; copy it if it has to outlast a change to this value.
    return value_string(effective(find_item(data, name)));
}

long long rir_data_get_int(rir_data_t *data, const char *name)
{
    return value_int(effective(find_item(data, name)));
}

double rir_data_get_double(rir_data_t *data, const char *name)
{
    return value_double(effective(find_item(data, name)));
}

bool rir_data_get_bool(rir_data_t *data, const char *name)
{
    return value_bool(effective(find_item(data, name)));
}

rir_data_t *rir_data_get_obj(rir_data_t *data, const char *name)
{
    return value_obj(effective(find_item(data, name)));
}

rir_data_array_t *rir_data_get_array(rir_data_t *data, const char *name)
{
    return value_array(effective(find_item(data, name)));
}

// Generates getters that read one layer alone. With user 5 and default 3, rir_data_get_default_int
// returns 3 while rir_data_get_int returns 5. Objects and arrays come back with a reference the
// caller must release.
#define RIR_DATA_LAYER_GETTERS(suffix, layer)                                                                          \
    const char *rir_data_get##suffix##string(rir_data_t *data, const char *name)                                       \
    {                                                                                                                  \
        return value_string(read_layer(find_item(data, name), layer));                                                 \
    }                                                                                                                  \
    long long rir_data_get##suffix##int(rir_data_t * data, const char *name)                                           \
    {                                                                                                                  \
        return value_int(read_layer(find_item(data, name), layer));                                                    \
    }                                                                                                                  \
    double rir_data_get##suffix##double(rir_data_t * data, const char *name)                                           \
    {                                                                                                                  \
        return value_double(read_layer(find_item(data, name), layer));                                                 \
    }                                                                                                                  \
    bool rir_data_get##suffix##bool(rir_data_t * data, const char *name)                                               \
    {                                                                                                                  \
        return value_bool(read_layer(find_item(data, name), layer));                                                   \
    }                                                                                                                  \
    rir_data_t *rir_data_get##suffix##obj(rir_data_t *data, const char *name)                                          \
    {                                                                                                                  \
        return value_obj(read_layer(find_item(data, name), layer));                                                    \
    }                                                                                                                  \
    rir_data_array_t *rir_data_get##suffix##array(rir_data_t *data, const char *name)                                  \
    {                                                                                                                  \
        return value_array(read_layer(find_item(data, name), layer));                                                  \
    }

RIR_DATA_LAYER_GETTERS(_default_, Layer::Default)
RIR_DATA_LAYER_GETTERS(_autoselect_, Layer::Autoselect)
#undef RIR_DATA_LAYER_GETTERS

bool rir_data_has_user_value(rir_data_t *data, const char *name)
{
    // Tests whether the layer is set, not what it holds, so an empty string, a null object or a
    // null value still gives true.
    return read_layer(find_item(data, name), Layer::User) != nullptr;
}

bool rir_data_has_default_value(rir_data_t *data, const char *name)
{
    return read_layer(find_item(data, name), Layer::Default) != nullptr;
}

bool rir_data_has_autoselect_value(rir_data_t *data, const char *name)
{
    return read_layer(find_item(data, name), Layer::Autoselect) != nullptr;
}

void rir_data_unset_user_value(rir_data_t *data, const char *name)
{
    if (rir_data_item_t *item = find_item(data, name)) {
        item->user.reset();
        // This may free the item, so it has to be the last use of the pointer.
        prune_if_empty(item);
    }
}

void rir_data_unset_default_value(rir_data_t *data, const char *name)
{
    if (rir_data_item_t *item = find_item(data, name)) {
        item->def.reset();
        prune_if_empty(item);
    }
}

void rir_data_unset_autoselect_value(rir_data_t *data, const char *name)
{
    if (rir_data_item_t *item = find_item(data, name)) {
        item->autoselect.reset();
        prune_if_empty(item);
    }
}

void rir_data_set_frames_per_second(rir_data_t *data, const char *name, struct media_frames_per_second fps,
                                    const char *option)
{
    if (data && name)
        store_fps(get_or_create_item(data, name), Layer::User, fps, option);
}

void rir_data_set_default_frames_per_second(rir_data_t *data, const char *name, struct media_frames_per_second fps,
                                            const char *option)
{
    if (data && name)
        store_fps(get_or_create_item(data, name), Layer::Default, fps, option);
}

// Reads the user value, else the default, as one whole: the numerator and denominator are not
// mixed between the two layers.
bool rir_data_get_frames_per_second(rir_data_t *data, const char *name, struct media_frames_per_second *fps,
                                    const char **option)
{
    return read_fps(effective(find_item(data, name)), fps, option);
}

/* Items. */

rir_data_item_t *rir_data_first(rir_data_t *data)
{
    if (!data || data->items.empty())
        return nullptr;
    rir_data_item_t *item = data->items.front();
    // Adds a reference to the item and one to data, so the caller must release the handle or walk
    // it to the end with rir_data_item_next.
    item_addref(item);
    return item;
}

rir_data_item_t *rir_data_item_byname(rir_data_t *data, const char *name)
{
    rir_data_item_t *item = find_item(data, name);
    if (item)
        item_addref(item);
    return item;
}

// Moves the handle to the following item, in insertion order. At the end it releases the last
// item, leaves the handle null and returns false, so a loop that runs to the end needs no release
// of its own.
bool rir_data_item_next(rir_data_item_t **item)
{
    if (!item || !*item)
        return false;
    rir_data_item_t *current = *item;
    rir_data_item_t *next = nullptr;
    // A detached item has no parent and therefore no successor: the walk ends there.
    if (rir_data_t *parent = current->parent) {
        const auto &items = parent->items;
        const size_t at = current->position;
        if (at < items.size() && items[at] == current && at + 1 < items.size())
            next = items[at + 1];
    }
    // The next item is referenced before the current one is released. The other way round, the
    // release could drop the last reference to the parent and free next along with it.
    if (next)
        item_addref(next);
    rir_data_item_release(item);
    *item = next;
    return next != nullptr;
}

// Drops the handle's reference on the item and on its parent and sets the handle to null, so a
// second call with the same handle does nothing.
void rir_data_item_release(rir_data_item_t **item)
{
    if (!item || !*item)
        return;
    rir_data_item_t *current = *item;
    *item = nullptr;
    // Read before the count goes down, because the item may be freed in the next step.
    rir_data_t *parent = current->parent;
    if (current->refs.fetch_sub(1) == 1)
        item_free(current);
    rir_data_release(parent);
}

void rir_data_item_remove(rir_data_item_t **item)
{
    if (!item || !*item)
        return;
    rir_data_item_t *current = *item;
    rir_data_t *parent = current->parent;
    // An item that is already detached has just the handle's reference left to give back.
    if (!parent) {
        rir_data_item_release(item);
        return;
    }
    *item = nullptr;
    // The external reference held the parent too; drop both after detaching.
    remove_item(parent, current);
    // The handle's own reference kept the item alive through remove_item. With no other holder the
    // count goes from 2 to 1 there and to 0 here.
    if (current->refs.fetch_sub(1) == 1)
        item_free(current);
    rir_data_release(parent);
}

bool rir_data_item_has_user_value(rir_data_item_t *item)
{
    return read_layer(item, Layer::User) != nullptr;
}

bool rir_data_item_has_default_value(rir_data_item_t *item)
{
    return read_layer(item, Layer::Default) != nullptr;
}

bool rir_data_item_has_autoselect_value(rir_data_item_t *item)
{
    return read_layer(item, Layer::Autoselect) != nullptr;
}

// Leaves the item in its parent even when no layer remains, unlike rir_data_unset_user_value,
// which prunes it. The handle therefore keeps its place and can still move on to the next item.
void rir_data_item_unset_user_value(rir_data_item_t *item)
{
    if (item)
        item->user.reset();
}

void rir_data_item_unset_default_value(rir_data_item_t *item)
{
    if (item)
        item->def.reset();
}

void rir_data_item_unset_autoselect_value(rir_data_item_t *item)
{
    if (item)
        item->autoselect.reset();
}

enum rir_data_type rir_data_item_gettype(rir_data_item_t *item)
{
    return item ? item->type : RIR_DATA_NULL;
}

// Tells integers from doubles, which the item's type does not. It looks at user, then default,
// then autoselect, so unlike the plain getters it also covers an item with nothing but an
// autoselect value.
enum rir_data_number_type rir_data_item_numtype(rir_data_item_t *item)
{
    const Value *value =
        item ? (item->user.isSet() ? &item->user : (item->def.isSet() ? &item->def : &item->autoselect)) : nullptr;
    if (!value)
        return RIR_DATA_NUM_INVALID;
    if (value->kind == Kind::Int)
        return RIR_DATA_NUM_INT;
    if (value->kind == Kind::Double)
        return RIR_DATA_NUM_DOUBLE;
    return RIR_DATA_NUM_INVALID;
}

// Borrowed from the item; null for a null item, where the string getters return "".
const char *rir_data_item_get_name(rir_data_item_t *item)
{
    return item ? item->name.c_str() : nullptr;
}

// Writes the user layer of the item in place. The handle is passed by address but not changed, and
// the same type rule applies as for setters by name: a change of type drops layers of the old one.
void rir_data_item_set_string(rir_data_item_t **item, const char *val)
{
    if (item && *item)
        set_string(*item, Layer::User, val);
}

void rir_data_item_set_int(rir_data_item_t **item, long long val)
{
    if (item && *item)
        set_int(*item, Layer::User, val);
}

void rir_data_item_set_double(rir_data_item_t **item, double val)
{
    if (item && *item)
        set_double(*item, Layer::User, val);
}

void rir_data_item_set_bool(rir_data_item_t **item, bool val)
{
    if (item && *item)
        set_bool(*item, Layer::User, val);
}

void rir_data_item_set_obj(rir_data_item_t **item, rir_data_t *val)
{
    if (item && *item)
        set_obj(*item, Layer::User, val);
}

void rir_data_item_set_array(rir_data_item_t **item, rir_data_array_t *val)
{
    if (item && *item)
        set_array(*item, Layer::User, val);
}

const char *rir_data_item_get_string(rir_data_item_t *item)
{
    return value_string(effective(item));
}

long long rir_data_item_get_int(rir_data_item_t *item)
{
    return value_int(effective(item));
}

double rir_data_item_get_double(rir_data_item_t *item)
{
    return value_double(effective(item));
}

bool rir_data_item_get_bool(rir_data_item_t *item)
{
    return value_bool(effective(item));
}

// The caller must release the returned object, separately from the item handle.
rir_data_t *rir_data_item_get_obj(rir_data_item_t *item)
{
    return value_obj(effective(item));
}

rir_data_array_t *rir_data_item_get_array(rir_data_item_t *item)
{
    return value_array(effective(item));
}

void rir_data_item_set_frames_per_second(rir_data_item_t **item, struct media_frames_per_second fps, const char *option)
{
    if (item && *item)
        store_fps(*item, Layer::User, fps, option);
}

bool rir_data_item_get_frames_per_second(rir_data_item_t *item, struct media_frames_per_second *fps,
                                         const char **option)
{
    return read_fps(effective(item), fps, option);
}

bool rir_data_item_get_default_frames_per_second(rir_data_item_t *item, struct media_frames_per_second *fps,
                                                 const char **option)
{
    return read_fps(read_layer(item, Layer::Default), fps, option);
}

bool rir_data_item_get_autoselect_frames_per_second(rir_data_item_t *item, struct media_frames_per_second *fps,
                                                    const char **option)
{
    return read_fps(read_layer(item, Layer::Autoselect), fps, option);
}

/* Arrays. */

rir_data_array_t *rir_data_array_create(void)
{
    return new rir_data_array;
}

void rir_data_array_addref(rir_data_array_t *array)
{
    if (array)
        array->refs.fetch_add(1);
}

// Elements hold plain pointers without a destructor that releases them, so the references are
// given back by hand before the array is deleted. Null objects of non-object elements pass
// through.
void rir_data_array_release(rir_data_array_t *array)
{
    if (!array || array->refs.fetch_sub(1) != 1)
        return;
    for (rir_data_array_element &element : array->elements)
        rir_data_release(element.object);
    delete array;
}

// Counts non-object elements too, so it can be larger than the number of objects
// rir_data_array_enum visits.
size_t rir_data_array_count(rir_data_array_t *array)
{
    return array ? array->elements.size() : 0;
}

// Returns a new reference that the caller must release. Null can mean an index past the end or an
// element that is not an object, so it does not mark the end of the array.
rir_data_t *rir_data_array_item(rir_data_array_t *array, size_t idx)
{
    if (!array || idx >= array->elements.size())
        return nullptr;
    rir_data_t *obj = array->elements[idx].object;
    rir_data_addref(obj);
    return obj;
}

// Returns the index of the new element: pushing onto an array of two returns 2. The array adds its
// own reference. A null argument returns 0, the same number as a first push.
size_t rir_data_array_push_back(rir_data_array_t *array, rir_data_t *obj)
{
    if (!array || !obj)
        return 0;
    rir_data_addref(obj);
    rir_data_array_element element;
    element.object = obj;
    array->elements.push_back(std::move(element));
    return array->elements.size() - 1;
}

void rir_data_array_insert(rir_data_array_t *array, size_t idx, rir_data_t *obj)
{
    if (!array || !obj)
        return;
    // An index past the end is clamped: inserting at 9 into an array of two appends at 2.
    if (idx > array->elements.size())
        idx = array->elements.size();
    rir_data_addref(obj);
    rir_data_array_element element;
    element.object = obj;
    array->elements.insert(array->elements.begin() + static_cast<std::ptrdiff_t>(idx), std::move(element));
}

void rir_data_array_push_back_array(rir_data_array_t *array, rir_data_array_t *array2)
{
    if (!array || !array2)
        return;
    // Works on a copy of the list, so an array can be appended to itself: two elements become
    // four, and the loop does not chase its own additions.
    const std::vector<rir_data_array_element> others = array2->elements;
    for (const rir_data_array_element &element : others) {
        // Copying an element copies the bare pointer, so the second owner has to be counted here.
        // The objects are shared between both arrays, not duplicated.
        rir_data_addref(element.object);
        array->elements.push_back(element);
    }
}

void rir_data_array_erase(rir_data_array_t *array, size_t idx)
{
    if (!array || idx >= array->elements.size())
        return;
    // Erasing the element does not release its object, so that is done first, while the pointer is
    // still in place.
    rir_data_release(array->elements[idx].object);
    array->elements.erase(array->elements.begin() + static_cast<std::ptrdiff_t>(idx));
}

void rir_data_array_enum(rir_data_array_t *array, void (*cb)(rir_data_t *data, void *param), void *param)
{
    if (!array || !cb)
        return;
    // A copy of the references, so the callback may change the array.
    std::vector<rir_data_t *> objects;
    for (const rir_data_array_element &element : array->elements) {
        if (element.object) {
            // The extra reference keeps an object alive until its callback has returned, even if
            // the callback erases it from the array. Objects added meanwhile are not visited, and
            // erased ones still are.
            rir_data_addref(element.object);
            objects.push_back(element.object);
        }
    }
    for (rir_data_t *obj : objects) {
        cb(obj, param);
        rir_data_release(obj);
    }
}

} // extern "C"
