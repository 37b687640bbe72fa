#include "vex-business-presets.h"
#include "vex-product-stand-in.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vex::test {

void offerBusinessPresets(StandInServer &server, const QString &serviceId, const QString &serviceName,
                          const QList<StreamingPreset> &presets, int delayMs)
{
    QJsonArray services;
    for (int i = 0; i < presets.size(); ++i) {
        const StreamingPreset &preset = presets.at(i);
        const QByteArray path = "/ocp-presets/" + QByteArray::number(i + 1) + ".png";
        services.append(QJsonObject{
            {QStringLiteral("name"), preset.name},
            {QStringLiteral("streamingPresetThumbnail"), server.baseUrl() + QString::fromLatin1(path)},
            {QStringLiteral("recommended"), QJsonObject{{QStringLiteral("videoBitrate"), preset.videoBitrate},
                                                        {QStringLiteral("keyint"), preset.keyint},
                                                        {QStringLiteral("resolution"), preset.resolution},
                                                        {QStringLiteral("fps"), preset.fps}}},
        });
        server.route("GET", path,
                     preset.thumbnailPng.isEmpty()
                         ? Reply::withStatus(404, "no such picture")
                         : Reply::withStatus(200, preset.thumbnailPng).header("Content-Type", "image/png"));
    }
    QJsonObject config{{QStringLiteral("serviceId"), serviceId}, {QStringLiteral("serviceName"), serviceName}};
    if (!presets.isEmpty())
        config.insert(QStringLiteral("serviceStreamingPreset"), QJsonObject{{QStringLiteral("services"), services}});
    server.route("GET", ProductStandIn::businessServicePath(serviceId),
                 Reply::json(QJsonDocument(config).toJson()).delayed(delayMs));
}

void failBusinessService(StandInServer &server, const QString &serviceId, int status, int code)
{
    server.route("GET", ProductStandIn::businessServicePath(serviceId),
                 Reply::json(QJsonDocument(QJsonObject{{QStringLiteral("code"), code},
                                                       {QStringLiteral("message"), QStringLiteral("stand-in error")}})
                                 .toJson(),
                             status));
}

int businessServiceRequests(const StandInServer &server, const QString &serviceId)
{
    const QByteArray path = ProductStandIn::businessServicePath(serviceId);
    int count = 0;
    for (const RecordedRequest &request : server.requests())
        count += request.method == "GET" && request.path == path;
    return count;
}

} // namespace vex::test
