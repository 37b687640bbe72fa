// The HLS stream output against the loopback stand-in HTTP server: segment and playlist uploads,
// refusals, a server failing later on, and the output type's protocol.
#include "support/output-test-support.h"
#include "vex-stand-in-server.h"

#include <QFile>
#include <QProcess>
#include <QTcpSocket>
#include <QRegularExpression>

#include <atomic>
#include <map>

using namespace output_test;

namespace {

const auto *g_env = ::testing::AddGlobalTestEnvironment(new engine_test::CoreEnvironment);

// Characters that would change the address if they went into the query as they are.
const QString kKey = QStringLiteral("k3y&copy=1/%20+x");

QString ingest_url(quint16 port)
{
    return QStringLiteral("http://127.0.0.1:%1/http_upload_hls?cid={stream_key}&copy=0&file=out.m3u8").arg(port);
}

class Hls : public OutputTest
{
protected:
    rir_output_t *start_output(const QString &server, Encoders &encoders, SignalLog &log)
    {
        rir_output_t *output = make_stream_output("ffmpeg_hls_muxer", server, kKey);
        if (!output)
            return nullptr;
        encoders.attach(output);
        log.attach(output);
        if (!rir_output_start(output)) {
            log.detach(output);
            rir_output_release(output);
            return nullptr;
        }
        return output;
    }
};

TEST_F(Hls, SegmentsAndPlaylistArePostedIntoTheFileItemOfTheIngestAddress)
{
    vex::test::StandInServer server;
    ASSERT_TRUE(server.start());
    server.routePrefix("POST", "/http_upload_hls", vex::test::Reply::withStatus(200));
    Encoders encoders(2, 0);
    SignalLog log;
    rir_output_t *output = start_output(ingest_url(server.port()), encoders, log);
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(log.wait_for("start"));
    EXPECT_GE(rir_output_get_connect_time_ms(output), 0);
    ASSERT_TRUE(wait_total_frames(output, 180)); // 6 s
    rir_output_stop(output);
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS);
    const uint64_t total = rir_output_get_total_bytes(output);
    log.detach(output);
    rir_output_release(output);

    std::map<int, QByteArray> segments;
    QByteArray playlist;
    uint64_t uploaded = 0;
    const QRegularExpression segment_name(QStringLiteral("^out(\\d+)\\.ts$"));
    for (const vex::test::RecordedRequest &request : server.requests()) {
        SCOPED_TRACE(request.target.toStdString());
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/http_upload_hls");
        EXPECT_EQ(request.queryValue(QStringLiteral("cid")), kKey);
        EXPECT_EQ(request.queryValue(QStringLiteral("copy")), QStringLiteral("0"));
        EXPECT_TRUE(request.query.startsWith("cid=")) << "the items keep their order";
        const QString file = request.queryValue(QStringLiteral("file"));
        uploaded += uint64_t(request.body.size());
        if (file == QStringLiteral("out.m3u8")) {
            EXPECT_EQ(request.header("Content-Type"), "application/vnd.apple.mpegurl");
            playlist = request.body;
            continue;
        }
        const QRegularExpressionMatch match = segment_name.match(file);
        ASSERT_TRUE(match.hasMatch()) << file.toStdString();
        EXPECT_EQ(request.header("Content-Type"), "video/MP2T");
        segments[match.captured(1).toInt()] = request.body;
    }
    ASSERT_GE(segments.size(), 2u);
    EXPECT_EQ(total, uploaded);
    EXPECT_EQ(segments.begin()->first, 0);
    EXPECT_EQ(segments.rbegin()->first, int(segments.size()) - 1) << "no segment is missing";
    EXPECT_TRUE(playlist.startsWith("#EXTM3U")) << playlist.toStdString();
    EXPECT_TRUE(playlist.contains("#EXT-X-ENDLIST")) << "the last playlist ends the stream";
    for (const auto &[index, body] : segments)
        EXPECT_TRUE(playlist.contains(QStringLiteral("\nout%1.ts\n").arg(index).toUtf8())) << playlist.toStdString();
    EXPECT_FALSE(playlist.contains(QUrl::toPercentEncoding(kKey))) << "the playlist carries no key";

