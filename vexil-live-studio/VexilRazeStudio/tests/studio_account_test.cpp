// The program started with a stored sign-in: one signed session refresh, the
// renewed session kept for the next start, and no token or cookie in the clear
// in the user cache or the log; a 401 signs the user out, a failing or stalled
// session service changes nothing and holds nothing up; the account's custom servers come
// at the start.
#include <vex-custom-data-stand-in.h>
#include <vex-json.h>
#include <vex-path.h>
#include <vex-product-stand-in.h>
#include <vex-secret-store.h>
#include <vex-studio-run.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>
#include <QTest>

using vex::test::ProductStandIn;
using vex::test::RecordedRequest;
using vex::test::Reply;
using vex::test::StudioRun;

namespace {

const char kFirstToken[] = "tok-first-7781";
const char kRenewedToken[] = "tok-renewed-9932";
const char kSessionCookie[] = "ses-cookie-4410";

QString cachePath()
{
    return vex_get_user_folder(VexUserFolder::Config) + QStringLiteral("/VexilRazeStudio/user/cache");
}

QByteArray rawCache()
{
    QFile file(cachePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A cache of an older version, with its secrets in the clear: the program moves them out.
void storeSignIn()
{
    QFile::remove(cachePath());
    ASSERT_TRUE(
        vex_write_json_cbor(cachePath(), QJsonObject{{"token", kFirstToken},
                                                     {"userCode", "U-start-1"},
                                                     {"hashedUserCode", "H-start-1"},
                                                     {"nickname", "Starter"},
                                                     {"ZEO_SES", QStringLiteral("ZEO_SES=") + kSessionCookie}}));
}

QList<RecordedRequest> sessionRequests(ProductStandIn &services)
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : services.server().requests()) {
        if (request.path == ProductStandIn::sessionPath())
            found.append(request);
    }
    return found;
}

class StudioAccount : public testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(services.start(&error)) << error.toStdString();
        StudioRun::enableLocalLog();
    }

    // Starts the program until its main window shows; false when it does not.
    bool startToMainWindow(StudioRun &run)
    {
        run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
        return run.start({}) && run.waitForLog(QStringLiteral("main window shown"), 90000);
    }
    static void stop(StudioRun &run)
    {
        run.interrupt();
        EXPECT_TRUE(run.waitForExit(60000));
    }

    ProductStandIn services;
};

} // namespace

TEST_F(StudioAccount, AStoredSignInIsRenewedOnceAndTheRenewedSessionIsWhatTheNextStartReads)
{
    services.setSessionToken(QString::fromLatin1(kRenewedToken));
    storeSignIn();

    StudioRun first;
    ASSERT_TRUE(startToMainWindow(first)) << first.log().toStdString();
    ASSERT_TRUE(first.waitForLog(QStringLiteral("vexil token refresh success"), 30000)) << first.log().toStdString();
    const QList<RecordedRequest> sent = sessionRequests(services);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().method, "GET");
    EXPECT_TRUE(sent.first().header("Cookie").contains(QByteArray("ZEO_SES=") + kSessionCookie));
    stop(first);

    // The renewed token is the stored one; neither it nor the first one nor a cookie is in the clear.
    QByteArray token;
    ASSERT_TRUE(vex::vex_secret_read(QStringLiteral("user/token"), &token));
    EXPECT_EQ(token, QByteArray(kRenewedToken));
    const QByteArray raw = rawCache();
    ASSERT_FALSE(raw.isEmpty());
    const QByteArray log = first.log().toUtf8();
    for (const char *secret : {kFirstToken, kRenewedToken, kSessionCookie, "stand-in-check"}) {
        EXPECT_FALSE(raw.contains(secret)) << secret << " in the user cache";
        EXPECT_FALSE(log.contains(secret)) << secret << " in the log";
    }

    StudioRun second;
    ASSERT_TRUE(startToMainWindow(second)) << second.log().toStdString();
    ASSERT_TRUE(second.waitForLog(QStringLiteral("vexil token refresh success"), 30000));
    EXPECT_EQ(sessionRequests(services).size(), 2);
    EXPECT_FALSE(second.log().toUtf8().contains(kRenewedToken));
    stop(second);
}

TEST_F(StudioAccount, Only401EndsTheSessionAndNoAnswerHoldsTheMainWindowBack)
{
    struct Case
    {
        const char *name;
        Reply reply;
        bool signedOut;
        const char *logLine;
    };
    const Case cases[] = {
        {"401", Reply::json(R"({"code":401})", 401), true, "vexil token refresh failed, need login"},
        {"500", Reply::json(R"({"code":500})", 500), false, "vexil token refresh failed,but not experied"},
        {"stall", Reply::stalled(), false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        services.setSessionReply(c.reply);
        storeSignIn();
        StudioRun run;
        ASSERT_TRUE(startToMainWindow(run)) << run.log().toStdString();
        if (c.logLine) {
            ASSERT_TRUE(run.waitForLog(QString::fromLatin1(c.logLine), 30000)) << run.log().toStdString();
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !sessionRequests(services).isEmpty(); }, 30000));
        }
        stop(run);
        EXPECT_EQ(QFile::exists(cachePath()), !c.signedOut);
        if (!c.signedOut) {
            QByteArray token;
            ASSERT_TRUE(vex::vex_secret_read(QStringLiteral("user/token"), &token));
            EXPECT_EQ(token, QByteArray(kFirstToken)) << "the session is kept as it was";
        }
        services.server().clearRequests();
    }
}

// The account's custom servers come into the channels bar at the start, with no refresh asked
// for: the start's refresh reaches the account server's custom-data list.
TEST_F(StudioAccount, TheAccountsCustomServersComeAtTheStartWithoutARefresh)
{
    storeSignIn();
    services.customData().addObject({{"channel_uuid", "start-custom"},
                                     {"data_type", 3},
                                     {"channel_name", "Custom RTMP"},
                                     {"fix_platform_name", "Custom RTMP"},
                                     {"display_name", "Studio ingest"},
                                     {"channel_status", 7},
                                     {"display_state", true},
                                     {"rtmp_url", "rtmp://127.0.0.1:1/live"},
                                     {"stream_key", "start-key"}});
    StudioRun run;
    ASSERT_TRUE(startToMainWindow(run)) << run.log().toStdString();
    EXPECT_TRUE(run.waitForLog(QStringLiteral("channel name is Custom RTMP , channel uuid is start-custom"), 60000))
        << run.log().toStdString();
    EXPECT_FALSE(services.customData().requests().isEmpty());
    EXPECT_FALSE(run.log().contains(QStringLiteral("Refresh [menu]")));
    stop(run);
}
