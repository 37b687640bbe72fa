#pragma once

// Exit codes of the main program: start-up failures, run-time time-outs, an
// engine error and a crash, with the questions the daemon and the logger ask.

#include <QObject>
#include <QString>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

class VEXCode
{
    Q_GADGET
public:
    enum init_exception_code : int {
        init_code_min = 100,
        common = 101,
        engine_not_support = 102,
        engine_param_error = 103,
        engine_not_support_dx_version = 104,
        failed_init_global_config = 105,
        failed_create_profile_directory = 106,
        failed_find_locale_file = 107,
        failed_open_locale_file = 108,
        failed_load_theme = 109,
        failed_load_locale = 110,
        failed_init_application_bunndle = 111,
        failed_create_required_user_directory = 112,
        failed_unknow_exception = 113,
        failed_fasoo_reason = 114,
        failed_startup_rir = 115,
        vexil_already_running = 116,
        init_code_max = 150,
        running_exit_code_min = 150,
        timeout_by_encoder = 151,
        timeout_by_source = 152,
        timeout_by_shutdown = 153,
        running_exit_code_max = 200,
        rir_engine_error = 201,
        crashed_exit_code = 202,
    };
    Q_ENUM(init_exception_code)
};

// A start-up failure: strictly between init_code_min and init_code_max.
bool vex_is_init_exit_code(VEXCode::init_exception_code code);
// The name of the first enumerator with that value; empty for other values.
QString vex_get_init_exit_code_str(VEXCode::init_exception_code code);
// Whether the exit-watch daemon starts the program again: not after a normal
// exit (0), a kill (9), a start-up failure or a run-time time-out (101-199).
bool vex_is_repull_exit_code(int code);

VEX_BASEUTILS_END_EXPORTS
