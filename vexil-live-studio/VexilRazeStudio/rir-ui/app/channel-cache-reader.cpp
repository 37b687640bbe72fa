#include "channel-cache-reader.h"

#include <QIODevice>
#include <QStringList>
#include <QtEndian>

namespace {

// Containers nested deeper than this are taken for damage: no file runs the reader out of stack.
constexpr int kMaxDepth = 1024;
// The smallest stream form of one element: a length or count (4), a variant's type and null flag (5).
constexpr quint64 kLengthBytes = 4;
constexpr quint64 kVariantBytes = 5;

// Type numbers of the stream versions before 6.0 that differ from this Qt's.
constexpr quint32 kOldUserType = 1024;
constexpr quint32 kOldFirstGuiType = 64;
constexpr quint32 kOldLastGuiType = 87;

bool corrupt(QDataStream &in)
{
    if (in.status() == QDataStream::Ok)
        in.setStatus(QDataStream::ReadCorruptData);
    return false;
}

quint64 bytesLeft(const QDataStream &in)
{
    const qint64 left = in.device() ? in.device()->bytesAvailable() : 0;
    return left > 0 ? quint64(left) : 0;
}

// The 32-bit length or count that comes next, left in the stream for its reader.
bool peekCount(QDataStream &in, quint32 &count)
{
    const QByteArray next = in.device() ? in.device()->peek(4) : QByteArray();
    if (next.size() != 4) {
        in.setStatus(QDataStream::ReadPastEnd);
        return false;
    }
    count = in.byteOrder() == QDataStream::BigEndian ? qFromBigEndian<quint32>(next.constData())
                                                     : qFromLittleEndian<quint32>(next.constData());
    return true;
}

// A length or count of elements of at least `unit` bytes each fits in what is left after it.
bool fits(const QDataStream &in, quint32 count, quint64 unit, quint64 after = 0)
{
    const quint64 left = bytesLeft(in);
    return left >= after && quint64(count) * unit <= left - after;
}

// Strings and byte arrays: a length in bytes (0xFFFFFFFF for a null one) then the bytes.
bool sizedFits(QDataStream &in, quint64 unit)
{
    quint32 length = 0;
    if (!peekCount(in, length))
        return false;
    return length == 0xFFFFFFFF || fits(in, length, unit, kLengthBytes) || corrupt(in);
}

bool readVariant(QDataStream &in, QVariant &value, int depth);

template <typename Container> bool readMap(QDataStream &in, Container &map, int depth)
{
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || !fits(in, count, kLengthBytes + kVariantBytes))
        return corrupt(in);
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        QVariant value;
        if (!sizedFits(in, 1))
            return false;
        in >> key;
        if (in.status() != QDataStream::Ok || !readVariant(in, value, depth + 1))
            return corrupt(in);
        map.insert(key, value);
    }
    return true;
}

bool readList(QDataStream &in, QVariantList &list, int depth)
{
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || !fits(in, count, kVariantBytes))
        return corrupt(in);
    list.reserve(qsizetype(count));
    for (quint32 i = 0; i < count; ++i) {
        QVariant value;
        if (!readVariant(in, value, depth + 1))
            return corrupt(in);
        list.append(value);
    }
    return true;
}

// Types whose stream form holds no count of its own; their strings Qt reads in bounded steps.
bool readsWithoutCounts(int type)
{
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char16:
    case QMetaType::Char32:
    case QMetaType::QChar:
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QUrl:
    case QMetaType::QUuid:
    case QMetaType::QLocale:
    case QMetaType::QSize:
    case QMetaType::QSizeF:
    case QMetaType::QPoint:
    case QMetaType::QPointF:
    case QMetaType::QRect:
    case QMetaType::QRectF:
    case QMetaType::QLine:
    case QMetaType::QLineF:
    case QMetaType::QJsonValue:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QJsonDocument:
    case QMetaType::QColor:
    case QMetaType::Nullptr:
        return true;
    default:
        return false;
    }
}

// A value of a type that is written as itself, read by the type's own stream reader.
bool loadAs(QDataStream &in, QMetaType type, QVariant &value)
{
    QVariant loaded(type);
    if (!type.load(in, loaded.data()) || in.status() != QDataStream::Ok)
        return corrupt(in);
    value = loaded;
    return true;
}

// The value of a variant whose type number was read.
bool readTyped(QDataStream &in, quint32 type, QVariant &value, int depth)
{
    if (type == QMetaType::UnknownType) {
        value = QVariant();
        return true;
    }
    if ((in.version() < QDataStream::Qt_6_0 && type == kOldUserType) || type == QMetaType::User) {
        // A type by its registered name: the program's enumerations (a plain number), and the types this
        // Qt has and the stream version had not (char32_t, say), read as by their number.
        QByteArray name;
        if (!sizedFits(in, 1))
            return false;
        in >> name;
        const QMetaType named = QMetaType::fromName(name);
        if (in.status() != QDataStream::Ok || !named.isValid())
            return corrupt(in);
        if (named.flags() & QMetaType::IsEnumeration)
            return loadAs(in, named, value);
        // Any other type of the program has no stream form a record holds.
        if (named.id() >= int(QMetaType::User) || named.id() == int(kOldUserType))
            return corrupt(in);
        return readTyped(in, quint32(named.id()), value, depth);
    }
    const QMetaType meta{int(type)};
    switch (type) {
    case QMetaType::QVariantMap: {
        QVariantMap map;
        if (!readMap(in, map, depth))
            return false;
        value = map;
        return true;
    }
    case QMetaType::QVariantHash: {
        QVariantHash hash;
        if (!readMap(in, hash, depth))
            return false;
        value = hash;
        return true;
    }
    case QMetaType::QVariantList: {
        QVariantList list;
        if (!readList(in, list, depth))
            return false;
        value = list;
        return true;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return (sizedFits(in, 1) && loadAs(in, meta, value));
    case QMetaType::QStringList:
    case QMetaType::QByteArrayList: {
        quint32 count = 0;
        if (!peekCount(in, count))
            return false;
        return (fits(in, count, kLengthBytes, kLengthBytes) || corrupt(in)) && loadAs(in, meta, value);
    }
    default:
        if (!readsWithoutCounts(int(type)))
            return corrupt(in);
        return loadAs(in, meta, value);
    }
}

bool readVariant(QDataStream &in, QVariant &value, int depth)
{
    if (depth > kMaxDepth)
        return corrupt(in);
    quint32 type = 0;
    qint8 isNull = 0;
    in >> type >> isNull;
    if (in.status() != QDataStream::Ok)
        return false;
    if (in.version() < QDataStream::Qt_6_0) {
        if (type > kOldUserType)
            return corrupt(in); // an old user type by number: no longer known
        if (type >= kOldFirstGuiType && type < kOldLastGuiType)
            type += QMetaType::FirstGuiType - kOldFirstGuiType;
    }
    if (!readTyped(in, type, value, depth))
        return false;
    if (isNull && value.isValid())
        value = QVariant(value.metaType()); // a null value of its type, as it was written
    return true;
}

} // namespace

namespace channel_cache {

bool readValue(QDataStream &in, QVariant &value)
{
    return readVariant(in, value, 0);
}

bool readRecord(QDataStream &in, QVariantMap &record)
{
    return readMap(in, record, 0) && in.status() == QDataStream::Ok;
}

bool readEntry(QDataStream &in, QString &id, QVariantMap &record)
{
    if (!sizedFits(in, 1))
        return false;
    in >> id;
    return in.status() == QDataStream::Ok && readRecord(in, record);
}

} // namespace channel_cache
