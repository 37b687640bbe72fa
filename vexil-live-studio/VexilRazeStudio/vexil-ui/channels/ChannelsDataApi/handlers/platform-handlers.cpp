/*
 * Creates the account platforms' handlers for the channel store, supplies the callbacks through
 * which general channel code reaches them, and reads fields out of YouTube replies. A handler is
 * moved to the store's data thread before the store receives it. The callbacks take the plain
 * handler interface and cast it back, so a handler of another type is passed over. The reply
 * readers share two helpers that turn a missing or wrongly typed step into an empty value.
 */
#include "platform-handlers.h"

#include "ChannelDataBaseHandler.h"
#include "channel-handlers-resources.h"
#include "TwitchDataHandler.h"
#include "VEXAfreecaTVDataHandler.h"
#include "VEXFacebookDataHandler.h"
#include "VEXOCB2BDataHandler.h"
#include "VEXOrbinTVDataHandler.h"
#include "VEXOrbinVudizaraRAZEDataHandler.h"
#include "VEXTavikDataHandler.h"
#include "VEXTribuDataHandler.h"
#include "YoutubeHandler.h"

#include <VEXChannelDataAPI.h>
#include <channel-data.h>
#include <vex_channel_const.h>

#include <QDateTime>
#include <QThread>

#include <memory>

using namespace channel_data;

namespace {

void registerOne(ChannelDataBaseHandler *handler)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // Handlers live where the store does.
    if (handler->thread() != store->dataThread())
        handler->moveToThread(store->dataThread());
    store->registerPlatformHandler(handler);
}

QVariantMap firstItem(const QMap<QString, QVariant> &reply)
{
    const QVariantList items = reply.value(QStringLiteral("items")).toList();
    return items.isEmpty() ? QVariantMap() : items.first().toMap();
}

// The path needs at least one key, since its last one is read unconditionally. For "snippet",
// "title" the loop runs once to enter "snippet", then "title" is read as text.
QString walk(QVariantMap map, const QStringList &path)
{
    for (int i = 0; i + 1 < path.size(); ++i)
        map = map.value(path.at(i)).toMap();
    return map.value(path.last()).toString();
}

} // namespace

void registerAllPlatforms()
{
    vex_channel_handlers_init_resources();
    registerOne(new VEXAfreecaTVDataHandler);
    registerOne(new TwitchDataHandler);
    registerOne(new YoutubeHandler);
    registerOne(new VEXOrbinTVDataHandler);
    registerOne(new VEXTribuDataHandler);
    registerOne(new VEXFacebookDataHandler);
    registerOne(new VEXOrbinVudizaraRAZEDataHandler);
    registerOne(new VEXOCB2BDataHandler);
    registerOne(new VEXTavikDataHandler);
}

ChannelHandlerCalls platformHandlerCalls()
{
    return {[](IChannelHandler *handler, const QVariantMap &record,
               const std::function<void(const QList<QVariantMap> &)> &callback) {
                auto *platform = dynamic_cast<ChannelDataBaseHandler *>(handler);
                // A null handler or one of another type gives false and the callback is not
                // called, so a caller must not wait for it then.
                return platform && platform->tryToUpdate(record, callback);
            },
            [](IChannelHandler *handler, QList<QVariantMap> &records) {
                if (auto *platform = dynamic_cast<ChannelDataBaseHandler *>(handler))
                    platform->updateDisplayInfo(records);
            },
            [](IChannelHandler *handler, const QString &name) {
                if (auto *platform = dynamic_cast<ChannelDataBaseHandler *>(handler))
                    emit platform->preloginFinished(name);
            }};
}

QString getYoutubeImageUrl(const QMap<QString, QVariant> &reply)
{
    return walk(firstItem(reply), {QStringLiteral("snippet"), QStringLiteral("thumbnails"), QStringLiteral("high"),
                                   QStringLiteral("url")});
}

QString getYoutubeName(const QMap<QString, QVariant> &reply)
{
    return walk(firstItem(reply), {QStringLiteral("snippet"), QStringLiteral("title")});
}

QString getYoutubeFirstID(const QMap<QString, QVariant> &reply)
{
    // An "id" that is itself an object, not text, comes out as an empty string.
    return walk(firstItem(reply), {QStringLiteral("id")});
}

bool isItemsExists(const QMap<QString, QVariant> &reply)
{
    return reply.contains(QStringLiteral("items"));
}

bool isChannelItemEmpty(const QMap<QString, QVariant> &reply)
{
    // A reply with an empty "items" list passes isItemsExists but counts as empty here, so the two
    // together tell "no channel" from "no list".
    const QVariantList items = reply.value(QStringLiteral("items")).toList();
    return items.isEmpty() || items.first().toMap().isEmpty();
}
