// The recent source colours of the collection: a "color-order" array of
// objects with one "color" text, newest first, at most 8 entries.
#include "RIRBasic.h"

namespace {
// Keeps a short colour list in recentColorConfig, which is created on first use. One method puts a
// new colour in front and drops the last entry beyond this limit; the other returns the list in
// stored order, or an empty one if nothing is stored.
constexpr size_t kMaxRecentColors = 8;
} // namespace

void RIRBasic::UpdateSourceRecentColorConfig(const QString &colour)
{
    if (!recentColorConfig)
        recentColorConfig = rir_data_create();
    const QByteArray text = colour.toUtf8();
    rir_data_t *entry = rir_data_create();
    rir_data_set_string(entry, "color", text.constData());
    rir_data_array_t *order = rir_data_get_array(recentColorConfig, "color-order");
    if (!order) {
        order = rir_data_array_create();
        rir_data_array_push_back(order, entry);
        rir_data_set_array(recentColorConfig, "color-order", order);
    } else {
        bool known = false;
        // The comparison is exact, so "#FF0000" and "#ff0000" take two entries.
        for (size_t i = 0; i < rir_data_array_count(order) && !known; ++i) {
            rir_data_t *stored = rir_data_array_item(order, i);
            const char *value = rir_data_get_string(stored, "color");
            known = value && text == value;
            rir_data_release(stored);
        }
        // A colour already listed keeps its place.
        if (!known)
            rir_data_array_insert(order, 0, entry);
    }
    // A call adds at most one entry, so one removal is enough: 9 become 8.
    if (rir_data_array_count(order) > kMaxRecentColors)
        rir_data_array_erase(order, rir_data_array_count(order) - 1);
    // The array holds its own reference to an inserted entry; an entry for a known colour is freed
    // here.
    rir_data_release(entry);
    rir_data_array_release(order);
}

QStringList RIRBasic::SourceRecentColors() const
{
    QStringList colours;
    rir_data_array_t *order = recentColorConfig ? rir_data_get_array(recentColorConfig, "color-order") : nullptr;
    for (size_t i = 0; order && i < rir_data_array_count(order); ++i) {
        rir_data_t *stored = rir_data_array_item(order, i);
        colours.append(QString::fromUtf8(rir_data_get_string(stored, "color")));
        rir_data_release(stored);
    }
    if (order)
        rir_data_array_release(order);
    return colours;
}
