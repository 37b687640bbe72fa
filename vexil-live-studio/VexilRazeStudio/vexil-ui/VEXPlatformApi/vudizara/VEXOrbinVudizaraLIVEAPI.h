/*
 * Declares a client without data fields of its own: what a request must remember travels in its
 * arguments and callbacks. A typical call hands over the platform, a callback, a receiver and a
 * check, returns at once, and later answers with a result code and a record built from the JSON
 * reply. The records are plain values with constructors from a JSON object, and their initializers
 * here decide what an unfilled field means. PropertyMap lets a single call adjust how its failures
 * are handled. The picture upload chains two requests, the second using addresses and a key from
 * the first.
 */
#pragma once
// The REST client of the shopping live service: the records its replies fill,
// the tolerant JSON readers, the signed request layer with its reply
// classification, and the account, broadcast, product, picture and upload
// requests. Static functions only; requests are built on the caller's thread
// (normally the main thread) and every callback runs on the main thread while
// its receiver lives and passes its check.
#include <VEXErrorHandler.h>
#include <libnetclient.h>
#include <vex-qobject-id.h>

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <utility>

// Only pointers to these two types appear below, so forward declarations are enough. A source file
// that calls into the platform has to include its header itself.
class VEXPlatformOrbinVudizaraRAZE;
class QWidget;

// The result of every request of the client.
enum VEXAPIOrbinVudizaraType : int {
    // Success is zero, so an implicit bool test reads the wrong way round; compare with the
    // enumerator by name.
    VEXAPIOrbinVudizaraSuccess = 0,
    // Covers more than a refused request: the upload also reports it when a reply arrived but
    // lacked the session key, a host or the stored picture's address.
    VEXAPIOrbinVudizaraFailed = 1,
    VEXAPIOrbinVudizaraTokenExpired = 2,
    VEXAPIOrbinVudizaraNetworkError = 3,
    VEXAPIOrbinVudizaraNoContent = 4,
    // The error table knew the failure and the platform's common handling took it.
    VEXAPIOrbinVudizaraCommonHandled = 5,
    // Only a property-map key: its entry applies to every result.
    VEXAPIOrbinVudizaraAll = 6,
};

// Main is zero and is also the initial value in the records, so a product whose type nobody set
// counts as a main product.
enum VEXProductType : int { VEXProductMain = 0, VEXProductSub = 1 };

// These strings initialize fields of the records below. A record with static storage in another
// source file may be constructed before them, because the order between source files is not fixed;
// create such records at run time.
extern const QString CHANNEL_CONNECTION_AGREE;
extern const QString CHANNEL_CONNECTION_NOAGREE;
extern const QString CHANNEL_CONNECTION_NONE;

// No instance is needed to send a request. What bounds a callback's life is the receiver passed
// with each call, so choose an object that lives as long as the answer is wanted.
class VEXOrbinVudizaraLIVEAPI : public QObject
{
    Q_OBJECT
public:
    // The values count up from 0, so a new entry in the middle shifts the later ones. Append
    // entries if the numbers are ever kept outside the running program.
    enum class VEXAPIOrbinVudizaraUrlType {
        VEXNone = 0,
        VEXRefreshToken,
        VEXCreateScheduleLiving,
        VEXCreateNowLiving,
        VEXUpdateScheduleLiving,
        VEXUpdateNowLiving,
        VEXGetScheduleList,
        VEXGetScheduleListFilter,
        VEXGetCategoryList,
        VEXGetLivingInfo,
        VEXStoreChannelProductSearch,
        // Tags only the first step of the picture upload, the session request. The file itself is
        // sent without a UrlType.
        VEXUpdateUserImage,
        VEXGetSelectiveAccountStores,
        VEXSendPushNotification,
        VEXSendNoticeRequest,
        VEXProductSearchByUrl,
        VEXProductSearchByTag,
        VEXProductSearchByProNos,
    };
    // Q_ENUM depends on the Q_OBJECT macro above and makes the value names readable at run time,
    // so renaming a value also changes that text.
    Q_ENUM(VEXAPIOrbinVudizaraUrlType)
    using UrlType = VEXAPIOrbinVudizaraUrlType;

