#pragma once
// The platform handlers the channel store keeps, and the readers of a YouTube
// channel list reply and of a channel's token age.
#include <QMap>
#include <QString>
#include <QVariant>

#include <ChannelRefresh.h>
#include <channel-data.h>

// Creates one handler per account platform, in the fixed order, and hands
// each to the channel store (which replaces and disposes of earlier ones).
// They live on the store's data thread.
void registerAllPlatforms();

// The handler operations the channel refresh and the add command run on these
// handlers: a platform handler's update and display fields, and its login.
ChannelHandlerCalls platformHandlerCalls();

// The first item's "snippet" -> "thumbnails" -> "high" -> "url".
QString getYoutubeImageUrl(const QMap<QString, QVariant> &reply);
// The first item's "snippet" -> "title".
QString getYoutubeName(const QMap<QString, QVariant> &reply);
// The first item's "id".
QString getYoutubeFirstID(const QMap<QString, QVariant> &reply);
// Whether the reply has "items", whatever they hold.
bool isItemsExists(const QMap<QString, QVariant> &reply);
// True when "items" is missing or empty, or its first element is an empty map.
bool isChannelItemEmpty(const QMap<QString, QVariant> &reply);

// The token rule of a channel record or a stored channel (channel-data.h).
using channel_data::isTokenValid;
