/*
 * Converts between epoch seconds and broadcast time texts, with 0 standing for "no time":
 * stringToStamp returns it for text it cannot read, and both display functions turn it into an
 * empty text.
 */
#include "youtube-time.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>

namespace youtube_time {

qint64 nowStamp()
{
    return QDateTime::currentSecsSinceEpoch();
}

qint64 stringToStamp(const QString &text)
{
    if (text.isEmpty())
        return 0;
    // The format below has no field for a fraction, so "10:00:00.123Z" must become "10:00:00Z"
    // first.
    static const QRegularExpression fraction(QStringLiteral("\\.[0-9]+"));
    QString plain = text;
    plain.remove(fraction);
    QDateTime time = QDateTime::fromString(plain, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
    if (!time.isValid())
        return 0;
    // The quoted 'Z' is matched as a plain letter, so the parsed time counts as local; this
    // relabels the same clock reading as UTC without shifting it.
    time.setTimeZone(QTimeZone::utc());
    return time.toSecsSinceEpoch();
}

QString stampToYoutubeString(qint64 stamp)
{
    return QDateTime::fromSecsSinceEpoch(stamp, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

QString stampToShortString(qint64 stamp)
{
    if (stamp <= 0)
        return {};
    return QLocale(QLocale::English).toString(QDateTime::fromSecsSinceEpoch(stamp), QStringLiteral("MM/dd hh:mm AP"));
}

QString stampToUtcString(qint64 stamp)
{
    if (stamp <= 0)
        return {};
    const QDateTime time = QDateTime::fromSecsSinceEpoch(stamp);
    const int offset = time.offsetFromUtc();
    // From -3600 down the number brings its own minus (-18000 gives "UTC-5"); above that the
    // quotient is zero or more and needs the plus (32400 gives "UTC+9").
    return QLocale(QLocale::English).toString(time, QStringLiteral("MM/dd/yyyy hh:mm AP")) +
           QStringLiteral(" UTC%1%2").arg(offset < -3599 ? QString() : QStringLiteral("+")).arg(offset / 3600);
}

} // namespace youtube_time
