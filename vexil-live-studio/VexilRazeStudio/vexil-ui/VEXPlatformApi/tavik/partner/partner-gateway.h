#pragma once
// What the platforms behind the gateway's partner paths (Tavik, the cloud
// business platform) share: the gateway's base, the token-refresh modes, the
// error fields of a failed reply, the rule that a reply body is a JSON object
// holding the named member, the cache file of an image URL and the download
// into it.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>

class QObject;

namespace partner_gateway {

// Token-refresh modes of the gateway clients: never, when due, always.
enum class RefreshType : int { NotRefresh = 0, CheckRefresh = 1, ForceRefresh = 2 };

// "<API host>/vexil_pc/vexil-api".
QString gatewayBase();
// An id as one path segment: "/", "?", "#" and "%" cannot change the request.
QString pathSegment(const QString &id);
// The error fields of a failed reply body ("code", "message", "exception",
// or "errorMessage" for the system error "025"); true when it is a JSON
// object, else the message is the body's first 200 bytes.
bool getErrCode(const QByteArray &body, int &code, QString &message, QString &exception);

// The body must be a JSON object that holds the key; the value as an array
// (an empty one when it is no array). errMsg: " doc is not object" or the key
// followed by " does not exist".
bool arrayMember(const QByteArray &data, QJsonArray &result, QString &errMsg, const QString &key);
// As above; the value must be a non-empty string (else the key followed by
// " is empty").
bool stringMember(const QByteArray &data, QString &result, QString &errMsg, const QString &key);

// The image cache folder: "VexilRazeStudio" under the temporary folder.
QString imageCacheDir();
// The cache file of an image URL: the folder, "/", the MD5 of the URL.
QString imageCachePath(const QString &url);
// Downloads the URL into the path and calls back on the main thread (dropped
// when the receiver is gone); an empty URL fails at once.
void downloadImage(const QObject *receiver, const QString &url, const QString &path,
                   const std::function<void(bool ok, const QString &path)> &callback);
// Downloads the missing avatars of a platform's channels ("userProfileImg")
// and records each path under "user_icon_cache_path".
void downloadChannelImages(const QString &platformName);

} // namespace partner_gateway
