#pragma once

// Addresses every including unit builds for itself: the login-session cookie name,
// default RTMP ingests and the streaming platforms' public endpoints.

#include <QString>

#include "vex-frontend-export.h"

VEX_FRONTEND_BEGIN_EXPORTS

static const QString ZEO_SESKEY = QStringLiteral("ZEO_SESKEY");

static const QString RTMP_CHANNEL_ORBINTV_DEFAULT_URL = QStringLiteral("rtmp://rtmp.orbintv.example:11935/raze/");
static const QString RTMP_CHANNEL_YOUTUBE_DEFAULT_URL = QStringLiteral("rtmp://a.rtmp.youtube.com/raze2");
static const QString RTMP_CHANNEL_FACEBOOK_DEFAULT_URL = QStringLiteral("rtmps://live-api-s.facebook.com:443/rtmp/");
static const QString RTMP_CHANNEL_TWITCH_DEFAULT_URL = QStringLiteral("rtmp://live.twitch.tv/app/");
static const QString RTMP_CHANNEL_AFREECATV_DEFAULT_URL = QStringLiteral("rtmp://rtmpmanager-freecat.afreeca.tv/app/");

static const QString CHANNEL_TWITCH_LOGIN_URL = QStringLiteral("https://id.twitch.tv/oauth2/authorize");
static const QString CHANNEL_TWITCH_URL = QStringLiteral("https://api.twitch.tv/helix/users");
static const QString CHANNEL_TWITCH_INFO_URL = QStringLiteral("https://api.twitch.tv/helix/channels?broadcaster_id=%1");
static const QString CHANNEL_TWITCH_STREAMKEY =
    QStringLiteral("https://api.twitch.tv/helix/streams/key?broadcaster_id=%1");
static const QString CHANNEL_TWITCH_CATEGORY = QStringLiteral("https://api.twitch.tv/helix/search/categories?query=%1");
static const QString CHANNEL_TWITCH_STATISTICS = QStringLiteral("https://api.twitch.tv/helix/streams");
static const QString CHANNEL_TWITCH_VIDEOS = QStringLiteral("https://api.twitch.tv/helix/videos");

static const QString CHANNEL_YOUTUBE_LOGIN_URL = QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth");
static const QString YOUTUBE_REDIRECT_URI = QStringLiteral("http://127.0.0.1");

static const QString CHANNEL_FACEBOOK_LOGIN_URL = QStringLiteral("https://www.facebook.com/v18.0/dialog/oauth");
static const QString FACEBOOK_GRAPHA_DOMAIN = QStringLiteral("https://graph.facebook.com/v18.0/");
static const QString FACEBOOK_STREAMING_GRAPH_DOMAIN = QStringLiteral("https://streaming-graph.facebook.com/");
static const QString FACEBOOK_AUTH_TOKEN_URL = FACEBOOK_GRAPHA_DOMAIN + QStringLiteral("oauth/access_token");

static const QString CHANNEL_TWITTER_COOKIE_URL = QStringLiteral("https://twitter.com");
static const QString ORBINTV_REFERER = QStringLiteral("https://tv.orbin.example");

static const QString TWITCH_URL_BASE = QStringLiteral("https://www.twitch.tv");
static const QString TWITCH_API_BASE = QStringLiteral("https://api.twitch.tv");
static const QString TWITCH_API_INGESTS = QStringLiteral("https://ingest.twitch.tv/ingests");

static const QString g_GotoTavikStudio = QStringLiteral("https://studio.tavik.example/notification");
static const QString g_facebookStreamKeyUrl = QStringLiteral("https://www.facebook.com");
static const QString g_twitterStreamKeyUrl = QStringLiteral("https://twitter.com");
static const QString g_twitchStreamkeyUrlWithAccount =
    QStringLiteral("https://dashboard.twitch.tv/u/%1/settings/channel");
static const QString g_twitchStreamkeyUrl = QStringLiteral("https://dashboard.twitch.tv");
static const QString g_twitchHomePage = QStringLiteral("https://dashboard.twitch.tv/u/%1/home");
static const QString g_youtubeStreamkeyUrl = QStringLiteral("https://www.youtube.com/live_dashboard?nv=1");
static const QString g_facebookShareUrl = QStringLiteral("https://www.facebook.com/sharer/sharer.php?u=%1");
static const QString g_twitterShareUrl = QStringLiteral("https://twitter.com/intent/tweet?text=%1&url=%2");
static const QString g_youtubeUrl = QStringLiteral("https://www.youtube.com");
static const QString g_youtubeV3 = QStringLiteral("https://www.googleapis.com/youtube/v3");
static const QString g_youtubeBroadcast = g_youtubeV3 + QStringLiteral("/razeBroadcasts");
static const QString g_youtubeChannels = g_youtubeV3 + QStringLiteral("/channels");
static const QString g_yoububeRazePage = QStringLiteral("https://www.youtube.com/raze_dashboard");
static const QString g_yoububeStudioManagePage =
    QStringLiteral("https://studio.youtube.com/channel/%1/livestreaming/manage");
static const QString g_userGuide = QStringLiteral("https://guide.vexillive.example");
static const QString g_streamKeyVexilHelper =
    g_userGuide +
    QStringLiteral("/desktop/guides/streaming/rtmp-streaming/how-to-check-the-stream-key-of-an-rtmp-server");

VEX_FRONTEND_END_EXPORTS
