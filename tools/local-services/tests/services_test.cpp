// The local services in this process, on 127.0.0.1, asked over HTTP as the program asks
// them: sessions, custom-channel sync, the own live service (with real relays through the
// nginx ingest), the built-in resources and the deployment file.
#include "DeploymentFile.h"
#include "LocalServices.h"

#include <vex-media-servers.h>
#include <vex-rsm-paths.h>

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QImage>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QThread>
#include <QUrlQuery>

using vex::localsvc::AccountFile;
using vex::localsvc::LocalServices;
using vex::localsvc::LocalServicesOptions;

namespace {

// The file of an archive whose name ends so, unpacked into dir; empty when there is none.
QString unpacked(const QByteArray &archive, const QTemporaryDir &dir, const QString &ending)
{
    // The archive is written to disk because unzip() takes a path. It lies beside the folder
    // "files" and not in it, so the search below meets the unpacked files alone. A short write
    // counts as a failure and gives the empty path, the same answer as for a missing entry.
    const QString zip = dir.filePath(QStringLiteral("archive.zip"));
    QFile file(zip);
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size())
        return {};
    // Closing writes out what QFile still buffers. unzip() opens the same path by itself and could
    // otherwise meet an archive that is cut short.
    file.close();
    if (!vex::rsm::unzip(zip, dir.filePath(QStringLiteral("files")), true, nullptr))
        return {};
    // The order of a directory walk is not fixed, and the first match is returned, so the ending
    // given should fit one file of the archive.
    QDirIterator it(dir.filePath(QStringLiteral("files")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(ending))
            return path;
    }
    return {};
}

// The picture is read into memory before the temporary folder goes away at the end of the call. A
// missing or unreadable still is a null image of 0x0, while videoSize() answers -1x-1 when it
// fails, so two failures do not compare as equal sizes.
QSize stillSize(const QByteArray &archive)
{
    QTemporaryDir dir;
    return QImage(unpacked(archive, dir, QStringLiteral("_background_static.png"))).size();
}

// Asks ffprobe for the width and height of the first video stream. The csv writer is told to leave
// out the section name and to put "x" between the values, which gives one short line such as
// 1280x720.
QSize videoSize(const QByteArray &archive)
{
    QTemporaryDir dir;
    const QString video = unpacked(archive, dir, QStringLiteral("_background_motion.mp4"));
    if (video.isEmpty())
        return {};
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                            "stream=width,height", "-of", "csv=p=0:s=x", video});
    // waitForFinished() is also false when ffprobe could not be started, so a machine without it
    // gives an invalid size here and not a parse of empty output.
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return {};
    // "1280x720" and its line end become the two parts 1280 and 720 after trimming. Output of
    // another shape, such as an empty line for a file with no video stream, has not two parts and
    // gives an invalid size.
    const QList<QByteArray> sides = probe.readAllStandardOutput().trimmed().split('x');
    return sides.size() == 2 ? QSize(sides[0].toInt(), sides[1].toInt()) : QSize();
}

// What a test needs of a reply, copied out before the reply is deleted. object() and array() parse
// the body anew at each call, and a body that is no JSON or of the other kind gives an empty one,
// so a missing field reads as "" or 0. The status stays 0 when no HTTP answer came at all.
struct Answer
{
    int status = 0;
    QByteArray body;
    QByteArray setCookie;
    QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
    QJsonArray array() const { return QJsonDocument::fromJson(body).array(); }
};

// Googletest makes a new fixture for each test, so every test has services, accounts and a state
// folder of its own, and nothing that one test signs up or saves is seen by another. Tests mostly
// speak HTTP through send() and reach into m_services for what HTTP does not show.
class LocalServicesRoutes : public ::testing::Test
{
protected:
    // The start is done here and not in a constructor because the ASSERT macros need a function
    // that returns void. A fatal failure here makes googletest skip the test's body, so the bodies
    // can use m_services without checking it.
    void SetUp() override
    {
        ASSERT_TRUE(m_state.isValid());
        LocalServicesOptions options;
        options.bundle = qEnvironmentVariable("VEX_BUNDLE_DIR");
        options.stateFolder = m_state.filePath("state");
        options.deploymentFile = m_state.filePath("deployment.json");
        // No port is fixed for the ingest or the broker, so tests must ask ingestUrl() for the
        // address of the current run and not assume a number.
        options.ingestPort = 0;
        options.brokerPort = 0;
        options.passwordIterations = 1000;
        // Kept for restart(): a test changes m_options first and then restarts, since the running
        // services were built from the options of their own start.
        m_options = options;
        m_services = std::make_unique<LocalServices>(options);
        QString error;
        ASSERT_TRUE(m_services->start(&error)) << error.toStdString();
    }

    // An account with a session, as a sign-in leaves it.
    QString signedIn(const QString &email)
    {
        // Goes straight to the account store and not through the join route, so tests of other
        // routes do not depend on that one. signUp() fills in the account, and its user code then
        // opens the session. An address can be used once in a test, as a second sign-up would not
        // end in Done. The password is the one that the reset test later expects to be refused.
        QString error;
        AccountFile::Account account;
        EXPECT_EQ(m_services->accounts().signUp(email, "Pass-word1", "", &account, &error), AccountFile::Outcome::Done);
        return m_services->accounts().openSession(account.userCode, &error);
    }

