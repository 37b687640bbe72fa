// The core's source signals, received on the core's threads and handed to
// the main thread; the frontend events of the window.
#include "RIRBasic.h"
#include "main-window-log.h"

#include <RIRStudioAPI.h>
#include <source-list-host.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-performance.h>

#include <rir/calldata.h>
#include <rir/profiler.h>
#include <rir/rir-audio.h>
#include <rir/rir-scene.h>
#include <rir/rir-source.h>
#include <rir/signal.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <cstring>

namespace {

rir_source_t *sourceOf(calldata_t *params)
{
    return static_cast<rir_source_t *>(calldata_ptr(params, "source"));
}

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

bool hasAudio(rir_source_t *source)
{
    return (rir_source_get_output_flags(source) & RIR_SOURCE_AUDIO) != 0;
}

// Queues a window operation taking a source; the queued argument holds a reference.
void queueSourceCall(RIRBasic *window, void (RIRBasic::*operation)(RIRSource), rir_source_t *source)
{
    vex_async_call(window, [window, operation, held = RIRSource(source)] { (window->*operation)(held); });
}

void filterChanged(void *data, calldata_t *)
{
    auto *window = static_cast<RIRBasic *>(data);
    // Guarded by the window the call is made on, not by the application: a window gone
    // meanwhile would otherwise be called.
    vex_async_call(vex::QObjectPtr<QObject>(window), [window] { window->UpdateEditMenu(); });
}

struct ProductSignal
{
    static void notify(void *data, calldata_t *params);
    static void message(void *data, calldata_t *params);
    static void invalidVideo(void *data, calldata_t *params);
    static void loaded(void *data, calldata_t *params);
};

} // namespace

// The product hooks run on the signalling thread and do their own hand-over.
struct RIRBasicProductSignals
{
    static void notify(RIRBasic *window, calldata_t *params) { window->productSourceNotify(params); }
    static void message(RIRBasic *window, calldata_t *params) { window->productSourceMessage(params); }
    static void invalidVideo(RIRBasic *window, calldata_t *params) { window->productInvalidVideo(params); }
    static void loaded(RIRBasic *window) { window->productSourceLoaded(); }
    static void stickerCreated(RIRBasic *window, rir_source_t *source) { window->productStickerSourceCreated(source); }
    static void codec(RIRBasic *window, const QVariantMap &record) { window->productCodecReport(record); }
};

void ProductSignal::notify(void *data, calldata_t *params)
{
    RIRBasicProductSignals::notify(static_cast<RIRBasic *>(data), params);
}

void ProductSignal::message(void *data, calldata_t *params)
{
    RIRBasicProductSignals::message(static_cast<RIRBasic *>(data), params);
}

void ProductSignal::invalidVideo(void *data, calldata_t *params)
{
    RIRBasicProductSignals::invalidVideo(static_cast<RIRBasic *>(data), params);
}

void ProductSignal::loaded(void *data, calldata_t *)
{
    auto *window = static_cast<RIRBasic *>(data);
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // The loaded source is not read, and no reference to it is held. The dual-output map
    // follows while the application lives; the source icons only while the window does.
    const vex::QObjectPtr<QObject> windowAlive(window);
    vex_async_call(vex::QObjectPtr<QObject>(app), [window, windowAlive] {
        if (ISceneItemTwinMap *map = vex::sourcelist::TwinMap())
            map->switchToDualOutputMode();
        if (windowAlive.isValid())
            RIRBasicProductSignals::loaded(window);
    });
}

void RIRBasic::InitRIRCallbacks()
{
    profile_start("RIRBasic::InitRIRCallbacks");
    signal_handler_t *handler = rir_get_signal_handler();
    signal_handler_add(handler, "void using_invalid_video(string plugin_name, string output_name)");
    signalHandlers.clear();
    signalHandlers.reserve(14);
    signalHandlers.emplace_back(handler, "source_create", RIRBasic::SourceCreated, this);
    signalHandlers.emplace_back(handler, "source_remove", RIRBasic::SourceRemoved, this);
    signalHandlers.emplace_back(handler, "source_activate", RIRBasic::SourceActivated, this);
    signalHandlers.emplace_back(handler, "source_deactivate", RIRBasic::SourceDeactivated, this);
    signalHandlers.emplace_back(handler, "source_audio_activate", RIRBasic::SourceAudioActivated, this);
    signalHandlers.emplace_back(handler, "source_audio_deactivate", RIRBasic::SourceAudioDeactivated, this);
    signalHandlers.emplace_back(handler, "source_rename", RIRBasic::SourceRenamed, this);
    signalHandlers.emplace_back(handler, "source_filter_add", filterChanged, this);
    signalHandlers.emplace_back(handler, "source_filter_remove", filterChanged, this);
    signalHandlers.emplace_back(handler, "source_notify", ProductSignal::notify, this);
    signalHandlers.emplace_back(handler, "source_message", ProductSignal::message, this);
    signalHandlers.emplace_back(handler, "analog_codec_notify", RIRBasic::AnalogCodecNotify, this);
    signalHandlers.emplace_back(handler, "source_load", ProductSignal::loaded, this);
    signalHandlers.emplace_back(handler, "using_invalid_video", ProductSignal::invalidVideo, this);
    profile_end("RIRBasic::InitRIRCallbacks");
}

