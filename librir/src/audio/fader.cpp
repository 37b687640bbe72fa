// dB conversions and faders: a fader maps a slider deflection (0 to 1) to dB and drives the
// volume of an attached source.
#include "audio/audio-internal.h"
#include "util/callback-list.h"

#include "rir/calldata.h"
#include "rir/signal.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

// Converts between dB, gain and slider deflection, and keeps a fader's level in step with one
// source's volume. The setters turn their input into dB and meet in set_db_internal, which clamps,
// stores, pushes the gain to the source and then notifies the callbacks. Changes made at the
// source arrive through its volume signal and take the same path without the push. The mutex
// guards the level, the source pointer and the callback list, and is released before the push and
// the callbacks.
float rir_db_to_mul(float db)
{
    return std::isfinite(db) ? std::pow(10.0f, db / 20.0f) : 0.0f;
}

float rir_mul_to_db(float mul)
{
    return mul > 0.0f ? 20.0f * std::log10(mul) : -INFINITY;
}

namespace {

// The two constants span 6 - (-96) = 102 dB, which scales the log curve.
constexpr float kLogMinDb = -96.0f;
constexpr float kLogOffsetDb = 6.0f; // the log curve reaches its end at -96 dB

float cubic_def_to_db(float def)
{
    if (def >= 1.0f)
        return 0.0f;
    if (def <= 0.0f)
        return -INFINITY;
    // The gain follows the third power of the travel: 0.5 becomes 0.125, about -18.06 dB.
    return rir_mul_to_db(def * def * def);
}

float cubic_db_to_def(float db)
{
    if (db >= 0.0f)
        return 1.0f;
    if (!std::isfinite(db))
        return 0.0f;
    return std::cbrt(rir_db_to_mul(db));
}

// IEC 60268-18 meter scale, piecewise linear in dB.
float iec_def_to_db(float def)
{
    // Tested from the top down, so a branch needs just its lower bound. A deflection of 0.6 falls
    // in the 0.5 to 0.75 piece: (0.6 - 0.75) / 0.25 * 11 - 9 = -15.6 dB.
    if (def >= 1.0f)
        return 0.0f;
    if (def >= 0.75f)
        return (def - 1.0f) / 0.25f * 9.0f;
    if (def >= 0.5f)
        return (def - 0.75f) / 0.25f * 11.0f - 9.0f;
    if (def >= 0.3f)
        return (def - 0.5f) / 0.2f * 10.0f - 20.0f;
    if (def >= 0.15f)
        return (def - 0.3f) / 0.15f * 10.0f - 30.0f;
    if (def >= 0.075f)
        return (def - 0.15f) / 0.075f * 10.0f - 40.0f;
    if (def >= 0.025f)
        return (def - 0.075f) / 0.05f * 10.0f - 50.0f;
    // This piece ends at 0.001 with -0.024 / 0.024 * 90 - 60 = -150 dB; below that the level drops
    // to minus infinity.
    if (def >= 0.001f)
        return (def - 0.025f) / 0.024f * 90.0f - 60.0f;
    return -INFINITY;
}

// Inverse of iec_def_to_db; the break points must stay equal in both. -15.6 dB gives 4.4 / 11 *
// 0.25 + 0.5 = 0.6.
float iec_db_to_def(float db)
{
    if (db >= 0.0f)
        return 1.0f;
    if (db >= -9.0f)
        return (db + 9.0f) / 9.0f * 0.25f + 0.75f;
    if (db >= -20.0f)
        return (db + 20.0f) / 11.0f * 0.25f + 0.5f;
    if (db >= -30.0f)
        return (db + 30.0f) / 10.0f * 0.2f + 0.3f;
    if (db >= -40.0f)
        return (db + 40.0f) / 10.0f * 0.15f + 0.15f;
    if (db >= -50.0f)
        return (db + 50.0f) / 10.0f * 0.075f + 0.075f;
    if (db >= -60.0f)
        return (db + 60.0f) / 10.0f * 0.05f + 0.025f;
    if (db >= -150.0f)
        return (db + 150.0f) / 90.0f * 0.024f + 0.001f;
    return 0.0f;
}

float log_def_to_db(float def)
{
    if (def >= 1.0f)
        return 0.0f;
    if (def <= 0.0f)
        return -INFINITY;
    // The power falls from 10 to 1 as def rises from 0 to 1, so the part after the 102 dB factor
    // runs from 1 to 0. At 0.5 it is 2.162 / 9, giving about -24.5 dB.
    return -(kLogOffsetDb - kLogMinDb) * (std::pow(10.0f, 1.0f - def) - 1.0f) / 9.0f;
}

float log_db_to_def(float db)
{
    if (db >= 0.0f)
        return 1.0f;
    if (db <= kLogMinDb - kLogOffsetDb || !std::isfinite(db))
        return 0.0f;
    return 1.0f - std::log10(1.0f + 9.0f * -db / (kLogOffsetDb - kLogMinDb));
}

} // namespace

struct rir_fader
{
    std::recursive_mutex mutex;
    rir_fader_type type = RIR_FADER_CUBIC;
    float db = 0.0f;
    // Requests above 0 dB are clamped in set_db_internal, so a fader's setters only attenuate.
    float max_db = 0.0f;
    float min_db = -INFINITY;
    rir_source_t *source = nullptr; // a weak pairing: the fader listens for the source's destruction
    bool ignore_next = false;
    vex::core::CallbackList<rir_fader_changed_t> callbacks;

    float def_to_db(float def) const
    {
        switch (type) {
        case RIR_FADER_IEC:
            return iec_def_to_db(def);
        case RIR_FADER_LOG:
            return log_def_to_db(def);
        default:
            return cubic_def_to_db(def);
        }
    }
    float db_to_def(float d) const
    {
        switch (type) {
        case RIR_FADER_IEC:
            return iec_db_to_def(d);
        case RIR_FADER_LOG:
            return log_db_to_def(d);
        default:
            return cubic_db_to_def(d);
        }
    }
};

