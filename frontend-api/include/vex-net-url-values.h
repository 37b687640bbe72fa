#pragma once

// The product's network values. Each switched value exists as <NAME>_DEV and as
// VEXNetUrlValues::<NAME>_ACT (production until vex_load_dev_server copies the
// development values over it). Hosts, client ids, keys and secrets come from the
// deployment settings; secrets are never logged.

#include <QString>

#include "vex-frontend-export.h"

VEX_FRONTEND_BEGIN_EXPORTS

// X(NAME, development value, production value); "%1" is the gateway base filled by callers.
#define VEX_NET_SWITCHED_VALUES(X)                                                                                     \
    X(VEX_TERM_OF_USE_URL, web(true) + "/%1/policy/terms_content.html", web(false) + "/%1/policy/terms_content.html")  \
    X(VEX_PRIVACY_URL, web(true) + "/%1/policy/privacy_content.html", web(false) + "/%1/policy/privacy_content.html")  \
    X(VEX_PC_HMAC_KEY, secret("gatewayHmacKeyDev"), secret("gatewayHmacKey"))                                          \
    X(LIBRARY_POLICY_PC_ID, QStringLiteral("LIBRARY_1452"), QStringLiteral("LIBRARY_1225"))                            \
    X(LABORATORY_REMOTECHAT_ID, QStringLiteral("1096"), QStringLiteral("1096"))                                        \
    X(LIBRARY_SENSETIME_PC_ID, QStringLiteral("LIBRARY_1451"), QStringLiteral("LIBRARY_0870"))                         \
    X(MQTT_SERVER, host("mqttBrokerDev"), host("mqttBroker"))                                                          \
    X(MQTT_SERVER_PW, secret("mqttPasswordDev"), secret("mqttPassword"))                                               \
    X(MQTT_SERVER_WEB, QStringLiteral("dev"), QStringLiteral("real"))                                                  \
    X(VEXIL_AUTH_API_BASE, QStringLiteral("%1/vexil_pc/auth-api"), QStringLiteral("%1/vexil_pc/vexil-auth-api"))       \
    X(VEX_FACEBOOK_LOGIN_URL, authDev("/auth/sns/facebook"), auth("/auth/sns/facebook"))                               \
    X(VEX_GOOGLE_LOGIN_URL_TOKEN, authDev("/auth/sns/v2/joinLogin"), auth("/auth/sns/v2/joinLogin"))                   \
    X(VEX_LINE_LOGIN_URL, authDev("/auth/sns/line"), auth("/auth/sns/line"))                                           \
    X(VEX_ORBIN_LOGIN_URL, authDev("/auth/sns/orbin"), auth("/auth/sns/orbin"))                                        \
    X(VEX_TWITTER_LOGIN_URL, authDev("/auth/sns/twitter"), auth("/auth/sns/twitter"))                                  \
    X(VEX_TWITCH_LOGIN_URL, authDev("/auth/sns/twitch"), auth("/auth/sns/twitch"))                                     \
    X(VEX_REVAVEVUVE_LOGIN_URL, authDev("/auth/sns/v2/revavevuve"), auth("/auth/sns/v2/revavevuve"))                   \
    X(VEX_SNS_LOGIN_SIGNUP_URL, authDev("/auth/sns/joinLogin"), auth("/auth/sns/joinLogin"))                           \
    X(VEX_EMAIL_LOGIN_URL, authDev("/auth/email/v2/simple/login"), auth("/auth/email/v2/simple/login"))                \
    X(VEX_EMAIL_SIGNUP_URL, authDev("/auth/email/v2/simple/join"), auth("/auth/email/v2/simple/join"))                 \
    X(VEX_EMAIL_FOGETTON_URL, authDev("/auth/email/reset/pw"), auth("/auth/email/reset/pw"))                           \
    X(VEX_CHANGE_PASSWORD, authDev("/auth/email/v2/change/pw"), auth("/auth/email/v2/change/pw"))                      \
    X(VEX_LOGOUT_URL, authDev("/auth/logout"), auth("/auth/logout"))                                                   \
    X(VEX_SIGNOUT_URL, authDev("/auth/signout"), auth("/auth/signout"))                                                \
    X(VEX_NOTICE_URL, sidekick("/notice"), sidekick("/notice"))                                                        \
    X(CONTACT_SEND_EMAIL_URL, sidekick("/email/send"), sidekick("/email/send"))                                        \
    X(VEX_CATEGORY, syncDev("/resource/v3/latest/categories"), sync("/resource/v3/latest/categories"))                 \
    X(VEX_LAB, syncDev("/pc-lab"), sync("/pc-lab"))                                                                    \
    X(VEX_BANNER, syncDev("/pc-banner"), sync("/pc-banner"))                                                           \
    X(VEX_KDAL_CATEGORY, syncDev("/resource/latest/categorys"), sync("/resource/latest/categorys"))                    \
    X(APP_INIT_URL, syncDev("/appInit"), sync("/appInit"))                                                             \
    X(APP_UPDATE_URL, syncDev("/update/appversion"), sync("/update/appversion"))                                       \
    X(LASTEST_UPDATE_URL, syncDev("/latest/appversion"), sync("/latest/appversion"))                                   \
    X(VEXIL_OCP_SERVICE_ID_API, QStringLiteral("%1/vexil_pc/vexil-api/partner/ocp/name/%2"),                           \
      QStringLiteral("%1/vexil_pc/vexil-api/partner/ocp/name/%2"))                                                     \
    X(VEXIL_OCP_SERVICE_CONFIG_API, QStringLiteral("%1/vexil_pc/vexil-api/partner/ocp/service/%2"),                    \
      QStringLiteral("%1/vexil_pc/vexil-api/partner/ocp/service/%2"))                                                  \
    X(TWITCH_CLIENT_ID, id("twitchClientIdDev"), id("twitchClientId"))                                                 \
    X(TWITCH_REDIRECT_URI, host("gatewayDev") + "/vexil/auth-api/oauth/twitch",                                        \
      host("gateway") + "/vexil/auth-api/oauth/twitch")                                                                \
    X(TWITCH_CLIENT_SECRET, secret("twitchClientSecretDev"), secret("twitchClientSecret"))                             \
    X(YOUTUBE_CLIENT_ID, id("youtubeClientIdDev"), id("youtubeClientId"))                                              \
    X(YOUTUBE_CLIENT_KEY, secret("youtubeClientSecretDev"), secret("youtubeClientSecret"))                             \
    X(VEX_KDAL, host("gatewayDev") + "/kdal/v1/connections.json?serviceId=vexil_pc&deviceType=win64",                  \
      host("gateway") + "/kdal/v1/connections.json?serviceId=vexil_pc&deviceType=win64")                               \
    X(CHANNEL_ORBINTV_AUTHORIZE, host("orbinAccountDev") + "/oauth2.0/authorize",                                      \
      host("orbinAccount") + "/oauth2.0/authorize")                                                                    \
    X(CHANNEL_ORBINTV_TOKEN, host("orbinAccountDev") + "/oauth2.0/token", host("orbinAccount") + "/oauth2.0/token")    \
    X(CHANNEL_TRIBU_ID, id("tribuClientIdDev"), id("tribuClientId"))                                                   \
    X(CHANNEL_TRIBU_SECRET, secret("tribuClientSecretDev"), secret("tribuClientSecret"))                               \
    X(CHANNEL_TRIBU_REDIRECTURL, host("gatewayDev") + "/vexil/auth-api/auth/sns/tribu/callback",                       \
      host("gateway") + "/vexil/vexil-auth-api/auth/sns/tribu/callback")                                               \
    X(CHANNEL_FACEBOOK_CLIENT_ID, id("facebookAppId"), id("facebookAppId"))                                            \
    X(CHANNEL_FACEBOOK_SECRET, secret("facebookAppSecret"), secret("facebookAppSecret"))                               \
    X(CHAT_SOURCE_URL, host("widgetDev") + "/template/pc.html", host("widget") + "/template/pc.html")                  \
    X(CHATV2_SOURCE_URL, host("widgetDev") + "/v2/template/index.html", host("widget") + "/v2/template/index.html")    \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_HEADER, QStringLiteral("dev-broadcast-api"), QStringLiteral("real-broadcast-api"))   \
    X(APPLE_ID_REDIRECT_URI, host("gatewayDev") + "/vexil/auth-api/apple-redirect-PC",                                 \
      host("gateway") + "/vexil/vexil-auth-api/apple-redirect-PC")                                                     \
    X(VEX_TOKEN_SESSION_URL, authDev("/auth/session"), auth("/auth/session"))                                          \
    X(VEX_RTMP_ADD, authDev("/publisher/rtmp"), auth("/publisher/rtmp"))                                               \
    X(VEX_RTMP_MODIFY, authDev("/publisher/rtmp/%2"), auth("/publisher/rtmp/%2"))                                      \
    X(VEX_RTMP_DELETE, authDev("/publisher/rtmp/%2"), auth("/publisher/rtmp/%2"))                                      \
    X(VEX_RTMP_LIST, authDev("/publisher/v2/rtmps"), auth("/publisher/v2/rtmps"))                                      \
    X(VEX_RTMP_ADD_V2, authDev("/custom-data"), auth("/custom-data"))                                                  \
    X(VEX_RTMP_MODIFY_V2, authDev("/custom-data/%2"), auth("/custom-data/%2"))                                         \
    X(VEX_RTMP_DELETE_V2, authDev("/custom-data/%2"), auth("/custom-data/%2"))                                         \
    X(VEX_RTMP_LIST_V2, authDev("/custom-data"), auth("/custom-data"))                                                 \
    X(VEXIL_OCP_AUTH_API, authDev("/oauth/partner/%2/authorize"), auth("/oauth/partner/%2/authorize"))                 \
    X(VEXIL_OCP_AUTH_JOIN_API, authDev("/auth/ocp/v1/joinLogin"), auth("/auth/ocp/v1/joinLogin"))                      \
    X(VEXIL_OCP_REFRESH_TOKEN_API, authDev("/oauth/ocp/refresh"), auth("/oauth/ocp/refresh"))                          \
    X(YOUTUBE_CLIENT_URL, youtubeAuthorize(true), youtubeAuthorize(false))                                             \
    X(CHANNEL_ORBINTV_LOGIN, host("orbinAccountDev") + "/login?keepSignedIn=true",                                     \
      host("orbinAccount") + "/login?keepSignedIn=true")                                                               \
    X(CHANNEL_ORBINTV_AUTHORIZE_REDIRECT, host("apiPlainDev") + "/", host("gateway") + "/")                            \
    X(CHANNEL_ORBINTV_GET_AUTH, host("orbinTvApiDev") + "/api/open/raze/infra/broadcaster/channels/auth",              \
      host("orbinTvApi") + "/api/open/raze/infra/broadcaster/channels/auth")                                           \
    X(CHANNEL_ORBINTV_COMMENT_OPTIONS,                                                                                 \
      host("orbinTvApiDev") + "/api/open/raze/infra/broadcaster/lives/%1/commentOptions",                              \
      host("orbinTvApi") + "/api/open/raze/infra/broadcaster/lives/%1/commentOptions")                                 \
    X(CHANNEL_ORBINTV_UPLOAD_IMAGE,                                                                                    \
      host("orbinTvApiDev") + "/api/open/raze/infra/broadcaster/channels/%1/uploadImage",                              \
      host("orbinTvApi") + "/api/open/raze/infra/broadcaster/channels/%1/uploadImage")                                 \
    X(CHANNEL_KASTO_LOGIN, host("kastoDev") + "/auth/page/login", host("kasto") + "/auth/page/login")                  \
    X(CHANNEL_KASTO_LOGIN_JUMP, host("kastoDev") + "/home", host("kasto") + "/home")                                   \
    X(CHANNEL_KASTO_LOGIN_JUMP_1, host("kastoDev") + "/home#", host("kasto") + "/home#")                               \
    X(CHANNEL_KASTO_SHARE, host("kastoSecureDev") + "/video/%1", host("kastoSecure") + "/video/%1")                    \
    X(CHANNEL_TRIBU_LOGIN, host("tribuAuthDev") + "/oauth2/authorize?response_type=code&client_id=%1&redirect_uri=%2", \
      host("tribuAuth") + "/oauth2/authorize?response_type=code&client_id=%1&redirect_uri=%2")                         \
    X(CHANNEL_TRIBU_AUTH, host("tribuAuthDev") + "/oauth2/token?grant_type=authorization_code&code=%1",                \
      host("tribuAuth") + "/oauth2/token?grant_type=authorization_code&code=%1")                                       \
    X(CHANNEL_TRIBU_REFRESH_TOKEN, host("tribuAuthDev") + "/oauth2/token?refresh_token=%1&grant_type=refresh_token",   \
      host("tribuAuth") + "/oauth2/token?refresh_token=%1&grant_type=refresh_token")                                   \
    X(CHANNEL_TRIBU_USER_PROFILE, host("tribuApiDev") + "/v2/profile", host("tribuApi") + "/v2/profile")               \
    X(CHANNEL_TRIBU_CATEGORY, host("tribuApiDev") + "/v2.1/tribus?filter=create_raze",                                 \
      host("tribuApi") + "/v2.1/tribus?filter=create_raze")                                                            \
    X(CHANNEL_TRIBU_RAZE_CREATE, host("tribuApiDev") + "/v2/tribu/raze/create",                                        \
      host("tribuApi") + "/v2/tribu/raze/create")                                                                      \
    X(CHANNEL_TRIBU_RAZE_OFF, host("tribuApiDev") + "/v2/tribu/raze/off", host("tribuApi") + "/v2/tribu/raze/off")     \
    X(CHANNEL_TRIBU_RAZE_STATUS, host("tribuApiDev") + "/v2/tribu/raze/validate",                                      \
      host("tribuApi") + "/v2/tribu/raze/validate")                                                                    \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_LOGIN, host("vudizaraBroadcasterDev") + "/broadcasts",                               \
      host("vudizaraBroadcaster") + "/broadcasts")                                                                     \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_MERCAVO_LOGIN, mercavoLogin(true), mercavoLogin(false))                              \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_ORBIN_LOGIN, vudizaraOrbinLogin(true), vudizaraOrbinLogin(false))                    \
    X(APPLE_ID_CLIENT_ID, id("appleServiceId"), id("appleServiceId"))

