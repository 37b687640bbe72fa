#pragma once
// What the platforms share (main thread): remote images downloaded into the
// user's image cache, secrets masked in request logs, the token-expiry test,
// paired texts and two measures of form labels.
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QFormLayout;
class QLabel;
class QObject;
class VEXDialogView;

namespace vex::http {
class Request;
}

class VEXAPICommon
{
public:
    VEXAPICommon() = delete;

    using DownloadCompletion = std::function<void(bool ok, const QString &path)>;

    // Downloads the URL into the save path (or the cache folder under the
    // client's file name); the completion runs on the main thread while the
    // receiver lives. The bypass asks for a fresh copy past every cache.
    static void downloadImageAsync(const QObject *receiver, const QString &url, const DownloadCompletion &completion,
                                   bool ignoreCache = false, const QString &saveFilePath = QString());
    // The same download into the cache folder, waiting in a nested event loop.
    // It returns (false, "") when the receiver is destroyed first or after the
    // download time-out, whatever the reply does.
    static std::pair<bool, QString> downloadImageSync(const QObject *receiver, const QString &url);
    // Fetches the avatars of the platform's signed-in channels that have no
    // cached file and records them in the channel store.
    static void downloadChannelImageAsync(const QString &platformName);

    // The per-user image cache (created, owner-only).
    static QString getTmpCacheDir();
    // The cache folder, "/", the MD5 of the URL's UTF-8 bytes in lower-case hex.
    static QString getMd5ImagePath(const QString &url);

    static QString maskingUrlKeys(const QString &url, const QList<QString> &keys);
    // The request's log lines show the URL with the values masked.
    static void maskingUrlKeys(const vex::http::Request &request, const QList<QString> &keys);
    // The same for the line of a failed reply only.
    static void maskingAfterUrlKeys(const vex::http::Request &request, const QList<QString> &keys);

    // True when the token expires more than 180 seconds from now.
    static bool isTokenValid(int64_t expiresAt);

    // The other half of the first pair whose first (forward) or second half
    // matches the key; empty when none does.
    static QString getPairedString(const std::vector<std::pair<QString, QString>> &pairs, const QString &key,
                                   bool forward = true, bool caseInsensitive = true);

    // The form row whose label is the label, or -1.
    static int findLabelPosition(const QLabel *label, const QFormLayout *layout);
    // The widest line of the label's text wrapped at the label's width.
    static int calculateWrappedLabelWidth(const QLabel *label);
    // Puts a help icon with the tool tip after the row label's text; the icon
    // takes its place when the dialog is first shown. Nothing happens when the
    // label is not a row label of the form.
    static void createHelpIconWidget(QLabel *label, const QString &toolTip, QFormLayout *formLayout,
                                     VEXDialogView *dialog);
};