namespace {

// Works from a copy of the list taken under the lock, so a callback may add or remove entries
// without disturbing this loop.
void notify(rir_fader_t *fader, float db)
{
    std::vector<vex::core::Callback<rir_fader_changed_t>> cbs;
    {
        std::lock_guard lock(fader->mutex);
        cbs = fader->callbacks.snapshot();
    }
    for (const auto &c : cbs)
        c.fn(c.param, db);
}

// Stores a new level; pushes it to the source unless the change came from the source.
bool set_db_internal(rir_fader_t *fader, float db, bool from_source)
{
    rir_source_t *source;
    bool clamped;
    {
        std::lock_guard lock(fader->mutex);
        // NaN cannot be ordered by clamp, so it goes to the lower limit. It also compares unequal
        // to the stored value, so it counts as clamped. The result is true only if the request was
        // stored as it came: +6 dB stores 0 dB and returns false.
        const float v = std::isnan(db) ? fader->min_db : std::clamp(db, fader->min_db, fader->max_db);
        clamped = v != db;
        fader->db = v;
        db = v;
        source = from_source ? nullptr : fader->source;
        if (source)
            fader->ignore_next = true;
    }
    // While ignore_next is set, source_volume_changed returns early, so the fader's own push is
    // not taken for an outside change and reported twice.
    if (source)
        rir_source_set_volume(source, rir_db_to_mul(db));
    {
        std::lock_guard lock(fader->mutex);
        fader->ignore_next = false;
    }
    notify(fader, db);
    return !clamped;
}

void source_volume_changed(void *data, calldata_t *cd)
{
    auto *fader = static_cast<rir_fader_t *>(data);
    {
        std::lock_guard lock(fader->mutex);
        if (fader->ignore_next)
            return;
    }
    // A source gain of 2 is about +6.02 dB and is stored as 0 dB; the source keeps its own volume.
    set_db_internal(fader, rir_mul_to_db(float(calldata_float(cd, "volume"))), true);
}

void source_destroyed(void *data, calldata_t *)
{
    rir_fader_detach_source(static_cast<rir_fader_t *>(data));
}

} // namespace

rir_fader_t *rir_fader_create(enum rir_fader_type type)
{
    if (type != RIR_FADER_CUBIC && type != RIR_FADER_IEC && type != RIR_FADER_LOG)
        return nullptr;
    auto *fader = new rir_fader;
    fader->type = type;
    return fader;
}

void rir_fader_destroy(rir_fader_t *fader)
{
    if (!fader)
        return;
    // The signal handlers were registered with this pointer, so they must be disconnected before
    // the delete.
    rir_fader_detach_source(fader);
    delete fader;
}

bool rir_fader_set_db(rir_fader_t *fader, const float db)
{
    return fader && set_db_internal(fader, db, false);
}

float rir_fader_get_db(rir_fader_t *fader)
{
    if (!fader)
        return 0.0f;
    std::lock_guard lock(fader->mutex);
    return fader->db;
}

bool rir_fader_set_deflection(rir_fader_t *fader, const float def)
{
    if (!fader)
        return false;
    return set_db_internal(fader, fader->def_to_db(def), false);
}

float rir_fader_get_deflection(rir_fader_t *fader)
{
    if (!fader)
        return 0.0f;
    std::lock_guard lock(fader->mutex);
    return fader->db_to_def(fader->db);
}

bool rir_fader_set_mul(rir_fader_t *fader, const float mul)
{
    return fader && set_db_internal(fader, rir_mul_to_db(mul), false);
}

float rir_fader_get_mul(rir_fader_t *fader)
{
    if (!fader)
        return 0.0f;
    std::lock_guard lock(fader->mutex);
    return rir_db_to_mul(fader->db);
}

// Drops an earlier source first, so its signals no longer reach this fader. The level is then read
// from the new source, not pushed to it, and no callback is called.
bool rir_fader_attach_source(rir_fader_t *fader, rir_source_t *source)
{
    if (!fader || !source)
        return false;
    rir_fader_detach_source(fader);
    signal_handler_t *sh = rir_source_get_signal_handler(source);
    signal_handler_connect(sh, "volume", source_volume_changed, fader);
    signal_handler_connect(sh, "destroy", source_destroyed, fader);
    {
        std::lock_guard lock(fader->mutex);
        fader->source = source;
        fader->db = rir_mul_to_db(rir_source_get_volume(source));
    }
    return true;
}

// The pointer is swapped for null under the lock, so a repeated call finds nothing to disconnect
// and returns early.
void rir_fader_detach_source(rir_fader_t *fader)
{
    if (!fader)
        return;
    rir_source_t *source;
    {
        std::lock_guard lock(fader->mutex);
        source = fader->source;
        fader->source = nullptr;
    }
    if (!source)
        return;
    signal_handler_t *sh = rir_source_get_signal_handler(source);
    signal_handler_disconnect(sh, "volume", source_volume_changed, fader);
    signal_handler_disconnect(sh, "destroy", source_destroyed, fader);
}

void rir_fader_add_callback(rir_fader_t *fader, rir_fader_changed_t callback, void *param)
{
    if (!fader || !callback)
        return;
    std::lock_guard lock(fader->mutex);
    fader->callbacks.add(callback, param);
}

void rir_fader_remove_callback(rir_fader_t *fader, rir_fader_changed_t callback, void *param)
{
    if (!fader)
        return;
    std::lock_guard lock(fader->mutex);
    fader->callbacks.remove_all(callback, param);
}
