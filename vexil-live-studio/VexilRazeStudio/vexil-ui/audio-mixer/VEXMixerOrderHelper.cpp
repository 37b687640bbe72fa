/*
 * Keeps, per scene, the order of the audio mixer's strips, applies it to the strips and carries it
 * through the collection's saved data. Insert, Remove, UpdateName and UpdateOrder edit the lists,
 * and Reorder sorts strips by them. Global devices are also held apart, so that AddScene can give
 * them to a new scene. Signals of the rir library add and drop scenes and follow destroyed or
 * renamed sources. Load has to run before the new collection's sources are created, since it
 * forgets the sources noted so far.
 */
#include "VEXMixerOrderHelper.h"
#include "audio-mixer-log.h"

#include <VolControl.h>

#include <liblog.h>
#include <vex-performance.h>

#include <rir/rir-scene.h>

#include <QString>

#include <algorithm>
#include <unordered_set>

namespace {
// Turns null into an empty string, as building a std::string from null is undefined; the callers
// then test just for empty.
std::string stringOf(const char *text)
{
    return text ? std::string(text) : std::string();
}

void logRepeated(const SourceObject &entry)
{
    VEX_LOG_INFO(MIXER_ORDER_MODULE, "Trying to push a repeated source: '%s', uuid: '%s' into list.",
                 entry.name.c_str(), entry.uuid.c_str());
}

bool isGlobalAudio(rir_source_t *source)
{
    return (rir_source_get_flags(source) & VEX_MIXER_GLOBAL_AUDIO_FLAG) != 0;
}

bool isAudio(rir_source_t *source)
{
    return (rir_source_get_output_flags(source) & RIR_SOURCE_AUDIO) != 0;
}

// Erases the first entry with the uuid; true when one was there.
bool eraseFirst(std::vector<SourceObject> &list, const std::string &uuid)
{
    auto it = std::find_if(list.begin(), list.end(), [&](const SourceObject &o) { return o.uuid == uuid; });
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

} // namespace

VEXMixerOrderHelper::VEXMixerOrderHelper()
{
    signal_handler_t *handler = rir_get_signal_handler();
    signalConnections.emplace_back(handler, "source_destroy", SourceDestroy, this);
    signalConnections.emplace_back(handler, "source_rename", SourceRenamed, this);
    signalConnections.emplace_back(handler, "source_create", SourceCreated, this);
    signalConnections.emplace_back(handler, "source_remove", SourceRemoved, this);
}

VEXMixerOrderHelper::~VEXMixerOrderHelper()
{
    // Destroys the connections, last made first, in the destructor's body, while the mutex and the
    // lists that the callbacks use still exist.
    while (!signalConnections.empty())
        signalConnections.pop_back();
}

// Puts the entry before the first one whose name sorts after it, else at the end. A rearranged
// list is not sorted again: "Desktop" goes to the front of "Mic, Camera", since "Mic" already
// sorts after it. The caller holds the mutex.
void VEXMixerOrderHelper::insertSorted(std::vector<SourceObject> &list, const SourceObject &entry)
{
    const QString name = QString::fromUtf8(entry.name.c_str());
    auto it = std::find_if(list.begin(), list.end(), [&](const SourceObject &existing) {
        return QString::fromUtf8(existing.name.c_str()).localeAwareCompare(name) > 0;
    });
    list.insert(it, entry);
}

void VEXMixerOrderHelper::Load(rir_data_t *data)
{
    vex::performance::VEXFunctionStats stats(vex::performance::VEXStats::top(), "Load", __FILE__, __LINE__, "");
    if (!data)
        return;
    {
        // Clears the old state before looking for an order, so data without one starts with empty
        // lists. globalDevices is kept. The lock ends with this block, as LoadSourceOrder takes
        // the mutex itself.
        std::lock_guard lock(mutex);
        sceneOrders.clear();
        placedSources.clear();
        createdSinceLoad.clear();
        loaded = true;
    }
    if (!rir_data_has_user_value(data, "mixer_order"))
        return;
    RIRDataArrayAutoRelease orders = rir_data_get_array(data, "mixer_order");
    const size_t count = rir_data_array_count(orders);
    for (size_t i = 0; i < count; ++i) {
        RIRDataAutoRelease element = rir_data_array_item(orders, i);
        const std::string sceneUuid = stringOf(rir_data_get_string(element, "scene_uuid"));
        if (sceneUuid.empty())
            continue;
        RIRDataArrayAutoRelease order = rir_data_get_array(element, "order");
        LoadSourceOrder(sceneUuid, order);
    }
}

void VEXMixerOrderHelper::LoadSourceOrder(const std::string &sceneUuid, rir_data_array_t *order)
{
    const size_t count = order ? rir_data_array_count(order) : 0;
    // Returns before sceneOrders[sceneUuid] can create a list. AddScene leaves a scene that has a
    // list as it is, so an empty one made here would keep the global devices out of that scene.
    if (count == 0)
        return;
    std::lock_guard lock(mutex);
    std::vector<SourceObject> &list = sceneOrders[sceneUuid];
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < count; ++i) {
        RIRDataAutoRelease item = rir_data_array_item(order, i);
        SourceObject entry{stringOf(rir_data_get_string(item, "source_name")),
                           stringOf(rir_data_get_string(item, "source_uuid"))};
        if (entry.uuid.empty() || entry.name.empty())
            continue;
        placedSources.insert(entry.uuid);
        if (seen.insert(entry.uuid).second)
            list.push_back(entry);
        else
            logRepeated(entry);
    }
}

