#pragma once

// The error-code handler: turns failures into error records with a user-facing message,
// alert buttons and actions, from the error-code table "errorCode.json".

#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <shared_mutex>
#include <utility>

class QWidget;

#include "vex-frontend-export.h"

VEX_FRONTEND_BEGIN_EXPORTS

extern const QString VEXErrPhaseChannel;
extern const QString VEXErrPhaseLogin;
extern const QString VEXErrPhaseDashBoard;
extern const QString VEXErrCustomKey_LoadRazeInfoFailed;
extern const QString VEXErrCustomKey_StartRazeFailed_Single;
extern const QString VEXErrCustomKey_StartRazeFailed_Multi;
extern const QString VEXErrCustomKey_UpdateRazeInfoFailed;
extern const QString VEXErrCustomKey_StartRehearsalFailed;
extern const QString VEXErrCustomKey_LoadRazeInfoExpired;
extern const QString VEXErrCustomKey_UpdateRazeInfoFailedNoService;
extern const QString VEXErrCustomKey_UploadImageFailed;
extern const QString VEXErrCustomKey_OutputRecordFailed;
extern const QString VEXErrCustomKey_VEXILTempError;
extern const QString VEXErrApiKey_OutputRecord;
extern const QString VEXErrApiKey_OutputStream;