    // Sends one request and waits for its answer. The path is appended to servicesUrl(), so it
    // starts with "/" and may carry a query. An empty object means no body at all, not "{}". The
    // address is read at each call, so the helper goes on working after restart().
    Answer send(const QByteArray &method, const QString &path, const QString &token = {}, const QJsonObject &body = {})
    {
        QNetworkRequest request(QUrl(m_services->servicesUrl() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json;charset=UTF-8");
        // Only the cookie given here: none kept from an earlier answer.
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        // An empty token sends no Cookie header, which is a case of its own beside a cookie with a
        // wrong token; the first test asks for both.
        if (!token.isEmpty())
            request.setRawHeader("Cookie", "ZEO_SES=" + token.toLatin1() + "; ZEO_CHK=check");
        QNetworkReply *reply =
            m_network.sendCustomRequest(request, method, body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson());
        QEventLoop loop;
        // The reply can finish only once events are processed, so connecting after the request was
        // sent loses no signal. The nested loop keeps this thread's events running while the test
        // waits.
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // Status, body and header are read in this order into values, since braces evaluate from
        // left to right, and deleteLater() comes after them.
        Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                      reply->rawHeader("Set-Cookie")};
        reply->deleteLater();
        return answer;
    }

    // A form as a browser posts it.
    Answer postForm(const QString &path, const QUrlQuery &fields)
    {
        QNetworkRequest request(QUrl(m_services->servicesUrl() + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        // As a browser encodes it: every reserved character escaped, "+" too.
        QByteArrayList pairs;
        // For example the password "New pass+2!" travels as New+pass%2B2%21: the blank is first
        // escaped as %20 and then turned into "+", while a typed plus is already %2B and cannot be
        // taken for a blank. Replacing before escaping would lose that difference. A typed "%20"
        // is untouched too, because its percent sign has become %25.
        for (const auto &[name, value] : fields.queryItems(QUrl::FullyDecoded))
            pairs << QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value).replace("%20", "+");
        QNetworkReply *reply = m_network.post(request, pairs.join('&'));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(), {}};
        reply->deleteLater();
        return answer;
    }

    // The same services again on the same state folder, as the next ./scripts/run.
    void restart()
    {
        LocalServicesOptions options = m_options;
        // The old services must be gone before the new ones are built. Assigning the new object
        // directly would construct it while the old one still held its ports and its files in the
        // state folder. When a test has already reset the pointer, this does nothing.
        m_services.reset();
        m_services = std::make_unique<LocalServices>(options);
        QString error;
        // The folder and its accounts outlive the restart, so a token from before it can still be
        // used. The addresses of the services may differ, and a test should ask for them again.
        ASSERT_TRUE(m_services->start(&error)) << error.toStdString();
    }

    LocalServicesOptions m_options;
    QTemporaryDir m_state;
    QNetworkAccessManager m_network;
    // Declared last and therefore destroyed first: the services stop while the state folder still
    // exists, and the folder is removed after them. Moving this member above m_state would turn
    // that round.
    std::unique_ptr<LocalServices> m_services;
};

const QString kRaze = QStringLiteral("/vexil_pc/vexil-api/raze");
const QString kAuth = QStringLiteral("/vexil_pc/vexil-auth-api");
const QString kCustom = QStringLiteral("/vexil_pc/vexil-auth-api/custom-data");

// ffmpeg publishing a few seconds of test pattern and tone to an RTMP address.
bool publish(const QString &address, int seconds)
{
    // Publishes to the address at the speed of real time (-re), so the call takes at least about
    // the given number of seconds. At 15 frames a second, 4 seconds are 60 frames, and -g 15 sets
    // a key frame at least once a second, where a reader that joins late can begin to decode.
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", {"-hide_banner", "-loglevel",
                            "error",        "-re",
                            "-f",           "lavfi",
                            "-i",           QStringLiteral("testsrc=size=320x240:rate=15:duration=%1").arg(seconds),
                            "-f",           "lavfi",
                            "-i",           QStringLiteral("sine=duration=%1").arg(seconds),
                            "-c:v",         "libx264",
                            "-preset",      "ultrafast",
                            "-g",           "15",
                            "-c:a",         "aac",
                            "-f",           "flv",
                            address});
    // Waits without running this thread's event loop. An ffmpeg that cannot start, fails, or is
    // still running after a minute gives false; in the last case the QProcess destructor kills it.
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

} // namespace

// Asks eleven routes with three wrong sessions each, 33 requests in all. The broadcast and channel
// number 1 in the paths exists nowhere, so an answer of 401 and not 404 also shows that the
// session is checked before the record is looked up.
TEST_F(LocalServicesRoutes, AccountRoutesWantASessionThisMachineKnows)
{
    const QString token = signedIn("someone@example.org");
    const QList<QPair<QByteArray, QString>> routes{
        {"POST", kRaze + "/start"},
        {"POST", kRaze + "/direct/v2/start"},
        {"POST", kRaze + "/direct/v2/1/heartbeat"},
        {"POST", kRaze + "/1/end"},
        {"POST", kRaze + "/1/simulcast"},
        {"POST", kRaze + "/1/token"},
        {"GET", kCustom},
        {"POST", kCustom},
        {"PUT", kCustom + "/1"},
        {"DELETE", kCustom + "/1"},
        {"GET", "/vexil_pc/vexil-auth-api/publisher/v2/rtmps"},
    };
    for (const auto &[method, path] : routes) {
        // No cookie, a token that was not given out, and a real token with one character more,
        // which must not pass by matching the start of a known one.
        for (const QString &wrong : {QString(), QStringLiteral("made-up-token"), token + "x"}) {
            const Answer answer = send(method, path, wrong, {{"x", 1}});
            EXPECT_EQ(answer.status, 401) << method.toStdString() << " " << path.toStdString();
            EXPECT_EQ(answer.object().value("code").toString(), "3000") << "the program signs in again on this";
        }
    }
    // The session refresh: the known session is confirmed, another is not.
    const Answer refreshed = send("GET", "/vexil_pc/vexil-auth-api/auth/session", token);
    EXPECT_EQ(refreshed.status, 200);
    EXPECT_EQ(refreshed.object().value("token").toString(), token);
    EXPECT_EQ(send("GET", "/vexil_pc/vexil-auth-api/auth/session", "made-up-token").status, 401);
    EXPECT_EQ(send("GET", "/vexil_pc/vexil-auth-api/auth/session").status, 401);
}

// Follows one record through adding, changing, listing and deleting, with a second account trying
// the same steps. The server gives the record its sequence number, and the later requests name it
// by that number in the path.
TEST_F(LocalServicesRoutes, CustomChannelsSyncPerAccount)
{
    const QString mine = signedIn("mine@example.org");
    const QString theirs = signedIn("theirs@example.org");
    EXPECT_TRUE(send("GET", kCustom, mine).array().isEmpty());
    EXPECT_TRUE(send("GET", "/vexil_pc/vexil-auth-api/publisher/v2/rtmps", mine).array().isEmpty());

    const QJsonObject record{
        {"channel_uuid", "u-1"}, {"data_type", 3}, {"rtmp_url", "rtmp://127.0.0.1/live"}, {"stream_key", "key-1"}};
    const Answer added = send("POST", kCustom, mine, {{"customData", record}});
    ASSERT_EQ(added.status, 200) << added.body.toStdString();
    const qint64 sequence = added.object().value("customUserDataSeq").toInteger();
    ASSERT_GT(sequence, 0);
    // The record comes back field for field, so the program can store what it gets without merging
    // it with what it sent.
    EXPECT_EQ(added.object().value("customData").toObject(), record);

    QJsonObject changed = record;
    changed.insert("channel_name", "renamed");
    const QString one = kCustom + "/" + QString::number(sequence);
    // The answer is the same 404 as for a number that does not exist, so the other account does
    // not learn that the record is there.
    EXPECT_EQ(send("PUT", one, theirs, {{"customData", changed}}).status, 404) << "not the other account's";
    EXPECT_EQ(send("PUT", one, mine, {{"customData", changed}}).status, 200);
    const QJsonArray listed = send("GET", kCustom, mine).array();
    // Still one entry: the change went into the record and did not add a second one beside it.
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.at(0).toObject().value("customData").toObject().value("channel_name").toString(), "renamed");
    EXPECT_TRUE(send("GET", kCustom, theirs).array().isEmpty());

    struct Case
    {
        QByteArray method;
        QString path;
        QJsonObject body;
        int status;
    };
    // Each row is sent with the owner's session, so the refusal comes from the body, the number or
    // the method and not from the session. The rows that use the saved record's own path need the
    // record to exist, which is why they run before it is deleted.
    const Case refused[] = {
        {"POST", kCustom, {{"other", 1}}, 400},      // no customData
        {"PUT", one, {{"customData", "text"}}, 400}, // customData is no object
        {"PUT", kCustom + "/999", {{"customData", changed}}, 404},
        {"DELETE", kCustom + "/abc", {}, 404},
        {"PATCH", one, {{"customData", changed}}, 405},
    };
    for (const Case &c : refused)
        EXPECT_EQ(send(c.method, c.path, mine, c.body).status, c.status)
            << c.method.toStdString() << " " << c.path.toStdString();
    // The refused delete must leave the record in place; the 200 of the owner's delete that
    // follows shows that it did.
    EXPECT_EQ(send("DELETE", one, theirs).status, 404);
    EXPECT_EQ(send("DELETE", one, mine).status, 200);
    EXPECT_TRUE(send("GET", kCustom, mine).array().isEmpty());
}

