// The shopping live client against the service's stand-in on 127.0.0.1: the
// records' tolerant readers, the request layer's headers, signature and reply
// classification, the searches' paging, the stand-by image upload, and the
// data manager's files, picture cache and thumbnails.
#include <VEXLoadNextPage.h>
#include <VEXOrbinVudizaraLIVEAPI.h>
#include <VEXOrbinVudizaraRAZEDataManager.h>
#include <VEXPlatformOrbinVudizaraRAZE.h>

#include <RIRStudioAPI.h>
#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXDateFormate.h>
#include <VEXErrorHandler.h>
#include <VEXGeneralFrontendAPI.h>
#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-frontend-api.h>
#include <vex-http-client.h>
#include <vex-json.h>
#include <vex-net-url-values.h>
#include <vex-product-stand-in.h>
#include <vex-secret-store.h>
#include <vex-vudizara-stand-in.h>
#include <vex_channel_const.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>

using API = VEXOrbinVudizaraLIVEAPI;
using vex::test::RecordedRequest;
using vex::test::Reply;
using vex::test::VudizaraStandIn;

namespace {

// Key of the channel's record in the channel store; SetUp() writes the record under it and the
// token test replaces it.
const QString kChannel = QStringLiteral("vudizara-client");

bool alive(const QObject *object)
{
    return vex_object_is_valid(object);
}

// Text that does not parse gives an empty object, so a mistake in a literal looks like a record
// without fields.
QJsonObject object(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// --- records and readers

TEST(VudizaraRecords, PricesRatesAndFlagsReadNumbersAndTextsAlike)
{
    // A rate counts from one hundredth on, whether number or text: "0.004" is no discount, 0.01 is
    // one, and the boolean true is none. A negative special price does not count. For
    // `attachable`, null behaves like an absent field and gives true, the texts "0" and "yes" give
    // false, and 2.7 gives true.
    struct Case
    {
        const char *json;
        bool discount, special, raze, attachable;
    } cases[] = {
        {R"({"discountRate": 0})", false, false, false, true},
        {R"({"discountRate": "0.004"})", false, false, false, true},
        {R"({"discountRate": 0.01})", true, false, false, true},
        {R"({"discountRate": "12.5"})", true, false, false, true},
        {R"({"discountRate": true})", false, false, false, true},
        {R"({"razeDiscountPrice": 3000})", false, false, true, true},
        {R"({"specialPrice": -5, "attachable": null})", false, false, false, true},
        {R"({"attachable": "0"})", false, false, false, false},
        {R"({"attachable": "yes"})", false, false, false, false},
        {R"({"attachable": 2.7})", false, false, false, true},
    };
    for (const Case &c : cases) {
        const API::ProductInfo product(object(c.json));
        EXPECT_EQ(product.hasDiscountRate, c.discount) << c.json;
        EXPECT_EQ(product.hasSpecialPrice, c.special) << c.json;
        EXPECT_EQ(product.hasRazeDiscount, c.raze) << c.json;
        EXPECT_EQ(product.attachable, c.attachable) << c.json;
    }
    // The answer depends on the status at the time of the call, not on the one that was parsed:
    // changing the field to OUTOFSTOCK turns it false. The comparison is case-sensitive, so "sale"
    // does not count as SALE.
    API::ProductInfo sale(object(R"({"productStatus": "SALE", "specialPrice": 100})"));
    EXPECT_TRUE(sale.specialPriceIsValid());
    sale.productStatus = QStringLiteral("OUTOFSTOCK");
    EXPECT_FALSE(sale.specialPriceIsValid());
    sale.productStatus = QStringLiteral("sale");
    EXPECT_FALSE(sale.specialPriceIsValid());
}

TEST(VudizaraRecords, IdsAndNumbersAreReadTolerantly)
{
    // An id may come as text or as a number, and a fraction is cut off, not rounded: 12345.9
    // becomes "12345".
    for (const char *json : {R"({"id": "12345"})", R"({"id": 12345})", R"({"id": 12345.9})"})
        EXPECT_EQ(API::OrbinVudizaraLivingInfo(object(json)).id, QStringLiteral("12345")) << json;
    // A missing id reads "0", so an emptiness check on the id does not detect a record without
    // one.
    EXPECT_EQ(API::OrbinVudizaraLivingInfo(QJsonObject()).id, QStringLiteral("0"));
    // Numbers are written with six significant digits, so 1234567 loses its last digit and turns
    // into exponent form; long ids must not be read through this function.
    EXPECT_EQ(API::json_toString(QJsonValue(1234567)), QStringLiteral("1.23457e+06"));
    EXPECT_EQ(API::json_toString(QJsonValue(true)), QStringLiteral("true"));
    // 3000000000 is above the largest 32-bit int, 2147483647, and gives 0 instead of a wrapped
    // value; the 64-bit reader returns it whole.
    EXPECT_EQ(API::json_toInt(QJsonValue(QStringLiteral("3000000000"))), 0);
    EXPECT_EQ(API::json_toInt64(QJsonValue(QStringLiteral("3000000000"))), 3000000000LL);
    EXPECT_TRUE(API::json_toBool(QJsonValue(QStringLiteral("1"))));
    // Text is judged by its number, so "1" is true and the word "true" is false; 0.5 is false as
    // well, because only its whole part counts.
    EXPECT_FALSE(API::json_toBool(QJsonValue(QStringLiteral("true"))));
    EXPECT_FALSE(API::json_toBool(QJsonValue(0.5)));

    // The attachment type is matched case-sensitively: "sub" leaves the product a main product,
    // "SUB" makes it a sub product.
    API::ProductInfo lower(object(R"({"attachmentType": "sub"})"));
    EXPECT_EQ(lower.productType, VEXProductMain);
    EXPECT_EQ(API::ProductInfo(object(R"({"attachmentType": "SUB"})")).productType, VEXProductSub);
    // A type outside the two known ones is stored as given, while the text beside it keeps its
    // former value.
    lower.setAttachmentType(VEXProductType(2));
    EXPECT_EQ(int(lower.productType), 2);
    EXPECT_EQ(lower.attachmentType, QStringLiteral("sub"));
    // A product built without JSON and one read from an empty object differ: purchase by minors is
    // allowed in the first and not in the second.
    const API::ProductInfo empty;
    EXPECT_TRUE(empty.isMinorPurchasable);
    EXPECT_TRUE(empty.attachable);
    EXPECT_FALSE(API::ProductInfo(QJsonObject()).isMinorPurchasable);
}

TEST(VudizaraRecords, ScheduleStartTimesAreKoreanWallClock)
{
    // Without a start date the time stamp is 0, and checkStartTime() refuses even a very wide
    // window, so 0 is not treated as a real start in 1970.
    const API::ScheduleInfo noStart(object(R"({"expectedStartDate": ""})"));
    EXPECT_EQ(noStart.timeStamp, 0u);
    EXPECT_TRUE(noStart.startTimeUtcText.isEmpty());
    EXPECT_FALSE(noStart.checkStartTime(100000, 100000));

    const QDateTime soon = QDateTime::currentDateTimeUtc().addSecs(600);
    // The service's texts carry no zone, so the test writes the time nine hours ahead of UTC and
    // expects the reader to take those hours off again.
    const QString korean = soon.toTimeZone(QTimeZone(9 * 3600)).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    API::ScheduleInfo schedule(QJsonObject{{"expectedStartDate", korean}});
    EXPECT_EQ(qint64(schedule.timeStamp), soon.toSecsSinceEpoch());
    // The start is 600 seconds away, which lies inside the window up to 900 and outside the one up
    // to 300.
    EXPECT_TRUE(schedule.checkStartTime(0, 900));
    EXPECT_FALSE(schedule.checkStartTime(0, 300));
    EXPECT_TRUE(schedule.startTimeUtcText.contains(QStringLiteral(" UTC")));

    // The shared readers and texts, with the fractions of the service's texts dropped.
    const API::ScheduleInfo known(QJsonObject{{"expectedStartDate", "2023-11-15T07:13:20.250"}});
    EXPECT_EQ(qint64(known.timeStamp), VEXDateFormate::koreanTimeStampToLocalTimeStamp("2023-11-15T07:13:20"));
    // 07:13:20 in Korea is 22:13:20 UTC on the day before, which is 1700000000; the .250 at the
    // end of the text adds nothing.
    EXPECT_EQ(known.timeStamp, 1700000000u);
    EXPECT_EQ(known.startTimeUtcText, VEXDateFormate::timeStampToUTCString(1700000000));
    // A date that cannot be read gives the same 0 as an empty one.
    EXPECT_EQ(API::ScheduleInfo(QJsonObject{{"expectedStartDate", "soon"}}).timeStamp, 0u);
}

TEST(VudizaraRecords, PickerDatesRoundTripToTheMinute)
{
    // Built in local time with zero seconds: the picker's fields hold hours and minutes only, so
    // any seconds would be lost on the way back and the comparison would fail.
    const QDateTime local(QDate(2026, 3, 14), QTime(14, 5));
    QDate date;
    QString dateText, hour, minute, ap;
    API::getOrbinVudizaraDateFormat(quint32(local.toSecsSinceEpoch()), date, dateText, hour, minute, ap);
    // 14:05 splits into "02", "05" and "PM", with both numbers padded to two digits.
    EXPECT_EQ(hour, QStringLiteral("02"));
    EXPECT_EQ(minute, QStringLiteral("05"));
    EXPECT_EQ(ap, QStringLiteral("PM"));
    EXPECT_EQ(dateText, QStringLiteral("Sat, Mar 14, 2026"));
    // The last argument stands for the afternoon; with it "02" becomes 14 again and the original
    // time stamp comes back.
    EXPECT_EQ(API::getLocalTimeStamp(date, hour, minute, 1), local.toSecsSinceEpoch());
}

TEST(VudizaraRecords, RegulatedCategoriesCompareTheLastIdAndTheName)
{
    const QJsonArray policy{QJsonObject{{"categoryId", "300"}, {"categoryName", "Liquor"}},
                            QJsonObject{{"categoryId", 400}, {"categoryName", "Knives"}}};
    // Only the last id of the path is compared: "100>200>300" ends in 300 and matches, while
    // "300>200" ends in 200 and does not, although 300 occurs in it.
    EXPECT_TRUE(API::isRhythmicityProduct(QStringLiteral("100>200>300"), QStringLiteral("Liquor"), policy));
    EXPECT_FALSE(API::isRhythmicityProduct(QStringLiteral("300>200"), QStringLiteral("Liquor"), policy));
    // The policy holds 400 as a number, not as text, and such an entry does not match by id even
    // when the name agrees.
    EXPECT_FALSE(API::isRhythmicityProduct(QStringLiteral("1>400"), QStringLiteral("Knives"), policy));
    // With an empty path there is no id to compare, and the name alone decides.
    EXPECT_TRUE(API::isRhythmicityProduct(QString(), QStringLiteral("Knives"), policy));
}

// --- the service

class VudizaraClient : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Static, so the interface is created once per process even if the suite is set up again.
        static RIRStudioAPI *api = InitializeAPIInterface(nullptr, nullptr);
        (void)api;
        InitializeGeneralAPIInterface();
        vex::http::Initializer::startup();
        // The type has to be known to Qt's meta-type system before it can travel through a queued
        // connection or a QVariant.
        qRegisterMetaType<VEXErrorHandler::RetData>();
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
    }

