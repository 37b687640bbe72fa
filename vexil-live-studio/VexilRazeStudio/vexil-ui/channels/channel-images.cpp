/*
 * Finds the icon files of channels and platforms and downloads user pictures. An icon lookup reads
 * the platform's policy entry, takes the icon name for the wanted type and looks for that file in
 * the user's library folders, then in the application's bundle. When this yields nothing, platform
 * images come from a name search through the built-in resources, then from a default, and chat
 * icons from the caller's default path. getComplexImageOfChannel chooses the pair of user and
 * platform icon from a channel's stored record.
 */
#include "channel-images.h"

#include "channels-log.h"

#include <VEXChannelDataAPI.h>
#include <VEXSyncServerManager.h>
#include <channel-data.h>
#include <vex_channel_const.h>
#include <vex-frontend-paths.h>
#include <vex-path.h>
#include <vex-rsm-downloader.h>
#include <vex-rsm-paths.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

namespace channel_data {

namespace {
// The policy's entry of a platform, read where the policy lives.
QVariantMap platformEntry(const QString &platformName)
{
    auto read = [&platformName] {
        return VEXSyncServerManager::instance()->getSupportedPlatformsMap().value(platformName).toMap();
    };
    QCoreApplication *app = QCoreApplication::instance();
    // A blocking queued call to the thread one is already on would deadlock, so that thread reads
    // directly, as does a run with no application object.
    if (!app || QThread::currentThread() == app->thread())
        return read();
    QVariantMap entry;
    // The captures by reference hold because the caller waits here until the read is done. The
    // application's thread must therefore not be waiting for the caller.
    QMetaObject::invokeMethod(
        app, [&entry, &read] { entry = read(); }, Qt::BlockingQueuedConnection);
    return entry;
}

const char *policyField(int imageType)
{
    switch (imageType) {
    case TagIcon:
        return "tagIcon";
    case DashboardButtonIcon:
        return "dashboardButtonIcon";
    case AddChannelButtonIcon:
        return "addChannelButtonIcon";
    case AddChannelButtonConnectedIcon:
        return "addChannelButtonConnectedIcon";
    case ChannelSettingBigIcon:
        return "channelSettingBigIcon";
    default:
        return nullptr;
    }
}

QString defaultImage(int imageType)
{
    switch (imageType) {
    case TagIcon:
        return g_tagIcon;
    case DashboardButtonIcon:
        return g_dashboardButtonIcon;
    case AddChannelButtonIcon:
        return g_addChannelButtonIcon;
    case AddChannelButtonConnectedIcon:
        return g_addChannelButtonConnectedIcon;
    case ChannelSettingBigIcon:
        return g_channelSettingBigIcon;
    default:
        return {};
    }
}

const char *chatField(int imageType)
{
    // Indexed by distance from ChatIconOffNormal, so the names must keep the order of the enum:
    // two past it gives offClick. A type outside the range gives null.
    static const char *fields[] = {"offNormal", "offHover", "offClick", "offDisable", "onNormal", "onHover", "onClick"};
    return imageType >= ChatIconOffNormal && imageType <= ChatIconOnClick ? fields[imageType - ChatIconOffNormal]
                                                                          : nullptr;
}
// A relative name that stays below its folder. The business icons carry the service name in
// Base64 ("+" and "=" included), so the characters of a name are not limited.
bool isInsideIconFolder(const QString &iconName)
{
    if (iconName.startsWith(QLatin1Char('/')) || iconName.contains(QLatin1Char('\\')) || iconName.contains(QChar(0)))
        return false;
    // a/b.svg passes, while ../b.svg, a//b.svg and a/ are refused; the empty parts stand for
    // doubled or trailing slashes.
    for (const QString &part : iconName.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}
} // namespace

QString getDynamicChannelIcon(const QString &iconName)
{
    // A policy entry without this icon ends here, before the error log for a named file that is
    // not found.
    if (iconName.isEmpty())
        return {};
    // The name comes from the policy file: a path out of the icon folders is refused.
    if (!isInsideIconFolder(iconName)) {
        CHANNELS_LOG_WARN("a policy icon name that leaves its folder is refused");
        return {};
    }
    // The policy library unpacks into "Library_Policy_PC", where the business service's icons are
    // written too; the folder is also named in lower case, which only a file system ignoring
    // letter case takes for the same one.
    for (const char *folder : {"VexilRazeStudio/resources/library/Library_Policy_PC",
                               "VexilRazeStudio/resources/library/library_Policy_PC"}) {
        // The user's folders come before the bundle, so an unpacked policy icon wins over one of
        // the same name shipped with the application.
        const QString libraryFolder = vex_get_user_path(QLatin1String(folder));
        if (!libraryFolder.isEmpty() && QFileInfo::exists(libraryFolder + QLatin1Char('/') + iconName))
            return libraryFolder + QLatin1Char('/') + iconName;
    }
    const QString bundle =
        vex_get_app_resource_dir() + QStringLiteral("/data/vexil-studio/DynamicChannelIcon/%1").arg(iconName);
    if (QFileInfo::exists(bundle))
        return bundle;
    VEX_LOG_ERROR("channle", "image path is not exist %s", bundle.toUtf8().constData());
    return {};
}

QString getPlatformImageFromName(const QString &platformName, int imageType, const QString &prefix,
                                 const QString &suffix)
{
    const QVariantMap entry = platformEntry(platformName);
    const char *field = policyField(imageType);
    const QString icon = field ? entry.value(QLatin1String(field)).toString() : QString();
    QString fallback = defaultImage(imageType);
    // A tag's default stands only if the policy names an icon. With no name and no hit in the
    // resources the result is empty.
    if (imageType == TagIcon && icon.isEmpty())
        fallback.clear();
    const QString dynamic = getDynamicChannelIcon(icon);
    if (!dynamic.isEmpty())
        return dynamic;
    // The pattern is a regular expression with its spaces removed: platform My Live with suffix
    // .*profile gives MyLive.*profile, which matches mylive_profile.png because case is ignored.
    QString pattern = prefix + platformName + suffix;
    pattern.remove(QLatin1Char(' '));
    const QString found = findFileInResources(QStringLiteral(":/channels/resource"), pattern);
    return found.isEmpty() ? fallback : found;
}

QString getChatIcon(const QString &platformName, int imageType, const QString &defaultPath)
{
    const QVariantMap chat = platformEntry(platformName).value(QStringLiteral("chatIcon")).toMap();
    const char *field = chatField(imageType);
    const QString dynamic = getDynamicChannelIcon(field ? chat.value(QLatin1String(field)).toString() : QString());
    if (!dynamic.isEmpty())
        return dynamic;
    // The caller's default is checked too, so a result that is not empty names an existing file.
    return QFileInfo::exists(defaultPath) ? defaultPath : QString();
}

QString findFileInResources(const QString &folder, const QString &pattern)
{
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    if (!expression.isValid())
        return {};
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        // The match may lie anywhere in the name, and the first hit in name order ends the search.
        // A folder's own name is tested before its contents.
        if (expression.match(entry.fileName()).hasMatch())
            return entry.absoluteFilePath();
        if (entry.isDir()) {
            const QString inside = findFileInResources(entry.absoluteFilePath(), pattern);
            if (!inside.isEmpty())
                return inside;
        }
    }
    return {};
}

void getComplexImageOfChannel(const QString &uuid, int imageType, QString &userIcon, QString &platformIcon,
                              const QString &prefix, const QString &suffix)
{
    const QVariantMap record = VEXChannelDataAPI::getInstance()->getChannelInfo(uuid);
    // For an unknown channel both output strings keep what the caller put in them.
    if (record.isEmpty())
        return;
    const QString platform = getInfo(record, g_channelName, QString());
    if (getInfo(record, g_data_type, 0) < RTMPType) {
        userIcon = record.contains(g_userIconCachePath) ? getInfo(record, g_userIconCachePath, QString())
                                                        : g_defaultHeaderIcon;
        platformIcon = getPlatformImageFromName(platform, imageType, prefix, suffix);
        return;
    }
    // For the other channels the platform's profile image serves as the user icon, and a policy
    // icon of the asked type comes before it.
    userIcon = getPlatformImageFromName(platform, imageType, QString(), QStringLiteral(".*profile"));
    if (userIcon.isEmpty())
        userIcon = g_defualtPlatformIcon;
    platformIcon = g_defualtPlatformSmallIcon;
}

void downloadUserImage(const QString &url, const QString &keyPrefix,
                       const std::function<void(bool ok, const QString &path)> &done)
{
    vex::rsm::UrlAndHowSave descriptor;
    descriptor.url(QUrl(url))
        .keyPrefix(keyPrefix)
        .saveDir(getChannelImageDownloadDir())
        .fileName(vex::rsm::FileName::FromUrl);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // done is copied into the callback, since the reference may be gone when the download
    // finishes.
    vex::rsm::getDownloader()->download(descriptor, vex::QObjectPtr<QObject>(store),
                                        [done](const vex::rsm::DownloadResult &result) {
                                            const bool ok = result.state == vex::rsm::State::Ok;
                                            if (done)
                                                done(ok, ok ? result.urlAndHowSave.savedFilePath() : QString());
                                        });
}

} // namespace channel_data
