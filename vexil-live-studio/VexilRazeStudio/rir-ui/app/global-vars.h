#pragma once
// The start state of the program: written on the main thread by the entry and
// the start sequence before the event loop runs, read everywhere after.
#include <QByteArray>

#include <chrono>
#include <string>

namespace GlobalVars {

extern std::string vexilSession;
extern std::string vexilSubSession;
// The user code and its hashed form that the log lines carry (UTF-8).
extern std::string logUserID;
extern std::string maskingLogUserID;
extern std::chrono::steady_clock::time_point startTime;
extern bool isStartByDaemon;
extern bool isLogined;
extern QByteArray videoAdapter;

extern bool safe_mode;
extern bool disable_3p_plugins;

extern bool opt_start_streaming;
extern bool opt_start_recording;
extern bool opt_start_replaybuffer;
extern bool opt_start_virtualcam;
extern bool opt_studio_mode;
extern bool opt_minimize_tray;
extern bool opt_always_on_top;
extern bool opt_allow_opengl;
extern bool opt_disable_updater;
extern bool opt_disable_missing_files_check;
extern bool steam;
extern std::string opt_starting_scene;
// Saved settings take effect only after a restart of the program.
extern bool restart;
// The Twitch server list of the custom server editor came from the start-up
// ingest list (true) or from librir (false).
extern bool g_bUseAPIServer;

} // namespace GlobalVars

namespace LocalGlobalVars {

extern std::string opt_starting_collection;
extern std::string opt_starting_profile;
extern bool disable_shutdown_check;

} // namespace LocalGlobalVars
