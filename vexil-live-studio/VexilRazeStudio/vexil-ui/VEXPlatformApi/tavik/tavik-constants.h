#pragma once
// Names and values of the Tavik platform: the request names of its gateway
// endpoints (log lines, alerts and error reports), the channel name and the
// chat-permission values.
#include <QString>

namespace tavik {

// The platform's name in channel records and the error-code table.
inline const QString kPlatformName = QStringLiteral("TAVIK");
// The key of the live in the error texts' replacements.
inline const QString kRazeIdReplacement = QStringLiteral("tavikRazeId");
// The failure text of a reply that cannot be used.
inline const QString kBodyNotValid = QStringLiteral("body not valid");

} // namespace tavik

// "TAVIK <method> <path>" of each endpoint.
extern const QString TK_API_GetChannelList;
extern const QString TK_API_GetRazeInfo;
extern const QString TK_API_GetChannelInfo;
extern const QString TK_API_PutRazeInfo;
extern const QString TK_API_GetCategories;
extern const QString TK_API_PostRazeInfo;
extern const QString TK_API_PostThumbnail;
extern const QString TK_API_DeleteThumbnail;
