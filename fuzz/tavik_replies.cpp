// Tavik's live replies as the service (or anyone between) may send them: the
// reply's "raze" object, or its "channel" object, reads into the live record.
// The stream key is the address's last part and the server the rest of it.
#include "VEXTavikLiveinfoData.h"

#include "ingest-path.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    static QTemporaryDir home; // the record is seeded from the channel store, kept here
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    static QGuiApplication app(*argc, *argv);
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
