#pragma once
// One virtual background: a product item of the "virtual_bg" category (its
// files found in the item's folder) or one of the user's own files (kept as
// custom attributes of an item of the group "MY").
#include <vex-rsm-model.h>

#include <QMetaType>
#include <QString>

enum class MotionType : int { None = 0, Motion = 1, Static = 2 };

// The state of one path of a record.
enum MotionFileState : int {
    MotionFileUndetermined = 0,
    MotionFileFound = 1,
    MotionFileDownloaded = 2,
    MotionFileDownloadFailed = 3,
    MotionFileMissing = 4,
    MotionFileDownloading = 5,
};

struct MotionData
{
    MotionData() = default;
    explicit MotionData(const vex::rsm::Item &item);

    static MotionType motionTypeByString(const QString &text);
    void checkMotion(const QString &dir);
    void checkStatic(const QString &dir);
    void checkThumbnail(const QString &dir);
    // The thumbnail and one complete pair (background, else foreground) are on disk.
    bool checkResourceCached() const;
    void setItem(const vex::rsm::Item &next) { item = next; }

    MotionType type = MotionType::None;
    int version = -1;
    QString itemId;
    QString title;
    QString resourceUrl;
    QString thumbnailUrl;
    QString groupId;
    int resourceState = MotionFileUndetermined;
    int staticImgState = MotionFileUndetermined;
    int foregroundState = MotionFileUndetermined;
    int foregroundStaticImgState = MotionFileUndetermined;
    int thumbnailState = MotionFileUndetermined;
    QString resourcePath;
    QString staticImgPath;
    QString foregroundPath;
    QString foregroundStaticImgPath;
    QString thumbnailPath;
    bool canDelete = false;
    vex::rsm::Item item;
};

Q_DECLARE_METATYPE(MotionData)
