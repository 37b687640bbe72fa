#pragma once
// The go-live flow's shared numbers: the manager's live states, who ended a
// broadcast, the abort reasons and the end-view page types.
#include <QString>

// The manager's live state; stored and compared as its number.
enum RazeStatus : int {
    Normal = 0,
    PrepareRaze = 1,
    RazePrepared = 2,
    RazeStarted = 3,
    AllRazeStarted = 4,
    PrepareFinish = 5,
    RazeToStop = 6,
    RazeStopped = 7,
    RazeEnded = 8,
};

// Who ended a broadcast.
enum EndRazeType : int {
    EndRazeNormal = 0,
    EndRazeByMqtt = 1,
    EndRazeByRir = 3,
    EndRazeOther = 4,
};

// The short reason of a live abort.
enum RazeAbortStage : int {
    RazeAbortStartApi = 0,
    RazeAbortDirectStartApi = 1,
    RazeAbortDuplicatedStreaming = 2,
    RazeAbortDisabledOutput = 3,
    RazeAbortSetupPushStreaming = 4,
    RazeAbortPreparePushStreaming = 5,
    RazeAbortRirErrorCode = 6,
    RazeAbortMqttFinishedByPlatform = 7,
    RazeAbortMqttRequestBroadcastEnd = 8,
    RazeAbortMqttSimulcastUnstable = 9,
};

// The detailed reason of a live abort.
enum RazeAbortDetailStage : int {
    RazeAbortDetailNotJson = 0,
    RazeAbortDetailRequestFailed = 1,
    RazeAbortDetailTimeout = 2,
    RazeAbortDetailJsonReply = 3,
    RazeAbortDetailDuplicatedStreaming = 4,
    RazeAbortDetailDisabledOutput = 5,
    RazeAbortDetailSetupPushStreaming = 6,
    RazeAbortDetailPreparePushStreaming = 7,
    RazeAbortDetailRirError = 8,
    RazeAbortDetailMqttFinishedByPlatform = 9,
    RazeAbortDetailMqttRequestBroadcastEnd = 10,
    RazeAbortDetailMqttSimulcastUnstable = 11,
};

// The page of the live-end dialog.
enum VEXEndPageType : int {
    EndPageRecord = 1,
    EndPageRehearsal = 2,
    EndPageRaze = 3,
};

// Keys of a live abort's information.
inline const QString RAZE_ABORT_STATUS_CODE_KEY = QStringLiteral("statusCode");
inline const QString RAZE_ABORT_ERROR_CODE_KEY = QStringLiteral("errorCode");
inline const QString RAZE_ABORT_REQUEST_URL_KEY = QStringLiteral("requestURL");
inline const QString RAZE_ABORT_JSON_TEXT_KEY = QStringLiteral("jsonText");
