// The account pictures against the product stand-in: the profile picture stored as a
// square avatar (Base64 of a PNG), the cloud business service's pictures and the
// icons made from them, and the custom channel record that names those icons.
#include "login_window_support.h"

#include <vex-test-log-lines.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>

#include <optional>
#include <utility>

using namespace vex::test;

namespace {

class AccountPictures : public LoginWindowTest
{
protected:
    static void SetUpTestSuite()
    {
        LoginWindowTest::SetUpTestSuite();
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "account-pictures");
        LogLines::install();
    }
    static void TearDownTestSuite() { vex_log_cleanup(); }

    void SetUp() override
    {
        LoginWindowTest::SetUp();
        QFile::remove(VEXLoginDataHandler::thumbnailPath());
    }

    static void signIn(const QJsonObject &extra)
    {
        QJsonObject account{{"token", "t1"}, {"userCode", "U-1"}, {"ZEO_SES", "ZEO_SES=ses-1"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            account.insert(it.key(), it.value());
        ASSERT_TRUE(VEXLoginUserInfo::getInstance()->saveAccount(account));
        ASSERT_TRUE(VEXLoginUserInfo::getInstance()->getUserLoginInfo());
    }

    // An opaque logo with a transparent band on its right quarter, as PNG.
    static QByteArray bandedLogo()
    {
        QImage image(400, 100, QImage::Format_ARGB32);
        image.fill(Qt::white);
        for (int y = 0; y < 100; ++y)
            for (int x = 300; x < 400; ++x)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    }

    // The avatar file decoded: the PNG its Base64 text holds.
    static QImage storedAvatar()
    {
        QFile file(VEXLoginDataHandler::thumbnailPath());
        if (!file.open(QIODevice::ReadOnly))
            return QImage();
        return QImage::fromData(QByteArray::fromBase64(file.readAll()), "PNG");
    }
};

} // namespace

TEST_F(AccountPictures, TheProfilePictureIsStoredAsItsCentredSquareAndTheLogoSignalFollows)
{
    struct Case
    {
        QSize picture;
        QPoint redEdge; // the first blue pixel of the stand-in's picture, in the square
    };
    // The stand-in's picture is red on its left half: a 300 x 200 one cut at x = 50 turns blue at 100.
    const Case cases[] = {
        {QSize(300, 200), QPoint(100, 0)}, {QSize(200, 301), QPoint(100, 0)}, {QSize(120, 120), QPoint(60, 0)}};
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picture.width());
        const QByteArray path = "/pictures/me-" + QByteArray::number(c.picture.width()) + ".png";
        services.offerPicture(path, c.picture);
        signIn({{"profileThumbnailUrl", services.server().baseUrl() + QString::fromLatin1(path)}});
        QSignalSpy logo(handler, &VEXLoginDataHandler::updateVexilLogo);
        bool called = false;
        LogLines::clear();
        handler->getVexilThumbnail([&] { called = true; });
        // The wait ends with the requests; the caller's callback follows on the main thread.
        // The log writer hands lines over on its own thread.
        EXPECT_TRUE(QTest::qWaitFor(
            [] { return LogLines::matchingIn("VEXLoginDataHandler", "getVexilThumbnail eventloop quit").size() == 1; },
            5000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return called; }, 5000));
        ASSERT_TRUE(logo.count() == 1 || logo.wait(5000));
        const QImage avatar = storedAvatar();
        const int side = qMin(c.picture.width(), c.picture.height());
        ASSERT_EQ(avatar.size(), QSize(side, side));
        EXPECT_EQ(QColor(avatar.pixel(c.redEdge.x() - 1, 0)), QColor(Qt::red));
        EXPECT_EQ(QColor(avatar.pixel(c.redEdge.x() + 1, 0)), QColor(Qt::blue));
        EXPECT_EQ(handler->getCurrentThumbnail().size(), QSize(side, side));
        QFile raw(VEXLoginDataHandler::thumbnailPath());
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        EXPECT_FALSE(raw.readAll().startsWith("\x89PNG")) << "the file holds text, not the PNG itself";
    }
}

