#pragma once
// Names of the platform layer: the service-type tables and the global
// configuration value of the chosen Twitch ingest server.
#include "vex-platform-types.h"

// Section and key of the Twitch ingest server the user chose (unsigned).
extern const char *const KeyConfigRazeInfo;
extern const char *const KeyTwitchServer;

// Indexed by VEXServiceType: display names (also matched against a channel's
// platform name), stream-service names used when stream settings are saved,
// and the upper-case names sent to the own service and the chat page.
extern const char *const NamesForChannelType[VEXServiceTypeCount];
extern const char *const NamesForSettingId[VEXServiceTypeCount];
extern const char *const NamesForRazeStart[VEXServiceTypeCount];