    QFile joined(path(QStringLiteral("joined.ts")));
    ASSERT_TRUE(joined.open(QIODevice::WriteOnly));
    for (const auto &[index, body] : segments)
        joined.write(body);
    joined.close();
    const vex::test::ProbeResult probe = vex::test::probe_media(joined.fileName(), true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_EQ(probe.video_codec, QStringLiteral("h264"));
    EXPECT_EQ(probe.audio_codec, QStringLiteral("aac"));
    EXPECT_GE(probe.video_frames, 150);
}

TEST_F(Hls, AnAddressWithoutAFileItemGetsOneAppended)
{
    vex::test::StandInServer server;
    ASSERT_TRUE(server.start());
    server.routePrefix("POST", "/upload", vex::test::Reply::withStatus(200));
    Encoders encoders(1, 0);
    SignalLog log;
    rir_output_t *output =
        start_output(QStringLiteral("http://127.0.0.1:%1/upload/{stream_key}").arg(server.port()), encoders, log);
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(log.wait_for("start"));
    ASSERT_TRUE(server.waitForRequests(2, 30000));
    rir_output_stop(output);
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS);
    log.detach(output);
    rir_output_release(output);
    const QList<vex::test::RecordedRequest> requests = server.requests();
    ASSERT_GE(requests.size(), 2);
    EXPECT_EQ(requests[0].path, "/upload/" + QUrl::toPercentEncoding(kKey));
    EXPECT_EQ(requests[0].query, "file=out0.ts");
    EXPECT_EQ(requests[1].query, "file=out.m3u8");
}

TEST_F(Hls, RefusedIngestStopsWithItsCodeAndAnErrorWithoutTheKey)
{
    struct Case
    {
        const char *name;
        bool listening;
        int expected;
        bool started;
    };
    const Case cases[] = {
        {"ingest answers 403", true, RIR_OUTPUT_INVALID_STREAM, true},
        {"nothing listens", false, RIR_OUTPUT_CONNECT_FAILED, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        vex::test::StandInServer server;
        const vex::test::RefusedTcpPort refused;
        quint16 port = refused.port();
        if (c.listening) {
            ASSERT_TRUE(server.start());
            server.routePrefix("POST", "/http_upload_hls", vex::test::Reply::withStatus(403));
            port = server.port();
        }
        Encoders encoders;
        SignalLog log;
        rir_output_t *output = start_output(ingest_url(port), encoders, log);
        ASSERT_NE(output, nullptr);
        ASSERT_TRUE(log.wait_for("stop", 30000));
        EXPECT_EQ(log.stop_code, c.expected);
        EXPECT_EQ(log.count("start"), c.started ? 1 : 0);
        EXPECT_EQ(log.count("reconnect"), 0) << "a refusal is not retried";
        EXPECT_FALSE(log.last_error.empty());
        EXPECT_EQ(log.last_error.find("k3y"), std::string::npos) << log.last_error;
        EXPECT_NE(log.last_error.find("http://127.0.0.1"), std::string::npos) << log.last_error;
        EXPECT_FALSE(rir_output_active(output));
        if (c.listening) {
            EXPECT_EQ(server.requestCount(), 1) << "the first refused upload ends it";
        }
        log.detach(output);
        rir_output_release(output);
    }
}

// An https ingest is only used with a certificate the system trusts.
TEST_F(Hls, UntrustedCertificateStopsWithConnectFailed)
{
    const QString key_file = path(QStringLiteral("key.pem"));
    const QString cert_file = path(QStringLiteral("cert.pem"));
    QProcess req;
    req.start(QStringLiteral("openssl"), {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                          QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-subj"),
                                          QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-days"), QStringLiteral("1"),
                                          QStringLiteral("-keyout"), key_file, QStringLiteral("-out"), cert_file});
    ASSERT_TRUE(req.waitForFinished(60000));
    ASSERT_EQ(req.exitCode(), 0) << req.readAllStandardError().toStdString();
    const quint16 port = vex::test::free_tcp_port();
    QProcess tls;
    tls.start(QStringLiteral("openssl"), {QStringLiteral("s_server"), QStringLiteral("-quiet"),
                                          QStringLiteral("-accept"), QStringLiteral("127.0.0.1:%1").arg(port),
                                          QStringLiteral("-cert"), cert_file, QStringLiteral("-key"), key_file});
    ASSERT_TRUE(tls.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QTcpSocket socket;
            socket.connectToHost(QStringLiteral("127.0.0.1"), port);
            return socket.waitForConnected(200);
        },
        20000));
    Encoders encoders;
    SignalLog log;
    rir_output_t *output = start_output(
        QStringLiteral("https://127.0.0.1:%1/http_upload_hls?cid={stream_key}&copy=0&file=out.m3u8").arg(port),
        encoders, log);
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(log.wait_for("stop", 30000));
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_CONNECT_FAILED);
    EXPECT_EQ(log.count("start"), 0);
    EXPECT_NE(log.last_error.find("https://127.0.0.1"), std::string::npos) << log.last_error;
    log.detach(output);
    rir_output_release(output);
    tls.kill();
    tls.waitForFinished();
}

