// The product's own live service's start replies as the service (or anyone
// between) may send them, read on both outputs, relayed and direct. A refused
// start (its error code) is read and goes no further; an accepted one keeps a
// video number that an int holds, and a relayed one's publish address splits
// at its last "/" into a server and key that make it up again.
#include "VEXPlatformVexil.h"

#include "scratch-home.h"

#include <QApplication>
#include <QJsonDocument>

#include <cmath>
#include <cstdlib>
#include <string>

int vex_own_service_error_code(const QJsonObject &reply);

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    vex_fuzz_start_in_scratch_home<QApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QJsonParseError error{};
    const QJsonDocument reply =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &error);
    if (error.error != QJsonParseError::NoError || !reply.isObject())
        return 0; // the client reads no further than the parse
    const QJsonObject object = reply.object();
    if (vex_own_service_error_code(object) != 0)
        return 0; // a refused start ends in an alert, not read here
    VEXPlatformVexil *service = VEXPlatformVexil::instance();
    const QJsonValue sequence = object.value(QLatin1String("videoSeq"));
    const double number = sequence.toDouble();
    const bool whole =
        sequence.isDouble() && number == std::trunc(number) && number >= -2147483648.0 && number <= 2147483647.0;
    const std::string publishUrl = object.value(QLatin1String("publishUrl")).toString().toStdString();
    for (const DualOutputType output : {Horizontal, Vertical}) {
        for (const bool relayed : {false, true}) {
            service->requestStartSimulcastRazeSuccess(reply, relayed, QStringLiteral("http://127.0.0.1/raze"), 200,
                                                      output, {});
            if (service->videoSeq(output) != (whole ? int(number) : 0))
                std::abort();
        }
        const std::string server = service->getStreamServer(output);
        const std::string key = service->getStreamKey(output);
        const bool cut = publishUrl.find('/') != std::string::npos;
        if (cut ? server + '/' + key != publishUrl : !server.empty() || !key.empty())
            std::abort();
    }
    return 0;
}
