#pragma once
// The mixer's order of audio sources per scene as the main window uses it; the
// product layer owns the implementation and hands it to the window. Main thread.
#include <rir/rir.hpp>

#include <string>
#include <vector>

class VolControl;

// The source flag of the global audio devices (desktop and auxiliary audio
// bound to output channels 1 to 6); librir itself does not define it.
constexpr uint32_t VEX_MIXER_GLOBAL_AUDIO_FLAG = 8;

struct SourceObject
{
    std::string name;
    std::string uuid;
    bool operator==(const SourceObject &other) const = default;
};

class IMixerOrder
{
public:
    virtual ~IMixerOrder() = default;

    // "mixer_order" of a collection object.
    virtual void Load(rir_data_t *data) = 0;
    virtual void Save(rir_data_t *data) = 0;
    // An empty scene uuid stands for the global audio sources.
    virtual void Insert(const std::string &sceneUuid, const std::string &sourceUuid, const std::string &sourceName) = 0;
    virtual void UpdateOrder(const std::string &sceneUuid, std::vector<SourceObject> order) = 0;
    // Moves the strips into the scene's stored order.
    virtual void Reorder(const std::string &sceneUuid, std::vector<VolControl *> &strips) = 0;
};
