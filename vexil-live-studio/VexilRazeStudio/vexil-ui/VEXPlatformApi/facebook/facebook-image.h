#pragma once
// Pictures of the Facebook account and its pages and groups (downloaded into
// the platforms' temporary picture folder): the removal of an earlier picture,
// which only ever touches that folder, and the picture address of a reply.
#include <QString>

// Deletes the file when it lies inside the temporary picture folder; other paths
// (a value read back from the channel cache file) are left alone.
bool vex_facebook_remove_cached_image(const QString &path);

class QJsonObject;
// A Graph object's picture address: "picture" -> "data" -> "url", else the
// first "url" text anywhere in it; empty when none.
QString vex_facebook_picture_url(const QJsonObject &reply);
