// Typed readers of the task list.

#include "vex-task.h"

namespace vex::task {

using vex::ipc::mainproc::CloseWay;

bool getBool(const QJsonObject &object, const QString &key, bool defaultValue)
{
    const QJsonValue value = object.value(key);
    return value.isBool() ? value.toBool() : defaultValue;
}

int getInt(const QJsonObject &object, const QString &key, int defaultValue)
{
    const QJsonValue value = object.value(key);
    return value.isDouble() ? value.toInt(static_cast<int>(value.toDouble())) : defaultValue;
}

namespace {

// The object that holds the last key of the path, or nothing.
bool descend(const QJsonObject &object, const QStringList &keys, QJsonObject &holder)
{
    if (keys.isEmpty())
        return false;
    holder = object;
    for (qsizetype i = 0; i + 1 < keys.size(); ++i) {
        const QJsonValue next = holder.value(keys.at(i));
        if (!next.isObject())
            return false;
        holder = next.toObject();
    }
    return true;
}

} // namespace

int getInt(const QJsonObject &object, const QStringList &keys, int defaultValue)
{
    QJsonObject holder;
    return descend(object, keys, holder) ? getInt(holder, keys.last(), defaultValue) : defaultValue;
}

CloseWay getCloseWay(const QString &text, CloseWay defaultValue)
{
    if (text == QLatin1String("kill"))
        return CloseWay::Kill;
    if (text == QLatin1String("close"))
        return CloseWay::Close;
    return defaultValue;
}

CloseWay getCloseWay(const QJsonObject &object, const QString &key, CloseWay defaultValue)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? getCloseWay(value.toString().toLower(), defaultValue) : defaultValue;
}

CloseWay getCloseWay(const QJsonObject &object, const QStringList &keys, CloseWay defaultValue)
{
    QJsonObject holder;
    return descend(object, keys, holder) ? getCloseWay(holder, keys.last(), defaultValue) : defaultValue;
}

} // namespace vex::task
