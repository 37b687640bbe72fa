#pragma once
// Time-stamp conversions of the platforms: schedule texts of the dialogs, the
// services' ISO-8601 and Korea-time texts, the current time and calendar-day
// comparisons. Time stamps are seconds since the epoch unless named otherwise.
#include <QString>

#include <cstdint>

class VEXDateFormate
{
public:
    VEXDateFormate() = delete;

    // "MM/dd/yyyy hh:mm AP UTC+9"; empty for 0 or less.
    static QString timeStampToUTCString(int64_t seconds);
    // "MM/dd hh:mm AP"; empty for 0 or less.
    static QString timeStampToShortString(int64_t seconds);
    // "yyyy-MM-ddTHH:mm:ss[.fff]Z" (UTC) to a time stamp; 0 for an empty or unreadable text.
    static int64_t timeStringToStamp(const QString &text);
    // "yyyy-MM-ddTHH:mm:ss[.fff]" in Korea time to a time stamp; 0 for an empty or unreadable text.
    static int64_t koreanTimeStampToLocalTimeStamp(const QString &text);
    // The UTC time as "yyyy-MM-ddTHH:mm:ssZ"; empty for 0 or less.
    static QString youtubeTimeStampToString(int64_t seconds);
    // "yyyy-MM-dd HH:mm" in Korea time to a time stamp; 0 for an unreadable text.
    static int64_t kastoTimeStringToStamp(const QString &text);
    // The local reading as "yyyy-MM-dd HH:mm"; empty for 0 or less.
    static QString kastoTimeStampToString(int64_t seconds);
    // Milliseconds, rendered in Korean as "yyyy-MM-dd HH:mm AP t"; empty for 0 or less.
    static QString orbintvTimeStampToString(int64_t milliseconds);
    // Any ISO-8601 date-time (local when it names no offset); 0 for an empty text.
    static int64_t iso8601ToStamp(const QString &text);
    static int64_t getNowTimeStamp();
    static bool isToday(int64_t seconds);
    // Calendar days from today's local date; 0 for 0 or less.
    static int64_t daysDifferenceFromNow(int64_t seconds);
};
