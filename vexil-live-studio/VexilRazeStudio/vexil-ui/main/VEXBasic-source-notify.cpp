// Notifications from sources: numbered notifications, data messages and
// plug-ins that used video they may not use; the guide texts of failed
// captures, the hidden-audio toast, the pages' "raze end" event and the live
// indicators of a rehearsal that became a broadcast.
#include "VEXBasic.h"

#include "VEXMainView.h"
#include "main-log.h"

#include "vex-studio-app.h"
#include "main-constants.h"

#include <RIRApp.h>
#include <VEXAlertView.h>
#include <VEXBgmHost.h>
#include <VEXLoginDataHandler.h>
#include <VEXLoginUserInfo.h>
#include <VEXBasicProperties.h>
#include <VEXPlatformApi.h>
#include <VEXPreviewProgramTitle.h>
#include <VEXSceneListView.h>
#include <VEXVirtualBgManager.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-frontend-lookup.h>

#include <rir/rir.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>

namespace cfg = vex::config::main;

namespace {
constexpr int kMediaError = 5;
constexpr int kResourceError = 7;
constexpr int kChatRequest = 13;
constexpr int kViewerCountRequest = 20;
constexpr int kBgmMediaState = 22;
constexpr int kBgmLoopState = 23;
constexpr int kBgmPlayMode = 24;
constexpr int kCameraHdr = 29;
constexpr int kFailedStatus = 30;

constexpr int kVstPluginSelected = 12;
constexpr int kGameCaptureEvent = 25;
constexpr int kGameCaptured = 28;

const char *const kChatV2Source = "vexil_chatv2_source";

VEXBasic *productWindow(void *data)
{
    auto *window = static_cast<VEXBasic *>(data);
    return window && window == VEXBasic::instance() ? window : nullptr;
}

// The platform manager's live state: above 0 while a broadcast is prepared, runs or ends.
int liveStatus()
{
    return VEXPlatformApi::instance()->getRazeStatus();
}

QByteArray razeStartEvent(QJsonDocument::JsonFormat format)
{
    return QJsonDocument(QJsonObject{{"type", "razeStart"}}).toJson(format);
}

VEXBasicProperties *openPropertiesWindow(const VEXBasic *window)
{
    return qobject_cast<VEXBasicProperties *>(window->GetPropertiesWindow());
}
} // namespace

GameCaptureResult::GameCaptureResult(std::string executable, std::string version, std::string title, std::string source,
                                     std::string id)
    : gameVersion(std::move(version)), gameTitle(std::move(title)), gameExecutable(std::move(executable)),
      sourceName(std::move(source)), sourceId(std::move(id))
{
}

bool GameCaptureResult::foundResult(const Result &result) const
{
    std::lock_guard lock(m_lock);
    for (const Result &stored : m_results)
        if (stored.event == result.event)
            return true;
    return false;
}

void GameCaptureResult::insertResult(const Result &result)
{
    std::lock_guard lock(m_lock);
    if (foundResult(result))
        return;
    m_results.push_back(result);
    blog(300, "[game-capture : %s] Event of game capture. \n    exe: %s %s\n    game_title: %s\n    event: %s",
         sourceName.c_str(), gameExecutable.c_str(), gameVersion.c_str(), gameTitle.c_str(), result.event.c_str());
}

bool GameCaptureResult::isCaptured() const
{
    std::lock_guard lock(m_lock);
    for (const Result &stored : m_results)
        if (stored.captured)
            return true;
    return false;
}

std::string GameCaptureResult::getLastFailedResult() const
{
    std::lock_guard lock(m_lock);
    return m_results.empty() ? std::string("UnDefine error") : m_results.back().event;
}

std::vector<GameCaptureResult::Result> GameCaptureResult::results() const
{
    std::lock_guard lock(m_lock);
    return m_results;
}

void VEXBasic::productSourceNotify(calldata_t *params)
{
    OnSourceNotify(this, params);
}

void VEXBasic::productSourceMessage(calldata_t *params)
{
    OnSourceMessage(this, params);
}

void VEXBasic::productInvalidVideo(calldata_t *params)
{
    OnUseVideoException(this, params);
}

