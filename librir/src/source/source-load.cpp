// Source records: creating sources (with their filters) from saved records.
// Writing records, and loading whole collections, is in save/.
#include "source/source-internal.h"

#include "rir/base.h"
#include "rir/rir-data.h"

using namespace vex::core;

namespace {

// Turns saved records into sources. load_record picks the type id, creates the source, claims the
// saved uuid and writes the stored state straight into the members, so no change signals are sent
// for it. It calls itself for the records under "filters" and attaches the results in record
// order. The caller gets a reference to release. The type's load callback is a separate step:
// rir_source_load runs it for one source, and rir_source_load2 for a source and then its direct
// filters.
rir_source_t *load_record(rir_data_t *data, bool is_private, rir_source_type unknown_kind = RIR_SOURCE_TYPE_INPUT)
{
    if (!data)
        return nullptr;
    const char *id = rir_data_get_string(data, "versioned_id");
    if (!*id)
        id = rir_data_get_string(data, "id");
    if (!*id) {
        blog(LOG_WARNING, "A source record without an id was skipped");
        return nullptr;
    }
    // Importers give the unversioned id only: take the newest registered version.
    if (!rir_data_has_user_value(data, "versioned_id"))
        if (const char *latest = rir_get_latest_input_type_id(id))
            id = latest;
    const char *name = rir_data_get_string(data, "name");
    rir_data_t *settings = rir_data_get_obj(data, "settings");
    rir_source_t *source = create_source_as(id, name, settings, is_private, unknown_kind);
    rir_data_release(settings);
    if (!source)
        return nullptr;

    const char *uuid = rir_data_get_string(data, "uuid");
    // Two records with one uuid (a hand-edited or broken file) would make items and saves mix the two up.
    if (*uuid && !claim_source_uuid(source, uuid))
        blog(LOG_WARNING, "Source '%s': its uuid %s is taken by another source; it gets a new one", name, uuid);
    // The store replaces the whole word, so a placeholder's unregistered-type bit is added again;
    // otherwise the saved flags would wipe it.
    if (rir_data_has_user_value(data, "flags"))
        source->flags.store(uint32_t(rir_data_get_int(data, "flags")) |
                            (source->placeholder ? RIR_SOURCE_FLAG_UNREGISTERED_TYPE : 0));
    // Values from here to the monitoring type are written only when the record has them, so a
    // partial record keeps the member defaults, such as volume 1.0 and mixers 0xFF.
    if (rir_data_has_user_value(data, "volume"))
        source->volume.store(float(rir_data_get_double(data, "volume")));
    if (rir_data_has_user_value(data, "balance"))
        source->balance.store(float(rir_data_get_double(data, "balance")));
    if (rir_data_has_user_value(data, "sync"))
        source->sync_offset.store(rir_data_get_int(data, "sync"));
    if (rir_data_has_user_value(data, "mixers"))
        source->mixers.store(uint32_t(rir_data_get_int(data, "mixers")));
    if (rir_data_has_user_value(data, "muted"))
        source->muted.store(rir_data_get_bool(data, "muted"));
    if (rir_data_has_user_value(data, "enabled"))
        source->enabled.store(rir_data_get_bool(data, "enabled"));
    if (rir_data_has_user_value(data, "monitoring_type"))
        source->monitoring.store(int(rir_data_get_int(data, "monitoring_type")));
    source->push_to_mute.store(rir_data_get_bool(data, "push-to-mute"));
    source->push_to_mute_delay.store(uint64_t(rir_data_get_int(data, "push-to-mute-delay")));
    source->push_to_talk.store(rir_data_get_bool(data, "push-to-talk"));
    source->push_to_talk_delay.store(uint64_t(rir_data_get_int(data, "push-to-talk-delay")));
    source->deinterlace_mode.store(int(rir_data_get_int(data, "deinterlace_mode")));
    source->deinterlace_order.store(int(rir_data_get_int(data, "deinterlace_field_order")));
    if (rir_data_t *priv = rir_data_get_obj(data, "private_settings")) {
        // Merged into the object the source already has, so the private_settings pointer stays the
        // same.
        rir_data_apply(source->private_settings, priv);
        rir_data_release(priv);
    }
    if (rir_data_array_t *filters = rir_data_get_array(data, "filters")) {
        for (size_t i = 0, n = rir_data_array_count(filters); i < n; ++i) {
            rir_data_t *record = rir_data_array_item(filters, i);
            // Filters load as private, and an unknown filter id gives a placeholder of filter
            // kind, which rir_source_filter_add accepts. A record that fails is passed over and
            // the next ones still load.
            if (rir_source_t *filter = load_record(record, true, RIR_SOURCE_TYPE_FILTER)) {
                rir_source_filter_add(source, filter);
                rir_source_release(filter);
            }
            rir_data_release(record);
        }
        rir_data_array_release(filters);
    }
    return source;
}

} // namespace

extern "C" {

rir_source_t *rir_load_source(rir_data_t *data)
{
    return load_record(data, false);
}

rir_source_t *rir_load_private_source(rir_data_t *data)
{
    return load_record(data, true);
}

void rir_source_load(rir_source_t *source)
{
    if (!source)
        return;
    // A source without a context or load callback still sends the load signals below.
    if (source->type->info.load && source->context)
        source->type->info.load(source->context, source->settings);
    source_signal(source, "load", "source_load");
}

void rir_source_load2(rir_source_t *source)
{
    rir_source_load(source);
    std::vector<rir_source_t *> filters;
    {
        std::lock_guard lock(source->mutex);
        filters = source->filters;
        // The references keep the filters alive while their load callbacks run without the mutex.
        for (rir_source_t *f : filters)
            rir_source_addref(f);
    }
    for (rir_source_t *f : filters) {
        rir_source_load(f);
        rir_source_release(f);
    }
}

} // extern "C"
