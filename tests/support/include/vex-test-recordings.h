#pragma once

// Short recordings made with the ffmpeg command: a test picture with a tone, H.264 and
// AAC, in whatever container the file name asks for (mkv, flv, ts, mp4, mov).

#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vex::test {

// Writes `seconds` of 30 fps 320x240 video with a 440 Hz tone; false with ffmpeg's words.
inline bool make_recording(const QString &path, double seconds, QString *error = nullptr, bool withAudio = true)
{
    const QString length = QString::number(seconds, 'f', 3);
    QStringList args{QStringLiteral("-y"),
                     QStringLiteral("-v"),
                     QStringLiteral("error"),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     QStringLiteral("testsrc=size=320x240:rate=30:duration=%1").arg(length)};
    if (withAudio)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(length);
    args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
         << QStringLiteral("ultrafast") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p")
         << QStringLiteral("-g") << QStringLiteral("30");
    if (withAudio)
        args << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("96k");
    args << path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    const bool finished = ffmpeg.waitForStarted(10000) && ffmpeg.waitForFinished(120000);
    const bool ok =
        finished && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0 && QFileInfo(path).size() > 0;
    if (!ok && error)
        *error = finished ? QString::fromLocal8Bit(ffmpeg.readAllStandardError())
                          : QStringLiteral("ffmpeg did not run: %1").arg(ffmpeg.errorString());
    return ok;
}

} // namespace vex::test
