#pragma once
// Reaction sticker packages and the reaction sticker sources of the scenes: the
// two configuration formats, the videos made from the frame folders, the still
// image picked by the sticker policy, the panel's download cache, the recent
// list cleared on an account change and the repair of sources whose videos are
// gone. Everything is static; the repair runs on the main thread.
#include <vex-rsm-model.h>

#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// One reaction sticker as the panel and the main window see it.
struct StickerData
{
    StickerData() = default;
    explicit StickerData(const vex::rsm::Item &item);

    QString id;
    qint64 version = 0;
    QString title;
    QString thumbnailUrl;
    QString resourceUrl;
    QString groupId;
};
Q_DECLARE_METATYPE(StickerData)

// A sticker ready to be applied: its videos and still images.
struct StickerHandleResult
{
    bool success = false;
    QString landscapeVideo;
    QString landscapeImage;
    QString portraitVideo;
    QString portraitImage;
    StickerData stickerData;
};
Q_DECLARE_METATYPE(StickerHandleResult)

// One entry of a sticker configuration.
struct StickerParam
{
    QString resourceDirectory;
    int frameCount = 0;
    int fps = 0;
    bool landscape = false;
};

// Reads one sticker configuration file; used once.
class StickerParamWrapper
{
public:
    virtual ~StickerParamWrapper() = default;
    virtual bool Serialize(const QString &jsonPath) = 0;

    std::vector<StickerParam> params;
    QString stickerId;
    QString name;
};

// The two-dimensional touch format ("items" with "orientation").
class Touch2DStickerParamWrapper : public StickerParamWrapper
{
public:
    bool Serialize(const QString &jsonPath) override;
};

// The random-touch format ("randomItems", all landscape).
class RandowTouch3DParamWrapper : public StickerParamWrapper
{
public:
    bool Serialize(const QString &jsonPath) override;
};

class VEXStickerDataHandler : public QObject
{
    Q_OBJECT
public:
    static std::shared_ptr<StickerParamWrapper> CreateStickerParamWrapper(const QString &groupId);
    static bool ParseStickerParamJson(const QString &path, QJsonObject &out);

    // The package folder (ending in "/") and its configuration file of an item's
    // download; false when the item has no download or the package name is unusable.
    static bool GetPackagePaths(const vex::rsm::Item &item, QString &packageDir, QString &configFile);
    // A frame folder name from a package: one plain path element, else it is refused.
    static bool IsUsableResourceDirectory(const QString &name);

    // Makes the video from the frame images. The video is written under a temporary
    // name and renamed when complete, so a failed run leaves no video behind.
    static bool MediaRemux(const QString &framesDir, const QString &videoPath, unsigned fps);
    static QString getTargetImagePath(const QString &framesDir, const QString &groupId, const QString &itemId,
                                      bool landscape);
    // Makes the missing videos of the item's package and gathers the paths.
    static StickerHandleResult RemuxItemResource(const vex::rsm::Item &item);

    static bool ReadDownloadCacheLocal(QJsonObject &out);
    static bool WriteDownloadCache(const QString &itemId, qint64 version, QJsonObject &cache);
    static bool WriteDownloadCacheToLocal(const QJsonObject &cache);

    static bool ClearVexilStickerData();
    // Finds reaction sticker sources whose videos are missing, downloads their
    // stickers again (one download per sticker) and rewrites their paths.
    static bool CheckStickerSource();
    // The stickers the last check is still waiting for.
    static int PendingRepairCount();

private:
    static StickerHandleResult gatherItemResource(const vex::rsm::Item &item, bool makeMissing);
};
