/*
 * Converts scenes, item lists, single items and groups between the package format and the scene
 * collection format. On load, a scene hands its slots to the node manager, the slots hand over
 * each item or folder, and an item its content; the results travel back up into the collection.
 * Converted items are also registered with the manager by id, which is how groups find their
 * children. Positions and scales are stored as fractions of the canvas, so a template fits other
 * canvas sizes. Export walks the live scenes and writes groups and their children into one flat
 * list.
 */
#include "VEXSceneNodes.h"

#include "VEXNodeManager.h"
#include "scene-templates-log.h"

#include <VEXSceneDataMgr.h>
#include <VEXSceneItemView.h>

#include <vex-frontend-lookup.h>

#include <rir/graphics.h>
#include <rir/rir-scene.h>
#include <rir/rir-source.h>
#include <rir/rir-vertical.h>
#include <rir/rir.hpp>

#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <utility>

using NodeType = VEXNodeManager::NodeType;
using SceneNodeType = VEXNodeManager::SceneNodeType;

namespace {

VEXNodeManager *manager()
{
    return VEXNodeManager::instance();
}

// Export writes this lower-case form and the slots node compares against it on load, so both sides
// must get it from here.
QString lowerKey(SceneNodeType type)
{
    return VEXNodeManager::sceneNodeTypeValueToKey(type).toLower();
}

// Gives null for a missing key. QJsonObject::value would give undefined, and inserting undefined
// adds no key, so the output would lose the member.
QJsonValue valueOrNull(const QJsonObject &object, const char *key)
{
    return object.contains(QLatin1String(key)) ? object.value(QLatin1String(key)) : QJsonValue(QJsonValue::Null);
}

bool writeSceneItem(rir_scene_t *scene, rir_sceneitem_t *item, void *array);

// Collects the ids of a group's children in reverse, since each one goes to the front: A, B, C
// becomes C, B, A. VEXScenesNode::save also puts each child at the front and so restores A, B, C.
// Change both or neither.
bool writeSceneItemInGroup(rir_scene_t *, rir_sceneitem_t *item, void *array)
{
    auto *ids = static_cast<QJsonArray *>(array);
    // The item's address is the lookup key, as it is for the "id" in the item export, so a child's
    // id here matches its own entry.
    ids->prepend(manager()->getSceneItemUuidInfo(reinterpret_cast<long long>(item)));
    return true;
}

// The source id goes out as "type"; VEXSceneItemNode::save turns it back into "id".
void writeFilter(rir_source_t *, rir_source_t *filter, void *array)
{
    RIRData settings = vex_get_source_setting(filter);
    static_cast<QJsonArray *>(array)->append(
        QJsonObject{{QStringLiteral("name"), QString::fromUtf8(rir_source_get_name(filter))},
                    {QStringLiteral("type"), QString::fromUtf8(rir_source_get_id(filter))},
                    {QStringLiteral("settings"), vex_node_data_object(settings)}});
}

// Appends an entry for the item to the QJsonArray behind the untyped pointer, and calls itself for
// the children of a group. It returns true even for a skipped item, so that the enumeration goes
// on.
bool writeSceneItem(rir_scene_t *, rir_sceneitem_t *item, void *array)
{
    // A template describes one canvas: the vertical canvas's items stay out.
    if (vex_is_vertical_sceneitem(item))
        return true;
    auto *entries = static_cast<QJsonArray *>(array);
    rir_source_t *source = rir_sceneitem_get_source(item);
    RIRData settings = vex_get_source_setting(source);
    RIRData privateSettings = vex_get_source_private_setting(source);
    QJsonObject entry;
    manager()->exportLoadInfo(settings, privateSettings, NodeType::SceneItemNode, entry, item);
    if (!rir_sceneitem_is_group(item)) {
        entry.insert(QStringLiteral("sceneNodeType"), lowerKey(SceneNodeType::Item));
        // The id without a version is tried first, so that versions of a source can share one node
        // type; the full id is looked up only when that finds nothing.
        NodeType type = manager()->getNodeTypeById(QString::fromUtf8(rir_source_get_unversioned_id(source)));
        if (type == NodeType::UndefinedNode)
            type = manager()->getNodeTypeById(QString::fromUtf8(rir_source_get_id(source)));
        QJsonObject content{{QStringLiteral("nodeType"), VEXNodeManager::nodeTypeValueToKey(type)}};
        // A nested scene is referred to by id. VEXScenesNode::doExport gets its "sceneId" from the
        // same lookup by name, so the two match.
        if (type == NodeType::SceneSourceNode)
            content.insert(QStringLiteral("sceneId"),
                           manager()->getSceneUuidInfo(QString::fromUtf8(rir_source_get_name(source))));
        manager()->exportLoadInfo(settings, privateSettings, type, content, nullptr);
        // Written after the node's own export, so the live size replaces any width or height put
        // there. The item's save needs it to rescale an upgraded source.
        content.insert(QStringLiteral("width"), qint64(rir_source_get_width(source)));
        content.insert(QStringLiteral("height"), qint64(rir_source_get_height(source)));
        QJsonArray filters;
        rir_source_enum_filters(source, writeFilter, &filters);
        entry.insert(QStringLiteral("filters"), filters);
        entry.insert(QStringLiteral("content"), content);
        entries->append(entry);
        return true;
    }
    entry.insert(QStringLiteral("sceneNodeType"), lowerKey(SceneNodeType::Folder));
    // Children go into the same flat list, ahead of their folder. The order matters on load: a
    // group without a position works one out from children that must already be registered.
    rir_sceneitem_group_enum_items(item, writeSceneItem, entries);
    QJsonArray ids;
    rir_sceneitem_group_enum_items(item, writeSceneItemInGroup, &ids);
    const bool customSize = rir_data_get_bool(settings, "custom_size");
    entry.insert(QStringLiteral("custom_size"), customSize);
    entry.insert(QStringLiteral("id_counter"), qint64(rir_data_get_int(settings, "id_counter")));
    // Only a group with a custom size carries these two; VEXScenesNode::save fills in null where
    // they are missing.
    if (customSize) {
        entry.insert(QStringLiteral("cx"), qint64(rir_data_get_int(settings, "cx")));
        entry.insert(QStringLiteral("cy"), qint64(rir_data_get_int(settings, "cy")));
    }
    entry.insert(QStringLiteral("childrenIds"), ids);
    entries->append(entry);
    return true;
}

} // namespace