// Goes through four runs on one state folder: the first saves a channel with the ingest's address,
// the second gets the same port, the third finds it taken and moves both ingest and channel, and
// the fourth is told its port. The account and its token carry over from run to run.
TEST_F(LocalServicesRoutes, TheNextRunKeepsTheIngestPortOrMovesTheSavedChannelsToItsNewPort)
{
    // As vexil-local-services starts without --ingest-port (./scripts/run).
    m_options.keepIngestPort = true;
    // SetUp() has already started services without this option, so it takes a restart to have a
    // run that uses it.
    restart();
    const QString first = m_services->ingestUrl();
    ASSERT_FALSE(first.isEmpty());
    const QString token = signedIn("live@example.org");
    const QJsonObject record{{"channel_uuid", "u-1"}, {"data_type", 3}, {"rtmp_url", first}, {"stream_key", "k"}};
    ASSERT_EQ(send("POST", kCustom, token, {{"customData", record}}).status, 200);
    // Asks the services anew at each call, so after a restart it shows what the new run has made
    // of the stored record. An empty list gives an empty string, which equals none of the
    // addresses compared below.
    const auto savedUrl = [&] {
        const QJsonArray listed = send("GET", kCustom, token).array();
        return listed.isEmpty() ? QString()
                                : listed.at(0).toObject().value("customData").toObject().value("rtmp_url").toString();
    };

    restart();
    EXPECT_EQ(m_services->ingestUrl(), first) << "the port of the run that saved the channel";
    EXPECT_EQ(savedUrl(), first);

    // That port taken by something else when the next run starts: the channel follows the ingest.
    const quint16 firstPort = quint16(QUrl(first).port());
    // The services stop first so that the port is free for the squatter, which must hold it before
    // restart() looks for a port. The reset inside restart() then finds nothing left to stop.
    m_services.reset();
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, firstPort));
    restart();
    // Needed for the last part of the test, where the services are told to take this very port.
    squatter.close();
    const QString moved = m_services->ingestUrl();
    ASSERT_NE(moved, first);
    EXPECT_EQ(savedUrl(), moved);
    // The address is the saved one with the record's stream key behind it, as a program joins the
    // two. The ingest names a recording after the stream key, so "k" is looked for as k.flv.
    EXPECT_TRUE(publish(savedUrl() + "/k", 2)) << "going live to the saved channel reaches the ingest";
    const vex::test::ProbeResult probe = vex::test::probe_media(m_services->ingestRecordings() + "/k.flv", true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_GT(probe.video_frames, 0);

    // A port asked for on the command line is taken as it is, and nothing is moved.
    m_options.keepIngestPort = false;
    m_options.ingestPort = firstPort;
    restart();
    EXPECT_EQ(m_services->ingestUrl(), first);
    EXPECT_EQ(savedUrl(), moved);
}

// Follows the life of a direct broadcast: the start gives a video number, heartbeats and the end
// name it in the path, and after the end the number is refused. The channel's address is not
// contacted here, since the program itself streams to it, so nothing has to listen there.
TEST_F(LocalServicesRoutes, ADirectBroadcastLivesOnHeartbeatsUntilItEnds)
{
    const QString token = signedIn("direct@example.org");
    const QString stranger = signedIn("stranger@example.org");
    const QJsonObject platform{{"platform", "CUSTOM"}, {"streamUrl", "rtmp://127.0.0.1:1/live"}, {"streamKey", "k"}};
    const Answer started =
        send("POST", kRaze + "/direct/v2/start", token,
             {{"title", "t"}, {"razePlatform", platform}, {"publishUrl", "rtmp://127.0.0.1:1/live/k"}});
    ASSERT_EQ(started.status, 200) << started.body.toStdString();
    EXPECT_EQ(started.object().value("error_code").toString(), "0");
    const qint64 videoSeq = started.object().value("videoSeq").toInteger();
    ASSERT_GT(videoSeq, 0);
    EXPECT_GT(started.object().value("simulcastSeq").toInteger(), 0);
    // The request did carry a publishUrl; it must not come back, because an address in the reply
    // would mean that there is an ingest to stream to.
    EXPECT_FALSE(started.object().contains("publishUrl")) << "a direct broadcast streams to its channel";

    const QString seq = QString::number(videoSeq);
    EXPECT_EQ(send("POST", kRaze + "/direct/v2/" + seq + "/heartbeat", token).status, 200);
    EXPECT_EQ(send("POST", kRaze + "/direct/v2/" + seq + "/heartbeat", token).status, 200);
    EXPECT_EQ(send("POST", kRaze + "/direct/v2/" + seq + "/heartbeat", stranger).status, 404)
        << "another account's broadcast";
    EXPECT_EQ(send("POST", kRaze + "/direct/v2/" + seq + "/end", stranger, {{"reason", "x"}}).status, 404);
    const Answer ended = send("POST", kRaze + "/direct/v2/" + seq + "/end", token, {{"reason", "RIR message stop"}});
    EXPECT_EQ(ended.status, 200);
    EXPECT_TRUE(QJsonDocument::fromJson(ended.body).isObject()) << "the program wants an object back";

    // An ended broadcast is refused with 404 and code 106. The second end is refused as well,
    // which keeps the reason of the first one.
    const Answer late = send("POST", kRaze + "/direct/v2/" + seq + "/heartbeat", token);
    EXPECT_EQ(late.status, 404);
    EXPECT_EQ(late.object().value("code").toString(), "106");
    EXPECT_EQ(send("POST", kRaze + "/direct/v2/" + seq + "/end", token, {{"reason", "again"}}).status, 404);

    const auto broadcasts = m_services->ownLiveService()->broadcasts();
    ASSERT_EQ(broadcasts.size(), 1);
    // Four heartbeats were sent, but the stranger's and the one after the end were refused and do
    // not count.
    EXPECT_EQ(broadcasts.front().heartbeats, 2);
    EXPECT_TRUE(broadcasts.front().ended);
    EXPECT_EQ(broadcasts.front().endReason, "RIR message stop");
    EXPECT_EQ(send("POST", kRaze + "/direct/v2/start", token, {{"title", "no platform"}}).status, 400);
}