void VEXBasic::OnSourceNotify(void *data, calldata_t *params)
{
    VEXBasic *window = productWindow(data);
    if (!window)
        return;
    auto *source = static_cast<rir_source_t *>(calldata_ptr(params, "source"));
    const char *name = source ? rir_source_get_name(source) : nullptr;
    if (!name || !*name)
        return;
    const int message = int(calldata_int(params, "message"));
    const int subCode = int(calldata_int(params, "sub_code"));
    vex_async_call(window, [window, sourceName = QString::fromUtf8(name), message, subCode] {
        window->OnSourceNotifyAsync(sourceName, message, subCode);
    });
    if (message != kViewerCountRequest)
        return;
    const QByteArray record = buildPlatformViewerCount();
    VEX_LOG_INFO(VIEWCOUNT_SOURCE_MODULE, "source: %s, viewerCountEvent: %s", name, record.constData());
    vex_source_update_extern_params_json(source, record.constData(), subCode);
    if (window->IsStreamingActive()) {
        const QByteArray started = razeStartEvent(QJsonDocument::Indented);
        VEX_LOG_INFO(VIEWCOUNT_SOURCE_MODULE, "viewerCountEvent: %s", started.constData());
        vex_source_update_extern_params_json(source, started.constData(), subCode);
    }
}

QJsonObject VEXBasic::chatSourceSettingObject(const QString &sourceId)
{
    const int status = liveStatus();
    QJsonObject data{{"singlePlatform", status >= 1 && vex_get_actived_chat_channel_count() == 1}};
    int sequence = 0;
    int secondSequence = 0;
    vex_get_vexil_raze_seq(sequence, secondSequence);
    if (sequence > 0)
        data.insert("videoSeq", QString::number(sequence));
    QJsonArray sequences;
    for (int value : {sequence, secondSequence})
        if (value > 0)
            sequences.append(value);
    if (!sequences.isEmpty())
        data.insert("videoSeqs", sequences);
    const bool preparing = vex_is_create_souce_in_loading() || status > 0;
    if (sourceId == QLatin1String(kChatV2Source)) {
        data.insert("isShowFake", !preparing);
        if (!VEXLoginUserInfo::getInstance()->getOCPPlatformServiceName().isEmpty())
            data.insert("platformIcons", QStringLiteral("ocp=") + VEXLoginDataHandler::instance()->getOCB2BLogoUrl());
    } else {
        data.insert("preview", preparing ? "0" : "1");
    }
    // The session cookie is not handed to the page's script: a page that reads
    // it could send the user's session elsewhere. The pages carry their own
    // cookie store.
    data.insert("userCode", vex_get_vexil_usercode());
    return QJsonObject{{"type", "setting"}, {"data", data}};
}

void VEXBasic::OnSourceNotifyAsync(const QString &sourceName, int message, int subCode)
{
    if (vex_get_app_exiting())
        return;
    RIRSource source = vex_get_source_by_name(sourceName.toUtf8().constData());
    if (!source)
        return;
    if (vex_get_app_exiting()) {
        MAIN_LOG_WARN("Invalid invoking in %s, source: %p msg: %d code: %d", "OnSourceNotifyAsync",
                      static_cast<void *>(source.Get()), message, subCode);
        return;
    }
    const char *id = rir_source_get_id(source);
    const QString sourceId = QString::fromUtf8(id ? id : "");
    if (message == kChatRequest) {
        switch (subCode) {
        case 0:
        case 1:
        case 2: {
            const QByteArray setting = QJsonDocument(chatSourceSettingObject(sourceId)).toJson(QJsonDocument::Compact);
            vex_source_update_extern_params_json(source, setting.constData(), subCode);
            break;
        }
        case 3:
            if (IsStreamingActive())
                vex_source_update_extern_params_json(source, razeStartEvent(QJsonDocument::Compact).constData(), 3);
            break;
        case 4:
            resizeCTView();
            break;
        default:
            break;
        }
        return;
    }
    VEX_LOG_INFO(MAIN_SOURCE_MODULE, "Recieved source notify from [%s]. msg:%d code:%d",
                 sourceName.toUtf8().constData(), message, subCode);
    switch (message) {
    case kMediaError:
    case kResourceError:
        if (sourceId == QLatin1String("vexil_background_template_source"))
            emit backgroundTemplateSourceError(message, subCode);
        else
            vex_async_call(this,
                           [sourceName] { VEXVirtualBgManager::instance()->checkResourceInvalid({}, sourceName); });
        break;
    case kBgmMediaState:
    case kBgmLoopState:
    case kBgmPlayMode:
        m_bgmHost->sourceNotified(sourceName, message, subCode);
        break;
    case kCameraHdr:
        if (VEXBasicProperties *properties = openPropertiesWindow(this)) {
            if (subCode == 1)
                properties->showGuideText(QTStr("source.camera.notsupport.hdr"));
            else
                properties->hideGuideText();
        }
        break;
    case kFailedStatus:
        handleSourceFailedGuide(RIRGetWeakRef(source));
        break;
    default:
        break;
    }
}