TEST_F(AccountPictures, AFailedDownloadDeletesTheAvatarAndTheBlankOneShows)
{
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    services.offerPicture("/pictures/me.png", QSize(64, 64));
    signIn({{"profileThumbnailUrl", services.server().baseUrl() + "/pictures/me.png"}});
    handler->getVexilThumbnail({});
    ASSERT_TRUE(QTest::qWaitFor([] { return storedAvatar().size() == QSize(64, 64); }, 5000));

    signIn({{"profileThumbnailUrl", services.server().baseUrl() + "/pictures/gone.png"}});
    QSignalSpy logo(handler, &VEXLoginDataHandler::updateVexilLogo);
    handler->getVexilThumbnail({});
    EXPECT_TRUE(QTest::qWaitFor([] { return !QFile::exists(VEXLoginDataHandler::thumbnailPath()); }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(logo.count(), 0) << "a failed download only deletes the file";
    EXPECT_EQ(handler->getCurrentThumbnail().size(), QSize(50, 50));

    // A raw PNG in the avatar file is not an avatar; nothing to ask returns at once.
    QFile raw(VEXLoginDataHandler::thumbnailPath());
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.write(ProductStandIn::pngOfSize(QSize(30, 30)));
    raw.close();
    EXPECT_TRUE(handler->loadThumbnail(VEXLoginDataHandler::thumbnailPath()).isNull());
    signIn({});
    services.server().clearRequests();
    bool called = false;
    handler->getVexilThumbnail([&] { called = true; });
    EXPECT_TRUE(called);
    EXPECT_EQ(services.server().requestCount(), 0);
}

TEST_F(AccountPictures, TheBusinessServicePicturesBecomeItsIconsAndA26001SetsTheAlertFlag)
{
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    const QByteArray logo = bandedLogo();
    services.offerBusinessService("svc-7", "Thanks", ProductStandIn::pngOfSize(QSize(30, 30)), logo);
    signIn({{"OCP_service_id", "svc-7"}, {"OCP_service_name", "Shop/+?"}});
    handler->initCustomChannelObj();
    const QJsonObject record = handler->getCustomChannelObj();
    const QString encoded = QString::fromLatin1(QByteArray("Shop/+?").toBase64()).replace('/', '-');
    EXPECT_EQ(record.value("platform").toString(), "ORBIN Cloud B2B");
    EXPECT_EQ(record.value("serviceName").toString(), "Shop/+?");
    EXPECT_EQ(record.value("tagIcon").toString(), "images/B2B_" + encoded + "_tagIcon.png");
    EXPECT_FALSE(record.value("tagIcon").toString().mid(7).contains('/')) << "slashes of the name become hyphens";
    EXPECT_EQ(record.value("chatIcon").toObject().value("webIcon").toString(), "images/chat/web-" + encoded + ".png");

    QSignalSpy icons(handler, &VEXLoginDataHandler::updateOCB2BIcon);
    handler->getVexilThumbnail({});
    ASSERT_TRUE(icons.count() == 1 || icons.wait(20000));
    const RecordedRequest config = requestsTo(services.server(), ProductStandIn::businessServicePath("svc-7")).first();
    EXPECT_TRUE(config.header("Cookie").contains("ZEO_SES=ses-1"));
    for (const QString &file :
         {handler->getOCB2BServiceLogo(), handler->getOCB2BServiceNBLogo(), handler->getOCB2BServiceColorLogo(),
          handler->getOCB2BServiceWhiteLogo(), handler->getOCB2BServiceWatermark(), handler->getOCB2BServiceOutro()})
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    const QString folder = VEXLoginDataHandler::policyFolder();
    // Opaque pixels keep 68 % or 70 % of their alpha; the transparent band stays transparent.
    const struct
    {
        const char *key;
        QSize size;
        QPoint solid;
        int alpha;
        QPoint clear;
    } expected[] = {{"dashboardButtonIcon", QSize(285, 99), QPoint(140, 50), 173, QPoint(270, 50)},
                    {"addChannelButtonIcon", QSize(345, 120), QPoint(170, 60), 178, QPoint(330, 60)},
                    {"channelSettingBigIcon", QSize(510, 177), QPoint(250, 88), 173, QPoint(490, 88)},
                    {"addChannelButtonConnectedIcon", QSize(345, 120), QPoint(170, 60), 255, QPoint(330, 60)}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.key);
        const QImage icon(folder + record.value(QLatin1String(e.key)).toString());
        ASSERT_EQ(icon.size(), e.size);
        EXPECT_EQ(qAlpha(icon.pixel(e.solid)), e.alpha);
        EXPECT_EQ(qAlpha(icon.pixel(e.clear)), 0);
    }
    const QImage tag(folder + record.value("tagIcon").toString());
    EXPECT_EQ(tag.size(), QSize(102, 102));
    EXPECT_EQ(qAlpha(tag.pixel(0, 0)), 0) << "the tag icon is round";
    EXPECT_EQ(qAlpha(tag.pixel(51, 51)), 255);
    EXPECT_EQ(QImage(folder + record.value("chatIcon").toObject().value("onHover").toString()).size(), QSize(400, 100));
    EXPECT_EQ(handler->getOCB2BLogoUrl(), services.server().baseUrl() + "/ocp-res/logo-bg.png");
    EXPECT_FALSE(handler->isNeedShowB2BServiceAlert());

    services.server().route("GET", ProductStandIn::businessServicePath("svc-7"),
                            Reply::json(R"({"code":"1101","message":"disabled"})", 400));
    handler->getVexilThumbnail({});
    EXPECT_TRUE(handler->isNeedShowB2BServiceAlert());
    EXPECT_TRUE(QTest::qWaitFor(
        [handler] { return handler->getOCB2BServiceConnfigRes().value("code").toString() == "1101"; }, 5000))
        << "the error body is kept";

    // A success whose body is not a JSON object is a failed lookup: its line, no pictures.
    services.server().route("GET", ProductStandIn::businessServicePath("svc-7"), Reply::text("<html>busy</html>"));
    LogLines::clear();
    icons.clear();
    handler->getVexilThumbnail({});
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return LogLines::matchingIn("launcher/login", "get ocp service data failed.").size() == 1; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([handler] { return handler->getOCB2BServiceConnfigRes().isEmpty(); }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(icons.count(), 0);
    services.server().route("GET", ProductStandIn::businessServicePath("svc-7"),
                            Reply::json(R"({"code":"1101","message":"disabled"})", 400));

    // Asked directly, the refusal hands over its body and the error table's record of it.
    std::optional<std::pair<QJsonObject, VEXErrorHandler::RetData>> refused;
    handler->getOCB2BServiceResFromRemote(
        [](const QJsonObject &) { ADD_FAILURE() << "a refused request succeeded"; },
        [&](const QJsonObject &body, const VEXErrorHandler::RetData &error) { refused.emplace(body, error); }, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.has_value(); }, 5000));
    EXPECT_EQ(refused->first.value("code").toString(), "1101");
    EXPECT_TRUE(refused->second.isMatched);
    EXPECT_EQ(int(refused->second.vexilCode), 26001);

    // A success whose body is not JSON is a failure too: an empty body, the table's record, the line.
    services.server().route("GET", ProductStandIn::businessServicePath("svc-7"), Reply::text("<html>busy</html>"));
    LogLines::clear();
    refused.reset();
    const QJsonObject before = handler->getOCB2BServiceConnfigRes();
    handler->getOCB2BServiceResFromRemote(
        [](const QJsonObject &) { ADD_FAILURE() << "a body that is not JSON succeeded"; },
        [&](const QJsonObject &body, const VEXErrorHandler::RetData &error) { refused.emplace(body, error); }, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return refused.has_value(); }, 5000));
    EXPECT_TRUE(refused->first.isEmpty());
    const VEXErrorHandler::RetData lookedUp = VEXErrorHandler::getAlertString(
        {200, 0, QByteArray("<html>busy</html>")}, QStringLiteral("ORBIN Cloud B2B"), QString(), {});
    EXPECT_EQ(int(refused->second.vexilCode), int(lookedUp.vexilCode));
    EXPECT_FALSE(refused->second.extraData.apiKey.isEmpty() && refused->second.alertMsg.isEmpty())
        << "the record of the lookup, not an empty one";
    EXPECT_TRUE(LogLines::waitFor("get ocp service data failed."));
    ASSERT_TRUE(LogLines::settle());
    EXPECT_EQ(LogLines::matchingIn("launcher/login", "get ocp service data failed.").size(), 1);
    EXPECT_EQ(handler->getOCB2BServiceConnfigRes(), before) << "the stored configuration keeps its value";

    // A reply for a receiver that is gone runs nothing and writes no line.
    services.server().route("GET", ProductStandIn::businessServicePath("svc-7"),
                            Reply::json(R"({"code":"1101","message":"disabled"})", 400));
    LogLines::clear();
    bool called = false;
    auto *window = new QObject;
    handler->getOCB2BServiceResFromRemote([&](const QJsonObject &) { called = true; },
                                          [&](const QJsonObject &, const VEXErrorHandler::RetData &) { called = true; },
                                          window);
    delete window;
    QTest::qWait(1500);
    EXPECT_FALSE(called);
    ASSERT_TRUE(LogLines::settle()); // a line logged in that time has arrived
    EXPECT_TRUE(LogLines::matchingIn("launcher/login", "get ocp service data failed.").isEmpty());
}

