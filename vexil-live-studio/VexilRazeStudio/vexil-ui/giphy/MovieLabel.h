#pragma once
// One GIF sticker tile (main thread): it fetches the sticker's preview through the
// sticker downloader, plays the preview's frames while it is visible, shows a default
// image without one, keeps one selection across all tiles, and on a click fetches
// the original file and reports it.
#include "GiphyData.h"

#include <QBasicTimer>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QVector>

class VEXLoadingEvent;

class MovieLabel : public QLabel
{
    Q_OBJECT
public:
    explicit MovieLabel(QWidget *parent);
    ~MovieLabel() override;

    void SetData(const GiphyData &data);
    const GiphyData &data() const { return m_data; }
    void setRecord(const GiphyData &data) { m_data = data; }
    void DownloadPreview();
    void DownloadOriginal();
    void SetShowLoad(bool show);
    bool loadShown() const;
    void SetClicked(bool clicked);
    bool Clicked() const { return m_clicked; }

    void LoadFrames();
    void ResizeScale();
    void UpdateRect();

    int frameCount() const { return int(m_frames.size()); }
    int frameDelay() const { return m_delay; }
    bool animating() const { return m_timer.isActive(); }
    QRect drawRect() const { return m_drawRect; }
    // The requester key of this tile's original downloads (0 before the first one).
    quint64 originalKey() const { return quint64(quintptr(m_originalMarker)); }

    // The tile clicked last, in every list.
    static MovieLabel *lastClicked();

signals:
    void excuteTask(const DownloadTaskData &taskData);
    void OriginalDownloaded(const GiphyData &data, const QString &fileName, const QVariant &extraData);
    void DownLoadError();

public slots:
    void downloadCallback(const TaskResponData &responData);

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void releaseFrames();
    void centreLoadingIcon();

    GiphyData m_data;
    QLabel *m_loadingIcon = nullptr;
    QObject *m_originalMarker = nullptr;
    TaskResponData m_preview;
    bool m_clicked = false;
    QBasicTimer m_timer;
    int m_frameIndex = -1;
    int m_delay = 0;
    QVector<QPixmap> m_frames;
    QSize m_scaled;
    QRect m_drawRect;
    QPointer<VEXLoadingEvent> m_loading;
};
