#pragma once
// The user's own background files and the thumbnails of every background
// (main thread). Least form: it keeps the thumbnails the category hands it;
// adding, validating and deleting files are not built yet.
#include <QHash>
#include <QObject>
#include <QPixmap>

class VEXMotionFileManager : public QObject
{
    Q_OBJECT
public:
    static VEXMotionFileManager *instance();

    void updateThumbnailPixmap(const QString &itemId, const QPixmap &pixmap);
    QPixmap thumbnailPixmap(const QString &itemId) const { return thumbnails.value(itemId); }

private:
    VEXMotionFileManager() = default;

    QHash<QString, QPixmap> thumbnails;
};
