// YouTube Data API broadcast resources as the API (or anyone between) may
// send them: a broadcast reads into its record and a video's status and
// snippet into the extras sent back at an update, without the keys the
// update must not send.
#include "VEXYoutubeLiveinfoData.h"

#include <VEXDateFormate.h>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    static QGuiApplication app(*argc, *argv); // the record holds a thumbnail picture
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    // A list reply's items, or one resource.
    QJsonArray items = document.object().value(QLatin1String("items")).toArray();
    if (items.isEmpty())
        items.append(document.object());
    for (const QJsonValue &item : items) {
        const QJsonObject broadcast = item.toObject();
        VEXYoutubeLiveinfoData record(broadcast);
        if (record.broadcastJson != broadcast)
            std::abort();
        // A start the record could not read shows no time.
        if (record.timeStamp == 0 && !record.startTimeShort.isEmpty())
            std::abort();
        record.setStatusAndSnippetData(broadcast);
        for (const char *dropped : {"uploadStatus", "privacyStatus", "madeForKids", "selfDeclaredMadeForKids"}) {
            if (record.statusJson.contains(QLatin1String(dropped)))
                std::abort();
        }
        if (!record.snippetJson.value(QLatin1String("tags")).isArray())
            std::abort();
    }
    return 0;
}