// The record is handed over whether or not the account names a service: the initial one before
// any service was named, and afterwards the one that keeps naming the icons of its service.
TEST_F(AccountPictures, TheCustomChannelRecordIsHandedOverAsItStands)
{
    VEXLoginDataHandler *handler = VEXLoginDataHandler::instance();
    signIn({});
    // The handler lives for the process: an earlier test may have left a service's record; else it is
    // the initial one, with nine keys and the service's place still open in its picture names.
    const QJsonObject before = handler->getCustomChannelObj();
    if (before.value("serviceName").toString().isEmpty()) {
        EXPECT_EQ(before.size(), 9);
        EXPECT_TRUE(before.value("serviceName").isNull());
        EXPECT_EQ(before.value("tagIcon").toString(), "images/B2B_%1_tagIcon.png");
    }

    signIn({{"OCP_service_id", "svc-8"}, {"OCP_service_name", "Shop"}});
    handler->initCustomChannelObj();
    const QJsonObject named = handler->getCustomChannelObj();
    ASSERT_EQ(named.value("serviceName").toString(), "Shop");
    signIn({});
    handler->initCustomChannelObj();
    EXPECT_EQ(handler->getCustomChannelObj(), named) << "an earlier record keeps naming its service's icons";
}

TEST_F(AccountPictures, AStoredServiceIdThatIsNotAPlainNameAsksNothing)
{
    for (const char *id : {"../svc", "a/b", "svc?x=1"}) {
        SCOPED_TRACE(id);
        signIn({{"OCP_service_id", id}});
        services.server().clearRequests();
        EXPECT_FALSE(VEXLoginDataHandler::instance()->getOCPThumbnail().has_value());
        bool failed = false;
        VEXLoginDataHandler::instance()->getOCB2BServiceResFromRemote(
            {}, [&](const QJsonObject &, const VEXErrorHandler::RetData &) { failed = true; }, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return failed; }, 5000));
        EXPECT_EQ(services.server().requestCount(), 0);
    }
}

