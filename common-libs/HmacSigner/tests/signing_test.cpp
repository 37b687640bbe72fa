// Tests of the URL-signing library.
#include "HmacSigner.h"
#include "vex-stand-in-server.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QUrlQuery>

#include <atomic>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// HMAC-SHA1 (RFC 2104) built here from SHA-1 alone, independent of the
// library's QMessageAuthenticationCode path.
QByteArray referenceHmacSha1(QByteArray key, const QByteArray &message)
{
    const int block = 64;
    if (key.size() > block)
        key = QCryptographicHash::hash(key, QCryptographicHash::Sha1);
    key = key.leftJustified(block, '\0');
    QByteArray inner(block, 0), outer(block, 0);
    for (int i = 0; i < block; ++i) {
        inner[i] = char(key[i] ^ 0x36);
        outer[i] = char(key[i] ^ 0x5c);
    }
    const QByteArray innerHash = QCryptographicHash::hash(inner + message, QCryptographicHash::Sha1);
    return QCryptographicHash::hash(outer + innerHash, QCryptographicHash::Sha1);
}

// The signing rule: md = escape(Base64(HMAC-SHA1(key, first 255 characters + t))).
QString expectedMd(const QString &url, const QString &key, const QString &msgpad)
{
    const QByteArray mac = referenceHmacSha1(key.toLatin1(), (url.left(255) + msgpad).toLatin1());
    return QString::fromLatin1(mac.toBase64().replace("+", "%2B").replace("/", "%2F").replace("=", "%3D"));
}

struct Signed
{
    QString base; // everything before "?msgpad=" / "&msgpad="
    QChar separator;
    QString msgpad;
    QString md;
};

Signed splitSigned(const QString &result)
{
    Signed s;
    const qsizetype at = result.lastIndexOf(QLatin1String("msgpad="));
    if (at <= 0)
        return s;
    s.base = result.left(at - 1);
    s.separator = result.at(at - 1);
    const QString tail = result.mid(at);
    const qsizetype amp = tail.indexOf(QLatin1String("&md="));
    s.msgpad = tail.mid(7, amp - 7);
    s.md = tail.mid(amp + 4);
    return s;
}

// Captures what the process writes to standard error while it lives.
class StderrCapture
{
public:
    StderrCapture()
    {
        m_file.open();
        fflush(stderr);
        m_saved = dup(2);
        dup2(m_file.handle(), 2);
    }
    ~StderrCapture() { restore(); }
    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        fflush(stderr);
        dup2(m_saved, 2);
        close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

const QString kKey = QStringLiteral("gateway-test-key");

// Process-wide state of the signer back to its start values, so the tests also
// pass when run in one process (--gtest_repeat) rather than one per test.
class OMacManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        OMacManager::setupCurrentMills(200, QByteArray::number(nowMs()), QString()); // offset 0
        OMacManager::setServiceId(QString());
        OMacManager::setServiceKey(QString());
        OMacManager::setServerTimeBaseUrl(QString());
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        qputenv("VEX_BUNDLE_DIR", VEX_BUNDLE_DIR);
    }
};

} // namespace

// --- signing -----------------------------------------------------------------

TEST_F(OMacManagerTest, SignsUrlWithoutQuery)
{
    const QString url = QStringLiteral("https://api.vexillive.example/v1/user/info");
    const qint64 before = nowMs();
    const QString result = OMacManager::encryptUrl(url, kKey);
    const qint64 after = nowMs();
    const Signed s = splitSigned(result);
    EXPECT_EQ(s.base, url);
    EXPECT_EQ(s.separator, QLatin1Char('?'));
    EXPECT_TRUE(result.startsWith(url + QStringLiteral("?msgpad=")));
    bool ok = false;
    const qint64 t = s.msgpad.toLongLong(&ok);
    ASSERT_TRUE(ok) << s.msgpad.toStdString();
    EXPECT_GE(t, before);
    EXPECT_LE(t, after);
    EXPECT_EQ(s.md, expectedMd(url, kKey, s.msgpad));
}

TEST_F(OMacManagerTest, SignsUrlWithQuery)
{
    const QString url = QStringLiteral("https://api.vexillive.example/v1/list?page=2&lang=ko%20KR");
    const QString result = OMacManager::encryptUrl(url, kKey);
    const Signed s = splitSigned(result);
    EXPECT_EQ(s.base, url);
    EXPECT_EQ(s.separator, QLatin1Char('&'));
    EXPECT_EQ(s.md, expectedMd(url, kKey, s.msgpad));
    // A "?" anywhere counts, even without "=" after it.
    const Signed bare = splitSigned(OMacManager::encryptUrl(QStringLiteral("http://h/p?"), kKey));
    EXPECT_EQ(bare.base, QStringLiteral("http://h/p?"));
    EXPECT_EQ(bare.separator, QLatin1Char('&'));
}

