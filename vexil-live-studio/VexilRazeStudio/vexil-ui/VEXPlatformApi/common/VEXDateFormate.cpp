#include "VEXDateFormate.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

constexpr int64_t kKoreaOffsetSeconds = 9 * 3600;

// The local wall-clock reading tagged as UTC, so that a "t" token reads UTC.
QDateTime localReading(int64_t seconds)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QString withoutFractions(const QString &text)
{
    static const QRegularExpression fractions(QStringLiteral("\\.[0-9]+"));
    QString result = text;
    return result.remove(fractions);
}

// The texts name wall-clock times of a fixed zone: they are read in UTC and
// shifted by that zone's offset, so a daylight-saving change between the
// named time and now does not move the result.
int64_t readFixedZone(const QString &text, const QString &format, int64_t zoneOffset)
{
    QDateTime time = QDateTime::fromString(text, format);
    if (!time.isValid())
        return 0;
    time = QDateTime(time.date(), time.time(), Qt::UTC);
    return time.toSecsSinceEpoch() - zoneOffset;
}

} // namespace

QString VEXDateFormate::timeStampToUTCString(int64_t seconds)
{
    if (seconds <= 0)
        return {};
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
    const int offset = local.offsetFromUtc();
    const QString text =
        QLocale(QLocale::English).toString(localReading(seconds), QStringLiteral("MM/dd/yyyy hh:mm AP"));
    return text + QStringLiteral(" UTC%1%2").arg(offset > -3600 ? QStringLiteral("+") : QString()).arg(offset / 3600);
}

QString VEXDateFormate::timeStampToShortString(int64_t seconds)
{
    if (seconds <= 0)
        return {};
    return QLocale(QLocale::English).toString(localReading(seconds), QStringLiteral("MM/dd hh:mm AP"));
}

int64_t VEXDateFormate::timeStringToStamp(const QString &text)
{
    if (text.isEmpty())
        return 0;
    return readFixedZone(withoutFractions(text), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"), 0);
}

int64_t VEXDateFormate::koreanTimeStampToLocalTimeStamp(const QString &text)
{
    if (text.isEmpty())
        return 0;
    return readFixedZone(withoutFractions(text), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"), kKoreaOffsetSeconds);
}

QString VEXDateFormate::youtubeTimeStampToString(int64_t seconds)
{
    if (seconds <= 0)
        return {};
    return QLocale(QLocale::English)
        .toString(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

int64_t VEXDateFormate::kastoTimeStringToStamp(const QString &text)
{
    return readFixedZone(text, QStringLiteral("yyyy-MM-dd HH:mm"), kKoreaOffsetSeconds);
}

QString VEXDateFormate::kastoTimeStampToString(int64_t seconds)
{
    if (seconds <= 0)
        return {};
    return QLocale(QLocale::English).toString(localReading(seconds), QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString VEXDateFormate::orbintvTimeStampToString(int64_t milliseconds)
{
    if (milliseconds <= 0)
        return {};
    return QLocale(QLocale::Korean)
        .toString(localReading(milliseconds / 1000), QStringLiteral("yyyy-MM-dd HH:mm AP t"));
}

int64_t VEXDateFormate::iso8601ToStamp(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    return time.isValid() ? time.toSecsSinceEpoch() : 0;
}

int64_t VEXDateFormate::getNowTimeStamp()
{
    return QDateTime::currentSecsSinceEpoch();
}

bool VEXDateFormate::isToday(int64_t seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).date() == QDate::currentDate();
}

int64_t VEXDateFormate::daysDifferenceFromNow(int64_t seconds)
{
    if (seconds <= 0)
        return 0;
    return QDate::currentDate().daysTo(QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime).date());
}
