#include "init-codes.h"

QString getExceptionAlertString(VEXCode::init_exception_code code)
{
    switch (code) {
    case VEXCode::common:
        return QStringLiteral("Failed to initialize, common error.");
    case VEXCode::engine_not_support:
        return QStringLiteral("Failed to initialize, not support engine driver.");
    case VEXCode::engine_param_error:
        return QStringLiteral("Failed to initialize, engine param error.");
    case VEXCode::engine_not_support_dx_version:
        return QStringLiteral("Failed to initialize, not support dx version.");
    case VEXCode::failed_init_global_config:
        return QStringLiteral("Failed to initialize, failed init global config.");
    case VEXCode::failed_create_profile_directory:
        return QStringLiteral("Failed to initialize, failed create profile directory.");
    case VEXCode::failed_find_locale_file:
        return QStringLiteral("Failed to initialize, not fond locale files.");
    case VEXCode::failed_open_locale_file:
        return QStringLiteral("Failed to initialize, failed open locale file.");
    case VEXCode::failed_load_theme:
        return QStringLiteral("Failed to initialize, failed load theme.");
    case VEXCode::failed_load_locale:
        return QStringLiteral("Failed to initialize, failed load locale.");
    case VEXCode::failed_init_application_bunndle:
        return QStringLiteral("Failed to initialize, failed init application bunndle.");
    case VEXCode::failed_create_required_user_directory:
        return QStringLiteral("Failed to initialize, failed create user directory.");
    case VEXCode::failed_unknow_exception:
        return QStringLiteral("Failed to initialize, unknown exception.");
    case VEXCode::failed_fasoo_reason:
        return QStringLiteral("Failed to initialize, fasoo reason.");
    case VEXCode::vexil_already_running:
        return QStringLiteral("vexil is already running.");
    default:
        return {};
    }
}

QString getLaunchFailedText(VEXCode::init_exception_code code)
{
    return QStringLiteral("0x%1%2").arg(QString::number(int(code), 16), vex_get_init_exit_code_str(code));
}