TEST_F(OMacManagerTest, LongUrlSignsOnlyFirst255Characters)
{
    QString url = QStringLiteral("https://api.vexillive.example/v1/search?q=");
    url += QString(300 - url.size(), QLatin1Char('a'));
    ASSERT_EQ(url.size(), 300);
    const QString result = OMacManager::encryptUrl(url, kKey);
    const Signed s = splitSigned(result);
    EXPECT_EQ(s.base, url); // the full 300 characters are kept
    EXPECT_EQ(s.md, expectedMd(url.left(255), kKey, s.msgpad));
    // The same URL changed after character 255 signs the same message.
    QString other = url;
    other[290] = QLatin1Char('b');
    const QByteArray mac = referenceHmacSha1(kKey.toLatin1(), (other.left(255) + s.msgpad).toLatin1());
    EXPECT_EQ(QByteArray::fromPercentEncoding(s.md.toLatin1()), mac.toBase64());
    // And a change inside the first 255 characters would not.
    other[100] = QLatin1Char('b');
    EXPECT_NE(s.md, expectedMd(other, kKey, s.msgpad));
}

TEST_F(OMacManagerTest, SameMillisecondSameSignatureLaterDifferent)
{
    const QString url = QStringLiteral("https://api.vexillive.example/v1/ping");
    bool sawPair = false;
    for (int i = 0; i < 1000 && !sawPair; ++i) {
        const Signed a = splitSigned(OMacManager::encryptUrl(url, kKey));
        const Signed b = splitSigned(OMacManager::encryptUrl(url, kKey));
        if (a.msgpad == b.msgpad) {
            sawPair = true;
            EXPECT_EQ(a.md, b.md);
        }
    }
    EXPECT_TRUE(sawPair);
    const Signed first = splitSigned(OMacManager::encryptUrl(url, kKey));
    QThread::msleep(3);
    const Signed later = splitSigned(OMacManager::encryptUrl(url, kKey));
    EXPECT_NE(first.msgpad, later.msgpad);
    EXPECT_NE(first.md, later.md);
}

TEST_F(OMacManagerTest, EscapesPlusSlashEqualsInMd)
{
    // Vary the URL until the Base64 signature holds each of "+", "/" and "=".
    // A 20-byte digest always ends in one "=".
    bool sawPlus = false, sawSlash = false;
    for (int i = 0; i < 400 && !(sawPlus && sawSlash); ++i) {
        const QString url = QStringLiteral("http://h/p?n=%1").arg(i);
        const Signed s = splitSigned(OMacManager::encryptUrl(url, kKey));
        const QByteArray raw = QByteArray::fromPercentEncoding(s.md.toLatin1());
        ASSERT_EQ(raw.size(), 28);
        EXPECT_TRUE(s.md.endsWith(QLatin1String("%3D")));
        EXPECT_FALSE(s.md.contains(QLatin1Char('+')));
        EXPECT_FALSE(s.md.contains(QLatin1Char('/')));
        EXPECT_FALSE(s.md.contains(QLatin1Char('=')));
        if (raw.contains('+')) {
            sawPlus = true;
            EXPECT_TRUE(s.md.contains(QLatin1String("%2B")));
        }
        if (raw.contains('/')) {
            sawSlash = true;
            EXPECT_TRUE(s.md.contains(QLatin1String("%2F")));
        }
    }
    EXPECT_TRUE(sawPlus);
    EXPECT_TRUE(sawSlash);
}

TEST_F(OMacManagerTest, NullUrlGivesNullAndLogs)
{
    StderrCapture capture;
    EXPECT_TRUE(OMacManager::encryptUrl(QString(), kKey).isNull());
    const QString log = capture.text();
    EXPECT_TRUE(log.contains(QLatin1String("HMACALog +[OMacManager encryptUrl:key:] [Line ")));
    EXPECT_TRUE(log.contains(QLatin1String("] *** Failed to ecnrypt url=(null)")));
    EXPECT_FALSE(log.contains(kKey));
    // An empty URL is a URL.
    EXPECT_TRUE(OMacManager::encryptUrl(QStringLiteral(""), kKey).startsWith(QLatin1String("?msgpad=")));
}

