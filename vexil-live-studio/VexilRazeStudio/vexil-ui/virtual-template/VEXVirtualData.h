#pragma once
// The virtual-background record of one camera scene item: the chosen
// background, its files, blur, flips and the placement of the background
// image (source rectangle in fractions of the image, destination rectangle in
// fractions of the output, zoom from image pixels to output pixels).
#include <QSize>
#include <QString>

struct VEXVirtualData
{
    bool isTempOrigin = false;
    bool motion = true;
    bool motionChecked = false;
    bool imageEditMode = false;
    int resourceWidth = 0;
    int resourceHeight = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
    double minZoom = 0;
    double maxZoom = 0;
    double zoom = 0;
    bool horizontalFlip = false;
    bool verticalFlip = false;
    int blur = 0;
    int backgroundSelectType = 0;
    int bgType = 0;
    QString motionId;
    bool isVexilResource = false;
    double srcRectX = 0;
    double srcRectY = 0;
    double srcRectCx = 1;
    double srcRectCy = 1;
    double dstRectX = 0;
    double dstRectY = 0;
    double dstRectCx = 1;
    double dstRectCy = 1;
    QString path;
    QString stopMotionFilePath;
    QString thumbnailFilePath;
    QString foregroundPath;
    QString foregroundStaticPath;
    QSize dialogOpenSize{-1, -1};
    QSize dialogCurrentSize{-1, -1};
    bool chromakeyTipShown = false;
};