void VEXMixerOrderHelper::Save(rir_data_t *data)
{
    if (!data)
        return;
    RIRDataArrayAutoRelease orders = rir_data_array_create();
    {
        std::lock_guard lock(mutex);
        for (const auto &[sceneUuid, list] : sceneOrders) {
            RIRDataAutoRelease element = rir_data_create();
            rir_data_set_string(element, "scene_uuid", sceneUuid.c_str());
            RIRDataArrayAutoRelease order = rir_data_array_create();
            std::unordered_set<std::string> written;
            for (const SourceObject &entry : list) {
                // UpdateOrder stores the caller's list without looking for repeats, so a uuid may
                // occur twice here; the first place counts, as in LoadSourceOrder.
                if (!written.insert(entry.uuid).second) {
                    logRepeated(entry);
                    continue;
                }
                RIRDataAutoRelease item = rir_data_create();
                rir_data_set_string(item, "source_name", entry.name.c_str());
                rir_data_set_string(item, "source_uuid", entry.uuid.c_str());
                rir_data_array_push_back(order, item);
            }
            rir_data_set_array(element, "order", order);
            rir_data_array_push_back(orders, element);
        }
    }
    rir_data_set_array(data, "mixer_order", orders);
}

void VEXMixerOrderHelper::AddScene(const std::string &sceneUuid)
{
    std::lock_guard lock(mutex);
    // A scene restored by Load keeps its stored order when its create signal arrives.
    if (sceneOrders.count(sceneUuid))
        return;
    std::vector<SourceObject> &list = sceneOrders[sceneUuid];
    for (const auto &[uuid, device] : globalDevices)
        insertSorted(list, device);
}

void VEXMixerOrderHelper::RemoveScene(const std::string &sceneUuid)
{
    std::lock_guard lock(mutex);
    sceneOrders.erase(sceneUuid);
}

void VEXMixerOrderHelper::Insert(const std::string &sceneUuid, const std::string &sourceUuid,
                                 const std::string &sourceName)
{
    std::lock_guard lock(mutex);
    const SourceObject entry{sourceName, sourceUuid};
    // An empty sceneUuid means a global device. It is registered before the check below, because
    // after Load it may already be placed and AddScene still has to know it. With no scenes yet it
    // enters no list until AddScene puts it there.
    if (sceneUuid.empty() && !globalDevices.count(sourceUuid))
        globalDevices.emplace(sourceUuid, entry);
    // A placed source keeps its position, whether it came from Load or from an earlier call.
    if (placedSources.count(sourceUuid))
        return;
    if (!sceneUuid.empty()) {
        insertSorted(sceneOrders[sceneUuid], entry);
    } else {
        for (auto &[scene, list] : sceneOrders)
            insertSorted(list, entry);
    }
    placedSources.insert(sourceUuid);
}