void RIRBasic::SourceCreated(void *data, calldata_t *params)
{
    auto *window = static_cast<RIRBasic *>(data);
    rir_source_t *source = sourceOf(params);
    if (!source)
        return;
    const char *id = rir_source_get_id(source);
    if (id && strcmp(id, "vexil_bgm_source") == 0)
        rir_source_set_monitoring_type(source, RIR_MONITORING_TYPE_MONITOR_AND_OUTPUT);

    if (rir_scene_from_source(source)) {
        // On the main thread the scene is added at once. A core thread never
        // waits for the main thread here: the main thread may itself be
        // waiting for that thread, so the scene is queued with a reference.
        if (onMainThread())
            window->AddScene(RIRSource(source));
        else
            queueSourceCall(window, &RIRBasic::AddScene, source);
    }

    // The receivers only compare the address with their own source's: no reference is held.
    vex_async_call(vex::QObjectPtr<QObject>(window), [source] {
        calldata_t cd;
        calldata_init(&cd);
        calldata_set_ptr(&cd, "source_address", source);
        signal_handler_signal(rir_get_signal_handler(), "source_create_finished", &cd);
        calldata_free(&cd);
    });

    if (id && strcmp(id, "vexil_sticker_source") == 0)
        RIRBasicProductSignals::stickerCreated(window, source);
}

void RIRBasic::SourceRemoved(void *data, calldata_t *params)
{
    auto *window = static_cast<RIRBasic *>(data);
    rir_source_t *source = sourceOf(params);
    if (!source || !rir_scene_from_source(source))
        return;
    if (onMainThread())
        window->RemoveScene(RIRSource(source));
    else
        queueSourceCall(window, &RIRBasic::RemoveScene, source);
}

void RIRBasic::SourceActivated(void *data, calldata_t *params)
{
    rir_source_t *source = sourceOf(params);
    if (source && hasAudio(source))
        queueSourceCall(static_cast<RIRBasic *>(data), &RIRBasic::ActivateAudioSource, source);
}

void RIRBasic::SourceDeactivated(void *data, calldata_t *params)
{
    rir_source_t *source = sourceOf(params);
    if (source && hasAudio(source))
        queueSourceCall(static_cast<RIRBasic *>(data), &RIRBasic::DeactivateAudioSource, source);
}

void RIRBasic::SourceAudioActivated(void *data, calldata_t *params)
{
    rir_source_t *source = sourceOf(params);
    if (source && rir_source_active(source))
        queueSourceCall(static_cast<RIRBasic *>(data), &RIRBasic::ActivateAudioSource, source);
}

void RIRBasic::SourceAudioDeactivated(void *data, calldata_t *params)
{
    if (rir_source_t *source = sourceOf(params))
        queueSourceCall(static_cast<RIRBasic *>(data), &RIRBasic::DeactivateAudioSource, source);
}

void RIRBasic::SourceRenamed(void *data, calldata_t *params)
{
    rir_source_t *source = sourceOf(params);
    const char *newName = calldata_string(params, "new_name");
    const char *prevName = calldata_string(params, "prev_name");
    if (!source)
        return;
    auto *main = static_cast<RIRBasic *>(data);
    vex_async_call(main, [main, arg0 = RIRSource(source), arg1 = QString(QString::fromUtf8(newName)),
                          arg2 = QString(QString::fromUtf8(prevName))] { main->RenameSources(arg0, arg1, arg2); });
    blog(LOG_INFO, "Source '%s' renamed to '%s'", prevName ? prevName : "", newName ? newName : "");
}

void RIRBasic::AnalogCodecNotify(void *data, calldata_t *params)
{
    auto *window = static_cast<RIRBasic *>(data);
    const char *codecText = calldata_string(params, "codec");
    const char *modeText = calldata_string(params, "encodeDecode");
    const QString codec = QString::fromUtf8(codecText ? codecText : "");
    const QString mode = QString::fromUtf8(modeText ? modeText : "");
    const bool hw = calldata_bool(params, "hw");
    QMetaObject::invokeMethod(window, [window, codec, mode, hw] {
        RIRBasicProductSignals::codec(
            window,
            {{QStringLiteral("codec"), codec}, {QStringLiteral("encodeDecode"), mode}, {QStringLiteral("hw"), hw}});
    });
}

void RIRBasic::OnEvent(rir_frontend_event event)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "OnEvent", __FILE__, __LINE__, "");
    if (api)
        api->on_event(event);
}