    void SetUp() override
    {
        // The order matters: the server has to run before its addresses can be written into the
        // deployment file, and the file and the variable have to be in place before the two
        // reloads read them.
        ASSERT_TRUE(services.start());
        ASSERT_TRUE(VudizaraStandIn::pointDeploymentAt(services.deploymentFile()));
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        vex_net_values_reload();
        // Requests under the service's prefix are answered with 401 unless their signature checks
        // out, so a client that stops signing fails in nearly every test here, not just in the one
        // on headers.
        services.server().requireSignature(VudizaraStandIn::signingKey(), 401, VudizaraStandIn::servicePrefix());
        platform = std::make_unique<VEXPlatformOrbinVudizaraRAZE>();
        // The requests take the token of the channel's record in the channel store.
        const QVariantMap record{{channel_data::g_channelUUID, kChannel},
                                 {channel_data::g_channelToken, QStringLiteral("vudizara-token-1")}};
        // The record goes to two places: the channel store, from which the access token is read,
        // and the platform's own copy. The token test relies on the two being separate.
        VEXChannelDataAPI::getInstance()->setChannelData(kChannel, record);
        platform->setInitData(record);
        shopping.setAccountToken(QStringLiteral("vudizara-token-1"));
    }

    void TearDown() override
    {
        VEXChannelDataAPI::getInstance()->clearAll();
        platform.reset();
        // The variable is removed before the reloads, so the process stops pointing at a server
        // that is about to go away.
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        vex_net_values_reload();
    }

    API::Url url(const QString &path) const { return {QUrl(API::urlForPath(path)), QString()}; }

    // A GET through the request layer; returns the result kind it reported.
    VEXAPIOrbinVudizaraType getOnce(const QString &path, bool *succeeded = nullptr)
    {
        // Stays empty until one of the two handlers runs, which tells "no answer yet" from each
        // possible result.
        std::optional<VEXAPIOrbinVudizaraType> kind;
        // The property map switches the alert and the token-expiry handling off for every result
        // kind, so a failure comes back to the caller as a plain value and no dialog holds up the
        // test.
        API::getJson(
            platform.get(), url(path), API::UrlType::VEXGetLivingInfo,
            [&kind](const QJsonDocument &) { kind = VEXAPIOrbinVudizaraSuccess; },
            [&kind](VEXAPIOrbinVudizaraType type, const QByteArray &) { kind = type; }, platform.get(), alive, {}, {},
            true,
            {{VEXAPIOrbinVudizaraAll,
              {{QStringLiteral("ApiPropertyShowAlert"), false},
               {QStringLiteral("ApiPropertyHandleTokenExpire"), false}}}});
        EXPECT_TRUE(QTest::qWaitFor([&] { return kind.has_value(); }, 20000)) << qPrintable(path);
        if (succeeded)
            *succeeded = kind == VEXAPIOrbinVudizaraSuccess;
        // If no answer came in time, the result is the catch-all value, which none of the tests
        // expects, so the caller's comparison fails too.
        return kind.value_or(VEXAPIOrbinVudizaraAll);
    }

    vex::test::ProductStandIn services;
    // Built on the server inside `services`, so it has to be declared after it: members are
    // constructed in this order and destroyed in reverse.
    VudizaraStandIn shopping{services.server()};
    std::unique_ptr<VEXPlatformOrbinVudizaraRAZE> platform;
};

TEST_F(VudizaraClient, RequestsCarryTheServiceHeadersAndASignedAddress)
{
    bool ok = false;
    EXPECT_EQ(getOnce(QStringLiteral("/v1/vexil/broadcast/7001"), &ok), VEXAPIOrbinVudizaraSuccess);
    // value(0) yields an empty record if nothing was received, so a missing request fails the
    // comparisons below instead of crashing on an empty list.
    const RecordedRequest request = shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/broadcast/7001")).value(0);
    EXPECT_EQ(request.signature, RecordedRequest::Signature::Valid);
    EXPECT_EQ(request.header("X-RAZE-COMMERCE-AUTH"), "vudizara-token-1");
    EXPECT_EQ(request.header("X-RAZE-COMMERCE-DEVICE-ID"), platform->getSoftwareUUid().toUtf8());
    EXPECT_EQ(request.header("apigw-routing-key"), "real-broadcast-api");
    EXPECT_TRUE(request.header("User-Agent").endsWith("VEX_RELEASE_CANDIDATE_PATCH;)"));
    EXPECT_FALSE(request.hasHeader("Cookie"));
    // A "%1" in the path survives: the path is appended behind the gateway's address and is not
    // taken for a placeholder.
    EXPECT_EQ(API::urlForPath(QStringLiteral("/a/%1")),
              vex_deployment_value("hosts.gateway") + "/vexil_pc/raze_commerce/a/%1");
}