class VEXErrorHandler : public QObject
{
    Q_OBJECT
public:
    enum AlertType {
        Error = 0,
        Error_Blog = 1,
        Error_Link = 2,
        Error_Blog_Link = 3,
        Normal = 4,
        Normal_Code = 5,
        Normal_Code_Blog = 6,
        Normal_Code_Link = 7,
    };
    Q_ENUM(AlertType)
    enum ErrorType {
        Other = -1,
        TokenExpired = 0,
    };
    Q_ENUM(ErrorType)
    enum SearchType {
        SearchByNetworkOrErrCode = 0,
        SearchByVexilCode = 1,
        SearchByCustomErrName = 3,
    };
    enum ErrCode {
        INVALID = -1,
        SUCCESS = 0,
        COMMON_NETWORK_ERROR = 10000,
        COMMON_UNKNOWN_ERROR = 10001,
        COMMON_TOKEN_EXPIRED_ERROR = 10002,
        COMMON_CHANNEL_LOGIN_TOKEN_EXPIRED_ERROR = 10003,
        COMMON_CHANNEL_LOGIN_FAIL = 10004,
        COMMON_CHANNEL_EMPTYCHANNEL = 10005,
        COMMON_DEFAULT_LOADLIVEINFOFAILED = 10500,
        COMMON_DEFAULT_STARTLIVEFAILED_SINGLE = 10501,
        COMMON_DEFAULT_STARTLIVEFAILED_MULTI = 10502,
        COMMON_DEFAULT_UPDATELIVEINFOFAILED = 10503,
        COMMON_DEFAULT_STARTREHEARSALFAILED = 10504,
        COMMON_DEFAULT_FAILEDTOSTARTLIVE = 10505,
        COMMON_DEFAULT_TIMEOUTTRYAGAIN = 10506,
        COMMON_DEFAULT_UPLOADIMAGEFAILED = 10507,
        COMMON_DEFAULT_SERVERERRORTRYAGAIN = 10508,
        COMMON_DEFAULT_TEMPERRORTRYAGAIN = 10509,
        COMMON_DEFAULT_ORBINTVUNKNOWN = 10510,
        COMMON_DEFAULT_VEXILLOGINFAILEDAGAIN = 10511,
        COMMON_DEFAULT_B2BLOGINFAILEDAGAIN = 10512,
        COMMON_DEFAULT_FAILEDBECAUSECONNECTION = 10513,
        COMMON_DEFAULT_OUTPUT_RECORD_ERROR = 10514,
        COMMON_DEFAULT_UPDATELIVEINFOFAILED_NOSERVICE = 10515,
        COMMON_DEFAULT_MQTT_BROADCAST_END = 10516,
        COMMON_DEFAULT_VEXIL_TEMP_ERROR = 10517,
        VEXIL_API_INIT = 11000,
        VEXIL_API_TOKEN_EXPIRED = 11001,
        VEXIL_API_SYSTEM_TIME_ERROR = 11002,
        VEXIL_API_COUNTRY_FAILED = 11501,
        VEXIL_API_NO_LONGER_VALID = 11502,
        VEXIL_API_INVALID_PLATFORM = 11503,
        VEXIL_API_TERM_OF_AGREE = 11504,
        VEXIL_API_NO_APP_UPDATE = 11505,
        VEXIL_API_NO_EXIST_USER = 11506,
        MQTT_DUPLICATED = 12000,
        MQTT_NOTICE_LONG_BROADCAST = 12001,
        MQTT_PARTNER_SERVICE_DISABLED = 12002,
        VEXIL_LOGIN_OCP_B2B_SERVICE_NOT_FOUND = 19000,
        VEXIL_LOGIN_OCP_B2B_SERVICE_DELETED = 19001,
        VEXIL_LOGIN_OCP_B2B_USERINFO_NO_EXIT = 19002,
        VEXIL_LOGIN_EMAIL_NOT_EXIST_USER = 25000,
        VEXIL_LOGIN_EMAIL_RESTRICT_USER = 25001,
        VEXIL_LOGIN_EMAIL_PW_FAIL = 25002,
        VEXIL_LOGIN_EMAIL_RETRY_EXCEED = 25003,
        VEXIL_LOGIN_EMAIL_UNSUPPORTED_METHOD = 25004,
        VEXIL_LOGIN_EMAIL_SIGN_USER_EXIST = 25005,
        VEXIL_LOGIN_EMAIL_SIGN_NVALID_PASSWORD = 25006,
        VEXIL_LOGIN_EMAIL_RESET_PWD_NOT_FOUND_EMAIL = 25007,
        VEXIL_LOGIN_EMAIL_CHANGE_PWD_SAME = 25008,
        VEXIL_LOGIN_EMAIL_CHANGE_PWD_NOT_MATCH = 25009,
        CHANNEL_OCP_B2B_1022_SERVICE_DELETED = 26000,
        CHANNEL_OCP_B2B_1101_SERVICE_DISABLED = 26001,
        CHANNEL_OCP_B2B_1102_CHANNEL_DISABLED = 26002,
        CHANNEL_OCP_B2B_1103_PARTNERCHANNELDISABLEDBYTRIAL = 26003,
        CHANNEL_OCP_B2B_1104_RESOURCE_NOT_FOUND = 26004,
        CHANNEL_OCP_B2B_401_PREPARELIVE = 26005,
        CHANNEL_YOUTUBE_NOTFOUND_404_CHANNELNOTFOUND = 28000,
        CHANNEL_YOUTUBE_INVALIDVALUE_400_INVALIDDESCRIPTION = 28001,
        CHANNEL_YOUTUBE_INVALIDVALUE_400_INVALIDLATENCYPREFERENCEOPTIONS = 28002,
        CHANNEL_YOUTUBE_FORBIDDEN_403_INVALIDTRANSITION = 28003,
        CHANNEL_YOUTUBE_LIVEBROADCASTNOTFOUND = 28004,
        CHANNEL_YOUTUBE_INSUFFICIENTPERMISSIONS_LIVEPERMISSIONBLOCKED = 28005,
        CHANNEL_YOUTUBE_INSUFFICIENTPERMISSIONS_LIVESTREAMINGNOTENABLED = 28006,
        CHANNEL_YOUTUBE_403_MADEFORKIDSMODIFICATIONNOTALLOWED = 28007,
        CHANNEL_YOUTUBE_FORBIDDEN_403_REDUNDANTTRANSITION = 28008,
        CHANNEL_YOUTUBE_VIDEONOTFOUND = 28009,
        CHANNEL_YOUTUBE_CUSTOM_REMOTEINVALID = 28010,
        CHANNEL_YOUTUBE_CUSTOM_BROADCASTTYPENOTSUPPORT = 28011,
        CHANNEL_YOUTUBE_CUSTOM_LATENCYCHANGEFAILED = 28012,
        CHANNEL_YOUTUBE_LIVESTREAMNOTFOUND = 28013,
        CHANNEL_YOUTUBE_AUTHENTICATEDUSERACCOUNTSUSPENDED = 28014,
        CHANNEL_YOUTUBE_BACKENDERROR = 28015,
        CHANNEL_FACEBOOK_DECLINED = 29000,
        CHANNEL_FACEBOOK_DECLINED_60DAYS = 29001,
        CHANNEL_FACEBOOK_DECLINED_100FOLLOWERS = 29002,
        CHANNEL_FACEBOOK_INVALIDACCESSTOKEN = 29003,
        CHANNEL_FACEBOOK_OBJECTNOTEXIST = 29004,
        CHANNEL_ORBIN_VUDIZARA_RAZE_INVALID_SCHEDULE = 30000,
        CHANNEL_ORBIN_VUDIZARA_RAZE_OTHER_STORE_BAD_REQUEST = 30001,
        CHANNEL_ORBIN_VUDIZARA_RAZE_UNAUTHORIZED = 30002,
        CHANNEL_ORBIN_VUDIZARA_RAZE_TOKEN_EXPIRED = 30003,
        CHANNEL_ORBIN_VUDIZARA_RAZE_RAZE_COMMERCE_UNAUTHORIZED = 30004,
        CHANNEL_ORBIN_VUDIZARA_RAZE_CREATE_UNAUTHORIZED = 30005,
        CHANNEL_ORBIN_VUDIZARA_RAZE_UNAUTHORIZED_REASON_BLOCK = 30006,
        CHANNEL_ORBIN_VUDIZARA_RAZE_AUTH_FAILED = 30007,
        CHANNEL_ORBIN_VUDIZARA_RAZE_AUTH_TEMPORARY_FAILED = 30008,
        CHANNEL_ORBIN_VUDIZARA_RAZE_NOT_SUPPORT_STORE = 30009,
        CHANNEL_ORBIN_VUDIZARA_RAZE_BROADCAST_STARTS_EARLIER = 30010,
        CHANNEL_ORBIN_VUDIZARA_RAZE_INVALID_STREAM_ORIGIN_TYPE = 30011,
        CHANNEL_ORBIN_VUDIZARA_RAZE_UPDATE_RAZE_INFO_FAILED = 30012,
        CHANNEL_ORBIN_VUDIZARA_RAZE_UPDATE_SCHEDULE_INFO_FAILED = 30013,
        CHANNEL_ORBIN_VUDIZARA_RAZE_RESERVATION_IS_LIVED = 30014,
        CHANNEL_ORBIN_VUDIZARA_RAZE_CREATE_SCHEDULE_LIVING_FAILED = 30015,
        CHANNEL_ORBIN_VUDIZARA_RAZE_REFRESH_LIVEINFO_FAILED = 30016,
        CHANNEL_ORBIN_VUDIZARA_RAZE_ADD_AGE_RESTRICT_FAILED = 30017,
        CHANNEL_ORBIN_VUDIZARA_RAZE_UPLOAD_IMAGE_FAILED = 30018,
        CHANNEL_ORBIN_VUDIZARA_RAZE_GET_CATEGORY_LIST_FAILED = 30019,
        CHANNEL_ORBIN_VUDIZARA_RAZE_ATTACH_PRODUCTS_TO_OWN_MALL = 30020,
        CHANNEL_ORBIN_VUDIZARA_RAZE_ADD_UNATTACHABLE_PRODUCT_FAILED = 30021,
        CHANNEL_ORBIN_VUDIZARA_RAZE_SEND_NOTIFICATION_FAILED = 30022,
        CHANNEL_ORBIN_VUDIZARA_RAZE_SCHEDULE_CHANGED_FAILED = 30023,
        CHANNEL_ORBIN_VUDIZARA_RAZE_ACCOUNT_EXPIRED = 30024,
        CHANNEL_ORBIN_VUDIZARA_RAZE_REFRESH_UNKNOWN_ERROR = 30025,
        CHANNEL_ORBIN_VUDIZARA_RAZE_FINISHED_BY_PLATFORM = 30026,
        CHANNEL_ORBIN_VUDIZARA_RAZE_GET_MERCAVO_URL_FAILED = 30027,
        CHANNEL_TAVIK_1106_AGREEMENT_REQUIRED = 31000,
        CHANNEL_TAVIK_1102_LOGIN_AGREEMENT_REQUIRED = 31001,
        CHANNEL_ORBINTV_LIVENOTFOUND = 32000,
        CHANNEL_ORBINTV_PERMITEXCEPTION = 32001,
        CHANNEL_ORBINTV_LIVESTATUSEXCEPTION = 32002,
        CHANNEL_ORBINTV_START30MINEXCEPTION = 32003,
        CHANNEL_ORBINTV_ALREADYONAIR = 32004,
        CHANNEL_ORBINTV_PAIDSPONSORSHIPINFO = 32005,
        CHANNEL_ORBINTV_AUTH_FAILED = 32006,
        CHANNEL_TRIBU_FORBIDDEN_ERROR = 33002,
        CHANNEL_TRIBU_NO_PERMISSION_ERROR = 33003,
        CHANNEL_TRIBU_ALEARD_BOARDCAST = 33004,
        CHANNEL_TRIBU_OTHER_ERROR = 33005,
        CHANNEL_AFREECATV_LOGIN_EXPIRED = 10003,
        CHANNEL_AFREECATV_LOGIN_ERROR = 10004,
        CHANNEL_AFREECATV_EMPTYCHANNEL = 10005,
        CHANNEL_AFREECATV_NETWORK_ERROR = 10000,
        CHANNEL_AFREECATV_API_EXPIRED = 10002,
        CHANNEL_CUSTOM_RTMP_TOKEN_EXPIRED = 11001,
        CHANNEL_CUSTOM_RTMP_RUNTIMEEXCEPTION = 56001,
        CHANNEL_CUSTOM_RTMP_NOTEXIST = 56002,
        CHANNEL_CUSTOM_RTMP_SYSTEMTIMEERROR = 11002,
        VEXIL_OUTPUT_BAD_PATH = 57999,
        VEXIL_OUTPUT_CONNECT_FAILED = 57998,
        VEXIL_OUTPUT_INVALID_STREAM = 57997,
        VEXIL_OUTPUT_ERROR = 57996,
        VEXIL_OUTPUT_DISCONNECTED = 57995,
        VEXIL_OUTPUT_UNSUPPORTED = 57994,
        VEXIL_OUTPUT_NO_SPACE = 57993,
        VEXIL_OUTPUT_ENCODE_ERROR = 57992,
        VEXIL_OUTPUT_HDR_DISABLED = 57991,
    };
    Q_ENUM(ErrCode)

