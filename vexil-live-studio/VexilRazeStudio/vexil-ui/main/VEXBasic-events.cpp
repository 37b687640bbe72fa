// Frontend events: the main window's reactions to librir's and the
// product's events, and the chat pages' events of a starting broadcast.
#include "VEXBasic.h"

#include "main-log.h"
#include "main-constants.h"

#include <RIRApp.h>

#include <rir-frontend-api.h>
#include <vex-async.h>
#include <vex-frontend-api.h>

#include <VEXInfoCollector.h>
#include <log-bridge.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>

#include <thread>

namespace cfg = vex::config::main;

namespace {
// The collection's scenes, sources and filters go to the log on a thread that
// nobody waits for.
void logOutputContext(const char *caption)
{
    const QString text = QString::fromLatin1(caption);
    std::thread([text] { VEXInfoCollector::logMsg(text, RIROutput()); }).detach();
}

// Kinds of the runtime statistics the outputs' starts and stops send.
constexpr vex_runtime_stats_type_t kStatsStreamingStarted = 3;
constexpr vex_runtime_stats_type_t kStatsStreamingStopped = 4;
constexpr vex_runtime_stats_type_t kStatsRecordingStarted = 5;
constexpr vex_runtime_stats_type_t kStatsRecordingStopped = 6;
constexpr int kChatToastMs = 5000;

} // namespace

void VEXBasic::toastChatSources()
{
    QStringList channels = getActivedChatChannels();
    if (!channels.isEmpty()) {
        // The OCB2B live has its own chat and needs no chat source.
        channels.removeAll(QStringLiteral("ORBIN Cloud B2B"));
        if (!channels.isEmpty() && !hasChatSource())
            vex_toast_message(vex_toast_info_type(3),
                              QTStr("Chat.Toast.NoChatSource.WhenStreaming").arg(channels.join(QLatin1Char(','))),
                              kChatToastMs);
    } else if (hasChatSource()) {
        vex_toast_message(vex_toast_info_type(3), QTStr("Chat.Toast.ChatSource.NoSupportChannel.WhenStreaming"),
                          kChatToastMs);
    }
}

QByteArray VEXBasic::chatSettingEvent(bool singlePlatform, int sequence, int secondSequence)
{
    QJsonArray sequences{sequence};
    if (secondSequence > 0)
        sequences.append(secondSequence);
    // The account's session cookie stays out: pages get it from their own
    // cookie store, never from an event every page script can read.
    const QJsonObject data{{"singlePlatform", singlePlatform}, {"videoSeq", sequence}, {"videoSeqs", sequences}};
    return QJsonDocument(QJsonObject{{"type", "setting"}, {"data", data}}).toJson(QJsonDocument::Compact);
}