TEST_F(VudizaraClient, FailuresAreClassified)
{
    // A table that knows one service error, so that the others reach the caller classified.
    QTemporaryDir folder;
    // The table lives in a temporary folder and has to be written in full before the reload, since
    // loadJson() is what makes the handler use it.
    const QString table = folder.filePath(QStringLiteral("errorCode.json"));
    ASSERT_TRUE(vex_write_json(table, QJsonDocument::fromJson(R"({"Orbin Vudizara RAZE": {"data": [
        {"api": {"errorCode": "OTHER_STORE_BAD_REQUEST"},
         "err": {"vexilCode": 30001, "vexilName": "CHANNEL_ORBIN_VUDIZARA_RAZE_OTHER_STORE_BAD_REQUEST",
                 "msgText": "bad store"}}],
        "extra": {"path": {"errorCode": ["errorCode", "code", "rtn_cd"],
                           "errorMessage": ["errorMessage", "message", "rtn_msg"]}}}})")
                                          .object()));
    VEXErrorHandler::setBuiltinPathOverride(table);
    VEXErrorHandler::instance()->loadJson();
    const QByteArray path = "/v1/vexil/broadcast/8001";
    // With status 401 the code in the body decides: 1031, as number or text, is an ordinary
    // failure, while 1030 or a body that is no JSON means an expired token. A 200 whose body is
    // not JSON is a failure too, and 204 has a kind of its own.
    struct Case
    {
        Reply reply;
        VEXAPIOrbinVudizaraType expected;
    } cases[] = {
        {Reply::json(R"({"errorCode": 1031})", 401), VEXAPIOrbinVudizaraFailed},
        {Reply::json(R"({"errorCode": "1031"})", 401), VEXAPIOrbinVudizaraFailed},
        {Reply::json(R"({"errorCode": 1030})", 401), VEXAPIOrbinVudizaraTokenExpired},
        {Reply::text("<html>", 401), VEXAPIOrbinVudizaraTokenExpired},
        {Reply::json(R"({"errorCode": "X9"})", 500), VEXAPIOrbinVudizaraFailed},
        {Reply::text("abc", 200), VEXAPIOrbinVudizaraFailed},
        {Reply::withStatus(204), VEXAPIOrbinVudizaraNoContent},
        // The error table knows this one: the platform's handling takes it over.
        {Reply::json(R"({"errorCode": "OTHER_STORE_BAD_REQUEST"})", 400), VEXAPIOrbinVudizaraCommonHandled},
    };
    for (const Case &c : cases) {
        // Arms one reply for the next GET on this path only, so it is set anew in each round.
        shopping.failNext("GET", path, c.reply);
        EXPECT_EQ(getOnce(QString::fromLatin1(path)), c.expected) << c.reply.status << " " << c.reply.body.constData();
    }
    // A closed port is a network error.
    vex::test::StandInServer closed;
    // Starting and stopping a server yields an address whose port was free a moment ago; nothing
    // listens there now, so the connection is refused.
    ASSERT_TRUE(closed.start());
    const QString base = closed.baseUrl();
    closed.stop();
    std::optional<VEXAPIOrbinVudizaraType> kind;
    API::getJson(
        platform.get(), {QUrl(base + "/x"), QString()}, API::UrlType::VEXGetLivingInfo, [](const QJsonDocument &) {},
        [&kind](VEXAPIOrbinVudizaraType type, const QByteArray &) { kind = type; }, platform.get(), alive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return kind.has_value(); }, 20000));
    EXPECT_EQ(*kind, VEXAPIOrbinVudizaraNetworkError);
    // The error handler is a single instance for the process; without this reset later tests would
    // run with the one-entry table, whose folder is deleted at the end of this test.
    VEXErrorHandler::setBuiltinPathOverride(QString());
    VEXErrorHandler::instance()->loadJson();
}

TEST_F(VudizaraClient, TheTokenIsTheChannelStoresOnlyAndAnAbsentOneIsEmpty)
{
    EXPECT_EQ(platform->getAccessToken(), QStringLiteral("vudizara-token-1"));
    // Replaces the record with one that has no token. The platform's copy still holds the old
    // token, so an empty result proves that the store alone is asked.
    VEXChannelDataAPI::getInstance()->setChannelData(kChannel, {{channel_data::g_channelUUID, kChannel}});
    EXPECT_EQ(platform->getInitData().value(channel_data::g_channelToken).toString(),
              QStringLiteral("vudizara-token-1"));
    EXPECT_TRUE(platform->getAccessToken().isEmpty()) << "the platform's own copy of the record is not asked";
}

TEST_F(VudizaraClient, AnEmptyRenewedTokenKeepsTheAccountsToken)
{
    // The account configuration answers with the renewal header; a GET reply renews the token.
    shopping.setRenewedToken(QStringLiteral("vudizara-token-2"));
    getOnce(QStringLiteral("/v1/configurations/broadcaster"));
    // Polled, because the renewed token need not be in the store yet when the reply's handler has
    // run.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return platform->getAccessToken() == QStringLiteral("vudizara-token-2"); }, 5000));

    shopping.setRenewedToken(QStringLiteral(""));
    bool ok = false;
    getOnce(QStringLiteral("/v1/configurations/broadcaster"), &ok);
    // The empty renewal header does not turn the reply itself into a failure.
    EXPECT_TRUE(ok);
    // That something does not happen cannot be polled for; the pause gives a late renewal time to
    // do its damage before the token is compared.
    QTest::qWait(200);
    EXPECT_EQ(platform->getAccessToken(), QStringLiteral("vudizara-token-2"));
}

TEST_F(VudizaraClient, PropertyMapsSwitchTheCommonHandlingOff)
{
    const QString alert = QStringLiteral("ApiPropertyShowAlert");
    const QString expire = QStringLiteral("ApiPropertyHandleTokenExpire");
    // With an empty map the alert is shown, so callers have to switch it off explicitly.
    EXPECT_TRUE(API::isShowApiAlert(VEXAPIOrbinVudizaraFailed, {}));
    const API::PropertyMap both{{VEXAPIOrbinVudizaraAll, {{alert, true}}},
                                {VEXAPIOrbinVudizaraFailed, {{alert, false}}}};
    // The entry for all kinds wins over the one for a single kind: true for all and false for
    // Failed gives true.
    EXPECT_TRUE(API::isShowApiAlert(VEXAPIOrbinVudizaraFailed, both));
    const API::PropertyMap noExpiry{{VEXAPIOrbinVudizaraAll, {{expire, false}}}};
    // Switching the expiry handling off also silences the alert for an expired token. It does not
    // work the other way round: with only the alert off, the expiry is still handled.
    EXPECT_FALSE(API::isShowApiAlert(VEXAPIOrbinVudizaraTokenExpired, noExpiry));
    EXPECT_FALSE(API::isHandleTokenExpired(VEXAPIOrbinVudizaraTokenExpired, noExpiry));
    const API::PropertyMap noAlert{{VEXAPIOrbinVudizaraAll, {{alert, false}}}};
    EXPECT_TRUE(API::isHandleTokenExpired(VEXAPIOrbinVudizaraTokenExpired, noAlert));

    // Both start with a leftover value to show that the reader writes only what the body holds.
    QString code = QStringLiteral("old"), message = QStringLiteral("old");
    API::getErrorCodeOrErrorMessage(R"({"code": 1031, "message": "no right"})", code, message);
    EXPECT_EQ(code, QStringLiteral("1031"));
    EXPECT_EQ(message, QStringLiteral("no right"));
    // "errorCode" is preferred to "rtn_cd" although it comes second in the body, so the code is
    // "E1" and not "7". The body has no message, so the earlier one stays.
    API::getErrorCodeOrErrorMessage(R"({"rtn_cd": "7", "errorCode": "E1"})", code, message);
    EXPECT_EQ(code, QStringLiteral("E1"));
    EXPECT_EQ(message, QStringLiteral("no right"));
    // A body that is no JSON leaves both values untouched; callers have to clear them first if
    // they need to tell the cases apart.
    API::getErrorCodeOrErrorMessage("not json", code, message);
    EXPECT_EQ(code, QStringLiteral("E1"));
}

