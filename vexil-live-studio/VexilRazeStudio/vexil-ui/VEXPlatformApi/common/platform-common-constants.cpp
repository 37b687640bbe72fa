#include "platform-common-constants.h"

const char *const KeyConfigRazeInfo = "RazeInfo";
const char *const KeyTwitchServer = "TwitchServer";

const char *const NamesForChannelType[VEXServiceTypeCount] = {
    "Custom RTMP",         "Twitch",  "YouTube", "Facebook",       "KASTO", "ORBIN TV", "TRIBU", "afreecaTV",
    "Orbin Vudizara RAZE", "Twitter", "TAVIK",   "ORBIN Cloud B2B"};
const char *const NamesForSettingId[VEXServiceTypeCount] = {
    "",        "Twitch",         "YouTube",   "Facebook Raze",       "Kasto",
    "OrbinTv", "TRIBU",          "AFREECATV", "Orbin Vudizara RAZE", "Twitter",
    "TAVIK",   "ORBIN Cloud B2B"};
const char *const NamesForRazeStart[VEXServiceTypeCount] = {"CUSTOM",       "TWITCH",  "YOUTUBE", "FACEBOOK",
                                                            "KASTO",        "ORBINTV", "TRIBU",   "AFREECATV",
                                                            "VUDIZARALIVE", "TWITTER", "TAVIK",   "OCP"};
