#pragma once
// One YouTube broadcast as the platform keeps it: a new broadcast the program
// creates at go-live (default-built), or an existing one read from a
// razeBroadcast resource; later replies add its category, stream and video
// extras. A plain copyable value.
#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QPixmap>
#include <QString>

struct VEXYoutubeStart
{
    bool enableAutoStart = true;
    bool enableAutoStop = true;
    bool enableMonitorStream = false;

    bool operator==(const VEXYoutubeStart &other) const = default;
};

class VEXYoutubeLiveinfoData
{
    Q_GADGET
public:
    enum class Latency { Low = 0, Normal = 1, UltraLow = 2 };
    Q_ENUM(Latency)
    enum class IngestionType { Rtmps = 1, Hls = 2 };
    Q_ENUM(IngestionType)

    VEXYoutubeLiveinfoData() = default;
    explicit VEXYoutubeLiveinfoData(const QJsonObject &broadcast);

    // Keeps what a later video update must send back unchanged.
    void setStatusAndSnippetData(const QJsonObject &video);
    // The medium thumbnail of a broadcast's snippet, when it has one.
    void updateOriginThumUrl(const QJsonObject &snippet);

    QString boundStreamId;
    QString id;
    QString title;
    QString description;
    QString startTimeOrigin;
    QString startTimeUTC;
    QString startTimeShort;
    QString razeChatId;
    QString privacyStatus;
    QString categoryId;
    QString streamKey;
    QString streamUrl;
    qint64 timeStamp = 0;
    bool isNormalRaze = true;
    bool madeForKids = false;
    bool isKidsChosen = false;
    bool closedCaptionsEnabled = false;
    VEXYoutubeStart startData;
    QJsonObject broadcastJson;
    QJsonObject streamJson;
    QJsonObject statusJson;
    QJsonObject snippetJson;
    Latency latency = Latency::Normal;
    QString thumbnailUrl;
    QPixmap thumbnailPixmap;
};

Q_DECLARE_METATYPE(VEXYoutubeLiveinfoData)
