#pragma once
// The time texts of YouTube broadcasts: the API's UTC form and the two
// display forms of the live-information dialog.
#include <QString>
#include <QtGlobal>

namespace youtube_time {

qint64 nowStamp();
// "yyyy-MM-dd'T'HH:mm:ss'Z'" (fractional seconds ignored) to seconds since the
// epoch; 0 for an empty or unreadable text.
qint64 stringToStamp(const QString &text);
// Seconds since the epoch to the API's UTC form.
QString stampToYoutubeString(qint64 stamp);
// "MM/dd hh:mm AP" in local time; empty for 0 or less.
QString stampToShortString(qint64 stamp);
// "MM/dd/yyyy hh:mm AP UTC+h" in local time; empty for 0 or less.
QString stampToUtcString(qint64 stamp);

} // namespace youtube_time