TEST_F(VudizaraClient, ProductSearchesPageAsTheServiceCounts)
{
    // A text with a space and Korean letters goes as its UTF-8 percent-encoding.
    const QString text = QStringLiteral("빨간 모자");
    std::optional<bool> done;
    API::storeChannelProductSearch(
        platform.get(), QStringLiteral("501"), text, 1, 20,
        [&done](bool ok, const QList<API::ProductInfo> &, bool, int) { done = ok; }, nullptr, alive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.has_value(); }, 20000));
    const RecordedRequest search =
        shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/vudizara-products/501")).value(0);
    // Checked in the raw query, where the space has to be %20 and not a plus sign; the decoded
    // value below would not show the difference in the encoding itself.
    EXPECT_TRUE(search.query.contains("productName=%EB%B9%A8%EA%B0%84%20%EB%AA%A8%EC%9E%90"))
        << search.query.constData();
    EXPECT_EQ(search.queryValue(QStringLiteral("productName")), text);

    // 20 a page: a further page exists while the reply's page (at least 1) times 20 is below the total.
    struct Page
    {
        int total;
        int page;
        qsizetype count;
        // Worked out as page times 20 against the total: for 25 products, page 1 gives 20 < 25 and
        // there is more, page 2 gives 40 and there is none. With exactly 20, page 1 gives 20 < 20,
        // so a full page is not taken as a sign of another.
        bool hasNext;
    } pages[] = {{25, 1, 20, true}, {25, 2, 5, false}, {41, 2, 20, true}, {41, 3, 1, false}, {20, 1, 20, false}};
    for (const Page &expected : pages) {
        shopping.makeProducts(expected.total);
        std::optional<std::tuple<bool, qsizetype, bool, int>> result;
        API::productSearchByTag(
            platform.get(), QStringLiteral("Product"), expected.page, 20,
            [&result](bool ok, const QList<API::ProductInfo> &list, bool hasNext, int page) {
                result = std::make_tuple(ok, list.size(), hasNext, page);
            },
            nullptr, alive);
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 20000));
        EXPECT_TRUE(std::get<0>(*result));
        EXPECT_EQ(std::get<1>(*result), expected.count);
        EXPECT_EQ(std::get<2>(*result), expected.hasNext) << expected.total << " page " << expected.page;
        EXPECT_EQ(std::get<3>(*result), expected.page);
    }

    shopping.makeProducts(25);
    // By numbers: a page of three of which the service knows two reports failure with its key.
    std::optional<std::tuple<bool, QString>> paged;
    // The first list holds the fixed products, the second the others, the third those being
    // introduced. Fixed numbers come first in the page, so the key reads "1001-1002-99999-", each
    // number followed by a dash.
    const vex::http::Request sent = API::productSearchByProductNos(
        platform.get(), 0, 20, VEXProductMain, {1001}, {1002, 99999}, {1002},
        [&paged](bool ok, bool, VEXProductType, const QList<API::ProductInfo> &, const QList<API::ProductInfo> &,
                 const QString &key) { paged = std::make_tuple(ok, key); },
        nullptr, alive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return paged.has_value(); }, 20000));
    // One unknown number, 99999, fails the whole page; the two products that were found do not
    // make it a partial success.
    EXPECT_FALSE(std::get<0>(*paged));
    EXPECT_EQ(std::get<1>(*paged), QStringLiteral("1001-1002-99999-"));

    // The same call with numbers that are all known: the reply comes back split into fixed and
    // other products.
    std::optional<std::pair<QList<API::ProductInfo>, QList<API::ProductInfo>>> whole;
    API::productSearchByProductNos(
        platform.get(), 0, 20, VEXProductSub, {1003}, {1001, 1002}, {1003},
        [&whole](bool ok, bool hasNext, VEXProductType, const QList<API::ProductInfo> &fixed,
                 const QList<API::ProductInfo> &rest, const QString &) {
            EXPECT_TRUE(ok);
            EXPECT_FALSE(hasNext);
            whole = std::make_pair(fixed, rest);
        },
        nullptr, alive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return whole.has_value(); }, 20000));
    ASSERT_EQ(whole->first.size(), 1);
    // These marks do not depend on the service's answer alone: 1003 is in the fixed and in the
    // introducing list, 1001 in neither, and the type passed in becomes the "SUB" text.
    EXPECT_TRUE(whole->first.first().represent);
    EXPECT_TRUE(whole->first.first().introducing);
    EXPECT_EQ(whole->first.first().attachmentType, QStringLiteral("SUB"));
    ASSERT_EQ(whole->second.size(), 2);
    EXPECT_FALSE(whole->second.first().represent);
    // The log line names the numbers only masked.
    const RecordedRequest extras =
        shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/vudizara-product/extras")).last();
    // All numbers go out in one request, fixed ones first, in the order they were given.
    EXPECT_EQ(extras.queryValue(QStringLiteral("productNos")), QStringLiteral("1003,1001,1002"));

    // Starts as true so that the false below is known to be written by the call. Pages count from
    // zero here: of 45 numbers, page 2 holds the entries 40 to 44, which makes five, and page 3 is
    // past the end and empty.
    bool hasNext = true;
    EXPECT_EQ(API::getOnePageProductNos(hasNext, QStringList(45, QStringLiteral("n")), 2, 20).size(), 5);
    EXPECT_FALSE(hasNext);
    EXPECT_TRUE(API::getOnePageProductNos(hasNext, QStringList(45, QStringLiteral("n")), 3, 20).isEmpty());
    int calls = 0;
    // With no numbers to ask for, no request is made, and the returned handle has nothing behind
    // it.
    EXPECT_FALSE(API::productSearchByProductNos(
                     platform.get(), 0, 20, VEXProductMain, {}, {}, {},
                     [&calls](bool, bool, VEXProductType, const QList<API::ProductInfo> &,
                              const QList<API::ProductInfo> &, const QString &) { ++calls; },
                     nullptr, alive)
                     .impl());
    (void)sent;
}

