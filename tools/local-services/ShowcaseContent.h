#pragma once

// The items the local services offer in the catalogues the studio downloads, all made here
// (pictures painted with QPainter, videos, GIFs and songs made by the ffmpeg program):
// two scene templates, four virtual backgrounds (one of them a video), three reaction
// stickers, four GIF stickers behind a Giphy-like search and trending list, and three songs
// of the free-music library. Each catalogue's addresses are on these services.

#include <vex-product-stand-in.h>

#include <QString>

namespace vex::localsvc {

// The catalogue version of every showcase category: above the bundle's built-in copies, which
// the resource manager keeps when a downloaded catalogue is not newer.
constexpr int kShowcaseCatalogueVersion = 100;

// The Giphy API paths served here (the deployment's "hosts.giphyApi" points at these services).
inline const QByteArray kGiphyTrendingPath = "/v1/stickers/trending";
inline const QByteArray kGiphySearchPath = "/v1/stickers/search";

// Makes the content once per process (in workFolder) and serves it with its categories; false
// with the reason when a file could not be made (the ffmpeg program missing, a full disk).
bool installShowcase(test::ProductStandIn &services, const QString &workFolder, QString *error);

} // namespace vex::localsvc
