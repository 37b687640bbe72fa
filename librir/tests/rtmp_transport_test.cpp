// Our RTMP publishing connection: address parsing, AMF0, FLV tag cutting, and real publishes into the
// loopback nginx ingest over TCP (bind address, address families) and TLS.
#include "output/rtmp/amf0.h"
#include "output/rtmp/flv-tags.h"
#include "output/rtmp/rtmp-transport.h"
#include "output/rtmp/rtmp-url.h"
#include "vex-media-servers.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>

#include <cerrno>
#include <random>

using namespace vex::output;
using namespace vex::output::rtmp;

namespace {

// ---- addresses --------------------------------------------------------------------------

TEST(RtmpUrl, SplitsServerApplicationAndStreamKey)
{
    struct Case
    {
        const char *url;
        bool tls;
        const char *host;
        uint16_t port;
        const char *app;
        const char *stream;
        const char *tc_url;
    };
    const Case cases[] = {
        {"rtmp://127.0.0.1:1935/live/key", false, "127.0.0.1", 1935, "live", "key", "rtmp://127.0.0.1:1935/live"},
        {"rtmp://live.example.invalid/app/key?bandwidthtest=true", false, "live.example.invalid", 1935, "app",
         "key?bandwidthtest=true", "rtmp://live.example.invalid/app"},
        {"rtmps://a.example.invalid:443/live2/ab-cd", true, "a.example.invalid", 443, "live2", "ab-cd",
         "rtmps://a.example.invalid:443/live2"},
        {"RTMPS://host.invalid/app/key", true, "host.invalid", 443, "app", "key", "rtmps://host.invalid/app"},
        {"rtmp://[::1]:1936/live/k", false, "::1", 1936, "live", "k", "rtmp://[::1]:1936/live"},
        {"rtmp://host.invalid/app/instance/key?next=a/b", false, "host.invalid", 1935, "app/instance", "key?next=a/b",
         "rtmp://host.invalid/app/instance"},
        {"rtmp://user:pass@host.invalid/app/key", false, "host.invalid", 1935, "app", "key", "rtmp://host.invalid/app"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        RtmpUrl url;
        QString error;
        ASSERT_TRUE(parse_rtmp_url(c.url, &url, &error)) << error.toStdString();
        EXPECT_EQ(url.tls, c.tls);
        EXPECT_EQ(url.host, c.host);
        EXPECT_EQ(url.port, c.port);
        EXPECT_EQ(url.app, c.app);
        EXPECT_EQ(url.stream, c.stream);
        EXPECT_EQ(url.tc_url, c.tc_url);
    }
}

TEST(RtmpUrl, RefusesMalformedAddressesWithoutRepeatingTheKey)
{
    const char *cases[] = {
        "http://host.invalid/app/SECRET",
        "rtmp:///app/SECRET",
        "rtmp://host.invalid:99999/app/SECRET",
        "rtmp://host.invalid:12a/app/SECRET",
        "rtmp://[::1/app/SECRET",
        "rtmp://host.invalid/SECRET",
        "rtmp://host.invalid/app/",
        "rtmp://host.invalid/app/?SECRET",
        "rtmp://host.invalid",
    };
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        RtmpUrl url;
        QString error;
        EXPECT_FALSE(parse_rtmp_url(text, &url, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(error.contains(QStringLiteral("SECRET")));
    }
}

TEST(RtmpUrl, TransportTakesOnlyRtmpAndRtmps)
{
    EXPECT_TRUE(handles("rtmp://host.invalid/app/key"));
    EXPECT_TRUE(handles("RTMPS://host.invalid/app/key"));
    EXPECT_FALSE(handles("rtmpt://host.invalid/app/key"));
    EXPECT_FALSE(handles("srt://127.0.0.1:9000"));
    EXPECT_FALSE(handles("/tmp/file.flv"));
}

// ---- AMF0 -------------------------------------------------------------------------------

TEST(Amf0, CommandsRoundTrip)
{
    std::vector<uint8_t> bytes;
    AmfWriter(&bytes)
        .string("connect")
        .number(1)
        .object_begin()
        .key("app")
        .string("live")
        .key("fpad")
        .boolean(false)
        .key("audioCodecs")
        .number(3575)
        .object_end()
        .null()
        .string(std::string(70000, 'x'));
    std::vector<AmfValue> values;
    ASSERT_TRUE(amf0_read_all(bytes.data(), bytes.size(), &values));
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[0].string, "connect");
    EXPECT_EQ(values[1].number, 1.0);
    ASSERT_EQ(values[2].type, AmfValue::Type::Object);
    EXPECT_EQ(values[2].get_string("app"), "live");
    ASSERT_NE(values[2].get("fpad"), nullptr);
    EXPECT_EQ(values[2].get("fpad")->type, AmfValue::Type::Boolean);
    EXPECT_EQ(values[2].get("audioCodecs")->number, 3575.0);
    EXPECT_EQ(values[2].get("missing"), nullptr);
    EXPECT_EQ(values[3].type, AmfValue::Type::Null);
    EXPECT_EQ(values[4].string.size(), 70000u) << "long strings use the 32-bit length";

    // Every cut inside the data is refused rather than read past its end.
    for (size_t cut = 1; cut < 60; ++cut) {
        std::vector<AmfValue> partial;
        const bool whole = amf0_read_all(bytes.data(), cut, &partial);
        EXPECT_TRUE(!whole || partial.size() < 5u) << "cut at " << cut;
    }
}

TEST(Amf0, ReadsArraysDatesAndRefusesDeepNesting)
{
    // An ECMA array {a: 1}, a strict array [true, undefined] and a date.
    const std::vector<uint8_t> bytes = {0x08, 0,    0,    0,    1, 0, 1,    'a',  0x00, 0x3F, 0xF0, 0, 0,
                                        0,    0,    0,    0,    0, 0, 0x09, 0x0A, 0,    0,    0,    2, 0x01,
                                        0x01, 0x06, 0x0B, 0x40, 0, 0, 0,    0,    0,    0,    0,    0, 0};
    std::vector<AmfValue> values;
    ASSERT_TRUE(amf0_read_all(bytes.data(), bytes.size(), &values));
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].type, AmfValue::Type::EcmaArray);
    EXPECT_EQ(values[0].get("a")->number, 1.0);
    ASSERT_EQ(values[1].items.size(), 2u);
    EXPECT_TRUE(values[1].items[0].boolean);
    EXPECT_EQ(values[1].items[1].type, AmfValue::Type::Undefined);
    EXPECT_EQ(values[2].type, AmfValue::Type::Date);
    EXPECT_EQ(values[2].number, 2.0);

