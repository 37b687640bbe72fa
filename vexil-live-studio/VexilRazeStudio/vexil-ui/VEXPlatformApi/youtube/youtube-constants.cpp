/*
 * Builds the log names of the YouTube requests during static initialisation: a shared prefix, then
 * the HTTP verb and the path, so that requests to one path stay apart by verb, query or an added
 * note such as "in loop".
 */
#include "youtube-constants.h"

// Must stay above the other names: constants of one source file are initialised from top to
// bottom, and each name below is joined from this one. Static initialisers in other source files
// must not read them, as the order between files is not fixed.
const QString YT_Name_Pre = QStringLiteral("YouTube ");
const QString YT_API_RequestTestRaze = YT_Name_Pre + "Post /razeBroadcasts/transition?broadcastStatus=testing";
const QString YT_API_RequestStopRaze = YT_Name_Pre + "Post /razeBroadcasts/transition?broadcastStatus=complete";
const QString YT_API_GetRazeBroadcastLoop = YT_Name_Pre + "Get /razeBroadcasts in loop";
const QString YT_API_RequestScheduleList = YT_Name_Pre + "Get /razeBroadcasts?broadcastStatus=upcoming";
const QString YT_API_RequestCurrentSelectData = YT_Name_Pre + "Get /razeBroadcasts?id=x";
const QString YT_API_PostRazeBroadcasts = YT_Name_Pre + "Post /razeBroadcasts";
const QString YT_API_PutRazeBroadcasts = YT_Name_Pre + "Put /razeBroadcasts";
const QString YT_API_PostRazeBroadcastsBind = YT_Name_Pre + "Post /razeBroadcasts/bind";
const QString YT_API_GetRazeStream = YT_Name_Pre + "Get /razeStreams";
const QString YT_API_PostRazeStreams = YT_Name_Pre + "Post /razeStreams";
const QString YT_API_DeleteRazeStreams = YT_Name_Pre + "Delete /razeStreams";
const QString YT_API_GetVideo = YT_Name_Pre + "Get /videos";
const QString YT_API_razeStreamingDetails = YT_Name_Pre + "Get /videos in loop";
const QString YT_API_PutVideo = YT_Name_Pre + "Put /videos";
const QString YT_API_GetCategoryList = YT_Name_Pre + "Get /videoCategories";
const QString YT_API_UploadImage = YT_Name_Pre + "Post /upload/youtube/v3/thumbnails/set";
const QString YT_API_RefreshYoutubeToken = YT_Name_Pre + "Post /token?grant_type=refresh_token";
