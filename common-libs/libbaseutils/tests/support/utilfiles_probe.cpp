// A program of the bundle's bin folder that the file, identity and platform
// tests start: it prints its folders, restarts itself through the relauncher,
// or runs the single-instance check.
//
//   --probe-mode=paths [--probe-remove-self] prints key=value lines (after removing its own file)
//   --probe-mode=restart --probe-out=FILE   appends "pid args" and restarts once
//   --probe-mode=single --probe-out=FILE --probe-name=NAME

#include "vex-app-info.h"
#include "vex-cmdline.h"
#include "vex-mac-api.h"
#include "vex-path.h"
#include "vex-single-instance.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

// Sets a second instance apart from a woken first one (0), one that timed out (5) and an unknown
// mode (2).
constexpr int kAlreadyRunningExitCode = 116;

// The file is closed again on return, so each line is written out before the process goes on to
// restart or wait. Append mode lets several processes share one file. A path that can't be opened,
// such as the empty one of a missing --probe-out, drops the line.
void append(const QString &path, const QString &line)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        file.write((line + QLatin1Char('\n')).toUtf8());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    vex_set_cmdline_args(argc, argv);
    const QStringList args = vex_cmdline_args();
    const QString mode = vex_cmdline_get_arg(args, QStringLiteral("--probe-mode=")).value_or(QString());
    const QString out = vex_cmdline_get_arg(args, QStringLiteral("--probe-out=")).value_or(QString());

    if (mode == QLatin1String("paths")) {
        // As when the program file is replaced while the program runs.
        if (args.contains(QStringLiteral("--probe-remove-self"))) {
            char self[4096];
            // readlink writes no terminating zero, so the string below is built from the returned
            // length. Once the file is unlinked, the link reads with " (deleted)" behind the path;
            // the folders printed below are looked up in that state.
            const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
            if (length <= 0 || ::unlink(std::string(self, length).c_str()) != 0)
                return 5;
        }
        std::printf("bundle=%s\n", qPrintable(vex_libutil_api_mac::vex_get_bundle_dir()));
        std::printf("resource=%s\n", qPrintable(vex_get_app_resource_dir()));
        std::printf("user-data=%s\n", qPrintable(vex_get_app_user_data_dir_path(QString(), false)));
        std::printf("temp=%s\n", qPrintable(vex_get_temp_dir()));
        std::printf("product-type=%d\n", vex_product_type());
        return 0;
    }
    if (mode == QLatin1String("restart")) {
        // Written before the --restarted test so that both runs leave a line, each with its own
        // pid.
        append(out,
               QString::number(QCoreApplication::applicationPid()) + QLatin1Char(' ') + args.join(QLatin1Char(' ')));
        // Ends the chain: without this the restarted process would start yet another one.
        if (args.contains(QStringLiteral("--restarted")))
            return 0;
        const bool started = vex_libutil_api_mac::vex_restart_mac_app({QStringLiteral("--probe-mode=restart"),
                                                                       QStringLiteral("--probe-out=") + out,
                                                                       QStringLiteral("--restarted")});
        return started ? 0 : 4;
    }
    if (mode == QLatin1String("single")) {
        const QString name = vex_cmdline_get_arg(args, QStringLiteral("--probe-name=")).value_or(QString());
        const std::wstring wide = name.toStdWString();
        if (vex_libutil_api_mac::vex_check_mac_app_is_existed(wide.c_str())) {
            append(out, QStringLiteral("secondary"));
            return kAlreadyRunningExitCode;
        }
        // Connected before "primary" is written, so whoever waits for that line can start a second
        // instance without its wake-up being missed.
        QObject::connect(VEXSingleInstance::instance(), &VEXSingleInstance::wakeUpRequested, &app,
                         [&](const QStringList &handedOver) {
                             append(out, QStringLiteral("woken ") + handedOver.join(QLatin1Char(' ')));
                             app.exit(0);
                         });
        append(out, QStringLiteral("primary"));
        // Ends a primary that nobody wakes within 60 seconds, so a failed test leaves no process
        // behind.
        QTimer::singleShot(60000, &app, [&] { app.exit(5); });
        return app.exec();
    }
    std::fprintf(stderr, "unknown probe mode\n");
    return 2;
}