void VEXBasic::handleSourceFailedGuide(const RIRWeakSource &weak)
{
    VEXBasicProperties *properties = openPropertiesWindow(this);
    if (!properties)
        return;
    const RIRSourceAutoRelease source(rir_weak_source_get_source(weak));
    RIRSource edited = properties->GetSource();
    if (!source || !edited)
        return;
    const char *notified = rir_source_get_uuid(source);
    const char *shown = rir_source_get_uuid(edited);
    if (!notified || !shown || strcmp(notified, shown) != 0)
        return;
    const int code = vex_source_get_failed_status_sub_code(source);
    if (code == properties->getFailedCode())
        return;
    const QString text = getFailedGuideText(code);
    if (text.isEmpty())
        properties->hideFailedText();
    else
        properties->showFailedText(text);
    properties->setFailedCode(code);
}

QString VEXBasic::getFailedGuideText(int subCode)
{
    const char *key = nullptr;
    switch (subCode) {
    case 1:
        key = "gamecapture.error.open.target.process";
        break;
    case 2:
        key = "gamecapture.error.blacklisted.process";
        break;
    case 3:
        key = "gamecapture.error.target.suspended";
        break;
    case 4:
        key = "gamecapture.error.init.pipe";
        break;
    case 5:
    case 6:
        key = "gamecapture.error.hook.direct.fail";
        break;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
        key = "gamecapture.error.other";
        break;
    case 201:
        key = "windowcapture.error.windowclosed";
        break;
    case 202:
        key = "windowcapture.error.windowinvisibe";
        break;
    case 299:
    case 399:
        key = "window.monitor.capture.error.unknown";
        break;
    case 301:
        key = "monitorcapture.error.nodisplay";
        break;
    case 401:
        key = "capture.mac.error.no.permission";
        break;
    case 499:
        key = "capture.mac.error.unknown";
        break;
    default:
        return {};
    }
    return QTStr(key);
}

void VEXBasic::OnSourceMessage(void *data, calldata_t *params)
{
    VEXBasic *window = productWindow(data);
    auto *message = static_cast<rir_data_t *>(calldata_ptr(params, "message"));
    // The data object is handed over with the signal: it is released here in every case.
    const RIRDataAutoRelease owned(message);
    auto *source = static_cast<rir_source_t *>(calldata_ptr(params, "source"));
    if (!window || !source || !message)
        return;
    const int eventType = int(calldata_int(params, "event_type"));
    if (eventType == kVstPluginSelected) {
        if (!rir_data_has_user_value(message, "vstPlugin"))
            return;
        const char *plugin = rir_data_get_string(message, "vstPlugin");
        const vex_log_fields_t fields{{"vstPlugin", plugin ? plugin : ""}};
        VEX_LOGEX(VEX_LOG_LEVEL_INFO, MAIN_FRAME_MODULE, fields, "[VST Plug-in: %p] New vst plugin: '%s' selected.",
                  static_cast<void *>(source), plugin ? plugin : "");
        return;
    }
    if (eventType != kGameCaptureEvent && eventType != kGameCaptured)
        return;
    auto text = [message](const char *key) {
        const char *value = rir_data_get_string(message, key);
        return std::string(value ? value : "");
    };
    const char *name = rir_source_get_name(source);
    const char *uuid = rir_source_get_uuid(source);
    const std::string key = text("game_title") + (uuid ? uuid : "");
    std::lock_guard lock(window->m_gameCaptureLock);
    std::shared_ptr<GameCaptureResult> &record = window->m_gameCaptureResults[key];
    if (!record) {
        const std::string executable = text("game_exe");
        const char *typeId = rir_source_get_id(source);
        record = std::make_shared<GameCaptureResult>(executable.empty() ? "Unknown" : executable, text("game_version"),
                                                     text("game_title"), name ? name : "", typeId ? typeId : "");
    }
    record->insertResult({text("game_event_type"), eventType == kGameCaptured});
}