// Adds to the scene list without emptying it first; save and clear empty it. A second load before
// a save would keep the scenes of the first.
int VEXScenesNode::load(const QJsonObject &input)
{
    schemaVersion = input.value(QStringLiteral("schemaVersion")).toString();
    for (const QJsonValue &value : input.value(QStringLiteral("items")).toArray()) {
        const QJsonObject scene = value.toObject();
        SceneInfo info;
        info.name = scene.value(QStringLiteral("name")).toString();
        info.sceneId = scene.value(QStringLiteral("sceneId")).toString();
        const QJsonObject slotList = scene.value(QStringLiteral("slots")).toObject();
        const int code =
            manager()->loadNodeInfo(slotList.value(QStringLiteral("nodeType")).toString(), slotList, info.slotList);
        // One scene that fails drops them all, so no part of the template is left for save.
        if (code != 0) {
            clear();
            return code;
        }
        scenes.append(info);
    }
    return 0;
}

// Builds the collection and then empties the scene list, so a second save gives no scenes. Group
// flags and child items are read from the manager, so the slots of all scenes have to be loaded
// before this runs.
void VEXScenesNode::save(QJsonObject &output)
{
    QJsonArray sources;
    QJsonArray order;
    QJsonArray groups;
    QString current;
    // Source names written so far, across all scenes. Items of several scenes can share one
    // source: with "Camera" in two scenes, the first entry is written and the second skipped.
    QSet<QString> taken;
    for (const SceneInfo &info : std::as_const(scenes)) {
        QJsonObject scene{{QStringLiteral("id"), QStringLiteral("scene")}, {QStringLiteral("name"), info.name}};
        if (current.isEmpty())
            current = info.name;
        order.append(QJsonObject{{QStringLiteral("name"), info.name}});
        QJsonObject settings = info.slotList;
        // Both lists are only a hand-over from the slots node. They are read from info below and
        // must not end up in the scene's settings.
        settings.remove(QStringLiteral("sources"));
        settings.remove(QStringLiteral("groups"));
        QJsonArray items;
        for (const QJsonValue &value : settings.value(QStringLiteral("items")).toArray()) {
            QJsonObject item = value.toObject();
            const bool inGroup = manager()->getSceneItemInGroup(item.value(QStringLiteral("sceneItemId")).toString());
            // librir loads every item of a scene's list, backups included: a
            // group's child stays only in the group's own list.
            if (inGroup)
                continue;
            item.insert(QStringLiteral("group_item_backup"), false);
            items.append(item);
        }
        settings.insert(QStringLiteral("items"), items);
        scene.insert(QStringLiteral("settings"), settings);
        sources.append(scene);

        for (const QJsonValue &value : info.slotList.value(QStringLiteral("sources")).toArray()) {
            QJsonObject source = value.toObject().value(QStringLiteral("sources")).toObject();
            const QString name = value.toObject().value(QStringLiteral("name")).toString();
            // Groups arrive with an empty source object and are handled in the next loop. Nested
            // scenes get their entry as scenes, so writing them here too would give two sources of
            // one name.
            if (source.isEmpty() || source.value(QStringLiteral("id")).toString() == QLatin1String("scene") ||
                taken.contains(name))
                continue;
            taken.insert(name);
            source.insert(QStringLiteral("name"), name);
            sources.append(source);
        }

        for (const QJsonValue &value : info.slotList.value(QStringLiteral("groups")).toArray()) {
            QJsonObject group = value.toObject().value(QStringLiteral("groups")).toObject();
            if (group.isEmpty())
                continue;
            const QJsonArray ids = group.value(QStringLiteral("childrenIds")).toArray();
            group.remove(QStringLiteral("childrenIds"));
            QJsonArray children;
            QSet<QString> used;
            for (const QJsonValue &id : ids) {
                const QJsonObject child = manager()->getSceneItemsInfo(id.toString());
                // An id that yields an empty object and a repeated id are both passed over.
                if (child.isEmpty() || used.contains(id.toString()))
                    continue;
                used.insert(id.toString());
                children.prepend(child);
            }
            QJsonObject groupSettings{{QStringLiteral("items"), children}};
            // Each value is stored twice, on the group and in its settings, and a missing one
            // becomes null in both places.
            for (const char *key : {"cx", "cy", "id_counter", "custom_size"}) {
                const QJsonValue kept = valueOrNull(group, key);
                group.insert(QLatin1String(key), kept);
                groupSettings.insert(QLatin1String(key), kept);
            }
            group.insert(QStringLiteral("settings"), groupSettings);
            groups.append(group);
        }
    }
    output = QJsonObject{{QStringLiteral("sources"), sources},
                         {QStringLiteral("scene_order"), order},
                         {QStringLiteral("current_scene"), current},
                         {QStringLiteral("current_program_scene"), current},
                         {QStringLiteral("groups"), groups}};
    scenes.clear();
}