    auto nested = [](int depth) {
        std::vector<uint8_t> out;
        for (int i = 0; i < depth; ++i)
            out.insert(out.end(), {0x03, 0, 1, 'k'});
        out.push_back(0x05);
        for (int i = 0; i < depth; ++i)
            out.insert(out.end(), {0, 0, 0x09});
        return out;
    };
    std::vector<AmfValue> shallow, deep;
    const std::vector<uint8_t> ten = nested(10), thousand = nested(1000);
    EXPECT_TRUE(amf0_read_all(ten.data(), ten.size(), &shallow));
    EXPECT_FALSE(amf0_read_all(thousand.data(), thousand.size(), &deep));
    const uint8_t reference[] = {0x07, 0, 1};
    EXPECT_FALSE(amf0_read_all(reference, sizeof(reference), &deep)) << "references are not taken";
}

// ---- FLV tags ---------------------------------------------------------------------------

struct Tag
{
    uint8_t type;
    uint32_t timestamp;
    std::vector<uint8_t> body;
    bool operator==(const Tag &other) const = default;
};

std::vector<uint8_t> flv_stream(const std::vector<Tag> &tags, uint32_t header_size = 9)
{
    std::vector<uint8_t> out = {'F', 'L', 'V', 1, 5, 0, 0, 0, uint8_t(header_size)};
    out.resize(header_size, 0xEE); // bytes past the nine are skipped
    out.insert(out.end(), {0, 0, 0, 0});
    for (const Tag &tag : tags) {
        const uint32_t size = uint32_t(tag.body.size());
        out.insert(out.end(),
                   {tag.type, uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size), uint8_t(tag.timestamp >> 16),
                    uint8_t(tag.timestamp >> 8), uint8_t(tag.timestamp), uint8_t(tag.timestamp >> 24), 0, 0, 0});
        out.insert(out.end(), tag.body.begin(), tag.body.end());
        const uint32_t previous = size + 11;
        out.insert(out.end(),
                   {uint8_t(previous >> 24), uint8_t(previous >> 16), uint8_t(previous >> 8), uint8_t(previous)});
    }
    return out;
}

