// The entry of VexilRazeStudio.
#include <RIRApp.h>
#include <VEXApp.h>
#include <global-vars.h>
#include <log-bridge.h>
#include <platform-signals.h>
#include <platform.h>
#include <process-start.h>
#include <run-program.h>
#include <start-options.h>

#include <vex-app-info.h>
#include <vex-cmdline.h>
#include <vex-crashscan.h>
#include <vex-daemon-key.h>
#include <vex-mac-wrappers.h>
#include <vex-performance.h>

#include <rir/base.h>
#include <rir/bmem.h>
#include <rir/platform.h>
#include <rir/rir-core.h>

#include <curl/curl.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// On a first start the user folder does not exist yet: it is made first.
void writeSafeModeMarker()
{
    char *folder = os_get_config_path_ptr("VexilRazeStudio");
    char *path = os_get_config_path_ptr("VexilRazeStudio/safe_mode");
    if (folder && path && !os_file_exists(path) &&
        (os_mkdirs(folder) == MKDIR_ERROR || !os_quick_write_utf8_file(path, nullptr, 0, false)))
        blog(LOG_WARNING, "the safe-mode marker '%s' could not be written", path);
    bfree(path);
    bfree(folder);
}

void removeSafeModeMarker()
{
    char *path = os_get_config_path_ptr("VexilRazeStudio/safe_mode");
    if (path)
        os_unlink(path);
    bfree(path);
}

} // namespace

int main(int argc, char **argv)
{
    vex::performance::VEXFunctionStats stats(vex::performance::VEXStats::top(), "main", __FILE__, __LINE__, "");
    vex::performance::VEXGlobalStats::globalStart("VEXILStartup", __FILE__, __LINE__, "VEXIL Startup Time");
    vex_set_cmdline_args(argc, argv);
    GlobalVars::startTime = std::chrono::steady_clock::now();
    InstallNSApplicationSubclass();

    if (!vex_install_program_signals(RIRApp::SigIntSignalHandler)) {
        std::perror("pthread_sigmask");
        return 1;
    }

    VEXApp::generateVexilSessionAndSubSession(argc, argv);
    log_init(GlobalVars::vexilSession.c_str(), GlobalVars::startTime, GlobalVars::vexilSubSession.c_str());
    VEX_LOG_INFO("main/main-frame", "============================ VEXIL APP Startup ============================");
    VEX_LOG_INFO("main/main-frame", "vexil session = %s,\tvexil subSession = %s", GlobalVars::vexilSession.c_str(),
                 GlobalVars::vexilSubSession.c_str());
    rir_set_cmdline_args(argc, argv);

    vex_set_vexil_sub_session(GlobalVars::vexilSubSession);
    vex_set_vexil_pid(std::to_string(::getpid()));
    vex_catch_unhandled_exceptions(vex_get_app_pn().toStdString(), "");

    switch (ParseStartOptions(argc, argv)) {
    case StartOptionsResult::Help:
        std::fputs(StartHelpText(), stdout);
        std::fflush(stdout);
        log_cleanup();
        return 0;
    case StartOptionsResult::Version:
        std::printf("RIR Studio - %s\n", RIRApp::GetVersionString(false).c_str());
        std::fflush(stdout);
        log_cleanup();
        return 0;
    case StartOptionsResult::Run:
        break;
    }

    if (!LocalGlobalVars::disable_shutdown_check)
        writeSafeModeMarker();
    curl_global_init(CURL_GLOBAL_ALL);
    vex_prepare_browser_sandbox();
    vex_prepare_window_graphics();

    const int result = run_program(argc, argv);
    // The daemon that watches this process reads how it ended from its exit stage.
    if (result != 0)
        vex_record_daemon_exit_code(result);

    removeSafeModeMarker();
    blog(LOG_INFO, "Number of memory leaks: %ld", bnum_allocs());
    log_cleanup();
    return result;
}
