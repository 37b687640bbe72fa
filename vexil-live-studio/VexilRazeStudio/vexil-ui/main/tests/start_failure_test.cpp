// The start sequence's protected region and the run records it sends.
#include <VEXApp.h>

#include <VEXUiApp.h>
#include <vex-deployment.h>
#include <vex-exit-codes.h>
#include <vex-net-url-values.h>
#include <vex-product-stand-in.h>

#include <gtest/gtest.h>

#include <QTest>

#include <csignal>
#include <stdexcept>

using vex::test::ProductStandIn;

namespace {

// Gives each test its own ProductStandIn, so the run records a test counts begin at zero. The
// deployment file is put in the environment before the two reload calls, because the addresses
// have to come from the services just started. The application hooks run once around the whole
// suite.
class StartFailure : public testing::Test
{
protected:
    // The libraries start with the product's application object; the test's
    // own application object is a plain one.
    static void SetUpTestSuite() { vex::ui::runAppStartHooks(); }
    static void TearDownTestSuite() { vex::ui::runAppStopHooks(); }

    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        vex_net_values_reload();
    }

    // Waits up to 15 seconds for at least `count` run records and returns the newest. Records pile
    // up within a test, so the caller passes the running total: the third case asks for 3. On a
    // timeout the check fails but the test goes on, with an older record or an empty object.
    QJsonObject lastRunRecord(int count)
    {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return services.statusRecords(QStringLiteral("/vexilpc/runapp")).size() >= count; }, 15000));
        const QList<QJsonObject> records = services.statusRecords(QStringLiteral("/vexilpc/runapp"));
        return records.isEmpty() ? QJsonObject() : records.last();
    }

    ProductStandIn services;
};

} // namespace

TEST_F(StartFailure, EachFailureGivesItsCodeAndItsRunRecord)
{
    struct Case
    {
        std::function<int()> steps;
        int code;
        const char *reason;
    };
    const Case cases[] = {
        {[]() -> int { throw VEXCode::failed_init_global_config; }, 105,
         "Failed to initialize, failed init global config."},
        {[]() -> int { throw VEXCode::vexil_already_running; }, 116, "vexil is already running."},
        {[]() -> int { throw VEXCode::failed_startup_rir; }, 115, ""},
    };
    int count = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(VEXApp::runProtected(c.steps), c.code);
        const QJsonObject record = lastRunRecord(++count);
        // The default is true, so a record without a boolean successFail fails here and is not
        // taken for a failed run.
        EXPECT_FALSE(record.value(QStringLiteral("successFail")).toBool(true));
        EXPECT_EQ(record.value(QStringLiteral("failReason")).toString(), QString::fromUtf8(c.reason));
        EXPECT_EQ(record.value(QStringLiteral("ver")).toString(), QStringLiteral("2.0.2.271"));
        EXPECT_TRUE(record.contains(QStringLiteral("envMem")));
    }
    // Without an exception the return value of the steps comes back unchanged, 7 for 7.
    EXPECT_EQ(VEXApp::runProtected([] { return 7; }), 7);
}

// Any other exception ends the process at once (killed, exit status of no wind-down).
TEST_F(StartFailure, AnyOtherExceptionEndsTheProcessAtOnce)
{
    // This style starts the test binary again for the child process, so the child does not carry
    // on from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::function<int()> throwing[] = {
        []() -> int { throw std::runtime_error("boom"); },
        []() -> int { throw 42; },
    };
    // Each call runs in a child process, so the loop survives the first exit and reaches the
    // second exception. The empty pattern accepts any error output.
    for (const std::function<int()> &steps : throwing)
        EXPECT_EXIT(VEXApp::runProtected(steps), testing::ExitedWithCode(int(VEXCode::failed_unknow_exception)), "");
}

TEST_F(StartFailure, TheRunRecordCarriesTheBaseFieldsAndTheCallersFields)
{
    const QMap<QString, QVariant> fields{
        {QStringLiteral("items"), QStringList{QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("ver"), QStringLiteral("9")},
        {QStringLiteral("empty"), QString()},
    };
    QList<QPair<QByteArray, QByteArray>> logFields;
    const QJsonObject plain = VEXApp::buildAnalogRecord({}, false, &logFields);
    // QJsonObject returns its keys sorted, so the expected list must be in that order too. With
    // the flag false there is no envMem; the call below passes true and gets it.
    EXPECT_EQ(plain.keys(), (QStringList{"envOsVer", "gcc", "hashMac", "hashUserID", "unixTime", "ver"}));
    EXPECT_EQ(plain.value(QStringLiteral("hashMac")).toString().size(), 16);
    EXPECT_TRUE(logFields.isEmpty()) << "the base fields are not logged";

    const QJsonObject record = VEXApp::buildAnalogRecord(fields, true, &logFields);
    EXPECT_EQ(record.value(QStringLiteral("items")).toString(), QStringLiteral("a;b"));
    // A caller's field replaces the base field of the same name.
    EXPECT_EQ(record.value(QStringLiteral("ver")).toString(), QStringLiteral("9"));
    EXPECT_TRUE(record.value(QStringLiteral("empty")).isString());
    EXPECT_TRUE(record.value(QStringLiteral("envMem")).toString().endsWith(QStringLiteral("MB")));
    EXPECT_TRUE(logFields.contains({"analog_empty", "other type data"}));
    EXPECT_TRUE(logFields.contains({"analog_items", "a;b"}));
}