bool VEXScenesNode::doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *)
{
    QJsonArray list;
    for (const VEXSceneEntry &pair : VEXSceneDataMgr::Instance()->GetDisplayVector(QString())) {
        if (!pair.second)
            continue;
        RIRScene scene = pair.second->GetData();
        const QString name = QString::fromUtf8(rir_source_get_name(rir_scene_get_source(scene)));
        QJsonObject slotList{{QStringLiteral("nodeType"), VEXNodeManager::nodeTypeValueToKey(NodeType::SlotsNode)}};
        QJsonObject entry{{QStringLiteral("name"), name},
                          {QStringLiteral("sceneId"), manager()->getSceneUuidInfo(name)}};
        // The slots node returns its list under "array"; it is moved from this temporary object to
        // the "items" that VEXSlotsNode::load reads.
        QJsonObject handOver;
        manager()->exportLoadInfo(settings, privateSettings, NodeType::SlotsNode, handOver,
                                  static_cast<rir_scene_t *>(scene));
        slotList.insert(QStringLiteral("items"), handOver.value(QStringLiteral("array")).toArray());
        entry.insert(QStringLiteral("slots"), slotList);
        list.append(entry);
    }
    out.insert(QStringLiteral("items"), list);
    return true;
}

void VEXScenesNode::clear()
{
    schemaVersion.clear();
    scenes.clear();
    forceUpdate = false;
    node = QJsonObject();
}