// The expiry is 600 milliseconds. The heartbeat after 300 falls inside it, while the 900 of
// silence that follow are longer than it, so the next heartbeat comes too late. The margin is
// about 300 milliseconds on either side; shorter sleeps or a shorter expiry would make the result
// depend on the speed of the machine.
TEST_F(LocalServicesRoutes, ADirectBroadcastWithoutHeartbeatsEndsButARelayedOneNeedsNone)
{
    // Set before the broadcast starts, so that the short limit holds for the whole of it.
    m_services->ownLiveService()->setDirectExpiry(600);
    const QString token = signedIn("quiet@example.org");
    const QJsonObject platform{{"platform", "CUSTOM"}, {"streamUrl", "rtmp://127.0.0.1:1/live"}, {"streamKey", "k"}};
    // A refused start would give the number 0 here, and the heartbeat below would then fail with
    // 404, so the start needs no check of its own.
    const QString direct = QString::number(send("POST", kRaze + "/direct/v2/start", token, {{"razePlatform", platform}})
                                               .object()
                                               .value("videoSeq")
                                               .toInteger());
    const QString relayed =
        QString::number(send("POST", kRaze + "/start", token, {{"razePlatformList", QJsonArray{platform, platform}}})
                            .object()
                            .value("videoSeq")
                            .toInteger());
    QThread::msleep(300);
    EXPECT_EQ(send("POST", kRaze + "/direct/v2/" + direct + "/heartbeat", token).status, 200) << "in time";
    QThread::msleep(900);
    const Answer late = send("POST", kRaze + "/direct/v2/" + direct + "/heartbeat", token);
    EXPECT_EQ(late.status, 404) << "the program went quiet for longer than the expiry";
    EXPECT_EQ(late.object().value("code").toString(), "106");
    // Both broadcasts are still listed, the expired one too, and the relayed flag tells them
    // apart. The expired one carries a reason set by the service, as the program sent none.
    for (const auto &broadcast : m_services->ownLiveService()->broadcasts()) {
        if (broadcast.relayed) {
            EXPECT_FALSE(broadcast.ended) << "a relayed broadcast has no heartbeat";
        } else {
            EXPECT_TRUE(broadcast.ended);
            EXPECT_EQ(broadcast.endReason, "no heartbeat");
        }
    }
    // Ending an already ended broadcast answers 404, so this 200 shows once more that the relayed
    // one was still live.
    EXPECT_EQ(send("POST", kRaze + "/" + relayed + "/end", token, {{"reason", "done"}}).status, 200);
}

// The program streams once to publishUrl and the service passes the stream on to the channels. Two
// channels point back at the local ingest with keys of their own, so what the relay delivered can
// be read from the recordings chan-a.flv and chan-b.flv.
TEST_F(LocalServicesRoutes, ARelayedBroadcastReachesEveryRtmpChannelThroughTheIngest)
{
    const QString token = signedIn("relay@example.org");
    const QString ingest = m_services->ingestUrl();
    // The file that the third channel's address and key would name when joined with a slash. It
    // must not exist at the end.
    const QString outside = m_state.filePath("written-by-relay.flv");
    // The second address ends in a slash and the first does not. Both must lead to the same
    // application on the ingest, and the reply has to give each back exactly as it was sent.
    const QJsonArray platforms{
        QJsonObject{{"platform", "CUSTOM"}, {"streamUrl", ingest}, {"streamKey", "chan-a"}},
        QJsonObject{{"platform", "CUSTOM"}, {"streamUrl", ingest + "/"}, {"streamKey", "chan-b"}},
        // A channel address that would make the relay write a file is not relayed.
        QJsonObject{
            {"platform", "CUSTOM"}, {"streamUrl", "file://" + m_state.path()}, {"streamKey", "written-by-relay.flv"}},
    };
    const Answer started = send("POST", kRaze + "/start", token, {{"title", "t"}, {"razePlatformList", platforms}});
    ASSERT_EQ(started.status, 200) << started.body.toStdString();
    const QJsonObject reply = started.object();
    const QString publishUrl = reply.value("publishUrl").toString();
    ASSERT_TRUE(publishUrl.startsWith(ingest + "/")) << publishUrl.toStdString();
    const QJsonArray channels = reply.value("razePlatformList").toArray();
    // The channel that is not relayed is still listed, so the program finds an entry for each one
    // it sent, in the same order.
    ASSERT_EQ(channels.size(), 3);
    EXPECT_EQ(channels.at(0).toObject().value("streamKey").toString(), "chan-a");
    EXPECT_EQ(channels.at(1).toObject().value("streamUrl").toString(), ingest + "/");
    // Each channel needs a number of its own, because the simulcast route below takes one channel
    // out of the broadcast by it.
    EXPECT_NE(channels.at(0).toObject().value("simulcastSeq").toInteger(),
              channels.at(1).toObject().value("simulcastSeq").toInteger());

    ASSERT_TRUE(publish(publishUrl, 4));
    const QString seq = QString::number(reply.value("videoSeq").toInteger());
    // One channel leaves the broadcast, then it ends.
    EXPECT_EQ(send("POST", kRaze + "/" + seq + "/simulcast", token,
                   {{"simulcastSeq", channels.at(1).toObject().value("simulcastSeq")}, {"razePlatform", "CUSTOM"}})
                  .status,
              200);
    EXPECT_EQ(send("POST", kRaze + "/" + seq + "/simulcast", token, {{"simulcastSeq", 12345}}).status, 404);
    EXPECT_EQ(send("POST", kRaze + "/" + seq + "/token", token, {{"simulcastSeq", 1}, {"accessToken", "t"}}).status,
              200);
    EXPECT_EQ(send("POST", kRaze + "/" + seq + "/end", token, {{"reason", "done"}}).status, 200);

    const QString recordings = m_services->ingestRecordings();
    for (const char *key : {"chan-a", "chan-b"}) {
        const vex::test::ProbeResult probe = vex::test::probe_media(recordings + "/" + key + ".flv", true);
        ASSERT_TRUE(probe.ok) << key << ": " << probe.error.toStdString();
        EXPECT_EQ(probe.video_codec, "h264") << key;
        // Four seconds at 15 frames are about 60 frames. Asking for more than 15 leaves room for
        // those that pass before the relay has connected, yet needs more than one second of real
        // stream.
        EXPECT_GT(probe.video_frames, 15) << key << " received the relayed stream";
    }
    EXPECT_FALSE(QFileInfo::exists(outside));
    const auto broadcast = m_services->ownLiveService()->broadcasts().front();
    ASSERT_EQ(broadcast.channels.size(), 3);
    EXPECT_TRUE(broadcast.channels.at(0).relayed);
    EXPECT_FALSE(broadcast.channels.at(2).relayed);
}

// Only web addresses on the product's own hosts move; a look-alike host, another service's host and
// other schemes stay, and nested values move as well as top-level ones.
TEST(LocalServicesAddresses, CatalogueAddressesOnTheProductsHostsMoveHere)
{
    // A plain function is tested, with no running services, so any base address will do. It has no
    // trailing slash, and neither must the result for an address without a path.
    const QString here = QStringLiteral("http://127.0.0.1:8080");
    struct Case
    {
        const char *given;
        QString expected;
    };
    // Path, query and fragment are kept when the host changes. The look-alike begins with the
    // product's domain but ends in another one, so comparing the start of the host would not be
    // enough. The last row has no scheme and is plain text, not an address.
    const Case cases[] = {
        {"https://res.vexillive.example/reaction/1/a.png", here + "/reaction/1/a.png"},
        {"https://res-dev.vexillive.example/library/1/x.zip?v=2#top", here + "/library/1/x.zip?v=2#top"},
        {"http://vexillive.example", here},
        {"https://vexillive.example.other.test/a.png", "https://vexillive.example.other.test/a.png"},
        {"https://api.giphy.com/v1/gifs", "https://api.giphy.com/v1/gifs"},
        {"rtmp://ingest.vexillive.example/live", "rtmp://ingest.vexillive.example/live"},
        {"res.vexillive.example", "res.vexillive.example"},
    };
    // The address is put in an object inside an array inside an object, so the rewriting has to go
    // down through both kinds of container to reach it.
    for (const Case &c : cases) {
        const QJsonObject moved =
            vex::localsvc::onLocalServices(QJsonObject{{"items", QJsonArray{QJsonObject{{"url", c.given}}}}}, here)
                .toObject();
        EXPECT_EQ(moved.value("items").toArray().at(0).toObject().value("url").toString(), c.expected) << c.given;
    }
}