TEST_F(VudizaraClient, BroadcastRequestsReadTheServicesRepliesAsItWritesThem)
{
    // Schedules: only entries whose "presetting" reads true are kept; the page is read plainly.
    shopping.failNext("GET", "/v1/vexil/broadcast/my/before-onairs", Reply::json(R"({"list": [
        {"id": 1, "presetting": true}, {"id": 2, "presetting": 1}, {"id": 3, "presetting": "1"},
        {"id": 4, "presetting": "true"}, {"id": 5, "presetting": 0.5}, {"id": 6}, {"id": 7, "presetting": null}],
        "page": "2", "totalCount": 45})"));
    std::optional<std::tuple<VEXAPIOrbinVudizaraType, QStringList, int, int>> schedules;
    API::getScheduleList(
        platform.get(), 2, true,
        [&schedules](VEXAPIOrbinVudizaraType type, const QList<API::ScheduleInfo> &list, int page, int total,
                     const QByteArray &) {
            QStringList ids;
            for (const API::ScheduleInfo &schedule : list)
                ids.append(schedule.id);
            schedules = std::make_tuple(type, ids, page, total);
        },
        nullptr, alive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return schedules.has_value(); }, 20000));
    EXPECT_EQ(std::get<0>(*schedules), VEXAPIOrbinVudizaraSuccess);
    // Entries 1 to 3 hold true, 1 and "1", which all read as true. The word "true", 0.5, a missing
    // field and null do not, so 4 to 7 are dropped.
    EXPECT_EQ(std::get<1>(*schedules), (QStringList{"1", "2", "3"}));
    // The reply gives the page as the text "2", and a plain integer read of a text gives 0. The
    // total is a number and comes through as 45.
    EXPECT_EQ(std::get<2>(*schedules), 0);
    EXPECT_EQ(std::get<3>(*schedules), 45);
    const RecordedRequest asked =
        shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/broadcast/my/before-onairs")).last();
    EXPECT_EQ(asked.queryValue(QStringLiteral("pageNum")), QStringLiteral("2"));
    EXPECT_EQ(asked.queryValue(QStringLiteral("pageSize")), QStringLiteral("20"));

    // Categories are a tree read from an array; their handlers run on the main thread.
    shopping.failNext("GET", "/v1/broadcast/display-category", Reply::json(R"([{"id": 1, "displayName": "Food",
        "children": [{"id": "11", "displayName": "Fruit", "parentId": "1"}]}])"));
    std::optional<QList<API::RazeCategory>> categories;
    // Noted inside the handler, because the thread can only be told from there; work on the result
    // may touch widgets and has to be on the main thread.
    QThread *categoriesThread = nullptr;
    API::getCategoryList(
        platform.get(),
        [&categories, &categoriesThread](VEXAPIOrbinVudizaraType, const QList<API::RazeCategory> &list) {
            categoriesThread = QThread::currentThread();
            categories = list;
        },
        nullptr, alive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return categories.has_value(); }, 20000));
    EXPECT_EQ(categoriesThread, qApp->thread());
    ASSERT_EQ(categories->size(), 1);
    // The id comes as the number 1 and the child's parentId as the text "1"; both have to end up
    // as the same text so that parent and child can be matched.
    EXPECT_EQ(categories->first().id, QStringLiteral("1"));
    ASSERT_EQ(categories->first().children.size(), 1);
    EXPECT_EQ(categories->first().children.first().parentId, QStringLiteral("1"));

    // An id from the service stays one path segment.
    std::optional<VEXAPIOrbinVudizaraType> read;
    API::getLivingInfo(
        platform.get(), QStringLiteral("70/01?x"), true,
        [&read](VEXAPIOrbinVudizaraType type, const API::OrbinVudizaraLivingInfo &) { read = type; }, nullptr, alive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.has_value(); }, 20000));
    // The slash and the question mark have to be escaped: raw, the first would start another path
    // segment and the second the query, and a different address would be asked.
    EXPECT_EQ(shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/broadcast/70%2F01%3Fx")).size(), 1);

    // The notification takes an empty answer as success; a rehearsal's end asks not to keep the video.
    VEXPlatformOrbinVudizaraRAZE::LivingInfo live;
    live.id = QStringLiteral("7001");
    // Neither of the two calls below takes a broadcast id; 7001 in their paths comes from this
    // record, so it has to be set first.
    platform->setLivingInfo(live);
    // An empty body with status 200 passes here, although the general request layer treats a 200
    // with unreadable text as a failure.
    shopping.failNext("GET", "/v1/broadcast/7001/send-orbin-notification", Reply::withStatus(200));
    std::optional<bool> notified;
    API::sendPushNotification(
        platform.get(), nullptr, [&notified](const QJsonDocument &) { notified = true; },
        [&notified](VEXAPIOrbinVudizaraType, const QByteArray &) { notified = false; }, alive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notified.has_value(); }, 20000));
    EXPECT_TRUE(*notified);
    EXPECT_EQ(shopping.requestsTo(VudizaraStandIn::path("/v1/broadcast/7001/send-orbin-notification"))
                  .last()
                  .queryValue(QStringLiteral("categoryType")),
              QStringLiteral("RAZE_ONAIR"));
    std::optional<bool> stopped;
    // The false is the wish to keep the video and goes out as needVideoSave=0.
    API::stopLiving(
        platform.get(), false, [&stopped](bool ok) { stopped = ok; }, platform.get(), alive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped.has_value(); }, 20000));
    EXPECT_TRUE(*stopped);
    const RecordedRequest stop = shopping.requestsTo(VudizaraStandIn::path("/v2/broadcast/7001/offair")).last();
    EXPECT_EQ(stop.method, "PATCH");
    EXPECT_EQ(stop.queryValue(QStringLiteral("needVideoSave")), QStringLiteral("0"));
    EXPECT_EQ(stop.signature, RecordedRequest::Signature::Valid);
}

// Both searches report whether the request worked; the one by address adds a second flag for
// whether a product was found, so "nothing there" can be told from a failed request.
TEST_F(VudizaraClient, StoresAndTheProductOfAnAddress)
{
    std::optional<QList<API::GetSelectiveAccountStore>> stores;
    API::getSelectiveAccountStores(
        platform.get(),
        [&stores](bool ok, const QList<API::GetSelectiveAccountStore> &list) {
            EXPECT_TRUE(ok);
            stores = list;
        },
        nullptr, alive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stores.has_value(); }, 20000));
    ASSERT_EQ(stores->size(), 1);
    EXPECT_EQ(stores->first().channelNo, QStringLiteral("501"));

    std::optional<std::pair<bool, qint64>> found;
    API::productSearchByUrl(
        platform.get(), QStringLiteral("https://store.example.test/products/1004"),
        [&found](bool ok, bool isFound, const API::ProductInfo &product) {
            EXPECT_TRUE(ok);
            found = std::make_pair(isFound, product.productNo);
        },
        nullptr, alive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return found.has_value(); }, 20000));
    EXPECT_TRUE(found->first);
    // The number at the end of the address, 1004, has to be the number of the product that comes
    // back.
    EXPECT_EQ(found->second, 1004);
}

TEST_F(VudizaraClient, TheLoginPlugInGetsTheStoreLoginAddressOnlyWhenItIsAWebAddress)
{
    // Through the frontend API, as the login plug-in asks: no account token, the stored device id.
    QWidget login;
    struct Case
    {
        QString address;
        bool accepted;
    } cases[] = {
        {QStringLiteral("https://store.example.test/login"), true},
        {QStringLiteral("http://store.example.test/login"), true},
        {QStringLiteral("HTTPS://store.example.test/login"), false},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral("file:///etc/passwd"), false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        // The address comes from the service's reply and is changed for each round; what is tested
        // is what the client lets through to the plug-in.
        shopping.setStoreLoginUrl(c.address);
        std::optional<QString> address;
        std::optional<QByteArray> failure;
        vex_orbinshopping_get_store_login_url(
            &login, [&address](const QString &text) { address = text; },
            [&failure](const QByteArray &body) { failure = body; });
        // Waits for either handler, because a refused address arrives through the failure one;
        // waiting for the address alone would run into the time limit on each refusal.
        ASSERT_TRUE(QTest::qWaitFor([&] { return address || failure; }, 20000)) << qPrintable(c.address);
        EXPECT_EQ(address.has_value(), c.accepted) << qPrintable(c.address);
        if (c.accepted)
            EXPECT_EQ(*address, c.address);
        else
            EXPECT_TRUE(failure->contains("mercavoLoginUrl")) << failure->constData();
    }
    const QList<RecordedRequest> asked = shopping.requestsTo(VudizaraStandIn::path("/v1/configurations"));
    ASSERT_FALSE(asked.isEmpty());
    // Compares the whole path, as the list can also hold requests to longer paths that begin the
    // same way.
    EXPECT_EQ(asked.last().path, VudizaraStandIn::path("/v1/configurations"));
    EXPECT_EQ(asked.last().signature, RecordedRequest::Signature::Valid);
    // At sign-in there is no account yet, so the request is signed and names the device but
    // carries no account token.
    EXPECT_FALSE(asked.last().hasHeader("X-RAZE-COMMERCE-AUTH"));
    EXPECT_EQ(asked.last().header("X-RAZE-COMMERCE-DEVICE-ID"), vex_get_orbinshopping_deviceId().toUtf8());

    // A failed request hands its body over, which the plug-in reads with the client's error reader.
    shopping.failNext("GET", "/v1/configurations", Reply::json(R"({"code": 1031, "message": "no store"})", 500));
    std::optional<QByteArray> body;
    vex_orbinshopping_get_store_login_url(
        &login, [](const QString &) {}, [&body](const QByteArray &reply) { body = reply; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return body.has_value(); }, 20000));
    QString code;
    QString message;
    // The plug-in gets the raw body, so the numeric code 1031 is turned into text only by this
    // reader.
    vex_orbinshopping_get_error_code_message(*body, code, message);
    EXPECT_EQ(code, QStringLiteral("1031"));
    EXPECT_EQ(message, QStringLiteral("no store"));

    // Without a widget the answer could never be delivered: it fails at once.
    bool failedAtOnce = false;
    vex_orbinshopping_get_store_login_url(
        nullptr, [](const QString &) {}, [&failedAtOnce](const QByteArray &) { failedAtOnce = true; });
    // Checked without any waiting: the failure handler has to run inside the call itself.
    EXPECT_TRUE(failedAtOnce);
}

