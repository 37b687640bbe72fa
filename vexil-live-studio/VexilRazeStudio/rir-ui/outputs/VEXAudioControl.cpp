#include "VEXAudioControl.h"
#include "output-host.h"

#include <RIRApp.h>

#include <vex-async.h>

#include <QAbstractButton>
#include <QStyle>

#include <liblog.h>

#define AUDIO_MODULE "audio-mixer"

namespace {

bool previousMuted(rir_source_t *source)
{
    RIRDataAutoRelease priv = rir_source_get_private_settings(source);
    return priv && rir_data_get_bool(priv, "previous_muted");
}

bool hasPrevious(rir_source_t *source)
{
    RIRDataAutoRelease priv = rir_source_get_private_settings(source);
    return priv && rir_data_has_user_value(priv, "previous_muted");
}

void setPrevious(rir_source_t *source, bool value)
{
    RIRDataAutoRelease priv = rir_source_get_private_settings(source);
    if (priv)
        rir_data_set_bool(priv, "previous_muted", value);
}

bool isDevice(const rir_source_t *source)
{
    const char *id = rir_source_get_id(source);
    return id && (strcmp(id, RIRApp::InputAudioSource()) == 0 || strcmp(id, RIRApp::OutputAudioSource()) == 0);
}

void forEachAudioSource(const std::function<void(rir_source_t *)> &each)
{
    auto callback = [](void *param, rir_source_t *source) {
        if (vex_is_audio_source(source))
            (*static_cast<const std::function<void(rir_source_t *)> *>(param))(source);
        return true;
    };
    rir_enum_sources(callback, const_cast<std::function<void(rir_source_t *)> *>(&each));
}

// Items of a scene with the contents of open groups listed first.
void listItems(rir_scene_t *scene, std::vector<rir_sceneitem_t *> &items);

void listGroup(rir_sceneitem_t *group, std::vector<rir_sceneitem_t *> &items)
{
    rir_sceneitem_group_enum_items(
        group,
        [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
            auto *list = static_cast<std::vector<rir_sceneitem_t *> *>(param);
            if (rir_sceneitem_is_group(item)) {
                // The source list keeps a group's "collapsed" on its scene item.
                RIRDataAutoRelease priv = rir_sceneitem_get_private_settings(item);
                if (!(priv && rir_data_get_bool(priv, "collapsed")))
                    listGroup(item, *list);
            }
            list->push_back(item);
            return true;
        },
        &items);
}

void listItems(rir_scene_t *scene, std::vector<rir_sceneitem_t *> &items)
{
    rir_scene_enum_items(
        scene,
        [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
            auto *list = static_cast<std::vector<rir_sceneitem_t *> *>(param);
            if (rir_sceneitem_is_group(item)) {
                // The source list keeps a group's "collapsed" on its scene item.
                RIRDataAutoRelease priv = rir_sceneitem_get_private_settings(item);
                if (!(priv && rir_data_get_bool(priv, "collapsed")))
                    listGroup(item, *list);
            }
            list->push_back(item);
            return true;
        },
        &items);
}

} // namespace

bool vex_is_audio_source(const rir_source_t *source)
{
    return source && (rir_source_get_output_flags(source) & RIR_SOURCE_AUDIO);
}

namespace {
bool made = false;
}

VEXAudioControl *VEXAudioControl::instance()
{
    static VEXAudioControl control;
    made = true;
    return &control;
}

bool VEXAudioControl::Exists()
{
    return made;
}

VEXAudioControl::VEXAudioControl()
{
    ConnectRirSignals();
}

void VEXAudioControl::ConnectRirSignals()
{
    if (!signals_.empty())
        return;
    signal_handler_t *handler = rir_get_signal_handler();
    if (!handler)
        return;
    signals_.emplace_back(handler, "source_create", SourceCreated, this);
    signals_.emplace_back(handler, "source_remove", SourceRemoved, this);
}

VEXAudioControl::~VEXAudioControl()
{
    ClearRirSignals();
}

void VEXAudioControl::ClearRirSignals() noexcept
{
    while (!signals_.empty())
        signals_.pop_back();
}

