/*
 * Saves and restores the vertical half of a scene's undo snapshot. SaveVerticalTwins stores the
 * records of the vertical items together with the scene's pairs, and RestoreVerticalTwins compares
 * those pairs with the map's current ones. It removes twins left without an item, loads missing
 * ones from their records and finally reapplies the order. A twin carries the same uuid as its
 * horizontal item, so lookups need the id and the side as well. The horizontal items have to be
 * restored first, since they decide which twins may exist.
 */
#include "source-list-twin-undo.h"

#include "source-list-host.h"

#include <rir/rir-data.h>
#include <rir/rir-vertical.h>

#include <QByteArray>
#include <QMap>
#include <QString>

#include <vector>

namespace vex::sourcelist {
namespace {

// The default value, id 0 with an empty uuid, stands for a key that could not be read; ItemOn
// finds nothing for it.
struct PairKey
{
    qint64 id = 0;
    QByteArray uuid;
};

// The twin map's keys are "id-uuid" (the uuid has hyphens of its own).
PairKey ParseKey(const QString &key)
{
    // Splits at the first hyphen: "12-ab-cd" gives id 12 and uuid "ab-cd". A key with no hyphen,
    // or with one at the start, gives the default value.
    const qsizetype hyphen = key.indexOf(QLatin1Char('-'));
    if (hyphen <= 0)
        return {};
    return {key.left(hyphen).toLongLong(), key.mid(hyphen + 1).toUtf8()};
}

QByteArray UuidOf(rir_data_t *record)
{
    // The returned bytes are a copy, so they outlive the settings object released here. A record
    // without private settings gives an empty uuid, which matches no item.
    RIRDataAutoRelease settings(rir_data_get_obj(record, "private_settings"));
    return settings.Get() ? QByteArray(rir_data_get_string(settings.Get(), "uuid")) : QByteArray();
}

// Finds an item by id and uuid and accepts it just on the requested side. An id that belongs to
// the other canvas gives null, as do a zero id and an empty uuid.
rir_sceneitem_t *ItemOn(rir_scene_t *scene, qint64 id, const QByteArray &uuid, bool vertical)
{
    if (id == 0 || uuid.isEmpty())
        return nullptr;
    rir_sceneitem_t *item = vex_scene_find_sceneitem_by_id_uuid(scene, id, uuid.constData());
    return item && (vex_is_vertical_sceneitem(item) != 0) == vertical ? item : nullptr;
}

// The source a vertical record shows; the private scenes that stand for groups are not brought back.
RIRSource RecordSource(rir_data_t *record)
{
    const char *uuid = rir_data_get_string(record, "source_uuid");
    RIRSource source;
    // The uuid is tried first because it still fits after a rename; the name is the fallback for a
    // source that now has another uuid.
    if (uuid && *uuid)
        source = RIRSourceAutoRelease(rir_get_source_by_uuid(uuid));
    if (!source)
        source = RIRSourceAutoRelease(rir_get_source_by_name(rir_data_get_string(record, "name")));
    if (!source || rir_obj_is_private(source) || rir_source_removed(source))
        return {};
    return source;
}

} // namespace

void SaveVerticalTwins(rir_scene_t *scene, rir_data_t *snapshot, ISceneItemTwinMap &map)
{
    rir_source_t *source = scene ? rir_scene_get_source(scene) : nullptr;
    if (!source || !snapshot)
        return;
    const char *name = rir_source_get_name(source);
    RIRDataArrayAutoRelease items(rir_data_array_create());
    // The callback captures nothing, so the target array travels through param. Horizontal items
    // are passed over because BackupScene already records them with the scene's source.
    vex_scene_enum_items_all(
        scene,
        [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
            if (!vex_is_vertical_sceneitem(item))
                return true;
            RIRDataAutoRelease record(rir_data_create());
            vex_scene_save_item(record.Get(), item);
            rir_data_array_push_back(static_cast<rir_data_array_t *>(param), record.Get());
            return true;
        },
        items.Get());
    RIRDataAutoRelease pairs(rir_data_create());
    // Held in a local variable so that both iterators belong to the same map.
    const QMap<QString, qint64> saved = map.pairsOf(name);
    for (auto pair = saved.cbegin(); pair != saved.cend(); ++pair)
        rir_data_set_int(pairs.Get(), pair.key().toUtf8().constData(), pair.value());
    RIRDataAutoRelease twins(rir_data_create());
    rir_data_set_string(twins.Get(), "scene", name ? name : "");
    rir_data_set_array(twins.Get(), "items", items.Get());
    rir_data_set_obj(twins.Get(), "maps", pairs.Get());
    rir_data_set_obj(snapshot, "vertical_twins", twins.Get());
}

// Does nothing when the snapshot has no vertical part, when dual output is off by now, or when no
// scene has the recorded name.
void RestoreVerticalTwins(rir_data_t *snapshot, ISceneItemTwinMap &map)
{
    RIRDataAutoRelease twins(snapshot ? rir_data_get_obj(snapshot, "vertical_twins") : nullptr);
    if (!twins.Get() || !vex_is_dual_output_on())
        return;
    const char *name = rir_data_get_string(twins.Get(), "scene");
    RIRSourceAutoRelease source(name && *name ? rir_get_source_by_name(name) : nullptr);
    rir_scene_t *scene = rir_scene_from_source(source.Get());
    if (!scene)
        return;

    QMap<QString, qint64> saved;
    RIRDataAutoRelease pairs(rir_data_get_obj(twins.Get(), "maps"));
    // Members that are not numbers cannot be twin ids and are skipped.
    for (rir_data_item_t *member = pairs.Get() ? rir_data_first(pairs.Get()) : nullptr; member;
         rir_data_item_next(&member))
        if (rir_data_item_gettype(member) == RIR_DATA_NUMBER)
            saved.insert(QString::fromUtf8(rir_data_item_get_name(member)), rir_data_item_get_int(member));

    // Pairs the snapshot lacks whose horizontal item the restore took away: their twins go too.
    const QMap<QString, qint64> current = map.pairsOf(name);
    // Walks a copy, so removeConfig can change the map meanwhile. With saved pairs {"12-ab": 40}
    // and current ones {"12-ab": 40, "15-cd": 41}, twin 41 and its pair go if item 15 is no longer
    // in the scene.
    for (auto pair = current.cbegin(); pair != current.cend(); ++pair) {
        if (saved.contains(pair.key()))
            continue;
        const PairKey key = ParseKey(pair.key());
        // A pair whose horizontal item is still there stays, even though the snapshot does not
        // know it.
        if (key.uuid.isEmpty() || ItemOn(scene, key.id, key.uuid, false))
            continue;
        if (rir_sceneitem_t *twin = ItemOn(scene, pair.value(), key.uuid, true))
            rir_sceneitem_remove(twin);
        map.removeConfig(name, key.id, key.uuid.constData());
    }

    // The snapshot's twins, in its order, bottom first.
    RIRDataArrayAutoRelease records(rir_data_get_array(twins.Get(), "items"));
    // Owns the records for the rest of the function; recordOf returns plain pointers into them.
    std::vector<RIRDataAutoRelease> held;
    for (size_t i = 0, n = records.Get() ? rir_data_array_count(records.Get()) : 0; i < n; ++i)
        held.emplace_back(rir_data_array_item(records.Get(), i));
    const auto recordOf = [&held](qint64 id, const QByteArray &uuid) -> rir_data_t * {
        for (const RIRDataAutoRelease &record : held)
            if (rir_data_get_int(record.Get(), "id") == id && UuidOf(record.Get()) == uuid)
                return record.Get();
        return nullptr;
    };
    for (auto pair = saved.cbegin(); pair != saved.cend(); ++pair) {
        const PairKey key = ParseKey(pair.key());
        rir_sceneitem_t *item = ItemOn(scene, key.id, key.uuid, false);
        if (!item)
            continue;
        // A twin that is still on the canvas is kept as it stands, and its record is not applied
        // to it.
        if (!ItemOn(scene, pair.value(), key.uuid, true)) {
            rir_data_t *record = recordOf(pair.value(), key.uuid);
            RIRSource shown = record ? RecordSource(record) : RIRSource();
            rir_sceneitem_t *twin = shown ? vex_scene_load_item(scene, record, shown, item) : nullptr;
            if (!twin)
                continue;
            // The loaded item takes its former id again. Otherwise the pair would point to nothing
            // and the ordering step below, which searches by recorded id, would miss it.
            rir_sceneitem_set_id(twin, pair.value());
        }
        // The loop above removed no key that is in saved, so current is still right for these. A
        // missing pair reads as -1, differs from the saved id and is added; an equal one is left
        // untouched.
        if (current.value(pair.key(), -1) != pair.value())
            map.addConfig(name, key.uuid.constData(), key.id, pair.value());
    }

    // Twins that could not be brought back are left out of the order.
    std::vector<rir_sceneitem_t *> order;
    for (const RIRDataAutoRelease &record : held)
        if (rir_sceneitem_t *twin = ItemOn(scene, rir_data_get_int(record.Get(), "id"), UuidOf(record.Get()), true))
            order.push_back(twin);
    // The check protects front(), which must not be called on an empty vector. The scene is taken
    // from a twin itself, so that the order reaches the scene that holds the vertical items.
    if (!order.empty())
        rir_scene_reorder_items(rir_sceneitem_get_scene(order.front()), order.data(), order.size());
}

} // namespace vex::sourcelist