TEST(FlvTags, WholeTagsHoweverTheBytesAreSplit)
{
    std::vector<Tag> tags = {
        {18, 0, {0x02, 0, 10, 'o', 'n', 'M', 'e', 't', 'a', 'D', 'a', 't', 'a'}},
        {9, 0, std::vector<uint8_t>(5000, 0x17)},
        {8, 21, {0xAF, 1, 2, 3}},
        {9, 0x01020304, {}}, // an extended timestamp and an empty body
        {8, 0xFFFFFFFF, std::vector<uint8_t>(70000, 0x55)},
    };
    for (uint32_t header : {9u, 13u}) {
        const std::vector<uint8_t> bytes = flv_stream(tags, header);
        std::mt19937 random(42);
        // Pieces: all at once, byte by byte, then random sizes.
        for (int pattern = 0; pattern < 6; ++pattern) {
            SCOPED_TRACE("header " + std::to_string(header) + " pattern " + std::to_string(pattern));
            FlvTagReader reader;
            std::vector<Tag> got;
            size_t pos = 0;
            while (pos < bytes.size()) {
                size_t piece = pattern == 0 ? bytes.size() : pattern == 1 ? 1 : 1 + random() % 9000;
                piece = std::min(piece, bytes.size() - pos);
                ASSERT_TRUE(reader.feed(bytes.data() + pos, piece, [&](const FlvTag &t) {
                    got.push_back({t.type, t.timestamp, std::vector<uint8_t>(t.data, t.data + t.size)});
                    return true;
                }));
                pos += piece;
            }
            EXPECT_TRUE(got == tags);
            EXPECT_FALSE(reader.has_partial());
        }
    }
}

TEST(FlvTags, RefusesOtherDataAndStopsWhenTheReceiverFails)
{
    FlvTagReader other;
    const uint8_t text[] = "not an flv stream";
    EXPECT_FALSE(other.feed(text, sizeof(text), [](const FlvTag &) { return true; }));

    const std::vector<uint8_t> bytes = flv_stream({{8, 0, {1}}, {8, 1, {2}}, {8, 2, {3}}});
    FlvTagReader reader;
    int calls = 0;
    EXPECT_FALSE(reader.feed(bytes.data(), bytes.size(), [&](const FlvTag &) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2) << "nothing is read after a failed tag";
    EXPECT_FALSE(reader.feed(bytes.data(), 1, [&](const FlvTag &) { return true; })) << "it stays failed";

    FlvTagReader cut;
    EXPECT_TRUE(cut.feed(bytes.data(), bytes.size() - 7, [](const FlvTag &) { return true; }));
    EXPECT_TRUE(cut.has_partial());
}

// ---- publishing into nginx --------------------------------------------------------------

class Publish : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        // Two seconds at 30 fps with a key frame each second, and AAC audio.
        const QString file = s_dir->path() + QStringLiteral("/clip.flv");
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
        ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"),
                                                QStringLiteral("-loglevel"),
                                                QStringLiteral("error"),
                                                QStringLiteral("-f"),
                                                QStringLiteral("lavfi"),
                                                QStringLiteral("-i"),
                                                QStringLiteral("testsrc=size=160x90:rate=30"),
                                                QStringLiteral("-f"),
                                                QStringLiteral("lavfi"),
                                                QStringLiteral("-i"),
                                                QStringLiteral("sine=frequency=440:sample_rate=48000"),
                                                QStringLiteral("-t"),
                                                QStringLiteral("2"),
                                                QStringLiteral("-c:v"),
                                                QStringLiteral("libx264"),
                                                QStringLiteral("-preset"),
                                                QStringLiteral("ultrafast"),
                                                QStringLiteral("-g"),
                                                QStringLiteral("30"),
                                                QStringLiteral("-bf"),
                                                QStringLiteral("0"),
                                                QStringLiteral("-c:a"),
                                                QStringLiteral("aac"),
                                                QStringLiteral("-f"),
                                                QStringLiteral("flv"),
                                                file});
        ffmpeg.waitForFinished(120000);
        QFile clip(file);
        if (clip.open(QIODevice::ReadOnly))
            s_clip = new QByteArray(clip.readAll());
        else
            s_clip = new QByteArray;
    }
    static void TearDownTestSuite()
    {
        delete s_clip;
        delete s_dir;
        s_clip = nullptr;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        ASSERT_GT(s_clip->size(), 1000) << "ffmpeg made no clip";
        set_extra_ca_file({});
    }
    void TearDown() override { set_extra_ca_file({}); }

    struct Result
    {
        bool opened = false;
        bool written = false;
        int code = 0;
        QString error;
    };

    // Opens, writes the clip in pieces of changing sizes (cutting tags anywhere) and closes.
    static Result publish(const QString &url, const NetworkOptions &net = {}, const QByteArray *clip = nullptr)
    {
        const QByteArray &bytes = clip ? *clip : *s_clip;
        Result result;
        AVIOContext *context = open_publish(url.toStdString(), net, &result.error, &result.code);
        result.opened = context != nullptr;
        if (!context)
            return result;
        const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
        const int sizes[] = {1, 13, 7, 4093, 100, 65536, 11, 30000};
        qsizetype pos = 0;
        for (int i = 0; pos < bytes.size(); ++i) {
            const int piece = int(std::min<qsizetype>(sizes[i % 8], bytes.size() - pos));
            avio_write(context, data + pos, piece);
            avio_flush(context);
            pos += piece;
        }
        result.written = context->error == 0;
        close_publish(&context);
        EXPECT_EQ(context, nullptr);
        return result;
    }

    static vex::test::ProbeResult recorded(const vex::test::RtmpIngest &ingest, const QString &name)
    {
        vex::test::ProbeResult probe;
        const bool ok = QTest::qWaitFor(
            [&] {
                probe = vex::test::probe_media(ingest.recording(name), true);
                return probe.ok && probe.video_frames >= 60;
            },
            20000);
        if (!ok && probe.error.isEmpty())
            probe.error = QStringLiteral("the recording has %1 video frames").arg(probe.video_frames);
        return probe;
    }

    static QTemporaryDir *s_dir;
    static QByteArray *s_clip;
};

