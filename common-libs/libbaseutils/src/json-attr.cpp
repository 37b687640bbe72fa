/*
 * Looks up values inside nested JSON and QVariant containers by a key or by a path of keys. Path
 * lookups first turn start and count into a checked range of names, then descend one level per
 * name and give no value when a step does not fit. Plain string paths pass through objects or
 * variant maps only, while typed names can also index arrays or fan out over all elements, so
 * those walks collect a list. The single-value forms of the typed lookups take the first entry of
 * that list.
 */
#include "vex-json.h"

namespace {

// The names [start, end) of a key path, or nothing.
std::optional<std::pair<qint64, qint64>> pathRange(qint64 size, qint64 start, qint64 count)
{
    // A count of 0 selects nothing, while a negative count means "to the end".
    if (count == 0 || start < 0 || size == 0 || start >= size)
        return std::nullopt;
    const qint64 rest = size - start;
    // With 4 names and start 1, count 2 gives [1, 3), and count -1 or 9 gives [1, 4). Comparing
    // count with the rest, before adding it to start, keeps a huge count from overflowing.
    const qint64 end = (count < 1 || count > rest) ? start + rest : start + count;
    return std::make_pair(start, end);
}

// Descends depth first and appends the matches in order, so one "[]" step over all elements can
// yield many results. For {"a":[{"b":1},{"b":2}]} the names a, [] with index -2, and b collect 1
// and 2. Requires at < end, which pathRange guarantees.
void walkTyped(const QJsonValue &value, const QList<vex_attr_name_t> &names, qint64 at, qint64 end,
               QList<QJsonValue> &out)
{
    // A null partway down ends its branch, but a null found by the last name is still appended as
    // a result.
    if (value.isNull() || value.isUndefined())
        return;
    const QList<QJsonValue> step = vex_get_attrs(value, names.at(at));
    if (at + 1 == end) {
        out.append(step);
        return;
    }
    for (const QJsonValue &next : step)
        walkTyped(next, names, at + 1, end, out);
}

template <typename Container> std::optional<QVariant> variantLookup(const Container &container, const QString &key)
{
    auto it = container.constFind(key);
    if (it == container.cend())
        return std::nullopt;
    return it.value();
}

// Follows keys through nested maps and hashes, which may be mixed from level to level. A list, a
// scalar or a missing key before the last name ends the walk with no value.
std::optional<QVariant> variantWalk(const QVariant &start, const QStringList &keys, qint64 from, qint64 end)
{
    QVariant current = start;
    for (qint64 i = from; i < end; ++i) {
        std::optional<QVariant> next;
        const int type = current.metaType().id();
        if (type == QMetaType::QVariantMap)
            next = variantLookup(current.toMap(), keys.at(i));
        else if (type == QMetaType::QVariantHash)
            next = variantLookup(current.toHash(), keys.at(i));
        if (!next)
            return std::nullopt;
        current = *next;
    }
    return current;
}

} // namespace

// An empty optional means the key is absent; a key whose value is JSON null is returned as a null
// value.
std::optional<QJsonValue> vex_get_attr(const QJsonObject &obj, const QString &key)
{
    if (obj.isEmpty())
        return std::nullopt;
    auto it = obj.constFind(key);
    if (it == obj.constEnd())
        return std::nullopt;
    return it.value();
}

// Searches this object first and then its nested objects depth first, so a match at this level
// wins over a deeper one. Objects inside arrays are not searched.
std::optional<QJsonValue> vex_find_attr(const QJsonObject &obj, const QString &key, bool recursive,
                                        const std::optional<QJsonValue::Type> &type)
{
    const std::optional<QJsonValue> here = vex_get_attr(obj, key);
    // A key of the wrong type does not end the search; a nested object may still hold one of the
    // wanted type.
    if (here && (!type || here->type() == *type))
        return here;
    if (!recursive)
        return std::nullopt;
    for (auto it = obj.constBegin(); it != obj.constEnd(); ++it) {
        if (!it.value().isObject())
            continue;
        if (auto found = vex_find_attr(it.value().toObject(), key, recursive, type))
            return found;
    }
    return std::nullopt;
}