TEST_F(OMacManagerTest, NonLatin1UrlKeepsUrlWithEmptyMd)
{
    StderrCapture capture;
    const QString url = QStringLiteral("http://h/\u4e2d");
    const Signed s = splitSigned(OMacManager::encryptUrl(url, kKey));
    EXPECT_EQ(s.base, url);
    EXPECT_TRUE(s.md.isEmpty());
    EXPECT_TRUE(capture.text().contains(QLatin1String("+[OHMacUtil digestMessageData:withMacContext:] [Line ")));
}

TEST_F(OMacManagerTest, ContextIsReusableAcrossThreads)
{
    const OHMacContext context = OHMacUtil::macContextWithKey(kKey);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int n = 0; n < 8; ++n)
        threads.emplace_back([&context, &failures, n] {
            for (int i = 0; i < 200; ++i) {
                const QString url = QStringLiteral("http://h/t%1?i=%2").arg(n).arg(i);
                const Signed s = splitSigned(OMacManager::encrypt(&context, url));
                if (s.md != expectedMd(url, kKey, s.msgpad))
                    ++failures;
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST_F(OMacManagerTest, NullContextLogsAndLeavesMdEmpty)
{
    StderrCapture capture;
    const Signed s = splitSigned(OMacManager::encrypt(nullptr, QStringLiteral("http://h/p")));
    EXPECT_EQ(s.base, QStringLiteral("http://h/p"));
    EXPECT_TRUE(s.md.isEmpty());
    EXPECT_TRUE(
        capture.text().contains(QLatin1String("*** Invalid Argument Exception: pHmacContext should not be null")));
}

// --- key file, service id and key -----------------------------------------------

TEST_F(OMacManagerTest, MissingKeyFileLogsAndStoredKeyIsUnset)
{
    QTemporaryDir bundle;
    QDir(bundle.path()).mkpath(QStringLiteral("data"));
    qputenv("VEX_BUNDLE_DIR", bundle.path().toUtf8());
    StderrCapture capture;
    OMacManager::setServiceKey(QString()); // runs the class initialisation first
    OMacManager::initKeyData();
    EXPECT_TRUE(OMacManager::encryptUrl(QStringLiteral("http://h/p")).isNull());
    const QString log = capture.text();
    EXPECT_TRUE(log.contains(QLatin1String("HMACALog +[OMacManager initKeyData] [Line ")));
    EXPECT_TRUE(
        log.contains(QLatin1String("*** Key property file(ORBAPIGatewayKey.properties) does not exist in Resources.")));
    EXPECT_TRUE(log.contains(QLatin1String("HMACALog +[OMacManager encryptUrl:] [Line ")));
    EXPECT_TRUE(log.contains(QLatin1String("*** Failed to load key data.")));
}

TEST_F(OMacManagerTest, KeyFileSetsServiceIdAndKeyWithoutLoggingThem)
{
    QTemporaryDir bundle;
    QDir(bundle.path()).mkpath(QStringLiteral("data"));
    QFile file(bundle.filePath(QStringLiteral("data/ORBAPIGatewayKey.properties")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("  svc-id-77 =\tSuperSecretKey42 \n");
    file.close();
    qputenv("VEX_BUNDLE_DIR", bundle.path().toUtf8());
    EXPECT_EQ(OMacManager::bundleDataFolder(), bundle.path() + QStringLiteral("/data"));

    StderrCapture capture;
    OMacManager::initKeyData();
    const QString url = QStringLiteral("http://h/__extservice__/a/__extservice__");
    const QString result = OMacManager::encryptUrl(url);
    const Signed s = splitSigned(result);
    const QString replaced = QStringLiteral("http://h/svc-id-77/a/svc-id-77");
    EXPECT_EQ(s.base, replaced);
    EXPECT_EQ(s.md, expectedMd(replaced, QStringLiteral("SuperSecretKey42"), s.msgpad));
    // The explicit-key entry replaces the placeholder the same way.
    const Signed k = splitSigned(OMacManager::encryptUrl(url, kKey));
    EXPECT_EQ(k.base, replaced);
    const QString log = capture.text();
    EXPECT_TRUE(log.contains(QLatin1String("HMACDLog +[OMacManager encryptUrl:] [Line ")));
    EXPECT_FALSE(log.contains(QLatin1String("SuperSecretKey42")));
    EXPECT_FALSE(log.contains(QLatin1String("does not")));
}

TEST_F(OMacManagerTest, KeyFileWithoutKeyLogs)
{
    QTemporaryDir bundle;
    QDir(bundle.path()).mkpath(QStringLiteral("data"));
    QFile file(bundle.filePath(QStringLiteral("data/ORBAPIGatewayKey.properties")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("only-an-id=\n");
    file.close();
    qputenv("VEX_BUNDLE_DIR", bundle.path().toUtf8());
    OMacManager::setServiceKey(QString());
    StderrCapture capture;
    OMacManager::initKeyData();
    EXPECT_TRUE(capture.text().contains(
        QLatin1String("*** Key property file(ORBAPIGatewayKey.properties) does not have a valid key.")));
}

TEST_F(OMacManagerTest, PlaceholderStaysWithoutServiceId)
{
    OMacManager::setServiceId(QString());
    const QString url = QStringLiteral("http://h/__extservice__/x");
    const Signed s = splitSigned(OMacManager::encryptUrl(url, kKey));
    EXPECT_EQ(s.base, url);
    EXPECT_EQ(s.md, expectedMd(url, kKey, s.msgpad));
    OMacManager::setServiceId(QStringLiteral("abc"));
    EXPECT_EQ(splitSigned(OMacManager::encryptUrl(url, kKey)).base, QStringLiteral("http://h/abc/x"));
    OMacManager::setServiceId(QString());
}

// --- clock offset ------------------------------------------------------------------

TEST_F(OMacManagerTest, ClockOffsetRule)
{
    ASSERT_TRUE(OMacManager::setupCurrentMills(200, QByteArray::number(nowMs()), QString()));
    EXPECT_EQ(OMacManager::diffTimeFromRemote(), 0);

    // 700000 ms ahead: kept, and the time stamp follows it.
    ASSERT_TRUE(OMacManager::setupCurrentMills(200, QByteArray::number(nowMs() + 700000), QString()));
    const qint64 diff = OMacManager::diffTimeFromRemote();
    EXPECT_GT(diff, 690000);
    EXPECT_LE(diff, 700000);
    const qint64 before = nowMs();
    const Signed s = splitSigned(OMacManager::encryptUrl(QStringLiteral("http://h/p"), kKey));
    const qint64 after = nowMs();
    EXPECT_GE(s.msgpad.toLongLong(), before + diff);
    EXPECT_LE(s.msgpad.toLongLong(), after + diff);
    EXPECT_EQ(s.md, expectedMd(QStringLiteral("http://h/p"), kKey, s.msgpad));

    // Failures keep the old value and log three lines.
    StderrCapture capture;
    EXPECT_FALSE(OMacManager::setupCurrentMills(500, QByteArray::number(nowMs()), QString()));
    EXPECT_FALSE(OMacManager::setupCurrentMills(200, QByteArray(), QString()));
    EXPECT_FALSE(OMacManager::setupCurrentMills(200, QByteArray::number(nowMs()), QStringLiteral("timed out")));
    EXPECT_EQ(OMacManager::diffTimeFromRemote(), diff);
    const QString log = capture.text();
    const QString op = QStringLiteral("HMACALog +[OMacManager setupCurrentMills:data:error:] [Line ");
    EXPECT_EQ(log.count(op), 9);
    EXPECT_TRUE(log.contains(QLatin1String("] *** Failed to error=(null)")));
    EXPECT_TRUE(log.contains(QLatin1String("] *** Failed to error=timed out")));
    EXPECT_TRUE(log.contains(QLatin1String("] *** Failed to length=0")));
    EXPECT_TRUE(log.contains(QLatin1String("] *** Failed to statusCode=500")));

    // The reply is read as a number up to its first other character.
    const struct
    {
        QByteArray body;
        bool kept;
    } bodies[] = {
        {"  " + QByteArray::number(nowMs() + 800000) + "\n", true},
        {QByteArray::number(nowMs() + 800000) + "ms", true},
        {"+" + QByteArray::number(nowMs() + 800000), true},
        {"now", false},
    };
    for (const auto &body : bodies) {
        ASSERT_TRUE(OMacManager::setupCurrentMills(200, body.body, QString())) << body.body.constData();
        EXPECT_EQ(OMacManager::diffTimeFromRemote() > 790000, body.kept) << body.body.constData();
    }

    // 500000 ms ahead resets to 0, as does a server clock behind ours.
    ASSERT_TRUE(OMacManager::setupCurrentMills(200, QByteArray::number(nowMs() + 500000), QString()));
    EXPECT_EQ(OMacManager::diffTimeFromRemote(), 0);
    ASSERT_TRUE(OMacManager::setupCurrentMills(200, QByteArray::number(nowMs() + 700000), QString()));
    ASSERT_TRUE(OMacManager::setupCurrentMills(200, QByteArray::number(nowMs() - 900000), QString()));
    EXPECT_EQ(OMacManager::diffTimeFromRemote(), 0);
}

TEST_F(OMacManagerTest, AdjustsToServerTimeFromCurrentTimeEndpoint)
{
    vex::test::StandInServer server;
    ASSERT_TRUE(server.start());
    server.route("GET", "/currentTime", [](const vex::test::RecordedRequest &) {
        return vex::test::Reply::text(QByteArray::number(QDateTime::currentMSecsSinceEpoch() + 700000));
    });
    // The host comes from the deployment settings file when no base URL is set.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("deployment.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"({"hosts": {"gateway": "%1"}})").arg(server.baseUrl()).toUtf8());
    file.close();
    qputenv("VEXIL_DEPLOYMENT_FILE", file.fileName().toUtf8());
    EXPECT_EQ(OMacManager::serverTimeBaseUrl(), server.baseUrl());

    EXPECT_TRUE(OMacManager::adjustLocalTimeToServerTime());
    EXPECT_GT(OMacManager::diffTimeFromRemote(), 690000);
    ASSERT_EQ(server.requestCount(), 1);
    EXPECT_EQ(server.lastRequest().method, "GET");
    EXPECT_EQ(server.lastRequest().path, "/currentTime");

    // The form without waiting reports on the session's thread.
    server.route("GET", "/currentTime", vex::test::Reply::text(QByteArray::number(nowMs())));
    QSemaphore done;
    std::atomic<bool> result{false};
    std::atomic<bool> onCallerThread{true};
    QThread *caller = QThread::currentThread();
    OMacManager::adjustLocalTimeToServerTime([&](bool ok) {
        result = ok;
        onCallerThread = QThread::currentThread() == caller;
        done.release();
    });
    ASSERT_TRUE(done.tryAcquire(1, 10000));
    EXPECT_TRUE(result.load());
    EXPECT_FALSE(onCallerThread.load());
    EXPECT_EQ(OMacManager::diffTimeFromRemote(), 0);

    // A failing endpoint keeps the offset.
    OMacManager::setupCurrentMills(200, QByteArray::number(nowMs() + 800000), QString());
    const qint64 kept = OMacManager::diffTimeFromRemote();
    server.route("GET", "/currentTime", vex::test::Reply::text("busy", 503));
    StderrCapture capture;
    EXPECT_FALSE(OMacManager::adjustLocalTimeToServerTime());
    EXPECT_EQ(OMacManager::diffTimeFromRemote(), kept);
    EXPECT_TRUE(capture.text().contains(QLatin1String("*** Failed to statusCode=503")));

    // An explicit base URL wins over the deployment file.
    OMacManager::setServerTimeBaseUrl(QStringLiteral("http://127.0.0.1:9"));
    EXPECT_EQ(OMacManager::serverTimeBaseUrl(), QStringLiteral("http://127.0.0.1:9"));
    OMacManager::setServerTimeBaseUrl(QString());
    qunsetenv("VEXIL_DEPLOYMENT_FILE");
}

// --- digests, Base64, escaping, class reference -------------------------------------

TEST(OHMacUtil, Rfc2202Sha1Vectors)
{
    // RFC 2202, test cases 1, 2 and 6.
    EXPECT_EQ(OHMacUtil::digestMessageDataWithKeyData("Hi There", QByteArray(20, '\x0b')),
              QString::fromLatin1(QByteArray::fromHex("b617318655057264e28bc0b6fb378c8ef146be00").toBase64()));
    EXPECT_EQ(OHMacUtil::digestMessageWithKey(QStringLiteral("what do ya want for nothing?"), QStringLiteral("Jefe")),
              QString::fromLatin1(QByteArray::fromHex("effcdf6ae5eb2fa2d27416d5f184df9c259a7c79").toBase64()));
    EXPECT_EQ(OHMacUtil::digestMessageWithKeyData(
                  QStringLiteral("Test Using Larger Than Block-Size Key - Hash Key First"), QByteArray(80, '\xaa')),
              QString::fromLatin1(QByteArray::fromHex("aa4ae5e15272d00e95705637ce8a3b55ed402112").toBase64()));
    // The context form gives the same digest as the one-step form, every time.
    const OHMacContext context = OHMacUtil::macContextWithKey(QStringLiteral("Jefe"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(
            OHMacUtil::digestMessageWithMacContext(QStringLiteral("what do ya want for nothing?"), &context),
            OHMacUtil::digestMessageWithKey(QStringLiteral("what do ya want for nothing?"), QStringLiteral("Jefe")));
}

TEST(OHMacUtil, Latin1ConversionAndBadArguments)
{
    EXPECT_EQ(OHMacUtil::latin1Bytes(QStringLiteral("caf\u00e9")), QByteArray("caf\xe9"));
    EXPECT_TRUE(OHMacUtil::latin1Bytes(QStringLiteral("\u20ac")).isNull());
    EXPECT_FALSE(OHMacUtil::latin1Bytes(QStringLiteral("")).isNull());
    EXPECT_TRUE(OHMacUtil::latin1Bytes(QString()).isNull());
    // A key outside Latin-1 is used as an empty key.
    EXPECT_EQ(OHMacUtil::macContextWithKey(QStringLiteral("\u20ac")).keyData(), QByteArray());
    EXPECT_EQ(OHMacUtil::digestMessageWithKey(QStringLiteral("m"), QStringLiteral("\u20ac")),
              QString::fromLatin1(referenceHmacSha1(QByteArray(), "m").toBase64()));

    StderrCapture capture;
    EXPECT_TRUE(OHMacUtil::digestMessageDataWithKeyData(QByteArray(), "k").isNull());
    EXPECT_TRUE(OHMacUtil::digestMessageDataWithKeyData("m", QByteArray()).isNull());
    const QString log = capture.text();
    EXPECT_TRUE(log.contains(QLatin1String("HMACALog +[OHMacUtil digestMessageData:withKeyData:] [Line ")));
    EXPECT_TRUE(
        log.contains(QLatin1String("*** Invalid Argument Exception: messageData is not an instance of NSData")));
    EXPECT_TRUE(log.contains(QLatin1String("*** Invalid Argument Exception: keyData is not an instance of NSData")));
}

TEST(OBase64, Rfc4648Vectors)
{
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(OBase64::encode(QByteArray(c.in)), QString::fromLatin1(c.out)) << c.in;
    EXPECT_FALSE(OBase64::encode(QByteArray("")).isNull());
    // The whole alphabet, no line breaks in long output.
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    const QByteArray big = all.repeated(40);
    EXPECT_EQ(OBase64::encode(big), QString::fromLatin1(big.toBase64()));
    EXPECT_FALSE(OBase64::encode(big).contains(QLatin1Char('\n')));
    EXPECT_EQ(OBase64::encode(QByteArray::fromHex("fbff")), QStringLiteral("+/8="));
}

TEST(OPercentEscapedStringFromString, KeepsUnreservedEscapesTheRest)
{
    EXPECT_EQ(OPercentEscapedStringFromString(QStringLiteral("a+b/c=")), QStringLiteral("a%2Bb%2Fc%3D"));
    EXPECT_EQ(OPercentEscapedStringFromString(QStringLiteral("AZaz09-._~")), QStringLiteral("AZaz09-._~"));
    EXPECT_EQ(OPercentEscapedStringFromString(QStringLiteral(":#[]@?/!$&'()*+,;= %")),
              QStringLiteral("%3A%23%5B%5D%40%3F%2F%21%24%26%27%28%29%2A%2B%2C%3B%3D%20%25"));
    EXPECT_EQ(OPercentEscapedStringFromString(QStringLiteral("\u00e9")), QStringLiteral("%C3%A9"));
    EXPECT_TRUE(OPercentEscapedStringFromString(QString()).isNull());
    EXPECT_FALSE(OPercentEscapedStringFromString(QStringLiteral("")).isNull());
}

TEST(OMacCommonManager, StoresClassReference)
{
    EXPECT_EQ(OMacCommonManager::getBundleClass(), &OMacCommonManager::staticMetaObject);
    OMacCommonManager::setBundleClass(&QObject::staticMetaObject);
    EXPECT_EQ(OMacCommonManager::getBundleClass(), &QObject::staticMetaObject);
    OMacCommonManager::setBundleClass(nullptr);
    EXPECT_EQ(OMacCommonManager::getBundleClass(), &OMacCommonManager::staticMetaObject);
}
