#include "vex_channel_const.h"

namespace channel_data {

const char *const SHARE_URL_KEY = "share_url";
const int g_defaultExpiresSeconds = 3500;

// Record identity, owner and display.
const QString g_channelUUID = QStringLiteral("channel_uuid");
const QString g_channelName = QStringLiteral("channel_name");
const QString g_fixPlatformName = QStringLiteral("fix_platform_name");
const QString g_displayPlatformName = QStringLiteral("display_platform_name");
const QString g_data_type = QStringLiteral("data_type");
const QString g_handlerUUID = QStringLiteral("hanlder_uuid");
const QString g_channelHandler = QStringLiteral("handler");
const QString g_channelWidget = QStringLiteral("channel_widget");
const QString g_channelItem = QStringLiteral("channel_item");
const QString g_displayOrder = QStringLiteral("display_order");
const QString g_displayState = QStringLiteral("display_state");
const QString g_sortString = QStringLiteral("sort_string");
const QString g_displayLine1 = QStringLiteral("display_line1");
const QString g_displayLine2 = QStringLiteral("display_line2");
const QString g_isUpdated = QStringLiteral("is_updated");
const QString g_subChannelId = QStringLiteral("sub_channel_id");
const QString g_isLeader = QStringLiteral("is_leader");
const QString g_persistentType = QStringLiteral("persistent");

// Login, tokens and state.
const QString g_channelToken = QStringLiteral("access_token");
const QString g_refreshToken = QStringLiteral("refresh_token");
const QString g_tokenType = QStringLiteral("token_type");
const QString g_expires_in = QStringLiteral("expires_in");
const QString g_channelCookie = QStringLiteral("cookie");
const QString g_channelCode = QStringLiteral("channel_code");
const QString g_authType = QStringLiteral("authu_type");
const QString g_authStatusCode = QStringLiteral("auth_status_code");
const QString g_appClientID = QStringLiteral("app_client_id");
const QString g_callbackUrl = QStringLiteral("callback_url");
const QString g_channelUrl = QStringLiteral("channel_url");
const QString g_channelStatus = QStringLiteral("channel_status");
const QString g_channelUserStatus = QStringLiteral("user_status");
const QString g_channelComplexState = QStringLiteral("complex_state");
const QString g_channelSreLoginFailed = QStringLiteral("channel_sre_loginFailed");
const QString g_errorRetdata = QStringLiteral("error_ret_data");
const QString g_errorString = QStringLiteral("error_string");
const QString g_isUseNewAPI = QStringLiteral("isUseNewAPI");
const QString g_isPlatformEnabled = QStringLiteral("is_platform_enabled");
const QString g_isUserAsked = QStringLiteral("is_user_asked");

// User profile and images.
const QString g_userName = QStringLiteral("user_name");
const QString g_nickName = QStringLiteral("display_name");
const QString g_userID = QStringLiteral("user_id");
const QString g_rtmpUserID = QStringLiteral("user_id");
const QString g_email = QStringLiteral("email");
const QString g_userProfileImg = QStringLiteral("userProfileImg");
const QString g_userIconCachePath = QStringLiteral("user_icon_cache_path");
const QString g_userIconThumbnailUrl = QStringLiteral("usr_icon_thumbnail_url");
const QString g_profileThumbnailUrl = QStringLiteral("profile_thumbnail_url");
const QString g_channelIcon = QStringLiteral("channel_icon");
const QString g_imageCache = QStringLiteral("image_cache");
const QString g_imageSize = QStringLiteral("image_size");
const QString g_srcImage = QStringLiteral("src_image");
const QString g_youtubePageID = QStringLiteral("youtubePageID");
const QString g_userKastoSeq = QStringLiteral("user_seq");
const QString g_userKastoCode = QStringLiteral("user_code");
const QString g_kastoNormalChannelName = QStringLiteral("kastoNormalChannelName");
const QString g_kastoProfileData = QStringLiteral("kastoProfileData");
const QString g_otherInfo = QStringLiteral("other_info");
const QString g_customUserDataSeq = QStringLiteral("customUserDataSeq");
const QString g_customData = QStringLiteral("customData");
const QString g_vexilMatched = QStringLiteral("vexil_matched");

// Stream destination.
const QString g_channelRtmpUrl = QStringLiteral("rtmp_url");
const QString g_streamKey = QStringLiteral("stream_key");
const QString g_password = QStringLiteral("password");
const QString g_isPresetRTMP = QStringLiteral("isPresetRTMP");
const QString g_rtmpSeq = QStringLiteral("rtmpSeq");
const QString g_isTwitchRtmpServerAuto = QStringLiteral("isTwitchRtmp_ServerAuto");
const QString g_publishService = QStringLiteral("publishService");
const QString g_channelDualOutput = QStringLiteral("channel_dualOutput");
const QString g_youtube_latency = QStringLiteral("youtube_latency");

// Raze information and broadcast.
const QString g_broadcastTitle = QStringLiteral("title");
const QString g_catogry = QStringLiteral("catogry");
const QString g_language = QStringLiteral("language");
const QString g_createTime = QStringLiteral("created_at");
const QString g_broadcastID = QStringLiteral("broadcast_id");
const QString g_scheduleList = QStringLiteral("schedule_list");
const QString g_selectedSchedule = QStringLiteral("selected_schedule");
const QString g_timeStamp = QStringLiteral("time_stamp");
const QString g_shareUrl = QString::fromLatin1(SHARE_URL_KEY);
const QString g_shareUrlTemp = QStringLiteral("share_url_temp");
const QString g_showEndShare = QStringLiteral("show_end_share");
const QString g_vexilState = QStringLiteral("vexil_state");
const QString g_broadcastStatus = QStringLiteral("broadcast_staus");
const QString g_reocordStatus = QStringLiteral("record_status");
const QString g_broadCastType = QStringLiteral("broadcastType");
const QString g_maxResults = QStringLiteral("maxResults");
const QString g_contentDetails = QStringLiteral("contentDetails");
const QString g_tavikExtraData = g_contentDetails;
const QString g_statusPart = QStringLiteral("status");
const QString g_razeInfoPrefix = QStringLiteral("raze status:");
const QString g_comma = QStringLiteral(",");
const QString g_facebookUrl = QStringLiteral("facebook_url");
const QString g_twitterUrl = QStringLiteral("twitter_url");

// Raze statistics.
const QString g_viewers = QStringLiteral("views");
const QString g_viewersPix = QStringLiteral("viewers_pix");
const QString g_totalViewers = QStringLiteral("total_viewers");
const QString g_likes = QStringLiteral("likes");
const QString g_likesPix = QStringLiteral("likes_pix");
const QString g_comments = QStringLiteral("comments");
const QString g_commentsPix = QStringLiteral("comments_pix");
const QString g_viewersHtml =
    QStringLiteral(R"(<p"><img border="0" src =":/resource/images/ic-liveend-view.svg"/> %L1</p>)");
const QString g_likesHtml = QStringLiteral(R"(<p>< img src =":/resource/images/ic-liveend-like.svg"/> %L1</p>)");

// Store operation names.
const QString g_addChannelStep = QStringLiteral("Add Channel");
const QString g_updateChannelStep = QStringLiteral("Update Channel");
const QString g_RazeStep = QStringLiteral("Raze Step");
const QString g_recordStep = QStringLiteral("Record Step");
const QString g_removeChannelStep = QStringLiteral("Remove Channel");

// Twitter keys.
const QString oauth_token = QStringLiteral("oauth_token");
const QString oauth_token_secret = QStringLiteral("oauth_token_secret");
const QString oauth_callback_confirmed = QStringLiteral("oauth_callback_confirmed");
const QString oauth_verifier = QStringLiteral("oauth_verifier");
const QString twitter_source_id = QStringLiteral("source_id");
const QString twitter_source = QStringLiteral("source");
const QString twitter_region = QStringLiteral("region");
const QString default_region = QStringLiteral("ap-northeast-2");
const QString is_low_latency = QStringLiteral("is_low_latency");
const QString twitter_broadcast_data = QStringLiteral("broadcast_data");
const QString twitter_rtmp_key = QStringLiteral("rtmp_stream_key");
const QString twitter_should_not_tweet = QStringLiteral("should_not_tweet");
const QString twitter_broadcast_state = QStringLiteral("state");
const QString twitter_broadcast_state_publish = QStringLiteral("PUBLISH");
const QString twitter_broadcast_state_end = QStringLiteral("END");
const QString twitter_broadcast_state_running = QStringLiteral("RUNNING");
const QString twitter_locale = QStringLiteral("locale");

// Request and reply keys.
const QString api_url = QStringLiteral("api_url");
const QString request_type = QStringLiteral("request_type");
const QString reply_error_code = QStringLiteral("error_code");
const QString reply_status_code = QStringLiteral("status_code");
const QString reply_data = QStringLiteral("replay_data");

// Files, paths and images.
const QString g_channelCacheFile = QStringLiteral("channel_cache.dat");
const QString defaultSourcePath = QStringLiteral(":/Configs/resource/DefaultResources");
const QString g_loadingPixPath = QStringLiteral(":/resource/images/loading/loading-%1.svg");
const QString g_goliveLoadingPixPath = QStringLiteral(":/resource/images/loading/black-loading-%1.svg");
const QString g_defaultHeaderIcon =
    QStringLiteral(":/channels/resource/images/ChannelsSource/img-setting-profile-blank.svg");
const QString g_defaultTavikUserIcon =
    QStringLiteral(":/channels/resource/images/ChannelsSource/img-tavik-user-icon.png");
const QString g_defaultErrorIcon = QStringLiteral(":/channels/resource/images/thumb-error.svg");
const QString g_defualtPlatformIcon = QStringLiteral(":/channels/resource/images/ChannelsSource/img-rtmp-profile.svg");
const QString g_defualtPlatformSmallIcon =
    QStringLiteral(":/channels/resource/images/ChannelsSource/ic-rtmp-small.svg");
const QString g_dashboardButtonIcon =
    QStringLiteral(":/channels/resource/images/DefaultChannels/btn-mych-addch-default.svg");
const QString g_addChannelButtonIcon =
    QStringLiteral(":/channels/resource/images/ChannelsSource/btn-addch-default.svg");
const QString g_addChannelButtonConnectedIcon =
    QStringLiteral(":/channels/resource/images/ChannelsSource/btn-addch-default-on.svg");
const QString g_channelSettingBigIcon =
    QStringLiteral(":/channels/resource/images/ChannelsSource/btn-addch-default-large.svg");
const QString g_tagIcon = QStringLiteral(":/channels/resource/images/ChannelsSource/stremsetting-tagIcon.png");
const QString g_defaultViewerIcon =
    QStringLiteral(":/channels/resource/images/ChannelsSource/statistics/ic-liveend-view.svg");
const QString g_defaultLikeIcon =
    QStringLiteral(":/channels/resource/images/ChannelsSource/statistics/ic-liveend-like.svg");
const QString g_defaultCommentsIcon =
    QStringLiteral(":/channels/resource/images/ChannelsSource/statistics/reply-icon.svg");
const QString g_twitchPlatformIcon = QStringLiteral(":/channels/resource/images/img-twich-profile.svg");
const QString g_orbinTvViewersIcon =
    QStringLiteral(":/channels/resource/images/ChannelsSource/statistics/ic-view-orbintv.svg");
const QString g_orbinTvLikeIcon =
    QStringLiteral(":/channels/resource/images/ChannelsSource/statistics/ic-like-kasto.svg");
const QString g_defaultRTMPAddButtonIcon =
    QStringLiteral(":/channels/resource/images/DefaultChannels/btn-mych-custom-rtmp-normal.svg");

// Platform lists.
const QStringList gDefaultPlatform = {QStringLiteral("Twitch"),     QStringLiteral("YouTube"),
                                      QStringLiteral("Facebook"),   QStringLiteral("Orbin Vudizara RAZE"),
                                      QStringLiteral("TAVIK"),      QStringLiteral("ORBIN TV"),
                                      QStringLiteral("TRIBU"),      QStringLiteral("afreecaTV"),
                                      QStringLiteral("Custom RTMP")};
const QStringList g_allPlatforms =
    gDefaultPlatform + QStringList{QStringLiteral("drava space"), QStringLiteral("TEMBA")};
const QStringList g_platformsToClearData = {QStringLiteral("YouTube"),        QStringLiteral("TRIBU"),
                                            QStringLiteral("KASTO"),          QStringLiteral("ORBIN TV"),
                                            QStringLiteral("Facebook"),       QStringLiteral("Orbin Vudizara RAZE"),
                                            QStringLiteral("ORBIN Cloud B2B")};
const QStringList g_exclusivePlatform = {QStringLiteral("Orbin Vudizara RAZE"), QStringLiteral("ORBIN Cloud B2B"),
                                         QStringLiteral("Custom SRT"), QStringLiteral("Custom RIST")};
const QStringList g_rehearsalingConfigEnabledList = {QStringLiteral("Orbin Vudizara RAZE"), QStringLiteral("YouTube")};

// State texts.
const QMap<int, QString> RazeStatesMap = {
    {0, QStringLiteral("ReadyState( user can set channel )")},
    {1, QStringLiteral("BroadcastGo (stream is in prepare step ,checking channels status )")},
    {2, QStringLiteral("CanBroadcastState ( user set selected channels live information )")},
    {3, QStringLiteral("StreamStarting ( stream is starting , try send message to server )")},
    {4, QStringLiteral("StreamStarted ( stream started successfull )")},
    {5, QStringLiteral("StopBroadcastGo( check if stopping )")},
    {6, QStringLiteral("CanBroadcastStop ( check if server can stop )")},
    {7, QStringLiteral("StreamStopping ( send message to server and waiting for output stopping signal)")},
    {8, QStringLiteral("StreamStopped ( stream has been stopped, output stopped )")},
    {9, QStringLiteral("StreamEnd (stream stopped successfull )")},
};
const QMap<int, QString> RecordStatesMap = {
    {0, QStringLiteral("RecordReady( user can set record information )")},
    {1, QStringLiteral("CanRecord (check if record setting is ok )")},
    {2, QStringLiteral("RecordStarting (record is starting , try start output )")},
    {3, QStringLiteral("RecordStarted (record started successfull)")},
    {4, QStringLiteral("RecordStopGo (check if record can be stopped )")},
    {5, QStringLiteral("RecordStopping (record is stopping , and waiting for output stopping signal )")},
    {6, QStringLiteral("RecordStopped( record stopped successfull )")},
};

} // namespace channel_data

namespace channel_transactions_keys {

const QString g_CMDType = QStringLiteral("cmd_type");
const QString g_taskQueue = QStringLiteral("task_queue");
const QString g_taskParameters = QStringLiteral("parameters");
const QString g_functions = QStringLiteral("functions");
const QString g_context = QStringLiteral("context");
const QString g_taskName = QStringLiteral("task_name");

} // namespace channel_transactions_keys
