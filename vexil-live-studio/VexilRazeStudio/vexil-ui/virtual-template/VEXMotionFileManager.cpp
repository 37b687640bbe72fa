#include "VEXMotionFileManager.h"

VEXMotionFileManager *VEXMotionFileManager::instance()
{
    static VEXMotionFileManager manager;
    return &manager;
}

void VEXMotionFileManager::updateThumbnailPixmap(const QString &itemId, const QPixmap &pixmap)
{
    if (itemId.isEmpty())
        return;
    thumbnails.insert(itemId, pixmap);
}
