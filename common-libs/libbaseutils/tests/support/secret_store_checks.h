#pragma once

// What both secret-store test programs check, whichever backend answers: the
// captured log lines, and round trips of secrets of every shape.

#include "vex-log-callbacks.h"
#include "vex-secret-store.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <cstdarg>
#include <cstdio>
#include <thread>
#include <vector>

namespace vex::test {

inline QMutex g_logMutex;
inline QStringList g_logLines;

inline void recordLogLine(bool, const char *module, const char *, int, int, const char *format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    QMutexLocker lock(&g_logMutex);
    g_logLines.append(QString::fromUtf8(module) + QLatin1Char('|') + QString::fromUtf8(text));
}

inline QStringList capturedLogLines()
{
    QMutexLocker lock(&g_logMutex);
    return g_logLines;
}

// Installed before any test runs, so that the store's first use is logged.
class LogCapture : public ::testing::Environment
{
public:
    void SetUp() override { vex::set_log_cbs(recordLogLine, recordLogLine, recordLogLine, recordLogLine, nullptr); }
    void TearDown() override { vex::set_log_cbs(nullptr, nullptr, nullptr, nullptr, nullptr); }
};

struct SecretCase
{
    const char *key;
    QByteArray secret;
};

inline const std::vector<SecretCase> &secretCases()
{
    static const std::vector<SecretCase> cases{
        {"user/token", QByteArrayLiteral("tok-4f1c9a77e2")},
        {"user/cookie/ZEO_SES", QByteArrayLiteral("ZEO_SES=c0ok1e;v=1")},
        {"channel/7/streamKey", QByteArray("bin\0ary\xff\x01", 10)},
        {"channel/8/streamKey", QByteArray(4096, 'k')},
        {"user/nickname", QString::fromUtf8("Jöhn ✓").toUtf8()},
        {"user/empty", QByteArray()},
    };
    return cases;
}

// Writes, reads back, removes, and checks that a removed key reads as absent
// without touching the caller's buffer.
inline void checkRoundTrips()
{
    for (const SecretCase &c : secretCases()) {
        SCOPED_TRACE(c.key);
        QString error;
        ASSERT_TRUE(vex_secret_write(QLatin1String(c.key), c.secret, &error)) << error.toStdString();
        QByteArray back("unset");
        ASSERT_TRUE(vex_secret_read(QLatin1String(c.key), &back, &error)) << error.toStdString();
        EXPECT_EQ(back, c.secret);
    }
    // A second write replaces the value.
    ASSERT_TRUE(vex_secret_write(QStringLiteral("user/token"), QByteArrayLiteral("tok-renewed")));
    QByteArray renewed;
    ASSERT_TRUE(vex_secret_read(QStringLiteral("user/token"), &renewed));
    EXPECT_EQ(renewed, QByteArrayLiteral("tok-renewed"));

    for (const SecretCase &c : secretCases()) {
        SCOPED_TRACE(c.key);
        QString error;
        ASSERT_TRUE(vex_secret_remove(QLatin1String(c.key), &error)) << error.toStdString();
        QByteArray untouched("untouched");
        error.clear();
        EXPECT_FALSE(vex_secret_read(QLatin1String(c.key), &untouched, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(untouched, QByteArrayLiteral("untouched"));
        // Removing what is absent is no failure.
        EXPECT_TRUE(vex_secret_remove(QLatin1String(c.key), &error)) << error.toStdString();
    }
    QString error;
    EXPECT_FALSE(vex_secret_write(QString(), QByteArrayLiteral("x"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// Many threads writing at once lose none of each other's keys.
inline void checkConcurrentWriters(int threads, int keysEach)
{
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, keysEach]() {
            for (int k = 0; k < keysEach; ++k)
                vex_secret_write(QStringLiteral("load/%1/%2").arg(t).arg(k), QByteArray::number(t * 1000 + k));
        });
    }
    for (std::thread &worker : workers)
        worker.join();
    for (int t = 0; t < threads; ++t) {
        for (int k = 0; k < keysEach; ++k) {
            QByteArray value;
            EXPECT_TRUE(vex_secret_read(QStringLiteral("load/%1/%2").arg(t).arg(k), &value)) << t << "/" << k;
            EXPECT_EQ(value, QByteArray::number(t * 1000 + k));
            vex_secret_remove(QStringLiteral("load/%1/%2").arg(t).arg(k));
        }
    }
}

// Exactly one line names the backend, and no line holds a secret of the cases.
inline void checkLogLines(const QString &backendWords)
{
    const QStringList lines = capturedLogLines();
    int naming = 0;
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("secret-store|")) && line.contains(backendWords))
            ++naming;
        for (const SecretCase &c : secretCases()) {
            if (c.secret.size() >= 4) {
                EXPECT_FALSE(line.toUtf8().contains(c.secret)) << line.toStdString();
            }
        }
        EXPECT_FALSE(line.contains(QStringLiteral("tok-renewed"))) << line.toStdString();
    }
    EXPECT_EQ(naming, 1) << lines.join(QLatin1Char('\n')).toStdString();
}

} // namespace vex::test
