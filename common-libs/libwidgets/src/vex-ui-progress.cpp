#include "vex-ui-progress.h"

#include "widgets-log.h"

#include <vex-app-info.h>
#include <vex-cmdline.h>
#include <vex-process.h>

#include <QList>
#include <QPair>

namespace {

const QList<QPair<int, QString>> &progressTable()
{
    // Function-local static: built once, thread-safe.
    static const QList<QPair<int, QString>> table = {
        {0, QStringLiteral("000: Launch vexl")},
        {5, QStringLiteral("005: Loading vexil locale")},
        {10, QStringLiteral("010: Loading vexil themes")},
        {12, QStringLiteral("012: Loading vexil user directories")},
        {15, QStringLiteral("015: Loading vexil user datas")},
        {20, QStringLiteral("020: Loading vexil app datas")},
        {30, QStringLiteral("030: init core libraries")},
        {38, QStringLiteral("038: Loading vexil main window")},
        {45, QStringLiteral("045: init audio")},
        {50, QStringLiteral("050: init video")},
        {70, QStringLiteral("070: Loading scenes and sources start")},
        {98, QStringLiteral("098: Loading scenes and sources")},
        {100, QStringLiteral("100: show main view")},
        {200, QStringLiteral("Vexil is up and running")},
    };
    return table;
}

} // namespace

QString vex_get_process_code_str(Progress code, bool next)
{
    const auto &table = progressTable();
    const int value = static_cast<int>(code);
    for (int i = 0; i < table.size(); ++i) {
        if (table[i].first != value)
            continue;
        if (!next)
            return table[i].second;
        return i + 1 < table.size() ? table[i + 1].second : table[i].second;
    }
    // An unknown code: nothing, or the first step after launch.
    return next ? table[1].second : QString();
}

vex_process_t *vex_create_loading_app(const QString &session, const QString &subSession)
{
    const QString program = vex_get_app_dir() + QStringLiteral("/VEXAppLoadingView");
    const QList<QString> arguments = {
        shared_values::k_launcher_command_locale + vex_vexil_get_locale(),
        shared_values::k_launcher_command_log_vexil_session + session,
        shared_values::k_launcher_command_log_sub_vexil_session + subSession,
        shared_values::k_launcher_vexil_version + vex_get_vexil_version_string(),
        shared_values::k_launcher_command_vexil_pid + QString::number(vex_current_process_id()),
    };
    vex_process_t *process = vex_process_create(program, arguments, false);
    if (!process) {
        VEXW_ERROR("loadingApp", "create app loading process failed, error: %d", static_cast<int>(vex_last_error()));
        return nullptr;
    }
    return process;
}

void vex_destory_loading_app(vex_process_t *process)
{
    if (!process)
        return;
    vex_process_terminate(process, 0);
    vex_process_destroy(process);
}