    // One request in two forms, the address that is sent and the text that may be logged.
    // uploadImage fills it by position, so swapping the fields would break that call. A path
    // containing a personal id needs a masked logUrl, as uploadImage gives it.
    struct Url
    {
        QUrl url;
        // Logged in place of the URL; empty: the HTTP client logs the URL (masked).
        QString logUrl;
    };

    // A tree node held by value: copying a category takes its whole subtree along, which stays
    // cheap because QList shares its data until one copy is changed.
    struct RazeCategory
    {
        RazeCategory() = default;
        // Being explicit, it keeps a bare QJsonObject from turning silently into a category in a
        // call; the other records do the same.
        explicit RazeCategory(const QJsonObject &object);
        QString id;
        QString displayName;
        // The link upwards is an id and not a pointer, so copying or moving nodes cannot leave it
        // dangling.
        QString parentId;
        QList<RazeCategory> children;
    };

    // The has flags belong with the amounts: a fresh record has hasSpecialPrice false and
    // specialPrice 0, and the 0 alone would not tell a missing price from a real one. Test the
    // flag before showing or calculating with the amount.
    struct ProductInfo
    {
        ProductInfo() = default;
        explicit ProductInfo(const QJsonObject &object);
        ProductInfo(qint64 productNo, const QJsonObject &object);

        void setProductType();
        void setAttachmentType(VEXProductType type);
        // The three checks are const: they report on the values and do not correct them, so the
        // caller decides what to do with a bad rate or price.
        bool discountRateIsValid() const;
        bool specialPriceIsValid() const;
        bool razeDiscountRateIsValid() const;

        qint64 productNo = 0;
        bool represent = false;
        bool hasDiscountRate = false;
        bool hasSpecialPrice = false;
        // Starts as true, like attachable, so a record the service said nothing about restricts
        // nothing; the other flags start as false.
        bool isMinorPurchasable = true;
        bool hasRazeDiscount = false;
        bool activeRazeDiscount = false;
        bool introducing = false;
        bool attachable = true;
        QString accountNo;
        QString channelNo;
        QString key;
        QString productName;
        QString image;
        QString mallName;
        QString productStatus;
        QString productEndUrl;
        // Amounts and rates are floating point, so round before comparing calculated ones: 0.1 +
        // 0.2 does not equal 0.3 in this type.
        double discountedSalePrice = 0;
        double discountRate = 0;
        double specialPrice = 0;
        double razeDiscountPrice = 0;
        double razeDiscountRate = 0;
        double salePrice = 0;
        QString wholeCategoryId;
        QString wholeCategoryName;
        // A text kept beside the enum productType. Assigning one of the two directly leaves the
        // other as it was.
        QString attachmentType;
        VEXProductType productType = VEXProductMain;
    };

    // Holds the access token next to display data such as the nickname, so do not write the whole
    // record to a log.
    struct OrbinVudizaraUserInfo
    {
        OrbinVudizaraUserInfo() = default;
        explicit OrbinVudizaraUserInfo(const QJsonObject &object);
        QString broadcastOwnerId;
        QString serviceId;
        // The upload uses this id twice, in the path of the session request and as the userId form
        // field, and masks it in the log text.
        QString broadcasterId;
        QString profileImageUrl;
        QString profileImagePath;
        QString nickname;
        QString accessToken;
        QString storeAccountNo;
    };

    // The answer to starting or querying a broadcast. searchable and sendNotification start as
    // true, so a reply that sets neither leaves both switched on.
    struct OrbinVudizaraLivingInfo
    {
        OrbinVudizaraLivingInfo() = default;
        explicit OrbinVudizaraLivingInfo(const QJsonObject &object);
        QString title;
        QString status;
        QString releaseLevel;
        QString id;
        QString streamSeq;
        QString publishUrl;
        QString standByImage;
        QString broadcastType;
        QList<ProductInfo> vudizaraProducts;
        QString broadcastEndUrl;
        QString displayType;
        RazeCategory displayCategory;
        QString description;
        // Starts from a constant and not as a default QString, so compare it with the three
        // CHANNEL_CONNECTION strings instead of testing isEmpty().
        QString externalExposeAgreementStatus = CHANNEL_CONNECTION_NONE;
        QString expectedStartDate;
        bool searchable = true;
        bool sendNotification = true;
    };