// Replaces the kept list only after every entry is converted. On a failure the node is cleared and
// the code goes up unchanged.
int VEXSlotsNode::load(const QJsonObject &input)
{
    schemaVersion = input.value(QStringLiteral("schemaVersion")).toString();
    nodeTypeKey = input.value(QStringLiteral("nodeType")).toString();
    QList<QJsonObject> converted;
    for (const QJsonValue &value : input.value(QStringLiteral("items")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QString kind = entry.value(QStringLiteral("sceneNodeType")).toString();
        QJsonObject result;
        int code = 0;
        if (kind == lowerKey(SceneNodeType::Folder))
            code = manager()->loadNodeInfo(QStringLiteral("GroupNode"), entry, result);
        else if (kind == lowerKey(SceneNodeType::Item))
            code = manager()->loadNodeInfo(QStringLiteral("SceneItemNode"), entry, result);
        // An entry of another kind is no error: its result stays an empty object, which save
        // leaves out.
        if (code != 0) {
            clear();
            return code;
        }
        // Groups look their children up by this id, for their own item list and for a position
        // derived from the children.
        manager()->addSceneItemsInfo(result.value(QStringLiteral("sceneItemId")).toString(), result);
        converted.append(result);
    }
    entries = converted;
    return 0;
}

// Splits each entry into an item with its transform, the source it shows and, for a folder, the
// group. VEXScenesNode::save puts the three lists where the collection needs them.
void VEXSlotsNode::save(QJsonObject &output)
{
    QJsonArray items;
    QJsonArray sources;
    QJsonArray groups;
    // Loops over copies, because members are taken out of the entry while the kept list stays as
    // it is.
    for (QJsonObject entry : std::as_const(entries)) {
        if (entry.isEmpty())
            continue;
        QJsonObject source{{QStringLiteral("name"), entry.value(QStringLiteral("name")).toString()},
                           {QStringLiteral("sources"), entry.value(QStringLiteral("sources")).toObject()}};
        entry.remove(QStringLiteral("sources"));
        if (entry.contains(QStringLiteral("groups"))) {
            groups.append(QJsonObject{{QStringLiteral("groups"), entry.value(QStringLiteral("groups")).toObject()}});
            entry.remove(QStringLiteral("groups"));
        }
        sources.append(source);
        items.append(entry);
    }
    output.insert(QStringLiteral("items"), items);
    output.insert(QStringLiteral("sources"), sources);
    output.insert(QStringLiteral("groups"), groups);
}

// The context has to be the rir_scene_t pointer that VEXScenesNode::doExport passes; null gives
// false and leaves out unchanged.
bool VEXSlotsNode::doExport(rir_data_t *, rir_data_t *, QJsonObject &out, void *scene)
{
    if (!scene)
        return false;
    QJsonArray array;
    rir_scene_enum_items(static_cast<rir_scene_t *>(scene), writeSceneItem, &array);
    out.insert(QStringLiteral("array"), array);
    return true;
}

void VEXSlotsNode::clear()
{
    schemaVersion.clear();
    nodeTypeKey.clear();
    entries.clear();
    forceUpdate = false;
    node = QJsonObject();
}

// Reads one item and fits it to the canvas in use. Optional members are reset first, since a value
// from an earlier load would otherwise leak into this item. The returned code is that of the
// content's own node, which turns "content" into a source.
int VEXSceneItemNode::load(const QJsonObject &input)
{
    double width = 0;
    double height = 0;
    VEXNodeManager::canvasBaseSize(width, height);
    visible = true;
    // Here -1 stands for "not given" and makes save leave the member out, so that 0 stays usable
    // as a real value.
    alignment = boundsType = boundsAlignment = -1;
    boundsX = boundsY = 0;
    itemId = input.value(QStringLiteral("id")).toString();
    sceneNodeType = input.value(QStringLiteral("sceneNodeType")).toString();
    name = input.value(QStringLiteral("name")).toString();
    display = input.value(QStringLiteral("display")).toString();
    // Fractions of the canvas become canvas units: x 0.25 on a canvas 1920 wide gives 480.
    posX = float(input.value(QStringLiteral("x")).toDouble() * width);
    posY = float(input.value(QStringLiteral("y")).toDouble() * height);
    // The scale is also stored divided by the canvas size. A scale of 1 exported at width 1920 and
    // loaded at 1280 gives 1280 / 1920, about 0.67, so the item covers the same share of the
    // width.
    scaleX = float(input.value(QStringLiteral("scaleX")).toDouble() * width);
    scaleY = float(input.value(QStringLiteral("scaleY")).toDouble() * height);
    rotation = float(input.value(QStringLiteral("rotation")).toDouble());
    mixerHidden = input.value(QStringLiteral("mixerHidden")).toBool();
    if (input.contains(QStringLiteral("visible")))
        visible = input.value(QStringLiteral("visible")).toBool();
    if (input.contains(QStringLiteral("align")))
        alignment = input.value(QStringLiteral("align")).toInt();
    if (input.contains(QStringLiteral("bounds_type")))
        boundsType = input.value(QStringLiteral("bounds_type")).toInt();
    if (input.contains(QStringLiteral("bounds_align")))
        boundsAlignment = input.value(QStringLiteral("bounds_align")).toInt();
    if (input.contains(QStringLiteral("bounds"))) {
        const QJsonObject bounds = input.value(QStringLiteral("bounds")).toObject();
        // Bounds and crop are not multiplied by the canvas size, because the export writes them as
        // they are.
        boundsX = float(bounds.value(QStringLiteral("x")).toDouble());
        boundsY = float(bounds.value(QStringLiteral("y")).toDouble());
    }
    const QJsonObject crop = input.value(QStringLiteral("crop")).toObject();
    cropLeft = crop.value(QStringLiteral("left")).toInt();
    cropTop = crop.value(QStringLiteral("top")).toInt();
    cropRight = crop.value(QStringLiteral("right")).toInt();
    cropBottom = crop.value(QStringLiteral("bottom")).toInt();
    filters = input.value(QStringLiteral("filters")).toArray();
    const QJsonObject contentObject = input.value(QStringLiteral("content")).toObject();
    contentInfo.schemaVersion = contentObject.value(QStringLiteral("schemaVersion")).toString();
    contentInfo.nodeType = contentObject.value(QStringLiteral("nodeType")).toString();
    return manager()->loadNodeInfo(contentInfo.nodeType, contentObject, content);
}

void VEXSceneItemNode::save(QJsonObject &output)
{
    // An upgraded source can have another default size than the old one. Scaling by the ratio of
    // the widths makes up for it: 640 wide in the template and 320 by default now gives a factor
    // of 2. Both axes use this one factor, so the ratio between the two scales stays.
    if (content.value(QStringLiteral("updated")).toBool()) {
        int w = content.value(QStringLiteral("width")).toInt();
        const int h = content.value(QStringLiteral("height")).toInt();
        const QString oldId = content.value(QStringLiteral("oldId")).toString();
        // If either side is 0, the default width of the old source stands in. The height is only
        // checked and has no part in the factor.
        if (w == 0 || h == 0)
            w = manager()->getSourceUpgradeDefaultInfo(oldId).width;
        const int newWidth = manager()->getSourceUpgradeDefaultInfo(manager()->getSourceUpgradeId(oldId)).width;
        if (newWidth != 0) {
            const float factor = float(w) / float(newWidth);
            // The factor goes into the members themselves, so a second save after the same load
            // would apply it again.
            scaleX *= factor;
            scaleY *= factor;
        }
    }
    QJsonObject item{
        {QStringLiteral("name"), name},
        {QStringLiteral("sceneItemId"), itemId},
        {QStringLiteral("pos"), QJsonObject{{QStringLiteral("x"), posX}, {QStringLiteral("y"), posY}}},
        {QStringLiteral("scale"), QJsonObject{{QStringLiteral("x"), scaleX}, {QStringLiteral("y"), scaleY}}},
        {QStringLiteral("mixerHidden"), mixerHidden},
        {QStringLiteral("visible"), visible},
        {QStringLiteral("crop_left"), cropLeft},
        {QStringLiteral("crop_top"), cropTop},
        {QStringLiteral("crop_right"), cropRight},
        {QStringLiteral("crop_bottom"), cropBottom},
        {QStringLiteral("rot"), rotation},
        {QStringLiteral("group"), false},
        {QStringLiteral("bounds"), QJsonObject{{QStringLiteral("x"), boundsX}, {QStringLiteral("y"), boundsY}}},
        {QStringLiteral("private_settings"), privateSettings},
    };
    if (alignment != -1)
        item.insert(QStringLiteral("align"), alignment);
    if (boundsType != -1)
        item.insert(QStringLiteral("bounds_type"), boundsType);
    if (boundsAlignment != -1)
        item.insert(QStringLiteral("bounds_align"), boundsAlignment);
    QJsonArray collected;
    for (const QJsonValue &value : std::as_const(filters)) {
        QJsonObject filter = value.toObject();
        filter.insert(QStringLiteral("id"), filter.value(QStringLiteral("type")).toString());
        filter.remove(QStringLiteral("type"));
        collected.append(filter);
    }
    QJsonObject source = content;
    // With no filters on the item, a "filters" member that the content may have brought stays in
    // place.
    if (!collected.isEmpty())
        source.insert(QStringLiteral("filters"), collected);
    item.insert(QStringLiteral("sources"), source);
    output = item;
}

// Needs the scene item as context and returns false, with out unchanged, when it is null.
bool VEXSceneItemNode::doExport(rir_data_t *, rir_data_t *, QJsonObject &out, void *context)
{
    auto *item = static_cast<rir_sceneitem_t *>(context);
    if (!item)
        return false;
    double width = 0;
    double height = 0;
    VEXNodeManager::canvasBaseSize(width, height);
    RIRDataAutoRelease itemPrivate = rir_sceneitem_get_private_settings(item);
    const char *json = itemPrivate ? rir_data_get_json(itemPrivate) : nullptr;
    if (json && *json)
        out.insert(QStringLiteral("private_settings"), QJsonDocument::fromJson(QByteArray(json)).object());
    out.insert(QStringLiteral("name"), QString::fromUtf8(rir_source_get_name(rir_sceneitem_get_source(item))));
    out.insert(QStringLiteral("id"), manager()->getSceneItemUuidInfo(reinterpret_cast<long long>(item)));
    vec2 pos{};
    vec2 scale{};
    vec2 bounds{};
    rir_sceneitem_get_pos(item, &pos);
    rir_sceneitem_get_scale(item, &scale);
    rir_sceneitem_get_bounds(item, &bounds);
    const float w = float(width);
    const float h = float(height);
    // Reverses the multiplication in load: 480 on a width of 1920 is stored as 0.25. A canvas size
    // of 0 gives 0 instead of a division by zero.
    out.insert(QStringLiteral("x"), w > 0 ? pos.x / w : 0.0f);
    out.insert(QStringLiteral("y"), h > 0 ? pos.y / h : 0.0f);
    out.insert(QStringLiteral("scaleX"), w > 0 ? scale.x / w : 0.0f);
    out.insert(QStringLiteral("scaleY"), h > 0 ? scale.y / h : 0.0f);
    rir_sceneitem_crop crop{};
    rir_sceneitem_get_crop(item, &crop);
    out.insert(QStringLiteral("crop"), QJsonObject{{QStringLiteral("top"), crop.top},
                                                   {QStringLiteral("bottom"), crop.bottom},
                                                   {QStringLiteral("left"), crop.left},
                                                   {QStringLiteral("right"), crop.right}});
    out.insert(QStringLiteral("rotation"), rir_sceneitem_get_rot(item));
    out.insert(QStringLiteral("align"), qint64(rir_sceneitem_get_alignment(item)));
    out.insert(QStringLiteral("bounds_type"), int(rir_sceneitem_get_bounds_type(item)));
    out.insert(QStringLiteral("bounds_align"), qint64(rir_sceneitem_get_bounds_alignment(item)));
    out.insert(QStringLiteral("visible"), rir_sceneitem_visible(item));
    out.insert(QStringLiteral("bounds"), QJsonObject{{QStringLiteral("x"), bounds.x}, {QStringLiteral("y"), bounds.y}});
    out.insert(QStringLiteral("fromSceneTemplate"), true);
    return true;
}

// Not every default is zero: the alignment and the two bounds settings go back to -1 and the item
// to visible, as at the start of load.
void VEXSceneItemNode::clear()
{
    itemId.clear();
    sceneNodeType.clear();
    name.clear();
    display.clear();
    posX = posY = scaleX = scaleY = rotation = 0;
    alignment = boundsType = boundsAlignment = -1;
    boundsX = boundsY = 0;
    cropLeft = cropTop = cropRight = cropBottom = 0;
    filters = QJsonArray();
    mixerHidden = false;
    visible = true;
    contentInfo = ContentInfo();
    content = QJsonObject();
    privateSettings = QJsonObject();
    forceUpdate = false;
    node = QJsonObject();
}

// Keeps the whole entry, since the conversion waits for save, and adds the id under the name that
// save and the slots node use.
int VEXGroupNode::load(const QJsonObject &input)
{
    entry = input;
    entry.insert(QStringLiteral("sceneItemId"), input.value(QStringLiteral("id")));
    for (const QJsonValue &id : input.value(QStringLiteral("childrenIds")).toArray()) {
        // The mark makes VEXScenesNode::save leave the child out of the scene's own items; without
        // it the child would be listed there and in the group.
        manager()->setSceneItemInGroup(id.toString(), true);
        VEX_LOG_DEBUG(GROUP_NODE_MODULE, "VEXGroupNode childrenIds : %s", id.toString().toUtf8().constData());
    }
    return 0;
}

// Gives an item for the scene's list with the group itself nested under "groups", which
// VEXSlotsNode::save splits off. The position comes from the entry if it has both x and y,
// otherwise from the children.
void VEXGroupNode::save(QJsonObject &output)
{
    double width = 0;
    double height = 0;
    VEXNodeManager::canvasBaseSize(width, height);
    const QJsonObject &e = entry;
    QJsonObject item;
    item.insert(QStringLiteral("visible"),
                e.contains(QStringLiteral("visible")) ? e.value(QStringLiteral("visible")) : QJsonValue(true));
    const QString id = e.value(QStringLiteral("sceneItemId")).toString();
    if (e.contains(QStringLiteral("x")) && e.contains(QStringLiteral("y"))) {
        item.insert(QStringLiteral("mixerHidden"), valueOrNull(e, "mixerHidden"));
        item.insert(QStringLiteral("pos"),
                    QJsonObject{{QStringLiteral("x"), e.value(QStringLiteral("x")).toDouble() * width},
                                {QStringLiteral("y"), e.value(QStringLiteral("y")).toDouble() * height}});
        item.insert(QStringLiteral("scale"),
                    QJsonObject{{QStringLiteral("x"), e.value(QStringLiteral("scaleX")).toDouble() * width},
                                {QStringLiteral("y"), e.value(QStringLiteral("scaleY")).toDouble() * height}});
        // The export writes a group's crop under "crop" like any item's; the
        // top-level members are read where "crop" is missing.
        const QJsonObject crop = e.value(QStringLiteral("crop")).toObject();
        for (const char *side : {"left", "right", "top", "bottom"}) {
            const QString key = QLatin1String(side);
            const QJsonValue value = crop.contains(key) ? crop.value(key) : e.value(key);
            // A side found in neither place counts as 0, which is what toInt gives for an
            // undefined value.
            item.insert(QStringLiteral("crop_") + key, value.toInt());
        }
        item.insert(QStringLiteral("rot"), valueOrNull(e, "rotation"));
    } else {
        // Takes the smallest x and the largest y of the children: (100.7, 50.2) and (300, 400.9)
        // give x 100 and y 400. Scale, rotation and crop are not written on this path.
        int x = 9999;
        int y = 0;
        for (const QJsonValue &child : e.value(QStringLiteral("childrenIds")).toArray()) {
            const QJsonObject pos =
                manager()->getSceneItemsInfo(child.toString()).value(QStringLiteral("pos")).toObject();
            // Canvas positions are rarely whole numbers, and toInt() reads every
            // fractional one as 0: the number is cut to an integer instead.
            x = std::min(x, int(pos.value(QStringLiteral("x")).toDouble()));
            y = std::max(y, int(pos.value(QStringLiteral("y")).toDouble()));
        }
        item.insert(QStringLiteral("pos"), QJsonObject{{QStringLiteral("x"), x}, {QStringLiteral("y"), y}});
    }
    item.insert(QStringLiteral("group"), true);
    QJsonObject group{{QStringLiteral("id"), QStringLiteral("group")},
                      {QStringLiteral("sceneItemId"), id},
                      {QStringLiteral("name"), valueOrNull(e, "name")},
                      {QStringLiteral("childrenIds"), valueOrNull(e, "childrenIds")}};
    // If either one is there, both are written, the missing one as null.
    if (e.contains(QStringLiteral("cx")) || e.contains(QStringLiteral("cy"))) {
        group.insert(QStringLiteral("cx"), valueOrNull(e, "cx"));
        group.insert(QStringLiteral("cy"), valueOrNull(e, "cy"));
    }
    group.insert(QStringLiteral("id_counter"), valueOrNull(e, "id_counter"));
    group.insert(QStringLiteral("custom_size"), valueOrNull(e, "custom_size"));
    item.insert(QStringLiteral("groups"), group);
    // VEXSlotsNode::load registers the result under this id, so the item needs it as well as the
    // nested group.
    item.insert(QStringLiteral("sceneItemId"), id);
    item.insert(QStringLiteral("name"), valueOrNull(e, "name"));
    output = item;
}

void VEXGroupNode::clear()
{
    entry = QJsonObject();
    forceUpdate = false;
    node = QJsonObject();
}
