#pragma once

// Reaction stickers as the product's resource server publishes them (target
// vex_reaction_stand_in): the "reaction" category of the product stand-in with its
// groups and items, each item's thumbnail and its zip package (the folder B with
// B.json and one folder of frame images per entry, B from the package's URL).
//
//     vex::test::ReactionSticker wave{"TOUCH_1", "TOUCH", "wave"};
//     wave.package = vex::test::reactionPackage("wave", config, {{"wave_l", frames}});
//     vex::test::offerReactionStickers(services, {wave});

#include "vex-product-stand-in.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

namespace vex::test {

struct ReactionSticker
{
    QString itemId;
    QString groupId;
    QString packageName; // the zip is served as <packageName>.zip
    int version = 1;
    QByteArray thumbnail; // PNG bytes
    QByteArray package;   // zip bytes
};

// The zip of the folder `name` holding name.json (the configuration) and the frame
// folders (folder name -> frames, saved as PNG files in order). Empty on failure.
QByteArray reactionPackage(const QString &name, const QJsonObject &config, const QMap<QString, QList<QImage>> &frames,
                           QString *error = nullptr);
// A two-dimensional configuration: one entry per (folder, "LANDSCAPE" or "PORTRAIT", fps).
QJsonObject touchConfig(const QString &name, const QList<std::tuple<QString, QString, int>> &entries);

// Puts the category into the categories list of the product stand-in and serves its
// JSON and each sticker's thumbnail and package from `files` (the stand-in's own server
// when null); returns the paths of the packages by item id.
QMap<QString, QByteArray> offerReactionStickers(ProductStandIn &services, const QList<ReactionSticker> &stickers,
                                                int categoryVersion = 1, StandInServer *files = nullptr);
QByteArray reactionPackagePath(const ReactionSticker &sticker);

} // namespace vex::test