QTemporaryDir *Publish::s_dir = nullptr;
QByteArray *Publish::s_clip = nullptr;

TEST_F(Publish, IngestRecordsEveryFrameUnderTheNameBeforeTheQuery)
{
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    const Result result = publish(ingest.server_url() + QStringLiteral("/qkey?a=b"));
    ASSERT_TRUE(result.opened) << result.error.toStdString();
    EXPECT_TRUE(result.written);
    const vex::test::ProbeResult probe = recorded(ingest, QStringLiteral("qkey"));
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_EQ(probe.video_codec, QStringLiteral("h264"));
    EXPECT_EQ(probe.audio_codec, QStringLiteral("aac"));
    EXPECT_EQ(probe.video_frames, 60);
    EXPECT_NEAR(probe.duration, 2.0, 0.2);
}

// The clip with every tag's time moved on by `offset` milliseconds.
QByteArray shifted(const QByteArray &clip, uint32_t offset)
{
    QByteArray out = clip;
    auto *p = reinterpret_cast<uint8_t *>(out.data());
    qsizetype pos = 13;
    while (pos + 11 <= out.size()) {
        const uint32_t size = uint32_t(p[pos + 1]) << 16 | uint32_t(p[pos + 2]) << 8 | p[pos + 3];
        const uint32_t time =
            (uint32_t(p[pos + 4]) << 16 | uint32_t(p[pos + 5]) << 8 | p[pos + 6] | uint32_t(p[pos + 7]) << 24) + offset;
        p[pos + 4] = uint8_t(time >> 16);
        p[pos + 5] = uint8_t(time >> 8);
        p[pos + 6] = uint8_t(time);
        p[pos + 7] = uint8_t(time >> 24);
        pos += 11 + qsizetype(size) + 4;
    }
    return out;
}

// The clip with a script tag of `size` padding bytes first (a data message of several chunks).
QByteArray padded(const QByteArray &clip, uint32_t size)
{
    std::vector<uint8_t> body;
    AmfWriter(&body).string("onPadding").string(std::string(size, 'p'));
    const uint32_t length = uint32_t(body.size());
    QByteArray tag;
    for (uint8_t byte : {uint8_t(18), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length), uint8_t(0),
                         uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0)})
        tag.append(char(byte));
    tag.append(reinterpret_cast<const char *>(body.data()), qsizetype(body.size()));
    const uint32_t previous = length + 11;
    for (int shift = 24; shift >= 0; shift -= 8)
        tag.append(char(uint8_t(previous >> shift)));
    return clip.left(13) + tag + clip.mid(13);
}

