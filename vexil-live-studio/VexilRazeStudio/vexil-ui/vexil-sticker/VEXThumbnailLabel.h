/*
 * Declares a button that carries its own picture, loading state and cache access. The owner sets
 * the cache folder, the icon size and the timer, then calls SetUrl; after that the tile updates
 * itself from download results. Both rectangles are derived from the tile's size and are
 * recomputed when it changes.
 */
#pragma once
// The tile of one reaction sticker (main thread): its thumbnail, fetched through
// the shared file downloader and kept in an on-disk cache with a version stamp,
// and the loading frames driven by the owner's shared timer.
#include <GiphyData.h>

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QUrl>

class QTimer;

class VEXThumbnailLabel : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QSize loadingIconSize READ loadingIconSize WRITE setLoadingIconSize)
    Q_PROPERTY(double radio READ radio WRITE setRadio)
public:
    explicit VEXThumbnailLabel(QWidget *parent);
    ~VEXThumbnailLabel() override;

    void SetTimer(QTimer *timer);
    void SetUrl(const QUrl &url, qint64 timeStamp);
    void SetFileName(const QString &path, bool remote, qint64 timeStamp);
    // Leaves the old rectangle in place while there is no picture.
    void UpdateRect();

    QSize loadingIconSize() const { return m_loadingIconSize; }
    void setLoadingIconSize(const QSize &size);
    double radio() const { return m_radio; }
    void setRadio(double radio);

    // Stored as a plain prefix for file names, so it has to end with a separator.
    void setCacheDir(const QString &dir) { cacheDir = dir; }
    QString GetUniqueFileName(const QUrl &url) const;
    QString GetCacheFileName(const QUrl &url) const;
    bool CheckNeedRedownload(const QUrl &url, qint64 stamp) const;
    void GetImageFromCache();
    bool SaveCache(const QByteArray &bytes, qint64 stamp);
    void DeleteCache();

    // Switches the icon; the frames advance on the timer given to SetTimer.
    void setLoading(bool on);
    bool isLoading() const { return loading; }
    int currentFrame() const { return frame; }
    QLabel *borderLabel() const { return border; }
    bool hasImage() const { return !pixmap.isNull(); }
    QRect imageRectangle() const { return imageRect; }
    QRect loadingRectangle() const { return loadingRect; }

public slots:
    void RefreshDownload(const TaskResponData &responData);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void step();
    void queueUpdateRect();

    QPixmap pixmap;
    QRect imageRect{0, 0, 0, 0};
    QRect loadingRect{0, 0, 0, 0};
    QLabel *border = nullptr;
    QSvgRenderer svgRenderer;
    bool loading = false;
    int frame = 1;
    QSize m_loadingIconSize{-1, -1};
    // Share of the tile's width that the picture's longer side takes; 0.75 on an 80 pixel tile
    // gives 60 pixels.
    double m_radio = 1.0;
    QString cacheDir;
    QUrl url;
    // Version asked for by the last SetUrl, and the stamp written with the downloaded bytes.
    qint64 timeStamp = 0;
};
