#pragma once
// The master mute of every audio source (main thread; the librir callbacks
// run on librir's threads and touch only the source they are given). Each
// audio source keeps its own mute state in the private setting
// "previous_muted", so that turning the master off gives it back.
#include <rir/rir.hpp>

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QAbstractButton;

class VEXAudioControl : public QObject
{
    Q_OBJECT
public:
    // (count of audible sources, all of them muted)
    using AudioStatus = std::pair<int, bool>;

    static VEXAudioControl *instance();
    // True once instance() made it.
    static bool Exists();

    // The global "source_create" and "source_remove" connections, made while librir runs.
    void ConnectRirSignals();
    void ClearRirSignals() noexcept;
    void UpdateMasterSwitch(bool muted);
    void MuteAll();
    void UnmuteAll();
    void SetMuteState(bool muted);
    void TriggerMute();
    bool GetMuteState() const { return known && muted; }
    bool ConfigAllMuted() const { return GetMuteState(); }

    bool CheckMasterAudioStatus(rir_data_t *collection);
    void InitControlStatus(rir_data_t *collection, bool saved);
    void UpdateMaster();
    void ActivateAudioSource(RIRSafeRef<rir_source_t *, rir_source_get_ref, rir_source_release> source);
    void DeactivateAudioSource(RIRSafeRef<rir_source_t *, rir_source_get_ref, rir_source_release> source);
    void OnSourceItemVisibleChanged(RIRRef<rir_sceneitem_t *, rir_sceneitem_addref, rir_sceneitem_release> item,
                                    bool visible);
    void OnSourceItemRemoved(RIRRef<rir_sceneitem_t *, rir_sceneitem_addref, rir_sceneitem_release> item);
    void OnSceneRemoved(RIRSafeRef<rir_source_t *, rir_source_get_ref, rir_source_release> scene);

    AudioStatus GetDeviceAudioStatusCurrent(rir_source_t *excluded = nullptr) const;
    AudioStatus GetDeviceAudioStatusPrevious() const;
    AudioStatus GetSourceAudioStatusCurrent(rir_source_t *excluded = nullptr) const;
    AudioStatus GetSourceAudioStatusPrevious() const;
    AudioStatus GetMasterAudioStatusCurrent(rir_source_t *excludedScene = nullptr,
                                            rir_source_t *excludedDevice = nullptr) const;
    AudioStatus GetMasterAudioStatusPrevious() const;

    // What the main window provides: the scenes of the current collection in
    // the scene dock's order, the master button, the frontend event.
    void SetSceneList(std::function<std::vector<rir_source_t *>()> scenes) { sceneList = std::move(scenes); }
    void SetMasterButton(std::function<QAbstractButton *()> button) { masterButton = std::move(button); }
    void SetMasterChanged(std::function<void(bool)> changed) { masterChanged = std::move(changed); }
    // Brings the mixer strip that shows a source, if any, to the source's mute state.
    void SetStripMuteSync(std::function<void(rir_source_t *)> sync) { stripMuteSync = std::move(sync); }

    static void SourceCreated(void *data, calldata_t *params);
    static void SourceRemoved(void *data, calldata_t *params);
    static void VEXVolumeMuted(void *data, calldata_t *params);

public slots:
    void VolumeMuted(const QString &sourceName, bool muted);

private:
    VEXAudioControl();
    ~VEXAudioControl() override;

    void InitSourceAudioStatus(rir_source_t *source);
    AudioStatus SceneWalk(rir_source_t *excluded, bool previous) const;
    AudioStatus DeviceWalk(rir_source_t *excluded, bool previous) const;

    bool muted = false;
    bool known = false;
    std::vector<RIRSignal> signals_;
    std::function<std::vector<rir_source_t *>()> sceneList;
    std::function<QAbstractButton *()> masterButton;
    std::function<void(bool)> masterChanged;
    std::function<void(rir_source_t *)> stripMuteSync;
};

// Whether a source has audio (librir's audio flag).
bool vex_is_audio_source(const rir_source_t *source);
