// The status report as the own service receives it: a stand-in gateway on
// 127.0.0.1 takes the signed POST of the report every 3000 ms once the monitor
// runs, with the record's figures in the report's fields.
#include <VEXBasicStatusBar.h>

#include <vex-deployment.h>
#include <vex-http-client.h>
#include <vex-stand-in-server.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The same key goes into the deployment file and into the gateway's signature check, so a report
// verifies only if the sender took its key from that file.
constexpr const char *kReportPath = "/analogG/analog/vexil/output/quality";
const QString kGatewayKey(64, QLatin1Char('k'));

class StatusReport : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { vex::http::Initializer::startup(); }
    static void TearDownTestSuite() { vex::http::Initializer::cleanup(); }

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(gateway.start());
        gateway.route("POST", kReportPath, vex::test::Reply::json(R"({"ok":true})"));
        // Reports must be signed under this key; the test reads the outcome of the check from the
        // recorded request's signature field.
        gateway.requireSignature(kGatewayKey, 401, "/analogG");
        const QString deployment = folder.filePath(QStringLiteral("deployment.json"));
        QFile file(deployment);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"hosts": {"gateway": "%1"}, "keys": {"gatewayHmacKey": "%2"}})")
                       .arg(gateway.baseUrl(), kGatewayKey)
                       .toUtf8());
        file.close();
        // The file is closed before the reload, so its buffered bytes are on disk, and the
        // variable is set first so that the reload can find it.
        qputenv("VEXIL_DEPLOYMENT_FILE", deployment.toUtf8());
        vex_deployment_reload();
    }

    void TearDown() override
    {
        // Drops this test's deployment before the temporary folder that holds it is deleted, so
        // that later tests do not keep its gateway address.
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
    }

    QTemporaryDir folder;
    vex::test::StandInServer gateway;
};

TEST_F(StatusReport, TheMonitorPostsTheRecordEveryThreeSeconds)
{
    VEXBasicStatusBar bar;
    VEXBasicStatusData &data = bar.data();
    // Most inputs carry a fraction, so that truncation can be told from rounding: 29.7 must arrive
    // as 29 and 2500.9 as 2500.
    data.targetFps = 30.0;
    data.activeFps = 29.7;
    data.streamKbps = 2500.9;
    data.recordKbps = 6000.4;
    data.cpuPercent = 12.8;
    data.cpuPercentTotal = 12.8;
    data.memoryMiB = 512.9;
    data.recordWrittenMiB = 77;
    data.networkDropped = 4;
    data.streamSendTimeMs = 12.5;
    // The averages are nanoseconds and the report gives whole milliseconds: 1999999 becomes 1, not
    // 2, and 45000000 becomes 45.
    data.streamStats.encoderAvgTs = 1999999;
    data.streamStats.totalAvgTs = 45000000;
    data.streamKbpsV = 800.2;

    EXPECT_FALSE(bar.statusMonitorRunning());
    bar.StartStatusMonitor();
    bar.StartStatusMonitor();
    EXPECT_TRUE(bar.statusMonitorRunning());
    EXPECT_EQ(bar.findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly).size(), 1)
        << "a second start keeps the one timer";

    // Two periods take about 6000 ms, which leaves 2000 ms for a slow start and for delivery.
    ASSERT_TRUE(gateway.waitForRequests(2, 8000))
        << "two reports within two periods; received " << gateway.requests().size();
    const QList<vex::test::RecordedRequest> requests = gateway.requests();
    const vex::test::RecordedRequest &first = requests.at(0);
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path, kReportPath);
    EXPECT_EQ(first.signature, vex::test::RecordedRequest::Signature::Valid);
    // The lower bound sits 500 ms under the period to allow for jitter, yet two timers firing side
    // by side would break it.
    EXPECT_GE(requests.at(1).receivedAtMs - first.receivedAtMs, 2500);

    const QJsonObject report = QJsonDocument::fromJson(first.body).object();
    ASSERT_FALSE(report.isEmpty()) << first.body.constData();
    // A line break, four spaces and a quote occur in Qt's indented JSON but not in its compact
    // form.
    EXPECT_TRUE(first.body.contains("\n    \"")) << "indented text";
    struct Field
    {
        const char *key;
        double value;
    };
    // One stream rate fills three fields, while the buffered duration and GPU use, which the test
    // leaves unset, are expected as 0. The send time keeps its fraction.
    const Field fields[] = {
        {"renderFPS", 30},
        {"realRenderFPS", 29},
        {"streamBitrate", 2500},
        {"dbrStreamBitrate", 2500},
        {"realStreamBitrate", 2500},
        {"recordBitrate", 6000},
        {"realRecordBitrate", 6000},
        {"cpuUsageVexil", 12},
        {"cpuUsageTotal", 12},
        {"memoryUsing", 512},
        {"recordedDataSizeMB", 77},
        {"dropNetworkFrame", 4},
        {"bufferedVideoDurationMS", 0},
        {"encoderAvgTsMs", 1},
        {"totalAvgTsMs", 45},
        {"streamNetworkMilliTime", 12.5},
        {"realStreamBitrate_v", 800},
        {"gpuUsageTotal", 0},
    };
    for (const Field &field : fields) {
        // Presence is checked first because a missing key also reads as 0.0 and would pass for the
        // fields expected to be 0.
        ASSERT_TRUE(report.contains(QLatin1String(field.key))) << field.key;
        EXPECT_EQ(report.value(QLatin1String(field.key)).toDouble(), field.value) << field.key;
    }
    EXPECT_TRUE(report.value(QStringLiteral("userID")).isString());
    EXPECT_TRUE(report.value(QStringLiteral("syloSession")).isString());
    const qint64 sent = qint64(report.value(QStringLiteral("unixTime")).toDouble());
    // Five seconds of tolerance absorbs delivery time, while a stamp in seconds would miss by far
    // more.
    EXPECT_LE(std::abs(sent - first.receivedAtMs), 5000) << "milliseconds since 1970";
}

} // namespace
