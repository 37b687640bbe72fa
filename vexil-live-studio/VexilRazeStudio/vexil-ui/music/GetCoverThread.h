#pragma once
// Extracts the pictures embedded in audio files, one at a time, on the dock's
// cover thread; the covers are saved as PNG files in the program's own cover
// folder and their paths reported back.
#include "VEXBgmItemData.h"

#include <QImage>
#include <QObject>

class GetCoverThread : public QObject
{
    Q_OBJECT
public:
    GetCoverThread() = default;

    // A copy of the picture's pixels; a null image without pixels or when fewer bytes than
    // width x height x 4 are given.
    static QImage CaptureImage(unsigned width, unsigned height, const char *pixels, int size, const int &extra = 0);
    // A new file path in the cover folder that no other cover has.
    static QString GetTempImageFilePath(const QString &suffix, const int &offset);
    // Bounds the picture to 390 x 390, keeping its proportions.
    static QImage boundCover(const QImage &image);

public slots:
    void SaveCoverToLocalPath(const VEXBgmItemData &data, const QImage &image);
    void GetCoverImage(const VEXBgmItemData &data);
    void NextTask();

signals:
    void Finished(const VEXBgmItemData &data);
    void GetPreviewImage(const QImage &image, const VEXBgmItemData &data);

private:
    QList<VEXBgmItemData> m_tasks;
};