TEST_F(LocalServicesRoutes, RelayTargetsAreRtmpAddressesOnly)
{
    struct Case
    {
        const char *address;
        bool relayed;
    };
    // Two forms pass, rtmp and rtmps with a host. The others would make a tool such as ffmpeg do
    // something else: it reads "-y" as an option, "pipe:1" as its standard output and a plain path
    // as a file to write. An rtmp scheme alone is not enough either, as the row without a host
    // shows.
    const Case cases[] = {
        {"rtmp://127.0.0.1:1935/live/key", true},
        {"rtmps://ingest.example:443/app/key?x=1", true},
        {"file:///tmp/out.flv", false},
        {"/tmp/out.flv", false},
        {"-y", false},
        {"pipe:1", false},
        {"tcp://127.0.0.1:9/", false},
        {"rtmp:///nohost", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vex::localsvc::isRelayTarget(c.address), c.relayed) << c.address;
}

// Walks from the list of categories to each catalogue and from the library catalogue to its
// archives, using the addresses that the services themselves give. A wrong address in one step
// therefore shows up as a failed request in the next.
TEST_F(LocalServicesRoutes, ResourcesAreTheBundlesBuiltInCopies)
{
    const Answer categories = send("GET", "/vexil_pc/vexil-sync-api/resource/v3/latest/categories");
    ASSERT_EQ(categories.status, 200);
    QString libraryUrl;
    for (const QJsonValue &value : categories.array()) {
        const QJsonObject category = value.toObject();
        EXPECT_TRUE(category.value("resourceUrl").toString().startsWith(m_services->servicesUrl()));
        if (category.value("categoryId") == "library")
            libraryUrl = category.value("resourceUrl").toString();
        // Every listed catalogue answers (an empty one where the bundle has none), naming its pictures
        // and media here, not on the product's resource host.
        const QString path = QUrl(category.value("resourceUrl").toString()).path();
        const Answer catalogue = send("GET", path);
        EXPECT_EQ(catalogue.status, 200) << path.toStdString();
        EXPECT_FALSE(catalogue.body.contains("vexillive.example")) << path.toStdString();
    }
    ASSERT_FALSE(libraryUrl.isEmpty());
    const QJsonArray items = send("GET", QUrl(libraryUrl).path()).object().value("items").toArray();
    ASSERT_FALSE(items.isEmpty());
    // Each library item (production and development, of versions of their own) answers with the archive.
    for (const QJsonValue &item : items) {
        const QString url = item.toObject().value("resourceUrl").toString();
        SCOPED_TRACE(url.toStdString());
        const Answer archive = send("GET", QUrl(url).path());
        ASSERT_EQ(archive.status, 200);
        EXPECT_TRUE(archive.body.startsWith("PK")) << "a zip";
        // A zip holds the names of its entries as plain bytes even where the contents are
        // compressed, so searching the raw archive finds them without unpacking. The contents
        // themselves cannot be looked for this way.
        EXPECT_TRUE(archive.body.contains("Library_Policy_PC/Policy_Publish.json"));
        EXPECT_FALSE(archive.body.contains("category.json"));
        // With the licence page made at build time.
        EXPECT_TRUE(archive.body.contains("Library_Policy_PC/license/mac/License "));
    }

    // The rest of the start-up: app initialisation, no notices, status records accepted.
    EXPECT_EQ(send("GET", "/vexil_pc/vexil-sync-api/appInit").status, 200);
    EXPECT_TRUE(send("GET", "/vexil_pc/vexil-sidekick-api/notice").object().value("data").toArray().isEmpty());
    EXPECT_EQ(send("POST", "/analogG/analog/vexilpc/runapp", {}, {{"a", 1}}).status, 200);
    EXPECT_EQ(send("POST", "/vexil_pc/vexil-log-api/log/action", {}, {{"a", 1}}).status, 200);
    EXPECT_EQ(send("GET", "/no/such/route").status, 404);
}

// Every catalogue the studio downloads has items made for these services, each address answering
// here with what its kind needs: packages and archives as zips, pictures, GIFs and MP3 songs.
TEST_F(LocalServicesRoutes, EveryDownloadedCatalogueOffersItemsWhoseFilesAnswerHere)
{
    // Each catalogue is fetched once and kept under its category id, so the checks below do not
    // depend on the order of the list. A missing category later reads as an empty object and fails
    // the assertion there.
    QMap<QString, QJsonObject> catalogues;
    for (const QJsonValue &value : send("GET", "/vexil_pc/vexil-sync-api/resource/v3/latest/categories").array()) {
        const QJsonObject category = value.toObject();
        catalogues.insert(category.value("categoryId").toString(),
                          send("GET", QUrl(category.value("resourceUrl").toString()).path()).object());
    }
    const QString here = m_services->servicesUrl();
    // What a file at an address must start with, by the address's ending.
    const auto fetched = [&](const QString &url) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_TRUE(url.startsWith(here + "/"));
        const Answer answer = send("GET", QUrl(url).path());
        EXPECT_EQ(answer.status, 200);
        // The ending decides what is expected, so an address of another kind is reported as a
        // failure and not passed over. In the picture's signature the escape \x89 ends by itself
        // before the P, which is no hexadecimal digit.
        if (url.endsWith(".zip"))
            EXPECT_TRUE(answer.body.startsWith("PK"));
        else if (url.endsWith(".png"))
            EXPECT_TRUE(answer.body.startsWith("\x89PNG"));
        else if (url.endsWith(".gif"))
            EXPECT_TRUE(answer.body.startsWith("GIF8"));
        else if (url.endsWith(".mp3"))
            EXPECT_TRUE(answer.body.startsWith("ID3"));
        else
            ADD_FAILURE() << "an address of an unexpected kind";
        return answer.body;
    };
    struct Expected
    {
        const char *category;
        QStringList groups;
        int items; // over all groups
    };
    // The group names are compared as lists, so their order counts as well. The number is the sum
    // over the groups: the three groups of scene templates have four items together.
    const Expected expected[] = {{"scene_templates", {"Popular", "Talk", "Gaming"}, 4},
                                 {"virtual_bg", {"VEXIL", "FREE"}, 4},
                                 {"reaction", {"TOUCH"}, 3},
                                 {"music", {"Calm", "Upbeat"}, 3}};
    for (const Expected &e : expected) {
        SCOPED_TRACE(e.category);
        const QJsonObject catalogue = catalogues.value(e.category);
        ASSERT_FALSE(catalogue.isEmpty());
        EXPECT_GT(catalogue.value("version").toInt(), 5) << "newer than the bundle's own copy";
        QStringList groups;
        int items = 0;
        for (const QJsonValue &group : catalogue.value("group").toArray()) {
            groups << group.toObject().value("groupId").toString();
            for (const QJsonValue &value : group.toObject().value("items").toArray()) {
                const QJsonObject item = value.toObject();
                ++items;
                EXPECT_FALSE(item.value("itemId").toString().isEmpty());
                EXPECT_GE(item.value("version").toInt(), 1);
                // Not every kind of item has both addresses, so these two are checked where they
                // are present. The branches below ask for the ones their kind must have; an absent
                // one is then fetched as an empty address and fails.
                if (item.contains("thumbnailUrl"))
                    fetched(item.value("thumbnailUrl").toString());
                if (item.contains("resourceUrl"))
                    fetched(item.value("resourceUrl").toString());
                const QJsonObject properties = item.value("properties").toObject();
                if (QLatin1String(e.category) == QLatin1String("scene_templates")) {
                    EXPECT_FALSE(properties.value("title").toString().isEmpty());
                    EXPECT_GE(properties.value("scenesNumber").toInt(), 2);
                    const QByteArray package = fetched(item.value("resourceUrl").toString());
                    for (const char *file :
                         {"Template/config.json", "Template/MainSceneImage.png", "Template/MainSceneThumbnail_1.png",
                          "Template/MainSceneThumbnail_2.png", "Template/scene_1_background.png"})
                        EXPECT_TRUE(package.contains(file)) << file;
                } else if (QLatin1String(e.category) == QLatin1String("virtual_bg")) {
                    EXPECT_FALSE(item.value("title").toString().isEmpty());
                    const QByteArray archive = fetched(item.value("resourceUrl").toString());
                    EXPECT_TRUE(archive.contains("_background_static.png"));
                    // Works in both directions: a motion item without a video fails, and so does a
                    // still item that carries one.
                    EXPECT_EQ(archive.contains("_background_motion.mp4"), item.value("type") == "motion");
                    if (item.value("type") == "motion") {
                        SCOPED_TRACE(item.value("itemId").toString().toStdString());
                        // The archive is unpacked twice, once for each file, in folders that are
                        // gone when the calls return. Comparing actual sizes finds a video that
                        // was made for a different still.
                        const QSize sizes[2] = {stillSize(archive), videoSize(archive)};
                        EXPECT_TRUE(sizes[0].isValid());
                        EXPECT_EQ(sizes[1], sizes[0]) << "the video has its still's size";
                    }
                    EXPECT_TRUE(item.value("thumbnailUrl").toString().contains("thumbnail"));
                } else if (QLatin1String(e.category) == QLatin1String("music")) {
                    for (const char *cut : {"duration15SecondsMusicInfo", "durationFullMusicInfo"}) {
                        const QJsonObject info = properties.value(cut).toObject();
                        EXPECT_GE(info.value("duration").toInt(), 15);
                        // At the shortest length allowed, 15 seconds, 100000 bytes are about 53
                        // kbit/s, so a file with little more than a tag in it does not pass.
                        EXPECT_GT(fetched(info.value("url").toString()).size(), 100000) << "seconds of sound";
                    }
                }
            }
        }
        EXPECT_EQ(groups, e.groups);
        EXPECT_EQ(items, e.items);
    }
    // Looks at the first item of the first group, so the order within the catalogue matters and
    // not just its contents.
    EXPECT_EQ(catalogues.value("virtual_bg").value("group").toArray().at(0)["items"].toArray().at(0)["type"], "motion");

    // The GIF search: trending lists every GIF, a search those whose title or words hold every searched word.
    const QJsonArray trending =
        send("GET", "/v1/stickers/trending?api_key=k&limit=24&offset=0").object()["data"].toArray();
    ASSERT_EQ(trending.size(), 4);
    for (const QJsonValue &gif : trending) {
        const QJsonObject images = gif.toObject().value("images").toObject();
        fetched(images.value("original").toObject().value("url").toString());
        fetched(images.value("fixed_width_downsampled").toObject().value("url").toString());
    }
    struct Search
    {
        const char *query;
        QStringList titles;
    };
    // "party" finds two GIFs, and the plus sign stands for a blank, so "PARTY+pink" asks for both
    // words and leaves the one that has them. Upper and lower case are the same. "Pink life" has
    // no "party" in its title, so it is found by its words. An empty query finds nothing, unlike
    // trending, which lists them all.
    const Search searches[] = {{"party", {"Pink life", "Fractal zoom"}},
                               {"PARTY+pink", {"Pink life"}},
                               {"rainbow", {"Rainbow wave"}},
                               {"nothing", {}},
                               {"", {}}};
    for (const Search &search : searches) {
        const QJsonObject page =
            send("GET", QStringLiteral("/v1/stickers/search?q=%1&limit=24&offset=0").arg(search.query)).object();
        QStringList titles;
        for (const QJsonValue &gif : page.value("data").toArray())
            titles << gif.toObject().value("title").toString();
        EXPECT_EQ(titles, search.titles) << search.query;
        EXPECT_EQ(page.value("meta").toObject().value("status").toInt(), 200);
        // The total can be compared with the number of titles because the limit of 24 is larger
        // than any result here; it would differ from the size of a page that is cut by the limit.
        EXPECT_EQ(page.value("pagination").toObject().value("total_count").toInt(), search.titles.size());
    }
    // Of four GIFs, an offset of 3 leaves one, although the limit would allow three.
    const QJsonObject second = send("GET", "/v1/stickers/trending?limit=3&offset=3").object();
    EXPECT_EQ(second.value("data").toArray().size(), 1);
    EXPECT_EQ(second.value("pagination").toObject().value("offset").toInt(), 3);
}

