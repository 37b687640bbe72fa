#pragma once
// The live-information dialog's stand-by image worker (its own thread): each
// job scales an image to the thumbnail's size with rounded corners, writes the
// copy next to the image as "<name>-scaled.<suffix>" and records it with the
// platform, which the dialog then shows. An image is scaled once.
#include "VEXResourcesProcessThread.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <tuple>

class VEXPlatformOrbinVudizaraRAZE;

class VEXOrbinVudizaraImageScaleProcessor : public QObject
{
public:
    // Writes and records the copy; false when there was nothing to do or it could not be made.
    bool process(VEXPlatformOrbinVudizaraRAZE *platform, double scale, const QString &imagePath,
                 const QSize &targetSize) const;
};

using VEXOrbinVudizaraImageScaleJob = std::tuple<VEXPlatformOrbinVudizaraRAZE *, double, QString, QSize>;

class VEXVEXOrbinVudizaraRAZEImageScaleThread
    : public VEXResourcesProcessThread<VEXOrbinVudizaraImageScaleProcessor, VEXOrbinVudizaraImageScaleJob>
{
public:
    // Queues a job and wakes the worker.
    void queue(VEXPlatformOrbinVudizaraRAZE *platform, const QString &imagePath, const QSize &targetSize);

protected:
    void process() override;
};
