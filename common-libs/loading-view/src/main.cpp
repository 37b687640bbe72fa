// The loading window: shown while the main program starts; it ends when the
// main program stops it or when the main program's process ends.

#include "loading-options.h"
#include "loading-window.h"

#include <liblog.h>
#include <vex-app-info.h>
#include <vex-crashscan.h>
#include <vex-cmdline.h>
#include <vex-process.h>

#include <QApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

void quitOnSignal(int)
{
    // Only async-signal-safe work here: the event loop polls the flag.
    g_stopRequested = 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Started with a reduced environment and no display: draw off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    vex_set_cmdline_args(argc, argv);

    LoadingOptions options;
    QString error;
    if (!loading_parse_options(QCoreApplication::arguments(), &options, &error)) {
        std::fprintf(stderr, "VEXAppLoadingView: %s\n", qPrintable(error));
        return 2;
    }
    if (!options.locale.isEmpty())
        QLocale::setDefault(QLocale(options.locale));
    const QByteArray version = options.version.toUtf8();
    const QByteArray session = options.session.toUtf8();
    vex_vexil_log_init(version.constData(), "vexil-app-loading", session.constData());
    // A crash leaves its report under the caches folder, in this program's own name.
    vex_catch_unhandled_exceptions(vex_get_app_pn().toStdString(), "");

    // Ends with the process that started us, or when told to (SIGTERM).
    if (!vex_is_valid_process_id(options.parentPid)) {
        std::fprintf(stderr, "VEXAppLoadingView: parent process %u is gone\n", options.parentPid);
        return 3;
    }
    std::signal(SIGTERM, quitOnSignal);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [&]() {
        if (g_stopRequested || !vex_is_valid_process_id(options.parentPid))
            QCoreApplication::exit(0);
    });
    watch.start(100);

    loading_install_translator(options.locale);
    LoadingWindow window(options.version);
    window.show();
    std::printf("loading window shown: locale=%s session=%s sub-session=%s version=%s pid=%u text=%s\n",
                qPrintable(options.locale), qPrintable(options.session), qPrintable(options.subSession),
                qPrintable(options.version), options.parentPid, window.statusText().toUtf8().constData());
    std::fflush(stdout);

    const int code = app.exec();
    vex_log_cleanup();
    return code;
}
