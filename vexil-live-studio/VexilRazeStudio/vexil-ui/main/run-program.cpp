#include "run-program.h"

#include "VEXApp.h"
#include "main-log.h"

#include <RIRTranslator.h>
#include <global-vars.h>
#include <VolumeAccessibleInterface.h>
#include <platform.h>
#include <process-start.h>
#include <start-options.h>

#include <VEXErrorHandler.h>
#include <vex-async.h>
#include <vex-cmdline.h>
#include <vex-frontend-paths.h>
#include <vex-path.h>
#include <vex-performance.h>
#include <vex-ui-modal.h>

#include <rir/base.h>
#include <rir/profiler.h>
#include <rir/rir-core.h>

#include <QAccessible>
#include <QFont>
#include <QFontDatabase>
#include <QSettings>

#include <memory>

QAccessibleInterface *accessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("VolumeSlider") && object && object->isWidgetType())
        return new VolumeAccessibleInterface(static_cast<QWidget *>(object));
    return nullptr;
}

// Outside any namespace: the resource's initialiser is a global function.
static void initAppFonts()
{
    Q_INIT_RESOURCE(app_fonts);
}

bool vex_register_app_fonts()
{
    initAppFonts();
    bool all = true;
    for (const char *font : {":/fonts/OpenSans-Regular.ttf", ":/fonts/OpenSans-Bold.ttf", ":/fonts/OpenSans-Italic.ttf",
                             ":/outro/Pretendard-Regular.ttf"}) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(font)) < 0) {
            MAIN_LOG_WARN("the font %s could not be registered", font);
            all = false;
        }
    }
    // The outro asks for "Pretendard Regular", the font's full name, which macOS matches and this
    // platform's font database does not: the full name stands for the family here.
    QFont::insertSubstitution(QStringLiteral("Pretendard Regular"), QStringLiteral("Pretendard"));
    return all;
}

namespace {

void scanLaunchArguments(VEXApp &app)
{
    QString daemonSession;
    QString retryLimit;
    for (const QString &argument : vex_cmdline_args()) {
        const QString path = RunningPathFromArgument(argument);
        if (!path.isEmpty()) {
            APP_FLOW_INFO("set vsc path: %s", qUtf8Printable(vex_get_path_file_name(path)));
            app.SetOpenFilePath(path.toStdString());
        } else if (argument == QLatin1String("--from-type=daemon")) {
            GlobalVars::isStartByDaemon = true;
        } else if (argument.startsWith(QLatin1String("--log-vexil-session="))) {
            daemonSession = argument.mid(int(sizeof("--log-vexil-session=")) - 1);
        } else if (argument.startsWith(QLatin1String("--vexil-daemon-limit-retry-count="))) {
            retryLimit = argument.mid(int(sizeof("--vexil-daemon-limit-retry-count=")) - 1);
        }
    }
    APP_FLOW_INFO("vexil is started by daemon process:%d, the daemon vexil session is: %s, limit retry count:%s",
                  GlobalVars::isStartByDaemon ? 1 : 0, qUtf8Printable(daemonSession), qUtf8Printable(retryLimit));
}

int configPathCallback(char *buffer, size_t size, const char *relative)
{
    return GetAppConfigPath(buffer, size, relative);
}

} // namespace

int run_program(int argc, char **argv)
{
    vex::performance::VEXFunctionStats stats(vex::performance::VEXStats::top(), "run_program", __FILE__, __LINE__, "");
    vex_update_vexil_version(2, 0, 2, 271);
    vex_set_config_path(configPathCallback);

    profiler_name_store_t *nameStore = profiler_name_store_create();
    profiler_start();
    profile_register_root("run_program_init", 0);
    profile_start("run_program_init");
    VEXApp::ScopeProfiler profiler{"run_program_init", true};

    int result = -1;
    QCoreApplication::addLibraryPath(QStringLiteral("."));
    InstallNSThreadLocks();

    if (!isInBundle()) {
        blog(LOG_ERROR, "RIR cannot be run as a standalone binary on macOS. Run the Application bundle instead.");
    } else {
        {
            QSettings settings(QStringLiteral("vexillive"), QStringLiteral("vexillivestudio"));
            settings.setValue(QStringLiteral("NSFullScreenMenuItemEverywhere"), false);
        }
        qputenv("QT_NO_SUBTRACTOPAQUESIBLINGS", "1");

        VEXApp app(argc, argv, nameStore);
        vex_prepare_window_composition();
        VEXErrorHandler::instance();
        APP_FLOW_INFO("install language translator");
        auto translator = std::make_unique<RIRTranslator>();
        QCoreApplication::installTranslator(translator.get());

        scanLaunchArguments(app);

        QAccessible::installFactory(accessibleFactory);
        vex_register_app_fonts();
        QPalette palette = QApplication::palette();
        palette.setBrush(QPalette::Active, QPalette::Link, QColor(37, 142, 221));
        palette.setBrush(QPalette::Active, QPalette::LinkVisited, QColor(37, 142, 221));
        QApplication::setPalette(palette);

        result = VEXApp::runProgram(app, argc, argv, profiler);
        vex_set_app_exiting(true);

        QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }
    if (profiler.running) {
        profile_end(profiler.name);
        profiler.running = false;
    }

    profiler_stop();
    profiler_snapshot_t *snapshot = profile_snapshot_create();
    profiler_print(snapshot);
    profiler_print_time_between_calls(snapshot);
    profiler_free();
    profile_snapshot_free(snapshot);
    profiler_name_store_free(nameStore);
    return result;
}
