#pragma once

// Reads the channel records of the cache file's data stream with every declared
// length and count checked against the bytes left before anything is allocated:
// a damaged file never makes the reader ask for more memory than it holds.
// Values of types the records never hold make the record unreadable.

#include <QDataStream>
#include <QVariant>
#include <QVariantMap>

namespace channel_cache {

// One entry of the file: a channel id and its record.
bool readEntry(QDataStream &in, QString &id, QVariantMap &record);

// One record (a map of keys to values) at the stream's position. False, with the
// stream's status set, when it does not read whole.
bool readRecord(QDataStream &in, QVariantMap &record);

// One value in the variant form of the stream's version.
bool readValue(QDataStream &in, QVariant &value);

} // namespace channel_cache