// X(NAME, value): values without a development twin.
#define VEX_NET_PRODUCTION_VALUES(X)                                                                                   \
    X(VEX_KASTO_HMAC_KEY, secret("kastoHmacKey"))                                                                      \
    X(LABORATORY_NEW_BEAUTY_EFFECT_ID, QStringLiteral("1097"))                                                         \
    X(VEXIL_API_ACTION, QStringLiteral("%1/vexil_pc/vexil-log-api/log/action"))                                        \
    X(VEXIL_API_STATUS, QStringLiteral("%1/analogG/analog%2"))                                                         \
    X(VEXIL_API_BASE, QStringLiteral("%1/vexil_pc/vexil-api"))                                                         \
    X(CHANNEL_ORBINTV_GET_LIVES, QStringLiteral("%1/vexil_pc/orblive/channels/%2/lives"))                              \
    X(CHANNEL_ORBINTV_GET_STREAM_INFO, QStringLiteral("%1/vexil_pc/orblive/channels/%2"))                              \
    X(CHANNEL_ORBINTV_QUICK_START, QStringLiteral("%1/vexil_pc/orblive/channels/%2/quickstart"))                       \
    X(CHANNEL_ORBINTV_OPEN, QStringLiteral("%1/vexil_pc/orblive/lives/%2/open"))                                       \
    X(CHANNEL_ORBINTV_CLOSE, QStringLiteral("%1/vexil_pc/orblive/lives/%2/close"))                                     \
    X(CHANNEL_ORBINTV_MODIFY, QStringLiteral("%1/vexil_pc/orblive/lives/%2/modify"))                                   \
    X(CHANNEL_ORBINTV_STATUS, QStringLiteral("%1/vexil_pc/orblive/lives/%2/status"))                                   \
    X(CHANNEL_ORBIN_VUDIZARA_HOST, QStringLiteral("%1/vexil_pc/raze_commerce"))                                        \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_GET_STORE_LOGIN, QStringLiteral("/v1/configurations"))                               \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_REFRESH_TOKEN, QStringLiteral("/v1/configurations/broadcaster"))                     \
    X(CHANNEL_ORBINTV_GET_USERINFO, host("orbinAccountStatic") + "/getProfile.orb?svc=orbin_tv")                       \
    X(CHANNEL_ORBINTV_DEFAULT_HEAD_IMAGE_URL, host("orbinStatic") + "/common/myarea/myInfo.gif")                       \
    X(CHANNEL_ORBINTV_CLIENT_ID, id("orbinTvClientId"))                                                                \
    X(CHANNEL_ORBINTV_CLIENT_SECRET, secret("orbinTvClientSecret"))                                                    \
    X(CHANNEL_FACEBOOK_REDIRECTURL, host("facebookWeb") + "/connect/login_success.html")                               \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_STORE_CHANNEL_PRODUCT_SEARCH,                                                        \
      QStringLiteral("/v1/vexil/vudizara-products/%1/search-by-name"))                                                 \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_PRODUCT_SEARCH_BY_URL, QStringLiteral("/v1/vexil/vudizara-products/search-by-url"))  \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_PRODUCT_SEARCH_BY_TAG, QStringLiteral("/v1/vexil/vudizara-products/search-by-name")) \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_PRODUCT_SEARCH_BY_PRODUCTNOS, QStringLiteral("/v1/vexil/vudizara-product/extras"))   \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_CREATE_NOW_LIVING, QStringLiteral("/v1/vexil/broadcast/create-with-onair"))          \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_CREATE_SCHEDULE_LIVING, QStringLiteral("/v1/vexil/broadcast/%1/onair"))              \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_STOP_LIVING, QStringLiteral("/v2/broadcast/%1/offair?needVideoSave=%2"))             \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_UPDATE_LIVING, QStringLiteral("/v1/vexil/broadcast/%1/meta"))                        \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_SCHEDULE_LIST, QStringLiteral("/v1/vexil/broadcast/my/before-onairs"))               \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_CATEGORY_LIST, QStringLiteral("/v1/broadcast/display-category"))                     \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_PSUH_NOTIFICATION, QStringLiteral("/v1/broadcast/%1/send-orbin-notification"))       \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_SEND_NOTICE, QStringLiteral("/v1/notice"))                                           \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_GET_LIVING_INFO, QStringLiteral("/v1/vexil/broadcast/%1"))                           \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_GET_SEESION_KEY, QStringLiteral("/fotix/session-key?broadcasterId=%1"))              \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_DELETE_TOKEN, QStringLiteral("/v1/broadcast-owner/tokens"))