std::shared_ptr<GameCaptureResult> VEXBasic::gameCaptureResult(const std::string &key) const
{
    std::lock_guard lock(m_gameCaptureLock);
    auto found = m_gameCaptureResults.find(key);
    return found == m_gameCaptureResults.end() ? nullptr : found->second;
}

void VEXBasic::OnUseVideoException(void *data, calldata_t *params)
{
    if (!productWindow(data))
        return;
    const char *output = calldata_string(params, "output_name");
    const char *plugin = calldata_string(params, "plugin_name");
    const QString name = QString::fromUtf8(output && *output ? output : (plugin ? plugin : ""));
    if (name.isEmpty())
        return;
    // Queued on the application object; a window without one (as in tests) takes it over.
    QObject *receiver = vex_studio_app() ? static_cast<QObject *>(vex_studio_app()) : static_cast<QObject *>(data);
    vex_async_call(vex::QObjectPtr<QObject>(receiver), [name] {
        // Over the main frame, or with no parent once the frame is gone.
        VEXAlertView::information(VEXMainView::instance(), QTStr("Alert.Title"),
                                  QTStr("thirdpartyplugin.alert.video.invalid").arg(name));
    });
}

void VEXBasic::includeHidenAudioToast(bool streamingStarted)
{
    config_t *global = GetGlobalConfig();
    if (streamingStarted && global && config_get_bool(global, cfg::kSectionBasicWindow, cfg::kRecordWhenStreaming))
        return;
    bool hidden = false;
    vex_enum_sources([&hidden](rir_source_t *source) {
        VEX_LOG_INFO(AUDIO_MIXER_MODULE, "SourceMixerHidden");
        RIRData priv = vex_get_source_private_setting(source);
        hidden = priv && rir_data_get_bool(priv, "mixer_hidden");
        return !hidden;
    });
    if (!hidden)
        return;
    vex_toast_message(vex_toast_info_type(3), QTStr("hide.audio.toast"), 5000);
    VEX_LOG_INFO(MAIN_NOTICE_MODULE, "The Audio Mixer has an audio project set to 'Hide'.");
}

void VEXBasic::notifySourceRazeEnd()
{
    const QByteArray ended = QJsonDocument(QJsonObject{{"type", "razeEnd"}}).toJson(QJsonDocument::Compact);
    VEX_LOG_INFO(CHAT_SOURCE_MODULE, "chatEvent: %s", ended.constData());
    vex_frontend_call_dispatch_js_event_cb("chatEvent", ended.constData());
    VEX_LOG_INFO(VIEWCOUNT_SOURCE_MODULE, "viewerCountEvent: %s", ended.constData());
    vex_frontend_call_dispatch_js_event_cb("viewerCountEvent", ended.constData());
}

bool VEXBasic::hasSourceMonitor()
{
    bool monitored = false;
    vex_enum_sources([&monitored](rir_source_t *source) {
        if ((rir_source_get_output_flags(source) & RIR_SOURCE_AUDIO) != 0 &&
            rir_source_get_monitoring_type(source) != RIR_MONITORING_TYPE_NONE)
            monitored = true;
        return !monitored;
    });
    return monitored;
}

void VEXBasic::rehearsalSwitchedToRaze()
{
    if (!m_liveIndicatorsOn)
        updateRazeStartUI();
    MAIN_LOG_INFO("rehearsal switched to a broadcast");
    VEXPlatformApi::instance()->doStartKdalMaxTimeRazeTimer();
}
