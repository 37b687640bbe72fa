// Tavik's live replies as the service (or anyone between) may send them: the
// reply's "raze" object, or its "channel" object, reads into the live record.
// The stream key is the address's last part and the server the rest of it.
#include "VEXTavikLiveinfoData.h"

#include "ingest-path.h"
#include "scratch-home.h"

#include <QGuiApplication>
#include <QJsonDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The record is seeded from the channel store, kept in the scratch home.
    vex_fuzz_start_in_scratch_home<QGuiApplication>(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonObject reply =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))).object();
    QJsonObject object = reply.value(QLatin1String("raze")).toObject();
    const bool isChannel = object.isEmpty();
    if (isChannel)
        object = reply.value(QLatin1String("channel")).toObject();
    VEXTavikLiveinfoData record;
    record.setupData(object, isChannel);
    const QJsonObject extra = object.value(QLatin1String("extraFields")).toObject();
    if (record.extraFields != extra || record.adult != extra.value(QLatin1String("adult")).toBool())
        std::abort();
    if (!isChannel)
        vex_fuzz_check_ingest(object.value(QLatin1String("rtmpPath")).toString(), record.streamKey, record.streamUrl);
    return 0;
}
