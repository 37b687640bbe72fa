#include "VEXVirtualBgManager.h"

VEXVirtualBgManager *VEXVirtualBgManager::instance()
{
    static VEXVirtualBgManager manager;
    return &manager;
}

void VEXVirtualBgManager::calcImageImageReset(VEXVirtualData &data)
{
    data.horizontalFlip = false;
    data.verticalFlip = false;
    const double W = data.resourceWidth;
    const double H = data.resourceHeight;
    const double w = data.sourceWidth;
    const double h = data.sourceHeight;
    if (W < 1 || H < 1 || w < 1 || h < 1) {
        data.minZoom = data.zoom = 0;
        data.srcRectX = data.srcRectY = 0;
        data.srcRectCx = data.srcRectCy = 1;
    } else if (W / H > w / h) {
        // Relatively wider than the output: full height, the sides cropped.
        const double scaledWidth = W * h / H;
        data.minZoom = data.zoom = scaledWidth / W;
        data.srcRectX = (scaledWidth - w) * 0.5 / scaledWidth;
        data.srcRectCx = w / scaledWidth;
        data.srcRectY = 0;
        data.srcRectCy = 1;
    } else {
        const double scaledHeight = H * w / W;
        data.minZoom = data.zoom = scaledHeight / H;
        data.srcRectY = (scaledHeight - h) * 0.5 / scaledHeight;
        data.srcRectCy = h / scaledHeight;
        data.srcRectX = 0;
        data.srcRectCx = 1;
    }
    data.maxZoom = 3 * data.zoom;
    data.dstRectX = data.dstRectY = 0;
    data.dstRectCx = data.dstRectCy = 1;
}

void VEXVirtualBgManager::copyImageEditData(const VEXVirtualData &from, VEXVirtualData &to)
{
    to.horizontalFlip = from.horizontalFlip;
    to.verticalFlip = from.verticalFlip;
    to.minZoom = from.minZoom;
    to.maxZoom = from.maxZoom;
    to.zoom = from.zoom;
    to.srcRectX = from.srcRectX;
    to.srcRectY = from.srcRectY;
    to.srcRectCx = from.srcRectCx;
    to.srcRectCy = from.srcRectCy;
    to.dstRectX = from.dstRectX;
    to.dstRectY = from.dstRectY;
    to.dstRectCx = from.dstRectCx;
    to.dstRectCy = from.dstRectCy;
}