TEST_F(VudizaraClient, TheRevocationSendsTheTokenItIsGivenEvenWhenThePlatformIsGone)
{
    // The token is passed in because the channel's record may be gone by the time of the sign-out;
    // it differs from the stored one, so the request below cannot have taken it from there.
    API::logoutOrbinVudizara(platform.get(), QStringLiteral("token-of-the-removed-channel"), platform.get());
    // Read before the platform is destroyed on the next line, as it is needed for the comparison
    // at the end.
    const QByteArray device = platform->getSoftwareUUid().toUtf8();
    platform.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shopping.revokedTokens().isEmpty(); }, 20000));
    EXPECT_EQ(shopping.revokedTokens(), QStringList{QStringLiteral("token-of-the-removed-channel")});
    const RecordedRequest request = shopping.requestsTo(VudizaraStandIn::path("/v1/broadcast-owner/tokens")).value(0);
    EXPECT_EQ(request.method, "DELETE");
    EXPECT_EQ(request.signature, RecordedRequest::Signature::Valid);
    EXPECT_EQ(request.header("X-RAZE-COMMERCE-DEVICE-ID"), device);
}

TEST_F(VudizaraClient, TheAccountRefreshReportsEveryFailureAsFailedAndAlertsOnlyWhenTheReplyHoldsNoRecord)
{
    QStringList alerts;
    // Records the text and closes the alert after 50 ms, as nobody is there to press a button. The
    // box is the timer's context, so the timer dies with it if it closes earlier.
    VEXAlertView::setRunHook([&alerts](VEXAlertView *box) {
        alerts << box->messageLabel()->text();
        QTimer::singleShot(50, box, [box] { box->reject(); });
    });
    // The hook outlives the test and refers to the local `alerts`, so it has to go even when an
    // assertion returns early. Declared after `alerts`, the guard runs before the list is
    // destroyed.
    const auto unhook = qScopeGuard([] { VEXAlertView::setRunHook({}); });
    // The first two replies have status 200 but hold no usable record, one being no JSON and the
    // other an array instead of an object; these alert. The last two have error statuses and stay
    // silent.
    struct Case
    {
        Reply reply;
        bool alert;
    } cases[] = {
        {Reply::text("<html>sign in</html>", 200), true},
        {Reply::json(R"([{"broadcasterId": "b-1"}])", 200), true},
        {Reply::json(R"({"errorCode": 1030})", 401), false},
        {Reply::json(R"({"errorCode": "E"})", 500), false},
    };
    for (const Case &c : cases) {
        alerts.clear();
        shopping.failNext("GET", "/v1/configurations/broadcaster", c.reply);
        std::optional<std::tuple<VEXAPIOrbinVudizaraType, QString, int>> result;
        API::refreshChannelToken(
            platform.get(),
            [&result](VEXAPIOrbinVudizaraType type, const API::OrbinVudizaraUserInfo &user, const QByteArray &,
                      int status,
                      QNetworkReply::NetworkError) { result = std::make_tuple(type, user.broadcasterId, status); },
            platform.get(), alive);
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 20000)) << c.reply.body.constData();
        // Failed for all four, even for the 401 with code 1030 that the general request layer
        // classifies as an expired token. A caller who needs the difference has to look at the
        // status, which is passed on unchanged.
        EXPECT_EQ(std::get<0>(*result), VEXAPIOrbinVudizaraFailed) << c.reply.body.constData();
        EXPECT_TRUE(std::get<1>(*result).isEmpty()) << c.reply.body.constData();
        EXPECT_EQ(std::get<2>(*result), c.reply.status) << c.reply.body.constData();
        EXPECT_EQ(!alerts.isEmpty(), c.alert) << c.reply.body.constData();
    }
}

TEST_F(VudizaraClient, AStandByImageUploadGetsItsSessionAndItsAddress)
{
    // The signed-in user only: a finished sign-in would go on to its terms dialog, which waits for a user.
    platform->setUserInfo(API::OrbinVudizaraUserInfo(object(R"({"broadcasterId": "b-1004"})")));
    const QString image = QDir::temp().filePath(QStringLiteral("vudizara-standby.png"));
    QImage(64, 36, QImage::Format_RGB32).save(image);

    auto upload = [this, &image] {
        std::optional<std::pair<VEXAPIOrbinVudizaraType, QString>> result;
        API::uploadImage(
            platform.get(), image,
            [&result](VEXAPIOrbinVudizaraType type, const QString &address, const QByteArray &) {
                result = std::make_pair(type, address);
            },
            nullptr, alive);
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 20000));
        return result.value_or(std::make_pair(VEXAPIOrbinVudizaraAll, QString()));
    };

    const auto done = upload();
    EXPECT_EQ(done.first, VEXAPIOrbinVudizaraSuccess);
    // The host and the path from the reply are joined without tidying, so the double slash is
    // expected.
    EXPECT_EQ(done.second, services.server().baseUrl() + "/fotix-delivery//standby/1.png");
    const RecordedRequest session = shopping.requestsTo(VudizaraStandIn::path("/fotix/session-key")).value(0);
    // The session is asked for in the name of the user set at the start of the test; without that
    // user there would be no broadcaster id to send.
    EXPECT_EQ(session.queryValue(QStringLiteral("broadcasterId")), QStringLiteral("b-1004"));
    // The session key from the first reply is part of the upload path, which ties the two requests
    // together.
    const RecordedRequest post = shopping.requestsTo("/fotix-upload/session-b-1004/simpleUpload/0").value(0);
    EXPECT_TRUE(post.body.contains("name=\"image\"; filename=\"vudizara-standby.png\""));
    EXPECT_TRUE(post.body.contains("name=\"userId\""));
    // The image store is a different service from the one that issued the account token, so the
    // token must not be sent there.
    EXPECT_FALSE(post.hasHeader("X-RAZE-COMMERCE-AUTH"));

    // An image store that answers without a "url" child: Failed with the body, no address.
    shopping.setUploadReply(Reply::text("<item><path>/x.png</path><inner><url>/y.png</url></inner></item>"));
    // The only "url" sits inside "inner"; it has to be a direct child of the root element, so this
    // counts as no address at all.
    const auto failed = upload();
    EXPECT_EQ(failed.first, VEXAPIOrbinVudizaraFailed);
    EXPECT_TRUE(failed.second.isEmpty());

    // A session whose delivery host is no web address: nothing is uploaded and no address comes back.
    shopping.setUploadReply(Reply::text("<item><url>/standby/9.png</url></item>"));
    // The uploader's host is usable and only the delivery host is not, so a refusal has to come
    // from checking the delivery host before anything is posted.
    const QJsonObject hosts{{"uploaderDomain", services.server().baseUrl() + "/fotix-upload"},
                            {"deliveryDomain", "javascript:alert(1)"}};
    shopping.setSessionReply(
        Reply::json(QJsonDocument(QJsonObject{{"sessionKey", "k"}, {"fotixInfo", hosts}}).toJson()));
    // The two uploads above are already in the record, so the number is compared before and after
    // instead of with zero.
    const qsizetype before = shopping.requestsTo("/fotix-upload").size();
    const auto refused = upload();
    EXPECT_EQ(refused.first, VEXAPIOrbinVudizaraFailed);
    EXPECT_TRUE(refused.second.isEmpty()) << qPrintable(refused.second);
    EXPECT_EQ(shopping.requestsTo("/fotix-upload").size(), before);

    // The first "url" child wins, and other elements in front of it are skipped. Element names are
    // case-sensitive, so "URL" is not found.
    EXPECT_EQ(API::getUploadImageDomain("<r><a/><url>/abc/def.jpg</url><url>/second</url></r>"), "/abc/def.jpg");
    EXPECT_TRUE(API::getUploadImageDomain("<r><URL>/abc</URL></r>").isEmpty());
}

