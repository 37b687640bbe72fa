#pragma once
// Names and sizes of the live-end summary.
#include <QString>
#include <QStringList>

namespace raze_end {

// The dialog's object name, which tests look up.
inline constexpr const char *kDialogObjectName = "VEXRazeEndDialog";

// Platform names as the channel records hold them.
inline constexpr const char *kYouTube = "YouTube";
inline constexpr const char *kShoppingLive = "Orbin Vudizara RAZE";
inline constexpr const char *kKasto = "KASTO";
inline constexpr const char *kOrbinTV = "ORBIN TV";
inline constexpr const char *kAfreecaTV = "afreecaTV";
inline constexpr const char *kFacebook = "Facebook";
// Platforms whose counts the row shows by its own table.
inline const QStringList kPlatformsWithCounts{QLatin1String(kYouTube),  QLatin1String(kKasto),
                                              QLatin1String(kOrbinTV),  QLatin1String(kAfreecaTV),
                                              QLatin1String(kFacebook), QLatin1String(kShoppingLive)};

// A record without a data type counts as a custom server's.
inline constexpr int kDefaultDataType = 3;
inline constexpr const char *kFacebookCommentsIcon =
    ":/channels/resource/images/ChannelsSource/statistics/ic-liveend-chat-fb.svg";

// The dialog is always this wide; heights add this to the rows' share.
inline constexpr int kDialogWidth = 720;
inline constexpr int kBaseHeight = 240;
inline constexpr int kRowHeight = 75;
inline constexpr int kRowsShown = 3;
inline constexpr int kRehearsalHeight = 235;
inline constexpr int kRehearsalWithRecordHeight = 261;
// The record path button keeps its folder picture clear of the text.
inline constexpr const char *kSavePathGap = "       ";
inline constexpr int kSavePathWidth = 550;

// The notice view's page comes after the view is built.
inline constexpr int kTipPageDelayMs = 100;

} // namespace raze_end
