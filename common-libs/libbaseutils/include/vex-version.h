#pragma once

// Version conditions of downloaded items, version and value comparison, the
// local date-time record of log lines, and key=value text splitting.

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QVariant>
#include <QVersionNumber>

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

// One entry of the stack that evaluates a version condition.
struct Condition
{
    enum Op : int {
        Error = 0,
        And = 1,
        Or = 2,
        Equal = 3,
        Less = 4,
        LessEqual = 5,
        Greater = 6,
        GreaterEqual = 7,
        LeftParen = 8,
        RightParen = 9,
    };
    enum OS : int { None = 0, Win = 1, Mac = 2 };

    Op op = Error;
    bool value = true;
};

// Local date and time of a log line.
struct vex_datetime_t
{
    uint32_t year = 0;
    uint32_t month = 0;
    uint32_t day = 0;
    uint32_t hour = 0;
    uint32_t minute = 0;
    uint32_t second = 0;
    uint32_t millisecond = 0;
    int32_t offset = 0; // seconds east of UTC
};

// Absent when the condition text is malformed.
std::optional<bool> vex_check_version(const QByteArray &condition, const QVersionNumber &version);
int vex_compare_version(const QString &a, const QString &b);

bool vex_is_equal(const QVariant &a, const QVariant &b, Qt::CaseSensitivity cs = Qt::CaseSensitive);

// Same size and every value of a equal to b's value under the same key.
template <typename Keyed, typename V>
bool vex_is_equal_keyed(const Keyed &a, const Keyed &b, const std::function<bool(const V &, const V &)> &equal)
{
    if (a.size() != b.size())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        if (!equal(it.value(), b.value(it.key())))
            return false;
    }
    return true;
}

template <typename K, typename V>
bool vex_is_equal(const QMap<K, V> &a, const QMap<K, V> &b, const std::function<bool(const V &, const V &)> &equal)
{
    return vex_is_equal_keyed(a, b, equal);
}

template <typename K, typename V>
bool vex_is_equal(const QHash<K, V> &a, const QHash<K, V> &b, const std::function<bool(const V &, const V &)> &equal)
{
    return vex_is_equal_keyed(a, b, equal);
}

bool vex_is_equal(const QMap<QString, QVariant> &a, const QMap<QString, QVariant> &b,
                  Qt::CaseSensitivity cs = Qt::CaseSensitive);
bool vex_is_equal(const QHash<QString, QVariant> &a, const QHash<QString, QVariant> &b,
                  Qt::CaseSensitivity cs = Qt::CaseSensitive);

void vex_get_current_datetime(vex_datetime_t &dt);
QString vex_datetime_to_string(const vex_datetime_t &dt);
time_t vex_datetime_to_time_t(const vex_datetime_t &dt);

QMap<QString, QString> vex_parse(const QString &text, const QRegularExpression &separator);

VEX_BASEUTILS_END_EXPORTS
