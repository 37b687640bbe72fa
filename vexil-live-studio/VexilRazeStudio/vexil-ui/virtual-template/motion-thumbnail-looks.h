#pragma once
// The looks of a background thumbnail: covered and cropped to a size, rounded
// on the look's background colour, and the selected variant framed by a
// yellow rounded border. Pictures, so that the thumbnail thread can make them;
// the main thread turns them into pixmaps.
#include <QImage>
#include <QMargins>
#include <QSize>

// Covers the size and keeps the middle.
QImage scaledCrop(const QImage &picture, const QSize &size);
// Rounded corners over #272727 (properties view) or #1E1E1F (panel).
QImage roundedPixmap(const QImage &picture, int radius, bool forProperties);
// The picture inside the margins of a yellow rounded rectangle of the size.
QImage selectedRoundedPixmap(const QSize &size, const QImage &picture, const QMargins &margins, int radius);