// X(NAME, value): fixed platform values in the global namespace, the same on both servers.
#define VEX_NET_FIXED_VALUES(X)                                                                                        \
    X(g_vexGoogleApiHost, host("googleApi"))                                                                           \
    X(g_vexYoutubeShareHost, host("youtubeWeb"))                                                                       \
    X(g_vexYoutubeAPIHost, QStringLiteral("%1/youtube/v3").arg(g_vexGoogleApiHost))                                    \
    X(g_vexYoutubeShareUrl, QStringLiteral("%1/watch?v=%2").arg(g_vexYoutubeShareHost))                                \
    X(g_vexYoutubeAPIToken, host("googleOauth") + "/token")                                                            \
    X(g_vexYoutubeChatUrl, youtubeChatFormat())                                                                        \
    X(g_vexYoutubeStudioManagerUrl, host("youtubeStudio") + "/video/%1/livestreaming")                                 \
    X(g_vexYoutubeChatRemoteUrl, host("youtubeStudio") + "/raze_chat?is_popout=1&v=%1")                                \
    X(g_vexYoutubeRehearsalUrl, host("youtubeWeb") + "/embed/%1?autoplay=1&livemonitor=1")                             \
    X(g_vexTwitchApiHostUrl, host("twitchWeb"))                                                                        \
    X(g_vexTwitchChatUrl, QStringLiteral("%1/popout/%2/chat?darkpopout").arg(g_vexTwitchApiHostUrl))                   \
    X(g_vexTwitchAuthTokenUrl, host("twitchIdentity") + "/oauth2/token")                                               \
    X(g_vexTwitchHelixHost, host("twitchApi"))                                                                         \
    X(g_vexKastoSchedulePathUrl, host("kastoApi") + "/api/lives/schedule/startable")                                   \
    X(g_vexKastoObjectUrl, host("kasto"))                                                                              \
    X(g_exclusiveRtmpUrl, exclusiveRtmpPattern())                                                                      \
    X(CHANNEL_AFREECA_REDIRECTURL, host("afreecaWeb"))                                                                 \
    X(CHANNEL_AFREECA_LOGIN,                                                                                           \
      (host("afreecaLogin") + "/afreeca/login.php?szFrom=full&request_uri=%1").arg(CHANNEL_AFREECA_REDIRECTURL))       \
    X(g_vexAfreecaTVShareUrl_beforeRaze, host("afreecaChannel") + "/%1")                                               \
    X(g_vexAfreecaTVShareUrl_living, host("afreecaPlayer") + "/%1")                                                    \
    X(g_vexAfreecaTVChannelInfo, host("afreecaChannelApi") + "/api/authentication")                                    \
    X(g_vexAfreecaTVUserNick, host("afreecaChannelApi") + "/api/%1/station")                                           \
    X(g_vexAfreecaTVDashboard, host("afreecaDashboard") + "/api/app_info.php?work=getDashboardInfo")                   \
    X(g_vexAfreecaTVCategories, host("afreecaLive") + "/script/locale/%1/broad_category.js")                           \
    X(g_vexAfreecaTVUpdate, host("afreecaDashboard") + "/api/app_info.php")                                            \
    X(g_vexAfreecaTVMainHtml, host("afreecaDashboard") + "/")                                                          \
    X(g_vexTavikApiHost, host("tavikWeb"))                                                                             \
    X(g_vexTavikStudioHost, host("tavikStudio"))                                                                       \
    X(g_vexAppleIDAuthUrl, host("appleId") + "/auth/authorize")                                                        \
    X(g_vexAppleIDCustomScheme, QStringLiteral("applesigninvexilpc"))                                                  \
    X(g_vexAppleIDCallbackUrl, g_vexAppleIDCustomScheme + "://request_token")                                          \
    X(g_vexOnBoardingUrl, host("userGuide") + "/desktop/guides/using-vexil-lens/using-lens-app-on-desktop")

