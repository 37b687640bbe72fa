// OCB2B's live replies as the service (or anyone between) may send them: the
// reply's "raze" object and each live of a list read into a live record; the
// stream key is the address's last part and the server the rest of it, and a
// live without a reserved time has none.
#include "VEXOCB2BLiveinfoData.h"

#include "ingest-path.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    QJsonArray lives = document.array();
    lives.append(document.object().value(QLatin1String("raze")));
    for (const QJsonValue &value : lives) {
        const QJsonObject object = value.toObject();
        const VEXOCB2BLiveinfoData live(object);
        vex_fuzz_check_ingest(object.value(QLatin1String("rtmpPath")).toString(), live.streamKey, live.streamUrl);
        if (live.reservedAt.isEmpty() && live.timeStamp != 0)
            std::abort();
        if (live.isNormalRaze)
            std::abort();
    }
    return 0;
}
