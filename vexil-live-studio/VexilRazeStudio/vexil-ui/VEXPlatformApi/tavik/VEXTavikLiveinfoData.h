#pragma once
// One Tavik broadcast as the service knows it (title, stream key and ingest,
// links, thumbnail, category and the service's extra fields) and one category
// of the service. Plain values; copies are independent of the channel store.
#include <VEXSearchData.h>

#include <QJsonObject>
#include <QString>

struct VEXTavikLiveinfoData
{
    // Seeded from the store's first Tavik channel: its channel id and category.
    VEXTavikLiveinfoData();
    // Seeded from that channel's record (empty when the store lacks it).
    explicit VEXTavikLiveinfoData(const QString &channelUuid);

    // Fills the record from a reply's "channel" (isChannel) or "raze" object.
    void setupData(const QJsonObject &object, bool isChannel);
    // The editable fields differ.
    bool isNeedUpdate(const VEXTavikLiveinfoData &other) const;
    // A chosen file that is not the cached copy of the service's thumbnail.
    bool isNeedUploadImage(const QString &localImagePath) const;
    bool isNeedDeleteImage(const QString &localImagePath, bool imageDeleted) const;

    QString razeId;
    QString title;
    QString description;
    QString streamKey;
    QString streamUrl;
    QString razeLink;
    QString thumbnailUrl;
    VEXSearchData categoryData;
    bool adult = false;
    bool paidPromotion = false;
    QString chatAvailableGroup;
    bool clipActive = false;
    QJsonObject extraFields;

private:
    void seedFrom(const QVariantMap &record);
};