    // The start time is held in three fields: the service's text, the stamp and the UTC text.
    // Change it through setExpectedStartDate, because assigning expectedStartDate directly leaves
    // the stamp and the UTC text at their old values.
    struct ScheduleInfo
    {
        ScheduleInfo() = default;
        explicit ScheduleInfo(const QJsonObject &object);
        // Reads the service's UTC+9 start text into the stamp and its UTC text.
        void setExpectedStartDate(const QString &text);
        // The start lies between now - beforeSeconds and now + afterSeconds.
        bool checkStartTime(int beforeSeconds, int afterSeconds) const;

        QString title;
        QString description;
        QString serviceName;
        QString id;
        QString standByImage;
        QString broadcasterId;
        QString broadcastType;
        QString serviceId;
        QString releaseLevel;
        QString expectedStartDate;
        // Unsigned 32-bit, so differences wrap instead of going negative: 100 - 160 gives
        // 4294967236. Convert to a signed 64-bit type before subtracting. Present-day milliseconds
        // would not fit; 0 means no start was set.
        quint32 timeStamp = 0;
        // The day can differ from the service's text: 08:30 at UTC+9 is 23:30 of the previous day
        // in UTC.
        QString startTimeUtcText;
        QString broadcastEndUrl;
        QList<ProductInfo> vudizaraProducts;
        QString standByImagePath;
        RazeCategory displayCategory;
        QString externalExposeAgreementStatus = CHANNEL_CONNECTION_NONE;
        // Starts as false here but as true in the living and prepare records, so copying it from
        // an unfilled schedule switches searching off.
        bool searchable = false;
        bool highQualityAvailable = false;
        bool sendNotification = true;
        bool attachable = true;
    };

    // What the live-information dialog prepared for the broadcast.
    struct OrbinVudizaraPrepareRazeInfo
    {
        QString title;
        QString standByImagePath;
        QString standByImage;
        QList<ProductInfo> vudizaraProducts;
        // An immediate broadcast; false when a schedule was chosen.
        bool isNowLiving = true;
        bool isPlanning = false;
        // Goes with isNowLiving being false. In a fresh record isNowLiving is true and this id is
        // empty, so set both when a schedule is chosen.
        QString scheduleId;
        QString broadcastEndUrl;
        QString releaseLevel;
        bool searchable = true;
        bool sendNotification = true;
        QString description;
        QString externalExposeAgreementStatus = CHANNEL_CONNECTION_NONE;
        // A default QDate is invalid, so check isValid() before use. Date, hour, minute and
        // apIndex fit the parameters of getLocalTimeStamp. The hour text alone does not order two
        // starts: 02 with index 0 is two at night, with index 1 two in the afternoon.
        QDate startDate;
        QString startDateText;
        QString startHour;
        QString startMinute;
        // 0 AM, 1 PM, -1 none.
        int apIndex = -1;
        // 0 not going live, 1 live, 2 rehearsal.
        int razeMode = 0;
        VEXProductType productType = VEXProductMain;
    };

    // A store the account can choose from. channelNo stays text, the type
    // storeChannelProductSearch takes for its store number, so no conversion can drop a leading
    // zero.
    struct GetSelectiveAccountStore
    {
        GetSelectiveAccountStore() = default;
        explicit GetSelectiveAccountStore(const QJsonObject &object);
        QString channelNo;
        QString channelName;
        QString windowIconImageUrl;
        QString representImageUrl;
    };

    using PropertyMap = QMap<VEXAPIOrbinVudizaraType, QMap<QString, QVariant>>;
    using SuccessCallback = std::function<void(const QJsonDocument &)>;
    using FailCallback = std::function<void(VEXAPIOrbinVudizaraType, const QByteArray &)>;
    using ReceiverCheck = vex_object_valid_fn_t;

