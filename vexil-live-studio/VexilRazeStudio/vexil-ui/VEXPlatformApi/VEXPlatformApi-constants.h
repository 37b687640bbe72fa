#pragma once
// Names of the platform manager: analytics record fields and paths, the
// live-status topics, the chat bridge's event name and the timers.
#include <QString>

// Fields of the live and record analytics records.
inline const QString ANALOG_IS_SUCCESS_KEY = QStringLiteral("isSuccess");
inline const QString ANALOG_FAIL_CODE_KEY = QStringLiteral("failCode");
inline const QString ANALOG_FAIL_REASON_KEY = QStringLiteral("failReason");
inline const QString ANALOG_LIVERECORD_SCENE_COUNT_KEY = QStringLiteral("sceneCount");
inline const QString ANALOG_LIVERECORD_SOURCE_COUNT_KEY = QStringLiteral("sourceCount");

namespace platform_api_constants {

inline constexpr const char *kLiveRecordPath = "/vexilpc/liverecord";
inline constexpr const char *kCodecPath = "/vexilpc/license/codec";
inline constexpr const char *kSceneTemplatePath = "/vexilpc/scenetemplate";
inline constexpr const char *kBgTemplatePath = "/vexilpc/effect/bgtemplate";
inline constexpr const char *kCameraDevicePath = "/vexilpc/widget/cameradevice";

// Live-status topics of one broadcast ("%1" the video sequence), in the
// order they are subscribed.
inline constexpr const char *kTopicStat = "vexil/raze/%1/pub/stat";
inline constexpr const char *kTopicStatus = "vexil/raze/%1/priv/status";
inline constexpr const char *kTopicChat = "vexil/raze/%1/pub/chat";

// The script event of the chat-page bridge.
inline constexpr const char *kWebEventName = "vexil_events";

// Deployment settings of the live-status broker. The port and the user are
// plain settings, the password a secret one.
inline constexpr const char *kMqttPortSetting = "hosts.mqttBrokerPort";
inline constexpr const char *kMqttUserSetting = "ids.mqttUser";
inline constexpr int kMqttDefaultPort = 80;
inline constexpr int kMqttKeepAliveSeconds = 10;

inline constexpr int kMqttWatchdogMs = 30000;
inline constexpr int kToastMs = 5000;
inline constexpr int kExitStopWaitMs = 15000;
// How long the manager waits for a live-status loop thread to end when it goes.
inline constexpr int kMqttJoinMs = 3000;

inline constexpr const char *kFlowEvent = "RazeStatus";
inline constexpr const char *kEndViewModule = "main/end";
inline constexpr const char *kOutputModule = "main/output";

} // namespace platform_api_constants
