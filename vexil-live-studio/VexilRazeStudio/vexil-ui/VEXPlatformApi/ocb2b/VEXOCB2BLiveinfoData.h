#pragma once
// One broadcast of the cloud business platform: a live reserved on the
// service, or the normal live (the new, unscheduled one the studio offers).
#include <QJsonObject>
#include <QString>

struct VEXOCB2BLiveinfoData
{
    // An empty normal live.
    VEXOCB2BLiveinfoData() = default;
    // The channel's normal live: the translated default title, "PUBLIC".
    explicit VEXOCB2BLiveinfoData(const QString &channelUuid);
    // One live object of the service ("lives" element or "raze").
    explicit VEXOCB2BLiveinfoData(const QJsonObject &json);

    // Title, description or scope differ.
    bool isNeedUpdate(const VEXOCB2BLiveinfoData &other) const;

    QString razeId;
    QString title;
    QString description;
    QString reservedAt;
    QString startTimeUTC;
    QString startTimeShort;
    qint64 timeStamp = 0;
    QString status;
    QString scope;
    QString streamKey;
    QString streamUrl;
    QString razeLink;
    bool isNormalRaze = true;
};
