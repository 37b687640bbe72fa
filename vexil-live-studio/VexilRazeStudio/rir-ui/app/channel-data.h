#pragma once
// The channel records' vocabulary shared by the channel store and everything
// that reads a record: the enumerations with their numbers and stream form,
// the record a new channel starts from, the typed read rule, the platform
// name rules the store's ordering needs and the cache folder's paths.
#include <QDataStream>
#include <QMap>
#include <QMetaType>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace channel_data {

enum ChannelStatus : int {
    Error = 0,
    LoginError = 1,
    UnInitialized = 2,
    Waiting = 3,
    Empty = 4,
    Expired = 5,
    Initial = 6,
    Valid = 7,
    ExpiredOther = 8
};

enum ChannelUserStatus : int { Disabled = 0, Enabled = 1 };

enum ChannelDataType : int { NoType = 0, ChannelType = 1, RTMPType = 3, SRTType = 4, RISTType = 5 };

enum ChannelDualOutput : int { NoSet = 0, HorizontalOutput = 1, VerticalOutput = 2 };

enum RazeState : int {
    ReadyState = 0,
    BroadcastGo = 1,
    CanBroadcastState = 2,
    StreamStarting = 3,
    StreamStarted = 4,
    StopBroadcastGo = 5,
    CanBroadcastStop = 6,
    StreamStopping = 7,
    StreamStopped = 8,
    StreamEnd = 9
};

enum RecordState : int {
    RecordReady = 0,
    CanRecord = 1,
    RecordStarting = 2,
    RecordStarted = 3,
    RecordStopGo = 4,
    RecordStopping = 5,
    RecordStopped = 6
};

// Each value travels as one signed 32-bit integer; reading keeps any number.
QDataStream &operator<<(QDataStream &out, ChannelStatus value);
QDataStream &operator>>(QDataStream &in, ChannelStatus &value);
QDataStream &operator<<(QDataStream &out, ChannelUserStatus value);
QDataStream &operator>>(QDataStream &in, ChannelUserStatus &value);
QDataStream &operator<<(QDataStream &out, ChannelDataType value);
QDataStream &operator>>(QDataStream &in, ChannelDataType &value);
QDataStream &operator<<(QDataStream &out, ChannelDualOutput value);
QDataStream &operator>>(QDataStream &in, ChannelDualOutput &value);
QDataStream &operator<<(QDataStream &out, RazeState value);
QDataStream &operator>>(QDataStream &in, RazeState &value);
QDataStream &operator<<(QDataStream &out, RecordState value);
QDataStream &operator>>(QDataStream &in, RecordState &value);

// Registers the six enumerations under their qualified names (idempotent).
void registerChannelMetaTypes();

// A new random channel id: 38 characters, braces, lower-case hex.
QString createUUID();

// The record a new channel starts from; it is not added to the store. The
// supported-platform list gives an account channel its display order (the
// built-in default list when it is empty).
QVariantMap createDefaultChannelInfoMap(const QString &platformName, int dataType, const QString &channelName,
                                        const QStringList &supportedPlatforms = {});

// A record's value as T: the default when the key is missing, else the value
// converted to T, and T's empty value when that conversion fails.
template <typename T> T getInfo(const QVariantMap &record, const QString &key, const T &defaultValue = T())
{
    const auto it = record.constFind(key);
    if (it == record.constEnd())
        return defaultValue;
    const QVariant &value = *it;
    const QMetaType target = QMetaType::fromType<T>();
    if (value.metaType() == target)
        return value.value<T>();
    if constexpr (std::is_enum_v<T>) {
        bool ok = false;
        const int number = value.toInt(&ok);
        return ok ? static_cast<T>(number) : T{};
    } else {
        QVariant copy = value;
        if (!copy.canConvert(target) || !copy.convert(target))
            return T{};
        return copy.value<T>();
    }
}

// Platform names. The default platforms: the policy's list, else the built-in one.
QStringList getDefaultPlatforms(const QStringList &supportedPlatforms);
// A loosely written platform name in its fixed form ("you tube" -> "YouTube",
// spaces and case ignored); an unknown name as it is when keepUnlisted, else
// "Custom RTMP".
QString toPlatformCodeID(const QString &name, bool keepUnlisted);
// The fixed platform name of a channel name: the policy entry's "platform"
// (an RTMP preset is "Custom RTMP", a business service "ORBIN Cloud B2B"),
// else the name itself.
QString channleNameConvertFixPlatformName(const QString &channelName);
// The policy's supported-platform map (name -> entry), kept for the name
// functions on any thread; the policy manager sets it whenever it loads.
void setSupportedPlatformsMap(const QVariantMap &platforms);
QVariantMap supportedPlatformsMap();
// True when a stands before b in the platform order; unknown names come first
// and tie with each other.
bool isPlatformOrderLessThan(const QString &a, const QString &b, const QStringList &supportedPlatforms);

// Loads a picture file: an SVG drawn at the size, anything else as the file
// says (PNG when that fails, with a log line); empty path: a null pixmap.
void loadPixmap(QPixmap &pixmap, const QString &path, const QSize &size);

// "Cache" under the product's user data folder (created; the "Cache" search
// prefix is registered on first use) and the channel cache file in it.
QString getChannelCacheDir();
QString getChannelCacheFilePath();
// The folder that downloaded channel pictures are saved in; the store deletes
// a picture file only inside it.
QString getChannelImageDownloadDir();
// The per-user folder that the platform code saves the pictures it downloads in; the
// store keeps its files.
QString getPlatformPictureDir();
// Whether the record's token ("created_at" plus "expires_in" seconds, 3500
// when missing) still has more than 180 seconds to live.
bool isTokenValid(const QVariantMap &record);
// The same for a stored channel; false for an id the store does not hold.
bool isTokenValid(const QString &uuid);
// Dot-separated numeric versions; a missing segment is lower than a present one.
bool isVersionLessthan(const QString &a, const QString &b);

} // namespace channel_data

Q_DECLARE_METATYPE(channel_data::ChannelStatus)
Q_DECLARE_METATYPE(channel_data::ChannelUserStatus)
Q_DECLARE_METATYPE(channel_data::ChannelDataType)
Q_DECLARE_METATYPE(channel_data::ChannelDualOutput)
Q_DECLARE_METATYPE(channel_data::RazeState)
Q_DECLARE_METATYPE(channel_data::RecordState)
