#pragma once
// The mixer's own order of audio sources, one list per scene of the scene
// collection, saved under "mixer_order". Sources with the global-audio flag
// belong to every scene. librir's source signals keep the lists current on
// librir's threads; the main window calls the rest on the main thread.
#include <IMixerOrder.h>

#include <rir/rir.hpp>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

class VEXMixerOrderHelper : public IMixerOrder
{
public:
    VEXMixerOrderHelper();
    ~VEXMixerOrderHelper() override;
    VEXMixerOrderHelper(const VEXMixerOrderHelper &) = delete;
    VEXMixerOrderHelper &operator=(const VEXMixerOrderHelper &) = delete;

    void Load(rir_data_t *data) override;
    void LoadSourceOrder(const std::string &sceneUuid, rir_data_array_t *order);
    void Save(rir_data_t *data) override;

    void AddScene(const std::string &sceneUuid);
    void RemoveScene(const std::string &sceneUuid);
    void Insert(const std::string &sceneUuid, const std::string &sourceUuid, const std::string &sourceName) override;
    void Remove(const std::string &sceneUuid, const std::string &sourceUuid, bool global);
    void RemoveFromSourceSet(const std::string &sourceUuid);
    void UpdateName(const std::string &sceneUuid, const std::string &sourceUuid, const std::string &newName,
                    bool global);
    void UpdateOrder(const std::string &sceneUuid, std::vector<SourceObject> order) override;
    void Reorder(const std::string &sceneUuid, std::vector<VolControl *> &strips) override;

    // Copies for the main window and tests.
    std::vector<SourceObject> Order(const std::string &sceneUuid) const;
    std::vector<std::string> Scenes() const;
    bool IsPlaced(const std::string &sourceUuid) const;
    std::map<std::string, SourceObject> GlobalDevices() const;

private:
    static void SourceCreated(void *data, calldata_t *calldata);
    static void SourceRemoved(void *data, calldata_t *calldata);
    static void SourceDestroy(void *data, calldata_t *calldata);
    static void SourceRenamed(void *data, calldata_t *calldata);

    static void insertSorted(std::vector<SourceObject> &list, const SourceObject &entry);
    void NoteCreated(const rir_source_t *source);
    bool FromAnEarlierLoad(const rir_source_t *source);

    std::map<std::string, std::vector<SourceObject>> sceneOrders;
    std::set<std::string> placedSources;
    std::map<std::string, SourceObject> globalDevices;
    // The sources created since the last Load: one created before it belongs to
    // the collection before, and its late destruction leaves the loaded order alone.
    std::unordered_set<const rir_source_t *> createdSinceLoad;
    bool loaded = false;
    std::vector<RIRSignal> signalConnections;
    mutable std::recursive_mutex mutex;
};
