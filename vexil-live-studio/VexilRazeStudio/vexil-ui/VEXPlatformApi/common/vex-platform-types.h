#pragma once
// Types the whole platform layer shares: service types, output sides and the
// live-status words.
#include <QMetaType>

// The platform number of platform objects and channel records.
enum class VEXServiceType : int {
    CustomRtmp = 0,
    Twitch = 1,
    YouTube = 2,
    Facebook = 3,
    Kasto = 4,
    OrbinTV = 5,
    Tribu = 6,
    AfreecaTV = 7,
    OrbinVudizaraRaze = 8,
    Twitter = 9,
    Tavik = 10,
    OCB2B = 11,
};
constexpr int VEXServiceTypeCount = 12;

// The output a platform streams on.
enum DualOutputType : int { Horizontal = 0, Vertical = 1, All = 2 };

// Status words of a live-status message.
enum class VEXPlatformMqttStatus : int {
    Unknown = 0,
    OnBroadcast = 1,
    EndBroadcast = 2,
    ConnectingToServer = 3,
    CannotFindServer = 4,
    CannotConnectToServer = 5,
    CannotAuthToServer = 6,
    CannotConnectToPath = 7,
    WaitingToBroadcast = 8,
};

// Kinds of live-status message offered to a platform before the manager acts.
enum class VEXPlatformMqttTopic : int {
    Statistics = 1,
    RazeFinishedByPlatform = 2,
    RequestBroadcastEnd = 3,
    RequestAccessToken = 4,
    BroadcastStatus = 6,
    SimulcastUnstable = 7,
};

Q_DECLARE_METATYPE(DualOutputType)