void VEXAudioControl::UpdateMasterSwitch(bool mute)
{
    muted = mute;
    known = true;
    if (QAbstractButton *button = masterButton ? masterButton() : nullptr) {
        button->setProperty("muteAllAudio", mute);
        button->setToolTip(OutputStr(mute ? "Basic.Main.UnmuteAllAudio" : "Basic.Main.MuteAllAudio"));
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
    if (masterChanged)
        masterChanged(mute);
}

void VEXAudioControl::MuteAll()
{
    UpdateMasterSwitch(true);
    forEachAudioSource([](rir_source_t *source) {
        setPrevious(source, rir_source_muted(source));
        rir_source_set_muted(source, true);
    });
}

void VEXAudioControl::UnmuteAll()
{
    UpdateMasterSwitch(false);
    const bool allBefore = DeviceWalk(nullptr, true).second && SceneWalk(nullptr, true).second;
    forEachAudioSource([allBefore](rir_source_t *source) {
        if (allBefore) {
            setPrevious(source, false);
            rir_source_set_muted(source, false);
        } else {
            rir_source_set_muted(source, previousMuted(source));
        }
    });
}

void VEXAudioControl::SetMuteState(bool mute)
{
    mute ? MuteAll() : UnmuteAll();
}

void VEXAudioControl::TriggerMute()
{
    if (GetMuteState()) {
        UnmuteAll();
        VEX_LOG_INFO(AUDIO_MODULE, "All Mute Control: %s", "unchecked");
    } else {
        MuteAll();
        VEX_LOG_INFO(AUDIO_MODULE, "All Mute Control: %s", "checked");
    }
}

bool VEXAudioControl::CheckMasterAudioStatus(rir_data_t *collection)
{
    known = false;
    if (collection && rir_data_has_user_value(collection, "all_muted")) {
        muted = rir_data_get_bool(collection, "all_muted");
        known = true;
        return true;
    }
    return false;
}

void VEXAudioControl::InitControlStatus(rir_data_t *collection, bool saved)
{
    if (!collection)
        return;
    if (saved) {
        UpdateMasterSwitch(rir_data_get_bool(collection, "all_muted"));
        return;
    }
    const AudioStatus status = GetMasterAudioStatusCurrent();
    const bool all = status.first > 0 && status.second;
    rir_data_set_bool(collection, "all_muted", all);
    UpdateMasterSwitch(all);
}

void VEXAudioControl::UpdateMaster()
{
    const AudioStatus status = GetMasterAudioStatusCurrent();
    if (status.first > 0 && status.second)
        UpdateMasterSwitch(true);
}

void VEXAudioControl::ActivateAudioSource(RIRSafeRef<rir_source_t *, rir_source_get_ref, rir_source_release> source)
{
    if (!GetMuteState() || !source.Get())
        return;
    setPrevious(source, false);
    rir_source_set_muted(source, true);
}

void VEXAudioControl::DeactivateAudioSource(RIRSafeRef<rir_source_t *, rir_source_get_ref, rir_source_release> source)
{
    if (!source.Get() || !isDevice(source))
        return;
    const AudioStatus devices = DeviceWalk(source, false);
    const AudioStatus scenes = SceneWalk(nullptr, false);
    const int count = devices.first + scenes.first;
    if (count > 0)
        UpdateMasterSwitch(devices.second && scenes.second);
}

void VEXAudioControl::OnSourceItemVisibleChanged(
    RIRRef<rir_sceneitem_t *, rir_sceneitem_addref, rir_sceneitem_release> item, bool visible)
{
    rir_source_t *source = item.Get() ? rir_sceneitem_get_source(item) : nullptr;
    if (!vex_is_audio_source(source) || !rir_source_audio_active(source))
        return;
    if (visible) {
        if (GetMuteState()) {
            rir_source_set_muted(source, true);
            setPrevious(source, true);
        }
        if (stripMuteSync)
            stripMuteSync(source);
        return;
    }
    const AudioStatus status = GetMasterAudioStatusCurrent();
    if (status.first > 0)
        UpdateMasterSwitch(status.second);
}

void VEXAudioControl::OnSourceItemRemoved(RIRRef<rir_sceneitem_t *, rir_sceneitem_addref, rir_sceneitem_release> item)
{
    rir_source_t *source = item.Get() ? rir_sceneitem_get_source(item) : nullptr;
    if (!vex_is_audio_source(source))
        return;
    const AudioStatus status = GetMasterAudioStatusCurrent(source, nullptr);
    if (status.first > 0 && status.second)
        UpdateMasterSwitch(true);
}

void VEXAudioControl::OnSceneRemoved(RIRSafeRef<rir_source_t *, rir_source_get_ref, rir_source_release>)
{
    UpdateMaster();
}

VEXAudioControl::AudioStatus VEXAudioControl::DeviceWalk(rir_source_t *excluded, bool previous) const
{
    AudioStatus status{0, true};
    auto callback = [](void *param, rir_source_t *source) {
        auto *state = static_cast<std::tuple<AudioStatus *, rir_source_t *, bool> *>(param);
        auto &[result, skip, usePrevious] = *state;
        if (!vex_is_audio_source(source) || !isDevice(source) || source == skip)
            return true;
        ++result->first;
        const bool isMuted = usePrevious ? previousMuted(source) : rir_source_muted(source);
        if (!isMuted) {
            result->second = false;
            return false;
        }
        return true;
    };
    std::tuple<AudioStatus *, rir_source_t *, bool> state{&status, previous ? nullptr : excluded, previous};
    rir_enum_sources(callback, &state);
    return status;
}

VEXAudioControl::AudioStatus VEXAudioControl::SceneWalk(rir_source_t *excluded, bool previous) const
{
    AudioStatus status{0, true};
    if (!sceneList)
        return status;
    for (rir_source_t *sceneSource : sceneList()) {
        rir_scene_t *scene = rir_scene_from_source(sceneSource);
        if (!scene)
            continue;
        std::vector<rir_sceneitem_t *> items;
        listItems(scene, items);
        for (rir_sceneitem_t *item : items) {
            rir_source_t *source = rir_sceneitem_get_source(item);
            if ((!previous && source == excluded) || !vex_is_audio_source(source) || !rir_sceneitem_visible(item) ||
                !rir_source_audio_active(source))
                continue;
            ++status.first;
            const bool isMuted = previous ? previousMuted(source) : rir_source_muted(source);
            if (!isMuted) {
                status.second = false;
                return status;
            }
        }
    }
    return status;
}

VEXAudioControl::AudioStatus VEXAudioControl::GetDeviceAudioStatusCurrent(rir_source_t *excluded) const
{
    return DeviceWalk(excluded, false);
}

VEXAudioControl::AudioStatus VEXAudioControl::GetDeviceAudioStatusPrevious() const
{
    return DeviceWalk(nullptr, true);
}

VEXAudioControl::AudioStatus VEXAudioControl::GetSourceAudioStatusCurrent(rir_source_t *excluded) const
{
    return SceneWalk(excluded, false);
}

VEXAudioControl::AudioStatus VEXAudioControl::GetSourceAudioStatusPrevious() const
{
    return SceneWalk(nullptr, true);
}

VEXAudioControl::AudioStatus VEXAudioControl::GetMasterAudioStatusCurrent(rir_source_t *excludedScene,
                                                                          rir_source_t *excludedDevice) const
{
    const AudioStatus devices = DeviceWalk(excludedDevice, false);
    const AudioStatus scenes = SceneWalk(excludedScene, false);
    const int count = devices.first + scenes.first;
    return {count, count > 0 && devices.second && scenes.second};
}

VEXAudioControl::AudioStatus VEXAudioControl::GetMasterAudioStatusPrevious() const
{
    const AudioStatus devices = DeviceWalk(nullptr, true);
    const AudioStatus scenes = SceneWalk(nullptr, true);
    const int count = devices.first + scenes.first;
    return {count, count > 0 && devices.second && scenes.second};
}

void VEXAudioControl::InitSourceAudioStatus(rir_source_t *source)
{
    if (hasPrevious(source))
        return;
    if (GetMuteState())
        rir_source_set_muted(source, true);
    else
        setPrevious(source, rir_source_muted(source));
}

void VEXAudioControl::SourceCreated(void *data, calldata_t *params)
{
    auto *control = static_cast<VEXAudioControl *>(data);
    auto *source = static_cast<rir_source_t *>(calldata_ptr(params, "source"));
    if (!vex_is_audio_source(source))
        return;
    control->InitSourceAudioStatus(source);
    signal_handler_connect(rir_source_get_signal_handler(source), "mute", VEXVolumeMuted, control);
}

void VEXAudioControl::SourceRemoved(void *data, calldata_t *params)
{
    auto *source = static_cast<rir_source_t *>(calldata_ptr(params, "source"));
    if (!vex_is_audio_source(source))
        return;
    signal_handler_disconnect(rir_source_get_signal_handler(source), "mute", VEXVolumeMuted, data);
}

void VEXAudioControl::VEXVolumeMuted(void *data, calldata_t *params)
{
    auto *control = static_cast<VEXAudioControl *>(data);
    auto *source = static_cast<rir_source_t *>(calldata_ptr(params, "source"));
    const bool isMuted = calldata_bool(params, "muted");
    const char *name = source ? rir_source_get_name(source) : nullptr;
    vex_async_call(control, [control, arg0 = QString(QString::fromUtf8(name ? name : "")), isMuted] {
        control->VolumeMuted(arg0, isMuted);
    });
}

void VEXAudioControl::VolumeMuted(const QString &sourceName, bool isMuted)
{
    if (vex_get_app_exiting())
        return;
    RIRSourceAutoRelease source = rir_get_source_by_name(sourceName.toUtf8().constData());
    if (!source.Get())
        return;
    if (isMuted) {
        if (!GetMuteState())
            setPrevious(source, true);
        const AudioStatus status = GetMasterAudioStatusCurrent();
        if (status.first > 0 && status.second)
            UpdateMasterSwitch(true);
    } else {
        UpdateMasterSwitch(false);
        setPrevious(source, false);
    }
}