TEST_F(Publish, TimesPastTwentyFourBitsUseExtendedTimestamps)
{
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    // The first message of each chunk stream carries the whole time, past 24 bits: in its header and in
    // each continuation chunk of the padding message. A mistake there puts the server out of step.
    const QByteArray late = shifted(padded(*s_clip, 10000), 0x01000000);
    const Result result = publish(ingest.server_url() + QStringLiteral("/late"), {}, &late);
    ASSERT_TRUE(result.opened) << result.error.toStdString();
    EXPECT_TRUE(result.written);
    const vex::test::ProbeResult probe = recorded(ingest, QStringLiteral("late"));
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_EQ(probe.video_frames, 60);
    EXPECT_NEAR(probe.duration, 2.0, 0.2);
}

TEST_F(Publish, BindAddressAndAddressFamily)
{
    // Machines without IPv6 loopback skip the cases that need it.
    const bool have_ipv6 = QTcpServer().listen(QHostAddress::LocalHostIPv6, 0);
    vex::test::RtmpIngest ingest;
    ingest.set_ipv6(have_ipv6);
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    struct Case
    {
        const char *bind_ip;
        const char *family;
        bool ipv6_server;
        const char *failure; // null: it publishes; else a word of the error
    };
    const Case cases[] = {
        {"127.0.0.1", "IPv4+IPv6", false, nullptr},
        {"default", "IPv4", false, nullptr},
        {"", "IPv6", false, "IPv6"},
        {"192.0.2.1", "IPv4+IPv6", false, "bind"}, // an address this machine does not have
        {"not-an-address", "IPv4+IPv6", false, "bind"},
        {"::1", "IPv6", true, nullptr},
        {"", "IPv4+IPv6", true, nullptr},
        {"", "IPv4", true, "IPv4"},
        {"::1", "IPv4+IPv6", false, "bind"}, // an IPv6 bind address for an IPv4 server
    };
    int index = 0;
    for (const Case &c : cases) {
        const QString key = QStringLiteral("case%1").arg(index++);
        if (!have_ipv6 && c.ipv6_server)
            continue;
        SCOPED_TRACE(std::string(c.bind_ip) + " " + c.family + (c.ipv6_server ? " to [::1]" : " to 127.0.0.1"));
        const QString server = c.ipv6_server ? ingest.ipv6_url() : ingest.server_url();
        const Result result = publish(server + QStringLiteral("/") + key, NetworkOptions{c.bind_ip, c.family});
        if (!c.failure) {
            ASSERT_TRUE(result.opened) << result.error.toStdString();
            EXPECT_TRUE(result.written);
            const vex::test::ProbeResult probe = recorded(ingest, key);
            EXPECT_TRUE(probe.ok) << probe.error.toStdString();
            continue;
        }
        EXPECT_FALSE(result.opened);
        EXPECT_EQ(result.code, RIR_OUTPUT_CONNECT_FAILED);
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.failure), Qt::CaseInsensitive))
            << result.error.toStdString();
        EXPECT_FALSE(result.error.contains(key)) << "the key stays out of the error";
    }
}

TEST_F(Publish, RefusalsAreConnectFailuresOrInvalidStreams)
{
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();

    // Nothing listens: the connection itself fails.
    const vex::test::RefusedTcpPort closed;
    const Result refused = publish(QStringLiteral("rtmp://127.0.0.1:%1/live/key").arg(closed.port()));
    EXPECT_FALSE(refused.opened);
    EXPECT_EQ(refused.code, RIR_OUTPUT_CONNECT_FAILED);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("refused"), Qt::CaseInsensitive)) << refused.error.toStdString();

    // The server is there but has no such application.
    const Result no_app = publish(QStringLiteral("rtmp://127.0.0.1:%1/nowhere/key").arg(ingest.port()));
    EXPECT_FALSE(no_app.opened);
    EXPECT_EQ(no_app.code, RIR_OUTPUT_INVALID_STREAM) << no_app.error.toStdString();

    // A second publisher of a live name is turned away with a status.
    int first_code = 0;
    AVIOContext *first =
        open_publish((ingest.server_url() + QStringLiteral("/taken")).toStdString(), {}, &error, &first_code);
    ASSERT_NE(first, nullptr) << error.toStdString();
    const Result second = publish(ingest.server_url() + QStringLiteral("/taken"));
    EXPECT_FALSE(second.opened);
    EXPECT_EQ(second.code, RIR_OUTPUT_INVALID_STREAM);
    EXPECT_TRUE(second.error.contains(QStringLiteral("BadName"))) << second.error.toStdString();
    EXPECT_FALSE(second.error.contains(QStringLiteral("taken"))) << second.error.toStdString();
    close_publish(&first);
}