// The empty arguments choose the case: scene and source drop one entry, a scene alone drops its
// whole list, and a source alone is looked for across the scenes. The source then counts as not
// placed, so Insert can add it again.
void VEXMixerOrderHelper::Remove(const std::string &sceneUuid, const std::string &sourceUuid, bool global)
{
    std::lock_guard lock(mutex);
    if (!sceneUuid.empty()) {
        auto it = sceneOrders.find(sceneUuid);
        if (it != sceneOrders.end()) {
            if (!sourceUuid.empty())
                eraseFirst(it->second, sourceUuid);
            else
                sceneOrders.erase(it);
        }
    } else if (!sourceUuid.empty()) {
        if (global)
            globalDevices.erase(sourceUuid);
        // eraseFirst has to stand first in the condition, as it does the work for global devices
        // too. Those are in the lists of many scenes, so the loop goes on; for another source the
        // first hit ends it.
        for (auto &[scene, list] : sceneOrders)
            if (eraseFirst(list, sourceUuid) && !global)
                break;
    }
    RemoveFromSourceSet(sourceUuid);
}

// Takes no lock: the caller must hold the mutex, as Remove does.
void VEXMixerOrderHelper::RemoveFromSourceSet(const std::string &sourceUuid)
{
    placedSources.erase(sourceUuid);
}

// Changes the name where the entry stands; the list is not sorted again, so the strip keeps its
// place.
void VEXMixerOrderHelper::UpdateName(const std::string &sceneUuid, const std::string &sourceUuid,
                                     const std::string &newName, bool global)
{
    if (sourceUuid.empty())
        return;
    std::lock_guard lock(mutex);
    auto rename = [&](std::vector<SourceObject> &list) {
        auto it = std::find_if(list.begin(), list.end(), [&](const SourceObject &o) { return o.uuid == sourceUuid; });
        if (it == list.end())
            return false;
        it->name = newName;
        return true;
    };
    if (!sceneUuid.empty()) {
        auto it = sceneOrders.find(sceneUuid);
        if (it != sceneOrders.end())
            rename(it->second);
        return;
    }
    // AddScene copies its entries from globalDevices, so without this a scene made later would get
    // the old name.
    if (global) {
        auto device = globalDevices.find(sourceUuid);
        if (device != globalDevices.end())
            device->second.name = newName;
    }
    for (auto &[scene, list] : sceneOrders)
        if (rename(list) && !global)
            break;
}

// An order as long as the stored list replaces it, a shorter one is merged and a longer one is
// ignored. Merging C, A into the stored A, B, C, D marks A and C as matched and appends the rest:
// C, A, B, D.
void VEXMixerOrderHelper::UpdateOrder(const std::string &sceneUuid, std::vector<SourceObject> order)
{
    std::lock_guard lock(mutex);
    auto it = sceneOrders.find(sceneUuid);
    if (it == sceneOrders.end())
        return;
    std::vector<SourceObject> &stored = it->second;
    if (order.size() == stored.size()) {
        stored = std::move(order);
    } else if (order.size() < stored.size()) {
        // The strips of hidden sources keep their entries, after the new order.
        std::vector<bool> matched(stored.size(), false);
        for (const SourceObject &entry : order)
            for (size_t i = 0; i < stored.size(); ++i)
                if (!matched[i] && stored[i].uuid == entry.uuid) {
                    matched[i] = true;
                    break;
                }
        for (size_t i = 0; i < stored.size(); ++i)
            if (!matched[i])
                order.push_back(stored[i]);
        stored = std::move(order);
    }
}

// Here position counts the strips already in place. With stored A, X, B and strips C, B, A, first
// A is rotated to the front (A, C, B), X has no strip and leaves position at 1, then B moves there
// (A, B, C). Rotating, unlike swapping, keeps the remaining strips in their relative order, and
// those without an entry end up last. The strips must not be null.
void VEXMixerOrderHelper::Reorder(const std::string &sceneUuid, std::vector<VolControl *> &strips)
{
    if (sceneUuid.empty())
        return;
    std::lock_guard lock(mutex);
    auto it = sceneOrders.find(sceneUuid);
    if (it == sceneOrders.end())
        return;
    size_t position = 0;
    for (const SourceObject &entry : it->second) {
        if (position >= strips.size())
            break;
        for (size_t i = position; i < strips.size(); ++i) {
            const char *uuid = rir_source_get_uuid(strips[i]->GetSource());
            if (uuid && entry.uuid == uuid) {
                std::rotate(strips.begin() + long(position), strips.begin() + long(i), strips.begin() + long(i) + 1);
                ++position;
                break;
            }
        }
    }
}

// Returns a copy made under the lock, so the caller can use it without the mutex. An unknown scene
// gives the same result as one without entries.
std::vector<SourceObject> VEXMixerOrderHelper::Order(const std::string &sceneUuid) const
{
    std::lock_guard lock(mutex);
    auto it = sceneOrders.find(sceneUuid);
    return it == sceneOrders.end() ? std::vector<SourceObject>{} : it->second;
}

