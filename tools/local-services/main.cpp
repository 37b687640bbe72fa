// vexil-local-services: the product's services, an RTMP ingest and an MQTT broker on
// 127.0.0.1, and the deployment file that points the studio at them. Runs until SIGINT,
// SIGTERM or SIGHUP, then stops everything it started.

#include "LocalServices.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <cstdio>

#include <signal.h>
#include <unistd.h>

namespace {

// Read end first, then write end. It is a global because a signal handler gets no context pointer;
// main fills it before it installs the handler, so the handler never writes to the initial -1.
int g_signalPipe[2] = {-1, -1};

// Runs at whatever point the signal interrupts, where only async-signal-safe calls are allowed. It
// therefore touches no Qt object and only passes a byte through the pipe; the notifier in main
// does the rest from the event loop.
void onSignal(int number)
{
    const char byte = char(number);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

// GenericDataLocation is shared by all programs and does not include the application name, so the
// folder name is appended here, giving ~/.local/share/vexil-local-services under the usual XDG
// settings.
QString defaultStateFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/vexil-local-services");
}

// Returns false only for an option that was given with a bad value. In that case, and when the
// option is absent, port keeps what it held, so the default in the options struct stands.
bool readPort(const QCommandLineParser &parser, const QString &name, quint16 &port)
{
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const uint value = parser.value(name).toUInt(&ok);
    // "abc", "-1" and an empty value fail in toUInt; 70000 parses but is out of range. Without the
    // range check the cast below would wrap it to 4464.
    if (!ok || value > 65535)
        return false;
    port = quint16(value);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The showcase pictures are painted with text: a GUI application without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vexil-local-services"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Serves the product's services for a studio on this machine on 127.0.0.1: e-mail accounts kept in a local\n"
        "file (passwords as salted PBKDF2 hashes), app initialisation, notices, the policy library and resource\n"
        "categories of the bundle, scene templates, virtual backgrounds, stickers, GIFs and songs made for them,\n"
        "custom-channel sync and the own live service; starts an nginx RTMP ingest and\n"
        "a mosquitto broker, and writes the deployment file (VEXIL_DEPLOYMENT_FILE) that points the studio at them."));
    parser.addHelpOption();
    const QCommandLineOption bundle(QStringLiteral("bundle"), QStringLiteral("The studio's bundle folder."),
                                    QStringLiteral("dir"), QStringLiteral(VEX_DEFAULT_BUNDLE));
    const QCommandLineOption state(QStringLiteral("state"),
                                   QStringLiteral("Where accounts, channels and ingest recordings are kept."),
                                   QStringLiteral("dir"), defaultStateFolder());
    const QCommandLineOption deployment(QStringLiteral("deployment-out"),
                                        QStringLiteral("The deployment file to write (default: in the state folder)."),
                                        QStringLiteral("file"));
    const QCommandLineOption ingestPort(QStringLiteral("ingest-port"),
                                        QStringLiteral("The ingest's port (default 1935; 0: a free one)."),
                                        QStringLiteral("port"));
    const QCommandLineOption brokerPort(QStringLiteral("broker-port"),
                                        QStringLiteral("The broker's port (default 1883; 0: a free one)."),
                                        QStringLiteral("port"));
    const QCommandLineOption noIngest(QStringLiteral("no-ingest"), QStringLiteral("Start no RTMP ingest."));
    const QCommandLineOption noBroker(QStringLiteral("no-broker"), QStringLiteral("Start no MQTT broker."));
    const QCommandLineOption noRelays(
        QStringLiteral("no-relays"),
        QStringLiteral("Keep relayed broadcasts on the ingest, pass them on to no channel."));
    parser.addOptions({bundle, state, deployment, ingestPort, brokerPort, noIngest, noBroker, noRelays});
    // Ends the process itself for --help or an unknown option, so nothing has been started by
    // then.
    parser.process(app);

    vex::localsvc::LocalServicesOptions options;
    options.bundle = parser.value(bundle);
    options.stateFolder = QDir(parser.value(state)).absolutePath();
    // A relative path is taken from the current folder: d.json given in /tmp becomes /tmp/d.json.
    // The default follows --state, as it is built from the resolved state folder.
    options.deploymentFile = parser.isSet(deployment) ? QDir().absoluteFilePath(parser.value(deployment))
                                                      : options.stateFolder + QStringLiteral("/deployment.json");
    if (!readPort(parser, QStringLiteral("ingest-port"), options.ingestPort) ||
        !readPort(parser, QStringLiteral("broker-port"), options.brokerPort)) {
        std::fprintf(stderr, "vexil-local-services: a port is a number from 0 to 65535\n");
        return 2;
    }
    // True only when the user named no port; an explicit --ingest-port 0, or even 1935, makes it
    // false.
    options.keepIngestPort = !parser.isSet(ingestPort);
    options.ingest = !parser.isSet(noIngest);
    options.broker = !parser.isSet(noBroker);
    options.relays = !parser.isSet(noRelays);

    // Pipe, notifier and handlers are set up before the services start, so a signal during a slow
    // start leaves its byte in the pipe instead of killing the process with its default action.
    if (::pipe(g_signalPipe) != 0)
        return 1;
    QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [] {
        char byte = 0;
        // Takes the byte out, since the notifier would fire again for as long as the pipe stays
        // readable.
        [[maybe_unused]] const ssize_t read = ::read(g_signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(number, &action, nullptr);

    // Declared after app, so it is destroyed first, while the application object still exists.
    vex::localsvc::LocalServices services(options);
    QString error;
    if (!services.start(&error)) {
        std::fprintf(stderr, "vexil-local-services: %s\n", qUtf8Printable(error));
        return 1;
    }
    std::printf("%s\nready\n", qUtf8Printable(services.summary()));
    // Standard output to a pipe or file is block-buffered; without the flush, a script waiting for
    // "ready" would see nothing while exec() runs.
    std::fflush(stdout);
    const int code = app.exec();
    // Reached once the notifier's quit() ends exec().
    services.stop();
    return code;
}