    // --- tolerant JSON readers: numbers are taken as JSON numbers or numeric texts.
    static bool json_toBool(const QJsonValue &value, bool defaultValue = false);
    // The fallback of 0 looks just like a real 0 in the reply. Where that matters, pass a value
    // that cannot occur, such as -1 for a count, or ask json_hasKey first.
    static int json_toInt(const QJsonValue &value, int defaultValue = 0);
    static qint64 json_toInt64(const QJsonValue &value, qint64 defaultValue = 0);
    static double json_toDouble(const QJsonValue &value, double defaultValue = 0);
    static QString json_toString(const QJsonValue &value, const QString &defaultValue = QString());
    static bool json_getBool(const QJsonObject &object, const QString &key, bool defaultValue = false);
    static int json_getInt(const QJsonObject &object, const QString &key, int defaultValue = 0);
    static qint64 json_getInt64(const QJsonObject &object, const QString &key, qint64 defaultValue = 0);
    static double json_getDouble(const QJsonObject &object, const QString &key, double defaultValue = 0);
    // uploadImage relies on the empty default: a missing uploaderDomain and an empty one both come
    // out empty and fail in the same way.
    static QString json_getString(const QJsonObject &object, const QString &key,
                                  const QString &defaultValue = QString());
    static bool json_hasKey(const QJsonObject &object, const QString &key);
    // A price or rate of 0 can be genuine, so presence has to be asked for separately from the
    // value that json_getDouble returns.
    static bool json_hasPriceOrRateKey(const QJsonObject &object, const QString &key);

    // --- dates of the live-information pickers, in the local time zone.
    static void getOrbinVudizaraDateFormat(quint32 timeStamp, QDate &date, QString &dateText, QString &hour,
                                           QString &minute, QString &ap);
    // Shares its name with the form above but takes two arguments instead of six, so the integer
    // type of the stamp does not decide which one is called.
    static void getOrbinVudizaraDateFormat(qint64 timeStamp, QString &dateText);
    // The opposite direction, from picker values to a stamp. The result is signed 64-bit while
    // ScheduleInfo::timeStamp is unsigned 32-bit, so check before narrowing: -1 would become
    // 4294967295.
    static qint64 getLocalTimeStamp(const QDate &date, const QString &hour, const QString &minute, int apIndex);

    // Whether the product's most specific category is a regulated one of the
    // policy's categories (an array of {"categoryId", "categoryName"}).
    static bool isRhythmicityProduct(const QString &wholeCategoryId, const QString &wholeCategoryName);
    // The caller supplies the list here. The shorter form has no such parameter and depends on the
    // provider, which therefore has to be installed before it is used.
    static bool isRhythmicityProduct(const QString &wholeCategoryId, const QString &wholeCategoryName,
                                     const QJsonArray &categories);
    // Where the policy's categories come from: the policy-sync manager installs
    // its getProductCategoryJsonArray when it is made.
    static void setProductCategoryProvider(std::function<QJsonArray()> provider);

    // --- request layer.
    static QString urlForPath(const QString &path);
    static const char *getStrValueByEnum(UrlType type);
    static QString getKeyNameByEnum(UrlType type);
    // The map has two levels, result code first and then property name. An entry under
    // VEXAPIOrbinVudizaraAll saves repeating it for each code. uploadImage passes an empty map and
    // so overrides nothing.
    static bool isShowApiAlert(VEXAPIOrbinVudizaraType type, const PropertyMap &properties);
    static bool isHandleTokenExpired(VEXAPIOrbinVudizaraType type, const PropertyMap &properties);

    // Returns the request object, so the caller can keep hold of it; the post, put and delete
    // forms return nothing. headers and params have the same type, so swapping them compiles
    // without a warning. To set a late flag the earlier defaults must be spelled out, as
    // uploadImage does.
    static vex::http::Request getJson(VEXPlatformOrbinVudizaraRAZE *platform, const Url &url, UrlType type,
                                      const SuccessCallback &ok, const FailCallback &fail, const QObject *receiver,
                                      const ReceiverCheck &check, const QMap<QString, QVariant> &headers = {},
                                      const QMap<QString, QVariant> &params = {}, bool useToken = true,
                                      const PropertyMap &properties = {}, bool ignoreJsonError = false,
                                      bool workInMainThread = false);
    // Has no useToken argument, unlike getJson, so a caller cannot switch the token off for one
    // request.
    static void postJson(VEXPlatformOrbinVudizaraRAZE *platform, const Url &url, const QJsonObject &body, UrlType type,
                         const SuccessCallback &ok, const FailCallback &fail, const QObject *receiver,
                         const ReceiverCheck &check, const QMap<QString, QVariant> &headers = {},
                         const PropertyMap &properties = {});
    static void putJson(VEXPlatformOrbinVudizaraRAZE *platform, const Url &url, const QJsonObject &body, UrlType type,
                        const SuccessCallback &ok, const FailCallback &fail, const QObject *receiver,
                        const ReceiverCheck &check, const QMap<QString, QVariant> &headers = {},
                        const PropertyMap &properties = {});
    static void deleteJson(VEXPlatformOrbinVudizaraRAZE *platform, const Url &url, UrlType type,
                           const SuccessCallback &ok, const FailCallback &fail, const QObject *receiver,
                           const ReceiverCheck &check, const PropertyMap &properties = {});
    // Takes neither headers nor params nor useToken; of getJson's optional arguments it keeps
    // properties and ignoreJsonError.
    static void customJson(VEXPlatformOrbinVudizaraRAZE *platform, const Url &url, UrlType type,
                           const SuccessCallback &ok, const FailCallback &fail, const QObject *receiver,
                           const ReceiverCheck &check, const PropertyMap &properties = {},
                           bool ignoreJsonError = false);

