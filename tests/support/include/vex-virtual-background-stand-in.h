#pragma once

// Virtual backgrounds as the product's resource server publishes them (target
// vex_virtual_background_stand_in): the "virtual_bg" category of the product
// stand-in with its groups, each item's archive (the files named in `files`,
// made as pictures, or as videos with the ffmpeg program for names ending in
// ".mp4") and its thumbnail picture.
//
//     vex::test::VirtualBackground sky{"BG_1", "VEXIL", "motion"};
//     sky.files = {"sky_background_motion.mp4", "sky_background_static.png"};
//     vex::test::offerVirtualBackgrounds(services, {sky});

#include "vex-product-stand-in.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace vex::test {

struct VirtualBackground
{
    QString itemId;
    QString groupId;
    QString type; // "motion", "static" or anything else
    QStringList files;
    QColor colour = QColor(40, 120, 200);
    int version = 1;
    int archiveStatus = 200;
    int failedDownloads = 0; // archive requests answered 500 before the archive is served
};

// Serves the category from the product stand-in's server; false with the reason when a file could not be made.
bool offerVirtualBackgrounds(ProductStandIn &services, const QList<VirtualBackground> &backgrounds,
                             QString *error = nullptr);
QByteArray virtualBackgroundArchivePath(const VirtualBackground &background);

} // namespace vex::test