    struct NetworkData
    {
        int statusCode = 0;
        int networkError = 0;
        QByteArray body;
    };

    struct ExtraData
    {
        QString apiKey;
        bool fillUnknown = true;
        QMap<QString, QString> values;
        QStringList appendList;
        QString appendJoin = QStringLiteral(" ");
        QStringList args;
        QString errPhase = QStringLiteral("channel");
        QString regionUrl;
        QString url;
        QStringList logAppendList;
        bool printLog = true;
        // Names of the values read from a server reply: escaped where they enter alert text.
        QStringList replyValueNames;
    };

    struct RetData
    {
        bool isMatched = false;
        int clickedButton = 0;
        ErrCode vexilCode = INVALID;
        QString vexilName;
        QString alertMsg;
        QString alertKey;
        AlertType alertType = Error;
        ErrorType errorType = Other;
        QString macroPrefix;
        QJsonObject matchedEntry;
        QString logAppendText;
        bool suppressed = false;
        ExtraData extraData;
        bool isExactMatch = true;
    };

    using ButtonMap = QMap<QDialogButtonBox::StandardButton, QString>;

    static VEXErrorHandler *instance();

    // (Re)loads the table; a copy of the table now in use, empty when no copy could be read.
    QJsonObject loadJson();
    QJsonObject getRootObj() const;
    bool getTranslateString(const QString &key, QString &text) const;
    bool logEnabled() const { return m_logEnabled; }

