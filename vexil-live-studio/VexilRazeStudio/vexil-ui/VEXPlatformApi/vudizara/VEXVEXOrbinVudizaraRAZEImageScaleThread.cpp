#include "VEXVEXOrbinVudizaraRAZEImageScaleThread.h"

#include "VEXPlatformOrbinVudizaraRAZE.h"
#include "vudizara-log.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>

bool VEXOrbinVudizaraImageScaleProcessor::process(VEXPlatformOrbinVudizaraRAZE *platform, double,
                                                  const QString &imagePath, const QSize &targetSize) const
{
    if (!platform || imagePath.isEmpty() || !targetSize.isValid() || targetSize.isEmpty())
        return false;
    QString known;
    if (platform->getScalePixmapPath(known, imagePath))
        return false;
    const QImage source(imagePath);
    // A copy is recorded only once it exists: an unreadable image or a failed
    // save leaves the dialog showing the image itself and a later job may try again.
    if (source.isNull()) {
        VUDIZARA_WARN("Orbin Vudizara RAZE stand-by image could not be read for scaling");
        return false;
    }
    const QImage scaled = source.scaled(targetSize, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage rounded(scaled.size(), QImage::Format_ARGB32_Premultiplied);
    rounded.fill(Qt::transparent);
    {
        QPainter painter(&rounded);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rounded.rect()), 4, 4);
        painter.setClipPath(clip);
        painter.drawImage(rounded.rect(), scaled);
    }
    // The copy appears whole or not at all: the dialog takes any file found at the copy's path as written.
    const QString target = VEXPlatformOrbinVudizaraRAZE::getScaleImagePath(imagePath);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || !rounded.save(&file, QFileInfo(target).suffix().toLatin1().constData()) ||
        !file.commit()) {
        VUDIZARA_WARN("Orbin Vudizara RAZE scaled stand-by image could not be written");
        return false;
    }
    platform->setScalePixmapPath(imagePath, target);
    return true;
}

void VEXVEXOrbinVudizaraRAZEImageScaleThread::queue(VEXPlatformOrbinVudizaraRAZE *platform, const QString &imagePath,
                                                    const QSize &targetSize)
{
    pushData({platform, 1.0, imagePath, targetSize});
    release();
}

void VEXVEXOrbinVudizaraRAZEImageScaleThread::process()
{
    while (isRunningLoop()) {
        VEXOrbinVudizaraImageScaleJob job{nullptr, 0.0, QString(), QSize()};
        if (pop(job, 1000) && isRunningLoop())
            processor()->process(std::get<0>(job), std::get<1>(job), std::get<2>(job), std::get<3>(job));
    }
}
