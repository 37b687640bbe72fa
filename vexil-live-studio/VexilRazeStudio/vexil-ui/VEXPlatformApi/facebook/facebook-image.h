#pragma once
// Pictures of the Facebook account and its pages and groups: a download that
// waits on the calling thread's events, into the picture cache folder, and the
// removal of an earlier picture, which only ever touches that folder.
#include <QString>
#include <utility>

class QObject;

// (success, local file path); an empty URL fails at once without a request.
std::pair<bool, QString> vex_facebook_download_image_sync(const QObject *receiver, const QString &url);
// The folder the pictures are saved in.
QString vex_facebook_image_cache_dir();
// Deletes the file when it lies inside the picture cache folder; other paths
// (a value read back from the channel cache file) are left alone.
bool vex_facebook_remove_cached_image(const QString &path);

class QJsonObject;
// A Graph object's picture address: "picture" -> "data" -> "url", else the
// first "url" text anywhere in it; empty when none.
QString vex_facebook_picture_url(const QJsonObject &reply);