    // The downloaded copy's path, asked of the resource manager; tests may set one.
    static void setDownloadedPathOverride(const QString &path);
    // Back to asking the resource manager.
    static void resetDownloadedPath();
    // The built-in copy's path (the bundle's "data/errorCode.json" unless set).
    static void setBuiltinPathOverride(const QString &path);

    // Lookups.
    static RetData getAlertString(const NetworkData &reply, const QString &apiKey, const QString &customErrName,
                                  const ExtraData &extra);
    static RetData getAlertStringByVexilCode(ErrCode code, const QString &apiKey, const QString &customErrName,
                                             const ExtraData &extra);
    static RetData getAlertStringByCustomErrName(const QString &customErrName, const QString &apiKey,
                                                 const ExtraData &extra);
    static RetData getAlertStringByErrCode(const QString &errCode, const QString &apiKey, const QString &customErrName,
                                           const ExtraData &extra);

    static ExtraData generateNewOtherData(const ExtraData &extra, const QString &apiKey);
    static RetData getDataWithInheritList(const QJsonObject &root, const QString &apiKey, const NetworkData &reply,
                                          const QString &customErrName, ExtraData &context, SearchType kind);
    static QStringList getInheritList(const QJsonObject &root, const QString &apiKey);
    static QJsonObject getPathValue(const QJsonObject &root, const QString &section, const QJsonObject &body);
    static QJsonObject getErrObj(const QJsonArray &entries, const QString &section, const QString &customErrName,
                                 const ExtraData &context);
    static QJsonObject getErrObjByVexilCode(ErrCode code, const QJsonArray &entries, const QString &section,
                                            const QString &customErrName, const ExtraData &context);
    static bool isValidErrPhase(const QString &entryPhase, const QString &phase);
    static bool isDefaultKeyMatch(const QJsonObject &api, const QString &customErrName);
    static RetData fillRetDataWithMatchObj(const QJsonObject &entry, const QString &section, ExtraData &context,
                                           SearchType kind);
    static void fillUnknownDataIfEmpty(RetData &record, ErrCode code, const QString &apiKey,
                                       const QString &customErrName, ExtraData &context, SearchType kind);

