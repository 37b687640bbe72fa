#pragma once

// The product's network values. Each switched value exists as <NAME>_DEV and as
// VEXNetUrlValues::<NAME>_ACT (production until vex_load_dev_server copies the
// development values over it). Hosts, client ids, keys and secrets come from the
// deployment settings; secrets are never logged.

#include <QString>

#define VEX_NET_EXPORT __attribute__((visibility("default")))

// X(NAME, development value, production value); "%1" is the gateway base filled by callers.
#define VEX_NET_SWITCHED_VALUES(X)                                                                                     \
    X(VEX_TERM_OF_USE_URL, web(true) + "/%1/policy/terms_content.html", web(false) + "/%1/policy/terms_content.html")  \
    X(VEX_PRIVACY_URL, web(true) + "/%1/policy/privacy_content.html", web(false) + "/%1/policy/privacy_content.html")   \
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
      host("gateway") + "/vexil/vexil-auth-api/apple-redirect-PC")

// X(NAME, value): values without a development twin.
#define VEX_NET_PRODUCTION_VALUES(X)                                                                                   \
    X(VEX_KASTO_HMAC_KEY, secret("kastoHmacKey"))                                                                      \
    X(LABORATORY_NEW_BEAUTY_EFFECT_ID, QStringLiteral("1097"))                                                         \
    X(VEXIL_API_ACTION, QStringLiteral("%1/vexil_pc/vexil-log-api/log/action"))                                        \
    X(VEXIL_API_STATUS, QStringLiteral("%1/analogG/analog%2"))                                                         \
    X(VEXIL_API_BASE, QStringLiteral("%1/vexil_pc/vexil-api"))                                                         \
    X(CHANNEL_ORBINTV_GET_LIVES, QStringLiteral("%1/vexil_pc/otvcast/channels/%2/lives"))                              \
    X(CHANNEL_ORBINTV_GET_STREAM_INFO, QStringLiteral("%1/vexil_pc/otvcast/channels/%2"))                              \
    X(CHANNEL_ORBINTV_QUICK_START, QStringLiteral("%1/vexil_pc/otvcast/channels/%2/quickstart"))                       \
    X(CHANNEL_ORBINTV_OPEN, QStringLiteral("%1/vexil_pc/otvcast/lives/%2/open"))                                       \
    X(CHANNEL_ORBINTV_CLOSE, QStringLiteral("%1/vexil_pc/otvcast/lives/%2/close"))                                     \
    X(CHANNEL_ORBINTV_MODIFY, QStringLiteral("%1/vexil_pc/otvcast/lives/%2/modify"))                                   \
    X(CHANNEL_ORBINTV_STATUS, QStringLiteral("%1/vexil_pc/otvcast/lives/%2/status"))                                   \
    X(CHANNEL_ORBIN_VUDIZARA_HOST, QStringLiteral("%1/vexil_pc/raze_commerce"))                                        \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_GET_STORE_LOGIN, QStringLiteral("/v1/configurations"))                               \
    X(CHANNEL_ORBIN_VUDIZARA_RAZE_REFRESH_TOKEN, QStringLiteral("/v1/configurations/broadcaster"))

#define VEX_NET_DECLARE_DEV(name, dev, prod) VEX_NET_EXPORT extern QString name##_DEV;
VEX_NET_SWITCHED_VALUES(VEX_NET_DECLARE_DEV)
#undef VEX_NET_DECLARE_DEV

namespace VEXNetUrlValues {
#define VEX_NET_DECLARE_ACT(name, dev, prod) VEX_NET_EXPORT extern QString name##_ACT;
VEX_NET_SWITCHED_VALUES(VEX_NET_DECLARE_ACT)
#undef VEX_NET_DECLARE_ACT
#define VEX_NET_DECLARE_PRODUCTION(name, value) VEX_NET_EXPORT extern QString name##_ACT;
VEX_NET_PRODUCTION_VALUES(VEX_NET_DECLARE_PRODUCTION)
#undef VEX_NET_DECLARE_PRODUCTION
} // namespace VEXNetUrlValues

VEX_NET_EXPORT extern const int VEXIL_NET_REQUEST_TIMEOUT;
VEX_NET_EXPORT extern const int VEXIL_NET_DOWNLOAD_TIMEOUT;

// Builds every value again from the deployment settings (production values in use).
VEX_NET_EXPORT void vex_net_values_reload();

VEX_NET_EXPORT bool vex_is_dev_server();
// Copies every development value over its twin in use; the others stay.
VEX_NET_EXPORT void vex_load_dev_server();
VEX_NET_EXPORT QString vex_get_md5(const QString &text, const QString &prefix = QString());
VEX_NET_EXPORT QString vex_get_orbinshopping_deviceId();
VEX_NET_EXPORT bool vex_is_test_mode();
VEX_NET_EXPORT bool vex_is_immersive_audio();
VEX_NET_EXPORT bool vex_get_random_bool();
