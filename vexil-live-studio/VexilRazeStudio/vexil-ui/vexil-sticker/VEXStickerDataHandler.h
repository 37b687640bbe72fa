#pragma once
// Reaction stickers: the record of a prepared sticker and the checks of the
// sticker sources that use their files.
#include <QMetaType>
#include <QStringList>
#include <QString>

struct StickerHandleResult
{
    QString landscapeVideo;
    QString landscapeImage;
    QString portraitVideo;
    QString portraitImage;
    QString resourceId;
    qint64 version = 0;
    QString resourceUrl;
    QString categoryId;
};
Q_DECLARE_METATYPE(StickerHandleResult)

class VEXStickerDataHandler
{
public:
    // The reaction sticker sources whose video or picture files are missing on
    // disk, by source name; each is logged.
    static QStringList CheckStickerSource();
    // Marks the sticker data cleared and forgets the recently used stickers.
    static void ClearVexilStickerData();
    static bool stickerDataCleared();
};
