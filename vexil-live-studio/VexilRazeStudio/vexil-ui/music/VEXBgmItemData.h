#pragma once
// One entry of a background-music play list: a free-music catalogue song with
// its four cuts, or a local file, with the row states the play list paints.
// Plain value, main thread.
#include <vex-rsm-model.h>

#include <QList>
#include <QMetaType>
#include <QString>

enum MediaStatus {
    MediaNone = 0,
    MediaStopped = 1,
    MediaOpening = 2,
    MediaPlaying = 3,
    MediaPaused = 4,
    MediaInvalid = 5
};
enum DropIndicator { DropNone = 0, DropAbove = 1, DropBelow = 2 };
enum RowStatus { RowNormal = 0, RowHovered = 1 };

class VEXBgmItemData
{
public:
    VEXBgmItemData() = default;
    // An entry of the catalogue item picked from the group.
    VEXBgmItemData(const QString &group, const vex::rsm::Item &item);

    // Type 0, 1 and 2 select the 15, 30 and 60 second cut, every other value the full song.
    void SetUrl(const QString &url, int type);
    void SetDuration(int type, int seconds);
    QString GetUrl(int type) const;
    int GetDuration(int type) const;
    // The title followed by the duration type ("Morning3").
    QString GetKey() const;
    static QString ConvertIntToTimeString(int seconds);

    vex::rsm::Item item;
    QString title;
    QString producer;
    QString group;
    QString urlFull;
    QString url15Seconds;
    QString url30Seconds;
    QString url60Seconds;
    int durationFull = 0;
    int duration15Seconds = 0;
    int duration30Seconds = 0;
    int duration60Seconds = 0;
    int durationType = -1;
    bool isLocalFile = false;
    bool isCurrent = false;
    bool isDisable = false;
    bool hasCover = false;
    QString coverPath;
    MediaStatus mediaStatus = MediaNone;
    DropIndicator dropIndicator = DropNone;
    RowStatus rowStatus = RowNormal;
};

Q_DECLARE_METATYPE(VEXBgmItemData)
Q_DECLARE_METATYPE(MediaStatus)
Q_DECLARE_METATYPE(DropIndicator)
Q_DECLARE_METATYPE(RowStatus)

// Registers the entry, its list and the row states with the meta-type system (once).
void vex_bgm_register_meta_types();
