/*
 * Declares the constants through which separately built parts agree on the layout of a channel
 * record: texts used as keys, lists of platforms and maps from state numbers to texts. Everything
 * is extern const, so including the header makes no copies and each name stands for one object in
 * the program. Objects such as QString, QStringList and QMap may be constructed during start-up,
 * in no fixed order relative to other source files, so a static initialiser elsewhere must not
 * read them. Keys of queued transactions live in a second namespace, apart from the record keys.
 */
#pragma once

// Key names, platform lists and state texts of the channel records, shared by the
// main program and the platform plug-ins; every value is persisted as it stands.

#include <QMap>
#include <QString>
#include <QStringList>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

namespace channel_data {

// Text and pointer are both const. Being a char pointer, it compares by address with ==, unlike
// the QString keys below, which compare by content.
extern const char *const SHARE_URL_KEY;
// A const at namespace scope has internal linkage by default; extern is what gives this one a
// single value shared by all source files.
extern const int g_defaultExpiresSeconds;

// Record identity, owner and display.
extern const QString g_channelUUID;
// The identifier can be renamed in code, but not its text: records saved earlier keep the old key,
// and a lookup under a new one would not find their value.
extern const QString g_channelName;
extern const QString g_fixPlatformName;
extern const QString g_displayPlatformName;
extern const QString g_data_type;
extern const QString g_handlerUUID;
extern const QString g_channelHandler;
extern const QString g_channelWidget;
extern const QString g_channelItem;
extern const QString g_displayOrder;
extern const QString g_displayState;
extern const QString g_sortString;
extern const QString g_displayLine1;
extern const QString g_displayLine2;
extern const QString g_isUpdated;
extern const QString g_subChannelId;
extern const QString g_isLeader;
extern const QString g_persistentType;

// Login, tokens and state.
extern const QString g_channelToken;
extern const QString g_refreshToken;
extern const QString g_tokenType;
extern const QString g_expires_in;
extern const QString g_channelCookie;
extern const QString g_channelCode;
extern const QString g_authType;
extern const QString g_authStatusCode;
extern const QString g_appClientID;
extern const QString g_callbackUrl;
extern const QString g_channelUrl;
extern const QString g_channelStatus;
extern const QString g_channelUserStatus;
extern const QString g_channelComplexState;
extern const QString g_channelSreLoginFailed;
extern const QString g_errorRetdata;
extern const QString g_errorString;
extern const QString g_isUseNewAPI;
extern const QString g_isPlatformEnabled;
extern const QString g_isUserAsked;

// User profile and images.
extern const QString g_userName;
extern const QString g_nickName;
extern const QString g_userID;
extern const QString g_rtmpUserID;
extern const QString g_email;
extern const QString g_userProfileImg;
extern const QString g_userIconCachePath;
extern const QString g_userIconThumbnailUrl;
extern const QString g_profileThumbnailUrl;
extern const QString g_channelIcon;
extern const QString g_imageCache;
extern const QString g_imageSize;
extern const QString g_srcImage;
extern const QString g_youtubePageID;
extern const QString g_userKastoSeq;
extern const QString g_userKastoCode;
extern const QString g_kastoNormalChannelName;
extern const QString g_kastoProfileData;
extern const QString g_otherInfo;
extern const QString g_customUserDataSeq;
extern const QString g_customData;
extern const QString g_vexilMatched;

// Stream destination.
extern const QString g_channelRtmpUrl;
extern const QString g_streamKey;
extern const QString g_password;
extern const QString g_isPresetRTMP;
extern const QString g_rtmpSeq;
extern const QString g_isTwitchRtmpServerAuto;
extern const QString g_publishService;
extern const QString g_channelDualOutput;
extern const QString g_youtube_latency;

// Raze information and broadcast.
extern const QString g_broadcastTitle;
extern const QString g_catogry;
extern const QString g_language;
extern const QString g_createTime;
extern const QString g_broadcastID;
extern const QString g_scheduleList;
extern const QString g_selectedSchedule;
extern const QString g_timeStamp;
extern const QString g_shareUrl;
extern const QString g_shareUrlTemp;
extern const QString g_showEndShare;
extern const QString g_vexilState;
extern const QString g_broadcastStatus;
extern const QString g_reocordStatus;
extern const QString g_broadCastType;
extern const QString g_maxResults;
extern const QString g_contentDetails;
extern const QString g_tavikExtraData;
extern const QString g_statusPart;
extern const QString g_razeInfoPrefix;
extern const QString g_comma;
extern const QString g_facebookUrl;
extern const QString g_twitterUrl;

// Raze statistics.
extern const QString g_viewers;
extern const QString g_viewersPix;
extern const QString g_totalViewers;
extern const QString g_likes;
extern const QString g_likesPix;
extern const QString g_comments;
extern const QString g_commentsPix;
extern const QString g_viewersHtml;
extern const QString g_likesHtml;

// Store operation names.
extern const QString g_addChannelStep;
// The operation names are texts and not enumerators, so the compiler cannot catch a misspelt
// literal; comparing against these constants does let it catch a wrong name.
extern const QString g_updateChannelStep;
extern const QString g_RazeStep;
extern const QString g_recordStep;
extern const QString g_removeChannelStep;

// Twitter keys.
extern const QString oauth_token;
// The names in this group and the next carry no g_ prefix, and some, such as default_region and
// request_type, are very general. Qualifying them with channel_data avoids the clashes that a
// using-directive could bring.
extern const QString oauth_token_secret;
extern const QString oauth_callback_confirmed;
extern const QString oauth_verifier;
extern const QString twitter_source_id;
extern const QString twitter_source;
extern const QString twitter_region;
extern const QString default_region;
extern const QString is_low_latency;
extern const QString twitter_broadcast_data;
extern const QString twitter_rtmp_key;
extern const QString twitter_should_not_tweet;
extern const QString twitter_broadcast_state;
extern const QString twitter_broadcast_state_publish;
extern const QString twitter_broadcast_state_end;
extern const QString twitter_broadcast_state_running;
extern const QString twitter_locale;

// Request and reply keys.
extern const QString api_url;
extern const QString request_type;
extern const QString reply_error_code;
extern const QString reply_status_code;
extern const QString reply_data;

// Files, paths and images.
extern const QString g_channelCacheFile;
extern const QString defaultSourcePath;
extern const QString g_loadingPixPath;
extern const QString g_goliveLoadingPixPath;
extern const QString g_defaultHeaderIcon;
extern const QString g_defaultTavikUserIcon;
extern const QString g_defaultErrorIcon;
extern const QString g_defualtPlatformIcon;
extern const QString g_defualtPlatformSmallIcon;
extern const QString g_dashboardButtonIcon;
extern const QString g_addChannelButtonIcon;
extern const QString g_addChannelButtonConnectedIcon;
extern const QString g_channelSettingBigIcon;
extern const QString g_tagIcon;
extern const QString g_defaultViewerIcon;
extern const QString g_defaultLikeIcon;
extern const QString g_defaultCommentsIcon;
extern const QString g_twitchPlatformIcon;
extern const QString g_orbinTvViewersIcon;
extern const QString g_orbinTvLikeIcon;
extern const QString g_defaultRTMPAddButtonIcon;

// Platform lists.
extern const QStringList gDefaultPlatform;
// QStringList::contains() is case-sensitive unless told otherwise, so a platform name has to match
// an entry letter for letter.
extern const QStringList g_allPlatforms;
extern const QStringList g_platformsToClearData;
// The lists are independent objects: adding a platform to one does not add it to the others, so
// each has to be considered when a platform is introduced.
extern const QStringList g_exclusivePlatform;
extern const QStringList g_rehearsalingConfigEnabledList;

// State texts.
extern const QMap<int, QString> RazeStatesMap;
// Both maps are const, so a lookup cannot insert an entry. For a state number without a text,
// value() and operator[] return a null QString, which a caller has to expect.
extern const QMap<int, QString> RecordStatesMap;

} // namespace channel_data

namespace channel_transactions_keys {

// A namespace of its own lets names as general as g_context and g_functions stand beside the
// record keys without colliding with them.
extern const QString g_CMDType;
extern const QString g_taskQueue;
extern const QString g_taskParameters;
extern const QString g_functions;
extern const QString g_context;
extern const QString g_taskName;

} // namespace channel_transactions_keys

VEX_WIDGETS_END_EXPORTS