TEST_F(Publish, RtmpsThroughATlsFrontWithTheHostChecked)
{
    vex::test::RtmpIngest ingest;
    ingest.set_tls_front(true);
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();

    // Not trusted without the test CA.
    const Result untrusted = publish(ingest.tls_url() + QStringLiteral("/tkey"));
    EXPECT_FALSE(untrusted.opened);
    EXPECT_EQ(untrusted.code, RIR_OUTPUT_CONNECT_FAILED);
    EXPECT_TRUE(untrusted.error.contains(QStringLiteral("certificate"))) << untrusted.error.toStdString();

    set_extra_ca_file(ingest.ca_file().toStdString());
    for (const QString &host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
        SCOPED_TRACE(host.toStdString());
        const QString key = host == QStringLiteral("localhost") ? QStringLiteral("byname") : QStringLiteral("byip");
        const Result result = publish(ingest.tls_url(host) + QStringLiteral("/") + key, {"", "IPv4"});
        ASSERT_TRUE(result.opened) << result.error.toStdString();
        EXPECT_TRUE(result.written);
        const vex::test::ProbeResult probe = recorded(ingest, key);
        ASSERT_TRUE(probe.ok) << probe.error.toStdString();
        EXPECT_EQ(probe.video_frames, 60);
    }

    // A trusted certificate for another host is still refused (it names localhost and 127.0.0.1 only).
    const Result other_host = publish(ingest.tls_url(QStringLiteral("127.0.0.2")) + QStringLiteral("/tkey"));
    EXPECT_FALSE(other_host.opened);
    EXPECT_EQ(other_host.code, RIR_OUTPUT_CONNECT_FAILED);
    EXPECT_TRUE(other_host.error.contains(QStringLiteral("certificate"))) << other_host.error.toStdString();
}

// The pids of nginx's master and its worker.
QList<pid_t> nginx_pids(const vex::test::RtmpIngest &ingest)
{
    QList<pid_t> pids;
    const pid_t master = pid_t(ingest.process_id());
    if (master <= 0)
        return pids;
    pids << master;
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(master));
    if (children.open(QIODevice::ReadOnly)) {
        for (const QByteArray &child : children.readAll().split(' ')) {
            if (child.trimmed().toInt() > 0)
                pids << pid_t(child.trimmed().toInt());
        }
    }
    return pids;
}

TEST_F(Publish, ServerThatStopsReadingFailsTheWriteWithATimeout)
{
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    int code = 0;
    AVIOContext *context =
        open_publish((ingest.server_url() + QStringLiteral("/stall")).toStdString(), {}, &error, &code);
    ASSERT_NE(context, nullptr) << error.toStdString();

    const QList<pid_t> pids = nginx_pids(ingest);
    ASSERT_GE(pids.size(), 2) << "master and worker";
    for (pid_t pid : pids)
        ::kill(pid, SIGSTOP);
    // Socket buffers fill, then the write waits for the server and gives up.
    const auto *data = reinterpret_cast<const unsigned char *>(s_clip->constData());
    int rounds = 0;
    for (; rounds < 4000 && context->error == 0; ++rounds) {
        avio_write(context, data, int(s_clip->size()));
        avio_flush(context);
    }
    const int64_t queued = send_queue_bytes(context);
    for (pid_t pid : pids)
        ::kill(pid, SIGCONT);
    EXPECT_EQ(context->error, AVERROR(ETIMEDOUT)) << "after " << rounds << " rounds";
    EXPECT_GT(queued, 0) << "the kernel still holds what the server did not take";
    close_publish(&context);
}

} // namespace