std::vector<std::string> VEXMixerOrderHelper::Scenes() const
{
    std::lock_guard lock(mutex);
    std::vector<std::string> scenes;
    for (const auto &[uuid, list] : sceneOrders)
        scenes.push_back(uuid);
    return scenes;
}

bool VEXMixerOrderHelper::IsPlaced(const std::string &sourceUuid) const
{
    std::lock_guard lock(mutex);
    return placedSources.count(sourceUuid) != 0;
}

std::map<std::string, SourceObject> VEXMixerOrderHelper::GlobalDevices() const
{
    std::lock_guard lock(mutex);
    return globalDevices;
}

// The pointer serves as a key and is not followed. A uuid would not do, because a collection
// loaded again brings new sources with the same uuids.
void VEXMixerOrderHelper::NoteCreated(const rir_source_t *source)
{
    std::lock_guard lock(mutex);
    createdSinceLoad.insert(source);
}

// True when a Load has run and the source was not noted after it. The call uses up the note, so it
// belongs at the source's destruction, and a later source at the same address starts afresh.
// Erasing comes before the test of loaded, so the note goes in either case.
bool VEXMixerOrderHelper::FromAnEarlierLoad(const rir_source_t *source)
{
    std::lock_guard lock(mutex);
    return createdSinceLoad.erase(source) == 0 && loaded;
}

void VEXMixerOrderHelper::SourceCreated(void *data, calldata_t *calldata)
{
    auto *helper = static_cast<VEXMixerOrderHelper *>(data);
    rir_source_t *source = static_cast<rir_source_t *>(calldata_ptr(calldata, "source"));
    if (!helper || !source)
        return;
    if (!rir_scene_from_source(source)) {
        if (isAudio(source))
            helper->NoteCreated(source);
        return;
    }
    const std::string uuid = stringOf(rir_source_get_uuid(source));
    if (!uuid.empty())
        helper->AddScene(uuid);
}

void VEXMixerOrderHelper::SourceRemoved(void *data, calldata_t *calldata)
{
    auto *helper = static_cast<VEXMixerOrderHelper *>(data);
    rir_source_t *source = static_cast<rir_source_t *>(calldata_ptr(calldata, "source"));
    if (!helper || !source || !rir_scene_from_source(source))
        return;
    const std::string uuid = stringOf(rir_source_get_uuid(source));
    if (!uuid.empty())
        helper->RemoveScene(uuid);
}

void VEXMixerOrderHelper::SourceDestroy(void *data, calldata_t *calldata)
{
    auto *helper = static_cast<VEXMixerOrderHelper *>(data);
    rir_source_t *source = static_cast<rir_source_t *>(calldata_ptr(calldata, "source"));
    if (!helper || !source || !isAudio(source))
        return;
    const bool global = isGlobalAudio(source);
    // The end of a source from before the last Load must not touch the new lists. Global devices
    // go on, since globalDevices outlives a Load. The call stands before the test of global so
    // that their note is dropped too.
    if (helper->FromAnEarlierLoad(source) && !global)
        return;
    const std::string uuid = stringOf(rir_source_get_uuid(source));
    if (uuid.empty())
        return;
    // A collection loaded again before the last reference of its earlier
    // sources went has new sources with the same uuids: their places stay.
    rir_source_t *owner = rir_get_source_by_uuid(uuid.c_str());
    const bool takenOver = owner && owner != source;
    rir_source_release(owner);
    // The empty scene makes Remove search the scenes for the uuid.
    if (!takenOver)
        helper->Remove(std::string(), uuid, global);
}

void VEXMixerOrderHelper::SourceRenamed(void *data, calldata_t *calldata)
{
    auto *helper = static_cast<VEXMixerOrderHelper *>(data);
    rir_source_t *source = static_cast<rir_source_t *>(calldata_ptr(calldata, "source"));
    if (!helper || !source || !isAudio(source))
        return;
    const std::string uuid = stringOf(rir_source_get_uuid(source));
    const std::string name = stringOf(rir_source_get_name(source));
    // An empty name is not passed on: LoadSourceOrder skips entries without a name, so the place
    // would be lost at the next Load.
    if (!uuid.empty() && !name.empty())
        helper->UpdateName(std::string(), uuid, name, isGlobalAudio(source));
}
