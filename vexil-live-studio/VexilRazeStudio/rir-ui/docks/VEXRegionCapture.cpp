#include "VEXRegionCapture.h"

#include "docks-log.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>

namespace {
QString &toolOverride()
{
    static QString path;
    return path;
}
} // namespace

VEXRegionCapture::VEXRegionCapture(QObject *parent) : QObject(parent), process(new QProcess(this))
{
    connect(process, &QProcess::finished, this, &VEXRegionCapture::onCaptureFinished);
    connect(process, &QProcess::errorOccurred, this, &VEXRegionCapture::onCaptureError);
}

void VEXRegionCapture::setToolPath(const QString &path)
{
    toolOverride() = path;
}

VEXRegionCapture::~VEXRegionCapture()
{
    if (process && process->state() != QProcess::NotRunning) {
        // Nothing is announced for a selection ended this way.
        process->disconnect(this);
        process->terminate();
        // A tool that ignores the request is not waited for longer.
        if (!process->waitForFinished(1000))
            process->kill();
    }
}

QRect VEXRegionCapture::ParseRegion(const QString &output)
{
    const QStringList parts = output.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return QRect();
    return QRect(parts[0].trimmed().toInt(), parts[1].trimmed().toInt(), parts[2].trimmed().toInt(),
                 parts[3].trimmed().toInt());
}

void VEXRegionCapture::StartCapture(uint64_t maxWidth, uint64_t maxHeight)
{
    region = QRect();
    // The tool is started from the program's own folder, not by its bare name: a bare name
    // is looked up along PATH, where any other program of that name would run instead.
    const QString tool =
        toolOverride().isEmpty()
            ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("region-capture.exe"))
            : toolOverride();
    process->start(tool,
                   {QStringLiteral("--max-width=%1").arg(maxWidth), QStringLiteral("--max-height=%1").arg(maxHeight)});
}

void VEXRegionCapture::onCaptureFinished()
{
    const QString output = QString::fromUtf8(process->readAllStandardOutput()).trimmed();
    qInfo().noquote() << QStringLiteral("region capture process output: ") + output;
    region = ParseRegion(output);
    emit selectedRegion(region);
}

void VEXRegionCapture::onCaptureError(QProcess::ProcessError error)
{
    if (error != QProcess::FailedToStart)
        return;
    DOCKS_LOG_WARN("the region capture tool '%s' did not start: %s", process->program().toUtf8().constData(),
                   process->errorString().toUtf8().constData());
    // A tool that cannot start answers "nothing selected" too: the main window keeps its one
    // capture object until this signal, and without it the region action would do nothing
    // for the rest of the run.
    emit selectedRegion(QRect());
}
