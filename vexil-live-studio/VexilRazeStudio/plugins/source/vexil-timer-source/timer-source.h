#pragma once
// The timer source: a clock, the live time, a countdown or a stopwatch drawn by the
// plug-in's web page in a private browser child. The object lives on the thread that
// created the source (the main thread); work from other threads is queued to it, so the
// control state is only touched there.
#include "timer-source-constants.h"

#include "rir/graphics.h"
#include "rir/rir-data.h"
#include "rir/rir-hotkey.h"
#include "rir/rir-properties.h"
#include "rir/rir-source.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct calldata;
typedef struct calldata calldata_t;

namespace vex::timer {

class AudioConvertThread;

// One record per signal of the preview child, so its callback knows the signal it serves.
struct PreviewHandler
{
    class TimerSource *timer;
    const char *name;
};

class TimerSource : public QObject
{
    Q_OBJECT

public:
    TimerSource(rir_source_t *source, rir_data_t *settings);
    ~TimerSource() override;

    // Callbacks of the source type.
    void update();
    void videoTick();
    void videoRender();
    uint32_t width() const;
    uint32_t height() const;

    // Commands and queries of the "method" protocol.
    void setPrivateData(rir_data_t *params);
    void getPrivateData(rir_data_t *params);

    // The properties page (main thread).
    rir_properties_t *properties();
    void propertiesEditStart(rir_data_t *settings);
    void propertiesEditEnd(bool accepted);
    void didClickDefaultsButton();

    void onStartCancelClicked(const char *name);
    void updateControlButtons(int state, rir_properties_t *props, bool force, bool updateView);
    void getControlButtonTextAndEnable(int button, QString &text, bool &enabled) const;
    void dispatchNormalJsToWeb();
    void dispatchControlJsToWeb();
    void setHotkeyVisible();
    void setHotkeyDescriptions(const QString &startText, const QString &cancelText) const;
    void updateOKButtonEnable();
    void resetTextToDefaultWhenEmpty();
    void stopPreview();

    rir_source_t *source() const { return m_source; }
    rir_data_t *settings() const { return m_settings; }
    int status() const { return m_status; }
    int timerType() const;
    bool editing() const { return m_editing; }
    void markChangedWhileEditing() { m_changedWhileEditing = true; }

    // The end-sound preview of the open properties (timer-sound.cpp).
    bool previewSound(rir_data_t *edited);
    void onPreviewStateChanged(int state);

    // The frontend's broadcast events (any thread): queued to the object.
    void razeStatusChangedToReloadUI(bool living);

    // Shared by every timer source: true while a broadcast is live.
    static std::atomic_bool &livingFlag();

private:
    void timerSourceUpdate();
    void sourceCreated();
    void webDidReceiveMessage(const QString &text);
    void onPageFinished();
    QJsonObject settingsMessage() const;
    void initMusicSource();
    void releasePreview();
    void playEndSound();
    void releaseEndSound();

    static void onSourceCreateFinished(void *data, calldata_t *cd);
    static void onSubWebReceive(void *data, calldata_t *cd);
    static void onHotkey(void *data, rir_hotkey_id id, rir_hotkey_t *hotkey, bool pressed);
    static void onPreviewSignal(void *data, calldata_t *cd);

    rir_source_t *m_source = nullptr;
    rir_data_t *m_settings = nullptr;
    gs_texrender_t *m_texture = nullptr;
    rir_source_t *m_web = nullptr;
    rir_source_t *m_music = nullptr;
    rir_source_t *m_endSound = nullptr;
    std::vector<std::unique_ptr<PreviewHandler>> m_previewHandlers;
    rir_hotkey_id m_startHotkey = RIR_INVALID_HOTKEY_ID;
    rir_hotkey_id m_cancelHotkey = RIR_INVALID_HOTKEY_ID;
    int m_status = kIdle;
    bool m_changedWhileEditing = false;
    bool m_editing = false;
    bool m_callbacksAdded = false;
    AudioConvertThread *m_audioThread = nullptr;
    std::atomic<uint32_t> m_webWidth{0}, m_webHeight{0};
};

// Queues a call to the timer on the main thread. librir destroys the source on its destroy thread while
// it holds the graphics lock; the call holds that lock too, so it finds the timer whole or gone, never
// half destroyed.
void postToTimer(TimerSource *timer, std::function<void(TimerSource *)> call);

} // namespace vex::timer