    // Receives fail as well as ok because a reply that arrived can still be unusable, for instance
    // when its body is not JSON; ignoreJsonError is the caller's say in that case.
    static void processRequestOkCallback(const QByteArray &body, UrlType type, const QObject *receiver,
                                         const ReceiverCheck &check, const SuccessCallback &ok,
                                         const FailCallback &fail, int statusCode, bool ignoreJsonError);
    // uploadLocalImage does not pass through here: it reports its HTTP failures directly, so they
    // never arrive as an expired token or a network error.
    static void processRequestFailCallback(VEXPlatformOrbinVudizaraRAZE *platform, int statusCode,
                                           const QByteArray &body, UrlType type, QNetworkReply::NetworkError error,
                                           const QString &path, const QObject *receiver, const ReceiverCheck &check,
                                           const FailCallback &fail, const PropertyMap &properties);

    // The service's error code and message of a reply body; outputs whose keys are absent stay.
    static void getErrorCodeOrErrorMessage(const QByteArray &body, QString &errorCode, QString &errorMessage);
    // Either text may be empty, since getErrorCodeOrErrorMessage leaves an output alone when its
    // key is absent. Start both as empty strings before calling that function.
    static QString generateMsgWithErrorCodeOrErrorMessage(const QString &message, const QString &errorCode,
                                                          const QString &errorMessage);
    // Works with a QWidget parent, and Qt allows widgets only on the main thread, so call it from
    // there.
    static VEXErrorHandler::RetData
    showAlertByVexilCodeWithErrorMsg(const QByteArray &body, VEXErrorHandler::ErrCode code, const QString &platformName,
                                     const QString &customErrorName, const VEXErrorHandler::ExtraData &extra,
                                     QWidget *parent);

    // --- account.
    using UserInfoCallback = std::function<void(VEXAPIOrbinVudizaraType, const OrbinVudizaraUserInfo &,
                                                const QByteArray &, int, QNetworkReply::NetworkError)>;
    // The platform is const here, so the new record reaches the caller through the callback, along
    // with the body, the status code and the network error.
    static void refreshChannelToken(const VEXPlatformOrbinVudizaraRAZE *platform, const UserInfoCallback &callback,
                                    const QObject *receiver, const ReceiverCheck &check);
    // There is no callback, so the caller cannot wait for the logout or learn from this call
    // whether it worked.
    static void logoutOrbinVudizara(const VEXPlatformOrbinVudizaraRAZE *platform, const QString &accessToken,
                                    const QObject *receiver = nullptr);

    // --- broadcasts, schedules and notifications.
    using LivingCallback =
        std::function<void(VEXAPIOrbinVudizaraType, const OrbinVudizaraLivingInfo &, const QByteArray &)>;
    using LivingInfoCallback = std::function<void(VEXAPIOrbinVudizaraType, const OrbinVudizaraLivingInfo &)>;
    using BodyCallback = std::function<void(VEXAPIOrbinVudizaraType, const QByteArray &)>;
    using ScheduleCallback = std::function<void(VEXAPIOrbinVudizaraType, const ScheduleInfo &, const QByteArray &)>;
    using ScheduleListCallback =
        std::function<void(VEXAPIOrbinVudizaraType, const QList<ScheduleInfo> &, int, int, const QByteArray &)>;
    using CategoryListCallback = std::function<void(VEXAPIOrbinVudizaraType, const QList<RazeCategory> &)>;

