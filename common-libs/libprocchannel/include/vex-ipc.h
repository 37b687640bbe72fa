#pragma once

// What both ends of the inter-process channel share: the events a side reports
// to its application and the life state of a sub-process.

#include <QHash>
#include <QString>
#include <QVariant>

#include "vex-procchannel-export.h"

VEX_PROCCHANNEL_BEGIN_EXPORTS

namespace vex::ipc {

enum class Event {
    MainprocExited = 0,
    SocketConnected = 1,
    SocketDisconnected = 2,
    SubprocExiting = 3,
    SubprocExited = 4,
    SubprocStatusChanged = 5,
    SubprocProgressChanged = 6,
    RequireClose = 7,
    MsgReceived = 8,
};

enum class Status {
    Idle = 0,
    Starting = 1,
    Running = 2,
    CloseRequested = 3,
    Stopping = 4,
    Stopped = 5,
};

// Progress of a close request made by a sub-process.
enum class CloseState {
    None = 0,
    Requested = 1,
    Received = 2,
    Known = 3,
    MainExited = 4,
};

// What a sub-process waits for after asking the main process to close.
enum class WaitWay {
    WaitExit = 0,
    WaitReceived = 1,
    WaitKnown = 2,
};

using EventParams = QHash<QString, QVariant>;

const char *vex_ipc_event_name(Event event);

} // namespace vex::ipc

VEX_PROCCHANNEL_END_EXPORTS
