/*
 * Turns storage paths into folders on disk and hands out one shared web engine profile per folder.
 * A path goes through resolve_storage_path first, and the folder it returns is the key under which
 * profile_for_folder finds a live profile or builds one. The map holds weak references, so the
 * handles given to callers decide how long a profile lives. An empty folder means the path was
 * refused.
 */
#include "browser-profiles.h"

#include "browser-factory.h"
#include "browser-log.h"

#include "rir/bmem.h"
#include "rir/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QStandardPaths>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace rirbrowser {

namespace {

// A relative value in the variable is ignored like an unset one. With XDG_CACHE_HOME unset, the
// result is ".cache" below the home folder.
QString user_folder(const char *variable, const char *fallback)
{
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback));
}

// Compares text only, so both arguments must already be cleaned. The added slash keeps "/a/bc"
// from counting as inside "/a/b".
bool inside(const QString &path, const QString &folder)
{
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

// Live profiles by folder; weak, so a profile goes once its last user has gone.
QHash<QString, std::weak_ptr<QWebEngineProfile>> &profiles()
{
    static QHash<QString, std::weak_ptr<QWebEngineProfile>> map;
    return map;
}

} // namespace

QString cookie_root()
{
    char *path = os_get_config_path_ptr("VexilRazeStudio/plugin_config/rir-browser");
    QString root = path ? QDir::cleanPath(QString::fromUtf8(path)) : QString();
    bfree(path);
    return root;
}

// Cleaning comes before the check, so ".." cannot slip through: "a/../b" gives <root>/b, while
// "../b" lands beside the root and returns empty.
QString resolve_storage_path(const QString &storage_path)
{
    const QString root = cookie_root();
    if (root.isEmpty())
        return {};
    if (storage_path.isEmpty())
        return root + QStringLiteral("/default");
    if (QDir::isAbsolutePath(storage_path)) {
        const QString clean = QDir::cleanPath(storage_path);
        for (const QString &folder :
             {user_folder("XDG_CONFIG_HOME", ".config"), user_folder("XDG_CACHE_HOME", ".cache"),
              user_folder("XDG_DATA_HOME", ".local/share")}) {
            if (inside(clean, folder) && clean != folder)
                return clean;
        }
        return {};
    }
    const QString clean = QDir::cleanPath(root + QLatin1Char('/') + storage_path);
    return inside(clean, root) && clean != root ? clean : QString();
}

// The cookie policy is fixed by whoever opens the folder first; a later call with another flag
// gets the live profile unchanged.
ProfileHandle profile_for_folder(const QString &folder, bool persist_session_cookies)
{
    if (ProfileHandle live = profiles().value(folder).lock())
        return live;
    prepare_share_context();
    QDir().mkpath(folder);
    // The storage name only has to be unique; the folders are set explicitly below.
    static int counter = 0;
    auto *profile = new QWebEngineProfile(QStringLiteral("rir-browser-%1").arg(++counter));
    profile->setPersistentStoragePath(folder);
    profile->setCachePath(folder + QStringLiteral("/cache"));
    // ForcePersistentCookies also writes session cookies to disk; AllowPersistentCookies keeps
    // those in memory.
    profile->setPersistentCookiesPolicy(persist_session_cookies ? QWebEngineProfile::ForcePersistentCookies
                                                                : QWebEngineProfile::AllowPersistentCookies);
    profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    profile->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    ProfileHandle handle(profile, [](QWebEngineProfile *p) { p->deleteLater(); });
    profiles().insert(folder, handle);
    browser_log(LOG_INFO, "profile opened in '%s'", qUtf8Printable(folder));
    return handle;
}

ProfileHandle default_profile()
{
    const QString folder = resolve_storage_path(QString());
    return folder.isEmpty() ? nullptr : profile_for_folder(folder, false);
}

} // namespace rirbrowser
