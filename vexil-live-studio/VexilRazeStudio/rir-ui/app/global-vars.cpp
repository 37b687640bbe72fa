#include "global-vars.h"

namespace GlobalVars {

std::string vexilSession;
std::string vexilSubSession;
std::string logUserID;
std::string maskingLogUserID;
std::chrono::steady_clock::time_point startTime;
bool isStartByDaemon = false;
bool isLogined = true;
QByteArray videoAdapter;

bool safe_mode = false;
bool disable_3p_plugins = false;

bool opt_start_streaming = false;
bool opt_start_recording = false;
bool opt_start_replaybuffer = false;
bool opt_start_virtualcam = false;
bool opt_studio_mode = false;
bool opt_minimize_tray = false;
bool opt_always_on_top = false;
bool opt_allow_opengl = false;
bool opt_disable_updater = false;
bool opt_disable_missing_files_check = false;
bool steam = false;
std::string opt_starting_scene;
bool restart = false;

} // namespace GlobalVars

namespace LocalGlobalVars {

std::string opt_starting_collection;
std::string opt_starting_profile;
bool disable_shutdown_check = false;

} // namespace LocalGlobalVars