// --- data manager

class ThumbnailReceiver : public QLabel, public VEXOrbinVudizaraRAZEImageProcessFinished
{
public:
    // Keeps the outcome of each request, failures included, so the tests can count them; only a
    // successful one changes the picture on the label.
    void processFinished(bool ok, QThread *thread, const QString &url, const QPixmap &normal, const QPixmap &,
                         const QPixmap &live, const QPixmap &) override
    {
        // QPixmap belongs to the GUI thread, so the scaled pictures have to be handed over there.
        // The parameter hides QObject::thread(), hence the this->.
        EXPECT_EQ(QThread::currentThread(), this->thread()) << "results arrive on the receiver's thread";
        (void)thread;
        results.append({ok, url, normal.size()});
        if (ok)
            setPixmap(live);
    }
    struct Result
    {
        bool ok;
        QString url;
        QSize size;
    };
    QList<Result> results;
};

TEST_F(VudizaraClient, PicturesAreCachedAndThumbnailsScaledPerRequest)
{
    // One instance serves the whole process, so what is cached here stays for later; the suffixes
    // such as "?b" give each step an address of its own.
    VEXOrbinVudizaraRAZEDataManager *data = VEXOrbinVudizaraRAZEDataManager::instance();
    const QString address = services.server().baseUrl() + "/vudizara-images/product-1.png";
    std::optional<QString> path;
    QObject receiver;
    data->downloadImage(
        platform.get(), address,
        [&path](bool ok, const QString &file) {
            EXPECT_TRUE(ok);
            path = file;
        },
        &receiver, alive, VEXIL_NET_REQUEST_TIMEOUT);
    ASSERT_TRUE(QTest::qWaitFor([&] { return path.has_value(); }, 20000));
    EXPECT_TRUE(QFileInfo(*path).fileName().startsWith(QStringLiteral("OrbinVudizaraRAZE-")));
    // Has to hold for each path the manager hands out; the step with /etc/hostname further down
    // shows the opposite case.
    EXPECT_TRUE(VEXOrbinVudizaraRAZEDataManager::isInsideCacheDir(*path));
    // The second time comes from the cache at once, without a request.
    const int requests = shopping.requestsTo("/vudizara-images/").size();
    // Read right after the call without waiting, which works only because a cached picture is
    // answered inside the call. The unchanged request count confirms that nothing was fetched.
    QString again;
    data->downloadImage(
        platform.get(), address, [&again](bool, const QString &file) { again = file; }, &receiver, alive, 1000);
    EXPECT_EQ(again, *path);
    EXPECT_EQ(shopping.requestsTo("/vudizara-images/").size(), requests);

    // Two sizes asked together each come back at their own size.
    ThumbnailReceiver view;
    view.resize(120, 120);
    view.show();
    // Both requests are made before either is finished and use the same file, so a size kept in
    // one shared place would give both results the size of the later request.
    data->getThumbnailPixmapAsync(&view, address, *path, QSize(40, 40));
    data->getThumbnailPixmapAsync(&view, address + "?b", *path, QSize(90, 60));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.results.size() == 2; }, 10000));
    for (const ThumbnailReceiver::Result &result : view.results) {
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.size, result.url.endsWith("?b") ? QSize(90, 60) : QSize(40, 40));
    }
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    view.grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/vudizara-thumbnail.png"));
    // Unusable requests are answered at once, as failures.
    data->getThumbnailPixmapAsync(&view, QString(), *path, QSize(40, 40));
    data->getThumbnailPixmapAsync(&view, address, *path, QSize(0, 40));
    // Two results from above plus two failures: no event loop runs in between, so the empty
    // address and the width of zero must have been answered within the calls.
    EXPECT_EQ(view.results.size(), 4);
    EXPECT_FALSE(view.results.last().ok);

    // A picture handed in is built at the current geometry; another size is cut from it without reading a file.
    QPixmap handed(64, 32);
    handed.fill(Qt::darkCyan);
    // Sets the size, margins, corner and live size first, because the next call builds its
    // pictures with whatever geometry is current.
    data->updateThumbnailPixmapSize(QSize(48, 48), QMargins(2, 2, 2, 2), 3, QSize(27, 17));
    data->updateThumbnailPixmap(address + "?d", handed);
    QPixmap source, normal, normalHover, live, razeHover;
    ASSERT_TRUE(data->getThumbnailPixmap(source, normal, normalHover, live, razeHover, address + "?d", QSize(48, 48)));
    // The source keeps its own 64 by 32, while the pictures made from it have the asked size of 48
    // by 48.
    EXPECT_EQ(source.size(), QSize(64, 32));
    EXPECT_EQ(razeHover.size(), QSize(48, 48));
    // The file does not exist, so success at 30 by 20 is possible only if the picture was made
    // from the source that was handed in before.
    data->getThumbnailPixmapAsync(&view, address + "?d", QStringLiteral("/nonexistent/picture.png"), QSize(30, 20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.results.size() == 5; }, 10000));
    EXPECT_TRUE(view.results.last().ok);
    EXPECT_EQ(view.results.last().size, QSize(30, 20));
    // Putting in a source again discards the sizes made from the old one: 30 by 20 is no longer
    // there, but the address is still known.
    data->insertThumbnailPixmap(address + "?d", handed);
    EXPECT_FALSE(data->getThumbnailPixmap(normal, normalHover, live, razeHover, address + "?d", QSize(30, 20)));
    EXPECT_TRUE(data->hasThumbnailPixmap(address + "?d"));

    // A receiver destroyed while its job waits gets nothing (and nothing crashes).
    auto *doomed = new ThumbnailReceiver;
    data->getThumbnailPixmapAsync(doomed, address + "?c", *path, QSize(50, 50));
    // Deleted before the event loop gets to run, so the result has nobody to go to; the pause
    // gives the job time to finish and try the delivery.
    delete doomed;
    QTest::qWait(300);

    // A stored path outside the cache folder is never handed out as a picture.
    data->addDownloadImagePath(QStringLiteral("/etc/hostname"), address + "?outside");
    QString outside;
    // The entry was just stored, so the refusal comes from the check at reading time, not from a
    // missing entry.
    EXPECT_FALSE(data->findValidDownloadImagePath(outside, address + "?outside"));

    const QImage wide(400, 200, QImage::Format_RGB32);
    // The picture is twice as wide as high and the target is square, so keeping the proportions
    // alone would give 100 by 50; the result has to fill the target exactly.
    EXPECT_EQ(VEXOrbinVudizaraRAZEDataManager::scaledCrop(wide, QSize(100, 100)).size(), QSize(100, 100));
}