    static void createNowLiving(VEXPlatformOrbinVudizaraRAZE *platform, const QJsonObject &body,
                                const LivingCallback &callback, const QObject *receiver, const ReceiverCheck &check);
    // Needs only the schedule's id where createNowLiving needs a body. Both answer through
    // LivingCallback, so the code that follows a start can be shared.
    static void createScheduleLiving(VEXPlatformOrbinVudizaraRAZE *platform, const QString &scheduleId,
                                     const LivingCallback &callback, const QObject *receiver,
                                     const ReceiverCheck &check);
    // LivingInfoCallback carries no reply body, so the caller has the result code alone to explain
    // a failure.
    static void getLivingInfo(VEXPlatformOrbinVudizaraRAZE *platform, bool quiet, const LivingInfoCallback &callback,
                              const QObject *receiver, const ReceiverCheck &check);
    static void getLivingInfo(VEXPlatformOrbinVudizaraRAZE *platform, const QString &id, bool quiet,
                              const LivingInfoCallback &callback, const QObject *receiver, const ReceiverCheck &check);
    // Answers with the raw body and no record; a caller that needs the updated fields has to read
    // them from it or query the broadcast again.
    static void updateNowLiving(VEXPlatformOrbinVudizaraRAZE *platform, const QString &id, const QJsonObject &body,
                                const BodyCallback &callback, const QObject *receiver, const ReceiverCheck &check);
    static void updateScheduleInfo(VEXPlatformOrbinVudizaraRAZE *platform, const QString &scheduleId,
                                   const QJsonObject &body, const ScheduleCallback &callback, const QObject *receiver,
                                   const ReceiverCheck &check);
    // The callback gets a single bool, so the reason for a failed stop is not passed on.
    static void stopLiving(const VEXPlatformOrbinVudizaraRAZE *platform, bool saveVideo,
                           const std::function<void(bool)> &callback, const QObject *receiver,
                           const ReceiverCheck &check);
    // The callback has two neighbouring int parameters without names in its type. Swapping them in
    // a lambda compiles, so check their order where the callback is invoked.
    static void getScheduleList(VEXPlatformOrbinVudizaraRAZE *platform, int page, bool quiet,
                                const ScheduleListCallback &callback, const QObject *receiver,
                                const ReceiverCheck &check);
    static void getCategoryList(VEXPlatformOrbinVudizaraRAZE *platform, const CategoryListCallback &callback,
                                const QObject *receiver, const ReceiverCheck &check);
    // The receiver comes before the callbacks here and in sendNotice, while the other requests
    // that take both put it after them.
    static void sendPushNotification(VEXPlatformOrbinVudizaraRAZE *platform, const QObject *receiver,
                                     const SuccessCallback &ok, const FailCallback &fail, const ReceiverCheck &check);
    static void sendNotice(VEXPlatformOrbinVudizaraRAZE *platform, const QJsonObject &notice, const QObject *receiver,
                           const SuccessCallback &ok, const FailCallback &fail, const ReceiverCheck &check);

    // --- products and stores.
    using ProductPageCallback = std::function<void(bool ok, const QList<ProductInfo> &, bool hasNext, int page)>;
    using StoresCallback = std::function<void(bool ok, const QList<GetSelectiveAccountStore> &)>;
    using ProductUrlCallback = std::function<void(bool ok, bool found, const ProductInfo &)>;
    using ProductNosCallback = std::function<void(bool ok, VEXProductType, const QList<ProductInfo> &)>;
    using ProductNosPageCallback =
        std::function<void(bool ok, bool hasNext, VEXProductType, const QList<ProductInfo> &represented,
                           const QList<ProductInfo> &others, const QString &pageKey)>;
    using DownloadCallback = std::function<void(bool ok, const QString &path)>;
    using DownloadsCallback = std::function<void(const QList<std::pair<bool, QString>> &)>;