TEST(AccountIcons, ScaleAndCropCoversTheSizeTimesThreeAndDarkeningKeepsTransparency)
{
    struct Case
    {
        QSize picture;
        QSize logical;
        QSize result;
    };
    const Case cases[] = {{QSize(300, 300), QSize(34, 34), QSize(102, 102)},
                          {QSize(400, 100), QSize(95, 33), QSize(285, 99)},
                          {QSize(100, 400), QSize(115, 40), QSize(345, 120)},
                          {QSize(510, 177), QSize(170, 59), QSize(510, 177)}};
    for (const Case &c : cases) {
        QImage picture(c.picture, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        EXPECT_EQ(VEXLoginDataHandler::scaleAndCrop(picture, c.logical).size(), c.result) << c.picture.width();
    }
    // 400 x 100 is scaled to 396 x 99 and cut from x = 55: a mark 57 wide ends just inside the cut.
    QImage marked(400, 100, QImage::Format_RGB32);
    marked.fill(Qt::white);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 57; ++x)
            marked.setPixel(x, y, qRgb(0, 0, 0));
    const QImage cut = VEXLoginDataHandler::scaleAndCrop(marked, QSize(95, 33));
    EXPECT_LT(qRed(cut.pixel(0, 50)), 128);
    EXPECT_GT(qRed(cut.pixel(3, 50)), 128);
}