// Two catalogues describe the same package: the one served here and the one shipped in the bundle,
// whose path is compiled into the test. Their titles, paths and digests must agree with each other
// and with the file that is served.
TEST_F(LocalServicesRoutes, TheLaboratoryServesRemoteMessageWithTheDigestBothCataloguesGive)
{
    QFile shippedFile(QStringLiteral(VEX_SHIPPED_LAB_CATALOGUE));
    ASSERT_TRUE(shippedFile.open(QIODevice::ReadOnly));
    const QJsonObject shipped = QJsonDocument::fromJson(shippedFile.readAll()).array().at(0).toObject();
    const QJsonArray served = send("GET", "/vexil_pc/vexil-sync-api/pc-lab").array();
    ASSERT_EQ(served.size(), 1);
    const QJsonObject lab = served.at(0).toObject();
    EXPECT_EQ(lab.value("id").toInt(), 1096);
    EXPECT_EQ(lab.value("title").toObject(), shipped.value("title").toObject());
    const QJsonObject settings = lab.value("settings").toObject();
    const QUrl package(settings.value("downloadUrl").toString());
    const QUrl detailPage(lab.value("detailPage").toString());
    EXPECT_TRUE(package.toString().startsWith(m_services->servicesUrl()));
    // The bundled catalogue names the same paths on the resource host.
    EXPECT_EQ(QStringLiteral("{resource}") + package.path(),
              shipped.value("settings").toObject().value("downloadUrl").toString());
    EXPECT_EQ(QStringLiteral("{resource}") + detailPage.path(), shipped.value("detailPage").toString());

    const Answer zip = send("GET", package.path());
    ASSERT_EQ(zip.status, 200);
    // Computed from the bytes as they arrive. A change to the package therefore needs a new digest
    // in the shipped catalogue too, or the second comparison below fails.
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(zip.body, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(settings.value("sha256").toString(), digest);
    EXPECT_EQ(shipped.value("settings").toObject().value("sha256").toString(), digest)
        << "the bundled Laboratory.json needs the digest of the served package";
    EXPECT_TRUE(zip.body.contains("remoteChat/guidePage.html"));
    EXPECT_TRUE(zip.body.contains("remoteChat/index.html"));
    const Answer page = send("GET", detailPage.path());
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("openRemoteChat"));
    // The page sits in the laboratory's dark column in the studio's look, under the dialog's own title,
    // and its Open button waits for the switch: opened while off it could only fail.
    EXPECT_TRUE(page.body.contains("background: #272727"));
    EXPECT_TRUE(page.body.contains("sans-serif"));
    EXPECT_FALSE(page.body.contains("Remote Message")) << "the dialog's header already names the feature";
    // The closing bracket is left out of the text searched for, so further attributes may follow,
    // but disabled must come directly after the id.
    EXPECT_TRUE(page.body.contains("<button id=\"open\" disabled"));
    EXPECT_TRUE(page.body.contains("'enableButton'"));
}

