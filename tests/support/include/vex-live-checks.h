#pragma once
// Checks of what a stream carried: the pictures of a recording (decoded by
// ffmpeg), colours as an encoded picture gives them back, and a meter of the
// loudest sample of every output's mix (connect Meter::onAudio to the core's
// audio output 0).
#include <gtest/gtest.h>

#include <rir/rir-audio.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

namespace vex::test {

inline bool runTool(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool ok =
        process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardError() + process.readAllStandardOutput());
    return ok;
}

// The recording's pictures, `fps` a second, in order.
inline QList<QImage> framesOf(const QString &recording, const QString &folder, int fps)
{
    QDir().mkpath(folder);
    QString log;
    if (!runTool(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-i", recording, "-vf", QStringLiteral("fps=%1").arg(fps),
                  QDir(folder).filePath(QStringLiteral("f%04d.png"))},
                 &log)) {
        ADD_FAILURE() << log.toStdString();
        return {};
    }
    QList<QImage> frames;
    const QStringList names = QDir(folder).entryList({QStringLiteral("f*.png")}, QDir::Files, QDir::Name);
    for (const QString &name : names)
        frames.append(QImage(QDir(folder).filePath(name)));
    return frames;
}

// Close to the colour, as an encoded picture gives it back.
inline bool nearColour(const QColor &got, const QColor &wanted, int tolerance = 40)
{
    return std::abs(got.red() - wanted.red()) <= tolerance && std::abs(got.green() - wanted.green()) <= tolerance &&
           std::abs(got.blue() - wanted.blue()) <= tolerance;
}

// The loudest sample of every output's mix, over a window the test opens and closes.
struct Meter
{
    std::atomic<bool> measuring{false};
    std::atomic<int> blocks{0};
    std::atomic<float> peak{0.0f};

    static void onAudio(void *param, size_t, audio_data *data)
    {
        auto *meter = static_cast<Meter *>(param);
        if (!meter->measuring.load())
            return;
        float loudest = 0.0f;
        for (int channel = 0; channel < 2; ++channel) {
            const auto *samples = reinterpret_cast<const float *>(data->data[channel]);
            for (uint32_t i = 0; samples && i < data->frames; ++i)
                loudest = std::max(loudest, std::fabs(samples[i]));
        }
        float previous = meter->peak.load();
        while (loudest > previous && !meter->peak.compare_exchange_weak(previous, loudest)) {
        }
        meter->blocks.fetch_add(1);
    }

    // Measures for at least `wanted` mixes (about 21 ms each) and gives the peak.
    float measure(int wanted)
    {
        peak = 0.0f;
        blocks = 0;
        measuring = true;
        const bool got = QTest::qWaitFor([&] { return blocks.load() >= wanted; }, 20000);
        measuring = false;
        EXPECT_TRUE(got);
        return peak.load();
    }
};

} // namespace vex::test
