#pragma once
// Which picture shows a platform or a channel: the policy's icon (downloaded
// library, then the bundle's copy), an image compiled into the resources, or
// a fixed default; and loading a picture file and downloading a user's
// picture.
#include <QPixmap>
#include <QSize>
#include <QString>

#include <functional>

namespace channel_data {

enum ImageType : int {
    TagIcon = 0,
    DashboardButtonIcon = 1,
    AddChannelButtonIcon = 2,
    AddChannelButtonConnectedIcon = 3,
    ChannelSettingBigIcon = 4,
    ChatIconOffNormal = 5,
    ChatIconOffHover = 6,
    ChatIconOffClick = 7,
    ChatIconOffDisable = 8,
    ChatIconOnNormal = 9,
    ChatIconOnHover = 10,
    ChatIconOnClick = 11
};

// The policy icon's file, or empty. A name that is not a plain relative path
// inside the icon folders is refused.
QString getDynamicChannelIcon(const QString &iconName);
QString getPlatformImageFromName(const QString &platformName, int imageType, const QString &prefix,
                                 const QString &suffix);
QString getChatIcon(const QString &platformName, int imageType, const QString &defaultPath);
// The first entry below the folder whose name matches the pattern (case
// insensitive), by name order, folders searched in turn; empty when none.
QString findFileInResources(const QString &folder, const QString &pattern);
// The user picture and platform badge of a stored channel; unchanged when the
// store does not hold it.
void getComplexImageOfChannel(const QString &uuid, int imageType, QString &userIcon, QString &platformIcon,
                              const QString &prefix, const QString &suffix);
// Downloads a user picture into the channel picture folder; the callback gets
// the saved file (empty on failure) on the store's thread, not when it is gone.
void downloadUserImage(const QString &url, const QString &keyPrefix,
                       const std::function<void(bool ok, const QString &path)> &done);

} // namespace channel_data
