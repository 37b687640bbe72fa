#include "YouTubeAppDock.h"

#include <rir/config-file.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

config_t *GetGlobalConfig();

YouTubeAppDock::YouTubeAppDock(const QString &title) : RIRDock(nullptr)
{
    setWindowTitle(title);
    setObjectName(QStringLiteral("youtubeLiveControlPanel"));
}

void YouTubeAppDock::CleanupYouTubeUrls()
{
    config_t *global = GetGlobalConfig();
    if (!global || config_get_bool(global, "General", "YtDockCleanupDone"))
        return;
    const char *docks = config_get_string(global, "BasicWindow", "ExtraBrowserDocks");
    if (docks && *docks) {
        const QJsonArray all = QJsonDocument::fromJson(QByteArray(docks)).array();
        QJsonArray kept;
        for (const QJsonValue &dock : all) {
            const QString url = dock.toObject().value(QStringLiteral("url")).toString();
            if (!url.startsWith(QStringLiteral("https://studio.youtube.com/live_chat")) &&
                !url.startsWith(QStringLiteral("https://www.youtube.com/live_chat")))
                kept.append(dock);
        }
        if (kept.size() != all.size())
            config_set_string(global, "BasicWindow", "ExtraBrowserDocks",
                              QJsonDocument(kept).toJson(QJsonDocument::Compact).constData());
    }
    config_set_bool(global, "General", "YtDockCleanupDone", true);
    config_save_safe(global, "tmp", nullptr);
}