#define VEX_NET_DECLARE_DEV(name, dev, prod) extern QString name##_DEV;
VEX_NET_SWITCHED_VALUES(VEX_NET_DECLARE_DEV)
#undef VEX_NET_DECLARE_DEV

namespace VEXNetUrlValues {
#define VEX_NET_DECLARE_ACT(name, dev, prod) extern QString name##_ACT;
VEX_NET_SWITCHED_VALUES(VEX_NET_DECLARE_ACT)
#undef VEX_NET_DECLARE_ACT
#define VEX_NET_DECLARE_PRODUCTION(name, value) extern QString name##_ACT;
VEX_NET_PRODUCTION_VALUES(VEX_NET_DECLARE_PRODUCTION)
#undef VEX_NET_DECLARE_PRODUCTION
} // namespace VEXNetUrlValues

#define VEX_NET_DECLARE_FIXED(name, value) extern QString name;
VEX_NET_FIXED_VALUES(VEX_NET_DECLARE_FIXED)
#undef VEX_NET_DECLARE_FIXED

extern const int VEXIL_NET_REQUEST_TIMEOUT;
extern const int VEXIL_NET_DOWNLOAD_TIMEOUT;

// Builds every value again from the deployment settings (production values in use).
void vex_net_values_reload();

bool vex_is_dev_server();
// Copies every development value over its twin in use; the others stay.
void vex_load_dev_server();
QString vex_get_md5(const QString &text, const QString &prefix = QString());
QString vex_get_orbinshopping_deviceId();
bool vex_is_test_mode();
bool vex_is_immersive_audio();
bool vex_get_random_bool();

VEX_FRONTEND_END_EXPORTS
