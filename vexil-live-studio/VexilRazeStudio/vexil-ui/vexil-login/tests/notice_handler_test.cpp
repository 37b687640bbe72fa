// The service notices against a loopback gateway: the newest notice neither
// seen nor expired, one per call, from the first list of the process only, and
// the seen numbers kept in the user's notice file.
#include <VEXNoticeHandler.h>

#include <vex-http-client.h>
#include <vex-stand-in-server.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTest>

namespace {

using vex::test::Reply;
using vex::test::StandInServer;

QByteArray seenFile()
{
    QFile file(VEXNoticeHandler::seenNoticeFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(NoticeHandler, SeenFileNumbers)
{
    const std::pair<const char *, QList<int>> cases[] = {
        {"", {}}, {" 5", {5}}, {" 5  7 x", {5, 7, 0}}, {"12 -3", {12, -3}}, {" 99999999999", {0}},
    };
    for (const auto &[text, numbers] : cases)
        EXPECT_EQ(VEXNoticeHandler::parseSeenNotices(text), numbers) << text;
}

TEST(NoticeHandler, OneNewNoticePerCallFromTheFirstListOfTheProcess)
{
    vex::http::Initializer::startup();
    StandInServer gateway;
    ASSERT_TRUE(gateway.start());
    const qint64 inAnHour = QDateTime::currentMSecsSinceEpoch() + 3600 * 1000;
    gateway.route("GET", "/notice",
                  Reply::json(QStringLiteral(R"([
      {"noticeSeq": 3, "title": "three", "validUntilAt": %1},
      {"noticeSeq": 5, "title": "five"},
      {"noticeSeq": 9, "title": "nine", "validUntilAt": 1000},
      {"noticeSeq": 5, "title": "five again"}])")
                                  .arg(inAnHour)
                                  .toUtf8()));
    QFile::remove(VEXNoticeHandler::seenNoticeFilePath());
    VEXNoticeHandler *handler = VEXNoticeHandler::getInstance();
    ASSERT_FALSE(handler->hasNoticeList());

    QObject receiver;
    QList<VEXNoticeHandler::Notice> answers;
    auto ask = [&](const QObject *who) {
        handler->getNoticeInfoFromRemote(who, gateway.baseUrl() + QStringLiteral("/notice"), QStringLiteral("key"),
                                         [&](const VEXNoticeHandler::Notice &notice) { answers.append(notice); });
    };

    // The expired newest one is passed over and recorded with the one shown;
    // of two records with one number the later wins.
    ask(&receiver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 1; }, 20000));
    EXPECT_EQ(answers.at(0).value("title").toString(), "five again");
    EXPECT_EQ(seenFile(), " 9 5");
    const vex::test::RecordedRequest request = gateway.requests().first();
    EXPECT_EQ(request.header("X-vexil-apptype"), "RAZE_STUDIO");
    // The account's default headers go along: the reply handlers log the system and version.
    EXPECT_TRUE(request.header("X-vexil-os").startsWith("MacOS ")) << request.header("X-vexil-os").constData();
    EXPECT_FALSE(request.header("X-vexil-appversion").isEmpty());
    EXPECT_TRUE(request.query.contains("md=")) << request.query.constData();

    // Each call hands out the newest one left; a notice still valid is shown.
    EXPECT_EQ(handler->getNewNotice().value("title").toString(), "three");
    EXPECT_EQ(seenFile(), " 9 5 3");
    EXPECT_TRUE(handler->getNewNotice().isEmpty());
    EXPECT_EQ(seenFile(), " 9 5 3");

    // A later list in the same process is fetched but never offered.
    gateway.route("GET", "/notice", Reply::json(R"([{"noticeSeq": 11, "title": "eleven"}])"));
    ask(&receiver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, 20000));
    EXPECT_TRUE(answers.at(1).isEmpty());
    EXPECT_EQ(gateway.requests().size(), 2);

    // A receiver gone before the answer gets none; a live one asking after it does.
    auto *gone = new QObject;
    ask(gone);
    delete gone;
    ask(&receiver);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 3 && gateway.requests().size() == 4; }, 20000));
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(answers.size(), 3);
    vex::http::Initializer::cleanup();
    EXPECT_EQ(seenFile(), " 9 5 3");
}

} // namespace