    // Texts.
    static std::pair<QString, QString> getOriginalAlertString(const QJsonObject &entry, const QString &keyPath,
                                                              const QString &textPath);
    static QString dealOriginalAlertString(const QString &message, const QJsonObject &entry, ExtraData &context);
    static QString &transAndDealValStr(QString &text, const QJsonObject &entry, const ExtraData &context);
    static int getButtonAndMsgDatas(ButtonMap &actions, ButtonMap &buttons, RetData &record);
    static QJsonArray getButtonsObj(const QJsonObject &entry);
    // Only "open." actions with an http or https address yield a URL.
    static QString getButtonOpenUrl(const QString &action, const QMap<QString, QString> &values);
    static bool dealAlertAction(const QString &action, const QMap<QString, QString> &values);

    // Display.
    static RetData showAlert(const NetworkData &reply, const QString &apiKey, const QString &customErrName,
                             const ExtraData &extra, QWidget *parent);
    static RetData showAlertByVexilCode(ErrCode code, const QString &apiKey, const QString &customErrName,
                                        const ExtraData &extra, QWidget *parent);
    static RetData showAlertByCustomErrName(const QString &customErrName, const QString &apiKey, const ExtraData &extra,
                                            QWidget *parent);
    static RetData showAlertByErrCode(const QString &errCode, const QString &apiKey, const QString &customErrName,
                                      const ExtraData &extra, QWidget *parent);
    static int directShowAlert(RetData &record, QWidget *parent);
    static void showAlertInMain(RetData &record, QWidget *parent);

    // The log record of a match; forced writes it even when printLog is off.
    static void printLog(const RetData &record, bool forced = false);

private:
    VEXErrorHandler();

    QJsonObject m_root;
    QMap<QString, QString> m_translations;
    bool m_logEnabled = true;
    mutable std::shared_mutex m_lock;
};

VEX_FRONTEND_END_EXPORTS

Q_DECLARE_METATYPE(VEXErrorHandler::RetData)