std::optional<QJsonValue> vex_get_attr(const QJsonObject &obj, const QStringList &keys, qint64 start, qint64 count)
{
    const auto range = pathRange(keys.size(), start, count);
    if (!range || obj.isEmpty())
        return std::nullopt;
    QJsonObject current = obj;
    // The loop stops before the last name because these steps must yield objects, while the last
    // may yield a value of any type. A path of one name skips the loop.
    for (qint64 i = range->first; i < range->second - 1; ++i) {
        const std::optional<QJsonValue> next = vex_get_attr(current, keys.at(i));
        if (!next || !next->isObject())
            return std::nullopt;
        current = next->toObject();
    }
    return vex_get_attr(current, keys.at(range->second - 1));
}

// Applies one step. On an object the name is the key and the index is ignored. On an array the
// name must be "[]", and the index picks an element: -2 all, -1 the last, 0 and up by position.
// Anything that does not fit gives an empty list.
QList<QJsonValue> vex_get_attrs(const QJsonValue &value, const vex_attr_name_t &name)
{
    if (value.isObject()) {
        const QJsonObject obj = value.toObject();
        if (!obj.isEmpty() && obj.contains(name.name))
            return {obj.value(name.name)};
        return {};
    }
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        if (array.isEmpty() || name.name != QLatin1String("[]"))
            return {};
        if (name.index == -2) {
            QList<QJsonValue> all;
            for (const QJsonValue &element : array)
                all.append(element);
            return all;
        }
        if (name.index == -1)
            return {array.last()};
        if (name.index >= 0 && name.index < array.size())
            return {array.at(name.index)};
        return {};
    }
    return {};
}

std::optional<QJsonValue> vex_get_attr(const QJsonValue &value, const vex_attr_name_t &name)
{
    const QList<QJsonValue> values = vex_get_attrs(value, name);
    if (values.isEmpty())
        return std::nullopt;
    // With index -2 this is the first element of the array.
    return values.first();
}

QList<QJsonValue> vex_get_attrs(const QJsonValue &value, const QList<vex_attr_name_t> &names, qint64 start,
                                qint64 count)
{
    QList<QJsonValue> out;
    const auto range = pathRange(names.size(), start, count);
    if (!range)
        return out;
    walkTyped(value, names, range->first, range->second, out);
    return out;
}

std::optional<QJsonValue> vex_get_attr(const QJsonValue &value, const QList<vex_attr_name_t> &names, qint64 start,
                                       qint64 count)
{
    // The whole walk runs even though one result is kept.
    const QList<QJsonValue> values = vex_get_attrs(value, names, start, count);
    if (values.isEmpty())
        return std::nullopt;
    return values.first();
}

QList<vex_attr_name_t> vex_to_attr_names(const QStringList &names, int index)
{
    QList<vex_attr_name_t> result;
    // All names get the same index, which matters just for the "[]" names that meet an array.
    for (const QString &name : names)
        result.append({name, static_cast<qint64>(index)});
    return result;
}

std::optional<QVariant> vex_get_attr(const QHash<QString, QVariant> &hash, const QString &key)
{
    return variantLookup(hash, key);
}

std::optional<QVariant> vex_get_attr(const QMap<QString, QVariant> &map, const QString &key)
{
    return variantLookup(map, key);
}

std::optional<QVariant> vex_get_attr(const QHash<QString, QVariant> &hash, const QStringList &keys, qint64 start,
                                     qint64 count)
{
    const auto range = pathRange(keys.size(), start, count);
    if (!range || hash.isEmpty())
        return std::nullopt;
    // Wrapping the hash in a QVariant gives the walk a uniform start, since it chooses the lookup
    // by the variant's type.
    return variantWalk(QVariant(hash), keys, range->first, range->second);
}

std::optional<QVariant> vex_get_attr(const QMap<QString, QVariant> &map, const QStringList &keys, qint64 start,
                                     qint64 count)
{
    const auto range = pathRange(keys.size(), start, count);
    if (!range || map.isEmpty())
        return std::nullopt;
    return variantWalk(QVariant(map), keys, range->first, range->second);
}