TEST_F(LocalServicesRoutes, TheDeploymentFilePointsTheProductsHostsHere)
{
    // The services write this file when they start, to the path that SetUp() put in the options,
    // so it is there before the test body runs.
    const QString path = m_state.filePath("deployment.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject deployment = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject hosts = deployment.value("hosts").toObject();
    const QString here = m_services->servicesUrl();
    for (const char *name :
         {"gateway", "gatewayDev", "resource", "liveService", "analytics", "logCollection", "crashUpload"})
        EXPECT_EQ(hosts.value(name).toString(), here) << name;
    // These entries are bare host names without scheme or port, in contrast to the web addresses
    // above.
    for (const char *name : {"mqttBroker", "mqttBrokerDev", "exclusiveRtmp"})
        EXPECT_EQ(hosts.value(name).toString(), "127.0.0.1") << name;
    EXPECT_EQ(hosts.value("googleApi").toString(), "https://www.googleapis.com") << "platforms keep their hosts";
    // The core project's pages the Help menu and the about box open are served here, under their paths.
    const struct
    {
        const char *name;
        QString address;
    } pages[] = {
        {"rirHelp", here + "/help"},      {"rirHelpPortal", here + "/portal"}, {"rirWebsite", here},
        {"rirDiscord", here + "/invite"}, {"rirReleases", here + "/releases"}, {"rirLogUpload", here + "/upload"},
        {"rirAboutWebsite", here},        {"userGuide", here + "/guide"},      {"community", here + "/community"},
    };
    for (const auto &page : pages)
        EXPECT_EQ(hosts.value(page.name).toString(), page.address) << page.name;
    // Goes over every host in the file, including those not named in this test, so an entry added
    // later that still leads to one of these domains fails here.
    for (auto it = hosts.begin(); it != hosts.end(); ++it)
        for (const char *domain : {"rir-studio.example", "vexil-razestudio.example", "vexillive.example"})
            EXPECT_FALSE(it.value().toString().contains(QLatin1String(domain))) << it.key().toStdString();
    EXPECT_EQ(hosts.value("giphyApi").toString(), here) << "the GIF search is served here";
    EXPECT_FALSE(deployment.value("keys").toObject().value("giphyApiKey").toString().isEmpty());
    EXPECT_TRUE(deployment.value("keys").isObject());
    EXPECT_EQ(deployment.value("localServices").toObject().value("ingest").toString(), m_services->ingestUrl());
    // The mask is hexadecimal and belongs to Qt's permission flags, not to octal file modes:
    // 0x0070 are the rights of the group and 0x0007 those of everyone else. The file may be open
    // to its owner alone, since it holds keys.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0);
}

// Every page the studio hands to its user answers here with a page of its own that says what it is for; other
// paths still say that they are not served.
TEST_F(LocalServicesRoutes, EveryHelpPageTheStudioOpensAnswersWithAPageOfItsOwn)
{
    QFile file(m_state.filePath("deployment.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject deployment = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject hosts = deployment.value("hosts").toObject();
    const QString web = hosts.value("web").toString();
    // The addresses as the Help menu, the side bar and the camera effects' notice build them.
    const struct
    {
        QString address;
        const char *title;
    } pages[] = {
        {hosts.value("userGuide").toString() + "/", "User Guide"},
        {hosts.value("userGuide").toString() + "/en/source/spout2", "User Guide"},
        {web + "/en_us/faq/faq.html?app=pcapp", "Frequently Asked Questions"},
        {web + "/ko_kr/faq/faq.html?app=pcapp", "Frequently Asked Questions"},
        {web + "/en_us/", "VexilRazeStudio"},
        {web + "/en_us/policy/privacy_content.html", "Privacy Policy"},
        {web + "/en_us/lens.html", "Camera Effects"},
        {hosts.value("community").toString(), "Community"},
        {hosts.value("rirHelpPortal").toString(), "Help Portal"},
        {hosts.value("rirHelp").toString(), "Help"},
        {hosts.value("rirDiscord").toString(), "Community"},
        {hosts.value("rirWebsite").toString(), "VexilRazeStudio"},
        {deployment.value("helpPages").toObject().value("facebook.living.permissions.100Followers.url").toString(),
         "Going Live on Facebook"},
    };
    const QString here = m_services->servicesUrl();
    for (const auto &page : pages) {
        SCOPED_TRACE(page.address.toStdString());
        // Has to stop the test, because the next line cuts the host off by its length and would
        // cut an address on another host in the wrong place.
        ASSERT_TRUE(page.address.startsWith(here));
        // Keeps the query, such as ?app=pcapp, which the path alone would lose. For an address
        // that is the bare host the rest is empty, and the request goes to the root.
        const Answer answer = send("GET", page.address.mid(here.size()));
        EXPECT_EQ(answer.status, 200);
        EXPECT_TRUE(answer.body.contains(QByteArray("<h1>") + page.title + "</h1>")) << answer.body.toStdString();
    }
    // A bare root is no page of the user guide or of the community.
    EXPECT_NE(hosts.value("userGuide").toString(), here);
    EXPECT_NE(hosts.value("community").toString(), here);
    const Answer other = send("GET", "/no/such/page.html");
    EXPECT_EQ(other.status, 404);
    EXPECT_TRUE(other.body.contains("not served here"));
}

// The crash collector keeps each report it accepts as a file of the state folder.
TEST_F(LocalServicesRoutes, CrashUploadsAreAcceptedAndKept)
{
    // Made by hand and not with send(), which can send JSON objects only; one of the bodies here
    // must not be JSON. The type says form although the good body is JSON, and the collector has
    // to take it all the same.
    QNetworkRequest request(QUrl(m_services->servicesUrl() + "/_store"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    struct Case
    {
        QByteArray body;
        bool kept;
    };
    const Case cases[] = {{R"({"CrashType":"GeneralCrash","processId":"42"})", true}, {"not json", false}};
    for (const Case &c : cases) {
        QNetworkReply *reply = m_network.post(request, c.body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_EQ(reply->readAll().contains("Success"), c.kept) << c.body.constData();
        reply->deleteLater();
    }
    const QDir folder(m_services->crashUploadFolder());
    const QStringList files = folder.entryList({"*.json"}, QDir::Files);
    // Two reports were sent and one was accepted, so one file shows that the refused one was not
    // stored. The check has to stop the test because first() needs a list that is not empty.
    ASSERT_EQ(files.size(), 1);
    QFile file(folder.filePath(files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object().value("processId").toString(), "42");
    EXPECT_EQ(file.permissions() & 0x0077, 0) << "owner-only";
}

// Takes one account from joining through signing in to the next run, then looks into the stored
// file for what must not be readable there.
TEST_F(LocalServicesRoutes, EmailAccountsLiveInTheAccountFileAndSignInWithSessionsItKnows)
{
    const QJsonObject join{{"email", "newcomer@example.org"},
                           {"password", "Secret-pass1!"},
                           {"nickname", "newcomer"},
                           {"agreement", true}};
    const Answer joined = send("POST", kAuth + "/auth/email/v2/simple/join", {}, join);
    ASSERT_EQ(joined.status, 200) << joined.body.toStdString();
    const QString token = joined.object().value("token").toString();
    ASSERT_FALSE(token.isEmpty());
    EXPECT_TRUE(joined.setCookie.startsWith("ZEO_SES=" + token.toLatin1() + ";")) << joined.setCookie.toStdString();
    EXPECT_FALSE(joined.object().value("userCode").toString().isEmpty());
    // The token is the session: the account's routes and the refresh take it.
    EXPECT_EQ(send("GET", kCustom, token).status, 200);
    EXPECT_EQ(send("GET", kAuth + "/auth/session", token).status, 200);
    // The user code is handed out in the answer and is no secret, so a token that could be put
    // together from it must not open the account.
    EXPECT_EQ(send("GET", kCustom, "token-" + joined.object().value("userCode").toString()).status, 401)
        << "no token made of the user code";

    struct Case
    {
        const char *email;
        const char *password;
        int status;
        const char *code;
    };
    // A null code marks a sign-in that has to succeed. Letter case does not matter in the address
    // but does in the password: NEWCOMER is let in, while a small "s" in "secret-pass1!" is
    // refused. A wrong password and an unknown address have different codes.
    const Case signIns[] = {
        {"newcomer@example.org", "Secret-pass1!", 200, nullptr},
        {"NEWCOMER@example.org", "Secret-pass1!", 200, nullptr},
        {"newcomer@example.org", "secret-pass1!", 400, "1210"},
        {"stranger@example.org", "Secret-pass1!", 400, "1110"},
    };
    for (const Case &c : signIns) {
        const Answer answer =
            send("POST", kAuth + "/auth/email/v2/simple/login", {}, {{"email", c.email}, {"password", c.password}});
        EXPECT_EQ(answer.status, c.status) << c.email << " " << c.password;
        if (c.code) {
            EXPECT_EQ(answer.object().value("code").toString(), c.code);
        } else {
            const QString session = answer.object().value("token").toString();
            // The join's token goes on working beside the new ones; it is used again after the
            // restart below.
            EXPECT_NE(session, token) << "each sign-in has a session of its own";
            EXPECT_EQ(send("GET", kAuth + "/auth/session", session).status, 200);
        }
    }
    // The same join a second time: the address is taken, and the code tells the program so.
    EXPECT_EQ(send("POST", kAuth + "/auth/email/v2/simple/join", {}, join).object().value("code").toString(), "2120");

    const QString file = m_state.filePath("state/accounts.json");
    QFile accounts(file);
    ASSERT_TRUE(accounts.open(QIODevice::ReadOnly));
    // Read as raw bytes and not as JSON, so the password and the token are looked for anywhere in
    // the file, whatever field they might be in.
    const QByteArray stored = accounts.readAll();
    EXPECT_TRUE(stored.contains("newcomer@example.org"));
    EXPECT_FALSE(stored.contains("Secret-pass1!")) << "no password in clear";
    EXPECT_FALSE(stored.contains(token.toLatin1())) << "no session token in clear";
    EXPECT_EQ(QFileInfo(file).permissions() & 0x0077, 0);

    // The next start knows the account and its session.
    restart();
    EXPECT_EQ(send("GET", kAuth + "/auth/session", token).status, 200);
    EXPECT_EQ(send("POST", kAuth + "/auth/email/v2/simple/login", {},
                   {{"email", "newcomer@example.org"}, {"password", "Secret-pass1!"}})
                  .status,
              200);
}

// Follows a reset from the request over the mail in the folder to the form behind its link, then
// checks the account itself: the old password is refused, the new one taken, and the session from
// before is closed.
TEST_F(LocalServicesRoutes, APasswordResetMailReachesTheMailboxAndItsLinkSetsANewPassword)
{
    const QString session = signedIn("reset@example.org");
    const QString mailbox = m_services->mailFolder();
    const Answer unknown = send("GET", kAuth + "/auth/email/reset/pw?email=nobody%40example.org");
    EXPECT_EQ(unknown.status, 400);
    EXPECT_EQ(unknown.object().value("code").toString(), "9010");
    // An address without an account must leave no mail behind; the count of one further down
    // relies on the folder being empty here.
    EXPECT_TRUE(QDir(mailbox).entryList(QDir::Files).isEmpty());

    const Answer asked = send("GET", kAuth + "/auth/email/reset/pw?email=reset%40example.org");
    ASSERT_EQ(asked.status, 200) << asked.body.toStdString();
    const QStringList mails = QDir(mailbox).entryList(QDir::Files);
    ASSERT_EQ(mails.size(), 1) << "the success it answers is a mail delivered";
    QFile mail(QDir(mailbox).filePath(mails.first()));
    ASSERT_TRUE(mail.open(QIODevice::ReadOnly));
    EXPECT_EQ(mail.permissions() & 0x0077, 0) << "the link is as good as the password";
    const QString text = QString::fromUtf8(mail.readAll());
    EXPECT_TRUE(text.startsWith("To: reset@example.org\n")) << text.toStdString();
    // The first group is the path of the form and the second the token of 64 hexadecimal digits.
    // The port is left open, as it changes from run to run.
    const QRegularExpressionMatch link =
        QRegularExpression(
            QStringLiteral("http://127\\.0\\.0\\.1:[0-9]+(/local/reset-password)\\?token=([0-9a-f]{64})"))
            .match(text);
    ASSERT_TRUE(link.hasMatch()) << text.toStdString();
    const QString token = link.captured(2);
    EXPECT_TRUE(send("GET", link.captured(1) + "?token=" + token).body.contains("<form"));
    // Sixty-four times "a" has the right form but was not given out, so the refusal comes from
    // looking the token up and not from its shape.
    EXPECT_EQ(send("GET", link.captured(1) + "?token=" + QString(64, 'a')).status, 404);

    struct Case
    {
        const char *name;
        const char *password;
        const char *repeat;
        int status;
    };
    // The order matters, as the rows share one link. The two refused forms must leave it usable,
    // the third uses it up, and the fourth shows that it cannot be used again even with a password
    // that would be accepted.
    const Case cases[] = {
        {"two different passwords", "New-pass2!", "New-pass3!", 400},
        {"against the rule", "short", "short", 400},
        {"a new password", "New pass+2!", "New pass+2!", 200},
        {"the link a second time", "Other-pass3!", "Other-pass3!", 404},
    };
    for (const Case &c : cases) {
        QUrlQuery fields;
        fields.addQueryItem("token", token);
        fields.addQueryItem("password", c.password);
        fields.addQueryItem("repeat", c.repeat);
        EXPECT_EQ(postForm(link.captured(1), fields).status, c.status) << c.name;
    }
    AccountFile::Account account;
    // The old password is the one signedIn() gave the account. The store is asked directly, so the
    // answer does not depend on the sign-in route.
    EXPECT_EQ(m_services->accounts().signIn("reset@example.org", "Pass-word1", &account),
              AccountFile::Outcome::WrongPassword);
    EXPECT_EQ(m_services->accounts().signIn("reset@example.org", "New pass+2!", &account), AccountFile::Outcome::Done)
        << "blanks and plus signs of the form arrive as typed";
    EXPECT_FALSE(m_services->accounts().sessionAccount(session)) << "the sessions of the old password end";
}