TEST(VudizaraData, PricesAndRatesAsTheViewsShowThem)
{
    // Whole amounts have no decimals and others have two. 1.001 shows "1" because nothing is left
    // at two places, while 1.999 counts as a fraction and rounds to "2.00".
    const std::pair<double, const char *> prices[] = {{19900, "19,900"},      {999, "999"},         {1000, "1,000"},
                                                      {1234567, "1,234,567"}, {1234.5, "1,234.50"}, {0.5, "0.50"},
                                                      {1.001, "1"},           {1.999, "2.00"},      {0, "0"}};
    for (const auto &[value, text] : prices)
        EXPECT_EQ(VEXOrbinVudizaraRAZEDataManager::convertPrice(value), QString::fromLatin1(text)) << value;
    EXPECT_EQ(VEXOrbinVudizaraRAZEDataManager::convertRate(15), QStringLiteral("15%"));
    EXPECT_EQ(VEXOrbinVudizaraRAZEDataManager::convertRate(12.5), QStringLiteral("12.50%"));
    // Unlike prices, rates get no thousands separator.
    EXPECT_EQ(VEXOrbinVudizaraRAZEDataManager::convertRate(1234), QStringLiteral("1234%"));
    // 0.29 times 100 is slightly below 29 in floating point and the result is cut, not rounded,
    // which gives 28. Code that compares amounts through this function has to expect such steps.
    EXPECT_EQ(VEXOrbinVudizaraRAZEDataManager::priceOrRateToInteger(0.29), 28);
    EXPECT_EQ(VEXOrbinVudizaraRAZEDataManager::priceOrRateToInteger(0.01), 1);
}

TEST(VudizaraData, HistoriesAreBoundedAndPersisted)
{
    VEXOrbinVudizaraRAZEDataManager *data = VEXOrbinVudizaraRAZEDataManager::instance();
    // The manager and its files outlive a single test, so the histories are emptied first;
    // otherwise the counts below would depend on what ran before.
    data->tokenExpiredClear();
    for (int i = 0; i < 20; ++i)
        data->addSearchKeyword(QStringLiteral("word %1").arg(i));
    // Twenty words go in and fifteen stay. The newest is at the front, so "word 5" is the oldest
    // one left.
    EXPECT_EQ(data->getSearchKeywords().size(), 15);
    EXPECT_EQ(data->getSearchKeywords().first(), QStringLiteral("word 19"));
    data->addSearchKeyword(QStringLiteral("https://store.example.test/p/1"));
    // A web address typed into the search is not kept as a keyword, so the front is unchanged.
    EXPECT_EQ(data->getSearchKeywords().first(), QStringLiteral("word 19"));
    data->addSearchKeyword(QStringLiteral("word 17"));
    // A word that is already known moves to the front and is not added twice: 17 passes 19 and 18.
    EXPECT_EQ(data->getSearchKeywords().mid(0, 3),
              QStringList({QStringLiteral("word 17"), QStringLiteral("word 19"), QStringLiteral("word 18")}));

    for (qint64 i = 1; i <= 35; ++i)
        data->addRecentProductNo(i);
    // Of 35 numbers the last 30 remain, with 35 in front and 6 at the end.
    EXPECT_EQ(data->getRecentProductNos().size(), 30);
    // Adding a number that is already held at the front reports that nothing changed.
    EXPECT_FALSE(data->addRecentProductNo(35));
    bool more = false;
    // Pages count from zero, so page 2 of ten holds the entries 20 to 29, the last ones of 30.
    EXPECT_EQ(data->getRecentProductNos(more, 2, 10).size(), 10);
    EXPECT_FALSE(more);

    // What the files hold, as the next process reads them.
    QJsonArray keywords;
    ASSERT_TRUE(vex_read_json(keywords, VEXOrbinVudizaraRAZEDataManager::getFilePath("search_keywords.json")));
    EXPECT_EQ(keywords.size(), 15);
    QJsonArray recent;
    ASSERT_TRUE(vex_read_json(recent, VEXOrbinVudizaraRAZEDataManager::getFilePath("recent_products.json")));
    EXPECT_EQ(recent.size(), 30);
    EXPECT_EQ(recent.first().toInteger(), 35);

    // The store token never sits in the store file.
    data->setMercavoInfo(QStringLiteral("s1"), QStringLiteral("Vexil Store"));
    // The store's id and name alone are not enough; the access token is needed too.
    EXPECT_FALSE(data->hasMercavoInfo());
    data->setMercavoAccessToken(QStringLiteral("store-secret-token"));
    EXPECT_TRUE(data->hasMercavoInfo());
    QFile file(VEXOrbinVudizaraRAZEDataManager::getFilePath("mercavo_info.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Looks at the raw bytes of the file, so the token would be found under whatever key it had
    // been written.
    EXPECT_FALSE(file.readAll().contains("store-secret-token"));
    QByteArray stored;
    EXPECT_TRUE(vex::vex_secret_read(QStringLiteral("vudizara/mercavoAccessToken"), &stored));
    EXPECT_EQ(stored, "store-secret-token");
    // Clears the keywords and the token in the secret store alike, so an expired sign-in leaves
    // neither behind.
    data->tokenExpiredClear();
    EXPECT_FALSE(vex::vex_secret_read(QStringLiteral("vudizara/mercavoAccessToken"), &stored));
    EXPECT_TRUE(data->getSearchKeywords().isEmpty());
}

TEST(VudizaraLoadNextPage, FiresOnceWithinFifteenOfTheEnd)
{
    QScrollArea area;
    auto *content = new QWidget;
    content->setFixedSize(200, 300);
    area.setWidget(content);
    area.resize(220, 200);
    area.show();
    QScrollBar *bar = area.verticalScrollBar();
    // Sets the range by hand so that the distance to the end is exact and does not depend on the
    // style's frame or scroll bar widths.
    bar->setRange(0, 100);
    VEXLoadNextPage *indicator = nullptr;
    int fired = 0;
    // With a direct connection the handler runs inside setValue(), so the counter can be read on
    // the next line without an event loop.
    VEXLoadNextPage::newLoadNextPage(
        indicator, &area, [&fired] { ++fired; }, Qt::DirectConnection);
    EXPECT_EQ(fired, 0) << "never on creation";
    // The end is at 100: from 84 there are 16 steps left, which is too far, and from 85 there are
    // 15, which fires.
    bar->setValue(84);
    EXPECT_EQ(fired, 0);
    bar->setValue(85);
    EXPECT_EQ(fired, 1);
    bar->setValue(100);
    bar->setValue(90);
    // One indicator fires once. Going to the end and back does not fire it again; the next page
    // needs a new indicator.
    EXPECT_EQ(fired, 1);
    VEXLoadNextPage::deleteLoadNextPage(indicator);
    EXPECT_EQ(indicator, nullptr);
    // The first call set the pointer to null, and deleting again through a null pointer has to be
    // harmless.
    VEXLoadNextPage::deleteLoadNextPage(indicator);

    // A list shorter than its view fires on its first value change.
    bar->setRange(0, 0);
    VEXLoadNextPage::newLoadNextPage(
        indicator, &area, [&fired] { ++fired; }, Qt::DirectConnection);
    // The range grows only after the indicator was created, as when a short list gets its first
    // entries. The value 1 is then 9 steps from the end and within the limit.
    bar->setRange(0, 10);
    bar->setValue(1);
    // The counter runs on from the first indicator, so 2 means that the new one fired once.
    EXPECT_EQ(fired, 2);
}

} // namespace