TEST_F(Hls, UploadsFailingLaterAreRetriedThenStopWithDisconnected)
{
    vex::test::StandInServer server;
    ASSERT_TRUE(server.start());
    std::atomic<bool> failing{false};
    server.routePrefix("POST", "/http_upload_hls", [&failing](const vex::test::RecordedRequest &) {
        return vex::test::Reply::withStatus(failing.load() ? 503 : 200);
    });
    Encoders encoders(1, 0);
    SignalLog log;
    rir_output_t *output = make_stream_output("ffmpeg_hls_muxer", ingest_url(server.port()), kKey);
    ASSERT_NE(output, nullptr);
    rir_output_set_reconnect_settings(output, 2, 1);
    encoders.attach(output);
    log.attach(output);
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(log.wait_for("start"));
    ASSERT_TRUE(server.waitForRequests(2, 20000));
    failing.store(true);
    ASSERT_TRUE(log.wait_for("stop", 30000));
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_DISCONNECTED);
    EXPECT_EQ(log.count("reconnect"), 2);
    EXPECT_EQ(log.count("reconnect_success"), 0);
    EXPECT_EQ(log.last_error.find("k3y"), std::string::npos) << log.last_error;
    EXPECT_FALSE(rir_output_active(output));
    log.detach(output);
    rir_output_release(output);
}

TEST_F(Hls, AFailedUploadThatGoesThroughOnARetryCarriesOn)
{
    vex::test::StandInServer server;
    ASSERT_TRUE(server.start());
    std::atomic<int> refusals{0};
    std::atomic<int> answered{0};
    server.routePrefix("POST", "/http_upload_hls", [&](const vex::test::RecordedRequest &) {
        // The third upload fails once.
        if (answered.fetch_add(1) == 2 && refusals.fetch_add(1) == 0)
            return vex::test::Reply::withStatus(500);
        return vex::test::Reply::withStatus(200);
    });
    Encoders encoders(1, 0);
    SignalLog log;
    rir_output_t *output = make_stream_output("ffmpeg_hls_muxer", ingest_url(server.port()), kKey);
    ASSERT_NE(output, nullptr);
    rir_output_set_reconnect_settings(output, 3, 1);
    encoders.attach(output);
    log.attach(output);
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(log.wait_for("reconnect_success", 30000));
    ASSERT_TRUE(server.waitForRequests(8, 30000)) << "uploads go on after the retry";
    rir_output_stop(output);
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS);
    EXPECT_EQ(log.count("reconnect"), 1);
    const QList<vex::test::RecordedRequest> requests = server.requests();
    ASSERT_GE(requests.size(), 4);
    EXPECT_EQ(requests[2].target, requests[3].target) << "the failed upload is sent again";
    EXPECT_EQ(requests[2].body, requests[3].body);
    log.detach(output);
    rir_output_release(output);
}

TEST(HlsType, IsTheOutputOfTheHlsProtocol)
{
    EXPECT_TRUE(rir_is_output_protocol_registered("HLS"));
    std::vector<std::string> ids;
    rir_enum_output_types_with_protocol("HLS", &ids, [](void *data, const char *id) {
        static_cast<std::vector<std::string> *>(data)->emplace_back(id);
        return true;
    });
    EXPECT_EQ(ids, std::vector<std::string>{"ffmpeg_hls_muxer"});
    const uint32_t flags = rir_get_output_flags("ffmpeg_hls_muxer");
    EXPECT_EQ(flags & (RIR_OUTPUT_AV | RIR_OUTPUT_ENCODED | RIR_OUTPUT_SERVICE),
              uint32_t(RIR_OUTPUT_AV | RIR_OUTPUT_ENCODED | RIR_OUTPUT_SERVICE));
    EXPECT_STREQ(rir_get_output_supported_video_codecs("ffmpeg_hls_muxer"), "h264;hevc");
    EXPECT_STREQ(rir_get_output_supported_audio_codecs("ffmpeg_hls_muxer"), "aac");
}

} // namespace