    // The page number comes back with the products, so a late answer can be matched to the page
    // that is still wanted.
    static vex::http::Request storeChannelProductSearch(VEXPlatformOrbinVudizaraRAZE *platform,
                                                        const QString &storeChannelNo, const QString &text, int page,
                                                        int pageSize, const ProductPageCallback &callback,
                                                        const QObject *receiver, const ReceiverCheck &check);
    static void getSelectiveAccountStores(VEXPlatformOrbinVudizaraRAZE *platform, const StoresCallback &callback,
                                          const QObject *receiver, const ReceiverCheck &check);
    // A request can succeed without finding a product, so test ok first, then found, and only then
    // read the ProductInfo.
    static void productSearchByUrl(VEXPlatformOrbinVudizaraRAZE *platform, const QString &productUrl,
                                   const ProductUrlCallback &callback, const QObject *receiver,
                                   const ReceiverCheck &check);
    // Uses the same callback as the store search but returns no request object, so there is
    // nothing to keep hold of.
    static void productSearchByTag(VEXPlatformOrbinVudizaraRAZE *platform, const QString &text, int page, int pageSize,
                                   const ProductPageCallback &callback, const QObject *receiver,
                                   const ReceiverCheck &check);
    static vex::http::Request productSearchByProductNos(VEXPlatformOrbinVudizaraRAZE *platform, VEXProductType type,
                                                        const QStringList &productNos,
                                                        const ProductNosCallback &callback, const QObject *receiver,
                                                        const ReceiverCheck &check);
    // A bare {} fits both this list type and QStringList and makes the call ambiguous; name the
    // type when passing an empty list.
    static vex::http::Request productSearchByProductNos(VEXPlatformOrbinVudizaraRAZE *platform, VEXProductType type,
                                                        const QList<qint64> &productNos,
                                                        const ProductNosCallback &callback, const QObject *receiver,
                                                        const ReceiverCheck &check);
    // One page of the represented numbers followed by the others; introducing
    // numbers only mark the products. An empty page sends nothing.
    static vex::http::Request productSearchByProductNos(VEXPlatformOrbinVudizaraRAZE *platform, int page, int pageSize,
                                                        VEXProductType type, const QList<qint64> &represented,
                                                        const QList<qint64> &others, const QList<qint64> &introducing,
                                                        const ProductNosPageCallback &callback, const QObject *receiver,
                                                        const ReceiverCheck &check);
    // Page numbers from 0.
    static QStringList getOnePageProductNos(bool &hasNext, const QStringList &productNos, int page, int pageSize);
    static void downloadImage(const VEXPlatformOrbinVudizaraRAZE *platform, const QString &url,
                              const DownloadCallback &callback, const QObject *receiver, const ReceiverCheck &check,
                              int timeoutMs);
    // A single callback covers the whole batch and has no overall flag. Some pictures may fail
    // while others arrive, so check the bool of each pair before using its path.
    static void downloadImages(const VEXPlatformOrbinVudizaraRAZE *platform, const QStringList &urls,
                               const DownloadsCallback &callback, const QObject *receiver, const ReceiverCheck &check,
                               int timeoutMs);
    // Takes no platform and no check, so the widget's life is the only guard a caller can give its
    // callbacks.
    static void getStoreLoginUrl(const QWidget *receiver, const std::function<void(const QString &)> &ok,
                                 const std::function<void(const QByteArray &)> &fail);

    // --- stand-by image upload.
    using UploadCallback = std::function<void(VEXAPIOrbinVudizaraType, const QString &url, const QByteArray &body)>;
    // A null receiver is allowed, and the platform then takes its place. On failure the address is
    // empty, and the body is empty too when the session reply itself was unusable.
    static void uploadImage(VEXPlatformOrbinVudizaraRAZE *platform, const QString &imagePath,
                            const UploadCallback &callback, const QObject *receiver, const ReceiverCheck &check);
    // The second step of uploadImage. It does not replace a null receiver, so pass a live one. The
    // masking in the log expects uploadUrl to end with the key and two further segments.
    static void uploadLocalImage(const VEXPlatformOrbinVudizaraRAZE *platform, const QString &uploadUrl,
                                 const QString &deliveryDomain, const QString &imagePath,
                                 const UploadCallback &callback, const QObject *receiver, const ReceiverCheck &check);
    // Works on the bytes alone and sends nothing, so it can be called without a platform or a
    // session.
    static QString getUploadImageDomain(const QByteArray &body);
};