void VEXBasic::frontendEventHandler(rir_frontend_event event, void *data)
{
    auto *window = static_cast<VEXBasic *>(data);
    if (!window || window != instance())
        return;
    switch (event) {
    case RIR_FRONTEND_EVENT_STREAMING_STARTING:
        toastChatSources();
        if (vex_frontend_get_dispatch_js_event_cb()) {
            int sequence = 0;
            int secondSequence = 0;
            vex_get_vexil_raze_seq(sequence, secondSequence);
            const QByteArray setting = chatSettingEvent(getActivedChatChannels().size() == 1, sequence, secondSequence);
            VEX_LOG_INFO(CHAT_SOURCE_MODULE, "chatEvent: %s", setting.constData());
            vex_frontend_call_dispatch_js_event_cb("chatEvent", setting.constData());
            const char *started = R"({"type":"razeStart"})";
            VEX_LOG_INFO(CHAT_SOURCE_MODULE, "chatEvent: %s", started);
            vex_frontend_call_dispatch_js_event_cb("chatEvent", started);
            VEX_LOG_INFO(VIEWCOUNT_SOURCE_MODULE, "viewerCountEvent: %s", started);
            vex_frontend_call_dispatch_js_event_cb("viewerCountEvent", started);
        }
        break;
    case RIR_FRONTEND_EVENT_STREAMING_STARTED:
        window->includeHidenAudioToast(true);
        runtime_stats(kStatsStreamingStarted, std::chrono::steady_clock::now());
        window->updateRazeStartUI();
        emit window->outputStateChanged();
        logOutputContext("Start Streaming");
        break;
    case RIR_FRONTEND_EVENT_STREAMING_STOPPED:
        runtime_stats(kStatsStreamingStopped, std::chrono::steady_clock::now());
        logOutputContext("Stop Streaming");
        window->updateRazeEndUI();
        notifySourceRazeEnd();
        emit window->outputStateChanged();
        break;
    case RIR_FRONTEND_EVENT_RECORDING_STARTED:
        window->includeHidenAudioToast(false);
        runtime_stats(kStatsRecordingStarted, std::chrono::steady_clock::now());
        window->checkRecordingMonitor();
        window->updateRecordStartUI();
        emit window->outputStateChanged();
        logOutputContext("Start Recording");
        break;
    case RIR_FRONTEND_EVENT_RECORDING_STOPPED:
        runtime_stats(kStatsRecordingStopped, std::chrono::steady_clock::now());
        logOutputContext("Stop Recording");
        window->updateRecordEndUI();
        emit window->outputStateChanged();
        break;
    case RIR_FRONTEND_EVENT_RECORDING_PAUSED:
    case RIR_FRONTEND_EVENT_RECORDING_UNPAUSED:
        showPauseButtonState(window->PauseButton(), event == RIR_FRONTEND_EVENT_RECORDING_PAUSED);
        break;
    case RIR_FRONTEND_EVENT_REPLAY_BUFFER_STARTED:
    case RIR_FRONTEND_EVENT_REPLAY_BUFFER_STOPPED:
    case RIR_FRONTEND_EVENT_VIRTUALCAM_STARTED:
    case RIR_FRONTEND_EVENT_VIRTUALCAM_STOPPED:
        emit window->outputStateChanged();
        break;
    case RIR_FRONTEND_EVENT_SCENE_CHANGED:
        queueMixerReorder(window);
        break;
    case RIR_FRONTEND_EVENT_SCENE_LIST_CHANGED:
        window->checkSceneDisplayMethod();
        QMetaObject::invokeMethod(
            window, [window] { window->UpdateEditMenu(); }, Qt::QueuedConnection);
        break;
    case RIR_FRONTEND_EVENT_FINISHED_LOADING:
        window->CheckStickerSource();
        break;
    case RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGED: {
        window->CheckStickerSource();
        // The viewer-count sources of the new collection show the selected channels.
        updatePlatformViewerCount();
        logOutputContext("Scene Collection Changed");
        // The global configuration names the new collection.
        if (config_t *global = GetGlobalConfig())
            config_save_safe(global, "tmp", nullptr);
        window->showChangeSceneDisplayAlert();
        QMetaObject::invokeMethod(
            window,
            [window] {
                window->UpdateEditMenu();
                QMetaObject::invokeMethod(window, &VEXBasic::refreshSceneThumbnail, Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
        break;
    }
    case RIR_FRONTEND_EVENT_SCENE_COLLECTION_LIST_CHANGED:
        QMetaObject::invokeMethod(
            window, [window] { window->UpdateEditMenu(); }, Qt::QueuedConnection);
        break;
    default:
        break;
    }
}

void VEXBasic::LogoutCallback(vex_frontend_event event, const QList<QVariant> &, void *)
{
    if (int(event) != 1)
        return;
    if (config_t *global = GetGlobalConfig())
        config_set_bool(global, cfg::kSectionBasicWindow, cfg::kPreviewProgramMode, true);
    if (VEXBasic *window = instance())
        window->SetPreviewProgramMode(true);
}
