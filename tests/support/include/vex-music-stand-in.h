#pragma once

// The free-music catalogue as the product's resource server publishes it (target
// vex_music_stand_in): the "music" category of the product stand-in with its groups
// and songs, each cut an MP3 that ffmpeg makes (a tone, with the title and artist
// tags) and the server streams.
//
//     vex::test::MusicSong song{"m1", "Calm", "Morning", "Vexil", {{3, 2.0}}, true};
//     vex::test::offerMusicLibrary(services, folder, {song});

#include "vex-product-stand-in.h"

#include <QList>
#include <QMap>
#include <QString>

namespace vex::test {

struct MusicSong
{
    QString itemId;
    QString groupId;
    QString title;
    QString producer;
    // Cut type (0 = 15 s, 1 = 30 s, 2 = 60 s, 3 = full) -> length of the made MP3 in seconds.
    QMap<int, double> cuts;
    bool recommended = false;
    // Cut types listed in the catalogue whose address answers 404.
    QList<int> missing;
};

// An MP3 of a tone of that length with the ID3 title and artist; empty path on failure.
QString makeMp3(const QString &folder, const QString &name, double seconds, const QString &title = {},
                const QString &artist = {}, double frequency = 440);
// Puts the category into the categories list of the product stand-in and serves its JSON
// and every cut from `files` (the stand-in's own server when null); the MP3s are made in
// folder. Returns the cut URLs by "itemId/type".
QMap<QString, QString> offerMusicLibrary(ProductStandIn &services, const QString &folder, const QList<MusicSong> &songs,
                                         int categoryVersion = 100, StandInServer *files = nullptr);
// The catalogue's key of a cut type ("durationFullMusicInfo" for 3).
QString musicCutKey(int type);

} // namespace vex::test
